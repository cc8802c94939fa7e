// The VIP welfare, the VIP packages and the month card through the running application logged
// in to the in-process fake game server, on the virtual clock: their requests read back from the
// server's frames, the player store seeded through its own setters (pay information through
// setPayInfo, as the game sends it), the rows filled from the sample tables.
#include "GameSession.h"

#include "Activities/ActivityCommon.h"
#include "Activities/CActivitiesPage.h"
#include "Activities/CActivitiesVIPPackage.h"
#include "Activities/CActivitiesVIPWelfareContent.h"
#include "Activities/CActivityMonthCard.h"
#include "Activities/CActivityVIP.h"
#include "Activities/CActivityVIPContent.h"
#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"
#include "Recharge/CRechargePopUp.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "BubbleCenter.h"
#include "Common/NotificaitonCenter.h"
#include "Common/ResActivity.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Activity.pb.h"
#include "Pay.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <string>
#include <vector>

using namespace engine;
using engine::extension::CCControlButton;
using engine::extension::CCHTMLLabel;
using engine::extension::CONTROL_STATE_DISABLED;
using fakenet::FakeGameServer;
using fakenet::ServerAction;

namespace {

CPlayerData* vipPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

CBubbleCenter* badges()
{
    return CBubbleCenter::getInstance();
}

const ACTIVITY_INFOR* record(int type, int id)
{
    return CResourceControl::getInstance()->getResActivity()->getActivityInforById(type, id);
}

std::string disabledTitle(CCControlButton* button)
{
    CCString* title = button->getTitleForState(CONTROL_STATE_DISABLED);
    return title != nullptr ? title->getCString() : "";
}

void setMonthCardTime(long long time)
{
    PayInfo info;
    info.set_remainmonthcardtime(time);
    vipPlayer()->setPayInfo(info);
}

OPActivityGetInfoRet state(const std::vector<int>& ids)
{
    OPActivityGetInfoRet reply;
    for (int id : ids) {
        reply.add_activityids(id);
    }
    return reply;
}

OPActivityGetInfoRet signState(int isSignVip)
{
    OPActivityGetInfoRet reply;
    reply.set_issignvip(isSignVip);
    return reply;
}

OPActivityGetInfoRet monthState(int isMonthCard)
{
    OPActivityGetInfoRet reply;
    reply.set_ismonthcard(isMonthCard);
    return reply;
}

// The item icon a slot's equipment holder carries, or null.
CItemView* iconIn(const RewardSlot& slot)
{
    if (slot.itemNode == nullptr || slot.itemNode->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<CItemView*>(static_cast<CCNode*>(slot.itemNode->getChildren()->objectAtIndex(0)));
}

CCTexture2D* textureOf(const char* file)
{
    return CCTextureCache::sharedTextureCache()->addImage(file);
}

struct CloseRecorder : CActivityDelegate {
    std::vector<ACTIVITY_TYPE> closed;
    void closeActivity(ACTIVITY_TYPE type) override { closed.push_back(type); }
};

// Logged in on the home page; panels are laid into the frame's page slot as the activities page
// lays them beside itself.
class VipPanelTest : public clienttest::GameSessionTest {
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
        badges()->setVIPVisible(false);
        badges()->setVIPGrowVisible(false);
        badges()->setMonthCardVisible(false);
        GameSessionTest::stopClient();
    }

    void login(int vip = 0)
    {
        enterGame(server);
        vipPlayer()->setVipLevel(vip);
        setMonthCardTime(0);
    }

    CCNode* pageSlot() { return homePage()->getMember("layerView"); }

    template <typename T>
    T* open(CCB_ID id, CActivityDelegate* listener = nullptr)
    {
        auto* panel = dynamic_cast<T*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
        EXPECT_NE(panel, nullptr) << id;
        if (panel == nullptr) {
            return nullptr;
        }
        panel->setDelegate(listener);
        pageSlot()->addChild(panel);
        frame();
        return panel;
    }
    void closeAll()
    {
        pageSlot()->removeAllChildrenWithCleanup(true);
        frame();
    }

    // A row built as the lists build theirs, kept in the running scene so that its icons' glow
    // timelines end with the scene.
    template <typename T>
    T* buildRow(CCB_ID id)
    {
        auto* row = dynamic_cast<T*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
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
    // Row `index` of a package list, the list scrolled to its top or bottom end to show it.
    CActivitiesVIPWelfareContent* rowShown(CActivitiesVIPPackage* panel, unsigned int index)
    {
        for (bool bottom : {false, true}) {
            if (CActivitiesVIPWelfareContent* row = panel->rowAt(index)) {
                return row;
            }
            panel->getTable()->setContentOffset(
                bottom ? panel->getTable()->maxContainerOffset() : panel->getTable()->minContainerOffset(), false);
            frame();
        }
        return panel->rowAt(index);
    }
    // The floating lines on screen, taken off the screen.
    static std::vector<std::string> floatingLines()
    {
        std::vector<std::string> lines;
        if (auto* stack = dynamic_cast<CTextOverLapped*>(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED))) {
            for (const TEXT_OL_INFOR& line : stack->lines()) {
                lines.push_back(line.text);
            }
            stack->removeFromParentAndCleanup(true);
        }
        return lines;
    }
    // The recharge popup on screen: 1 on its recharge tab, 0 on its VIP tab, -1 when none; it is
    // closed after the look.
    static int rechargeTabShown()
    {
        auto* popup = inScene<CRechargePopUp>();
        if (popup == nullptr) {
            return -1;
        }
        const int tab = popup->getChargeViewRoot()->isVisible() ? 1 : popup->getVipViewRoot()->isVisible() ? 0 : -2;
        popup->removeFromParentAndCleanup(true);
        return tab;
    }

    FakeGameServer server;
    std::vector<std::string> toasts;
    std::vector<float> toastSeconds;
    std::vector<bool> toastWhite;
};

class VipWelfare : public VipPanelTest {};
class VipPackage : public VipPanelTest {};
class MonthCard : public VipPanelTest {};

} // namespace

