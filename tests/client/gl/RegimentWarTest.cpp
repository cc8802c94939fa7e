// The team war page and its team popup through the running application logged in to the
// in-process fake game server: the page opened by the home page's button and its reply, the four
// situations, the countdown on the frames' and the wall's clock, the team requests with their
// diamond checks and boxes, the popup's member list, kick and profile, and its touches.
#include "BoxAnswers.h"
#include "DriverLines.h"
#include "GameSession.h"

#include "Activities/CRegimentWarMember.h"
#include "Activities/CRegimentWarPage.h"
#include "Frame/MessageBox.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Gifts/CHonorExchangePopup.h"
#include "Main/CMainFrame.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "BattleTeam.pb.h"
#include "pb/MessageText.h"

#include <google/protobuf/text_format.h>

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using fakenet::FakeGameServer;

namespace {

CPlayerData* regimentWarPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

std::string body(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string member(long long id, const std::string& name, int fight, bool leader, const std::string& skills = "")
{
    return "teamMemberInfo { playerId: " + std::to_string(id) + " figthValue: " + std::to_string(fight) + " name: \"" +
           name + "\" raceId: 1 isLeader: " + (leader ? "true" : "false") + skills + " sex: 1 }";
}

bool shown(CCNode* node)
{
    return node != nullptr && node->isVisible();
}

class RegimentWar : public clienttest::GameSessionTest {
protected:
    static CMainFrame* homePage() { return clienttest::runningHomePage(); }
    static CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    static CCNode* mainView() { return homePage()->getMember("mainView"); }
    static CRegimentWarPage* page()
    {
        return pageSlot() != nullptr
                   ? dynamic_cast<CRegimentWarPage*>(pageSlot()->getChildByTag(CCB_ID_REGIMENT_WAR_PAGE))
                   : nullptr;
    }
    static CRegimentWarMember* popup()
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(pageSlot()->getChildren(), child)
        {
            if (auto* found = dynamic_cast<CRegimentWarMember*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropToast()
    {
        while (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
    }
    // Logged in with the team info the server answers on the home page's team war button.
    void enter(FakeGameServer& server, const std::string& teamInfo)
    {
        server.replyBody(150001, 150002, body(150002, teamInfo));
        enterGame(server);
        ASSERT_NE(homePage(), nullptr);
        regimentWarPlayer()->setFight(1500);
        regimentWarPlayer()->setGolden(1000);
    }
    // The page as the main frame builds it, from a team info of our own.
    CRegimentWarPage* showPage(const std::string& teamInfo)
    {
        OPTeamInfoRet info;
        EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(teamInfo, &info)) << teamInfo;
        auto* built = dynamic_cast<CRegimentWarPage*>(
            homePage()->importLayer(reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_REGIMENT_WAR_PAGE)), nullptr));
        if (built != nullptr) {
            built->updateInfor(info);
        }
        frame();
        return built;
    }
    void tap(CCNode* node)
    {
        ASSERT_NE(node, nullptr);
        tapAt(centreOf(node));
    }
    // The manage button's popup with the list answered by `members`.
    CRegimentWarMember* openPopup(FakeGameServer& server, const std::string& members)
    {
        server.replyBody(150007, 150008, body(150008, members));
        CRegimentWarPage* shownPage = showPage("status: false isAdd: true isLeader: true time: 0");
        EXPECT_NE(shownPage, nullptr);
        if (shownPage == nullptr) {
            return nullptr;
        }
        tap(shownPage->getManageButton());
        if (CRegimentWarMember* early = popup()) {
            m_firstTotal = textOf(early->getFightLabel());
        }
        EXPECT_TRUE(server.waitForFrame(150007, testsupport::kWaitLimit));
        EXPECT_TRUE(overlayGone());
        frame();
        return popup();
    }
    // Team war requests the server has had (the heartbeat goes on beside them).
    static size_t framesSent(FakeGameServer& server)
    {
        size_t n = 0;
        for (const auto& f : server.frames()) {
            n += f.commandId >= 150001 && f.commandId <= 150014;
        }
        return n;
    }
    // The total label of the popup right after it opened, before its list came.
    std::string m_firstTotal;
};

} // namespace

TEST_F(RegimentWar, TheHomeButtonOpensThePageWithTheServersTeamInfo)
{
    FakeGameServer server;
    enter(server, "status: false isAdd: false time: 3725");
    const size_t before = CNotificationCenter::getInstance()->recordCount(NOTIFY_PAGE_CLOSED);
    const size_t receivers = CNetworkCenter::getInstance()->getDelegateCount();
    drive("tap CMainFrame.buttonGroupCol#6");
    ASSERT_TRUE(runUntil([this] { return page() != nullptr; }, testsupport::kWaitSeconds));
    CRegimentWarPage* shownPage = page();
    ASSERT_NE(shownPage, nullptr);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), "01 : 02 : 05");
    EXPECT_FLOAT_EQ(shownPage->getTimeLabel()->getFontSize(), CRegimentWarPage::kCountdownFontSize);
    EXPECT_TRUE(shown(shownPage->getJoinButton()));
    EXPECT_TRUE(shown(shownPage->getCreateButton()));
    EXPECT_FALSE(mainView()->isVisible());
    // What a player taps on the page.
    const std::string reach = drive("reach");
    for (const char* name : {"onClickHelp", "onClickJoin", "onClickCreateTeam", "onHonorClicked", "onClickClose"}) {
        bool ok = false;
        for (const std::string& line : clienttest::linesWith(reach, "reach ")) {
            ok = ok || (line.find(name) != std::string::npos && line.substr(line.size() - 3) == " ok");
        }
        EXPECT_TRUE(ok) << name << "\n" << reach;
    }
    // Help topic 3 and the honor exchange.
    drive("tap CRegimentWarPage.onClickHelp");
    ASSERT_NE(inScene<CHelp>(), nullptr);
    while (CHelp* help = inScene<CHelp>()) {
        help->removeFromParentAndCleanup(true);
    }
    drive("tap CRegimentWarPage.onHonorClicked");
    ASSERT_NE(inScene<CHonorExchangePopup>(), nullptr);
    while (CHonorExchangePopup* honor = inScene<CHonorExchangePopup>()) {
        honor->removeFromParentAndCleanup(true);
    }
    frame();
    // Close: event 39, the home page's own view back, and the page's registrations gone.
    drive("tap CRegimentWarPage.onClickClose");
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(mainView()->isVisible());
    EXPECT_EQ(CNotificationCenter::getInstance()->recordCount(NOTIFY_PAGE_CLOSED), before);
    EXPECT_EQ(CNetworkCenter::getInstance()->getDelegateCount(), receivers);
}

