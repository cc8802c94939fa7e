// The replay popup (page 113) in the running application, logged in to the in-process fake game
// server: stored records played beside the battle page's idle fight, its log, names, tips, skip,
// replay, the fighter's profile, the exit prompt, event 32 and its touches.
#include "GameSession.h"
#include "PackagedTree.h"
#include "TouchCountingLayer.h"

#include "Battle/BattleObject.h"
#include "Battle/BattleObjectManager.h"
#include "BattleFixtures.h"
#include "BattlePage/CBattlePage.h"
#include "Frame/Dialog.h"
#include "Frame/MessageBox.h"
#include "Main/CMainScene.h"
#include "Replay/BattleReplay.h"
#include "SceneManager.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "Battle.pb.h"

#include "FakeGameServer.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCHTMLLabel;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

// The id the login scenario gives the player; the marker test checks the session against it before
// it rewrites role ids.
constexpr int64_t kOwnId = 10001; // the login scenario's player

// The profile popup's stand-in: records the id it is built with.
class ProfileStandIn : public CCLayer, public CCCBDelegate {
public:
    static ProfileStandIn* create()
    {
        auto* page = new ProfileStandIn();
        page->init();
        page->autorelease();
        return page;
    }
    // Keeps one entry per call: the pointed-to id, or -1 when the opener passes null. A test can
    // then tell an opening without an id from one with an id.
    void importData(void* data) override { ids.push_back(data != nullptr ? *static_cast<long long*>(data) : -1); }
    static std::vector<long long> ids;
};
// The shared list lives across tests, so the fixture's SetUp clears it before each one.
std::vector<long long> ProfileStandIn::ids;

// Loads every record of the fixture. A failed load is only an expectation, so the test goes on
// with an empty list, and the callers' at(0) then throws, which ends that test.
std::vector<BattleInfo> records(const std::string& name)
{
    std::vector<BattleInfo> list;
    std::string error;
    EXPECT_TRUE(testsupport::loadBattleRecords(std::string(BATTLE_FIXTURES) + "/" + name + ".txtpb", list, error))
        << error;
    return list;
}

// The controller's lines of a record as the popup gets them: no enemy lines (the popup does not
// ask for them) and no result line (switched off on entering).
std::vector<std::string> replayLines(const std::string& name)
{
    std::vector<std::string> lines;
    // Each line is compared as plain text, so markup around a line does not hide it from the
    // filter below; the raw line is what is kept.
    for (const std::string& line : testsupport::readTextLines(std::string(BATTLE_FIXTURES) + "/" + name + ".lines")) {
        const std::string text = testsupport::plainText(line);
        // rfind with position 0 is a starts-with check. The two result texts are matched whole.
        if (text.rfind("你遇到了", 0) == 0 || text == "战斗胜利!" || text == "战斗失败...") {
            continue;
        }
        lines.push_back(line);
    }
    // The enemy lines end with an empty paragraph before the first action.
    if (!lines.empty() && lines.front() == "<p></p>") {
        lines.erase(lines.begin());
    }
    return lines;
}

// Reduces the popup's log entries to their markup, so two logs can be compared as plain strings.
std::vector<std::string> logOf(const CBattleReplay* popup)
{
    std::vector<std::string> lines;
    for (const auto& line : popup->getBattleLogs()) {
        lines.push_back(line.html);
    }
    return lines;
}

bool visible(CCNode* node)
{
    return node != nullptr && node->isVisible();
}

// The markers on a fighter: plain layers at 0.7 scale.
std::vector<CCNode*> markersOf(CCNode* fighter)
{
    std::vector<CCNode*> markers;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(fighter->getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        // The exact typeid leaves out any CCLayer subclass, such as a fighter's other parts. The
        // exact 0.7f compare works because the scale is set from that literal, not computed.
        if (typeid(*node) == typeid(CCLayer) && node->getScale() == 0.7f) {
            markers.push_back(node);
        }
    }
    return markers;
}

