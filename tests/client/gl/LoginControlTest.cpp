// The login network control through the running application: the in-process fake game server
// on loopback, the scene's frames on a virtual clock, pages recorded by stand-ins.
#include "AppController.h"
#include "AppDelegate.h"
#include "Battle/BattleControl.h"
#include "ClientDriver.h"
#include "ClientExit.h"
#include "LayoutMember.h"
#include "Main/BattleIntent.h"
#include "PackagedTree.h"
#include "SceneManagerTestAccess.h"
#include "SettleNetwork.h"
#include "Touches.h"

#include "BattlePage/CBattlePage.h"
#include "CCBFactory.h"
#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "Frame/MessageBox.h"
#include "Login/CreateCharacter.h"
#include "Login/LoadingFrameServer.h"
#include "Login/Login.h"
#include "Login/LoginNetworkControl.h"
#include "Login/ServerListTable.h"
#include "Main/BattleIntent.h"
#include "Main/CMainBottomBanner.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"
#include "SoundManager.h"

#include "AccountControl.h"
#include "BubbleCenter.h"
#include "ChannelSdk.h"
#include "DataCenter.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "Common/NotificaitonCenter.h"
#include "Common/Storage/UserDefaultManager.h"
#include "Network/NetworkCenter.h"

#include "Battle.pb.h"
#include "Equip.pb.h"
#include "Player.pb.h"

#include "FakeGameServer.h"
#include "FramePacer.h"
#include "GLTest.h"
#include "Pixels.h"
#include "TempRoots.h"
#include "WaitLimit.h"

#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCTime.h"
#include "misc_nodes/CCProgressTimer.h"
#include "touch_dispatcher/CCTouch.h"
#include "support/user_default/CCUserDefault.h"
#include "platform/linux/CCEGLView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using fakenet::FakeGameServer;
using fakenet::LoginScenario;
using fakenet::ReceivedFrame;

namespace {

// Stand-ins for the login page (its channel sign-in would change the account) and the main scene,
// told apart by class; creation is the real page.
class StandInLogin : public CCLayer {
public:
    // The loader that SetUp registers for the "Login" layout builds this class, so the scene lists
    // the login page by this class name and none of the real page's code runs.
    static StandInLogin* create() { return createLayoutNode<StandInLogin>(); }
};
// Registered for "MainScene" only while standInMainScene() is true; HomePages turns that off, so
// its tests get the real CMainScene.
class StandInMainScene : public CCLayer {
public:
    static StandInMainScene* create() { return createLayoutNode<StandInMainScene>(); }
};

// The clock behind the scheduler, the engine's time of day and the centre's time-outs.
int64_t g_virtualMicros = 0;

// Splits the one microsecond counter into seconds and microseconds. For example, 3,250,000 µs
// gives tv_sec 3 and tv_usec 250000. SetUp installs it as the engine's clock and, through a
// lambda, as the network centre's clock, so moving g_virtualMicros moves the scheduler, the time
// of day and the time-outs together.
void virtualClock(cc_timeval* tv)
{
    tv->tv_sec = g_virtualMicros / 1000000;
    tv->tv_usec = static_cast<int32_t>(g_virtualMicros % 1000000);
}

// SetUp stores this as the account id after launch, and RequestsCarryTheirFieldsInOrder and
// SecondConnection check it as the puid of the requests sent.
const char* const kAccount = "qx_1234567890";
// The retry box text that the reconnect and time-out tests wait for; LoginReconnect also looks for
// it after an "=" in the driver's dump.
const char* const kRetry = "网络连接异常，是否重新连接？";
// A toast with this text is counted by toastsOf; one copy is expected after a silent re-login
// succeeds.
const char* const kRestored = "网络恢复，又可以愉快的玩耍了！";

// Command ids in the order the server received them, one per frame, duplicates kept.
std::vector<int> idsOf(const std::vector<ReceivedFrame>& frames)
{
    std::vector<int> ids;
    for (const auto& f : frames) {
        ids.push_back(f.commandId);
    }
    return ids;
}

// The ids without the heartbeats, whose count depends on how long a case ran.
std::vector<int> withoutBeats(std::vector<int> ids)
{
    // 20009 is the heartbeat id (HeartBeatEveryFiveSeconds waits for it). The erase-remove pair
    // drops every copy and keeps the order of the rest.
    ids.erase(std::remove(ids.begin(), ids.end(), 20009), ids.end());
    return ids;
}

// Space-separated text, e.g. {20001, 40001} gives "20001 40001"; an empty list gives "", so
// expected frame lists can be written as plain strings.
std::string joined(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids) {
        text += (text.empty() ? "" : " ") + std::to_string(id);
    }
    return text;
}

class LoginControl : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        // The harness application is dropped before a real AppDelegate is made; TearDown brings it
        // back after this fixture's application is gone.
        GLTest::SetUp();
        testsupport::dropHarnessApplication();
        CCDirector::sharedDirector()->setOpenGLView(view);
        // A fresh scene manager for each test; TearDown resets it again once the application is
        // released.
        SceneManagerTestAccess::reset();
        std::error_code ec;
        // The packaged client resources are linked into this test's resource root without
        // launching anything; the launch comes later, after the clock and the driver are set.
        ASSERT_TRUE(clienttest::linkPackagedTreeWithoutLaunch(CLIENT_PACKAGED_DIR, roots.res(), ec)) << ec.message();
        // Copies the test layouts over the linked tree. "MainScene" is skipped when the real main
        // scene is wanted, so its test layout is not copied over the linked tree.
        for (const char* layout : {"Login", "MainScene"}) {
            if (!standInMainScene() && std::string(layout) == "MainScene") {
                continue;
            }
            std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/" + layout + ".ccbi",
                                       roots.res() + layout + ".ccbi", ec);
            ASSERT_FALSE(ec) << ec.message();
        }
        clienttest::useStandInLoader("Login", CLayerTemplateLoader<StandInLogin>::loader());
        if (standInMainScene()) {
            clienttest::useStandInLoader("MainScene", CLayerTemplateLoader<StandInMainScene>::loader());
        }

        // The virtual clock starts at the system clock's current time in microseconds. m_start
        // keeps that origin, so now() counts seconds from zero while time-of-day readings stay
        // near the present.
        g_virtualMicros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        m_start = g_virtualMicros;
        // From here on the engine reads time only through virtualClock until TearDown passes
        // nullptr.
        CCTime::setClock(&virtualClock);
        CNetworkCenter* centre = CNetworkCenter::getInstance();
        // The network centre gets the same virtual time, so a time-out such as the 15 s request
        // limit elapses in frames, not in wall-clock time.
        centre->setClock([] {
            cc_timeval now{};
            virtualClock(&now);
            return now;
        });
        // Every status the centre reports is appended in order. The mutex guards m_statuses
        // between this callback, statuses() and the tests that clear the list.
        centre->setConnectionStatusObserver([this](NETWORK_STATUS status) {
            std::lock_guard<std::mutex> lock(m_statusMutex);
            m_statuses.push_back(status);
        });

        // The script comes from driverScript(): the default only waits, and LoginReconnect and
        // SecondConnection give it commands that run as driveFor steps the driver.
        DriverOptions options;
        options.hasScript = true;
        std::string error;
        ASSERT_TRUE(ClientDriver::parseScript(driverScript(), options.script, error)) << error;
        options.resourceRoot = roots.res();
        options.shotsFolder = roots.base();
        // open_memstream gives a stream over a buffer that grows as the driver writes; m_outBuffer
        // and m_outSize are brought up to date on fflush and fclose.
        m_out = open_memstream(&m_outBuffer, &m_outSize);
        m_app.reset(new AppDelegate());
        m_driver.reset(new ClientDriver(m_app.get(), options, m_out));
        // The application is launched with the driver already bound to it; the account id is set
        // only after the launch.
        AppController::launch(m_app.get(), ClientConfig());
        CGameRuntimeInfor::getInstance()->setAccountId(kAccount);
    }

    void TearDown() override
    {
        // Drops the reference watchToast took on the last toast seen, before the application that
        // owns the scene goes away.
        if (m_lastToast != nullptr) {
            m_lastToast->release();
            m_lastToast = nullptr;
        }
        // Log-off runs while the status observer and the virtual clocks are still installed; they
        // are removed right after.
        CLoginNetworkControl::getInstance()->logOff();
        CNetworkCenter* centre = CNetworkCenter::getInstance();
        centre->setConnectionStatusObserver(nullptr);
        centre->setClock(nullptr);
        CCTime::setClock(nullptr);
        m_driver.reset();
        m_app.reset();
        // The stream is closed before its buffer is freed, as open_memstream requires; freeing
        // first would leave the stream writing into released memory.
        std::fclose(m_out);
        std::free(m_outBuffer);
        AppController::stopListening();
        SceneManagerTestAccess::reset();
        // Both page loaders come back even for tests that never replaced "MainScene", so the next
        // test starts from the real pages.
        clienttest::restorePageLoader("Login", CCB_ID_LOGIN);
        // The stand-ins stay with these tests: the real pages' loaders come back.
        clienttest::restorePageLoader("MainScene", CCB_ID_MAIN_SCENE);
        testsupport::restoreHarnessApplication();
        GLTest::TearDown();
    }

    // Whether "MainScene" is the stand-in (login tests) or the real page (home-page tests).
    virtual bool standInMainScene() const { return true; }
    // The driver's commands run only when a test steps it.
    virtual std::string driverScript() const { return "wait 80000"; }
    // Steps the driver along the frames for `seconds`.
    void driveFor(double seconds)
    {
        // Stops at `seconds` of virtual time or as soon as the driver's step returns false,
        // whichever comes first; each pass runs one frame after the step.
        const double end = now() + seconds;
        while (now() < end && m_driver->step(now())) {
            frame();
        }
    }
    std::string driverOutput()
    {
        // The flush makes m_outBuffer and m_outSize cover everything the driver has written so
        // far; without it the tail could still sit in the stream.
        std::fflush(m_out);
        return std::string(m_outBuffer, m_outSize);
    }

    // Ids 3 and 7 on the server's port, 12 in maintenance; the recent list in settings key 1.
    void serve(FakeGameServer& server)
    {
        // All three servers point at the one fake server's port, with statuses 1, 0 and 3; the
        // recent list names server 7. loadServers must succeed, or the ASSERT ends this helper and
        // the test goes on without a server list.
        const std::string port = std::to_string(server.port());
        roots.write(roots.writable() + "Common/serverConfig.txt", "id\tname\tip\tport\tstatus\n3\t一区\t127.0.0.1\t" +
                                                                      port + "\t1\n7\t二区\t127.0.0.1\t" + port +
                                                                      "\t0\n12\t三区\t127.0.0.1\t" + port + "\t3\n");
        CUserDefaultManager::getInstance()->setValue(USER_KEY_LOGIN_SERVERS, std::string("{##7##}"));
        ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
    }

    // A finger on the view at a world point: 0 down, 1 moved, 2 up.
    void touch(int phase, const CCPoint& world) { clienttest::touchView(view, phase, world); }
    static CCPoint centreOf(CCNode* node) { return clienttest::centreOf(node); }
    // Down at `from`, moved and lifted at `to`, a frame between each.
    void drag(const CCPoint& from, const CCPoint& to)
    {
        // Each phase is followed by a full frame, so the dispatcher handles down, move and up as
        // separate events.
        touch(0, from);
        frame();
        touch(1, to);
        frame();
        touch(2, to);
        frame();
    }
    // A tap is a drag of zero length at the node's centre: down, move and up at the same point.
    void tap(CCNode* node) { drag(centreOf(node), centreOf(node)); }

    // One frame of 1/60 s on the virtual clock; the fake servers handle what reached them before
    // the next.
    void frame()
    {
        // 16667 µs is one frame at 60 per second; 60 frames advance 1,000,020 µs. The director
        // runs its loop, the pacer is told a frame was drawn, the fake servers catch up, then any
        // new toast is recorded.
        g_virtualMicros += 16667;
        CCDirector::sharedDirector()->mainLoop();
        m_pacer.drawn();
        clienttest::settleNetwork();
        watchToast();
    }
    // Seconds since set-up: after 60 frames g_virtualMicros - m_start is 1,000,020, so this
    // returns 1.00002.
    double now() const { return static_cast<double>(g_virtualMicros - m_start) / 1e6; }
    // Frames until `done` or `seconds`; only some are drawn, and the state it ends on is.
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        // The condition is tested before every step, so a condition already true returns at once
        // with no frame. Each pass moves the clock 16667 µs and steps the pacer instead of calling
        // mainLoop itself; with a condition that stays false, 0.5 s runs about 30 passes (30 ×
        // 16667 = 500010 µs). It returns false on time-out.
        const double end = now() + seconds;
        bool met = true;
        while (!done()) {
            if (now() >= end) {
                met = false;
                break;
            }
            g_virtualMicros += 16667;
            m_pacer.next();
            clienttest::settleNetwork();
            watchToast();
        }
        m_pacer.settle();
        return met;
    }
    void runFor(double seconds)
    {
        // The condition never holds, so this runs the whole span and the false result is dropped.
        runUntil([] { return false; }, seconds);
    }
    // The virtual time at which the server had seen the nth frame of an id.
    double timeOfFrame(FakeGameServer& server, int id, int nth, double seconds)
    {
        // Counts the server's frames of this id, including heartbeats and repeats, each time it is
        // asked.
        auto seen = [&] {
            int n = 0;
            for (const auto& f : server.frames()) {
                n += f.commandId == id;
            }
            return n >= nth;
        };
        // The time is the first frame at which the nth copy was seen, so it is late by up to one
        // frame; -1 on time-out, which the callers' ASSERT_GT(…, 0.0) turns into a failure.
        return runUntil(seen, seconds) ? now() : -1.0;
    }

    // "tag:z:class" of every scene child, in child order.
    static std::string sceneText()
    {
        // Example: a login page under a box gives "4:3:StandInLogin -1:6:CMessageBox".
        std::string text;
        CCScene* scene = CScenseManager::getInstance()->getScene();
        CCArray* children = scene != nullptr ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            auto* node = static_cast<CCNode*>(children->objectAtIndex(i));
            text += (text.empty() ? "" : " ") + std::to_string(node->getTag()) + ":" +
                    std::to_string(node->getZOrder()) + ":" + ClientDriver::className(node);
        }
        return text;
    }
    static CMessageBox* topBox()
    {
        // The last box in child order wins, so with two boxes open the one later in the children
        // array is returned; null if there is no scene or no box.
        CMessageBox* box = nullptr;
        CCScene* scene = CScenseManager::getInstance()->getScene();
        CCArray* children = scene != nullptr ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<CMessageBox*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                box = found;
            }
        }
        return box;
    }
    static std::string boxText()
    {
        CMessageBox* box = topBox();
        // An empty string stands for "no box", so cases expecting no box compare against "".
        return box != nullptr && box->getContentLabel() != nullptr ? box->getContentLabel()->getString() : "";
    }
    // The scene without the loading overlay and the toast, which come and go with the link.
    static std::string pagesText()
    {
        // A space is appended so the last item also ends in one and the loop finds it. Items whose
        // tag is 1 or 2 are dropped by prefix, while "-1:6:CMessageBox" is kept since it starts
        // with "-1:". Example: "1:9:X 4:3:StandInLogin" gives "4:3:StandInLogin".
        std::string text;
        std::string all = sceneText() + " ";
        for (size_t at = 0, next; (next = all.find(' ', at)) != std::string::npos; at = next + 1) {
            const std::string item = all.substr(at, next - at);
            if (!item.empty() && item.rfind("1:", 0) != 0 && item.rfind("2:", 0) != 0) {
                text += (text.empty() ? "" : " ") + item;
            }
        }
        return text;
    }
    bool inGame() const { return CGameRuntimeInfor::getInstance()->isInGame(); }

    void watchToast()
    {
        // Called after each frame from frame() and runUntil. A toast is recorded once, when the
        // node under the toast tag differs from the last one seen, not once per frame.
        CCNode* toast = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_TOAST);
        if (toast == m_lastToast) {
            return;
        }
        if (toast != nullptr) {
            std::vector<std::string> texts;
            ClientDriver::collectTexts(toast, texts);
            for (const auto& t : texts) {
                m_toasts.push_back(t);
            }
            // Held: a later toast made at the freed address would otherwise pass unseen.
            toast->retain();
        }
        // The previous toast is released only after the new one is retained, so the old address
        // cannot be reused before the comparison of the next frame.
        if (m_lastToast != nullptr) {
            m_lastToast->release();
        }
        m_lastToast = toast;
    }
    int toastsOf(const std::string& text) const
    {
        // Counts whole-text matches across every toast recorded since set-up or since a test
        // cleared m_toasts.
        int n = 0;
        for (const auto& t : m_toasts) {
            n += t == text;
        }
        return n;
    }
    std::vector<NETWORK_STATUS> statuses()
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        return m_statuses;
    }

    // Logs in to server 3 and waits until the game runs.
    void enterGame(FakeGameServer& server)
    {
        // Connects to server 3 of the list that serve writes. A failed ASSERT here returns from
        // this helper only, so the calling test carries on and fails on its own checks.
        serve(server);
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([&] { return inGame(); }, testsupport::kWaitSeconds)) << sceneText();
    }

    // The temporary resource, writable and base folders that serve, serveList and SetUp write
    // into.
    testsupport::TempRoots roots;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<ClientDriver> m_driver;
    FILE* m_out = nullptr;
    char* m_outBuffer = nullptr;
    size_t m_outSize = 0;
    // The virtual time at set-up, in microseconds; now() measures from it.
    int64_t m_start = 0;
    // Decides which of runUntil's frames are drawn and draws the state the run ends on.
    testsupport::FramePacer m_pacer;
    std::mutex m_statusMutex;
    std::vector<NETWORK_STATUS> m_statuses;
    CCNode* m_lastToast = nullptr; // retained
    // The texts of every distinct toast seen, in order; some tests clear it before counting.
    std::vector<std::string> m_toasts;
};

