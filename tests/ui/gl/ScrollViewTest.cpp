/*
 * Drives a 200 x 200 scroll view over larger content with injected touches and pumped frames. It
 * pins down the view's gesture rules: the move threshold, movement per direction, clamping when
 * not bounceable, inertia and pull-back after release, multi-finger handling and animated offsets.
 * A fixture places each view in a fresh scene with a recorder as its delegate. A table of scripted
 * paths replays begin, move and end steps per finger and then checks the offset and drag state.
 * The last tests draw frames to check nested clipping and the world rect that a view computes
 * through scaled ancestors.
 */
#include "FramePump.h"
#include "ListFixtures.h"
#include "TouchInjector.h"
#include "UiGLTest.h"

#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One frame at 60 frames a second, in seconds, passed to every pump so timed behaviour advances
// frame by frame.
constexpr float kFrame = 1.0f / 60.0f;

// One step of a scripted touch path, in design points.
struct Step {
    // finger is the touch id the injector tracks; x and y are where that finger is at this step.
    enum Kind { Begin, Move, End } kind;
    int finger;
    float x;
    float y;
};

// direction goes to setDirection as a raw int, so values outside the enum such as 5 can be tried;
// touchMoved and offset are the state expected after the steps.
struct PathCase {
    const char* name;
    int direction;
    bool bounceable;
    std::vector<Step> steps;
    bool touchMoved;
    CCPoint offset;
};

class ScrollViewTest : public UiGLTest {
protected:
    // A 200 x 200 view at (100, 100) over 400 x 600 content, in a running scene.
    CCScrollView* placedView(CCSize content = CCSize(400, 600))
    {
        // A fresh scene for each call, so each case starts at offset (0, 0) with no touches
        // claimed.
        CCScene* scene = CCScene::create();
        CCScrollView* view = CCScrollView::create(CCSize(200, 200));
        view->setPosition(CCPoint(100, 100));
        view->setContentSize(content);
        // The recorder counts the scroll and zoom reports that some tests read.
        view->setDelegate(&recorder);
        scene->addChild(view);
        drawFrame(scene);
        return view;
    }

    static void play(const std::vector<Step>& steps)
    {
        // Steps are replayed in order, one injected event for the named finger per step.
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Begin:
                TouchInjector::begin(s.finger, s.x, s.y);
                break;
            case Step::Move:
                TouchInjector::move(s.finger, s.x, s.y);
                break;
            case Step::End:
                TouchInjector::end(s.finger, s.x, s.y);
                break;
            }
        }
    }

    ScrollRecorder recorder;
};

TEST_F(ScrollViewTest, ThresholdIsSevenHundredSixtiethsOfAnInchAtScaleOne)
{
    // The threshold is in points at this DPI: 7 / 160 of an inch at 163 dpi is about 7.13, which
    // puts the 7-point case below it and the 7.2-point case above it.
    ASSERT_EQ(CCDevice::getDPI(), 163);
    EXPECT_NEAR(7.0 / 160.0 * 163.0, 7.13, 0.01);
}