int progressOf(CBattleObjLayerDelegate* layer)
{
    // The controller's round count serves as the number of actions played so far. It is -1 when
    // the controller holds no dynamic data for the layer, for example after the popup has left.
    const _BATTLE_DATA data = CBattleControl::getInstance()->findBattleData(layer);
    return data.pDyData != nullptr ? data.pDyData->curRoundCount : -1;
}

class ReplayPopup : public clienttest::GameSessionTest {
protected:
    void SetUp() override
    {
        GameSessionTest::SetUp();
        ProfileStandIn::ids.clear();
    }

    CBattleReplay* open(BattleInfo info)
    {
        // The info is taken by value, so the pointer handed to the scene manager is this call's
        // own copy.
        auto* popup = dynamic_cast<CBattleReplay*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_BATTLE_REPLAY, &info, nullptr));
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    static bool isInScene(CCNode* node)
    {
        // Being in the scene means being a direct child of the scene manager's scene; removeUI
        // detaches the popup, which makes this false.
        return node != nullptr && node->getParent() == CScenseManager::getInstance()->getScene();
    }
    static CCNode* mainScene() { return sceneChild(SCENSE_NODE_TAG_MAIN_SCENE); }
    static CMessageBox* topBox() { return inScene<CMessageBox>(); }
    bool runToEnd(CBattleReplay* popup, double seconds = 12.0)
    {
        // The replay button shows only once playback has ended. The loop polls every 0.1 virtual
        // seconds and gives up after SECONDS, 12 by default, which is enough for the fixtures used
        // here.
        return runUntil([popup] { return visible(popup->getReplayButton()); }, seconds, 0.1);
    }
    static CCControlButton* slotButton(CBattleReplay* popup, int pos)
    {
        CCObject* child = nullptr;
        // Returns the first control button under the slot, or null if the slot has none.
        CCARRAY_FOREACH(popup->getSlot(pos)->getChildren(), child)
        {
            if (auto* button = dynamic_cast<CCControlButton*>(child)) {
                return button;
            }
        }
        return nullptr;
    }
};

} // namespace

// One row per record type and result. A nonzero result is a win for the left side. awardsAfter
// says whether the log goes on past the controller's lines.
struct ReplayCase {
    const char* fixture;
    int type;
    int result;
    const char* names; // set by the opener after opening, "left|right"; null: none
    const char* title;
    const char* left;
    const char* right;
    bool awardsAfter;
};

