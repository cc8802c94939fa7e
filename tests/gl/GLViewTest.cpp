/*
 * Tests the headless Linux EGL view: design-resolution scaling under each policy, point-to-pixel
 * viewport and scissor mapping, view-name storage, touch slot assignment and delegate calls, touch
 * coordinate conversion under both projections, and keyboard notifications delivered on refresh.
 * SetUp installs a TouchRecorder as the view's touch delegate. Every finger id passed to down is
 * logged in used, and TearDown cancels them all so slot state does not carry into the next test.
 * The helpers down and phase turn point lists into the parallel id, x and y arrays that the
 * handleTouches calls take.
 */
#include "GLTest.h"
#include "TouchRecorder.h"

#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/CCGL.h"
#include "base_nodes/CCNode.h"
#include "text_input_node/CCIMEDelegate.h"
#include "touch_dispatcher/CCTouch.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

class GLViewTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The recorder receives every begin, move, end and cancel the view dispatches during the
        // test.
        view->setTouchDelegate(&recorder);
    }
    void TearDown() override
    {
        // Lift every finger a test left down, so the next test starts with free slots.
        int ids[CC_MAX_TOUCHES + 8];
        // The same zeroed array serves as both x and y. The bound must stay above the number of
        // ids any one test passes to down, because used is copied in without a check.
        float zeros[CC_MAX_TOUCHES + 8] = {};
        int n = 0;
        for (int id : used) {
            ids[n++] = id;
        }
        // This runs even when n is 0. Ids that hold no slot still produce a cancelled call with an
        // empty touch set, so stale or duplicate entries in used do no harm.
        view->handleTouchesCancel(n, ids, zeros, zeros);
        GLTest::TearDown();
    }

    void down(std::vector<int> ids, std::vector<std::pair<float, float>> points)
    {
        std::vector<float> xs;
        std::vector<float> ys;
        for (const auto& p : points) {
            xs.push_back(p.first);
            ys.push_back(p.second);
        }
        // Ids are logged before dispatch, including ones the view ignores or already holds, so
        // TearDown cancels a superset of the live fingers.
        used.insert(used.end(), ids.begin(), ids.end());
        view->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    // Every id gets the same (x, y). Any which other than "move" or "end" is sent as a cancel.
    void phase(const char* which, std::vector<int> ids, float x = 0, float y = 0)
    {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        const int n = static_cast<int>(ids.size());
        if (std::string(which) == "move") {
            view->handleTouchesMove(n, ids.data(), xs.data(), ys.data());
        } else if (std::string(which) == "end") {
            view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
        } else {
            view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data());
        }
    }

    TouchRecorder recorder;
    std::vector<int> used;
};

TEST_F(GLViewTest, DesignResolutionUnderEachPolicy)
{
    // Each row holds the expected results for one frame size and policy against a 640 x 960
    // design.
    struct Case {
        float frameW, frameH;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        float vpX, vpY, vpW, vpH;
        float visibleW, visibleH;
        float originX, originY;
        float winW, winH;
    };
    // Fit inside takes the smaller ratio. For 768 x 1024 that is min(1.2, 1.0667) = 1.0667, so the
    // viewport is 640 x 1.0667 = 682.67 wide, centred at x (768 - 682.67) / 2 = 42.67. Crop to
    // fill takes the larger ratio. For 640 x 1136 that is 1.1833, which gives a 757.33 wide
    // viewport at x -58.67 and a visible width of 640 / 1.1833 = 540.85, centred at 49.58.
    const Case cases[] = {
        {640, 1136, kResolutionFitInside, 1, 1, 0, 88, 640, 960, 640, 960, 0, 0, 640, 960},
        {768, 1024, kResolutionFitInside, 1.066667f, 1.066667f, 42.666667f, 0, 682.666667f, 1024, 640, 960, 0, 0, 640,
         960},
        {640, 1136, kResolutionCropToFill, 1.183333f, 1.183333f, -58.666667f, 0, 757.333333f, 1136, 540.8451f, 960,
         49.57746f, 0, 640, 960},
        {640, 1136, kResolutionMatchHeight, 1.183333f, 1.183333f, -0.0916667f, 0, 640.1833f, 1136, 541, 960, 0, 0, 541,
         960},
        {768, 1024, kResolutionMatchWidth, 1.2f, 1.2f, 0, -0.4f, 768, 1024.8f, 640, 854, 0, 0, 640, 854},
        {640, 1136, kResolutionStretchBoth, 1, 1.183333f, 0, 0, 640, 1136, 640, 960, 0, 0, 640, 960},
    };
    for (const Case& c : cases) {
        // Labels each failure with the row's frame size and policy number.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.frameW)) + "x" + std::to_string(static_cast<int>(c.frameH)) +
                     " policy " + std::to_string(c.policy));
        view->setFrameSize(c.frameW, c.frameH);
        // Match height and match width keep one ratio and round the other design side up to whole
        // points. 640 / 1.1833 = 540.85 becomes 541, so the viewport is 640.18 wide at x -0.09 and
        // the window width is 541. 1024 / 1.2 = 853.3 becomes 854, so the viewport is 1024.8 high
        // at y -0.4. Stretch both scales each axis on its own, here by 1 and 1136 / 960.
        view->setDesignResolutionSize(640, 960, c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4f);
        const CCRect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.vpX, 1e-3f);
        EXPECT_NEAR(vp.origin.y, c.vpY, 1e-3f);
        EXPECT_NEAR(vp.size.width, c.vpW, 1e-3f);
        EXPECT_NEAR(vp.size.height, c.vpH, 1e-3f);
        EXPECT_NEAR(view->getVisibleSize().width, c.visibleW, 1e-2f);
        EXPECT_NEAR(view->getVisibleSize().height, c.visibleH, 1e-2f);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.originX, 1e-2f);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.originY, 1e-2f);
        EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().width, c.winW);
        EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().height, c.winH);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    }

    // A zero side changes nothing.
    view->setDesignResolutionSize(0, 960, kResolutionFitInside);
    // The policy and scale Y are still those of the table's last row, stretch both.
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionStretchBoth);
    EXPECT_NEAR(view->getScaleY(), 1.183333f, 1e-4f);
}

