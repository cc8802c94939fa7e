// The pay-driven activity panels through the running application logged in to the in-process
// fake game server: the cumulative recharge, the growth plan, the festival and the supreme card
// on the virtual clock, their requests read back from the server's frames, the player store
// seeded through its own setters (pay information through setPayInfo, as the game sends it).
#include "GameSession.h"

#include "Activities/ActivityCommon.h"
#include "Activities/ActivityExtremeCard.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityFestivalContent.h"
#include "Activities/CActivityGrownPlan.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Activities/CActivityPayAward.h"
#include "Activities/CActivityPayAwardContent.h"
#include "CCBFactory.h"
#include "Frame/MessageBox.h"
#include "Main/CMainFrame.h"
#include "Recharge/CRechargePopUp.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResActivity.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Activity.pb.h"
#include "Pay.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCHTMLLabel;
using engine::extension::CONTROL_STATE_DISABLED;
using fakenet::FakeGameServer;
using fakenet::ServerAction;

namespace {

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

void setPayTotal(int total)
{
    PayInfo info;
    info.set_totalamount(total);
    player()->setPayInfo(info);
}

void setFestivals(const std::vector<int>& ids)
{
    const std::vector<int> held = *player()->getFestivalList();
    for (int id : held) {
        player()->removeFestivalId(id);
    }
    for (int id : ids) {
        player()->setFestivalList(id);
    }
}

std::string disabledTitle(CCControlButton* button)
{
    CCString* title = button->getTitleForState(CONTROL_STATE_DISABLED);
    return title != nullptr ? title->getCString() : "";
}

// The rich text a still-needed holder shows.
std::string markupIn(CCNode* holder)
{
    if (holder == nullptr || holder->getChildrenCount() == 0) {
        return "<none>";
    }
    auto* label = dynamic_cast<CCHTMLLabel*>(static_cast<CCNode*>(holder->getChildren()->objectAtIndex(0)));
    return label != nullptr ? label->getString() : "<none>";
}

std::string neededMarkup(const char* number)
{
    return std::string("<table width=\"100%\"><tr><td align=\"left\" height=\"20\" width=\"100%\">"
                       "<font face=\"Font_20\" color=\"#FFFFFF\">还需要</font><font face=\"Font_22\" "
                       "color=\"#FF0000\">") +
           number + "</font><font face=\"Font_20\" color=\"#FFFFFF\">钻石</font></td></tr></table>";
}

struct CloseRecorder : CActivityDelegate {
    std::vector<ACTIVITY_TYPE> closed;
    void closeActivity(ACTIVITY_TYPE type) override { closed.push_back(type); }
};

struct FestivalRecorder : CActivityFestivalDelegate {
    std::vector<std::string> calls;
    void activityFestivalClose() override { calls.push_back("close"); }
    void festivalStart() override { calls.push_back("start"); }
    void festivalOver() override { calls.push_back("over"); }
};

template <typename T>
T* buildNode(CCB_ID id)
{
    return dynamic_cast<T*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
}

// Logged in on the home page; panels are laid into the frame's page slot as its openers do.
class PayPanelTest : public clienttest::GameSessionTest {
protected:
    void afterLaunch() override
    {
        GameSessionTest::afterLaunch();
        TSToast::setShownListener([this](const std::string& text, float seconds, const ccColor3B& colour) {
            toasts.push_back(text);
            toastSeconds.push_back(seconds);
            toastWhite.push_back(colour.r == 255 && colour.g == 255 && colour.b == 255);
        });
    }
    void stopClient() override
    {
        TSToast::setShownListener(nullptr);
        GameSessionTest::stopClient();
    }

    void login(int level = 10)
    {
        enterGame(server, level);
        setFestivals({});
        setPayTotal(0);
        // What those changes ask the server is answered before a test taps.
        ASSERT_TRUE(overlayGone());
    }

    CCNode* pageSlot() { return homePage()->getMember("layerView"); }
    CCNode* mainView() { return homePage()->getMember("mainView"); }

    template <typename T>
    T* open(CCB_ID id, CActivityDelegate* listener = nullptr)
    {
        T* panel = buildNode<T>(id);
        EXPECT_NE(panel, nullptr) << id;
        if (panel == nullptr) {
            return nullptr;
        }
        panel->setDelegate(listener);
        pageSlot()->addChild(panel);
        frame();
        return panel;
    }

    // A row built as the lists build theirs and kept in the running scene, so that its icons'
    // glow timelines end with the scene rather than holding the row for ever.
    template <typename T>
    T* buildRow(CCB_ID id)
    {
        T* row = buildNode<T>(id);
        if (row != nullptr) {
            pageSlot()->addChild(row);
        }
        return row;
    }

