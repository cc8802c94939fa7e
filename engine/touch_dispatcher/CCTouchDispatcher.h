#ifndef ENGINE_TOUCH_DISPATCHER_CCTOUCHDISPATCHER_H
#define ENGINE_TOUCH_DISPATCHER_CCTOUCHDISPATCHER_H

#include "cocoa/CCObject.h"
#include "support/data_support/ccCArray.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

namespace engine {

class CCArray;
class CCSet;
class CCTouchHandler;

// Dispatch phases.
enum {
    CCTOUCHBEGAN,
    CCTOUCHMOVED,
    CCTOUCHENDED,
    CCTOUCHCANCELLED,

    ccTouchMax,
};

// What the GL view calls with the touches of each platform event.
class EGLTouchDelegate {
public:
    virtual ~EGLTouchDelegate() = default;
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;
};

struct ccTouchHandlerHelperData {
    // The kind of callback a phase calls.
    int m_type;
};

// Offers each touch to the targeted handlers in ascending priority, then the rest as a set to
// the standard handlers. Changes made during a dispatch are queued and applied at its end.
class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    void addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    void removeDelegate(CCTouchDelegate* pDelegate);
    void removeAllDelegates();

    // Targeted handlers first, then standard ones.
    CCTouchHandler* findHandler(CCTouchDelegate* pDelegate);
    CCTouchHandler* findHandler(CCArray* pArray, CCTouchDelegate* pDelegate);

    // The immediate forms, for outside a dispatch.
    void forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray);
    void forceRemoveDelegate(CCTouchDelegate* pDelegate);
    void forceRemoveAllDelegates();

    void touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex);

    void touchesBegan(CCSet* touches, CCEvent* pEvent) override;
    void touchesMoved(CCSet* touches, CCEvent* pEvent) override;
    void touchesEnded(CCSet* touches, CCEvent* pEvent) override;
    void touchesCancelled(CCSet* touches, CCEvent* pEvent) override;

    CCArray* getTargetedHandlers() const { return m_pTargetedHandlers; }
    CCArray* getStandardHandlers() const { return m_pStandardHandlers; }

protected:
    // At once when idle; during a dispatch, queued (or a pending removal called off).
    void addHandler(CCTouchHandler* pHandler, CCArray* pArray);

    CCArray* m_pTargetedHandlers;
    CCArray* m_pStandardHandlers;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    CCArray* m_pHandlersToAdd;
    ccCArray* m_pHandlersToRemove;
    bool m_bToQuit;
    bool m_bDispatchEvents;
    ccTouchHandlerHelperData m_sHandlerHelperData[ccTouchMax];
};

} // namespace engine

#endif