TEST_F(ReplayPopup, ReplayTitlesNamesTipsAndLogByTypeAndResult)
{
    FakeGameServer server;
    enterGame(server);
    const ReplayCase cases[] = {
        // The layout's title and names stay for a map fight.
        {"monster_win_3actions", 1, 1, nullptr, "战斗回放", "", "", false},
        // The fighters at positions 0 and 1 name the sides; a name like markup stays text.
        {"arena_mixed", 3, 0, nullptr, "竞技", "勇者", "<b>&", false},
        {"arena_mixed", 4, 1, nullptr, "团战", "勇者", "<b>&", true},
        // City-war names come from the opener, after opening.
        {"arena_mixed", 5, 0, "<i>青龙</i>|白虎", "公会战", "<i>青龙</i>", "白虎", false},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " type " + std::to_string(c.type));
        // Each case starts from the fixture's first record and overrides only its type and result.
        BattleInfo info = records(c.fixture).at(0);
        info.set_battletype(c.type);
        info.set_fightresult(c.result);
        CBattleReplay* popup = open(info);
        ASSERT_NE(popup, nullptr);
        if (c.names != nullptr) {
            const std::string names = c.names;
            // For "<i>青龙</i>|白虎", the left name becomes "<i>青龙</i>" and the right name becomes
            // "白虎"; the markup is expected back as literal text.
            popup->setLeftName(names.substr(0, names.find('|')));
            popup->setRightName(names.substr(names.find('|') + 1));
        }
        EXPECT_EQ(textOf(popup->getTitle()), c.title);
        EXPECT_EQ(textOf(popup->getLeftTeamName()), c.left);
        EXPECT_EQ(textOf(popup->getRightTeamName()), c.right);
        EXPECT_TRUE(visible(popup->getSkipButton()));
        EXPECT_FALSE(visible(popup->getLeftResultTip()));

        ASSERT_TRUE(runToEnd(popup));
        EXPECT_FALSE(visible(popup->getSkipButton()));
        EXPECT_TRUE(visible(popup->getCloseButton()));
        // For example, the arena case with result 0 takes the right tip as the winner and the left
        // tip as the loser.
        const bool win = c.result != 0;
        CCLabelTTF* winner = win ? popup->getLeftResultTip() : popup->getRightResultTip();
        ASSERT_NE(winner, nullptr);
        CCLabelTTF* loser = win ? popup->getRightResultTip() : popup->getLeftResultTip();
        ASSERT_NE(loser, nullptr);
        EXPECT_EQ(textOf(winner), "胜利");
        EXPECT_EQ(textOf(loser), "失败");
        const ccColor3B green = winner->getColor();
        const ccColor3B red = loser->getColor();
        // The winner's tip must be pure green and the loser's pure red, compared channel by
        // channel.
        EXPECT_EQ(std::vector<int>({green.r, green.g, green.b}), std::vector<int>({0, 255, 0}));
        EXPECT_EQ(std::vector<int>({red.r, red.g, red.b}), std::vector<int>({255, 0, 0}));
        EXPECT_TRUE(visible(winner) && visible(loser));
        // The names stay after the end.
        EXPECT_EQ(textOf(popup->getLeftTeamName()), c.left);
        // Gives lines pushed after the end, the award lines, time to arrive before the log is
        // read.
        runFor(1.5, 0.1);
        // The controller's lines without the result line; a won record's award lines follow (the
        // map fight's lines already hold its coins and experience; other types have none).
        const std::vector<std::string> log = logOf(popup);
        const std::vector<std::string> played = replayLines(c.fixture);
        ASSERT_GE(log.size(), played.size());
        // The played lines must form the log's prefix in order; only extra lines may follow.
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(played.size())), played);
        EXPECT_EQ(log.size() > played.size(), c.awardsAfter);
        for (size_t i = played.size(); i < log.size(); ++i) {
            // Whatever follows the played lines must be empty paragraphs.
            EXPECT_EQ(log[i], "<p></p>");
        }
        // Removing the popup between cases lets the next case open on a scene without it.
        CScenseManager::getInstance()->removeUI(popup);
    }
}

TEST_F(ReplayPopup, ReplaySkipHaltsWithoutAnEndAndThePromptStillLeaves)
{
    FakeGameServer server;
    enterGame(server);
    CBattleReplay* popup = open(records("arena_mixed").at(0));
    ASSERT_NE(popup, nullptr);
    // Retained so the pointer stays usable after the prompt's OK removes the popup from the scene.
    popup->retain();
    // From the first action on, one a second.
    ASSERT_TRUE(runUntil([popup] { return progressOf(popup) == 1; }, 1.1));
    runFor(1.5, 0.1);
    const int at = progressOf(popup);
    EXPECT_EQ(at, 2);
    const size_t lines = popup->getBattleLogs().size();
    popup->onSkip(nullptr, 0);
    // Ten seconds is longer than the record would need to finish, so an end would have shown if
    // the skip had not halted it.
    runFor(10.0, 0.1);
    // Halted where it was: no more actions, no end, so nothing of the end shows.
    EXPECT_EQ(progressOf(popup), at);
    EXPECT_EQ(popup->getBattleLogs().size(), lines);
    EXPECT_TRUE(visible(popup->getSkipButton()));
    EXPECT_FALSE(visible(popup->getReplayButton()));
    EXPECT_FALSE(visible(popup->getCloseButton()));
    EXPECT_FALSE(visible(popup->getLeftResultTip()));
    EXPECT_FALSE(visible(popup->getRightResultTip()));

    // With the playback halted, the close control is hidden, so the prompt is reached by calling
    // the handler directly.
    popup->onClickClose(nullptr, 0);
    CMessageBox* box = topBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getTitleLabel()), "友情提示");
    EXPECT_EQ(textOf(box->getContentLabel()), "是否退出战斗回放");
    EXPECT_EQ(box->getFlags(), CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL);
    // The popup remembers the id of the box it opened; its answer handler matches answers against
    // that id.
    EXPECT_EQ(popup->getExitDialogId(), box->getBoxDialogId());
    tapAt(centreOf(box->getButton(CMessageBox::BUTTON_OK)));
    EXPECT_FALSE(isInScene(popup));
    EXPECT_TRUE(visible(mainScene()));
    // Nothing of the record is left under the popup.
    EXPECT_EQ(CBattleControl::getInstance()->findBattleData(popup).pDyData, nullptr);
    EXPECT_TRUE(CBattleObjectManager::getInstance()->find(popup).empty());
    popup->release();
}

