// Replies that come late, twice, damaged or for another order must never turn into money paid
// twice or paid under an order the server did not make: a table of such answers to the
// recharge requests from the fake game server (a late answer beside a newer request, an earlier
// answer sent again, the server's push before the channel's report, answers naming no order
// while both verification loops ask), recovery of unverified orders within one session (a
// dropped link, a verification that timed out), the channel's report paired with the order it
// was asked to pay, and a stored row that outlives its final answer.

#include "GameSession.h"
#include "RechargeFixture.h"

#include "Recharge/PayOrderTable.h"
#include "Recharge/RechargeControl.h"

#include "Channel/ChannelSdk.h"
#include "Channel/RootViewController.h"
#include "Pay.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using clienttest::RechargeSessionTest;
using CRechargeControlSpace::_PayInfo;

const char* const kVerifyTimedOut = "支付成功, 应用服务器验证超时";
const char* const kPaidBox = "充值成功,所购物品(60钻石)已到账";
const char* const kCreateTimedOut = "网络异常(170001)，请重新登录游戏。";

std::string orderAnswer(const std::string& key)
{
    return "reply 170002 text 'result: 1 key: \"" + key + "\"'";
}

// Holds the channel's answers: the test reports each payment when it chooses.
class HoldingChannel : public CChannelSdk {
public:
    void exchangeGoods(int, const std::string&, const std::string&, const std::string& roleId, int) override
    {
        roles.push_back(roleId);
    }
    std::vector<std::string> roles;
};

// The recharge tests on a session of their own, as the runs below are long.
class RechargeLateAnswer : public RechargeSessionTest {
public:
    // For the steps of a table row.
    using RechargeSessionTest::listener;
    using RechargeSessionTest::runFor;
    using RechargeSessionTest::runUntil;
    using RechargeSessionTest::runUntilAnswered;
    using RechargeSessionTest::sceneChild;
    using RechargeSessionTest::server;
    std::string orderOf(int purchase) const { return createRequest(purchase).apporderid(); }
    int verifies() { return framesOf(server, 170003); }
    // The server pushes a credited result that names no order.
    void pushUnnamedPaid(int golden)
    {
        OPPaymentResultRet paid;
        paid.set_result(1);
        paid.set_golden(golden);
        server.push(10012, paid);
        runFor(2, 0.05);
    }
    // The channel of a row that holds its reports, or null.
    HoldingChannel* holding = nullptr;

protected:
    // The player picks the product and confirms its price.
    void buy(int product)
    {
        CRechargeControl::getInstance()->showCreatePay(product);
        runFor(0.3);
        answerBox("ok");
    }

    // The channel's bills since the case began: the role of each is the order it pays.
    std::vector<std::string> paidOrders() const
    {
        if (holding != nullptr) {
            return holding->roles;
        }
        std::vector<std::string> orders;
        for (const auto& request : content->requests()) {
            if (request.target != "/channel/pay") {
                continue;
            }
            const size_t at = request.body.find("role=");
            const size_t end = request.body.find('\n', at);
            orders.push_back(at == std::string::npos ? "?" : request.body.substr(at + 5, end - at - 5));
        }
        return orders;
    }

    // Frames for at least `wallSeconds` of real time and `virtualSeconds` of the virtual clock:
    // time for a second answer or a second payment to show up if one is coming.
    void settle(double wallSeconds, double virtualSeconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        const double until = now() + virtualSeconds;
        while (std::chrono::steady_clock::now() < end || now() < until) {
            frame(0.05);
        }
    }

    // The server's lines in place of the current ones; its counts of requests go on.
    void rescript(const std::vector<std::string>& lines)
    {
        std::string script = "scenario login\n";
        for (const std::string& line : lines) {
            script += line + "\n";
        }
        server.clearScript();
        std::string error;
        ASSERT_TRUE(fakenet::applyScript(script, server, error)) << error;
    }

    // 170003 requests since the case began that name the order.
    int verifiesOf(const std::string& appOrderId)
    {
        int n = 0;
        for (int i = 1; i <= framesOf(server, 170003); ++i) {
            n += verifyRequest(i).apporderid() == appOrderId;
        }
        return n;
    }
};

