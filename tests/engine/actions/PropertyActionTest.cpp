/*
 * Tests that drive property actions by hand on bare nodes and layers, with no scheduler involved,
 * and check the node values they leave behind. Each action is started with startWithTarget and
 * then advanced either with step, which takes elapsed seconds, or with update, which takes a
 * fraction of the duration. The helper runInSteps sends one zero step and then equal slices that
 * add up to the whole duration. The tests cover moves that add to outside changes, what copies and
 * reverses carry, angle reduction for rotate and skew, byte truncation and wrap-around for fades
 * and tints, and actions on a node that has no colour.
 */
#include "EngineTest.h"

#include "actions/CCActionProperty.h"
#include "base_nodes/CCNode.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cfloat>
#include <initializer_list>
#include <string>

using namespace engine;
using testsupport::EngineTest;

namespace {

class PropertyActionTest : public EngineTest {};

// Runs an action over its duration in the given number of equal steps.
void runInSteps(CCActionInterval* action, CCNode* node, int steps)
{
    action->startWithTarget(node);
    // A zero step comes first, as in the hand-written sequences below, so the action sets its
    // start state before any time passes.
    action->step(0.0f);
    for (int i = 0; i < steps; ++i) {
        // Each slice is duration / steps; for example, a duration of 1 in 2 steps gives two steps
        // of 0.5, which sum to the full duration so the action reaches its end.
        action->step(action->getDuration() / static_cast<float>(steps));
    }
}

} // namespace

TEST_F(PropertyActionTest, MovesAreAdditive)
{
    // Moved from elsewhere halfway through: the outside move is kept.
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 20));
    auto* move = CCMoveBy::create(1.0f, CCPoint(100, 0));
    move->startWithTarget(node);
    move->step(0.0f);
    move->step(0.5f);
    // This outside move adds 50 to y halfway through; the test expects the final position (110,
    // 70), the start (10, 20) plus both moves, so the move adds its increments rather than
    // overwriting the position.
    node->setPosition(CCPoint(node->getPosition().x, node->getPosition().y + 50));
    move->step(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 70.0f);

    // Two moves together add up.
    CCNode* both = CCNode::create();
    auto* right = CCMoveBy::create(1.0f, CCPoint(100, 0));
    auto* up = CCMoveBy::create(1.0f, CCPoint(0, 100));
    right->startWithTarget(both);
    up->startWithTarget(both);
    // The steps sum to 1.0. Each move adds only its own increment, so the node ends at (100, 100)
    // and neither move overwrites the other.
    for (float dt : {0.0f, 0.3f, 0.3f, 0.4f}) {
        right->step(dt);
        up->step(dt);
    }
    EXPECT_FLOAT_EQ(both->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(both->getPosition().y, 100.0f);

    // The reverse of a move by (100, 0) runs on a fresh node at the origin, so it should end at x
    // = -100.
    auto* back = static_cast<CCMoveBy*>(right->reverse());
    CCNode* other = CCNode::create();
    runInSteps(back, other, 2);
    EXPECT_FLOAT_EQ(other->getPosition().x, -100.0f);
}

TEST_F(PropertyActionTest, MoveToCopiesAndReverses)
{
    auto* moveTo = CCMoveTo::create(1.0f, CCPoint(50, 60));
    auto* copy = static_cast<CCMoveTo*>(moveTo->copy());
    copy->autorelease();
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 10));
    // The copy keeps the target and duration: three steps from (10, 10) end at exactly (50, 60).
    runInSteps(copy, node, 3);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 60.0f);

    // Unstarted: the reverse moves by nothing.
    CCNode* still = CCNode::create();
    still->setPosition(CCPoint(5, 5));
    // Only the copy was started, never moveTo itself, so its reverse has no delta and the node
    // stays at (5, 5).
    runInSteps(moveTo->reverse(), still, 2);
    EXPECT_FLOAT_EQ(still->getPosition().x, 5.0f);

    // After a start, the reverse and the copy's reverse undo the last delta (40, 50).
    auto* started = static_cast<CCMoveTo*>(copy->copy());
    started->autorelease();
    for (CCActionInterval* reverse : {copy->reverse(), started->reverse()}) {
        CCNode* n = CCNode::create();
        runInSteps(reverse, n, 2);
        EXPECT_FLOAT_EQ(n->getPosition().x, -40.0f);
        EXPECT_FLOAT_EQ(n->getPosition().y, -50.0f);
    }
}

