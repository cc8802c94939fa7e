#ifndef CLASSES_CHANNEL_CHANNELSDK_H
#define CLASSES_CHANNEL_CHANNELSDK_H

#include "cocoa/CCObject.h"

#include <deque>
#include <functional>
#include <string>

namespace engine {
class CCScheduler;
}

// The listener of the channel's account-and-payment SDK. Callbacks arrive on the main thread,
// from the scheduler, never inside a call to the SDK.
class CChannelSdkDelegate {
public:
    virtual ~CChannelSdkDelegate() = default;
    // The session token of a finished sign-in.
    virtual void qxLoginStrCallBack(const std::string& token) = 0;
    virtual void qxLogOffCallBack() = 0;
    // 0: paid. `roleId` is the role id of the exchangeGoods call the result answers: the game's
    // order id.
    virtual void qxPayResultCallBack(int result, const std::string& roleId) = 0;
    virtual void qxClosePageViewCallBack(int pageType) = 0;
    virtual void qxCloseWebViewCallBack(int pageType) = 0;
    virtual void qxVerifyingUpdatePassCallBack() = 0;
};

// The channel SDK as the game sees it: one implementation installed behind sharedInstance().
// The base is the harmless default (every call is logged and answered by nothing); a channel's
// implementation derives from it and answers through the post* functions, which queue the
// callback for the next scheduler tick. Main thread only. The delegate is not owned and must
// outlive its registration (setDelegate(nullptr) ends it).
class CChannelSdk {
public:
    // Pending callbacks past this are dropped with a log line.
    static constexpr size_t kMaxPendingCallbacks = 64;

    CChannelSdk();
    virtual ~CChannelSdk();
    CChannelSdk(const CChannelSdk&) = delete;
    CChannelSdk& operator=(const CChannelSdk&) = delete;

    // The installed implementation; the default base on first use.
    static CChannelSdk* sharedInstance();
    // Replaces the installed implementation (owned from then on); null puts back the default.
    static void install(CChannelSdk* sdk);

    virtual void setAppId(int appId, const std::string& appKey);
    virtual void setDelegate(CChannelSdkDelegate* delegate);
    virtual void setIsNSlogData(bool on);
    virtual void setIsLongComet(bool on);
    virtual void setIsLogOutPushLoginView(bool on);
    // The SDK's user-interface object's update check.
    virtual void checkGameUpdate();
    virtual void showLogin();
    virtual void showCenter();
    virtual void QXlogout();
    virtual void getUserInfoSecurity();
    virtual void exchangeGoods(int amount, const std::string& billNo, const std::string& billTitle,
                               const std::string& roleId, int zoneId);

    CChannelSdkDelegate* getDelegate() const { return m_delegate; }
    size_t pendingCallbacks() const { return m_pending.size(); }

    // The scheduler that delivers callbacks; by default the director's, taken on the first post.
    void setScheduler(engine::CCScheduler* scheduler);

    // Queue a callback for the next tick.
    void postLogin(const std::string& token);
    void postLogOff();
    void postPayResult(int result, const std::string& roleId);
    void postClosePageView(int pageType);
    void postCloseWebView(int pageType);
    void postVerifyingUpdatePass();

private:
    class Pump;
    void post(const char* name, std::function<void(CChannelSdkDelegate*)> callback);
    void deliver();
    void stopPump();

    CChannelSdkDelegate* m_delegate = nullptr;
    std::deque<std::function<void(CChannelSdkDelegate*)>> m_pending;
    engine::CCScheduler* m_scheduler = nullptr;
    Pump* m_pump = nullptr;
    bool m_scheduled = false;
};

#endif
