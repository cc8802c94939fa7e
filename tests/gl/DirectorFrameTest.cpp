/*
 * Drives the shared director through whole frames on a headless GL view and checks what each frame
 * does. The tests cover ownership of the view, delta time from a fake clock, pause and resume with
 * the frame driver's interval, the order in which scenes enter and exit, autorelease timing,
 * purging after end, the GL facts gathered into the configuration, and paced frames. Frames are
 * produced by calling mainLoop, drawScene, refresh or a FramePacer directly, and RecordingNode
 * instances write their callbacks to the shared log. Order matters throughout: end() only requests
 * a purge, and the next main loop carries it out. Tests that end the director attach a view to the
 * new shared director before they return.
 */
#include "FramePacer.h"
#include "GLTest.h"
#include "LoopScenario.h"
#include "RecordingNode.h"
#include "SolidRect.h"

#include "actions/CCActionProperty.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "CCScheduler.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Asks for the shared director on every call, so after end and a purge it answers the newly
// created director instead of a dangling pointer.
CCDirector* director()
{
    return CCDirector::sharedDirector();
}

// Keeps the lines that do not end in suffix, in their order, and always keeps lines shorter than
// suffix. With ":destroyed", "a:destroyed" is dropped and "a:onExit" is kept, so logs can be
// compared without the destruction entries.
std::vector<std::string> without(const std::vector<std::string>& lines, const std::string& suffix)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // The length test comes first so that size() - suffix.size() never wraps around as an
        // unsigned value.
        if (line.size() < suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

// A headless view that counts its own destruction.
class CountedView : public CCEGLView {
public:
    // The counter is not owned and must outlive the view. Several views can share one counter, as
    // the ownership test does with one int for all three views.
    explicit CountedView(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedView() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

} // namespace

using DirectorFrameTest = GLTest;

// Traces the count of destroyed views: setting the same view twice leaves it at 0, replacing first
// gives 1, setting null gives 2, and end followed by a main loop gives 3.
TEST_F(DirectorFrameTest, DirectorOwnsItsViewThroughReplacementNullAndEnd)
{
    int destroyed = 0;
    auto* first = new CountedView(&destroyed);
    auto* second = new CountedView(&destroyed);
    director()->runWithScene(CCScene::create());

    director()->setOpenGLView(first);
    EXPECT_EQ(director()->getOpenGLView(), first);
    director()->setOpenGLView(first);
    EXPECT_EQ(destroyed, 0) << "setting the current view again changes nothing";
    director()->mainLoop();

    director()->setOpenGLView(second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(director()->getOpenGLView(), second);
    second->makeCurrent();
    director()->mainLoop();

    director()->setOpenGLView(nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    // A second null while the director already has no view destroys nothing, so the count stays at
    // 2, and the visible size is 0 with no view.
    director()->setOpenGLView(nullptr);
    EXPECT_EQ(director()->getVisibleSize().width, 0.0f);
    director()->mainLoop();

    // A third view, then the end: the purge destroys it too.
    auto* third = new CountedView(&destroyed);
    director()->setOpenGLView(third);
    director()->end();
    director()->mainLoop();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(CCDirector::hasSharedDirector(), false);
    // The fixture's own view was given up when first replaced it. A fresh view is therefore made
    // and handed to the new shared director that director() creates.
    view = freshView(CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight);
    director()->setOpenGLView(view);
}

// Each case starts animation, moves the fake clock by step and draws one scene. The delta equals
// the step, except that a backward step of -0.5 gives 0. A 10 s stall is passed on unclamped as
// 10.0.
TEST_F(DirectorFrameTest, DeltaTimeFollowsTheClock)
{
    struct Case {
        const char* what;
        double step;
        float delta;
    };
    const Case cases[] = {
        {"one refresh", 0.016667, 0.016667f},
        {"a clock that went back", -0.5, 0.0f},
        {"a long stall is passed on whole", 10.0, 10.0f},
        {"no time at all", 0.0, 0.0f},
    };
    for (const Case& c : cases) {
        director()->startAnimation();
        FakeClock::advance(c.step);
        director()->drawScene();
        EXPECT_NEAR(director()->getDeltaTime(), c.delta, 1e-6f) << c.what;
    }
}

// While paused, the animation interval is 0.25 and the driver fires once every 15 refreshes
// instead of every refresh. The frames still count, but the scheduler does not update the ticker.
// A second pause changes nothing.
TEST_F(DirectorFrameTest, PauseSlowsTheDriverAndStopsTheSchedulerResumeMeasuresFromResume)
{
    director()->startAnimation();
    const double interval = director()->getAnimationInterval();
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 1);

    RecordingNode* ticker = RecordingNode::create(log, "ticker");
    director()->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);

    director()->pause();
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 15);

    const unsigned int framesBefore = director()->getTotalFrames();
    // 60 refreshes at an interval of 15 give 60 / 15 = 4 main loops, and each one adds a frame
    // even though nothing is updated.
    EXPECT_EQ(refresh(60), 4);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore + 4);
    EXPECT_TRUE(log->lines().empty()) << log->joined();

    // The 10 s that pass while paused must not reach the next frame: resume sets the delta to 0,
    // and the following 0.02 s refresh measures only 0.02.
    FakeClock::advance(10.0);
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), interval);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 1);
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);

    EXPECT_TRUE(refreshOnce(0.02));
    EXPECT_NEAR(director()->getDeltaTime(), 0.02f, 1e-6f);
    EXPECT_EQ(log->joined(), "ticker:update");
    director()->getScheduler()->unscheduleUpdateForTarget(ticker);
}

