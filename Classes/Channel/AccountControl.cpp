/*
 * Forwards login and account-switch requests to the SDK login bridge after recording the page to
 * answer. It then turns the verified result into a runtime account id and a nickname, which
 * reaches that page from a self-cancelling scheduler timer rather than inside the caller's stack.
 */
#include "AccountControl.h"

#include "SDKLoginBridge.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"

#include "CCDirector.h"
#include "CCScheduler.h"

using namespace engine;

AccountControl* AccountControl::getInstance()
{
    // Kept for the life of the process.
    static AccountControl* instance = new AccountControl();
    return instance;
}

void AccountControl::login(AccountControlDelegate* delegate)
{
    setDelegate(delegate);
    SDKLoginBridge::shareInstance()->login();
}

void AccountControl::switchAccount(AccountControlDelegate* delegate)
{
    setDelegate(delegate);
    SDKLoginBridge::shareInstance()->switchAccount();
}

void AccountControl::loginResult(std::string userId, std::string name)
{
    // The account id is the user id with "qx_" in front, so "123" becomes "qx_123". An empty id,
    // as on log-off, gives just "qx_".
    CGameRuntimeInfor::getInstance()->setAccountId(FormatString("qx_%s", userId.c_str()));
    m_strName = std::move(name);
    // Scheduling again before the tick keeps the one timer: the latest name is delivered once.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(AccountControl::loginResultUpdate),
                                                                   this, 0, 1, 0, false);
    m_bScheduled = true;
}

void AccountControl::loginResultUpdate(float /*dt*/)
{
    // The delegate is read at delivery, not at loginResult, so a page that withdrew in between
    // hears nothing.
    if (m_pDelegate != nullptr) {
        m_pDelegate->onGotSDKUserInfo(m_strName);
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(AccountControl::loginResultUpdate), this);
    m_bScheduled = false;
}
