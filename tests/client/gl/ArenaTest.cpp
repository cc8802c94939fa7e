// The arena logged in to the fake game server over TCP: the award markup as a table, the page
// opened by the home page's button with its requests, info replies as a table, the cool-down on
// the time of day through background, wall and foreground, the tabs and ranking, refresh and
// purchase, the opponent rows' challenge by type and by state with the drag guard, and both
// rows' names, portraits, medals and player buttons.

#include "GameSession.h"
#include "SessionQueries.h"

#include "Arena/CArenaContent.h"
#include "Arena/CArenaPage.h"
#include "Arena/CArenaRankingContent.h"
#include "BattlePage/CBattlePage.h"
#include "CCBFactory.h"
#include "Frame/Dialog.h"
#include "Frame/MessageBox.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "ChineseTextView.h"
#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "pb/MessageText.h"

#include "Arena.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using clienttest::findIn;
using engine::extension::CCControlButton;
using engine::extension::CCControlEventTouchUpInside;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

std::string arenaBody(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string runs(const std::string& name, int count)
{
    return "<font face=\"Font_20\" color=\"#00FCFF\">" + name + " </font><font face=\"Font_20\" color=\"#FEFB00\">x" +
           std::to_string(count) + " </font>";
}

std::string opponent(long long id, int type, int rank, const std::string& extra = "")
{
    return "areanFightInfo { playerId: " + std::to_string(id) + " level: 40 name: \"守卫" + std::to_string(rank) +
           "\" rank: " + std::to_string(rank) + " fightValue: 4000 type: " + std::to_string(type) + " " + extra + " }";
}

// Opponents of types 1, 3 (monster 57, rank 7) and 2, as the acceptance script serves them.
std::string threeOpponents()
{
    return opponent(7001, 1, 5, "sex: 1 race: 2 job: 5 job: 9 itemInfo: \"10000_1001_80\"") +
           opponent(57, 3, 7, "itemInfo: \"10000_1002_3000|30000_2005_1\"") + opponent(7003, 2, 9);
}

std::string infoReply(long long remainMs, int fights, int rank, const std::string& award = "",
                      const std::string& rows = threeOpponents())
{
    std::string text = "remainTime: " + std::to_string(remainMs) + " fightCount: " + std::to_string(fights) +
                       " myRank: " + std::to_string(rank);
    if (!award.empty()) {
        text += " rewardInfo: \"" + award + "\"";
    }
    return text + " " + rows;
}

// Scrolls a top-down table of 120-high rows so that row INDEX is in view, its cells rebuilt.
void showRow(CCTableView* table, unsigned int index)
{
    const float total = table->getContainer()->getContentSize().height;
    float y = -(total - (static_cast<float>(index) + 1) * 120.0f);
    y = std::max(table->minContainerOffset().y, std::min(table->maxContainerOffset().y, y));
    table->setContentOffset(CCPoint(0, y));
}

} // namespace