// One row: the server's lines, the player's purchases, what the server sends unasked, and what
// must follow.
struct LateCase {
    const char* name;
    std::vector<std::string> script;
    // One purchase per product, in order.
    std::vector<int> products;
    // What happens to the first purchase's create request before anything else: nothing (""),
    // it times out ("timeout"), or the server drops the link and the client logs in again
    // ("drop").
    const char* first;
    // The key of a create answer (result 1) the server sends after the purchases, unasked;
    // null for none.
    const char* unaskedKey;
    // The purchases (from 1) the channel is asked to pay, once each.
    std::vector<int> paid;
    // The purchases whose row stays in `pay_order`, with the key it holds.
    std::vector<std::pair<int, const char*>> rows;
    int boxes;
    // Credited results heard.
    int credits;

    // Rows stored before the case, of the signed-in player: {millisecond part, product, key}; a
    // script's "{stored}" names the first one's order.
    std::vector<std::tuple<const char*, int, const char*>> stored = {};
    // The stored rows (from 0) still there at the end.
    std::vector<int> storedKept = {};
    // Each purchase is paid and its verification has ended before the next one.
    bool settleEach = false;
    // The channel holds its reports: a bill is an order handed to it.
    bool holdChannel = false;
    // Steps after the purchases, before the unasked answer.
    std::function<void(RechargeLateAnswer&)> after = nullptr;
    // The network centre's time-outs of 170001, when not negative; the other toasts, when given.
    int createTimeouts = -1;
    std::vector<std::string> toasts = {};
    std::vector<std::string> boxTexts = {};
};

const LateCase kLateCases[] = {
    // The first answer is taken for the first order, which timed out, and pays nothing; the
    // second pays the second order with its own key.
    {"create answered after its time-out and after the player bought again",
     {"on 170001 nth 2 delay 100", "on 170001 nth 2 " + orderAnswer("k-1"), "on 170001 nth 2 " + orderAnswer("k-2")},
     {5, 2},
     "timeout",
     nullptr,
     {2},
     {{2, "k-2"}},
     0,
     0},
    {"create answered twice",
     {"on 170001 nth 1 " + orderAnswer("k-1"), "on 170001 nth 1 delay 300", "on 170001 nth 1 " + orderAnswer("k-1b")},
     {5},
     "",
     nullptr,
     {1},
     {{1, "k-1"}},
     0,
     0},
    {"create answered after its time-out, nothing else asked", {}, {5}, "timeout", "k-late", {}, {}, 0, 0},
    {"create answer with nothing asked", {}, {}, "", "k-none", {}, {}, 0, 0},
    // The error answer ends the first order; the next reply is the second order's.
    {"create refused by the error answer, then bought again",
     {"on 170001 nth 1 reply 10001 text 'opCode: 170001 errCode: 1'", "on 170001 nth 2 " + orderAnswer("k-2")},
     {5, 2},
     "",
     nullptr,
     {2},
     {{2, "k-2"}},
     0,
     0},
    // result 1, then a key whose bytes end early.
    {"damaged create answer", {"on 170001 reply 170002 0801120a6b"}, {5}, "", nullptr, {}, {}, 0, 0},
    // No answer can come on a new link: the second purchase's answer is its own.
    {"create unanswered when the link drops, then bought again",
     {"on 170001 nth 1 close", "on 170001 nth 2 " + orderAnswer("k-2")},
     {5, 2},
     "drop",
     nullptr,
     {2},
     {{2, "k-2"}},
     0,
     0},
    {"verify answered twice",
     {"on 170001 " + orderAnswer("k-1"),
      "on 170003 nth 1 reply 170004 text 'result: 1 golden: 660' copy appOrderId>appOrderId",
      "on 170003 nth 1 delay 300",
      "on 170003 nth 1 reply 170004 text 'result: 1 golden: 660' copy appOrderId>appOrderId"},
     {5},
     "",
     nullptr,
     {1},
     {},
     1,
     1},
    // Not the order asked about: no box, the row stays, nothing credited.
    {"verify answer naming another order",
     {"on 170001 " + orderAnswer("k-1"),
      "on 170003 nth 1 reply 170004 text 'result: 1 golden: 1 appOrderId: \"1700000000000555\"'"},
     {5},
     "",
     nullptr,
     {1},
     {{1, "k-1"}},
     0,
     0},
    // Without a name the answer is about the order asked: its row goes, its box shows.
    {"verify answered paid without naming the order",
     {"on 170001 " + orderAnswer("k-1"), "on 170003 nth 1 reply 170004 text 'result: 1 golden: 660'"},
     {5},
     "",
     nullptr,
     {1},
     {},
     1,
     1},
    // result 1, golden 10, then an order id whose bytes end early.
    {"damaged verify answer",
     {"on 170001 " + orderAnswer("k-1"), "on 170003 nth 1 reply 170004 0801100a2a05"},
     {5},
     "",
     nullptr,
     {1},
     {{1, "k-1"}},
     0,
     0},
};