TEST_F(RegimentWar, EachSituationShowsItsButtonsAndTexts)
{
    FakeGameServer server;
    enter(server, "status: false");
    const struct {
        const char* info;
        bool join, create, leave, manage, wait;
        const char* waitText;
        const char* title;
        const char* time;
    } cases[] = {
        {"status: true isAdd: true isLeader: true count: 4", false, false, false, false, false, "",
         "比赛进行中，请耐心等待！", "正在进行第4轮比赛"},
        {"status: true count: 1", false, false, false, false, false, "", "比赛进行中，请耐心等待！",
         "正在进行第1轮比赛"},
        {"status: false isAdd: false time: 3725", true, true, false, false, false, "", nullptr, "01 : 02 : 05"},
        {"status: false isAdd: true isLeader: false time: 59", false, false, true, false, true, "耐心等待分配", nullptr,
         "00 : 00 : 59"},
        {"status: false isAdd: true isLeader: true time: 86399", false, false, false, true, true,
         "你是队长，请管理你的队员", nullptr, "23 : 59 : 59"},
        // No time: the layout's text stays, nothing counts.
        {"status: false isAdd: false time: 0", true, true, false, false, false, "", nullptr, "--:--:--"},
        {"status: false isAdd: false time: -5", true, true, false, false, false, "", nullptr, "--:--:--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        CRegimentWarPage* shownPage = showPage(c.info);
        ASSERT_NE(shownPage, nullptr);
        const std::string layoutTitle = "距离下一场比赛开始还有";
        EXPECT_EQ(shown(shownPage->getJoinButton()), c.join);
        EXPECT_EQ(shown(shownPage->getCreateButton()), c.create);
        EXPECT_EQ(shown(shownPage->getLeaveButton()), c.leave);
        EXPECT_EQ(shown(shownPage->getManageButton()), c.manage);
        EXPECT_EQ(shown(shownPage->getWaitPanel()), c.wait);
        EXPECT_EQ(shown(shownPage->getWaitLabel()), c.wait);
        if (c.wait) {
            EXPECT_EQ(textOf(shownPage->getWaitLabel()), c.waitText);
        }
        EXPECT_EQ(textOf(shownPage->getTitleLabel()), c.title != nullptr ? c.title : layoutTitle);
        EXPECT_EQ(textOf(shownPage->getTimeLabel()), c.time);
        const bool running = std::string(c.info).find("status: true") != std::string::npos;
        if (running) {
            EXPECT_FLOAT_EQ(shownPage->getTimeLabel()->getFontSize(), CRegimentWarPage::kRoundFontSize);
        }
        EXPECT_EQ(shownPage->isCounting(), !running && c.time[0] != '-');
    }
}

TEST_F(RegimentWar, TheCountdownFollowsTheWallClockAndStopsAtZero)
{
    FakeGameServer server;
    enter(server, "status: false");
    CRegimentWarPage* shownPage = showPage("status: false isAdd: false time: 3725");
    ASSERT_NE(shownPage, nullptr);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), "01 : 02 : 05");
    runFor(5.0, 0.25);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), "01 : 02 : 00");
    // A minute in the background (no frames) counts; a clock set back adds nothing.
    drive("background; wall 60; foreground");
    runFor(1.0, 0.25);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), "01 : 00 : 59");
    // Set back ten minutes: what is left never grows, and the count goes on.
    drive("wall -600");
    runFor(1.0, 0.25);
    const int afterSetBack = shownPage->getTeamInfo().time();
    EXPECT_LE(afterSetBack, 3659);
    EXPECT_GE(afterSetBack, 3658);
    runFor(2.0, 0.25);
    EXPECT_LT(shownPage->getTeamInfo().time(), afterSetBack);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), CRegimentWarPage::countdownText(shownPage->getTeamInfo().time()));

    // A three-second count ends at zero and stops there without asking the server.
    shownPage = showPage("status: false isAdd: true time: 3");
    const size_t sent = framesSent(server);
    const std::vector<std::string> expected = {"00 : 00 : 03", "00 : 00 : 02", "00 : 00 : 01", "00 : 00 : 00"};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(textOf(shownPage->getTimeLabel()), expected[i]) << i;
        runFor(1.0, 0.25);
    }
    EXPECT_FALSE(shownPage->isCounting());
    runFor(3.0, 0.25);
    EXPECT_EQ(textOf(shownPage->getTimeLabel()), "00 : 00 : 00");
    EXPECT_EQ(shownPage->getTeamInfo().time(), 0);
    EXPECT_EQ(framesSent(server), sent);
}

