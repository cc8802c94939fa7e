/*
 * Keypad handlers and the dispatcher's list of them. Each handler keeps one delegate alive by
 * retaining it as a CCObject and releasing it when the handler dies. The dispatcher keeps the
 * handlers in a retained array, in the order they were added; removing a delegate drops its first
 * handler.
 */
#include "keypad_dispatcher/CCKeypadDispatcher.h"

#include "cocoa/CCArray.h"

namespace engine {

CCKeypadHandler::~CCKeypadHandler()
{
    if (m_pDelegate != nullptr) {
        // This undoes the retain taken in initWithDelegate.
        dynamic_cast<CCObject*>(m_pDelegate)->release();
    }
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    auto* handler = new CCKeypadHandler();
    handler->initWithDelegate(pDelegate);
    // The handler is returned autoreleased. The dispatcher's array is what holds it afterwards.
    handler->autorelease();
    return handler;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* object = dynamic_cast<CCObject*>(pDelegate);
    CCAssert(object != nullptr, "a keypad delegate must be a CCObject");
    // The new delegate is retained before the old one is released. Re-initialising with the same
    // delegate therefore never drops its count to zero in between.
    object->retain();
    if (m_pDelegate != nullptr) {
        dynamic_cast<CCObject*>(m_pDelegate)->release();
    }
    m_pDelegate = pDelegate;
    return true;
}

CCKeypadDispatcher::CCKeypadDispatcher() : m_pDelegates(CCArray::create())
{
    // create returns an autoreleased array, so the dispatcher retains it for its own lifetime.
    m_pDelegates->retain();
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    CC_SAFE_RELEASE(m_pDelegates);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate != nullptr) {
        forceAddDelegate(pDelegate);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (pDelegate != nullptr) {
        forceRemoveDelegate(pDelegate);
    }
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    m_pDelegates->addObject(CCKeypadHandler::handlerWithDelegate(pDelegate));
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    // The method returns right after removing a match. The index shift caused by
    // removeObjectAtIndex therefore never skips an entry.
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        auto* handler = static_cast<CCKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler->getDelegate() == pDelegate) {
            m_pDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

} // namespace engine
