/*
 * Builds nine-slice sprites for the layout reader and applies the properties read for them.
 * createCCNode makes an empty node, and each typed handler then gets one property by name. A
 * handler compares that name with the names this loader knows and acts on a match. Any other name
 * goes, with all its arguments unchanged, to the matching CCNodeLoader handler. Each handler casts
 * the node without a check, so the node must be one that createCCNode made.
 */
#include "CCBReader/CCScale9SpriteLoader.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"

#include <cstring>

namespace engine {
namespace extension {

// Returned autoreleased, so a caller that needs the loader past the current autorelease pool must
// retain it.
CCScale9SpriteLoader* CCScale9SpriteLoader::loader()
{
    auto* loader = new CCScale9SpriteLoader();
    loader->autorelease();
    return loader;
}

// Parent and reader are not used, because every nine-slice node starts empty. Its frame, size,
// colour and insets all come from properties handled below.
CCNode* CCScale9SpriteLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCScale9Sprite::create();
}

void CCScale9SpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                       CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScale9Sprite*>(pNode);
    // strcmp matches the name exactly and is case-sensitive, so any other spelling falls through
    // to the base handler.
    if (std::strcmp(pPropertyName, "spriteFrame") == 0) {
        node->setSpriteFrame(pCCSpriteFrame);
    } else {
        CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  ccColor3B pCCColor3B, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScale9Sprite*>(pNode);
    if (std::strcmp(pPropertyName, "color") == 0) {
        node->setColor(pCCColor3B);
    } else {
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                unsigned char pByte, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScale9Sprite*>(pNode);
    if (std::strcmp(pPropertyName, "opacity") == 0) {
        node->setOpacity(pByte);
    } else {
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                     ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    // No cast is made here, because a matching blendFunc never touches the node.
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        // A nine-slice sprite keeps its parts' own blending.
    } else {
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                                                CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScale9Sprite*>(pNode);
    // A matching contentSize is taken and dropped, so the base handler never sets the node's size
    // from it.
    if (std::strcmp(pPropertyName, "contentSize") == 0) {
        // Its size comes from "preferedSize".
    } else if (std::strcmp(pPropertyName, "preferedSize") == 0) {
        // The key has a single r, as in the file, so it must not be corrected here or the size
        // would reach the base handler instead.
        node->setPreferredSize(pSize);
    } else {
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 float pFloat, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScale9Sprite*>(pNode);
    // Each inset arrives as its own float property and goes to its own setter. A float property
    // with any other name reaches the base handler.
    if (std::strcmp(pPropertyName, "insetLeft") == 0) {
        node->setInsetLeft(pFloat);
    } else if (std::strcmp(pPropertyName, "insetTop") == 0) {
        node->setInsetTop(pFloat);
    } else if (std::strcmp(pPropertyName, "insetRight") == 0) {
        node->setInsetRight(pFloat);
    } else if (std::strcmp(pPropertyName, "insetBottom") == 0) {
        node->setInsetBottom(pFloat);
    } else {
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
