/*
 * Builds the general question popup through the scene manager and then fills it. createMessageBox
 * pushes the page, _initMessageBox records the delegate, dialog id and flags and lays out the
 * answer buttons, and the title and text follow. Layout loading binds the placeholders, and
 * onNodeLoaded hides them and adds the rich label. Answer buttons are built from kButtons at the
 * placeholder positions. The OK, Cancel, Ignore and close buttons all end in _answer, which
 * reports to the delegate and removes the box.
 */
#include "Frame/MessageBox.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCString.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {

const char* const kDefaultTitle = "提示";

// One answer button: its flag bit, the sprite frame used for both its background and its size, its
// caption, and the tag the built button gets.
struct ButtonKind {
    int answer;
    const char* frame;
    const char* title;
    int tag;
};

// Kept in flag order OK, Cancel, Ignore; _initButtonLayout walks it in this order, so the chosen
// answers fill the slots left to right in that order.
const ButtonKind kButtons[] = {
    {CMessageBox::BUTTON_OK, "btn_104.png", "确定", CMessageBox::TAG_OK},
    {CMessageBox::BUTTON_CANCEL, "btn_102.png", "取消", CMessageBox::TAG_CANCEL},
    {CMessageBox::BUTTON_IGNORE, "btn_102.png", "忽略", CMessageBox::TAG_IGNORE},
};

// The same caption is set for every control state, so the title stays the same when the button is
// pressed, selected or disabled.
const CCControlState kAllStates[] = {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED, CONTROL_STATE_DISABLED,
                                     CONTROL_STATE_SELECTED};

} // namespace

CMessageBox* CMessageBox::create()
{
    return createLayoutNode<CMessageBox>();
}

CMessageBox::~CMessageBox()
{
    // Releases the members the header marks retained; the rich label and the answer buttons belong
    // to the node tree.
    releaseLayoutMember(m_pccbTitleText);
    releaseLayoutMember(m_pccbTitleImage);
    releaseLayoutMember(m_pccbContent);
    releaseLayoutMember(m_pccbNodeLeft);
    releaseLayoutMember(m_pccbNodeCenter);
    releaseLayoutMember(m_pccbNodeRight);
    releaseLayoutMember(m_pccbClose);
}

CMessageBox* CMessageBox::createMessageBox(std::string text, int flags, CMessageBoxDelegate* delegate, bool html)
{
    // The one-text form only supplies the default title.
    return createMessageBox(kDefaultTitle, std::move(text), flags, delegate, html);
}

CMessageBox* CMessageBox::createMessageBox(std::string title, std::string text, int flags,
                                           CMessageBoxDelegate* delegate, bool html)
{
    // A null push result, or a node that is not a CMessageBox, returns null before any delegate is
    // stored.
    auto* box = dynamic_cast<CMessageBox*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GENERAL_DECISION_POP_UP, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
    if (box == nullptr) {
        return nullptr;
    }
    // Init comes first because the button layout needs the flags, and the dialog id is read while
    // it is still this box's own number.
    box->_initMessageBox(flags, delegate);
    box->setTitle(std::move(title));
    // With html, the plain label is hidden and the markup goes to the rich label made in
    // onNodeLoaded.
    if (html) {
        box->setHtmlContent(std::move(text));
    } else {
        box->setContent(std::move(text));
    }
    return box;
}

void CMessageBox::detachDelegate(CMessageBoxDelegate* delegate)
{
    // Only direct children of the current scene are checked; with no scene or no children nothing
    // changes.
    CCScene* scene = CScenseManager::getInstance()->getScene();
    CCArray* children = scene != nullptr ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* box = dynamic_cast<CMessageBox*>(static_cast<CCNode*>(children->objectAtIndex(i)));
        // Several boxes may share one delegate and all are cleared; a cleared box still closes on
        // its answer, only without reporting.
        if (box != nullptr && box->m_pDelegate == delegate) {
            box->m_pDelegate = nullptr;
        }
    }
}

