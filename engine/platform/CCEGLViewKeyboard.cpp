/*
 * Carries typed and marked text to the input-method dispatcher and queues keyboard show and hide
 * notifications until deliverPending runs them. Before dispatch, keyboard frames are turned from
 * window points with y down into design points with y up. Did-show keeps a caret rectangle above
 * the keyboard, and the last raw will-show is kept so another field's focus can replay it.
 * Keyboard avoidance only records a target frame moved from the original one.
 */
#include "platform/CCEGLViewKeyboard.h"

#include "text_input_node/CCIMEDispatcher.h"

#include <algorithm>
#include <utility>

namespace engine {

void CCEGLViewKeyboard::insertText(const char* text, int length)
{
    // Committed text replaces any marked text, and even an empty insert drops it.
    m_markedText.clear();
    m_hasMarkedText = false;
    if (text == nullptr || length <= 0) {
        return;
    }
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void CCEGLViewKeyboard::deleteBackward()
{
    m_markedText.clear();
    m_hasMarkedText = false;
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void CCEGLViewKeyboard::setMarkedText(const char* text, int length)
{
    if (text == nullptr || length <= 0) {
        m_markedText.clear();
        m_hasMarkedText = false;
        return;
    }
    // Exactly length bytes are kept, so the text need not end in a terminator.
    m_markedText.assign(text, static_cast<size_t>(length));
    m_hasMarkedText = true;
}

void CCEGLViewKeyboard::unmarkText()
{
    if (!m_hasMarkedText) {
        return;
    }
    // Taken out first: the receiver may mark new text.
    const std::string text = std::move(m_markedText);
    m_markedText.clear();
    m_hasMarkedText = false;
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

bool CCEGLViewKeyboard::setOpen(bool open)
{
    if (open == m_open) {
        return false;
    }
    m_open = open;
    // A focus change drops the marked text.
    m_markedText.clear();
    m_hasMarkedText = false;
    // Will and did are queued together, so one deliverPending pass sends both with the same
    // geometry.
    if (open) {
        m_pending.push_back(Notification::kWillShow);
        m_pending.push_back(Notification::kDidShow);
    } else {
        m_pending.push_back(Notification::kWillHide);
        m_pending.push_back(Notification::kDidHide);
    }
    return true;
}

void CCEGLViewKeyboard::deliverPending(const ccKeyboardViewGeometry& geometry)
{
    // Taken first: a delegate may open or close the keyboard again while it hears of this.
    std::vector<Notification> pending;
    pending.swap(m_pending);
    for (Notification name : pending) {
        // Each notification reads the rectangle again, the last one set or a zero-height strip at
        // the bottom; begin and end get the same rectangle.
        const CCRect rect = keyboardRectFor(geometry);
        onUIKeyboardNotification(name, rect, rect, m_duration, geometry);
    }
}

void CCEGLViewKeyboard::setKeyboardRect(const CCRect& rect)
{
    m_keyboardRect = rect;
    m_hasKeyboardRect = true;
}

CCRect CCEGLViewKeyboard::keyboardRectFor(const ccKeyboardViewGeometry& geometry) const
{
    if (m_hasKeyboardRect) {
        return m_keyboardRect;
    }
    // A zero-height strip at y = height, the bottom edge in window points with y down.
    return CCRect(0.0f, geometry.height, geometry.width, 0.0f);
}

void CCEGLViewKeyboard::convertFrames(CCRect& begin, CCRect& end, const ccKeyboardViewGeometry& geometry)
{
    const float W = geometry.width;
    const float H = geometry.height;
    for (CCRect* frame : {&begin, &end}) {
        CCRect& r = *frame;
        switch (geometry.orientation) {
        // Portrait flips y: with height 480, a keyboard at y 264 with height 216 lands at y 0, the
        // bottom in y-up space.
        case 1:
            r.origin.y = H - r.origin.y - r.size.height;
            break;
        case 2:
            r.origin.x = W - (r.origin.x + r.size.width);
            break;
        case 3:
            std::swap(r.size.width, r.size.height);
            std::swap(r.origin.x, r.origin.y);
            break;
        // Swaps the axes and measures y from the far edge of the width.
        case 4: {
            const CCRect old = r;
            std::swap(r.size.width, r.size.height);
            r.origin.x = old.origin.y;
            r.origin.y = W - old.origin.x - old.size.width;
            break;
        }
        default:
            break;
        }
    }
    // Only an exact factor of 2 doubles the frames into pixels; other factors leave them as they
    // are.
    if (geometry.contentScaleFactor == 2.0f) {
        for (CCRect* frame : {&begin, &end}) {
            frame->origin.x *= 2.0f;
            frame->origin.y *= 2.0f;
            frame->size.width *= 2.0f;
            frame->size.height *= 2.0f;
        }
    }
    // A cropped design area moves begin's y by the crop and grows both heights by it: viewportY
    // -20 adds 20 to each height.
    if (geometry.viewportY < 0.0f) {
        begin.origin.y += geometry.viewportY;
        begin.size.height -= geometry.viewportY;
        end.size.height -= geometry.viewportY;
    }
    // Pixels to design points; a zero scale counts as 1 instead of dividing by zero.
    const float sx = geometry.scaleX != 0.0f ? 1.0f / geometry.scaleX : 1.0f;
    const float sy = geometry.scaleY != 0.0f ? 1.0f / geometry.scaleY : 1.0f;
    for (CCRect* frame : {&begin, &end}) {
        frame->origin.x *= sx;
        frame->origin.y *= sy;
        frame->size.width *= sx;
        frame->size.height *= sy;
    }
}

void CCEGLViewKeyboard::onUIKeyboardNotification(Notification name, CCRect begin, CCRect end, float duration,
                                                 const ccKeyboardViewGeometry& geometry)
{
    // The raw frames are stored before conversion, so a replay converts them with the geometry of
    // its own moment.
    if (name == Notification::kWillShow) {
        m_hasShowNotification = true;
        m_showBegin = begin;
        m_showEnd = end;
        m_showDuration = duration;
    }
    convertFrames(begin, end, geometry);
    // The landscapes measure the caret against the view's width.
    const float H = (geometry.orientation == 3 || geometry.orientation == 4) ? geometry.width : geometry.height;
    CCIMEKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = duration;
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    switch (name) {
    case Notification::kWillShow:
        dispatcher->dispatchKeyboardWillShow(info);
        break;
    case Notification::kDidShow:
        dispatcher->dispatchKeyboardDidShow(info);
        m_caretRect = end;
        // The caret sits one small-font height above the keyboard's top edge, measured from the
        // top of the view, with zero height.
        m_caretRect.origin.y = H - (end.origin.y + end.size.height + kSmallSystemFontSize);
        m_caretRect.size.height = 0.0f;
        m_keyboardShown = true;
        break;
    case Notification::kWillHide:
        dispatcher->dispatchKeyboardWillHide(info);
        break;
    case Notification::kDidHide:
        // Cleared before dispatch, so did-hide receivers already see no caret.
        m_caretRect = CCRectZero;
        dispatcher->dispatchKeyboardDidHide(info);
        m_keyboardShown = false;
        break;
    }
}

void CCEGLViewKeyboard::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance,
                                                                const ccKeyboardViewGeometry& geometry)
{
    (void)duration;
    // Negative distances count as 0; design points become window points through scaleY, halved at
    // factor 2.
    float d = std::max(0.0f, distance) * geometry.scaleY;
    if (geometry.contentScaleFactor == 2.0f) {
        d /= 2.0f;
    }
    // Each call starts from the original frame, so moves do not add up.
    m_targetFrame = m_originalFrame;
    switch (geometry.orientation) {
    // Portrait moves the frame by lowering y, upside down by raising it; the landscapes move along
    // x.
    case 1:
        m_targetFrame.origin.y -= d;
        break;
    case 2:
        m_targetFrame.origin.y += d;
        break;
    case 3:
        m_targetFrame.origin.x += d;
        break;
    case 4:
        m_targetFrame.origin.x -= d;
        break;
    default:
        break;
    }
}

void CCEGLViewKeyboard::doAnimationWhenAnotherEditBeClicked(const ccKeyboardViewGeometry& geometry)
{
    if (m_hasShowNotification) {
        onUIKeyboardNotification(Notification::kWillShow, m_showBegin, m_showEnd, m_showDuration, geometry);
    }
}

} // namespace engine
