/*
 * Builds solid-colour and gradient layers from layout data. Both loaders derive from
 * CCLayerLoader, so names they do not match are forwarded through it to the generic node loader,
 * and they inherit its touch and accelerometer switches. The solid layer takes one colour and one
 * opacity. The gradient takes start and end colours, start and end opacities and a vector. Nodes
 * are cast to the concrete layer type without a check, so each loader must receive only layers of
 * its own type.
 */
#include "CCBReader/CCLayerColorLoader.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstring>

namespace engine {
namespace extension {

// Autoreleased factory for reader registration.
CCLayerColorLoader* CCLayerColorLoader::loader()
{
    auto* loader = new CCLayerColorLoader();
    loader->autorelease();
    return loader;
}

// Creates a default CCLayerColor; the "color" and "opacity" handlers then set its fill.
CCNode* CCLayerColorLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCLayerColor::create();
}

void CCLayerColorLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerColor*>(pNode);
    // Colour and opacity come as separate properties because ccColor3B has no alpha; together they
    // make up the layer's fill.
    if (std::strcmp(pPropertyName, "color") == 0) {
        node->setColor(pCCColor3B);
    } else {
        CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCLayerColorLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerColor*>(pNode);
    if (std::strcmp(pPropertyName, "opacity") == 0) {
        node->setOpacity(pByte);
    } else {
        CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCLayerColorLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerColor*>(pNode);
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        // The blend function is applied as given; it controls how the fill mixes with whatever is
        // drawn beneath the layer.
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

CCLayerGradientLoader* CCLayerGradientLoader::loader()
{
    auto* loader = new CCLayerGradientLoader();
    loader->autorelease();
    return loader;
}

// Creates a default gradient layer; its two colours, two opacities and vector come from the
// handlers below.
CCNode* CCLayerGradientLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCLayerGradient::create();
}

void CCLayerGradientLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerGradient*>(pNode);
    // A gradient takes no single "color": it takes "startColor" and "endColor". Any other colour
    // name, "color" included, goes on to the base loaders.
    if (std::strcmp(pPropertyName, "startColor") == 0) {
        node->setStartColor(pCCColor3B);
    } else if (std::strcmp(pPropertyName, "endColor") == 0) {
        node->setEndColor(pCCColor3B);
    } else {
        CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCLayerGradientLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerGradient*>(pNode);
    // Opacity is set separately for each end, so "startOpacity" 255 with "endOpacity" 0 gives a
    // gradient that goes from opaque to fully transparent.
    if (std::strcmp(pPropertyName, "startOpacity") == 0) {
        node->setStartOpacity(pByte);
    } else if (std::strcmp(pPropertyName, "endOpacity") == 0) {
        node->setEndOpacity(pByte);
    } else {
        CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCLayerGradientLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                      ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerGradient*>(pNode);
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

void CCLayerGradientLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  CCPoint pPoint, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLayerGradient*>(pNode);
    if (std::strcmp(pPropertyName, "vector") == 0) {
        // The "vector" point is passed to setVector unchanged; other point names continue to the
        // base loaders.
        node->setVector(pPoint);
    } else {
        CCLayerLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
