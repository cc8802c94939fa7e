/*
 * Implements both ends of keyboard routing between input delegates and the single dispatcher. A
 * CCIMEDelegate registers itself on construction and unregisters on destruction, and its attach
 * and detach calls are forwarded to the dispatcher. The dispatcher keeps delegates in a list in
 * creation order, plus a pointer to at most one that holds the keyboard. Text and backspace go
 * only to that holder, while show and hide notifications go to every delegate still registered.
 * Attaching needs consent from both the current holder (canDetachWithIME) and the newcomer
 * (canAttachWithIME) before the did* callbacks run.
 */
#include "text_input_node/CCIMEDispatcher.h"

#include <algorithm>

namespace engine {

CCIMEDelegate::CCIMEDelegate()
{
    // This runs in the base constructor, so the object is only a CCIMEDelegate at this point;
    // addDelegate calls none of its virtuals.
    CCIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    // Unregistering also clears the holder pointer when this object held the keyboard, so no
    // dispatch reaches a destroyed delegate.
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Delegates may outlive main's locals: the dispatcher lives until the process ends.
    static CCIMEDispatcher* dispatcher = new CCIMEDispatcher();
    return dispatcher;
}

bool CCIMEDispatcher::hasDelegate(CCIMEDelegate* pDelegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    if (pDelegate != nullptr && !hasDelegate(pDelegate)) {
        m_delegates.push_back(pDelegate);
    }
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || !hasDelegate(pDelegate)) {
        return;
    }
    if (m_pDelegateWithIME == pDelegate) {
        m_pDelegateWithIME = nullptr;
    }
    m_delegates.remove(pDelegate);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (pDelegate == nullptr || !hasDelegate(pDelegate)) {
        return false;
    }
    // Both sides must agree before anything changes. The holder is cleared before
    // didDetachWithIME, so the old delegate sees no holder inside its callback. Re-attaching the
    // current holder asks it both questions and runs its detach and then its attach callback.
    if (CCIMEDelegate* current = m_pDelegateWithIME) {
        if (!current->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        m_pDelegateWithIME = nullptr;
        current->didDetachWithIME();
    } else if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pDelegateWithIME = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    // Only the current holder can detach, and only if it agrees; for any other delegate this
    // returns false and changes nothing.
    if (pDelegate == nullptr || pDelegate != m_pDelegateWithIME || !pDelegate->canDetachWithIME()) {
        return false;
    }
    m_pDelegateWithIME = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    // Text with a zero or negative length is dropped here, before any delegate sees it.
    if (pText != nullptr && nLen > 0 && m_pDelegateWithIME != nullptr) {
        m_pDelegateWithIME->insertText(pText, nLen);
    }
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pDelegateWithIME != nullptr) {
        m_pDelegateWithIME->deleteBackward();
    }
}

const char* CCIMEDispatcher::getContentText()
{
    return m_pDelegateWithIME != nullptr ? m_pDelegateWithIME->getContentText() : nullptr;
}

void CCIMEDispatcher::notifyAll(Notify notify, CCIMEKeyboardNotificationInfo& info)
{
    // A delegate may go away from inside its callback: walk a copy, skip the ones gone.
    const std::list<CCIMEDelegate*> snapshot = m_delegates;
    for (CCIMEDelegate* delegate : snapshot) {
        if (hasDelegate(delegate)) {
            (delegate->*notify)(info);
        }
    }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillShow, info);
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidShow, info);
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardWillHide, info);
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::keyboardDidHide, info);
}

} // namespace engine
