// The recharge control logged in to the fake game server, paying through the local channel over
// the loopback content server: the purchase flow as a table of scenarios, the unfinished-order
// loop, hostile values on their way to "user.db", and the push host's seam.

#include "GameSession.h"
#include "RechargeFixture.h"

#include "Frame/MessageBox.h"
#include "Login/LoginNetworkControl.h"
#include "Recharge/PayOrderTable.h"
#include "Recharge/RechargeControl.h"
#include "SceneHosts.h"

#include "DataCenter.h"
#include "Pay.pb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using clienttest::RechargeSessionTest;
using CRechargeControlSpace::_PayInfo;

const char* const kKey = "k-abc";
const char* const kKeyDigest = "6a9a9e002b00ae2ab5bdb1545a2ea7f8";
const char* const kBoxAsk = "你确定花费6元购买此商品吗?";
const char* const kBoxPaid = "充值成功,所购物品(60钻石)已到账";
const char* const kTimeOut = "支付成功, 应用服务器验证超时";

TEST(RechargeToken, IsTheKeysMd5InLowerCaseHex)
{
    EXPECT_EQ(CRechargeControl::tokenDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CRechargeControl::tokenDigest(kKey), kKeyDigest);
    EXPECT_EQ(CRechargeControl::tokenDigest("x'); DELETE FROM pay_order; --"), "55beadb8ec80457cdb64c08c5121b4af");
}

// One purchase: what the server answers, what the player does, what must follow.
struct FlowCase {
    const char* name;
    int product;
    // The box's answer: "ok", "cancel" or "" (no box expected).
    const char* answer;
    // The fake server's lines beside the login scenario.
    std::vector<std::string> script;
    // Seconds to run after the answer.
    double seconds;
    bool unwritable;
    int creates;
    int verifies;
    bool paid;
    std::vector<std::string> toasts;
    std::vector<std::string> boxes;
    int rows;
    int credits;
    int golden;
};

std::string createReply(const std::string& result)
{
    return "on 170001 reply 170002 text '" + result + " key: \"k-abc\"'";
}

std::string verifyReply(int nth, const std::string& body)
{
    return "on 170003 nth " + std::to_string(nth) + " reply 170004 text '" + body + "' copy appOrderId>appOrderId";
}

const std::string kCreated = createReply("result: 1");

