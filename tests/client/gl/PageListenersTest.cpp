// Every page and popup that hears replies, opened and closed the way a player does, leaves no
// reply listener behind: a reply that arrives after it closed must not reach it (a freed page,
// under the sanitizers a report). The walks of one script share a login.
#include "DriverScene.h"
#include "GameSession.h"
#include "SessionQueries.h"
#include "SharedLogin.h"

#include "Account/CAccount.h"
#include "Account/CChangeRoleNamePopUp.h"
#include "Account/CChangeSignaturePopUp.h"
#include "Account/CRankinglistPage.h"
#include "Account/CRankinglistRankPage.h"
#include "Account/CSuggestion.h"
#include "Activities/ActivityExtremeCard.h"
#include "Activities/CActivitiesPage.h"
#include "Activities/CActivitiesVIPPackage.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityGrownPlan.h"
#include "Activities/CActivityMonthCard.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitySignContinously.h"
#include "Activities/CActivityTurntable.h"
#include "Activities/CActivityVIP.h"
#include "Activities/CRegimentWarMember.h"
#include "Activities/CRegimentWarPage.h"
#include "Arena/CArenaPage.h"
#include "Backpack/CBackpackPage.h"
#include "Backpack/CGemUpGrade.h"
#include "Backpack/GoodsInfoPopUp.h"
#include "BattlePage/BattleSetUpPopUp.h"
#include "BattlePage/BattleStatisticsPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "CityWar/GuildWarApplyForJoinList.h"
#include "CityWar/GuildWarCityView.h"
#include "CityWar/GuildWarMap.h"
#include "CityWar/GuildWarMemberMsg.h"
#include "CityWar/GuildWarSelectMember.h"
#include "Equipment/CEquipRefinePopUp.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentEnhancePopUp.h"
#include "Equipment/CEquipmentGobbleUpPopUp.h"
#include "Equipment/CEquipmentInheritPopUp.h"
#include "Equipment/CEquipmentPage.h"
#include "Equipment/CEquipmentSelectPopUp.h"
#include "Equipment/CGemInlay.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "Forge/CEquipmentRefinementPopUp.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/Friends.h"
#include "Friends/RecommendFriend.h"
#include "Friends/SearchFriend.h"
#include "Gifts/CCDKeyPopUp.h"
#include "Gifts/CGiftPopUp.h"
#include "Gifts/CHonorExchangePopup.h"
#include "Guild/CGuildEstablish.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRankingPopUp.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildSearchPopup.h"
#include "Guild/CGuildShopPopUp.h"
#include "Guild/GuildBossBattleRanking.h"
#include "Guild/GuildManager.h"
#include "Guild/GuildManagerMember.h"
#include "Guild/GuildMemberOperation.h"
#include "Guild/GuildSetNotice.h"
#include "Job/COccupationPage.h"
#include "Mail/MailPopUp.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "Map/MapPage.h"
#include "Mercenary/CMercenaryEnhancePopUp.h"
#include "Mercenary/CMercenaryPage.h"
#include "Mercenary/CSkillPopup.h"
#include "SceneManager.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage3.h"
#include "Shop/CFairPage4.h"

#include "BubbleCenter.h"
#include "DataCenter.h"
#include "Login/LoginNetworkControl.h"
#include "Network/NetworkCenter.h"
#include "pb/CommandCatalogue.h"

#include "FakeGameServer.h"
#include "FakeScript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using engine::CCNode;
using fakenet::FakeGameServer;

namespace {

namespace fs = std::filesystem;

class PageListeners;

// One step of a player's way: driver commands, then frames until the page wanted is there and
// nothing is in flight.
struct WalkStep {
    std::string commands;
    std::function<bool()> reached;
    // Done before the commands, when set (a page pushed as its opener pushes it).
    std::function<void()> action;
};

struct ListenerWalk {
    const char* page; // the class, as it is named in its source
    // A fixture of tests/fixtures/net by name (lines after the name are added to it), script
    // text, or "" for the plain login.
    const char* script;
    // The way to the page; the page itself found in the scene at the end.
    std::vector<WalkStep> open;
    std::function<CCNode*()> find;
    // Its own way out.
    std::function<void(PageListeners&, CCNode*)> close;
    // Walks of one script share a login (SharedLogin.h); a walk that leaves the session changed
    // is the last on its login, one that logs off has a login of its own.
    clienttest::RowLogin login = clienttest::RowLogin::Shared;
};

// The walks of one login, run in table order; named after their pages.
struct ListenerSession {
    std::string name;
    std::string script;
    std::vector<const ListenerWalk*> walks;
};

// A player's tap or any driver commands; the step ends once the page of class T is in the scene.
template <typename T>
WalkStep untilShown(const std::string& commands)
{
    return {commands, [] { return clienttest::findIn<T>(CScenseManager::getInstance()->getScene()) != nullptr; }, {}};
}

template <typename T>
std::function<CCNode*()> shown()
{
    return [] { return clienttest::findIn<T>(CScenseManager::getInstance()->getScene()); };
}

std::function<void(PageListeners&, CCNode*)> closingBy(const std::string& commands);

// Reply ids are found by asking the centre for each of these: every module's ids lie below.
constexpr int kListenerLastCommandId = 1000000;
// Requests the game sends on its own timers: the heartbeat and the battle statistics' poll.
constexpr int kListenerHeartbeatRequest = 20009;
constexpr int kListenerStatisticsRequest = 30013;
// Answered by the test's own receiver after the replies it sends: they have all been handed out.
constexpr int kListenerSentinelId = 999001;

class ListenerSentinel : public CNetworkDataDelegate {
public:
    void doWithNetworkData(int /*commandId*/, const std::string& /*body*/) override { ++received; }
    int received = 0;
};

// Every node at or below NODE that is a reply receiver.
void listenerReceiversIn(CCNode* node, std::set<const CNetworkDataDelegate*>& out)
{
    if (node == nullptr) {
        return;
    }
    if (auto* receiver = dynamic_cast<CNetworkDataDelegate*>(node)) {
        out.insert(receiver);
    }
    engine::CCArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        listenerReceiversIn(static_cast<CCNode*>(children->objectAtIndex(i)), out);
    }
}

