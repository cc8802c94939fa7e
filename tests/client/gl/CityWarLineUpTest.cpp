// The city war line-up and its member chooser logged in to the fake game server over TCP: the
// three tabs and their requests, replies landing in the tab shown, the total label, the role
// gates, the kick box, fighter cells (heads, skills, row heights, hostile names), closing with
// and without an opener, event 32 with the chooser left open, and the chooser's head, rows and
// touches through the real dispatcher.

#include "BoxAnswers.h"
#include "DriverLines.h"
#include "GameSession.h"

#include "CityWar/GuildWarMemberMsg.h"
#include "CityWar/GuildWarMemeberMsgContent.h"
#include "CityWar/GuildWarSelectMember.h"
#include "Frame/MessageBox.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Guild/GuildMemberContent.h"
#include "Guild/GuildPopups.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "FakeScript.h"
#include "pb/MessageText.h"

#include "Alliance.pb.h"
#include "CityWar.pb.h"
#include "RelationShip.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCHTMLLabel;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

std::string body(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string fighter(long long id, const std::string& name, int fight, const std::string& skills = "", int sex = 1,
                    int race = 2)
{
    return "memberInfo { playerId: " + std::to_string(id) + " figthValue: " + std::to_string(fight) + " name: \"" +
           name + "\" raceId: " + std::to_string(race) + " " + skills + " sex: " + std::to_string(sex) + " } ";
}

std::string fighters(int count, int fight = 3000, long long firstId = 7001)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += fighter(firstId + i, "战将" + std::to_string(i + 1), fight);
    }
    return text;
}

std::string member(long long id, const std::string& name, int role = 0)
{
    return "memberInfo { level: 30 name: \"" + name + "\" fight: 4321 contribute: 88 role: " + std::to_string(role) +
           " memberId: " + std::to_string(id) + " race: 1 sex: 1 viplevel: 0 leaveTime: 0 } ";
}

// Records the line-up's report to its opener; hands out weak references to itself as the city
// view does.
class RecordingOpener : public CGuildWarMemberMsgDelegate {
public:
    void closeGuildMemeberMsg() override { ++closed; }
    int closed = 0;
    CHostAnchor<CGuildWarMemberMsgDelegate> anchor{this};
};

} // namespace

class CityWarLineUpSession : public clienttest::GameSessionTest {
protected:
    // The server's answers: each team by its order, the chooser's members; the fill, a pick and
    // a kick each answered with an empty team, so that no loading overlay stays over the popup.
    static std::string answers(const std::string& team1, const std::string& members = "", const std::string& team2 = "",
                               const std::string& team3 = "")
    {
        return "on 200011 if teamOrder 1 reply 200012 text '" + team1 + "'\n" +
               "on 200011 if teamOrder 2 reply 200012 text '" + team2 + "'\n" +
               "on 200011 if teamOrder 3 reply 200012 text '" + team3 + "'\n" +
               "on 200013 reply 200014 text ''\n"
               "on 200017 reply 200018 text ''\n"
               "on 200019 reply 200020 text ''\n"
               "on 200015 reply 200016 text '" +
               members + "'\n";
    }