// Defaults give a level-10 player with status 1 and no server version; hasVersion is set only when
// a version is passed.
LoginScenario scenario(int level = 10, int status = 1, const char* version = nullptr)
{
    LoginScenario s;
    s.level = level;
    s.status = status;
    if (version != nullptr) {
        s.hasVersion = true;
        s.version = version;
    }
    return s;
}

} // namespace

// Scenario -> the frames the server saw and what the client shows.
TEST_F(LoginControl, LoginScenarios)
{
    // The expected texts are built from kDefaultServicePhone, so they follow that constant.
    const std::string locked = std::string("您的帐号已被锁！请联系客服（手机：") +
                               CLoginNetworkControl::kDefaultServicePhone + "）或者进论坛反映情况！";
    const std::string deleted = std::string("您的帐号已被删除！请联系客服（手机：") +
                                CLoginNetworkControl::kDefaultServicePhone + "）或者进论坛反映情况！";
    // One row per login outcome. `frames` lists the ids expected without heartbeats, `pages` is
    // pagesText() and `connected` is whether the link stays up afterwards.
    const struct {
        const char* name;
        LoginScenario scenario;
        const char* clientVersion;
        const char* frames; // ids the server saw, in order
        bool inGame;
        const char* pages; // scene without overlay and toast
        std::string box;
        bool connected;
    } cases[] = {
        {"level 10: no pets", scenario(10), nullptr, "20001 40001 60001 20011", true, "20:0:StandInMainScene", "",
         true},
        {"level 15: pets", scenario(15), nullptr, "20001 40001 60001 20011 50001", true, "20:0:StandInMainScene", "",
         true},
        {"status 0: creation page", scenario(10, 0), nullptr, "20001", false, "5:3:CCreateCharacter", "", false},
        {"status 2: locked", scenario(10, 2), nullptr, "20001", false, "4:3:StandInLogin -1:6:CMessageBox", locked,
         false},
        {"status 3: deleted", scenario(10, 3), nullptr, "20001", false, "4:3:StandInLogin -1:6:CMessageBox", deleted,
         false},
        {"status 4: server full", scenario(10, 4), nullptr, "20001", false, "4:3:StandInLogin -1:6:CMessageBox",
         "注册人数已达到上限，请选择其它游戏服务器！", false},
        {"status 9: unknown", scenario(10, 9), nullptr, "20001", false, "4:3:StandInLogin -1:6:CMessageBox", "无效指令",
         false},
        {"server version higher", scenario(10, 1, "1.0.1"), nullptr, "20001", false,
         "4:3:StandInLogin -1:6:CMessageBox", "版本更新，请重新启动游戏", true},
        {"server version equal", scenario(10, 1, "1.0.0"), nullptr, "20001 40001 60001 20011", true,
         "20:0:StandInMainScene", "", true},
        {"server version lower", scenario(10, 1, "0.9.9"), nullptr, "20001 40001 60001 20011", true,
         "20:0:StandInMainScene", "", true},
        // Compared as one number: a newer client is not sent away by a lower patch or minor part.
        {"client 1.1.0, server 1.0.3", scenario(10, 1, "1.0.3"), "1.1.0", "20001 40001 60001 20011", true,
         "20:0:StandInMainScene", "", true},
        {"client 2.0.0, server 1.5.0", scenario(10, 1, "1.5.0"), "2.0.0", "20001 40001 60001 20011", true,
         "20:0:StandInMainScene", "", true},
        {"client 1.1.0, server 1.2.0", scenario(10, 1, "1.2.0"), "1.1.0", "20001", false,
         "4:3:StandInLogin -1:6:CMessageBox", "版本更新，请重新启动游戏", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a log-off, which brings back the login page checked just below.
        CLoginNetworkControl::getInstance()->logOff();
        // Rows without a client version run as "1.0.0"; the version is restored after the loop so
        // later tests see the default.
        CGameRuntimeInfor::getInstance()->setVersion(c.clientVersion != nullptr ? c.clientVersion : "1.0.0");
        FakeGameServer server;
        server.setLoginScenario(c.scenario);
        serve(server);
        ASSERT_EQ(pagesText(), "4:3:StandInLogin");
        CLoginNetworkControl::getInstance()->login(3);
        const std::string frames = c.frames;
        // The expected frame count is the number of spaces plus one: "20001 40001 60001 20011" has
        // three spaces, so four frames.
        const size_t count = static_cast<size_t>(std::count(frames.begin(), frames.end(), ' ')) + 1;
        ASSERT_TRUE(runUntil([&] { return server.frames().size() >= count; }, testsupport::kWaitSeconds));
        // The last reply may still be on its way on a busy machine.
        runUntil([&] { return inGame() == c.inGame && pagesText() == c.pages && boxText() == c.box; },
                 testsupport::kWaitSeconds);
        // Half a second more lets any extra frame arrive, so the exact comparison below catches
        // frames beyond the expected ones.
        runFor(0.5);
        EXPECT_EQ(joined(withoutBeats(idsOf(server.frames()))), c.frames);
        for (const auto& f : server.frames()) {
            // Frame.connection 1 on every frame means no case opened a second connection.
            EXPECT_EQ(f.connection, 1);
        }
        EXPECT_EQ(inGame(), c.inGame);
        EXPECT_EQ(pagesText(), c.pages);
        EXPECT_EQ(boxText(), c.box);
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getNetworkStatus() == NETWORK_STATUS_CONNECTED, c.connected);
        // Whatever the status, the server is now the most recent one.
        EXPECT_EQ(CGameRuntimeInfor::getInstance()->getLoginServerList().front().id, 3);
    }
    CGameRuntimeInfor::getInstance()->setVersion("1.0.0");
}

TEST_F(LoginControl, RequestsCarryTheirFieldsInOrder)
{
    FakeGameServer server;
    LoginScenario s = scenario(15);
    // The profile text sets onlineStep to 30, which the last check turns into a due time 30
    // minutes on.
    s.playerText = "onlineStep: 30\nname: \"勇者一号\"\n";
    server.setLoginScenario(s);
    // A page that took 50002 for itself (the mercenary page does while open) loses it to login.
    struct Taker : CNetworkDataDelegate {
        void doWithNetworkData(int, const std::string&) override { ++calls; }
        int calls = 0;
    } taker;
    // Registered before the login starts, as an open page would have done.
    CNetworkCenter::getInstance()->registerDataDelegate(50002, &taker);
    enterGame(server);
    EXPECT_EQ(taker.calls, 0);
    ReceivedFrame login;
    ASSERT_TRUE(server.waitForFrame(20001, testsupport::kWaitLimit, &login));
    OPLogin request;
    ASSERT_TRUE(request.ParseFromString(login.body));
    EXPECT_EQ(request.puid(), kAccount);
    EXPECT_EQ(request.platform(), "10007");
    EXPECT_EQ(request.deviceid(), CGameRuntimeInfor::getInstance()->getDeviceId());
    EXPECT_EQ(request.model(), CGameRuntimeInfor::getInstance()->getDeviceMode());
    EXPECT_EQ(request.version(), "1.0.0");
    // version = 1: field 1 of 40001 and 20011, field 2 of 60001 (whose equipment list stays empty).
    const struct {
        int id;
        const char* body;
    } chain[] = {{40001, "\x08\x01"}, {60001, "\x10\x01"}, {20011, "\x08\x01"}};
    // Each request must carry exactly the two bytes given; the explicit length makes the
    // comparison cover both.
    for (const auto& step : chain) {
        ReceivedFrame f;
        ASSERT_TRUE(server.waitForFrame(step.id, testsupport::kWaitLimit, &f));
        EXPECT_EQ(f.body, std::string(step.body, 2)) << step.id;
    }
    ReceivedFrame pets;
    // The pet request goes out with an empty body; scenario(15) is what makes the client ask for
    // pets.
    ASSERT_TRUE(server.waitForFrame(50001, testsupport::kWaitLimit, &pets));
    EXPECT_TRUE(pets.body.empty());
    // The profile is in, and the online reward falls due 30 minutes from the time of day.
    EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getLevel(), 15);
    // The time of day comes from the virtual clock; 30 minutes is 1800 s, and the 2 s margin
    // covers the frames that ran since the login.
    cc_timeval tv{};
    CCTime::getTimeOfDay(&tv, nullptr);
    EXPECT_NEAR(static_cast<double>(CGameRuntimeInfor::getInstance()->getOnlineStep()),
                static_cast<double>(tv.tv_sec + 1800), 2.0);
}

TEST_F(LoginControl, CreationReplies)
{
    const struct {
        const char* name;
        int status;
        bool inGame;
        const char* pages;
        const char* box;
        bool connected;
    } cases[] = {
        {"0 created", 0, true, "20:0:StandInMainScene", "", true},
        {"1 name taken", 1, false, "5:3:CCreateCharacter -1:6:CMessageBox", "名字已存在，请重新起名！", false},
        {"2 name refused", 2, false, "5:3:CCreateCharacter -1:6:CMessageBox", "角色名存在不合法词汇！", false},
        {"3 nothing", 3, false, "5:3:CCreateCharacter", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoginNetworkControl::getInstance()->logOff();
        FakeGameServer server;
        // Status 0 sends the login to the creation page instead of the game.
        server.setLoginScenario(scenario(10, 0));
        OPPlayerCreateRet reply;
        reply.set_status(c.status);
        // For a successful creation the reply body is the scenario's own answer to 20003 for a
        // level-10 player. ParseFromString clears the message first, so the status set above is
        // replaced by that body's.
        if (c.status == 0) {
            int id = 0;
            std::string body;
            ASSERT_TRUE(fakenet::scenarioAnswer(scenario(10), 20003, id, body));
            ASSERT_TRUE(reply.ParseFromString(body));
        }
        // The fake server answers 20003 with id 20004 carrying this reply.
        server.reply(20003, 20004, reply);
        serve(server);
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([&] { return pagesText() == "5:3:CCreateCharacter"; }, testsupport::kWaitSeconds))
            << sceneText();
        OPPlayerCreate request;
        request.set_puid(kAccount);
        request.set_name("勇者一号");
        request.set_race(1);
        request.set_sex(1);
        request.set_deviceid("d");
        request.set_platform("10007");
        CLoginNetworkControl::getInstance()->createCharacter(request);
        ReceivedFrame created;
        // framesOf(2) is the traffic on the second connection, where the create request goes.
        ASSERT_TRUE(runUntil([&] { return server.framesOf(2).size() >= 1; }, testsupport::kWaitSeconds));
        runUntil([&] { return inGame() == c.inGame && pagesText() == c.pages && boxText() == c.box; },
                 testsupport::kWaitSeconds);
        runFor(0.5);
        // The first frame on the second connection must be the create request itself, not a repeat
        // of the login.
        created = server.framesOf(2).front();
        EXPECT_EQ(created.commandId, 20003);
        OPPlayerCreate sent;
        ASSERT_TRUE(sent.ParseFromString(created.body));
        EXPECT_EQ(sent.name(), "勇者一号");
        EXPECT_EQ(inGame(), c.inGame);
        EXPECT_EQ(pagesText(), c.pages);
        EXPECT_EQ(boxText(), c.box);
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getNetworkStatus() == NETWORK_STATUS_CONNECTED, c.connected);
        // A successful creation leaves the control in login mode; a refusal keeps it in
        // create-role mode.
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getLoginMode(),
                  c.status == 0 ? LOGIN_MODE_LOGIN : LOGIN_MODE_CREATE_ROLE);
        if (c.status == 0) {
            // After a creation the client runs the same follow-up requests as a normal login, all
            // on the second connection.
            EXPECT_EQ(joined(withoutBeats(idsOf(server.framesOf(2)))), "20003 40001 60001 20011");
        }
    }
}