TEST_F(GLViewTest, ViewportAndScissorGoToGLInPixels)
{
    view->setFrameSize(768, 1024);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    // Points map to pixels as value times scale plus the viewport origin, truncated. So x 0
    // becomes 42.67 and then 42, and width 640 becomes 682.67 and then 682.
    view->setViewPortInPoints(0, 0, 640, 960);
    GLint box[4] = {};
    engine::glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{42, 0, 682, 1024}));

    // 10 x 1.0667 + 42.67 = 53.33 gives 53, 20 x 1.0667 = 21.33 gives 21, and 100 and 50 scale to
    // 106 and 53.
    view->setScissorInPoints(10, 20, 100, 50);
    engine::glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{53, 21, 106, 53}));
    // setScissorInPoints alone leaves the scissor test off. isScissorEnabled follows
    // GL_SCISSOR_TEST as set directly through GL.
    EXPECT_FALSE(view->isScissorEnabled());
    engine::glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    engine::glDisable(GL_SCISSOR_TEST);
    // The mapping is inverted from the truncated GL box, so x comes back as about 9.69 rather than
    // 10.
    const CCRect back = view->getScissorRect();
    EXPECT_NEAR(back.origin.x, (53 - 42.666667f) / 1.066667f, 1e-3f);
    EXPECT_NEAR(back.size.width, 106 / 1.066667f, 1e-3f);

    view->setViewName("headless");
    // An empty name and a null pointer both leave the stored name unchanged.
    view->setViewName("");
    view->setViewName(nullptr);
    EXPECT_STREQ(view->getViewName(), "headless");
    // Names longer than 49 characters are cut to 49.
    view->setViewName(std::string(80, 'x').c_str());
    EXPECT_EQ(std::string(view->getViewName()), std::string(49, 'x'));
}

TEST_F(GLViewTest, TouchSlotsAndDelegateCalls)
{
    view->setFrameSize(640, 1136);
    // Scale is 1 here, and the view subtracts the 88 pixel letterbox from y.
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);

    // Six fingers: five slots, the sixth ignored.
    down({100, 101, 102, 103, 104, 105}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    // All six begins arrive in one delegate call. lastIds lists slot numbers, not the finger ids
    // given.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.lastIds(), "0,1,2,3,4");

    // A finger already down is skipped; nothing new gives no call.
    down({101}, {{9, 9}});
    EXPECT_EQ(recorder.calls.size(), 1u);

    // Lift slot 1 and put another finger down: it takes the lowest free slot.
    phase("end", {101});
    EXPECT_EQ(recorder.calls.back().phase, "ended");
    EXPECT_EQ(recorder.lastIds(), "1");
    down({200}, {{7, 7}});
    EXPECT_EQ(recorder.lastIds(), "1");

    // The sixth finger is still unknown: moving it delivers nothing.
    const size_t calls = recorder.calls.size();
    phase("move", {105});
    EXPECT_EQ(recorder.calls.size(), calls);
    // Touches come out in slot order: slot 0 (id 100) before slot 1 (id 200), although 200 was
    // passed first. View y is 188 - 88 = 100.
    phase("move", {200, 100}, 50, 188);
    EXPECT_EQ(recorder.calls.back().phase, "moved");
    EXPECT_EQ(recorder.lastIds(), "0,1");
    EXPECT_FLOAT_EQ(recorder.calls.back().touches[0].view.y, 100.0f);

    // End and cancel of unknown ids still reach the delegate, with an empty set.
    phase("end", {999, 998});
    EXPECT_EQ(recorder.calls.back().phase, "ended");
    EXPECT_TRUE(recorder.calls.back().touches.empty());
    phase("cancel", {997});
    EXPECT_EQ(recorder.calls.back().phase, "cancelled");
    EXPECT_TRUE(recorder.calls.back().touches.empty());
}

