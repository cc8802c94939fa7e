#ifndef CLASSES_CHANNEL_PAYMENTCONTROL_H
#define CLASSES_CHANNEL_PAYMENTCONTROL_H

#include "base_nodes/CCNode.h"

#include <string>
#include <vector>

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

// Hears a channel payment's result; 0 means paid. `orderId` is the order the channel was asked
// to pay (`_productInfo::orderId`) as the channel names it in its report: a report is about that
// order, not about the last one handed over.
class CPaymentControlDelegate {
public:
    virtual ~CPaymentControlDelegate() = default;
    virtual void onGotSDKPayInfo(int code, std::string text, std::string orderId) = 0;
};

// Starts channel payments and delivers recorded results from a 0.1 s poll, outside the SDK's
// callback. Only a success is recorded; failures are the SDK's log lines. The delegate is not
// owned: one that goes away while the poll may run withdraws itself with removeDelegate.
// Main thread only.
class CPaymentControl : public engine::CCNode {
public:
    static constexpr int kPlatformId = 10007;
    static constexpr float kPollSeconds = 0.1f;
    // Results recorded between two polls; more are dropped with a log line.
    static constexpr size_t kMaxResults = 16;

    static CPaymentControl* getInstance();

    void doPay(CPaymentControlDelegate* delegate, _productInfo info);
    // A result for the order `orderId`, delivered at the next poll (started if it is not
    // running); a second one for the same order before then takes the first one's place.
    void doPayResult(int code, std::string text, std::string orderId);
    // The poll.
    void update(float dt) override;

    // Clears the delegate when it is this one.
    void removeDelegate(CPaymentControlDelegate* delegate);
    CPaymentControlDelegate* getDelegate() const { return m_pDelegate; }
    bool isPolling() const { return m_bPolling; }
    bool hasResult() const { return !m_results.empty(); }

private:
    struct Result {
        int code = -1;
        std::string text;
        std::string orderId;
    };

    CPaymentControl() = default;

    CPaymentControlDelegate* m_pDelegate = nullptr;
    std::vector<Result> m_results;
    bool m_bPolling = false;
};

#endif
