/*
 * Tests that CCLog writes to standard error with an "Engine: " prefix and a newline, that it caps
 * the message length, and that concurrent calls never interleave their lines. It also checks
 * CCTime::getTimeOfDay against the system clock.
 */
#include "platform/CCCommon.h"
#include "platform/CCTime.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>
#include <thread>
#include <vector>

using namespace engine;

namespace {

TEST(Log, LongMessageIsCutTo16383Characters)
{
    const std::string message(20000, 'm');
    testing::internal::CaptureStderr();
    CCLog("%s", message.c_str());
    const std::string out = testing::internal::GetCapturedStderr();
    // "Engine: " is 8 characters, so the expected line is 8 + 16383 characters plus the newline.
    EXPECT_EQ(out, "Engine: " + message.substr(0, 16383) + "\n");
}

TEST(Log, LinesFromManyThreadsStayWhole)
{
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each thread writes its own letter, so any line that mixes two letters reveals
            // interleaving.
            const std::string body(3000, static_cast<char>('a' + t));
            for (int i = 0; i < 20; ++i) {
                CCLog("%s", body.c_str());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    const std::string out = testing::internal::GetCapturedStderr();
    size_t pos = 0;
    int lines = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(pos, end - pos);
        // 4 threads × 20 calls give 80 lines, each made of the 8-character prefix and a
        // 3000-character body.
        ASSERT_EQ(line.size(), 8u + 3000u);
        // find_first_not_of from index 8 finds nothing only when the whole body is one letter.
        EXPECT_EQ(line.find_first_not_of(line[8], 8), std::string::npos);
        pos = end + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 80);
}

TEST(Time, GetTimeOfDayFillsTheRecordAndIgnoresNull)
{
    struct timeval before;
    gettimeofday(&before, nullptr);
    cc_timeval tv{-1, -1};
    EXPECT_EQ(CCTime::getTimeOfDay(&tv, nullptr), 0);
    // The result must fall within a minute after the clock reading taken just before.
    EXPECT_GE(tv.tv_sec, static_cast<int64_t>(before.tv_sec));
    EXPECT_LE(tv.tv_sec, static_cast<int64_t>(before.tv_sec) + 60);
    EXPECT_GE(tv.tv_usec, 0);
    EXPECT_LT(tv.tv_usec, 1000000);
    // A null record is accepted, and the call still returns 0.
    EXPECT_EQ(CCTime::getTimeOfDay(nullptr, nullptr), 0);
    static_assert(sizeof(tv.tv_sec) == 8, "seconds stay valid beyond 2038");
}

} // namespace
