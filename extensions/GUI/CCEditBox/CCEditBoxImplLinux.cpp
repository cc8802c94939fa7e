// The platform half of the edit box: it uses the Linux GL view for the keyboard's state, the
// dismiss callback and the view's slide, as the native text field would use its own view.
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCTextRenderer.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "textures/CCTexture2D.h"

#include <algorithm>

namespace engine {
namespace extension {

namespace {

// A high z-order keeps the labels and caret drawn above the button's background sprites within the
// box.
constexpr int kLabelZOrder = 9999;
const char* const kSecureBullet = "\xe2\x97\x8f"; // ●
// The caret's width in points. refreshEditingLabel uses it both for the caret's size and for its
// offset.
constexpr float kCaretWidth = 2.0f;

// The box being edited, for the view's dismiss callback (which outlives any one box).
CCEditBoxImplLinux* s_editing = nullptr;

// Null once the director is gone: a box may be destroyed after it.
CCEGLView* linuxView()
{
    if (!CCDirector::hasSharedDirector()) {
        return nullptr;
    }
    // The cast gives null when the GL view is not the Linux view, so every caller checks the
    // result before using it.
    return dynamic_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView());
}

void dismissKeyboard()
{
    // endEditing and the destructor both clear s_editing, so a dismiss that arrives after editing
    // ended does nothing.
    if (s_editing != nullptr) {
        s_editing->closeKeyboard();
    }
}

// Decodes one UTF-8 sequence at `at`: its length in bytes, or 0 when it is malformed
// (overlong forms, surrogates and values past U+10FFFF included).
size_t sequenceAt(const unsigned char* s, size_t length, size_t at, char32_t* codePoint)
{
    // Precondition: at < length. An ASCII byte is its own code point, with length 1.
    const unsigned char lead = s[at];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // Example: C3 A9 gives n=2 and cp=0x03, then (0x03<<6)|0x29=0xE9. That is at least the minimum
    // 0x80, so the result is 2.
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte (80-BF) used as a lead, or a lead of F8 and above, is malformed.
        return 0;
    }
    // A sequence cut short by the end of the buffer is malformed.
    if (length - at < n) {
        return 0;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((s[at + i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (s[at + i] & 0x3F);
    }
    // The minimum rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    *codePoint = cp;
    return n;
}

// Byte offset of a UTF-16 unit position, or npos when it is past the end or splits a pair.
size_t byteOffsetOfUnit(const std::string& text, size_t unit)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t at = 0;
    size_t units = 0;
    while (units < unit && at < text.size()) {
        char32_t cp = 0;
        const size_t n = sequenceAt(s, text.size(), at, &cp);
        // A malformed byte advances one byte and counts as one unit, the same way utf16Length
        // counts it. A four-byte sequence counts as two units (a surrogate pair).
        at += n == 0 ? 1 : n;
        units += (n == 4) ? 2 : 1;
    }
    // For "a" followed by a four-byte character and then "b": unit 1 gives byte 1, unit 3 gives
    // byte 5. Unit 2 overshoots to 3 units inside the pair, and a unit past the end stops short;
    // both give npos.
    return units == unit ? at : std::string::npos;
}

// Keeps its selector alive on the scheduler: asks the view to redo the keyboard adjustment for
// a box that takes the focus while the keyboard stays up.
class KeyboardNudge : public CCObject {
public:
    void animationSelector(float dt)
    {
        (void)dt;
        // The selector is scheduled with a repeat count of 0, so this runs once on the next tick.
        if (CCEGLView* view = linuxView()) {
            view->doAnimationWhenAnotherEditBeClicked();
        }
    }
};

// The label's whole texture: a clip made for an earlier width is undone first.
CCRect fullRect(CCLabelTTF* label)
{
    CCTexture2D* texture = label->getTexture();
    if (texture == nullptr) {
        // With no texture there is nothing to reset, so the current rectangle is kept.
        return label->getTextureRect();
    }
    // Clipping starts from the full texture each time, so a wider box shows text that an earlier,
    // narrower clip had cut off.
    return CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
}

} // namespace

const ccColor3B CCEditBoxImplLinux::kPlaceholderGrey = {166, 166, 166};

// The input-method back end: what the dispatcher sends while this field holds the keyboard.
class CCEditBoxImplLinux::Field : public CCIMEDelegate {
public:
    explicit Field(CCEditBoxImplLinux* owner) : m_owner(owner) {}
    ~Field() override
    {
        // No nudge was ever scheduled, so there is nothing to unschedule or release.
        if (m_nudge == nullptr) {
            return;
        }
        if (CCDirector::hasSharedDirector()) {
            // The pending selector is removed before the nudge is released, so it cannot fire on a
            // freed target. This step is skipped once the director is gone.
            CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_nudge);
        }
        m_nudge->release();
    }

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Another delegate took the keyboard, or closeKeyboard gave it back.
    void didDetachWithIME() override { m_owner->endEditing(); }
    void insertText(const char* text, int length) override { m_owner->insertText(text, length); }
    void deleteBackward() override { m_owner->deleteBackward(); }
    // Points into m_text, so it is valid only until the text next changes.
    const char* getContentText() override { return m_owner->m_text.c_str(); }

