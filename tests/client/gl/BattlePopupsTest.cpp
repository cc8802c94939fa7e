// The battle popups: the statistics panel, the settings popup and the fight report, as texts
// and through the running application logged in to the in-process fake game server.
#include "ClientDriver.h"
#include "GameSession.h"

#include "Battle/BattleDropAward.h"
#include "BattlePage/BattleAccountPopUp.h"
#include "BattlePage/BattleSetUpPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"
#include "CRookieGuide.h"
#include "Login/LoginNetworkControl.h"
#include "Main/CMainScene.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "Common/Storage/UserDefaultManager.h"
#include "DataCenter.h"
#include "Network/NetworkCenter.h"

#include "Battle.pb.h"

#include "FakeGameServer.h"
#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCTime.h"
#include "platform/linux/CCEGLView.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace engine;
using engine::extension::CCHTMLLabel;
using fakenet::FakeGameServer;
using fakenet::LoginScenario;

namespace {

// ---- texts without a page ----

struct LevelCase {
    // Player level passed to levelUpText. At or above maxLevel the maximum-level message is
    // written whatever need and exp hold, as the rows at 82, 90 and 1 show.
    int level;
    int maxLevel; // level-up table rows + 1
    // Experience still missing for the next level. It is 64-bit so a row can hold INT_MAX - 1, and
    // a negative count is written as 0 needed and 0 hours 0 minutes.
    int64_t need;
    // Experience per hour. Zero or below leaves the text untouched below the maximum level, yet at
    // the maximum level even 0 writes the message.
    int exp;
    // Expected return of levelUpText: true when it overwrote the text.
    bool written;
    const char* text;
};

// Each row's time is need / exp in whole hours and (need mod exp) x 60 / exp in truncated minutes:
// 100 at 90 an hour gives 1 hour and 10 x 60 / 90 = 6 minutes. From 24 hours the text switches to
// days and hours: 240 at 10 is 1 day 0 hours, and 1430 is 143 hours, 5 days 23 hours. 144 hours
// already reads as a very long time.
TEST(BattleStatisticsText, LevelTextTable)
{
    const LevelCase cases[] = {
        {10, 82, 100, 90, true, "人物升级至Lv11还需要100经验，约需要1小时6分"},
        {10, 82, 45, 30, true, "人物升级至Lv11还需要45经验，约需要1小时30分"},
        {10, 82, 0, 7, true, "人物升级至Lv11还需要0经验，约需要0小时0分"},
        {10, 82, 143 * 10, 10, true, "人物升级至Lv11还需要1430经验，约需要5天23小时"},
        {10, 82, 144 * 10, 10, true, "人物升级至Lv11还需要1440经验，需要很长很长时间"},
        {10, 82, 24 * 10, 10, true, "人物升级至Lv11还需要240经验，约需要1天0小时"},
        {10, 82, 239, 10, true, "人物升级至Lv11还需要239经验，约需要23小时54分"},
        // Experience past the next level's reads as nothing left, not "-1小时-30分".
        {10, 82, -45, 30, true, "人物升级至Lv11还需要0经验，约需要0小时0分"},
        // The highest level is the table's rows + 1, whatever the reply says.
        {82, 82, 100, 0, true, "恭喜你！已经到达最大等级"},
        {90, 82, 100, 30, true, "恭喜你！已经到达最大等级"},
        {81, 82, 100, 50, true, "人物升级至Lv82还需要100经验，约需要2小时0分"},
        {1, 1, 100, 50, true, "恭喜你！已经到达最大等级"},
        // No experience per hour: the text stays.
        {10, 82, 100, 0, false, "keep"},
        {10, 82, 100, -5, false, "keep"},
        // Minutes in 64 bits: (need mod exp) x 60 passes the int range.
        {10, 82, INT_MAX - 1, INT_MAX, true, "人物升级至Lv11还需要2147483646经验，约需要0小时59分"},
    };
    for (const LevelCase& c : cases) {
        // The text starts as "keep" so the rows expecting false prove levelUpText left it as it
        // was.
        std::string text = "keep";
        // The row's expected text is streamed as the failure message so a failing row can be told
        // apart.
        EXPECT_EQ(CBattleStatisticsPopUp::levelUpText(c.level, c.maxLevel, c.need, c.exp, text), c.written) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

// _createAccount takes map id, seconds, wins, losses, level before, level after and award, and
// builds the report markup. The checks cover the duration format, when the level-up line appears
// and the 64-bit sums.
TEST(BattleReportText, DurationTableLevelLineAndSums)
{
    // Zero parts are dropped and seconds are never shown: 90061 is 86400 + 3600 + 60 + 1, so 1 day
    // 1 hour 1 minute, while 86400 is 1 day alone. Anything under a minute, including 0 and
    // negatives, reads as 30 seconds.
    const std::pair<int, const char*> durations[] = {
        {7200, "2小时"}, {90061, "1天1小时1分"}, {86400, "1天"}, {59, "30秒"},
        {0, "30秒"},     {3660, "1小时1分"},     {-100, "30秒"},
    };
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(CBattleAccountPopUp::durationText(seconds), text) << seconds;
    }

    BattleAward award;
    award.set_exp(30);
    award.set_coin(50);
    const std::string levelLine = "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">等级上升 : </font>";
    // Map 999, 59 seconds, 3 wins and 1 loss, level 10 to 10. The fight count is 3 + 1 = 4, and
    // with no level gained there is no level-up line.
    const std::string same = CBattleAccountPopUp::_createAccount(999, 59, 3, 1, 10, 10, award);
    EXPECT_EQ(same.find(levelLine), std::string::npos);
    EXPECT_NE(same.find("<font face = \"Font_24\" color = \"#00FF00\">30秒</font>"), std::string::npos);
    EXPECT_NE(same.find("战斗了</font><font face = \"Font_24\" color = \"#00FF00\">4</font>"), std::string::npos);
    // A map without a record has an empty name.
    EXPECT_NE(same.find("您在地图</font><font face = \"Font_24\" color = \"#00FF00\"></font>"), std::string::npos);
    // Level 10 to 12 adds the level-up line with 12 - 10 = 2. Level 12 to 10 on the next line
    // drops it, so only a rise is shown.
    const std::string up = CBattleAccountPopUp::_createAccount(999, 59, 3, 1, 10, 12, award);
    EXPECT_NE(up.find(levelLine + "<font face = \"Font_24\" color = \"#00FF00\">2</font></p>"), std::string::npos);
    EXPECT_EQ(CBattleAccountPopUp::_createAccount(999, 59, 3, 1, 12, 10, award).find(levelLine), std::string::npos);

    // Server counts are summed in 64 bits: no wrap to a negative count.
    const std::string big = CBattleAccountPopUp::_createAccount(999, 59, INT_MAX, INT_MAX, INT_MIN, INT_MAX, award);
    // INT_MAX + INT_MAX = 4294967294 fights and INT_MAX - INT_MIN = 4294967295 levels only fit
    // when computed in 64 bits.
    EXPECT_NE(big.find("color = \"#00FF00\">4294967294</font>"), std::string::npos);
    EXPECT_NE(big.find(levelLine + "<font face = \"Font_24\" color = \"#00FF00\">4294967295</font></p>"),
              std::string::npos);
    // The whole text, line by line.
    const std::string v = "<font face = \"Font_24\" color = \"#00FF00\">";
    // v wraps a value in green and w a caption in white, the two fonts each report line
    // alternates.
    const std::string w = "<font face = \"Font_24\" color = \"#FFFFFF\">";
    const std::string whole = "<p><font face = \"Font_24\" color = \"#FFFF00\"><br></br>正在计算战斗结果...</font></p>"
                              "<p>" +
                              w + "<br></br>在</font>" + v + "1天1小时1分</font>" + w +
                              "内</font></p>"
                              "<p><br></br>" +
                              w + "您在地图</font>" + v + "</font>" + w + "战斗了</font>" + v + "4</font>" + w +
                              "次</font></p>"
                              "<p><br></br>" +
                              w + "战   胜 : </font>" + v +
                              "3</font></p>"
                              "<p><br></br>" +
                              w + "战   败 : </font>" + v +
                              "1</font></p>"
                              "<p><br></br>" +
                              w + "获得经验 : </font>" + v +
                              "30</font></p>"
                              "<p><br></br>" +
                              w + "获得金币 : </font>" + v +
                              "50</font></p>"
                              "<p><br></br>" +
                              w + "等级上升 : </font>" + v + "2</font></p>";
    // The full markup is a yellow calculating header, then duration, then map and count, wins,
    // losses, experience, coins and level rise. Each is a paragraph opened by a line break.
    EXPECT_EQ(CBattleAccountPopUp::_createAccount(999, 90061, 3, 1, 10, 12, award), whole);

    // No drop: no drop lines after the coin line.
    const std::string coinTail = "获得金币 : </font><font face = \"Font_24\" color = \"#00FF00\">50</font></p>";
    // The report must end on the coin line, so an award without a drop appends nothing after it.
    EXPECT_EQ(same.substr(same.size() - coinTail.size()), coinTail);
}

// ---- through the running application ----

// Logged in to the fake server on the home page, with the sample tables.
class BattlePopups : public clienttest::GameSessionTest {};

// Scene tags free for a page pushed by hand.
constexpr SCENSE_NODE_TAG kStatisticsTag = static_cast<SCENSE_NODE_TAG>(77);

// Takes out the statistics panels already in the scene (the battle page holds one): only the
// panel a test pushes asks then.
void removeStatisticsPanels(CCNode* node)
{
    // A panel is removed whole; its own children are not searched.
    if (dynamic_cast<CBattleStatisticsPopUp*>(node) != nullptr) {
        node->removeFromParent();
        return;
    }
    // getChildren can be null on a leaf, which gives zero iterations below.
    CCArray* children = node->getChildren();
    // Walks the children from last to first so removing one mid-walk does not shift the indices
    // still to be visited.
    for (unsigned int i = children != nullptr ? children->count() : 0; i > 0; --i) {
        removeStatisticsPanels(static_cast<CCNode*>(children->objectAtIndex(i - 1)));
    }
}

} // namespace

// The panel sends command 30013 when pushed and again every 60 seconds while in the scene, shown
// or hidden. It writes the 30014 reply into its labels and the level-up line.
TEST_F(BattlePopups, StatisticsAskOnEnteringAndEveryMinuteAndWriteTheReply)
{
    FakeGameServer server;
    OPFightSignRet reply;
    reply.set_fightcount(120);
    reply.set_fighttime(30);
    reply.set_winrate(87);
    reply.set_equipdroprate(12);
    reply.set_exp(90);
    reply.set_silver(4500);
    // Every 30013 request the fake server receives is answered with this reply as command 30014.
    server.reply(30013, 30014, reply);
    enterGame(server);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    // Experience 400 of 500 leaves 100 to gain. At 90 an hour that is 1 hour and 10 x 60 / 90 = 6
    // minutes, the level-up text checked below.
    player->setExperience(400);
    player->setUpExperience(500);
    // Without this, the frame counts below would include requests from panels the game pushed
    // itself.
    removeStatisticsPanels(CScenseManager::getInstance()->getScene());

    // Counts the 30013 frames sent before the push, so each later request is checked as before +
    // n.
    const int before = framesOf(server, 30013);
    auto* panel = dynamic_cast<CBattleStatisticsPopUp*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_BATTLE_STATISTICS_POP_UP, ZORDER_INSCENSE_BASE, kStatisticsTag));
    ASSERT_NE(panel, nullptr);
    // 100 is the rate shown before any reply, so a change to 87 proves the reply was written.
    EXPECT_EQ(panel->getVictoryRate(), 100);
    // It lies over the battle log and takes no touch; its close button works at -2.
    EXPECT_EQ(handlerOf(panel), std::make_pair(0, false));
    // A single control button, at priority -2.
    EXPECT_EQ(buttonPriorities(panel), std::vector<int>{-2});
    ASSERT_TRUE(runUntil([&] { return panel->getVictoryRate() == 87; }, testsupport::kWaitSeconds));
    // Entering sends exactly one request.
    EXPECT_EQ(framesOf(server, 30013), before + 1);
    // Per-hour counts, rates as percentages and the fight time as seconds per fight, keyed by the
    // panel's label member names.
    const std::map<std::string, std::string> expected = {
        {"battle_times", "120/小时"}, {"victory_rate", "87%"}, {"exp_gain", "90/小时"},
        {"per_time", "30秒/场"},      {"drop_rate", "12%"},    {"per_money_gain", "4500/小时"},
    };
    for (const auto& [member, text] : expected) {
        EXPECT_EQ(textOf(panel->getLabel(member)), text) << member;
    }
    EXPECT_EQ(textOf(panel->getLevelUpTimeLabel()), "人物升级至Lv11还需要100经验，约需要1小时6分");

    // Every 60 s on the clock, shown or hidden.
    panel->onCloseClick(nullptr, 0);
    // Closing only hides the panel; it stays in the scene and its timer keeps running.
    EXPECT_FALSE(panel->isVisible());
    const double entered = now();
    // Waits up to 61 s for the second request, so its arrival can be measured against 60 s within
    // half a second.
    runUntil([&] { return framesOf(server, 30013) == before + 2; }, 61.0, 0.1);
    EXPECT_EQ(framesOf(server, 30013), before + 2);
    EXPECT_NEAR(now() - entered, 60.0, 0.5);
    // A third request another 60 s later shows the timer repeats.
    ASSERT_TRUE(runUntil([&] { return framesOf(server, 30013) == before + 3; }, 61.0, 0.1));

    // The highest level is the level table's rows + 1: one below it still counts the time.
    const int maxLevel = CResourceControl::getInstance()->getResPlayerUpLevel()->getMaxLevel();
    // Above 11 so that level 10 stays below the maximum for the rest of the test.
    ASSERT_GT(maxLevel, 11);
    // One below the maximum still shows the time to reach the maximum level; at the maximum the
    // message replaces it.
    const std::pair<int, std::string> levels[] = {
        {maxLevel - 1, FormatString("人物升级至Lv%d还需要100经验，约需要1小时6分", maxLevel)},
        {maxLevel, "恭喜你！已经到达最大等级"},
    };
    for (const auto& [level, text] : levels) {
        player->setLevel(level);
        const int asked = framesOf(server, 30013);
        // A request sent by hand, rather than waiting a minute for the timer.
        panel->sendBattleStatisticRequest();
        ASSERT_TRUE(server.waitForFrame(30013, testsupport::kWaitLimit, nullptr, asked + 1));
        ASSERT_TRUE(runUntil([&] { return textOf(panel->getLevelUpTimeLabel()) == text; }, testsupport::kWaitSeconds))
            << level << " " << textOf(panel->getLevelUpTimeLabel());
    }
    // Back to level 10 for the later checks.
    player->setLevel(10);

    // Asked without the loading overlay: nothing blocks the page while the numbers come.
    server.clearScript();
    // Dropping the scripted reply and ignoring 30013 keeps the request pending, so the loading
    // count is read while it is still unanswered.
    server.ignore(30013);
    const int asked = framesOf(server, 30013);
    panel->sendBattleStatisticRequest();
    ASSERT_TRUE(server.waitForFrame(30013, testsupport::kWaitLimit, nullptr, asked + 1));
    // Zero means the request was sent without registering a loading overlay.
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30013), 0);

    // Leaving stops the timer.
    const int sent = framesOf(server, 30013);
    // Removing the panel by its tag must unschedule the timer; otherwise another request would
    // arrive within the 61 seconds run below.
    CScenseManager::getInstance()->removeUI(kStatisticsTag);
    runFor(61.0, 0.1);
    EXPECT_EQ(framesOf(server, 30013), sent);
}

