/*
 * Tests CCEGLViewKeyboard and CCFramePacer. For the keyboard, it covers the static frame
 * conversion into view coordinates, the queued keyboard notifications sent to the attached IME
 * delegate, committing of marked text, and the frame moved to avoid the keyboard. Sink attaches as
 * the IME delegate and writes each call into the shared log, with keyboard frames as rectText
 * strings plus the duration, so tests compare whole sequences. Notifications queued by setOpen
 * reach the sink only in deliverPending, which takes the view geometry used to convert the frames.
 * For the pacer, it checks frame timing on a fixed grid.
 */
#include "EngineTest.h"

#include "platform/CCEGLViewKeyboard.h"
#include "platform/linux/CCDesktopLoop.h"
#include "text_input_node/CCIMEDispatcher.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;

namespace {

std::string rectText(const CCRect& r)
{
    char text[96];
    // %g prints whole numbers without decimals, so strings such as "0,0,320,216" compare exactly.
    std::snprintf(text, sizeof(text), "%g,%g,%g,%g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

// Holds the keyboard and logs what reaches it, frames included.
class Sink : public CCIMEDelegate {
public:
    explicit Sink(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override
    {
        // The string is built from exactly length bytes, so text is logged as given even without a
        // terminator at that point.
        m_log->add("insert:" + std::string(text, static_cast<size_t>(length)));
    }
    void deleteBackward() override { m_log->add("delete"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    void note(const char* what, const CCIMEKeyboardNotificationInfo& info)
    {
        char duration[16];
        std::snprintf(duration, sizeof(duration), "%g", info.duration);
        m_log->add(std::string(what) + ":" + rectText(info.end) + "@" + duration);
    }
    std::shared_ptr<EventLog> m_log;
};

class EGLViewKeyboardTest : public EngineTest {
protected:
    CCEGLViewKeyboard keyboard;
};

} // namespace

TEST_F(EGLViewKeyboardTest, FrameConversionTable)
{
    struct Case {
        const char* what;
        ccKeyboardViewGeometry geometry;
        CCRect begin;
        CCRect end;
        const char* expectedBegin;
        const char* expectedEnd;
    };
    // One scale value is set for both axes.
    auto geometry = [](float w, float h, float content, float viewportY, float scale, int orientation) {
        ccKeyboardViewGeometry g;
        g.width = w;
        g.height = h;
        g.contentScaleFactor = content;
        g.viewportY = viewportY;
        g.scaleX = g.scaleY = scale;
        g.orientation = orientation;
        return g;
    };
    // In portrait, y becomes height - y - h: 480 - 264 - 216 = 0 for the end frame and 480 - 480 -
    // 0 = 0 for the begin frame. Upside down, x becomes width - x - w = 320 - 10 - 100 = 210, and
    // orientation 4 uses that same value as y after swapping.
    const Case cases[] = {
        {"portrait flips y", geometry(320, 480, 1, 0, 1, 1), CCRect(0, 480, 320, 0), CCRect(0, 264, 320, 216),
         "0,0,320,0", "0,0,320,216"},
        {"content scale 2 doubles, then the view's scale divides", geometry(320, 480, 2, 0, 1, 1),
         CCRect(0, 264, 320, 216), CCRect(0, 264, 320, 216), "0,0,640,432", "0,0,640,432"},
        {"content scale 2 with a 2x design scale gives points again", geometry(320, 480, 2, 0, 2, 1),
         CCRect(0, 264, 320, 216), CCRect(0, 264, 320, 216), "0,0,320,216", "0,0,320,216"},
        {"negative viewport y: begin y and both heights, not end y", geometry(320, 480, 1, -40, 1, 1),
         CCRect(0, 264, 320, 216), CCRect(0, 264, 320, 216), "0,-40,320,256", "0,0,320,256"},
        {"upside down mirrors x", geometry(320, 480, 1, 0, 1, 2), CCRect(10, 0, 100, 50), CCRect(10, 0, 100, 50),
         "210,0,100,50", "210,0,100,50"},
        {"orientation 3 swaps", geometry(320, 480, 1, 0, 1, 3), CCRect(10, 20, 100, 50), CCRect(10, 20, 100, 50),
         "20,10,50,100", "20,10,50,100"},
        {"orientation 4 turns", geometry(320, 480, 1, 0, 1, 4), CCRect(10, 20, 100, 50), CCRect(10, 20, 100, 50),
         "20,210,50,100", "20,210,50,100"},
        {"content scale 1.5 is left alone", geometry(320, 480, 1.5f, 0, 1, 7), CCRect(1, 2, 3, 4), CCRect(1, 2, 3, 4),
         "1,2,3,4", "1,2,3,4"},
    };
    for (const Case& c : cases) {
        CCRect begin = c.begin;
        CCRect end = c.end;
        // Both rectangles are changed in place.
        CCEGLViewKeyboard::convertFrames(begin, end, c.geometry);
        EXPECT_EQ(rectText(begin), c.expectedBegin) << c.what;
        EXPECT_EQ(rectText(end), c.expectedEnd) << c.what;
    }
}

TEST_F(EGLViewKeyboardTest, NotificationsWaitForDeliveryAndTrackTheShownState)
{
    Sink sink(log);
    ASSERT_TRUE(sink.attachWithIME());
    ccKeyboardViewGeometry geometry;
    geometry.width = 640;
    geometry.height = 960;

    EXPECT_TRUE(keyboard.setOpen(true));
    // The false result shows that a repeated request queues nothing, so the sequence below holds a
    // single show pair.
    EXPECT_FALSE(keyboard.setOpen(true)) << "already open: nothing queued";
    EXPECT_EQ(log->joined(), "") << "nothing is delivered inside the call";
    EXPECT_FALSE(keyboard.isKeyboardShown());
    // Until delivery, the keyboard counts as hidden.
    keyboard.deliverPending(geometry);
    EXPECT_EQ(log->joined("|"), "willShow:0,0,640,0@0.25|didShow:0,0,640,0@0.25")
        << "default keyboard: zero height at the bottom edge, 0.25 s";
    EXPECT_TRUE(keyboard.isKeyboardShown());
    EXPECT_EQ(rectText(keyboard.getCaretRect()), "0,948,640,0") << "caret above the keyboard by the font size";

    log->clear();
    // This rect converts to y = 960 - 744 - 216 = 0, at full width and 216 high.
    keyboard.setKeyboardRect(CCRect(0, 744, 640, 216));
    keyboard.setOpen(false);
    keyboard.deliverPending(geometry);
    EXPECT_EQ(log->joined("|"), "willHide:0,0,640,216@0.25|didHide:0,0,640,216@0.25");
    EXPECT_FALSE(keyboard.isKeyboardShown());
    EXPECT_EQ(rectText(keyboard.getCaretRect()), "0,0,0,0");
    sink.detachWithIME();
}

TEST_F(EGLViewKeyboardTest, AnotherFieldClickedRunsTheKeptWillShowAgain)
{
    Sink sink(log);
    ccKeyboardViewGeometry geometry;
    geometry.width = 640;
    geometry.height = 960;
    keyboard.doAnimationWhenAnotherEditBeClicked(geometry);
    // Nothing has been shown yet, so there is nothing kept to replay.
    EXPECT_EQ(log->joined(), "") << "no keyboard shown yet: nothing kept";

    keyboard.setKeyboardRect(CCRect(0, 744, 640, 216));
    keyboard.setOpen(true);
    keyboard.deliverPending(geometry);
    // The show pair from delivery is cleared, so only the replays are compared.
    log->clear();
    // The frames are converted again from the kept ones, not converted twice.
    keyboard.doAnimationWhenAnotherEditBeClicked(geometry);
    keyboard.doAnimationWhenAnotherEditBeClicked(geometry);
    EXPECT_EQ(log->joined("|"), "willShow:0,0,640,216@0.25|willShow:0,0,640,216@0.25");
}

TEST_F(EGLViewKeyboardTest, MarkedTextIsDispatchedOnlyWhenCommitted)
{
    Sink sink(log);
    ASSERT_TRUE(sink.attachWithIME());
    // The sink is attached, so commits have a target.
    keyboard.setMarkedText("zh", 2);
    EXPECT_EQ(log->joined(), "") << "marked text is only kept";
    keyboard.unmarkText();
    keyboard.unmarkText();
    EXPECT_EQ(log->joined("|"), "insert:zh") << "committed once";

    log->clear();
    keyboard.setMarkedText("zh", 2);
    // Three bytes are passed with length 3; the size check below shows that all three reach the
    // sink.
    keyboard.insertText("\xe6\x88\x98", 3);
    keyboard.unmarkText();
    EXPECT_EQ(log->joined("|"), "insert:\xe6\x88\x98") << "an insert drops the marked text";
    EXPECT_EQ(log->lines()[0].size(), std::string("insert:").size() + 3);

    log->clear();
    keyboard.setMarkedText("x", 1);
    // deleteBackward reaches the sink and drops the marked "x", so the following unmark commits
    // nothing, and the empty insert sends nothing.
    keyboard.deleteBackward();
    keyboard.unmarkText();
    keyboard.insertText("", 0);
    EXPECT_EQ(log->joined("|"), "delete");
    sink.detachWithIME();
}

TEST_F(EGLViewKeyboardTest, KeyboardAvoidanceKeepsTheTargetFrame)
{
    ccKeyboardViewGeometry geometry;
    geometry.scaleY = 2.0f;
    geometry.contentScaleFactor = 2.0f;
    keyboard.setOriginalFrame(CCRect(0, 0, 320, 480));
    // With a distance of 100, the target frame's y becomes -100 while x and the size stay as in
    // the original frame.
    keyboard.doAnimationWhenKeyboardMoveWithDuration(0.25f, 100, geometry);
    EXPECT_EQ(rectText(keyboard.getTargetFrame()), "0,-100,320,480");
    keyboard.doAnimationWhenKeyboardMoveWithDuration(0.25f, -30, geometry);
    EXPECT_EQ(rectText(keyboard.getTargetFrame()), "0,0,320,480") << "a negative distance goes back";
}

TEST(FramePacerTest, PacesOnTheGridWithoutACatchUpBurst)
{
    for (int interval : {1, 2, 15}) {
        // Over the 1000 steps, intervals 1, 2 and 15 give 60, 30 and 4 frames.
        const double period = interval / 60.0;
        CCFramePacer pacer;
        pacer.reset(100.0);
        int frames = 0;
        // One simulated second in 1 ms steps.
        for (int ms = 0; ms < 1000; ++ms) {
            if (pacer.due(100.0 + ms / 1000.0, period)) {
                ++frames;
            }
        }
        EXPECT_EQ(frames, 60 / interval) << "interval " << interval;
    }

    CCFramePacer pacer;
    pacer.reset(0.0);
    // Right after reset, a call at the reset time is due.
    ASSERT_TRUE(pacer.due(0.0, 1.0 / 60));
    EXPECT_FALSE(pacer.due(0.010, 1.0 / 60));
    EXPECT_TRUE(pacer.due(0.017, 1.0 / 60)) << "a frame slightly late keeps the grid";
    // The next time stays on the grid at 2/60 rather than 0.017 + 1/60.
    EXPECT_NEAR(pacer.next(), 2.0 / 60, 1e-9);
    // A half-second stall: one frame, then the next a whole period later.
    EXPECT_TRUE(pacer.due(0.5, 1.0 / 60));
    EXPECT_FALSE(pacer.due(0.501, 1.0 / 60)) << "no catch-up burst";
    // next() counts from the late call, 0.5 + 1/60, so the missed slots are dropped.
    EXPECT_NEAR(pacer.next(), 0.5 + 1.0 / 60, 1e-9);
}