TEST_F(LoginControl, AnEquipmentSnapshotThatDoesNotParseLogsOff)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    // A field whose length runs past the body.
    server.replyBody(60001, 60002, std::string("\x0a\x10\x01", 3));
    serve(server);
    CLoginNetworkControl::getInstance()->login(3);
    // The box text is the sign that the snapshot failed to parse; no other page is expected.
    ASSERT_TRUE(runUntil([&] { return boxText() == "请更新版本或联系客服"; }, testsupport::kWaitSeconds))
        << sceneText();
    EXPECT_EQ(pagesText(), "4:3:StandInLogin -1:6:CMessageBox");
    // The failed parse logs off by itself, before any answer to the box.
    EXPECT_EQ(CLoginNetworkControl::getInstance()->getLoginMode(), LOGIN_MODE_LOG_OFF);
    EXPECT_FALSE(inGame());
    // The box has no listener: its answer leaves the login page alone.
    topBox()->_onClickOK(nullptr, 0);
    runFor(0.5);
    EXPECT_EQ(pagesText(), "4:3:StandInLogin");
}

TEST_F(LoginControl, HeartBeatEveryFiveSeconds)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    enterGame(server);
    // Each wait starts from the previous beat, so every window is 6 s after the last one found; a
    // missed beat leaves -1 and fails the checks below.
    const double first = timeOfFrame(server, 20009, 1, 6.0);
    const double second = timeOfFrame(server, 20009, 2, 6.0);
    const double third = timeOfFrame(server, 20009, 3, 6.0);
    ASSERT_GT(first, 0.0);
    EXPECT_NEAR(second - first, 5.0, 0.5);
    EXPECT_NEAR(third - second, 5.0, 0.5);
    // The beats go over the login's own connection; no reconnect happened.
    EXPECT_EQ(server.connectionCount(), 1);
    ReceivedFrame beat;
    ASSERT_TRUE(server.waitForFrame(20009, testsupport::kWaitLimit, &beat));
    // The explicit length 2 is needed because the second byte is zero: a std::string built from
    // the bare literal would stop before it.
    EXPECT_EQ(beat.body, std::string("\x08\x00", 2));
}

TEST_F(LoginControl, AnIgnoredHeartBeatReconnectsAndLogsInAgain)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    // The server drops heartbeats without answering, which starts the silent re-login.
    server.ignore(20009);
    serve(server);
    CLoginNetworkControl::getInstance()->login(3);
    const double login = timeOfFrame(server, 20001, 1, 5.0);
    ASSERT_GT(login, 0.0);
    // The unanswered beat goes without the loading overlay.
    ASSERT_GT(timeOfFrame(server, 20009, 1, 7.0), 0.0);
    // A loading count of 0 means the beat was sent without waiting for its reply behind the
    // overlay.
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(20009), 0);
    const double again = timeOfFrame(server, 20001, 2, 12.0);
    ASSERT_GT(again, 0.0);
    // The second login is expected 10 s after the first, within 0.8 s; the margin covers frame
    // steps and the frames needed to notice each send.
    EXPECT_NEAR(again - login, 10.0, 0.8);
    ASSERT_TRUE(runUntil([&] { return server.framesOf(2).size() >= 4; }, testsupport::kWaitSeconds));
    runFor(1.0);
    // 23 characters cover exactly four five-digit ids and their three spaces, so later frames on
    // the second connection, such as heartbeats, are left out.
    EXPECT_EQ(joined(idsOf(server.framesOf(2))).substr(0, 23), "20001 40001 60001 20011");
    EXPECT_EQ(pagesText(), "20:0:StandInMainScene");
    // The restored toast appears once, however many frames ran while it was shown.
    EXPECT_EQ(toastsOf(kRestored), 1);
    EXPECT_TRUE(inGame());
}

TEST_F(LoginControl, AReloginWithoutACharacterChangesNothing)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    server.ignore(20009);
    enterGame(server);
    // The re-login after the missed beat is told there is no character: the game stays.
    server.setLoginScenario(scenario(10, 0));
    ASSERT_GT(timeOfFrame(server, 20001, 2, 12.0), 0.0);
    runFor(1.0);
    EXPECT_EQ(pagesText(), "20:0:StandInMainScene");
    EXPECT_EQ(CLoginNetworkControl::getInstance()->getNetworkStatus(), NETWORK_STATUS_CONNECTED);
    // Two connections: the first login and the re-login after the missed beat.
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(inGame());
}

TEST_F(LoginControl, ThreeSilentReconnectsThenTheBox)
{
    for (const char* answer : {"cancel", "close", "ok"}) {
        SCOPED_TRACE(answer);
        CLoginNetworkControl::getInstance()->logOff();
        {
            // The list is cleared under the observer's lock so the count below sees only this
            // case's statuses.
            std::lock_guard<std::mutex> lock(m_statusMutex);
            m_statuses.clear();
        }
        FakeGameServer server;
        server.setLoginScenario(scenario(10));
        // Refusing 20009 makes the heartbeat lose the link; reconnects then fail right away until
        // reopen.
        server.refuse(20009);
        enterGame(server);
        ASSERT_TRUE(runUntil([&] { return boxText() == kRetry; }, testsupport::kWaitSeconds)) << sceneText();
        // Three reconnects, each lost at once; nothing shown before the box.
        int cycles = 0;
        const auto seen = statuses();
        // Counts adjacent RECONNECTING→LOST pairs; [RECONNECTING, LOST, RECONNECTING, LOST,
        // RECONNECTING, LOST] gives 3.
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            cycles += seen[i] == NETWORK_STATUS_RECONNECTING && seen[i + 1] == NETWORK_STATUS_LOST;
        }
        EXPECT_EQ(cycles, 3);
        // The server accepted a single connection: the three reconnects found nothing to connect
        // to.
        EXPECT_EQ(server.connectionCount(), 1);
        CMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        if (std::string(answer) == "ok") {
            // The refusal is cleared and the server reopened before OK, so the retry it starts can
            // connect.
            server.clearScript();
            ASSERT_TRUE(server.reopen());
            box->_onClickOK(nullptr, 0);
            ASSERT_TRUE(runUntil([&] { return server.framesOf(2).size() >= 4; }, testsupport::kWaitSeconds))
                << sceneText();
            EXPECT_EQ(joined(idsOf(server.framesOf(2))), "20001 40001 60001 20011");
            EXPECT_EQ(pagesText(), "20:0:StandInMainScene");
            // A successful login after OK puts the reconnect count back to 0.
            EXPECT_EQ(CLoginNetworkControl::getInstance()->getReconnectCount(), 0);
        } else {
            if (std::string(answer) == "cancel") {
                box->_onClickCancel(nullptr, 0);
            } else {
                box->_onClickClose(nullptr, 0);
            }
            runFor(0.5);
            EXPECT_EQ(sceneText(), "4:3:StandInLogin");
            EXPECT_FALSE(inGame());
        }
    }
}

TEST_F(LoginControl, OkOnTheRetryBoxStartsTheSilentReconnectsAfresh)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    server.refuse(20009);
    enterGame(server);
    ASSERT_TRUE(runUntil([&] { return boxText() == kRetry; }, testsupport::kWaitSeconds)) << sceneText();
    // The server still refuses after OK: the attempt OK starts and three silent reconnects again,
    // each lost at once, before the box is back.
    {
        // Cleared just before OK, so the count below covers only what OK started.
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_statuses.clear();
    }
    // OK sets the reconnect count back to 0 at once, before any frame runs.
    topBox()->_onClickOK(nullptr, 0);
    EXPECT_EQ(CLoginNetworkControl::getInstance()->getReconnectCount(), 0);
    ASSERT_TRUE(runUntil([&] { return boxText() == kRetry; }, testsupport::kWaitSeconds)) << sceneText();
    int cycles = 0;
    const auto seen = statuses();
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        cycles += seen[i] == NETWORK_STATUS_RECONNECTING && seen[i + 1] == NETWORK_STATUS_LOST;
    }
    // One attempt started by OK plus three silent reconnects, each ending in a loss.
    EXPECT_EQ(cycles, 1 + 3);
    EXPECT_EQ(server.connectionCount(), 1);

    // Once the server takes connections again, OK logs in again and a reply clears the count.
    ASSERT_TRUE(server.reopen());
    server.clearScript();
    topBox()->_onClickOK(nullptr, 0);
    ASSERT_TRUE(runUntil([&] { return server.framesOf(2).size() >= 4; }, testsupport::kWaitSeconds)) << sceneText();
    EXPECT_EQ(CLoginNetworkControl::getInstance()->getReconnectCount(), 0);
    EXPECT_TRUE(inGame());
}

TEST_F(LoginControl, AServerThatAcceptsAndDropsEndsInTheBox)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    // The server accepts the connection and closes it when the login arrives.
    server.close(20001);
    serve(server);
    CLoginNetworkControl::getInstance()->login(3);
    ASSERT_TRUE(runUntil([&] { return boxText() == kRetry; }, testsupport::kWaitSeconds)) << sceneText();
    // The first connection and three silent ones, each answered by a close.
    EXPECT_EQ(server.connectionCount(), 4);
    // Two more seconds bring no new connection: with the box up, nothing retries.
    runFor(2.0);
    EXPECT_EQ(server.connectionCount(), 4);
    topBox()->_onClickCancel(nullptr, 0);
    runFor(0.5);
    EXPECT_EQ(sceneText(), "4:3:StandInLogin");
}

TEST_F(LoginControl, AnUnansweredRequestTimesOutAfterFifteenSeconds)
{
    // 20001 is the login itself and 40001 the first request after it; each is left unanswered in
    // its own round.
    for (int ignored : {20001, 40001}) {
        SCOPED_TRACE(ignored);
        CLoginNetworkControl::getInstance()->logOff();
        FakeGameServer server;
        server.setLoginScenario(scenario(10));
        server.ignore(ignored);
        serve(server);
        // The lower bound for the box is taken from the login call, since the send happens no
        // earlier than this.
        const double loginAt = now();
        CLoginNetworkControl::getInstance()->login(3);
        const double sent = timeOfFrame(server, ignored, 1, 5.0);
        ASSERT_GT(sent, 0.0);
        // Sent with the loading overlay: it waits for the reply.
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(ignored), 1);
        ASSERT_TRUE(runUntil([&] { return boxText() == kRetry; }, testsupport::kWaitSeconds)) << sceneText();
        // The request left between the login call and the frame the server was seen to hold it,
        // which a loaded machine can notice late: the box comes 15 s after the send itself.
        EXPECT_GE(now(), loginAt + 15.0 - 0.05);
        // For example, a login at 2.00 s and a send seen at 2.02 s allow the box between 16.95 s
        // and 17.82 s.
        EXPECT_LE(now(), sent + 15.0 + 0.8);
        // The link was closed before asking.
        auto deadline = std::chrono::steady_clock::now() + testsupport::kWaitLimit;
        while (server.connectionOpen() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(server.connectionOpen());
        // OK starts a fresh login, and the first frame on the second connection must be 20001.
        topBox()->_onClickOK(nullptr, 0);
        ASSERT_TRUE(runUntil([&] { return server.framesOf(2).size() >= 1; }, testsupport::kWaitSeconds));
        EXPECT_EQ(server.framesOf(2).front().commandId, 20001);
    }
}

TEST_F(LoginControl, AKickAsksThenLogsOff)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    enterGame(server);
    PushKillPlayer kick;
    kick.set_type(1);
    // A kick of type 1 pushed under id 10002.
    server.push(10002, kick);
    ASSERT_TRUE(runUntil([&] { return boxText() == "您的账号已在其它地方登录"; }, testsupport::kWaitSeconds))
        << sceneText();
    EXPECT_TRUE(CLoginNetworkControl::getInstance()->isKickedOut());
    // Ten seconds after the kick there is still one connection and the same box: being kicked
    // stops any reconnect.
    runFor(10.0);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(boxText(), "您的账号已在其它地方登录");
    topBox()->_onClickOK(nullptr, 0);
    runFor(0.5);
    EXPECT_EQ(sceneText(), "4:3:StandInLogin");
    // Answering the box logs off and clears the kicked flag.
    EXPECT_FALSE(CLoginNetworkControl::getInstance()->isKickedOut());
}

// A battle layer that only holds a record.
struct NoBattleLayer : CBattleObjLayerDelegate {
    // Does nothing; the layer is used as a key for the battle control's records.
    void onReceviceNewJoinBattleObj(CBattleObject*, int, int) override {}
    void onBattleCompleted() override {}
    void onPushBattleLog(std::string) override {}
};

// Every box whose answer logs off leaves the same clean state.
TEST_F(LoginControl, LogOffFromEachBoxAnswer)
{
    const struct {
        const char* name;
        std::function<void(FakeGameServer&)> script;
        const char* box;
        // Rows with a null box only require that some box appears; its text is not checked.
        int button; // 1 OK, 2 Cancel, 0 close
    } cases[] = {
        {"locked, OK", [](FakeGameServer& s) { s.setLoginScenario(scenario(10, 2)); }, nullptr, 1},
        {"deleted, close", [](FakeGameServer& s) { s.setLoginScenario(scenario(10, 3)); }, nullptr, 0},
        {"time-out, Cancel", [](FakeGameServer& s) { s.setLoginScenario(scenario(10)).ignore(60001); }, kRetry, 2},
        {"time-out, close", [](FakeGameServer& s) { s.setLoginScenario(scenario(10)).ignore(20011); }, kRetry, 0},
        {"retry, Cancel", [](FakeGameServer& s) { s.setLoginScenario(scenario(10)).refuse(20009); }, kRetry, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoginNetworkControl::getInstance()->logOff();
        FakeGameServer server;
        c.script(server);
        serve(server);
        CLoginNetworkControl::getInstance()->login(3);
        // Waits for any box, whichever the case produces.
        ASSERT_TRUE(runUntil([&] { return topBox() != nullptr; }, testsupport::kWaitSeconds)) << sceneText();
        if (c.box != nullptr) {
            EXPECT_EQ(boxText(), c.box);
        }
        // State of the game that log-off must drop: a badge and a replayed record.
        CBubbleCenter::getInstance()->setMailBubbleVisible(true);
        NoBattleLayer layer;
        // An empty BattleInfo is enough to make a record; the ASSERT confirms it exists before the
        // answer.
        CBattleControl::getInstance()->pushBattleInfo(&layer, BattleInfo());
        ASSERT_NE(CBattleControl::getInstance()->findBattleData(&layer).pDyData, nullptr);
        CMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        if (c.button == 1) {
            box->_onClickOK(nullptr, 0);
        } else if (c.button == 2) {
            box->_onClickCancel(nullptr, 0);
        } else {
            box->_onClickClose(nullptr, 0);
        }
        runFor(0.5);
        EXPECT_EQ(sceneText(), "4:3:StandInLogin");
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getLoginMode(), LOGIN_MODE_LOG_OFF);
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getReconnectCount(), 0);
        EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getLevel(), 0);
        EXPECT_FALSE(inGame());
        EXPECT_FALSE(CBubbleCenter::getInstance()->isMailBubbleVisible());
        EXPECT_EQ(CBattleControl::getInstance()->findBattleData(&layer).pDyData, nullptr);
        // Reports are ignored now: a connection coming up sends nothing.
        const size_t frames = server.frames().size();
        // A loss and a return reported after the log-off must not start a login or a reconnect.
        CLoginNetworkControl::getInstance()->notifyNetworkStatus(NETWORK_STATUS_LOST);
        CLoginNetworkControl::getInstance()->notifyNetworkStatus(NETWORK_STATUS_CONNECTED);
        runFor(0.5);
        EXPECT_EQ(server.frames().size(), frames);
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getReconnectCount(), 0);
        EXPECT_EQ(sceneText(), "4:3:StandInLogin");
    }
}

