#ifndef EXTENSIONS_GUI_CCCONTROLEXTENSION_CCINVOCATION_H
#define EXTENSIONS_GUI_CCCONTROLEXTENSION_CCINVOCATION_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// A bit mask of control events (1 touch down ... 256 value changed).
typedef unsigned int CCControlEvent;
// A control handler: the sender and the one control-event bit being dispatched.
typedef void (CCObject::*SEL_CCControlHandler)(CCObject*, CCControlEvent);
#define cccontrol_selector(_SELECTOR) (::engine::extension::SEL_CCControlHandler)(&_SELECTOR)

// One entry of a control's dispatch table. The target is not owned: the page that registers
// its handlers outlives its own buttons.
class CCInvocation : public CCObject {
public:
    static CCInvocation* create(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);
    CCInvocation(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    CCObject* getTarget() const { return m_target; }
    SEL_CCControlHandler getAction() const { return m_action; }
    CCControlEvent getControlEvent() const { return m_controlEvent; }

    // Calls the action with (sender, this entry's event bit); nothing without target or action.
    void invoke(CCObject* sender);

private:
    CCObject* m_target;
    SEL_CCControlHandler m_action;
    CCControlEvent m_controlEvent;
};

} // namespace extension
} // namespace engine

#endif
