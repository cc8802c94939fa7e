// Friends logged in to the fake game server over TCP: the friend request centre's replies with
// no page open; the player profile popup's relations, jobs, attributes, worn pieces, taps,
// friend events, delete box and chat hand-off; the friends page opened by the home page's
// button with its tabs, labels, rows, applications and badge; the recommendation and search
// popups.

#include "GameSession.h"
#include "SessionQueries.h"

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/FriendCOPCenter.h"
#include "Friends/FriendListContent.h"
#include "Friends/FriendRowView.h"
#include "Friends/Friends.h"
#include "Friends/RecommendFriend.h"
#include "Friends/SearchFriend.h"
#include "Frame/MessageBox.h"
#include "Popups/Help.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResEquipment.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/MessageText.h"

#include "RelationShip.pb.h"

#include "FakeScript.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using clienttest::findIn;
using engine::extension::CCControlButton;
using engine::extension::CCEditBox;
using engine::extension::CCEditBoxScriptedInput;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

constexpr long long kOwnId = 10001; // the login scenario's player

CFriendsData* friendStore()
{
    return CDataCenter::getInstance()->getFriendsData();
}

std::string body(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

std::string relation(long long id, const std::string& name, long long leave, int job = 1, int secJob = 0)
{
    std::string text = "relationInfo { playerId: " + std::to_string(id) + " name: \"" + name +
                       "\" level: 20 job: " + std::to_string(job) +
                       " fightValue: 3456 sign: \"\" leaveTime: " + std::to_string(leave) + " race: 1 sex: 1";
    if (secJob != 0) {
        text += " secJob: " + std::to_string(secJob);
    }
    return text + " }";
}

// The acceptance run's six friends, in server order.
std::string sixFriends()
{
    return relation(501, "晚风", 86399) + relation(502, "<font color=#ff0000>x", 0, 2, 3) +
           relation(503, "%s%n", 3600) + relation(504, "", 172800) + relation(505, "阿九", 90) +
           relation(506, "青衣", 0);
}

// Scrolls a top-down table of 130-high rows so that row `index` is in view, its cells rebuilt.
void showRow(CCTableView* table, unsigned int index)
{
    const float total = table->getContainer()->getContentSize().height;
    float y = -(total - (static_cast<float>(index) + 1) * 130.0f);
    y = std::max(table->minContainerOffset().y, std::min(table->maxContainerOffset().y, y));
    table->setContentOffset(CCPoint(0, y));
}

// What NOTIFY_FRIEND_COP and the badge and chat events carried, copied in the handler, with the
// friend count the store had at that moment.
class FriendEvents : public CNotificationDelegate {
public:
    struct Seen {
        NOTIFY_TYPE type;
        int kind;
        long long id;
        int count;
    };
    FriendEvents()
    {
        for (NOTIFY_TYPE type : kTypes) {
            CNotificationCenter::getInstance()->registerNotification(type, this);
        }
    }
    ~FriendEvents() override
    {
        for (NOTIFY_TYPE type : kTypes) {
            CNotificationCenter::getInstance()->unregisterNotification(type, this);
        }
    }
    void notifyEvent(NOTIFY_TYPE type, void* data) override
    {
        const auto* infor = static_cast<const FRIEND_COP_INFOR*>(data);
        seen.push_back({type, infor != nullptr && type == NOTIFY_FRIEND_COP ? infor->kind : -1,
                        infor != nullptr && type == NOTIFY_FRIEND_COP ? infor->playerId : -1,
                        friendStore()->getFriendCount()});
    }
    int count(NOTIFY_TYPE type) const
    {
        int n = 0;
        for (const Seen& s : seen) {
            n += s.type == type;
        }
        return n;
    }
    std::vector<Seen> seen;

private:
    static constexpr NOTIFY_TYPE kTypes[] = {NOTIFY_FRIEND_COP, NOTIFY_FRIEND_BUBBLE, NOTIFY_BATTLE_PAGE_READY};
};

} // namespace

class FriendsSession : public clienttest::GameSessionTest {
protected:
    void stopClient() override
    {
        GameSessionTest::stopClient();
        friendStore()->clear();
        CBubbleCenter::getInstance()->clearFriendID();
    }

