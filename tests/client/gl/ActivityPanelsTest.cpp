// The seven-day sign-in and the limited-time rebate through the running application logged in to
// the in-process fake game server on the sample tables: the sign-in opened by the home page's
// button, the rebate by the activities page's first row; day and level rows, claims with their
// floating rewards and badges, the rebate's countdown on the frames' and the wall's clock, its
// ended box, and one list however often the state comes.
#include "GameSession.h"

#include "Activities/CActivitiesPage.h"
#include "Activities/CActivityContent.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitySignContinously.h"
#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"
#include "Main/CMainFrame.h"
#include "Recharge/CRechargePopUp.h"
#include "SceneManager.h"
#include "Shop/CShopViewInDetail.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "CCBFactory.h"
#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"

#include "Activity.pb.h"
#include "pb/MessageText.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCTableView;
using fakenet::FakeGameServer;

namespace {

CPlayerData* activityPanelsPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Encodes a text-format message into the wire bytes of the message type that `command` carries; on
// failure the expectation records the encoder's error and the test fails, but the returned bytes
// are still used.
std::string activityPanelsBody(int command, const std::string& text)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(encodeMessageText(messageTypeOfCommand(command), text, bytes, error)) << error;
    return bytes;
}

// A null node counts as hidden, so a row that lacks a mark or button compares equal to `false`
// instead of crashing.
bool shown(CCNode* node)
{
    return node != nullptr && node->isVisible();
}

// Counts one event number while alive.
class EventCount : public CNotificationDelegate {
public:
    // Registers on construction and unregisters the same type in the destructor, so counting
    // covers exactly the object's scope; the type and data of each event are ignored.
    explicit EventCount(NOTIFY_TYPE type) : m_type(type)
    {
        CNotificationCenter::getInstance()->registerNotification(type, this);
    }
    ~EventCount() override { CNotificationCenter::getInstance()->unregisterNotification(m_type, this); }
    void notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) override { ++count; }
    int count = 0;

private:
    NOTIFY_TYPE m_type;
};

// Every event number's records on the bus.
std::vector<size_t> busRecords()
{
    // Snapshot of the record counts of event numbers 0 to 63; comparing a snapshot taken before a
    // panel opens with one taken after it closes checks that the panel removed every record it
    // added within that range.
    std::vector<size_t> counts;
    for (int type = 0; type < 64; ++type) {
        counts.push_back(CNotificationCenter::getInstance()->recordCount(static_cast<NOTIFY_TYPE>(type)));
    }
    return counts;
}

// The number of table views among a node's children.
int tablesIn(CCNode* node)
{
    // Counts direct children only, so a second table added next to the first is caught, while
    // tables deeper in the tree are not.
    int n = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        n += dynamic_cast<CCTableView*>(child) != nullptr;
    }
    return n;
}

