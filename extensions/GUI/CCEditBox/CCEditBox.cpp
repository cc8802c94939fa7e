/*
 * Joins a control button to the platform edit-box implementation it owns. Init builds the button
 * from the normal background, then creates the implementation and gives it the size and the
 * delegate. Text and style setters only forward to the implementation, and do nothing while it is
 * null. Node setters update the button first and then the implementation. Keyboard notifications
 * measure how far the keyboard covers the box in world space and ask the implementation to slide
 * the view by that much, then back by the same amount.
 */
#include "GUI/CCEditBox/CCEditBox.h"

#include "cocoa/CCAffineTransform.h"

namespace engine {
namespace extension {

namespace {
// Room kept between the keyboard's top and the box's bottom.
constexpr float kKeyboardMargin = 4.0f;
} // namespace

CCEditBox::~CCEditBox()
{
    // The implementation keeps only a plain pointer to this box, so deleting it here leaves the
    // box itself untouched.
    delete m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg, CCScale9Sprite* pPressed9SpriteBg,
                             CCScale9Sprite* pDisabled9SpriteBg)
{
    auto* box = new CCEditBox();
    // The box is not yet autoreleased, so a failed init frees it directly and the caller gets
    // null.
    if (!box->initWithSizeAndBackgroundSprite(size, pNormal9SpriteBg)) {
        delete box;
        return nullptr;
    }
    if (pPressed9SpriteBg != nullptr) {
        box->setBackgroundSpriteForState(pPressed9SpriteBg, CONTROL_STATE_HIGHLIGHTED);
    }
    if (pDisabled9SpriteBg != nullptr) {
        box->setBackgroundSpriteForState(pDisabled9SpriteBg, CONTROL_STATE_DISABLED);
    }
    box->autorelease();
    return box;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg)
{
    if (!CCControlButton::initWithBackgroundSprite(pNormal9SpriteBg)) {
        return false;
    }
    // A second init replaces the earlier implementation rather than leaking it.
    delete m_pEditBoxImpl;
    m_pEditBoxImpl = __createSystemEditBox(this);
    // The implementation exists before the setters below run, so the setPosition and
    // setContentSize overrides can forward to it as well as to the button.
    m_pEditBoxImpl->initWithSize(size);
    m_pEditBoxImpl->setDelegate(m_pDelegate);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(CCPoint(0, 0));
    // The handler named touchDownAction is registered for a release inside, so the keyboard opens
    // only when a touch that began on the box also ends on it.
    addTargetWithActionForControlEvent(this, cccontrol_selector(CCEditBox::touchDownAction),
                                       CONTROL_EVENT_TOUCH_UP_INSIDE);
    return true;
}

void CCEditBox::touchDownAction(CCObject* sender, CCControlEvent controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->openKeyboard();
    }
}

void CCEditBox::setDelegate(CCEditBoxDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setDelegate(pDelegate);
    }
}

void CCEditBox::setText(const char* pText)
{
    if (pText != nullptr && m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setText(pText);
    }
}

const char* CCEditBox::getText()
{
    if (m_pEditBoxImpl != nullptr) {
        const char* text = m_pEditBoxImpl->getText();
        if (text != nullptr) {
            return text;
        }
    }
    // Callers can pass the result on without a null check, even before init.
    return "";
}

void CCEditBox::setFont(const char* pFontName, int fontSize)
{
    if (pFontName != nullptr && m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setFont(pFontName, fontSize);
    }
}

void CCEditBox::setFontColor(const ccColor3B& color)
{
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setFontColor(color);
    }
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color)
{
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setPlaceholderFontColor(color);
    }
}

void CCEditBox::setPlaceHolder(const char* pText)
{
    if (pText != nullptr && m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setPlaceHolder(pText);
    }
}

void CCEditBox::setInputMode(EditBoxInputMode inputMode)
{
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setInputMode(inputMode);
    }
}

void CCEditBox::setMaxLength(int maxLength)
{
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setMaxLength(maxLength);
    }
}

int CCEditBox::getMaxLength()
{
    // Before init this reads as -1, the same value that means no limit.
    return m_pEditBoxImpl != nullptr ? m_pEditBoxImpl->getMaxLength() : -1;
}

void CCEditBox::setReturnType(KeyboardReturnType returnType)
{
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setReturnType(returnType);
    }
}

// The button's own set-up calls these before the implementation exists.
void CCEditBox::setPosition(const CCPoint& pos)
{
    CCControlButton::setPosition(pos);
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setPosition(pos);
    }
}

void CCEditBox::setVisible(bool visible)
{
    CCControlButton::setVisible(visible);
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setVisible(visible);
    }
}

void CCEditBox::setContentSize(const CCSize& size)
{
    CCControlButton::setContentSize(size);
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setContentSize(size);
    }
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint)
{
    CCControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
    }
}

void CCEditBox::visit()
{
    CCControlButton::visit();
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->visit();
    }
}

void CCEditBox::onEnter()
{
    CCControlButton::onEnter();
    if (m_pEditBoxImpl != nullptr) {
        m_pEditBoxImpl->onEnter();
    }
}

void CCEditBox::onExit()
{
    CCControlButton::onExit();
    if (m_pEditBoxImpl != nullptr) {
        // Leaving the scene ends the editing, with both callbacks.
        m_pEditBoxImpl->closeKeyboard();
    }
}

void CCEditBox::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    // The box's local rectangle (0, 0, width, height) is mapped through the node-to-world
    // transform, so scaled or nested boxes are measured where they are drawn.
    CCRect tracked = CCRectApplyAffineTransform(CCRect(0, 0, getContentSize().width, getContentSize().height),
                                                nodeToWorldTransform());
    // Shifts the rectangle down by the margin. With the box's bottom at y=100, the tracked bottom
    // is 96. A keyboard whose top ends at 150 gives 150-96=54, which lifts the box's bottom to
    // 154, 4 points above the keyboard.
    tracked.origin.y -= kKeyboardMargin;
    if (!tracked.intersectsRect(info.end)) {
        // The stored height is left unchanged when the keyboard misses the box.
        return;
    }
    m_fAdjustHeight = info.end.getMaxY() - tracked.getMinY();
    if (m_pEditBoxImpl != nullptr) {
        // Every box gets this call, but the implementation ignores a positive distance unless it
        // is editing. So only the focused box moves the view.
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    (void)info;
}

void CCEditBox::keyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    if (m_pEditBoxImpl != nullptr) {
        // A negative distance passes the implementation's check even when it is not editing, so
        // the view comes back after focus has moved.
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    (void)info;
}

} // namespace extension
} // namespace engine
