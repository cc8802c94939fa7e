#include "Popups/CAnnouncementPage.h"

#include "LayoutMember.h"
#include "Popups/RichTextArea.h"

#include "Common/ParserResFile.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>
#include <string>

using namespace engine;
using namespace engine::extension;

CAnnouncementPage* CAnnouncementPage::create()
{
    auto* page = new CAnnouncementPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CAnnouncementPage::~CAnnouncementPage()
{
    releaseLayoutMember(m_pccbPos);
    releaseLayoutMember(m_pccbSmallClose);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pBackGround);
}

void CAnnouncementPage::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    _showText();
}

void CAnnouncementPage::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CAnnouncementPage::_showText()
{
    if (m_pTextArea != nullptr || m_pccbPos == nullptr || m_pccbPos->getParent() == nullptr) {
        return;
    }
    std::string markup;
    if (!readMarkupFile(GetCommonWritablePath("announcement.txt"), markup)) {
        return;
    }
    CCScrollView* area = createRichTextArea(markup, m_pccbPos, kControlPriority);
    if (area == nullptr) {
        return;
    }
    m_pccbPos->getParent()->addChild(area);
    m_pTextArea = area;
}

void CAnnouncementPage::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CAnnouncementPage::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (m_pBackGround == nullptr || m_pBackGround->getParent() == nullptr) {
        return true;
    }
    const CCPoint at = m_pBackGround->getParent()->convertTouchToNodeSpace(pTouch);
    if (!m_pBackGround->boundingBox().containsPoint(at)) {
        // The dispatcher is still in this call when the page leaves.
        retain();
        _onClose();
        autorelease();
    }
    return true;
}

void CAnnouncementPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _onClose();
}

void CAnnouncementPage::_onClose()
{
    removeFromParentAndCleanup(true);
}

SEL_MenuHandler CAnnouncementPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN CAnnouncementPage::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CAnnouncementPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget == this && std::strcmp(pSelectorName, "onClickClose") == 0) {
        return cccontrol_selector(CAnnouncementPage::_onClickClose);
    }
    return nullptr;
}

bool CAnnouncementPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CAnnouncementPage";
    const char* name = pMemberVariableName;
    return bindLayoutMember(page, "pos", name, pNode, m_pccbPos) ||
           bindLayoutMember(page, "btnClose", name, pNode, m_pccbSmallClose) ||
           bindLayoutMember(page, "btnSmallClose", name, pNode, m_pccbClose) ||
           bindLayoutMember(page, "background", name, pNode, m_pBackGround);
}

void CAnnouncementPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCControlButton* button : {m_pccbSmallClose, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
