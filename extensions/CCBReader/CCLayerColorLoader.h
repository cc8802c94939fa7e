/*
 * Declares loaders for solid-colour and gradient layers. Both are built on CCLayerLoader, so they
 * inherit its layer input switches. Each adds an autoreleased factory and overrides the colour,
 * byte and blend-function handlers. The gradient loader also overrides the point handler for its
 * vector.
 */
#ifndef EXTENSIONS_CCBREADER_CCLAYERCOLORLOADER_H
#define EXTENSIONS_CCBREADER_CCLAYERCOLORLOADER_H

#include "CCBReader/CCLayerLoader.h"

namespace engine {
namespace extension {

// A layer filled with one colour.
class CCLayerColorLoader : public CCLayerLoader {
public:
    // Autoreleased factory used to register the loader.
    static CCLayerColorLoader* loader();

protected:
    // Returns a new CCLayerColor, ignoring parent and reader.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
};

// A layer filled with a two-colour gradient.
class CCLayerGradientLoader : public CCLayerLoader {
public:
    // Autoreleased factory used to register the loader.
    static CCLayerGradientLoader* loader();

protected:
    // Returns a new CCLayerGradient, ignoring parent and reader.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
    // Handles only "vector"; other points go on to the layer and node loaders.
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