    // Logs in with SCRIPT and seeds the own guild record: level 3, 23 of 30 members, the
    // player's ROLE.
    void enterAs(FakeGameServer& server, int role, const std::string& script = answers(""))
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        enterGame(server);
        AllianceInfo guild;
        guild.set_allianceid(1234567890123LL);
        guild.set_level(3);
        guild.set_name("龙骑士");
        guild.set_peoplecount(23);
        guild.set_maxcount(30);
        guild.set_role(role);
        CDataCenter::getInstance()->getGuildData()->setOwnAllianceInfor(guild);
    }
    static void setRole(int role) { CDataCenter::getInstance()->getGuildData()->getOwnAllianceInfor()->set_role(role); }

    void deliver(FakeGameServer& server, int command, const std::string& text)
    {
        server.pushBody(command, body(command, text));
        runFor(0.3);
    }
    bool waitFrames(FakeGameServer& server, int command, int count)
    {
        return runUntil([&] { return framesOf(server, command) >= count; }, testsupport::kWaitSeconds);
    }
    // The bodies the client sent under COMMAND, in order.
    static std::vector<std::string> sent(FakeGameServer& server, int command)
    {
        std::vector<std::string> bodies;
        for (const auto& f : server.frames()) {
            if (f.commandId == command) {
                bodies.push_back(f.body);
            }
        }
        return bodies;
    }
    static int lastTeamOrder(FakeGameServer& server)
    {
        OPCityWarBattleGetInfo request;
        const std::vector<std::string> bodies = sent(server, CGuildWarMemberMsg::kGetInfoRequest);
        EXPECT_FALSE(bodies.empty());
        EXPECT_TRUE(!bodies.empty() && request.ParseFromString(bodies.back()));
        return request.teamorder();
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropToasts()
    {
        while (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
    }

    // The line-up pushed as the city view pushes it (a reference to OPENER as its data), or as
    // the map pushes it (no data); its first 200011 seen.
    CGuildWarMemberMsg* openLineUp(FakeGameServer& server, const RecordingOpener* opener = nullptr)
    {
        const int before = framesOf(server, CGuildWarMemberMsg::kGetInfoRequest);
        if (opener != nullptr) {
            pushGuildPopupFor(CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, opener->anchor);
        } else {
            pushGuildPopup(CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, nullptr);
        }
        auto* lineUp = inScene<CGuildWarMemberMsg>();
        EXPECT_NE(lineUp, nullptr);
        EXPECT_TRUE(waitFrames(server, CGuildWarMemberMsg::kGetInfoRequest, before + 1));
        runFor(0.2);
        return lineUp;
    }
    // The chooser pushed by the line-up's choose button, its 200016 answered by the script.
    CGuildWarSelectMember* openChooser(FakeGameServer& server)
    {
        const int before = framesOf(server, CGuildWarSelectMember::kMembersRequest);
        drive("tap CGuildWarMemberMsg.onClickChooseMember");
        auto* chooser = inScene<CGuildWarSelectMember>();
        EXPECT_NE(chooser, nullptr);
        EXPECT_TRUE(waitFrames(server, CGuildWarSelectMember::kMembersRequest, before + 1));
        runFor(0.3);
        return chooser;
    }
};

class CityWarLineUp : public CityWarLineUpSession {};
class CityWarChooser : public CityWarLineUpSession {};

// ---- the line-up ----

// The total label and the rules text; role 0 refused locally; a full team refuses a pick but
// still sends the fill.
TEST_F(CityWarLineUp, Rules)
{
    FakeGameServer server;
    enterAs(server, 0, answers(fighters(3, 3000), member(9001, "新人")));
    CScenseManager::getInstance()->pushUI(CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, ZORDER_INSCENSE_POPUP,
                                          SCENSE_NODE_TAG_NONE, nullptr, nullptr);
    auto* lineUp = inScene<CGuildWarMemberMsg>();
    ASSERT_NE(lineUp, nullptr);
    ASSERT_NE(lineUp->getFightLabel(), nullptr);
    EXPECT_FALSE(lineUp->getFightLabel()->isVisible());
    ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kGetInfoRequest, 1));
    runFor(0.3);
    EXPECT_EQ(lastTeamOrder(server), 1);
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "9000 (3/5)");
    EXPECT_TRUE(lineUp->getFightLabel()->isVisible());

    drive("tap CGuildWarMemberMsg.onClickAutoAdd");
    EXPECT_EQ(toastText(), "只有会长和副会长才能自动添加");
    // Frames arrive in order: once the tab's request that follows is in, a fill would be too
    // (pressed in code: a fill wrongly sent would put its loading overlay over the tab).
    lineUp->_onClickFront(nullptr, 0);
    ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kGetInfoRequest, 2));
    EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kAutoSelectRequest), 0);

    // The rules: two paragraphs of Font_18 runs, blanks around every equals sign, hung from the
    // holder's top-left corner.
    EXPECT_EQ(CGuildWarMemberMsg::applyDescMarkup(),
              "<p><font face = \"Font_18\" color = \"#FFFFFF\">1，申报后</font>"
              "<font face = \"Font_18\" color = \"#FF0000\">不能更改</font>"
              "<font face = \"Font_18\" color = \"#FFFFFF\">阵容和</font>"
              "<font face = \"Font_18\" color = \"#FF0000\">更改</font>"
              "<font face = \"Font_18\" color = \"#FFFFFF\">城池!</font></p>"
              "<p><font face = \"Font_18\" color = \"#FFFFFF\">2，</font>"
              "<font face = \"Font_18\" color = \"#FF0000\">每周</font>"
              "<font face = \"Font_18\" color = \"#FFFFFF\">每个成员只能参加</font>"
              "<font face = \"Font_18\" color = \"#FF0000\">一次</font>"
              "<font face = \"Font_18\" color = \"#FFFFFF\">公会战。若想连胜、制霸的话需要更多强力战将！</font></p>");
    CCNode* holder = lineUp->getApplyDescHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* rules = dynamic_cast<CCHTMLLabel*>(static_cast<CCNode*>(holder->getChildren()->objectAtIndex(0)));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(rules->getAnchorPoint().y, 1.0f);
    EXPECT_EQ(rules->getPosition().y, holder->getContentSize().height);

    // A leader with five fighters: a pick from the chooser is refused, the fill still goes.
    setRole(2);
    deliver(server, CGuildWarMemberMsg::kGetInfoReply, fighters(5, 3000));
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "15000 (5/5)");
    dropToasts();
    ASSERT_NE(openChooser(server), nullptr);
    drive("tap CGuildWarSelectMember@0");
    EXPECT_EQ(inScene<CGuildWarSelectMember>(), nullptr);
    EXPECT_EQ(toastText(), "出战队员已满");
    drive("tap CGuildWarMemberMsg.onClickAutoAdd");
    ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kAutoSelectRequest, 1));
    // The fill went after the refused pick, so a pick sent would be in by now.
    EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kSelectRequest), 0);
    OPCityWarBattleAutoSelect fill;
    ASSERT_TRUE(fill.ParseFromString(sent(server, CGuildWarMemberMsg::kAutoSelectRequest).back()));
    EXPECT_EQ(fill.teamorder(), 1);
}