const FlowCase kFlowCases[] = {
    {"box cancel", 5, "cancel", {kCreated}, 2, false, 0, 0, false, {}, {}, 0, 0, 0},
    {"unknown product", 7, "", {kCreated}, 2, false, 0, 0, false, {}, {}, 0, 0, 0},
    {"create 3", 5, "ok", {createReply("result: 3")}, 2, false, 1, 0, false, {"已购买月卡无法购买该产品"}, {}, 0, 0, 0},
    {"create 4",
     5,
     "ok",
     {createReply("result: 4")},
     2,
     false,
     1,
     0,
     false,
     {"已经购买至尊卡无法购买该产品"},
     {},
     0,
     0,
     0},
    {"create 2", 5, "ok", {createReply("result: 2")}, 2, false, 1, 0, false, {"创建商品订单失败"}, {}, 0, 0, 0},
    {"create without result",
     5,
     "ok",
     {"on 170001 reply 170002 -"},
     2,
     false,
     1,
     0,
     false,
     {"创建商品订单失败"},
     {},
     0,
     0,
     0},
    {"row not written", 5, "ok", {kCreated}, 2, true, 1, 0, false, {"创建商品订单失败"}, {}, 0, 0, 0},
    {"verified at the third request",
     5,
     "ok",
     {kCreated, verifyReply(3, "result: 1 golden: 660 vipLevel: 1")},
     20,
     false,
     1,
     3,
     true,
     {},
     {kBoxPaid},
     0,
     1,
     660},
    {"silence", 5, "ok", {kCreated}, 70, false, 1, 13, true, {kTimeOut}, {}, 1, 0, 0},
    {"result 2", 5, "ok", {kCreated, verifyReply(1, "result: 2")}, 20, false, 1, 1, true, {}, {}, 0, 0, 0},
    {"result 3",
     5,
     "ok",
     {kCreated, verifyReply(1, "result: 3 golden: 700 productId: 5")},
     20,
     false,
     1,
     1,
     true,
     {},
     {"充值已成功, 60钻石商品已购买"},
     0,
     1,
     700},
    // The server has not decided: the row stays and the loop asks on to its time-out.
    {"result 4", 5, "ok", {kCreated, verifyReply(1, "result: 4")}, 70, false, 1, 13, true, {kTimeOut}, {}, 1, 0, 0},
    {"result 5", 5, "ok", {kCreated, verifyReply(1, "result: 5")}, 20, false, 1, 1, true, {}, {}, 0, 0, 0},
    {"result 7", 5, "ok", {kCreated, verifyReply(1, "result: 7")}, 70, false, 1, 13, true, {kTimeOut}, {}, 1, 0, 0},
    // The second answer repeats one the order had: no second box, no second credit, and its
    // figures are not taken (they may be older than the player's).
    {"result 1 twice",
     5,
     "ok",
     {kCreated, verifyReply(1, "result: 1 golden: 660"), verifyReply(1, "result: 1 golden: 720")},
     20,
     false,
     1,
     1,
     true,
     {},
     {kBoxPaid},
     0,
     1,
     660},
    {"result 3 twice",
     5,
     "ok",
     {kCreated, verifyReply(1, "result: 3 golden: 700 productId: 5"), verifyReply(1, "result: 3 golden: 760")},
     20,
     false,
     1,
     1,
     true,
     {},
     {"充值已成功, 60钻石商品已购买"},
     0,
     1,
     700},
};

TEST_F(RechargeSessionTest, FlowScenarios)
{
    for (const FlowCase& c : kFlowCases) {
        SCOPED_TRACE(c.name);
        startCase(c.script);
        if (HasFatalFailure()) {
            return;
        }
        const int golden = player()->getGolden();
        CRechargeControl::getInstance()->showCreatePay(c.product);
        runFor(0.5);
        CMessageBox* box = inScene<CMessageBox>();
        if (*c.answer == '\0') {
            EXPECT_EQ(box, nullptr);
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(hasText(box, kBoxAsk));
            if (c.unwritable) {
                // A folder in the database's place: the file cannot be opened, whoever runs this.
                std::filesystem::rename(database(), database() + ".kept");
                std::filesystem::create_directory(database());
            }
            answerBox(c.answer);
        }
        if (c.paid) {
            // From the channel's report on, at the virtual clock's pace.
            ASSERT_TRUE(runUntilAnswered([] { return CRechargeControl::getInstance()->isVerifying(); }));
        }
        runFor(c.seconds, 0.05);
        if (c.unwritable) {
            std::filesystem::remove(database());
            std::filesystem::rename(database() + ".kept", database());
        }

        EXPECT_EQ(framesOf(server, 170001), c.creates);
        EXPECT_EQ(framesOf(server, 170003), c.verifies);
        EXPECT_EQ(payRequests(), c.paid ? 1u : 0u);
        const std::vector<std::string> toasts = shownToasts();
        for (const std::string& toast : c.toasts) {
            EXPECT_NE(std::find(toasts.begin(), toasts.end(), toast), toasts.end()) << toast;
        }
        EXPECT_EQ(toasts.size(), c.toasts.size()) << testing::PrintToString(toasts);
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(CPayOrderTable::count(), c.rows);
        EXPECT_EQ(listener.bodies.size(), static_cast<size_t>(c.credits));
        EXPECT_EQ(player()->getGolden(), c.credits > 0 ? c.golden : golden);
        // The overlay of the paid order goes with the loop.
        EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
        if (c.verifies > 0) {
            const OPPaymentResult first = verifyRequest(1);
            EXPECT_EQ(first.token(), kKeyDigest);
            EXPECT_TRUE(first.has_orderid());
            EXPECT_EQ(first.productid(), 5);
            EXPECT_EQ(first.apporderid(), createRequest(1).apporderid());
            // The driver prints each request it sends, but never the order's credential.
            const std::string printed = outputSinceCase();
            EXPECT_NE(printed.find("send cmd=170003 "), std::string::npos);
            EXPECT_EQ(printed.find(kKeyDigest), std::string::npos);
            EXPECT_EQ(printed.find(kKey), std::string::npos);
        }
        endCase();
    }
}