    // Logs in with SCRIPT's lines (no scenario line) added to the login scenario.
    void enterWith(FakeGameServer& server, const std::string& script = "")
    {
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
        enterGame(server);
    }
    void deliver(FakeGameServer& server, int command, const std::string& text)
    {
        server.pushBody(command, body(command, text));
        runFor(0.3);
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

    // The profile of ID pushed as a row would, its 20007 seen, then REPLY (a 20008 body text).
    CArenaViewEquipmentPopUp* openProfile(FakeGameServer& server, long long id, const std::string& reply)
    {
        const int before = framesOf(server, CArenaViewEquipmentPopUp::kRequest);
        openPlayerProfile(id);
        auto* popup = inScene<CArenaViewEquipmentPopUp>();
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(waitFrames(server, CArenaViewEquipmentPopUp::kRequest, before + 1));
        EXPECT_EQ(lastRequest<OPPlayerGetInfo>(server, CArenaViewEquipmentPopUp::kRequest).playerid(), id);
        if (!reply.empty()) {
            deliver(server, CArenaViewEquipmentPopUp::kReply, reply);
        }
        return popup;
    }
    static void closeProfiles()
    {
        while (auto* popup = inScene<CArenaViewEquipmentPopUp>()) {
            popup->removeFromParentAndCleanup(true);
        }
    }

    // The home page's friend button; the page's 190001 seen and answered by the script.
    CFriends* openFriends(FakeGameServer& server)
    {
        const int before = framesOf(server, CFriends::kFriendListRequest);
        // The login chain's last overlay takes every touch until its reply.
        EXPECT_TRUE(overlayGone());
        drive("tap CMainFrame.onClickFriend");
        EXPECT_TRUE(waitFrames(server, CFriends::kFriendListRequest, before + 1));
        EXPECT_TRUE(overlayGone());
        runFor(0.3);
        CMainFrame* home = homePage();
        return home != nullptr ? findIn<CFriends>(home) : nullptr;
    }
};

class FriendCentre : public FriendsSession {};
class FriendProfile : public FriendsSession {};
class FriendsPage : public FriendsSession {};
class FriendRecommend : public FriendsSession {};
class FriendSearch : public FriendsSession {};

// ---- the request centre ----

// Applications and deletions with no page open: the requests, each reply's toast, event and
// store, two quick applications reporting the second id, and refusals doing nothing.
TEST_F(FriendCentre, RepliesWithNoPageOpen)
{
    FakeGameServer server;
    enterWith(server);
    OPRelationGetInfoRet list;
    ASSERT_TRUE(list.ParseFromString(body(190002, relation(7, "甲", 0) + relation(8, "乙", 5))));
    friendStore()->initFrom(list);
    FriendEvents events;
    CFriendCOPCenter* centre = CFriendCOPCenter::getInstance();

    centre->applyForFriend(70);
    ASSERT_NE(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    centre->applyForFriend(71);
    ASSERT_TRUE(waitFrames(server, CFriendCOPCenter::kApplyRequest, 2));
    const auto apply = lastRequest<OPRelationAdd>(server, CFriendCOPCenter::kApplyRequest);
    EXPECT_EQ(apply.playerid(), 71);
    EXPECT_EQ(apply.type(), 1);
    for (int i = 0; i < 2; ++i) {
        dropToasts();
        deliver(server, CFriendCOPCenter::kApplyReply, "result: 1");
        EXPECT_EQ(toastText(), "添加好友请求已成功发送");
    }
    ASSERT_EQ(events.count(NOTIFY_FRIEND_COP), 2);
    for (const auto& seen : events.seen) {
        EXPECT_EQ(seen.kind, 0);
        EXPECT_EQ(seen.id, 71);
    }
    dropToasts();
    deliver(server, CFriendCOPCenter::kApplyReply, "result: 0");
    server.pushBody(CFriendCOPCenter::kApplyReply, "\x08");
    runFor(0.3);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(events.count(NOTIFY_FRIEND_COP), 2);

    // A deletion: the store has dropped the friend when the event is sent.
    events.seen.clear();
    centre->delFriend(7);
    ASSERT_TRUE(waitFrames(server, CFriendCOPCenter::kDeleteRequest, 1));
    EXPECT_EQ(lastRequest<OPRelationDelete>(server, CFriendCOPCenter::kDeleteRequest).playerid(), 7);
    EXPECT_EQ(lastRequest<OPRelationDelete>(server, CFriendCOPCenter::kDeleteRequest).type(), 1);
    deliver(server, CFriendCOPCenter::kDeleteReply, "result: 0");
    EXPECT_EQ(friendStore()->getFriendCount(), 2);
    EXPECT_TRUE(events.seen.empty());
    deliver(server, CFriendCOPCenter::kDeleteReply, "result: 1");
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].kind, 1);
    EXPECT_EQ(events.seen[0].id, 7);
    EXPECT_EQ(events.seen[0].count, 1);
    EXPECT_FALSE(friendStore()->IsFriendExist(7));
    // An id the store lacks: unchanged, and the event all the same.
    centre->delFriend(99);
    deliver(server, CFriendCOPCenter::kDeleteReply, "result: 1");
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[1].id, 99);
    EXPECT_EQ(friendStore()->getFriendCount(), 1);
}

