#ifndef CLASSES_CHANNEL_PAYMENTCONTROL_H
#define CLASSES_CHANNEL_PAYMENTCONTROL_H

#include "base_nodes/CCNode.h"

#include <string>

// The order the recharge control hands to the channel after the game server created it.
struct _productInfo {
    int productId = 0;
    // Hundredths of the currency unit.
    int price = 0;
    long long playerId = 0;
    std::string productTitle;
    std::string playerName;
    // The app order id the recharge control made for this purchase.
    std::string orderId;
    std::string serverAddress;
    // Decimal text.
    std::string serverId;
    std::string serverName;
    // Decimal text.
    std::string playerLevel;
};

// Hears a channel payment's result; 0 means paid.
class CPaymentControlDelegate {
public:
    virtual ~CPaymentControlDelegate() = default;
    virtual void onGotSDKPayInfo(int code, std::string text) = 0;
};

// Starts channel payments and delivers a recorded result from a 0.1 s poll, outside the SDK's
// callback. Only a success is recorded; failures are the SDK's log lines. The delegate is not
// owned: one that goes away while the poll may run withdraws itself with removeDelegate.
// Main thread only.
class CPaymentControl : public engine::CCNode {
public:
    static constexpr int kPlatformId = 10007;
    static constexpr float kPollSeconds = 0.1f;

    static CPaymentControl* getInstance();

    void doPay(CPaymentControlDelegate* delegate, _productInfo info);
    void doPayResult(int code, std::string text);
    // The poll.
    void update(float dt) override;

    // Clears the delegate when it is this one.
    void removeDelegate(CPaymentControlDelegate* delegate);
    CPaymentControlDelegate* getDelegate() const { return m_pDelegate; }
    bool isPolling() const { return m_bPolling; }
    bool hasResult() const { return m_bHasResult; }

private:
    CPaymentControl() = default;

    CPaymentControlDelegate* m_pDelegate = nullptr;
    bool m_bHasResult = false;
    int m_nResultCode = -1;
    std::string m_strResultText;
    bool m_bPolling = false;
};

#endif
