/*
 * Checks when a CCLayer registers with the director's touch dispatcher and accelerometer, and how
 * CCLayerRGBA combines colour and opacity with its parent. registrationOf and handlerCount read
 * the shared dispatcher's two handler lists after each step. Every test therefore drives its scene
 * through onEnter and onExit by hand, and expects the lists to be empty at the end. The colour
 * tests compare displayed values, which are the node's own value times the parent's, divided by
 * 255 and truncated. A last test steps CCSpriteBatchNode's capacity growth from 29.
 */
#include "EngineTest.h"

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCAccelerometer.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <string>

using namespace engine;
using testsupport::EngineTest;

namespace {

// "none", "standard:P" or "targeted:P:swallow|pass"; also checks there is only one.
std::string registrationOf(CCTouchDelegate* delegate)
{
    // A delegate should sit in at most one list. "both" is returned instead of picking one, so a
    // double registration fails every comparison.
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    CCTouchHandler* targeted = dispatcher->findHandler(dispatcher->getTargetedHandlers(), delegate);
    CCTouchHandler* standard = dispatcher->findHandler(dispatcher->getStandardHandlers(), delegate);
    if (targeted != nullptr && standard != nullptr) {
        return "both";
    }
    if (targeted != nullptr) {
        // The cast holds because the handler was found in the targeted list.
        auto* t = static_cast<CCTargetedTouchHandler*>(targeted);
        return "targeted:" + std::to_string(t->getPriority()) + (t->isSwallowsTouches() ? ":swallow" : ":pass");
    }
    if (standard != nullptr) {
        return "standard:" + std::to_string(standard->getPriority());
    }
    return "none";
}

unsigned int handlerCount()
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    // Counts the handlers of every delegate, so the expected 1 and 0 below also show that nothing
    // else is registered.
    return dispatcher->getTargetedHandlers()->count() + dispatcher->getStandardHandlers()->count();
}

class LayerRegistrationTest : public EngineTest {};

} // namespace

TEST_F(LayerRegistrationTest, RegistrationFollowsModePriorityAndRunningState)
{
    struct Case {
        const char* name;
        ccTouchesMode mode;
        int priority;
        bool enableBeforeEnter;
        const char* whileRunning;
    };
    // All-at-once mode registers as standard at priority 0 whatever priority was set (7 here).
    // Enabling after onEnter registers at once; enabling before onEnter only sets the flag until
    // the layer runs.
    const Case cases[] = {
        {"one by one swallows at its priority", kCCTouchesOneByOne, 5, true, "targeted:5:swallow"},
        {"all at once ignores the priority", kCCTouchesAllAtOnce, 7, true, "standard:0"},
        {"enabled while running registers at once", kCCTouchesOneByOne, -3, false, "targeted:-3:swallow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCScene* scene = CCScene::create();
        CCLayer* layer = CCLayer::create();
        layer->setTouchMode(c.mode);
        layer->setTouchPriority(c.priority);
        if (c.enableBeforeEnter) {
            layer->setTouchEnabled(true);
            EXPECT_EQ(registrationOf(layer), "none") << "not running: only the flag";
        }
        // onEnter on the scene reaches the child layer, which registers at that point if it is
        // enabled.
        scene->addChild(layer);
        scene->onEnter();
        if (!c.enableBeforeEnter) {
            layer->setTouchEnabled(true);
        }
        EXPECT_EQ(registrationOf(layer), c.whileRunning);
        EXPECT_EQ(handlerCount(), 1u) << "registered once, not twice";
        // onExit removes the registration and leaves both lists empty for the next case.
        scene->onExit();
        EXPECT_EQ(registrationOf(layer), "none");
        EXPECT_EQ(handlerCount(), 0u);
    }
}

TEST_F(LayerRegistrationTest, ChangedModeOrPriorityReRegistersAnEnabledRunningLayer)
{
    CCScene* scene = CCScene::create();
    CCLayer* layer = CCLayer::create();
    scene->addChild(layer);
    scene->onEnter();
    // No mode was set, yet the layer registers as standard at 0, so all-at-once is the default
    // mode.
    layer->setTouchEnabled(true);
    EXPECT_EQ(registrationOf(layer), "standard:0");
    // Changing the mode while the layer is enabled and running moves it from the standard list to
    // the targeted one, at its current priority.
    layer->setTouchMode(kCCTouchesOneByOne);
    EXPECT_EQ(registrationOf(layer), "targeted:0:swallow");
    layer->setTouchPriority(-20);
    EXPECT_EQ(registrationOf(layer), "targeted:-20:swallow");
    layer->setTouchEnabled(false);
    EXPECT_EQ(registrationOf(layer), "none");
    // Disabled: a new priority is only stored.
    layer->setTouchPriority(4);
    EXPECT_EQ(registrationOf(layer), "none");
    EXPECT_EQ(layer->getTouchPriority(), 4);
    scene->onExit();
}

TEST_F(LayerRegistrationTest, ScriptEntryDecidesTheRegistration)
{
    CCScene* scene = CCScene::create();
    CCLayer* layer = CCLayer::create();
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->setTouchPriority(9);
    // The script entry's arguments win over the layer's own one-by-one mode at priority 9: with
    // these values the layer registers as targeted at -40 without swallowing touches.
    layer->registerScriptTouchHandler(11, false, -40, false);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    scene->onEnter();
    EXPECT_EQ(registrationOf(layer), "targeted:-40:pass");
    layer->setTouchEnabled(false);
    // Disabling first removes the old registration. With the script entry now registered with true
    // in second place, enabling again gives standard at priority 0.
    layer->registerScriptTouchHandler(12, true, -40, true);
    layer->setTouchEnabled(true);
    EXPECT_EQ(registrationOf(layer), "standard:0");
    scene->onExit();
}

TEST_F(LayerRegistrationTest, AccelerometerDelegateOnlyWhileRunningAndEnabled)
{
    CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
    CCScene* scene = CCScene::create();
    CCLayer* layer = CCLayer::create();
    // Enabling before onEnter only stores the flag; the accelerometer gets no delegate until the
    // layer is running.
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    scene->addChild(layer);
    scene->onEnter();
    EXPECT_EQ(accelerometer->getDelegate(), layer);
    // While the layer is running, the interval is passed on to the director's accelerometer.
    layer->setAccelerometerInterval(0.25);
    EXPECT_FLOAT_EQ(accelerometer->getAccelerometerInterval(), 0.25f);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), layer);
    scene->onExit();
    // onExit clears the delegate even though the layer's flag is still set.
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
}