    bool waitFor(int id, int count, double seconds = testsupport::kWaitSeconds)
    {
        return runUntil([&] { return framesOf(server, id) >= count; }, seconds);
    }
    template <typename T>
    T request(int id, int nth)
    {
        return nthRequest<T>(server, id, nth);
    }
    void replyOnce(int onCommand, int nth, int replyId, const google::protobuf::MessageLite& message)
    {
        replyToNth(server, onCommand, nth, replyId, message);
    }
    static OPActivityGetInfoRet claimed(const std::vector<int>& ids, long long lastTime = 0)
    {
        OPActivityGetInfoRet reply;
        for (int id : ids) {
            reply.add_activityids(id);
        }
        if (lastTime != 0) {
            reply.set_lasttime(lastTime);
        }
        return reply;
    }
    static OPFestivalInfoRet festivalReply(std::vector<FestivalInfo> entries)
    {
        OPFestivalInfoRet reply;
        for (const FestivalInfo& entry : entries) {
            *reply.add_festivalinfos() = entry;
        }
        return reply;
    }
    static FestivalInfo festival(int id, long long remainMs, long long total, const std::vector<int>& got = {})
    {
        FestivalInfo info;
        info.set_festivalid(id);
        info.set_remaintime(remainMs);
        info.set_addamount(total);
        for (int step : got) {
            info.add_rewardid(step);
        }
        return info;
    }

    FakeGameServer server;
    std::vector<std::string> toasts;
    std::vector<float> toastSeconds;
    std::vector<bool> toastWhite;
};

class PayAward : public PayPanelTest {};
class GrowthPlan : public PayPanelTest {};
class Festival : public PayPanelTest {};
class SupremeCard : public PayPanelTest {};

const ACTIVITY_INFOR* payStep(int id)
{
    return CResourceControl::getInstance()->getResActivity()->getActivityInforById(3, id);
}

} // namespace

// ---- cumulative recharge ----

TEST_F(PayAward, TargetTexts)
{
    const struct {
        int limit;
        const char* text;
    } cases[] = {{99999, "9999"}, {100000, "1W"}, {150000, "1W"}, {7, "0"}, {1000, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CActivityPayAwardContent::targetText(c.limit), c.text) << c.limit;
    }
}

// The claim button by row, pay total and claim; the still-needed text by string.
TEST_F(PayAward, RowRules)
{
    login();
    // Row 2 (limit 10) is the first-recharge row, 13 (limit 1000) a later one.
    const struct {
        int step;
        bool first;
        int total;
        bool isClaimed;
        bool enabled;
        const char* needed; // null: hidden
    } cases[] = {
        {2, true, 9, false, false, nullptr}, {2, true, 10, false, false, nullptr}, {2, true, 11, false, true, nullptr},
        {2, true, 11, true, false, nullptr}, {13, false, 400, false, false, "60"}, {13, false, 999, false, false, "0"},
        {13, false, 1000, false, true, "0"}, {13, false, 1001, false, true, "0"},  {13, false, 5000, true, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.step << " total " << c.total << " claimed " << c.isClaimed);
        setPayTotal(c.total);
        auto* row = buildRow<CActivityPayAwardContent>(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(payStep(c.step), c.first, c.isClaimed, nullptr);
        EXPECT_EQ(row->getAwardButton()->isEnabled(), c.enabled);
        EXPECT_EQ(disabledTitle(row->getAwardButton()) == "已领取", c.isClaimed);
        EXPECT_EQ(row->getFirstMark()->isVisible(), c.first);
        EXPECT_EQ(row->getCumulativeMark()->isVisible(), !c.first);
        if (c.first) {
            EXPECT_EQ(row->getGoldNeed()->getChildrenCount(), 0u);
        } else {
            const bool shown = c.total <= payStep(c.step)->limit;
            EXPECT_EQ(row->getGoldNeed()->isVisible(), shown);
            EXPECT_EQ(markupIn(row->getGoldNeed()), neededMarkup(shown ? c.needed : "0"));
        }
    }
}

// Rows from the reply, claims with their bodies, the pay badge once nothing is left.
TEST_F(PayAward, ClaimsAndTheBadge)
{
    server.reply(180001, 180002, claimed({}));
    server.reply(180003, 180004, OPActivityRewardsRet());
    login();
    setPayTotal(5000);
    CBubbleCenter::getInstance()->setPayVisible(true);
    CloseRecorder listener;
    auto* panel = open<CActivityPayAward>(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES, &listener);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 1).type(), 3);
    ASSERT_TRUE(runUntil([&] { return panel->rowAt(0) != nullptr; }, testsupport::kWaitSeconds));
    // Rows in table order: 2 (10), 13 (1000), 14 (5000), 15 (100000).
    const int ids[] = {2, 13, 14, 15};
    const bool enabled[] = {true, true, true, false};
    for (unsigned int i = 0; i < 4; ++i) {
        CActivityPayAwardContent* row = panel->rowAt(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->getRecordId(), ids[i]);
        EXPECT_EQ(row->getAwardButton()->isEnabled(), enabled[i]) << i;
    }
    EXPECT_EQ(std::string(panel->rowAt(3)->getTargetLabel()->getString()), "1W");
    EXPECT_TRUE(panel->rowAt(2)->getSlot(3)->isVisible());

    for (int i = 0; i < 3; ++i) {
        CCControlButton* claim = panel->rowAt(static_cast<unsigned int>(i))->getAwardButton();
        ASSERT_NE(claim, nullptr);
        tapAt(centreOf(claim));
        EXPECT_FALSE(claim->isEnabled());
        EXPECT_EQ(disabledTitle(claim), "已领取");
        ASSERT_TRUE(waitFor(180003, i + 1));
        EXPECT_EQ(request<OPActivityRewards>(180003, i + 1).activityid(), ids[i]);
        ASSERT_TRUE(runUntil([&] { return panel->getClaimedIds().size() == static_cast<size_t>(i + 1); },
                             testsupport::kWaitSeconds));
        // Row 15 is out of reach: it does not hold the badge on.
        EXPECT_EQ(CBubbleCenter::getInstance()->isPayVisible(), i < 2) << i;
    }
    EXPECT_TRUE(listener.closed.empty());
    tapAt(centreOf(namedNode(panel, "onClickClose")));
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_PAY_AWARD});
}

