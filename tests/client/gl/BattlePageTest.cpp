// The idle battle page from its packaged layout in the scene manager's scene: the fight loop on
// whole frames of the scheduler, the battle log, the chat channels and the fast fight.
#include "Battle/CBattleStartEndAni.h"
#include "BattleFixtures.h"
#include "BattlePage/BattleAccountPopUp.h"
#include "BattlePage/CBattlePage.h"
#include "BattlePage/RecentSpeechListPopup.h"
#include "ClientDriver.h"
#include "Main/BattleIntent.h"
#include "SceneManagerTestAccess.h"

#include "Battle/BattleControl.h"
#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "DataCenter.h"
#include "Common/NotificaitonCenter.h"

#include "Battle.pb.h"
#include "Chat.pb.h"
#include "Pay.pb.h"

#include "FramePump.h"
#include "GLTest.h"
#include "RichMarkup.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichParser.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {

// Each pump of the scheduler advances it by this step, so the helpers turn seconds into frame
// counts by multiplying by 60.
constexpr float kFrame = 1.0f / 60;
// SetUp copies this id into the player data; pushes carrying it are treated as the player's own
// lines by the chat tests.
constexpr int64_t kOwnId = 10001;

// Records event 25's payloads and every event 40.
class AwardRecorder : public CNotificationDelegate {
public:
    // The constructor registers the recorder for both notification types on the shared center, and
    // the destructor unregisters both. A recorder on a test's stack therefore listens for exactly
    // that scope, and a recorder made inside a loop body starts empty each pass.
    AwardRecorder()
    {
        CNotificationCenter::getInstance()->registerNotification(NOTIFY_BATTLE_AWARD, this);
        CNotificationCenter::getInstance()->registerNotification(NOTIFY_CHAT_MESSAGE, this);
    }
    ~AwardRecorder() override
    {
        CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_BATTLE_AWARD, this);
        CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_CHAT_MESSAGE, this);
    }
    // Only two types are registered, so the else branch counts chat notifications. An award
    // payload is copied into the vector at once, so later checks read the recorder's own copy
    // rather than the pointer passed in.
    void notifyEvent(NOTIFY_TYPE type, void* data) override
    {
        if (type == NOTIFY_BATTLE_AWARD) {
            awards.push_back(*static_cast<BATTLE_AWARD_NOTIFY*>(data));
        } else {
            ++chats;
        }
    }
    // Award payloads in arrival order; the tests index the first one.
    std::vector<BATTLE_AWARD_NOTIFY> awards;
    // Number of chat notifications seen since this recorder was built.
    int chats = 0;
};

// Fixture that builds a fresh page on the scene manager's scene for every test. The tests that
// loop over cases call TearDown and SetUp themselves to get a clean page and empty queues for each
// case.
class BattlePageTest : public testsupport::GLTest {
protected:
    // The order matters: resources and the scene manager come first, the battle queue is emptied
    // and the player seeded, and only then is the page created from its layout. Whatever the page
    // reads on creation, such as the map title, is in place by that point.
    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::useClientResources(CLIENT_PACKAGED_DIR);
        SceneManagerTestAccess::reset();
        CCDirector* director = CCDirector::sharedDirector();
        director->setProjection(kCCDirectorProjection2D);
        // Tests look children up on this scene, such as the toast, and add the page to it.
        scene = CScenseManager::getInstance()->getScene();
        director->drawScene();
        CDataCenter* data = CDataCenter::getInstance();
        // Emptying the queue keeps records from a previous case out of this page's fight loop.
        data->getBattleDataCenter()->clear();
        // The player starts at level 10 with no currency and VIP 0. The fast-fight tests change
        // VIP level and used count on top of this.
        PlayerInfo info;
        info.set_playerid(kOwnId);
        info.set_golden(0);
        info.set_silver(0);
        info.set_viplevel(0);
        info.set_smeltvalue(0);
        info.set_race(1);
        info.set_sex(1);
        info.set_name("我");
        info.set_level(10);
        info.set_exp(0);
        data->getPlayerDataCenter()->copyFrom(info);
        // The welcome test expects the title of map 1 on the freshly built page.
        data->getPlayerDataCenter()->setMapId(1);
        data->getPlayerDataCenter()->setFastFightTimes(0);
        data->getPlayerDataCenter()->setPayInfo(PayInfo());
        // The bubble starts hidden so that the chat tests can check that a push raises it.
        CBubbleCenter::getInstance()->setChatBubbleVisible(false);
        // The factory builds the page from the layout id. If the object is not a CBattlePage the
        // cast yields null and the assertion stops SetUp.
        page = dynamic_cast<CBattlePage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_PAGE, nullptr, nullptr));
        ASSERT_NE(page, nullptr);
        // The fixture holds its own reference next to the scene's. The release in TearDown pairs
        // with it, and tests that free the page early null the pointer so TearDown skips both
        // steps.
        page->retain();
        scene->addChild(page);
    }
    // The page is null when a test has already removed and released it itself.
    void TearDown() override
    {
        if (page != nullptr) {
            page->removeFromParentAndCleanup(true);
            page->release();
        }
        // A zero-length pump after the reset lets pending releases run before the battle control
        // singleton and the queue are cleared for the next test.
        SceneManagerTestAccess::reset();
        testsupport::pumpFrame(0);
        CBattleControl::purgeInstance();
        CDataCenter::getInstance()->getBattleDataCenter()->clear();
        CTextureCache_purge();
        GLTest::TearDown();
    }
    // Dropping the shared texture cache keeps textures loaded by one test from carrying into the
    // next.
    static void CTextureCache_purge() { CCTextureCache::purgeSharedTextureCache(); }

    // Loads every record in a text-format fixture from the fixtures directory. A load failure is
    // reported with its error text but does not stop the test, and the returned list may then be
    // empty, so the callers' at(0) throws.
    static std::vector<BattleInfo> records(const std::string& name)
    {
        std::vector<BattleInfo> list;
        std::string error;
        EXPECT_TRUE(testsupport::loadBattleRecords(std::string(BATTLE_FIXTURES) + "/" + name + ".txtpb", list, error))
            << error;
        return list;
    }
    // The wait time is overwritten on the first monster fixture record. Several tests use it as a
    // marker to tell which queued record the battle control picked up. The default is 5.
    static BattleInfo monster(int waitTime = 5)
    {
        BattleInfo info = records("monster_win_3actions").at(0);
        info.set_waittime(waitTime);
        return info;
    }
    // The marker goes into the wait time and the type into battletype. The case tables write these
    // as (type, marker) pairs.
    static BattleInfo ofType(int type, int marker)
    {
        BattleInfo info = monster(marker);
        info.set_battletype(type);
        return info;
    }
    // Records go straight into the shared battle data queue that the page's fight loop reads from.
    static void queue(const BattleInfo& info)
    {
        CDataCenter::getInstance()->getBattleDataCenter()->pushBattleInfo(info);
    }
    static int queued() { return CDataCenter::getInstance()->getBattleDataCenter()->battleInfoSize(); }

    // Rounds to the nearest whole frame. For example, 29.5 s gives 1770.5 and is cut to 1770
    // frames, and 0.1 s gives 6.5 and is cut to 6 frames.
    void runFor(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            testsupport::pumpFrame(kFrame);
        }
    }
    // The state is checked before each pump, so a page already in the state returns true without
    // advancing. The limit is cut to whole frames (4 s gives 240 pumps), and one last check
    // follows the final pump.
    bool runUntilState(CBattlePage::_CBattle_State state, float limit)
    {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (page->getState() == state) {
                return true;
            }
            testsupport::pumpFrame(kFrame);
        }
        return page->getState() == state;
    }
    // The page starts with its welcome line, so back() has a line to return.
    std::string newestLog() const { return page->getBattleLogs().back().html; }
    static std::string text(const std::string& markup) { return testsupport::plainText(markup); }

    // Builds the chat push message and feeds its serialized bytes through the page's network
    // handler with message id 140004, the same path a push from the server takes. The level is
    // always 5.
    void pushChat(int type, int64_t id, const std::string& name, const std::string& message, int vip = 0, int sex = 1)
    {
        OPPushChatMsg push;
        push.set_type(type);
        push.set_playerid(id);
        push.set_name(name);
        push.set_level(5);
        push.set_sex(sex);
        push.set_chatmsg(message);
        push.set_viplevel(vip);
        page->doWithNetworkData(140004, push.SerializeAsString());
    }
    // Keeps the last message box in the scene's child order, which is the most recently added one.
    // Returns null when the scene has no children or no box.
    static CMessageBox* topBox()
    {
        CMessageBox* box = nullptr;
        CCArray* children = CScenseManager::getInstance()->getScene()->getChildren();
        for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<CMessageBox*>(static_cast<CCNode*>(children->objectAtIndex(i)))) {
                box = found;
            }
        }
        return box;
    }

    // Set in SetUp to the scene manager's scene that the page is added to.
    CCScene* scene = nullptr;
    // Owned through the reference taken in SetUp; null once a test has freed it.
    CBattlePage* page = nullptr;
};