// A log-off forgets the players last applied for and deleted: their replies, heard late after
// signing in again, delete nothing of the new session's friends, show nothing and tell no one.
// The new session's own requests are answered as before.
TEST_F(FriendCentre, ALogOffForgetsTheLastRequests)
{
    CFriendCOPCenter* centre = CFriendCOPCenter::getInstance();
    {
        FakeGameServer first;
        enterWith(first);
        centre->applyForFriend(70);
        centre->delFriend(7);
        ASSERT_TRUE(waitFrames(first, CFriendCOPCenter::kDeleteRequest, 1));
        CLoginNetworkControl::getInstance()->logOff();
        runFor(0.3);
    }
    EXPECT_EQ(centre->getLastAppliedId(), 0);
    EXPECT_EQ(centre->getLastDeletedId(), 0);
    FakeGameServer second;
    enterWith(second);
    OPRelationGetInfoRet list;
    ASSERT_TRUE(list.ParseFromString(body(190002, relation(7, "甲", 0) + relation(8, "乙", 5))));
    friendStore()->initFrom(list);
    FriendEvents events;
    dropToasts();
    deliver(second, CFriendCOPCenter::kDeleteReply, "result: 1");
    deliver(second, CFriendCOPCenter::kApplyReply, "result: 1");
    EXPECT_TRUE(friendStore()->IsFriendExist(7));
    EXPECT_EQ(friendStore()->getFriendCount(), 2);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(toastText(), "");

    centre->delFriend(8);
    ASSERT_TRUE(waitFrames(second, CFriendCOPCenter::kDeleteRequest, 1));
    deliver(second, CFriendCOPCenter::kDeleteReply, "result: 1");
    EXPECT_FALSE(friendStore()->IsFriendExist(8));
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].id, 8);
}

// ---- the profile popup ----

std::string profileReply(long long id, int relationShip, const std::string& extra = "")
{
    return "playerInfo { playerId: " + std::to_string(id) +
           " golden: 0 silver: 0 vipLevel: 7 smeltValue: 0 race: 2 sex: 1 name: \"<font color=#ff0000>x\" level: 33 "
           "exp: 0 fight: 98765 pocketSize: 0 upExp: 0 mapId: 1 maxMapId: 1 fightBossCount: 0 bossBuyCount: 0 "
           "strengthItemCount: 0 onlineStep: 0 fastFightTimes: 0 isPlanGrow: 0 sevenSignIsEnd: 0 relationShip: " +
           std::to_string(relationShip) + " " + extra + " }";
}

std::string piece(long long id, int base, int status, int strength)
{
    return "equipInfos { equipId: " + std::to_string(id) + " baseId: " + std::to_string(base) +
           " strength: " + std::to_string(strength) +
           " starLevel: 0 starExp: 0 godlyAttrId: 0 status: " + std::to_string(status) + " score: 0 petId: 0 } ";
}

// Relation → buttons, the texts of the record, the touch priorities.
TEST_F(FriendProfile, RelationsTextsAndTouches)
{
    FakeGameServer server;
    enterWith(server);
    struct Case {
        long long id;
        int relation;
        bool chat, add, del;
    };
    const Case cases[] = {
        {kOwnId, 1, false, false, false},
        {42, 0, true, true, false},
        {42, 1, true, false, true},
        {42, 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " relation " << c.relation);
        CArenaViewEquipmentPopUp* popup = openProfile(server, c.id, "");
        ASSERT_NE(popup, nullptr);
        // Nothing shows before the reply.
        for (CCControlButton* b : {popup->getChatButton(), popup->getAddButton(), popup->getDeleteButton()}) {
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(b->isVisible());
            EXPECT_EQ(b->getTouchPriority(), CArenaViewEquipmentPopUp::kControlPriority);
        }
        EXPECT_EQ(handlerOf(popup), std::make_pair(CArenaViewEquipmentPopUp::kTouchPriority, true));
        deliver(server, CArenaViewEquipmentPopUp::kReply, profileReply(c.id, c.relation));
        EXPECT_EQ(popup->getChatButton()->isVisible(), c.chat);
        EXPECT_EQ(popup->getAddButton()->isVisible(), c.add);
        EXPECT_EQ(popup->getDeleteButton()->isVisible(), c.del);
        EXPECT_EQ(textOf(popup->getNameLabel()), "Lv.33 <font color=#ff0000>x");
        EXPECT_EQ(textOf(popup->getFightLabel()), "战力：98765");
        ASSERT_NE(popup->getVipLabel(), nullptr);
        EXPECT_EQ(std::string(popup->getVipLabel()->getString()), "7");
        EXPECT_TRUE(popup->getPortrait()->isVisible());
        closeProfiles();
    }
    // A touch inside the panel stays; one outside closes.
    CArenaViewEquipmentPopUp* popup = openProfile(server, 42, profileReply(42, 2));
    ASSERT_NE(popup, nullptr);
    tapAt(CCPoint(320, 620));
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), popup);
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
}