class PanelSession : public clienttest::GameSessionTest {
protected:
    void stopClient() override
    {
        // Both badges are singleton state that these tests switch on, so they are switched off
        // before the base teardown and each test starts with them off.
        CBubbleCenter::getInstance()->setSignBubbleVisible(false);
        CBubbleCenter::getInstance()->setOpenServerVisible(false);
        GameSessionTest::stopClient();
    }
    static CMainFrame* homePage() { return clienttest::runningHomePage(); }
    // Pages opened from the home page are added as children of this slot, while the home page's
    // own view is hidden (the sign-in test checks both).
    static CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    static CCNode* mainView() { return homePage()->getMember("mainView"); }
    template <typename T>
    static T* inSlot()
    {
        // Returns the first direct child of the slot that is a `T`, or null when the panel was
        // never added or has been removed.
        CCObject* child = nullptr;
        CCARRAY_FOREACH(pageSlot()->getChildren(), child)
        {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
    void tap(CCNode* node)
    {
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // and fails at its next check.
        ASSERT_NE(node, nullptr);
        tapAt(centreOf(node));
    }
    // Scrolls a top-down list of a 148-high first row and 160-high others so that row `index`
    // is at its top (or as far as the list goes).
    void scrollTo(CCTableView* table, unsigned int index)
    {
        // `minContainerOffset` shows the top of a top-down list, and adding the height above the
        // row lifts that row to the top; for index 3, above = 148 + 160 * 2 = 468.
        // `maxContainerOffset` caps the offset at the list's end, and the frame that follows lets
        // the table build the cells now in view.
        const float above = index == 0 ? 0.0f : 148.0f + 160.0f * static_cast<float>(index - 1);
        const float y = std::min(table->maxContainerOffset().y, table->minContainerOffset().y + above);
        table->setContentOffset(CCPoint(0, y), false);
        frame();
    }
    static std::vector<std::string> floatingLines()
    {
        std::vector<std::string> lines;
        // Collects the texts of the floating-text stack and removes the stack, so the next call
        // sees only lines added since; a call made before a claim therefore clears older lines.
        // When no stack is in the scene, the result is empty.
        if (auto* stack = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED))) {
            for (const TEXT_OL_INFOR& line : stack->lines()) {
                lines.push_back(line.text);
            }
            stack->removeFromParentAndCleanup(true);
        }
        return lines;
    }
};

// ---- the seven-day sign-in ----

class SignIn : public PanelSession {
protected:
    CActivitySignContinously* open(FakeGameServer& server, const std::string& state)
    {
        // Scripts the server: the state request is answered with `state`, and each claim request
        // with an empty reply body.
        server.replyBody(180007, 180008, activityPanelsBody(180008, state));
        server.replyBody(180009, 180010, "");
        enterGame(server);
        EXPECT_NE(homePage(), nullptr);
        // Turned on after login, so that a claim turning it off is visible.
        CBubbleCenter::getInstance()->setSignBubbleVisible(true);
        // Taken after login but before the panel opens, so the close check covers only what the
        // panel registered.
        m_before = busRecords();
        drive("tap CMainFrame.onClickSign");
        EXPECT_TRUE(server.waitForFrame(180007, testsupport::kWaitLimit));
        EXPECT_TRUE(overlayGone());
        // One frame after the reply so the panel is in the slot; null is returned if it never
        // arrived.
        frame();
        return inSlot<CActivitySignContinously>();
    }
    CActivitySignContinouslyContent* row(CActivitySignContinously* panel, unsigned int index)
    {
        // `rowAt` yields only rows that are built, which a table does for rows in view (one test
        // sees null for a row scrolled away), so each lookup scrolls first.
        scrollTo(panel->getTable(), index);
        return panel->rowAt(index);
    }
    // Claims day `day` by its row's button and waits for the reply.
    void claim(FakeGameServer& server, CActivitySignContinously* panel, int day)
    {
        // Waiting for one more claim frame than before lets successive claims each wait for their
        // own request, not an earlier one.
        const int before = framesOf(server, 180009);
        // Days are counted from 1 and rows from 0, so day 2 is row 1.
        CActivitySignContinouslyContent* dayRow = row(panel, static_cast<unsigned int>(day - 1));
        ASSERT_NE(dayRow, nullptr);
        tap(dayRow->getClaimButton());
        ASSERT_TRUE(server.waitForFrame(180009, testsupport::kWaitLimit, nullptr, before + 1));
        ASSERT_TRUE(overlayGone());
        frame();
    }
    std::vector<size_t> m_before;
};

