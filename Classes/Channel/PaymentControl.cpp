#include "PaymentControl.h"

#include "SDKLoginBridge.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"

#include <algorithm>

using namespace engine;

CPaymentControl* CPaymentControl::getInstance()
{
    // Kept for the life of the process; the scheduler drives it without a scene.
    static CPaymentControl* instance = [] {
        auto* control = new CPaymentControl();
        control->init();
        return control;
    }();
    return instance;
}

void CPaymentControl::doPay(CPaymentControlDelegate* delegate, _productInfo info)
{
    m_pDelegate = delegate;
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(CPaymentControl::update), this,
                                                                   kPollSeconds, false);
    m_bPolling = true;
    SDKLoginBridge::shareInstance()->doPay(info.price, info.serverId, info.orderId, info.serverAddress, info.playerId,
                                           info.productId, kPlatformId, info.productTitle);
}

void CPaymentControl::doPayResult(int code, std::string text, std::string orderId)
{
    auto same = std::find_if(m_results.begin(), m_results.end(),
                             [&](const Result& result) { return result.orderId == orderId; });
    if (same == m_results.end() && m_results.size() >= kMaxResults) {
        CCLog("channel: %zu results wait for the poll; the one for order %s is dropped", m_results.size(),
              orderId.c_str());
        return;
    }
    Result result{code, std::move(text), std::move(orderId)};
    if (same != m_results.end()) {
        *same = std::move(result);
    } else {
        m_results.push_back(std::move(result));
    }
    // Several orders may be with the channel at once: the poll that delivered the first report
    // has stopped, and the next must not wait for another payment to start it again. Scheduling
    // a running poll again keeps the one timer.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(CPaymentControl::update), this,
                                                                   kPollSeconds, false);
    m_bPolling = true;
}

void CPaymentControl::update(float /*dt*/)
{
    if (m_results.empty()) {
        return;
    }
    // Taken before the calls: a delegate that pays again from inside one keeps its new results.
    std::vector<Result> results;
    results.swap(m_results);
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(CPaymentControl::update), this);
    m_bPolling = false;
    for (const Result& result : results) {
        // Looked up for each: a delegate may withdraw from inside its call.
        if (m_pDelegate != nullptr) {
            m_pDelegate->onGotSDKPayInfo(result.code, result.text, result.orderId);
        }
    }
}

void CPaymentControl::removeDelegate(CPaymentControlDelegate* delegate)
{
    if (m_pDelegate == delegate) {
        m_pDelegate = nullptr;
    }
}
