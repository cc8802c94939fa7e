// The shop's coin purchase and coupon draw tabs and the draw's prize list, through the running
// application logged in to the in-process fake game server: the shop opened by the home page's
// button, taps through the real dispatcher, requests read back from the server, the countdown
// on the frames' virtual clock with the driver's background and wall commands.
#include "ShopFixture.h"

#include "DriverLines.h"

#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"
#include "Forge/CBuildingEquipPopUp.h"
#include "LayoutMember.h"
#include "Shop/CDrawList.h"
#include "Shop/CFairPage2.h"
#include "Shop/CFairPage4.h"

#include "Common/ResEquipment.h"

#include "label_nodes/CCLabelTTF.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using namespace shoptest;

namespace {

const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kCyan = {0, 255, 255};
const ccColor3B kOrange = {255, 127, 0};

bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The prize list's level and the pieces written for it: artifacts at L, L + 2, L + 5, L + 6,
// L + 10 and L + 11; suit pieces of suits 7 and 8 at L, L + 1, L + 5 and L + 10, with the two
// weapon parts (5 and 6) among them; a piece of suit 9, which has no suit record, at L + 11.
constexpr int kListLevel = 60;

std::string equipRow(int id, int part, int level, int quality, const char* godly, int suit)
{
    return FormatString(
        "%d\t%d\t测试装备%d\teq_1.png\t1\t1\t%d\t%d\t101\t10\t5\t2\t300\t1_50\t1_40\t2_10|3_20\t%s\t50\t%d"
        "\t3\t1\t2\t3\t4\t5\t6\t7\t8\t0\r\n",
        id, part, id, level, quality, godly, suit);
}

const ShopShares kShares = {"silver: 10000 silverBuyGolden: 10 canBuyNums: 1",
                            "couponGold: 50 lotteryCoupon: 5 couponFreeDate: 3661500 couponCount: 1"};

// A page stand-in that keeps the data value it was built with.
class RecordingPopup : public CCLayer, public CCCBDelegate {
public:
    void importData(void* data) override
    {
        gotData = true;
        value = reinterpret_cast<intptr_t>(data);
    }
    bool gotData = false;
    intptr_t value = -1;
};

template <int Page>
class StandInPopup : public RecordingPopup {
public:
    static StandInPopup* create() { return createLayoutNode<StandInPopup>(); }
};

// Logged in on the home page with the shop's tabs served, the prize list's pieces in the
// equipment table.
class ShopTabsTest : public ShopTest {
protected:
    void prepareTree() override
    {
        ShopTest::prepareTree();
        if (HasFatalFailure()) {
            return;
        }
        const std::string path = roots.res() + "configuration/EquipConfig.txt";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        m_equipTable = text.str();
        std::ofstream out(path, std::ios::app);
        const int L = kListLevel;
        out << equipRow(201, 1, L, 5, "3_1", 0) << equipRow(206, 2, L + 2, 5, "3_1", 0)
            << equipRow(204, 3, L + 5, 4, "3_1|5_2", 0) << equipRow(205, 4, L + 6, 5, "3_1", 0)
            << equipRow(202, 1, L + 10, 5, "3_1", 0) << equipRow(203, 1, L + 11, 5, "3_1", 0)
            << equipRow(211, 1, L, 4, "", 8) << equipRow(212, 2, L + 1, 4, "", 8) << equipRow(213, 3, L + 10, 4, "", 7)
            << equipRow(214, 5, L + 1, 4, "", 7) << equipRow(215, 6, L + 10, 4, "", 8)
            << equipRow(216, 1, L + 1, 4, "", 7) << equipRow(217, 4, L + 5, 4, "", 8)
            << equipRow(218, 2, L + 11, 4, "", 9);
    }
    void afterLaunch() override
    {
        ShopTest::afterLaunch();
        ASSERT_TRUE(CResourceControl::getInstance()->getResEquipment()->initRes());
        ASSERT_NE(CResourceControl::getInstance()->getResEquipment()->getEquitment(217), nullptr);
    }
    void stopClient() override
    {
        // The tables load once per process: the tests that follow get the packaged rows back.
        if (!m_equipTable.empty()) {
            std::ofstream(roots.res() + "configuration/EquipConfig.txt") << m_equipTable;
            CResourceControl::getInstance()->getResEquipment()->initRes();
        }
        for (const char* name : m_standIns) {
            clienttest::restorePageLoader(name, name == std::string("HonorExchangePopup")
                                                    ? CCB_ID_HONOR_EXCHANGE_POPUP
                                                    : CCB_ID_BUILDING_EQUIP_POP_UP);
        }
        ShopTest::stopClient();
    }