// ---- VIP welfare ----

// The claim button by VIP level and the server's isSignVip (absent counts as 0).
TEST_F(VipWelfare, ClaimEnableTable)
{
    const struct {
        int vip;
        int isSignVip; // -1: absent
        bool enabled;
    } cases[] = {{0, 0, false}, {0, 1, false}, {0, -1, false}, {3, 0, true}, {3, 1, false}, {3, -1, true}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "VIP " << c.vip << " isSignVip " << c.isSignVip);
        replyOnce(180001, static_cast<int>(i) + 1, 180002,
                  c.isSignVip < 0 ? OPActivityGetInfoRet() : signState(c.isSignVip));
    }
    login();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "VIP " << c.vip << " isSignVip " << c.isSignVip);
        vipPlayer()->setVipLevel(c.vip);
        auto* panel = open<CActivityVIP>(CCB_ID_ACTIVITIES_VIP_WELFARE);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(waitFor(180001, static_cast<int>(i) + 1));
        EXPECT_EQ(request<OPActivityGetInfo>(180001, static_cast<int>(i) + 1).type(), 5);
        ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
        EXPECT_EQ(panel->getClaimButton()->isEnabled(), c.enabled);
        closeAll();
    }
}

// The claim sends the id of the last record of the player's level; any reply disables the button,
// floats its rewards and turns the badge off. A level without a record sends 0 and floats nothing.
TEST_F(VipWelfare, ClaimsByLimitAndTheirReplies)
{
    server.reply(180001, 180002, signState(0));
    server.reply(180003, 180004, OPActivityRewardsRet());
    login(3);
    badges()->setVIPVisible(true);
    CloseRecorder listener;
    auto* panel = open<CActivityVIP>(CCB_ID_ACTIVITIES_VIP_WELFARE, &listener);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(panel->getClaimButton()->isEnabled());
    floatingLines();
    drive("tap CActivityVIP.onClickGetAward");
    ASSERT_TRUE(waitFor(180003, 1));
    // Records 4 and 8 are both of VIP 3: the last in table order.
    EXPECT_EQ(request<OPActivityRewards>(180003, 1).activityid(), 8);
    ASSERT_TRUE(runUntil([&] { return !panel->getClaimButton()->isEnabled(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(floatingLines(), std::vector<std::string>{"获得 神器碎片*1"});
    EXPECT_FALSE(badges()->isVIPVisible());

    // VIP 9 has no record: id 0, the reply still disables, shows nothing, turns the badge off.
    vipPlayer()->setVipLevel(9);
    badges()->setVIPVisible(true);
    panel->getClaimButton()->setEnabled(true);
    tapAt(centreOf(panel->getClaimButton()));
    ASSERT_TRUE(waitFor(180003, 2));
    EXPECT_EQ(request<OPActivityRewards>(180003, 2).activityid(), 0);
    EXPECT_EQ(panel->getPendingClaim(), 0);
    ASSERT_TRUE(runUntil([&] { return !badges()->isVIPVisible(); }, testsupport::kWaitSeconds));
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());
    EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_TEXT_OVERLAPPED), nullptr);

    drive("tap CActivityVIP.onClickClose");
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_VIP});
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
}