// Events 2 and 27 ask again with the same request.
TEST_F(PayAward, EnterGameAndPayInfoAskAgain)
{
    server.reply(180001, 180002, claimed({2}));
    login();
    auto* panel = open<CActivityPayAward>(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    ASSERT_TRUE(waitFor(180001, 2));
    // A month card without a supreme card: one event 27.
    PayInfo info;
    info.set_totalamount(1000);
    info.set_remainmonthcardtime(1000);
    player()->setPayInfo(info);
    ASSERT_TRUE(waitFor(180001, 3));
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180001), 3);
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 3).type(), 3);
    ASSERT_TRUE(runUntil([&] { return panel->rowAt(1) != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(disabledTitle(panel->rowAt(0)->getAwardButton()), "已领取");
    EXPECT_TRUE(panel->rowAt(1)->getAwardButton()->isEnabled());
}

// From the main frame's button: the frame's own listener, no activity listener, main view back.
TEST_F(PayAward, FromTheMainFrame)
{
    server.reply(180001, 180002, claimed({}));
    login();
    drive("tap CMainFrame.onChargeRewardClick; wait 0.5");
    auto* panel = dynamic_cast<CActivityPayAward*>(
        pageSlot()->getChildren() != nullptr ? pageSlot()->getChildren()->lastObject() : nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDelegate(), nullptr);
    EXPECT_FALSE(mainView()->isVisible());
    drive("tap CActivityPayAward.onClickClose; wait 0.2");
    EXPECT_TRUE(mainView()->isVisible());
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
}

// ---- growth plan ----

// VIP 1 gets the toast and no box; VIP 2 the box, whose OK alone buys.
TEST_F(GrowthPlan, VipGateAndPurchase)
{
    server.reply(180005, 180006, OPBuyPlanGrowRet());
    login(15);
    player()->setPlanGrow(0);
    player()->setVipLevel(1);
    auto* panel = open<CActivityGrownPlan>(CCB_ID_ACTIVITIES_GROWTH_PLAN);
    ASSERT_NE(panel, nullptr);
    // Not bought: rows at once, every one disabled, nothing asked.
    ASSERT_NE(panel->rowAt(0), nullptr);
    for (unsigned int i = 0; i < 3; ++i) {
        ASSERT_NE(panel->rowAt(i), nullptr) << i;
        EXPECT_FALSE(panel->rowAt(i)->getAwardButton()->isEnabled()) << i;
        EXPECT_NE(disabledTitle(panel->rowAt(i)->getAwardButton()), "已领取") << i;
    }
    // Table order: 5 (level 30), 16 (10), 17 (20).
    EXPECT_EQ(textOf(panel->rowAt(1)->getNeedLevel()), "玩家达到10级即可");
    EXPECT_EQ(std::string(panel->rowAt(1)->getLevelLabel()->getString()), "10");

    tapAt(centreOf(panel->getBuyButton()));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "您还不是VIP2，不能购买成长计划！");
    EXPECT_FLOAT_EQ(toastSeconds[0], 2.0f);
    EXPECT_TRUE(toastWhite[0]);
    EXPECT_EQ(inScene<CMessageBox>(), nullptr);

    player()->setVipLevel(2);
    tapAt(centreOf(panel->getBuyButton()));
    runFor(0.3);
    ASSERT_NE(inScene<CMessageBox>(), nullptr);
    drive("tap box:cancel");
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180005), 0);
    tapAt(centreOf(panel->getBuyButton()));
    runFor(0.3);
    drive("tap box:ok");
    ASSERT_TRUE(waitFor(180005, 1));
    EXPECT_EQ(request<OPBuyPlanGrow>(180005, 1).version(), 0);
    ASSERT_TRUE(runUntil([&] { return panel->getPlanGrow(); }, testsupport::kWaitSeconds));
    runFor(0.1);
    EXPECT_EQ(player()->getPlanGrow(), 1);
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    EXPECT_EQ(disabledTitle(panel->getBuyButton()), "已购买");
    // Level 15: row 10 claimable, rows 20 and 30 not yet; nothing asked but the purchase.
    EXPECT_FALSE(panel->rowAt(0)->getAwardButton()->isEnabled());
    EXPECT_TRUE(panel->rowAt(1)->getAwardButton()->isEnabled());
    EXPECT_FALSE(panel->rowAt(2)->getAwardButton()->isEnabled());
    EXPECT_EQ(framesOf(server, 180001), 0);
}

