/*
 * Closes the message board popup when its close button is pressed or a touch lands outside its
 * frame. onEnter turns touch on, which registers a swallowing targeted delegate through
 * registerWithTouchDispatcher, and onExit removes that delegate again. onNodeLoaded raises the
 * direct child buttons so they answer before the popup's own handler takes the touch. Both close
 * paths meet in onClose, which sends the page-closed notice before the node leaves its parent.
 */
#include "Activities/CMessageBoardPopUp.h"

#include "LayoutMember.h"

#include "Common/NotificaitonCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

CMessageBoardPopUp* CMessageBoardPopUp::create()
{
    return createLayoutNode<CMessageBoardPopUp>();
}

CMessageBoardPopUp::~CMessageBoardPopUp()
{
    releaseLayoutMember(m_pBackGround);
}

void CMessageBoardPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CMessageBoardPopUp::onExit()
{
    CCLayer::onExit();
    // Removing the delegate here keeps the dispatcher from offering touches to a board that is no
    // longer on screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CMessageBoardPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CMessageBoardPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Without a frame or its parent there is nothing to test against: the touch is swallowed and
    // the board stays open.
    if (m_pBackGround == nullptr || m_pBackGround->getParent() == nullptr) {
        return true;
    }
    // boundingBox is in the parent's space, so the touch is converted into the parent's space
    // rather than the frame's own.
    const CCPoint at = m_pBackGround->getParent()->convertTouchToNodeSpace(pTouch);
    if (!m_pBackGround->boundingBox().containsPoint(at)) {
        // The dispatcher is still in this call when the board leaves.
        retain();
        onClose();
        autorelease();
    }
    // Touches inside the frame are swallowed too, so nothing below the board reacts to them.
    return true;
}

void CMessageBoardPopUp::onClose()
{
    // Without the event the main frame's main view, hidden when the board was loaded, would
    // stay hidden: the home page would be blank until another page is chosen.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    // Removal with cleanup may drop the last reference to the board, which is why ccTouchBegan
    // holds one across this call.
    removeFromParentAndCleanup(true);
}

void CMessageBoardPopUp::onDelete() {}

void CMessageBoardPopUp::_onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    onClose();
}

void CMessageBoardPopUp::_onDelete(CCObject* /*sender*/, unsigned int /*event*/)
{
    onDelete();
}

SEL_MenuHandler CMessageBoardPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMessageBoardPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Both layout names lead to handlers that only forward to the public methods, so code and
    // buttons share one path.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CMessageBoardPopUp::_onClose)},
        {"onDelete", cccontrol_selector(CMessageBoardPopUp::_onDelete)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMessageBoardPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Only the name background is bound; every other name returns false to the reader.
    return bindLayoutMember("CMessageBoardPopUp", "background", pMemberVariableName, pNode, m_pBackGround);
}

void CMessageBoardPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Only direct children are raised; a button nested deeper keeps the priority its loader gave
    // it.
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kButtonPriority);
        }
    }
}
