#ifndef ENGINE_COCOA_CCOBJECT_H
#define ENGINE_COCOA_CCOBJECT_H

#include "platform/CCPlatformMacros.h"

#include <atomic>

namespace engine {

class CCZone;
class CCObject;
class CCNode;
class CCEvent;
class CCDataVisitor;

class CCCopying {
public:
    virtual ~CCCopying() = default;
    // Classes that cannot be copied keep this answer: null.
    virtual CCObject* copyWithZone(CCZone* pZone);
};

class CCObject : public CCCopying {
public:
    // Process-wide, never reused; the first object gets 1.
    unsigned int m_uID;
    // Non-zero while a script binding keeps a handle for this object.
    int m_nLuaID;

protected:
    // Atomic because requests and responses of the HTTP client cross threads.
    std::atomic<unsigned int> m_uReference;
    // Entries of this object the autorelease pools hold right now (main thread only).
    unsigned int m_uAutoReleaseCount;

public:
    CCObject();
    ~CCObject() override;

    // Inline, and checked on the value the atomic operation returns: a retain/release pair
    // is on every hot path, and a separate load would cost as much as the operation.
    void release()
    {
        // Release ordering publishes this thread's writes; the acquire fence makes them
        // visible to whichever thread ends up deleting.
        const unsigned int before = m_uReference.fetch_sub(1, std::memory_order_release);
        CCAssert(before > 0, "reference count should greater than 0");
        if (before == 1) {
            std::atomic_thread_fence(std::memory_order_acquire);
            delete this;
        }
    }
    void retain()
    {
        const unsigned int before = m_uReference.fetch_add(1, std::memory_order_relaxed);
        CCAssert(before > 0, "reference count should greater than 0");
    }
    CCObject* autorelease();
    CCObject* copy();
    bool isSingleReference() const;
    unsigned int retainCount() const;
    virtual bool isEqual(const CCObject* pObject);
    virtual void acceptVisitor(CCDataVisitor& visitor);
    virtual void update(float dt) { CC_UNUSED_PARAM(dt); }

    friend class CCAutoreleasePool;
};

// Member-function pointers through which timers, call-function actions and menu items call targets.
typedef void (CCObject::*ScheduleSelector)(float);
typedef void (CCObject::*CallFuncSelector)();
typedef void (CCObject::*CallFuncNSelector)(CCNode*);
typedef void (CCObject::*CallFuncNDSelector)(CCNode*, void*);
typedef void (CCObject::*CallFuncOSelector)(CCObject*);
typedef void (CCObject::*MenuHandlerSelector)(CCObject*);
typedef void (CCObject::*EventHandlerSelector)(CCEvent*);
typedef int (CCObject::*CompareSelector)(CCObject*);

// Both spellings occur in the code that uses them.
typedef ScheduleSelector SEL_SCHEDULE;
typedef CallFuncSelector SEL_CallFunc;
typedef CallFuncNSelector SEL_CallFuncN;
typedef CallFuncNDSelector SEL_CallFuncND;
typedef CallFuncOSelector SEL_CallFuncO;
typedef MenuHandlerSelector SEL_MenuHandler;
typedef EventHandlerSelector SEL_EventHandler;
typedef CompareSelector SEL_Compare;

#define schedule_selector(_SELECTOR) (::engine::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (::engine::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (::engine::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (::engine::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (::engine::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (::engine::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (::engine::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (::engine::SEL_Compare)(&_SELECTOR)

} // namespace engine

#endif