// Bought: the claimed list first, then rows by level; exactly at a row's level claims.
TEST_F(GrowthPlan, BoughtRowsByLevelAndClaims)
{
    server.reply(180001, 180002, claimed({16}));
    server.reply(180003, 180004, OPActivityRewardsRet());
    login(20);
    player()->setPlanGrow(1);
    CBubbleCenter::getInstance()->setPlanVisible(true);
    auto* panel = open<CActivityGrownPlan>(CCB_ID_ACTIVITIES_GROWTH_PLAN);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    ASSERT_TRUE(waitFor(180001, 1));
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 1).type(), 4);
    ASSERT_TRUE(runUntil([&] { return panel->rowAt(0) != nullptr; }, testsupport::kWaitSeconds));
    // 5 (level 30) not reached, 16 (level 10) claimed, 17 (level 20) exactly reached.
    EXPECT_FALSE(panel->rowAt(0)->getAwardButton()->isEnabled());
    EXPECT_NE(disabledTitle(panel->rowAt(0)->getAwardButton()), "已领取");
    EXPECT_FALSE(panel->rowAt(1)->getAwardButton()->isEnabled());
    EXPECT_EQ(disabledTitle(panel->rowAt(1)->getAwardButton()), "已领取");
    EXPECT_TRUE(panel->rowAt(2)->getAwardButton()->isEnabled());
    player()->setLevel(19);
    panel->getTable()->reloadData();
    EXPECT_FALSE(panel->rowAt(2)->getAwardButton()->isEnabled());
    player()->setLevel(20);
    panel->getTable()->reloadData();

    tapAt(centreOf(panel->rowAt(2)->getAwardButton()));
    ASSERT_TRUE(waitFor(180003, 1));
    EXPECT_EQ(request<OPActivityRewards>(180003, 1).activityid(), 17);
    ASSERT_TRUE(runUntil([&] { return !CBubbleCenter::getInstance()->isPlanVisible(); }, testsupport::kWaitSeconds));
}

// ---- festival ----

// The still-needed text and the claim button by running total; claimed rows; picture and buffs.
TEST_F(Festival, RowsByRunningTotal)
{
    login();
    const FESTIVALREWARD* step = CResourceControl::getInstance()->getResFestivalReward()->getFestivalInforById(3, 3);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->limit, 1000);
    const struct {
        long long total;
        bool got;
        const char* needed;
        bool shown;
        bool enabled;
    } cases[] = {
        {400, false, "60", true, false},   {1000, false, "0", true, true}, {1200, false, "-20", false, true},
        {1200, true, "-20", false, false}, {0, false, "100", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << (c.got ? " got" : ""));
        auto* row = buildRow<CActivityFestivalContent>(CCB_ID_ACTIVITY_FESTIVAL_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(step, c.total, c.got, nullptr);
        EXPECT_EQ(std::string(row->getGoldLabel()->getString()), "100");
        EXPECT_EQ(markupIn(row->getGoldNeed()), neededMarkup(c.needed));
        EXPECT_EQ(row->getGoldNeed()->isVisible(), c.shown);
        EXPECT_EQ(row->getAwardButton()->isEnabled(), c.enabled);
        EXPECT_EQ(disabledTitle(row->getAwardButton()) == "已领取", c.got);
    }
    // Five rewards: the first four shown.
    auto* row = buildRow<CActivityFestivalContent>(CCB_ID_ACTIVITY_FESTIVAL_CONTENT);
    row->setContent(CResourceControl::getInstance()->getResFestivalReward()->getFestivalInforById(3, 5), 0, false,
                    nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(row->getSlot(i)->isVisible()) << i;
        EXPECT_EQ(row->getSlot(i)->getChildrenCount(), 1u) << i;
    }
}