// Both gated buttons by role: 0 gets each button's toast and nothing happens; 1 and 2 send the
// fill and push the chooser.
TEST_F(CityWarLineUp, RoleGates)
{
    struct Case {
        int role;
        const char* button;
        const char* toast;
        bool fillSent;
        bool chooserPushed;
    };
    const Case cases[] = {
        {0, "onClickAutoAdd", "只有会长和副会长才能自动添加", false, false},
        {0, "onClickChooseMember", "只有会长和副会长才能选择成员", false, false},
        {1, "onClickAutoAdd", "", true, false},
        {1, "onClickChooseMember", "", false, true},
        {2, "onClickAutoAdd", "", true, false},
        {2, "onClickChooseMember", "", false, true},
    };
    FakeGameServer server;
    enterAs(server, 0);
    ASSERT_NE(openLineUp(server), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + " " + c.button);
        setRole(c.role);
        dropToasts();
        const int fills = framesOf(server, CGuildWarMemberMsg::kAutoSelectRequest);
        drive(std::string("tap CGuildWarMemberMsg.") + c.button + "; wait 0.3");
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kAutoSelectRequest) - fills, c.fillSent ? 1 : 0);
        auto* chooser = inScene<CGuildWarSelectMember>();
        EXPECT_EQ(chooser != nullptr, c.chooserPushed);
        if (chooser != nullptr) {
            chooser->removeFromParentAndCleanup(true);
        }
    }
}

