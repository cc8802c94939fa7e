/*
 * Implements one entry of the server chooser. The layout reader binds the name button and three
 * state marks by their layout names and routes the button's onClickServer to _onClickServer.
 * onNodeLoaded then hides every bound mark. setServerInfor later titles the button, shows the mark
 * for the status and keeps the delegate that hears a tap. ccTouchBegan always returns false and
 * only records whether the button took the touch, and the later phases reach the button only while
 * that flag is set.
 */
#include "Login/LoadingFrameServerItem.h"

#include "LayoutMember.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "sprite_nodes/CCSprite.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

CLoadingFrameServerItem* CLoadingFrameServerItem::create()
{
    return createLayoutNode<CLoadingFrameServerItem>();
}

CLoadingFrameServerItem::~CLoadingFrameServerItem()
{
    // Balances the retain taken on each bound member.
    releaseLayoutMember(m_pccbServerName);
    releaseLayoutMember(m_pccbServerNew);
    releaseLayoutMember(m_pccbServerHot);
    releaseLayoutMember(m_pccbServerFull);
}

void CLoadingFrameServerItem::setServerInfor(GAME_SEVER_INFOR& entry, CLoadingFrameServerItemDelegate* delegate)
{
    // Kept by value, so _onClickServer can still read the id after the caller's entry is gone.
    m_serverInfor = entry;
    if (m_pccbServerName != nullptr) {
        // A downloaded name is only ever a title, never a format.
        m_pccbServerName->setTitleForState(CCString::create(entry.name), CONTROL_STATE_NORMAL);
        m_pccbServerName->setTitleForState(CCString::create(entry.name), CONTROL_STATE_HIGHLIGHTED);
    }
    // Only new, hot and full have marks. For example, status 1 shows m_pccbServerHot. Status 3,
    // maintenance, has no mark and disables the button instead.
    CCSprite* mark = getMark(entry.status);
    if (mark != nullptr) {
        mark->setVisible(true);
    }
    if (entry.status == SERVER_STATE_MAINTENANCE && m_pccbServerName != nullptr) {
        // A disabled button does not raise its click event, so a server under maintenance cannot
        // be chosen from the list.
        m_pccbServerName->setEnabled(false);
    }
    // Set after the display work. A tap that comes before this call finds the delegate null and is
    // ignored.
    m_pItemDelegate = delegate;
}

CCSprite* CLoadingFrameServerItem::getMark(int status) const
{
    switch (status) {
    case SERVER_STATE_NEW:
        return m_pccbServerNew;
    case SERVER_STATE_HOT:
        return m_pccbServerHot;
    case SERVER_STATE_FULL:
        return m_pccbServerFull;
    default:
        return nullptr;
    }
}

bool CLoadingFrameServerItem::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    // Returning false leaves the touch unclaimed for the dispatcher. The list still forwards the
    // later phases, and m_bTracking decides whether each one reaches the button.
    m_bTracking = m_pccbServerName != nullptr && m_pccbServerName->ccTouchBegan(pTouch, pEvent);
    return false;
}

void CLoadingFrameServerItem::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bTracking && m_pccbServerName != nullptr) {
        m_pccbServerName->ccTouchMoved(pTouch, pEvent);
    }
}

void CLoadingFrameServerItem::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bTracking && m_pccbServerName != nullptr) {
        // Cleared before forwarding, so a second end or cancel for the same touch is not passed to
        // the button.
        m_bTracking = false;
        m_pccbServerName->ccTouchEnded(pTouch, pEvent);
    }
}

void CLoadingFrameServerItem::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bTracking && m_pccbServerName != nullptr) {
        m_bTracking = false;
        m_pccbServerName->ccTouchCancelled(pTouch, pEvent);
    }
}

void CLoadingFrameServerItem::_onClickServer(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    if (m_pItemDelegate != nullptr) {
        // Only the server id goes out. The delegate looks the entry up again in the runtime server
        // list.
        m_pItemDelegate->chooseServer(m_serverInfor.id);
    }
}

SEL_MenuHandler CLoadingFrameServerItem::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CLoadingFrameServerItem::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                            const char* pSelectorName)
{
    // Only this entry's own onClickServer resolves. Any other target or name yields null.
    if (pTarget == this && std::strcmp(pSelectorName, "onClickServer") == 0) {
        return cccontrol_selector(CLoadingFrameServerItem::_onClickServer);
    }
    return nullptr;
}

bool CLoadingFrameServerItem::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                        CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Each layout name is tried in turn. The || stops at the first binding that matches, and false
    // comes back when none does.
    const char* page = "LoadingFrameSeverList";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "txtServer", name, pNode, m_pccbServerName) ||
           bindLayoutMember(page, "stateNew", name, pNode, m_pccbServerNew) ||
           bindLayoutMember(page, "stateHot", name, pNode, m_pccbServerHot) ||
           bindLayoutMember(page, "stateFull", name, pNode, m_pccbServerFull);
}

void CLoadingFrameServerItem::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs once the layout has loaded, so setServerInfor starts from all marks hidden and shows at
    // most the one for the status.
    for (CCSprite* mark : {m_pccbServerNew, m_pccbServerHot, m_pccbServerFull}) {
        if (mark != nullptr) {
            mark->setVisible(false);
        }
    }
}