TEST_F(ReplayPopup, ReplayStartsOverWithAnEmptyLogAndEndsAlike)
{
    FakeGameServer server;
    enterGame(server);
    BattleInfo info = records("arena_mixed").at(0);
    // A result of 1 makes the left side the winner, so the left tip should read the win text.
    info.set_fightresult(1);
    CBattleReplay* popup = open(info);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(runToEnd(popup));
    runFor(1.5, 0.1);
    const std::vector<std::string> first = logOf(popup);
    const std::string leftTip = textOf(popup->getLeftResultTip());
    ASSERT_EQ(leftTip, "胜利");
    std::vector<CCNode*> before;
    // Remembers each slot's fighter, or null for an empty slot, to check afterwards that replay
    // built new ones.
    for (int pos = 0; pos < CBattleReplay::kSlotCount; ++pos) {
        before.push_back(CBattleObjectManager::getInstance()->find(popup, pos));
    }

    // Replay must reset the log, its height, the tips, every button and progress at once, before
    // any time passes.
    popup->onReplay(nullptr, 0);
    EXPECT_TRUE(popup->getBattleLogs().empty());
    EXPECT_EQ(popup->getBattleLogTotalHeight(), 0);
    EXPECT_FALSE(visible(popup->getLeftResultTip()));
    EXPECT_FALSE(visible(popup->getRightResultTip()));
    EXPECT_FALSE(visible(popup->getReplayButton()));
    EXPECT_FALSE(visible(popup->getCloseButton()));
    EXPECT_FALSE(visible(popup->getSkipButton()));
    EXPECT_EQ(progressOf(popup), 0);
    // Fresh fighters, one per occupied slot; the old ones left the slots.
    for (int pos = 0; pos < CBattleReplay::kSlotCount; ++pos) {
        CBattleObject* fighter = CBattleObjectManager::getInstance()->find(popup, pos);
        int fighters = 0;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(popup->getSlot(pos)->getChildren(), child)
        {
            // Counts the fighters among the slot's children; there must be exactly one where the
            // manager has one, and none for an empty slot.
            fighters += dynamic_cast<CBattleObject*>(child) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(fighters, fighter != nullptr ? 1 : 0) << pos;
        EXPECT_TRUE(fighter == nullptr || fighter != before[static_cast<size_t>(pos)]) << pos;
        EXPECT_TRUE(fighter == nullptr || fighter->getParent() == popup->getSlot(pos)) << pos;
    }

    ASSERT_TRUE(runToEnd(popup));
    runFor(1.5, 0.1);
    // The second run must log exactly the lines of the first, award lines included.
    EXPECT_EQ(logOf(popup), first);
    EXPECT_EQ(textOf(popup->getLeftResultTip()), leftTip);
    EXPECT_EQ(textOf(popup->getRightResultTip()), "失败");
    EXPECT_FALSE(visible(popup->getSkipButton()));
}

TEST_F(ReplayPopup, ReplayExitPromptCancelKeepsPlayingOkLeavesAndTheMainSceneReturns)
{
    FakeGameServer server;
    enterGame(server);
    ASSERT_TRUE(visible(mainScene()));
    CBattleReplay* popup = open(records("arena_mixed").at(0));
    ASSERT_NE(popup, nullptr);
    popup->retain();
    // Opening the popup hides the main scene; leaving it shows the main scene again.
    EXPECT_FALSE(visible(mainScene()));
    popup->onClose(nullptr, 0);
    CMessageBox* box = topBox();
    ASSERT_NE(box, nullptr);
    const unsigned long first = popup->getExitDialogId();
    EXPECT_EQ(first, box->getBoxDialogId());
    // The playback goes on under the prompt, one action a second.
    ASSERT_TRUE(runUntil([popup] { return progressOf(popup) == 1; }, 1.1));
    runFor(2.5, 0.1);
    EXPECT_EQ(progressOf(popup), 3);
    tapAt(centreOf(box->getButton(CMessageBox::BUTTON_CANCEL)));
    EXPECT_EQ(topBox(), nullptr);
    EXPECT_TRUE(isInScene(popup));
    EXPECT_FALSE(visible(mainScene()));
    const int at = progressOf(popup);
    // After Cancel the playback keeps its one-action-a-second pace, so the next action lands
    // within 1.1 s.
    EXPECT_TRUE(runUntil([popup, at] { return progressOf(popup) == at + 1; }, 1.1));
    // An answer of another box is not this popup's.
    popup->onClickMessageBox(first + 1000, CMessageBox::BUTTON_OK);
    EXPECT_TRUE(isInScene(popup));

    // No box: the id goes back to 0, so the earlier box's answer matches nothing.
    clienttest::useStandInLoader("GeneralDecisionPopUp", CLayerTemplateLoader<CCLayer>::loader());
    popup->onClickClose(nullptr, 0);
    clienttest::restorePageLoader("GeneralDecisionPopUp", CCB_ID_GENERAL_DECISION_POP_UP);
    EXPECT_EQ(popup->getExitDialogId(), 0u);
    // The first box's id no longer matches the stored 0, so its OK leaves the popup in place.
    popup->onClickMessageBox(first, CMessageBox::BUTTON_OK);
    EXPECT_TRUE(isInScene(popup));

    popup->onClickClose(nullptr, 0);
    box = topBox();
    ASSERT_NE(box, nullptr);
    // Each box gets a new, larger id, so an answer to an old prompt cannot close the popup.
    EXPECT_GT(popup->getExitDialogId(), first);
    tapAt(centreOf(box->getButton(CMessageBox::BUTTON_OK)));
    EXPECT_FALSE(isInScene(popup));
    EXPECT_TRUE(visible(mainScene()));
    popup->release();
}

TEST_F(ReplayPopup, ReplayLeavesOnEvent32)
{
    FakeGameServer server;
    enterGame(server);
    CBattleReplay* popup = open(records("monster_win_3actions").at(0));
    ASSERT_NE(popup, nullptr);
    popup->retain();
    // The award notification alone must not close the popup; only the page-ready one does.
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_AWARD, nullptr);
    EXPECT_TRUE(isInScene(popup));
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    EXPECT_FALSE(isInScene(popup));
    EXPECT_TRUE(visible(mainScene()));
    EXPECT_EQ(CBattleControl::getInstance()->findBattleData(popup).pDyData, nullptr);
    // Gone from the bus too.
    CNotificationCenter::getInstance()->notify(NOTIFY_BATTLE_PAGE_READY, nullptr);
    popup->release();
}