// The exact markup the page logs for an enemy search counting from n.
std::string enemyLine(int n)
{
    return "<p><font face = \"Font_24\" color = \"#000000\">正在为您搜索敌人...(" + std::to_string(n) + ")</font></p>";
}
// The exact markup of one map-search line showing the count n.
std::string mapLine(int n)
{
    return "<p><font face = \"Font_24\" color = \"#000000\">正在搜索地图怪, 下一场战斗即将开始...(" +
           std::to_string(n) + ")</font></p>";
}

} // namespace

// Every named member must be bound from the layout before anything else can be checked. Streaming
// the name tells which one is missing.
TEST_F(BattlePageTest, BindsItsLayoutAndStartsWithTheWelcomeLine)
{
    const char* const members[] = {"lead_root",
                                   "mercenary_root",
                                   "enemy_root",
                                   "challenge_type_ani_root",
                                   "map_name",
                                   "battle_type_icon",
                                   "personalchat_title_panel",
                                   "battlelog_root",
                                   "chat_root",
                                   "chat_main_panel",
                                   "chat_label",
                                   "btn_speak",
                                   "bubble_worldchat_1",
                                   "bubble_worldchat_2",
                                   "bubble_personalchat",
                                   "bubble_guildchat",
                                   "hint_ani_ccb",
                                   "wait_time",
                                   "start_end_tip",
                                   "btn_setup",
                                   "btn_map",
                                   "btn_fastfight",
                                   "btn_world_chat_switch",
                                   "btn_battle_log_switch",
                                   "btn_world_chat",
                                   "btn_guild_chat",
                                   "btn_personal_chat",
                                   "btn_personalchat_look"};
    for (const char* name : members) {
        ASSERT_NE(page->member(name), nullptr) << name;
    }
    // The statistics panel is embedded by its layout name.
    EXPECT_NE(page->getTypeHint(), nullptr);
    // With map id 1 from SetUp, the title label shows that map's name.
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("幽暗森林"));
    // Before any frame runs, the log holds only the welcome line.
    ASSERT_EQ(page->getBattleLogs().size(), 1u);
    EXPECT_EQ(page->getBattleLogs()[0].html, "<p><font face = \"Font_24\" color = \"#000000\">欢迎回来!</font></p>");
    // The page starts in the search-begin state with no countdown.
    EXPECT_EQ(page->getState(), CBattlePage::BATTLE_STATE_ENEMY_SEARCH_BEGIN);
    EXPECT_EQ(page->getCountdown(), 0);
}

// The first frame turns the search-begin state into an enemy search logged with count 0, which
// makes two log lines.
TEST_F(BattlePageTest, AnEmptyQueueSearchesMapsEveryTenSecondsCountingInPlace)
{
    testsupport::pumpFrame(kFrame);
    ASSERT_EQ(page->getBattleLogs().size(), 2u);
    EXPECT_EQ(newestLog(), enemyLine(0));
    // Each map search is one line whose count goes 10 .. 0 in place.
    std::vector<std::string> seen;
    // The count starts at 2 to match the two lines present after the first frame.
    size_t lines = 2;
    // At most 23 simulated seconds; one search with eleven counts needs about 11 s, so the loop
    // normally ends at the break.
    for (int i = 0; i < 60 * 23; ++i) {
        testsupport::pumpFrame(kFrame);
        lines = page->getBattleLogs().size();
        // Only a change in the third line's text is recorded, so the many frames within one second
        // collapse to one entry. Recording stops once the next map search adds a fourth line.
        if (lines == 3 && (seen.empty() || seen.back() != newestLog())) {
            seen.push_back(newestLog());
        }
        if (lines == 4) {
            break;
        }
    }
    // Eleven entries are expected, 10 down to 0, all written into the one line.
    std::vector<std::string> expected;
    for (int n = 10; n >= 0; --n) {
        expected.push_back(mapLine(n));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lines, 4u);
    // The fourth line starts a new search at 10, while the finished line's label still shows 0.
    EXPECT_EQ(newestLog(), mapLine(10));
    EXPECT_EQ(page->getBattleLogs()[2].label->getString(), mapLine(0));
}

// All three records carry a 60 s wait, yet each starts about one second after the previous fight's
// win banner leaves.
TEST_F(BattlePageTest, QueuedMonsterRecordsStartOneTickAfterTheBannerWhateverTheWait)
{
    AwardRecorder events;
    for (int i = 0; i < 3; ++i) {
        queue(monster(60));
    }
    std::vector<float> starts;
    std::vector<float> hidden;
    float now = 0;
    CBattlePage::_CBattle_State last = page->getState();
    // The loop is bounded at 40 simulated seconds and stops once three starts are seen.
    while (now < 40 && starts.size() < 3) {
        testsupport::pumpFrame(kFrame);
        now += kFrame;
        const CBattlePage::_CBattle_State state = page->getState();
        // A start is the frame the state first turns to the start animation. A hide is the frame
        // the state first leaves the win animation.
        if (state != last && state == CBattlePage::BATTLE_STATE_BATTLE_START_ANI) {
            starts.push_back(now);
        }
        if (state != last && last == CBattlePage::BATTLE_STATE_WIN_ANI) {
            hidden.push_back(now);
        }
        last = state;
    }
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_GE(hidden.size(), 2u);
    // Fight i is compared with the banner of fight i-1. With 60 search frames plus 2 set-up frames
    // the gap is about 1.033 s, and the check allows 2 frames either way.
    for (size_t i = 1; i < starts.size(); ++i) {
        // One whole second of enemy search, then one frame to set the fight up.
        EXPECT_NEAR(starts[i] - hidden[i - 1], 1.0f + 2 * kFrame, 2 * kFrame) << i;
    }
    // All three queued records were consumed.
    EXPECT_EQ(queued(), 0);
    ASSERT_GE(events.awards.size(), 2u);
    // The first award has mask 5 (bits 1 and 4 set), 50 coin, 30 experience and no golden, as
    // carried by the monster fixture record.
    EXPECT_EQ(events.awards[0].mask, 1 | 4);
    EXPECT_EQ(events.awards[0].coin, 50);
    EXPECT_EQ(events.awards[0].experience, 30);
    EXPECT_EQ(events.awards[0].golden, 0);
}

