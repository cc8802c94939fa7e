#ifndef ENGINE_KEYPAD_DISPATCHER_CCKEYPADDISPATCHER_H
#define ENGINE_KEYPAD_DISPATCHER_CCKEYPADDISPATCHER_H

#include "keypad_dispatcher/CCKeypadDelegate.h"

namespace engine {

class CCArray;

// The delegates that want the keypad keys, in the order of addition. It delivers no keys
// itself: code that holds a delegate calls it.
class CCKeypadDispatcher : public CCObject {
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // A null delegate is ignored.
    void addDelegate(CCKeypadDelegate* pDelegate);
    void removeDelegate(CCKeypadDelegate* pDelegate);
    // Appends a handler without looking for one already there: twice added, twice held.
    void forceAddDelegate(CCKeypadDelegate* pDelegate);
    // Removes the first handler of the delegate, if any.
    void forceRemoveDelegate(CCKeypadDelegate* pDelegate);

    CCArray* getDelegates() const { return m_pDelegates; }

private:
    CCArray* m_pDelegates;
};

} // namespace engine

#endif
