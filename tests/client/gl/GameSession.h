#pragma once
// Test fixtures over the running application: the client on its packaged tree (without the launch
// page) with the scene's frames on a virtual clock, and the same logged in to an in-process fake
// game server on the home page.

#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "ClientDriver.h"
#include "FramePacer.h"
#include "PackagedTree.h"
#include "SceneManagerTestAccess.h"
#include "SettleNetwork.h"

#include "CRookieGuide.h"
#include "Login/LoginNetworkControl.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "Network/NetworkCenter.h"

#include "FakeGameServer.h"
#include "GLTest.h"
#include "LayoutWriter.h"
#include "TempRoots.h"
#include "WaitLimit.h"
#include "Touches.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "HttpClient.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCTime.h"
#include "platform/linux/CCEGLView.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace clienttest {

// The home page among the running main scene's frames, or null.
inline CMainFrame* runningHomePage()
{
    CMainScene* scene = CMainScene::running();
    engine::CCArray* children = scene != nullptr ? scene->getFrameRoot()->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* frame = dynamic_cast<CMainFrame*>(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
            return frame;
        }
    }
    return nullptr;
}

// Every text at or below `node`, each followed by "|"; "" for null.
inline std::string joinedTexts(engine::CCNode* node)
{
    std::vector<std::string> texts;
    if (node != nullptr) {
        ClientDriver::collectTexts(node, texts);
    }
    std::string all;
    for (const auto& t : texts) {
        all += t + "|";
    }
    return all;
}

// The first button tagged `tag` at or below `node`, depth first, or null.
inline engine::extension::CCControlButton* buttonTagged(engine::CCNode* node, int tag)
{
    auto* button = dynamic_cast<engine::extension::CCControlButton*>(node);
    if (button != nullptr && button->getTag() == tag) {
        return button;
    }
    engine::CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        if (auto* found = buttonTagged(static_cast<engine::CCNode*>(child), tag)) {
            return found;
        }
    }
    return nullptr;
}