// Job texts: two types joined, one job, none, a first job of 0, a type given twice.
TEST_F(FriendProfile, JobTexts)
{
    FakeGameServer server;
    enterWith(server);
    const ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    const std::string a = texts->roleJob(7);
    const std::string b = texts->roleJob(12);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    struct Case {
        std::vector<std::pair<int, int>> jobs;
        std::string text;
    };
    const Case cases[] = {
        {{{1, 7}, {2, 12}}, a + "/" + b},
        {{{2, 12}, {1, 7}}, a + "/" + b},
        {{{1, 7}}, a},
        {{}, ""},
        {{{1, 0}, {2, 12}}, b},
        {{{1, 7}, {2, 3}, {2, 12}}, a + "/" + b},
        {{{1, 7}, {2, 3}, {3, 12}}, a + "/" + b},
    };
    for (const Case& c : cases) {
        PlayerInfo player;
        for (const auto& [type, job] : c.jobs) {
            JobType* entry = player.add_jobtype();
            entry->set_type(type);
            entry->set_job(job);
        }
        EXPECT_EQ(CArenaViewEquipmentPopUp::jobText(player), c.text) << player.ShortDebugString();
    }
    // Through a reply to the label.
    CArenaViewEquipmentPopUp* popup =
        openProfile(server, 42, profileReply(42, 1, "jobType { type: 1 job: 7 } jobType { type: 2 job: 12 }"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(popup->getJobLabel()), a + "/" + b);
}

// The attribute rows, HP, worn pieces in their part slots and a tap on the third piece.
TEST_F(FriendProfile, AttributesPiecesAndDetail)
{
    FakeGameServer server;
    enterWith(server);
    const CResEquipment* table = CResourceControl::getInstance()->getResEquipment();
    const EQUIPMENT* first = table->getEquitment(1);
    const EQUIPMENT* third = table->getEquitment(4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(first->part, third->part);
    const std::string pieces =
        piece(9001, 1, 1, 3) + piece(9002, 3, 0, 0) + piece(9003, 4, 1, 0) + piece(9004, 987654, 1, 0);
    const std::string attrs = "baseAtrr { attrId: 1 attrValue: 11 } baseAtrr { attrId: 101 attrValue: 30 } "
                              "baseAtrr { attrId: 102 attrValue: 45 } baseAtrr { attrId: 108 attrValue: 1200 } "
                              "baseAtrr { attrId: 1 attrValue: 12 }";
    CArenaViewEquipmentPopUp* popup = openProfile(server, 42, "");
    ASSERT_NE(popup, nullptr);
    std::string reply = profileReply(42, 1, attrs);
    deliver(server, CArenaViewEquipmentPopUp::kReply, reply + " " + pieces);
    const char* rows[] = {"12", "0", "0", "0", "30 - 45", "0", "0", "0", "0", "0", "0"};
    for (int row = 1; row <= CArenaViewEquipmentPopUp::kAttrRows; ++row) {
        CCNode* line = popup->getAttrNode()->getChildByTag(row);
        ASSERT_NE(line, nullptr) << row;
        EXPECT_EQ(textOf(dynamic_cast<CCLabelTTF*>(line->getChildByTag(1))), rows[row - 1]) << row;
    }
    EXPECT_EQ(textOf(popup->getHpLabel()), "1200");
    EXPECT_EQ(popup->getEquipment().size(), 4u);

    // Icons tagged 0 and 2 in their part slots, at the placeholder's scale, placeholders hidden.
    CItemView* icons[3] = {};
    for (int part = 1; part <= 11; ++part) {
        CCNode* slot = popup->getEquipNode()->getChildByTag(part);
        ASSERT_NE(slot, nullptr) << part;
        bool placed = false;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(slot->getChildren(), child)
        {
            if (auto* icon = dynamic_cast<CItemView*>(child)) {
                placed = true;
                ASSERT_TRUE(icon->getTag() >= 0 && icon->getTag() < 3) << icon->getTag();
                icons[icon->getTag()] = icon;
                EXPECT_EQ(part, icon->getTag() == 0 ? first->part : third->part);
                EXPECT_FLOAT_EQ(icon->getScale(), slot->getChildByTag(1)->getScale());
                EXPECT_FALSE(slot->getChildByTag(1)->isVisible());
                ASSERT_NE(icon->getBorder(), nullptr);
                EXPECT_EQ(icon->getBorder()->getTouchPriority(), CArenaViewEquipmentPopUp::kControlPriority);
            }
        }
        // Empty slots keep their placeholder.
        EXPECT_EQ(slot->getChildByTag(1)->isVisible(), !placed) << part;
    }
    ASSERT_NE(icons[0], nullptr);
    EXPECT_EQ(icons[1], nullptr);
    ASSERT_NE(icons[2], nullptr);

    // The third piece's detail, read-only; it keeps its own piece after the tap returned.
    tapAt(centreOf(icons[2]));
    runFor(0.3);
    auto* detail = inScene<CEquipmentCameoIncrustationPopUp>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getEquipId(), 9003);
    EXPECT_EQ(detail->getPlayerId(), 42);
    runFor(0.5);
    EXPECT_EQ(inScene<CEquipmentCameoIncrustationPopUp>(), detail);
    detail->removeFromParentAndCleanup(true);
}

// Friend events for this player and another; the delete box; chat to the battle page.
TEST_F(FriendProfile, FriendEventsDeleteAndChat)
{
    FakeGameServer server;
    enterWith(server);
    CArenaViewEquipmentPopUp* popup = openProfile(server, 42, profileReply(42, 0));
    ASSERT_NE(popup, nullptr);
    FRIEND_COP_INFOR other{0, 43};
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_COP, &other);
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_COP, nullptr);
    EXPECT_TRUE(popup->getAddButton()->isEnabled());
    FRIEND_COP_INFOR applied{0, 42};
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_COP, &applied);
    EXPECT_FALSE(popup->getAddButton()->isEnabled());
    closeProfiles();

    popup = openProfile(server, 42, profileReply(42, 1));
    FRIEND_COP_INFOR deletedOther{1, 43};
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_COP, &deletedOther);
    EXPECT_TRUE(popup->getDeleteButton()->isVisible());
    // The box: Cancel sends nothing, OK deletes this player.
    drive("tap CArenaViewEquipmentPopUp.onClickDelFriend");
    CMessageBox* box = inScene<CMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "好友将被删除，确定么？");
    EXPECT_EQ(textOf(box->getTitleLabel()), "提示");
    EXPECT_EQ(box->getBoxDialogId(), popup->getDeleteDialogId());
    drive("tap box:cancel; wait 0.3");
    EXPECT_EQ(framesOf(server, CFriendCOPCenter::kDeleteRequest), 0);
    drive("tap CArenaViewEquipmentPopUp.onClickDelFriend; tap box:ok");
    ASSERT_TRUE(waitFrames(server, CFriendCOPCenter::kDeleteRequest, 1));
    EXPECT_EQ(lastRequest<OPRelationDelete>(server, CFriendCOPCenter::kDeleteRequest).playerid(), 42);
    deliver(server, CFriendCOPCenter::kDeleteReply, "result: 1");
    EXPECT_FALSE(popup->getDeleteButton()->isVisible());
    EXPECT_TRUE(popup->getAddButton()->isVisible());

    // Chat: the battle page opens the private chat with this player, and the popup is gone.
    FriendEvents events;
    drive("tap CArenaViewEquipmentPopUp.onClickChat; wait 0.3");
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    EXPECT_EQ(events.count(NOTIFY_BATTLE_PAGE_READY), 1);
    ASSERT_NE(CMainScene::running(), nullptr);
    ASSERT_NE(CMainScene::running()->getBattlePage(), nullptr);
    EXPECT_TRUE(CMainScene::running()->getBattlePage()->isVisible());
}