    // Logs in with the shop's tabs served: the coin purchase as the acceptance run has it, a
    // purchase answered with 0 left, a draw answered by an artifact.
    CFairPage* openServedShop(FakeGameServer& server, const ShopShares& shares = kShares)
    {
        serveShop(server, kSeven, 20, 35, shares);
        serve(server, "on 70005 reply 70006 text 'buySilverCount: 0 silver: 12000 silverBuyGolden: 12'\n"
                      "on 70015 reply 70016 text 'equipInfo { equipId: 880001 baseId: 1 strength: 0 starLevel: 0 "
                      "starExp: 0 godlyAttrId: 1 status: 0 score: 0 petId: 0 } shopCouponInfo { couponGold: 50 "
                      "lotteryCoupon: 5 couponFreeDate: 3661500 couponCount: 1 }'\n");
        enterGame(server);
        return openShop();
    }
    // Shows the tab through the item shop's own tab button.
    void showTab(CFairPage* fair, const char* button)
    {
        tapAt(centreOf(namedNode(fair->getItemShop(), button)));
        frame();
    }
    void tapNamed(CCNode* page, const char* name)
    {
        CCNode* node = namedNode(page, name);
        ASSERT_NE(node, nullptr) << name;
        tapAt(centreOf(node));
        frame();
    }
    static std::string toastText()
    {
        TSToast* toast = inScene<TSToast>();
        return toast != nullptr ? textOf(toast->getLabel()) : std::string();
    }
    static void dropToast()
    {
        if (TSToast* toast = inScene<TSToast>()) {
            toast->removeFromParentAndCleanup(true);
        }
    }
    static int stacksOnScreen()
    {
        int n = 0;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(CScenseManager::getInstance()->getScene()->getChildren(), child)
        {
            n += dynamic_cast<CTextOverLapped*>(child) != nullptr;
        }
        return n;
    }
    // The draw types the server got, in order.
    static std::vector<int> drawsSent(FakeGameServer& server)
    {
        std::vector<int> types;
        for (const std::string& body : bodiesOf(server, CFairPage4::kDrawRequest)) {
            OPShopLottery request;
            request.ParseFromString(body);
            types.push_back(request.type());
        }
        return types;
    }
    // Owns `count` coupons (props of item type 1).
    static void ownCoupons(int count)
    {
        google::protobuf::RepeatedPtrField<PropsInfo> props;
        if (count > 0) {
            PropsInfo* p = props.Add();
            p->set_id(770001);
            p->set_propsid(6009);
            p->set_count(count);
            p->set_level(0);
            p->set_status(0);
        }
        CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(props);
    }
    static ShopCouponInfo couponInfo(int64_t freeDate, int count = 1, int gold = 50, int coupons = 5)
    {
        ShopCouponInfo info;
        info.set_coupongold(gold);
        info.set_lotterycoupon(coupons);
        info.set_couponfreedate(freeDate);
        info.set_couponcount(count);
        return info;
    }
    template <int Page>
    void standIn(const char* name)
    {
        standInPage(name, CLayerTemplateLoader<StandInPopup<Page>>::loader());
        m_standIns.push_back(name);
    }
    CDrawList* openPrizeList(CFairPage4* draw)
    {
        tapNamed(draw, "onClickArtifactList");
        return inScene<CDrawList>();
    }

    std::string m_equipTable;
    std::vector<const char*> m_standIns;
};

class CoinBuy : public ShopTabsTest {};
class CouponDraw : public ShopTabsTest {};
class DrawList : public ShopTabsTest {};

} // namespace

// ---- the coin purchase ----

