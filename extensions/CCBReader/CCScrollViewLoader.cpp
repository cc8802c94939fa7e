/*
 * Builds scroll views for the layout reader and maps properties read for them onto scroll-view
 * setters. createCCNode makes an empty view, and each typed handler then matches the property
 * name. It applies a known name and passes any other to CCNodeLoader. Size, the container layout,
 * clipping, bouncing, scale and direction are the properties taken here. Every handler casts the
 * node unchecked, so the node must come from createCCNode.
 */
#include "CCBReader/CCScrollViewLoader.h"

#include "GUI/CCScrollView/CCScrollView.h"

#include <cstring>

namespace engine {
namespace extension {

// Returned autoreleased, so a caller that keeps the loader must retain it.
CCScrollViewLoader* CCScrollViewLoader::loader()
{
    auto* loader = new CCScrollViewLoader();
    loader->autorelease();
    return loader;
}

// Parent and reader are unused, so every view starts empty and is shaped by the properties that
// follow.
CCNode* CCScrollViewLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCScrollView::create();
}

void CCScrollViewLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                                              CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScrollView*>(pNode);
    // contentSize is routed to setViewSize and never to the base handler, so this property does
    // not set the node's own content size.
    if (std::strcmp(pPropertyName, "contentSize") == 0) {
        node->setViewSize(pSize);
    } else {
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
    }
}

void CCScrollViewLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCNode* pCCBFileNode, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScrollView*>(pNode);
    if (std::strcmp(pPropertyName, "container") == 0) {
        // The embedded layout's root node becomes the container.
        node->setContainer(pCCBFileNode);
        // updateInset runs only after setContainer, so it works on the new container.
        node->updateInset();
    } else {
        CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
    }
}

void CCScrollViewLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                               CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScrollView*>(pNode);
    // Two check properties are handled here, and any other bool name reaches the base.
    if (std::strcmp(pPropertyName, "clipsToBounds") == 0) {
        node->setClippingToBounds(pCheck);
    } else if (std::strcmp(pPropertyName, "bounces") == 0) {
        node->setBounceable(pCheck);
    } else {
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
    }
}

void CCScrollViewLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                                               CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScrollView*>(pNode);
    // Scale is applied through the scroll view's own setScale rather than through the base
    // handler.
    if (std::strcmp(pPropertyName, "scale") == 0) {
        node->setScale(pFloat);
    } else {
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
    }
}

void CCScrollViewLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                        int pIntegerLabeled, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCScrollView*>(pNode);
    // The labelled integer is passed to setDirection as read, without a range check here.
    if (std::strcmp(pPropertyName, "direction") == 0) {
        node->setDirection(pIntegerLabeled);
    } else {
        CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, static_cast<float>(pIntegerLabeled),
                                                 pCCBReader);
    }
}

} // namespace extension
} // namespace engine