// Tabs: each press requests its team (the shown one again too) and shows its table with the
// chosen picture; a reply lands in the tab shown when it arrives; an empty reply empties it; a
// damaged one keeps the fighters read before the fault.
TEST_F(CityWarLineUp, TabsAndReplies)
{
    FakeGameServer server;
    enterAs(server, 2);
    CGuildWarMemberMsg* lineUp = openLineUp(server);
    ASSERT_NE(lineUp, nullptr);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    ASSERT_NE(frames->spriteFrameByName("btn_105.png"), nullptr);
    const CCRect chosen = frames->spriteFrameByName("btn_105.png")->getRect();
    const CCRect other = frames->spriteFrameByName("btn_106.png")->getRect();

    struct Press {
        const char* selector;
        int order;
    };
    const Press presses[] = {{"onClickCenter", 2}, {"onClickBack", 3}, {"onClickBack", 3}, {"onClickFront", 1}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.selector);
        const int before = framesOf(server, CGuildWarMemberMsg::kGetInfoRequest);
        drive(std::string("tap CGuildWarMemberMsg.") + press.selector + "; wait 0.3");
        ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kGetInfoRequest, before + 1));
        EXPECT_EQ(lastTeamOrder(server), press.order);
        EXPECT_EQ(lineUp->getTeamOrderForCityWar(), press.order);
        for (int order = 1; order <= 3; ++order) {
            ASSERT_NE(lineUp->getTeamTable(order), nullptr);
            EXPECT_EQ(lineUp->getTeamTable(order)->isVisible(), order == press.order) << order;
            auto* background =
                lineUp->getTabButton(order)->getBackgroundSpriteForState(engine::extension::CONTROL_STATE_NORMAL);
            ASSERT_NE(background, nullptr);
            EXPECT_TRUE(background->getSpriteRect().equals(order == press.order ? chosen : other)) << order;
        }
    }

    // A late team reply (the answer to an earlier team-1 request) arriving while team 2 is shown
    // fills team 2.
    drive("tap CGuildWarMemberMsg.onClickCenter; wait 0.3");
    deliver(server, CGuildWarMemberMsg::kGetInfoReply, fighters(2, 1000));
    EXPECT_TRUE(lineUp->getTeam(1)->empty());
    ASSERT_EQ(lineUp->getTeam(2)->size(), 2u);
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "2000 (2/5)");
    EXPECT_EQ(lineUp->getTeamTable(2)->getContainer()->getChildrenCount(), 2u);

    // Each of the four replies replaces the shown list; other teams keep theirs.
    drive("tap CGuildWarMemberMsg.onClickBack; wait 0.3");
    deliver(server, CGuildWarMemberMsg::kAutoSelectReply, fighters(4, 500));
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "2000 (4/5)");
    deliver(server, CGuildWarMemberMsg::kSelectReply, fighters(5, 500));
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "2500 (5/5)");
    deliver(server, CGuildWarMemberMsg::kKickReply, "");
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "0 (0/5)");
    EXPECT_TRUE(lineUp->getTeam(3)->empty());
    EXPECT_EQ(lineUp->getTeam(2)->size(), 2u);

    // A body cut inside its third fighter keeps the first two.
    std::string cut = body(CGuildWarMemberMsg::kGetInfoReply, fighters(3, 100));
    cut.resize(cut.size() - 4);
    server.pushBody(CGuildWarMemberMsg::kGetInfoReply, cut);
    runFor(0.3);
    EXPECT_EQ(textOf(lineUp->getFightLabel()), "200 (2/5)");
}