// Purchases left and VIP row → request or toast, and the labels; a purchase's reply shows the
// old amount in green, then replaces the three values, and its 0 refuses the next tap.
TEST_F(CoinBuy, PurchasesFollowTheServersCount)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    CFairPage2* coins = fair->getCoinShop();
    ASSERT_NE(coins, nullptr);
    // Handed its share while the frame was built; it takes no touches of its own.
    EXPECT_EQ(textOf(coins->getSilverLabel()), "金币：10000");
    EXPECT_EQ(textOf(coins->getPriceLabel()), "售价：10钻石");
    EXPECT_EQ(textOf(coins->getRemaindCountLabel()), "剩余购买次数：1");
    EXPECT_EQ(handlerOf(coins), std::make_pair(0, false));
    showTab(fair, "onbuyTag");
    ASSERT_TRUE(coins->isVisible());

    const struct {
        int canBuy;
        int vip;
        const char* vipText;
        bool sends;
    } cases[] = {
        {0, 0, "您当前等级为VIP0，每天可以购买10次", false},
        {-1, 3, "您当前等级为VIP3，每天可以购买13次", false},
        {1, 16, "您当前等级为VIP16，每天可以购买0次", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canBuy);
        player()->setVipLevel(c.vip);
        OPShopInfoRet info = shopInfo({}, 0, 0);
        info.set_silver(10000);
        info.set_silverbuygolden(10);
        info.set_canbuynums(c.canBuy);
        coins->dataInfo(info);
        EXPECT_EQ(textOf(coins->getVipBuyCountLabel()), c.vipText);
        EXPECT_EQ(textOf(coins->getRemaindCountLabel()), FormatString("剩余购买次数：%d", c.canBuy));
        dropToast();
        dropLines();
        const size_t before = bodiesOf(server, CFairPage2::kBuyRequest).size();
        tapNamed(coins, "onClickBuy");
        if (!c.sends) {
            EXPECT_EQ(toastText(), "剩余购买次数不足");
            runFor(0.3);
            EXPECT_EQ(bodiesOf(server, CFairPage2::kBuyRequest).size(), before);
            continue;
        }
        ASSERT_TRUE(waitForBodies(server, CFairPage2::kBuyRequest, before + 1));
        EXPECT_EQ(hex(bodiesOf(server, CFairPage2::kBuyRequest).back()), "08 01");
        EXPECT_NE(printed().find("send cmd=70005 overlay=1 resend=0 text {type: 1}"), std::string::npos);
        ASSERT_TRUE(runUntil([&] { return coins->getCanBuyNums() == 0; }, testsupport::kWaitSeconds));
        CTextOverLapped* lines = shownLines();
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->lines().size(), 1u);
        EXPECT_EQ(lines->lines()[0].text, "获得金币: 10000");
        EXPECT_TRUE(sameColour(lines->lines()[0].colour, kGreen));
        EXPECT_EQ(textOf(coins->getSilverLabel()), "金币：12000");
        EXPECT_EQ(textOf(coins->getPriceLabel()), "售价：12钻石");
        EXPECT_EQ(textOf(coins->getRemaindCountLabel()), "剩余购买次数：0");
        ASSERT_TRUE(overlayGone());
        tapNamed(coins, "onClickBuy");
        EXPECT_EQ(toastText(), "剩余购买次数不足");
        runFor(0.3);
        EXPECT_EQ(bodiesOf(server, CFairPage2::kBuyRequest).size(), before + 1);
    }
    // The buy button and the two tab buttons can be tapped.
    const std::string reach = drive("reach");
    for (const char* name : {"onClickBuy", "onChapmanTag", "onBetTag"}) {
        EXPECT_NE(reach.find(std::string("reach name=") + name), std::string::npos) << name << reach;
    }
}

// ---- the coupon draw ----

// couponFreeDate → the texts over time: at once, after ticks, after the end; a background hour
// counts; a new draw state restarts the countdown.
TEST_F(CouponDraw, CountdownFollowsTheWallClock)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    CFairPage4* draw = fair->getDraw();
    ASSERT_NE(draw, nullptr);
    showTab(fair, "onBetTag");
    ASSERT_TRUE(draw->isVisible());
    // The frame's share arrived while it was built; the tick started when the tab entered.
    EXPECT_EQ(draw->getCouponInfo().couponfreedate(), 3661500);
    EXPECT_TRUE(draw->isTicking());
    EXPECT_EQ(textOf(draw->getBetPrizeLabel()), "5奖券/次");
    EXPECT_EQ(textOf(draw->getBuyCountLabel()), "购买次数: 1/2");

    // The time text at its next tick ("-" while none came within `seconds`).
    auto nextTick = [&](double seconds) {
        draw->getFreeTimeLabel()->setString("-");
        runUntil([&] { return textOf(draw->getFreeTimeLabel()) != "-"; }, seconds);
        return textOf(draw->getFreeTimeLabel());
    };
    const struct {
        const char* name;
        int64_t freeDate;
        const char* atOnce;      // the time text right after the refresh ("-": left as it was)
        const char* priceAtOnce; // the diamond price text right after the refresh
        double wait;             // seconds run before the look (0: until the first tick)
        const char* after;
        bool ticking;
    } cases[] = {
        {"under a second", 999, "00:00:00", "免费购买一次", 1.1, "00:00:00", false},
        {"an hour and a bit, first tick", 3661500, "-", "50钻石", 0, "01:01:00", true},
        {"an hour and a bit, to the end", 3661500, "-", "50钻石", 3662, "00:00:00", false},
        {"hours not capped", 360001000, "-", "50钻石", 0, "100:00:00", true},
        {"already past", -5000, "00:00:00", "免费购买一次", 1.1, "00:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw->getFreeTimeLabel()->setString("-");
        draw->dataInfo(couponInfo(c.freeDate));
        EXPECT_EQ(textOf(draw->getFreeTimeLabel()), c.atOnce);
        EXPECT_EQ(textOf(draw->getBetGoldenLabel()), c.priceAtOnce);
        if (c.wait == 0) {
            EXPECT_EQ(nextTick(1.5), c.after);
        } else {
            // Long waits in long frames: the tick reads the time of day, not its own count. Nothing
            // is asked meanwhile, so the hour need not keep the wall pace of an answer in flight.
            if (c.wait > 10) {
                runIdleFor(c.wait, 5.0);
            } else {
                runFor(c.wait);
            }
            EXPECT_EQ(textOf(draw->getFreeTimeLabel()), c.after);
        }
        EXPECT_EQ(draw->isTicking(), c.ticking);
        EXPECT_EQ(textOf(draw->getBetGoldenLabel()), c.ticking ? "50钻石" : "免费购买一次");
    }

    // Ten minutes in the background, the wall clock moved: they count on the next tick.
    draw->dataInfo(couponInfo(3661500));
    drive("background; wall 600; foreground");
    const std::string back = nextTick(1.5);
    EXPECT_EQ(back, "00:51:00");
    EXPECT_EQ(draw->getCountdown(), 3060);
    EXPECT_TRUE(draw->isTicking());

    // A new draw state restarts the countdown from its own value: N - 1 at the first tick, N - 2
    // at the next.
    draw->dataInfo(couponInfo(7200000));
    EXPECT_EQ(nextTick(1.5), "01:59:59");
    EXPECT_EQ(nextTick(1.5), "01:59:58");
}