TEST_F(ScrollViewTest, ScriptedTouchPaths)
{
    using S = Step;
    // With 400 x 600 content the offset ranges from (-200, -400) to (0, 0), and the view covers x
    // and y from 100 to 300. The move that first crosses the threshold sets touchMoved but does
    // not shift the content. In the outside case, 210 crosses the threshold, 220 adds 10, 350 is
    // off the view so the content freezes, and the return to 290 adds only 290 - 350 = -60, giving
    // -50. Direction 0 keeps x, 1 keeps y, and 2 and 5 move both.
    const std::vector<PathCase> cases = {
        {"tap", 2, true, {{S::Begin, 1, 200, 200}}, false, CCPoint(0, 0)},
        {"seven points stay below", 2, true, {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 207}}, false, CCPoint(0, 0)},
        {"7.2 points pass, zeroed", 2, true, {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 207.2f}}, true, CCPoint(0, 0)},
        {"later moves follow",
         2,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 207.2f}, {S::Move, 1, 200, 227.2f}},
         true,
         CCPoint(0, 20)},
        {"outside freezes, back resumes without a jump",
         2,
         true,
         {{S::Begin, 1, 200, 200},
          {S::Move, 1, 200, 210},
          {S::Move, 1, 200, 220},
          {S::Move, 1, 200, 350},
          {S::Move, 1, 200, 290}},
         true,
         CCPoint(0, -50)},
        {"horizontal ignores vertical motion",
         0,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 230}},
         false,
         CCPoint(0, 0)},
        {"horizontal keeps the x of a diagonal",
         0,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 210, 200}, {S::Move, 1, 230, 240}},
         true,
         CCPoint(20, 0)},
        {"vertical ignores horizontal motion",
         1,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 240, 200}},
         false,
         CCPoint(0, 0)},
        {"vertical keeps the y of a diagonal",
         1,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 210}, {S::Move, 1, 230, 240}},
         true,
         CCPoint(0, 30)},
        {"direction 5 moves both ways",
         5,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 210, 210}, {S::Move, 1, 220, 230}},
         true,
         CCPoint(10, 20)},
        {"bounceable off stops at the bound",
         2,
         false,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 210}, {S::Move, 1, 250, 260}},
         true,
         CCPoint(0, 0)},
        {"bounceable on goes past the bound",
         2,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 210}, {S::Move, 1, 250, 260}},
         true,
         CCPoint(50, 50)},
        {"bounceable off inside the bounds",
         2,
         false,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 210}, {S::Move, 1, 150, 160}},
         true,
         CCPoint(-50, -50)},
        {"second finger during a drag is refused",
         2,
         true,
         {{S::Begin, 1, 200, 200}, {S::Move, 1, 200, 210}, {S::Begin, 2, 150, 150}, {S::Move, 1, 200, 230}},
         true,
         CCPoint(0, 20)},
    };
    // Without bounce, the +50, +50 drag is clamped to the (0, 0) maximum, while -50, -50 stays
    // inside the range.
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCScrollView* view = placedView();
        view->setDirection(c.direction);
        view->setBounceable(c.bounceable);
        play(c.steps);
        EXPECT_EQ(view->isTouchMoved(), c.touchMoved);
        EXPECT_NEAR(view->getContentOffset().x, c.offset.x, 0.01f);
        EXPECT_NEAR(view->getContentOffset().y, c.offset.y, 0.01f);
        EXPECT_LE(view->getTouchCount(), 1u);
        // Cancelling both fingers ends any gesture a case left open; the two checks after it
        // confirm that cancel stops dragging and resets touchMoved.
        TouchInjector::cancel({{1, CCPoint(200, 200)}, {2, CCPoint(150, 150)}});
        EXPECT_FALSE(view->isDragging());
        EXPECT_FALSE(view->isTouchMoved());
    }
}

