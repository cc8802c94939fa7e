/*
 * Helpers for the layout tests: hex text to bytes and back, a holder that owns a layout reader
 * over given bytes, whole-file reads of the layout description fixtures and of the files compiled
 * from them, and a shell command run that collects its merged output and exit code. Fixture
 * lookups build paths from the LAYOUT_FIXTURE_DIR and COMPILED_LAYOUT_DIR macros, and a file that
 * cannot be opened makes readBinaryFile throw rather than return empty text.
 */
#include "LayoutTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace testsupport {

std::string fromHex(const std::string& hex)
{
    // Newlines are dropped along with spaces, so "69 62", "6962" and the same digits split across
    // lines all give two bytes; an odd digit count left after this throws instead of losing half a
    // byte.
    std::string digits;
    for (char c : hex) {
        if (c != ' ' && c != '\n') {
            digits.push_back(c);
        }
    }
    if (digits.size() % 2 != 0) {
        throw std::invalid_argument("odd hex text");
    }
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::string toHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Iterating as unsigned char keeps bytes above 0x7f from shifting to a negative index; each
    // byte becomes two lowercase digits, high nibble first, matching the lowercase hex the tests
    // compare against.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

LayoutReaderHolder::LayoutReaderHolder(const std::string& bytes) : m_reader(new engine::extension::CCBReader())
{
    auto* data = new engine::extension::CCData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    m_reader->setData(data);
    // Drops the reference from new right after handing the data over, so the data's lifetime is
    // left to the reader.
    data->release();
}

LayoutReaderHolder::~LayoutReaderHolder()
{
    m_reader->release();
}

bool LayoutReaderHolder::readBlocks()
{
    // The && chain stops at the first block that fails, so a later block is never read from a
    // position a failed block left behind.
    return m_reader->readHeader() && m_reader->readStringCache() && m_reader->readSequences();
}

std::string readBinaryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> layoutFixtureNames()
{
    std::vector<std::string> names;
    const std::string ending = ".ccb.xml";
    if (DIR* dir = opendir(LAYOUT_FIXTURE_DIR)) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            // The name must be strictly longer than the ending, so a file called only ".ccb.xml"
            // is skipped instead of giving an empty fixture name.
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                names.push_back(name.substr(0, name.size() - ending.size()));
            }
        }
        closedir(dir);
    }
    // readdir gives entries in no set order; sorting makes the fixture list, and so the order of
    // tests built from it, the same on every run. A missing directory yields an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string layoutFixtureDescription(const std::string& name)
{
    return readBinaryFile(std::string(LAYOUT_FIXTURE_DIR) + "/" + name + ".ccb.xml");
}

std::string compiledLayoutFixture(const std::string& name)
{
    return readBinaryFile(std::string(COMPILED_LAYOUT_DIR) + "/" + name + ".ccbi");
}

CommandResult runCommand(const std::string& commandLine)
{
    CommandResult result;
    // Appending 2>&1 folds standard error into the captured output; if popen fails the result
    // keeps its default status -1 and empty output.
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        result.output.append(buf, n);
    }
    const int status = pclose(pipe);
    // A process ended by a signal rather than a normal exit also reports -1, so -1 covers both a
    // failed start and an abnormal end.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace testsupport