// Each case sends one reply while searching, then queues records before and possibly after the
// first second. It checks which record, identified by its wait-time marker, becomes the fight and
// how many records remain queued.
TEST_F(BattlePageTest, ChallengeRepliesTakeTheNewestRecordOfTheirKind)
{
    // For example, in the first case types 1,2,1,2,1 with markers 11 to 15 are queued; the newest
    // type-2 record is marker 14, and every other record is dropped, leaving 0.
    const struct {
        const char* name;
        int reply;
        std::vector<std::pair<int, int>> before; // (type, marker) queued before the tick
        std::vector<std::pair<int, int>> later;  // queued after the first tick
        int takenMarker;                         // 0: nothing taken
        int left;
    } cases[] = {
        {"boss among monsters: the newest boss", 30002, {{1, 11}, {2, 12}, {1, 13}, {2, 14}, {1, 15}}, {}, 14, 0},
        {"boss not queued yet: monsters stay", 30002, {{1, 11}, {1, 12}}, {}, 0, 2},
        {"boss arriving later drops the rest", 30002, {{1, 11}}, {{2, 21}}, 21, 0},
        {"arena among monsters", 90010, {{1, 11}, {3, 31}, {2, 12}}, {}, 31, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for every case; gtest's own TearDown closes the last one.
        TearDown();
        SetUp();
        testsupport::pumpFrame(kFrame);
        ASSERT_EQ(page->getState(), CBattlePage::BATTLE_STATE_ENEMY_SEARCHING);
        // The reply body is empty; only the message id picks the kind: 30002 sets next type 2, any
        // other id here sets 3.
        page->doWithNetworkData(c.reply, "");
        EXPECT_EQ(page->getNextBattleType(), c.reply == 30002 ? 2 : 3);
        // Both replies set a 30-count wait.
        EXPECT_EQ(page->getCountdown(), 30);
        for (const auto& r : c.before) {
            queue(ofType(r.first, r.second));
        }
        runFor(1.0f);
        for (const auto& r : c.later) {
            queue(ofType(r.first, r.second));
        }
        // The extra second lets the later record reach a tick.
        if (!c.later.empty()) {
            runFor(1.0f);
        }
        // The tick may fall on the next frame; the fight is set up in the frame after it.
        testsupport::pumpFrame(kFrame);
        testsupport::pumpFrame(kFrame);
        // With no record of the wanted type the page keeps searching, and one tick has taken the
        // count from 30 to 29.
        if (c.takenMarker == 0) {
            EXPECT_EQ(page->getState(), CBattlePage::BATTLE_STATE_ENEMY_SEARCHING);
            EXPECT_EQ(page->getCountdown(), 29);
        } else {
            EXPECT_EQ(page->getState(), CBattlePage::BATTLE_STATE_BATTLE_START_ANI);
            // The battle control's record for this page carries the marker of the record that was
            // taken.
            EXPECT_EQ(CBattleControl::getInstance()->findBattleInfo(page).waittime(), c.takenMarker);
            // Once the fight is set up, the next type is back to 1.
            EXPECT_EQ(page->getNextBattleType(), 1);
        }
        EXPECT_EQ(queued(), c.left);
    }
}

// A boss reply with only a monster queued: the monster waits out the whole 30-count search.
TEST_F(BattlePageTest, ABossWaitThatRunsOutGoesBackToMonsters)
{
    testsupport::pumpFrame(kFrame);
    page->doWithNetworkData(30002, "");
    queue(ofType(1, 11));
    // At 29.5 s the count has not run out, so the monster stays queued and the page keeps
    // searching.
    runFor(29.5f);
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(page->getState(), CBattlePage::BATTLE_STATE_ENEMY_SEARCHING);
    // By 30.5 s the wait has run out and the next type is back to monsters.
    runFor(1.0f);
    EXPECT_EQ(page->getNextBattleType(), 1);
    // The map search takes the monster at its first tick.
    runFor(1.1f);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(CBattleControl::getInstance()->findBattleInfo(page).waittime(), 11);
}

// A boss reply during a replay changes the next type at once but leaves the countdown until the
// fight ends.
TEST_F(BattlePageTest, ABossReplyDuringAReplayMakesTheNextWaitThirty)
{
    queue(monster(7));
    // A 4 s limit is 240 frames, enough for the one-second search and the start banner to reach
    // the replay.
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_BATTLE_REPLAYING, 4));
    page->doWithNetworkData(30002, "");
    // Not searching: the countdown is left to the end of the fight.
    EXPECT_EQ(page->getCountdown(), 0);
    EXPECT_EQ(page->getNextBattleType(), 2);
    // The win banner sets the count to 30, and the following search line starts from it.
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_WIN_ANI, 10));
    EXPECT_EQ(page->getCountdown(), 30);
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_ENEMY_SEARCHING, 2));
    EXPECT_EQ(newestLog(), enemyLine(30));
}

// A record with fightresult 0 ends on the lose banner.
TEST_F(BattlePageTest, ALostFightShowsTheLoseBannerAndAnnouncesNothing)
{
    AwardRecorder events;
    BattleInfo lost = monster(7);
    lost.set_fightresult(0);
    queue(lost);
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_LOSE_ANI, 12));
    auto* banners = dynamic_cast<CBattleStartEndAni*>(page->member("start_end_tip"));
    ASSERT_NE(banners, nullptr);
    // Only the lose banner of the start/end node is shown.
    EXPECT_TRUE(banners->loseBanner()->isVisible());
    EXPECT_FALSE(banners->winBanner()->isVisible());
    // No award notification is posted for a lost fight.
    EXPECT_TRUE(events.awards.empty());
    // The next search counts from the record's wait.
    EXPECT_EQ(page->getCountdown(), 7);
    // Leaving the lose banner hides it, and the search line counts from the record's wait of 7.
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_ENEMY_SEARCHING, 2));
    EXPECT_EQ(newestLog(), enemyLine(7));
    EXPECT_FALSE(banners->loseBanner()->isVisible());
}

