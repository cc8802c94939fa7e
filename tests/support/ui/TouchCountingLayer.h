#ifndef TESTS_SUPPORT_UI_TOUCHCOUNTINGLAYER_H
#define TESTS_SUPPORT_UI_TOUCHCOUNTINGLAYER_H

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace testsupport {

// A layer that claims and counts the touches that reach it: a swallowing receiver at priority 0
// while it is in the scene. Put below a popup, it counts what the popup let through.
class TouchCountingLayer : public engine::CCLayer {
public:
    static TouchCountingLayer* create()
    {
        auto* layer = new TouchCountingLayer();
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
        ++began;
        return true;
    }
    int began = 0;
};

} // namespace testsupport

#endif