TEST_F(SignIn, DayRowsShowTheServersState)
{
    FakeGameServer server;
    // Claims reach day 3 and day 1 is claimed; the table below expects day 1 marked, days 2 and 3
    // claimable and pulsing, and the later days locked.
    CActivitySignContinously* panel = open(server, "signDate: 3 hasSevenSignDate: 1");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getTable(), nullptr);
    EXPECT_FALSE(mainView()->isVisible());
    EXPECT_EQ(panel->getDelegate(), static_cast<CActivityDelegate*>(homePage()));
    // Seven rows, the first 148 high and the rest 160, which are the heights `scrollTo` assumes.
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->getTable()), 7u);
    EXPECT_EQ(panel->tableCellSizeForIndex(panel->getTable(), 0).height, 148.0f);
    EXPECT_EQ(panel->tableCellSizeForIndex(panel->getTable(), 1).height, 160.0f);
    EXPECT_EQ(panel->tableCellSizeForIndex(panel->getTable(), 6).height, 160.0f);

    const struct {
        const char* day;
        bool mark, button, enabled, pulse;
        int icons;
    } days[] = {
        {"1", true, false, true, false, 1},
        {"2", false, true, true, true, 2},
        {"3", false, true, true, true, 2},
        {"4", false, true, false, false, 4},
        {"5", false, true, false, false, 1},
        // Five rewards: only the blank day label.
        {"", false, false, true, false, 0},
        {"7", false, true, false, false, 1},
    };
    for (unsigned int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        CActivitySignContinouslyContent* dayRow = row(panel, i);
        ASSERT_NE(dayRow, nullptr);
        ASSERT_NE(dayRow->getDayLabel(), nullptr);
        EXPECT_EQ(std::string(dayRow->getDayLabel()->getString()), days[i].day);
        EXPECT_EQ(shown(dayRow->getClaimedMark()), days[i].mark);
        EXPECT_EQ(shown(dayRow->getClaimButton()), days[i].button);
        EXPECT_EQ(dayRow->getClaimButton()->isEnabled(), days[i].enabled);
        EXPECT_EQ(dayRow->isPulsing(), days[i].pulse);
        // A locked day's button must not read as a claimable one: its title is greyed.
        const ccColor3B title = dayRow->getClaimButton()->getCurrentTitleColor();
        // The title is pure white exactly when the button is enabled.
        EXPECT_EQ(title.r == 255 && title.g == 255 && title.b == 255, days[i].enabled);
        int icons = 0;
        for (int k = 0; k < CActivitySignContinouslyContent::kRewardSlots; ++k) {
            // Counts icon children across every reward slot, so an empty slot adds nothing.
            icons += static_cast<int>(dayRow->getRewardSlot(k)->getChildrenCount());
        }
        EXPECT_EQ(icons, days[i].icons);
    }
    // The details of an item reward and of an equipment reward.
    CActivitySignContinouslyContent* second = row(panel, 1);
    ASSERT_NE(second, nullptr);
    // Tag 2 in slot 1 of day 2 opens the shop detail, and tag 1 in slot 0 of day 3 opens the
    // equipment card with base id 40; each popup is removed before the next lookup so that
    // `inScene` finds the new one.
    auto* chip = dynamic_cast<CItemView*>(second->getRewardSlot(1)->getChildByTag(2));
    ASSERT_NE(chip, nullptr);
    second->onClickItemViewCallBack(chip);
    auto* detail = inScene<CShopViewInDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textOf(detail->getTitleLabel()), "新手福利");
    detail->removeFromParentAndCleanup(true);
    CActivitySignContinouslyContent* third = row(panel, 2);
    ASSERT_NE(third, nullptr);
    auto* piece = dynamic_cast<CItemView*>(third->getRewardSlot(0)->getChildByTag(1));
    ASSERT_NE(piece, nullptr);
    third->onClickItemViewCallBack(piece);
    auto* card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBaseId(), 40);
    card->removeFromParentAndCleanup(true);

    // Close: the home page's own view back, and the bus as before.
    drive("tap CActivitySignContinously.onClickClose");
    EXPECT_EQ(inSlot<CActivitySignContinously>(), nullptr);
    EXPECT_TRUE(mainView()->isVisible());
    EXPECT_EQ(busRecords(), m_before);
}