// Two copies of role 1 are added at positions 3 and 5 with ids 20003 and 20005, plus a copy of
// role 0 at position 4 with id 10004.
TEST_F(BattlePageTest, FightersArePlacedByPositionAndType)
{
    BattleInfo info = monster();
    auto* roles = info.mutable_battledata()->mutable_roleinfo();
    BattleInfo_RoleInfo wolf = roles->Get(1);
    for (int pos : {3, 5}) {
        BattleInfo_RoleInfo* extra = roles->Add();
        *extra = wolf;
        extra->set_pos(pos);
        extra->set_id(20000 + pos);
    }
    BattleInfo_RoleInfo* pet = roles->Add();
    *pet = roles->Get(0);
    pet->set_pos(4);
    pet->set_id(10004);
    queue(info);
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_BATTLE_START_ANI, 3));
    CCNode* enemies = page->member("enemy_root");
    ASSERT_NE(enemies, nullptr);
    // The three enemy fighters form one column at x 0, each one fighter height below the previous.
    // For example, fighter 2 sits at y equal to minus twice its height.
    ASSERT_EQ(enemies->getChildrenCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        auto* fighter = static_cast<CCNode*>(enemies->getChildren()->objectAtIndex(i));
        EXPECT_FLOAT_EQ(fighter->getPositionX(), 0.0f);
        EXPECT_FLOAT_EQ(fighter->getPositionY(), -static_cast<float>(i) * fighter->getContentSize().height);
    }
    // The lead root holds one fighter and the mercenary root none, so the copy of role 0 at
    // position 4 adds no child to either.
    EXPECT_EQ(page->member("lead_root")->getChildrenCount(), 1u);
    EXPECT_EQ(page->member("mercenary_root")->getChildrenCount(), 0u);
    // The monster icon.
    auto* icon = static_cast<CCSprite*>(page->member("battle_type_icon"));
    // A monster fight shows a sized type icon; type 9 leaves the icon with zero width.
    EXPECT_GT(icon->getContentSize().width, 0.0f);
    page->setBattleTypeIcon(9);
    EXPECT_EQ(icon->getContentSize().width, 0.0f);
}

// Each known type shows exactly one of the three frames, and the other two are checked as not
// displayed.
TEST_F(BattlePageTest, TheTypeIconAndTheEnemyColumnFollowTheRecordType)
{
    auto* icon = static_cast<CCSprite*>(page->member("battle_type_icon"));
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    const struct {
        int type;
        const char* frame;
    } icons[] = {{1, "img_308.png"}, {2, "img_394.png"}, {3, "img_395.png"}};
    for (const auto& row : icons) {
        page->setBattleTypeIcon(row.type);
        for (const char* name : {"img_308.png", "img_394.png", "img_395.png"}) {
            CCSpriteFrame* frame = frames->spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_EQ(icon->isFrameDisplayed(frame), std::string(name) == row.frame) << row.type << " " << name;
        }
    }
    // Boss fighters stand where they were built; an unknown type shows no enemy at all.
    const struct {
        int type;
        unsigned int enemies;
    } columns[] = {{2, 3u}, {9, 0u}};
    // Type 2 keeps three fighters, and type 9 builds none into the enemy column.
    for (const auto& c : columns) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        // The marker 5 only sets the wait time here.
        BattleInfo info = ofType(c.type, 5);
        auto* roles = info.mutable_battledata()->mutable_roleinfo();
        const BattleInfo_RoleInfo wolf = roles->Get(1);
        for (int pos : {3, 5}) {
            BattleInfo_RoleInfo* extra = roles->Add();
            *extra = wolf;
            extra->set_pos(pos);
            extra->set_id(20000 + pos);
        }
        queue(info);
        ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_BATTLE_START_ANI, 3));
        CCNode* enemies = page->member("enemy_root");
        ASSERT_NE(enemies, nullptr);
        ASSERT_EQ(enemies->getChildrenCount(), c.enemies);
        // The loop starts at 1 because fighter 0 would sit at y 0 in both layouts. From fighter 1
        // on, the boss positions must differ from the monster column.
        for (unsigned int i = 1; i < c.enemies; ++i) {
            auto* fighter = static_cast<CCNode*>(enemies->getChildren()->objectAtIndex(i));
            EXPECT_NE(fighter->getPositionY(), -static_cast<float>(i) * fighter->getContentSize().height) << i;
        }
        EXPECT_EQ(page->member("lead_root")->getChildrenCount(), 1u);
    }
}

// Two entries are stored before the reply. The settings reply must leave only its own values.
TEST_F(BattlePageTest, SettingsReplyReplacesTheSetAndTheMapReplyMovesTheTitle)
{
    BattleData* store = CDataCenter::getInstance()->getBattleDataCenter();
    store->setBattleSetUp(2);
    store->setBattleSetUp(6);
    OPFightSetInfoRet settings;
    settings.add_value(1);
    settings.add_value(8);
    // Message 30016 carries the settings values; 1 and 8 replace the stored 2 and 6.
    page->doWithNetworkData(30016, settings.SerializeAsString());
    std::vector<int> kept;
    for (const auto& entry : *store->getBattleSetUp()) {
        kept.push_back(entry.first);
    }
    EXPECT_EQ(kept, (std::vector<int>{1, 8}));

    OPChangeMapIdRet map;
    map.set_mapid(2);
    // Message 30012 changes the stored map id at once.
    page->doWithNetworkData(30012, map.SerializeAsString());
    EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getMapId(), 2);
    // The title follows only on the common-data notification.
    CNotificationCenter::getInstance()->notify(NOTIFY_COMMON_DATA, nullptr);
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("荒芜沙漠"));
    // A map without a record keeps the title.
    CDataCenter::getInstance()->getPlayerDataCenter()->setMapId(999);
    page->updateLogViewTitle();
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("荒芜沙漠"));
}

// Intent type 2 switches to chat mode: the world chat view shows, the log view hides, and the
// title changes.
TEST_F(BattlePageTest, IntentsSwitchTheLogArea)
{
    _Battle_Intent chat;
    chat.type = 2;
    page->importData(&chat);
    EXPECT_TRUE(page->isChatMode());
    EXPECT_TRUE(page->getWorldChatView()->isVisible());
    EXPECT_FALSE(page->getBattleLogView()->isVisible());
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("世界聊天"));
    // Type 3 and a null intent leave the mode as it was.
    _Battle_Intent other;
    other.type = 3;
    page->importData(&other);
    page->importData(nullptr);
    EXPECT_TRUE(page->isChatMode());
    _Battle_Intent log;
    // Type 1 returns to the log view and restores the map title.
    log.type = 1;
    page->importData(&log);
    EXPECT_FALSE(page->isChatMode());
    EXPECT_TRUE(page->getBattleLogView()->isVisible());
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("幽暗森林"));
    // Type 4 opens a private chat with the given partner. The name reaches the TTF title exactly
    // as given, tags included.
    _Battle_Intent whisper;
    whisper.type = 4;
    whisper.playerId = 777;
    whisper.name = "<b>路人";
    page->importData(&whisper);
    EXPECT_EQ(page->getChatChannel(), CBattlePage::kChatPrivate);
    EXPECT_EQ(page->getChatPartner(), 777);
    EXPECT_TRUE(page->getPersonalChatView()->isVisible());
    EXPECT_EQ(static_cast<CCLabelTTF*>(page->member("map_name"))->getString(), std::string("<b>路人"));
}

// ---- battle log ----

