#ifndef ENGINE_PLATFORM_CCEGLVIEWKEYBOARD_H
#define ENGINE_PLATFORM_CCEGLVIEWKEYBOARD_H

#include "cocoa/CCGeometry.h"
#include "text_input_node/CCIMEDelegate.h"

#include <string>
#include <vector>

namespace engine {

// What the keyboard conversion needs to know of the view at the moment of a notification.
struct ccKeyboardViewGeometry {
    // The view's frame in window points, y down.
    float width = 0.0f;
    float height = 0.0f;
    // Drawable pixels per window point.
    float contentScaleFactor = 1.0f;
    // The design area's y on the frame, in pixels (negative when cropped).
    float viewportY = 0.0f;
    // Pixels per design point.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // 1 portrait, 2 upside down, 3 and 4 the landscapes.
    int orientation = 1;
};

// The view's half of typed text and the on-screen keyboard, free of any windowing library and
// shared by every backing: marked text, the keyboard's notifications (queued when the keyboard
// opens or closes and delivered later from the event loop), the caret rectangle and the
// target frame of keyboard avoidance.
class CCEGLViewKeyboard {
public:
    enum class Notification { kWillShow, kDidShow, kWillHide, kDidHide };

    // Typed text: drops the marked text, then dispatches `length` bytes.
    void insertText(const char* text, int length);
    void deleteBackward();
    // Kept only; nothing reaches the engine until unmarkText commits it.
    void setMarkedText(const char* text, int length);
    void unmarkText();
    const std::string& getMarkedText() const { return m_markedText; }
    bool hasMarkedText() const { return m_hasMarkedText; }

    // Queues will/did show (opening) or will/did hide (closing); asking for the state already
    // asked for queues nothing. Answers true when the state changed.
    bool setOpen(bool open);
    bool isOpen() const { return m_open; }
    // Runs the queued notifications, in order, through onUIKeyboardNotification.
    void deliverPending(const ccKeyboardViewGeometry& geometry);
    bool hasPending() const { return !m_pending.empty(); }

    // One notification: converts the frames (window points, y down) and dispatches them.
    void onUIKeyboardNotification(Notification name, CCRect begin, CCRect end, float duration,
                                  const ccKeyboardViewGeometry& geometry);
    // Window points with y down -> design points with y up, as the input-method record wants.
    static void convertFrames(CCRect& begin, CCRect& end, const ccKeyboardViewGeometry& geometry);

    // Where the keyboard sits in window points, y down. Unset: zero height at the bottom edge,
    // so pages compute no slide.
    void setKeyboardRect(const CCRect& rect);
    CCRect keyboardRectFor(const ccKeyboardViewGeometry& geometry) const;
    void setAnimationDuration(float seconds) { m_duration = seconds; }
    static constexpr float kSmallSystemFontSize = 12.0f;

    bool isKeyboardShown() const { return m_keyboardShown; }
    const CCRect& getCaretRect() const { return m_caretRect; }

    // Keyboard avoidance: keeps the frame the view would move to (nothing animates here).
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance,
                                                 const ccKeyboardViewGeometry& geometry);
    const CCRect& getTargetFrame() const { return m_targetFrame; }
    // Another field took the focus while the keyboard stays: the kept will-show notification
    // runs again, so the pages recompute their slide for the new field. Nothing before a show.
    void doAnimationWhenAnotherEditBeClicked(const ccKeyboardViewGeometry& geometry);
    void setOriginalFrame(const CCRect& frame) { m_originalFrame = m_targetFrame = frame; }

private:
    std::string m_markedText;
    bool m_hasMarkedText = false;
    bool m_open = false;
    bool m_keyboardShown = false;
    bool m_hasKeyboardRect = false;
    CCRect m_keyboardRect;
    float m_duration = 0.25f;
    CCRect m_caretRect;
    CCRect m_originalFrame;
    CCRect m_targetFrame;
    // The last will-show notification as it came, before conversion.
    bool m_hasShowNotification = false;
    CCRect m_showBegin;
    CCRect m_showEnd;
    float m_showDuration = 0.0f;
    std::vector<Notification> m_pending;
};

} // namespace engine

#endif