// An experience per hour of 0 makes levelUpText return false, so the label keeps the text it was
// built with.
TEST_F(BattlePopups, StatisticsLevelTextKeptWithoutExperiencePerHour)
{
    FakeGameServer server;
    OPFightSignRet reply;
    reply.set_fightcount(1);
    reply.set_fighttime(1);
    reply.set_winrate(40);
    reply.set_equipdroprate(1);
    reply.set_exp(0);
    reply.set_silver(1);
    server.reply(30013, 30014, reply);
    enterGame(server);
    auto* panel = dynamic_cast<CBattleStatisticsPopUp*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_BATTLE_STATISTICS_POP_UP, ZORDER_INSCENSE_BASE, kStatisticsTag));
    ASSERT_NE(panel, nullptr);
    // Read before the reply so the comparison is against the layout's own text.
    const std::string layoutText = textOf(panel->getLevelUpTimeLabel());
    ASSERT_TRUE(runUntil([&] { return panel->getVictoryRate() == 40; }, testsupport::kWaitSeconds));
    EXPECT_EQ(textOf(panel->getLevelUpTimeLabel()), layoutText);
}

namespace {

// One settings-popup case: the settings stored before it opens, the taps made in it, whether OK
// sends a 30007 request, and the values that request should carry.
struct SetUpCase {
    const char* name;
    std::vector<int> store;
    std::vector<int> taps; // settings toggled, in order
    bool sends;
    std::vector<int> sent;
};

// Maps a setting number 1 to 6 onto the popup's handler for it; any other number does nothing.
void tap(CBattleSetUpPopUp* popup, int setting)
{
    switch (setting) {
    case 1:
        popup->onAutoSellWhiteClick(nullptr, 0);
        break;
    case 2:
        popup->onAutoSellGreenClick(nullptr, 0);
        break;
    case 3:
        popup->onAutoSellBlueClick(nullptr, 0);
        break;
    case 4:
        popup->onAutoSellPurpleClick(nullptr, 0);
        break;
    case 5:
        popup->onAutoSellNonProClick(nullptr, 0);
        break;
    case 6:
        popup->onCloseChatClick(nullptr, 0);
        break;
    default:
        break;
    }
}

} // namespace