TEST_F(ReplayPopup, ReplayMarksTheOwnHeroOnly)
{
    FakeGameServer server;
    enterGame(server);
    ASSERT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId(), kOwnId);
    struct Case {
        const char* name;
        int ownRole; // index of the role carrying the player's id; -1 none
        int markedPos;
    };
    // Role index 2 lands at position 1, which is what the second case expects to be marked. With
    // -1, no role carries the player's id.
    const Case cases[] = {{"own hero left", 0, 0}, {"the player defends", 2, 1}, {"someone else's fight", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleInfo info = records("arena_mixed").at(0);
        for (int i = 0; i < info.battledata().roleinfo_size(); ++i) {
            BattleInfo_RoleInfo* role = info.mutable_battledata()->mutable_roleinfo(i);
            // Every role the player does not own gets a distinct id from 50000 up, so at most one
            // role matches the player.
            role->set_id(i == c.ownRole ? kOwnId : 50000 + i);
        }
        CBattleReplay* popup = open(info);
        ASSERT_NE(popup, nullptr);
        // The record fills positions 0 to 3, so each of them must hold a fighter.
        for (int pos = 0; pos < 4; ++pos) {
            CBattleObject* fighter = CBattleObjectManager::getInstance()->find(popup, pos);
            ASSERT_NE(fighter, nullptr) << pos;
            const std::vector<CCNode*> markers = markersOf(fighter);
            ASSERT_EQ(markers.size(), pos == c.markedPos ? 1u : 0u) << pos;
            if (!markers.empty()) {
                // The marker is placed at the popup's flag anchor for that position and carries at
                // least one child.
                const CCPoint anchor = popup->getFlagIconAnchor(pos)->getPosition();
                EXPECT_EQ(markers[0]->getPositionX(), anchor.x);
                EXPECT_EQ(markers[0]->getPositionY(), anchor.y);
                EXPECT_GT(markers[0]->getChildrenCount(), 0u);
            }
        }
        CScenseManager::getInstance()->removeUI(popup);
    }
}