// 0.015625 is 1/64 and is exact in binary, so 64 frames add up to exactly 1.0. The direct timer
// fires at frames 65, 129 and 193, each 64 frames apart with an argument of 1.0, and the node's
// timer fires one frame after each of them.
TEST_F(DirectorFrameTest, LoopThroughTheHeadlessDriver)
{
    const LoopResult r = runLoopScenario(0.015625, 200);
    EXPECT_EQ(r.timerDirectFrames, (std::vector<unsigned int>{65, 129, 193}));
    EXPECT_FLOAT_EQ(r.timerDirectArg, 1.0f);
    EXPECT_EQ(r.timerNodeFrames, (std::vector<unsigned int>{66, 130, 194}));
    EXPECT_EQ(r.sequenceCallFrame, 66u);
    EXPECT_EQ(r.pausedInterval, 15);
    EXPECT_EQ(r.framesIn60PausedTicks, 4);
    EXPECT_EQ(r.resumedInterval, 1);
    EXPECT_FLOAT_EQ(r.firstDeltaAfterResume, 0.015625f);
}

// runWithScene only queues the scene. The running scene stays null and nothing is logged until the
// next main loop, where the scheduler's update comes before the scene's onEnter, visit and draw.
TEST_F(DirectorFrameTest, SceneEntersInTheFirstFrameAfterTheSchedulerAndSwitchesAfterTheClear)
{
    RecordingNode* ticker = RecordingNode::create(log, "ticker");
    director()->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);

    CCScene* first = CCScene::create();
    first->addChild(RecordingNode::create(log, "a"));
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(log->lines().empty());

    director()->mainLoop();
    EXPECT_EQ(log->joined(), "ticker:update,a:onEnter,a:onEnterDone,a:visit,a:draw");
    EXPECT_EQ(director()->getRunningScene(), first);

    // A second runWithScene also waits for the next main loop. There the ticker updates first,
    // then the old scene exits, then the new scene enters and draws.
    log->clear();
    CCScene* second = CCScene::create();
    second->addChild(RecordingNode::create(log, "b"));
    director()->runWithScene(second);
    director()->mainLoop();
    // No cleanup for the scene replaced: it was run, not replaced with cleanup.
    EXPECT_EQ(without(log->lines(), ":destroyed"),
              (std::vector<std::string>{"ticker:update", "a:onExitStart", "a:onExit", "b:onEnter", "b:onEnterDone",
                                        "b:visit", "b:draw"}));
    director()->getScheduler()->unscheduleUpdateForTarget(ticker);
}

// The Recorder is created autoreleased inside node's draw. Its "temp" line must be the last line,
// after "node:draw", which shows it lasted until the frame's drawing was done.
TEST_F(DirectorFrameTest, AutoreleasedObjectsLiveThroughTheFrameAndGoAfterIt)
{
    CCScene* scene = CCScene::create();
    RecordingNode* node = RecordingNode::create(log, "node");
    node->onDraw = [this](RecordingNode*) { Recorder::create(log, "temp"); };
    scene->addChild(node);
    director()->runWithScene(scene);
    log->clear();

    director()->mainLoop();
    const std::vector<std::string>& lines = log->lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "temp") << log->joined();
    EXPECT_EQ(lines[lines.size() - 2], "node:draw") << log->joined();
}

