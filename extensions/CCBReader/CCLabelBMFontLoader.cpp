/*
 * Builds bitmap-font labels from layout data and applies their colour, opacity, blend function,
 * font file and text. Every other property name is passed to the generic node loader. Each handler
 * casts the node to CCLabelBMFont without a check, so only labels of that type may be passed in.
 */
#include "CCBReader/CCLabelBMFontLoader.h"

#include "label_nodes/CCLabelBMFont.h"

#include <cstring>

namespace engine {
namespace extension {

// Factory whose result is autoreleased; the caller retains it to keep it.
CCLabelBMFontLoader* CCLabelBMFontLoader::loader()
{
    auto* loader = new CCLabelBMFontLoader();
    loader->autorelease();
    return loader;
}

// Creates a default label; the font file and text are set afterwards through separate handlers.
CCNode* CCLabelBMFontLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCLabelBMFont::create();
}

void CCLabelBMFontLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelBMFont*>(pNode);
    // Colour and opacity are separate properties: ccColor3B carries no alpha, so opacity comes in
    // through the byte handler below.
    if (std::strcmp(pPropertyName, "color") == 0) {
        node->setColor(pCCColor3B);
    } else {
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCLabelBMFontLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelBMFont*>(pNode);
    if (std::strcmp(pPropertyName, "opacity") == 0) {
        // Opacity is one unsigned byte, 0 to 255, passed straight to setOpacity.
        node->setOpacity(pByte);
    } else {
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCLabelBMFontLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                    ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelBMFont*>(pNode);
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

void CCLabelBMFontLoader::onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  const char* pFntFile, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelBMFont*>(pNode);
    // The label's font comes from "fntFile" through this handler; this loader does not override
    // the TTF font handler.
    if (std::strcmp(pPropertyName, "fntFile") == 0) {
        node->setFntFile(pFntFile);
    } else {
        CCNodeLoader::onHandlePropTypeFntFile(pNode, pParent, pPropertyName, pFntFile, pCCBReader);
    }
}

void CCLabelBMFontLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               const char* pText, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCLabelBMFont*>(pNode);
    // The label text is the property named "string"; any other text property goes to CCNodeLoader.
    if (std::strcmp(pPropertyName, "string") == 0) {
        node->setString(pText);
    } else {
        CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
