#ifndef EXTENSIONS_CCBREADER_CCBSELECTORRESOLVER_H
#define EXTENSIONS_CCBREADER_CCBSELECTORRESOLVER_H

#include "GUI/CCControlExtension/CCInvocation.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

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