// Rows bottom-up: the first record lowest; a VIP change rewrites the number only.
TEST_F(VipWelfare, RowsBottomUpAndVipChange)
{
    server.reply(180001, 180002, signState(1));
    login(3);
    auto* panel = open<CActivityVIP>(CCB_ID_ACTIVITIES_VIP_WELFARE);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::string(panel->getVipLabel()->getString()), "3");
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    ASSERT_TRUE(overlayGone());
    // Records 4 (VIP 3), 8 (VIP 3), 25 (VIP 6).
    ASSERT_EQ(panel->getTable()->numberOfCells(), 3u);
    // The list opens on its top: the last record.
    ASSERT_NE(panel->rowAt(2), nullptr);
    EXPECT_EQ(std::string(panel->rowAt(2)->getVipLabel()->getString()), "6");
    panel->getTable()->setContentOffset(panel->getTable()->maxContainerOffset(), false);
    frame();
    ASSERT_NE(panel->rowAt(0), nullptr);
    ASSERT_NE(panel->rowAt(1), nullptr);
    EXPECT_EQ(std::string(panel->rowAt(0)->getVipLabel()->getString()), "3");
    const float y0 = panel->rowAt(0)->convertToWorldSpace(CCPoint(0, 0)).y;
    const float y1 = panel->rowAt(1)->convertToWorldSpace(CCPoint(0, 0)).y;
    EXPECT_FLOAT_EQ(y1 - y0, 225.0f);
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());

    vipPlayer()->setVipLevel(5);
    frame();
    EXPECT_EQ(std::string(panel->getVipLabel()->getString()), "5");
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180001), 1);
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());
}

