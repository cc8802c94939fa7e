#ifndef EXTENSIONS_CCBREADER_CCBSELECTORRESOLVER_H
#define EXTENSIONS_CCBREADER_CCBSELECTORRESOLVER_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// A bit mask of control events (1 touch down ... 256 value changed).
typedef unsigned int CCControlEvent;
// A control handler: the sender and the one control-event bit being dispatched.
typedef void (CCObject::*SEL_CCControlHandler)(CCObject*, CCControlEvent);
#define cccontrol_selector(_SELECTOR) (::engine::extension::SEL_CCControlHandler)(&_SELECTOR)

// How a page hands the layout reader the member functions its layout names as callbacks.
// Not a CCObject: pages inherit it next to their node class.
class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject* pTarget, const char* pSelectorName) = 0;
    virtual SEL_CallFuncN onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
    {
        (void)pTarget;
        (void)pSelectorName;
        return nullptr;
    }
    virtual SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName) = 0;
};

} // namespace extension
} // namespace engine

#endif