void CMessageBox::_initMessageBox(int flags, CMessageBoxDelegate* delegate)
{
    m_pDelegate = delegate;
    // The counter was just raised by this box's construction, so this copy stays its number even
    // after later dialogs raise the counter again.
    m_lDialogIdOfBox = getDialogId();
    m_nFlags = flags;
    _initButtonLayout(flags);
}

void CMessageBox::_initButtonLayout(int flags)
{
    // Counts set bits among the three answer flags only, ignoring any other bits. Example: flags 3
    // (OK and Cancel) gives 2.
    const int count = (flags & BUTTON_OK ? 1 : 0) + (flags & BUTTON_CANCEL ? 1 : 0) + (flags & BUTTON_IGNORE ? 1 : 0);
    CCControlButton* slots[3] = {nullptr, nullptr, nullptr};
    // One button goes in the centre, two go left and right, three fill all slots; a count of 0
    // leaves every slot empty and the loop never runs.
    if (count == 1) {
        slots[0] = m_pccbNodeCenter;
    } else if (count == 2) {
        slots[0] = m_pccbNodeLeft;
        slots[1] = m_pccbNodeRight;
    } else if (count == 3) {
        slots[0] = m_pccbNodeLeft;
        slots[1] = m_pccbNodeCenter;
        slots[2] = m_pccbNodeRight;
    }
    int next = 0;
    for (int i = 0; i < count; ++i) {
        // Skips flags not asked for, so the i-th button is the i-th set flag in table order.
        // Example: flags 6 skips OK, putting Cancel left and Ignore right; next stays inside the
        // table because count only counts these three bits.
        while (next < 3 && (flags & kButtons[next].answer) == 0) {
            ++next;
        }
        const int answer = kButtons[next].answer;
        // Advanced before the checks below so a skipped slot still uses up its flag; this is why
        // the tag is read at next - 1.
        ++next;
        CCControlButton* slot = slots[i];
        // The button is added beside its slot, so the slot must be bound and have a parent.
        // Otherwise that answer gets no button, but the box still opens.
        if (slot == nullptr || slot->getParent() == nullptr) {
            CCLog("CMessageBox: no placeholder for button %d; left out", answer);
            continue;
        }
        CCControlButton* button = _createButton(answer);
        if (button == nullptr) {
            continue;
        }
        // Takes the hidden placeholder's place at -1000, ahead of the box's own -999 handler, so
        // the button sees touches before the box swallows them.
        button->setPosition(slot->getPosition());
        button->setTag(kButtons[next - 1].tag);
        button->setTouchPriority(kButtonTouchPriority);
        slot->getParent()->addChild(button);
        (answer == BUTTON_OK ? m_pOK : answer == BUTTON_CANCEL ? m_pCancel : m_pIgnore) = button;
    }
}

CCControlButton* CMessageBox::_createButton(int answer)
{
    // Linear lookup over distinct answers, so at most one entry matches; an answer not in the
    // table gives null.
    const ButtonKind* kind = nullptr;
    for (const ButtonKind& k : kButtons) {
        if (k.answer == answer) {
            kind = &k;
        }
    }
    if (kind == nullptr) {
        return nullptr;
    }
    // The plain sprite is made only to measure the frame's natural size for the preferred size
    // below.
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName(kind->frame);
    CCSprite* plain = CCSprite::createWithSpriteFrameName(kind->frame);
    // Either failing means the frame cannot be found, and that answer is left without a button
    // instead of a blank one.
    if (background == nullptr || plain == nullptr) {
        CCLog("CMessageBox: frame %s is not loaded; button %d left out", kind->frame, answer);
        return nullptr;
    }
    CCControlButton* button = CCControlButton::create(background);
    if (button == nullptr) {
        return nullptr;
    }
    CCString* title = CCString::create(kind->title);
    for (CCControlState state : kAllStates) {
        button->setTitleForState(title, state);
    }
    button->setPreferredSize(plain->getContentSize());
    // Only table answers reach here; OK and Cancel get their own handlers, and the remaining case
    // is Ignore.
    SEL_CCControlHandler handler = answer == BUTTON_OK       ? cccontrol_selector(CMessageBox::_onClickOK)
                                   : answer == BUTTON_CANCEL ? cccontrol_selector(CMessageBox::_onClickCancel)
                                                             : cccontrol_selector(CMessageBox::_onClickIgnore);
    // Fires only when the touch ends inside the button.
    button->addTargetWithActionForControlEvents(this, handler, CCControlEventTouchUpInside);
    return button;
}