// A row's slots: ten rewards in its ten slots, each kind as it shows; an equipment icon opens its
// card. Eleven rewards: nine slots and, in the tenth, "…" with the two not shown.
TEST_F(VipWelfare, RowSlots)
{
    login(3);
    auto* row = buildRow<CActivityVIPContent>(CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < CActivityVIPContent::kSlots; ++i) {
        EXPECT_FALSE(row->getSlot(i).content->isVisible()) << i;
    }
    const ACTIVITY_INFOR* ten = record(5, 25);
    ASSERT_NE(ten, nullptr);
    ASSERT_EQ(ten->rewardInfo.size(), 10u);
    // Clear of the home page's banner, whose buttons would take the taps below.
    row->setPosition(CCPoint(60, 400));
    row->setContent(ten);
    frame();
    EXPECT_EQ(std::string(row->getVipLabel()->getString()), "6");
    for (int i = 0; i < CActivityVIPContent::kSlots; ++i) {
        EXPECT_TRUE(row->getSlot(i).content->isVisible()) << i;
    }
    // Diamonds: "2.png", the name and the count.
    const RewardSlot diamonds = row->getSlot(0);
    EXPECT_EQ(diamonds.picture->getTexture(), textureOf("2.png"));
    EXPECT_EQ(textOf(diamonds.name), "钻石");
    EXPECT_EQ(textOf(diamonds.count), "x600");
    EXPECT_TRUE(diamonds.viewContent->isVisible());
    EXPECT_EQ(textOf(row->getSlot(1).name), "金币");
    EXPECT_EQ(row->getSlot(1).picture->getTexture(), textureOf("1.png"));
    EXPECT_EQ(textOf(row->getSlot(2).name), "普通碎片");
    EXPECT_EQ(textOf(row->getSlot(2).count), "x5");
    // Equipment 1 (an orange artifact of level 30): an icon, the plain view hidden.
    const RewardSlot equipment = row->getSlot(6);
    EXPECT_FALSE(equipment.viewContent->isVisible());
    EXPECT_TRUE(equipment.itemNode->isVisible());
    CItemView* icon = iconIn(equipment);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getType(), 4);
    EXPECT_EQ(icon->getBaseId(), 1);
    EXPECT_FALSE(icon->getEquipIsGod().empty());
    EXPECT_NE(clienttest::joinedTexts(icon).find("Lv.30 赤焰神剑"), std::string::npos) << clienttest::joinedTexts(icon);
    EXPECT_NE(clienttest::joinedTexts(icon).find("x1"), std::string::npos) << clienttest::joinedTexts(icon);
    // The second equipment (30) is slot 10.
    EXPECT_NE(iconIn(row->getSlot(9)), nullptr);
    EXPECT_TRUE(row->getSlot(9).itemNode->isVisible());

    tapAt(centreOf(icon));
    runFor(0.2);
    ASSERT_NE(inScene<CEquipmentShow>(), nullptr);

    // One reward more than the slots: the last slot, equipment before, says "…" and "+2".
    ACTIVITY_INFOR eleven = *ten;
    eleven.rewardInfo.push_back({3, 8001, 1});
    row->setContent(&eleven);
    for (int i = 0; i < CActivityVIPContent::kSlots; ++i) {
        EXPECT_TRUE(row->getSlot(i).content->isVisible()) << i;
    }
    EXPECT_EQ(textOf(row->getSlot(8).name), "礼包");
    const RewardSlot more = row->getSlot(9);
    EXPECT_TRUE(more.viewContent->isVisible());
    EXPECT_FALSE(more.itemNode->isVisible());
    EXPECT_FALSE(more.picture->isVisible());
    EXPECT_EQ(textOf(more.name), kActivityMoreRewards);
    EXPECT_EQ(textOf(more.count), "+2");
    // Filled again with ten, the last slot is a reward again, its picture shown.
    ACTIVITY_INFOR plainTen = *ten;
    plainTen.rewardInfo.back() = {3, 8001, 1};
    row->setContent(&plainTen);
    EXPECT_TRUE(more.picture->isVisible());
    EXPECT_EQ(textOf(more.name), "挑战券");
    EXPECT_EQ(textOf(more.count), "x1");
}

// Fewer rewards keep the later slots hidden; an unknown item shows an empty name with its count;
// an equipment piece the tables lack keeps its slot hidden.
TEST_F(VipWelfare, MissingRecordsAndShortLists)
{
    login(3);
    auto* row = buildRow<CActivityVIPContent>(CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT);
    ASSERT_NE(row, nullptr);
    row->setContent(record(5, 4));
    EXPECT_TRUE(row->getSlot(0).content->isVisible());
    EXPECT_TRUE(row->getSlot(1).content->isVisible());
    for (int i = 2; i < CActivityVIPContent::kSlots; ++i) {
        EXPECT_FALSE(row->getSlot(i).content->isVisible()) << i;
    }

    ACTIVITY_INFOR odd;
    odd.id = 900;
    odd.limit = 1;
    odd.rewardInfo = {{3, 99999, 2}, {4, 99999, 1}, {1, 1004, 7}};
    auto* other = buildRow<CActivityVIPContent>(CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT);
    ASSERT_NE(other, nullptr);
    other->setContent(&odd);
    EXPECT_TRUE(other->getSlot(0).content->isVisible());
    EXPECT_EQ(textOf(other->getSlot(0).name), "");
    EXPECT_EQ(textOf(other->getSlot(0).count), "x2");
    EXPECT_FALSE(other->getSlot(1).content->isVisible());
    EXPECT_EQ(iconIn(other->getSlot(1)), nullptr);
    EXPECT_TRUE(other->getSlot(2).content->isVisible());
    EXPECT_EQ(textOf(other->getSlot(2).name), "");
    EXPECT_EQ(textOf(other->getSlot(2).count), "x7");
}

