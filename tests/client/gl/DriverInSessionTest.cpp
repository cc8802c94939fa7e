// The driver's commands inside a logged-in session: pages opened as the game opens them, the
// world map's rows, every page's controls within a player's reach, the registry and the lines
// the driver prints as things happen.
#include "DriverLines.h"
#include "GameSession.h"

#include "Main/CMainFrame.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "Network/NetworkCenter.h"

#include "Battle.pb.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using clienttest::linesWith;
using fakenet::FakeGameServer;

namespace {

CPlayerData* sessionPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Registers for one reply id and one event, for the registry's counts.
class SessionListener : public CNetworkDataDelegate, public CNotificationDelegate {
public:
    void doWithNetworkData(int /*commandId*/, const std::string& /*body*/) override {}
    void notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) override {}
};

class DriverInSession : public clienttest::GameSessionTest {
public:
    // For the check of a failing drive, which runs outside the test's own scope.
    using GameSessionTest::drive;

protected:
    // Logged in, once the battle page's first request no longer holds the loading overlay,
    // which takes every touch meanwhile.
    void enter(FakeGameServer& server)
    {
        enterGame(server);
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, testsupport::kWaitSeconds));
    }
    // The player reached map 1001 and idles on no map, as the map fixture serves it.
    void onMapOne()
    {
        sessionPlayer()->setLastMapId(1001);
        sessionPlayer()->setMapId(0);
    }
    static inline DriverInSession* s_self = nullptr;
};

} // namespace

TEST_F(DriverInSession, OpensTheMapListsItsRowsAndTapsTheFirstRowsButton)
{
    FakeGameServer server;
    enter(server);
    onMapOne();
    const std::string out = drive("open 114; dump");
    EXPECT_NE(out.find("open=114 class=CMapPage\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nnode name=list_node class=CCNode visible=1 rows=1\n"), std::string::npos) << out;
    bool rowZero = false;
    for (const std::string& line : linesWith(out, "node name=onEnterBattlePageClick ")) {
        rowZero = rowZero || line.find(" row=0 ") != std::string::npos;
    }
    EXPECT_TRUE(rowZero) << out;

    const std::string tap = drive("tap CMapPage@0.onEnterBattlePageClick");
    EXPECT_TRUE(server.waitForFrame(30011, testsupport::kWaitLimit));
    EXPECT_NE(tap.find("send cmd=30011 overlay="), std::string::npos) << tap;
    EXPECT_NE(tap.find(" text {mapId: 1001}"), std::string::npos) << tap;
}

TEST_F(DriverInSession, AMissingNodeFailsTheTestWithTheOutput)
{
    FakeGameServer server;
    enter(server);
    s_self = this;
    EXPECT_NONFATAL_FAILURE(s_self->drive("dump; tap CMainFrame.nothing"), "no_target");
    s_self = nullptr;
}

TEST_F(DriverInSession, EveryPageIsWithinReachInTheStatesItsTestsReach)
{
    FakeGameServer server;
    enter(server);
    onMapOne();
    // Each state from the one before it; `leave` goes back where the next one starts.
    const struct {
        const char* state;
        const char* enter;
        const char* leave;
    } states[] = {
        {"home", "wait 0.5", ""},
        {"home, groups folded", "tap CMainFrame.onClickShowButtons; wait 1",
         "tap CMainFrame.onClickShowButtons; wait 1"},
        {"announcement", "tap CMainFrame.buttonGroupCol#10; wait 1", "tap CAnnouncementPage.btnSmallClose; wait 0.5"},
        {"help", "tap CMainFrame.onClickHelp; wait 1.5", "tap CHelp.btnSmallClose; wait 0.5"},
        {"message box", "box 3 测试; wait 0.5", "tap box:ok; wait 0.5"},
        {"battle log", "tap CMainBottomBanner.btnBattle; wait 1", ""},
        {"battle statistics", "tap CBattlePage.onStatisticsClick; wait 1", "tap CBattleStatisticsPopUp.btn_close"},
        {"battle set-up", "tap CBattlePage.onSetupClick; wait 1", "tap CBattleSetUpPopUp.btnSmallClose; wait 0.5"},
        {"fight report", "open 112; wait 1", "tap CBattleAccountPopUp.btn_close; wait 0.5"},
        {"battle chat", "tap CBattlePage.onSwitchWorldChatClick; wait 1", ""},
        {"world map", "tap CBattlePage.onSwitchBattleLogClick; wait 0.5; tap CBattlePage.onWorldMapClick; wait 1", ""},
        // The login road's pages over the session: the chooser with the session's server, then
        // character creation, which stays below the replay popup.
        {"server chooser", "open 6; wait 1", "tap CLoadingFrameServer.btnClose; wait 0.5"},
        {"character creation", "open 5; wait 1", ""},
        {"replay", "open 113; wait 1", ""},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        drive(s.enter);
        // The server answers in real time while the client runs ahead: a state is measured once
        // its request no longer holds the loading overlay, which claims every touch meanwhile.
        ASSERT_TRUE(runUntil([] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 30.0));
        const std::string out = drive("reach");
        const std::vector<std::string> lines = linesWith(out, "reach ");
        EXPECT_GE(lines.size(), 2u) << out;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
        }
        if (*s.leave != '\0') {
            drive(s.leave);
        }
    }
}