std::string withStored(std::string line, const std::string& stored)
{
    const std::string mark = "{stored}";
    const size_t at = line.find(mark);
    return at == std::string::npos ? line : line.replace(at, mark.size(), stored);
}

// The sequences where an answer was once taken for another request.
std::vector<LateCase> lateCases()
{
    std::vector<LateCase> cases(std::begin(kLateCases), std::end(kLateCases));

    // The first order's late answer comes just after the second is asked: the second keeps its
    // overlay and its own time-out, and its answer after that pays nothing either.
    LateCase late = {"a late create answer leaves the next order its overlay and time-out",
                     {"on 170001 nth 2 " + orderAnswer("k-1")},
                     {5, 2},
                     "timeout",
                     "k-2",
                     {},
                     {},
                     0,
                     0};
    late.after = [](RechargeLateAnswer& t) {
        EXPECT_NE(t.sceneChild(SCENSE_NODE_TAG_LOADING), nullptr) << "the second order's overlay";
        t.runFor(17, 0.05);
        EXPECT_EQ(t.sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
    };
    late.createTimeouts = 2;
    cases.push_back(late);

    // The first order is paid and verified; its create answer comes again after the second is
    // asked, then the server refuses the second: the repeat is nobody's answer.
    LateCase repeat = {"an earlier create answer sent again after the next order is asked",
                       {"on 170001 nth 1 " + orderAnswer("k-1"),
                        "on 170003 nth 1 reply 170004 text 'result: 1 golden: 660' copy appOrderId>appOrderId",
                        "on 170001 nth 2 " + orderAnswer("k-1"), "on 170001 nth 2 reply 170002 text 'result: 3'"},
                       {5, 2},
                       "",
                       nullptr,
                       {1},
                       {},
                       1,
                       1};
    repeat.settleEach = true;
    repeat.createTimeouts = 0;
    repeat.toasts = {"已购买月卡无法购买该产品"};
    repeat.boxTexts = {kPaidBox};
    cases.push_back(repeat);

    // The server learns of the payment before the channel reports it: the report that follows
    // stores, asks, greets and credits nothing.
    LateCase pushFirst = {"the server's final push before the channel's report",
                          {"on 170001 " + orderAnswer("k-1"),
                           "on 170003 reply 170004 text 'result: 1 golden: 720' copy appOrderId>appOrderId"},
                          {5},
                          "",
                          nullptr,
                          {1},
                          {},
                          1,
                          1};
    pushFirst.holdChannel = true;
    pushFirst.after = [](RechargeLateAnswer& t) {
        const std::string order = t.orderOf(1);
        ASSERT_EQ(t.holding->roles, std::vector<std::string>{order});
        OPPaymentResultRet paid;
        paid.set_result(1);
        paid.set_golden(660);
        paid.set_apporderid(order);
        t.server.push(10012, paid);
        ASSERT_TRUE(t.runUntil([&] { return !t.listener.bodies.empty(); }, testsupport::kWaitSeconds));
        t.holding->postPayResult(0, order);
        t.runFor(12, 0.05);
        EXPECT_EQ(t.verifies(), 0);
        EXPECT_EQ(CPayOrderTable::count(), 0);
        EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getGolden(), 660);
    };
    pushFirst.boxTexts = {kPaidBox};
    cases.push_back(pushFirst);

    // A stored paid order and a new one are asked about at once; the answers name no order. The
    // stored one is paid ("1"), the new one undecided ("4"): each answer is its own request's.
    LateCase unnamed = {"answers naming no order while both verification loops ask",
                        {"on 170001 " + orderAnswer("k-1"),
                         "on 170003 if appOrderId \"{stored}\" reply 170004 text 'result: 1 golden: 960'",
                         "on 170003 reply 170004 text 'result: 4'"},
                        {5},
                        "",
                        nullptr,
                        {1},
                        {{1, "k-1"}},
                        1,
                        1};
    unnamed.stored = {{"1700000000101", 2, "t-x"}};
    unnamed.after = [](RechargeLateAnswer& t) {
        // Past the unfinished-order loop's first turn and its answer; the new order is asked on.
        t.runFor(20, 0.05);
        EXPECT_TRUE(CRechargeControl::getInstance()->isVerifying());
        EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getGolden(), 960);
    };
    unnamed.boxTexts = {"充值成功,所购物品(300钻石)已到账"};
    cases.push_back(unnamed);

    // A push naming no order while the stored order and the new one both wait for a result:
    // it could be about either, and is taken for neither.
    LateCase pushTwo = {"a push naming no order while two orders wait for a result",
                        {"on 170001 " + orderAnswer("k-1"), "on 170003 reply 170004 text 'result: 4'"},
                        {5},
                        "",
                        nullptr,
                        {1},
                        {{1, "k-1"}},
                        0,
                        0};
    pushTwo.stored = {{"1700000000101", 2, "t-x"}};
    pushTwo.storedKept = {0};
    pushTwo.after = [](RechargeLateAnswer& t) {
        ASSERT_TRUE(t.runUntilAnswered([] { return CRechargeControl::getInstance()->isVerifying(); }));
        t.pushUnnamedPaid(900);
        EXPECT_TRUE(CRechargeControl::getInstance()->isVerifying());
    };
    cases.push_back(pushTwo);

    // The same push while only the new order waits: it is that order's.
    LateCase pushOne = {"a push naming no order while one order waits for a result",
                        {"on 170001 " + orderAnswer("k-1"), "on 170003 reply 170004 text 'result: 4'"},
                        {5},
                        "",
                        nullptr,
                        {1},
                        {},
                        1,
                        1};
    pushOne.after = [](RechargeLateAnswer& t) {
        ASSERT_TRUE(t.runUntilAnswered([] { return CRechargeControl::getInstance()->isVerifying(); }));
        t.pushUnnamedPaid(900);
        EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getGolden(), 900);
    };
    pushOne.boxTexts = {kPaidBox};
    cases.push_back(pushOne);

    // The server tells of a payment by its reply and again by a push, with other figures; the
    // reply, naming no order, has done the new order. The push is not the stored order's answer:
    // that order keeps its row and is greeted and credited for nothing.
    LateCase secondNotice = {"a push naming no order after the reply has done the order",
                             {"on 170001 " + orderAnswer("k-1"),
                              "on 170003 if appOrderId \"{stored}\" reply 170004 text 'result: 4'",
                              "on 170003 reply 170004 text 'result: 1 golden: 660'"},
                             {5},
                             "",
                             nullptr,
                             {1},
                             {},
                             1,
                             1};
    secondNotice.stored = {{"1700000000101", 2, "t-x"}};
    secondNotice.storedKept = {0};
    secondNotice.after = [](RechargeLateAnswer& t) {
        ASSERT_TRUE(t.runUntilAnswered([&] { return t.listener.bodies.size() == 1; }));
        t.pushUnnamedPaid(700);
        EXPECT_EQ(CDataCenter::getInstance()->getPlayerDataCenter()->getGolden(), 660);
    };
    secondNotice.boxTexts = {kPaidBox};
    cases.push_back(secondNotice);

    // The new order's credited answer, naming no order, comes again where the stored order's
    // answer is due: a repeat, not that order's; its own answer ("4") follows and keeps its row.
    LateCase repeatedUnnamed = {"a credited answer naming no order sent again for the stored order's request",
                                {"on 170001 " + orderAnswer("k-1"),
                                 "on 170003 if appOrderId \"{stored}\" reply 170004 text 'result: 1 golden: 660'",
                                 "on 170003 if appOrderId \"{stored}\" reply 170004 text 'result: 4'",
                                 "on 170003 reply 170004 text 'result: 1 golden: 660'"},
                                {5},
                                "",
                                nullptr,
                                {1},
                                {},
                                1,
                                1};
    repeatedUnnamed.stored = {{"1700000000101", 2, "t-x"}};
    repeatedUnnamed.storedKept = {0};
    repeatedUnnamed.after = [](RechargeLateAnswer& t) {
        ASSERT_TRUE(t.runUntilAnswered([&] { return t.listener.bodies.size() == 1; }));
        // Past the unfinished-order loop's first turn, when the stored order is asked.
        t.runFor(17, 0.05);
        EXPECT_EQ(CRechargeControl::getInstance()->getPendingOrders().size(), 1u) << "asked again later";
    };
    repeatedUnnamed.boxTexts = {kPaidBox};
    cases.push_back(repeatedUnnamed);
    return cases;
}