class ArenaSession : public clienttest::GameSessionTest {
protected:
    // Logged in as a player of fight 3000, past the arena's gate.
    void enterWith(FakeGameServer& server)
    {
        enterGame(server);
        CDataCenter::getInstance()->getPlayerDataCenter()->setFight(3000);
    }
    void deliver(FakeGameServer& server, int command, const std::string& text)
    {
        server.pushBody(command, arenaBody(command, text));
        runFor(0.3);
    }
    // The page in the home page's slot, its 90001 seen, answered with REPLY when given.
    CArenaPage* openArena(FakeGameServer& server, const std::string& reply = infoReply(125000, 3, 7))
    {
        const int before = framesOf(server, CArenaPage::kInfoRequest);
        m_opened = drive("open 39");
        EXPECT_TRUE(
            runUntil([&] { return framesOf(server, CArenaPage::kInfoRequest) > before; }, testsupport::kWaitSeconds));
        if (!reply.empty()) {
            deliver(server, CArenaPage::kInfoReply, reply);
        }
        return arenaPage();
    }
    static CArenaPage* arenaPage()
    {
        CMainFrame* home = homePage();
        return home != nullptr ? findIn<CArenaPage>(home) : nullptr;
    }
    static CArenaContent* opponentRow(CArenaPage* page, unsigned int index)
    {
        return dynamic_cast<CArenaContent*>(page->rowAt(page->getArenaTable(), index));
    }
    static CArenaRankingContent* rankRow(CArenaPage* page, unsigned int index)
    {
        return dynamic_cast<CArenaRankingContent*>(page->rowAt(page->getRankTable(), index));
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropPopups()
    {
        while (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
        while (auto* box = inScene<CMessageBox>()) {
            box->removeFromParentAndCleanup(true);
        }
    }
    std::string m_opened;
};

class ArenaAward : public ArenaSession {};
class ArenaPageTest : public ArenaSession {};
class ArenaCoolDown : public ArenaSession {};
class ArenaChallenge : public ArenaSession {};
class ArenaRows : public ArenaSession {};

// ---- the award markup ----

TEST_F(ArenaAward, MarkupTable)
{
    const std::string diamond = runs("钻石", 50);
    const struct {
        const char* award;
        std::string markup;
    } cases[] = {
        {"10000_1001_50|30000_2005_2", "<p>" + diamond + runs("竞技宝箱", 2) + "</p>"},
        {"1_2_3_4", "<p></p>"},
        {"||10000_1001_5|", "<p>" + runs("钻石", 5) + "</p>"},
        {"10000__1001_5", "<p>" + runs("钻石", 5) + "</p>"},
        {"abc_1_2", "<p></p>"},
        {"abc", "<p></p>"},
        {" 10000_1002_7", "<p>" + runs("金币", 7) + "</p>"},
        {"19999_1011_3", "<p>" + runs("荣誉值", 3) + "</p>"},
        {"20000_1001_5", "<p></p>"},
        {"29999_1001_5", "<p></p>"},
        {"-10000_1001_5", "<p></p>"},
        {"10000_4242_9", "<p>" + runs("", 9) + "</p>"},
        {"30000_424242_1", "<p></p>"},
        {"10000_1001_5|30000", "<p>" + runs("钻石", 5) + "</p>"},
        {"10000_1001_99999999999", "<p>" + runs("钻石", 2147483647) + "</p>"},
        {"10000_1001_-3", "<p>" + runs("钻石", -3) + "</p>"},
        {"", ""},
        {"|||", ""},
        {"_|_", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CArenaPage::parseAwardInfo(c.award), c.markup) << '"' << c.award << '"';
    }
}

// 64 KiB of separators from the server: nothing kept, and one pass (a quadratic scan of this
// many separators takes minutes, far past the bound).
TEST_F(ArenaAward, SeparatorFloodIsLinear)
{
    std::string flood;
    for (int i = 0; i < 32 * 1024; ++i) {
        flood += "|_";
    }
    const std::string tail = flood + "10000_1001_1";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CArenaPage::parseAwardInfo(flood), "");
    EXPECT_EQ(CArenaPage::parseAwardInfo(std::string(64 * 1024, '_')), "");
    EXPECT_EQ(CArenaPage::parseAwardInfo(tail), "<p>" + runs("钻石", 1) + "</p>");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
}

// ---- the page ----

// The home page's button opens it below no fight gate; the request, its flags, the page's own
// facts and its touch handler; closing sends event 39 and withdraws the replies.
TEST_F(ArenaPageTest, OpensFromTheHomePageAndCloses)
{
    FakeGameServer server;
    enterWith(server);
    CMainFrame* home = homePage();
    ASSERT_NE(home, nullptr);
    CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
    me->setFight(999);
    CCControlButton* button = clienttest::buttonTagged(home, 2);
    ASSERT_NE(button, nullptr);
    std::string lines = drive("tap @" + std::to_string(centreOf(button).x) + "," + std::to_string(centreOf(button).y));
    EXPECT_NE(lines.find("text=战力小于1000，不能进竞技场！"), std::string::npos) << lines;
    EXPECT_EQ(arenaPage(), nullptr);

    me->setFight(3000);
    lines = drive("tap @" + std::to_string(centreOf(button).x) + "," + std::to_string(centreOf(button).y));
    EXPECT_NE(lines.find("send cmd=90001 overlay=1 resend=1 text {version: 0}"), std::string::npos) << lines;
    CArenaPage* page = arenaPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTag(), CCB_ID_ARENA_PAGE);
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(CArenaPage::kInfoRequest), 1);
    deliver(server, CArenaPage::kInfoReply, infoReply(125000, 3, 7, "10000_1001_50|30000_2005_2"));
    EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(CArenaPage::kInfoRequest), 0);

    EXPECT_EQ(textOf(page->getLvNameLabel()), "Lv.10 " + me->getName());
    EXPECT_EQ(textOf(page->getPowerLabel()), "3000");
    EXPECT_EQ(page->getPortraitFile(), FormatString("head_%d%02d.png", me->getSex(), me->getRace()));
    EXPECT_EQ(textOf(page->getRankLabel()), "7");
    EXPECT_EQ(textOf(page->getRemainTimesLabel()), "3");
    ASSERT_NE(page->getAwardLabel(), nullptr);
    EXPECT_EQ(std::string(page->getAwardLabel()->getString()), "<p>" + runs("钻石", 50) + runs("竞技宝箱", 2) + "</p>");
    EXPECT_EQ(page->getArenaRowCount(), 3);
    EXPECT_FALSE(page->getArenaTab()->isEnabled());
    EXPECT_TRUE(page->getRankTab()->isEnabled());
    // A delegate at -1 that swallows, yet claims nothing: touches reach what lies under it.
    EXPECT_EQ(handlerOf(page), std::make_pair(CArenaPage::kTouchPriority, true));
    EXPECT_FALSE(page->ccTouchBegan(nullptr, nullptr));

    // Help topic 5, the honor exchange.
    drive("tap CArenaPage.onClickHelp");
    ASSERT_NE(inScene<CHelp>(), nullptr);
    inScene<CHelp>()->removeFromParentAndCleanup(true);

    struct Closed : CNotificationDelegate {
        int seen = 0;
        void notifyEvent(NOTIFY_TYPE, void*) override { ++seen; }
    } closed;
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_PAGE_CLOSED, &closed);
    drive("tap CArenaPage.onClickClose");
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_PAGE_CLOSED, &closed);
    EXPECT_EQ(closed.seen, 1);
    EXPECT_EQ(arenaPage(), nullptr);
    // Replies after closing reach no page.
    deliver(server, CArenaPage::kInfoReply, infoReply(5000, 1, 1));
    deliver(server, CArenaPage::kRankReply, opponent(1, 1, 1));
}

