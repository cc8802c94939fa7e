#ifndef EXTENSIONS_CCBREADER_CCBMEMBERVARIABLEASSIGNER_H
#define EXTENSIONS_CCBREADER_CCBMEMBERVARIABLEASSIGNER_H

#include "CCBReader/CCBValue.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// How a page takes the nodes its layout names as members. Answer true when the name was taken.
class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
    virtual bool onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode) = 0;
    virtual bool onAssignCCBCustomProperty(CCObject* pTarget, const char* pMemberVariableName, CCBValue* pCCBValue)
    {
        (void)pTarget;
        (void)pMemberVariableName;
        (void)pCCBValue;
        return false;
    }
};

} // namespace extension
} // namespace engine

#endif