// Countdown, draws bought, VIP row and diamonds → free draw at once, toast, or a box whose OK
// sends a diamond draw and whose Cancel sends nothing.
TEST_F(CouponDraw, DiamondButtonChecksInOrder)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    CFairPage4* draw = fair->getDraw();
    ASSERT_NE(draw, nullptr);
    showTab(fair, "onBetTag");

    enum Outcome { Free, Toast, BoxOk, BoxCancel };
    const struct {
        const char* name;
        int64_t freeDate;
        int count;
        int vip;
        int diamonds;
        Outcome outcome;
        const char* toast;
    } cases[] = {
        {"due: free at the limit, no diamonds", 0, 2, 0, 0, Free, nullptr},
        {"due by a past time", -5000, 2, 0, 0, Free, nullptr},
        {"count at the limit", 3661500, 2, 0, 1000, Toast, "您的购买次数已经达到上限！"},
        {"no VIP row: limit 0", 3661500, 0, 16, 1000, Toast, "您的购买次数已经达到上限！"},
        {"one diamond short", 3661500, 1, 0, 49, Toast, "您的钻石不足！"},
        {"diamonds enough, OK", 3661500, 1, 0, 50, BoxOk, nullptr},
        {"diamonds enough, Cancel", 3661500, 1, 0, 50, BoxCancel, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's reply in first: it replaces the draw state.
        ASSERT_TRUE(overlayGone());
        player()->setVipLevel(c.vip);
        player()->setGolden(c.diamonds);
        draw->dataInfo(couponInfo(c.freeDate, c.count));
        dropToast();
        const std::vector<int> before = drawsSent(server);
        tapNamed(draw, "onClickBetGold");
        std::vector<int> expected = before;
        switch (c.outcome) {
        case Free:
            EXPECT_EQ(shownBox(), nullptr);
            expected.push_back(CFairPage4::kCouponFree);
            break;
        case Toast:
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(shownBox(), nullptr);
            break;
        case BoxOk:
        case BoxCancel: {
            CMessageBox* box = shownBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(textOf(box->getTitleLabel()), "提示");
            EXPECT_EQ(textOf(box->getContentLabel()), "您需要花费50钻石，确定继续么？");
            EXPECT_EQ(draw->getGoldDialogId(), box->getBoxDialogId());
            drive(c.outcome == BoxOk ? "tap box:ok" : "tap box:cancel");
            if (c.outcome == BoxOk) {
                expected.push_back(CFairPage4::kCouponGold);
            }
            break;
        }
        }
        if (expected.size() > before.size()) {
            ASSERT_TRUE(waitForBodies(server, CFairPage4::kDrawRequest, expected.size()));
            EXPECT_NE(
                printed().find(FormatString("send cmd=70015 overlay=1 resend=0 text {type: %d}", expected.back())),
                std::string::npos);
        } else {
            runFor(0.3);
        }
        EXPECT_EQ(drawsSent(server), expected);
    }
}

