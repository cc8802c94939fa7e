/*
 * Declares the scroll-view loader and the typed handlers it overrides from CCNodeLoader. loader()
 * gives an autoreleased instance. The protected handlers are reached through the base class's
 * virtual calls while properties are read.
 */
#ifndef EXTENSIONS_CCBREADER_CCSCROLLVIEWLOADER_H
#define EXTENSIONS_CCBREADER_CCSCROLLVIEWLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Scroll views: the layout's content size is the visible window; "container" is an embedded layout.
class CCScrollViewLoader : public CCNodeLoader {
public:
    // Autoreleased instance, so retain it to keep it.
    static CCScrollViewLoader* loader();

protected:
    // Makes an empty scroll view.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    // contentSize becomes the view size.
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // A container property sets an embedded layout as the scroll container.
    void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCNode* pCCBFileNode,
                                 CCBReader* pCCBReader) override;
    // clipsToBounds and bounces are the two check properties handled here.
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
    // Handles direction.
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
                                        CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