TEST_F(BattlePageTest, TheLogKeepsFortyFiveLinesScrolledToTheNewest)
{
    // With the welcome line, 45 pushes make 46 lines, so the oldest (the welcome line) is dropped
    // to keep 45.
    for (int i = 1; i <= 45; ++i) {
        page->onPushBattleLog("<p><font face = \"Font_24\" color = \"#000000\">line " + std::to_string(i) +
                              "</font></p>");
    }
    const auto& logs = page->getBattleLogs();
    ASSERT_EQ(logs.size(), 45u);
    // The welcome line went first; line 1 is now the oldest.
    EXPECT_EQ(text(logs.front().html), "line 1");
    page->onPushBattleLog("<p><font face = \"Font_24\" color = \"#000000\">line 46</font></p>");
    ASSERT_EQ(logs.size(), 45u);
    EXPECT_EQ(text(logs.front().html), "line 2");
    EXPECT_EQ(text(logs.back().html), "line 46");
    for (const auto& line : logs) {
        // Every stored line reports a height of at least 30.
        EXPECT_GE(line.height, 30);
    }
    CCTableView* view = page->getBattleLogView();
    ASSERT_NE(view, nullptr);
    // A content offset y of 0 means the table is scrolled to the newest line.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
    EXPECT_EQ(page->numberOfCellsInTableView(view), 45u);
    // The visible cells each hold their own line's label once.
    for (const auto& line : logs) {
        if (line.label->getParent() != nullptr) {
            EXPECT_EQ(line.label->getParent()->getChildrenCount(), 1u);
        }
    }
    // No cell lists a label that another cell shows (a moved label left its old cell).
    CCArray* cells = view->getContainer()->getChildren();
    ASSERT_NE(cells, nullptr);
    ASSERT_GT(cells->count(), 1u);
    for (unsigned int i = 0; i < cells->count(); ++i) {
        auto* cell = static_cast<CCNode*>(cells->objectAtIndex(i));
        CCArray* children = cell->getChildren();
        for (unsigned int j = 0; children != nullptr && j < children->count(); ++j) {
            EXPECT_EQ(static_cast<CCNode*>(children->objectAtIndex(j))->getParent(), cell) << i;
        }
    }
    // A label asked for again moves: its old cell no longer lists it.
    CCTableViewCell* first = page->tableCellAtIndex(view, 44);
    ASSERT_NE(first, nullptr);
    first->retain();
    CCTableViewCell* second = page->tableCellAtIndex(view, 44);
    EXPECT_EQ(logs.back().label->getParent(), second);
    EXPECT_EQ(first->getChildrenCount(), 0u);
    first->release();
}

// ---- chat ----