// Coupons owned (following event 16) against the price → box or toast; OK on either kept box id
// sends that box's draw; Cancel, another page's box or an unknown id send nothing.
TEST_F(CouponDraw, CouponButtonAndAnswers)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    CFairPage4* draw = fair->getDraw();
    ASSERT_NE(draw, nullptr);
    showTab(fair, "onBetTag");

    ownCoupons(4);
    EXPECT_EQ(textOf(draw->getPrizeAccountLabel()), "拥有奖券 4");
    tapNamed(draw, "onClickBetPrize");
    EXPECT_EQ(toastText(), "您的奖券不够，无法兑换！");
    EXPECT_EQ(shownBox(), nullptr);

    ownCoupons(5);
    EXPECT_EQ(textOf(draw->getPrizeAccountLabel()), "拥有奖券 5");
    tapNamed(draw, "onClickBetPrize");
    CMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf(box->getContentLabel()), "您需要花费5奖券执行兑换，确定继续么？");
    unsigned long prizeId = draw->getPrizeDialogId();
    EXPECT_EQ(prizeId, box->getBoxDialogId());
    drive("tap box:cancel");
    runFor(0.3);
    EXPECT_TRUE(drawsSent(server).empty());
    tapNamed(draw, "onClickBetPrize");
    ASSERT_NE(shownBox(), nullptr);
    // Each box keeps its own id: the first box's answer now sends nothing.
    EXPECT_NE(draw->getPrizeDialogId(), prizeId);
    draw->onClickMessageBox(prizeId, CMessageBox::BUTTON_OK);
    prizeId = draw->getPrizeDialogId();
    drive("tap box:ok");
    ASSERT_TRUE(waitForBodies(server, CFairPage4::kDrawRequest, 1));
    EXPECT_EQ(drawsSent(server), std::vector<int>{CFairPage4::kCouponLottery});
    ASSERT_TRUE(overlayGone());

    // The diamond box's id kept as well: each id sends its own draw; the ids stay.
    player()->setGolden(1000);
    draw->dataInfo(couponInfo(3661500));
    tapNamed(draw, "onClickBetGold");
    ASSERT_NE(shownBox(), nullptr);
    const unsigned long goldId = draw->getGoldDialogId();
    EXPECT_NE(goldId, prizeId);
    drive("tap box:cancel");
    draw->onClickMessageBox(prizeId, CMessageBox::BUTTON_OK);
    ASSERT_TRUE(waitForBodies(server, CFairPage4::kDrawRequest, 2));
    ASSERT_TRUE(overlayGone());
    draw->onClickMessageBox(goldId, CMessageBox::BUTTON_OK);
    ASSERT_TRUE(waitForBodies(server, CFairPage4::kDrawRequest, 3));
    ASSERT_TRUE(overlayGone());
    EXPECT_EQ(drawsSent(server), (std::vector<int>{2, 2, 1}));

    // Another page's box, Cancel on a kept id, an unknown id: nothing.
    CMessageBox* other = CMessageBox::createMessageBox("别的", CMessageBox::BUTTON_OK, nullptr, false);
    ASSERT_NE(other, nullptr);
    draw->onClickMessageBox(other->getBoxDialogId(), CMessageBox::BUTTON_OK);
    draw->onClickMessageBox(goldId, CMessageBox::BUTTON_CANCEL);
    draw->onClickMessageBox(prizeId, CMessageBox::BUTTON_CANCEL);
    draw->onClickMessageBox(0, CMessageBox::BUTTON_OK);
    runFor(0.3);
    EXPECT_EQ(drawsSent(server).size(), 3u);
}