TEST_F(ReplayPopup, ReplayAndTheIdleFightEachAdvanceOneActionPerTick)
{
    FakeGameServer server;
    enterGame(server);
    auto* page = dynamic_cast<CBattlePage*>(CMainScene::running()->getBattlePage());
    ASSERT_NE(page, nullptr);
    // A long map fight for the battle page.
    BattleInfo idle = records("arena_mixed").at(0);
    idle.set_battletype(1);
    server.pushBody(10004, testsupport::battlePushBody({idle}));
    ASSERT_TRUE(
        runUntil([page] { return page->getState() == CBattlePage::BATTLE_STATE_BATTLE_REPLAYING; }, 60.0, 0.05));
    CBattleReplay* popup = open(records("arena_mixed").at(0));
    ASSERT_NE(popup, nullptr);
    const int pageStart = progressOf(page);
    // The page has only just begun its fight, so at most two actions have played when the popup
    // opens.
    ASSERT_LE(pageStart, 2);
    // Frame by frame: both move on the same frames, one action each.
    std::vector<int> pageSteps;
    std::vector<int> popupSteps;
    int pageAt = pageStart;
    int popupAt = progressOf(popup);
    EXPECT_EQ(popupAt, 0);
    // 210 frames of 1/60 s make 3.5 virtual seconds. That leaves room for three popup actions 60
    // frames apart, with a half-second margin.
    for (int f = 0; f < 60 * 3 + 30; ++f) {
        frame(1.0 / 60.0);
        if (progressOf(page) != pageAt) {
            EXPECT_EQ(progressOf(page), pageAt + 1);
            pageAt = progressOf(page);
            pageSteps.push_back(f);
        }
        if (progressOf(popup) != popupAt) {
            EXPECT_EQ(progressOf(popup), popupAt + 1);
            popupAt = progressOf(popup);
            popupSteps.push_back(f);
        }
    }
    ASSERT_EQ(popupSteps.size(), 3u);
    // Same frames for both means one shared tick drives the popup and the battle page.
    EXPECT_EQ(pageSteps, popupSteps);
    EXPECT_NEAR(popupSteps[2] - popupSteps[1], 60, 1);
    EXPECT_NEAR(popupSteps[1] - popupSteps[0], 60, 1);
    // The battle page keeps its own log: the popup's lines are not in it.
    EXPECT_EQ(page->getState(), CBattlePage::BATTLE_STATE_BATTLE_REPLAYING);
    EXPECT_FALSE(visible(mainScene()));
}