TEST_F(RechargeSessionTest, TheOrderIdIsMillisecondsThenThePlayerAndNeverRepeats)
{
    // Creates unanswered: nothing is paid meanwhile.
    startCase({});
    ASSERT_FALSE(HasFatalFailure());
    CRechargeControl* control = CRechargeControl::getInstance();
    // The order is made as its request goes out, not when a box opens; only the last box's OK
    // acts, with that box's product.
    control->showCreatePay(5);
    control->showCreatePay(2);
    EXPECT_EQ(control->getAppOrderId(), "");
    engine::cc_timeval before{};
    engine::CCTime::getTimeOfDay(&before, nullptr);
    answerBox("ok");
    runFor(0.5);
    ASSERT_EQ(framesOf(server, 170001), 1);
    const OPCreatePayment request = createRequest(1);
    EXPECT_EQ(request.productid(), 2);
    const std::string first = request.apporderid();
    EXPECT_EQ(control->getAppOrderId(), first);
    const std::string player = std::to_string(this->player()->getPlayerId());
    ASSERT_GT(first.size(), player.size() + 12);
    EXPECT_EQ(first.size(), player.size() + 13);
    EXPECT_EQ(first.substr(first.size() - player.size()), player);
    // The clock's millisecond when it went out, or later when an earlier order of this process
    // took it already.
    const long long millis = std::stoll(first.substr(0, first.size() - player.size()));
    EXPECT_GE(millis, before.tv_sec * 1000LL + before.tv_usec / 1000);

    // Two orders sent in one virtual millisecond still get ids of their own.
    for (int i = 0; i < 2; ++i) {
        control->showCreatePay(5);
        control->onClickMessageBox(CDialog::getDialogId(), CMessageBox::BUTTON_OK);
    }
    runFor(0.3);
    ASSERT_EQ(framesOf(server, 170001), 3);
    const std::string second = createRequest(2).apporderid();
    const std::string third = createRequest(3).apporderid();
    EXPECT_GT(std::stoll(second.substr(0, second.size() - player.size())), millis);
    EXPECT_EQ(std::stoll(third.substr(0, third.size() - player.size())),
              std::stoll(second.substr(0, second.size() - player.size())) + 1);
}

TEST_F(RechargeSessionTest, UnfinishedOrdersGoOneEvery15Seconds)
{
    startCase({"on 170003 reply 170004 text 'result: 2' copy appOrderId>appOrderId"});
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> ids = {orderId("1700000000300"), orderId("1700000000100"), orderId("1700000000200")};
    for (const std::string& id : ids) {
        _PayInfo order;
        order.appOrderId = id;
        order.productId = 5;
        order.token = "t" + id;
        ASSERT_TRUE(CPayOrderTable::save(order));
    }
    // A fresh instance loads them; the main scene's call right after adds nothing.
    CRechargeControl::purgeSharedRechargeControl();
    const double start = now();
    CRechargeControl* control = CRechargeControl::getInstance();
    control->verifyUnfinishedPay();
    control->verifyUnfinishedPay();
    EXPECT_EQ(control->getPendingOrders().size(), 3u);
    // Each request's time is the frame that sent it, read from the driver's send lines.
    std::vector<double> times;
    while (now() - start < 61) {
        pacedStep(0.05);
        while (static_cast<int>(times.size()) < sentCount(170003)) {
            times.push_back(now() - start);
        }
    }
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(times[i], 15.0 * (i + 1), 0.3) << i;
        EXPECT_EQ(verifyRequest(static_cast<int>(i) + 1).apporderid(), ids[i]);
        EXPECT_EQ(verifyRequest(static_cast<int>(i) + 1).token(), CRechargeControl::tokenDigest("t" + ids[i]));
    }
    EXPECT_FALSE(control->isWaitingForUnfinished());
    EXPECT_EQ(framesOf(server, 170003), 3);
    EXPECT_EQ(CPayOrderTable::count(), 0);
}