// The two recharge buttons: the recharge tab and the VIP tab.
TEST_F(VipWelfare, RechargeButtons)
{
    server.reply(180001, 180002, signState(0));
    login(1);
    auto* panel = open<CActivityVIP>(CCB_ID_ACTIVITIES_VIP_WELFARE);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    ASSERT_TRUE(overlayGone());
    drive("tap CActivityVIP.onClickPayment; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 1);
    drive("tap CActivityVIP.onClickVIPDetail; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 0);
}

// From the activities page's row: the panel opens over it and closes back to it.
TEST_F(VipWelfare, FromTheActivitiesPage)
{
    server.reply(180001, 180002, signState(0));
    login(3);
    drive("open 16; wait 1; tap CActivitiesPage@5; wait 1");
    auto* panel = inScene<CActivityVIP>();
    if (panel == nullptr) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(pageSlot()->getChildren(), child)
        {
            if (panel == nullptr) {
                panel = dynamic_cast<CActivityVIP*>(child);
            }
        }
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getDelegate(), nullptr);
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 1).type(), 5);
    EXPECT_TRUE(panel->getClaimButton()->isEnabled());
    drive("tap CActivityVIP.onClickClose; wait 0.2");
}

// ---- VIP packages ----

// The buy button: bought, VIP below, at or above the package's level (record 26: VIP 3).
TEST_F(VipPackage, BuyButtonTable)
{
    login();
    const ACTIVITY_INFOR* package = record(8, 26);
    ASSERT_NE(package, nullptr);
    const struct {
        bool bought;
        int vip;
        bool enabled;
    } cases[] = {{true, 5, false}, {true, 2, false}, {false, 2, false}, {false, 3, true}, {false, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.bought ? "bought" : "not bought") << " VIP " << c.vip);
        vipPlayer()->setVipLevel(c.vip);
        auto* row = buildRow<CActivitiesVIPWelfareContent>(CCB_ID_ACTIVITIES_VIP_PACKAGE_CONTENT);
        ASSERT_NE(row, nullptr);
        row->setContent(package, c.bought, nullptr);
        EXPECT_EQ(row->getBuyButton()->isEnabled(), c.enabled);
        EXPECT_EQ(disabledTitle(row->getBuyButton()) == "已购买", c.bought);
        EXPECT_EQ(std::string(row->getVipLabel()->getString()), "3");
        EXPECT_EQ(row->getRecordId(), 26);
    }
}

// The price line; a price equal to the diamonds buys (the button done at once), one diamond less
// toasts and sends nothing. Eight rewards fill the eight slots.
TEST_F(VipPackage, PriceAndTheDiamondCheck)
{
    server.reply(180001, 180002, state({}));
    login(3);
    vipPlayer()->setGolden(299);
    auto* panel = open<CActivitiesVIPPackage>(CCB_ID_ACTIVITIES_VIP_PACKAGE);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    EXPECT_EQ(request<OPActivityGetInfo>(180001, 1).type(), 8);
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    ASSERT_TRUE(overlayGone());
    // Table order 3, 7, 10, 12, 26; the list shows the first at the top.
    ASSERT_EQ(panel->getTable()->numberOfCells(), 5u);
    ASSERT_NE(panel->rowAt(0), nullptr);
    EXPECT_EQ(panel->rowAt(0)->getRecordId(), 3);
    ASSERT_NE(panel->rowAt(1), nullptr);
    EXPECT_GT(panel->rowAt(0)->convertToWorldSpace(CCPoint(0, 0)).y,
              panel->rowAt(1)->convertToWorldSpace(CCPoint(0, 0)).y);
    panel->getTable()->setContentOffset(panel->getTable()->maxContainerOffset(), false);
    frame();
    CActivitiesVIPWelfareContent* row = panel->rowAt(4);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getRecordId(), 26);

    ASSERT_EQ(row->getGoldNeed()->getChildrenCount(), 1u);
    auto* price = dynamic_cast<CCHTMLLabel*>(static_cast<CCNode*>(row->getGoldNeed()->getChildren()->objectAtIndex(0)));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(),
              std::string("<table width=\"100%\"><tr><td align=\"left\" height=\"20\" width=\"100%\">"
                          "<font face=\"Font_20\" color=\"#FFFFFF\">需要</font><font face=\"Font_22\" "
                          "color=\"#FFFF00\">300</font><font face=\"Font_20\" color=\"#FFFFFF\">钻石</font></td></tr>"
                          "</table>"));
    EXPECT_EQ(price->getAnchorPoint().x, 1.0f);
    EXPECT_EQ(price->getAnchorPoint().y, 0.0f);
    for (int i = 0; i < CActivitiesVIPWelfareContent::kSlots; ++i) {
        EXPECT_TRUE(row->getSlot(i).content->isVisible()) << i;
    }
    EXPECT_NE(iconIn(row->getSlot(6)), nullptr);

    ASSERT_TRUE(row->getBuyButton()->isEnabled());
    tapAt(centreOf(row->getBuyButton()));
    ASSERT_EQ(toasts, std::vector<std::string>{"钻石不足！"});
    EXPECT_FLOAT_EQ(toastSeconds[0], 0.5f);
    EXPECT_TRUE(toastWhite[0]);
    EXPECT_TRUE(row->getBuyButton()->isEnabled());
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180003), 0);

    vipPlayer()->setGolden(300);
    tapAt(centreOf(row->getBuyButton()));
    EXPECT_FALSE(row->getBuyButton()->isEnabled());
    EXPECT_EQ(disabledTitle(row->getBuyButton()), "已购买");
    ASSERT_TRUE(waitFor(180003, 1));
    EXPECT_EQ(request<OPActivityRewards>(180003, 1).activityid(), 26);
    EXPECT_EQ(toasts.size(), 1u);
}