// ---- the friends page ----

TEST_F(FriendsPage, StatusTexts)
{
    const ccColor3B green = {0, 255, 0};
    const ccColor3B grey = {192, 192, 192};
    struct Case {
        long long leave;
        const char* text;
        bool online;
    };
    // A negative time from the server is bad input, taken as 0: never "离线-5秒".
    const Case cases[] = {
        {0, "在线", true},          {1, "离线1秒", false},        {59, "离线59秒", false},
        {60, "离线1分钟", false},   {90, "离线1分钟", false},     {3599, "离线59分钟", false},
        {3600, "离线1小时", false}, {86399, "离线23小时", false}, {86400, "离线1天", false},
        {86460, "离线1天", false},  {172800, "离线2天", false},   {3600 * 24 * 400LL, "离线400天", false},
        {-1, "在线", true},         {-90000, "在线", true},       {INT64_MIN, "在线", true},
    };
    for (const Case& c : cases) {
        const FriendStatusText status = friendStatusText(c.leave);
        EXPECT_EQ(status.text, c.text) << c.leave;
        const ccColor3B want = c.online ? green : grey;
        EXPECT_TRUE(status.colour.r == want.r && status.colour.g == want.g && status.colour.b == want.b) << c.leave;
    }
}

// Entry, rows in store order with their texts, names as given, labels across tabs and replies.
TEST_F(FriendsPage, EntryRowsAndLabels)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 text '" + sixFriends() + "'\n");
    CFriends* page = openFriends(server);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lastRequest<OPRelationGetInfo>(server, CFriends::kFriendListRequest).type(), 1);
    EXPECT_EQ(textOf(page->getCountLabel()), "好友列表: 6 / 30");
    ASSERT_NE(page->getFriendTable(), nullptr);
    EXPECT_TRUE(page->getFriendTable()->isVisible());
    EXPECT_FALSE(page->getApplyTable()->isVisible());
    struct Row {
        long long id;
        const char* status;
        const char* name;
    };
    const ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    const std::string race = texts->roleRace(1);
    const JobDes_Info* j1 = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(1);
    const JobDes_Info* j2 = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(2);
    const JobDes_Info* j3 = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(3);
    ASSERT_TRUE(j1 != nullptr && j2 != nullptr && j3 != nullptr);
    const std::string one = "[" + race + "族][" + j1->job + "]";
    const std::string hostile = "%s%n" + one;
    const Row rows[] = {
        {502, "在线", nullptr},       {506, "在线", nullptr},
        {505, "离线1分钟", nullptr},  {503, "离线1小时", hostile.c_str()},
        {501, "离线23小时", nullptr}, {504, "离线2天", one.c_str()},
    };
    for (unsigned int i = 0; i < 6; ++i) {
        // Rows beyond the view are brought in by scrolling.
        showRow(page->getFriendTable(), i);
        auto* row = dynamic_cast<CFriendListContent*>(page->rowAt(page->getFriendTable(), i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->getPlayerId(), rows[i].id) << i;
        EXPECT_EQ(textOf(row->getStatusLabel()), rows[i].status) << i;
        EXPECT_EQ(textOf(row->getLevelLabel()), "Lv.20");
        EXPECT_EQ(textOf(row->getSignLabel()), "没有设置个人签名");
        EXPECT_EQ(textOf(row->getFightLabel()), "3456");
        if (rows[i].name != nullptr) {
            EXPECT_EQ(textOf(row->getNameLabel()), rows[i].name) << i;
        }
    }
    showRow(page->getFriendTable(), 0);
    auto* marked = dynamic_cast<CFriendListContent*>(page->rowAt(page->getFriendTable(), 0));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(textOf(marked->getNameLabel()), "<font color=#ff0000>x[" + race + "族][" + j2->job + "/" + j3->job + "]");

    // Applications tab before its reply: its count, then the friend list's when that comes last.
    drive("tap CFriends.onClickApplyForFriend");
    EXPECT_EQ(textOf(page->getCountLabel()), "申请列表: 0");
    EXPECT_TRUE(page->getApplyTable()->isVisible());
    EXPECT_FALSE(page->getFriendTable()->isVisible());
    deliver(server, CFriends::kFriendListReply, relation(9, "%s%n", 0) + relation(10, "", 7));
    EXPECT_EQ(textOf(page->getCountLabel()), "好友列表: 2 / 30");
    EXPECT_TRUE(page->getApplyTable()->isVisible());
    deliver(server, CFriends::kApplyListReply, relation(11, "丙", 0));
    EXPECT_EQ(textOf(page->getCountLabel()), "申请列表: 1");
    // Back on the friends tab: the script's six again.
    const std::string lines = drive("tap CFriends.onClickFriendList; wait 0.5");
    EXPECT_NE(lines.find("send cmd=190001 overlay=1 resend=1"), std::string::npos) << lines;
    EXPECT_EQ(textOf(page->getCountLabel()), "好友列表: 6 / 30");

    // Closing: the page gone.
    drive("tap CFriends.onClickClose; wait 0.2");
    EXPECT_EQ(findIn<CFriends>(homePage()), nullptr);
}

