/*
 * A single-line label that takes keyboard input through CCIMEDispatcher. Typed text and backspaces
 * arrive through insertText and deleteBackward, and each is first offered to an optional
 * m_pDelegate, which vetoes it by returning true. m_pInputText holds the typed UTF-8 text and
 * m_nCharCount its character count. The label shows the placeholder when the text is empty,
 * bullets when secure entry is on, and the text otherwise; most changes go through setString to
 * keep these in step. Attaching or detaching also switches the GL view's IME keyboard state.
 */
#include "text_input_node/CCTextFieldTTF.h"

#include "CCDirector.h"
#include "platform/CCEGLViewProtocol.h"
#include "text_input_node/CCIMEDispatcher.h"

#include <cstring>

namespace engine {

namespace {

// UTF-8 characters: every byte that is not a continuation byte.
int characterCount(const char* text, size_t length)
{
    // Counts lead bytes only: "é", stored as C3 A9, counts as 1 because A9 is a continuation byte.
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

const char* const kBullet = "\xe2\x80\xa2";

} // namespace

// The placeholder is drawn in mid grey (127, 127, 127) unless it is changed later.
CCTextFieldTTF::CCTextFieldTTF()
    : m_pDelegate(nullptr), m_nCharCount(0), m_ColorSpaceHolder{127, 127, 127}, m_bSecureTextEntry(false)
{}

CCTextFieldTTF::~CCTextFieldTTF() = default;

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    auto* field = new CCTextFieldTTF();
    // Init runs with an empty placeholder and the real one is set afterwards; a field whose init
    // fails is deleted directly, since it was never autoreleased.
    if (field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        field->autorelease();
        if (placeholder != nullptr) {
            field->setPlaceHolder(placeholder);
        }
        return field;
    }
    delete field;
    return nullptr;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                                         const char* fontName, float fontSize)
{
    // A null placeholder keeps the current one, which is empty for a new field.
    if (placeholder != nullptr) {
        m_pPlaceHolder = placeholder;
    }
    if (!CCLabelTTF::initWithString(m_pPlaceHolder.c_str(), fontName, fontSize, dimensions, alignment)) {
        return false;
    }
    // The label's init goes through our setString, which took the placeholder for typed text.
    setString("");
    return true;
}

bool CCTextFieldTTF::attachWithIME()
{
    // The view's keyboard state changes only when the dispatcher really attached this field; a
    // missing GL view is skipped.
    const bool attached = CCIMEDelegate::attachWithIME();
    if (attached) {
        CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
        if (view != nullptr) {
            view->setIMEKeyboardState(true);
        }
    }
    return attached;
}

bool CCTextFieldTTF::detachWithIME()
{
    const bool detached = CCIMEDelegate::detachWithIME();
    if (detached) {
        CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
        if (view != nullptr) {
            view->setIMEKeyboardState(false);
        }
    }
    return detached;
}

bool CCTextFieldTTF::canAttachWithIME()
{
    // The test is inverted: a delegate returning true from onTextFieldAttachWithIME refuses the
    // attach, and with no delegate it is always allowed.
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldAttachWithIME(this);
}

bool CCTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldDetachWithIME(this);
}

void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (text == nullptr || len <= 0) {
        return;
    }
    // Only text before the first newline is inserted. For "ab\ncd", "ab" is inserted, then "\n" is
    // offered to the delegate and, unless it vetoes, the field detaches from the keyboard; "cd" is
    // dropped either way.
    std::string piece(text, static_cast<size_t>(len));
    const size_t newline = piece.find('\n');
    if (newline != std::string::npos) {
        piece.resize(newline);
    }
    if (!piece.empty()) {
        if (m_pDelegate != nullptr &&
            m_pDelegate->onTextFieldInsertText(this, piece.c_str(), static_cast<int>(piece.size()))) {
            return;
        }
        m_nCharCount += characterCount(piece.data(), piece.size());
        const std::string joined = m_pInputText + piece;
        setString(joined.c_str());
    }
    if (newline == std::string::npos) {
        return;
    }
    if (m_pDelegate != nullptr && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    if (m_pInputText.empty()) {
        return;
    }
    // Steps back over continuation bytes to the lead byte of the last character: for "aé" (61 C3
    // A9), start goes from 2 to 1 and two bytes are deleted.
    size_t start = m_pInputText.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(m_pInputText[start]) & 0xC0) == 0x80) {
        --start;
    }
    const int deletedLength = static_cast<int>(m_pInputText.size() - start);
    if (m_pDelegate != nullptr &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText.c_str() + start, deletedLength)) {
        return;
    }
    // Removing the only character empties the text and shows the placeholder directly, without
    // going through setString.
    if (start == 0) {
        m_pInputText.clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_pPlaceHolder.c_str());
        return;
    }
    const std::string rest = m_pInputText.substr(0, start);
    setString(rest.c_str());
}

const char* CCTextFieldTTF::getContentText()
{
    return m_pInputText.c_str();
}

void CCTextFieldTTF::draw()
{
    // A delegate returning true from onDraw takes over drawing entirely.
    if (m_pDelegate != nullptr && m_pDelegate->onDraw(this)) {
        return;
    }
    if (!m_pInputText.empty()) {
        CCLabelTTF::draw();
        return;
    }
    // With no typed text the label holds the placeholder; it is drawn in m_ColorSpaceHolder and
    // the label's own colour is then restored.
    const ccColor3B color = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(color);
}

void CCTextFieldTTF::setString(const char* text)
{
    m_pInputText = text != nullptr ? text : "";
    std::string display;
    // One bullet per byte, not per character, so "é" shows two bullets; the reserve allows for the
    // bullet's three bytes.
    if (m_bSecureTextEntry) {
        display.reserve(m_pInputText.size() * 3);
        for (size_t i = 0; i < m_pInputText.size(); ++i) {
            display += kBullet;
        }
    } else {
        display = m_pInputText;
    }
    CCLabelTTF::setString(m_pInputText.empty() ? m_pPlaceHolder.c_str() : display.c_str());
    // The count is always recomputed from the whole text, whatever it was before.
    m_nCharCount = characterCount(m_pInputText.data(), m_pInputText.size());
}

const char* CCTextFieldTTF::getString()
{
    return m_pInputText.c_str();
}

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    m_pPlaceHolder = text != nullptr ? text : "";
    // A new placeholder is shown only while there is no typed text.
    if (m_pInputText.empty()) {
        CCLabelTTF::setString(m_pPlaceHolder.c_str());
    }
}

void CCTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry != value) {
        m_bSecureTextEntry = value;
        // setString overwrites m_pInputText from its argument, so it is given a copy rather than a
        // pointer into the string being replaced.
        const std::string copy = m_pInputText;
        setString(copy.c_str());
    }
}

} // namespace engine
