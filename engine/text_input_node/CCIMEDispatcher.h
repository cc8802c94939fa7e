#ifndef ENGINE_TEXT_INPUT_NODE_CCIMEDISPATCHER_H
#define ENGINE_TEXT_INPUT_NODE_CCIMEDISPATCHER_H

#include "text_input_node/CCIMEDelegate.h"

#include <list>

namespace engine {

// The one route from the platform keyboard into the engine: every input-method delegate that
// exists, and which one of them holds the keyboard. Main thread only.
class CCIMEDispatcher {
public:
    static CCIMEDispatcher* sharedDispatcher();

    // Typed text: `length` bytes; nothing when empty or when no delegate holds the keyboard.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    // What the delegate holding the keyboard shows, or null.
    const char* getContentText();

    // To every delegate, holding the keyboard or not, in the order they were made.
    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    // A null delegate or one already known is ignored.
    void addDelegate(CCIMEDelegate* pDelegate);
    // Forgets the delegate; if it held the keyboard, that is forgotten too, without a callback.
    void removeDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);

    CCIMEDelegate* getDelegateWithIME() const { return m_pDelegateWithIME; }
    bool hasDelegate(CCIMEDelegate* pDelegate) const;

private:
    CCIMEDispatcher() = default;

    using Notify = void (CCIMEDelegate::*)(CCIMEKeyboardNotificationInfo&);
    void notifyAll(Notify notify, CCIMEKeyboardNotificationInfo& info);

    std::list<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pDelegateWithIME = nullptr;
};

} // namespace engine

#endif
