/*
 * Sets up a scene node: the constructor centres its anchor while placing it by its corner, and
 * init sizes it to the window.
 */
#include "layers_scenes_transitions_nodes/CCScene.h"

#include "CCDirector.h"

namespace engine {

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

bool CCScene::init()
{
    CCDirector* director = CCDirector::sharedDirector();
    if (director == nullptr) {
        return false;
    }
    setContentSize(director->getWinSize());
    return true;
}

CCScene* CCScene::create()
{
    auto* pRet = new CCScene();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    // A failed init never reached autorelease, so the object is deleted here.
    delete pRet;
    return nullptr;
}

} // namespace engine