// Under a full list the row half out of the list's view reaches past its edge: the doors under
// the list stay the player's, and a tap there opens the recommendation, not that row's profile.
TEST_F(FriendsPage, DoorsUnderAFullList)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 text '" + sixFriends() + "'\n");
    ASSERT_NE(openFriends(server), nullptr);
    const std::string lines = drive("reach");
    for (const char* door : {"onClickRecommendFriend", "onClickSearchFriend"}) {
        const std::string head = std::string("reach name=") + door + " at=";
        const size_t at = lines.find(head);
        ASSERT_NE(at, std::string::npos) << lines;
        const std::string line = lines.substr(at, lines.find('\n', at) - at);
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), "ok") << line;
    }
    const size_t at = lines.find("reach name=onClickRecommendFriend at=") + 37;
    float x = 0;
    float y = 0;
    ASSERT_EQ(std::sscanf(lines.c_str() + at, "%f,%f", &x, &y), 2);
    tapAt(CCPoint(x, y));
    runFor(0.2);
    ASSERT_NE(inScene<CRecommendFriend>(), nullptr);
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
}

// Applications: accept and refuse, the refresh, the badge with the centre, event 2.
TEST_F(FriendsPage, ApplicationsBadgeAndRelogin)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 text '" + relation(1, "甲", 0) + "'\n");
    CBubbleCenter::getInstance()->setFriendBubbleVisible(true);
    CFriends* page = openFriends(server);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getBadge(), nullptr);
    EXPECT_TRUE(page->getBadge()->isVisible());
    FriendEvents events;

    drive("tap CFriends.onClickApplyForFriend");
    ASSERT_TRUE(waitFrames(server, CFriends::kApplyListRequest, 1));
    EXPECT_EQ(lastRequest<OPRelationConfirmGetInfo>(server, CFriends::kApplyListRequest).version(), 1);
    deliver(server, CFriends::kApplyListReply, relation(21, "丁", 0) + relation(22, "戊", 0));
    EXPECT_EQ(textOf(page->getCountLabel()), "申请列表: 2");
    // Non-empty: ids noted, the flag and the badge unchanged, no event.
    EXPECT_TRUE(CBubbleCenter::getInstance()->isFriendBubbleVisible());
    EXPECT_EQ(events.count(NOTIFY_FRIEND_BUBBLE), 0);
    EXPECT_TRUE(page->getBadge()->isVisible());

    auto* row = dynamic_cast<CApplyForFriendContent*>(page->rowAt(page->getApplyTable(), 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPlayerId(), 22);
    // Accept, then refuse: each sent as it is, and the list asked for again on its answer.
    struct Answer {
        const char* tap;
        long long id;
        int action;
    };
    const Answer answers[] = {{"tap CFriends@1.onClickAgree", 22, 1}, {"tap CFriends@0.onClickRefuse", 21, 2}};
    int sent = 0;
    for (const Answer& a : answers) {
        const std::string lines = drive(a.tap);
        EXPECT_NE(lines.find("send cmd=190007 overlay=1 resend=0"), std::string::npos) << lines;
        ASSERT_TRUE(waitFrames(server, CFriends::kAnswerRequest, ++sent));
        const auto answer = lastRequest<OPRelationAddConfirm>(server, CFriends::kAnswerRequest);
        EXPECT_EQ(answer.playerid(), a.id);
        EXPECT_EQ(answer.type(), 1);
        EXPECT_EQ(answer.action(), a.action);
        const int asked = framesOf(server, CFriends::kApplyListRequest);
        deliver(server, CFriends::kAnswerReply, "result: 1");
        EXPECT_TRUE(waitFrames(server, CFriends::kApplyListRequest, asked + 1));
        deliver(server, CFriends::kApplyListReply, relation(21, "丁", 0) + relation(22, "戊", 0));
        ASSERT_TRUE(overlayGone());
    }

    // Empty: the flag off with event 34, and the badge hidden.
    deliver(server, CFriends::kApplyListReply, "");
    EXPECT_FALSE(CBubbleCenter::getInstance()->isFriendBubbleVisible());
    EXPECT_EQ(events.count(NOTIFY_FRIEND_BUBBLE), 1);
    EXPECT_FALSE(page->getBadge()->isVisible());
    // A new application pushed while the page is open shows the badge.
    deliver(server, 10011, "type: 4001");
    EXPECT_EQ(events.count(NOTIFY_FRIEND_BUBBLE), 2);
    EXPECT_TRUE(page->getBadge()->isVisible());

    // Event 2 asks for the applications again only while their table is shown.
    int asked = framesOf(server, CFriends::kApplyListRequest);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    EXPECT_TRUE(waitFrames(server, CFriends::kApplyListRequest, asked + 1));
    deliver(server, CFriends::kApplyListReply, "");
    ASSERT_TRUE(overlayGone());
    drive("tap CFriends.onClickFriendList");
    ASSERT_TRUE(overlayGone());
    asked = framesOf(server, CFriends::kApplyListRequest);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    runFor(0.5);
    EXPECT_EQ(framesOf(server, CFriends::kApplyListRequest), asked);
}