TEST_F(BattlePageTest, BattleChatLinesAsMarkup)
{
    const struct {
        int sex;
        int vip;
        const char* expected;
    } cases[] = {
        {1, 0,
         "<tr><font face=\"Font_28\" color=\"#1C00CF\">甲</font><font face=\"Font_28\" color=\"#000000\">: "
         "你好</font></tr>"},
        {2, 0,
         "<tr><font face=\"Font_28\" color=\"#C72391\">甲</font><font face=\"Font_28\" color=\"#000000\">: "
         "你好</font></tr>"},
        {1, 3,
         "<tr><font face=\"Font_28\" color=\"#1C00CF\">甲</font><font face=\"Font_28\" "
         "color=\"#FFFF00\">【VIP3】</font><font face=\"Font_28\" color=\"#000000\">: 你好</font></tr>"},
        {0, 1,
         "<tr><font face=\"Font_28\" color=\"#C72391\">甲</font><font face=\"Font_28\" "
         "color=\"#FFFF00\">【VIP1】</font><font face=\"Font_28\" color=\"#000000\">: 你好</font></tr>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBattlePage::_createChatLog("甲", c.sex, c.vip, "city", "你好"), c.expected);
    }
}

TEST_F(BattlePageTest, BattleChatRepeatFilter)
{
    const struct {
        const char* kept;
        const char* message;
        bool repeat;
    } cases[] = {
        {"0123456789", "0123456789abcdefghij", true}, // 10 bytes all found again
        {"012345678", "012345678abcdefghijk", false}, // under 10 bytes never counts
        {"0123456789", "012345678", true},            // 9 of 10 is exactly 0.9
        {"0123456789", "01234567", false},            // 8 of 10
        {"aaaaaaaaaa", "aaaaaaaaa", true},            // each byte removes one copy only
        {"aaaaaaaaaa", "aaaaaaaa", false},
        {"abcdefghij", "jihgfedcba", true}, // order does not matter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBattlePage::isRepeatOf(c.kept, c.message), c.repeat) << c.kept << " / " << c.message;
    }
    // World against world, guild against guild, private never.
    pushChat(0, 1, "甲", "0123456789");
    pushChat(0, 2, "乙", "0123456789abcdefghij");
    // A guild push, then a guild push with one extra byte, which is still a repeat and dropped.
    pushChat(1, 3, "丙", "0123456789abcdefghij");
    pushChat(1, 4, "丁", "0123456789abcdefghij!");
    // The same private message twice is kept both times, since private chat has no repeat filter.
    pushChat(4, 5, "戊", "0123456789abcdefghij");
    pushChat(4, 5, "戊", "0123456789abcdefghij");
    EXPECT_EQ(page->getWorldLogs().size(), 1u);
    EXPECT_EQ(page->getGuildLogs().size(), 1u);
    EXPECT_EQ(page->getPersonalLogs().at(5).size(), 2u);
    // A long message costs one pass per line.
    const std::string longText(100000, 'x');
    EXPECT_TRUE(CBattlePage::isRepeatOf(longText, longText));
}

// The name closes a font tag and adds an image, and the message carries a font tag, an entity and
// both quote kinds. Both must come back from the stored markup as literal glyphs.
TEST_F(BattlePageTest, BattleChatHostileMarkupStaysText)
{
    const std::string name = "</font><img src=\"../../x.png\"/>";
    const std::string message = "<font color=\"#FF0000\">&amp;'x'\"y\"</font>";
    // The world chat view is shown before the push.
    page->onSwitchWorldChatClick(nullptr, 0);
    pushChat(0, 99, name, message);
    ASSERT_EQ(page->getWorldLogs().size(), 1u);
    // The element tree holds the root, the unsupported row container, fonts and glyphs only, and
    // the glyphs read both texts back literally.
    const auto check = [&](const CBattlePage::_Chat_LogInfo& line, const std::string& who) {
        RSimpleHTMLParser parser(nullptr);
        std::unique_ptr<element_list_t> roots(parser.parseString(line.html.c_str()));
        ASSERT_TRUE(roots);
        const std::string tree = richtest::dumpTrees(*roots);
        std::string kinds;
        std::string glyphs;
        for (size_t at = 0; at < tree.size();) {
            // A glyph is dumped as g'c'. When c is itself a quote, the dump reads g''' and the
            // search from at+2 finds a quote right there, so end is taken as at+3. For example, at
            // 0 in g''' end is 3 and the glyph is the single quote.
            if (tree.compare(at, 2, "g'") == 0) {
                const size_t end = tree.find("'", at + 2) == at + 2 ? at + 3 : tree.find("'", at + 2);
                glyphs += tree.substr(at + 2, end - at - 2);
                at = end + 1;
            } else if (std::isalpha(static_cast<unsigned char>(tree[at]))) {
                const size_t end = tree.find('[', at);
                kinds += tree.substr(at, end - at) + " ";
                at = end + 1;
            } else {
                ++at;
            }
        }
        // Only the root, the unsupported row container and two fonts: the name and the message
        // added no elements.
        EXPECT_EQ(kinds, "root unsupported font font ") << tree;
        EXPECT_EQ(glyphs, who + ": " + message) << tree;
        // The list is freed by the unique_ptr, but its elements are deleted here.
        for (IRichElement* root : *roots) {
            delete root;
        }
        // The label shows the stored markup string unchanged.
        EXPECT_EQ(std::string(line.label->getString()), line.html);
    };
    check(page->getWorldLogs()[0], name);
    // The player's own line after sending the same text.
    CDataCenter::getInstance()->getPlayerDataCenter()->setName(name);
    page->getChatEditBox()->setText(message.c_str());
    page->onSpeakClick(nullptr, 0);
    ASSERT_EQ(page->getWorldLogs().size(), 2u);
    check(page->getWorldLogs()[1], name);
}

// With kCloseChat set, pushes from others and the player's echo are both ignored and post no chat
// notification, but a line the player sends is still added.
TEST_F(BattlePageTest, BattleChatCloseChatIgnoresPushesNotOwnLines)
{
    AwardRecorder events;
    CDataCenter::getInstance()->getBattleDataCenter()->setBattleSetUp(CBattlePage::kCloseChat);
    page->onSwitchWorldChatClick(nullptr, 0);
    pushChat(0, 2, "乙", "hello there");
    pushChat(kOwnId == 1 ? 0 : 0, kOwnId, "我", "my own echo");
    EXPECT_TRUE(page->getWorldLogs().empty());
    EXPECT_EQ(events.chats, 0);
    page->getChatEditBox()->setText("我说的话");
    page->onSpeakClick(nullptr, 0);
    ASSERT_EQ(page->getWorldLogs().size(), 1u);
    EXPECT_EQ(page->getWorldLogs()[0].playerId, kOwnId);
}

// The player's own echo from the server is dropped, with no notification. Another player's push
// adds one line and posts one chat notification.
TEST_F(BattlePageTest, BattleChatOwnPushesAndEmptySends)
{
    AwardRecorder events;
    page->onSwitchWorldChatClick(nullptr, 0);
    // The player's own line comes back from the server: it was added when sent.
    pushChat(0, kOwnId, "我", "my own echo");
    EXPECT_TRUE(page->getWorldLogs().empty());
    EXPECT_EQ(events.chats, 0);
    pushChat(0, 2, "乙", "hello there");
    EXPECT_EQ(page->getWorldLogs().size(), 1u);
    EXPECT_EQ(events.chats, 1);
    // An empty box sends nothing and says why.
    page->getChatEditBox()->setText("");
    page->onSpeakClick(nullptr, 0);
    EXPECT_EQ(page->getWorldLogs().size(), 1u);
    EXPECT_EQ(page->getSpeakCountdown(), 0);
    auto* toast = dynamic_cast<TSToast*>(scene->getChildByTag(SCENSE_NODE_TAG_TOAST));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(std::string(toast->getLabel()->getString()), "请先输入聊天内容");
    EXPECT_FLOAT_EQ(toast->getDisplayTime(), 2.0f);
    const ccColor3B colour = toast->getLabel()->getColor();
    // Each channel is at most 255, so a sum of 765 means the label is white.
    EXPECT_EQ(colour.r + colour.g + colour.b, 3 * 255);
}

// Each case sets the page's mode, channel and visibility, then sends one push. It checks which of
// the four badges shows, which channel flag is set and whether a private new-message entry is
// recorded.
TEST_F(BattlePageTest, BattleChatBadges)
{
    const struct {
        const char* name;
        bool chat;    // the chat shows
        int channel;  // shown channel in chat mode
        int type;     // pushed type
        bool visible; // page visible
        bool fromPartner;
        const char* badge; // member that shows, or ""
        int flag;          // channel flag set, or -1
        bool newMessage;
    } cases[] = {
        {"log: world", false, 0, 0, true, false, "bubble_worldchat_1", 0, false},
        {"log: broadcast type 2 has no list", false, 0, 2, true, false, "bubble_worldchat_1", 2, false},
        {"log: private", false, 0, 4, true, false, "bubble_worldchat_1", 4, true},
        {"chat world, world shown", true, 0, 0, true, false, "", -1, false},
        {"chat world, page hidden", true, 0, 0, false, false, "bubble_worldchat_2", 0, false},
        {"chat guild while world shows", true, 0, 1, true, false, "bubble_guildchat", 1, false},
        {"chat private from the partner", true, 4, 4, true, true, "", -1, false},
        {"chat private from another", true, 4, 4, true, false, "bubble_personalchat", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AwardRecorder events;
        // Private cases open partner 50, so a push from 50 comes from the partner and one from 60
        // from another player.
        if (c.chat) {
            page->onSwitchWorldChatClick(nullptr, 0);
            if (c.channel == 4) {
                page->showPersonalChatView(50, "伙伴");
            }
        }
        page->setVisible(c.visible);
        // The bubble is hidden again after setVisible, so that the last check reads only the
        // push's effect.
        CBubbleCenter::getInstance()->setChatBubbleVisible(false);
        pushChat(c.type, c.fromPartner ? 50 : 60, "某人", "一句话");
        for (const char* badge :
             {"bubble_worldchat_1", "bubble_worldchat_2", "bubble_guildchat", "bubble_personalchat"}) {
            EXPECT_EQ(page->member(badge)->isVisible(), std::string(badge) == c.badge) << badge;
        }
        for (int flag : {0, 1, 2, 4}) {
            EXPECT_EQ(page->getChannelFlag(flag), flag == c.flag) << flag;
        }
        EXPECT_EQ(page->getPersonalNewMsgs().size(), c.newMessage ? 1u : 0u);
        // Every case raises the chat bubble and posts exactly one chat notification.
        EXPECT_TRUE(CBubbleCenter::getInstance()->isChatBubbleVisible());
        EXPECT_EQ(events.chats, 1);
    }
}

TEST_F(BattlePageTest, BattleChatSpeakCountdown)
{
    // The empty send first shows it starts nothing; the second send starts the countdown.
    page->onSwitchWorldChatClick(nullptr, 0);
    page->getChatEditBox()->setText("");
    page->onSpeakClick(nullptr, 0);
    EXPECT_TRUE(page->getWorldLogs().empty());
    page->getChatEditBox()->setText("大家好");
    page->onSpeakClick(nullptr, 0);
    ASSERT_EQ(page->getWorldLogs().size(), 1u);
    EXPECT_TRUE(page->isSpeakTimerRunning());
    auto* speak = static_cast<CCControlButton*>(page->member("btn_speak"));
    // The first entry is the box text right after the send, which the expected list gives as 3s.
    std::vector<std::string> shown{page->getChatEditBox()->getText()};
    float blocked = 0;
    // Six simulated seconds; the button is counted as blocked in each frame its touch is off.
    for (int i = 0; i < 60 * 6; ++i) {
        testsupport::pumpFrame(kFrame);
        if (!speak->isTouchEnabled()) {
            blocked += kFrame;
        }
        if (shown.back() != page->getChatEditBox()->getText()) {
            shown.push_back(page->getChatEditBox()->getText());
        }
    }
    // The box counts 3s to 0s and is then cleared.
    EXPECT_EQ(shown, (std::vector<std::string>{"3s", "2s", "1s", "0s", ""}));
    // Four one-second ticks, each up to a frame late on the frame clock.
    EXPECT_NEAR(blocked, 4.0f, 5 * kFrame);
    EXPECT_TRUE(speak->isTouchEnabled());
    EXPECT_FALSE(page->isSpeakTimerRunning());
    // Once over, the countdown is gone: what the player types next stays in the box.
    page->getChatEditBox()->setText("再说一句");
    for (int i = 0; i < 60 * 3; ++i) {
        testsupport::pumpFrame(kFrame);
    }
    EXPECT_EQ(std::string(page->getChatEditBox()->getText()), "再说一句");
    EXPECT_TRUE(speak->isTouchEnabled());
}

// Pushes with types -1, 5, 7 and 1<<20 raise no badge, set no flag, leave the bubble hidden and
// post nothing.
TEST_F(BattlePageTest, BattleChatUnknownTypesAreIgnored)
{
    for (int type : {-1, 5, 7, 1 << 20}) {
        SCOPED_TRACE(type);
        // The recorder is made per type, so its count starts at 0 in each pass.
        AwardRecorder events;
        CBubbleCenter::getInstance()->setChatBubbleVisible(false);
        pushChat(type, 60, "某人", "一句话");
        for (const char* badge :
             {"bubble_worldchat_1", "bubble_worldchat_2", "bubble_guildchat", "bubble_personalchat"}) {
            EXPECT_FALSE(page->member(badge)->isVisible()) << badge;
        }
        EXPECT_FALSE(page->getChannelFlag(type));
        EXPECT_FALSE(CBubbleCenter::getInstance()->isChatBubbleVisible());
        EXPECT_EQ(events.chats, 0);
    }
    EXPECT_TRUE(page->getWorldLogs().empty());
    // The known broadcast types still raise the badges.
    pushChat(CBattlePage::kChatWorldBroadcast, 60, "某人", "一句话");
    EXPECT_TRUE(page->getChannelFlag(CBattlePage::kChatWorldBroadcast));
    EXPECT_TRUE(page->member("bubble_worldchat_1")->isVisible());
}

TEST_F(BattlePageTest, BattleChatPrivateListsAreBounded)
{
    // 51 private lines from partner 7, then one from partner 8.
    for (int i = 0; i < 51; ++i) {
        pushChat(4, 7, "七", "第" + std::to_string(i) + "句");
    }
    pushChat(4, 8, "八", "一句");
    // Each partner keeps 50 lines; the first line was dropped, so the front is the second.
    ASSERT_EQ(page->getPersonalLogs().at(7).size(), 50u);
    EXPECT_EQ(page->getPersonalLogs().at(7).front().message, "第1句");
    EXPECT_EQ(page->getPersonalLogs().at(8).size(), 1u);
    // Partners past the bound: the quietest goes, never the current partner.
    page->showPersonalChatView(7, "七");
    for (int64_t id = 100; id < 200; ++id) {
        pushChat(4, id, "路人", "嗨");
    }
    // The partner count is held at kMaxPrivatePartners. Partner 7 is kept as the current partner,
    // while 8 and the earliest new partner 100 are gone and the latest, 199, stays.
    EXPECT_EQ(page->getPersonalLogs().size(), CBattlePage::kMaxPrivatePartners);
    EXPECT_EQ(page->getPersonalLogs().count(7), 1u);
    EXPECT_EQ(page->getPersonalLogs().count(8), 0u);
    EXPECT_EQ(page->getPersonalLogs().count(100), 0u);
    EXPECT_EQ(page->getPersonalLogs().count(199), 1u);
}

TEST_F(BattlePageTest, BattleChatRecentSpeakers)
{
    // Player 2 speaks twice and player 3 once before the player's own line.
    pushChat(0, 2, "乙", "一");
    pushChat(0, 3, "丙", "二");
    pushChat(0, 2, "乙", "三");
    page->onSwitchWorldChatClick(nullptr, 0);
    page->getChatEditBox()->setText("我来了");
    page->onSpeakClick(nullptr, 0);
    const _RecentSpeechInfo world = page->buildRecentSpeechInfo(0);
    std::vector<int64_t> ids;
    for (const auto& item : world.lists.at(0)) {
        ids.push_back(item.playerId);
    }
    // Each speaker appears once, newest first: the player's own line, then 2 (spoke third), then
    // 3.
    EXPECT_EQ(ids, (std::vector<int64_t>{kOwnId, 2, 3}));
    // Private: one entry per partner, the partner's own line or the recent-partner record.
    _Battle_Intent whisper;
    whisper.type = 4;
    whisper.playerId = 40;
    whisper.name = "四十";
    whisper.level = 9;
    page->importData(&whisper);
    page->getChatEditBox()->setText("你好");
    // Five seconds let the speak countdown from the world send run out. The box is then filled
    // again, since the countdown wrote its own text into it.
    runFor(5);
    page->getChatEditBox()->setText("你好");
    page->onSpeakClick(nullptr, 0);
    pushChat(4, 30, "三十", "在吗");
    const _RecentSpeechInfo personal = page->buildRecentSpeechInfo(4);
    // Partner 40 comes from the recent-partner record with the intent's name and level, and
    // partner 30 from its own line, marked new.
    ASSERT_EQ(personal.lists.at(4).size(), 2u);
    EXPECT_EQ(personal.lists.at(4)[0].playerId, 40);
    EXPECT_EQ(personal.lists.at(4)[0].name, "四十");
    EXPECT_EQ(personal.lists.at(4)[0].level, 9);
    EXPECT_EQ(personal.lists.at(4)[1].playerId, 30);
    EXPECT_TRUE(personal.lists.at(4)[1].hasNewMessage);

    // The popup the page pushes answers to the page: a chosen private partner opens that chat.
    page->onPersonalChatClick(nullptr, 0);
    auto* popup = dynamic_cast<CRecentSpeechListPopup*>(
        CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_RECENT_SPEECH));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getGrid(), nullptr);
    // Cell 1 is partner 30. After a tenth of a second the page chats with 30 and the popup is
    // gone.
    popup->tableCellTouched(popup->getGrid(), popup->getGrid()->cellAtIndex(1));
    runFor(0.1);
    EXPECT_EQ(page->getChatPartner(), 30);
    EXPECT_EQ(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_RECENT_SPEECH), nullptr);
}