// The boxes whose answer does not log off: the version box ends the application, the others
// leave the player on the login page, disconnected, free to try again.
TEST_F(LoginControl, BoxesThatDoNotLogOff)
{
    const struct {
        const char* name;
        LoginScenario scenario;
        const char* box;
        bool exits;
    } cases[] = {
        {"version", scenario(10, 1, "1.1.0"), "版本更新，请重新启动游戏", true},
        {"server full", scenario(10, 4), "注册人数已达到上限，请选择其它游戏服务器！", false},
        {"unknown status", scenario(10, 7), "无效指令", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoginNetworkControl::getInstance()->logOff();
        // ClientExit keeps its flag between cases, so it is cleared before each one and once more
        // after the loop.
        ClientExit::reset();
        FakeGameServer server;
        server.setLoginScenario(c.scenario);
        serve(server);
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(runUntil([&] { return topBox() != nullptr; }, testsupport::kWaitSeconds)) << sceneText();
        EXPECT_EQ(boxText(), c.box);
        topBox()->_onClickOK(nullptr, 0);
        runFor(0.5);
        // Only the version box requests an exit; the others leave the application running.
        EXPECT_EQ(ClientExit::isRequested(), c.exits);
        EXPECT_EQ(pagesText(), "4:3:StandInLogin");
        EXPECT_EQ(CLoginNetworkControl::getInstance()->getLoginMode(), LOGIN_MODE_LOGIN);
        // One connection: the answers do not reconnect.
        EXPECT_EQ(server.connectionCount(), 1);
    }
    ClientExit::reset();
}

TEST_F(LoginControl, TheGuideIsOneLayerOutsideTheScene)
{
    // Asked twice, the guide gives the same instance, with z-order 1000 and no parent.
    CRookieGuide* guide = CRookieGuide::getInstance();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(CRookieGuide::getInstance(), guide);
    EXPECT_EQ(guide->getZOrder(), 1000);
    EXPECT_EQ(guide->getParent(), nullptr);
}

TEST_F(LoginControl, AServerMissingFromTheListIsNotConnected)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    serve(server);
    // Server 3 now has an empty ip field, server 7 a port of 70000, which is above the 65535
    // maximum of a TCP port, and 99 is not listed at all.
    roots.write(roots.writable() + "Common/serverConfig.txt", "id\tname\tip\tport\tstatus\n3\t一区\t\t" +
                                                                  std::to_string(server.port()) +
                                                                  "\t0\n7\t二区\t127.0.0.1\t70000\t0\n");
    ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
    for (int id : {3, 7, 99}) {
        CLoginNetworkControl::getInstance()->login(id);
        runFor(0.5);
    }
    // None of the three logins reached the fake server, and the scene shows no page afterwards.
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(pagesText(), "");
}

// The same through the driver: its dump shows the box, its tap answers it.
class LoginReconnect : public LoginControl {
protected:
    // Dumps the scene, taps the box's cancel button, waits half a second and dumps again.
    std::string driverScript() const override { return "dump; tap box:cancel; wait 0.5; dump"; }
};

TEST_F(LoginReconnect, ThreeSilentThenBox)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    server.refuse(20009);
    enterGame(server);
    ASSERT_TRUE(runUntil([&] { return topBox() != nullptr; }, testsupport::kWaitSeconds)) << sceneText();
    std::vector<NETWORK_STATUS> seen = statuses();
    std::string cycles;
    // Each RECONNECTING adds the integer of the status after it, so three reconnects ending in a
    // loss give three digits.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        if (seen[i] == NETWORK_STATUS_RECONNECTING) {
            cycles += std::to_string(seen[i + 1]);
        }
    }
    EXPECT_EQ(cycles, "000"); // three reconnects, each lost
    driveFor(2.0);
    const std::string text = driverOutput();
    // The second dump starts where the first one's scene lines end.
    const size_t answer = text.find("scene_children=", text.find("scene_children=") + 1);
    ASSERT_NE(answer, std::string::npos) << text;
    const std::string before = text.substr(0, answer);
    const std::string after = text.substr(answer);
    // Before the second dump the box and its retry text are in the scene; after it, the login page
    // is the scene's single child.
    EXPECT_NE(before.find("class=CMessageBox"), std::string::npos) << before;
    EXPECT_NE(before.find(std::string("=") + kRetry + "\n"), std::string::npos) << before;
    EXPECT_NE(after.find("scene_children=1\n"), std::string::npos) << after;
    EXPECT_NE(after.find("child[0] tag=4 z=3 class=StandInLogin "), std::string::npos) << after;
    EXPECT_EQ(sceneText(), "4:3:StandInLogin");
}

// The login pages themselves: the real login, chooser and creation pages, touched through the
// touch dispatcher, with the channel SDK replaced by a recorder.
namespace {

class RecordingSdk : public CChannelSdk {
public:
    // Counts the sign-in requests the login page makes instead of showing a channel sign-in.
    void showLogin() override { ++logins; }
    int logins = 0;
};

class LoginPages : public LoginControl {
protected:
    void SetUp() override
    {
        // The recorder is installed before the base set-up launches the application.
        m_sdk = new RecordingSdk();
        CChannelSdk::install(m_sdk);
        LoginControl::SetUp();
        // The real login page with its own layout.
        std::filesystem::remove(roots.res() + "Login.ccbi");
        clienttest::restorePageLoader("Login", CCB_ID_LOGIN);
        AccountControl::getInstance()->setAutoLogin(true);
        // The sample tables (the random names among them).
        std::error_code ec;
        // The configuration tables are linked next to the resources; the creation page draws its
        // random names from them.
        std::filesystem::create_symlink(std::string(CLIENT_PACKAGED_DIR) + "/configuration",
                                        roots.res() + "configuration", ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    void TearDown() override
    {
        // The base tear-down runs first, while the recorder is still installed; it is uninstalled
        // after.
        LoginControl::TearDown();
        CChannelSdk::install(nullptr);
    }

    // Servers as "id status" pairs on the fake server's port; recent ids as the settings text.
    void serveList(FakeGameServer& server, const std::vector<std::pair<int, int>>& servers, const std::string& recent)
    {
        // Example: {{3, 1}} writes the header and one row with id 3, name "服3", the loopback
        // address, the fake server's port and status 1.
        std::string text = "id\tname\tip\tport\tstatus\n";
        for (const auto& [id, status] : servers) {
            text += std::to_string(id) + "\t服" + std::to_string(id) + "\t127.0.0.1\t" + std::to_string(server.port()) +
                    "\t" + std::to_string(status) + "\n";
        }
        roots.write(roots.writable() + "Common/serverConfig.txt", text);
        CUserDefaultManager::getInstance()->setValue(USER_KEY_LOGIN_SERVERS, recent);
        ASSERT_TRUE(CGameRuntimeInfor::getInstance()->loadServers());
    }

    Login* pushLogin()
    {
        // Null if the pushed node is not a Login page.
        return dynamic_cast<::Login*>(
            CScenseManager::getInstance()->pushUI(CCB_ID_LOGIN, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LOGIN));
    }
    // The channel sign-in's answer, delivered on the next tick.
    void signIn(const char* name)
    {
        // An empty name also sends an empty id; the frame delivers the answer on the next tick.
        AccountControl::getInstance()->loginResult(name[0] != '\0' ? "1234567890" : "", name);
        frame();
    }

    // The first button under `node` titled `title`.
    static extension::CCControlButton* buttonTitled(CCNode* node, const std::string& title)
    {
        // Depth-first, the node itself before its children; the first match in that order is
        // returned, null if none.
        auto* button = dynamic_cast<extension::CCControlButton*>(node);
        if (button != nullptr && button->getTitleForState(extension::CONTROL_STATE_NORMAL) != nullptr &&
            title == button->getTitleForState(extension::CONTROL_STATE_NORMAL)->getCString()) {
            return button;
        }
        for (unsigned int i = 0; node->getChildren() != nullptr && i < node->getChildren()->count(); ++i) {
            if (auto* found = buttonTitled(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)), title)) {
                return found;
            }
        }
        return nullptr;
    }
    static CLoadingFrameServer* chooser()
    {
        return dynamic_cast<CLoadingFrameServer*>(
            CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_SERVER_LIST));
    }
    static std::vector<int> idsIn(CServerListTable* list)
    {
        std::vector<int> ids;
        // An entry that is not built gives -1, so a gap shows in the compared list.
        for (unsigned int i = 0; list != nullptr && i < list->getServers().size(); ++i) {
            CLoadingFrameServerItem* entry = list->entryAt(i);
            ids.push_back(entry != nullptr ? entry->getServerInfor().id : -1);
        }
        return ids;
    }

    RecordingSdk* m_sdk = nullptr;
};

// Empty subclasses that group tests under their own suite names with LoginPages' set-up.
class ServerChooser : public LoginPages {};
class CreateRole : public LoginPages {};

} // namespace

TEST_F(LoginPages, SignsInByItselfASecondAfterShowingUnlessTurnedOffOnce)
{
    FakeGameServer server;
    serve(server);
    ASSERT_NE(pushLogin(), nullptr);
    // No sign-in after 0.9 s; after 1.2 s in all there is one.
    runFor(0.9);
    EXPECT_EQ(m_sdk->logins, 0);
    runFor(0.3);
    EXPECT_EQ(m_sdk->logins, 1);
    EXPECT_EQ(AccountControl::getInstance()->getDelegate(),
              static_cast<AccountControlDelegate*>(
                  dynamic_cast<::Login*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_LOGIN))));

    // After a log-off that turned it off, the next page stays quiet and turns it back on.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    EXPECT_EQ(AccountControl::getInstance()->getDelegate(), nullptr) << "a page that left is still the listener";
    // Turned off as a log-off would; the next page must not sign in, and it turns the flag back
    // on.
    AccountControl::getInstance()->setAutoLogin(false);
    ASSERT_NE(pushLogin(), nullptr);
    runFor(2.0);
    EXPECT_EQ(m_sdk->logins, 1);
    EXPECT_TRUE(AccountControl::getInstance()->isAutoLogin());
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    // With the flag back on, a third page signs in after its second.
    ASSERT_NE(pushLogin(), nullptr);
    runFor(1.2);
    EXPECT_EQ(m_sdk->logins, 2);
}

TEST_F(LoginPages, ShowsVersionAccountAndTheServerToStart)
{
    FakeGameServer server;
    struct Case {
        const char* name;
        std::string recent;
        const char* label;
    } cases[] = {
        {"the most recent server", "{##7##}", "服7"},
        {"no recent server: the highest id", "", "服12"},
        {"a recent server that left the list is dropped: the highest id", "{##99##}", "服12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Servers 3, 7 and 12 with statuses 1, 0 and 3; without a usable recent id the label shows
        // server 12, the highest id, even though its status is 3.
        serveList(server, {{3, 1}, {7, 0}, {12, 3}}, c.recent);
        Login* page = pushLogin();
        ASSERT_NE(page, nullptr);
        // The sign-in answer also fills the account box with the name it carries.
        signIn("勇者");
        EXPECT_EQ(std::string(page->getServerNameLabel()->getString()), c.label);
        EXPECT_EQ(std::string(page->getVersionLabel()->getString()),
                  "ver " + CGameRuntimeInfor::getInstance()->getVersion());
        ASSERT_NE(page->getAccountEditBox(), nullptr);
        EXPECT_EQ(std::string(page->getAccountEditBox()->getText()), "勇者");
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    }
}

TEST_F(LoginPages, ResetsAGuideNotPastItsCheckpoint)
{
    FakeGameServer server;
    serve(server);
    struct Case {
        const char* name;
        bool fightPassed;
        bool refinePassed;
        int fightStep;
        int refineStep;
    } cases[] = {
        {"neither passed", false, false, CRookieGuide::kFightGuideStart, CRookieGuide::kRefineGuideStart},
        {"fight passed", true, false, 9, CRookieGuide::kRefineGuideStart},
        {"refine passed", false, true, CRookieGuide::kFightGuideStart, 5},
        {"both passed", true, true, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A true key marks a guide as past its checkpoint; the steps are set to 9 and 5 each time,
        // and the page resets a guide whose key is false to its start step.
        CCUserDefault::sharedUserDefault()->setBoolForKey("KEY_FIGHT_4", c.fightPassed);
        CCUserDefault::sharedUserDefault()->setBoolForKey("KEY_REFINE_5", c.refinePassed);
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 9);
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, 5);
        Login* page = pushLogin();
        ASSERT_NE(page, nullptr);
        // One frame after the push, the steps are read back.
        frame();
        EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kFightGuide), c.fightStep);
        EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide), c.refineStep);
        // The back key does nothing here: the page stays and no box opens.
        EXPECT_TRUE(page->isKeypadEnabled());
        page->keyBackClicked();
        frame();
        EXPECT_NE(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_LOGIN), nullptr);
        EXPECT_EQ(topBox(), nullptr);
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    }
}