// OK sends only when the edited set differs from the store. It sends the set in ascending order
// and keeps stored values the popup has no tick for, such as 8 and 9.
TEST_F(BattlePopups, SetUpEdgeCasesSendAscendingOrNothing)
{
    FakeGameServer server;
    OPFightInfoSetUpRet ok;
    ok.set_version(0);
    // Each 30007 request is answered with a 30008 reply of version 0.
    server.reply(30007, 30008, ok);
    enterGame(server);
    // The untouched and toggled-twice cases leave the set as stored, so nothing is sent. "same
    // size, other key" shows a change is found even when sizes match, with {1, 9} becoming {2, 9}.
    const SetUpCase cases[] = {
        {"untouched", {}, {}, false, {}},
        {"untouched with a store", {2, 8}, {}, false, {}},
        {"toggled twice", {}, {4, 4}, false, {}},
        {"blue then white", {}, {3, 1}, true, {1, 3}},
        {"white then blue", {}, {1, 3}, true, {1, 3}},
        {"every stored setting off", {1, 5, 6}, {6, 1, 5}, true, {}},
        {"setting 8 rides along", {8}, {2}, true, {2, 8}},
        {"same size, other key", {1, 9}, {1, 2}, true, {2, 9}},
    };
    BattleData* battle = CDataCenter::getInstance()->getBattleDataCenter();
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is cleared and refilled per case so no case leaks into the next.
        battle->clearBattleSetUp();
        for (int v : c.store) {
            battle->setBattleSetUp(v);
        }
        auto* popup = dynamic_cast<CBattleSetUpPopUp*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_BATTLE_SET_UP_POP_UP, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_BATTLE_SETUP));
        ASSERT_NE(popup, nullptr);
        // On opening, a tick shows for exactly the stored settings among 1 to 6.
        for (int setting = 1; setting <= 6; ++setting) {
            const bool stored = std::find(c.store.begin(), c.store.end(), setting) != c.store.end();
            ASSERT_NE(popup->getTick(setting), nullptr);
            EXPECT_EQ(popup->getTick(setting)->isVisible(), stored) << setting;
        }
        for (int setting : c.taps) {
            tap(popup, setting);
        }
        // Each tap flips its tick: a tick shows exactly the settings of the edited set.
        for (int setting = 1; setting <= 6; ++setting) {
            EXPECT_EQ(popup->getTick(setting)->isVisible(), popup->getEditedSetUp().count(setting) == 1) << setting;
        }
        const int sentBefore = framesOf(server, 30007);
        // With nothing changed OK closes the popup at once; otherwise it stays open until the
        // reply.
        popup->onOkClick(nullptr, 0);
        if (!c.sends) {
            EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_SETUP), nullptr);
            // 0.3 s of frames gives a stray request time to reach the server before the count is
            // compared.
            runFor(0.3);
            EXPECT_EQ(framesOf(server, 30007), sentBefore);
            continue;
        }
        // Open until the reply, then the store holds the edited set.
        EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_SETUP), popup);
        ASSERT_TRUE(
            runUntil([&] { return sceneChild(SCENSE_NODE_TAG_BATTLE_SETUP) == nullptr; }, testsupport::kWaitSeconds));
        ASSERT_EQ(framesOf(server, 30007), sentBefore + 1);
        OPFightInfoSetUp sent;
        // Keeps overwriting, so the last 30007 frame, the one this case sent, is the one parsed.
        for (const auto& f : server.frames()) {
            if (f.commandId == 30007) {
                ASSERT_TRUE(sent.ParseFromString(f.body));
            }
        }
        EXPECT_EQ(std::vector<int>(sent.value().begin(), sent.value().end()), c.sent);
        std::vector<int> stored;
        // Each stored entry maps a setting to itself, and the map's key order gives the ascending
        // list compared below.
        for (const auto& entry : *battle->getBattleSetUp()) {
            EXPECT_EQ(entry.first, entry.second);
            stored.push_back(entry.first);
        }
        EXPECT_EQ(stored, c.sent);
    }
}

