#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCHHANDLER_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCHHANDLER_H

#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {

class CCSet;

// One registration with the touch dispatcher. It holds a reference to its delegate.
class CCTouchHandler : public CCObject {
public:
    CCTouchHandler();
    ~CCTouchHandler() override;

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    // Lower values are served first.
    int getPriority() const { return m_nPriority; }

    virtual bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority);

protected:
    CCTouchDelegate* m_pDelegate;
    int m_nPriority;
    // The delegate seen as the object it also is; what the handler retains.
    CCObject* m_pDelegateObject;
};

// Receives the touches of an event as one set.
class CCStandardTouchHandler : public CCTouchHandler {
public:
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority);
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority) override;
};

// Receives one touch at a time; claims touches and may swallow them.
class CCTargetedTouchHandler : public CCTouchHandler {
public:
    CCTargetedTouchHandler();
    ~CCTargetedTouchHandler() override;

    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);
    bool initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow);
    using CCTouchHandler::initWithDelegate;

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    // The touches this handler's delegate claimed and that have not ended yet.
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

protected:
    bool m_bSwallowsTouches;
    CCSet* m_pClaimedTouches;
};

} // namespace engine

#endif
