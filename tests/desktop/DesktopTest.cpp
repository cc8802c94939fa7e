/*
 * Drives the Linux desktop back end end to end: a real SDL window with a GL context, the desktop
 * loop, and synthetic SDL events pushed onto the queue. Each test registers a per-pass callback
 * through onEachPass. The callback injects events at chosen loop frame counts and pushes a quit
 * once the last frame is reached. run() then launches the application and returns when the loop
 * ends. Results come from the shared EventLog that the app, the sinks and the touch layer append
 * to, from FrameProbe's per-frame readings, and from menu activation counters. TearDown removes
 * callbacks, restores the clock and purges GL caches while the window's context is current.
 */
#include "EngineTest.h"
#include "Pixels.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCApplication.h"
#include "platform/CCGL.h"
#include "platform/linux/CCDesktopLoop.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/user_default/CCUserDefault.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "textures/CCTextureCache.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// The application of these tests: its launch is a function, and it logs its life cycle with
// the loop's frame count. Exit only logs, so the loop returns to the test.
class DesktopApp : public CCApplication {
public:
    explicit DesktopApp(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    std::function<bool()> onLaunch;
    std::function<void()> onBackground;

    // Without an onLaunch hook the launch reports success.
    bool applicationDidFinishLaunching() override { return onLaunch ? onLaunch() : true; }
    void applicationDidEnterBackground() override
    {
        note("background");
        if (onBackground) {
            onBackground();
        }
    }
    void applicationWillEnterForeground() override { note("foreground"); }
    void applicationExit() override { note("exit"); }

private:
    // Each entry pairs the event with the loop's frame count, e.g. "exit@6" when the loop quits
    // after frame 6.
    void note(const char* what) { m_log->add(std::string(what) + "@" + std::to_string(CCDesktopLoop::frameCount())); }
    std::shared_ptr<EventLog> m_log;
};

// Takes the keyboard and logs what it is given.
class TextSink : public CCIMEDelegate {
public:
    explicit TextSink(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    // Accepting both attach and detach lets a test attach at launch and detach after the run.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override
    {
        // The length is logged beside the bytes, so a multibyte character shows its byte count,
        // e.g. "/3" for a three-byte UTF-8 sequence.
        m_log->add("insert:" + std::string(text, static_cast<size_t>(length)) + "/" + std::to_string(length));
    }
    void deleteBackward() override { m_log->add("delete"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { m_log->add("willShow"); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo&) override { m_log->add("didShow"); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo&) override { m_log->add("willHide"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { m_log->add("didHide"); }

private:
    std::shared_ptr<EventLog> m_log;
};

// Drawn last in every frame: logs the frame's viewport and two read-back pixels, one below
// the design area and one inside it, before the buffers swap.
class FrameProbe : public CCNode {
public:
    std::vector<std::string> frames;
    // Window pixel (320, 40) lies in the bottom strip that becomes a bar once the window is taller
    // than 960, while (320, 500) is inside the design area. A green channel above 100 counts as
    // the green layer.
    void visit() override
    {
        GLint viewport[4] = {};
        engine::glGetIntegerv(GL_VIEWPORT, viewport);
        const RGBA low = readPixel(320, 40);
        const RGBA inside = readPixel(320, 500);
        frames.push_back(std::to_string(CCDesktopLoop::frameCount()) + ":" + std::to_string(viewport[0]) + "," +
                         std::to_string(viewport[1]) + "," + std::to_string(viewport[2]) + "," +
                         std::to_string(viewport[3]) + ":" + (low.g > 100 ? "green" : "dark") + "/" +
                         (inside.g > 100 ? "green" : "dark"));
    }
};

// Logs an edit box's callbacks, with the text of each change.
class EditBoxSink : public extension::CCEditBoxDelegate {
public:
    explicit EditBoxSink(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    void editBoxEditingDidBegin(extension::CCEditBox*) override { m_log->add("didBegin"); }
    void editBoxEditingDidEnd(extension::CCEditBox*) override { m_log->add("didEnd"); }
    void editBoxTextChanged(extension::CCEditBox*, const std::string& text) override { m_log->add("changed:" + text); }
    void editBoxReturn(extension::CCEditBox*) override { m_log->add("return"); }

private:
    std::shared_ptr<EventLog> m_log;
};

class MenuTarget : public CCObject {
public:
    // Tests compare this to 1 to tell a delivered click from a lost or doubled one.
    int activations = 0;
    void fired(CCObject*) { ++activations; }
};

void push(SDL_Event event)
{
    // A failed ASSERT here returns only from this helper; the test goes on but is marked failed.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event windowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    // Addresses the event to the view's window by its SDL id.
    event.window.windowID = SDL_GetWindowID(CCEGLView::sharedOpenGLView()->getWindow());
    return event;
}

void pushClick(int x, int y)
{
    // A press followed by a release at the same window pixel, queued in that order so they form
    // one click.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(CCEGLView::sharedOpenGLView()->getWindow());
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }
}

void pushText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most size - 1 bytes; the zeroed event keeps the last byte as the terminator.
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    push(event);
}

void pushKey(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    push(event);
}

void pushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

class DesktopTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        roots = std::make_unique<TempRoots>();
        app = std::make_unique<DesktopApp>(log);
        CCWindowOptions options;
        options.width = 640;
        options.height = 960;
        // The window matches the 640 x 960 design size, so the first frames have the full viewport
        // 0,0,640,960.
        view = CCEGLView::createSharedWindowView(options);
        director()->setOpenGLView(view);
        // Fit-inside keeps the whole 640 x 960 design area. In a 640 x 1136 window it is centred,
        // leaving (1136 - 960) / 2 = 88 pixels below it, the viewport y the resize test finds.
        view->setDesignResolutionSize(640, 960, kResolutionFitInside);
        director()->setProjection(kCCDirectorProjection2D);
        scene = CCScene::create();
        probe = new FrameProbe();
        director()->setNotificationNode(probe);
        // The probe came from new with one reference. After release it stays alive only while the
        // director holds it as notification node, which TearDown clears.
        probe->release();
    }

    void TearDown() override
    {
        // Callbacks capture test state, so all of them are removed before that state is destroyed.
        for (int id : ticks) {
            CCApplication::removeTickCallback(id);
        }
        // Clears any clock and sleep a pacing test replaced, so they do not carry into the next
        // test.
        CCDesktopLoop::setClock({}, {});
        director()->setNotificationNode(nullptr);
        // Programs and textures belong to this window's context, which ends with the view.
        view->makeCurrent();
        CCShaderCache::purgeSharedShaderCache();
        CCTextureCache::purgeSharedTextureCache();
        EngineTest::TearDown();
        // Drops the cached GL state so the next test's context does not start from bindings cached
        // for this one.
        ccGLInvalidateStateCache();
        CCDirectorCaller::destroy();
        app.reset();
        roots.reset();
    }

    static CCDirector* director() { return CCDirector::sharedDirector(); }

    // Runs `step(frame)` after every pass of the loop; the loop quits at `lastFrame`.
    void onEachPass(std::function<void(long)> step, long lastFrame)
    {
        // The registry runs a copy of the callback: its state lives outside.
        auto seen = std::make_shared<long>(-1);
        auto quitting = std::make_shared<bool>(false);
        ticks.push_back(CCApplication::addTickCallback([step, lastFrame, seen, quitting] {
            const long frame = CCDesktopLoop::frameCount();
            // Passes without a frame (an event woke the loop) do not step again.
            if (frame == *seen) {
                return;
            }
            *seen = frame;
            if (step) {
                step(frame);
            }
            // The flag stops later passes from queuing a second quit before the first is handled.
            if (frame >= lastFrame && !*quitting) {
                *quitting = true;
                pushQuit();
            }
        }));
    }

    int run()
    {
        // The scene starts only if none is running. The test's own hook runs next, then "launched"
        // is logged, so it follows any entries the hook adds.
        app->onLaunch = [this] {
            if (director()->getRunningScene() == nullptr) {
                director()->runWithScene(scene);
            }
            if (onLaunch) {
                onLaunch();
            }
            log->add("launched");
            return true;
        };
        // The tests expect 0 from a run that ended through the pushed quit.
        return app->run();
    }

    CCMenuItem* addCentreItem(MenuTarget* target)
    {
        // The 200 x 200 look centred at design (300, 460) spans 200 to 400 by 360 to 560. A click
        // at window (320, 480) is design (320, 480) after the y flip (960 - 480), which falls
        // inside.
        CCMenuItemImage* item = CCMenuItemImage::create();
        CCNode* look = CCNode::create();
        look->setContentSize(CCSize(200, 200));
        item->setNormalImage(look);
        item->setPosition(CCPoint(300, 460));
        item->setTarget(target, menu_selector(MenuTarget::fired));
        CCMenu* menu = CCMenu::create();
        // At the origin, the menu's children are placed in scene coordinates.
        menu->setPosition(CCPointZero);
        menu->addChild(item);
        scene->addChild(menu);
        return item;
    }

    std::unique_ptr<TempRoots> roots;
    std::unique_ptr<DesktopApp> app;
    CCEGLView* view = nullptr;
    CCScene* scene = nullptr;
    FrameProbe* probe = nullptr;
    std::function<void()> onLaunch;
    std::vector<int> ticks;
};

} // namespace

// Leaks of the system's libraries (the session bus SDL asks, the X client, Mesa's driver) are
// dropped by library name only, so leaks in our code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this hook for its default suppressions. Each line drops leaks whose
    // stack passes through a module matching that name.
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libSDL2\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n";
}

TEST_F(DesktopTest, WindowContextAndSizes)
{
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getWidth(), 640);
    EXPECT_EQ(view->getHeight(), 960);
    EXPECT_FLOAT_EQ(view->getContentScaleFactor(), 1.0f);
    const char* renderer = reinterpret_cast<const char*>(::glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    // Requires the llvmpipe software renderer; on any other GL driver the test fails and prints
    // the renderer name.
    EXPECT_NE(std::string(renderer).find("llvmpipe"), std::string::npos) << renderer;
}

TEST_F(DesktopTest, ATapThroughTheQueueReachesAMenu)
{
    MenuTarget target;
    addCentreItem(&target);
    onEachPass(
        [](long frame) {
            if (frame == 3) {
                // Queued during frame 3 and handled on a later pass. The loop still quits after
                // frame 6, which the last log line records.
                pushClick(320, 480);
            }
        },
        6);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(target.activations, 1);
    EXPECT_EQ(log->lines().back(), "exit@6") << log->joined();
}

TEST_F(DesktopTest, TypedTextBackspaceReturnAndKeyboardNotifications)
{
    TextSink sink(log);
    onLaunch = [&] {
        sink.attachWithIME();
        view->setIMEKeyboardState(true);
    };
    onEachPass(
        [](long frame) {
            if (frame == 2) {
                // Both Return and keypad Enter arrive as an inserted newline of length 1, after
                // one three-byte insert and one delete for backspace.
                pushText("\xe6\x88\x98");
                pushKey(SDLK_BACKSPACE);
                pushKey(SDLK_RETURN);
                pushKey(SDLK_KP_ENTER);
            }
        },
        4);
    EXPECT_EQ(run(), 0);
    // The keyboard state was left on, so text input is still active after the loop ends.
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(log->joined("|"), "launched|willShow|didShow|insert:\xe6\x88\x98/3|delete|insert:\n/1|insert:\n/1|exit@4")
        << "notifications come from the loop after the call returned";
    // Turning the keyboard off stops SDL text input, and the sink then detaches.
    view->setIMEKeyboardState(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    sink.detachWithIME();
}

// The box at design (320, 300) is at window (320, 660). Text events past the maximum length are
// refused whole; a click elsewhere while the keyboard is up dismisses it and ends the editing.
TEST_F(DesktopTest, AnEditBoxTypedThroughTheQueue)
{
    EditBoxSink sink(log);
    extension::CCEditBox* box = extension::CCEditBox::create(CCSize(300, 60), extension::CCScale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setPosition(CCPoint(320, 300));
    box->setMaxLength(4);
    box->setDelegate(&sink);
    scene->addChild(box);
    bool inputWhileEditing = false;
    onEachPass(
        [&](long frame) {
            if (frame == 3) {
                // Window y 660 is design y 960 - 660 = 300, the box's centre, so this click begins
                // editing.
                pushClick(320, 660);
            } else if (frame == 6) {
                // Recorded mid-run, after the click at frame 3 has begun editing.
                inputWhileEditing = SDL_IsTextInputActive() == SDL_TRUE;
                // Trace with a maximum of 4: "ab" is accepted. "cde" would make 5 and is refused
                // whole, with no change event. The three-byte character makes 3 and is accepted.
                // Backspace removes that whole character, back to "ab".
                pushText("ab");
                pushText("cde");
                pushText("\xe6\x88\x98");
                pushKey(SDLK_BACKSPACE);
            } else if (frame == 8) {
                // Window (100, 100) is outside the box, so the click dismisses the keyboard and
                // ends editing, which logs didEnd then return.
                pushClick(100, 100);
            }
        },
        12);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(inputWhileEditing);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(log->joined("|"), "launched|didBegin|changed:ab|changed:ab\xe6\x88\x98|changed:ab|didEnd|return|exit@12");
    EXPECT_STREQ(box->getText(), "ab");
}

TEST_F(DesktopTest, AResizeRedrawsAtOnceWithTheNewViewport)
{
    scene->addChild(CCLayerColor::create(ccc4(0, 200, 0, 255)));
    onEachPass(
        [this](long frame) {
            if (frame == 5) {
                // Each logged frame reads "<count>:<viewport>:<low>/<inside>".
                SDL_SetWindowSize(view->getWindow(), 640, 1136);
            }
        },
        30);
    EXPECT_EQ(run(), 0);
    ASSERT_FALSE(probe->frames.empty());
    // Before the resize there are no bars, so both pixels read green.
    EXPECT_EQ(probe->frames.front().substr(probe->frames.front().find(':')), ":0,0,640,960:green/green");
    // The first frame at the new size is drawn by the resize itself: one more than the loop's
    // frames at that count.
    std::string resized;
    size_t at = 0;
    for (size_t i = 0; i < probe->frames.size(); ++i) {
        // A viewport y of 88 marks the first frame drawn at the new size.
        if (probe->frames[i].find(":0,88,640,960:") != std::string::npos) {
            resized = probe->frames[i];
            at = i;
            break;
        }
    }
    ASSERT_FALSE(resized.empty()) << "no frame with the new viewport";
    EXPECT_EQ(resized.substr(resized.find(':')), ":0,88,640,960:dark/green") << "bars below the design area";
    ASSERT_GT(at, 0u);
    const std::string before = probe->frames[at - 1];
    EXPECT_EQ(before.substr(0, before.find(':')), resized.substr(0, resized.find(':')))
        << "the resize drew before the loop's next frame";
    EXPECT_EQ(view->getFrameSize().height, 1136.0f);
    EXPECT_EQ(director()->getWinSize().height, 960.0f) << "the asked design size again";
}

TEST_F(DesktopTest, MinimiseAndRestoreRunTheLifeCycleAndFlushSettings)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey("coins", 7);
    // Settings are written to the writable root of this test's temporary roots.
    const std::string path = roots->writable() + "settings.plist";
    ASSERT_FALSE(TempRoots::exists(path)) << "memory only until flushed";
    // Quit flushes too: look at the file while the delegate hears of the minimise.
    bool onDiskWhenMinimised = false;
    app->onBackground = [&] { onDiskWhenMinimised = TempRoots::read(path).find("coins") != std::string::npos; };
    onEachPass(
        [](long frame) {
            if (frame == 5) {
                push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
            } else if (frame == 10) {
                push(windowEvent(SDL_WINDOWEVENT_RESTORED));
            }
        },
        15);
    EXPECT_EQ(run(), 0);
    const std::vector<std::string>& lines = log->lines();
    // Expects launched, background, foreground and exit. The frames of the middle two depend on
    // when the loop handled the window events, so only their prefixes are compared.
    ASSERT_EQ(lines.size(), 4u) << log->joined();
    EXPECT_EQ(lines[1].substr(0, 11), "background@");
    EXPECT_EQ(lines[2].substr(0, 11), "foreground@");
    EXPECT_EQ(lines[3], "exit@15");
    EXPECT_TRUE(onDiskWhenMinimised) << "settings written before the delegate hears of the minimise";
}

TEST_F(DesktopTest, EventsFlowWhileTheDirectorIsStopped)
{
    MenuTarget target;
    addCentreItem(&target);
    unsigned int drawnAtStop = 0;
    onEachPass(
        [&drawnAtStop](long frame) {
            // Stopping the animation halts drawing, but the loop keeps passing and counting
            // frames.
            if (frame == 3) {
                director()->stopAnimation();
                drawnAtStop = director()->getTotalFrames();
            } else if (frame == 6) {
                pushClick(320, 480);
            }
        },
        12);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(target.activations, 1);
    // The click at frame 6 still activates the item, and the loop still reaches frame 12, yet the
    // director's total stays at its value from frame 3.
    EXPECT_EQ(director()->getTotalFrames(), drawnAtStop) << "nothing drawn while stopped";
    EXPECT_EQ(CCDesktopLoop::frameCount(), 12);
}

TEST_F(DesktopTest, PacingOnAReplacedClock)
{
    struct Case {
        double interval;
        long frames;
    };
    for (const Case& c : {Case{1.0 / 60, 60}, Case{1.0 / 30, 30}, Case{0.25, 4}}) {
        double simulated = 100.0;
        CCDesktopLoop::setClock([&simulated] { return simulated; },
                                [&simulated](double seconds) { simulated += seconds > 0 ? seconds : 0.0005; });
        long framesInOneSecond = -1;
        const int id = CCApplication::addTickCallback([&] {
            // The small tolerance absorbs float error from summing the interval, so a frame due at
            // exactly 101 still counts.
            if (framesInOneSecond < 0 && simulated >= 101.0 - 1e-9) {
                framesInOneSecond = CCDesktopLoop::frameCount();
                pushQuit();
            }
        });
        // The interval is set at launch, before the loop paces any frame.
        onLaunch = [&c] { director()->setAnimationInterval(c.interval); };
        log->clear();
        EXPECT_EQ(run(), 0);
        // The callback captures this iteration's locals by reference, so it must go before the
        // next iteration.
        CCApplication::removeTickCallback(id);
        // Frames at 100 + k x period for k = 0 .. up to the second's end.
        EXPECT_GE(framesInOneSecond, c.frames) << c.interval;
        EXPECT_LE(framesInOneSecond, c.frames + 1) << c.interval;
    }
}

TEST_F(DesktopTest, NoBurstAfterAStall)
{
    double simulated = 0.0;
    CCDesktopLoop::setClock([&simulated] { return simulated; },
                            [&simulated](double seconds) { simulated += seconds > 0 ? seconds : 0.0005; });
    long framesAtStall = -1;
    long framesAfter = -1;
    const int id = CCApplication::addTickCallback([&] {
        const long frames = CCDesktopLoop::frameCount();
        if (framesAtStall < 0 && frames == 10) {
            framesAtStall = frames;
            // At frame 10 the clock jumps half a second, as if the process had stalled. At 1/60 s
            // per frame, that jump spans 30 frame slots.
            simulated += 0.5;
        } else if (framesAtStall >= 0 && framesAfter < 0 && simulated >= 10.0 / 60 + 0.5 + 0.1) {
            framesAfter = frames;
            pushQuit();
        }
    });
    EXPECT_EQ(run(), 0);
    CCApplication::removeTickCallback(id);
    // 0.1 s after the stall: six or seven frames, not the thirty the stall skipped.
    EXPECT_GE(framesAfter - framesAtStall, 6);
    EXPECT_LE(framesAfter - framesAtStall, 8);
}

namespace {

// Logs every touch that reaches the scene, with its location in design points.
class TouchLog : public CCLayer {
public:
    explicit TouchLog(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    void ccTouchesBegan(CCSet* touches, CCEvent*) override { note("began", touches); }
    void ccTouchesMoved(CCSet* touches, CCEvent*) override { note("moved", touches); }
    void ccTouchesEnded(CCSet* touches, CCEvent*) override { note("ended", touches); }
    void ccTouchesCancelled(CCSet* touches, CCEvent*) override { note("cancelled", touches); }

private:
    // Locations are rounded to whole design points, so float error from the normalised finger
    // coordinates does not change the text.
    void note(const char* phase, CCSet* touches)
    {
        for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
            auto* touch = static_cast<CCTouch*>(*it);
            const CCPoint at = touch->getLocation();
            m_log->add(std::string(phase) + ":" + std::to_string(touch->getID()) + "@" +
                       std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(at.y))));
        }
    }
    std::shared_ptr<EventLog> m_log;
};

// x and y are fractions of the window, e.g. 0.25 and 0.5 on 640 x 960 give window (160, 480),
// which is design (160, 480) after the y flip.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

} // namespace