TEST_F(SignIn, ClaimsFloatTheRewardsAndTheLastTurnsTheBadgeOff)
{
    FakeGameServer server;
    CActivitySignContinously* panel = open(server, "signDate: 3 hasSevenSignDate: 1");
    ASSERT_NE(panel, nullptr);
    // Created after opening, so only events raised by the claims are counted.
    EventCount signEvents(NOTIFY_SIGN_BUBBLE);
    // Clears any floating lines left from opening.
    floatingLines();

    // Day 2 leaves day 3 claimable, so the badge stays on and no sign-bubble event is sent.
    claim(server, panel, 2);
    EXPECT_TRUE(shown(row(panel, 1)->getClaimedMark()));
    EXPECT_FALSE(shown(row(panel, 1)->getClaimButton()));
    EXPECT_EQ(floatingLines(), (std::vector<std::string>{"获得 20钻石", "获得 普通碎片*2"}));
    EXPECT_TRUE(CBubbleCenter::getInstance()->isSignBubbleVisible());
    EXPECT_EQ(signEvents.count, 0);

    // Day 3 is the last day that state allows to be claimed; claiming it turns the badge off with
    // exactly one event.
    claim(server, panel, 3);
    EXPECT_TRUE(shown(row(panel, 2)->getClaimedMark()));
    EXPECT_FALSE(CBubbleCenter::getInstance()->isSignBubbleVisible());
    EXPECT_EQ(signEvents.count, 1);
    // What went out: the days claimed, in order.
    std::vector<int> claimed;
    // Every claim frame is decoded as a seven-day claim request, in sending order, and its day is
    // collected.
    for (const auto& f : server.frames()) {
        if (f.commandId == 180009) {
            OPSevenSignRewards request;
            ASSERT_TRUE(request.ParseFromString(f.body));
            claimed.push_back(request.signdate());
        }
    }
    EXPECT_EQ(claimed, (std::vector<int>{2, 3}));
}