// Info replies as a table: the countdown text or none, the challenges left, the tip, and an
// empty award that keeps the text before it.
TEST_F(ArenaPageTest, InfoReplyTable)
{
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, "");
    ASSERT_NE(page, nullptr);
    const struct {
        long long remainMs;
        int fights;
        int rank;
        const char* award;
        const char* countdown; // null: hidden
        bool tip;
        std::string markup;
    } cases[] = {
        {0, 0, 1, "10000_1001_50", nullptr, true, "<p>" + runs("钻石", 50) + "</p>"},
        {999, 3, 7, "", nullptr, false, "<p>" + runs("钻石", 50) + "</p>"},
        {1000, 3, 7, "10000_1002_7", "距离下次挑战剩余时间: 00:01", false, "<p>" + runs("金币", 7) + "</p>"},
        {125000, 3, 1, "", "距离下次挑战剩余时间: 02:05", true, "<p>" + runs("金币", 7) + "</p>"},
        {125999, 3, 7, "", "距离下次挑战剩余时间: 02:05", false, "<p>" + runs("金币", 7) + "</p>"},
        {6000000, 3, 7, "", "距离下次挑战剩余时间: 100:00", false, "<p>" + runs("金币", 7) + "</p>"},
        {-5000, 3, 7, "", nullptr, false, "<p>" + runs("金币", 7) + "</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remainMs << " ms, rank " << c.rank);
        deliver(server, CArenaPage::kInfoReply, infoReply(c.remainMs, c.fights, c.rank, c.award));
        EXPECT_EQ(page->getRemainTimeLabel()->isVisible(), c.countdown != nullptr);
        if (c.countdown != nullptr) {
            EXPECT_EQ(textOf(page->getRemainTimeLabel()), c.countdown);
        }
        EXPECT_EQ(page->isCountingDown(), c.countdown != nullptr);
        EXPECT_EQ(textOf(page->getRemainTimesLabel()), std::to_string(c.fights));
        EXPECT_EQ(textOf(page->getRankLabel()), std::to_string(c.rank));
        EXPECT_EQ(page->getFirstTip()->isVisible(), c.tip);
        EXPECT_EQ(std::string(page->getAwardLabel()->getString()), c.markup);
        // Rows are live exactly when no cool-down runs.
        ASSERT_NE(opponentRow(page, 0), nullptr);
        EXPECT_EQ(opponentRow(page, 0)->isPKEnabled(), c.countdown == nullptr);
        EXPECT_EQ(opponentRow(page, 0)->getFightTime(), c.fights);
    }
}