// After a purchase reply the badge stays on while the level allows packages not bought yet.
TEST_F(VipPackage, BadgeRecount)
{
    server.reply(180003, 180004, OPActivityRewardsRet());
    const struct {
        int vip;
        std::vector<int> bought; // the server's list
        int buy;
        bool badge;
        std::vector<std::string> lines;
    } cases[] = {
        // VIP 2 allows 3, 7 and 10.
        {2, {}, 3, true, {"获得 红宝石*1"}},
        {2, {3, 7}, 10, false, {"获得 蓝宝石*1"}},
        // VIP 5 allows all five.
        {5, {3, 7, 10}, 12, true, {"获得 黄宝石*1"}},
        {5, {3, 7, 10, 12}, 26, false, {}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        replyOnce(180001, static_cast<int>(i) + 1, 180002, state(cases[i].bought));
    }
    login();
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "VIP " << c.vip << " buying " << c.buy);
        vipPlayer()->setVipLevel(c.vip);
        badges()->setVIPGrowVisible(!c.badge);
        auto* panel = open<CActivitiesVIPPackage>(CCB_ID_ACTIVITIES_VIP_PACKAGE);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
        ASSERT_TRUE(overlayGone());
        EXPECT_EQ(panel->getBoughtIds(), c.bought);
        floatingLines();
        panel->activityVIPGrow(c.buy);
        ASSERT_TRUE(
            runUntil([&] { return panel->getBoughtIds().size() == c.bought.size() + 1; }, testsupport::kWaitSeconds));
        EXPECT_TRUE(panel->_isActivityGot(c.buy));
        EXPECT_EQ(badges()->isVIPGrowVisible(), c.badge);
        if (!c.lines.empty()) {
            EXPECT_EQ(floatingLines(), c.lines);
        } else {
            // Package 26: eight lines, the first the diamonds.
            const std::vector<std::string> lines = floatingLines();
            ASSERT_EQ(lines.size(), 8u);
            EXPECT_EQ(lines[0], "获得 300钻石");
        }
        closeAll();
    }
}

// A VIP change reloads the rows; one that comes before the list changes only the level, and the
// list built later follows it.
TEST_F(VipPackage, VipChangeReloadsRows)
{
    login(2);
    auto* panel = open<CActivitiesVIPPackage>(CCB_ID_ACTIVITIES_VIP_PACKAGE);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    EXPECT_EQ(std::string(panel->getVipLabel()->getString()), "2");
    vipPlayer()->setVipLevel(3);
    frame();
    EXPECT_EQ(std::string(panel->getVipLabel()->getString()), "3");
    EXPECT_EQ(panel->getTable(), nullptr);
    server.push(180002, state({3}));
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(disabledTitle(rowShown(panel, 0)->getBuyButton()), "已购买");
    ASSERT_NE(rowShown(panel, 4), nullptr);
    EXPECT_TRUE(rowShown(panel, 4)->getBuyButton()->isEnabled());

    vipPlayer()->setVipLevel(2);
    frame();
    EXPECT_EQ(std::string(panel->getVipLabel()->getString()), "2");
    ASSERT_NE(rowShown(panel, 4), nullptr);
    EXPECT_FALSE(rowShown(panel, 4)->getBuyButton()->isEnabled());
    EXPECT_NE(disabledTitle(rowShown(panel, 4)->getBuyButton()), "已购买");
    // Row 12 (VIP 5) and the bought row 3 keep theirs.
    EXPECT_FALSE(rowShown(panel, 3)->getBuyButton()->isEnabled());
    EXPECT_EQ(disabledTitle(rowShown(panel, 0)->getBuyButton()), "已购买");
    EXPECT_EQ(framesOf(server, 180001), 1);
}