TEST_F(LoginPages, StartAnswersOrLogsIn)
{
    FakeGameServer server;
    server.setLoginScenario(scenario());
    // Server 2 with status 2, 7 with 0 and 12 with 3.
    const std::vector<std::pair<int, int>> listed = {{2, 2}, {7, 0}, {12, 3}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> servers;
        const char* recent;
        const char* account;
        const char* box;
        bool centred;
        bool logsIn;
    } cases[] = {
        {"no server", {}, "", "勇者", "请选择服务器", true, false},
        {"no account", listed, "{##7##}", "", "请输入账号", true, false},
        {"maintenance", listed, "{##12##}", "勇者", "十分抱歉 服12 停服维护，您可以选择其它服务器或等待服务器恢复！",
         false, false},
        {"full server goes to the game server", listed, "{##2##}", "勇者", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames are counted from here; the server is shared by every case.
        const size_t before = server.frames().size();
        serveList(server, c.servers, c.recent);
        Login* page = pushLogin();
        ASSERT_NE(page, nullptr);
        signIn(c.account);
        extension::CCControlButton* start = buttonTitled(page, "开始游戏");
        ASSERT_NE(start, nullptr);
        tap(start);
        runFor(0.5);
        if (c.logsIn) {
            ASSERT_TRUE(runUntil([&] { return inGame(); }, testsupport::kWaitSeconds)) << sceneText();
            ASSERT_GT(server.frames().size(), before);
            EXPECT_EQ(server.frames()[before].commandId, 20001);
        } else {
            EXPECT_EQ(server.frames().size(), before);
            ASSERT_EQ(boxText(), c.box);
            // The maintenance text is left-aligned; the other boxes centre it.
            EXPECT_EQ(topBox()->getContentLabel()->getHorizontalAlignment(),
                      c.centred ? kCCTextAlignmentCenter : kCCTextAlignmentLeft);
            EXPECT_EQ(topBox()->getContentLabel()->getVerticalAlignment(), kCCVerticalTextAlignmentCenter);
            // The box is removed by hand so the next case starts without one.
            topBox()->removeFromParent();
        }
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    }
}

TEST_F(ServerChooser, ListsRecentAndAllServersInTwoColumns)
{
    FakeGameServer server;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> servers;
        std::string recent;
        std::vector<int> recentIds;
        std::vector<int> allIds;
        unsigned int rows;
    } cases[] = {
        {"3, 7 and 12", {{3, 1}, {7, 0}, {12, 3}}, "{##7##}", {7}, {12, 7, 3}, 2},
        {"no recent server", {{3, 1}, {7, 0}, {12, 3}}, "", {}, {12, 7, 3}, 2},
        {"a recent id left the list", {{3, 1}, {7, 0}}, "{##99##}{##3##}", {3}, {7, 3}, 1},
        {"five servers", {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}}, "{##2##}{##5##}", {2, 5}, {5, 4, 3, 2, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveList(server, c.servers, c.recent);
        Login* page = pushLogin();
        // The login page is passed as the chooser's item delegate, as its server button would do.
        CLoadingFrameServerItemDelegate* delegate = page;
        ASSERT_NE(CScenseManager::getInstance()->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP,
                                                        SCENSE_NODE_TAG_SERVER_LIST, delegate),
                  nullptr);
        frame();
        CServerListTable* all = chooser()->getAllList();
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(idsIn(chooser()->getRecentList()), c.recentIds);
        EXPECT_EQ(idsIn(all), c.allIds);
        EXPECT_EQ(all->getGridView()->getNumberOfCellsY(), c.rows);
        // Left to right, then top to bottom; an odd last row leaves its right half empty.
        ASSERT_GE(c.allIds.size(), 2u);
        const CCPoint first = centreOf(all->entryAt(0));
        const CCPoint second = centreOf(all->entryAt(1));
        EXPECT_LT(first.x, second.x);
        EXPECT_FLOAT_EQ(first.y, second.y);
        if (c.allIds.size() > 2) {
            const CCPoint third = centreOf(all->entryAt(2));
            EXPECT_FLOAT_EQ(third.x, first.x);
            EXPECT_LT(third.y, first.y);
        }
        // One past the last index gives no cell, so an odd count leaves no extra entry on the last
        // row.
        EXPECT_EQ(all->getGridView()->cellAtIndex(static_cast<unsigned int>(c.allIds.size())), nullptr);
        for (unsigned int i = 0; i < c.allIds.size(); ++i) {
            CLoadingFrameServerItem* entry = all->entryAt(i);
            ASSERT_NE(entry, nullptr);
            const int status = entry->getServerInfor().status;
            // Marks 0 to 2 match statuses 0 to 2; a server with status 3 shows none and its button
            // is disabled.
            for (int mark = 0; mark <= 2; ++mark) {
                EXPECT_EQ(entry->getMark(mark)->isVisible(), mark == status) << "server " << c.allIds[i];
            }
            EXPECT_EQ(entry->getButton()->isEnabled(), status != 3);
            EXPECT_EQ(std::string(entry->getButton()->getTitleForState(extension::CONTROL_STATE_NORMAL)->getCString()),
                      "服" + std::to_string(c.allIds[i]));
        }
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_SERVER_LIST);
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    }
}

TEST_F(ServerChooser, TapsChooseAndDragsDoNot)
{
    FakeGameServer server;
    // At scale 1 the drag threshold of 7/160 inch is 7.13 points.
    struct Case {
        const char* name;
        int serverIndex; // in the list of all servers: 12 (maintenance), 7 (full), 3 (new)
        float dragPoints;
        int chosen; // 0: nothing
    } cases[] = {
        {"a tap on a new server", 2, 0.0f, 3},
        {"a tap on a full server", 1, 0.0f, 7},
        {"a tap on a server in maintenance", 0, 0.0f, 0},
        {"a 7-point drag is still a tap", 2, 7.0f, 3},
        {"a 7.2-point drag chooses nothing", 2, 7.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No recent server, so the page starts on server 12, the highest id.
        serveList(server, {{3, 0}, {7, 2}, {12, 3}}, "");
        Login* page = pushLogin();
        CLoadingFrameServerItemDelegate* delegate = page;
        CScenseManager::getInstance()->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP,
                                              SCENSE_NODE_TAG_SERVER_LIST, delegate);
        frame();
        ASSERT_NE(chooser(), nullptr);
        CLoadingFrameServerItem* entry = chooser()->getAllList()->entryAt(c.serverIndex);
        ASSERT_NE(entry, nullptr);
        const CCPoint from = centreOf(entry->getButton());
        // The drag starts on the button's centre and moves right by the row's distance.
        drag(from, CCPoint(from.x + c.dragPoints, from.y));
        if (c.chosen != 0) {
            EXPECT_EQ(chooser(), nullptr) << "the chooser stays after a choice";
            ASSERT_NE(page->getCurrentServer(), nullptr);
            EXPECT_EQ(page->getCurrentServer()->id, c.chosen);
            EXPECT_EQ(std::string(page->getServerNameLabel()->getString()), "服" + std::to_string(c.chosen));
        } else {
            EXPECT_NE(chooser(), nullptr);
            // A choice that was refused leaves the chooser open and the label on server 12.
            EXPECT_EQ(std::string(page->getServerNameLabel()->getString()), "服12");
        }
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_SERVER_LIST);
        CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOGIN);
    }
}

TEST_F(ServerChooser, TheCloseButtonAndTheSwallowedPageBelow)
{
    FakeGameServer server;
    serveList(server, {{3, 0}}, "");
    Login* page = pushLogin();
    signIn("勇者");
    CLoadingFrameServerItemDelegate* delegate = page;
    CScenseManager::getInstance()->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP,
                                          SCENSE_NODE_TAG_SERVER_LIST, delegate);
    frame();
    // The start button below does not hear the tap while the chooser is open.
    tap(buttonTitled(page, "开始游戏"));
    runFor(0.5);
    EXPECT_TRUE(server.frames().empty());
    EXPECT_EQ(topBox(), nullptr);
    extension::CCControlButton* close = nullptr;
    CCNode* popup = chooser();
    ASSERT_NE(popup, nullptr);
    // The close button is the direct child of the chooser with the close touch priority; the loop
    // stops at the first such button.
    for (unsigned int i = 0; popup->getChildren() != nullptr && i < popup->getChildren()->count() && close == nullptr;
         ++i) {
        auto* button = dynamic_cast<extension::CCControlButton*>(popup->getChildren()->objectAtIndex(i));
        if (button != nullptr && button->getTouchPriority() == CLoadingFrameServer::kCloseTouchPriority) {
            close = button;
        }
    }
    ASSERT_NE(close, nullptr);
    tap(close);
    EXPECT_EQ(chooser(), nullptr);
}

TEST_F(CreateRole, SecondConnection)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10, 0));
    serve(server);
    // The default driver is dropped before a new one with this script is made for the same
    // application and output.
    m_driver.reset();
    DriverOptions options;
    options.hasScript = true;
    std::string error;
    ASSERT_TRUE(ClientDriver::parseScript("until tag:5 10; type 一二三四五六七八; tap CCreateCharacter.onCreateRole; "
                                          "wait 1; type 勇者一号; tap CCreateCharacter.onCreateRole; wait 4",
                                          options.script, error))
        << error;
    options.resourceRoot = roots.res();
    m_driver.reset(new ClientDriver(m_app.get(), options, m_out));
    // The real login page is pushed by hand, since the log-in here starts from code, not from its
    // button.
    CScenseManager::getInstance()->pushUI(CCB_ID_LOGIN, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_LOGIN);
    CLoginNetworkControl::getInstance()->login(3);
    ASSERT_TRUE(runUntil([&] { return CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_CREATE_ROLE); },
                         testsupport::kWaitSeconds));
    EXPECT_EQ(pagesText(), "5:3:CCreateCharacter");
    // The name of eight is refused here; the next goes out on a second connection.
    driveFor(8.0);
    const std::string out = driverOutput();
    // "no_target" would mean a script command found nothing to act on.
    EXPECT_EQ(out.find("no_target"), std::string::npos) << out;
    std::vector<ReceivedFrame> creates;
    for (const auto& f : server.frames()) {
        if (f.commandId == 20003) {
            creates.push_back(f);
        }
    }
    // The first name is refused on the page, so exactly one create request reaches the server.
    ASSERT_EQ(creates.size(), 1u) << joined(idsOf(server.frames()));
    // The request goes on the connection after the login's.
    EXPECT_EQ(creates[0].connection, server.frames().front().connection + 1);
    OPPlayerCreate sent;
    ASSERT_TRUE(sent.ParseFromString(creates[0].body));
    EXPECT_EQ(sent.name(), "勇者一号");
    EXPECT_EQ(sent.race(), 1);
    EXPECT_EQ(sent.sex(), 1);
    EXPECT_EQ(sent.puid(), kAccount);
    EXPECT_EQ(toastsOf("角色名字不能超过7个字"), 1);
    EXPECT_TRUE(inGame());
}

TEST_F(CreateRole, RolesRandomNamesAndLocalChecks)
{
    FakeGameServer server;
    serve(server);
    CResRandName* names = CResourceControl::getInstance()->getResRandName();
    // The table must load and hold names, or the expected draw below cannot be made.
    ASSERT_TRUE(names->initRes());
    ASSERT_GT(names->getNameCount(), 0);
    // The draw the page makes with this seed.
    std::srand(41);
    std::string expected;
    // The page is expected to draw 3 or 4 pieces, then one index per piece. Nothing may call rand
    // between the reseed and the page's draw, or the sequences would part.
    const int pieces = 3 + std::rand() % 2;
    for (int i = 0; i < pieces; ++i) {
        expected += names->getName(std::rand() % names->getNameCount());
    }
    // The same seed again, so the page's draw repeats the one just computed.
    std::srand(41);
    auto* page = dynamic_cast<CCreateCharacter*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_CHOICE_ROLE_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_CREATE_ROLE));
    ASSERT_NE(page, nullptr);
    frame();
    EXPECT_EQ(page->getRoleName(), expected);
    EXPECT_EQ(std::string(page->getNameLabel()->getString()), expected);
    EXPECT_EQ(page->getRace(), 1);
    EXPECT_TRUE(page->isSexOne());
    EXPECT_EQ(std::string(page->getHeroKeyDecLabel()->getString()), "关键字：体质  坦克  防御");
    // The creation page becomes the account listener while it is shown.
    EXPECT_EQ(AccountControl::getInstance()->getDelegate(), static_cast<AccountControlDelegate*>(page));

    // Role buttons by the tag of their holder.
    struct Role {
        int tag;
        int race;
        bool sexOne;
        const char* keyWords;
    } roles[] = {
        {5, 2, false, "关键词：智力  伤害  均衡"}, {6, 3, false, "关键字：敏捷  闪避  暴击"},
        {4, 1, false, "关键字：体质  坦克  防御"}, {2, 2, true, "关键词：智力  伤害  均衡"},
        {3, 3, true, "关键字：敏捷  闪避  暴击"},
    };
    for (const Role& r : roles) {
        SCOPED_TRACE(r.tag);
        CCNode* holder = page->getChildByTag(r.tag);
        ASSERT_NE(holder, nullptr);
        // The first child of each holder is the button that is tapped.
        tap(static_cast<CCNode*>(holder->getChildren()->objectAtIndex(0)));
        EXPECT_EQ(page->getRace(), r.race);
        EXPECT_EQ(page->isSexOne(), r.sexOne);
        EXPECT_EQ(std::string(page->getHeroKeyDecLabel()->getString()), r.keyWords);
        EXPECT_EQ(std::string(page->getHeroDecLabel()->getString()), CCreateCharacter::heroDec(r.race));
        // The marker moves to the holder's position.
        EXPECT_TRUE(page->getRoleMarker()->getPosition().equals(holder->getPosition()));
    }

    // Typed names: the local checks answer with a toast and send nothing.
    struct Name {
        const char* typed;
        const char* toast;
        const char* label;
    } typedNames[] = {
        {"一二三四五六七八", "角色名字不能超过7个字", "一二三四五六七八"},
        {"\xF0\x9F\x98\x80", "角色名字不能包含非法字符", "\xF0\x9F\x98\x80"},
        {"", "请输入角色名字", "请输入您的大名"},
    };
    extension::CCControlButton* create = buttonTitled(page, "创建角色");
    ASSERT_NE(create, nullptr);
    for (const Name& n : typedNames) {
        SCOPED_TRACE(n.toast);
        // Typing hides the name label; return shows it with the typed text, or the prompt text for
        // an empty name, and the edit box is emptied.
        page->getNameEditBox()->setText(n.typed);
        page->editBoxEditingDidBegin(page->getNameEditBox());
        EXPECT_FALSE(page->getNameLabel()->isVisible());
        page->editBoxReturn(page->getNameEditBox());
        EXPECT_TRUE(page->getNameLabel()->isVisible());
        EXPECT_EQ(std::string(page->getNameLabel()->getString()), n.label);
        EXPECT_EQ(std::string(page->getNameEditBox()->getText()), "");
        // The toast count is taken before the tap, so each name must add exactly one.
        const int before = toastsOf(n.toast);
        tap(create);
        frame();
        EXPECT_EQ(toastsOf(n.toast), before + 1);
    }
    // No local check sent anything to the server.
    EXPECT_TRUE(server.frames().empty());

    // An empty random-name table draws nothing and prompts.
    const CResRandName saved = *names;
    *names = CResRandName();
    // With an empty table the random button sets no name and the label shows the prompt text; the
    // saved table is put back right after.
    tap(buttonTitled(page, "随机"));
    EXPECT_EQ(page->getRoleName(), "");
    EXPECT_EQ(std::string(page->getNameLabel()->getString()), "请输入您的大名");
    *names = saved;

    // Leaving while still the account listener clears it.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_CREATE_ROLE);
    // Leaving while the account listener clears it.
    EXPECT_EQ(AccountControl::getInstance()->getDelegate(), nullptr);
}