// ---- the cool-down ----

// 1000 ms: "00:01", then one tick hides the label and rebuilds the rows live.
TEST_F(ArenaCoolDown, EndsAfterOneTickAndRowsGoLive)
{
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, infoReply(1000, 3, 7));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page->getRemainTimeLabel()), "距离下次挑战剩余时间: 00:01");
    ASSERT_NE(opponentRow(page, 1), nullptr);
    EXPECT_FALSE(opponentRow(page, 1)->isPKEnabled());
    const int built = page->getBuiltRowCount();
    runFor(0.5);
    EXPECT_TRUE(page->getRemainTimeLabel()->isVisible());
    runFor(0.6);
    EXPECT_FALSE(page->getRemainTimeLabel()->isVisible());
    EXPECT_FALSE(page->isCountingDown());
    EXPECT_EQ(page->getBuiltRowCount(), built + 3);
    for (unsigned int i = 0; i < 3; ++i) {
        ASSERT_NE(opponentRow(page, i), nullptr);
        EXPECT_TRUE(opponentRow(page, i)->isPKEnabled()) << i;
    }
    EXPECT_EQ(page->getCoolDownLeft(), 0);
}

// Time in the background counts through the time of day; a foreground alone adds nothing, and
// a clock set back never adds time.
TEST_F(ArenaCoolDown, BackgroundForegroundAndClockTable)
{
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, infoReply(60000, 3, 7));
    ASSERT_NE(page, nullptr);
    const struct {
        const char* what;
        const char* commands;
        long long leftAfter; // -1: over, label hidden and rows live
        const char* text;
    } cases[] = {
        {"foreground with no background", "foreground", 60, "距离下次挑战剩余时间: 01:00"},
        {"clock set back 30 s", "wall -30", 60, "距离下次挑战剩余时间: 01:00"},
        {"20 s away", "background; wall 20; foreground", 40, "距离下次挑战剩余时间: 00:40"},
        {"90 s away", "background; wall 90; foreground", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deliver(server, CArenaPage::kInfoReply, infoReply(60000, 3, 7));
        // The reply and its delivery took 0.3 s of the cool-down.
        drive(c.commands);
        if (c.leftAfter >= 0) {
            EXPECT_EQ(textOf(page->getRemainTimeLabel()), c.text);
            EXPECT_LE(page->getCoolDownLeft(), c.leftAfter);
            EXPECT_GE(page->getCoolDownLeft(), c.leftAfter - 1);
            EXPECT_TRUE(page->getRemainTimeLabel()->isVisible());
            continue;
        }
        EXPECT_EQ(page->getCoolDownLeft(), 0);
        runFor(1.1);
        EXPECT_FALSE(page->getRemainTimeLabel()->isVisible());
        EXPECT_FALSE(page->isCountingDown());
        ASSERT_NE(opponentRow(page, 0), nullptr);
        EXPECT_TRUE(opponentRow(page, 0)->isPKEnabled());
    }
}

// ---- tabs, ranking, refresh and purchase ----

