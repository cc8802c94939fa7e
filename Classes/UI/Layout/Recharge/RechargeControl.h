#ifndef CLASSES_UI_LAYOUT_RECHARGE_RECHARGECONTROL_H
#define CLASSES_UI_LAYOUT_RECHARGE_RECHARGECONTROL_H

#include "Frame/MessageBox.h"
#include "Recharge/PayOrderTable.h"

#include "Channel/PaymentControl.h"
#include "Network/NetworkCenter.h"

#include "base_nodes/CCNode.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class OPPaymentResultRet;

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
// answer, so a crash at any step leaves it for the next login's unfinished-order loop.
//
// A node never added to the scene: a scheduler target and a callback receiver. Process-wide,
// created on first use and purged at log-off. Listeners and the message box hold plain views of
// it; it owns none of them. Main thread only.
class CRechargeControl : public engine::CCNode,
                         public CNetworkDataDelegate,
                         public CMessageBoxDelegate,
                         public CPaymentControlDelegate {
public:
    static constexpr int kCreateRequest = 170001;
    static constexpr int kCreateReply = 170002;
    static constexpr int kVerifyRequest = 170003;
    static constexpr int kVerifyReply = 170004;
    static constexpr int kResultPush = 10012;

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
    void processPayResult(const std::string& body);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onGotSDKPayInfo(int status, std::string text) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;

    // Timer selectors.
    void verifyPayUpdate(float dt);
    void updateVerifyUnfinishedPay(float dt);

    // What tests look at.
    const std::string& getAppOrderId() const { return m_strAppOrderId; }
    const std::deque<CRechargeControlSpace::_PayInfo>& getPendingOrders() const { return m_pendingOrders; }
    bool isVerifying() const { return m_bVerifying; }
    bool isWaitingForUnfinished() const { return m_bUnfinishedScheduled; }
    size_t getDelegateCount() const { return m_delegates.size(); }

    // The request's token: MD5 of the key as 32 lower-case hex characters.
    static std::string tokenDigest(const std::string& key);

private:
    CRechargeControl();

    std::string _generateAppOrderId();
    void sendCreatePay(int productId);
    void _processCreateOrderResult(const std::string& body);
    bool getPayInfoByAppOrderId(const std::string& appOrderId, CRechargeControlSpace::_PayInfo& order);
    void removePayInfoByAppOrderId(const std::string& appOrderId);
    void sendPayResultRequest(const CRechargeControlSpace::_PayInfo& order);
    void startVerifyPayListenter();
    void _stopVerify();
    bool savePayInfo();
    void _credit(const OPPaymentResultRet& reply, const std::string& body);
    // The order handed to the channel or under the verify loop: not queued again.
    bool _isInFlight(const std::string& appOrderId) const;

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

    // The order handed to the channel (empty app order id: none) and the one the verify loop
    // asks about: their own copies, so that a second purchase does not change them.
    CRechargeControlSpace::_PayInfo m_payingOrder;
    CRechargeControlSpace::_PayInfo m_verifyOrder;
    bool m_bVerifying = false;
    // The paid order's row could not be written: the loop's ticks try again.
    bool m_bVerifyOrderUnsaved = false;
    bool m_bUnfinishedScheduled = false;
};

#endif