// ---- The home pages: the real main scene, banner, home page and guide over the same login ----

namespace {

class HomePages : public LoginControl {
protected:
    // The real "MainScene" layout and page for these tests.
    bool standInMainScene() const override { return false; }
    void SetUp() override
    {
        LoginControl::SetUp();
        // The fight guide starts from step 0, as on a fresh account.
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 0);
        // The home page's button group starts shown.
        CUserDefaultManager::getInstance()->setValue(USER_KEY_BUTTON_GROUP, true);
    }
    static CMainScene* mainScene() { return CMainScene::running(); }
    static CMainFrame* homePage()
    {
        CMainScene* scene = mainScene();
        // The first CMainFrame among the frame root's children; null if no main scene or none
        // found.
        CCArray* children = scene != nullptr ? scene->getFrameRoot()->getChildren() : nullptr;
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* frame = dynamic_cast<CMainFrame*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                return frame;
            }
        }
        return nullptr;
    }
    static CMainBottomBanner* banner()
    {
        CMainScene* scene = mainScene();
        // The banner sits under a holder in the main scene, both found by tag.
        CCNode* holder = scene != nullptr ? scene->getChildByTag(CMainScene::kBannerHolderTag) : nullptr;
        return dynamic_cast<CMainBottomBanner*>(holder != nullptr ? holder->getChildByTag(CMainScene::kBannerTag)
                                                                  : nullptr);
    }
    static CGamePrompt* prompt()
    {
        CCScene* scene = CScenseManager::getInstance()->getScene();
        // Unlike sceneText, this expects a scene to exist.
        CCArray* children = scene->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<CGamePrompt*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                return found;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> textsOf(CCNode* node)
    {
        std::vector<std::string> texts;
        ClientDriver::collectTexts(node, texts);
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        // Whole-text match against any collected text.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// Records the events it listens to.
class EventRecorder : public CNotificationDelegate {
public:
    // Registers for each type at construction and unregisters in the destructor, so a recorder on
    // the stack listens only within its scope.
    explicit EventRecorder(std::vector<NOTIFY_TYPE> types) : m_types(std::move(types))
    {
        for (NOTIFY_TYPE t : m_types) {
            CNotificationCenter::getInstance()->registerNotification(t, this);
        }
    }
    ~EventRecorder() override
    {
        for (NOTIFY_TYPE t : m_types) {
            CNotificationCenter::getInstance()->unregisterNotification(t, this);
        }
    }
    // Types are recorded as ints in arrival order; the data pointer is ignored.
    void notifyEvent(NOTIFY_TYPE type, void* /*data*/) override { seen.push_back(type); }
    std::vector<int> seen;

private:
    std::vector<NOTIFY_TYPE> m_types;
};

} // namespace

TEST_F(HomePages, LoginLandsOnTheHomePageWithTheGuide)
{
    FakeGameServer server;
    LoginScenario s = scenario(10);
    s.playerText = "name: \"测试勇者\"";
    server.setLoginScenario(s);
    enterGame(server);
    runFor(0.5);
    ASSERT_NE(mainScene(), nullptr) << sceneText();
    EXPECT_EQ(mainScene()->getZOrder(), 0);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    const auto texts = textsOf(home);
    EXPECT_TRUE(has(texts, "Lv.10"));
    EXPECT_TRUE(has(texts, "测试勇者"));
    ASSERT_NE(banner(), nullptr);
    // The battle button is the banner's child with tag 2.
    EXPECT_EQ(static_cast<CCNode*>(banner()->getBattleButton()), banner()->getChildByTag(2));

    // A fresh account's guide: five texts, then step 7 stored, event 41 and the hand on the battle button.
    EventRecorder events({NOTIFY_FIGHT_GUIDE_6});
    // Five prompts, one per text of guide 1; each OK is followed by a frame so the next prompt is
    // built.
    for (int step = 1; step <= 5; ++step) {
        CGamePrompt* p = prompt();
        ASSERT_NE(p, nullptr) << step;
        EXPECT_EQ(p->getContentLabel()->getString(), CGamePrompt::contentOf(1, step));
        EXPECT_TRUE(p->getGuideGirl(0)->isVisible());
        p->onOk(nullptr, 0);
        frame();
    }
    EXPECT_EQ(prompt(), nullptr);
    // After the fifth text the step is stored as 7, event 41 fires, the checkpoint key is set and
    // the hand appears on the banner.
    EXPECT_EQ(CRookieGuide::getGuidStep(CRookieGuide::kFightGuide), 7);
    EXPECT_EQ(events.seen, std::vector<int>{NOTIFY_FIGHT_GUIDE_6});
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("KEY_FIGHT_4", false));
    ASSERT_NE(banner()->getChildByTag(CRookieGuide::kPointerTag), nullptr);

    // The battle tap at step 7 takes the hand away and shows the battle page (none built yet).
    banner()->onMenu(banner()->getChildByTag(2));
    EXPECT_EQ(banner()->getChildByTag(CRookieGuide::kPointerTag), nullptr);
    // Showing the battle page switches to music 1.
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), 1);
    EXPECT_EQ(homePage(), nullptr);
}

TEST_F(HomePages, GuideAdvanceTable)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    const struct {
        int guide, start;
        // -1 means the stored step must be left as the loop set it: 3 for guide 1, 1003 for guide
        // 2.
        int stored; // -1: unchanged
        int event;  // 0: none
        bool closes;
        int next;
    } rows[] = {
        {1, 5, 7, NOTIFY_FIGHT_GUIDE_6, true, 0},
        {1, 4, -1, 0, false, 5},
        {1, 7, 8, NOTIFY_FIGHT_GUIDE_8, true, 0},
        {1, 9, 10, NOTIFY_FIGHT_GUIDE_10, true, 0},
        {1, 14, 99998, 0, true, 0},
        {2, 1005, 1006, NOTIFY_REFINE_GUIDE_1006, true, 0},
        {2, 1007, 1008, NOTIFY_REFINE_GUIDE_1008, true, 0},
        {2, 1009, 1011, NOTIFY_REFINE_GUIDE_1010, true, 0},
        {2, 1010, 1011, NOTIFY_REFINE_GUIDE_1011, true, 0},
        {2, 1012, 99999, 0, true, 0},
        {2, 1001, -1, 0, false, 1002},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        // Every row starts from steps 3 and 1003 and a fresh recorder, so one row's stores and
        // events do not leak into the next.
        CRookieGuide::setGuidStep(1, 3);
        CRookieGuide::setGuidStep(2, 1003);
        EventRecorder events({NOTIFY_FIGHT_GUIDE_6, NOTIFY_FIGHT_GUIDE_8, NOTIFY_FIGHT_GUIDE_10,
                              NOTIFY_REFINE_GUIDE_1006, NOTIFY_REFINE_GUIDE_1008, NOTIFY_REFINE_GUIDE_1010,
                              NOTIFY_REFINE_GUIDE_1011});
        auto* p = dynamic_cast<CGamePrompt*>(
            CScenseManager::getInstance()->pushUI(CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
        ASSERT_NE(p, nullptr);
        p->setGuidContentView(row.guide, row.start);
        EXPECT_TRUE(p->getGuideGirl(row.guide - 1)->isVisible());
        EXPECT_FALSE(p->getGuideGirl(2 - row.guide)->isVisible());
        // Retained because onOk can remove the prompt from its parent; without it the checks below
        // would read a freed node.
        p->retain();
        p->onOk(nullptr, 0);
        EXPECT_EQ(CRookieGuide::getGuidStep(row.guide), row.stored == -1 ? (row.guide == 1 ? 3 : 1003) : row.stored);
        EXPECT_EQ(events.seen, row.event == 0 ? std::vector<int>{} : std::vector<int>{row.event});
        // A prompt that closes has no parent afterwards; one that stays shows the next text and is
        // removed by hand.
        EXPECT_EQ(p->getParent() == nullptr, row.closes);
        if (!row.closes) {
            EXPECT_EQ(p->getContentLabel()->getString(), CGamePrompt::contentOf(row.guide, row.next));
            p->removeFromParent();
        }
        p->release();
    }
    // Start step 0 means the guide's first text.
    auto* p = dynamic_cast<CGamePrompt*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
    ASSERT_NE(p, nullptr);
    // Start step 0 on guide 2 becomes step 1001.
    p->setGuidContentView(2, 0);
    EXPECT_EQ(p->getGuidStep(), 1001);
    EXPECT_EQ(p->getContentLabel()->getString(), CGamePrompt::contentOf(2, 1001));
    // The pointer: one per parent, turned for type 1, removed on request.
    CCNode* parent = CCNode::create();
    // Two calls on one parent leave one pointer; the second, of type 1, turns it 90 degrees.
    CRookieGuide::getInstance()->setGuidPos(CCPoint(10, 20), parent, 0);
    CRookieGuide::getInstance()->setGuidPos(CCPoint(30, 40), parent, 1);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(CRookieGuide::kPointerTag)->getRotation(), 90.0f);
    CRookieGuide::getInstance()->removeRookieGuid(parent);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(HomePages, StartLayerAndTheLogOffBox)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainScene* scene = mainScene();
    ASSERT_NE(scene, nullptr);
    CMainFrame* first = homePage();
    ASSERT_NE(first, nullptr);
    // A battle intent of type 3 passed with page 54.
    _Battle_Intent ignored;
    ignored.type = 3;
    // A page that cannot be built (999) leaves the shown page, and its music, as they were.
    const struct {
        int id;
        void* data;
        bool home;
        bool battle;
        int music;
    } rows[] = {{52, nullptr, true, false, 0},
                {54, &ignored, false, true, 1},
                {999, nullptr, false, true, 1},
                {52, nullptr, true, false, 0},
                {999, nullptr, true, false, 0}};
    // Rows run in order and each depends on the one before: 52 shows the home page with music 0,
    // 54 the battle page with music 1, and 999 keeps whichever was shown.
    ASSERT_NE(scene->getBattlePage(), nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        scene->startLayer(row.id, row.data);
        EXPECT_EQ(homePage() != nullptr, row.home);
        // The battle page stays beside at most one other page.
        EXPECT_LE(scene->getFrameRoot()->getChildrenCount(), 2u);
        EXPECT_EQ(scene->getBattlePage()->isVisible(), row.battle);
        EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), row.music);
    }

    // Back key twice: one box. Another box's answer changes nothing; Cancel lets the key ask again.
    scene->keyBackClicked();
    // The second back key must not open a second box, so the dialog id stays the same.
    const unsigned long id = scene->getLogOffDialogId();
    scene->keyBackClicked();
    EXPECT_EQ(scene->getLogOffDialogId(), id);
    ASSERT_NE(topBox(), nullptr);
    EXPECT_EQ(boxText(), "是否确定注销并返回登录界面");
    // An answer from a box with another id is ignored: the player stays in game.
    scene->onClickMessageBox(id + 1000, CMessageBox::BUTTON_OK);
    EXPECT_TRUE(inGame());
    topBox()->_onClickCancel(nullptr, 0);
    // Cancel clears the dialog id, so the next back key opens a new box with a new id.
    EXPECT_EQ(scene->getLogOffDialogId(), CMainScene::kNoDialog);
    scene->keyBackClicked();
    EXPECT_NE(scene->getLogOffDialogId(), id);
    // OK logs off: the scene empties and the login page comes back.
    topBox()->_onClickOK(nullptr, 0);
    runFor(0.2);
    EXPECT_EQ(mainScene(), nullptr);
    EXPECT_FALSE(inGame());
}

TEST_F(HomePages, BannerTapsAndTheMercenaryGate)
{
    FakeGameServer server;
    // Level 14 is one below the mercenary page's gate.
    server.setLoginScenario(scenario(14));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainBottomBanner* bar = banner();
    ASSERT_NE(bar, nullptr);
    CCNode* mercenary = bar->getChildByTag(6);
    CCNode* skill = bar->getChildByTag(5);
    ASSERT_NE(mercenary, nullptr);
    // Tapping the skill tab again is reported as the same page.
    bar->onMenu(skill);
    EXPECT_EQ(bar->getCurPage(), CCB_ID_OCCUPATION_PAGE);
    bar->onMenu(skill);
    EXPECT_TRUE(bar->isSamePage());
    // Refused at level 14: the toast, and the record still names the page last chosen.
    bar->onMenu(mercenary);
    frame();
    EXPECT_EQ(toastsOf("15级开放伙伴"), 1);
    EXPECT_EQ(bar->getCurPage(), CCB_ID_OCCUPATION_PAGE);
    EXPECT_FALSE(bar->isSamePage());
    // At 15 the first mercenary tap is a new choice, not a repeat.
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(15);
    bar->onMenu(mercenary);
    EXPECT_EQ(bar->getCurPage(), CCB_ID_MERCENARY_PAGE);
    EXPECT_FALSE(bar->isSamePage());
    // Home twice rebuilds the home page each time.
    bar->onMenu(bar->getChildByTag(1));
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    // Retained so the old page cannot be freed and its address reused by the new one, which would
    // make the comparison below pass wrongly.
    home->retain();
    bar->onMenu(bar->getChildByTag(1));
    EXPECT_NE(homePage(), home);
    home->release();
}