// Finger ids far beyond int become touch ids 0 and 1 in order of first contact. The second finger
// at (0.75, 0.25) is window (480, 240), design (480, 720).
TEST_F(DesktopTest, FingersMapToDistinctIdsAndTheirMouseCopiesAreSkipped)
{
    auto* touches = new TouchLog(log);
    touches->init();
    touches->setTouchEnabled(true);
    scene->addChild(touches);
    touches->release();
    onEachPass(
        [](long frame) {
            if (frame != 2) {
                return;
            }
            push(finger(SDL_FINGERDOWN, 0x123456789abLL, 0.25f, 0.5f));
            push(finger(SDL_FINGERDOWN, 0x123456789acLL, 0.75f, 0.25f));
            // What SDL makes of the first finger for mouse users: skipped.
            SDL_Event copy{};
            // SDL_TOUCH_MOUSEID marks a mouse event synthesised from a touch; the log shows no
            // touch for it.
            copy.type = SDL_MOUSEBUTTONDOWN;
            copy.button.which = SDL_TOUCH_MOUSEID;
            copy.button.button = SDL_BUTTON_LEFT;
            copy.button.x = 160;
            copy.button.y = 480;
            push(copy);
            push(finger(SDL_FINGERMOTION, 0x123456789abLL, 0.25f, 0.75f));
            push(finger(SDL_FINGERUP, 0x123456789abLL, 0.25f, 0.75f));
            push(finger(SDL_FINGERUP, 0x123456789acLL, 0.75f, 0.25f));
        },
        5);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(log->joined("|"),
              "launched|began:0@160,480|began:1@480,720|moved:0@160,240|ended:0@160,240|ended:1@480,720|exit@5");
}

TEST_F(DesktopTest, FocusLostWhileTheButtonIsDownCancels)
{
    MenuTarget target;
    addCentreItem(&target);
    onEachPass(
        [](long frame) {
            if (frame == 2) {
                SDL_Event down{};
                down.type = SDL_MOUSEBUTTONDOWN;
                down.button.button = SDL_BUTTON_LEFT;
                down.button.x = 320;
                down.button.y = 480;
                push(down);
                // Focus is lost between press and release, so this press is cancelled and its
                // release does not activate.
                push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
                // Copying the press keeps the same position and button for the release.
                SDL_Event up = down;
                up.type = SDL_MOUSEBUTTONUP;
                push(up);
            } else if (frame == 4) {
                // A full click after focus returns activates the item normally.
                pushClick(320, 480);
            }
        },
        6);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(target.activations, 1) << "the cancelled press does not activate; the next click does";
}
