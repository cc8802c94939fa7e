// The countdown kept on the time of day: what is left after steps of the clock, jumps of the
// wall clock forward and back, and the end, over the fake clock behind CCTime.
#include "WallCountdown.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One reading: the clock moves by `move` seconds (set back when negative), then the countdown
// has `left` whole seconds.
struct Step {
    double move;
    int64_t left;
};

struct Case {
    const char* name;
    bool millis;
    int64_t set;
    std::vector<Step> steps;
};

class WallCountdownTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_wasInstalled = testsupport::FakeClock::installed();
        m_was = testsupport::FakeClock::now();
        testsupport::FakeClock::install(1700000000.0);
    }
    void TearDown() override
    {
        if (m_wasInstalled) {
            testsupport::FakeClock::install(m_was);
        } else {
            testsupport::FakeClock::uninstall();
        }
    }

private:
    bool m_wasInstalled = false;
    double m_was = 0;
};

} // namespace

TEST_F(WallCountdownTest, RemainingFollowsTheWallClock)
{
    const Case cases[] = {
        {"set, then one-second steps", false, 3661, {{0, 3661}, {1, 3660}, {1, 3659}, {0.5, 3659}, {0.5, 3658}}},
        {"a part of a second counts as a whole one", false, 10, {{0.001, 10}, {9.0, 1}, {0.998, 1}, {0.001, 0}}},
        {"a jump of the wall clock while no tick runs", false, 3661, {{1, 3660}, {600, 3060}, {1, 3059}}},
        {"a clock set back never adds time", false, 100, {{10, 90}, {-50, 90}, {5, 85}, {-1000, 85}, {85, 0}}},
        {"the end stays at 0", false, 5, {{5, 0}, {1, 0}, {-3, 0}, {100, 0}}},
        {"past the end at once", false, 2, {{3600, 0}}},
        {"0 and less are over at once", false, 0, {{0, 0}, {1, 0}}},
        {"a negative time is over at once", false, -5, {{0, 0}}},
        {"hours are not capped", false, 360001, {{1, 360000}}},
        {"milliseconds keep their fraction", true, 1500, {{0, 2}, {0.5, 1}, {0.999, 1}, {0.001, 0}}},
        {"under a second of milliseconds", true, 999, {{0, 1}, {0.999, 0}}},
        {"negative milliseconds", true, -5000, {{0, 0}}},
        {"a time past any clock is bounded",
         false,
         INT64_MAX,
         {{0, CWallCountdown::kMaxSeconds}, {1, CWallCountdown::kMaxSeconds - 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWallCountdown countdown;
        if (c.millis) {
            countdown.setMilliseconds(c.set);
        } else {
            countdown.setSeconds(c.set);
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            testsupport::FakeClock::advance(c.steps[i].move);
            EXPECT_EQ(countdown.remainingSeconds(), c.steps[i].left);
            EXPECT_EQ(countdown.isOver(), c.steps[i].left == 0);
        }
    }
}

// A new time replaces the old one from the moment it is set; a countdown never set is over.
TEST_F(WallCountdownTest, SettingAgainRestarts)
{
    CWallCountdown never;
    EXPECT_TRUE(never.isOver());

    CWallCountdown countdown;
    countdown.setSeconds(10);
    testsupport::FakeClock::advance(20);
    EXPECT_EQ(countdown.remainingSeconds(), 0);
    countdown.setSeconds(30);
    EXPECT_EQ(countdown.remainingSeconds(), 30);
    // A clock set back before the new time: the new end moves back with it too.
    testsupport::FakeClock::advance(-100);
    EXPECT_EQ(countdown.remainingSeconds(), 30);
    testsupport::FakeClock::advance(29);
    EXPECT_EQ(countdown.remainingSeconds(), 1);
    testsupport::FakeClock::advance(1);
    EXPECT_TRUE(countdown.isOver());
}