// end() only sets the purge request and logs nothing. The next main loop exits and cleans up the
// child, stops the driver, resets the configuration, invalidates the GL state cache and rebuilds
// the shader cache.
TEST_F(DirectorFrameTest, EndPurgesOnTheNextMainLoopInOrder)
{
    CCScene* scene = CCScene::create();
    scene->addChild(RecordingNode::create(log, "child"));
    director()->runWithScene(scene);
    director()->mainLoop();
    CCGLProgram* programBefore = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    // Retaining the old program keeps its memory in use, so the rebuilt cache cannot hand out the
    // same address and the inequality check below stays meaningful.
    programBefore->retain();
    log->clear();

    CCDirector* old = director();
    old->end();
    EXPECT_TRUE(old->isPurgeRequested());
    EXPECT_EQ(log->joined(), "");
    old->mainLoop();

    EXPECT_EQ(log->joined(), "child:onExitStart,child:onExit,child:cleanup,child:destroyed");
    EXPECT_FALSE(CCDirectorCaller::exists()) << "the view's end stops the frame driver";
    // The configuration was purged: a fresh one has gathered nothing yet.
    EXPECT_EQ(CCConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
    // The state cache was invalidated: the blend the director set reaches GL again.
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    ccGLSetCallCounting(false);
    EXPECT_EQ(ccGLCallCount("glBlendFunc"), 1u);
    EXPECT_NE(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor), programBefore);
    programBefore->release();
    // The purge destroyed the view it owned; a new shared view serves the next director.
    EXPECT_TRUE(CCEGLView::sharedOpenGLView()->isOpenGLReady());
    // sharedDirector() creates a new director here, since the purge removed the old one, and the
    // shared view is attached to it.
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
    EXPECT_EQ(CCDirector::sharedDirector()->getOpenGLView(), CCEGLView::sharedOpenGLView());
}

// stopAnimation leaves the driver calling the main loop on each of the 3 refreshes, but no frame
// is drawn or counted.
TEST_F(DirectorFrameTest, StoppedAnimationDrawsNothingButTheDriverKeepsTicking)
{
    director()->runWithScene(CCScene::create());
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    EXPECT_EQ(refresh(3), 3);
    const unsigned int frames = director()->getTotalFrames();
    director()->stopAnimation();
    EXPECT_EQ(refresh(3), 3) << "the driver still calls the main loop";
    EXPECT_EQ(director()->getTotalFrames(), frames);
}

// The configuration is filled from GL when the view is set. The max texture size matches
// glGetIntegerv and reads back as a number, while reading it as a string returns the supplied
// default.
TEST_F(DirectorFrameTest, GPUFactsAreGatheredWhenTheViewIsSet)
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    GLint maxTexture = 0;
    engine::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    EXPECT_EQ(conf->getMaxTextureSize(), maxTexture);
    EXPECT_EQ(conf->getNumber("gl.max_texture_size", -1), static_cast<double>(maxTexture));
    EXPECT_STREQ(conf->getCString("gl.max_texture_size", "default"), "default");
    EXPECT_TRUE(conf->supportsNPOT());
    EXPECT_FALSE(conf->supportsPVRTC());
    EXPECT_FALSE(conf->supportsBGRA8888());
    EXPECT_TRUE(conf->getBool("gl.supports_vertex_array_object", false));
    EXPECT_GT(conf->getNumber("gl.max_texture_units", 0), 0);
    EXPECT_NE(std::string(conf->getCString("gl.renderer", "")), "");
    EXPECT_TRUE(conf->getBool("engine.compiled_with_gl_state_cache", false));
    EXPECT_STREQ(conf->getCString("engine.version", ""), "engine 2.2.5");
}

// The notification node is visited and drawn after the scene within the same main loop, and that
// loop adds exactly one frame.
TEST_F(DirectorFrameTest, NotificationNodeIsVisitedAfterTheSceneAndBeforeTheFrameCounts)
{
    CCScene* scene = CCScene::create();
    scene->addChild(RecordingNode::create(log, "scene"));
    director()->runWithScene(scene);
    RecordingNode* overlay = RecordingNode::create(log, "overlay");
    director()->setNotificationNode(overlay);
    log->clear();

    const unsigned int frames = director()->getTotalFrames();
    director()->mainLoop();
    EXPECT_EQ(log->joined(), "scene:onEnter,scene:onEnterDone,scene:visit,scene:draw,overlay:visit,overlay:draw");
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
}

// Asking for the custom projection calls the delegate's updateProjection once, while asking for 2D
// does not call it. The projection is recorded in both cases.
TEST_F(DirectorFrameTest, CustomProjectionIsLeftToTheDelegate)
{
    struct Delegate : CCDirectorDelegate {
        int calls = 0;
        void updateProjection() override { ++calls; }
    } delegate;

    // Without a delegate the custom projection is only recorded.
    director()->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(director()->getProjection(), kCCDirectorProjectionCustom);

    director()->setDelegate(&delegate);
    director()->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(delegate.calls, 1);
    director()->setProjection(kCCDirectorProjection2D);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(director()->getProjection(), kCCDirectorProjection2D);
    // The delegate lives on the stack, so it is cleared before the test returns and the director
    // never calls it afterwards.
    director()->setDelegate(nullptr);
}