TEST_F(ArenaPageTest, TabsRankingRefreshAndPurchase)
{
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, infoReply(0, 3, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getFirstTip()->isVisible());

    // The ranking tab asks every time it is chosen and hides the tip; the chosen tab's button is
    // the disabled one, so choosing it twice in a row asks once.
    EXPECT_FALSE(page->getArenaTab()->isEnabled());
    EXPECT_TRUE(page->getRankTab()->isEnabled());
    for (int press = 1; press <= 2; ++press) {
        if (press == 2) {
            drive("tap CArenaPage.onArenaClick");
        }
        const std::string lines = drive("tap CArenaPage.onRankClick");
        EXPECT_NE(lines.find("send cmd=90003 overlay=1 resend=1 text {version: 0}"), std::string::npos) << lines;
        EXPECT_TRUE(
            runUntil([&] { return framesOf(server, CArenaPage::kRankRequest) == press; }, testsupport::kWaitSeconds));
        deliver(server, CArenaPage::kRankReply, opponent(8001, 1, 1, "sex: 2 race: 1"));
        EXPECT_FALSE(page->getRankTab()->isEnabled());
        EXPECT_TRUE(page->getArenaTab()->isEnabled());
    }
    EXPECT_FALSE(page->getFirstTip()->isVisible());
    EXPECT_EQ(page->getCurrentTab(), CArenaPage::kRankTab);
    // A press on the chosen (disabled) ranking tab asks nothing.
    tapAt(centreOf(page->getRankTab()));
    runFor(0.3);
    EXPECT_EQ(framesOf(server, CArenaPage::kRankRequest), 2);
    EXPECT_TRUE(page->getRankView()->isVisible());
    EXPECT_FALSE(page->getArenaView()->isVisible());
    deliver(server, CArenaPage::kRankReply,
            opponent(8001, 1, 1, "sex: 2 race: 1") + opponent(57, 3, 2) + opponent(8003, 1, 3) + opponent(8004, 1, 4));
    EXPECT_EQ(page->getRankRowCount(), 4);
    ASSERT_NE(rankRow(page, 3), nullptr);
    // No rows: the count goes to 0 and nothing is rebuilt.
    const int built = page->getBuiltRowCount();
    deliver(server, CArenaPage::kRankReply, "");
    EXPECT_EQ(page->getRankRowCount(), 0);
    EXPECT_EQ(page->getBuiltRowCount(), built);

    // Back to the arena: no request; the tip for rank 1 again.
    const int asked = framesOf(server, CArenaPage::kInfoRequest);
    const std::string lines = drive("tap CArenaPage.onArenaClick");
    EXPECT_EQ(lines.find("send cmd="), std::string::npos) << lines;
    EXPECT_EQ(framesOf(server, CArenaPage::kInfoRequest), asked);
    EXPECT_TRUE(page->getFirstTip()->isVisible());
    EXPECT_TRUE(page->getArenaView()->isVisible());

    // Refresh: overlay only; no opponents keeps the old rows; two replace three.
    const std::string refresh = drive("tap CArenaPage.onRefreshClick");
    EXPECT_NE(refresh.find("send cmd=90005 overlay=1 resend=0 text {version: 0}"), std::string::npos) << refresh;
    deliver(server, CArenaPage::kRefreshReply, "");
    EXPECT_EQ(page->getArenaRowCount(), 3);
    EXPECT_EQ(page->getArenaTable()->numberOfCells(), 3u);
    deliver(server, CArenaPage::kRefreshReply, opponent(9001, 1, 11) + opponent(9002, 1, 12));
    EXPECT_EQ(page->getArenaRowCount(), 2);
    EXPECT_EQ(page->getArenaTable()->numberOfCells(), 2u);
    EXPECT_EQ(textOf(opponentRow(page, 1)->getRankLabel()), "12");

    // The page's purchase: Cancel sends nothing, OK sends 90007 with the overlay; the reply's
    // count reaches every row.
    drive("tap CArenaPage.onBuyTimesClick");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getTitleLabel()), CArenaPage::kBuyTitle);
    EXPECT_EQ(textOf(box->getContentLabel()), CArenaPage::kBuyText);
    drive("tap box:cancel");
    EXPECT_EQ(framesOf(server, CArenaPage::kBuyRequest), 0);
    drive("tap CArenaPage.onBuyTimesClick");
    const std::string bought = drive("tap box:ok");
    EXPECT_NE(bought.find("send cmd=90007 overlay=1 resend=0 text {version: 0}"), std::string::npos) << bought;
    deliver(server, CArenaPage::kBuyReply, "count: 4");
    EXPECT_EQ(textOf(page->getRemainTimesLabel()), "4");
    EXPECT_EQ(opponentRow(page, 0)->getFightTime(), 4);
}

// ---- the challenge ----