TEST_F(RechargeSessionTest, AStoredOrderIsAskedAgainUntilAnAnswerNamesIt)
{
    struct Case {
        const char* name;
        // The server's lines for the first request; the second is answered paid.
        std::vector<std::string> first;
        // When the second request goes out, in seconds from the control's start.
        double again;
    };
    const std::string paid = "on 170003 nth 2 reply 170004 text 'result: 1 golden: 660' copy appOrderId>appOrderId";
    const Case cases[] = {
        // Two turns of the loop without an answer: asked again.
        {"unanswered", {}, 45.0},
        // Not decided yet: asked again at the loop's next turn.
        {"result 4", {"on 170003 nth 1 reply 170004 text 'result: 4' copy appOrderId>appOrderId"}, 30.0},
        {"result 7", {"on 170003 nth 1 reply 170004 text 'result: 7' copy appOrderId>appOrderId"}, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> script = c.first;
        script.push_back(paid);
        startCase(script);
        ASSERT_FALSE(HasFatalFailure());
        _PayInfo order;
        order.appOrderId = orderId("1700000000300");
        order.productId = 5;
        order.token = "t300";
        ASSERT_TRUE(CPayOrderTable::save(order));
        CRechargeControl::purgeSharedRechargeControl();
        const double start = now();
        CRechargeControl* control = CRechargeControl::getInstance();
        control->registerDelegate(&listener);
        std::vector<double> times;
        while (now() - start < 61) {
            pacedStep(0.05);
            while (static_cast<int>(times.size()) < sentCount(170003)) {
                times.push_back(now() - start);
            }
        }
        // Answered, never more.
        ASSERT_EQ(times.size(), 2u);
        EXPECT_NEAR(times[0], 15.0, 0.3);
        EXPECT_NEAR(times[1], c.again, 0.3);
        EXPECT_EQ(verifyRequest(2).apporderid(), order.appOrderId);
        EXPECT_EQ(CPayOrderTable::count(), 0);
        EXPECT_EQ(listener.bodies.size(), 1u);
        EXPECT_FALSE(control->isWaitingForUnfinished());
        endCase();
    }
}

TEST_F(RechargeSessionTest, TheOrderBeingPaidIsNotQueuedAndAResultDropsItsPendingEntry)
{
    startCase({kCreated});
    ASSERT_FALSE(HasFatalFailure());
    _PayInfo old;
    old.appOrderId = orderId("1700000000999");
    old.productId = 2;
    ASSERT_TRUE(CPayOrderTable::save(old));
    CRechargeControl* control = CRechargeControl::getInstance();
    control->showCreatePay(5);
    runFor(0.2);
    answerBox("ok");
    ASSERT_TRUE(runUntilAnswered([] { return CRechargeControl::getInstance()->isVerifying(); }));
    // The order is created under the loading overlay; its verification goes without one. A
    // re-login resends neither.
    const std::string printed = outputSinceCase();
    EXPECT_NE(printed.find("send cmd=170001 overlay=1 resend=0 "), std::string::npos);
    EXPECT_NE(printed.find("send cmd=170003 overlay=0 resend=0 "), std::string::npos);
    control->verifyUnfinishedPay();
    ASSERT_EQ(control->getPendingOrders().size(), 1u);
    EXPECT_EQ(control->getPendingOrders().front().appOrderId, old.appOrderId);
    // A final answer about the older order removes it and its pending entry, and leaves the
    // loop of the paid one running.
    OPPaymentResultRet result;
    result.set_result(2);
    result.set_apporderid(old.appOrderId);
    server.push(10012, result);
    runFor(6, 0.05);
    EXPECT_TRUE(control->getPendingOrders().empty());
    EXPECT_TRUE(control->isVerifying());
    EXPECT_EQ(CPayOrderTable::count(), 1);
}

TEST_F(RechargeSessionTest, APushForAnOrderWithoutRowCreditsWithoutABox)
{
    startCase({});
    ASSERT_FALSE(HasFatalFailure());
    CRechargeControl::getInstance()->registerDelegate(&listener);
    CRechargeControl::getInstance()->registerDelegate(&second);
    OPPaymentResultRet result;
    result.set_result(1);
    result.set_apporderid("17000000000001");
    result.set_golden(999);
    server.push(10012, result);
    ASSERT_TRUE(runUntil([&] { return !second.bodies.empty(); }, testsupport::kWaitSeconds));
    runFor(0.5);
    EXPECT_EQ(player()->getGolden(), 999);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(listener.bodies, std::vector<std::string>{result.SerializeAsString()});
    EXPECT_EQ(second.order, 2);
    // Absent fields are no news: the VIP level is left alone.
    EXPECT_EQ(player()->getVipLevel(), vipBefore);
}

TEST_F(RechargeSessionTest, HostileValuesAreStoredAsTheyCameAndRemoveNothing)
{
    const std::string key = "x'); DELETE FROM pay_order; --";
    content->setPayCode(5);
    startCase({"on 170001 reply 170002 text 'result: 1 key: \"" + key + "\"'"});
    ASSERT_FALSE(HasFatalFailure());
    _PayInfo other;
    other.appOrderId = "17000000000042";
    ASSERT_TRUE(CPayOrderTable::save(other));
    CRechargeControl* control = CRechargeControl::getInstance();
    control->showCreatePay(5);
    runFor(0.2);
    answerBox("ok");
    // The channel refuses: nothing reports, the row waits for the server.
    ASSERT_TRUE(runUntilAnswered([&] { return payRequests() == 1; }));
    runFor(0.5);
    const std::string id = control->getAppOrderId();
    _PayInfo stored;
    ASSERT_TRUE(CPayOrderTable::find(id, stored));
    EXPECT_EQ(stored.token, key);
    EXPECT_EQ(stored.channelOrderId, "");
    EXPECT_EQ(CPayOrderTable::count(), 2);

    const std::string channelText = "ch'\"; DROP TABLE pay_order; --";
    control->onGotSDKPayInfo(0, channelText, id);
    ASSERT_TRUE(CPayOrderTable::find(id, stored));
    EXPECT_EQ(stored.channelOrderId, channelText);
    EXPECT_EQ(stored.token, key);
    ASSERT_TRUE(runUntil([&] { return framesOf(server, 170003) == 1; }, testsupport::kWaitSeconds));
    EXPECT_EQ(verifyRequest(1).token(), "55beadb8ec80457cdb64c08c5121b4af");
    EXPECT_EQ(verifyRequest(1).orderid(), channelText);

    OPPaymentResultRet result;
    result.set_result(2);
    result.set_apporderid("' OR '1'='1");
    server.push(10012, result);
    runFor(6, 0.05);
    EXPECT_EQ(CPayOrderTable::count(), 2);
    EXPECT_TRUE(control->isVerifying());
}

// Rows of "user.db" are the device's, not the role's: another role (maybe on another server, which
// never made the order and would answer it failed) must not ask about them, and they wait for
// their own role. Near miss: a player id that ends with the signed-in one's.
TEST_F(RechargeSessionTest, AnotherRolesStoredOrdersWaitForThatRole)
{
    const std::string failed = "on 170003 reply 170004 text 'result: 2' copy appOrderId>appOrderId";
    startCase({failed});
    ASSERT_FALSE(HasFatalFailure());
    const long long otherRole = 4242;
    const std::string mine = orderId("1700000000501");
    const std::string other = orderId("1700000000502", otherRole);
    const std::string longer = orderId("1700000000503", std::stoll("1" + std::to_string(player()->getPlayerId())));
    for (const std::string& id : {mine, other, longer}) {
        _PayInfo order;
        order.appOrderId = id;
        order.productId = 5;
        ASSERT_TRUE(CPayOrderTable::save(order));
    }
    CRechargeControl::purgeSharedRechargeControl();
    CRechargeControl* control = CRechargeControl::getInstance();
    ASSERT_EQ(control->getPendingOrders().size(), 1u);
    EXPECT_EQ(control->getPendingOrders().front().appOrderId, mine);
    runFor(16, 0.05);
    ASSERT_EQ(framesOf(server, 170003), 1);
    EXPECT_EQ(verifyRequest(1).apporderid(), mine);
    _PayInfo found;
    EXPECT_FALSE(CPayOrderTable::find(mine, found));
    EXPECT_EQ(CPayOrderTable::count(), 2);

    // The other role signs in (on a server of its own): its order, and only it, is asked.
    CLoginNetworkControl::getInstance()->logOff();
    fakenet::FakeGameServer otherServer{std::chrono::minutes(5)};
    std::string error;
    ASSERT_TRUE(fakenet::applyScript("scenario login\n" + failed + "\n", otherServer, error)) << error;
    fakenet::LoginScenario scenario;
    ASSERT_TRUE(fakenet::addPlayerField(scenario, "playerId", std::to_string(otherRole), error)) << error;
    enterGame(otherServer, scenario);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(player()->getPlayerId(), otherRole);
    control = CRechargeControl::getInstance();
    ASSERT_EQ(control->getPendingOrders().size(), 1u);
    EXPECT_EQ(control->getPendingOrders().front().appOrderId, other);
    runFor(16, 0.05);
    ASSERT_EQ(framesOf(otherServer, 170003), 1);
    OPPaymentResult asked;
    for (const auto& f : otherServer.frames()) {
        if (f.commandId == 170003) {
            asked.ParsePartialFromString(f.body);
        }
    }
    EXPECT_EQ(asked.apporderid(), other);
    std::vector<std::string> left;
    for (const _PayInfo& row : CPayOrderTable::loadAll()) {
        left.push_back(row.appOrderId);
    }
    EXPECT_EQ(left, std::vector<std::string>{longer});
    endCase();
}

TEST_F(RechargeSessionTest, ThePushHostAndLogOffReachTheControl)
{
    startCase({});
    ASSERT_FALSE(HasFatalFailure());
    _PayInfo order;
    order.appOrderId = orderId("1700000000077");
    ASSERT_TRUE(CPayOrderTable::save(order));
    OPPaymentResultRet result;
    result.set_result(3);
    result.set_apporderid(orderId("1700000000078"));
    CScenePushHost::sharedHost()->processPayResult(result.SerializeAsString());
    EXPECT_EQ(listener.bodies.size(), 1u);
    CRechargeControl* before = CRechargeControl::getInstance();
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(170004), static_cast<CNetworkDataDelegate*>(before));
    // A purge with a running loop: the successor keeps its replies when the old one goes.
    before->verifyUnfinishedPay();
    ASSERT_TRUE(before->isWaitingForUnfinished());
    CRechargeControl::purgeSharedRechargeControl();
    CRechargeControl* after = CRechargeControl::getInstance();
    runFor(1);
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(170002), static_cast<CNetworkDataDelegate*>(after));
    EXPECT_EQ(CNetworkCenter::getInstance()->getDataDelegate(170004), static_cast<CNetworkDataDelegate*>(after));
    EXPECT_EQ(CPaymentControl::getInstance()->getDelegate(), nullptr);
}

} // namespace
