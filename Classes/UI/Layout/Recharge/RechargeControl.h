#ifndef CLASSES_UI_LAYOUT_RECHARGE_RECHARGECONTROL_H
#define CLASSES_UI_LAYOUT_RECHARGE_RECHARGECONTROL_H

#include "Frame/MessageBox.h"
#include "Recharge/PayOrderTable.h"

#include "Channel/PaymentControl.h"
#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "base_nodes/CCNode.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class OPPaymentResultRet;

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

// Hears every credited payment result: the serialised OPPaymentResultRet as it came.
class CRechargeControlDelegate {
public:
    virtual ~CRechargeControlDelegate() = default;
    virtual void processPayResult(const std::string& body) = 0;
};

// One recharge from the product to the credited diamonds: price box, the server's order
// (170001/170002), the channel's payment, the stored row of `pay_order`, and the server's
// verification (170003 at once and every 5 s up to 60 s; results by 170004 or push 10012).
// An order is stored before the payment starts and stays until the server gives it a final
// answer, so a crash at any step leaves it for the unfinished-order loop.
//
// Money moves only on an answer that belongs to the order. 170002 names no order, but one link
// answers in the order it was asked: the network centre pairs each answer (or error answer) with
// the oldest unanswered request of its id, and every create sent on the current link is kept
// under its request's number. A create that timed out stays in its place, marked, so that its
// late answer pays nothing and shifts nothing; an answer whose key an earlier order took is a
// repeat, and leaves the request it was paired with waiting for its own; a new link forgets them
// all. The channel's report names the order it paid. A payment result names its order; without a
// name, a reply is about the order its request asked about, and a push about the one order that
// awaits a result, if only one does and none is done yet (the push may be the server's second
// word about a done one). Once an order has its final answer it is done: a repeat of
// the answer, or a channel report coming after it, credits, greets, stores and asks nothing. A
// stored order stays with the unfinished-order loop until a final answer names it: asked again
// when the link goes, when its request goes unanswered for two turns of the loop or is answered
// undecided, and after a verify loop gave up. Stored orders of another role wait for that role's
// session.
//
// A node never added to the scene: a scheduler target and a callback receiver. Process-wide,
// created on first use and purged at log-off. Listeners and the message box hold plain views of
// it; it owns none of them. Main thread only.
class CRechargeControl : public engine::CCNode,
                         public CNetworkDataDelegate,
                         public CMessageBoxDelegate,
                         public CPaymentControlDelegate,
                         public CNotificationDelegate {
public:
    static constexpr int kCreateRequest = 170001;
    static constexpr int kCreateReply = 170002;
    static constexpr int kVerifyRequest = 170003;
    static constexpr int kVerifyReply = 170004;
    static constexpr int kResultPush = 10012;
    // Requests kept per link; orders handed to the channel and not yet reported; orders done,
    // keys and credited answers taken in a session (the oldest go first).
    static constexpr size_t kMaxAsked = 64;
    static constexpr size_t kMaxPaying = 16;
    static constexpr size_t kMaxRemembered = 256;

    static CRechargeControl* getInstance();
    static void purgeSharedRechargeControl();
    // The instance when one exists; never creates one.
    static CRechargeControl* existingInstance();

    // Named steps of a purchase for a test driver that stops the process at one of them; empty
    // (the default) does nothing.
    typedef std::function<void(const char* mark)> Checkpoint;
    static void setCheckpoint(Checkpoint checkpoint);
    // Their names, in the order a purchase passes them.
    static constexpr const char* kCheckpoints[] = {
        "pay.box",     "pay.create_sent", "pay.create_reply", "pay.stored", "pay.paying",  "pay.paid",
        "pay.updated", "pay.verify",      "pay.timeout",      "pay.result", "pay.removed", "pay.credited"};

    ~CRechargeControl() override;

    void registerDelegate(CRechargeControlDelegate* delegate);
    void unregisterDelegate(CRechargeControlDelegate* delegate);

    void showCreatePay(int productId);
    void verifyUnfinishedPay();
    // A payment result the server pushed (10012), or any result body: applied to the order it
    // names, or without a name to the one order awaiting a result while none has been done with.
    void processPayResult(const std::string& body);
    // The server answered the request with an error instead of its reply (push handler).
    void requestRefused(int requestId);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void sendNeworkDataFailed(int commandId) override;
    void onGotSDKPayInfo(int status, std::string text, std::string appOrderId) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    // A login completed (the first, or again after a reconnect): stored orders go out again.
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // Timer selectors.
    void verifyPayUpdate(float dt);
    void updateVerifyUnfinishedPay(float dt);

    // What tests look at.
    // The last order sent to the server to be created.
    const std::string& getAppOrderId() const { return m_strAppOrderId; }
    const std::deque<CRechargeControlSpace::_PayInfo>& getPendingOrders() const { return m_pendingOrders; }
    bool isVerifying() const { return m_bVerifying; }
    // The order has had its final answer in this session.
    bool isFinished(const std::string& appOrderId) const;
    const std::string& getVerifyingOrderId() const { return m_verifyOrder.appOrderId; }
    bool isWaitingForUnfinished() const { return m_bUnfinishedScheduled; }
    size_t getDelegateCount() const { return m_delegates.size(); }
    // Create requests of the current link still waiting for their answer (timed-out ones too).
    size_t getCreatesAsked();

    // The request's token: MD5 of the key as 32 lower-case hex characters.
    static std::string tokenDigest(const std::string& key);

private:
    // One request sent on the current link and not yet answered.
    struct _AskedOrder {
        CRechargeControlSpace::_PayInfo order;
        // The network centre's number of the request.
        unsigned long request = 0;
        // A create that timed out: its answer may still come and takes its place, but pays
        // nothing.
        bool dropped = false;
        // The unfinished-order loop's turn that asked about it.
        int turn = 0;
    };

    CRechargeControl();

    std::string _generateAppOrderId();
    void sendCreatePay(int productId);
    void _processCreateOrderResult(const std::string& body);
    void _processVerifyReply(const std::string& body);
    // Applies a read result about `appOrderId` (empty: none known).
    void _applyPayResult(const OPPaymentResultRet& reply, const std::string& body, const std::string& appOrderId);
    // The order a verification request of this link asked about; empty when `request` is none.
    std::string _verifiedBy(unsigned long request) const;
    // The request is answered: it and the older ones (whose answers came in their turn) go.
    void _takeVerifyRequest(unsigned long request);
    // Orders of the signed-in player that wait for a payment result.
    std::vector<std::string> _ordersAwaitingResult();
    // A final answer came: the order is done with.
    void _finish(const std::string& appOrderId);
    // The order an identical credited answer was taken for, or empty.
    std::string _creditedOrderOf(const std::string& body) const;
    bool getPayInfoByAppOrderId(const std::string& appOrderId, CRechargeControlSpace::_PayInfo& order);
    void removePayInfoByAppOrderId(const std::string& appOrderId);
    void _retryUnremovedRows();
    // `unfinished`: for the unfinished-order loop, which waits for its answer. False when
    // nothing went out.
    bool sendPayResultRequest(const CRechargeControlSpace::_PayInfo& order, bool unfinished);
    void startVerifyPayListenter();
    void _stopVerify();
    bool savePayInfo();
    void _credit(const OPPaymentResultRet& reply, const std::string& body);
    // Sends when the link is up and logged in: the request's number, 0 when nothing went out.
    unsigned long _send(int commandId, google::protobuf::Message& request, bool showLoading);
    // Forgets the requests of a link that is gone: no answer to them can come on another.
    void _forgetOldLink();
    // The order goes (back) to the unfinished-order loop unless it is already waiting or in hand.
    void _requeue(const CRechargeControlSpace::_PayInfo& order);
    void _scheduleUnfinished();
    // The verify loop asks about the order and has no final answer for it yet.
    bool _isUnderVerify(const std::string& appOrderId) const;
    // The order is handed to the channel, under the verify loop, or asked about on this link.
    bool _isInFlight(const std::string& appOrderId) const;
    bool _isPending(const std::string& appOrderId) const;
    bool _isAsked(const std::string& appOrderId) const;
    // The order is one of those above, waits for the unfinished-order loop, or has a row.
    bool _isOurs(const std::string& appOrderId);

    bool isExistRechargeDelegate(CRechargeControlDelegate* delegate) const;
    void _pushRechargeControlDelegate(CRechargeControlDelegate* delegate);
    void _removeRechargeControlDelegate(CRechargeControlDelegate* delegate);
    void _notifyRechargeControlDelegate(const std::string& body);

    int m_nProductId = 0;
    std::string m_strAppOrderId;
    std::string m_strChannelOrderId;
    std::string m_strOrderKey;
    unsigned long m_lConfirmBoxId = 0;
    int m_nVerifyElapsed = 0;
    bool m_bVerifyFinished = false;
    std::deque<CRechargeControlSpace::_PayInfo> m_pendingOrders;
    std::vector<CRechargeControlDelegate*> m_delegates;
    const int m_nVerifyInterval = 5;
    const int m_nVerifyTimeout = 60;
    const int m_nUnfinishedInterval = 15;

    // Orders handed to the channel and not yet reported, oldest first; and the one the verify
    // loop asks about. Their own copies, so that a second purchase does not change them.
    std::deque<CRechargeControlSpace::_PayInfo> m_payingOrders;
    CRechargeControlSpace::_PayInfo m_verifyOrder;
    bool m_bVerifying = false;
    // The paid order's row could not be written: the loop's ticks try again.
    bool m_bVerifyOrderUnsaved = false;
    bool m_bUnfinishedScheduled = false;

    // Requests of the current link (`m_askedLink`, the network centre's link number), oldest
    // first: creates, and the unfinished-order loop's verifications still without an answer.
    std::deque<_AskedOrder> m_createsAsked;
    std::deque<_AskedOrder> m_unfinishedAsked;
    // Every verification request of the current link not yet answered (both loops), oldest first:
    // a reply that names no order is about the one its request asked about.
    std::deque<_AskedOrder> m_verifiesAsked;
    // Orders with their final answer, create keys taken, and credited answers with their order,
    // in this session.
    std::deque<std::string> m_finishedOrders;
    std::deque<std::string> m_takenKeys;
    std::deque<std::pair<std::string, std::string>> m_creditedAnswers;
    unsigned int m_askedLink = 0;
    int m_nUnfinishedTurn = 0;
    // Rows a final answer should have removed but the file refused; tried again at the next one.
    std::vector<std::string> m_unremovedRows;
};

#endif