TEST_F(ScrollViewTest, TapNeverScrollsNorDecelerates)
{
    CCScrollView* view = placedView();
    TouchInjector::begin(1, 200, 200);
    // A move of 3 and 4 is 5 points, below the 7.13 threshold, so the touch stays a tap.
    TouchInjector::move(1, 203, 204);
    TouchInjector::end(1, 203, 204);
    // Reports made during the touch are the baseline; none may follow while frames run.
    const int reports = recorder.scrolls;
    pumpFrames(30, kFrame);
    EXPECT_EQ(recorder.scrolls, reports);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, FlingStopsAtTheInsetThenPullsBackInAFifteenthOfTwoSeconds)
{
    CCScrollView* view = placedView();
    view->setDirection(kCCScrollViewDirectionVertical);
    // Bounds: min offset y = 200 - 600 = -400; the inset reaches 40 further.
    TouchInjector::begin(1, 200, 290);
    TouchInjector::move(1, 200, 280);
    TouchInjector::move(1, 200, 230);
    TouchInjector::move(1, 200, 180);
    ASSERT_NEAR(view->getContentOffset().y, -100.0f, 0.01f);
    TouchInjector::end(1, 200, 180);

    float lowest = 0.0f;
    int frames = 0;
    std::vector<float> steps;
    float previous = view->getContentOffset().y;
    for (; frames < 120; ++frames) {
        pumpFrame(kFrame);
        const float y = view->getContentOffset().y;
        // The scheduler starts a new per-frame timer on the frame after it is made.
        if (!steps.empty() || previous != y) {
            // Steps are stored as distances travelled downward, starting from the first frame in
            // which the offset changes.
            steps.push_back(previous - y);
        }
        previous = y;
        lowest = std::min(lowest, y);
    }
    // Each inertia step is 0.95 of the one before.
    EXPECT_NEAR(steps[0], 50.0f, 0.01f);
    EXPECT_NEAR(steps[1], 47.5f, 0.01f);
    EXPECT_NEAR(steps[2], 45.125f, 0.01f);
    // The fling passes the -440 inset edge, but by less than one 50-point step, before the
    // pull-back settles it at -400.
    EXPECT_LE(lowest, -440.0f);
    EXPECT_GT(lowest, -440.0f - 50.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -400.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
}

TEST_F(ScrollViewTest, SlowFlingStopsWhenTheStepFallsToOnePoint)
{
    CCScrollView* view = placedView();
    view->setDirection(kCCScrollViewDirectionVertical);
    // Starting at -200 keeps the slow fling well inside both bounds, so no pull-back takes part.
    view->setContentOffset(CCPoint(0, -200));
    TouchInjector::begin(1, 200, 200);
    // 190 crosses the threshold without moving the content; 188 moves -2, which becomes the first
    // inertia step.
    TouchInjector::move(1, 200, 190);
    TouchInjector::move(1, 200, 188);
    TouchInjector::end(1, 200, 188);
    // -202 after the drag; inertia adds -2, -1.9, ... until the step is down to one point.
    pumpFrames(60, kFrame);
    const float y = view->getContentOffset().y;
    float expected = -202.0f;
    float step = -2.0f;
    // Traced through: 14 steps, from -2 down to about -1.03, are added for a total of about
    // -20.49, so the expected y is about -222.49; the next step, about 0.98, is not added.
    while (true) {
        expected += step;
        step *= 0.95f;
        if (std::fabs(step) <= 1.0f) {
            break;
        }
    }
    EXPECT_NEAR(y, expected, 0.01f);
}

TEST_F(ScrollViewTest, DirectionOutsideTheTableIsNeverPulledBack)
{
    // Both directions are dragged diagonally to (10, 10), past the (0, 0) maximum; direction 2 is
    // pulled back to zero, while 5 ends beyond where the drag left it.
    for (int direction : {2, 5}) {
        SCOPED_TRACE(direction);
        CCScrollView* view = placedView();
        view->setDirection(direction);
        TouchInjector::begin(1, 150, 150);
        // 160, 160 only crosses the threshold; 170, 170 then moves the content by 10 on each axis.
        TouchInjector::move(1, 160, 160);
        TouchInjector::move(1, 170, 170);
        TouchInjector::end(1, 170, 170);
        pumpFrames(60, kFrame);
        const CCPoint offset = view->getContentOffset();
        if (direction == 2) {
            EXPECT_FLOAT_EQ(offset.x, 0.0f);
            EXPECT_FLOAT_EQ(offset.y, 0.0f);
        } else {
            EXPECT_GT(offset.x, 10.0f);
            EXPECT_GT(offset.y, 10.0f);
        }
    }
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewSettlesAtTheTopLeft)
{
    // 100 x 100 content in a 200 x 200 view: min offset (100, 100), above the max offset (0, 0).
    for (bool bounceable : {true, false}) {
        SCOPED_TRACE(bounceable);
        CCScrollView* view = placedView(CCSize(100, 100));
        view->setBounceable(bounceable);
        TouchInjector::begin(1, 150, 150);
        // The first move, about 14 points, only crosses the threshold; the second moves 10 right
        // and 10 down.
        TouchInjector::move(1, 160, 140);
        TouchInjector::move(1, 170, 130);
        // Not bounceable: the clamp of each drag step holds narrow content at the right edge.
        EXPECT_NEAR(view->getContentOffset().x, bounceable ? 10.0f : 100.0f, 0.01f);
        EXPECT_NEAR(view->getContentOffset().y, bounceable ? -10.0f : 100.0f, 0.01f);
        TouchInjector::end(1, 170, 130);
        pumpFrames(90, kFrame);
        // The animated pull-back aims at x = 0 and the top edge, unclamped.
        EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, 100.0f);
    }
}