// With 30007 unanswered the popup stays open and the store unchanged. Cancel then closes it
// without writing the edited set.
TEST_F(BattlePopups, SetUpCancelKeepsTheStoreAndAFailedSaveStaysOpen)
{
    FakeGameServer server;
    // The server never replies to 30007, so the save never completes.
    server.ignore(30007);
    enterGame(server);
    BattleData* battle = CDataCenter::getInstance()->getBattleDataCenter();
    battle->clearBattleSetUp();
    battle->setBattleSetUp(2);
    auto* popup = dynamic_cast<CBattleSetUpPopUp*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_BATTLE_SET_UP_POP_UP, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_BATTLE_SETUP));
    ASSERT_NE(popup, nullptr);
    // Modal at -229; its nine buttons at -230 come first.
    EXPECT_EQ(handlerOf(popup), std::make_pair(-229, true));
    EXPECT_TRUE(popup->ccTouchBegan(nullptr, nullptr));
    // Nine buttons, all at -230, so they see a touch before the popup's own handler at -229.
    EXPECT_EQ(buttonPriorities(popup), std::vector<int>(9, -230));
    popup->onAutoSellGreenClick(nullptr, 0);
    popup->onAutoSellBlueClick(nullptr, 0);
    popup->onOkClick(nullptr, 0);
    ASSERT_TRUE(server.waitForFrame(30007, testsupport::kWaitLimit));
    // Sent with the loading overlay: nothing else is tapped while the settings are saved.
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(30007), 1);
    // A second without a reply: the popup is still open and the store still holds 2 and not the
    // tapped 3.
    runFor(1.0);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_SETUP), popup);
    EXPECT_EQ(battle->getBattleSetUp()->count(2), 1u);
    EXPECT_EQ(battle->getBattleSetUp()->count(3), 0u);
    popup->onCancelClick(nullptr, 0);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_SETUP), nullptr);
    // Size 1 confirms the store still holds only setting 2 after cancelling.
    EXPECT_EQ(battle->getBattleSetUp()->size(), 1u);
}

