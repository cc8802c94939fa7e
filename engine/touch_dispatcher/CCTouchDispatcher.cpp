/*
 * Routes each touch phase to registered handlers: first to targeted handlers, touch by touch in
 * ascending priority, then to standard handlers as one set. A swallowing targeted handler that
 * claims or holds a touch stops the later targeted handlers for it and hides it from the standard
 * ones. While touches() runs, m_bLocked is set, and add, remove and remove-all calls are queued
 * rather than applied. The queue is applied at the end of that dispatch. init must run first: it
 * creates the arrays and enables dispatch.
 */
#include "touch_dispatcher/CCTouchDispatcher.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <initializer_list>

namespace engine {

// Arrays stay null and dispatch stays off until init runs.
CCTouchDispatcher::CCTouchDispatcher()
    : m_pTargetedHandlers(nullptr), m_pStandardHandlers(nullptr), m_bLocked(false), m_bToAdd(false), m_bToRemove(false),
      m_pHandlersToAdd(nullptr), m_pHandlersToRemove(nullptr), m_bToQuit(false),
      m_bDispatchEvents(false), m_sHandlerHelperData{}
{}

// The removal queue is a C array of delegate pointers, not a CCObject, so it is freed with
// ccCArrayFree instead of being released.
CCTouchDispatcher::~CCTouchDispatcher()
{
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove != nullptr) {
        ccCArrayFree(m_pHandlersToRemove);
        m_pHandlersToRemove = nullptr;
    }
}

// Can be called again: earlier arrays are released first, and all queued changes and flags are
// reset.
bool CCTouchDispatcher::init()
{
    m_bDispatchEvents = true;
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    // Each createWithCapacity result is retained here, which the destructor's CC_SAFE_RELEASE
    // balances.
    m_pTargetedHandlers = CCArray::createWithCapacity(8);
    m_pTargetedHandlers->retain();
    m_pStandardHandlers = CCArray::createWithCapacity(4);
    m_pStandardHandlers->retain();
    m_pHandlersToAdd = CCArray::createWithCapacity(8);
    m_pHandlersToAdd->retain();
    if (m_pHandlersToRemove != nullptr) {
        ccCArrayFree(m_pHandlersToRemove);
    }
    m_pHandlersToRemove = ccCArrayNew(8);

    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;

    // Entry i holds type i, so the phase index passed to touches() reads back as the same phase
    // constant.
    for (int i = 0; i < ccTouchMax; ++i) {
        m_sHandlerHelperData[i].m_type = i;
    }
    return true;
}

// Keeps the array sorted by ascending priority: the insert position counts handlers with a lower
// priority.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    unsigned int u = 0;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        auto* h = static_cast<CCTouchHandler*>(pObj);
        // One registration per delegate and array: the first one stays.
        if (h->getDelegate() == pHandler->getDelegate()) {
            return;
        }
        // Strictly lower only, so the newest of equal priorities comes first.
        if (h->getPriority() < pHandler->getPriority()) {
            ++u;
        }
    }
    // Example: existing priorities -1, 0, 0, 5 and a new handler at 0 give u = 1, so it goes ahead
    // of both 0s.
    pArray->insertObject(pHandler, u);
}

// Unlocked calls take effect at once; during a dispatch the handler is queued, unless it cancels a
// pending removal.
void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    if (!m_bLocked) {
        forceAddHandler(pHandler, pArray);
        return;
    }
    CCTouchDelegate* pDelegate = pHandler->getDelegate();
    if (ccCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        CCTouchHandler* pOld = findHandler(pDelegate);
        // With a different priority, the removal stays queued and the new handler is added after
        // it. The delegate ends up at the new priority with an empty claimed set.
        if (pOld != nullptr && pOld->getPriority() == pHandler->getPriority()) {
            // The registration in place survives, with its claimed touches.
            ccCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
            return;
        }
    }
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    addHandler(CCStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), m_pStandardHandlers);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    addHandler(CCTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches),
               m_pTargetedHandlers);
}