CCControlButton* CMessageBox::getButton(int answer) const
{
    // Null until _initButtonLayout built that answer's button, and for any other value.
    return answer == BUTTON_OK       ? m_pOK
           : answer == BUTTON_CANCEL ? m_pCancel
           : answer == BUTTON_IGNORE ? m_pIgnore
                                     : nullptr;
}

CCControlButton* CMessageBox::getSlot(const char* name) const
{
    // Exact, case-sensitive names; any other name gives null.
    if (std::strcmp(name, "nodeLeft") == 0) {
        return m_pccbNodeLeft;
    }
    if (std::strcmp(name, "nodeCenter") == 0) {
        return m_pccbNodeCenter;
    }
    if (std::strcmp(name, "nodeRight") == 0) {
        return m_pccbNodeRight;
    }
    return nullptr;
}

void CMessageBox::setContentAlignment(CCTextAlignment horizontal, CCVerticalTextAlignment vertical)
{
    // Only the plain label changes; nothing happens when the layout lacks it.
    if (m_pccbContent != nullptr) {
        m_pccbContent->setHorizontalAlignment(horizontal);
        m_pccbContent->setVerticalAlignment(vertical);
    }
}

void CMessageBox::setOKButtonTitleForState(std::string title, unsigned int state)
{
    // Has effect only once an OK button exists, that is after createMessageBox with BUTTON_OK and
    // a usable slot.
    if (m_pOK != nullptr) {
        m_pOK->setTitleForState(CCString::create(title), state);
    }
}

void CMessageBox::setTitle(std::string title)
{
    // A text title replaces the image title: the label is shown and the image stays hidden.
    if (m_pccbTitleText != nullptr) {
        m_pccbTitleText->setString(title.c_str());
        m_pccbTitleText->setVisible(true);
    }
    if (m_pccbTitleImage != nullptr) {
        m_pccbTitleImage->setVisible(false);
    }
}

void CMessageBox::setContent(std::string text)
{
    if (m_pccbContent != nullptr) {
        m_pccbContent->setString(text.c_str());
    }
}

void CMessageBox::setHtmlContent(std::string markup)
{
    // The plain label stays in place but hidden; its width and position already shaped the rich
    // label.
    if (m_pccbContent != nullptr) {
        m_pccbContent->setVisible(false);
    }
    if (m_pHtmlContent != nullptr) {
        m_pHtmlContent->setString(markup.c_str());
    }
}

void CMessageBox::onEnter()
{
    CDialog::onEnter();
    // Enabling touch leads to registerWithTouchDispatcher below.
    setTouchEnabled(true);
}

void CMessageBox::onExit()
{
    CDialog::onExit();
    // Unregisters after the base exit so the swallowing handler does not outlive the box.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CMessageBox::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Claiming every touch that reaches -999 blocks the pages beneath; the answer and close buttons at
// -1000 see touches first.
bool CMessageBox::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

// Moves and ends of claimed touches are dropped.
void CMessageBox::ccTouchMoved(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CMessageBox::ccTouchEnded(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CMessageBox::_onClickOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    _answer(BUTTON_OK);
}

void CMessageBox::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    _answer(BUTTON_CANCEL);
}

void CMessageBox::_onClickIgnore(CCObject* /*sender*/, unsigned int /*event*/)
{
    _answer(BUTTON_IGNORE);
}

void CMessageBox::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Close means Cancel only when both OK and Cancel are offered, else OK, even when OK is not
    // among the flags. Example: flags 1 gives OK, flags 3 gives Cancel, flags 6 gives OK.
    const bool okAndCancel = (m_nFlags & BUTTON_OK) != 0 && (m_nFlags & BUTTON_CANCEL) != 0;
    _answer(okAndCancel ? BUTTON_CANCEL : BUTTON_OK);
}