TEST_F(DriverInSession, RegistryCountsReplyDelegatesAndLiveObservers)
{
    FakeGameServer server;
    enter(server);
    const auto counts = [this] {
        const std::vector<std::string> lines = linesWith(drive("registry"), "registry ");
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? std::string() : lines.front();
    };
    const std::string before = counts();
    SessionListener listener;
    CNetworkCenter::getInstance()->registerDataDelegate(999001, &listener);
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_GAME, &listener);
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_PAGE_CLOSED, &listener);
    const std::string during = counts();
    CNetworkCenter::getInstance()->unregisterDataDelegate(999001);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_GAME, &listener);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_PAGE_CLOSED, &listener);
    const std::string after = counts();

    int delegates[3] = {};
    int observers[3] = {};
    const std::string* lines[3] = {&before, &during, &after};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(std::sscanf(lines[i]->c_str(), "registry delegates=%d observers=%d", &delegates[i], &observers[i]), 2)
            << *lines[i];
    }
    EXPECT_GT(delegates[0], 0);
    EXPECT_EQ(delegates[1], delegates[0] + 1);
    EXPECT_EQ(observers[1], observers[0] + 2);
    EXPECT_EQ(delegates[2], delegates[0]);
    EXPECT_EQ(observers[2], observers[0]);
}

TEST_F(DriverInSession, ToastsFloatingTextsAndRequestsArePrintedAsTheyHappen)
{
    FakeGameServer server;
    enter(server);
    std::string out = drive("toast 你好\n世界 2.5");
    EXPECT_NE(out.find("toast_shown seconds=2.5 colour=255,255,255 text=你好\\n世界\n"), std::string::npos) << out;
    // The mercenary tab below level 15: the banner's toast.
    out = drive("tap CMainBottomBanner.btnMercenary; wait 0.1");
    EXPECT_NE(out.find("toast_shown seconds=2 colour=255,255,255 text=15级开放伙伴\n"), std::string::npos) << out;

    CTextOverLapped* burst = CTextOverLapped::create();
    burst->addText("+100 金币", engine::ccc3(255, 215, 0));
    burst->addText("升级", engine::ccc3(0, 255, 0));
    burst->display(true);
    out = drive("wait 0.1");
    std::fflush(m_out);
    const std::string all(m_outBuffer, m_outSize);
    EXPECT_NE(all.find("floating colour=255,215,0 text=+100 金币\nfloating colour=0,255,0 text=升级\n"),
              std::string::npos)
        << all;

    // A request while logged in: its id, overlay and resend flags, its body as the transcript
    // writes it.
    OPChangeMapId request;
    request.set_mapid(1002);
    CNetworkCenter::getInstance()->send(30011, &request, true, false);
    std::fflush(m_out);
    const std::string sent(m_outBuffer, m_outSize);
    EXPECT_NE(sent.find("send cmd=30011 overlay=1 resend=0 text {mapId: 1002}\n"), std::string::npos) << sent;
}

TEST_F(DriverInSession, WallMovesTheSessionsClocksButNotTheScripts)
{
    FakeGameServer server;
    enter(server);
    const double start = now();
    const std::string out = drive("wall 0; wall 3600; wait 0.5; wall 0");
    const std::vector<std::string> lines = linesWith(out, "wall now=");
    ASSERT_EQ(lines.size(), 3u) << out;
    const double a = std::stod(lines[0].substr(9));
    const double b = std::stod(lines[1].substr(9));
    const double c = std::stod(lines[2].substr(9));
    EXPECT_DOUBLE_EQ(b - a, 3600.0);
    EXPECT_NEAR(c - b, 0.5, 0.05);
    // The script waited half a second of frames, not an hour.
    EXPECT_LT(now() - start, 1.0);
}
