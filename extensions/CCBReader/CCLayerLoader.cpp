/*
 * Builds plain layers and menus from layout data. CCLayerLoader adds the layer input switches to
 * the node checks. CCMenuLoader only swaps the created node for a CCMenu and inherits those
 * switches. This relies on a menu being a CCLayer, because the check handler casts the node to
 * one.
 */
#include "CCBReader/CCLayerLoader.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenu.h"

#include <cstring>

namespace engine {
namespace extension {

CCLayerLoader* CCLayerLoader::loader()
{
    CCLayerLoader* loader = new CCLayerLoader();
    loader->autorelease();
    return loader;
}

CCNode* CCLayerLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCLayer::create();
}

// Touch and accelerometer flags are applied to the layer. Mouse and keyboard flags are matched and
// dropped, so they never reach the node loader.
void CCLayerLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                          CCBReader* pCCBReader)
{
    if (std::strcmp(pPropertyName, "isTouchEnabled") == 0) {
        static_cast<CCLayer*>(pNode)->setTouchEnabled(pCheck);
    } else if (std::strcmp(pPropertyName, "isAccelerometerEnabled") == 0) {
        static_cast<CCLayer*>(pNode)->setAccelerometerEnabled(pCheck);
    } else if (std::strcmp(pPropertyName, "isMouseEnabled") == 0 ||
               std::strcmp(pPropertyName, "isKeyboardEnabled") == 0) {
        // Written by the editor for desktop builds; this client has no such input.
    } else {
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
    }
}

CCMenuLoader* CCMenuLoader::loader()
{
    CCMenuLoader* loader = new CCMenuLoader();
    loader->autorelease();
    return loader;
}

// Menus get the layer check handling because CCMenuLoader derives from CCLayerLoader.
CCNode* CCMenuLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCMenu::create();
}

} // namespace extension
} // namespace engine
