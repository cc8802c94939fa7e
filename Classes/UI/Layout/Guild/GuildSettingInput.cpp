/*
 * Runs the shared life of a guild setting popup. The layout binds the label, the input frame and
 * the buttons. Entering builds the edit box once over the input frame, lets the subclass style it,
 * and listens for the reply command. A returned edit moves the text into the label through
 * takeText. OK calls send, and the matching reply calls report when it carries a result, then
 * removes the popup. Leaving drops both the touch delegate and the reply listener.
 */
#include "Guild/GuildSettingInput.h"

#include "Guild/GuildInputBox.h"
#include "LayoutMember.h"
#include "TSToast.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

const ccColor3B kGuildSettingInputWhite = {255, 255, 255};

} // namespace

CGuildSettingInput::CGuildSettingInput(const char* page, const char* label, int reply)
    : m_page(page), m_labelName(label), m_reply(reply)
{}

CGuildSettingInput::~CGuildSettingInput()
{
    // The delegate is cleared first so the edit box holds no pointer back to this popup once it is
    // destroyed.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbLabel);
    releaseLayoutMember(m_pccbInput);
    releaseLayoutMember(m_pccbCancel);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbOK);
}

void CGuildSettingInput::toast(const char* text)
{
    TSToast::showToast(text, kToastSeconds, kGuildSettingInputWhite);
}

void CGuildSettingInput::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // onEnter can run again on re-entering the scene; this check keeps a single edit box and
    // styles it only once.
    if (m_pEditBox == nullptr) {
        m_pEditBox = createGuildInputBox(m_page, m_pccbInput, this, kGuildSettingInputWhite, INPUT_MODE_DEFAULT, this,
                                         kControlPriority);
        if (m_pEditBox != nullptr) {
            styleField(m_pEditBox);
        }
    }
    // Registered here and removed in onExit, so only a popup that is in the scene receives its
    // reply command.
    CNetworkCenter::getInstance()->registerDataDelegate(m_reply, this);
}

void CGuildSettingInput::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CNetworkCenter::getInstance()->unregisterDataDelegate(m_reply, this);
}

void CGuildSettingInput::registerWithTouchDispatcher()
{
    // The popup swallows at kTouchPriority, while its buttons and edit box use kControlPriority,
    // one step lower and so served first; they still get their touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildSettingInput::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // An input popup: only its buttons close it.
    return true;
}

void CGuildSettingInput::editBoxEditingDidBegin(CCEditBox* editBox)
{
    setVisibleIf(m_pccbLabel, false);
    resumeEditing(editBox);
}

void CGuildSettingInput::editBoxReturn(CCEditBox* editBox)
{
    // A missing box or null text counts as an empty string, which both subclasses turn into their
    // hint.
    const std::string text = editBox != nullptr && editBox->getText() != nullptr ? editBox->getText() : "";
    const std::string shown = takeText(text);
    if (m_pccbLabel != nullptr) {
        m_pccbLabel->setString(shown.c_str());
        m_pccbLabel->setVisible(true);
    }
    // The label alone shows the input.
    if (editBox != nullptr) {
        // Emptying the field after each return is why resumeEditing exists: the notice writes its
        // stored text back when editing starts again.
        editBox->setText("");
    }
}

void CGuildSettingInput::_onClickOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    send();
}

void CGuildSettingInput::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildSettingInput::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != m_reply) {
        return;
    }
    if (replyHasResult(body)) {
        report();
    }
    // The popup closes on the reply even without a result, so a refused value is never reported.
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CGuildSettingInput::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildSettingInput::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The selector names must match the layout's button callbacks; an unknown name resolves to
    // null.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCancel", cccontrol_selector(CGuildSettingInput::_onClickCancel)},
        {"onClickOK", cccontrol_selector(CGuildSettingInput::_onClickOK)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildSettingInput::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* n = pMemberVariableName;
    return bindLayoutMember(m_page, m_labelName, n, pNode, m_pccbLabel) ||
           bindLayoutMember(m_page, "input", n, pNode, m_pccbInput) ||
           bindLayoutMember(m_page, "btnCancel", n, pNode, m_pccbCancel) ||
           bindLayoutMember(m_page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(m_page, "btnOK", n, pNode, m_pccbOK);
}

void CGuildSettingInput::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCControlButton* button : {m_pccbCancel, m_pccbOK, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // The layout's input frame is hidden once loaded, and the label is raised to z-order 1 over
    // its siblings.
    setVisibleIf(m_pccbInput, false);
    if (m_pccbLabel != nullptr) {
        m_pccbLabel->setZOrder(1);
    }
}
