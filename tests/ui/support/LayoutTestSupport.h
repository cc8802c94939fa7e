#ifndef TESTS_UI_SUPPORT_LAYOUTTESTSUPPORT_H
#define TESTS_UI_SUPPORT_LAYOUTTESTSUPPORT_H

#include "CCBReader/CCBReader.h"

#include <string>
#include <vector>

namespace testsupport {

// Bytes from hex text ("69 62" or "6962"); spaces are ignored.
std::string fromHex(const std::string& hex);
std::string toHex(const std::string& bytes);

// A reader that holds a copy of `bytes`, cursor at byte 0, bit 0. Released with the holder.
class LayoutReaderHolder {
public:
    explicit LayoutReaderHolder(const std::string& bytes);
    ~LayoutReaderHolder();
    LayoutReaderHolder(const LayoutReaderHolder&) = delete;
    LayoutReaderHolder& operator=(const LayoutReaderHolder&) = delete;

    engine::extension::CCBReader* operator->() const { return m_reader; }
    engine::extension::CCBReader* get() const { return m_reader; }
    // Header, string cache and sequences, in order, stopping at the first failure.
    bool readBlocks();

private:
    engine::extension::CCBReader* m_reader;
};

std::string readBinaryFile(const std::string& path);
// The names (without ".ccb.xml") of the layout description fixtures, sorted.
std::vector<std::string> layoutFixtureNames();
std::string layoutFixtureDescription(const std::string& name);
// The file the build compiled from that description.
std::string compiledLayoutFixture(const std::string& name);

// Runs a command line; its standard output and error, and its exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::string& commandLine);

} // namespace testsupport

#endif