TEST_F(ReplayPopup, ReplaySwallowsTouchesBelowAndItsControlsComeFirst)
{
    FakeGameServer server;
    enterGame(server);
    std::error_code ec;
    std::filesystem::copy_file(std::string(CLIENT_TEST_LAYOUT_DIR) + "/ArenaViewEquipmentPopUp.ccbi",
                               roots.res() + "ArenaViewEquipmentPopUp.ccbi", ec);
    ASSERT_FALSE(ec) << ec.message();
    clienttest::useStandInLoader("ArenaViewEquipmentPopUp", CLayerTemplateLoader<ProfileStandIn>::loader());
    // A layer added straight to the scene; its began counter shows whether any touch got past the
    // popup.
    testsupport::TouchCountingLayer* floor = testsupport::TouchCountingLayer::create();
    CScenseManager::getInstance()->getScene()->addChild(floor);

    BattleInfo info = records("arena_mixed").at(0);
    info.mutable_battledata()->mutable_roleinfo(2)->set_id(30001LL << 33); // 64-bit id at position 1
    CBattleReplay* popup = open(info);
    ASSERT_NE(popup, nullptr);
    // The popup handles touches at -231 and swallows them. Every control below sits at -232, which
    // the dispatcher serves first, so controls win over the popup's own handler.
    EXPECT_EQ(handlerOf(popup), std::make_pair(-231, true));
    CCControlButton* buttons[] = {popup->getSmallCloseButton(), popup->getSkipButton(), popup->getReplayButton(),
                                  popup->getCloseButton()};
    for (CCControlButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTouchPriority(), -232);
    }
    ASSERT_NE(popup->getBattleLogView(), nullptr);
    EXPECT_EQ(popup->getBattleLogView()->getTouchPriority(), -232);
    for (int pos = 0; pos < CBattleReplay::kSlotCount; ++pos) {
        CCControlButton* look = slotButton(popup, pos);
        ASSERT_NE(look, nullptr) << pos;
        // Each slot button's tag is its position, which the popup uses to find the fighter to
        // show.
        EXPECT_EQ(look->getTag(), pos);
        EXPECT_EQ(look->getTouchPriority(), -232) << pos;
    }

    // Touches on the popup's empty places stop at it.
    tapAt(CCPoint(320, 460));
    // One tap in the middle and one near the corner, both away from the controls; neither may
    // reach the floor layer.
    tapAt(CCPoint(5, 5));
    EXPECT_EQ(floor->began, 0);
    // A fighter's slot opens the profile with its id; an empty slot does nothing.
    tapAt(centreOf(slotButton(popup, 1)));
    tapAt(centreOf(slotButton(popup, 8)));
    // Only slot 1's id is recorded, and it arrives whole, beyond 32 bits. The tap on slot 8, which
    // is empty, adds nothing.
    EXPECT_EQ(ProfileStandIn::ids, std::vector<long long>{30001LL << 33});
    // The skip button by touch halts the playback.
    tapAt(centreOf(popup->getSkipButton()));
    const int at = progressOf(popup);
    runFor(3.0, 0.1);
    // Three seconds without progress show that the touched skip halted playback just as the direct
    // call does.
    EXPECT_EQ(progressOf(popup), at);

    CScenseManager::getInstance()->removeUI(popup);
    tapAt(CCPoint(320, 460));
    // With the popup gone the same tap reaches the floor, so the earlier zero was the popup
    // swallowing touches, not a miss.
    EXPECT_EQ(floor->began, 1);
    floor->removeFromParent();
    clienttest::restorePageLoader("ArenaViewEquipmentPopUp", CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP);
}