// A friend deleted from his profile while the page is open: the count falls with no new list
// request.
TEST_F(FriendsPage, DeletionFromTheProfile)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 text '" + sixFriends() + "'\non 20007 reply 20008 text '" +
                          profileReply(502, 1) + "'\non 190011 reply 190012 text 'result: 1'\n");
    CFriends* page = openFriends(server);
    ASSERT_NE(page, nullptr);
    drive("tap CFriends@0.onClickHead; wait 1");
    auto* popup = inScene<CArenaViewEquipmentPopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPlayerId(), 502);
    EXPECT_TRUE(popup->getDeleteButton()->isVisible());
    const int lists = framesOf(server, CFriends::kFriendListRequest);
    drive("tap CArenaViewEquipmentPopUp.onClickDelFriend; tap box:ok; wait 1; tap @5,5; wait 1");
    EXPECT_EQ(lastRequest<OPRelationDelete>(server, CFriendCOPCenter::kDeleteRequest).playerid(), 502);
    EXPECT_EQ(inScene<CArenaViewEquipmentPopUp>(), nullptr);
    EXPECT_EQ(textOf(page->getCountLabel()), "好友列表: 5 / 30");
    EXPECT_EQ(page->numberOfCellsInTableView(page->getFriendTable()), 5u);
    EXPECT_EQ(framesOf(server, CFriends::kFriendListRequest), lists);
    auto* first = dynamic_cast<CFriendListContent*>(page->rowAt(page->getFriendTable(), 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPlayerId(), 506);
}

// ---- recommendation and search ----

std::string recommended(long long from, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += relation(from + i, "荐" + std::to_string(i), 0);
    }
    return text;
}

// Replies replace the rows; add hides only that row's button after success; a row scrolled out
// and back shows it again; event 32 closes this popup but not the search popup.
TEST_F(FriendRecommend, RowsAddsAndClosing)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 -\n");
    CFriends* page = openFriends(server);
    ASSERT_NE(page, nullptr);
    drive("tap CFriends.onClickRecommendFriend");
    auto* popup = inScene<CRecommendFriend>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CRecommendFriend::kTouchPriority, true));
    ASSERT_TRUE(waitFrames(server, CRecommendFriend::kRecommendRequest, 1));
    deliver(server, CRecommendFriend::kRecommendReply, recommended(300, 8));
    ASSERT_TRUE(overlayGone());
    ASSERT_EQ(popup->getPlayers().size(), 8u);
    ASSERT_NE(popup->rowAt(0), nullptr);
    ASSERT_NE(popup->rowAt(1), nullptr);
    EXPECT_EQ(popup->rowAt(1)->getAddButton()->getTouchPriority(), CRecommendFriend::kControlPriority);

    const std::string lines = drive("tap CRecommendFriend@1.onClickAdd");
    EXPECT_NE(lines.find("send cmd=190005 overlay=1 resend=0"), std::string::npos) << lines;
    ASSERT_TRUE(waitFrames(server, CFriendCOPCenter::kApplyRequest, 1));
    EXPECT_EQ(lastRequest<OPRelationAdd>(server, CFriendCOPCenter::kApplyRequest).playerid(), 301);
    EXPECT_TRUE(popup->rowAt(1)->getAddButton()->isVisible());
    deliver(server, CFriendCOPCenter::kApplyReply, "result: 1");
    ASSERT_TRUE(overlayGone());
    EXPECT_EQ(toastText(), "添加好友请求已成功发送");
    EXPECT_FALSE(popup->rowAt(1)->getAddButton()->isVisible());
    EXPECT_TRUE(popup->rowAt(0)->getAddButton()->isVisible());
    EXPECT_TRUE(popup->rowAt(2)->getAddButton()->isVisible());
    // Scrolled out and back: built anew, the button shows.
    showRow(popup->getTable(), 7);
    runFor(0.2);
    showRow(popup->getTable(), 0);
    runFor(0.2);
    ASSERT_NE(popup->rowAt(1), nullptr);
    EXPECT_TRUE(popup->rowAt(1)->getAddButton()->isVisible());

    // Another set replaces every row.
    const std::string changed = drive("tap CRecommendFriend.onClickChange");
    EXPECT_NE(changed.find("send cmd=190015 overlay=1 resend=1"), std::string::npos) << changed;
    ASSERT_TRUE(waitFrames(server, CRecommendFriend::kChangeRequest, 1));
    deliver(server, CRecommendFriend::kChangeReply, recommended(400, 2));
    ASSERT_TRUE(overlayGone());
    ASSERT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 2u);
    EXPECT_EQ(popup->rowAt(0)->getPlayerId(), 400);
    EXPECT_EQ(textOf(popup->rowAt(1)->getNameLabel()).rfind("荐1[", 0), 0u);

    // Event 32: the recommendation closes, the search stays (opened under it by the page).
    page->onClickSearchFriend(nullptr, 0);
    ASSERT_NE(inScene<CSearchFriend>(), nullptr);
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    runFor(0.1);
    EXPECT_EQ(inScene<CRecommendFriend>(), nullptr);
    ASSERT_NE(inScene<CSearchFriend>(), nullptr);
}

