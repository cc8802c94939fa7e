/*
 * Builds plain sprites for the layout reader and applies the properties read for them.
 * createCCNode makes an empty sprite, and each typed handler compares the property name. It
 * applies a match to the sprite and passes any other name, unchanged, to CCNodeLoader. Frame,
 * flip, colour, opacity and blend function are the properties taken here. The node is cast
 * unchecked, so it must be one that createCCNode made.
 */
#include "CCBReader/CCSpriteLoader.h"

#include "sprite_nodes/CCSprite.h"

#include <cstring>

namespace engine {
namespace extension {

// Returned autoreleased, so a caller that keeps the loader must retain it.
CCSpriteLoader* CCSpriteLoader::loader()
{
    auto* loader = new CCSpriteLoader();
    loader->autorelease();
    return loader;
}

// Parent and reader are unused, and the sprite gets its picture later from displayFrame.
CCNode* CCSpriteLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCSprite::create();
}

void CCSpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCSprite*>(pNode);
    // The frame is passed as given, including a null one.
    if (std::strcmp(pPropertyName, "displayFrame") == 0) {
        node->setDisplayFrame(pCCSpriteFrame);
    } else {
        CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
                                          CCBReader* pCCBReader)
{
    auto* node = static_cast<CCSprite*>(pNode);
    // Flip is a pair where element 0 is horizontal and element 1 is vertical, so the pointer must
    // address at least two bools.
    if (std::strcmp(pPropertyName, "flip") == 0) {
        node->setFlipX(pFlip[0]);
        node->setFlipY(pFlip[1]);
    } else {
        CCNodeLoader::onHandlePropTypeFlip(pNode, pParent, pPropertyName, pFlip, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCSprite*>(pNode);
    // Only the exact name color is applied, and any other colour property reaches the base.
    if (std::strcmp(pPropertyName, "color") == 0) {
        node->setColor(pCCColor3B);
    } else {
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCSprite*>(pNode);
    // Opacity is a byte from 0 to 255.
    if (std::strcmp(pPropertyName, "opacity") == 0) {
        node->setOpacity(pByte);
    } else {
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCSprite*>(pNode);
    // Unlike the nine-slice loader, a sprite takes the blend function read from the file.
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