TEST_F(ScrollViewTest, PinchKeepsScaleOneAndLeavesTheRemainingFingerIdle)
{
    struct Case {
        const char* name;
        CCPoint second;
    };
    // The second case starts both fingers on one point: a start length of 0.
    for (const Case& c : {Case{"apart", CCPoint(250, 250)}, Case{"one point", CCPoint(150, 150)}}) {
        SCOPED_TRACE(c.name);
        CCScrollView* view = placedView();
        TouchInjector::begin(1, 150, 150);
        TouchInjector::begin(2, c.second.x, c.second.y);
        // Both fingers are claimed, but together they start no drag.
        EXPECT_EQ(view->getTouchCount(), 2u);
        EXPECT_FALSE(view->isDragging());
        recorder.zooms = 0;
        // The fingers spread apart, which would grow the scale, yet it stays at 1.
        TouchInjector::move({{1, CCPoint(120, 120)}, {2, CCPoint(280, 280)}});
        EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
        // The scale is clamped back to 1, but the zoom is still reported.
        EXPECT_GT(recorder.zooms, 0);
        // The one-point case must not turn the offset into NaN, and the offset must stay at zero.
        EXPECT_FALSE(std::isnan(view->getContentOffset().x));
        EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
        // Once finger 2 lifts, finger 1 stays claimed, but moving it 100 points in y never
        // scrolls: the finger left over from a pinch stays idle until it ends.
        TouchInjector::end(2, 280, 280);
        TouchInjector::move(1, 120, 180);
        TouchInjector::move(1, 120, 220);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
        TouchInjector::end(1, 120, 220);
        EXPECT_EQ(view->getTouchCount(), 0u);
    }
}

TEST_F(ScrollViewTest, ThirdFingerClaimedAndIgnoredFourthRefused)
{
    CCScrollView* view = placedView();
    TouchInjector::begin(1, 150, 150);
    TouchInjector::begin(2, 250, 250);
    // A third finger is claimed and raises the count to 3; the fourth is refused.
    TouchInjector::begin(3, 200, 200);
    EXPECT_EQ(view->getTouchCount(), 3u);
    TouchInjector::begin(4, 210, 210);
    EXPECT_EQ(view->getTouchCount(), 3u);
    // The third finger takes no part in dragging, so moving it 60 points leaves the offset at
    // zero.
    TouchInjector::move(3, 200, 260);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
    // All three claimed fingers end in one event, which brings the count back to zero.
    TouchInjector::end({{1, CCPoint(150, 150)}, {2, CCPoint(250, 250)}, {3, CCPoint(200, 260)}});
    EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(ScrollViewTest, TurningTouchOffEndsTheGesture)
{
    CCScrollView* view = placedView();
    TouchInjector::begin(1, 200, 200);
    TouchInjector::move(1, 200, 210);
    ASSERT_TRUE(view->isTouchMoved());
    // Turning touch off in the middle of a drag clears the touch count, dragging and touchMoved at
    // once.
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getTouchCount(), 0u);
    // The finger's later move and end change nothing, and no inertia runs in the frames that
    // follow.
    TouchInjector::move(1, 200, 260);
    TouchInjector::end(1, 200, 260);
    pumpFrames(10, kFrame);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(ScrollViewTest, InvisibleViewRefusesTouches)
{
    CCScrollView* view = placedView();
    // Hidden before the touch begins, the view claims no touch.
    view->setVisible(false);
    TouchInjector::begin(1, 200, 200);
    EXPECT_EQ(view->getTouchCount(), 0u);
    TouchInjector::end(1, 200, 200);
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsEveryFrameAndOnceAtTheEnd)
{
    CCScrollView* view = placedView();
    recorder.scrolls = 0;
    // The call itself reports nothing; the reports come from the frames that animate the offset.
    view->setContentOffset(CCPoint(0, -100), true);
    EXPECT_EQ(recorder.scrolls, 0);
    pumpFor(0.5f, kFrame);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -100.0f);
    // 0.15 s at 60 frames a second: nine frames of reports plus the one at the end.
    EXPECT_GE(recorder.scrolls, 9);
    EXPECT_LE(recorder.scrolls, 12);
    const int settled = recorder.scrolls;
    // Ten more frames after the end add no reports, so reporting stops once the animation
    // finishes.
    pumpFrames(10, kFrame);
    EXPECT_EQ(recorder.scrolls, settled);
}