// Reply 70016 → the line and its colour, the piece stored, the draw state replaced; one stack on
// screen. Each case is the answer to a free draw of its own.
TEST_F(CouponDraw, RepliesShowWhatWasWon)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    CFairPage4* draw = fair->getDraw();
    ASSERT_NE(draw, nullptr);
    showTab(fair, "onBetTag");
    draw->dataInfo(couponInfo(0));

    const struct {
        const char* name;
        int baseId; // 0: no piece
        int godly;
        int chip;         // 0: no chips
        const char* line; // null: no line
        ccColor3B colour;
    } cases[] = {
        {"an artifact", 1, 1, 0, "获得 Lv.30 赤焰神剑", kRed},
        {"a suit piece", 5, 0, 0, "获得 Lv.35 龙鳞剑", kCyan},
        {"an artifact of a suit", 42, 1, 0, "获得 Lv.35 龙鳞项链", kCyan},
        {"a plain piece by quality", 31, 0, 0, "获得 Lv.10 铁护腕", kGreen},
        {"an orange piece, godly 0", 40, 0, 0, "获得 Lv.20 破军长刀", kOrange},
        {"an unknown base id", 4242, 1, 0, nullptr, kWhite},
        {"common chips", 0, 0, 9001, "获得3块普通碎片", {255, 255, 255}},
        {"higher chips", 0, 0, 9002, "获得3块高级碎片", {255, 0, 255}},
        {"suit chips", 0, 0, 9003, "获得3块套装碎片", {102, 255, 255}},
        {"supreme chips", 0, 0, 9004, "获得3块至尊碎片", {255, 127, 0}},
        {"a coupon", 0, 0, 0, "获得 1个奖券", kGreen},
    };
    int64_t equipId = 990000;
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OPShopCouponLotteryRet reply;
        *reply.mutable_shopcouponinfo() = couponInfo(0, ++count, 60, 6);
        if (c.baseId != 0) {
            EquipInfo* piece = reply.mutable_equipinfo();
            piece->set_equipid(++equipId);
            piece->set_baseid(c.baseId);
            piece->set_godlyattrid(c.godly);
        }
        if (c.chip != 0) {
            reply.mutable_chipinfo()->set_type(c.chip);
            reply.mutable_chipinfo()->set_count(3);
        }
        server.onNth(
            CFairPage4::kDrawRequest, count,
            fakenet::ServerAction{
                fakenet::ServerAction::Reply, CFairPage4::kDrawReply, reply.SerializePartialAsString(), 0, {}});
        tapNamed(draw, "onClickBetGold");
        ASSERT_TRUE(waitForBodies(server, CFairPage4::kDrawRequest, static_cast<size_t>(count)));
        ASSERT_TRUE(overlayGone());
        // The draw state is the reply's.
        EXPECT_EQ(draw->getCouponInfo().couponcount(), count);
        EXPECT_EQ(textOf(draw->getBetPrizeLabel()), "6奖券/次");
        EXPECT_EQ(textOf(draw->getBetGoldenLabel()), "免费购买一次");
        CTextOverLapped* lines = shownLines();
        ASSERT_NE(lines, nullptr);
        if (c.line == nullptr) {
            EXPECT_TRUE(lines->lines().empty());
        } else {
            ASSERT_EQ(lines->lines().size(), 1u);
            EXPECT_EQ(lines->lines()[0].text, c.line);
            EXPECT_TRUE(sameColour(lines->lines()[0].colour, c.colour));
        }
        EXPECT_EQ(stacksOnScreen(), 1);
        if (c.baseId != 0) {
            const EquipInfo* stored = CDataCenter::getInstance()->getEquipDataCenter()->getByID(equipId);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->baseid(), c.baseId);
        }
    }
}

// The prize list button pushes page 96 at z-order 3 with no tag.
TEST_F(CouponDraw, PrizeListButtonOpensTheList)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    showTab(fair, "onBetTag");
    CDrawList* list = openPrizeList(fair->getDraw());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(list->getTag(), SCENSE_NODE_TAG_NONE);
    // Every control of the draw could be tapped before.
    list->removeFromParentAndCleanup(true);
    const std::string reach = drive("reach");
    for (const char* name : {"onClickBetGold", "onClickBetPrize", "onClickArtifactList", "onChapmanTag", "onbuyTag"}) {
        EXPECT_NE(reach.find(std::string("reach name=") + name), std::string::npos) << name << reach;
    }
}

// ---- the prize list ----