// Two seconds left: the count, its end (toast, festivalOver, asked again), then festivalStart on
// the next reply and on every later one; two entries of one id keep the first, claims of both.
TEST_F(Festival, CountdownEndsAndAsksAgain)
{
    replyOnce(180011, 1, 180012,
              festivalReply({festival(3, 2000, 400, {4}), festival(3, 99000, 9999, {5}), festival(4, 5000, 0)}));
    server.reply(180011, 180012, festivalReply({festival(4, 60000, 0)}));
    login();
    setFestivals({3, 4});
    FestivalRecorder frame_;
    auto* panel = buildNode<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    panel->setCallback(&frame_);
    pageSlot()->addChild(panel);
    ASSERT_TRUE(waitFor(180011, 1));
    EXPECT_EQ(request<OPFestivalInfo>(180011, 1).version(), 1);
    ASSERT_TRUE(runUntil([&] { return panel->getFestivalId() != 0; }, testsupport::kWaitSeconds));
    EXPECT_EQ(panel->getFestivalId(), 3);
    EXPECT_EQ(panel->getFestivals().at(3).addamount(), 400);
    EXPECT_EQ(panel->getGotRewardIds(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(textOf(panel->getTimeLabel()), "0天00时00分02秒");
    EXPECT_TRUE(panel->getBuffNode(1)->isVisible());
    EXPECT_FALSE(panel->getBuffNode(2)->isVisible());
    // Rows: 3 (1000) missing 60, 4 (2000) claimed, 5 (5000) missing 460.
    ASSERT_NE(panel->rowAt(0), nullptr);
    EXPECT_EQ(markupIn(panel->rowAt(0)->getGoldNeed()), neededMarkup("60"));
    EXPECT_EQ(disabledTitle(panel->rowAt(1)->getAwardButton()), "已领取");
    EXPECT_EQ(markupIn(panel->rowAt(2)->getGoldNeed()), neededMarkup("460"));

    runFor(1.0);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "0天00时00分01秒");
    EXPECT_EQ(panel->getFestivals().at(3).remaintime(), 1000);
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "0天00时00分00秒");
    EXPECT_TRUE(toasts.empty());
    runFor(1.0);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "活动已结束！");
    EXPECT_FLOAT_EQ(toastSeconds[0], 1.0f);
    EXPECT_TRUE(panel->isFestivalOver());
    EXPECT_EQ(*player()->getFestivalList(), std::vector<int>{4});
    ASSERT_TRUE(waitFor(180011, 2));
    ASSERT_TRUE(runUntil([&] { return frame_.calls.size() >= 2; }, testsupport::kWaitSeconds));
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"over", "start"}));
    // The festival shown stays 3, which the server no longer lists: no time, no rows.
    EXPECT_EQ(panel->getFestivalId(), 3);
    EXPECT_EQ(panel->getTable()->numberOfCells(), 0u);
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    ASSERT_TRUE(waitFor(180011, 3));
    ASSERT_TRUE(runUntil([&] { return frame_.calls.size() >= 3; }, testsupport::kWaitSeconds));
    EXPECT_EQ(frame_.calls.back(), "start");
    runFor(2.0);
    EXPECT_EQ(toasts.size(), 1u);
}