    void scheduleNudge()
    {
        if (m_nudge == nullptr) {
            // One nudge per field is created on first use and then reused each time the focus
            // moves in.
            m_nudge = new KeyboardNudge();
        }
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(KeyboardNudge::animationSelector), m_nudge, 0.0f, 0, 0.0f, false);
    }

private:
    CCEditBoxImplLinux* m_owner;
    KeyboardNudge* m_nudge = nullptr;
};

CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox)
{
    // The edit box takes ownership and deletes it in its destructor.
    return new CCEditBoxImplLinux(pEditBox);
}

CCEditBoxImplLinux::CCEditBoxImplLinux(CCEditBox* pEditBox)
    : CCEditBoxImpl(pEditBox), m_field(std::make_unique<Field>(this)), m_fontName(CCTextRenderer::kSystemFont)
{}

CCEditBoxImplLinux::~CCEditBoxImplLinux()
{
    if (s_editing == this) {
        s_editing = nullptr;
    }
    // Read before the field is destroyed. The keyboard is closed only if this field held it, so
    // another field's keyboard stays up.
    const bool heldKeyboard = CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME() == m_field.get();
    // Gone without callbacks: the box is being destroyed.
    m_field.reset();
    if (heldKeyboard) {
        if (CCEGLView* view = linuxView()) {
            view->setIMEKeyboardState(false);
        }
    }
}