TEST_F(GLViewTest, TouchLocationThroughALetterbox)
{
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    // The same touch is checked under each projection, and the 3D conversion gets a tolerance of
    // one point.
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        CCDirector::sharedDirector()->setProjection(projection);
        // View point (100, 200) loses the 88 pixel letterbox, giving view y 112. GL y flips that
        // within the 960 design height: 960 - 112 = 848. Finger 7 takes slot 0 in both passes.
        down({7}, {{100, 200}});
        ASSERT_FALSE(recorder.calls.empty());
        const TouchRecorder::Touch& t = recorder.calls.back().touches.at(0);
        EXPECT_EQ(t.id, 0);
        EXPECT_FLOAT_EQ(t.view.x, 100.0f);
        EXPECT_FLOAT_EQ(t.view.y, 112.0f);
        const float tolerance = projection == kCCDirectorProjection2D ? 1e-3f : 1.0f;
        EXPECT_NEAR(t.gl.x, 100.0f, tolerance);
        EXPECT_NEAR(t.gl.y, 848.0f, tolerance);

        phase("move", {7}, 110, 190);
        const TouchRecorder::Touch& moved = recorder.calls.back().touches.at(0);
        // A move of 10 right and 10 up in view y shows as +10, +10 in GL space.
        EXPECT_NEAR(moved.gl.x - t.gl.x, 10.0f, tolerance);
        EXPECT_NEAR(moved.gl.y - t.gl.y, 10.0f, tolerance);
        phase("end", {7}, 110, 190);
        // Finger 7 has already ended, so it is dropped from used before the next pass adds it
        // again.
        used.clear();
    }
}

TEST_F(GLViewTest, TouchDeltaAndNodeSpaceGoThroughTheProjection)
{
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(100, 200));
    node->setScale(2.0f);

    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        SCOPED_TRACE(projection == kCCDirectorProjection2D ? "2d" : "3d");
        CCDirector::sharedDirector()->setProjection(projection);
        const float tolerance = projection == kCCDirectorProjection2D ? 1e-3f : 1.0f;

        CCTouch* touch = new CCTouch();
        // View points, y down: (300, 560) is GL (300, 400).
        touch->setTouchInfo(0, 290, 580);
        touch->setTouchInfo(0, 300, 560);
        const CCPoint delta = touch->getDelta();
        EXPECT_NEAR(delta.x, 10.0f, tolerance);
        EXPECT_NEAR(delta.y, 20.0f, tolerance);
        // GL (300, 400) minus the node position (100, 200), divided by scale 2, gives (100, 100).
        const CCPoint inNode = node->convertTouchToNodeSpace(touch);
        EXPECT_NEAR(inNode.x, 100.0f, tolerance);
        EXPECT_NEAR(inNode.y, 100.0f, tolerance);
        // The touch was made with new, so release drops the test's reference.
        touch->release();
    }
}

namespace {

// Logs the keyboard notifications it hears, with the end frame's height in design points.
class KeyboardListener : public CCIMEDelegate {
public:
    // Each entry is the callback name and the end frame height truncated to an int, such as
    // "willShow:200".
    std::vector<std::string> heard;
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    void note(const char* what, const CCIMEKeyboardNotificationInfo& info)
    {
        heard.push_back(std::string(what) + ":" + std::to_string(static_cast<int>(info.end.size.height)));
    }
};

} // namespace

TEST_F(GLViewTest, HeadlessKeyboardNotificationsArriveWithTheNextRefresh)
{
    KeyboardListener listener;
    // A 320 x 480 frame showing a 640 x 960 design: half a point per pixel.
    view->setFrameSize(320, 480);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    // The rect is in frame pixels, so its 100 pixel height reads as 100 / 0.5 = 200 design points.
    view->keyboard().setKeyboardRect(CCRect(0, 380, 320, 100));
    // The show is queued here and only dispatched by the next refresh of the director caller.
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(listener.heard.empty()) << "nothing inside the call";
    CCDirectorCaller::sharedDirectorCaller()->refresh();
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], "willShow:200");
    EXPECT_EQ(listener.heard[1], "didShow:200");
    EXPECT_TRUE(view->keyboard().isKeyboardShown());
    EXPECT_TRUE(view->touchForwarder().isKeyboardShown()) << "touch forwarding follows the shown keyboard";

    // Closing adds willHide and then didHide at indexes 2 and 3. The repeated close adds nothing
    // to the queue.
    view->setIMEKeyboardState(false);
    view->setIMEKeyboardState(false);
    CCDirectorCaller::sharedDirectorCaller()->refresh();
    ASSERT_EQ(listener.heard.size(), 4u) << "a second close queues nothing";
    EXPECT_EQ(listener.heard[3], "didHide:200");
    EXPECT_FALSE(view->touchForwarder().isKeyboardShown());
}