// Fighter cells: texts, the head picture built from two integers, at most five skills (one
// without a table row left as the layout has it), row heights, hostile names shown as written,
// the head button's profile, and the touch priorities of popup, tables and buttons.
TEST_F(CityWarLineUp, FighterCells)
{
    FakeGameServer server;
    const std::string seven = "skillIds: 101 skillIds: 999 skillIds: 201 skillIds: 202 skillIds: 203 "
                              "skillIds: 301 skillIds: 302";
    enterAs(server, 2,
            answers(fighter(8001, "<font color=#ff0000>x", 1234, seven, 1, 3) + fighter(8002, "%s%n", 99, "", 2, 1) +
                    fighter(8003, "阿九", 7)));
    CGuildWarMemberMsg* lineUp = openLineUp(server);
    ASSERT_NE(lineUp, nullptr);

    struct Row {
        const char* name;
        const char* fight;
        bool skills[5];
    };
    const Row rows[] = {
        {"<font color=#ff0000>x", "战力: 1234", {true, false, true, true, true}},
        {"%s%n", "战力: 99", {false, false, false, false, false}},
        {"阿九", "战力: 7", {false, false, false, false, false}},
    };
    CCTableView* table = lineUp->getTeamTable(1);
    ASSERT_NE(table, nullptr);
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CGuildWarMemeberMsgContent* cell = lineUp->cellAt(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(textOf(cell->getNameLabel()), rows[i].name);
        EXPECT_EQ(textOf(cell->getFightLabel()), rows[i].fight);
        for (int s = 0; s < CGuildWarMemeberMsgContent::kSkillSlots; ++s) {
            ASSERT_NE(cell->getSkill(s), nullptr);
            EXPECT_EQ(cell->getSkill(s)->isVisible(), rows[i].skills[s]) << s;
        }
        EXPECT_EQ(table->getDataSource()->tableCellSizeForIndex(table, i).height, i == 0 ? 128.0f : 135.0f);
        EXPECT_EQ(table->getDataSource()->tableCellSizeForIndex(table, i).width, 580.0f);
        EXPECT_EQ(cell->getKickButton()->getTouchPriority(), -232);
        EXPECT_EQ(cell->getHeadButton()->getTouchPriority(), -232);
    }
    EXPECT_EQ(CGuildWarMemeberMsgContent::headFile(1, 3), "ccbResources/resources/hero/head_103.png");
    EXPECT_EQ(CGuildWarMemeberMsgContent::headFile(2, 1), "ccbResources/resources/hero/head_201.png");

    EXPECT_EQ(handlerOf(lineUp), std::make_pair(-231, true));
    for (int order = 1; order <= 3; ++order) {
        EXPECT_EQ(lineUp->getTeamTable(order)->getTouchPriority(), -232);
        EXPECT_EQ(lineUp->getTabButton(order)->getTouchPriority(), -232);
    }
    for (int priority : buttonPriorities(lineUp)) {
        EXPECT_EQ(priority, -232);
    }
    const std::string reach = drive("reach");
    // Every control a player taps, the rows' head and kick buttons included ("name=SELECTOR" or
    // "name=SELECTOR|MEMBER").
    for (const char* name : {"onClickClose", "onClickFront", "onClickCenter", "onClickBack", "onClickAutoAdd",
                             "onClickChooseMember", "onClickHead", "onClickKick"}) {
        int found = 0;
        const std::string head = std::string("reach name=") + name;
        for (const std::string& line : clienttest::linesWith(reach, head)) {
            if (line[head.size()] == ' ' || line[head.size()] == '|') {
                ++found;
                EXPECT_EQ(line.substr(line.rfind(' ') + 1), "ok") << line;
            }
        }
        EXPECT_GE(found, 1) << name << "\n" << reach;
    }

    // The head button opens the fighter's profile.
    drive("tap CGuildWarMemberMsg@1.onClickHead");
    ASSERT_TRUE(waitFrames(server, CArenaViewEquipmentPopUp::kRequest, 1));
    OPPlayerGetInfo profile;
    ASSERT_TRUE(profile.ParseFromString(sent(server, CArenaViewEquipmentPopUp::kRequest).back()));
    EXPECT_EQ(profile.playerid(), 8002);
    ASSERT_NE(inScene<CArenaViewEquipmentPopUp>(), nullptr);
}

// The kick box: its text; Cancel sends nothing and keeps the target; OK on a later box sends the
// newest target. Requests carry their fields in wire order (200017: player id #1, team #2; 200019
// the reverse).
TEST_F(CityWarLineUp, KickBoxAndWireOrder)
{
    FakeGameServer server;
    enterAs(server, 2, answers("", "", fighters(3, 100, 7001)));
    CGuildWarMemberMsg* lineUp = openLineUp(server);
    ASSERT_NE(lineUp, nullptr);
    drive("tap CGuildWarMemberMsg.onClickCenter; wait 0.3");

    drive("tap CGuildWarMemberMsg@0.onClickKick");
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "你确定踢出此队员？");
    EXPECT_EQ(box->getFlags(), CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL);
    EXPECT_EQ(box->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(box->getContentLabel()->getVerticalAlignment(), kCCVerticalTextAlignmentCenter);
    drive("tap box:cancel; wait 0.3");
    EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kKickRequest), 0);
    EXPECT_EQ(lineUp->getKickTarget(), 7001);

    drive("tap CGuildWarMemberMsg@2.onClickKick; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kKickRequest, 1));
    // teamOrder 2 as field 1, then player 7003 (0xDB 0x36) as field 2.
    EXPECT_EQ(sent(server, CGuildWarMemberMsg::kKickRequest).back(), std::string("\x08\x02\x10\xDB\x36"));

    lineUp->selectMemberForCityWar(7004);
    ASSERT_TRUE(waitFrames(server, CGuildWarMemberMsg::kSelectRequest, 1));
    // Player 7004 (0xDC 0x36) as field 1, then teamOrder 2 as field 2.
    EXPECT_EQ(sent(server, CGuildWarMemberMsg::kSelectRequest).back(), std::string("\x08\xDC\x36\x10\x02"));
}

