/*
 * Applies layout properties to menu items. CCMenuItemLoader handles the tap callback and the
 * enabled flag for any CCMenuItem. CCMenuItemImageLoader builds a CCMenuItemImage, sets its
 * normal, selected and disabled frames, and passes other names to CCMenuItemLoader. Nodes are cast
 * without a check, so each handler must receive a menu item of the matching type.
 */
#include "CCBReader/CCMenuItemLoader.h"

#include "menu_nodes/CCMenuItem.h"

#include <cstring>

namespace engine {
namespace extension {

// The "block" property carries the target and the menu handler selector, which setTarget installs
// as the item's callback. With null data nothing is installed, and the name is not forwarded.
void CCMenuItemLoader::onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             BlockData* pBlockData, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCMenuItem*>(pNode);
    if (std::strcmp(pPropertyName, "block") == 0) {
        if (pBlockData != nullptr) {
            node->setTarget(pBlockData->mTarget, pBlockData->mSELMenuHandler);
        }
    } else {
        CCNodeLoader::onHandlePropTypeBlock(pNode, pParent, pPropertyName, pBlockData, pCCBReader);
    }
}

void CCMenuItemLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                             CCBReader* pCCBReader)
{
    auto* node = static_cast<CCMenuItem*>(pNode);
    // Menu items use the name "isEnabled", whereas controls use "enabled", so each loader matches
    // its own spelling.
    if (std::strcmp(pPropertyName, "isEnabled") == 0) {
        node->setEnabled(pCheck);
    } else {
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
    }
}

// Autoreleased factory for reader registration.
CCMenuItemImageLoader* CCMenuItemImageLoader::loader()
{
    auto* loader = new CCMenuItemImageLoader();
    loader->autorelease();
    return loader;
}

// Creates a default image item; the three sprite-frame properties then set its frames.
CCNode* CCMenuItemImageLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCMenuItemImage::create();
}

void CCMenuItemImageLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                        CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCMenuItemImage*>(pNode);
    // Each state's frame is set only when non-null; a null frame for a matched name leaves that
    // state as it was and is not forwarded.
    if (std::strcmp(pPropertyName, "normalSpriteFrame") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setNormalSpriteFrame(pCCSpriteFrame);
        }
    } else if (std::strcmp(pPropertyName, "selectedSpriteFrame") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setSelectedSpriteFrame(pCCSpriteFrame);
        }
    } else if (std::strcmp(pPropertyName, "disabledSpriteFrame") == 0) {
        if (pCCSpriteFrame != nullptr) {
            node->setDisabledSpriteFrame(pCCSpriteFrame);
        }
    } else {
        CCMenuItemLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