// Typed texts → label, id, and request or toast; the answer opens the profile in its place.
TEST_F(FriendSearch, TypedIdsAndTheAnswer)
{
    FakeGameServer server;
    enterWith(server, "on 190001 reply 190002 -\n");
    ASSERT_NE(openFriends(server), nullptr);
    drive("tap CFriends.onClickSearchFriend");
    auto* popup = inScene<CSearchFriend>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(handlerOf(popup), std::make_pair(CSearchFriend::kTouchPriority, true));
    ASSERT_NE(popup->getEditBox(), nullptr);
    EXPECT_EQ(popup->getEditBox()->getTouchPriority(), CSearchFriend::kControlPriority);
    EXPECT_EQ(textOf(popup->getPlayerIdLabel()), CSearchFriend::kHint);
    // Before anything was typed.
    dropToasts();
    drive("tap CSearchFriend.onClickSearch");
    EXPECT_EQ(toastText(), "请输入玩家ID");
    struct Case {
        std::string typed;
        std::string label;
        long long id; // 0: refused
    };
    const Case cases[] = {
        {"", CSearchFriend::kHint, 0},
        {"0", "0", 0},
        {"00", "00", 0},
        {"  42x", "  42x", 42},
        {"-5", "-5", 0},
        {"99999999999999999999", "99999999999999999999", 0},
        {"9223372036854775807", "9223372036854775807", 9223372036854775807LL},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CCEditBox* box = popup->getEditBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
        EXPECT_FALSE(popup->getPlayerIdLabel()->isVisible());
        CCEditBoxScriptedInput::type(box, c.typed);
        CCEditBoxScriptedInput::pressReturn(box);
        EXPECT_TRUE(popup->getPlayerIdLabel()->isVisible());
        EXPECT_EQ(std::string(box->getText()), "");
        EXPECT_EQ(textOf(popup->getPlayerIdLabel()), c.label);
        EXPECT_EQ(popup->getPlayerId(), c.id);
        dropToasts();
        const std::string lines = drive("tap CSearchFriend.onClickSearch; wait 0.2");
        if (c.id == 0) {
            EXPECT_EQ(toastText(), "请输入玩家ID");
            EXPECT_EQ(framesOf(server, CSearchFriend::kRequest), sent);
        } else {
            ++sent;
            ASSERT_TRUE(waitFrames(server, CSearchFriend::kRequest, sent));
            EXPECT_EQ(lastRequest<OPRelationSearch>(server, CSearchFriend::kRequest).playerid(), c.id);
            EXPECT_NE(lines.find("send cmd=190003 overlay=1 resend=0"), std::string::npos) << lines;
            // Unanswered: as a refusal, the request is dropped with its overlay.
            CNetworkCenter::getInstance()->removeCommand(CSearchFriend::kRequest);
            ASSERT_TRUE(overlayGone());
        }
    }
    // The answer: the profile of the found player, the search gone.
    deliver(server, CSearchFriend::kReply, "playerInfo { " + profileReply(77, 0) + " }");
    EXPECT_EQ(inScene<CSearchFriend>(), nullptr);
    auto* profile = inScene<CArenaViewEquipmentPopUp>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerId(), 77);
    // A reply without a player opens the profile of id 0.
    closeProfiles();
    CNetworkCenter::getInstance()->removeCommand(CArenaViewEquipmentPopUp::kRequest);
    ASSERT_TRUE(overlayGone());
    drive("tap CFriends.onClickSearchFriend");
    server.pushBody(CSearchFriend::kReply, "");
    runFor(0.3);
    profile = inScene<CArenaViewEquipmentPopUp>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPlayerId(), 0);
}