// The application on the packaged tree and the sample tables, launched through the headless
// driver (whose own script only waits), its frames stepped by hand on a virtual clock.
class RunningClientTest : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::dropHarnessApplication();
        engine::CCDirector::sharedDirector()->setOpenGLView(view);
        SceneManagerTestAccess::reset();
        std::error_code ec;
        ASSERT_TRUE(linkPackagedTreeWithoutLaunch(CLIENT_PACKAGED_DIR, roots.res(), ec)) << ec.message();
        std::filesystem::create_symlink(std::string(CLIENT_PACKAGED_DIR) + "/configuration",
                                        roots.res() + "configuration", ec);
        ASSERT_FALSE(ec) << ec.message();
        prepareTree();
        if (HasFatalFailure()) {
            return;
        }

        s_virtualMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        s_wallOffsetMicros = 0;
        m_start = s_virtualMicros;
        engine::CCTime::setClock(&virtualClock);

        // No script of its own: `drive` hands it commands, and the test ends the run.
        DriverOptions options;
        options.hasScript = true;
        options.endWithScript = false;
        options.moveWallClock = [](double seconds) { s_wallOffsetMicros += std::llround(seconds * 1e6); };
        options.resourceRoot = roots.res();
        options.shotsFolder = roots.base();
        m_out = open_memstream(&m_outBuffer, &m_outSize);
        m_app.reset(new AppDelegate());
        m_driver.reset(new ClientDriver(m_app.get(), options, m_out));
        AppController::launch(m_app.get(), ClientConfig());
        afterLaunch();
    }

    void TearDown() override
    {
        stopClient();
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }

    // Links or writes what a fixture needs in the resource root before the launch.
    virtual void prepareTree() {}
    // A page that does not exist yet, stood in for: a layout whose root is of class `name`, written
    // in the resource root, read through `loader` until restorePageLoader puts the game's back.
    void standInPage(const char* name, engine::extension::CCNodeLoader* loader)
    {
        testsupport::LayoutNode root;
        root.className = name;
        testsupport::LayoutDocument doc;
        doc.root = root;
        roots.write(roots.res() + name + ".ccbi", testsupport::writeLayout(doc));
        useStandInLoader(name, loader);
    }
    virtual void afterLaunch() {}
    virtual void stopClient()
    {
        m_driver.reset();
        m_app.reset();
        // The driver left the engine's clock to the system; the harness's fake clock comes back,
        // as a later test in this process steps on it.
        testsupport::FakeClock::install();
        if (m_out != nullptr) {
            std::fclose(m_out);
            m_out = nullptr;
        }
        std::free(m_outBuffer);
        m_outBuffer = nullptr;
        AppController::stopListening();
        SceneManagerTestAccess::reset();
    }

    // One whole frame, drawn.
    void frame(double seconds = 1.0 / 60.0)
    {
        s_virtualMicros += std::llround(seconds * 1e6);
        engine::CCDirector::sharedDirector()->mainLoop();
        m_pacer.drawn();
        yieldToServer();
    }
    double now() const { return static_cast<double>(s_virtualMicros - m_start) / 1e6; }
    // One frame that is drawn only now and then (see FramePacer), for a loop that checks the
    // client's state after every frame; a pixel read afterwards needs frame() first.
    void pacedStep(double seconds = 1.0 / 60.0) { pacedFrame(seconds); }
    // Frames until `done` or `seconds`; only some are drawn, and the state it ends on is.
    bool runUntil(const std::function<bool()>& done, double seconds, double step = 1.0 / 60.0)
    {
        return runFramesUntil(done, seconds, step, false);
    }
    void runFor(double seconds, double step = 1.0 / 60.0)
    {
        runUntil([] { return false; }, seconds, step);
    }
    // Frames of `step` until `done` or `seconds`, as runUntil, that keep runFor's wall pace only
    // while the loopback has something to deliver at its own pace (a download, a server's delayed
    // action or timed push): game answers already sent are read before each frame's clock moves
    // on. For long spans of a countdown on the time of day.
    bool runIdleUntil(const std::function<bool()>& done, double seconds, double step)
    {
        return runFramesUntil(done, seconds, step, true);
    }
    void runIdleFor(double seconds, double step)
    {
        runIdleUntil([] { return false; }, seconds, step);
    }

    // A touch at a point in design coordinates; phase 0 begins, 1 moves, 2 ends.
    void touch(int phase, const engine::CCPoint& world) { touchView(view, phase, world); }
    void tapAt(const engine::CCPoint& world)
    {
        touch(0, world);
        frame();
        touch(2, world);
        frame();
    }
    static engine::CCPoint centreOf(engine::CCNode* node) { return clienttest::centreOf(node); }
    // The node under `root` that its layout names `name` (a member or selector name), as the
    // driver's `tap PAGE.NAME` finds it.
    engine::CCNode* namedNode(engine::CCNode* root, const std::string& name) const
    {
        return m_driver != nullptr ? m_driver->findBoundNode(root, name) : nullptr;
    }

    // Runs driver commands ("C; C") next, stepping frames until they are done and nothing is
    // pending (60 virtual seconds at most); the lines the driver printed meanwhile. A parse
    // error, no_target, the end of the run or the limit fails the test with them.
    std::string drive(const std::string& commands)
    {
        std::vector<DriverCommand> parsed;
        std::string error;
        if (!ClientDriver::parseScript(commands, parsed, error)) {
            ADD_FAILURE() << commands << ": " << error;
            return error;
        }
        std::fflush(m_out);
        const size_t mark = m_outSize;
        m_driver->runNext(parsed);
        const double limit = now() + 60.0;
        bool running = m_driver->step(now());
        while (running && !m_driver->idle() && now() < limit) {
            pacedFrame(1.0 / 60.0);
            running = m_driver->step(now());
        }
        m_pacer.settle();
        std::fflush(m_out);
        const std::string lines(m_outBuffer + mark, m_outSize - mark);
        if (!running || !m_driver->idle() || lines.find("no_target") != std::string::npos) {
            ADD_FAILURE() << "drive(\"" << commands << "\") " << (!running ? "ended the run" : "failed") << ":\n"
                          << lines;
        }
        return lines;
    }

    // The first direct child of the scene of class T.
    template <typename T>
    static T* inScene()
    {
        engine::CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<T*>(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
                return found;
            }
        }
        return nullptr;
    }
    static engine::CCNode* sceneChild(SCENSE_NODE_TAG tag) { return CScenseManager::getInstance()->getChildByTag(tag); }
    static std::string textOf(engine::CCLabelTTF* label) { return label != nullptr ? label->getString() : "<none>"; }
    // The targeted handler of a layer: its priority, or 0 with nothing registered; swallows or not.
    static std::pair<int, bool> handlerOf(engine::CCLayer* layer)
    {
        auto* handler = dynamic_cast<engine::CCTargetedTouchHandler*>(
            engine::CCDirector::sharedDirector()->getTouchDispatcher()->findHandler(layer));
        return handler != nullptr ? std::make_pair(handler->getPriority(), handler->isSwallowsTouches())
                                  : std::make_pair(0, false);
    }
    // The touch priorities of a node's direct child buttons, in child order.
    static std::vector<int> buttonPriorities(engine::CCNode* node)
    {
        std::vector<int> priorities;
        engine::CCObject* child = nullptr;
        CCARRAY_FOREACH(node->getChildren(), child)
        {
            if (auto* button = dynamic_cast<engine::extension::CCControlButton*>(child)) {
                priorities.push_back(button->getTouchPriority());
            }
        }
        return priorities;
    }

    // The frames' clock, with `wall`'s offset on the time of day and the network centre's clock.
    static void virtualClock(engine::cc_timeval* tv)
    {
        const int64_t micros = s_virtualMicros + s_wallOffsetMicros;
        tv->tv_sec = micros / 1000000;
        tv->tv_usec = static_cast<int32_t>(micros % 1000000);
    }

    static inline int64_t s_virtualMicros = 0;
    static inline int64_t s_wallOffsetMicros = 0;
    testsupport::TempRoots roots;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<ClientDriver> m_driver;
    FILE* m_out = nullptr;
    char* m_outBuffer = nullptr;
    size_t m_outSize = 0;
    int64_t m_start = 0;