int listenerNodeCount(CCNode* node)
{
    if (dynamic_cast<CBattlePage*>(node) != nullptr) {
        return 1;
    }
    int n = node != nullptr ? 1 : 0;
    engine::CCArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        n += listenerNodeCount(static_cast<CCNode*>(children->objectAtIndex(i)));
    }
    return n;
}

// Who hears each reply id now.
std::map<int, const CNetworkDataDelegate*> listenerHolders()
{
    std::map<int, const CNetworkDataDelegate*> held;
    CNetworkCenter* centre = CNetworkCenter::getInstance();
    for (int id = 1; id < kListenerLastCommandId && held.size() < centre->getDelegateCount(); ++id) {
        if (const CNetworkDataDelegate* receiver = centre->getDataDelegate(id)) {
            held[id] = receiver;
        }
    }
    return held;
}

std::string listenerDescribed(int id)
{
    const std::string type = messageTypeForCommand(id);
    return std::to_string(id) + (type.empty() ? "" : " " + type);
}

// SCRIPT is script text, or a fixture's name on its first line with lines to add after it; ""
// when the fixture cannot be read.
std::string listenerFixtureText(const std::string& script)
{
    if (script.empty()) {
        return "scenario login\n";
    }
    const std::string first = script.substr(0, script.find('\n'));
    if (first.find(' ') != std::string::npos) {
        return script;
    }
    std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/tests/fixtures/net/" + first + ".script");
    if (!in) {
        return "";
    }
    std::stringstream text;
    text << in.rdbuf() << "\n" << (first.size() < script.size() ? script.substr(first.size() + 1) : "");
    return text.str();
}

std::string listenerFixtureScript(const std::string& script)
{
    const std::string text = listenerFixtureText(script);
    EXPECT_NE(text, "") << "no fixture script " << script.substr(0, script.find('\n'));
    return text;
}

// Names the session in gtest's messages.
void PrintTo(const ListenerSession& session, std::ostream* out)
{
    *out << session.name;
}

class PageListeners : public clienttest::SharedLoginTest, public ::testing::WithParamInterface<ListenerSession> {
public:
    using GameSessionTest::drive;

    // Into the game again on the same server, after a log-off: the main scene and the home page.
    void logInAgain()
    {
        CLoginNetworkControl::getInstance()->login(3);
        ASSERT_TRUE(waitUntil([] { return CMainScene::running() != nullptr && clienttest::runningHomePage(); }));
        ASSERT_TRUE(waitUntil(settled));
    }

    // Frames until DONE holds; gives up once both 30 virtual and 30 wall seconds have passed.
    bool waitUntil(const std::function<bool()>& done)
    {
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const double virtualEnd = now() + 30.0;
        while (!done()) {
            if (now() >= virtualEnd && std::chrono::steady_clock::now() >= wallEnd) {
                return false;
            }
            runUntil(done, 0.5);
        }
        return true;
    }
    // The walk from the home page, with its checks; the session is the test's.
    void walkOnce(const ListenerWalk& walk);

protected:
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        // No refine guide's prompt over the furnace's pages either.
        m_refineStep = CRookieGuide::getGuidStep(CRookieGuide::kRefineGuide);
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideDone);
    }
    void stopClient() override
    {
        SharedLoginTest::stopClient();
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, m_refineStep);
        CDataCenter::getInstance()->getGuildData()->clear();
        CBubbleCenter::getInstance()->setSociatyBubbleVisible(false);
    }

    // What a reply reaching a closed page could change: the pages and popups shown, the nodes
    // under them (but the idle battle page's, whose log grows by itself) and the requests sent
    // (but those of the game's timers).
    std::string snapshot(FakeGameServer& server)
    {
        std::string shownNow;
        engine::CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            shownNow += driverscene::className(static_cast<CCNode*>(children->objectAtIndex(i))) + " ";
        }
        int requests = 0;
        for (const auto& frame : server.frames()) {
            requests += frame.commandId != kListenerHeartbeatRequest && frame.commandId != kListenerStatisticsRequest;
        }
        return shownNow + "\nnodes=" + std::to_string(listenerNodeCount(CScenseManager::getInstance()->getScene())) +
               " requests=" + std::to_string(requests);
    }

    int m_refineStep = 0;
};