// Each of the three reports sets its own title and fills the label. The label is the scroll view's
// container, offset so its top shows first.
TEST_F(BattlePopups, BattleReportTitlesTextAndScrollOffset)
{
    FakeGameServer server;
    enterGame(server);
    auto push = [] {
        return dynamic_cast<CBattleAccountPopUp*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_BATTLE_ACCOUNT_POP_UP, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_BATTLE_REPORT));
    };
    // check expects the offset to be the view height minus the label height, cut to an int. A view
    // of 300.5 and a label of 400 give -99.5, truncated to -99.
    auto check = [&](CBattleAccountPopUp* popup, const char* title) {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(textOf(popup->getTitleLabel()), title);
        CCHTMLLabel* label = popup->getReportLabel();
        ASSERT_NE(label, nullptr);
        // The label itself is the container, so scrolling moves the text.
        EXPECT_EQ(popup->getScrollView()->getContainer(), label);
        const float height = label->getContentSize().height;
        EXPECT_GT(height, 100.0f);
        const float expected =
            static_cast<float>(static_cast<int>(popup->getScrollView()->getViewSize().height - height));
        EXPECT_EQ(popup->getScrollView()->getContentOffset().y, expected);
        EXPECT_EQ(popup->getScrollView()->getContentOffset().x, 0.0f);
    };

    OPFastFightRet fast;
    fast.set_mapid(1);
    fast.set_usetime(7200);
    fast.set_wintimes(200);
    fast.set_losetimes(3);
    fast.set_fromlevel(10);
    fast.set_uptolevel(12);
    fast.mutable_award()->set_exp(3000);
    fast.mutable_award()->set_coin(5000);
    CBattleAccountPopUp* popup = push();
    ASSERT_NE(popup, nullptr);
    // Modal at -997; its buttons and the report's scroll view at -998.
    EXPECT_EQ(handlerOf(popup), std::make_pair(-997, true));
    // The two buttons and the scroll view take touches before the modal handler at -997.
    EXPECT_EQ(buttonPriorities(popup), std::vector<int>(2, -998));
    ASSERT_NE(popup->getScrollView(), nullptr);
    EXPECT_EQ(popup->getScrollView()->getTouchPriority(), -998);
    popup->showFastFightAccount(fast);
    check(popup, "快速战斗报告");
    const std::string markup = popup->getReportLabel()->getString();
    // The fast-fight report is exactly _createAccount over the reply's fields. Map 1's name comes
    // from its record in the sample tables.
    EXPECT_EQ(markup, CBattleAccountPopUp::_createAccount(1, 7200, 200, 3, 10, 12, fast.award()));
    EXPECT_NE(markup.find("幽暗森林"), std::string::npos);
    EXPECT_NE(markup.find("等级上升 : "), std::string::npos);
    popup->onCloseClick(nullptr, 0);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT), nullptr);

    PushOfflineResult offline;
    offline.set_mapid(2);
    offline.set_usetime(90061);
    offline.set_wintimes(1);
    offline.set_losetimes(0);
    popup = push();
    ASSERT_NE(popup, nullptr);
    // A view of a fractional height: the offset is cut to whole points.
    const CCSize view = popup->getScrollView()->getViewSize();
    // A whole number plus 0.5 forces a fractional difference, so the offset check sees the cut.
    popup->getScrollView()->setViewSize(CCSize(view.width, std::floor(view.height) + 0.5f));
    popup->showOfflineFightAccount(offline);
    check(popup, "离线战斗报告");
    // Truncation keeps the offset a whole number of points.
    const float offset = popup->getScrollView()->getContentOffset().y;
    EXPECT_EQ(offset, std::trunc(offset));
    EXPECT_NE(std::string(popup->getReportLabel()->getString()).find("1天1小时1分"), std::string::npos);
    popup->onCloseClick(nullptr, 0);

    // A sweep reply carries only an award, so the report holds just the experience and coin lines,
    // with no header, duration or fight counts.
    OPSweepBossRet sweep;
    sweep.mutable_battleaward()->set_exp(70);
    sweep.mutable_battleaward()->set_coin(80);
    const std::string sweepText =
        "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">获得经验 : </font><font face = \"Font_24\" "
        "color = \"#00FF00\">70</font></p><p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">获得金币 : "
        "</font><font face = \"Font_24\" color = \"#00FF00\">80</font></p>";
    popup = push();
    ASSERT_NE(popup, nullptr);
    popup->showSweepFightAccount(sweep);
    ASSERT_NE(popup->getReportLabel(), nullptr);
    EXPECT_EQ(textOf(popup->getTitleLabel()), "扫荡BOSS报告");
    EXPECT_EQ(std::string(popup->getReportLabel()->getString()), sweepText);
    popup->onCloseClick(nullptr, 0);

    // Drops: the loose items' lines, then the chests' lines.
    DropAward* drop = sweep.mutable_battleaward()->mutable_drop();
    DropAward::Item* item = drop->add_item();
    item->set_itemtype(40001);
    item->set_itemid(31);
    item->set_itemcount(1);
    item->set_isbuy(false);
    DropAward::Treasure* chest = drop->add_treasure();
    chest->set_baseid(21);
    chest->set_state(2);
    chest->set_count(2);
    std::string drops;
    // The expected drop markup comes from the drop helper itself: the item lines first, then the
    // chest lines.
    for (const std::string& line : CBattleDropAward::create()->createDropItemLog(*drop)) {
        drops += line;
    }
    // Marks where the item lines end so both parts can be checked as non-empty.
    const size_t itemsEnd = drops.size();
    for (const std::string& line : CBattleDropAward::create()->createDropTreasureLog(*drop)) {
        drops += line;
    }
    ASSERT_GT(itemsEnd, 0u);
    ASSERT_GT(drops.size(), itemsEnd);
    popup = push();
    ASSERT_NE(popup, nullptr);
    popup->showSweepFightAccount(sweep);
    // The report appends the drop lines right after the coin line.
    EXPECT_EQ(std::string(popup->getReportLabel()->getString()), sweepText + drops);
    // Modal: the popup claims every touch before the pages below.
    EXPECT_TRUE(popup->ccTouchBegan(nullptr, nullptr));
}