private:
    bool runFramesUntil(const std::function<bool()>& done, double seconds, double step, bool idle)
    {
        const double end = now() + seconds;
        bool met = true;
        while (!done()) {
            if (now() >= end) {
                met = false;
                break;
            }
            pacedFrame(step, !idle || awaitsWallTime());
        }
        m_pacer.settle();
        return met;
    }
    void pacedFrame(double seconds, bool keepPace = true)
    {
        const auto start = std::chrono::steady_clock::now();
        s_virtualMicros += std::llround(seconds * 1e6);
        m_pacer.next();
        yieldToServer();
        // An undrawn frame is quick: virtual time runs at most a hundred times wall time (as fast as
        // drawn frames let it), or a long step's request could time out before the loopback answer.
        if (keepPace) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(std::llround(seconds * 1e4)));
        }
    }
    // What the loopback answers at its own pace: a download, or a fake server's delayed action or
    // timed push. Game answers already sent are read before the clock moves on (settleNetwork).
    static bool awaitsWallTime()
    {
        const engine::extension::CCHttpClient* http = engine::extension::CCHttpClient::existingInstance();
        return (http != nullptr && http->pendingRequests() > 0) || fakenet::FakeGameServer::anyTimedWorkLeft();
    }
    // The client's requests are written and the fake servers handle what reached them before the
    // clock moves on: however slowly a thread is scheduled, an answer is not outrun by the
    // virtual clock.
    static void yieldToServer() { clienttest::settleNetwork(); }

    testsupport::FramePacer m_pacer;
};

// The running application logged in to a fake game server through `enterGame`, past the guide.
// The login page is a plain layer: its channel sign-in would change the account.
class GameSessionTest : public RunningClientTest {
protected:
    void prepareTree() override
    {
        std::error_code ec;
        std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/Login.ccbi", roots.res() + "Login.ccbi", ec);
        ASSERT_FALSE(ec) << ec.message();
        useStandInLoader("Login", CLayerTemplateLoader<engine::CCLayer>::loader());
        CNetworkCenter::getInstance()->setClock([] {
            engine::cc_timeval now{};
            virtualClock(&now);
            return now;
        });
    }

