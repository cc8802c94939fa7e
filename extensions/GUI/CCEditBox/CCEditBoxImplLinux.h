#ifndef EXTENSIONS_GUI_CCEDITBOX_CCEDITBOXIMPLLINUX_H
#define EXTENSIONS_GUI_CCEDITBOX_CCEDITBOXIMPLLINUX_H

#include "GUI/CCEditBox/CCEditBoxImpl.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class CCLabelTTF;
class CCLayerColor;

namespace extension {

// The edit box of this platform. There is no native text field: the field is drawn with engine
// labels (the inactive text and the placeholder while idle; the live text and a caret while
// editing), in the box at (5, height / 2), clipped at the box width - 10. The placeholder is a
// whole hint: it shrinks to that width instead of being cut.
//
// One field, two input back ends, both ending in the field events below: the input-method
// dispatcher (openKeyboard takes it and the view starts SDL text input on the desktop; typed
// pieces, backspace and "\n" as the return key arrive through it), and CCEditBoxScriptedInput
// for tests and headless runs. Main thread only.
//
// Editing ends on the return key, when another input-method delegate takes the keyboard, on a
// touch while the keyboard is shown (the view's dismiss callback), and when the box leaves the
// scene; each time the delegate hears editBoxEditingDidEnd, then editBoxReturn.
class CCEditBoxImplLinux : public CCEditBoxImpl {
public:
    // The most bytes the field holds, whatever the box's maximum length: typed text is outside
    // input, and the whole line is drawn again at each change.
    static constexpr size_t kMaxTextBytes = 1024;
    // Placed this far in from the box's left edge, and clipped this much short of its width.
    static constexpr float kTextInset = 5.0f;
    static constexpr float kClipMargin = 10.0f;
    static const ccColor3B kPlaceholderGrey;

    explicit CCEditBoxImplLinux(CCEditBox* pEditBox);
    ~CCEditBoxImplLinux() override;

    bool initWithSize(const CCSize& size) override;
    void setFont(const char* pFontName, int fontSize) override;
    void setFontColor(const ccColor3B& color) override;
    void setPlaceholderFont(const char* pFontName, int fontSize) override;
    void setPlaceholderFontColor(const ccColor3B& color) override;
    void setInputMode(EditBoxInputMode inputMode) override;
    void setInputFlag(EditBoxInputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return m_nMaxTextLength; }
    void setReturnType(KeyboardReturnType returnType) override;
    bool isEditing() override { return m_bEditing; }
    void setText(const char* pText) override;
    const char* getText() override { return m_text.c_str(); }
    void setPlaceHolder(const char* pText) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const CCPoint& pos) override;
    void setVisible(bool visible) override;
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onEndEditing() override;

    // Field events, shared by both back ends. Each answers whether it was taken; a change
    // refused (length rule, bad UTF-8, the byte bound) changes nothing and tells nobody.
    // A typed piece at the end of the text; "\n" alone is the return key.
    bool insertText(const char* text, int length);
    // Replaces `length` units at `location` (UTF-16 units, as the length rule counts).
    bool replaceCharacters(int location, int length, const char* text, int textLength);
    // Removes the last character.
    bool deleteBackward();
    bool pressReturn();
    // The field loses the focus without a return key (as when another field takes it).
    bool loseFocus();

    // What the box shows, for probes and tests.
    CCLabelTTF* getInactiveTextLabel() const { return m_pLabel; }
    CCLabelTTF* getPlaceholderLabel() const { return m_pLabelPlaceHolder; }
    CCLabelTTF* getEditingLabel() const { return m_pEditingLabel; }
    CCLayerColor* getCaret() const { return m_pCaret; }
    const char* getFieldFontName() const { return m_fontName.c_str(); }
    int getFieldFontSize() const { return m_fontSize; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    bool isSecureTextEntry() const { return m_bSecure; }

    // Length of UTF-8 text in UTF-16 units (a malformed byte counts one).
    static size_t utf16Length(const std::string& text);
    static bool isValidUtf8(const char* text, size_t length);

private:
    class Field;
    friend class Field;

    void initInactiveLabels(const CCSize& size);
    void placeInactiveLabels();
    void setInactiveText(const char* pText);
    void fitPlaceholder();
    void refreshEditingLabel();
    // Both back ends' change: the length rule, then the text changed and the delegate told.
    bool changeCharacters(size_t byteStart, size_t byteLength, const std::string& replacement);
    // The field's should-begin / should-end steps.
    void beginEditing();
    void endEditing();
    std::string shownText(const std::string& text) const;

    std::unique_ptr<Field> m_field;
    CCLabelTTF* m_pLabel = nullptr;
    CCLabelTTF* m_pLabelPlaceHolder = nullptr;
    CCLabelTTF* m_pEditingLabel = nullptr;
    CCLayerColor* m_pCaret = nullptr;
    CCSize m_tContentSize;
    CCPoint m_obPosition;
    CCPoint m_obAnchorPoint = CCPoint(0.5f, 0.5f);
    int m_nMaxTextLength = -1;
    std::string m_text;
    std::string m_placeHolder;
    std::string m_fontName;
    int m_fontSize = 0;
    ccColor3B m_fontColor = {255, 255, 255};
    EditBoxInputMode m_inputMode = INPUT_MODE_DEFAULT;
    KeyboardReturnType m_returnType = RETURN_KEY_DEFAULT;
    bool m_bSecure = false;
    bool m_bEditing = false;
};

// The scripted back end: drives a box's field events as a user would, for tests and headless
// runs. Each answers false when the box has no Linux implementation or the step was refused.
class CCEditBoxScriptedInput {
public:
    // As a tap released on the box.
    static bool begin(CCEditBox* box);
    static bool type(CCEditBox* box, const std::string& piece);
    // location and length in UTF-16 units.
    static bool replace(CCEditBox* box, int location, int length, const std::string& text);
    static bool pressReturn(CCEditBox* box);
    static bool loseFocus(CCEditBox* box);
};

} // namespace extension
} // namespace engine

#endif