TEST_F(SignIn, AClaimWhoseRowIsOutOfViewShowsWhenTheRowComesBack)
{
    FakeGameServer server;
    CActivitySignContinously* panel = open(server, "signDate: 3 hasSevenSignDate: 1");
    ASSERT_NE(panel, nullptr);
    // The claim is made through the panel's method directly, since the row's button is not needed
    // here.
    panel->activitySignContinously(2);
    ASSERT_TRUE(server.waitForFrame(180009, testsupport::kWaitLimit));
    // The reply lands while the list shows its end.
    scrollTo(panel->getTable(), 6);
    ASSERT_EQ(panel->rowAt(1), nullptr);
    ASSERT_TRUE(overlayGone());
    frame();
    // The rebuilt row must take its claimed state from the panel's data, because the cell that was
    // out of view when the reply came was not the one shown now.
    CActivitySignContinouslyContent* back = row(panel, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(shown(back->getClaimedMark()));
    EXPECT_FALSE(shown(back->getClaimButton()));
}

// The state is asked again after a re-login: the panel keeps one list and reloads it.
TEST_F(SignIn, ANewStateReloadsTheOneList)
{
    FakeGameServer server;
    CActivitySignContinously* panel = open(server, "signDate: 3 hasSevenSignDate: 1");
    ASSERT_NE(panel, nullptr);
    CCTableView* table = panel->getTable();
    ASSERT_NE(table, nullptr);
    CCNode* holder = table->getParent();
    ASSERT_EQ(tablesIn(holder), 1);
    // Sent unasked, as after a re-login: day 4 reached, with days 1 and 2 claimed; half a second
    // lets the client handle it.
    server.pushBody(180008, activityPanelsBody(180008, "signDate: 4 hasSevenSignDate: 1 hasSevenSignDate: 2"));
    runFor(0.5);
    // The same table object and still one table under its parent, so the new state reloads the
    // list instead of building another.
    EXPECT_EQ(panel->getTable(), table);
    EXPECT_EQ(tablesIn(holder), 1);
    EXPECT_TRUE(shown(row(panel, 1)->getClaimedMark()));
    EXPECT_TRUE(row(panel, 3)->getClaimButton()->isEnabled());
}

// ---- the limited-time rebate ----

class Rebate : public PanelSession {
protected:
    // The activities page, and the rebate from its first row with the state `state`.
    CActivityPayInLimitTime* open(FakeGameServer& server, const std::string& state, int level = 20)
    {
        // Logs in only on a test's first call, at `level`, and sets the player's level to match;
        // later calls reuse the session.
        if (homePage() == nullptr) {
            enterGame(server, level);
            activityPanelsPlayer()->setLevel(level);
        }
        // Drops the earlier scripted replies so that this call's `state` is the one returned.
        server.clearScript();
        server.replyBody(180001, 180002, activityPanelsBody(180002, state));
        server.replyBody(180003, 180004, "");
        // The activities page is opened once per test by the home page button tagged 11; the bus
        // snapshot is taken just before, so the final check covers both the page and each rebate
        // opened from it.
        if (m_activities == nullptr) {
            m_before = busRecords();
            tap(clienttest::buttonTagged(homePage(), 11));
            frame();
            m_activities = inSlot<CActivitiesPage>();
        }
        EXPECT_NE(m_activities, nullptr);
        if (m_activities == nullptr) {
            return nullptr;
        }
        // Each reopen waits for one more state request than were already sent.
        const int sent = framesOf(server, 180001);
        tap(m_activities->rowAt(0));
        EXPECT_TRUE(server.waitForFrame(180001, testsupport::kWaitLimit, nullptr, sent + 1));
        EXPECT_TRUE(overlayGone());
        frame();
        return inSlot<CActivityPayInLimitTime>();
    }
    CActivityLevelUpInLimitTimeContent* row(CActivityPayInLimitTime* panel, unsigned int index)
    {
        scrollTo(panel->getTable(), index);
        return panel->rowAt(index);
    }
    CActivitiesPage* m_activities = nullptr;
    std::vector<size_t> m_before;
};

TEST_F(Rebate, TheCountdownTakesItsFirstSecondAtOnceAndStopsAtZero)
{
    FakeGameServer server;
    // 90061 s is 86400 + 3600 + 60 + 1, one day, one hour, one minute and one second, yet the
    // first text already shows 00 seconds: one second is taken as soon as the panel shows.
    CActivityPayInLimitTime* panel = open(server, "lastTime: 90061");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "01天01小时01分00秒");
    runFor(1.0, 0.25);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "01天01小时00分59秒");
    // A minute in the background counts.
    drive("background; wall 60; foreground");
    runFor(1.0, 0.25);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "01天00小时59分58秒");
    drive("tap CActivityPayInLimitTime.onClickClose");
    EXPECT_EQ(inSlot<CActivityPayInLimitTime>(), nullptr);

    // From 3 s the label shows 2, 1 and 0 at one-second steps; counting then stops and stays at
    // zero.
    panel = open(server, "lastTime: 3");
    ASSERT_NE(panel, nullptr);
    for (const char* text : {"00天00小时00分02秒", "00天00小时00分01秒", "00天00小时00分00秒"}) {
        EXPECT_EQ(textOf(panel->getLeftTimeLabel()), text);
        runFor(1.0, 0.25);
    }
    EXPECT_FALSE(panel->isCounting());
    runFor(2.0, 0.25);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "00天00小时00分00秒");
    // The rows stay as they were.
    ASSERT_NE(row(panel, 3), nullptr);
    // Row 3 is the level-20 step and the player is level 20, so it stays claimable after the
    // countdown ends.
    EXPECT_TRUE(row(panel, 3)->getClaimButton()->isEnabled());
}

