/*
 * Declares the sprite loader and the typed handlers it overrides from CCNodeLoader. loader() gives
 * an autoreleased instance. The protected handlers are reached through the base class's virtual
 * calls while the reader applies properties.
 */
#ifndef EXTENSIONS_CCBREADER_CCSPRITELOADER_H
#define EXTENSIONS_CCBREADER_CCSPRITELOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Sprites; a null frame (a picture the file names but the build lacks) changes nothing.
class CCSpriteLoader : public CCNodeLoader {
public:
    // Autoreleased instance, so retain it to keep it.
    static CCSpriteLoader* loader();

protected:
    // Makes an empty sprite.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    // pFlip points at two bools, x first.
    void onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    // blendFunc is applied to the sprite.
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