// Paced frames run the timers and actions of every frame but draw only every n-th; settle draws
// the present state without another tick, so a read-back sees where things are now.
TEST_F(DirectorFrameTest, PacedFramesTickEveryFrameAndSettleDrawsThePresentState)
{
    RecordingNode* ticker = RecordingNode::create(log, "ticker");
    director()->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    CCScene* scene = CCScene::create();
    scene->addChild(RecordingNode::create(log, "a"));
    SolidRect* rect = SolidRect::create(40, 40, 1, 0, 0);
    rect->setPosition(CCPoint(0, 0));
    scene->addChild(rect);
    director()->runWithScene(scene);
    const unsigned int drawnBefore = director()->getTotalFrames();

    // With 3, the third call to next() is a whole frame that also draws; the other calls only
    // tick.
    FramePacer pacer(3);
    // The first paced frame updates the ticker and brings the scene in without drawing it, yet the
    // scene is already running.
    pacer.next();
    EXPECT_EQ(log->joined(), "ticker:update,a:onEnter,a:onEnterDone");
    EXPECT_EQ(director()->getRunningScene(), scene);
    log->clear();
    pacer.next();
    pacer.next(); // the third: a whole frame
    EXPECT_EQ(log->joined(), "ticker:update,ticker:update,a:visit,a:draw");
    EXPECT_EQ(director()->getTotalFrames(), drawnBefore + 1);

    // Moved across undrawn frames: the last drawn frame still shows it where it was.
    rect->runAction(CCMoveTo::create(0.0f, CCPoint(300, 400)));
    log->clear();
    for (int i = 0; i < 2; ++i) {
        FakeClock::advance(1.0 / 60.0);
        pacer.next();
    }
    EXPECT_EQ(log->joined(), "ticker:update,ticker:update");
    EXPECT_COLOR(20, 20, (RGBA{255, 0, 0, 255}), 0);

    log->clear();
    // settle draws once without ticking. The 40 by 40 rect now covers 300 to 340 and 400 to 440,
    // so (320,420) is red and (20,20) is black, and the frame count is two above the start.
    pacer.settle();
    EXPECT_EQ(log->joined(), "a:visit,a:draw");
    EXPECT_EQ(director()->getTotalFrames(), drawnBefore + 2);
    EXPECT_COLOR(320, 420, (RGBA{255, 0, 0, 255}), 0);
    EXPECT_EQ(readPixel(20, 20).r, 0);

    // Settled already: nothing more is drawn.
    log->clear();
    // No paced frame has passed since the last settle, so this settle draws nothing.
    pacer.settle();
    EXPECT_TRUE(log->lines().empty());
    director()->getScheduler()->unscheduleUpdateForTarget(ticker);
}

// Paced frames of a stopped director do as its main loop does: nothing ticks, nothing is drawn,
// and settle draws nothing either. An ended director is purged by the next paced frame, which is
// a whole one, as by its main loop.
TEST_F(DirectorFrameTest, PacedFramesOfAStoppedOrEndedDirectorAreItsMainLoops)
{
    RecordingNode* ticker = RecordingNode::create(log, "ticker");
    director()->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);
    CCScene* scene = CCScene::create();
    scene->addChild(RecordingNode::create(log, "child"));
    director()->runWithScene(scene);
    director()->mainLoop();
    const unsigned int drawn = director()->getTotalFrames();
    log->clear();

    // With 4, the fourth of these five calls is a whole frame, yet the stopped director neither
    // ticks nor draws, and settle draws nothing either.
    FramePacer pacer(4);
    director()->stopAnimation();
    for (int i = 0; i < 5; ++i) {
        pacer.next();
    }
    pacer.settle();
    EXPECT_TRUE(log->lines().empty());
    EXPECT_EQ(director()->getTotalFrames(), drawn);

    // Once animation starts again the sixth paced frame ticks; it is not whole, so only the update
    // is logged.
    director()->startAnimation();
    pacer.next();
    EXPECT_EQ(log->joined(), "ticker:update");
    director()->getScheduler()->unscheduleUpdateForTarget(ticker);
    log->clear();

    director()->end();
    pacer.next();
    EXPECT_EQ(without(log->lines(), ":destroyed"),
              (std::vector<std::string>{"child:onExitStart", "child:onExit", "child:cleanup"}));
    EXPECT_FALSE(CCDirector::hasSharedDirector());
    log->clear();
    pacer.settle();
    EXPECT_TRUE(log->lines().empty());
    // Settling after the purge does not bring a director back; the sharedDirector call on the next
    // line is what creates a new one.
    EXPECT_FALSE(CCDirector::hasSharedDirector());
    CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
}