// By type: the request's monsterId; sent without the overlay, then the battle page with its log.
TEST_F(ArenaChallenge, ByType)
{
    FakeGameServer server;
    enterWith(server);
    const struct {
        unsigned int row;
        const char* request;
    } cases[] = {
        {0, "send cmd=90009 overlay=0 resend=0 text {rank: 5 monsterId: 0}"},
        {1, "send cmd=90009 overlay=0 resend=0 text {rank: 7 monsterId: 57}"},
        {2, "send cmd=90009 overlay=0 resend=0 text {rank: 9}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        CArenaPage* page = openArena(server, infoReply(0, 3, 7));
        ASSERT_NE(page, nullptr);
        auto* battle = dynamic_cast<CBattlePage*>(CMainScene::running()->getBattlePage());
        ASSERT_NE(battle, nullptr);
        const int before = framesOf(server, CArenaContent::kChallengeRequest);
        const std::string lines =
            drive("tap CArenaPage.list_node@" + std::to_string(c.row) + ".onChallengePlayerClick");
        EXPECT_NE(lines.find(c.request), std::string::npos) << lines;
        EXPECT_EQ(CNetworkCenter::getInstance()->getLoadingCount(CArenaContent::kChallengeRequest), 0);
        EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
        EXPECT_TRUE(runUntil([&] { return framesOf(server, CArenaContent::kChallengeRequest) > before; },
                             testsupport::kWaitSeconds));
        // The switch removed the home page and the arena with it; the battle page shows its log.
        runFor(0.3);
        EXPECT_EQ(homePage(), nullptr);
        EXPECT_TRUE(battle->isVisible());
        EXPECT_FALSE(battle->isChatMode());
    }
}

// By state: a cool-down toasts and sends nothing (also in a row built during it, after it ended);
// no challenge left opens the buy box, whose Cancel sends nothing and OK sends 90007.
TEST_F(ArenaChallenge, ByStateAndDragGuard)
{
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, infoReply(60000, 3, 7));
    ASSERT_NE(page, nullptr);
    std::string lines = drive("tap CArenaPage.list_node@1.onChallengePlayerClick");
    EXPECT_NE(lines.find("toast_shown seconds=2 colour=255,255,255 text=时间未到，请稍后挑战！"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("send cmd="), std::string::npos) << lines;
    // A row built during the cool-down keeps its snapshot once the time is up, until a rebuild.
    CArenaContent* stale = opponentRow(page, 1);
    ASSERT_NE(stale, nullptr);
    dropPopups();
    s_wallOffsetMicros += 61LL * 1000000;
    EXPECT_EQ(page->getCoolDownLeft(), 0);
    stale->onChallengePlayerClick(nullptr, CCControlEventTouchUpInside);
    EXPECT_EQ(toastText(), CArenaContent::kCoolDownToast);
    runFor(1.1);
    EXPECT_EQ(framesOf(server, CArenaContent::kChallengeRequest), 0);

    // None left: the box; Cancel, then OK.
    dropPopups();
    deliver(server, CArenaPage::kInfoReply, infoReply(0, 0, 7));
    drive("tap CArenaPage.list_node@0.onChallengePlayerClick");
    auto* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getTitleLabel()), CArenaContent::kBuyTitle);
    EXPECT_EQ(textOf(box->getContentLabel()), CArenaContent::kBuyText);
    EXPECT_EQ(page->getBuyDialogId(), CDialog::getDialogId());
    drive("tap box:cancel");
    EXPECT_EQ(framesOf(server, CArenaPage::kBuyRequest), 0);
    drive("tap CArenaPage.list_node@0.onChallengePlayerClick");
    lines = drive("tap box:ok");
    EXPECT_NE(lines.find("send cmd=90007 overlay=1 resend=0 text {version: 0}"), std::string::npos) << lines;
    EXPECT_EQ(framesOf(server, CArenaContent::kChallengeRequest), 0);

    // A drag across the button scrolls the list and sends nothing.
    std::string six;
    for (int i = 0; i < 6; ++i) {
        six += opponent(7100 + i, 1, 20 + i);
    }
    deliver(server, CArenaPage::kInfoReply, infoReply(0, 3, 7, "", six));
    CCNode* button = namedNode(opponentRow(page, 1), "onChallengePlayerClick");
    ASSERT_NE(button, nullptr);
    const CCPoint start = centreOf(button);
    touch(0, start);
    frame();
    for (int step = 1; step <= 6; ++step) {
        touch(1, CCPoint(start.x, start.y + 15.0f * static_cast<float>(step)));
        frame();
    }
    touch(2, CCPoint(start.x, start.y + 90.0f));
    runFor(0.5);
    EXPECT_EQ(framesOf(server, CArenaContent::kChallengeRequest), 0);
    EXPECT_NE(arenaPage(), nullptr);
}