std::function<void(PageListeners&, CCNode*)> closingBy(const std::string& commands)
{
    return [commands](PageListeners& test, CCNode* /*page*/) { test.drive(commands); };
}

void PageListeners::walkOnce(const ListenerWalk& walk)
{
    FakeGameServer& server = this->server();
    const std::map<int, const CNetworkDataDelegate*> before = listenerHolders();

    for (const WalkStep& step : walk.open) {
        if (step.action) {
            step.action();
        }
        if (!step.commands.empty()) {
            drive(step.commands);
        }
        ASSERT_TRUE(waitUntil([&] { return step.reached() && settled(); })) << "after " << step.commands;
    }
    CCNode* page = walk.find();
    ASSERT_NE(page, nullptr) << walk.page << " not shown";
    // Kept alive across its closing, so that no other object takes its address meanwhile.
    page->retain();
    std::set<const CNetworkDataDelegate*> own;
    listenerReceiversIn(page, own);
    std::vector<int> heard;
    for (const auto& entry : listenerHolders()) {
        if (own.count(entry.second) != 0) {
            heard.push_back(entry.first);
        }
    }
    EXPECT_FALSE(heard.empty()) << walk.page << " hears no reply while it is shown";

    walk.close(*this, page);
    EXPECT_TRUE(waitUntil([page] { return !page->isRunning(); })) << walk.page << " did not leave the scene";
    EXPECT_TRUE(waitUntil(settled));

    // After it closed, each of its ids is heard by nobody, by whoever heard it before it opened,
    // or by a page still shown.
    std::set<const CNetworkDataDelegate*> shownNow;
    listenerReceiversIn(CScenseManager::getInstance()->getScene(), shownNow);
    const std::map<int, const CNetworkDataDelegate*> after = listenerHolders();
    std::vector<int> silent;
    for (int id : heard) {
        const auto now = after.find(id);
        if (now == after.end()) {
            silent.push_back(id);
        } else if (own.count(now->second) != 0) {
            ADD_FAILURE() << walk.page << " still hears " << listenerDescribed(id) << " after closing";
            // Withdrawn here, so that no later case of this process meets the freed page.
            CNetworkCenter::getInstance()->unregisterDataDelegate(id);
        } else {
            const auto earlier = before.find(id);
            EXPECT_TRUE((earlier != before.end() && earlier->second == now->second) || shownNow.count(now->second) != 0)
                << listenerDescribed(id) << " is heard by a receiver that is neither shown nor was there before "
                << walk.page;
        }
    }
    page->release();

    // One reply of each id nobody hears now, then the sentinel: nothing changes.
    ListenerSentinel sentinel;
    CNetworkCenter::getInstance()->registerDataDelegate(kListenerSentinelId, &sentinel);
    const std::string quiet = snapshot(server);
    for (int id : silent) {
        server.pushBody(id, "");
    }
    server.pushBody(kListenerSentinelId, "");
    EXPECT_TRUE(waitUntil([&sentinel] { return sentinel.received > 0; }));
    CNetworkCenter::getInstance()->unregisterDataDelegate(kListenerSentinelId, &sentinel);
    runFor(0.2);
    EXPECT_EQ(snapshot(server), quiet) << "replies to " << walk.page << "'s ids after it closed changed the screen";
}

TEST_P(PageListeners, LeaveNoReplyListenerBehind)
{
    const ListenerSession& session = GetParam();
    const std::string script = listenerFixtureScript(session.script);
    if (HasFailure()) {
        return;
    }
    runRows<ListenerWalk>(
        session.walks, script, [](const ListenerWalk& walk) { return std::string(walk.page); },
        [this](const ListenerWalk& walk) { walkOnce(walk); });
}

// Scripts of the walks (see ListenerWalk::script).
const char* const kGuildLeader = "guild_members";
const char* const kRankingServer = "scenario login\non 90013 reply 90014 text 'selfRank: 0'\n";
const char* const kTeamLeader = "scenario login\nplayer fight 1500\n"
                                "on 150001 reply 150002 text 'status: false isAdd: true isLeader: true time: 0'\n"
                                "on 150007 reply 150008 text 'maxNum: 5'\n";
const char* const kGemOwner = "scenario login\nplayer silver 100000\n"
                              "on 40001 reply 40002 text 'hpPropsInfoSync { propsInfos { id: 301 propsId: 200111 "
                              "count: 4 level: 1 status: 0 } }'\n"
                              "on 40003 reply 40004 text 'result: 1'\n";