// Level → the two lists, their grids' rows and icons, the tabs' buttons, tip and go-to buttons.
TEST_F(DrawList, ListsFollowTheLevel)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    showTab(fair, "onBetTag");

    const struct {
        int level;
        std::vector<int> art;
        std::vector<int> suit;
    } cases[] = {
        {kListLevel, {201, 206, 204, 205, 202}, {213, 216, 212, 217}},
        {kListLevel + 20, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        player()->setLevel(c.level);
        CDrawList* list = openPrizeList(fair->getDraw());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getArtList(), c.art);
        EXPECT_EQ(list->getSuitList(), c.suit);
        // A level change while it is open changes nothing.
        player()->setLevel(1);
        EXPECT_EQ(list->getArtList(), c.art);

        TableGridView* art = list->getArtGrid();
        TableGridView* suit = list->getSuitGrid();
        ASSERT_NE(art, nullptr);
        ASSERT_NE(suit, nullptr);
        EXPECT_EQ(art->getParent(), list->getPosTable());
        EXPECT_EQ(art->getTouchPriority(), CDrawList::kGridPriority);
        EXPECT_EQ(art->getViewSize().width, list->getPosTable()->getContentSize().width);
        EXPECT_FLOAT_EQ(list->getCellSize().width, list->getPosTable()->getContentSize().width / 4);
        EXPECT_FLOAT_EQ(list->getCellSize().height, 140.0f);
        EXPECT_EQ(art->getNumberOfCellsY(), (c.art.size() + 3) / 4);
        EXPECT_EQ(suit->getNumberOfCellsY(), (c.suit.size() + 3) / 4);

        // The artifact tab first: its grid, no tip, no go-to buttons.
        EXPECT_TRUE(art->isVisible());
        EXPECT_FALSE(suit->isVisible());
        EXPECT_FALSE(list->getArtButton()->isEnabled());
        EXPECT_TRUE(list->getSuitButton()->isEnabled());
        EXPECT_FALSE(list->getNoEquipTip()->isVisible());
        EXPECT_FALSE(list->getGotoChangeButton()->isVisible());
        EXPECT_FALSE(list->getGotoBuildButton()->isVisible());
        for (unsigned int i = 0; i < art->getNumberOfCells(); ++i) {
            SCOPED_TRACE(i);
            CItemView* icon = list->iconAt(art, i);
            if (i >= c.art.size()) {
                EXPECT_EQ(icon, nullptr);
                continue;
            }
            ASSERT_NE(icon, nullptr);
            const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(c.art[i]);
            EXPECT_EQ(icon->getBaseId(), c.art[i]);
            EXPECT_EQ(icon->getType(), 4);
            EXPECT_EQ(textOf(icon->getNameLabel()), FormatString("Lv.%d", row->level));
            EXPECT_EQ(icon->getEquipIsGod().size(), row->godlyAttr.size());
            EXPECT_EQ(icon->getBorder()->getTouchPriority(), CDrawList::kIconPriority);
            EXPECT_FLOAT_EQ(icon->getPositionX(), list->getCellSize().width / 2);
            EXPECT_FLOAT_EQ(icon->getPositionY(), 70.0f);
        }

        tapAt(centreOf(list->getSuitButton()));
        EXPECT_FALSE(art->isVisible());
        EXPECT_TRUE(suit->isVisible());
        EXPECT_TRUE(list->getArtButton()->isEnabled());
        EXPECT_FALSE(list->getSuitButton()->isEnabled());
        EXPECT_EQ(list->getNoEquipTip()->isVisible(), c.suit.empty());
        EXPECT_TRUE(list->getGotoChangeButton()->isVisible());
        EXPECT_TRUE(list->getGotoBuildButton()->isVisible());
        for (unsigned int i = 0; i < c.suit.size(); ++i) {
            SCOPED_TRACE(i);
            CItemView* icon = list->iconAt(suit, i);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getBaseId(), c.suit[i]);
            const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(c.suit[i]);
            EXPECT_EQ(textOf(icon->getSuitNameLabel()), row->isSuit == 7 ? "龙鳞套装" : "战神套装");
        }
        if (!c.suit.empty()) {
            const std::string reach = drive("reach");
            for (const char* name : {"onClickClose at", "onDrawClick|artButton at", "onGotoChange|btn_gotoChange at",
                                     "onGotoBuild|btn_gotoBuild at"}) {
                EXPECT_NE(reach.find(std::string("reach name=") + name), std::string::npos) << name << reach;
            }
            // The suit tab's icons can be tapped; the hidden artifact grid's are not listed.
            int icons = 0;
            for (const std::string& line : clienttest::linesWith(reach, "reach name=onClickListener|border")) {
                EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
                ++icons;
            }
            EXPECT_EQ(icons, static_cast<int>(c.suit.size()));
        }
        tapAt(centreOf(list->getArtButton()));
        EXPECT_TRUE(art->isVisible());
        EXPECT_FALSE(list->getNoEquipTip()->isVisible());
        EXPECT_FALSE(list->getGotoChangeButton()->isVisible());
        list->_onClickClose(nullptr, 0);
        frame();
        EXPECT_EQ(inScene<CDrawList>(), nullptr);
    }
}

// Entering again reads the lists again and fills the grids' reused cells: an icon keeps nothing
// of the piece it showed before (artifact attributes, suit name).
TEST_F(DrawList, ReusedIconsShowOnlyTheirPiece)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    showTab(fair, "onBetTag");
    player()->setLevel(kListLevel);
    CDrawList* list = openPrizeList(fair->getDraw());
    ASSERT_NE(list, nullptr);
    TableGridView* suit = list->getSuitGrid();
    ASSERT_NE(suit, nullptr);
    // What a reused icon could carry over from an artifact of another suit.
    std::vector<REWARD_INFOR_D> godly(2);
    for (unsigned int i = 0; i < list->getSuitList().size(); ++i) {
        CItemView* icon = list->iconAt(suit, i);
        ASSERT_NE(icon, nullptr);
        icon->setEquipIsGod(godly);
        icon->setSuitName("旧套装");
    }

    list->retain();
    CCNode* parent = list->getParent();
    ASSERT_NE(parent, nullptr);
    list->removeFromParentAndCleanup(false);
    player()->setLevel(kListLevel + 1);
    parent->addChild(list, ZORDER_INSCENSE_POPUP);
    list->release();
    frame();
    EXPECT_EQ(list->getSuitGrid(), suit);
    ASSERT_EQ(list->getSuitList(), (std::vector<int>{213, 217, 218}));
    const char* names[] = {"龙鳞套装", "战神套装", ""};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CItemView* icon = list->iconAt(suit, i);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getBaseId(), list->getSuitList()[i]);
        EXPECT_TRUE(icon->getEquipIsGod().empty());
        EXPECT_EQ(textOf(icon->getSuitNameLabel()), names[i]);
        EXPECT_EQ(icon->getSuitNameLabel()->isVisible(), *names[i] != '\0');
    }
    EXPECT_EQ(list->iconAt(suit, 3), nullptr);
    tapAt(centreOf(list->getSuitButton()));
    tapAt(centreOf(list->iconAt(suit, 1)->getBorder()));
    CEquipmentShow* card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBaseId(), 217);
    EXPECT_FALSE(card->getEquipIsGod());
}