TEST_F(RechargeLateAnswer, EachServerOrderIsPaidAtMostOnceAndOnlyWithItsOwnAnswer)
{
    for (const LateCase& c : lateCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storedIds;
        for (const auto& row : c.stored) {
            storedIds.push_back(orderId(std::get<0>(row)));
        }
        std::vector<std::string> script;
        for (const std::string& line : c.script) {
            script.push_back(storedIds.empty() ? line : withStored(line, storedIds.front()));
        }
        startCase(script);
        if (HasFatalFailure()) {
            return;
        }
        if (c.holdChannel) {
            holding = new HoldingChannel();
            CChannelSdk::install(holding);
            holding->setDelegate(RootViewController::getInstance());
        }
        if (!c.stored.empty()) {
            for (size_t i = 0; i < c.stored.size(); ++i) {
                _PayInfo row;
                row.appOrderId = storedIds[i];
                row.productId = std::get<1>(c.stored[i]);
                row.channelOrderId = "ch-" + std::to_string(i);
                row.token = std::get<2>(c.stored[i]);
                ASSERT_TRUE(CPayOrderTable::save(row));
            }
            // A new session's control finds them.
            CRechargeControl::purgeSharedRechargeControl();
            CRechargeControl::getInstance()->registerDelegate(&listener);
        }
        for (size_t i = 0; i < c.products.size(); ++i) {
            const int connections = server.connectionCount();
            buy(c.products[i]);
            const size_t paidSoFar = static_cast<size_t>(
                std::count_if(c.paid.begin(), c.paid.end(), [&](int n) { return static_cast<size_t>(n) <= i + 1; }));
            const bool paidNow = std::find(c.paid.begin(), c.paid.end(), static_cast<int>(i + 1)) != c.paid.end();
            if (c.settleEach && paidNow) {
                ASSERT_TRUE(runUntilAnswered([&] { return paidOrders().size() >= paidSoFar; }));
                ASSERT_TRUE(runUntil([] { return CRechargeControl::getInstance()->isVerifying(); }, 10.0, 0.05));
                ASSERT_TRUE(runUntil([] { return !CRechargeControl::getInstance()->isVerifying(); }, 10.0, 0.05));
            }
            if (i == 0 && std::string(c.first) == "timeout") {
                // The network centre gives up on the request: its toast, its overlay gone.
                runFor(17, 0.05);
                EXPECT_EQ(sceneChild(SCENSE_NODE_TAG_LOADING), nullptr);
            } else if (i == 0 && std::string(c.first) == "drop") {
                ASSERT_TRUE(runUntil(
                    [&] {
                        return server.connectionCount() > connections && CNetworkCenter::getInstance()->isLoggedIn();
                    },
                    20.0, 0.05));
            }
            runFor(0.3);
        }
        if (c.after) {
            c.after(*this);
            if (HasFatalFailure()) {
                return;
            }
        }
        if (c.unaskedKey != nullptr) {
            OPCreatePaymentRet late;
            late.set_result(1);
            late.set_key(c.unaskedKey);
            server.push(170002, late);
        }
        if (!c.paid.empty()) {
            ASSERT_TRUE(runUntilAnswered([&] { return paidOrders().size() >= c.paid.size(); }));
        }
        settle(1.5, 3.0);

        std::vector<std::string> ordered;
        for (int n = 1; n <= framesOf(server, 170001); ++n) {
            ordered.push_back(createRequest(n).apporderid());
        }
        ASSERT_EQ(ordered.size(), c.products.size());
        std::vector<std::string> expectedPaid;
        for (int n : c.paid) {
            expectedPaid.push_back(ordered[n - 1]);
        }
        EXPECT_EQ(paidOrders(), expectedPaid);

        std::map<std::string, _PayInfo> stored;
        for (const _PayInfo& row : CPayOrderTable::loadAll()) {
            stored[row.appOrderId] = row;
        }
        EXPECT_EQ(stored.size(), c.rows.size() + c.storedKept.size());
        for (int kept : c.storedKept) {
            EXPECT_EQ(stored.count(storedIds[static_cast<size_t>(kept)]), 1u) << "stored row " << kept;
        }
        for (const auto& [n, key] : c.rows) {
            const std::string& id = ordered[n - 1];
            ASSERT_EQ(stored.count(id), 1u) << "purchase " << n;
            EXPECT_EQ(stored[id].token, key);
            EXPECT_EQ(stored[id].productId, c.products[n - 1]);
        }
        // Every verification asks about a paid order, with its own key's digest.
        for (int i = 1; i <= framesOf(server, 170003); ++i) {
            const OPPaymentResult request = verifyRequest(i);
            EXPECT_TRUE(std::find(expectedPaid.begin(), expectedPaid.end(), request.apporderid()) !=
                            expectedPaid.end() ||
                        std::find(storedIds.begin(), storedIds.end(), request.apporderid()) != storedIds.end())
                << request.apporderid();
            for (const auto& [n, key] : c.rows) {
                if (ordered[n - 1] == request.apporderid()) {
                    EXPECT_EQ(request.token(), CRechargeControl::tokenDigest(key));
                }
            }
        }
        EXPECT_EQ(boxTexts().size(), static_cast<size_t>(c.boxes)) << testing::PrintToString(boxTexts());
        if (!c.boxTexts.empty()) {
            EXPECT_EQ(boxTexts(), c.boxTexts);
        }
        // No create is left waiting for an answer.
        EXPECT_EQ(CRechargeControl::getInstance()->getCreatesAsked(), 0u);
        EXPECT_EQ(listener.bodies.size(), static_cast<size_t>(c.credits));
        if (c.createTimeouts >= 0) {
            const std::string out = outputSinceCase();
            int timeouts = 0;
            for (size_t at = out.find(kCreateTimedOut); at != std::string::npos;
                 at = out.find(kCreateTimedOut, at + 1)) {
                ++timeouts;
            }
            EXPECT_EQ(timeouts, c.createTimeouts);
        }
        if (!c.toasts.empty()) {
            EXPECT_EQ(shownToasts(), c.toasts);
        }
        if (holding != nullptr) {
            CChannelSdk::install(new CLocalChannelSdk({"127.0.0.1", content->port(), "demo"}));
            CChannelSdk::sharedInstance()->setDelegate(RootViewController::getInstance());
            holding = nullptr;
        }
        endCase();
    }
}