const char* const kHome = "tap CMainBottomBanner.btnHome";
// Answers for the requests the fixtures leave to each test.
const char* const kActivityServer = "scenario login\non 180001 reply 180002 text ''\n";
const char* const kFriendServer = "friends\non 190013 reply 190014 text ''\non 190009 reply 190010 text ''\n";
const char* const kCityWarServer = "citywar\non 200003 reply 200004 text 'status: 2'\n"
                                   "on 200005 reply 200006 text ''\non 200015 reply 200016 text ''\n";

CScenseManager* scenes()
{
    return CScenseManager::getInstance();
}

// Steps several walks share; the detail popup is the worn main-hand piece's (gear.script's 1001).
const WalkStep kEquipmentPage = untilShown<CEquipmentPage>("tap CMainBottomBanner.btnEquip");
const WalkStep kWeaponDetail = untilShown<CEquipmentCameoIncrustationPopUp>("tap CEquipmentPage.layerView#3#5#3");
const WalkStep kGuildPage = untilShown<CGuildPage>("tap CMainFrame.buttonGroupCol#7");
const WalkStep kNoGuild = untilShown<CGuildRecommendPopup>("tap CMainFrame.buttonGroupCol#7");
const WalkStep kCityWarMap = untilShown<CGuildWarMap>("tap CGuildPage.onClickStartCityFight");
const WalkStep kActivities = untilShown<CActivitiesPage>("tap CMainFrame.buttonGroupCol#11");
const WalkStep kAccount = untilShown<CAccount>("tap CMainFrame.buttonGroupRow#1");
const WalkStep kFriends = untilShown<CFriends>("tap CMainFrame.onClickFriend");
const WalkStep kBattle = untilShown<CBattlePage>("tap CMainBottomBanner.btnBattle");

// A page pushed by the page factory as its opener pushes it, with DATA made fresh for each walk.
template <typename T>
WalkStep pushedFor(CCB_ID id, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag, std::function<void*()> data)
{
    WalkStep step = untilShown<T>("");
    step.action = [id, zOrder, tag, data] { scenes()->pushUI(id, zOrder, tag, data()); };
    return step;
}

void* equipmentOne()
{
    static long long id = 0;
    id = 1001;
    return &id;
}

void* ownedGem()
{
    static long long id = 0;
    id = 301;
    return &id;
}

void* ownedGemInformation()
{
    static GOODS_INFO_POPUP record;
    record = GOODS_INFO_POPUP();
    record.baseId = 200111;
    record.id = 301;
    record.count = 4;
    return &record;
}

// The log-off, and into the game again so that replies can still arrive.
void logOffAndBackIn(PageListeners& test, CCNode* /*page*/)
{
    CLoginNetworkControl::getInstance()->logOff();
    test.logInAgain();
}