TEST_F(VipPackage, RechargeButtonsAndClose)
{
    server.reply(180001, 180002, state({}));
    login(1);
    CloseRecorder listener;
    auto* panel = open<CActivitiesVIPPackage>(CCB_ID_ACTIVITIES_VIP_PACKAGE, &listener);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([&] { return panel->getTable() != nullptr; }, testsupport::kWaitSeconds));
    ASSERT_TRUE(overlayGone());
    drive("tap CActivitiesVIPPackage.onClickPayment; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 1);
    drive("tap CActivitiesVIPPackage.onClickVIPDetail; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 0);
    drive("tap CActivitiesVIPPackage.onClickClose");
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_VIP_PACKAGE});
}

// ---- month card ----

// The buttons by card time and the server's isMonthCard; no request without a card.
TEST_F(MonthCard, ButtonsTable)
{
    const struct {
        long long cardTime;
        int isMonthCard;
        bool claim;
    } cases[] = {{0, 0, false}, {0, 1, false}, {86400, 0, true}, {86400, 1, false}, {86400, 2, true}};
    int asked = 0;
    for (const auto& c : cases) {
        if (c.cardTime != 0) {
            replyOnce(180001, ++asked, 180002, monthState(c.isMonthCard));
        }
    }
    login();
    asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "card " << c.cardTime << " isMonthCard " << c.isMonthCard);
        setMonthCardTime(c.cardTime);
        auto* panel = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getBuyButton()->isEnabled(), c.cardTime == 0);
        if (c.cardTime == 0) {
            EXPECT_FALSE(panel->getClaimButton()->isEnabled());
            runFor(0.3);
            EXPECT_EQ(framesOf(server, 180001), asked);
        } else {
            ASSERT_TRUE(waitFor(180001, ++asked));
            EXPECT_EQ(request<OPActivityGetInfo>(180001, asked).type(), 7);
            ASSERT_TRUE(overlayGone());
            runFor(0.1);
            EXPECT_EQ(panel->getClaimButton()->isEnabled(), c.claim);
            EXPECT_FALSE(panel->getBuyButton()->isEnabled());
        }
        closeAll();
    }
}

// The claim: the button unchanged until the reply, then disabled, the rewards floated and the
// badge off.
TEST_F(MonthCard, ClaimFloatsTheRewards)
{
    server.reply(180001, 180002, monthState(0));
    server.delay(180003, 150);
    server.reply(180003, 180004, OPActivityRewardsRet());
    login();
    setMonthCardTime(86400);
    badges()->setMonthCardVisible(true);
    auto* panel = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitFor(180001, 1));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(panel->getClaimButton()->isEnabled());
    floatingLines();
    tapAt(centreOf(panel->getClaimButton()));
    ASSERT_TRUE(waitFor(180003, 1));
    EXPECT_EQ(request<OPActivityRewards>(180003, 1).activityid(), 24);
    EXPECT_TRUE(panel->getClaimButton()->isEnabled());
    ASSERT_TRUE(runUntil([&] { return !panel->getClaimButton()->isEnabled(); }, testsupport::kWaitSeconds));
    EXPECT_EQ(floatingLines(),
              (std::vector<std::string>{"获得 100钻石", "获得 普通碎片*2", "获得 Lv.30 赤焰神剑", "获得 5000金币"}));
    EXPECT_FALSE(badges()->isMonthCardVisible());
}

// Event 26 sets the buttons from the card time without asking the server.
TEST_F(MonthCard, Event26WithoutRequest)
{
    login();
    auto* panel = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getBuyButton()->isEnabled());
    EXPECT_FALSE(panel->getClaimButton()->isEnabled());
    setMonthCardTime(3600);
    frame();
    EXPECT_FALSE(panel->getBuyButton()->isEnabled());
    EXPECT_TRUE(panel->getClaimButton()->isEnabled());
    runFor(0.3);
    EXPECT_EQ(framesOf(server, 180001), 0);
}