TEST_F(Rebate, AnEndedActivityIsOnlyABoxWhoseOKClosesThePanel)
{
    FakeGameServer server;
    // Three ended states: zero time, a state with no `lastTime` field, and negative time; the loop
    // reuses the one activities page.
    for (const char* state : {"lastTime: 0", "activityIds: 1", "lastTime: -8"}) {
        SCOPED_TRACE(state);
        CActivityPayInLimitTime* panel = open(server, state);
        ASSERT_NE(panel, nullptr);
        // An ended activity builds no list and shows only an OK box.
        EXPECT_EQ(panel->getTable(), nullptr);
        CMessageBox* box = inScene<CMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(box->getTitleLabel()), "提示");
        EXPECT_EQ(textOf(box->getContentLabel()), "活动已经结束");
        EXPECT_EQ(box->getFlags(), CMessageBox::BUTTON_OK);
        // An answer of another box does nothing.
        panel->onClickMessageBox(panel->getEndedDialogId() + 1000, CMessageBox::BUTTON_OK);
        EXPECT_EQ(inSlot<CActivityPayInLimitTime>(), panel);
        EXPECT_FALSE(m_activities->getTable()->isTouchEnabled());
        tap(box->getButton(CMessageBox::BUTTON_OK));
        // After OK and 0.3 s the panel is gone and the activities list takes touches again.
        runFor(0.3);
        EXPECT_EQ(inSlot<CActivityPayInLimitTime>(), nullptr);
        EXPECT_TRUE(m_activities->getTable()->isTouchEnabled());
    }
    drive("tap CActivitiesPage.onClickClose");
    // Closing the activities page brings the bus back to the snapshot from before it opened.
    EXPECT_EQ(busRecords(), m_before);
}