const ListenerWalk kWalks[] = {
    // The home page, the idle battle page and the pages of the bottom banner.
    {"CMainFrame", "", {}, shown<CMainFrame>(), closingBy("tap CMainBottomBanner.btnEquip")},
    // The idle battle page and its statistics panel live as long as the main scene: they leave at
    // the log-off.
    {"CBattlePage", "battle", {kBattle}, shown<CBattlePage>(), logOffAndBackIn, clienttest::RowLogin::Own},
    {"CBattleStatisticsPopUp",
     "battle",
     {kBattle, untilShown<CBattleStatisticsPopUp>("tap CBattlePage.onStatisticsClick")},
     shown<CBattleStatisticsPopUp>(),
     logOffAndBackIn,
     clienttest::RowLogin::Own},
    {"CBattleSetUpPopUp",
     "battle",
     {kBattle, untilShown<CBattleSetUpPopUp>("tap CBattlePage.onSetupClick")},
     shown<CBattleSetUpPopUp>(),
     closingBy("tap CBattleSetUpPopUp.onCancelClick")},
    {"CMapPage",
     "map",
     {kBattle, untilShown<CMapPage>("tap CBattlePage.onWorldMapClick")},
     shown<CMapPage>(),
     closingBy(kHome)},
    {"CBackpackPage",
     "bag",
     {untilShown<CBackpackPage>("tap CMainBottomBanner.btnBag")},
     shown<CBackpackPage>(),
     closingBy(kHome)},
    {"CGoodsInfoPopUp",
     kGemOwner,
     {pushedFor<CGoodsInfoPopUp>(CCB_ID_GOODS_INFO_POP_UP, ZORDER_INSCENSE_TIPS, SCENSE_NODE_TAG_GOODS_INFO,
                                 ownedGemInformation)},
     shown<CGoodsInfoPopUp>(),
     closingBy("tap CGoodsInfoPopUp.btnClose")},
    // The upgrade hears its reply from its first request on; the gem it upgrades is not the
    // session's any more.
    {"CGemUpGrade",
     kGemOwner,
     {pushedFor<CGemUpGrade>(CCB_ID_GEM_UP_GRADE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, ownedGem),
      untilShown<CGemUpGrade>("tap CGemUpGrade.onGemUp")},
     shown<CGemUpGrade>(),
     closingBy("tap CGemUpGrade.onClose"),
     clienttest::RowLogin::Last},
    {"COccupationPage",
     "jobs",
     {untilShown<COccupationPage>("tap CMainBottomBanner.btnSkill")},
     shown<COccupationPage>(),
     closingBy(kHome)},
    {"CSkillPopup",
     "team",
     {untilShown<COccupationPage>("tap CMainBottomBanner.btnSkill"),
      untilShown<CSkillPopup>("tap COccupationPage.onChangeSkill")},
     shown<CSkillPopup>(),
     closingBy("tap CSkillPopup.onClose")},
    // The mercenary page takes the pets' reply from the login control, which takes it again
    // only at the next login.
    {"CMercenaryPage",
     "team",
     {untilShown<CMercenaryPage>("tap CMainBottomBanner.btnMercenary")},
     shown<CMercenaryPage>(),
     closingBy(kHome),
     clienttest::RowLogin::Last},
    {"CMercenaryEnhancePopUp",
     "team",
     {untilShown<CMercenaryPage>("tap CMainBottomBanner.btnMercenary"),
      untilShown<CMercenaryEnhancePopUp>("tap CMercenaryPage.onTrain")},
     shown<CMercenaryEnhancePopUp>(),
     closingBy("tap CMercenaryEnhancePopUp.onClose"),
     clienttest::RowLogin::Last},

    // Equipment, forging and smelting.
    {"CEquipmentCameoIncrustationPopUp",
     "gear",
     {kEquipmentPage, kWeaponDetail},
     shown<CEquipmentCameoIncrustationPopUp>(),
     closingBy("tap CEquipmentCameoIncrustationPopUp.btnSmallClose")},
    {"CEquipmentSelectPopUp",
     "gear",
     {kEquipmentPage, untilShown<CEquipmentSelectPopUp>("tap CEquipmentPage.layerView#3#5#4")},
     shown<CEquipmentSelectPopUp>(),
     closingBy("tap CEquipmentSelectPopUp.btnSmallClose")},
    {"CEquipmentEnhancePopUp",
     "gear",
     {kEquipmentPage, kWeaponDetail,
      untilShown<CEquipmentEnhancePopUp>("tap CEquipmentCameoIncrustationPopUp.onStrenge")},
     shown<CEquipmentEnhancePopUp>(),
     closingBy("tap CEquipmentEnhancePopUp.onClose")},
    {"CEquipRefinePopUp",
     "gear",
     {kEquipmentPage, kWeaponDetail, untilShown<CEquipRefinePopUp>("tap CEquipmentCameoIncrustationPopUp.onXiLian")},
     shown<CEquipRefinePopUp>(),
     closingBy("tap CEquipRefinePopUp.onClose")},
    {"CGemInlay",
     "gear",
     {kEquipmentPage, kWeaponDetail, untilShown<CGemInlay>("tap CEquipmentCameoIncrustationPopUp.ondiamond")},
     shown<CGemInlay>(),
     closingBy("tap CGemInlay.onClose")},
    {"CEquipmentGobbleUpPopUp",
     "gear",
     {pushedFor<CEquipmentGobbleUpPopUp>(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                         equipmentOne)},
     shown<CEquipmentGobbleUpPopUp>(),
     closingBy("tap CEquipmentGobbleUpPopUp.onClose")},
    {"CEquipmentInheritPopUp",
     "gear",
     {pushedFor<CEquipmentInheritPopUp>(CCB_ID_EQUIPMENT_INHERIT_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE,
                                        equipmentOne)},
     shown<CEquipmentInheritPopUp>(),
     closingBy("tap CEquipmentInheritPopUp.onClose")},
    {"CEquipmentRefinementPopUp",
     "forge",
     {untilShown<CEquipmentRefinementPopUp>("tap CMainFrame.buttonGroupRow#5")},
     shown<CEquipmentRefinementPopUp>(),
     closingBy("tap CEquipmentRefinementPopUp.onClose")},
    {"CBuildingEquipPopUp",
     "forge",
     {untilShown<CEquipmentRefinementPopUp>("tap CMainFrame.buttonGroupRow#5"),
      untilShown<CBuildingEquipPopUp>("tap CEquipmentRefinementPopUp.onGetEquiment")},
     shown<CBuildingEquipPopUp>(),
     closingBy("tap CBuildingEquipPopUp.onClose")},

    // The shop's three tabs live in its frame and leave with it.
    {"CFairPage2",
     "shop",
     {untilShown<CFairPage2>("tap CMainFrame.buttonGroupRow#4")},
     shown<CFairPage2>(),
     closingBy("tap CFairPage.onClickClose")},
    {"CFairPage3",
     "shop",
     {untilShown<CFairPage3>("tap CMainFrame.buttonGroupRow#4")},
     shown<CFairPage3>(),
     closingBy("tap CFairPage.onClickClose")},
    {"CFairPage4",
     "shop",
     {untilShown<CFairPage4>("tap CMainFrame.buttonGroupRow#4")},
     shown<CFairPage4>(),
     closingBy("tap CFairPage.onClickClose")},

    // Mail, gifts, the player's own pages and the rankings.
    {"CMailPopUp",
     "mail",
     {untilShown<CMailPopUp>("tap CMainFrame.buttonGroupCol#9")},
     shown<CMailPopUp>(),
     closingBy("tap CMailPopUp.onClose")},
    {"CGiftPopUp",
     "gifts",
     {untilShown<CGiftPopUp>("tap CMainFrame.buttonGroupRow#3")},
     shown<CGiftPopUp>(),
     closingBy("tap CGiftPopUp.btnClose")},
    {"CCDKeyPopUp",
     "gifts",
     {untilShown<CGiftPopUp>("tap CMainFrame.buttonGroupRow#3"), untilShown<CCDKeyPopUp>("tap CGiftPopUp.onCDchange")},
     shown<CCDKeyPopUp>(),
     closingBy("tap CCDKeyPopUp.onClickCancel")},
    {"CChangeRoleNamePopUp",
     "account",
     {kAccount, untilShown<CChangeRoleNamePopUp>("tap CAccount.onChangeRoleName")},
     shown<CChangeRoleNamePopUp>(),
     closingBy("tap CChangeRoleNamePopUp.onCencel")},
    {"CChangeSignaturePopUp",
     "account",
     {kAccount, untilShown<CChangeSignaturePopUp>("tap CAccount.onChangeName")},
     shown<CChangeSignaturePopUp>(),
     closingBy("tap CChangeSignaturePopUp.onCencel")},
    {"CSuggestion",
     "account",
     {kAccount, untilShown<CSuggestion>("tap CAccount.onClickSuggestion")},
     shown<CSuggestion>(),
     closingBy("tap CSuggestion.onClickClose")},
    {"CRankinglistRankPage",
     kRankingServer,
     {untilShown<CRankinglistPage>("tap CMainFrame.onClickRankinglist"),
      untilShown<CRankinglistRankPage>("tap CRankinglistPage@0")},
     shown<CRankinglistRankPage>(),
     closingBy("tap CRankinglistRankPage.onClose")},

    // Friends.
    {"CFriends", kFriendServer, {kFriends}, shown<CFriends>(), closingBy("tap CFriends.onClickClose")},
    {"CRecommendFriend",
     kFriendServer,
     {kFriends, untilShown<CRecommendFriend>("tap CFriends.onClickRecommendFriend")},
     shown<CRecommendFriend>(),
     closingBy("tap CRecommendFriend.onClickClose")},
    {"CSearchFriend",
     kFriendServer,
     {kFriends, untilShown<CSearchFriend>("tap CFriends.onClickSearchFriend")},
     shown<CSearchFriend>(),
     closingBy("tap CSearchFriend.onClickClose")},
    {"CArenaViewEquipmentPopUp",
     kFriendServer,
     {kFriends, untilShown<CFriends>("tap CFriends.onClickFriendList"),
      untilShown<CArenaViewEquipmentPopUp>("tap CFriends@0.onClickHead")},
     shown<CArenaViewEquipmentPopUp>(),
     closingBy("tap CArenaViewEquipmentPopUp.onClose")},

    // The arena and the team war.
    {"CArenaPage",
     "arena",
     {untilShown<CArenaPage>("tap CMainFrame.buttonGroupRow#2")},
     shown<CArenaPage>(),
     closingBy("tap CArenaPage.onClickClose")},
    {"CHonorExchangePopup",
     "arena",
     {untilShown<CArenaPage>("tap CMainFrame.buttonGroupRow#2"),
      untilShown<CHonorExchangePopup>("tap CArenaPage.onHonor")},
     shown<CHonorExchangePopup>(),
     closingBy("tap CHonorExchangePopup.onClose")},
    {"CRegimentWarPage",
     "regiment",
     {untilShown<CRegimentWarPage>("tap CMainFrame.buttonGroupCol#6")},
     shown<CRegimentWarPage>(),
     closingBy("tap CRegimentWarPage.onClickClose")},
    {"CRegimentWarMember",
     kTeamLeader,
     {untilShown<CRegimentWarPage>("tap CMainFrame.buttonGroupCol#6"),
      untilShown<CRegimentWarMember>("tap CRegimentWarPage.onClickManage")},
     shown<CRegimentWarMember>(),
     closingBy("tap CRegimentWarMember.onClickClose")},

    // The activities: the panels of the activities page, and the home page's own buttons.
    {"CActivityPayInLimitTime",
     "rebate",
     {kActivities, untilShown<CActivityPayInLimitTime>("tap CActivitiesPage@0")},
     shown<CActivityPayInLimitTime>(),
     closingBy("tap CActivityPayInLimitTime.onClickClose")},
    {"CActivityPayAward",
     kActivityServer,
     {kActivities, untilShown<CActivityPayAward>("tap CActivitiesPage@1")},
     shown<CActivityPayAward>(),
     closingBy("tap CActivityPayAward.onClickClose")},
    {"CActivityGrownPlan",
     kActivityServer,
     {kActivities, untilShown<CActivityGrownPlan>("tap CActivitiesPage@3")},
     shown<CActivityGrownPlan>(),
     closingBy("tap CActivityGrownPlan.onClickClose")},
    {"CActivitiesVIPPackage",
     kActivityServer,
     {kActivities, untilShown<CActivitiesVIPPackage>("tap CActivitiesPage@4")},
     shown<CActivitiesVIPPackage>(),
     closingBy("tap CActivitiesVIPPackage.onClickClose")},
    {"CActivityVIP",
     kActivityServer,
     {kActivities, untilShown<CActivityVIP>("tap CActivitiesPage@5")},
     shown<CActivityVIP>(),
     closingBy("tap CActivityVIP.onClickClose")},
    {"CActivityMonthCard",
     kActivityServer,
     {kActivities, untilShown<CActivityMonthCard>("tap CActivitiesPage@7")},
     shown<CActivityMonthCard>(),
     closingBy("tap CActivityMonthCard.onClickClose")},
    {"ActivityExtremeCard",
     kActivityServer,
     {kActivities, untilShown<ActivityExtremeCard>("tap CActivitiesPage@8")},
     shown<ActivityExtremeCard>(),
     closingBy("tap ActivityExtremeCard.onClickClose")},
    {"CActivityFestival",
     "festival",
     {untilShown<CActivityFestival>("tap CMainFrame.onFestivalBut")},
     shown<CActivityFestival>(),
     closingBy("tap CActivityFestival.onClickClose")},
    {"CActivityTurntable",
     "wheel",
     {untilShown<CActivityTurntable>("tap CMainFrame.onLuckyWheelClick")},
     shown<CActivityTurntable>(),
     closingBy("tap CActivityTurntable.onClickClose")},
    {"CActivitySignContinously",
     "signin",
     {untilShown<CActivitySignContinously>("tap CMainFrame.onClickSign")},
     shown<CActivitySignContinously>(),
     closingBy("tap CActivitySignContinously.onClickClose")},

    // The guild: a leader's guild, and a player without one.
    {"CGuildPage", kGuildLeader, {kGuildPage}, shown<CGuildPage>(), closingBy("tap CGuildPage.onClickClose")},
    {"CGuildMangerMember",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildMangerMember>("tap CGuildPage.onClickMember")},
     shown<CGuildMangerMember>(),
     closingBy("tap CGuildMangerMember.onClickClose")},
    {"CGuildMemberOperation",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildMangerMember>("tap CGuildPage.onClickMember"),
      untilShown<CGuildMemberOperation>("tap CGuildMangerMember@1")},
     shown<CGuildMemberOperation>(),
     closingBy("tap CGuildMemberOperation.onClickClose")},
    // The notice and the fight limit share their input popup's code: the notice walks it.
    {"CGuildSettingInput",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildManger>("tap CGuildPage.onClickManager"),
      untilShown<CGuildSetNotice>("tap CGuildManger.onClickEdit")},
     shown<CGuildSetNotice>(),
     closingBy("tap CGuildSetNotice.onClickCancel")},
    {"CGuildShopPopUp",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildShopPopUp>("tap CGuildPage.onClickExchange")},
     shown<CGuildShopPopUp>(),
     closingBy("tap CGuildShopPopUp.onClickClose")},
    {"CGuildRankingPopUp",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildRankingPopUp>("tap CGuildPage.onClickRanking")},
     shown<CGuildRankingPopUp>(),
     closingBy("tap CGuildRankingPopUp.onClickClose")},
    {"CGuildBossBattleRanking",
     kGuildLeader,
     {kGuildPage, untilShown<CGuildBossBattleRanking>("tap CGuildPage.onClickContribution")},
     shown<CGuildBossBattleRanking>(),
     closingBy("tap CGuildBossBattleRanking.onClickClose")},
    {"CGuildRecommendPopup",
     "guild_none",
     {kNoGuild},
     shown<CGuildRecommendPopup>(),
     closingBy("tap CGuildRecommendPopup.onClickClose")},
    {"CGuildSearchPopup",
     "guild_none",
     {kNoGuild, untilShown<CGuildSearchPopup>("tap CGuildRecommendPopup.onClickSearch")},
     shown<CGuildSearchPopup>(),
     closingBy("tap CGuildSearchPopup.onClickCancel")},
    {"CGuildEstablish",
     "guild_none",
     {kNoGuild, untilShown<CGuildEstablish>("tap CGuildRecommendPopup.onClickEstablish")},
     shown<CGuildEstablish>(),
     closingBy("tap CGuildEstablish.onClickCancel")},

    // The city war, from the guild page's map.
    {"CGuildWarCityView",
     kCityWarServer,
     {kGuildPage, kCityWarMap, untilShown<CGuildWarCityView>("tap CGuildWarMap.onClickCity")},
     shown<CGuildWarCityView>(),
     closingBy("tap CGuildWarCityView.onClickClose")},
    {"CGuildWarApplyForJoinList",
     kCityWarServer,
     {kGuildPage, kCityWarMap, untilShown<CGuildWarCityView>("tap CGuildWarMap.onClickCity"),
      untilShown<CGuildWarApplyForJoinList>("tap CGuildWarCityView.onClickLookTeam")},
     shown<CGuildWarApplyForJoinList>(),
     closingBy("tap CGuildWarApplyForJoinList.onClickClose")},
    {"CGuildWarMemberMsg",
     kCityWarServer,
     {kGuildPage, kCityWarMap, untilShown<CGuildWarMemberMsg>("tap CGuildWarMap.onClickDetail")},
     shown<CGuildWarMemberMsg>(),
     closingBy("tap CGuildWarMemberMsg.onClickClose")},
    {"CGuildWarSelectMember",
     kCityWarServer,
     {kGuildPage, kCityWarMap, untilShown<CGuildWarMemberMsg>("tap CGuildWarMap.onClickDetail"),
      untilShown<CGuildWarSelectMember>("tap CGuildWarMemberMsg.onClickChooseMember")},
     shown<CGuildWarSelectMember>(),
     closingBy("tap CGuildWarSelectMember.onClickClose")},
};