TEST_F(HomePages, HomeGatesRewardAndCountdown)
{
    FakeGameServer server;
    LoginScenario s = scenario(11);
    server.setLoginScenario(s);
    OPOnlineRewardRet reward;
    reward.set_onlinestepret(5);
    reward.set_reward("10000_1002_500");
    // The reward request 20019 is answered with id 20020: step 5 and one reward string.
    server.reply(20019, 20020, reward);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();

    // Gates toast and send nothing.
    const struct {
        int tag, fight, level;
        const char* toast;
        int request;
    } gates[] = {{2, 999, 11, "战力小于1000，不能进竞技场！", 0},
                 {6, 1499, 11, "战力小于1500，不能进团战！", 0},
                 {6, 1500, 11, nullptr, 150001},
                 {7, 0, 11, "您的等级不足12级，不能进入公会", 0},
                 {7, 0, 12, nullptr, 120025}};
    for (const auto& g : gates) {
        SCOPED_TRACE(g.tag);
        player->setFight(g.fight);
        player->setLevel(g.level);
        // A bare node with the gate's tag stands in for the tapped button.
        CCNode* sender = CCNode::create();
        sender->setTag(g.tag);
        const size_t before = server.frames().size();
        // Toasts are cleared so each gate's count starts from zero.
        m_toasts.clear();
        home->onMainClicked(sender);
        runFor(0.3);
        if (g.toast != nullptr) {
            EXPECT_EQ(toastsOf(g.toast), 1);
        }
        bool sent = false;
        const auto frames = server.frames();
        // Only frames after this gate's tap are searched for its request.
        for (size_t i = before; i < frames.size(); ++i) {
            sent = sent || frames[i].commandId == g.request;
        }
        EXPECT_EQ(sent, g.request != 0);
    }

    // The chest: an early tap toasts; once the time is up it asks and the reply restarts the countdown.
    player->setOnLineStep(1);
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    // The reward falls due 3 s from now; the foreground notice makes the page count down from 3.
    CGameRuntimeInfor::getInstance()->setOnlineStep(static_cast<long>(now.tv_sec + 3));
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    EXPECT_EQ(home->getOnlineSeconds(), 3);
    m_toasts.clear();
    home->onRewarBox();
    frame();
    EXPECT_EQ(toastsOf("时间未到，请耐心等待"), 1);
    // After 3.2 s the countdown is 0 and its label hidden.
    runFor(3.2);
    EXPECT_EQ(home->getOnlineSeconds(), 0);
    EXPECT_FALSE(home->getMember("onLineTime")->isVisible());
    home = homePage();
    home->onRewarBox();
    ASSERT_GT(timeOfFrame(server, 20019, 1, 3.0), 0.0);
    ASSERT_TRUE(runUntil([&] { return homePage()->getOnlineSeconds() > 0; }, 3.0));
    // The reply restarts the countdown at 300 s, shown as 00:05:00 (0 h, 5 min, 0 s).
    EXPECT_EQ(homePage()->getOnlineSeconds(), 300);
    EXPECT_EQ(static_cast<CCLabelTTF*>(homePage()->getMember("onLineTime"))->getString(), std::string("00:05:00"));
    EXPECT_EQ(player->getOnLineStep(), 5);
}

TEST(HomePageText, RewardStringsCountdownAndExperience)
{
    const struct {
        const char* reward;
        bool shown;
        const char* text;
    } rows[] = {
        {"10000_1002_500", true, "获得 500金币"},
        {"10000_1001_7", true, "获得 7钻石"},
        {"10000_1004_9", true, "获得 9经验"},
        {"10000_1009_2", true, "获得 2次挑战Boss"},
        {"10000_1003_2", true, ""},
        {"20000_1_1", true, ""},
        {"30000_999999_2", true, ""},
        {"40000_999999_1", true, ""},
        {"", false, ""},
        {"10000_1002", false, ""},
        {"10000_1002_99999999999999_5", true, "获得 2147483647金币"},
        {"x_1002_5", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reward);
        // The list starts with 42, so a parse that left old values would show in the size check.
        std::vector<int> numbers{42};
        CMainFrame::stringToRewardInfor(row.reward, numbers);
        EXPECT_LE(numbers.size(), 3u);
        std::string text;
        ccColor3B colour{};
        EXPECT_EQ(CMainFrame::rewardText(numbers, text, colour), row.shown);
        EXPECT_EQ(text, row.text);
    }
    // 3725 s is 1 h, 2 min and 5 s.
    EXPECT_EQ(CMainFrame::onlineTimeText(3725), "01:02:05");
    EXPECT_EQ(CMainFrame::onlineTimeText(59), "00:00:59");
    // 50 of 200 is 25 percent; a zero or negative total gives 0 instead of a division.
    EXPECT_EQ(CMainFrame::expPercentage(50, 200), 25.0f);
    EXPECT_EQ(CMainFrame::expPercentage(50, 0), 0.0f);
    EXPECT_EQ(CMainFrame::expPercentage(50, -3), 0.0f);
}

namespace {

// Runs a control selector of a page as its button would.
template <typename Page>
void runSelector(Page* page, const char* selector)
{
    // The selector is found by name through the page's own resolver and called with a null sender
    // and event 0.
    extension::SEL_CCControlHandler handler = page->onResolveCCBCCControlSelector(page, selector);
    ASSERT_NE(handler, nullptr) << selector;
    (page->*handler)(nullptr, 0);
}

// Answers every banner tap with a fixed veto.
class BannerVeto : public CMainBottomBannerDelegate {
public:
    explicit BannerVeto(bool allow) : m_allow(allow) {}
    // Counts every tap the banner asks about and answers with the fixed value.
    bool onJobPointCallBack(CCNode* /*sender*/) override
    {
        ++asked;
        return m_allow;
    }
    int asked = 0;

private:
    bool m_allow;
};

} // namespace

TEST_F(HomePages, BannerBadgesVetoAndTheBackground)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainBottomBanner* bar = banner();
    ASSERT_NE(bar, nullptr);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    EquipData* equip = CDataCenter::getInstance()->getEquipDataCenter();
    CBubbleCenter* centre = CBubbleCenter::getInstance();

    // The backpack badge: full at as many ids as the bag size, with the refine flag and event 35.
    const struct {
        int pocketMinusBag;
        bool full;
    } bags[] = {{0, true}, {1, false}, {-1, true}};
    for (const auto& b : bags) {
        SCOPED_TRACE(b.pocketMinusBag);
        // The pocket size is set relative to the bag size: 0 and -1 count as full, +1 does not.
        player->setPocketSize(equip->bag_size() + b.pocketMinusBag);
        // The refine flag is set to the opposite of the expected outcome, so the check shows the
        // update changed it.
        centre->setRefineBubbleVisible(!b.full);
        EventRecorder events({NOTIFY_BAG_BUBBLE});
        bar->updateBagBubble();
        EXPECT_EQ(bar->getBubble("bag_bubble")->isVisible(), b.full);
        EXPECT_EQ(centre->isRefineBubbleVisible(), b.full);
        EXPECT_EQ(events.seen, b.full ? std::vector<int>{NOTIFY_BAG_BUBBLE} : std::vector<int>{});
    }

    // The skill badge follows the unspent points, and a level change shows it whatever they are.
    CJobPointData* points = CDataCenter::getInstance()->getJobPointData();
    points->setSurPoint(0);
    bar->updateSkillBubble();
    EXPECT_FALSE(bar->getBubble("skill_bubble")->isVisible());
    points->setSurPoint(2);
    bar->updateSkillBubble();
    EXPECT_TRUE(bar->getBubble("skill_bubble")->isVisible());
    points->setSurPoint(0);
    bar->updateSkillBubble();
    // A level change shows the skill badge with zero unspent points.
    CNotificationCenter::getInstance()->notify(NOTIFY_LEVEL_CHANGED, nullptr);
    EXPECT_TRUE(bar->getBubble("skill_bubble")->isVisible());

    // A vetoed tap does nothing, not even the lookup's badge side effect; an allowed one hides the badge.
    player->setPocketSize(equip->bag_size());
    bar->updateBagBubble();
    const int before = bar->getCurPage();
    BannerVeto no(false);
    bar->setCallback(&no);
    // Tags 4 and 5 are the tabs whose badges the allowed taps hide.
    bar->onMenu(bar->getChildByTag(4));
    bar->onMenu(bar->getChildByTag(5));
    EXPECT_EQ(no.asked, 2);
    EXPECT_TRUE(bar->getBubble("bag_bubble")->isVisible());
    EXPECT_TRUE(bar->getBubble("skill_bubble")->isVisible());
    EXPECT_EQ(bar->getCurPage(), before);
    BannerVeto yes(true);
    bar->setCallback(&yes);
    bar->onMenu(bar->getChildByTag(4));
    bar->onMenu(bar->getChildByTag(5));
    EXPECT_EQ(yes.asked, 2);
    EXPECT_FALSE(bar->getBubble("bag_bubble")->isVisible());
    EXPECT_FALSE(bar->getBubble("skill_bubble")->isVisible());
    EXPECT_EQ(bar->getCurPage(), CCB_ID_OCCUPATION_PAGE);
    // The banner's callback is cleared before the vetoes leave scope at the end of the test.
    bar->cleanDelegete();

    // The bar claims touches on its background only, so they never reach the page below.
    CCNode* home = bar->getChildByTag(1);
    ASSERT_NE(home, nullptr);
    // The home button's position in world space marks a point on the bar; 400 points above it is
    // off the bar.
    const CCPoint onBar = home->getParent()->convertToWorldSpace(home->getPosition());
    const CCPoint above = onBar + CCPoint(0.0f, 400.0f);
    for (const auto& [point, claimed] : {std::make_pair(onBar, true), std::make_pair(above, false)}) {
        CCTouch touch;
        // Touch info takes view coordinates; the ASSERT checks that the round trip back to world
        // space lands within half a point.
        const CCPoint view = CCDirector::sharedDirector()->convertToUI(point);
        touch.setTouchInfo(0, view.x, view.y);
        ASSERT_NEAR(touch.getLocation().y, point.y, 0.5f);
        EXPECT_EQ(bar->ccTouchBegan(&touch, nullptr), claimed) << point.x << "," << point.y;
    }
}

TEST_F(HomePages, HomeBadgesFoldingAndIndicators)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainScene* scene = mainScene();
    ASSERT_NE(scene, nullptr);
    CBubbleCenter* centre = CBubbleCenter::getInstance();
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();

    // Badges: each lit on entry from the centre, each put out by its own event.
    using Setter = void (CBubbleCenter::*)(bool);
    const struct {
        Setter set;
        const char* member;
        NOTIFY_TYPE event; // NOTIFY_ENTER_BACKGROUND: checked on entry only
    } badges[] = {
        {&CBubbleCenter::setGiftBubbleVisible, "gift_bubble", NOTIFY_GIFT_BUBBLE},
        {&CBubbleCenter::setMailBubbleVisible, "mail_bubble", NOTIFY_MAIL_BUBBLE},
        {&CBubbleCenter::setTeamFightBubbleVisible, "regimentwar_bubble", NOTIFY_ENTER_BACKGROUND},
        {&CBubbleCenter::setSignBubbleVisible, "sign_bubble", NOTIFY_SIGN_BUBBLE},
        {&CBubbleCenter::setSociatyBubbleVisible, "sociaty_bubble", NOTIFY_SOCIATY_BUBBLE},
        {&CBubbleCenter::setFriendBubbleVisible, "friend_bubble", NOTIFY_FRIEND_BUBBLE},
        {&CBubbleCenter::setChatBubbleVisible, "chat_bubble", NOTIFY_CHAT_MESSAGE},
        {&CBubbleCenter::setRefineBubbleVisible, "refine_bubble", NOTIFY_BAG_BUBBLE},
        {&CBubbleCenter::setMonthCardVisible, "activity_bubble", NOTIFY_ACTIVITY_BUBBLE},
    };
    // Read before the loop: the refine badge stays lit after its event while the bag holds white
    // equipment.
    const bool whiteInBag = CDataCenter::getInstance()->getEquipDataCenter()->isHasWhiteEquipBag();
    for (const auto& b : badges) {
        (centre->*b.set)(true);
    }
    // The home page is rebuilt so it reads the flags just set on entry.
    scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    for (const auto& b : badges) {
        SCOPED_TRACE(b.member);
        ASSERT_NE(home->getMember(b.member), nullptr);
        EXPECT_TRUE(home->getMember(b.member)->isVisible());
        (centre->*b.set)(false);
        // The regiment war badge has no event; it is only checked on entry.
        if (b.event != NOTIFY_ENTER_BACKGROUND) {
            CNotificationCenter::getInstance()->notify(b.event, nullptr);
            const bool lit = b.event == NOTIFY_BAG_BUBBLE && whiteInBag;
            EXPECT_EQ(home->getMember(b.member)->isVisible(), lit);
        }
    }
    // Any one of the eight activity flags lights the activity badge.
    const Setter activities[] = {&CBubbleCenter::setOpenServerVisible, &CBubbleCenter::setPayVisible,
                                 &CBubbleCenter::setRoundWheelVisible, &CBubbleCenter::setPlanVisible,
                                 &CBubbleCenter::setVIPGrowVisible,    &CBubbleCenter::setVIPVisible,
                                 &CBubbleCenter::setFestival,          &CBubbleCenter::setMonthCardVisible};
    for (Setter set : activities) {
        (centre->*set)(true);
        CNotificationCenter::getInstance()->notify(NOTIFY_ACTIVITY_BUBBLE, nullptr);
        EXPECT_TRUE(home->getMember("activity_bubble")->isVisible());
        (centre->*set)(false);
        CNotificationCenter::getInstance()->notify(NOTIFY_ACTIVITY_BUBBLE, nullptr);
        EXPECT_FALSE(home->getMember("activity_bubble")->isVisible());
    }
    // The regiment war badge is read on entry only.
    scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    home = homePage();
    EXPECT_FALSE(home->getMember("regimentwar_bubble")->isVisible());

    // Folding: the toggle is disabled during the 0.3 s wipe, the state is stored, a new home page starts folded.
    auto* toggle = static_cast<extension::CCControlButton*>(home->getMember("btnShow"));
    CCNode* row = home->getMember("buttonGroupRow");
    CCNode* col = home->getMember("buttonGroupCol");
    ASSERT_NE(col, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(home->isButtonGroupShown());
    // Folding disables the toggle and shows the wipe until it ends.
    runSelector(home, "onClickShowButtons");
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(home->getRowAnimate()->isVisible());
    // 0.4 s is past the 0.3 s wipe.
    runFor(0.4);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(home->isButtonGroupShown());
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(col->isVisible());
    EXPECT_FALSE(home->getRowAnimate()->isVisible());
    // The default passed is true, so false here proves the folded state was stored.
    EXPECT_FALSE(CUserDefaultManager::getInstance()->getValue(USER_KEY_BUTTON_GROUP, true));
    scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    home = homePage();
    EXPECT_FALSE(home->isButtonGroupShown());
    EXPECT_FALSE(home->getMember("buttonGroupRow")->isVisible());
    EXPECT_FALSE(home->getMember("buttonGroupCol")->isVisible());
    runSelector(home, "onClickShowButtons");
    runFor(0.4);
    EXPECT_TRUE(home->isButtonGroupShown());
    EXPECT_TRUE(home->getMember("buttonGroupRow")->isVisible());
    EXPECT_TRUE(home->getMember("buttonGroupCol")->isVisible());
    // Here the default is false, so true proves the open state was stored.
    EXPECT_TRUE(CUserDefaultManager::getInstance()->getValue(USER_KEY_BUTTON_GROUP, false));

    // Indicators: the lucky wheel takes the buff's place when 10000 is alone; a finished sign-in
    // hides its node and moves the online group right; the recharge pulse stops when tapped.
    player->setOnLineStep(1);
    const CCPoint wheel = home->getMember("luckywheel")->getPosition();
    const CCPoint online = home->getMember("onlineNode")->getPosition();
    EXPECT_FALSE(home->getMember("luckywheel")->isVisible());
    const struct {
        std::vector<int> festivals;
        bool signEnd;
        bool wheelShown;
        float wheelDx;
        float onlineDx;
    } indicators[] = {
        {{10000}, false, true, -80.0f, 0.0f},
        {{10000, 5}, false, true, 0.0f, 0.0f},
        {{5}, true, false, 0.0f, 70.0f},
    };
    for (const auto& ind : indicators) {
        PlayerInfo info;
        info.set_onlinestep(1);
        info.set_sevensignisend(ind.signEnd ? 1 : 0);
        for (int id : ind.festivals) {
            info.add_festivalids(id);
        }
        // Each row replaces the player data from a fresh PlayerInfo and rebuilds the home page.
        player->copyFrom(info);
        player->setChargeRewardShow(true);
        scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        home = homePage();
        SCOPED_TRACE(ind.festivals.size());
        EXPECT_EQ(home->getMember("luckywheel")->isVisible(), ind.wheelShown);
        // 10000 alone moves the wheel 80 points left; a finished sign-in moves the online group 70
        // points right.
        EXPECT_EQ(home->getMember("luckywheel")->getPosition().x, wheel.x + ind.wheelDx);
        EXPECT_EQ(home->getMember("nodeSign")->isVisible(), !ind.signEnd);
        EXPECT_EQ(home->getMember("onlineNode")->getPosition().x, online.x + ind.onlineDx);
        CCNode* charge = home->getMember("nodeChargeReward");
        ASSERT_NE(charge, nullptr);
        // The scale changes over 0.2 s while the pulse runs and holds after the tap.
        const float first = charge->getScale();
        runFor(0.2);
        EXPECT_NE(charge->getScale(), first);
        runSelector(home, "onChargeRewardClick");
        const float stopped = charge->getScale();
        runFor(0.2);
        EXPECT_EQ(charge->getScale(), stopped);
        EXPECT_FALSE(player->getChargeRewardShow());
    }
}

