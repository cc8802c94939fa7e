#include "PaymentControl.h"

#include "SDKLoginBridge.h"

#include "CCDirector.h"
#include "CCScheduler.h"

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

void CPaymentControl::doPayResult(int code, std::string text)
{
    m_nResultCode = code;
    m_strResultText = std::move(text);
    m_bHasResult = true;
}

void CPaymentControl::update(float /*dt*/)
{
    if (!m_bHasResult) {
        return;
    }
    // Cleared before the call: a delegate that pays again from inside it keeps its new result.
    m_bHasResult = false;
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(CPaymentControl::update), this);
    m_bPolling = false;
    if (m_pDelegate != nullptr) {
        m_pDelegate->onGotSDKPayInfo(m_nResultCode, m_strResultText);
    }
}

void CPaymentControl::removeDelegate(CPaymentControlDelegate* delegate)
{
    if (m_pDelegate == delegate) {
        m_pDelegate = nullptr;
    }
}