// The kick box: an answer naming another box kicks no one; the box's own OK kicks once, and that
// answer repeated kicks no one more.
TEST_F(CityWarLineUp, KickBoxActsOnlyOnItsOwnOk)
{
    FakeGameServer server;
    enterAs(server, 2, answers("", "", fighters(3, 100, 7001)));
    CGuildWarMemberMsg* lineUp = openLineUp(server);
    ASSERT_NE(lineUp, nullptr);
    drive("tap CGuildWarMemberMsg.onClickCenter; wait 0.3");
    clienttest::BoxAnswerRun run;
    run.open = [&] {
        drive("tap CGuildWarMemberMsg@2.onClickKick");
        return inScene<CMessageBox>();
    };
    run.tapOk = [&] { drive("tap box:ok"); };
    run.acted = [&] { return framesOf(server, CGuildWarMemberMsg::kKickRequest); };
    run.settle = [&] { runFor(0.5); };
    EXPECT_EQ(clienttest::boxAnswerCounts(lineUp, run), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), lineUp);
}

// Closing: by the button the opener hears first; without an opener nothing is told; event 32
// closes without telling it.
TEST_F(CityWarLineUp, ClosingAndEvent32)
{
    FakeGameServer server;
    enterAs(server, 2);
    RecordingOpener opener;
    ASSERT_NE(openLineUp(server, &opener), nullptr);
    drive("tap CGuildWarMemberMsg.onClickClose");
    EXPECT_EQ(opener.closed, 1);
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);

    // Opened as the map opens it: no data.
    drive("open 74; wait 0.5");
    ASSERT_NE(inScene<CGuildWarMemberMsg>(), nullptr);
    drive("tap CGuildWarMemberMsg.onClickClose");
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);

    ASSERT_NE(openLineUp(server, &opener), nullptr);
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    runFor(0.2);
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
    EXPECT_EQ(opener.closed, 1);
    // Gone from the network centre too: a late reply reaches nobody.
    deliver(server, CGuildWarMemberMsg::kGetInfoReply, fighters(1));

    // An opener that left before the line-up closes is not told (and not reached).
    {
        RecordingOpener gone;
        ASSERT_NE(openLineUp(server, &gone), nullptr);
    }
    drive("tap CGuildWarMemberMsg.onClickClose");
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
}

// ---- the member chooser ----