TEST_F(HomePages, AwardTextsSlotAndChat)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    runFor(1.5); // out of the entry's second
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    CCNode* effectParent = home->getMember("posEffect")->getParent();
    ASSERT_NE(effectParent, nullptr);
    // Award texts are labels directly under the effect parent whose text contains " +".
    auto awardLabels = [&] {
        std::vector<CCLabelTTF*> labels;
        CCArray* children = effectParent->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            auto* label = dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(children->objectAtIndex(i)));
            if (label != nullptr && label->getParent() == effectParent &&
                std::string(label->getString()).find(" +") != std::string::npos) {
                labels.push_back(label);
            }
        }
        return labels;
    };

    // Coins and experience: two green texts, the second a second later; both gone 2.5 s after showing.
    BATTLE_AWARD_NOTIFY award;
    // Mask 1|4 is 5: coins and experience are shown, and the 9 golden is not.
    award.mask = 1 | 4;
    award.coin = 120;
    award.golden = 9;
    award.experience = 33;
    // A notice without data adds nothing.
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_AWARD, nullptr);
    EXPECT_TRUE(awardLabels().empty());
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_AWARD, &award);
    auto labels = awardLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(std::string(labels[0]->getString()), "金币 +120");
    EXPECT_EQ(std::string(labels[1]->getString()), "经验 +33");
    for (CCLabelTTF* label : labels) {
        EXPECT_EQ(label->getColor().r, 0);
        EXPECT_EQ(label->getColor().g, 255);
        EXPECT_EQ(label->getColor().b, 0);
    }
    // One frame later the first text shows and the second is still hidden until its second passes.
    frame();
    EXPECT_TRUE(labels[0]->isVisible());
    EXPECT_FALSE(labels[1]->isVisible());
    runFor(1.0);
    EXPECT_TRUE(labels[1]->isVisible());
    // With about 3.6 s gone since the notice, both texts have passed their 2.5 s.
    runFor(2.6);
    EXPECT_TRUE(awardLabels().empty());

    // The page slot: event 39 and the close callbacks show the main view again; setVisible(false)
    // empties the slot.
    CCNode* slot = home->getMember("layerView");
    CCNode* mainView = home->getMember("mainView");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(mainView, nullptr);
    // The event and each close callback must each bring the main view back.
    const std::vector<std::function<void()>> closers = {
        [] { CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr); },
        [&] { home->closeActivity(static_cast<ACTIVITY_TYPE>(0)); }, [&] { home->activityFestivalClose(); },
        [&] { home->activityTurntableClose(); }, [&] { home->activityFristChangeClose(); }};
    for (const auto& close : closers) {
        mainView->setVisible(false);
        close();
        EXPECT_TRUE(mainView->isVisible());
    }
    // Hiding the home page empties the slot and hides the main view.
    slot->addChild(CCNode::create());
    home->setVisible(false);
    EXPECT_EQ(slot->getChildrenCount(), 0u);
    EXPECT_FALSE(mainView->isVisible());
    home->setVisible(true);
    // A page that cannot be built (an id with no page) leaves the frame unchanged.
    EXPECT_EQ(home->importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(999)), nullptr), nullptr);
    EXPECT_TRUE(mainView->isVisible());

    // A waiting offline report stays stored while its popup cannot be built, to show on a later entry.
    PushOfflineResult offline;
    offline.set_mapid(3);
    offline.set_usetime(60);
    offline.set_wintimes(2);
    offline.set_losetimes(0);
    CDataCenter::getInstance()->getBattleDataCenter()->setBattleOfflineData(offline);
    // The popup's loader is removed so it cannot be built during this entry, and it is restored
    // right after.
    extension::CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->unregisterCCNodeLoader("BattleAccountPopUp");
    mainScene()->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    clienttest::restorePageLoader("BattleAccountPopUp", CCB_ID_BATTLE_ACCOUNT_POP_UP);
    home = homePage();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(CDataCenter::getInstance()->getBattleDataCenter()->getBattleOfflineData()->has_mapid());
    EXPECT_EQ(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_BATTLE_REPORT), nullptr);
    // The stored report is cleared so it does not show later.
    CDataCenter::getInstance()->getBattleDataCenter()->setBattleOfflineData(PushOfflineResult());

    // The chat button drops the home page for the battle page (no member is touched after).
    runSelector(home, "onClickChat");
    EXPECT_EQ(homePage(), nullptr);
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), 1);
    frame();
}

TEST_F(HomePages, AChannelLoginResultLogsOff)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    ASSERT_NE(mainScene(), nullptr);
    // The main scene is the account listener while in game.
    EXPECT_EQ(AccountControl::getInstance()->getDelegate(), static_cast<AccountControlDelegate*>(mainScene()));
    AccountControl::getInstance()->setAutoLogin(true);
    // A sign-in result with another name logs off and turns auto login off.
    mainScene()->onGotSDKUserInfo("其他人");
    runFor(0.2);
    EXPECT_EQ(mainScene(), nullptr);
    EXPECT_FALSE(inGame());
    EXPECT_FALSE(AccountControl::getInstance()->isAutoLogin());
}

TEST_F(HomePages, AfterLogOffASignInResultReachesNoOldScene)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    CMainScene* old = mainScene();
    ASSERT_NE(old, nullptr);
    // The login page here is a stand-in that does not take the listener over.
    CLoginNetworkControl::getInstance()->logOff();
    runFor(0.2);
    ASSERT_EQ(mainScene(), nullptr);
    EXPECT_NE(AccountControl::getInstance()->getDelegate(), static_cast<AccountControlDelegate*>(old));
    // Under the sanitizer a call into the freed scene would be reported here.
    AccountControl::getInstance()->loginResult("42", "其他人");
    runFor(0.2);
    // No delivery is left waiting for a listener that is gone.
    EXPECT_FALSE(AccountControl::getInstance()->isDeliveryScheduled());
}

// Every node under `node` as "class@x,y", in tree order.
static void describeTree(CCNode* node, std::vector<std::string>& out)
{
    // Preorder: a node, then its subtree, then its next sibling. Positions use std::to_string, so
    // (10, 20) reads "@10.000000,20.000000".
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        out.push_back(ClientDriver::className(child) + "@" + std::to_string(child->getPositionX()) + "," +
                      std::to_string(child->getPositionY()));
        describeTree(child, out);
    }
}

TEST_F(HomePages, EnteringTwiceBuildsNothingTwiceAndMovesNothingTwice)
{
    FakeGameServer server;
    // The sign-in series over and the lucky wheel the only festival: both shift a node on entry.
    LoginScenario s = scenario(15);
    // Both settings shift a node on entry, so a second entry would shift it again if the code
    // moved it twice.
    s.playerText = "sevenSignIsEnd: 1 festivalIds: 10000";
    server.setLoginScenario(s);
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    enterGame(server);
    runFor(0.2);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->getMember("vip"), nullptr);
    ASSERT_TRUE(home->getMember("luckywheel")->isVisible());
    std::vector<std::string> first;
    describeTree(home, first);

    // Removing and re-adding runs the page's exit and entry twice; the retain keeps it alive while
    // it has no parent.
    for (int i = 0; i < 2; ++i) {
        CCNode* parent = home->getParent();
        ASSERT_NE(parent, nullptr);
        home->retain();
        home->removeFromParent();
        parent->addChild(home);
        home->release();
        frame();
    }
    std::vector<std::string> again;
    describeTree(home, again);
    // The folding groups' wipes are taken anew on each entry and may change places among
    // their siblings: the same nodes at the same places is what counts.
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, first);
    // "vip" stays beside "fight" after the entries.
    EXPECT_EQ(home->getMember("vip")->getParent(), home->getMember("fight")->getParent());
}

TEST_F(HomePages, TheHomePageIsDrawnWithThePortraitAndTheButtonRow)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, 99998);
    CUserDefaultManager::getInstance()->setValue(USER_KEY_BUTTON_GROUP, true);
    enterGame(server);
    runFor(0.2);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    // The pixel under a node's centre, in frame-buffer coordinates.
    auto pixelAt = [](const testsupport::Image& image, CCNode* node) {
        const CCSize size = node->getContentSize();
        const CCPoint world = node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        return image.at(static_cast<int>(world.x * image.width / win.width),
                        static_cast<int>(world.y * image.height / win.height));
    };
    CCNode* row = home->getMember("buttonGroupRow");
    ASSERT_NE(row, nullptr);
    CCNode* firstButton = static_cast<CCNode*>(row->getChildren()->objectAtIndex(0));
    CCNode* portrait = home->getMember("head");
    CCNode* background = home->getMember("posEffect"); // an empty spot of the page

    testsupport::Image shown = testsupport::capture();
    // The portrait of sex 1, race 1 ("head_101.png", drawn in blues).
    const testsupport::RGBA face = pixelAt(shown, portrait);
    // The portrait's pixel is clearly blue: blue exceeds red by over 40 and green by over 30.
    EXPECT_TRUE(face.b > face.r + 40 && face.b > face.g + 30) << face.str();
    const testsupport::RGBA bare = pixelAt(shown, background);
    // Shown, the first button's pixel differs from the bare page by more than 8.
    EXPECT_FALSE(pixelAt(shown, firstButton).near(bare, 8)) << bare.str();

    // Folded, the row's place shows the page behind it.
    runSelector(home, "onClickShowButtons");
    runFor(0.5);
    testsupport::Image folded = testsupport::capture();
    // Folded, the same spot matches the bare page within 8.
    EXPECT_TRUE(pixelAt(folded, firstButton).near(bare, 8)) << pixelAt(folded, firstButton).str();
}

namespace {

// The prompt's buttons in layout order: OK, then close.
CCNode* promptButton(CGamePrompt* prompt, unsigned int index)
{
    // Buttons among the prompt's direct children, in child order; null for an index past the last.
    std::vector<CCNode*> buttons;
    CCArray* children = prompt != nullptr ? prompt->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* button =
                dynamic_cast<extension::CCControlButton*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
            buttons.push_back(button);
        }
    }
    return index < buttons.size() ? buttons[index] : nullptr;
}

} // namespace

TEST_F(HomePages, ThePromptSwallowsTouchesBelowWhileItsButtonsWork)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(15));
    enterGame(server);
    runFor(0.2);
    CMainBottomBanner* bar = banner();
    ASSERT_NE(bar, nullptr);
    CGamePrompt* p = prompt();
    ASSERT_NE(p, nullptr);
    // A finger on the skill tab while the prompt is up reaches nothing below it.
    tap(bar->getChildByTag(5));
    EXPECT_EQ(bar->getCurPage(), 0);
    // Its OK button, one step ahead of it, advances the text.
    tap(promptButton(p, 0));
    ASSERT_EQ(prompt(), p);
    EXPECT_EQ(p->getContentLabel()->getString(), CGamePrompt::contentOf(1, 2));
    // Its close button advances too; gone after the fifth text, the tab works again.
    tap(promptButton(p, 1));
    EXPECT_EQ(p->getContentLabel()->getString(), CGamePrompt::contentOf(1, 3));
    for (int i = 0; i < 3; ++i) {
        tap(promptButton(prompt(), 0));
    }
    EXPECT_EQ(prompt(), nullptr);
    tap(bar->getChildByTag(5));
    EXPECT_EQ(bar->getCurPage(), CCB_ID_OCCUPATION_PAGE);
}

TEST_F(HomePages, TheBattleTabShowsTheBattlePageAndItsSetUpButtonOpensThePopup)
{
    FakeGameServer server;
    server.setLoginScenario(scenario(10));
    enterGame(server);
    runFor(0.5);
    // Five OKs end the entry guide and store step 7.
    for (int step = 1; step <= 5; ++step) {
        ASSERT_NE(prompt(), nullptr);
        prompt()->onOk(nullptr, 0);
        frame();
    }
    auto* page = dynamic_cast<CBattlePage*>(mainScene()->getBattlePage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isVisible());
    // Real touches: the tab, the guide's step-7 text on the battle page, then the set-up button.
    tap(banner()->getBattleButton());
    runFor(0.5);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(homePage() != nullptr && homePage()->isVisible());
    ASSERT_NE(prompt(), nullptr);
    // The battle page shows the guide's step-7 text; OK removes it.
    EXPECT_EQ(prompt()->getContentLabel()->getString(), CGamePrompt::contentOf(1, 7));
    tap(promptButton(prompt(), 0));
    EXPECT_EQ(prompt(), nullptr);
    tap(page->member("btn_setup"));
    runFor(0.5);
    // The set-up button opens the popup under its scene tag.
    EXPECT_NE(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_BATTLE_SETUP), nullptr);
}
