/*
 * Shows the server picker over the pages below. Layout loading binds two placeholder layers and a
 * close button and hides the placeholders; the first entry builds a recent list and a full list in
 * their places. importData must hand over the item delegate before the first onEnter, because each
 * list receives it when built. The page swallows touches at its priority, and closing removes it
 * from its parent.
 */
#include "Login/LoadingFrameServer.h"

#include "LayoutMember.h"
#include "Login/ServerListTable.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

CLoadingFrameServer* CLoadingFrameServer::create()
{
    return createLayoutNode<CLoadingFrameServer>();
}

CLoadingFrameServer::~CLoadingFrameServer()
{
    releaseLayoutMember(m_pccbLoginRecentPos);
    releaseLayoutMember(m_pccbServerListPos);
    releaseLayoutMember(m_pccbClose);
}

void CLoadingFrameServer::importData(void* data)
{
    // The caller must pass a CLoadingFrameServerItemDelegate, because the void pointer is cast
    // without a check.
    m_pItemDelegate = static_cast<CLoadingFrameServerItemDelegate*>(data);
}

void CLoadingFrameServer::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The flag is set before building, so a re-entry never adds second copies, even when a list
    // came back null.
    if (m_bListsBuilt) {
        return;
    }
    m_bListsBuilt = true;
    m_pRecentList = _addList(SERVERLIST_TYPE_RECENT, m_pccbLoginRecentPos);
    m_pAllList = _addList(SERVERLIST_TYPE_ALL, m_pccbServerListPos);
}

CServerListTable* CLoadingFrameServer::_addList(int type, CCLayerColor* placeholder)
{
    // Without a placeholder or its parent there is nowhere to put the list, so that list pointer
    // stays null.
    if (placeholder == nullptr || placeholder->getParent() == nullptr) {
        return nullptr;
    }
    CServerListTable* list =
        CServerListTable::create(static_cast<SERVERLIST_TYPE>(type), placeholder->getContentSize(), m_pItemDelegate);
    if (list == nullptr) {
        return nullptr;
    }
    list->setAnchorPoint(placeholder->getAnchorPoint());
    list->setPosition(placeholder->getPosition());
    // Added to the placeholder's parent with the placeholder's size, anchor and position, so it
    // takes the hidden placeholder's spot.
    placeholder->getParent()->addChild(list);
    return list;
}

void CLoadingFrameServer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CLoadingFrameServer::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claims every touch; being registered as swallowing, nothing below the picker reacts while it
    // is open.
    return true;
}

void CLoadingFrameServer::_onClickClose(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    removeFromParentAndCleanup(true);
}

SEL_MenuHandler CLoadingFrameServer::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CLoadingFrameServer::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget == this && std::strcmp(pSelectorName, "onClickClose") == 0) {
        return cccontrol_selector(CLoadingFrameServer::_onClickClose);
    }
    return nullptr;
}

bool CLoadingFrameServer::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "LoadingFrameSever";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "posLoginRecent", name, pNode, m_pccbLoginRecentPos) ||
           bindLayoutMember(page, "posServerList", name, pNode, m_pccbServerListPos) ||
           bindLayoutMember(page, "btnClose", name, pNode, m_pccbClose);
}

void CLoadingFrameServer::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pccbLoginRecentPos != nullptr) {
        m_pccbLoginRecentPos->setVisible(false);
    }
    if (m_pccbServerListPos != nullptr) {
        m_pccbServerListPos->setVisible(false);
    }
    if (m_pccbClose != nullptr) {
        // The close button is given kCloseTouchPriority, separate from the page's own
        // kTouchPriority.
        m_pccbClose->setTouchPriority(kCloseTouchPriority);
    }
}
