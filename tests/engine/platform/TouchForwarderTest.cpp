/*
 * Checks how the touch forwarder turns platform touches into engine touch events. It maps 64-bit
 * platform ids to small int slots, scales coordinates, caps a batch at ten touches and withholds
 * events while the keyboard is shown. The fixture's forwarder callback writes each batch into the
 * shared log as one "phase:id@x,y ..." line. one() sends a single touch, so each test compares the
 * joined log against the exact events expected.
 */
#include "EngineTest.h"

#include "platform/CCTouchForwarder.h"

#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;

namespace {

// Gives the log text for a phase; any value outside the four named phases prints as "?".
const char* phaseName(ccTouchPhase phase)
{
    switch (phase) {
    case ccTouchPhase::kBegan:
        return "began";
    case ccTouchPhase::kMoved:
        return "moved";
    case ccTouchPhase::kEnded:
        return "ended";
    case ccTouchPhase::kCancelled:
        return "cancelled";
    }
    return "?";
}

class TouchForwarderTest : public EngineTest {
protected:
    // "phase:id@x,y id@x,y"
    CCTouchForwarder forwarder{[this](ccTouchPhase phase, int num, int ids[], float xs[], float ys[]) {
        std::string line = phaseName(phase);
        line += ":";
        for (int i = 0; i < num; ++i) {
            // Coordinates are cut to int, so a scaled 20.0 prints as "20". The space goes only
            // between entries, never before the first one.
            line += (i ? " " : "") + std::to_string(ids[i]) + "@" + std::to_string(static_cast<int>(xs[i])) + "," +
                    std::to_string(static_cast<int>(ys[i]));
        }
        log->add(line);
    }};

    // Sends a batch of one touch; with the default position each entry in the log ends in "@1,2".
    void one(ccTouchPhase phase, int64_t id, float x = 1, float y = 2)
    {
        const CCPlatformTouch touch{id, x, y};
        forwarder.forward(phase, &touch, 1);
    }
};

} // namespace

TEST_F(TouchForwarderTest, IdsScaleAndTheTenTouchCap)
{
    forwarder.setScale(2.0f);
    // With scale 2, the point 10,20 is reported as 20,40.
    one(ccTouchPhase::kBegan, 0x7000000000001LL, 10, 20);
    one(ccTouchPhase::kBegan, -5, 3, 4);
    one(ccTouchPhase::kMoved, 0x7000000000001LL, 11, 21);
    one(ccTouchPhase::kEnded, 0x7000000000001LL, 11, 21);
    // The ended touch freed slot 0 while -5 still holds slot 1, so id 99 reuses slot 0.
    one(ccTouchPhase::kBegan, 99, 0, 0);
    EXPECT_EQ(log->joined("|"), "began:0@20,40|began:1@6,8|moved:0@22,42|ended:0@22,42|began:0@0,0")
        << "64-bit ids become the smallest free ints";
    log->clear();

    std::vector<CCPlatformTouch> eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.push_back({1000 + i, 0, 0});
    }
    forwarder.forward(ccTouchPhase::kBegan, eleven.data(), 11);
    ASSERT_EQ(log->lines().size(), 1u);
    // Slots 0 and 1 are still held by 99 and -5, so the ten forwarded touches get slots 2 through
    // 11. The line's last entry is therefore "11@0,0".
    EXPECT_EQ(log->lines()[0].substr(log->lines()[0].rfind(' ') + 1), "11@0,0") << "ten forwarded, the last dropped";
    log->clear();
    // Id 1010 is the eleventh touch of the batch, the one that got no slot.
    one(ccTouchPhase::kEnded, 1010);
    EXPECT_EQ(log->joined(), "") << "a touch beyond the cap was never down";
    // An id that was never seen produces no event for a move either.
    one(ccTouchPhase::kMoved, 424242);
    EXPECT_EQ(log->joined(), "");
}

TEST_F(TouchForwarderTest, KeyboardLiftFreesTheSlotAsCancel)
{
    int dismissals = 0;
    forwarder.setDismissCallback([&dismissals] { ++dismissals; });
    one(ccTouchPhase::kBegan, 7);
    // From here, begins and moves are withheld, and a touch that was already down is ended by a
    // cancel.
    forwarder.setKeyboardShown(true);
    one(ccTouchPhase::kMoved, 7);
    one(ccTouchPhase::kBegan, 8);
    one(ccTouchPhase::kEnded, 8);
    // Touch 8 began while the keyboard was up, so its lift is dropped along with its begin. Only
    // touch 7, tracked from before, yields the cancel.
    one(ccTouchPhase::kEnded, 7);
    EXPECT_EQ(log->joined("|"), "began:0@1,2|cancelled:0@1,2")
        << "begins and moves withheld; the earlier touch's lift arrives as a cancel";
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(forwarder.trackedCount(), 0);
    one(ccTouchPhase::kEnded, 7);
    EXPECT_EQ(log->lines().size(), 2u) << "a second lift of the same id is dropped";

    forwarder.setKeyboardShown(false);
    log->clear();
    // Each tap ends before the next begins, so each one reuses slot 0; six taps give twelve lines.
    for (int tap = 0; tap < 6; ++tap) {
        one(ccTouchPhase::kBegan, 100 + tap);
        one(ccTouchPhase::kEnded, 100 + tap);
    }
    EXPECT_EQ(log->lines().size(), 12u);
    EXPECT_EQ(log->lines().back(), "ended:0@1,2");
}
