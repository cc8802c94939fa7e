/*
 * Declares a keyboard-editable text field and the listener it reports to. CCTextFieldDelegate
 * gives each hook a default body that ignores its arguments and returns false, so a listener
 * overrides only the hooks it needs. CCTextFieldTTF is both a TrueType label, which draws the
 * text, and an IME delegate, which receives attach, detach, insert and delete-backward calls. It
 * keeps the entered text and the placeholder as two separate strings, along with a colour for the
 * placeholder and a secure-entry flag.
 */
#ifndef ENGINE_TEXT_INPUT_NODE_CCTEXTFIELDTTF_H
#define ENGINE_TEXT_INPUT_NODE_CCTEXTFIELDTTF_H

#include "label_nodes/CCLabelTTF.h"
#include "text_input_node/CCIMEDelegate.h"

#include <string>

namespace engine {

class CCTextFieldTTF;

// The listener of a text field; each true vetoes the step.
class CCTextFieldDelegate {
public:
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen)
    {
        (void)sender;
        (void)text;
        (void)nLen;
        return false;
    }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen)
    {
        (void)sender;
        (void)delText;
        (void)nLen;
        return false;
    }
    // True: the listener drew the field.
    virtual bool onDraw(CCTextFieldTTF* sender)
    {
        (void)sender;
        return false;
    }

protected:
    // Protected and non-virtual, so code holding a CCTextFieldDelegate pointer cannot delete the
    // listener through it; whoever created the listener also destroys it.
    ~CCTextFieldDelegate() = default;
};

// A TrueType label edited from the keyboard; shows a placeholder in its own colour while empty.
class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);

    void draw() override;
    void setString(const char* text) override;
    const char* getString() override;

    bool attachWithIME() override;
    bool detachWithIME() override;
    virtual CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    // Stores the raw pointer with no retain or release, so the field does not keep the listener
    // alive; passing null clears it.
    virtual void setDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // Returns the stored count as it is; nothing in this header updates it.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }
    virtual void setPlaceHolder(const char* text);
    // The pointer comes from the member string and stays valid only until m_pPlaceHolder is next
    // changed or the field is destroyed, so callers that keep it must copy it first.
    virtual const char* getPlaceHolder() { return m_pPlaceHolder.c_str(); }
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override;

protected:
    CCTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string m_pInputText;
    std::string m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry;
};

} // namespace engine

#endif
