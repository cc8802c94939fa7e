#ifndef EXTENSIONS_GUI_CCEDITBOX_CCEDITBOXIMPL_H
#define EXTENSIONS_GUI_CCEDITBOX_CCEDITBOXIMPL_H

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {
namespace extension {

class CCEditBox;
class CCEditBoxDelegate;

// Keyboard kinds; a platform maps them to its own, values outside the list give the default.
enum EditBoxInputMode {
    INPUT_MODE_DEFAULT = 0,
    INPUT_MODE_EMAIL = 1,
    INPUT_MODE_NUMBERS = 2,
    INPUT_MODE_PHONE = 3,
    INPUT_MODE_URL = 4,
    INPUT_MODE_DECIMAL = 5,
    INPUT_MODE_TEXT = 6,
};

enum EditBoxInputFlag {
    INPUT_FLAG_PASSWORD = 0,
    INPUT_FLAG_NO_AUTOCORRECT = 1,
    INPUT_FLAG_CAPS_WORDS = 2,
    INPUT_FLAG_CAPS_SENTENCES = 3,
    INPUT_FLAG_CAPS_ALL = 4,
};

enum KeyboardReturnType {
    RETURN_KEY_DEFAULT = 0,
    RETURN_KEY_DONE = 1,
    RETURN_KEY_SEND = 2,
    RETURN_KEY_SEARCH = 3,
    RETURN_KEY_GO = 4,
};

// The platform half of an edit box: the text field, its keyboard and the view's slide. The
// edit box owns it (and outlives it); the delegate is the box's, not owned.
class CCEditBoxImpl {
public:
    explicit CCEditBoxImpl(CCEditBox* pEditBox) : m_pDelegate(nullptr), m_pEditBox(pEditBox) {}
    virtual ~CCEditBoxImpl() = default;

    virtual bool initWithSize(const CCSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ccColor3B& color) = 0;
    virtual void setInputMode(EditBoxInputMode inputMode) = 0;
    virtual void setInputFlag(EditBoxInputFlag inputFlag) = 0;
    // -1: no limit.
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* pText) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    // A positive distance moves the view up (only while editing), any other brings it back.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const CCSize& size) = 0;
    virtual void setAnchorPoint(const CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    virtual void onEndEditing() = 0;

    void setDelegate(CCEditBoxDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CCEditBoxDelegate* getDelegate() const { return m_pDelegate; }
    CCEditBox* getCCEditBox() const { return m_pEditBox; }

protected:
    CCEditBoxDelegate* m_pDelegate;
    CCEditBox* m_pEditBox;
};

// Makes this platform's implementation for the box; the caller owns it.
CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox);

} // namespace extension
} // namespace engine

#endif