TEST_F(RechargeLateAnswer, TheChannelsReportPaysOnlyTheOrderItNames)
{
    startCase({"on 170001 nth 1 " + orderAnswer("k-abc"), "on 170001 nth 2 " + orderAnswer("k-def")});
    ASSERT_FALSE(HasFatalFailure());
    auto* channel = new HoldingChannel();
    CChannelSdk::install(channel);
    channel->setDelegate(RootViewController::getInstance());
    // Two orders handed to the channel, neither reported yet.
    buy(5);
    runFor(0.5);
    buy(2);
    runFor(0.5);
    ASSERT_EQ(channel->roles.size(), 2u);
    const std::string first = createRequest(1).apporderid();
    const std::string second = createRequest(2).apporderid();
    EXPECT_EQ(channel->roles, (std::vector<std::string>{first, second}));
    CRechargeControl* control = CRechargeControl::getInstance();
    EXPECT_FALSE(control->isVerifying());

    // The first is reported paid: it, not the last one handed over, is verified.
    channel->postPayResult(0, first);
    runFor(0.5);
    ASSERT_TRUE(control->isVerifying());
    ASSERT_EQ(framesOf(server, 170003), 1);
    EXPECT_EQ(verifyRequest(1).apporderid(), first);
    EXPECT_EQ(verifyRequest(1).productid(), 5);

    // Reports for orders not being paid change nothing: one the channel was never handed, and
    // the first again.
    for (const std::string& other : {std::string("1700000000000999"), first, std::string()}) {
        SCOPED_TRACE(other);
        channel->postPayResult(0, other);
        runFor(0.5);
        EXPECT_EQ(framesOf(server, 170003), 1);
        EXPECT_EQ(control->getVerifyingOrderId(), first);
    }
    EXPECT_EQ(CPayOrderTable::count(), 2);

    // The second: its own verification; the first goes on with the unfinished-order loop.
    channel->postPayResult(0, second);
    runFor(0.5);
    ASSERT_EQ(framesOf(server, 170003), 2);
    EXPECT_EQ(verifyRequest(2).apporderid(), second);
    EXPECT_EQ(verifyRequest(2).productid(), 2);
    EXPECT_EQ(control->getVerifyingOrderId(), second);
    ASSERT_EQ(control->getPendingOrders().size(), 1u);
    EXPECT_EQ(control->getPendingOrders().front().appOrderId, first);
    CChannelSdk::install(nullptr);
    endCase();
}

