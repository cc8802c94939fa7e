/*
 * Builds TrueType labels from layout data and applies colour, opacity, blend function, font name
 * and size, text, alignment and dimensions. Each handler matches one or two property names with
 * strcmp and hands the rest to CCNodeLoader. The node is cast to CCLabelTTF without a check, so it
 * must be a label of that type.
 */
#include "CCBReader/CCLabelTTFLoader.h"

#include "label_nodes/CCLabelTTF.h"

#include <cstring>

namespace engine {
namespace extension {

// Factory; the new loader's reference is autoreleased, so the caller must retain it to keep it.
CCLabelTTFLoader* CCLabelTTFLoader::loader()
{
    auto* loader = new CCLabelTTFLoader();
    loader->autorelease();
    return loader;
}

// Starts from a default label; the handlers then set font, size and text one property at a time.
CCNode* CCLabelTTFLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCLabelTTF::create();
}

void CCLabelTTFLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    // Sets RGB only; opacity is a separate byte property handled next.
    if (std::strcmp(pPropertyName, "color") == 0) {
        node->setColor(pCCColor3B);
    } else {
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    if (std::strcmp(pPropertyName, "opacity") == 0) {
        node->setOpacity(pByte);
    } else {
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               const char* pFontTTF, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    // The font arrives through the TTF font type under the name "fontName", whereas the bitmap
    // label uses "fntFile".
    if (std::strcmp(pPropertyName, "fontName") == 0) {
        node->setFontName(pFontTTF);
    } else {
        CCNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            const char* pText, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    if (std::strcmp(pPropertyName, "string") == 0) {
        node->setString(pText);
    } else {
        CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  float pFloatScale, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    // Font size is a float-scale property, and the float received is passed to setFontSize
    // unchanged.
    if (std::strcmp(pPropertyName, "fontSize") == 0) {
        node->setFontSize(pFloatScale);
    } else {
        CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                      int pIntegerLabeled, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    // The stored integer is cast directly to the enum, so the layout must use the enum's own
    // numbering. For example, "horizontalAlignment" with 1 becomes
    // static_cast<CCTextAlignment>(1).
    if (std::strcmp(pPropertyName, "horizontalAlignment") == 0) {
        node->setHorizontalAlignment(static_cast<CCTextAlignment>(pIntegerLabeled));
    } else if (std::strcmp(pPropertyName, "verticalAlignment") == 0) {
        // Vertical alignment uses its own enum, CCVerticalTextAlignment, cast the same way.
        node->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(pIntegerLabeled));
    } else {
        CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, static_cast<float>(pIntegerLabeled),
                                                 pCCBReader);
    }
}

void CCLabelTTFLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                                            CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelTTF*>(pNode);
    // A "dimensions" size goes to setDimensions; every other size name continues to the node
    // loader.
    if (std::strcmp(pPropertyName, "dimensions") == 0) {
        node->setDimensions(pSize);
    } else {
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