// Looks in both arrays, since the same delegate may be registered as standard and as targeted.
void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    for (CCArray* array : {m_pStandardHandlers, m_pTargetedHandlers}) {
        CCTouchHandler* pHandler = findHandler(array, pDelegate);
        if (pHandler != nullptr) {
            array->removeObject(pHandler);
        }
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    // A registration made during this dispatch is simply taken back.
    CCTouchHandler* pHandler = findHandler(m_pHandlersToAdd, pDelegate);
    if (pHandler != nullptr) {
        m_pHandlersToAdd->removeObject(pHandler);
        return;
    }
    // Repeats are not filtered; a second entry finds nothing left to remove.
    ccCArrayAppendValueWithResize(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::forceRemoveAllDelegates()
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (!m_bLocked) {
        forceRemoveAllDelegates();
    } else {
        // Applied after queued removals and additions, so handlers added during the same dispatch
        // are cleared too.
        m_bToQuit = true;
    }
}

// Targeted handlers win: the standard array is searched only when no targeted handler matches.
CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate)
{
    CCTouchHandler* pHandler = findHandler(m_pTargetedHandlers, pDelegate);
    return pHandler != nullptr ? pHandler : findHandler(m_pStandardHandlers, pDelegate);
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* pArray, CCTouchDelegate* pDelegate)
{
    if (pArray == nullptr || pArray->count() == 0) {
        return nullptr;
    }
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        auto* pHandler = static_cast<CCTouchHandler*>(pObj);
        if (pHandler->getDelegate() == pDelegate) {
            return pHandler;
        }
    }
    return nullptr;
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // An out-of-range phase or a null set is ignored without locking.
    if (pTouches == nullptr || uIndex >= ccTouchMax) {
        return;
    }
    m_bLocked = true;

    const unsigned int uTargetedHandlersCount = m_pTargetedHandlers->count();
    const unsigned int uStandardHandlersCount = m_pStandardHandlers->count();
    // Swallowing can change what the standard handlers get only when both kinds are present.
    const bool bNeedsMutableSet = uTargetedHandlersCount > 0 && uStandardHandlersCount > 0;
    // mutableCopy yields a set owned here and released below. Without a copy, the caller's set
    // goes to the standard handlers unchanged.
    CCSet* pMutableTouches = bNeedsMutableSet ? pTouches->mutableCopy() : pTouches;
    const int type = m_sHandlerHelperData[uIndex].m_type;

    // The arrays are not changed while they are walked: every change is queued until the end.
    if (uTargetedHandlersCount > 0) {
        // Walks the original set, so removing swallowed touches from the copy does not disturb the
        // iteration.
        for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            auto* pTouch = static_cast<CCTouch*>(*it);
            CCObject* pObj = nullptr;
            CCARRAY_FOREACH(m_pTargetedHandlers, pObj)
            {
                auto* pHandler = static_cast<CCTargetedTouchHandler*>(pObj);
                CCTouchDelegate* pDelegate = pHandler->getDelegate();
                bool bClaimed = false;
                // In Began, each targeted handler is asked in order. In later phases, only
                // handlers that claimed this touch in Began receive it.
                if (type == CCTOUCHBEGAN) {
                    bClaimed = pDelegate->ccTouchBegan(pTouch, pEvent);
                    if (bClaimed) {
                        pHandler->getClaimedTouches()->addObject(pTouch);
                    }
                } else if (pHandler->getClaimedTouches()->containsObject(pTouch)) {
                    bClaimed = true;
                    switch (type) {
                    case CCTOUCHMOVED:
                        pDelegate->ccTouchMoved(pTouch, pEvent);
                        break;
                    case CCTOUCHENDED:
                        pDelegate->ccTouchEnded(pTouch, pEvent);
                        // Ended and Cancelled drop the touch from the claimed set, so no later
                        // phase reaches this handler for it.
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    case CCTOUCHCANCELLED:
                        pDelegate->ccTouchCancelled(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    default:
                        break;
                    }
                }
                // Example: A (priority -1, swallows) claims T in Began. B (priority 0) is never
                // asked about T, and the standard handlers get the set without T.
                if (bClaimed && pHandler->isSwallowsTouches()) {
                    if (bNeedsMutableSet) {
                        pMutableTouches->removeObject(pTouch);
                    }
                    break;
                }
            }
        }
    }

    // When every touch was swallowed, no standard handler is called for this phase.
    if (uStandardHandlersCount > 0 && pMutableTouches->count() > 0) {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pStandardHandlers, pObj)
        {
            CCTouchDelegate* pDelegate = static_cast<CCStandardTouchHandler*>(pObj)->getDelegate();
            switch (type) {
            case CCTOUCHBEGAN:
                pDelegate->ccTouchesBegan(pMutableTouches, pEvent);
                break;
            case CCTOUCHMOVED:
                pDelegate->ccTouchesMoved(pMutableTouches, pEvent);
                break;
            case CCTOUCHENDED:
                pDelegate->ccTouchesEnded(pMutableTouches, pEvent);
                break;
            case CCTOUCHCANCELLED:
                pDelegate->ccTouchesCancelled(pMutableTouches, pEvent);
                break;
            default:
                break;
            }
        }
    }

    if (bNeedsMutableSet) {
        pMutableTouches->release();
    }
    // Cleared before the queue is applied, so the force calls below change the live arrays
    // directly.
    m_bLocked = false;

    // Queued changes: removals, then additions, then remove-all.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<CCTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        CCObject* pObj = nullptr;
        // The queue mixes both kinds, so dynamic_cast picks the live array each handler belongs
        // to.
        CCARRAY_FOREACH(m_pHandlersToAdd, pObj)
        {
            if (dynamic_cast<CCTargetedTouchHandler*>(pObj) != nullptr) {
                forceAddHandler(static_cast<CCTouchHandler*>(pObj), m_pTargetedHandlers);
            } else {
                forceAddHandler(static_cast<CCTouchHandler*>(pObj), m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

// Each phase entry does nothing while m_bDispatchEvents is false, as before init.
void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHBEGAN);
    }
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHMOVED);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHENDED);
    }
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHCANCELLED);
    }
}

} // namespace engine
