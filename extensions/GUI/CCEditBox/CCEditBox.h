#ifndef EXTENSIONS_GUI_CCEDITBOX_CCEDITBOX_H
#define EXTENSIONS_GUI_CCEDITBOX_CCEDITBOX_H

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBoxImpl.h"
#include "text_input_node/CCIMEDelegate.h"

#include <string>

namespace engine {
namespace extension {

class CCEditBox;

// The listener of an edit box (the page); the box does not own it.
class CCEditBoxDelegate {
public:
    virtual ~CCEditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text)
    {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxReturn(CCEditBox* editBox) = 0;
};

// A one-line text input over a nine-slice background. It opens when a touch that began on it
// is released inside it; the platform implementation it owns does the editing. Every box hears
// every keyboard notification; only the one being edited slides the view up.
class CCEditBox : public CCControlButton, public CCIMEDelegate {
public:
    CCEditBox() = default;
    ~CCEditBox() override;

    // Null when the button part cannot be made; null pressed / disabled backgrounds are skipped.
    static CCEditBox* create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg,
                             CCScale9Sprite* pPressed9SpriteBg = nullptr, CCScale9Sprite* pDisabled9SpriteBg = nullptr);
    bool initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg);

    void setDelegate(CCEditBoxDelegate* pDelegate);
    CCEditBoxDelegate* getDelegate() const { return m_pDelegate; }
    // Null is ignored.
    void setText(const char* pText);
    // Never null.
    const char* getText();
    void setFont(const char* pFontName, int fontSize);
    void setFontColor(const ccColor3B& color);
    void setPlaceholderFontColor(const ccColor3B& color);
    void setPlaceHolder(const char* pText);
    void setInputMode(EditBoxInputMode inputMode);
    // -1: no limit. Lengths count UTF-16 units.
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setReturnType(KeyboardReturnType returnType);

    using CCControlButton::setPosition;
    void setPosition(const CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override;

    // The control handler of a release inside: opens the keyboard.
    void touchDownAction(CCObject* sender, CCControlEvent controlEvent);

    // The platform half, for its input back ends; null before init.
    CCEditBoxImpl* getEditBoxImpl() const { return m_pEditBoxImpl; }
    // How far the view was asked to move up for the keyboard, in design points.
    float getAdjustHeight() const { return m_fAdjustHeight; }

private:
    CCEditBoxImpl* m_pEditBoxImpl = nullptr;
    CCEditBoxDelegate* m_pDelegate = nullptr;
    float m_fAdjustHeight = 0.0f;
};

} // namespace extension
} // namespace engine

#endif
