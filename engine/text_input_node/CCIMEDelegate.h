#ifndef ENGINE_TEXT_INPUT_NODE_CCIMEDELEGATE_H
#define ENGINE_TEXT_INPUT_NODE_CCIMEDELEGATE_H

#include "cocoa/CCGeometry.h"

namespace engine {

// Handed with every keyboard notification: the keyboard's frame at the start and at the end of
// its animation, in the GL view's points, and the animation's length in seconds.
struct CCIMEKeyboardNotificationInfo {
    CCRect begin;
    CCRect end;
    float duration = 0.0f;
};

// Something that can take keyboard input. It is known to the dispatcher from construction to
// destruction; at most one delegate holds the keyboard.
class CCIMEDelegate {
public:
    virtual ~CCIMEDelegate();

    // Asks the dispatcher for the keyboard / to take it away.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // text is `length` bytes, not terminated.
    virtual void insertText(const char* text, int length)
    {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }

protected:
    CCIMEDelegate();
};

} // namespace engine

#endif