TEST_F(RegimentWar, TeamRequestsCheckDiamondsAndActOnRepliesWithTheirVersion)
{
    FakeGameServer server;
    server.replyBody(150003, 150004, body(150004, "version: 1"));
    server.replyBody(150013, 150014, body(150014, "version: 1"));
    server.replyBody(150005, 150006, body(150006, "version: 1"));
    enter(server, "status: false");
    CRegimentWarPage* shownPage = showPage("status: false isAdd: false time: 600");
    ASSERT_NE(shownPage, nullptr);

    // Create: 49 diamonds is a toast and nothing else; 50 the box, whose Cancel sends nothing.
    regimentWarPlayer()->setGolden(49);
    tap(shownPage->getCreateButton());
    EXPECT_EQ(toastText(), "你的钻石不足");
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    dropToast();
    regimentWarPlayer()->setGolden(50);
    tap(shownPage->getCreateButton());
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "需要花费50钻石，继续么？");
    EXPECT_EQ(box->getFlags(), CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL);
    tap(box->getButton(CMessageBox::BUTTON_CANCEL));
    runFor(0.5);
    EXPECT_EQ(framesOf(server, 150005), 0);

    // Join, leave and create, each reply with its version.
    CBubbleCenter::getInstance()->setTeamFightBubbleVisible(true);
    tap(shownPage->getJoinButton());
    ASSERT_TRUE(server.waitForFrame(150003, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_TRUE(shown(shownPage->getLeaveButton()));
    EXPECT_FALSE(shown(shownPage->getJoinButton()));
    EXPECT_EQ(textOf(shownPage->getWaitLabel()), "耐心等待分配");
    EXPECT_FALSE(CBubbleCenter::getInstance()->isTeamFightBubbleVisible());
    tap(shownPage->getLeaveButton());
    ASSERT_TRUE(server.waitForFrame(150013, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_TRUE(shown(shownPage->getJoinButton()));
    EXPECT_TRUE(shown(shownPage->getCreateButton()));
    EXPECT_FALSE(shown(shownPage->getWaitPanel()));
    CBubbleCenter::getInstance()->setTeamFightBubbleVisible(true);
    tap(shownPage->getCreateButton());
    box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    tap(box->getButton(CMessageBox::BUTTON_OK));
    ASSERT_TRUE(server.waitForFrame(150005, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_TRUE(shown(shownPage->getManageButton()));
    EXPECT_FALSE(shown(shownPage->getLeaveButton()));
    EXPECT_EQ(textOf(shownPage->getWaitLabel()), "你是队长，请管理你的队员");
    EXPECT_FALSE(CBubbleCenter::getInstance()->isTeamFightBubbleVisible());
    // The countdown and the title were left alone.
    EXPECT_TRUE(shownPage->isCounting());

    // A reply without its version (an empty body) changes nothing.
    server.pushBody(150014, "");
    runFor(0.5);
    EXPECT_TRUE(shown(shownPage->getManageButton()));
    EXPECT_FALSE(shown(shownPage->getJoinButton()));
}

// The team creation's and the kick's boxes spend diamonds on OK: an answer naming another box
// sends nothing, the box's own OK sends once, and that answer repeated sends nothing more.
TEST_F(RegimentWar, DiamondBoxesActOnlyOnTheirOwnOk)
{
    FakeGameServer server;
    server.replyBody(150005, 150006, body(150006, "version: 1"));
    server.replyBody(150009, 150010, body(150010, "targetPplayerId: 602"));
    enter(server, "status: false");
    using Shown = std::pair<CMessageBoxDelegate*, CCNode*>;
    const struct {
        const char* what;
        // The page and the button that opens its box.
        std::function<Shown()> show;
        int request;
    } cases[] = {
        {"team creation",
         [&] {
             CRegimentWarPage* shownPage = showPage("status: false isAdd: false time: 600");
             return Shown(shownPage, shownPage != nullptr ? shownPage->getCreateButton() : nullptr);
         },
         150005},
        {"kick",
         [&] {
             CRegimentWarMember* shownPopup =
                 openPopup(server, "maxNum: 5 " + member(601, "甲", 100, true) + member(602, "乙", 50, false));
             CRegimentWarMemberContent* row = shownPopup != nullptr ? shownPopup->rowAt(1) : nullptr;
             return Shown(shownPopup, row != nullptr ? row->getKickButton() : nullptr);
         },
         150009},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        regimentWarPlayer()->setGolden(1000);
        const Shown shownPage = c.show();
        ASSERT_NE(shownPage.first, nullptr);
        ASSERT_NE(shownPage.second, nullptr);
        clienttest::BoxAnswerRun run;
        run.open = [&] {
            tap(shownPage.second);
            return inScene<CMessageBox>();
        };
        run.tapOk = [&] {
            CMessageBox* box = inScene<CMessageBox>();
            ASSERT_NE(box, nullptr);
            tap(box->getButton(CMessageBox::BUTTON_OK));
        };
        run.acted = [&] { return framesOf(server, c.request); };
        run.settle = [&] {
            runFor(0.5);
            EXPECT_TRUE(overlayGone());
        };
        EXPECT_EQ(clienttest::boxAnswerCounts(shownPage.first, run), (std::vector<int>{0, 1, 1}));
    }
}

TEST_F(RegimentWar, TheTeamPopupListsSumsAndKicksMembers)
{
    FakeGameServer server;
    // The refresh answers in the list's own format (two rows of one player), and a kick of that
    // player comes back.
    server.replyBody(150011, 150012,
                     body(150008, "maxNum: 5 " + member(601, "队长甲", 5000, true) + member(602, "乙", 2000, false) +
                                      member(602, "乙", 2000, false)));
    server.replyBody(150009, 150010, body(150010, "targetPplayerId: 602"));
    enter(server, "status: false");
    regimentWarPlayer()->setName("%s%n");
    // Before the list arrives.
    server.delay(150007, 300);
    CRegimentWarMember* shownPopup =
        openPopup(server, "maxNum: 5 " + member(601, "队长甲", 4000, true, " skillIds: 101 skillIds: 999999") +
                              member(603, "<font color=#ff0000>x", 3000, false) + member(604, "%s%n", 2000, false));
    ASSERT_NE(shownPopup, nullptr);
    EXPECT_EQ(m_firstTotal, "0(0/0)");
    EXPECT_EQ(textOf(shownPopup->getNameLabel()), "%s%n的小队");
    EXPECT_EQ(textOf(shownPopup->getFightLabel()), "9000(3/5)");
    ASSERT_NE(shownPopup->getTable(), nullptr);
    EXPECT_EQ(shownPopup->getParent(), pageSlot());
    EXPECT_EQ(shownPopup->getZOrder(), page()->getZOrder() + 1);

    // Rows: names as written, the leader without a kick, skills only where found.
    const struct {
        const char* name;
        const char* role;
        const char* fight;
        bool kick;
        int skills;
    } rows[] = {
        {"队长甲", "队长", "战力: 4000", false, 1},
        {"<font color=#ff0000>x", "队员", "战力: 3000", true, 0},
        {"%s%n", "队员", "战力: 2000", true, 0},
    };
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CRegimentWarMemberContent* row = shownPopup->rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row->getNameLabel()), rows[i].name);
        EXPECT_EQ(textOf(row->getRoleLabel()), rows[i].role);
        EXPECT_EQ(textOf(row->getFightLabel()), rows[i].fight);
        EXPECT_EQ(shown(row->getKickButton()), rows[i].kick);
        int skills = 0;
        for (int k = 0; k < CRegimentWarMemberContent::kSkillSlots; ++k) {
            skills += shown(row->getSkill(k));
        }
        EXPECT_EQ(skills, rows[i].skills);
        EXPECT_EQ(row->getKickButton()->getTouchPriority(), CRegimentWarMember::kControlPriority);
    }

    // The kick: 19 diamonds is the toast, 20 the box and the request.
    regimentWarPlayer()->setGolden(19);
    tap(shownPopup->rowAt(1)->getKickButton());
    EXPECT_EQ(toastText(), "你的钻石不足");
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);
    EXPECT_EQ(shownPopup->getKickTarget(), 0);
    dropToast();

    // The refresh reply read as the list: one player in two rows.
    drive("tap CRegimentWarMember.onClickFresh");
    ASSERT_TRUE(server.waitForFrame(150011, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_EQ(textOf(shownPopup->getFightLabel()), "9000(3/5)");
    regimentWarPlayer()->setGolden(20);
    tap(shownPopup->rowAt(1)->getKickButton());
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "需要花费20钻石踢出队友，继续么？");
    tap(box->getButton(CMessageBox::BUTTON_OK));
    fakenet::ReceivedFrame kick;
    ASSERT_TRUE(server.waitForFrame(150009, testsupport::kWaitLimit, &kick));
    OPKillMember sentKick;
    ASSERT_TRUE(sentKick.ParseFromString(kick.body));
    EXPECT_EQ(sentKick.targetpplayerid(), 602);
    ASSERT_TRUE(overlayGone());
    frame();
    // Both rows of that player go.
    EXPECT_EQ(textOf(shownPopup->getFightLabel()), "5000(1/5)");
    EXPECT_EQ(shownPopup->getMembers().teammemberinfo_size(), 1);

    // A list without its maximum is used as far as it was read.
    server.pushBody(150008, body(150008, "maxNum: 1 " + member(605, "丙", 700, false)).substr(2));
    runFor(0.5);
    EXPECT_EQ(textOf(shownPopup->getFightLabel()), "700(1/0)");

    // The profile of a member.
    drive("tap CRegimentWarMember@0.memberInfo");
    auto* profile = inScene<CArenaViewEquipmentPopUp>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerId(), 605);
}

// The popup is modal: a touch on it never reaches the page below, whose close button would leave
// the popup alone in the page slot.
TEST_F(RegimentWar, ThePopupSwallowsTouchesMeantForThePageBelow)
{
    FakeGameServer server;
    enter(server, "status: false");
    const size_t receivers = CNetworkCenter::getInstance()->getDelegateCount();
    CRegimentWarMember* shownPopup = openPopup(server, "maxNum: 5 " + member(601, "甲", 100, true));
    ASSERT_NE(shownPopup, nullptr);
    EXPECT_EQ(handlerOf(shownPopup), std::make_pair(CRegimentWarMember::kTouchPriority, true));
    const size_t sent = framesSent(server);
    for (const char* name : {"onClickClose", "onClickJoin", "onClickHelp"}) {
        SCOPED_TRACE(name);
        CCNode* under = namedNode(page(), name);
        ASSERT_NE(under, nullptr);
        tapAt(centreOf(under));
        runFor(0.2);
        EXPECT_NE(page(), nullptr);
        EXPECT_EQ(inScene<CHelp>(), nullptr);
    }
    EXPECT_EQ(framesSent(server), sent);
    // Its own close leaves the page as it was, telling nobody.
    const size_t closed = CNotificationCenter::getInstance()->recordCount(NOTIFY_PAGE_CLOSED);
    drive("tap CRegimentWarMember.onClickClose");
    EXPECT_EQ(popup(), nullptr);
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(framesSent(server), sent);
    EXPECT_EQ(CNotificationCenter::getInstance()->recordCount(NOTIFY_PAGE_CLOSED), closed);
    // Only the page's own three replies are left.
    EXPECT_EQ(CNetworkCenter::getInstance()->getDelegateCount(), receivers + 3);
}