// The first order's final answer has come, and the verify loop waits for its next tick to end,
// when the second order's payment is reported: the first is done with, not handed on to be asked
// (and credited, and greeted) again.
TEST_F(RechargeLateAnswer, AnOrderAnsweredIsNotAskedAgainWhenTheNextOneIsPaid)
{
    startCase({"on 170001 nth 1 " + orderAnswer("k-abc"), "on 170001 nth 2 " + orderAnswer("k-def"),
               "on 170003 nth 1 reply 170004 text 'result: 3 golden: 700 productId: 5' copy appOrderId>appOrderId"});
    ASSERT_FALSE(HasFatalFailure());
    auto* channel = new HoldingChannel();
    CChannelSdk::install(channel);
    channel->setDelegate(RootViewController::getInstance());
    buy(5);
    runFor(0.5);
    buy(2);
    runFor(0.5);
    ASSERT_EQ(channel->roles.size(), 2u);
    const std::string first = createRequest(1).apporderid();
    const std::string second = createRequest(2).apporderid();
    CRechargeControl* control = CRechargeControl::getInstance();

    channel->postPayResult(0, first);
    runFor(0.3);
    ASSERT_EQ(verifiesOf(first), 1);
    // The answer, with the virtual clock held: the loop's tick must not come first.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (listener.bodies.empty() && std::chrono::steady_clock::now() < end) {
        frame(0.0);
    }
    ASSERT_EQ(listener.bodies.size(), 1u);
    ASSERT_TRUE(control->isVerifying());

    channel->postPayResult(0, second);
    runFor(0.3);
    EXPECT_EQ(control->getVerifyingOrderId(), second);
    EXPECT_TRUE(control->getPendingOrders().empty());
    // Past two turns of the unfinished-order loop: the first was asked once, greeted once.
    runFor(35, 0.05);
    EXPECT_EQ(verifiesOf(first), 1);
    EXPECT_GE(verifiesOf(second), 1);
    EXPECT_EQ(listener.bodies.size(), 1u);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"充值已成功, 60钻石商品已购买"});
    CChannelSdk::install(nullptr);
    endCase();
}