// The walks grouped by script, in table order.
std::vector<ListenerSession> listenerSessions()
{
    const auto script = [](const ListenerWalk& walk) { return std::string(walk.script); };
    const auto login = [](const ListenerWalk& walk) {
        return clienttest::scriptCountsRequests(listenerFixtureText(walk.script)) ? clienttest::RowLogin::Own
                                                                                  : walk.login;
    };
    std::vector<ListenerSession> sessions;
    for (const auto& walks :
         clienttest::sessionGroups<ListenerWalk>(std::begin(kWalks), std::end(kWalks), script, login)) {
        ListenerSession session;
        session.script = walks.front()->script;
        session.walks = walks;
        for (const ListenerWalk* walk : walks) {
            session.name += (session.name.empty() ? "" : "_") + std::string(walk->page);
        }
        sessions.push_back(session);
    }
    return sessions;
}

std::string sessionName(const ::testing::TestParamInfo<ListenerSession>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageListeners, ::testing::ValuesIn(listenerSessions()), sessionName);

// Every class that registers reply ids is walked above, and every walk names such a class; the
// process-lifetime receivers are no pages.
TEST(PageListenersTable, WalksEveryPageThatHearsReplies)
{
    const std::set<std::string> notPages = {"CCommonNetworkCenter", "CFriendCOPCenter", "CLoginNetworkControl",
                                            "CRechargeControl"};
    // The centre itself and the pages' registration helpers.
    const std::set<std::string> notReceivers = {"NetworkCenter.h", "NetworkCenter.cpp", "PageSubscriptions.h"};
    static const std::regex registration(R"(\bregisterPageReplies\(|\bregisterDataDelegate\()");
    // A class opened at the start of a line, or a member function's definition there: the class
    // that owns what follows (a short member defined in its class may register on its line).
    static const std::regex classLine(R"(^(?:class|struct) (\w+)\b[^;]*$)");
    static const std::regex definition(R"(^[A-Za-z].*\b(\w+)::~?\w+\()");
    std::map<std::string, std::string> found; // class, its file
    const std::string folder = std::string(PROJECT_SOURCE_DIR) + "/Classes";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") ||
            notReceivers.count(entry.path().filename().string()) != 0) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::string owner;
        std::smatch match;
        while (std::getline(in, line)) {
            const bool atStart = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) != 0;
            if (atStart && (std::regex_search(line, match, classLine) || std::regex_search(line, match, definition))) {
                owner = match[1];
            }
            if (line.find("register") != std::string::npos && std::regex_search(line, registration) &&
                notPages.count(owner) == 0) {
                found[owner] = entry.path().filename().string();
            }
        }
    }
    EXPECT_GT(found.size(), 50u) << "the scan of " << folder << " found too few pages";
    std::set<std::string> walked;
    for (const ListenerWalk& walk : kWalks) {
        EXPECT_TRUE(walked.insert(walk.page).second) << walk.page << " is walked twice";
        EXPECT_EQ(found.count(walk.page), 1u) << walk.page << " is walked but registers no reply id";
    }
    for (const auto& page : found) {
        EXPECT_EQ(walked.count(page.first), 1u)
            << page.first << " (" << page.second << ") hears replies but has no walk";
    }
}

} // namespace