TEST_F(PropertyActionTest, RotateAndSkewTakeTheShorterWayOnce)
{
    struct Case {
        const char* name;
        float from;
        float to;
        float startAfterReduce;
        float end;
    };
    // Each case is start angle, target, start after reduction, end. For example, 350 to 10 goes
    // +20 to end at 370; -90 to 180 is 270 away, more than half a turn, so it goes -90 to end at
    // -180; a start of 730 is first reduced to 10.
    const Case rotations[] = {
        {"350 to 10 turns +20", 350, 10, 350, 370},    {"-90 to 180 turns -90", -90, 180, -90, -180},
        {"0 to 720 turns a full 360", 0, 720, 0, 360}, {"730 reduces to 10", 730, 20, 10, 20},
        {"-370 reduces to -10", -370, 0, -10, 0},
    };
    for (const Case& c : rotations) {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        node->setRotation(c.from);
        auto* rotate = CCRotateTo::create(1.0f, c.to);
        rotate->startWithTarget(node);
        // update(0) shows the reduced start angle on both the X and Y rotation.
        rotate->update(0.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.startAfterReduce);
        EXPECT_FLOAT_EQ(node->getRotationY(), c.startAfterReduce);
        rotate->update(1.0f);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.end);
        // A rotate-to action has no reverse and returns null.
        EXPECT_EQ(rotate->reverse(), nullptr);
    }

    // Skew X is reduced by 180, skew Y by 360.
    CCNode* node = CCNode::create();
    node->setSkewX(200);
    node->setSkewY(200);
    // Skew X starts at 200 and is reduced by 180 to 20. Skew Y at 200 is below 360 and is left as
    // it is, then goes straight to 190.
    auto* skew = CCSkewTo::create(1.0f, 30, 190);
    skew->startWithTarget(node);
    skew->update(0.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 200.0f);
    skew->update(1.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 30.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 190.0f);

    // Rotate by: no reduction, separate axes, a negated reverse.
    CCNode* spun = CCNode::create();
    spun->setRotation(400);
    // The two angles apply to separate axes: from 400, X gets +30 to reach 430 and Y gets -10 to
    // reach 390. The reverse negates both and returns each axis to 400.
    auto* by = CCRotateBy::create(1.0f, 30, -10);
    runInSteps(by, spun, 4);
    EXPECT_FLOAT_EQ(spun->getRotationX(), 430.0f);
    EXPECT_FLOAT_EQ(spun->getRotationY(), 390.0f);
    runInSteps(by->reverse(), spun, 4);
    EXPECT_FLOAT_EQ(spun->getRotationX(), 400.0f);
    EXPECT_FLOAT_EQ(spun->getRotationY(), 400.0f);
}

TEST_F(PropertyActionTest, ScaleToAndCopiesKeepTheParameters)
{
    CCNode* node = CCNode::create();
    node->setScaleX(2);
    node->setScaleY(4);
    // update takes a fraction, not seconds: at 0.5, X goes 2 + (1 - 2) * 0.5 = 1.5 and Y goes 4 +
    // (0 - 4) * 0.5 = 2. The copy keeps the 2 s duration.
    auto* scale = CCScaleTo::create(2.0f, 1.0f, 0.0f);
    auto* copy = static_cast<CCScaleTo*>(scale->copy());
    copy->autorelease();
    copy->startWithTarget(node);
    copy->update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(scale->reverse(), nullptr);
    // A zero duration is stored as FLT_EPSILON and not as 0.
    EXPECT_EQ(CCScaleTo::create(0.0f, 1.0f)->getDuration(), FLT_EPSILON);
}

