#ifndef CLASSES_CHANNEL_ACCOUNTCONTROL_H
#define CLASSES_CHANNEL_ACCOUNTCONTROL_H

#include "cocoa/CCObject.h"

#include <string>

// Hears the channel sign-in's outcome: the account's nickname, empty when nobody is signed in
// (the check failed or the player logged off).
class AccountControlDelegate {
public:
    virtual ~AccountControlDelegate() = default;
    virtual void onGotSDKUserInfo(std::string name) = 0;
};

// The game's side of the channel sign-in: pages start a login or an account switch here and
// hear the verified result one scheduler tick after it arrived. One listener, not owned: a page
// that set itself sets another (or none) before it goes away. Main thread only.
class AccountControl : public engine::CCObject {
public:
    static AccountControl* getInstance();

    void setDelegate(AccountControlDelegate* delegate) { m_pDelegate = delegate; }
    AccountControlDelegate* getDelegate() const { return m_pDelegate; }
    void login(AccountControlDelegate* delegate);
    void switchAccount(AccountControlDelegate* delegate);
    // The login page's back key: nothing to do on this channel.
    void exit() {}
    void setAutoLogin(bool on) { m_bAutoLogin = on; }
    bool isAutoLogin() const { return m_bAutoLogin; }
    std::string getName() const { return m_strName; }

    // Records the account id "qx_<userId>" and the name, and delivers on the next tick.
    void loginResult(std::string userId, std::string name);
    virtual void loginResultUpdate(float dt);

    bool isDeliveryScheduled() const { return m_bScheduled; }

private:
    AccountControl() = default;

    AccountControlDelegate* m_pDelegate = nullptr;
    bool m_bAutoLogin = true;
    std::string m_strName;
    bool m_bScheduled = false;
};

#endif