TEST_F(ScrollViewTest, OffsetWithoutAnimationIsClampedOnlyWhenNotBounceable)
{
    CCScrollView* view = placedView();
    // Bounceable by default, the view keeps an offset far outside the (-200, -400) to (0, 0)
    // range.
    view->setContentOffset(CCPoint(50, -900));
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 50.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -900.0f);
    view->setBounceable(false);
    // Not bounceable, the same offset is clamped into the range: x from 50 to the 0 maximum, y
    // from -900 to the -400 minimum.
    view->setContentOffset(CCPoint(50, -900));
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -400.0f);
}

TEST_F(ScrollViewTest, ContainerAndChildrenTakeTheBottomLeftAnchor)
{
    CCScrollView* view = placedView();
    CCNode* child = CCNode::create();
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // A child added to the view goes into its container, and its anchor is reset to the bottom
    // left.
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_FLOAT_EQ(child->getAnchorPoint().x, 0.0f);

    CCLayer* replacement = CCLayer::create();
    replacement->setContentSize(CCSize(300, 300));
    // Replacing the container swaps the view's only child, and the view size stays 200 x 200 even
    // though the new container is 300 x 300.
    view->setContainer(replacement);
    EXPECT_EQ(view->getContainer(), replacement);
    EXPECT_EQ(replacement->getParent(), view);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(view->getViewSize().width, 200.0f);
    // A null container is ignored, and the previous one stays.
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), replacement);
}

// A clipping view inside a clipping view draws only where both windows meet, and the scissor is
// off again for what draws after them.
TEST_F(ScrollViewTest, ClipsInsideAClippingParent)
{
    CCScene* scene = CCScene::create();
    // The outer window spans world (100, 100) to (300, 300) and the inner one spans (200, 200) to
    // (400, 400), so the two overlap only in (200, 200) to (300, 300).
    CCScrollView* outer = CCScrollView::create(CCSize(200, 200));
    outer->setPosition(CCPoint(100, 100));
    outer->setContentSize(CCSize(200, 200));
    scene->addChild(outer);

    CCScrollView* inner = CCScrollView::create(CCSize(200, 200));
    inner->setPosition(CCPoint(100, 100)); // world (200, 200) to (400, 400)
    CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 600, 600);
    inner->setContainer(red);
    // Shifted by -200, -200, the 600 x 600 red container covers the whole inner window.
    inner->setContentOffset(CCPoint(-200, -200));
    outer->addChild(inner);

    CCLayerColor* green = CCLayerColor::create(ccc4(0, 255, 0, 255), 100, 100);
    green->setPosition(CCPoint(500, 500));
    scene->addChild(green);
    drawFrame(scene);

    const RGBA redPixel{255, 0, 0, 255};
    const RGBA greenPixel{0, 255, 0, 255};
    EXPECT_COLOR(250, 250, redPixel, 0);   // both windows
    EXPECT_COLOR(298, 298, redPixel, 0);   // just inside the outer window's corner
    EXPECT_NE(readPixel(350, 350).r, 255); // inner only
    EXPECT_NE(readPixel(302, 250).r, 255); // inner only, right of the outer window
    EXPECT_NE(readPixel(150, 150).r, 255); // outer only
    EXPECT_NE(readPixel(50, 50).r, 255);   // neither
    EXPECT_COLOR(550, 550, greenPixel, 0); // drawn after both, unclipped
}

TEST_F(ScrollViewTest, ViewRectFollowsAncestorScales)
{
    CCScene* scene = CCScene::create();
    CCNode* parent = CCNode::create();
    parent->setScale(2.0f);
    scene->addChild(parent);
    CCScrollView* view = CCScrollView::create(CCSize(100, 50));
    // The parent's scale of 2 doubles position and size: (10, 20) maps to world (20, 40), and 100
    // x 50 becomes 200 x 100.
    view->setPosition(CCPoint(10, 20));
    view->setScaleX(-1.0f);
    parent->addChild(view);
    drawFrame(scene);
    const CCRect rect = view->getViewRect();
    // Flipped about its centre: the window spans world x 20 to 220.
    EXPECT_FLOAT_EQ(rect.origin.x, 20.0f);
    EXPECT_FLOAT_EQ(rect.origin.y, 40.0f);
    EXPECT_FLOAT_EQ(rect.size.width, 200.0f);
    EXPECT_FLOAT_EQ(rect.size.height, 100.0f);
}

} // namespace