// Claim results: 1 floats the rewards and may switch the badge off, 0 toasts.
TEST_F(Festival, ClaimResults)
{
    server.reply(180011, 180012, festivalReply({festival(3, 600000, 2500)}));
    OPFestivalRewardsRet refused;
    refused.set_result(0);
    OPFestivalRewardsRet granted;
    granted.set_result(1);
    replyOnce(180013, 1, 180014, refused);
    server.reply(180013, 180014, granted);
    login();
    setFestivals({3});
    CBubbleCenter::getInstance()->setFestival(true);
    auto* panel = open<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->rowAt(0) != nullptr; }, testsupport::kWaitSeconds));
    // 2500 reaches 3 (1000) and 4 (2000).
    CCControlButton* first = panel->rowAt(0)->getAwardButton();
    ASSERT_TRUE(first->isEnabled());
    tapAt(centreOf(first));
    EXPECT_FALSE(first->isEnabled());
    ASSERT_TRUE(waitFor(180013, 1));
    EXPECT_EQ(request<OPFestivalRewards>(180013, 1).rewardid(), 3);
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(toasts.back(), "领取失败！");
    EXPECT_TRUE(panel->getGotRewardIds().empty());
    panel->activityFestival(3);
    ASSERT_TRUE(runUntil([&] { return panel->getGotRewardIds().size() == 1; }, testsupport::kWaitSeconds));
    EXPECT_TRUE(CBubbleCenter::getInstance()->isFestival());
    panel->activityFestival(4);
    ASSERT_TRUE(runUntil([&] { return panel->getGotRewardIds().size() == 2; }, testsupport::kWaitSeconds));
    EXPECT_FALSE(CBubbleCenter::getInstance()->isFestival());
}

// No festival running: the toast, festivalOver, the panel gone at once; nothing asked.
TEST_F(Festival, EmptyListClosesAtOnce)
{
    login();
    setFestivals({});
    FestivalRecorder frame_;
    CloseRecorder listener;
    auto* panel = buildNode<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    panel->setCallback(&frame_);
    panel->setDelegate(&listener);
    pageSlot()->addChild(panel);
    // Closed as the next frames start, once its opener is done adding it.
    runFor(0.05);
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
    EXPECT_EQ(toasts, std::vector<std::string>{"活动已结束！"});
    EXPECT_EQ(frame_.calls, (std::vector<std::string>{"over", "close"}));
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_FESTIVAL});
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180011), 0);
}

// A festival with two buff pairs shows the two-buff group only.
TEST_F(Festival, TwoBuffs)
{
    server.reply(180011, 180012, festivalReply({festival(4, 90061000, 100)}));
    login();
    setFestivals({4});
    auto* panel = open<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getFestivalId() == 4; }, testsupport::kWaitSeconds));
    EXPECT_FALSE(panel->getBuffNode(1)->isVisible());
    EXPECT_TRUE(panel->getBuffNode(2)->isVisible());
    EXPECT_EQ(textOf(panel->getTimeLabel()), "1天01时01分01秒");
}

// The count runs on the wall clock: ten seconds in the background end a two-second festival at
// the first tick back, and a long one shows the time really left.
TEST_F(Festival, TimeInTheBackgroundCounts)
{
    replyOnce(180011, 1, 180012, festivalReply({festival(3, 2000, 400), festival(4, 90061000, 0)}));
    server.reply(180011, 180012, festivalReply({}));
    login();
    setFestivals({3});
    auto* panel = open<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getFestivalId() == 3; }, testsupport::kWaitSeconds));
    drive("wait 0.2; background; wall 10; foreground");
    ASSERT_TRUE(runUntil([&] { return !toasts.empty(); }, 1.1));
    EXPECT_EQ(toasts[0], "活动已结束！");
    ASSERT_TRUE(waitFor(180011, 2, 1.0));
}

// ---- supreme card ----

TEST_F(SupremeCard, Countdown)
{
    server.reply(180001, 180002, claimed({}, 90061000));
    login();
    PayInfo info;
    info.set_remainsupertime(90061000);
    player()->setPayInfo(info);
    // The state before the reply is read before the first frame: the reply is only taken in a
    // frame, and the loopback server may answer within the first one.
    auto* panel = buildNode<ActivityExtremeCard>(CCB_ID_ACTIVITIES_SUPREME_WELFARE);
    ASSERT_NE(panel, nullptr);
    pageSlot()->addChild(panel);
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    EXPECT_FALSE(panel->getTimeLabel()->isVisible());
    EXPECT_FLOAT_EQ(panel->getTimeLabel()->getScale(), 0.1f);
    frame();
    ASSERT_TRUE(waitFor(180001, 1));
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 1).type(), 9);
    ASSERT_TRUE(runUntil([&] { return panel->getTimeLabel()->isVisible(); }, testsupport::kWaitSeconds));
    // Until the first tick the label reads the layout's time of a spent card.
    const std::string before = textOf(panel->getTimeLabel());
    EXPECT_EQ(before, "00天00时00分00秒");
    runFor(0.6);
    EXPECT_FLOAT_EQ(panel->getTimeLabel()->getScale(), 1.0f);
    EXPECT_EQ(textOf(panel->getTimeLabel()), before);
    runFor(0.45);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "01天01时01分00秒");
    EXPECT_FLOAT_EQ(panel->getTimeLabel()->getFontSize(), 60.0f);
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "01天01时00分59秒");
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    // Ten seconds in the background come off the card's time.
    drive("background; wall 10; foreground");
    runFor(1.0);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "01天01时00分48秒");
}