void CMessageBox::_answer(int button)
{
    // The delegate may empty the scene (a log-off) from its answer: the box is held across
    // the call, and removing a box that is already gone does nothing.
    retain();
    if (m_pDelegate != nullptr) {
        m_pDelegate->onClickMessageBox(m_lDialogIdOfBox, button);
    }
    // Removed after reporting, so the box is still in place during the delegate's call.
    removeFromParent();
    // Balances the retain above and may free the box, so nothing may follow.
    release();
}

SEL_MenuHandler CMessageBox::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CallFuncN CMessageBox::onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only the layout's animation-end callback is resolved, and it does nothing.
    if (pTarget == this && std::strcmp(pSelectorName, "playAnimatDone") == 0) {
        return callfuncN_selector(CMessageBox::playAnimatDone);
    }
    return nullptr;
}

SEL_CCControlHandler CMessageBox::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // The close button is wired by the layout, not by _createButton.
    if (pTarget == this && std::strcmp(pSelectorName, "onClickClose") == 0) {
        return cccontrol_selector(CMessageBox::_onClickClose);
    }
    return nullptr;
}

bool CMessageBox::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Members belonging to other targets are left to them.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CMessageBox";
    const char* name = pMemberVariableName;
    // Stops at the first name that matches; an unknown name returns false.
    return bindLayoutMember(page, "titleText", name, pNode, m_pccbTitleText) ||
           bindLayoutMember(page, "titleImage", name, pNode, m_pccbTitleImage) ||
           bindLayoutMember(page, "content", name, pNode, m_pccbContent) ||
           bindLayoutMember(page, "nodeLeft", name, pNode, m_pccbNodeLeft) ||
           bindLayoutMember(page, "nodeCenter", name, pNode, m_pccbNodeCenter) ||
           bindLayoutMember(page, "nodeRight", name, pNode, m_pccbNodeRight) ||
           bindLayoutMember(page, "btnClose", name, pNode, m_pccbClose);
}

void CMessageBox::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The titles stay hidden until setTitle shows one; the slots stay hidden because the real
    // buttons are added next to them.
    for (CCNode* hidden : std::initializer_list<CCNode*>{m_pccbTitleText, m_pccbTitleImage, m_pccbNodeLeft,
                                                         m_pccbNodeCenter, m_pccbNodeRight}) {
        if (hidden != nullptr) {
            hidden->setVisible(false);
        }
    }
    if (m_pccbClose != nullptr) {
        // The close button must outrank the box's -999 swallowing handler, or it would never see a
        // touch.
        m_pccbClose->setTouchPriority(kButtonTouchPriority);
    }
    // Without the plain label no rich label is made, and setHtmlContent then shows nothing.
    if (m_pccbContent == nullptr) {
        return;
    }
    // The rich label takes the plain label's width and the fixed height of kRichTextHeight (24).
    const CCSize size(m_pccbContent->getContentSize().width, static_cast<float>(m_nHtmlLabelHeight));
    // Created empty; setHtmlContent fills it later, at the plain label's position and anchor.
    m_pHtmlContent = CCHTMLLabel::createWithString("", size, "default");
    if (m_pHtmlContent != nullptr) {
        m_pHtmlContent->setPosition(m_pccbContent->getPosition());
        m_pHtmlContent->setAnchorPoint(m_pccbContent->getAnchorPoint());
        addChild(m_pHtmlContent);
    }
}

// Nothing runs when the layout's animation ends.
void CMessageBox::playAnimatDone(CCNode* /*sender*/) {}
