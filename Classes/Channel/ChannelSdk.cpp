/*
 * Keeps one process-wide channel SDK object, created lazily as the logging default or replaced by
 * install, and queues its answers for the delegate. Each post* call wraps a delegate call in a
 * closure and appends it to a bounded queue. The first post arms a per-frame update on the
 * reference-counted Pump, whose tick runs deliver to drain the whole queue and disarm the Pump.
 * m_scheduled mirrors whether the Pump is armed.
 */
#include "ChannelSdk.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"

#include <memory>

using namespace engine;

// The scheduler's target: the engine schedules selectors on reference-counted objects.
class CChannelSdk::Pump : public CCObject {
public:
    explicit Pump(CChannelSdk* owner) : m_owner(owner) {}
    // The Pump holds a raw owner pointer; the owner's destructor unschedules it before releasing
    // it, so no later tick calls into a destroyed owner.
    void update(float /*dt*/) override { m_owner->deliver(); }

private:
    CChannelSdk* m_owner;
};

namespace {

std::unique_ptr<CChannelSdk>& installed()
{
    // A function-local static, so the holder exists before any install call however early it
    // comes.
    static std::unique_ptr<CChannelSdk> sdk;
    return sdk;
}

} // namespace

CChannelSdk::CChannelSdk() : m_pump(new Pump(this)) {}

CChannelSdk::~CChannelSdk()
{
    stopPump();
    m_pump->release();
}

CChannelSdk* CChannelSdk::sharedInstance()
{
    if (!installed()) {
        installed().reset(new CChannelSdk());
    }
    return installed().get();
}

void CChannelSdk::install(CChannelSdk* sdk)
{
    // Resetting destroys the previous implementation, whose destructor unschedules its own Pump;
    // after install(nullptr) the next sharedInstance call creates a fresh default.
    installed().reset(sdk);
}

void CChannelSdk::setAppId(int appId, const std::string& /*appKey*/)
{
    CCLog("channel: setAppId %d", appId);
}

void CChannelSdk::setDelegate(CChannelSdkDelegate* delegate)
{
    m_delegate = delegate;
}

void CChannelSdk::setIsNSlogData(bool on)
{
    CCLog("channel: setIsNSlogData %d", on ? 1 : 0);
}

void CChannelSdk::setIsLongComet(bool on)
{
    CCLog("channel: setIsLongComet %d", on ? 1 : 0);
}

void CChannelSdk::setIsLogOutPushLoginView(bool on)
{
    CCLog("channel: setIsLogOutPushLoginView %d", on ? 1 : 0);
}

void CChannelSdk::checkGameUpdate()
{
    CCLog("channel: checkGameUpdate");
}

void CChannelSdk::showLogin()
{
    CCLog("channel: showLogin (no channel installed)");
}

void CChannelSdk::showCenter()
{
    CCLog("channel: showCenter (no channel installed)");
}

void CChannelSdk::QXlogout()
{
    CCLog("channel: QXlogout");
}

void CChannelSdk::getUserInfoSecurity()
{
    CCLog("channel: getUserInfoSecurity");
}

void CChannelSdk::exchangeGoods(int amount, const std::string& /*billNo*/, const std::string& /*billTitle*/,
                                const std::string& /*roleId*/, int zoneId)
{
    CCLog("channel: exchangeGoods %d in zone %d (no channel installed)", amount, zoneId);
}

void CChannelSdk::setScheduler(CCScheduler* scheduler)
{
    // Stopping first takes the Pump off the old scheduler. Queued callbacks stay in m_pending
    // until the next post arms the new one.
    stopPump();
    m_scheduler = scheduler;
}

void CChannelSdk::postLogin(const std::string& token)
{
    post("qxLoginStrCallBack", [token](CChannelSdkDelegate* d) { d->qxLoginStrCallBack(token); });
}

void CChannelSdk::postLogOff()
{
    post("qxLogOffCallBack", [](CChannelSdkDelegate* d) { d->qxLogOffCallBack(); });
}

void CChannelSdk::postPayResult(int result, const std::string& roleId)
{
    post("qxPayResultCallBack", [result, roleId](CChannelSdkDelegate* d) { d->qxPayResultCallBack(result, roleId); });
}

void CChannelSdk::postClosePageView(int pageType)
{
    post("qxClosePageViewCallBack", [pageType](CChannelSdkDelegate* d) { d->qxClosePageViewCallBack(pageType); });
}

void CChannelSdk::postCloseWebView(int pageType)
{
    post("qxCloseWebViewCallBack", [pageType](CChannelSdkDelegate* d) { d->qxCloseWebViewCallBack(pageType); });
}

void CChannelSdk::postVerifyingUpdatePass()
{
    post("qxVerifyingUpdatePassCallBack", [](CChannelSdkDelegate* d) { d->qxVerifyingUpdatePassCallBack(); });
}

void CChannelSdk::post(const char* name, std::function<void(CChannelSdkDelegate*)> callback)
{
    // At 64 queued callbacks the new one is dropped, not an old one, so a 65th post before the
    // tick is only logged.
    if (m_pending.size() >= kMaxPendingCallbacks) {
        CCLog("channel: %zu callbacks pending; %s dropped", m_pending.size(), name);
        return;
    }
    m_pending.push_back(std::move(callback));
    // One armed Pump serves every queued callback, so later posts in the same frame only append.
    if (m_scheduled) {
        return;
    }
    if (m_scheduler == nullptr) {
        m_scheduler = CCDirector::sharedDirector()->getScheduler();
    }
    m_scheduler->scheduleUpdateForTarget(m_pump, 0, false);
    m_scheduled = true;
}

void CChannelSdk::deliver()
{
    // Callbacks queued while these run wait for the next tick.
    std::deque<std::function<void(CChannelSdkDelegate*)>> batch;
    batch.swap(m_pending);
    // Disarming before the loop lets a callback that posts again re-arm the Pump through post,
    // because m_scheduled is false by then.
    stopPump();
    for (auto& callback : batch) {
        // Without a delegate each callback in the batch is discarded rather than kept, so a
        // delegate set later never sees it.
        if (m_delegate == nullptr) {
            CCLog("channel: a callback arrived without a delegate; dropped");
            continue;
        }
        callback(m_delegate);
    }
}

void CChannelSdk::stopPump()
{
    if (m_scheduled && m_scheduler != nullptr) {
        m_scheduler->unscheduleUpdateForTarget(m_pump);
    }
    m_scheduled = false;
}