// A stored order is sent while the link drops, and a paid order's verification times out; both
// are verified after the reconnect, by the same control, with no new login.
TEST_F(RechargeLateAnswer, UnverifiedOrdersRecoverWithinTheSession)
{
    const std::string stored = orderId("1700000000101");
    startCase({"on 170001 " + orderAnswer("k-p"), "on 170003 if appOrderId \"" + stored + "\" close"});
    ASSERT_FALSE(HasFatalFailure());
    _PayInfo row;
    row.appOrderId = stored;
    row.productId = 5;
    row.channelOrderId = "ch-a";
    row.token = "t-a";
    ASSERT_TRUE(CPayOrderTable::save(row));
    CRechargeControl::purgeSharedRechargeControl();
    CRechargeControl* control = CRechargeControl::getInstance();
    control->registerDelegate(&listener);
    ASSERT_EQ(control->getPendingOrders().size(), 1u);

    // The purchase: paid, its verifications unanswered.
    buy(5);
    ASSERT_TRUE(runUntilAnswered([&] { return control->isVerifying(); }));
    const std::string paid = createRequest(1).apporderid();

    // 15 s on, the stored order goes out and the server drops the link; the login control
    // reconnects and logs in again.
    ASSERT_TRUE(runUntil([&] { return server.connectionCount() == 2; }, 20.0, 0.05));
    rescript({"on 170003 if appOrderId \"" + stored +
              "\" reply 170004 text 'result: 1 golden: 660' copy "
              "appOrderId>appOrderId"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil([] { return CNetworkCenter::getInstance()->isLoggedIn(); }, 10.0, 0.05));
    EXPECT_EQ(verifiesOf(stored), 1);

    // The paid order's loop gives up; the server answers from then on.
    ASSERT_TRUE(runUntil([&] { return !control->isVerifying(); }, 70.0, 0.05));
    const std::vector<std::string> toasts = shownToasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), kVerifyTimedOut), toasts.end());
    // The loop's requests, but those it could not send while the link was down.
    const int loopAsks = verifiesOf(paid);
    EXPECT_GE(loopAsks, 10);
    EXPECT_LE(loopAsks, 13);
    rescript({"on 170003 reply 170004 text 'result: 1 golden: 720' copy appOrderId>appOrderId"});
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(runUntil([] { return CPayOrderTable::count() == 0; }, 40.0, 0.05))
        << "rows left: " << CPayOrderTable::count();
    runFor(0.5);
    EXPECT_EQ(CRechargeControl::getInstance(), control);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_EQ(verifiesOf(stored), 2);
    EXPECT_EQ(verifiesOf(paid), loopAsks + 1);
    EXPECT_EQ(listener.bodies.size(), 2u);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kPaidBox, kPaidBox}));
    EXPECT_EQ(player()->getGolden(), 720);
    endCase();
}

