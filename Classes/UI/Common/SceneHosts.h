#ifndef CLASSES_UI_COMMON_SCENEHOSTS_H
#define CLASSES_UI_COMMON_SCENEHOSTS_H

#include "CommonNetworkCenter.h"

#include "Network/NetworkCenter.h"

#include <functional>

// The network centre's screen: the loading overlay (page 3, z-order 6, tag 1, one at a time),
// the toast, and status changes handed to whoever listens (the login control, once it exists).
// Main thread only.
class CSceneNetworkCenterHost : public CNetworkCenterHost {
public:
    typedef std::function<void(NETWORK_STATUS)> StatusListener;

    // The application's host, installed on the network centre at start-up; never destroyed.
    static CSceneNetworkCenterHost* sharedHost();

    void showLoading() override;
    // Removes every overlay, the recharge control's included.
    void hideLoading() override;
    void toast(const std::string& text, float seconds, const engine::ccColor3B& color) override;
    void statusChanged(NETWORK_STATUS status) override;

    // Empty to stop listening.
    void setStatusListener(StatusListener listener) { m_statusListener = std::move(listener); }

private:
    StatusListener m_statusListener;
};

// The push handler's screen over the scene manager and the toast; payment results go to the
// recharge control.
class CScenePushHost : public CCommonNetworkHost {
public:
    // The application's host, installed on the push handler at start-up; never destroyed.
    static CScenePushHost* sharedHost();
    void toast(const std::string& text, float seconds, const engine::ccColor3B& color) override;
    bool hasSceneChild(SCENSE_NODE_TAG tag) override;
    engine::CCNode* pushUI(CCB_ID pageId, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag) override;
    void showOfflineFightAccount(engine::CCNode* popup, const PushOfflineResult& result) override;
    void processPayResult(const std::string& body) override;
    // Requests of the recharge control: its answers are matched to them in order.
    void requestRefused(int requestId) override;
};

#endif