// Short and long cards: zero at the first tick enables buy; 100 days show three digits.
TEST_F(SupremeCard, EndsAndLongCards)
{
    replyOnce(180001, 1, 180002, claimed({}, 500));
    server.reply(180001, 180002, claimed({}, 100LL * 86400000 + 5000));
    login();
    PayInfo info;
    info.set_remainsupertime(500);
    player()->setPayInfo(info);
    auto* panel = open<ActivityExtremeCard>(CCB_ID_ACTIVITIES_SUPREME_WELFARE);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getTimeLabel()->isVisible(); }, testsupport::kWaitSeconds));
    runFor(1.05);
    EXPECT_EQ(textOf(panel->getTimeLabel()), "00天00时00分00秒");
    EXPECT_TRUE(panel->getBuyButton()->isEnabled());
    EXPECT_EQ(panel->getLastTime(), 0);
    // Event 38 with a card time disables buy and asks nothing; event 27 asks again.
    const int asked = framesOf(server, 180001);
    info.set_remainmonthcardtime(1000); // events 26 and 38 only
    player()->setPayInfo(info);
    frame();
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    runFor(0.2);
    EXPECT_EQ(framesOf(server, 180001), asked);
    CNotificationCenter::getInstance()->notify(NOTIFY_PAY_INFO_CHANGED, nullptr);
    ASSERT_TRUE(waitFor(180001, asked + 1));
    ASSERT_TRUE(runUntil([&] { return textOf(panel->getTimeLabel()).rfind("100天", 0) == 0; }, 2.5));
    EXPECT_EQ(textOf(panel->getTimeLabel()), "100天00时00分04秒");
}

// Without a card: buy enabled, nothing asked; help and both buy buttons open their pages.
TEST_F(SupremeCard, NoCardButtons)
{
    login();
    auto* panel = open<ActivityExtremeCard>(CCB_ID_ACTIVITIES_SUPREME_WELFARE);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getBuyButton()->isEnabled());
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180001), 0);
    drive("tap ActivityExtremeCard.onClickBuyExtremeCard; wait 0.3");
    ASSERT_NE(inScene<CRechargePopUp>(), nullptr);
}

// Damaged replies are read as far as they go; a festival the tables do not describe keeps the
// layout's picture and shows no buffs; a damaged card time starts nothing.
TEST_F(Festival, DamagedRepliesAndUnknownFestivals)
{
    // A festival entry announced 16 bytes long with 3 given.
    const std::string damaged("\x0a\x10\x08\x03\x10", 5);
    server.onNth(180011, 1, ServerAction{ServerAction::Reply, 180012, damaged, 0, {}});
    server.reply(180011, 180012, festivalReply({festival(99, 5000, 10)}));
    server.onNth(180001, 1, ServerAction{ServerAction::Reply, 180002, std::string("\x10\xff\xff", 3), 0, {}});
    login();
    setFestivals({99});
    auto* panel = open<CActivityFestival>(CCB_ID_ACTIVITY_FESTIVAL);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180011, 1));
    runFor(0.3);
    EXPECT_EQ(panel->getFestivalId(), 0);
    ASSERT_NE(panel->getTable(), nullptr);
    EXPECT_EQ(panel->getTable()->numberOfCells(), 0u);
    EXPECT_FALSE(panel->getTimeLabel()->isVisible());
    // The layout's placeholder picture.
    CCSpriteFrame* before = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("fest_0.png");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(panel->getFestivalIcon()->isFrameDisplayed(before));
    CNotificationCenter::getInstance()->notify(NOTIFY_PAY_INFO_CHANGED, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getFestivalId() == 99; }, testsupport::kWaitSeconds));
    EXPECT_TRUE(panel->getFestivalIcon()->isFrameDisplayed(before));
    EXPECT_FALSE(panel->getBuffNode(1)->isVisible());
    EXPECT_FALSE(panel->getBuffNode(2)->isVisible());
    EXPECT_EQ(textOf(panel->getTimeLabel()), "0天00时00分05秒");
    EXPECT_EQ(panel->getTable()->numberOfCells(), 0u);

    PayInfo info;
    info.set_remainsupertime(60000);
    info.set_remainmonthcardtime(1);
    player()->setPayInfo(info);
    auto* card = open<ActivityExtremeCard>(CCB_ID_ACTIVITIES_SUPREME_WELFARE);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    runFor(1.5);
    EXPECT_FALSE(card->getTimeLabel()->isVisible());
    EXPECT_FALSE(card->getBuyButton()->isEnabled());
}

