/*
 * Declares the loader that creates nine-slice sprites and the typed property handlers it overrides
 * from CCNodeLoader. loader() is the way to get an instance. The handlers stay protected and are
 * reached through the base class's virtual calls.
 */
#ifndef EXTENSIONS_CCBREADER_CCSCALE9SPRITELOADER_H
#define EXTENSIONS_CCBREADER_CCSCALE9SPRITELOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Nine-slice sprites. "preferedSize" (one r) is the key the editor writes.
class CCScale9SpriteLoader : public CCNodeLoader {
public:
    // Autoreleased instance, so retain it to keep it.
    static CCScale9SpriteLoader* loader();

protected:
    // Makes an empty nine-slice sprite, which the handlers below then fill in.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    // Takes blendFunc and ignores it, while other blend properties reach the base.
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
    // Takes preferedSize as the sprite's size and drops contentSize.
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // Handles the four inset floats.
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