TEST_F(PropertyActionTest, FadesAndTintsTruncateToBytes)
{
    CCLayerRGBA* layer = CCLayerRGBA::create();
    layer->setOpacity(128);
    // The fade-in ignores the starting 128 and runs from 0 to 255. At 0.5, 127.5 is truncated to
    // 127.
    auto* fadeIn = CCFadeIn::create(1.0f);
    fadeIn->startWithTarget(layer);
    fadeIn->update(0.0f);
    EXPECT_EQ(layer->getOpacity(), 0) << "jumps to 0 at its first step";
    fadeIn->update(0.5f);
    EXPECT_EQ(layer->getOpacity(), 127);
    fadeIn->update(1.0f);
    EXPECT_EQ(layer->getOpacity(), 255);

    // The fade-out from 255 at 0.25 gives 255 - 63.75 = 191.25, truncated to 191. Reversing the
    // fade-out gives a fade-in again.
    auto* fadeOut = static_cast<CCActionInterval*>(fadeIn->reverse());
    fadeOut->startWithTarget(layer);
    fadeOut->update(0.25f);
    EXPECT_EQ(layer->getOpacity(), 191);
    EXPECT_NE(dynamic_cast<CCFadeIn*>(fadeOut->reverse()), nullptr);

    layer->setOpacity(128);
    // The fade-to runs from the current 128 toward 0, so at 0.5 the value is 64.
    auto* fadeTo = CCFadeTo::create(1.0f, 0);
    fadeTo->startWithTarget(layer);
    fadeTo->update(0.5f);
    EXPECT_EQ(layer->getOpacity(), 64);

    // Eases overshoot: past the ends the value wraps to its low 8 bits, truncated toward zero.
    layer->setOpacity(0);
    auto* wrap = CCFadeTo::create(1.0f, 255);
    wrap->startWithTarget(layer);
    wrap->update(1.1f);
    EXPECT_EQ(layer->getOpacity(), 24) << "280.5 -> 280 -> low byte";
    wrap->update(-0.1f);
    EXPECT_EQ(layer->getOpacity(), 231) << "-25.5 -> -25 -> low byte";

    layer->setColor(ccColor3B{255, 255, 255});
    // Tinting from white toward (0, 0, 10) at 0.5: red and green give 255 - 127.5, which truncates
    // to 127; blue gives 255 - 122.5 = 132.5, which truncates to 132.
    auto* tint = CCTintTo::create(1.0f, 0, 0, 10);
    auto* tintCopy = static_cast<CCTintTo*>(tint->copy());
    tintCopy->autorelease();
    tintCopy->startWithTarget(layer);
    tintCopy->update(0.5f);
    const ccColor3B half = layer->getColor();
    EXPECT_EQ(half.r, 127) << "127.5 truncated";
    EXPECT_EQ(half.g, 127);
    EXPECT_EQ(half.b, 132);
    tintCopy->update(1.1f);
    EXPECT_EQ(layer->getColor().r, 231) << "-25.5 -> -25 -> low byte";

    // A node without colour runs the whole way and changes nothing.
    CCNode* plain = CCNode::create();
    for (CCActionInterval* action :
         std::initializer_list<CCActionInterval*>{CCFadeIn::create(0.5f), CCFadeOut::create(0.5f),
                                                  CCFadeTo::create(0.5f, 9), CCTintTo::create(0.5f, 1, 2, 3)}) {
        // Each action runs its full duration on a node with no colour and must still report done,
        // so a sequence holding it would not stall.
        runInSteps(action, plain, 2);
        EXPECT_TRUE(action->isDone());
    }
}