// A row's buy box belongs to the page: rows rebuilt while it is open (an info, refresh or late buy
// reply, the cool-down's end) leave its OK buying once, and the box's text is the row's.
TEST_F(ArenaChallenge, BuyBoxOutlivesItsRow)
{
    // The server answers no purchase by itself: each reply is delivered by the case.
    FakeGameServer server;
    enterWith(server);
    CArenaPage* page = openArena(server, infoReply(0, 0, 7));
    ASSERT_NE(page, nullptr);
    const struct {
        const char* what;
        std::function<void()> beforeTheBox;
        std::function<void()> rebuild;
    } cases[] = {
        {"an info reply", [] {}, [&] { deliver(server, CArenaPage::kInfoReply, infoReply(0, 0, 7)); }},
        {"a refresh reply", [] {},
         [&] { deliver(server, CArenaPage::kRefreshReply, opponent(9001, 1, 11) + opponent(9002, 1, 12)); }},
        {"a late buy reply",
         [&] {
             // The page's own purchase, answered only after its time-out.
             drive("tap CArenaPage.onBuyTimesClick; tap box:ok");
             EXPECT_TRUE(runUntil([&] { return sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; }, 20.0, 0.1));
         },
         [&] { deliver(server, CArenaPage::kBuyReply, "count: 0"); }},
        {"the cool-down's end", [] {},
         [&] {
             deliver(server, CArenaPage::kInfoReply, infoReply(1000, 0, 7));
             runFor(1.5);
             EXPECT_FALSE(page->isCountingDown());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.beforeTheBox();
        const int bought = framesOf(server, CArenaPage::kBuyRequest);
        const int built = page->getBuiltRowCount();
        drive("tap CArenaPage.list_node@0.onChallengePlayerClick");
        CMessageBox* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getTitleLabel()), CArenaContent::kBuyTitle);
        EXPECT_EQ(textOf(box->getContentLabel()), CArenaContent::kBuyText);
        c.rebuild();
        EXPECT_GT(page->getBuiltRowCount(), built);
        ASSERT_EQ(inScene<CMessageBox>(), box);
        const std::string lines = drive("tap box:ok");
        EXPECT_NE(lines.find("send cmd=90007 overlay=1 resend=0 text {version: 0}"), std::string::npos) << lines;
        EXPECT_TRUE(runUntil([&] { return framesOf(server, CArenaPage::kBuyRequest) == bought + 1; },
                             testsupport::kWaitSeconds));
        deliver(server, CArenaPage::kBuyReply, "count: 0");
        EXPECT_EQ(inScene<CMessageBox>(), nullptr);
        EXPECT_EQ(framesOf(server, CArenaContent::kChallengeRequest), 0);
    }
}

// Without a main scene the request still goes out and nothing switches.
TEST_F(ArenaChallenge, WithoutAMainSceneOnlySends)
{
    FakeGameServer server;
    enterWith(server);
    auto* row =
        dynamic_cast<CArenaContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ARENA_CONTENT, nullptr, nullptr));
    ASSERT_NE(row, nullptr);
    row->retain();
    AreanFightInfo info;
    info.set_playerid(57);
    info.set_level(40);
    info.set_name("石魔卫士");
    info.set_rank(7);
    info.set_fightvalue(4000);
    info.set_type(3);
    row->setInfo(info);
    row->setFightTime(1);
    row->enablePK(true);
    CMainScene* scene = CMainScene::running();
    ASSERT_NE(scene, nullptr);
    scene->retain();
    scene->removeFromParentAndCleanup(false);
    row->onChallengePlayerClick(nullptr, CCControlEventTouchUpInside);
    ASSERT_TRUE(
        runUntil([&] { return framesOf(server, CArenaContent::kChallengeRequest) == 1; }, testsupport::kWaitSeconds));
    EXPECT_EQ(lastRequest<ArenaBattle>(server, CArenaContent::kChallengeRequest).monsterid(), 57);
    CScenseManager::getInstance()->pushUI(scene, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE);
    scene->release();
    row->release();
}

// ---- the rows ----