// Touches: the popup at -229 swallowing, its buttons at -230; a touch on the panel keeps it, one
// beside it closes it; an icon opens the equipment card with its base id and artifact flag.
TEST_F(DrawList, TouchesAndIcons)
{
    FakeGameServer server;
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    showTab(fair, "onBetTag");
    player()->setLevel(kListLevel);
    CDrawList* list = openPrizeList(fair->getDraw());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(handlerOf(list), std::make_pair(CDrawList::kTouchPriority, true));
    EXPECT_EQ(buttonPriorities(list), std::vector<int>(5, CDrawList::kControlPriority));

    // An artifact icon, then a suit piece's.
    tapAt(centreOf(list->iconAt(list->getArtGrid(), 2)->getBorder()));
    CEquipmentShow* card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBaseId(), 204);
    EXPECT_TRUE(card->getEquipIsGod());
    EXPECT_EQ(card->getChoices().size(), 2u);
    EXPECT_EQ(card->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(card->getTag(), SCENSE_NODE_TAG_NONE);
    card->removeFromParentAndCleanup(true);
    tapAt(centreOf(list->getSuitButton()));
    tapAt(centreOf(list->iconAt(list->getSuitGrid(), 0)->getBorder()));
    card = inScene<CEquipmentShow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBaseId(), 213);
    EXPECT_FALSE(card->getEquipIsGod());
    card->removeFromParentAndCleanup(true);

    // Only equipment icons react.
    CItemView* icon = list->iconAt(list->getSuitGrid(), 0);
    ASSERT_NE(icon, nullptr);
    icon->setType(3);
    list->onClickItemViewCallBack(icon);
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);

    tapAt(centreOf(list->getBackground()));
    EXPECT_EQ(inScene<CDrawList>(), list);
    tapAt(CCPoint(10, 940));
    frame();
    EXPECT_EQ(inScene<CDrawList>(), nullptr);

    list = openPrizeList(fair->getDraw());
    ASSERT_NE(list, nullptr);
    tapNamed(list, "onClickClose");
    EXPECT_EQ(inScene<CDrawList>(), nullptr);
}

// The go-to buttons: the forging popup opened with 1 (no guide dialogue); then, stood in for, the
// honor exchange with no data and forging with 1, each at z-order 3 with no tag.
TEST_F(DrawList, GoToButtons)
{
    FakeGameServer server;
    SmeltMakeEquipShowRet noOffers;
    noOffers.set_times(0);
    server.reply(60027, 60028, noOffers);
    CFairPage* fair = openServedShop(server);
    ASSERT_NE(fair, nullptr);
    showTab(fair, "onBetTag");
    CDrawList* list = openPrizeList(fair->getDraw());
    ASSERT_NE(list, nullptr);
    tapAt(centreOf(list->getSuitButton()));
    tapNamed(list, "onGotoBuild");
    auto* built = inScene<CBuildingEquipPopUp>();
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->getGuideFlag());
    ASSERT_TRUE(runUntil([&] { return built->isVisible() && sceneChild(SCENSE_NODE_TAG_LOADING) == nullptr; },
                         testsupport::kWaitSeconds));
    built->removeFromParentAndCleanup(true);
    EXPECT_EQ(inScene<CDrawList>(), list);

    standIn<CCB_ID_HONOR_EXCHANGE_POPUP>("HonorExchangePopup");
    standIn<CCB_ID_BUILDING_EQUIP_POP_UP>("BuildingEquipPopUp");
    tapNamed(list, "onGotoChange");
    auto* honor = inScene<StandInPopup<CCB_ID_HONOR_EXCHANGE_POPUP>>();
    ASSERT_NE(honor, nullptr);
    EXPECT_EQ(honor->value, 0);
    EXPECT_EQ(honor->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(honor->getTag(), SCENSE_NODE_TAG_NONE);
    honor->removeFromParentAndCleanup(true);
    tapNamed(list, "onGotoBuild");
    auto* forging = inScene<StandInPopup<CCB_ID_BUILDING_EQUIP_POP_UP>>();
    ASSERT_NE(forging, nullptr);
    EXPECT_TRUE(forging->gotData);
    EXPECT_EQ(forging->value, 1);
    EXPECT_EQ(forging->getZOrder(), ZORDER_INSCENSE_POPUP);
    EXPECT_EQ(forging->getTag(), SCENSE_NODE_TAG_NONE);
}
