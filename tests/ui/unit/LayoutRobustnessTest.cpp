/*
 * Robustness tests that give every compiled layout fixture, cut to each of its prefixes or changed
 * by seeded random byte edits, to two consumers. One is the block readers; the other is the full
 * read followed by the XML dump. Each input must either read or fail through LayoutError with a
 * message. fixtures() records, for each fixture, the byte where its sequences block ends; that
 * offset decides whether a prefix's block read must succeed. Stderr is captured around the loops
 * so reader messages do not reach the test output. The autorelease pool is popped per fixture or
 * seed to release what the many reads left in it.
 */
#include "LayoutReaderTool.h"
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include "EngineTest.h"
#include "cocoa/CCAutoreleasePool.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

class LayoutRobustnessTest : public EngineTest {};

struct Fixture {
    std::string name;
    std::string bytes;
    int blocksEnd; // byte after the sequences block
};

// Reads each fixture's blocks once. blocksEnd stays 0 when that read fails, which the prefix test
// rejects with ASSERT_GT.
std::vector<Fixture> fixtures()
{
    std::vector<Fixture> out;
    for (const std::string& name : layoutFixtureNames()) {
        Fixture f{name, compiledLayoutFixture(name), 0};
        LayoutReaderHolder reader(f.bytes);
        if (reader.readBlocks()) {
            f.blocksEnd = reader->getCurrentByte();
        }
        out.push_back(f);
    }
    return out;
}

// The block readers over a file; true when they read it.
bool readBlocks(const std::string& bytes)
{
    LayoutReaderHolder reader(bytes);
    const bool ok = reader.readBlocks();
    // A read that succeeds never leaves the reader marked.
    EXPECT_EQ(reader->isMalformed() && ok, false);
    return ok;
}

// True when the whole file reads and converts to XML. A LayoutError gives false, and its message
// must not be empty.
bool dumps(const std::string& bytes)
{
    try {
        layoutToXml(readLayout(bytes));
        return true;
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()), "");
        return false;
    }
}

} // namespace

TEST_F(LayoutRobustnessTest, EveryPrefixOfEveryFixtureFailsCleanly)
{
    const std::vector<Fixture> all = fixtures();
    ASSERT_GE(all.size(), 4u);
    testing::internal::CaptureStderr();
    for (const Fixture& f : all) {
        SCOPED_TRACE(f.name);
        ASSERT_GT(f.blocksEnd, 0);
        EXPECT_TRUE(readBlocks(f.bytes));
        EXPECT_TRUE(dumps(f.bytes));
        for (size_t n = 0; n < f.bytes.size(); n++) {
            SCOPED_TRACE(n);
            const std::string prefix = f.bytes.substr(0, n);
            // The blocks read exactly when the prefix holds them whole.
            EXPECT_EQ(readBlocks(prefix), static_cast<int>(n) >= f.blocksEnd);
            // No proper prefix makes a whole document, even one that already holds every block.
            EXPECT_FALSE(dumps(prefix));
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(LayoutRobustnessTest, SeededMutationsReadOrFailCleanly)
{
    const std::vector<Fixture> all = fixtures();
    LayoutByteWriter bigCount;
    bigCount.uint(INT_MAX);
    const std::string huge = bigCount.bytes();

    testing::internal::CaptureStderr();
    int cases = 0;
    for (const Fixture& f : all) {
        SCOPED_TRACE(f.name);
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            std::mt19937 rng(seed);
            for (int round = 0; round < 200; round++) {
                std::string bytes = f.bytes;
                // The edit position is uniform over the fixture; the same seed gives the same
                // edits on every run.
                const size_t at = rng() % bytes.size();
                switch (rng() % 4) {
                case 0: // flip
                    bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + rng() % 255));
                    break;
                case 1: // insert
                    bytes.insert(at, 1, static_cast<char>(rng() % 256));
                    break;
                case 2: // delete
                    bytes.erase(at, 1);
                    break;
                default: // a count, or any integer, set to 2^31 - 1
                    // One byte becomes the encoded INT_MAX, so the file grows and whatever integer
                    // starts there becomes huge.
                    bytes.replace(at, 1, huge);
                    break;
                }
                readBlocks(bytes);
                dumps(bytes);
                cases++;
            }
            CCPoolManager::sharedPoolManager()->pop();
        }
        // The counts themselves: string count, timeline count.
        std::string strings = f.bytes;
        strings.replace(6, 1, huge);
        EXPECT_FALSE(readBlocks(strings));
        EXPECT_FALSE(dumps(strings));
    }
    testing::internal::GetCapturedStderr();
    // Every round ran: fixtures x 8 seeds x 200 rounds each.
    EXPECT_EQ(cases, static_cast<int>(all.size()) * 8 * 200);
}
