/*
 * Shows a short centred notice built from a layout page and removes it by itself. showToast drops
 * any previous toast, has the scene manager build a fresh one, fills the label, sizes the panel
 * and then tells the listener. The layout's timeline then calls openCompleted, which waits the
 * display time, fades both parts and removes the node. The display time is stored in each node, so
 * every toast keeps its own.
 */
#include "TSToast.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {
// Process-wide and shared by every toast; set through setShownListener.
TSToast::ShownListener g_shownListener;
} // namespace

TSToast* TSToast::create()
{
    auto* toast = new TSToast();
    if (!toast->init()) {
        delete toast;
        return nullptr;
    }
    toast->autorelease();
    return toast;
}

TSToast::~TSToast()
{
    // Both members are retained when the layout binds them, so they are released here whether or
    // not the toast was ever shown.
    releaseLayoutMember(m_pBgPanel);
    releaseLayoutMember(m_pMsg);
}

bool TSToast::init()
{
    return CCNode::init();
}

void TSToast::onEnter()
{
    CCNode::onEnter();
}

void TSToast::onExit()
{
    CCNode::onExit();
}

void TSToast::setShownListener(ShownListener listener)
{
    g_shownListener = std::move(listener);
}

void TSToast::showToast(std::string text, float seconds, ccColor3B colour)
{
    CScenseManager* manager = CScenseManager::getInstance();
    manager->removeUI(SCENSE_NODE_TAG_TOAST);
    // Pushed under the toast tag, so the removeUI above finds it next time. No page, or a page
    // that is not a TSToast, ends the call with nothing shown.
    auto* toast = dynamic_cast<TSToast*>(
        manager->pushUI(CCB_ID_UI_PANEL_BOARD, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST, nullptr, nullptr));
    if (toast == nullptr) {
        return;
    }
    toast->m_fDisplayTime = seconds;
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    toast->setPosition(CCPoint(visible.width / 2, visible.height / 2));
    if (toast->m_pMsg != nullptr) {
        toast->m_pMsg->setString(text.c_str());
        toast->m_pMsg->setColor(colour);
    }
    if (toast->m_pBgPanel != nullptr && toast->m_pMsg != nullptr) {
        // The panel grows to the text width plus kPanelMargin and keeps its height: a label 200
        // wide gives a panel 240 wide.
        toast->m_pBgPanel->setPreferredSize(
            CCSize(toast->m_pMsg->getContentSize().width + kPanelMargin, toast->m_pBgPanel->getContentSize().height));
    }
    if (g_shownListener) {
        g_shownListener(text, seconds, colour);
    }
}

SEL_MenuHandler TSToast::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN TSToast::onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only the layout's openCompleted callback aimed at this toast gets a handler; any other name
    // gets null.
    if (pTarget == this && std::strcmp(pSelectorName, "openCompleted") == 0) {
        return callfuncN_selector(TSToast::openCompleted);
    }
    return nullptr;
}

SEL_CCControlHandler TSToast::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool TSToast::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The second binding is tried only when the first did not take this member.
    return bindLayoutMember("TSToast", "scale_bg", pMemberVariableName, pNode, m_pBgPanel) ||
           bindLayoutMember("TSToast", "label_msg", pMemberVariableName, pNode, m_pMsg);
}

void TSToast::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}

void TSToast::openCompleted(CCNode* /*sender*/)
{
    // The hold starts only once the opening has played, so a toast for 2 seconds is gone 2.4
    // seconds after the opening ends.
    runAction(CCSequence::create(CCDelayTime::create(m_fDisplayTime),
                                 CCCallFunc::create(this, callfunc_selector(TSToast::_fadeOut)), nullptr));
}

void TSToast::_fadeOut()
{
    if (m_pBgPanel != nullptr) {
        m_pBgPanel->runAction(CCFadeOut::create(kFadeSeconds));
    }
    if (m_pMsg != nullptr) {
        m_pMsg->runAction(CCFadeOut::create(kFadeSeconds));
    }
    // Timed on the toast itself, so that a layout without a label still lets it go.
    runAction(CCSequence::create(CCDelayTime::create(kFadeSeconds),
                                 CCCallFunc::create(this, callfunc_selector(TSToast::_dismiss)), nullptr));
}

void TSToast::_dismiss()
{
    removeFromParent();
}