TEST_F(LayerRegistrationTest, LayerAndSceneTakeTheWindowSizeAndIgnoreTheirAnchor)
{
    CCLayer* layer = CCLayer::create();
    ASSERT_NE(layer, nullptr);
    // The layer ignores its anchor for positioning while keeping the 0.5 default, and its content
    // size equals the window size from the start.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(layer->getContentSize().equals(CCDirector::sharedDirector()->getWinSize()));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
}

TEST_F(LayerRegistrationTest, LayerRgbaCascadesOnlyWhenAsked)
{
    CCLayerRGBA* parent = CCLayerRGBA::create();
    CCLayerRGBA* child = CCLayerRGBA::create();
    parent->addChild(child);
    child->setOpacity(200);
    // With cascade off, the parent's opacity leaves the child's displayed value alone.
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200) << "cascade off by default";
    parent->setCascadeOpacityEnabled(true);
    // Set again after cascade is turned on, so that the child is updated under the new setting.
    parent->setOpacity(128);
    // truncate(128 * 200 / 255) = 100
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccc3(255, 128, 0));
    // The child takes the parent's colour only when its own colour cascade is on, so this call
    // keeps its own 255 in green.
    child->setColor(ccc3(100, 255, 7));
    EXPECT_EQ(child->getDisplayedColor().g, 255) << "child's own cascade is off: parent colour not fetched";
    child->setCascadeColorEnabled(true);
    // Per channel this gives 255 × 100 / 255 = 100, 128 × 255 / 255 = 128 and 0 × 7 / 255 = 0.
    child->setColor(ccc3(100, 255, 7));
    EXPECT_EQ(child->getDisplayedColor().r, 100);
    EXPECT_EQ(child->getDisplayedColor().g, 128);
    EXPECT_EQ(child->getDisplayedColor().b, 0);
}

TEST_F(LayerRegistrationTest, LayerRgbaTruncatesTheProductOverTwoHundredFiftyFive)
{
    // Multiplying by a pre-divided fraction lands one below on these pairs.
    struct Case {
        unsigned char parent;
        unsigned char own;
        unsigned char displayed;
    };
    // Most pairs divide exactly: 51 × 155 = 7905 = 31 × 255, 75 × 187 = 14025 = 55 × 255, 153 ×
    // 195 = 29835 = 117 × 255. The pair 128 × 200 is the inexact one and truncates 100.39 to 100.
    const Case cases[] = {{51, 155, 31},   {75, 187, 55},   {85, 147, 49},
                          {153, 195, 117}, {255, 255, 255}, {128, 200, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.parent) << " x " << int(c.own));
        CCLayerRGBA* layer = CCLayerRGBA::create();
        layer->setOpacity(c.own);
        layer->updateDisplayedOpacity(c.parent);
        EXPECT_EQ(layer->getDisplayedOpacity(), c.displayed);
        // Colour takes the operands the other way round, so both orders are covered.
        layer->setColor(ccc3(c.parent, c.parent, c.parent));
        // The parent value acts as the own colour, and the own value comes in as the parent's.
        // Green 0 and blue 255 check the two ends: 0 times anything is 0, and x × 255 / 255 is x.
        layer->updateDisplayedColor(ccc3(c.own, 0, 255));
        EXPECT_EQ(layer->getDisplayedColor().r, c.displayed);
        EXPECT_EQ(layer->getDisplayedColor().g, 0);
        EXPECT_EQ(layer->getDisplayedColor().b, c.parent);
    }
}

TEST(SpriteBatchGrowth, CapacityGrowsByAThirdRoundingDown)
{
    unsigned int capacity = 29;
    // The sequence fits (c + 1) × 4 / 3 in integer arithmetic: 29 → 30 × 4 / 3 = 40, and 40 → 41 ×
    // 4 / 3 = 54.
    const unsigned int expected[] = {40, 54, 73, 98, 132, 177, 237, 317, 424, 566, 756, 1009};
    for (unsigned int want : expected) {
        capacity = CCSpriteBatchNode::grownCapacity(capacity);
        EXPECT_EQ(capacity, want);
    }
    unsigned int c = 29;
    // Growing until the capacity reaches 1000 stops at the first value past it, 1009, which is
    // twelve steps from 29.
    while (c < 1000) {
        c = CCSpriteBatchNode::grownCapacity(c);
    }
    EXPECT_EQ(c, 1009u);
    // Near the top of the range the formula wraps; the batch node then refuses to grow.
    EXPECT_LE(CCSpriteBatchNode::grownCapacity(0xffffffffu), 0xffffffffu / 3);
}
