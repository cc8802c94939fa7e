/*
 * Implements the two screen adapters as thin forwarders to the scene manager, the toast, the
 * battle report popup and the recharge control. Each class has one shared instance, built on first
 * use and never deleted.
 */
#include "SceneHosts.h"

#include "BattlePage/BattleAccountPopUp.h"
#include "Recharge/RechargeControl.h"
#include "SceneManager.h"
#include "TSToast.h"

using namespace engine;

CSceneNetworkCenterHost* CSceneNetworkCenterHost::sharedHost()
{
    // A function-local static pointer, built once under the language's one-time initialisation and
    // never freed.
    static CSceneNetworkCenterHost* s_host = new CSceneNetworkCenterHost();
    return s_host;
}

CScenePushHost* CScenePushHost::sharedHost()
{
    static CScenePushHost* s_host = new CScenePushHost();
    return s_host;
}

void CSceneNetworkCenterHost::showLoading()
{
    CScenseManager* manager = CScenseManager::getInstance();
    // Only one loading overlay: a second showLoading while the tagged node is present does
    // nothing.
    if (manager->getChildByTag(SCENSE_NODE_TAG_LOADING) != nullptr) {
        return;
    }
    manager->pushUI(CCB_ID_LOADING_ANI, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_LOADING, nullptr, nullptr);
}

void CSceneNetworkCenterHost::hideLoading()
{
    // Removes every scene child carrying the loading tag, whoever pushed it.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_LOADING);
}

void CSceneNetworkCenterHost::toast(const std::string& text, float seconds, const ccColor3B& color)
{
    TSToast::showToast(text, seconds, color);
}

void CSceneNetworkCenterHost::statusChanged(NETWORK_STATUS status)
{
    // With an empty listener, status changes are no-ops.
    if (m_statusListener) {
        m_statusListener(status);
    }
}

void CScenePushHost::toast(const std::string& text, float seconds, const ccColor3B& color)
{
    TSToast::showToast(text, seconds, color);
}

bool CScenePushHost::hasSceneChild(SCENSE_NODE_TAG tag)
{
    return CScenseManager::getInstance()->getChildByTag(tag) != nullptr;
}

CCNode* CScenePushHost::pushUI(CCB_ID pageId, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag)
{
    return CScenseManager::getInstance()->pushUI(pageId, zOrder, tag, nullptr, nullptr);
}

void CScenePushHost::showOfflineFightAccount(CCNode* popup, const PushOfflineResult& result)
{
    // A popup of another class is ignored without a log line.
    if (auto* report = dynamic_cast<CBattleAccountPopUp*>(popup)) {
        report->showOfflineFightAccount(result);
    }
}

void CScenePushHost::processPayResult(const std::string& body)
{
    CRechargeControl::getInstance()->processPayResult(body);
}

void CScenePushHost::requestRefused(int requestId)
{
    // Uses existingInstance rather than getInstance; when it returns null, the refusal is dropped.
    if (CRechargeControl* control = CRechargeControl::existingInstance()) {
        control->requestRefused(requestId);
    }
}