// The recent chat popup may outlive the page that opened it: a partner chosen then calls nothing.
TEST_F(BattlePageTest, ARecentChatPopupOutlivingThePageCallsItNoMore)
{
    // A push makes one private entry for the popup to list.
    pushChat(4, 30, "三十", "在吗");
    page->onPersonalChatClick(nullptr, 0);
    auto* popup = dynamic_cast<CRecentSpeechListPopup*>(
        CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_RECENT_SPEECH));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getGrid(), nullptr);
    // The page is detached, released and nulled so that TearDown skips it. The following frames
    // let it be freed before the cell is touched.
    page->removeFromParentAndCleanup(true);
    page->release();
    page = nullptr;
    runFor(0.1);
    // Touching the only cell still closes the popup.
    popup->tableCellTouched(popup->getGrid(), popup->getGrid()->cellAtIndex(0));
    runFor(0.1);
    EXPECT_EQ(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_RECENT_SPEECH), nullptr);
}

// ---- fast fight ----

TEST_F(BattlePageTest, TheWinRateHintReadsTheEmbeddedStatisticsPanel)
{
    // The panel's rate is 100 until its first reply.
    page->onHintClick(nullptr, 0);
    CMessageBox* box = topBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getContentLabel()->getString()),
              "当前地图战斗胜率已经超过100%,击败本地图的BOSS开启更高级地图");
    // The box is removed so later lookups do not find it.
    box->removeFromParent();
}

TEST_F(BattlePageTest, ABoxLeftOpenAnswersNoPageThatHasGone)
{
    // The hint box is kept alive by its own reference after the page goes.
    page->onHintClick(nullptr, 0);
    CMessageBox* box = topBox();
    ASSERT_NE(box, nullptr);
    box->retain();
    // The page leaves and is freed while its box is still up.
    page->removeFromParentAndCleanup(true);
    page->release();
    page = nullptr;
    testsupport::pumpFrame(0); // the pool lets go of it
    // Under the sanitizer a call into the freed page would be reported here.
    box->_onClickOK(box->getButton(CMessageBox::BUTTON_OK), 0);
    testsupport::pumpFrame(0.1f);
    EXPECT_EQ(box->getParent(), nullptr) << "the box still closes itself";
    // Releases the reference taken above.
    box->release();
}