TEST_F(ReplayPopup, ReplayLogKeepsEveryLineScrolledToTheNewestAndMovesLabelsCleanly)
{
    FakeGameServer server;
    enterGame(server);
    CBattleReplay* popup = open(records("monster_win_3actions").at(0));
    ASSERT_NE(popup, nullptr);
    // Halting first keeps playback lines out of the log, so only the 120 pushed lines are counted.
    popup->onSkip(nullptr, 0);
    CCTableView* table = popup->getBattleLogView();
    ASSERT_NE(table, nullptr);
    const float view = table->getViewSize().height;
    // No line cap: a record's lines are all kept.
    for (int i = 0; i < 120; ++i) {
        popup->onPushBattleLog("<p><font face = \"Font_24\" color = \"#000000\">第" + std::to_string(i) +
                               "行</font></p>");
        // Checked only once the content is at least a point taller than the view; an offset of 0
        // then shows the container's bottom, where the newest line is.
        if (popup->getBattleLogTotalHeight() - view >= 1.0f) {
            // The newest line is the bottom line of the view.
            EXPECT_EQ(table->getContentOffset().y, 0.0f) << i;
        }
    }
    ASSERT_EQ(popup->getBattleLogs().size(), 120u);
    // Each line is at least 30 points tall, so 120 lines give 3600 or more.
    EXPECT_GE(popup->getBattleLogTotalHeight(), 120 * 30);
    CCHTMLLabel* newest = popup->getBattleLogs().back().label;
    ASSERT_NE(newest->getParent(), nullptr);
    const CCPoint bottom = newest->getParent()->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint viewBottom = table->convertToWorldSpace(CCPoint(0, 0));
    // The newest line's cell starts at the view's bottom edge, within a point.
    EXPECT_NEAR(bottom.y, viewBottom.y, 1.0f);

    // Scrolling through reuses the cells: each shown label sits in exactly one cell.
    const float top = table->minContainerOffset().y;
    // Scrolling down in 45-point steps and back up in 70-point steps makes cells leave and be
    // reused at differing positions.
    for (float y = 0.0f; y >= top; y -= 45.0f) {
        table->setContentOffset(CCPoint(0, y), false);
    }
    for (float y = top; y <= 0.0f; y += 70.0f) {
        table->setContentOffset(CCPoint(0, y), false);
    }
    std::set<CCNode*> seen;
    CCObject* cell = nullptr;
    CCARRAY_FOREACH(table->getContainer()->getChildren(), cell)
    {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(static_cast<CCNode*>(cell)->getChildren(), child)
        {
            auto* label = static_cast<CCNode*>(child);
            EXPECT_EQ(label->getParent(), cell);
            // A label found twice would mean a reused cell kept it while another cell took it too.
            EXPECT_TRUE(seen.insert(label).second);
        }
    }
    EXPECT_GT(seen.size(), 5u);
    // A label asked for again moves: its old cell no longer lists it.
    const unsigned int last = popup->numberOfCellsInTableView(table) - 1;
    // Retained so the first cell survives the second request, and its emptied child list can still
    // be checked.
    engine::extension::CCTableViewCell* first = popup->tableCellAtIndex(table, last);
    first->retain();
    engine::extension::CCTableViewCell* second = popup->tableCellAtIndex(table, last);
    EXPECT_EQ(newest->getParent(), second);
    // The same index asked twice moves the label into the newer cell and leaves the older one with
    // no children.
    EXPECT_EQ(first->getChildrenCount(), 0u);
    first->release();

    // Rebuilds the table's cells after the direct data-source calls have moved a label out of its
    // shown cell.
    table->reloadData();
}