// A 30010 push opens the offline report at once in game. Offline data stored in the battle data is
// shown by the home page on its next entry and then cleared.
TEST_F(BattlePopups, BattleReportOfflinePushInGameAndOnTheHomePage)
{
    FakeGameServer server;
    enterGame(server);
    ASSERT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT), nullptr);
    PushOfflineResult offline;
    offline.set_mapid(1);
    offline.set_usetime(86400);
    offline.set_wintimes(7);
    offline.set_losetimes(2);
    // The server pushes the offline result unasked, as command 30010.
    server.push(30010, offline);
    ASSERT_TRUE(
        runUntil([] { return sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT) != nullptr; }, testsupport::kWaitSeconds));
    auto* popup = dynamic_cast<CBattleAccountPopUp*>(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT));
    ASSERT_NE(popup, nullptr);
    // Opened at the help z-order with tag 8, not at the in-scene base z-order the hand-pushed
    // popups use.
    EXPECT_EQ(popup->getZOrder(), ZORDER_INSCENSE_HELP);
    EXPECT_EQ(popup->getTag(), 8);
    EXPECT_EQ(textOf(popup->getTitleLabel()), "离线战斗报告");
    ASSERT_NE(popup->getReportLabel(), nullptr);
    // The expected markup passes levels 0 and 0 and an empty award, so neither a level-up line nor
    // drop lines are expected.
    EXPECT_EQ(std::string(popup->getReportLabel()->getString()),
              CBattleAccountPopUp::_createAccount(1, 86400, 7, 2, 0, 0, BattleAward()));
    popup->onCloseClick(nullptr, 0);

    // Stored outside the game: the home page shows it on its next entry, once.
    BattleData* battle = CDataCenter::getInstance()->getBattleDataCenter();
    battle->setBattleOfflineData(offline);
    // Re-entering the main frame shows the stored report.
    CMainScene::running()->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    popup = dynamic_cast<CBattleAccountPopUp*>(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), ZORDER_INSCENSE_HELP);
    EXPECT_EQ(textOf(popup->getTitleLabel()), "离线战斗报告");
    // Showing it clears the stored data, seen as the map id no longer being set.
    EXPECT_FALSE(battle->getBattleOfflineData()->has_mapid());
    popup->onCloseClick(nullptr, 0);
    // A second entry finds nothing stored and opens no report.
    CMainScene::running()->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_BATTLE_REPORT), nullptr);
}