// ---- row layouts ----

namespace {

// NODE's own rectangle in ROOT's coordinates.
CCRect boxIn(CCNode* node, CCNode* root)
{
    const CCSize size = node->getContentSize();
    const CCPoint a = root->convertToNodeSpace(node->convertToWorldSpace(CCPoint(0, 0)));
    const CCPoint b = root->convertToNodeSpace(node->convertToWorldSpace(CCPoint(size.width, size.height)));
    return CCRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool overlaps(const CCRect& a, const CCRect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// Every visible thing a row shows besides its background and its reward slots: its labels, its
// marks, its button, and what its empty holders carry.
void collectShown(CCNode* node, CCNode* row, const std::vector<CCNode*>& skip, std::vector<CCNode*>& out)
{
    if (node->getChildren() == nullptr) {
        return;
    }
    for (unsigned i = 0; i < node->getChildrenCount(); ++i) {
        auto* child = static_cast<CCNode*>(node->getChildren()->objectAtIndex(i));
        if (!child->isVisible() || std::find(skip.begin(), skip.end(), child) != skip.end()) {
            continue;
        }
        const CCSize size = child->getContentSize();
        if (size.width > 0 && size.height > 0) {
            out.push_back(child);
        } else {
            collectShown(child, row, skip, out);
        }
    }
}

// The four icons of a row sit inside it, apart from each other and clear of its texts and button.
void expectIconsClear(CCNode* row, CCNode* const (&slots)[4])
{
    std::vector<CCNode*> skip(slots, slots + 4);
    skip.push_back(static_cast<CCNode*>(row->getChildren()->objectAtIndex(0))); // the background
    std::vector<CCNode*> shown;
    collectShown(row, row, skip, shown);
    ASSERT_GE(shown.size(), 3u);
    const CCRect bounds(0, 0, row->getContentSize().width, row->getContentSize().height);
    std::vector<CCRect> icons;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(slots[i]->isVisible()) << i;
        ASSERT_EQ(slots[i]->getChildrenCount(), 1u) << i;
        const CCRect icon = boxIn(static_cast<CCNode*>(slots[i]->getChildren()->objectAtIndex(0)), row);
        EXPECT_TRUE(icon.getMinX() >= bounds.getMinX() && icon.getMaxX() <= bounds.getMaxX() &&
                    icon.getMinY() >= bounds.getMinY() && icon.getMaxY() <= bounds.getMaxY())
            << "icon " << i << " leaves the row";
        for (CCNode* other : shown) {
            EXPECT_FALSE(overlaps(icon, boxIn(other, row)))
                << "icon " << i << " covers a " << typeid(*other).name() << " at " << other->getPositionX() << ","
                << other->getPositionY();
        }
        for (const CCRect& before : icons) {
            EXPECT_FALSE(overlaps(icon, before)) << "icon " << i;
        }
        icons.push_back(icon);
    }
}

} // namespace

// Rows with four rewards and their texts up: the icons cover neither the threshold line nor the
// still-needed text nor the button.
TEST_F(PayAward, RowIconsKeepClearOfTheRowTexts)
{
    login(10);
    setPayTotal(100);
    ASSERT_NE(payStep(14), nullptr);
    ACTIVITY_INFOR four = *payStep(14);
    ASSERT_GE(four.rewardInfo.size(), 4u);
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "first row" : "later row");
        auto* row = buildRow<CActivityPayAwardContent>(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(&four, first, false, nullptr);
        CCNode* const slots[4] = {row->getSlot(0), row->getSlot(1), row->getSlot(2), row->getSlot(3)};
        expectIconsClear(row, slots);
    }
    {
        SCOPED_TRACE("growth plan");
        four.limit = 60; // above the player's level: the requirement text shows
        auto* row = buildRow<CActivityGrownPlanContent>(CCB_ID_ACTIVITIES_GROWTH_PLAN_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(&four, true, false, nullptr);
        CCNode* const slots[4] = {row->getSlot(0), row->getSlot(1), row->getSlot(2), row->getSlot(3)};
        expectIconsClear(row, slots);
    }
    {
        SCOPED_TRACE("festival");
        const FESTIVALREWARD* step =
            CResourceControl::getInstance()->getResFestivalReward()->getFestivalInforById(3, 4);
        ASSERT_NE(step, nullptr);
        auto* row = buildRow<CActivityFestivalContent>(CCB_ID_ACTIVITY_FESTIVAL_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(step, 400, false, nullptr);
        CCNode* const slots[4] = {row->getSlot(0), row->getSlot(1), row->getSlot(2), row->getSlot(3)};
        expectIconsClear(row, slots);
    }
}
