#ifndef EXTENSIONS_CCBREADER_CCMENUITEMLOADER_H
#define EXTENSIONS_CCBREADER_CCMENUITEMLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// The base of menu-item loaders: creates nothing itself.
class CCMenuItemLoader : public CCNodeLoader {
public:
protected:
    void onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName, BlockData* pBlockData,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
};

// Menu items of three pictures; a null frame is accepted and ignored.
class CCMenuItemImageLoader : public CCMenuItemLoader {
public:
    static CCMenuItemImageLoader* loader();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