    void afterLaunch() override
    {
        CResourceControl::getInstance()->loadResource();
        CGameRuntimeInfor::getInstance()->setAccountId("qx_1234567890");
        // Past the guide, so that no prompt covers the pages.
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    }

    void stopClient() override
    {
        CLoginNetworkControl::getInstance()->logOff();
        CNetworkCenter::getInstance()->setClock(nullptr);
        RunningClientTest::stopClient();
        restorePageLoader("Login", CCB_ID_LOGIN);
    }

    // Logs in to SERVER as a player of that level and waits for the main scene, and for the
    // loading overlay of the login's own last requests to go: it takes every touch until the
    // server (in real time) has answered them, so a first tap made sooner would be lost.
    void enterGame(fakenet::FakeGameServer& server, int level = 10)
    {
        fakenet::LoginScenario scenario;
        scenario.level = level;
        enterGame(server, scenario);
    }
    // The same, as the player the scenario serves.
    void enterGame(fakenet::FakeGameServer& server, const fakenet::LoginScenario& scenario)
    {
        server.setLoginScenario(scenario);
        logInTo(server);
    }
    // Logs in to SERVER (its login answers set) as server 3 and waits for the main scene, with no
    // request of the entry left behind the loading overlay: a tap then reaches the page.
    void logInTo(fakenet::FakeGameServer& server)
    {
        const std::string port = std::to_string(server.port());
        roots.write(roots.writable() + "Common/serverConfig.txt",
                    "id\tname\tip\tport\tstatus\n3\t一区\t127.0.0.1\t" + port + "\t1\n");
        ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([] { return CGameRuntimeInfor::getInstance()->isInGame(); }, testsupport::kWaitSeconds));
        ASSERT_TRUE(runUntil([] { return CMainScene::running() != nullptr; }, testsupport::kWaitSeconds));
        runFor(0.2);
        ASSERT_TRUE(overlayGone()) << "a request of the entry is still unanswered";
    }
    // Frames until the loading overlay is gone: every request that shows it has its answer.
    bool overlayGone()
    {
        return runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds);
    }

    // The home page in the main scene's frame root, or null.
    static CMainFrame* homePage() { return runningHomePage(); }

    static int framesOf(fakenet::FakeGameServer& server, int id)
    {
        int n = 0;
        for (const auto& f : server.frames()) {
            n += f.commandId == id;
        }
        return n;
    }
    // True once the server has seen COUNT frames of COMMAND (frames run until then, at most the
    // wait limit).
    bool waitFrames(fakenet::FakeGameServer& server, int command, int count)
    {
        return runUntil([&] { return framesOf(server, command) >= count; }, testsupport::kWaitSeconds);
    }
    // The last request of COMMAND the server saw, parsed as REQUEST (empty when none).
    template <typename Request>
    static Request lastRequest(fakenet::FakeGameServer& server, int command)
    {
        Request request;
        for (const auto& f : server.frames()) {
            if (f.commandId == command) {
                EXPECT_TRUE(request.ParseFromString(f.body));
            }
        }
        return request;
    }
    // The NTH request of COMMAND (from 1) the server saw, parsed as REQUEST (empty when none).
    template <typename Request>
    static Request nthRequest(fakenet::FakeGameServer& server, int command, int nth)
    {
        Request request;
        int seen = 0;
        for (const auto& f : server.frames()) {
            if (f.commandId == command && ++seen == nth) {
                request.ParseFromString(f.body);
            }
        }
        return request;
    }
    // MESSAGE as REPLY answers the NTH request of COMMAND only.
    static void replyToNth(fakenet::FakeGameServer& server, int command, int nth, int reply,
                           const google::protobuf::MessageLite& message)
    {
        server.onNth(command, nth,
                     fakenet::ServerAction{fakenet::ServerAction::Reply, reply, message.SerializeAsString(), 0, {}});
    }
};

} // namespace clienttest