TEST_F(ArenaRows, NamesPortraitsMedalsAndPlayerButtons)
{
    FakeGameServer server;
    enterWith(server);
    const ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    const std::string mo = "[" + texts->roleRace(2) + "族]";
    const struct {
        std::string extra;
        int type;
        long long id;
        std::string name;
        std::string portrait;
    } cases[] = {
        {"sex: 1 race: 2 job: 5 job: 9", 1, 7001, "<font color=#ff0000>x" + mo + "[影锋客/幽踪侠]", "head_102.png"},
        {"sex: 2 race: 2", 1, 7002, "<font color=#ff0000>x" + mo, "head_202.png"},
        {"sex: 1 race: 2 job: 5 job: 13 job: 9", 1, 7003, "<font color=#ff0000>x" + mo + "[影锋客/幽踪侠]",
         "head_102.png"},
        {"sex: 1 race: 2 job: 5", 3, 57, "<font color=#ff0000>x", "m_57.png"},
        {"sex: 1 race: 2 job: 5", 2, 7005, "<font color=#ff0000>x", ""},
    };
    std::string rows;
    for (const auto& c : cases) {
        rows += "areanFightInfo { playerId: " + std::to_string(c.id) +
                " level: 33 name: \"<font color=#ff0000>x\" rank: 4 fightValue: 4321 type: " + std::to_string(c.type) +
                " " + c.extra + " }";
    }
    CArenaPage* page = openArena(server, infoReply(0, 3, 7, "", rows));
    ASSERT_NE(page, nullptr);
    for (unsigned int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        showRow(page->getArenaTable(), i);
        CArenaContent* row = opponentRow(page, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->getNameLabel()), cases[i].name);
        EXPECT_EQ(textOf(row->getLevelLabel()), "Lv.33");
        EXPECT_EQ(textOf(row->getRankLabel()), "4");
        EXPECT_EQ(textOf(row->getPowerLabel()), "4321");
        EXPECT_EQ(row->getPortraitFile(), cases[i].portrait);
    }

    // The opponent row's player button: a non-player toasts, a player opens his profile.
    std::string lines = drive("tap CArenaPage.list_node@3.onPlayerInfo");
    EXPECT_NE(lines.find("toast_shown seconds=1 colour=255,255,255 text=我是NPC，不可以点我！"), std::string::npos)
        << lines;
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    drive("tap CArenaPage.list_node@0.onPlayerInfo");
    ASSERT_NE(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    ASSERT_TRUE(
        runUntil([&] { return framesOf(server, CArenaViewEquipmentPopUp::kRequest) == 1; }, testsupport::kWaitSeconds));
    EXPECT_EQ(lastRequest<OPPlayerGetInfo>(server, CArenaViewEquipmentPopUp::kRequest).playerid(), 7001);
    inScene<CArenaViewEquipmentPopUp>()->removeFromParentAndCleanup(true);
    // The profile's request is not answered here: its overlay goes with a stand-in reply.
    server.pushBody(CArenaViewEquipmentPopUp::kReply, std::string());
    runFor(0.3);

    // Ranking medals: 1 to 3 the frames, 4 the layout's (hidden) medal.
    drive("tap CArenaPage.onRankClick");
    deliver(server, CArenaPage::kRankReply,
            opponent(8001, 1, 1, "sex: 2 race: 1") + opponent(57, 3, 2) + opponent(8003, 1, 3) + opponent(8004, 2, 4));
    const char* medals[] = {"img_178.png", "img_179.png", "img_180.png", ""};
    for (unsigned int i = 0; i < 4; ++i) {
        CArenaRankingContent* row = rankRow(page, i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->getMedalFrame(), medals[i]) << i;
        EXPECT_EQ(row->getMedal()->isVisible(), i < 3) << i;
    }
    EXPECT_EQ(rankRow(page, 0)->getPortraitFile(), "head_201.png");
    EXPECT_EQ(rankRow(page, 1)->getPortraitFile(), "m_57.png");
    EXPECT_EQ(textOf(rankRow(page, 1)->getNameLabel()), "守卫2");

    // The ranking row's player buttons likewise.
    lines = drive("tap CArenaPage.rank_list_node@1.onPlayerInfo");
    EXPECT_NE(lines.find("toast_shown seconds=1 colour=255,255,255 text=我是NPC，不可以点我！"), std::string::npos)
        << lines;
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    drive("tap CArenaPage.rank_list_node@0.onPlayerInfo");
    ASSERT_NE(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    ASSERT_TRUE(
        runUntil([&] { return framesOf(server, CArenaViewEquipmentPopUp::kRequest) == 2; }, testsupport::kWaitSeconds));
    EXPECT_EQ(lastRequest<OPPlayerGetInfo>(server, CArenaViewEquipmentPopUp::kRequest).playerid(), 8001);
}