TEST_F(RechargeLateAnswer, ARowTheFileRefusedToRemoveGoesAtTheNextFinalAnswer)
{
    startCase({"on 170001 " + orderAnswer("k-1")});
    ASSERT_FALSE(HasFatalFailure());
    buy(5);
    ASSERT_TRUE(runUntilAnswered([] { return CRechargeControl::getInstance()->isVerifying(); }));
    const std::string order = createRequest(1).apporderid();
    ASSERT_EQ(CPayOrderTable::count(), 1);

    // A folder in the database's place: the final answer cannot remove the row.
    const std::string db = database();
    std::filesystem::rename(db, db + ".kept");
    std::filesystem::create_directory(db);
    OPPaymentResultRet result;
    result.set_result(2);
    result.set_apporderid(order);
    server.push(10012, result);
    ASSERT_TRUE(runUntil([] { return !CRechargeControl::getInstance()->isVerifying(); }, 10.0, 0.05));
    std::filesystem::remove(db);
    std::filesystem::rename(db + ".kept", db);
    ASSERT_EQ(CPayOrderTable::count(), 1);

    // The next final answer, about any order, takes it away.
    OPPaymentResultRet other;
    other.set_result(5);
    other.set_apporderid("1700000000000777");
    server.push(10012, other);
    ASSERT_TRUE(runUntil([] { return CPayOrderTable::count() == 0; }, testsupport::kWaitSeconds));
    endCase();
}

} // namespace