TEST_F(BattlePageTest, FastFightTexts)
{
    // Arguments are cost, VIP level, remaining count and card. The card wording uses full-width
    // punctuation and names no cost.
    EXPECT_EQ(CBattlePage::fastBattleConfirmText(40, 2, 3, false),
              "进行快速战斗2小时, 将消耗40钻石, 确定继续? (您是VIP2, 今天还剩余3次)");
    EXPECT_EQ(CBattlePage::fastBattleConfirmText(40, 2, 3, true),
              "进行快速战斗2小时，您拥有至尊卡，无需消耗钻石，确定继续？（您是VIP2, 今天还剩余3次）");
    const struct {
        int vip;
        int used;
        bool card;
        const char* text;
    } cases[] = {
        {0, 0, false, "进行快速战斗2小时, 将消耗20钻石, 确定继续? (您是VIP0, 今天还剩余3次)"},
        {2, 1, false, "进行快速战斗2小时, 将消耗40钻石, 确定继续? (您是VIP2, 今天还剩余4次)"},
        {2, 3, false, "进行快速战斗2小时, 将消耗0钻石, 确定继续? (您是VIP2, 今天还剩余2次)"}, // no 4th price row
        {2, 9, false, "进行快速战斗2小时, 将消耗0钻石, 确定继续? (您是VIP2, 今天还剩余0次)"},
        {1, 0, true, "进行快速战斗2小时，您拥有至尊卡，无需消耗钻石，确定继续？（您是VIP1, 今天还剩余4次）"},
    };
    // Each pass sets VIP level, used count and card, taps fast fight, and reads the newest box.
    for (const auto& c : cases) {
        CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
        me->setVipLevel(c.vip);
        me->setFastFightTimes(c.used);
        PayInfo pay;
        // A positive remaining super time counts as holding the card.
        pay.set_remainsupertime(c.card ? 3600 : 0);
        me->setPayInfo(pay);
        page->onFastBattleClick(nullptr, 0);
        CMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getContentLabel()->getString(), std::string(c.text));
        EXPECT_EQ(box->getTitleLabel()->getString(), std::string("快速战斗"));
        // The page remembers the dialog id of the box it opened.
        EXPECT_EQ(page->getFastBattleDialogId(), box->getBoxDialogId());
        box->removeFromParent();
    }
}

// VIP 2 with 5 used leaves nothing, so OK on the confirm opens a second box offering recharge.
TEST_F(BattlePageTest, FastFightNotEnoughOffersRecharge)
{
    CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
    me->setVipLevel(2);
    me->setFastFightTimes(5);
    page->onFastBattleClick(nullptr, 0);
    EXPECT_EQ(page->getFastBattleRemaining(), 0);
    CMessageBox* confirm = topBox();
    ASSERT_NE(confirm, nullptr);
    page->onClickMessageBox(page->getFastBattleDialogId(), CMessageBox::BUTTON_OK);
    CMessageBox* box = topBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, confirm);
    EXPECT_EQ(page->getNotEnoughDialogId(), box->getBoxDialogId());
    EXPECT_EQ(box->getTitleLabel()->getString(), std::string("快速战斗次数不足"));
    // Arguments are VIP level, its count, whether it is used up, and the next level's count. The
    // body shows VIP 2 with 5 (used up), then VIP 3 with 6.
    EXPECT_EQ(std::string(box->getRichLabel()->getString()), CBattlePage::fastBattleNotEnoughText(2, 5, true, 6));
    CCControlButton* ok = box->getButton(CMessageBox::BUTTON_OK);
    ASSERT_NE(ok, nullptr);
    // The OK button reads the recharge title in both normal and highlighted states.
    for (CCControlState state : {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED}) {
        EXPECT_EQ(std::string(ok->getTitleForState(state)->getCString()), "充值");
    }
    EXPECT_EQ(CBattlePage::fastBattleNotEnoughText(2, 5, true, 6),
              "<p><font face = \"Font_24\" color = \"#FFFFFF\">您当前</font><font face = \"Font_24\" color = "
              "\"#FFFF00\">VIP2</font><font face = \"Font_24\" color = \"#FFFFFF\">, 可进行快速战斗</font><font face = "
              "\"Font_24\" color = \"#00FF00\">5</font><font face = \"Font_24\" color = \"#FFFFFF\">次</font><font "
              "face = \"Font_24\" color = \"#FF0000\">(已用完)</font></p><p><font face = \"Font_24\" color = "
              "\"#FFFFFF\">下一级</font><font face = \"Font_24\" color = \"#FFFF00\">VIP3</font><font face = "
              "\"Font_24\" color = \"#FFFFFF\">, 可进行快速战斗</font><font face = \"Font_24\" color = "
              "\"#00FF00\">6</font><font face = \"Font_24\" color = \"#FFFFFF\">次</font></p>");
    // At the highest level only the first paragraph.
    const std::string top = CBattlePage::fastBattleNotEnoughText(16, 20, false, 0);
    EXPECT_EQ(top.find("下一级"), std::string::npos);
    // A reply sets the used count that the next tap reads.
    OPFastFightRet reply;
    reply.set_mapid(1);
    reply.set_usetime(7200);
    reply.set_wintimes(10);
    reply.set_losetimes(1);
    reply.set_fastfighttimes(2);
    // Message 30006 stores 2 used and opens the report popup.
    page->doWithNetworkData(30006, reply.SerializeAsString());
    EXPECT_EQ(me->getFastFightTimes(), 2);
    // The reply's report fills the report popup.
    auto* report =
        dynamic_cast<CBattleAccountPopUp*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_BATTLE_REPORT));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(std::string(report->getTitleLabel()->getString()), "快速战斗报告");
    // The report is removed before the next tap so the tap works on a clear scene.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_BATTLE_REPORT);
    page->onFastBattleClick(nullptr, 0);
    // Five allowed minus 2 used leaves 3.
    EXPECT_EQ(page->getFastBattleRemaining(), 3);
}

TEST_F(BattlePageTest, BattleChatAnEnemyNamedLikeMarkupStaysTextInTheLog)
{
    // The first arena fixture record has an enemy whose log line contains Lv.22.
    queue(records("arena_mixed").at(0));
    ASSERT_TRUE(runUntilState(CBattlePage::BATTLE_STATE_BATTLE_START_ANI, 3));
    const CBattlePage::_Battle_LogInfo* line = nullptr;
    // The last log line containing Lv.22 is the one checked.
    for (const auto& l : page->getBattleLogs()) {
        if (l.html.find("Lv.22") != std::string::npos) {
            line = &l;
        }
    }
    ASSERT_NE(line, nullptr);
    RSimpleHTMLParser parser(nullptr);
    std::unique_ptr<element_list_t> roots(parser.parseString(line->html.c_str()));
    ASSERT_TRUE(roots);
    const std::string tree = richtest::dumpTrees(*roots);
    // No b element was parsed from the name. Its angle brackets, the ampersand and the space
    // survive as glyphs inside a font.
    EXPECT_EQ(tree.find("b["), std::string::npos) << tree;
    EXPECT_NE(tree.find("font[g'<',g'b',g'>',g'&',g' ']"), std::string::npos) << tree;
    // The elements are deleted here; the unique_ptr frees only the list.
    for (IRichElement* root : *roots) {
        delete root;
    }
}