TEST_F(Rebate, LevelRowsAndClaimsFollowTheLevelAndTheClaimedSteps)
{
    FakeGameServer server;
    CBubbleCenter::getInstance()->setOpenServerVisible(true);
    // Steps of limits 1, 2, 10, 20 and 30 (ids 1, 9, 21, 22, 23); 1 and 10 claimed.
    CActivityPayInLimitTime* panel = open(server, "activityIds: 1 activityIds: 21 lastTime: 600");
    ASSERT_NE(panel, nullptr);
    CBubbleCenter::getInstance()->setOpenServerVisible(true);
    // Five steps, with the same row heights as the sign-in, which `scrollTo` relies on.
    EXPECT_EQ(panel->numberOfCellsInTableView(panel->getTable()), 5u);
    EXPECT_EQ(panel->tableCellSizeForIndex(panel->getTable(), 0).height, 148.0f);
    EXPECT_EQ(panel->tableCellSizeForIndex(panel->getTable(), 4).height, 160.0f);
    const struct {
        unsigned int index;
        const char* level;
        const char* need;
        bool enabled;
        const char* disabledTitle;
        std::vector<std::string> names;
        std::vector<std::string> counts;
    } rows[] = {
        {2, "10", "玩家达到10级即可", false, "已领取", {"钻石", "普通碎片"}, {"x100", "x2"}},
        {3, "20", "玩家达到20级即可", true, "未达成", {"金币", "Lv.10 铁护腕", "高级碎片"}, {"x5000", "x1", "x1"}},
        {4, "30", "玩家达到30级即可", false, "未达成", {"钻石"}, {"x300"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.level);
        CActivityLevelUpInLimitTimeContent* levelRow = row(panel, r.index);
        ASSERT_NE(levelRow, nullptr);
        EXPECT_EQ(std::string(levelRow->getLevelLabel()->getString()), r.level);
        EXPECT_EQ(textOf(levelRow->getNeedLevelLabel()), r.need);
        EXPECT_EQ(levelRow->getClaimButton()->isEnabled(), r.enabled);
        CCString* title = levelRow->getClaimButton()->getTitleForState(engine::extension::CONTROL_STATE_DISABLED);
        EXPECT_EQ(title != nullptr ? std::string(title->getCString()) : "", r.disabledTitle);
        for (int k = 0; k < CActivityLevelUpInLimitTimeContent::kRewardSlots; ++k) {
            // Exactly the first `names.size()` slots are shown, and each shown one carries its
            // name and count.
            const bool filled = k < static_cast<int>(r.names.size());
            EXPECT_EQ(shown(levelRow->getSlot(k)), filled) << k;
            if (filled) {
                EXPECT_EQ(textOf(levelRow->getSlotName(k)), r.names[k]);
                EXPECT_EQ(textOf(levelRow->getSlotCount(k)), r.counts[k]);
            }
        }
    }

    // Claiming step 2 (limit 2) leaves the badge on: step 22 is still there.
    floatingLines();
    CActivityLevelUpInLimitTimeContent* second = row(panel, 1);
    ASSERT_NE(second, nullptr);
    tap(second->getClaimButton());
    // The button is disabled on the tap itself, before the reply arrives.
    EXPECT_FALSE(second->getClaimButton()->isEnabled());
    ASSERT_TRUE(server.waitForFrame(180003, testsupport::kWaitLimit));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_TRUE(CBubbleCenter::getInstance()->isOpenServerVisible());
    EXPECT_EQ(floatingLines(), (std::vector<std::string>{"获得 80钻石"}));
    // The last one turns it off.
    CActivityLevelUpInLimitTimeContent* fourth = row(panel, 3);
    ASSERT_NE(fourth, nullptr);
    tap(fourth->getClaimButton());
    EXPECT_FALSE(fourth->getClaimButton()->isEnabled());
    // The title shown while disabled switches to the claimed one at the tap.
    EXPECT_EQ(std::string(
                  fourth->getClaimButton()->getTitleForState(engine::extension::CONTROL_STATE_DISABLED)->getCString()),
              "已领取");
    // Waits until two claim frames have been sent in total, the one for step 9 and this one.
    ASSERT_TRUE(server.waitForFrame(180003, testsupport::kWaitLimit, nullptr, 2));
    ASSERT_TRUE(overlayGone());
    frame();
    EXPECT_FALSE(CBubbleCenter::getInstance()->isOpenServerVisible());
    std::vector<int> claimed;
    // Each claim frame is decoded as an activity claim request and its step id collected, in
    // sending order.
    for (const auto& f : server.frames()) {
        if (f.commandId == 180003) {
            OPActivityRewards request;
            ASSERT_TRUE(request.ParseFromString(f.body));
            claimed.push_back(request.activityid());
        }
    }
    EXPECT_EQ(claimed, (std::vector<int>{9, 22}));

    // Recharge opens on its recharge tab.
    drive("tap CActivityPayInLimitTime.onClickPayment");
    ASSERT_NE(inScene<CRechargePopUp>(), nullptr);
}

// The state is asked again after a re-login: the panel keeps one list and one countdown.
TEST_F(Rebate, ANewStateReloadsTheOneList)
{
    FakeGameServer server;
    CActivityPayInLimitTime* panel = open(server, "lastTime: 600");
    ASSERT_NE(panel, nullptr);
    CCTableView* table = panel->getTable();
    ASSERT_NE(table, nullptr);
    CCNode* holder = table->getParent();
    ASSERT_EQ(tablesIn(holder), 1);
    // Sent unasked: step 9 claimed and 100 s left; the label shows 99 s at once, then 98 a second
    // later, so the countdown restarts from the new time.
    server.pushBody(180002, activityPanelsBody(180002, "activityIds: 9 lastTime: 100"));
    runFor(0.5);
    EXPECT_EQ(panel->getTable(), table);
    EXPECT_EQ(tablesIn(holder), 1);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "00天00小时01分39秒");
    runFor(1.0, 0.25);
    EXPECT_EQ(textOf(panel->getLeftTimeLabel()), "00天00小时01分38秒");
    EXPECT_FALSE(row(panel, 1)->getClaimButton()->isEnabled());
}

TEST_F(Rebate, TheTwoSlotRowIsBuildable)
{
    FakeGameServer server;
    enterGame(server);
    // Built straight from the factory with no owner or delegate; both content nodes are hidden
    // when created.
    auto* built = dynamic_cast<CActivityPayInLimitTimeContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_LIMITED_REBATE_CONTENT, nullptr, nullptr));
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(shown(built->getContent1()));
    EXPECT_FALSE(shown(built->getContent2()));
}

} // namespace