// The four slots of the first month-card record (24, four rewards):
// equipment as an icon that takes no taps, the rest as picture, name and count.
TEST_F(MonthCard, Slots)
{
    login();
    auto* panel = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getRecordId(), 24);
    for (int i = 0; i < CActivityMonthCard::kSlots; ++i) {
        EXPECT_TRUE(panel->getSlot(i).content->isVisible()) << i;
    }
    const RewardSlot diamonds = panel->getSlot(0);
    EXPECT_TRUE(diamonds.viewContent->isVisible());
    EXPECT_EQ(diamonds.picture->getTexture(), textureOf("2.png"));
    EXPECT_EQ(textOf(diamonds.name), "钻石");
    EXPECT_EQ(textOf(diamonds.count), "x100");
    EXPECT_EQ(textOf(panel->getSlot(1).name), "普通碎片");
    EXPECT_EQ(textOf(panel->getSlot(1).count), "x2");
    EXPECT_EQ(textOf(panel->getSlot(3).name), "金币");
    EXPECT_EQ(textOf(panel->getSlot(3).count), "x5000");
    const RewardSlot equipment = panel->getSlot(2);
    EXPECT_FALSE(equipment.viewContent->isVisible());
    EXPECT_TRUE(equipment.itemNode->isVisible());
    CItemView* icon = iconIn(equipment);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getType(), 0);
    EXPECT_EQ(icon->getBaseId(), 0);
    EXPECT_NE(clienttest::joinedTexts(icon).find("Lv.30 赤焰神剑"), std::string::npos) << clienttest::joinedTexts(icon);
    tapAt(centreOf(icon));
    runFor(0.2);
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);
}

TEST_F(MonthCard, RechargeButtonsAndClose)
{
    login();
    CloseRecorder listener;
    auto* panel = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE, &listener);
    ASSERT_NE(panel, nullptr);
    drive("tap CActivityMonthCard.onClickBuyMonthCard; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 1);
    drive("tap CActivityMonthCard.onClickPayment; wait 0.2");
    EXPECT_EQ(rechargeTabShown(), 1);
    drive("tap CActivityMonthCard.onClickClose");
    EXPECT_EQ(listener.closed, std::vector<ACTIVITY_TYPE>{ACTIVITY_TYPE_MONTH_CARD});
    EXPECT_EQ(pageSlot()->getChildrenCount(), 0u);
}

// ---- damaged states ----

// A state cut short is read as far as it goes: the ids and flags before the cut.
TEST_F(VipPackage, DamagedStatesReadAsFarAsTheyGo)
{
    // Packages: id 3, then a second id whose number never comes.
    server.onNth(180001, 1, ServerAction{ServerAction::Reply, 180002, std::string("\x08\x03\x08", 3), 0, {}});
    // VIP welfare and month card: their flag at 1, then an id whose number never comes.
    server.onNth(180001, 2, ServerAction{ServerAction::Reply, 180002, std::string("\x18\x01\x08", 3), 0, {}});
    server.onNth(180001, 3, ServerAction{ServerAction::Reply, 180002, std::string("\x20\x01\x08", 3), 0, {}});
    login(3);
    auto* packages = open<CActivitiesVIPPackage>(CCB_ID_ACTIVITIES_VIP_PACKAGE);
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(runUntil([&] { return packages->getTable() != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_EQ(packages->getBoughtIds(), std::vector<int>{3});
    EXPECT_EQ(disabledTitle(rowShown(packages, 0)->getBuyButton()), "已购买");
    closeAll();

    auto* welfare = open<CActivityVIP>(CCB_ID_ACTIVITIES_VIP_WELFARE);
    ASSERT_NE(welfare, nullptr);
    ASSERT_TRUE(runUntil([&] { return welfare->getTable() != nullptr; }, testsupport::kWaitSeconds));
    EXPECT_FALSE(welfare->getClaimButton()->isEnabled());
    closeAll();

    setMonthCardTime(86400);
    auto* card = open<CActivityMonthCard>(CCB_ID_ACTIVITIES_MONTHLY_WELFARE);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitFor(180001, 3));
    ASSERT_TRUE(overlayGone());
    EXPECT_FALSE(card->getClaimButton()->isEnabled());
    EXPECT_FALSE(card->getBuyButton()->isEnabled());
}