// The head from the own guild record, 200015 with version 1, rows of page 63 in the server's
// order with hostile names as written, and the priorities.
TEST_F(CityWarChooser, HeadRowsAndPriorities)
{
    FakeGameServer server;
    enterAs(server, 1,
            answers("", member(9003, "<font color=#ff0000>x", 2) + member(9001, "%s%n", 1) + member(9002, "丙")));
    ASSERT_NE(openLineUp(server), nullptr);
    CGuildWarSelectMember* chooser = openChooser(server);
    ASSERT_NE(chooser, nullptr);
    OPCityWarGetMemberInfo request;
    ASSERT_TRUE(request.ParseFromString(sent(server, CGuildWarSelectMember::kMembersRequest).back()));
    EXPECT_EQ(request.version(), 1);
    EXPECT_EQ(textOf(chooser->getLevelLabel()), "3");
    EXPECT_EQ(textOf(chooser->getPeopleLabel()), "23/30");

    const char* names[] = {"<font color=#ff0000>x", "%s%n", "丙"};
    const char* offices[] = {"会长", "副会长", "普通会员"};
    for (unsigned int i = 0; i < 3; ++i) {
        CGuildMemberContent* row = chooser->rowAt(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(textOf(row->getNameLabel()), names[i]);
        EXPECT_EQ(textOf(row->getJobLabel()), offices[i]);
        EXPECT_EQ(textOf(row->getLevelLabel()), "Lv.30");
        EXPECT_EQ(chooser->getTable()->getDataSource()->tableCellSizeForIndex(chooser->getTable(), i).width, 553.0f);
        EXPECT_EQ(chooser->getTable()->getDataSource()->tableCellSizeForIndex(chooser->getTable(), i).height, 45.0f);
    }
    EXPECT_EQ(handlerOf(chooser), std::make_pair(-233, true));
    EXPECT_EQ(chooser->getTable()->getTouchPriority(), -234);
    EXPECT_EQ(chooser->getCloseButton()->getTouchPriority(), -234);

    // A second reply replaces the rows.
    deliver(server, CGuildWarSelectMember::kMembersReply, member(9004, "丁"));
    EXPECT_EQ(chooser->getMembers().memberinfo_size(), 1);
    EXPECT_EQ(textOf(chooser->rowAt(0)->getNameLabel()), "丁");
}

// Touches through the dispatcher: a row hands its member to the line-up (which sends 200017) and
// closes; inside the panel on no row keeps it; outside the panel and the close button close it
// without a choice.
TEST_F(CityWarChooser, Touches)
{
    struct Case {
        const char* what;
        bool picks;
        bool stays;
    };
    const Case cases[] = {
        {"row", true, false},
        {"inside", false, true},
        {"outside", false, false},
        {"close", false, false},
    };
    FakeGameServer server;
    enterAs(server, 2, answers("", member(9001, "甲") + member(9002, "乙")));
    CGuildWarMemberMsg* lineUp = openLineUp(server);
    ASSERT_NE(lineUp, nullptr);
    drive("tap CGuildWarMemberMsg.onClickBack; wait 0.3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGuildWarSelectMember* chooser = openChooser(server);
        ASSERT_NE(chooser, nullptr);
        const int picks = framesOf(server, CGuildWarMemberMsg::kSelectRequest);
        const std::string what = c.what;
        if (what == "row") {
            drive("tap CGuildWarSelectMember@1");
        } else if (what == "inside") {
            // Under the two rows, inside the panel.
            CCNode* panel = chooser->getBackground();
            ASSERT_NE(panel, nullptr);
            const CCRect box = panel->boundingBox();
            tapAt(panel->getParent()->convertToWorldSpace(
                CCPoint((box.getMinX() + box.getMaxX()) / 2, box.getMinY() + 20)));
        } else if (what == "outside") {
            tapAt(CCPoint(320, 20));
        } else {
            drive("tap CGuildWarSelectMember.onClickClose");
        }
        runFor(0.3);
        EXPECT_EQ(inScene<CGuildWarSelectMember>() != nullptr, c.stays);
        EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kSelectRequest) - picks, c.picks ? 1 : 0);
        ASSERT_NE(inScene<CGuildWarMemberMsg>(), nullptr);
        if (c.picks) {
            OPCityWarBattleSelect pick;
            ASSERT_TRUE(pick.ParseFromString(sent(server, CGuildWarMemberMsg::kSelectRequest).back()));
            EXPECT_EQ(pick.playerid(), 9002);
            EXPECT_EQ(pick.teamorder(), 3);
        }
        if (auto* left = inScene<CGuildWarSelectMember>()) {
            left->removeFromParentAndCleanup(true);
        }
    }
}

// Event 32 closes the line-up but not the chooser over it: a row touched afterwards reaches no
// freed line-up and sends nothing.
TEST_F(CityWarChooser, LineUpGoneFirst)
{
    FakeGameServer server;
    enterAs(server, 2, answers("", member(9001, "甲")));
    ASSERT_NE(openLineUp(server), nullptr);
    ASSERT_NE(openChooser(server), nullptr);
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    runFor(0.2);
    EXPECT_EQ(inScene<CGuildWarMemberMsg>(), nullptr);
    ASSERT_NE(inScene<CGuildWarSelectMember>(), nullptr);
    drive("tap CGuildWarSelectMember@0");
    EXPECT_EQ(inScene<CGuildWarSelectMember>(), nullptr);
    EXPECT_EQ(framesOf(server, CGuildWarMemberMsg::kSelectRequest), 0);
}
