/*
 * Builds the registrations the touch dispatcher keeps. A base handler retains its delegate's
 * object side and records the priority. The standard variant adds nothing to that. The targeted
 * variant also keeps a swallow flag and a fresh set for the touches it has claimed. Each static
 * factory allocates, initializes and autoreleases, so a caller must retain the handler to keep it.
 */
#include "touch_dispatcher/CCTouchHandler.h"

#include "cocoa/CCSet.h"

namespace engine {

CCTouchHandler::CCTouchHandler() : m_pDelegate(nullptr), m_nPriority(0), m_pDelegateObject(nullptr) {}

CCTouchHandler::~CCTouchHandler()
{
    CC_SAFE_RELEASE(m_pDelegateObject);
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    // A cross-cast: the delegate interface and CCObject are separate bases of the listener.
    CCObject* object = dynamic_cast<CCObject*>(pDelegate);
    // Retain before release, so initializing again with the same delegate never drops its count to
    // zero in between.
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(m_pDelegateObject);
    m_pDelegateObject = object;
    m_pDelegate = pDelegate;
    m_nPriority = nPriority;
    return true;
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    auto* handler = new CCStandardTouchHandler();
    handler->initWithDelegate(pDelegate, nPriority);
    // Autoreleased: the object lives past the current pool only if someone, such as the
    // dispatcher's handler arrays, retains it.
    handler->autorelease();
    return handler;
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return CCTouchHandler::initWithDelegate(pDelegate, nPriority);
}

CCTargetedTouchHandler::CCTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(nullptr) {}

CCTargetedTouchHandler::~CCTargetedTouchHandler()
{
    CC_SAFE_RELEASE(m_pClaimedTouches);
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    auto* handler = new CCTargetedTouchHandler();
    handler->initWithDelegate(pDelegate, nPriority, bSwallow);
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    CCTouchHandler::initWithDelegate(pDelegate, nPriority);
    // A repeated initialization replaces any earlier claimed set with an empty one.
    CC_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new CCSet();
    m_bSwallowsTouches = bSwallow;
    return true;
}

} // namespace engine