bool CCEditBoxImplLinux::initWithSize(const CCSize& size)
{
    // Two thirds of the height, truncated. A height of 40 gives 26.
    m_fontSize = static_cast<int>(size.height * 2 / 3);
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void CCEditBoxImplLinux::initInactiveLabels(const CCSize& size)
{
    // A copy, because setFont below reassigns m_fontName while this name is being passed to it.
    const std::string fontName = m_fontName;
    m_pLabel = CCLabelTTF::create("", fontName.c_str(), 12);
    m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabel->setColor(ccWHITE);
    m_pLabel->setVisible(false);
    // The labels are children of the box, which draws and owns them. This object keeps plain
    // pointers to them.
    m_pEditBox->addChild(m_pLabel, kLabelZOrder);

    m_pLabelPlaceHolder = CCLabelTTF::create("", fontName.c_str(), 12);
    m_pLabelPlaceHolder->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabelPlaceHolder->setColor(kPlaceholderGrey);
    m_pEditBox->addChild(m_pLabelPlaceHolder, kLabelZOrder);

    // The field itself, drawn only while editing.
    m_pEditingLabel = CCLabelTTF::create("", fontName.c_str(), 12);
    m_pEditingLabel->setAnchorPoint(CCPoint(0, 0.5f));
    m_pEditingLabel->setColor(m_fontColor);
    m_pEditingLabel->setVisible(false);
    m_pEditBox->addChild(m_pEditingLabel, kLabelZOrder);
    // Made before setFont runs below, because setFont calls refreshEditingLabel, which uses the
    // caret without a null check.
    m_pCaret = CCLayerColor::create(ccc4(m_fontColor.r, m_fontColor.g, m_fontColor.b, 255), kCaretWidth, 12);
    m_pCaret->setVisible(false);
    m_pEditBox->addChild(m_pCaret, kLabelZOrder);

    const int fontSize = static_cast<int>(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

void CCEditBoxImplLinux::placeInactiveLabels()
{
    // Each label's anchor is (0, 0.5), so the text starts at the inset and is centred vertically.
    const CCPoint at(kTextInset, m_tContentSize.height / 2);
    for (CCNode* label : {static_cast<CCNode*>(m_pLabel), static_cast<CCNode*>(m_pLabelPlaceHolder),
                          static_cast<CCNode*>(m_pEditingLabel)}) {
        if (label != nullptr) {
            label->setPosition(at);
        }
    }
    refreshEditingLabel();
}

void CCEditBoxImplLinux::setFont(const char* pFontName, int fontSize)
{
    // The editing label falls back to the system font for a null or empty name. The inactive
    // labels get the name as given, or "" for null.
    const bool valid = pFontName != nullptr && *pFontName != '\0';
    m_fontName = valid ? pFontName : CCTextRenderer::kSystemFont;
    m_fontSize = fontSize;
    const char* name = pFontName != nullptr ? pFontName : "";
    for (CCLabelTTF* label : {m_pLabel, m_pLabelPlaceHolder}) {
        if (label != nullptr) {
            label->setFontName(name);
            label->setFontSize(static_cast<float>(fontSize));
        }
    }
    if (m_pEditingLabel != nullptr) {
        m_pEditingLabel->setFontName(m_fontName.c_str());
        m_pEditingLabel->setFontSize(static_cast<float>(fontSize));
    }
    fitPlaceholder();
    refreshEditingLabel();
}

void CCEditBoxImplLinux::setFontColor(const ccColor3B& color)
{
    m_fontColor = color;
    if (m_pEditingLabel != nullptr) {
        m_pEditingLabel->setColor(color);
        // The caret is created together with the editing label, so it exists whenever that label
        // does.
        m_pCaret->setColor(color);
    }
    if (m_pLabel != nullptr) {
        m_pLabel->setColor(color);
    }
}

void CCEditBoxImplLinux::setPlaceholderFont(const char* pFontName, int fontSize)
{
    (void)pFontName;
    (void)fontSize;
}

void CCEditBoxImplLinux::setPlaceholderFontColor(const ccColor3B& color)
{
    if (m_pLabelPlaceHolder != nullptr) {
        m_pLabelPlaceHolder->setColor(color);
    }
}

void CCEditBoxImplLinux::setInputMode(EditBoxInputMode inputMode)
{
    // A mode outside the enum is stored as the default.
    m_inputMode = inputMode >= INPUT_MODE_DEFAULT && inputMode <= INPUT_MODE_TEXT ? inputMode : INPUT_MODE_DEFAULT;
}

void CCEditBoxImplLinux::setInputFlag(EditBoxInputFlag inputFlag)
{
    if (inputFlag == INPUT_FLAG_PASSWORD) {
        // Only the password flag has an effect, and once set, no other flag turns it off.
        m_bSecure = true;
    }
}

void CCEditBoxImplLinux::setMaxLength(int maxLength)
{
    // Stored as given. changeCharacters treats any negative value as no limit.
    m_nMaxTextLength = maxLength;
}

void CCEditBoxImplLinux::setReturnType(KeyboardReturnType returnType)
{
    m_returnType = returnType >= RETURN_KEY_DEFAULT && returnType <= RETURN_KEY_GO ? returnType : RETURN_KEY_DEFAULT;
}

void CCEditBoxImplLinux::setText(const char* pText)
{
    m_text = pText != nullptr ? pText : "";
    // While editing, only the editing label changes. endEditing later shows the text in the
    // inactive labels.
    if (m_bEditing) {
        refreshEditingLabel();
        return;
    }
    setInactiveText(m_text.c_str());
    const bool empty = m_text.empty();
    m_pLabel->setVisible(!empty);
    m_pLabelPlaceHolder->setVisible(empty);
}

void CCEditBoxImplLinux::setPlaceHolder(const char* pText)
{
    m_placeHolder = pText != nullptr ? pText : "";
    m_pLabelPlaceHolder->setString(m_placeHolder.c_str());
    // The scale depends on the label's natural width, so it is refit after each string change.
    fitPlaceholder();
}

void CCEditBoxImplLinux::fitPlaceholder()
{
    if (m_pLabelPlaceHolder == nullptr) {
        return;
    }
    const float maxWidth = std::max(0.0f, m_tContentSize.width - kClipMargin);
    const float natural = m_pLabelPlaceHolder->getContentSize().width;
    // With 180 points available and a natural width of 240, the scale is 0.75. When no width is
    // available the scale stays 1.
    m_pLabelPlaceHolder->setScale(natural > maxWidth && maxWidth > 0 ? maxWidth / natural : 1.0f);
}

std::string CCEditBoxImplLinux::shownText(const std::string& text) const
{
    if (!m_bSecure) {
        return text;
    }
    std::string bullets;
    for (size_t i = 0; i < text.size(); ++i) {
        // Adds one bullet per byte of the text.
        bullets += kSecureBullet;
    }
    return bullets;
}

void CCEditBoxImplLinux::setInactiveText(const char* pText)
{
    // In secure mode the label shows bullets for pText. Otherwise it shows getText(), and pText is
    // not read.
    m_pLabel->setString(m_bSecure ? shownText(pText != nullptr ? pText : "").c_str() : getText());
    // Clipped on the right by narrowing the texture rectangle, never shrunk.
    const float maxWidth = std::max(0.0f, m_pEditBox->getContentSize().width - kClipMargin);
    CCRect rect = fullRect(m_pLabel);
    rect.size.width = std::min(rect.size.width, maxWidth);
    m_pLabel->setTextureRect(rect);
}

void CCEditBoxImplLinux::refreshEditingLabel()
{
    if (m_pEditingLabel == nullptr) {
        return;
    }
    m_pEditingLabel->setString(shownText(m_text).c_str());
    // While typing the end of the text stays in view: the clip keeps its right part.
    const float maxWidth = std::max(0.0f, m_tContentSize.width - kClipMargin);
    CCRect rect = fullRect(m_pEditingLabel);
    if (rect.size.width > maxWidth) {
        // With text 300 points wide and 180 available, the rectangle starts at x=120 and shows the
        // rightmost 180 points.
        rect.origin.x += rect.size.width - maxWidth;
        rect.size.width = maxWidth;
    }
    m_pEditingLabel->setTextureRect(rect);
    // The caret is as tall as the font size, and at least 1. It sits just after the last visible
    // glyph.
    const float height = static_cast<float>(std::max(m_fontSize, 1));
    m_pCaret->setContentSize(CCSize(kCaretWidth, height));
    m_pCaret->setPosition(CCPoint(kTextInset + rect.size.width, m_tContentSize.height / 2 - height / 2));
    m_pEditingLabel->setVisible(m_bEditing);
    m_pCaret->setVisible(m_bEditing);
}

void CCEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A box that is not editing may still bring the view back (a negative distance) but never
    // lifts it.
    if (!m_bEditing && distance >= 0) {
        return;
    }
    if (CCEGLView* view = linuxView()) {
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void CCEditBoxImplLinux::openKeyboard()
{
    if (m_bEditing) {
        // Opening while already editing changes nothing.
        return;
    }
    m_pLabel->setVisible(false);
    m_pLabelPlaceHolder->setVisible(false);
    // Taking the keyboard ends the editing of whichever field held it, before this one begins.
    m_pEditBox->retain();
    // The box is retained because attaching may run the previous field's endEditing, whose
    // delegate could drop this box.
    if (!m_field->attachWithIME()) {
        // When the attach is refused, the inactive labels hidden above are shown again.
        onEndEditing();
        m_pEditBox->release();
        return;
    }
    if (CCEGLView* view = linuxView()) {
        view->setIMEKeyboardState(true);
        // The dismiss callback reaches whichever box s_editing names at that moment.
        view->setKeyboardDismissCallback(dismissKeyboard);
    }
    // This begins only after the attach, so the previous field's end callbacks come before this
    // field's begin callback.
    beginEditing();
    m_pEditBox->release();
}

void CCEditBoxImplLinux::beginEditing()
{
    m_bEditing = true;
    s_editing = this;
    refreshEditingLabel();
    CCEGLView* view = linuxView();
    // If the keyboard is already up, there is no new show notification, so the nudge asks the view
    // to redo its slide for this box.
    if (view != nullptr && view->keyboard().isKeyboardShown()) {
        m_field->scheduleNudge();
    }
    if (m_pDelegate != nullptr) {
        m_pDelegate->editBoxEditingDidBegin(m_pEditBox);
    }
}

void CCEditBoxImplLinux::closeKeyboard()
{
    if (!m_bEditing) {
        return;
    }
    // Kept alive across the detach, whose callbacks may drop the box.
    m_pEditBox->retain();
    // The detach runs endEditing; a field that lost the keyboard unnoticed ends here.
    if (!m_field->detachWithIME() && m_bEditing) {
        endEditing();
    }
    // Unless a callback opened another field meanwhile.
    if (CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME() == nullptr) {
        if (CCEGLView* view = linuxView()) {
            view->setIMEKeyboardState(false);
        }
    }
    m_pEditBox->release();
}

void CCEditBoxImplLinux::endEditing()
{
    if (!m_bEditing) {
        return;
    }
    CCEditBox* box = m_pEditBox;
    // The delegate may drop the box from its page; it stays alive to the end of this step.
    box->retain();
    // Cleared before any callback, so an openKeyboard or closeKeyboard made from a callback sees
    // this field as not editing.
    m_bEditing = false;
    if (s_editing == this) {
        s_editing = nullptr;
    }
    // A copy, because setText assigns m_text from its argument. With editing now off, setText
    // takes the inactive path.
    const std::string text = m_text;
    setText(text.c_str());
    if (m_pDelegate != nullptr) {
        m_pDelegate->editBoxEditingDidEnd(box);
    }
    // Checked again because the first callback may clear the delegate through the box's
    // setDelegate. Both callbacks follow every end: a return, a lost focus or leaving the scene.
    if (m_pDelegate != nullptr) {
        m_pDelegate->editBoxReturn(box);
    }
    onEndEditing();
    box->release();
}

void CCEditBoxImplLinux::setPosition(const CCPoint& pos)
{
    // Only stored. The labels are children of the box, so they already move with it.
    m_obPosition = pos;
}

void CCEditBoxImplLinux::setVisible(bool visible)
{
    (void)visible;
}

void CCEditBoxImplLinux::setContentSize(const CCSize& size)
{
    m_tContentSize = size;
    placeInactiveLabels();
    fitPlaceholder();
}

void CCEditBoxImplLinux::setAnchorPoint(const CCPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    // Reapplies the stored position, which setPosition only stores.
    setPosition(m_obPosition);
}

// There is nothing of its own to draw: the box draws the labels as its children.
void CCEditBoxImplLinux::visit() {}

void CCEditBoxImplLinux::onEnter()
{
    // Redoes the inactive label's clip for the box's current width.
    setInactiveText(getText());
}

void CCEditBoxImplLinux::onEndEditing()
{
    m_pEditingLabel->setVisible(false);
    m_pCaret->setVisible(false);
    // Empty text shows the placeholder; any other text shows the label.
    if (m_text.empty()) {
        m_pLabel->setVisible(false);
        m_pLabelPlaceHolder->setVisible(true);
        return;
    }
    m_pLabel->setVisible(true);
    m_pLabelPlaceHolder->setVisible(false);
    setInactiveText(getText());
}

bool CCEditBoxImplLinux::insertText(const char* text, int length)
{
    if (!m_bEditing || text == nullptr || length <= 0) {
        return false;
    }
    // A single newline acts as the return key and ends the editing.
    if (length == 1 && text[0] == '\n') {
        return pressReturn();
    }
    // Typed text is always appended at the end of the text.
    return changeCharacters(m_text.size(), 0, std::string(text, static_cast<size_t>(length)));
}

bool CCEditBoxImplLinux::replaceCharacters(int location, int length, const char* text, int textLength)
{
    // The text may be null only when its length is zero.
    if (!m_bEditing || location < 0 || length < 0 || textLength < 0 || (text == nullptr && textLength > 0)) {
        return false;
    }
    // Converts UTF-16 positions to bytes. For "a" followed by a four-byte character, location 1
    // with length 2 gives bytes 1 to 5, the whole character. Location 2 gives npos and is refused.
    const size_t start = byteOffsetOfUnit(m_text, static_cast<size_t>(location));
    const size_t end = start == std::string::npos
                           ? std::string::npos
                           : byteOffsetOfUnit(m_text, static_cast<size_t>(location) + static_cast<size_t>(length));
    if (end == std::string::npos) {
        return false;
    }
    return changeCharacters(start, end - start,
                            std::string(text != nullptr ? text : "", static_cast<size_t>(textLength)));
}

bool CCEditBoxImplLinux::deleteBackward()
{
    if (!m_bEditing || m_text.empty()) {
        return false;
    }
    size_t start = m_text.size() - 1;
    // Steps back over at most three continuation bytes to reach the lead byte. For "a" followed by
    // C3 A9, start goes from 2 to 1, so both bytes are removed.
    for (int i = 0; i < 3 && start > 0 && (static_cast<unsigned char>(m_text[start]) & 0xC0) == 0x80; ++i) {
        --start;
    }
    // The replacement is empty, so the length limit is not checked.
    return changeCharacters(start, m_text.size() - start, std::string());
}

bool CCEditBoxImplLinux::pressReturn()
{
    if (!m_bEditing) {
        return false;
    }
    // closeKeyboard ends the editing, so the delegate gets both editBoxEditingDidEnd and
    // editBoxReturn.
    closeKeyboard();
    return true;
}

bool CCEditBoxImplLinux::loseFocus()
{
    if (!m_bEditing) {
        return false;
    }
    // Same path as return: the delegate receives the same two callbacks.
    closeKeyboard();
    return true;
}

bool CCEditBoxImplLinux::changeCharacters(size_t byteStart, size_t byteLength, const std::string& replacement)
{
    if (!isValidUtf8(replacement.data(), replacement.size())) {
        CCLog("edit box: typed text that is not UTF-8 refused");
        return false;
    }
    // One line: a control character refuses the whole piece, whichever back end sent it.
    for (const char ch : replacement) {
        const auto c = static_cast<unsigned char>(ch);
        // A newline counts here too, so a piece longer than one byte that contains a newline is
        // refused whole.
        if (c < 0x20 || c == 0x7F) {
            CCLog("edit box: typed text with a control character refused");
            return false;
        }
    }
    // A deletion always passes, so a text set longer than the maximum can still be shortened.
    if (m_nMaxTextLength >= 0 && !replacement.empty()) {
        // Signed types, so current - range cannot wrap around. With a maximum of 5 and "abcd",
        // replacing one unit with two gives 4-1+2=5 and is accepted; replacing it with three gives
        // 6 and is refused.
        const long long current = static_cast<long long>(utf16Length(m_text));
        const long long range = static_cast<long long>(utf16Length(m_text.substr(byteStart, byteLength)));
        const long long added = static_cast<long long>(utf16Length(replacement));
        if (current - range + added > m_nMaxTextLength) {
            return false;
        }
    }
    // The byte cap applies even when there is no length limit.
    if (m_text.size() - byteLength + replacement.size() > kMaxTextBytes) {
        CCLog("edit box: text past %zu bytes refused", kMaxTextBytes);
        return false;
    }
    m_text.replace(byteStart, byteLength, replacement);
    refreshEditingLabel();
    if (m_pDelegate != nullptr) {
        CCEditBox* box = m_pEditBox;
        box->retain();
        // The delegate gets a copy, so it keeps a stable string even if it calls setText. The box
        // stays retained while the delegate runs.
        const std::string text = m_text;
        m_pDelegate->editBoxTextChanged(box, text);
        box->release();
    }
    return true;
}

size_t CCEditBoxImplLinux::utf16Length(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        const size_t n = sequenceAt(s, text.size(), at, &cp);
        at += n == 0 ? 1 : n;
        // A malformed byte counts as one unit and a four-byte sequence as two. So "a" followed by
        // one four-byte character gives 3.
        units += n == 4 ? 2 : 1;
    }
    return units;
}

bool CCEditBoxImplLinux::isValidUtf8(const char* text, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t at = 0; at < length;) {
        char32_t cp = 0;
        const size_t n = sequenceAt(s, length, at, &cp);
        if (n == 0) {
            // Any malformed sequence refuses the whole text. An empty text is accepted.
            return false;
        }
        at += n;
    }
    return true;
}

namespace {

CCEditBoxImplLinux* linuxImplOf(CCEditBox* box)
{
    // Null for a null box, for a box before init, or for a box whose implementation is of another
    // kind.
    return box != nullptr ? dynamic_cast<CCEditBoxImplLinux*>(box->getEditBoxImpl()) : nullptr;
}

} // namespace

bool CCEditBoxScriptedInput::begin(CCEditBox* box)
{
    CCEditBoxImplLinux* impl = linuxImplOf(box);
    if (impl == nullptr) {
        return false;
    }
    impl->openKeyboard();
    // True only if the attach succeeded and editing began.
    return impl->isEditing();
}

bool CCEditBoxScriptedInput::type(CCEditBox* box, const std::string& piece)
{
    CCEditBoxImplLinux* impl = linuxImplOf(box);
    return impl != nullptr && impl->insertText(piece.data(), static_cast<int>(piece.size()));
}

bool CCEditBoxScriptedInput::replace(CCEditBox* box, int location, int length, const std::string& text)
{
    CCEditBoxImplLinux* impl = linuxImplOf(box);
    return impl != nullptr && impl->replaceCharacters(location, length, text.data(), static_cast<int>(text.size()));
}

bool CCEditBoxScriptedInput::pressReturn(CCEditBox* box)
{
    CCEditBoxImplLinux* impl = linuxImplOf(box);
    return impl != nullptr && impl->pressReturn();
}

bool CCEditBoxScriptedInput::loseFocus(CCEditBox* box)
{
    CCEditBoxImplLinux* impl = linuxImplOf(box);
    return impl != nullptr && impl->loseFocus();
}

} // namespace extension
} // namespace engine
