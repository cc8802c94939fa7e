#pragma once

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace clienttest {

// Records the touches that reach the page below a popup: a swallowing receiver at priority 0
// while it is in the scene.
class PageTouchRecorder : public engine::CCLayer {
public:
    static PageTouchRecorder* create()
    {
        auto* layer = new PageTouchRecorder();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override
    {
        engine::CCLayer::onEnter();
        engine::CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    void onExit() override
    {
        engine::CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        engine::CCLayer::onExit();
    }
    bool ccTouchBegan(engine::CCTouch*, engine::CCEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

} // namespace clienttest
