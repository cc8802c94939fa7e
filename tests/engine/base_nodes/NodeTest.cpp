/*
 * Tests of the scene-graph node: defaults, dirty flags on the transform, child ordering and
 * lookup, lifecycle events on add and remove, transforms and space conversions, the matrix stack
 * and camera, timers and actions driven through a frame pump, components, and cascading colour and
 * opacity. Recording nodes and intervals write named events to a shared log. The helper only()
 * pulls out the events that end in a given suffix, and apply() maps a local point into parent
 * space. NodeProbe exposes the protected dirty flags, and its clean() computes both transforms so
 * the flags start cleared.
 */
#include "EngineTest.h"
#include "FramePump.h"
#include "RecordingInterval.h"
#include "RecordingNode.h"

#include "CCCamera.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "support/component/CCComponent.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::EventLog;
using testsupport::RecordingInterval;
using testsupport::RecordingNode;

namespace {

// One frame is 1/64 s, so 64 frames make exactly 1 s and 128 frames make 2 s with no float
// rounding.
constexpr float kFrame = 1.0f / 64.0f;

// The lines of the log that end in `suffix`, without it, joined by commas.
std::string only(const EventLog& log, const std::string& suffix)
{
    std::string out;
    for (const std::string& line : log.lines()) {
        // Only lines strictly longer than the suffix match, so a line that is just the suffix is
        // skipped. For example, "p:draw" with ":draw" yields "p".
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            if (!out.empty()) {
                out += ",";
            }
            out += line.substr(0, line.size() - suffix.size());
        }
    }
    return out;
}

// Shows the dirty flags that the setters maintain.
class NodeProbe : public CCNode {
public:
    bool transformDirty() const { return m_bTransformDirty; }
    bool inverseDirty() const { return m_bInverseDirty; }
    // Computing both transforms is what clears the two flags: the tests read them as false right
    // after a call to clean.
    void clean()
    {
        nodeToParentTransform();
        parentToNodeTransform();
    }
};

CCPoint apply(CCNode* node, float x, float y)
{
    // Maps a point from the node's local space into its parent's space using the node-to-parent
    // transform.
    return __CCPointApplyAffineTransform(CCPoint(x, y), node->nodeToParentTransform());
}

class NodeTest : public EngineTest {
protected:
    RecordingNode* node(const std::string& name) { return RecordingNode::create(log, name); }
};

// The do/while(0) wrapper makes the macro act as a single statement, and p is evaluated once. Each
// axis is allowed an error of 1e-4.
#define EXPECT_POINT(p, ex, ey)                                                                                        \
    do {                                                                                                               \
        CCPoint _p = (p);                                                                                              \
        EXPECT_NEAR(_p.x, (ex), 1e-4f);                                                                                \
        EXPECT_NEAR(_p.y, (ey), 1e-4f);                                                                                \
    } while (0)

} // namespace

TEST_F(NodeTest, NodeDefaults)
{
    CCNode* n = CCNode::create();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(n->getZOrder(), 0);
    EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(n->getRotation(), 0.0f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->isRunning());
    EXPECT_FALSE(n->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(n->getChildren(), nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(n->getUserData(), nullptr);
    EXPECT_EQ(n->getUserObject(), nullptr);
    EXPECT_EQ(n->getOrderOfArrival(), 0u);
    EXPECT_EQ(n->getScriptType(), 0);
    EXPECT_EQ(n->getScheduler(), CCDirector::sharedDirector()->getScheduler());
    EXPECT_EQ(n->getActionManager(), CCDirector::sharedDirector()->getActionManager());
    EXPECT_TRUE(n->getAnchorPoint().equals(CCPointZero));
    EXPECT_TRUE(n->getContentSize().equals(CCSizeZero));
}

TEST_F(NodeTest, NodeSettersMarkTheTransformDirtyOnlyOnChange)
{
    auto* n = new NodeProbe();
    n->setContentSize(CCSize(100, 50));
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    EXPECT_POINT(n->getAnchorPointInPoints(), 50.0f, 25.0f);

    // After clean, setting the same anchor, size and ignore flag again must leave both flags
    // clear: the setters mark the transform dirty only when a value changes.
    n->clean();
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    n->setContentSize(CCSize(100, 50));
    n->ignoreAnchorPointForPosition(false);
    EXPECT_FALSE(n->transformDirty());
    EXPECT_FALSE(n->inverseDirty());

    n->ignoreAnchorPointForPosition(true);
    EXPECT_TRUE(n->transformDirty());
    EXPECT_TRUE(n->inverseDirty());

    n->clean();
    // A new content size moves the anchor in points, from 50,25 to 5,5, so the transform has to be
    // marked dirty.
    n->setContentSize(CCSize(10, 10));
    EXPECT_TRUE(n->transformDirty());
    EXPECT_POINT(n->getAnchorPointInPoints(), 5.0f, 5.0f);

    // Stored only: no transform change.
    n->clean();
    n->setVertexZ(3);
    n->setVisible(false);
    n->setTag(7);
    n->setOrderOfArrival(9);
    EXPECT_FALSE(n->transformDirty());
    n->release();
}

TEST_F(NodeTest, NodeEveryTransformSetterRefreshesTheInverse)
{
    struct Case {
        const char* name;
        std::function<void(CCNode*)> set;
    };
    const std::vector<Case> cases = {
        {"scaleX", [](CCNode* n) { n->setScaleX(2); }},
        {"scaleY", [](CCNode* n) { n->setScaleY(3); }},
        {"scale", [](CCNode* n) { n->setScale(2); }},
        {"scaleXY", [](CCNode* n) { n->setScale(2, 3); }},
        {"rotation", [](CCNode* n) { n->setRotation(30); }},
        {"rotationX", [](CCNode* n) { n->setRotationX(30); }},
        {"rotationY", [](CCNode* n) { n->setRotationY(30); }},
        {"skewX", [](CCNode* n) { n->setSkewX(20); }},
        {"skewY", [](CCNode* n) { n->setSkewY(20); }},
        {"position", [](CCNode* n) { n->setPosition(CCPoint(5, 6)); }},
        {"positionXY", [](CCNode* n) { n->setPosition(5, 6); }},
        {"positionX", [](CCNode* n) { n->setPositionX(5); }},
        {"positionY", [](CCNode* n) { n->setPositionY(6); }},
        {"anchor", [](CCNode* n) { n->setAnchorPoint(CCPoint(1, 1)); }},
        {"contentSize", [](CCNode* n) { n->setContentSize(CCSize(10, 10)); }},
        {"ignoreAnchor", [](CCNode* n) { n->ignoreAnchorPointForPosition(true); }},
        {"additional", [](CCNode* n) { n->setAdditionalTransform(__CCAffineTransformMake(1, 0, 0, 1, 5, 0)); }},
    };
    for (const Case& c : cases) {
        auto* n = new NodeProbe();
        n->setContentSize(CCSize(100, 50));
        n->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Each case starts from a fresh probe with clean flags, so the dirty flags seen next come
        // only from that one setter.
        n->clean();
        c.set(n);
        EXPECT_TRUE(n->transformDirty()) << c.name;
        EXPECT_TRUE(n->inverseDirty()) << c.name;
        // Parent to node undoes node to parent, so nothing stale is left from before the change.
        CCPoint inParent = apply(n, 3, 4);
        EXPECT_POINT(__CCPointApplyAffineTransform(inParent, n->parentToNodeTransform()), 3.0f, 4.0f);
        n->release();
    }
}

TEST_F(NodeTest, NodeChildrenVisitByZOrderThenArrival)
{
    RecordingNode* p = node("p");
    p->addChild(node("first"), 0);
    p->addChild(node("second"), -1);
    p->addChild(node("third"), 0);

    // The child at z -1 draws before the parent; children at z 0 draw after it, in the order they
    // were added.
    p->visit();
    EXPECT_EQ(only(*log, ":draw"), "second,p,first,third");

    // A later child of equal z-order draws after those already drawn.
    log->clear();
    p->addChild(node("fourth"), 0);
    p->visit();
    EXPECT_EQ(only(*log, ":draw"), "second,p,first,third,fourth");

    log->clear();
    // After the sort the array is second, first, third, fourth, so index 1 is "first". Reordering
    // it, even to the same z 0, gives it a new arrival, so it now draws last.
    auto* first = static_cast<CCNode*>(p->getChildren()->objectAtIndex(1));
    p->reorderChild(first, 0);
    p->visit();
    EXPECT_EQ(only(*log, ":draw"), "second,p,third,fourth,first");

    // setZOrder goes through the parent.
    log->clear();
    first->setZOrder(-5);
    p->visit();
    EXPECT_EQ(only(*log, ":draw"), "first,second,p,third,fourth");
    // The parent was never added to anything, so its arrival stays 0.
    EXPECT_EQ(p->getOrderOfArrival(), 0u);
}

TEST_F(NodeTest, NodeSortIsStableForManyEqualZOrders)
{
    struct Case {
        std::vector<int> z;
        std::string order;
    };
    // Equal z keeps arrival order. In {3, 1, 2, 1}, n1 and n3 (z 1) keep their order, then n2 (z
    // 2), then n0 (z 3). The last case checks that the int extremes sort without overflow.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, "p,n0,n1,n2,n3"},
        {{3, 1, 2, 1}, "p,n1,n3,n2,n0"},
        {{-1, -2, -1, 5, -2}, "n1,n4,n0,n2,p,n3"},
        {{2147483647, -2147483647 - 1, 0}, "n1,p,n2,n0"},
    };
    for (const Case& c : cases) {
        log->clear();
        RecordingNode* p = node("p");
        for (size_t i = 0; i < c.z.size(); ++i) {
            p->addChild(node("n" + std::to_string(i)), c.z[i]);
        }
        p->visit();
        EXPECT_EQ(only(*log, ":draw"), c.order);
    }
}

TEST_F(NodeTest, NodeInvisibleSkipsItselfAndItsChildren)
{
    RecordingNode* p = node("p");
    RecordingNode* hidden = node("hidden");
    hidden->addChild(node("inner"));
    p->addChild(hidden);
    hidden->setVisible(false);
    p->visit();
    // Neither the hidden node nor its inner child draws, though the inner child is itself still
    // visible.
    EXPECT_EQ(only(*log, ":draw"), "p");
}

TEST_F(NodeTest, NodeGetChildByTag)
{
    CCNode* p = CCNode::create();
    EXPECT_EQ(p->getChildByTag(-1), nullptr);
    CCNode* tagged = CCNode::create();
    CCNode* untagged = CCNode::create();
    CCNode* second = CCNode::create();
    // Two children share tag 5; lookup returns the first one added. The untagged child keeps the
    // default -1, so a lookup for -1 finds it.
    p->addChild(tagged, 0, 5);
    p->addChild(untagged);
    p->addChild(second, 0, 5);
    EXPECT_EQ(p->getChildByTag(5), tagged);
    EXPECT_EQ(p->getChildByTag(-1), untagged);
    EXPECT_EQ(p->getChildByTag(6), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 3u);

    // Removing by tag takes away only the first match, so "second" is found next. An unknown tag
    // (42) removes nothing.
    p->removeChildByTag(5);
    EXPECT_EQ(p->getChildByTag(5), second);
    p->removeChildByTag(42);
    EXPECT_EQ(p->getChildrenCount(), 2u);
}

TEST_F(NodeTest, NodeRemovalOnRunningAndIdleParents)
{
    struct Case {
        bool running;
        bool cleanup;
        std::string events;
        bool actionKept;
    };
    // Each case is running, cleanup, expected events, whether the action is kept. A running parent
    // gives exit events, and cleanup adds a cleanup event and drops the child's actions.
    const std::vector<Case> cases = {
        {true, true, "c:onExitStart,c:onExit,c:cleanup", false},
        {true, false, "c:onExitStart,c:onExit", true},
        {false, true, "c:cleanup", false},
        {false, false, "", true},
    };
    for (const Case& c : cases) {
        RecordingNode* p = node("p");
        RecordingNode* child = node("c");
        // The extra reference keeps the child alive after the parent lets it go, so it can still
        // be checked.
        child->retain();
        p->addChild(child);
        if (c.running) {
            p->onEnter();
        }
        RecordingInterval* action = RecordingInterval::create(log, "a", 1.0f);
        action->setTag(3);
        child->runAction(action);
        log->clear();

        p->removeChild(child, c.cleanup);
        EXPECT_EQ(log->joined(), c.events) << c.running << c.cleanup;
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(p->getChildrenCount(), 0u);
        EXPECT_EQ(child->getActionByTag(3) != nullptr, c.actionKept);
        EXPECT_FALSE(child->isRunning());

        // Removing what is not a child does nothing.
        log->clear();
        // Removing it a second time logs nothing, including with cleanup on.
        p->removeChild(child, true);
        EXPECT_EQ(log->joined(), "");

        // Stopping the action before release keeps it from outliving the test case.
        child->stopAllActions();
        child->release();
        if (c.running) {
            p->onExit();
        }
    }
}

TEST_F(NodeTest, NodeRemoveAllChildrenReleasesFromLastToFirst)
{
    RecordingNode* p = node("p");
    p->retain();
    p->addChild(node("a"));
    p->addChild(node("b"));
    p->addChild(node("c"));
    p->onEnter();
    // Only the parent holds the children now.
    CCPoolManager::sharedPoolManager()->pop();
    log->clear();

    p->removeAllChildren();
    EXPECT_EQ(log->joined(), "a:onExitStart,a:onExit,a:cleanup,b:onExitStart,b:onExit,b:cleanup,"
                             "c:onExitStart,c:onExit,c:cleanup,c:destroyed,b:destroyed,a:destroyed");
    EXPECT_EQ(p->getChildrenCount(), 0u);
    p->onExit();
    p->release();
}

TEST_F(NodeTest, NodeRemoveFromParent)
{
    CCNode* p = CCNode::create();
    CCNode* c = CCNode::create();
    c->removeFromParent();
    p->addChild(c);
    c->removeFromParent();
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(NodeTest, NodeAddToRunningParentEntersAtOnce)
{
    RecordingNode* p = node("p");
    p->addChild(node("idle"));
    // A parent that is not running does not enter a child it adds.
    EXPECT_EQ(log->joined(), "");

    p->onEnter();
    EXPECT_EQ(log->joined(), "p:onEnter,idle:onEnter");
    log->clear();

    p->addChild(node("late"));
    // A child added to a running parent gets both enter events straight away.
    EXPECT_EQ(log->joined(), "late:onEnter,late:onEnterDone");

    // A child already running is not entered again.
    log->clear();
    p->onEnter();
    EXPECT_EQ(log->joined(), "p:onEnter");

    log->clear();
    p->onEnterTransitionDidFinish();
    p->onExitTransitionDidStart();
    p->onExit();
    EXPECT_EQ(log->joined(), "p:onEnterDone,idle:onEnterDone,late:onEnterDone,p:onExitStart,idle:onExitStart,"
                             "late:onExitStart,p:onExit,idle:onExit,late:onExit");
    EXPECT_FALSE(p->isRunning());
}

using NodeDeathTest = NodeTest;

TEST_F(NodeDeathTest, NodeAddChildRefusesANullOrParentedChild)
{
    CCNode* p = CCNode::create();
    CCNode* other = CCNode::create();
    CCNode* c = CCNode::create();
    p->addChild(c);
    // A node in two child lists would be released twice.
    EXPECT_DEATH(p->addChild(c), "child already added");
    EXPECT_DEATH(other->addChild(c, 1, 2), "child already added");
    // A null child is refused, and the failed calls above leave the count at 1.
    EXPECT_DEATH(p->addChild(nullptr), "must be non-nil");
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

TEST_F(NodeTest, NodeDestructionClearsTheChildrensParent)
{
    // Made with new and not autoreleased, so this release destroys the parent. The retained child
    // survives and must not keep a parent pointer that now points to freed memory.
    CCNode* p = new CCNode();
    CCNode* c = CCNode::create();
    p->addChild(c);
    c->retain();
    p->release();
    EXPECT_EQ(c->getParent(), nullptr);
    c->release();
}

TEST_F(NodeTest, NodeUserObjectIsRetained)
{
    CCNode* n = CCNode::create();
    auto* first = testsupport::Recorder::create(log, "first");
    n->setUserObject(first);
    // 2 is the reference from create plus the node's own. Setting the same object again does not
    // retain it a second time, and null releases it.
    EXPECT_EQ(first->referenceCount(), 2u);
    n->setUserObject(first);
    EXPECT_EQ(first->referenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(first->referenceCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Transforms

TEST_F(NodeTest, NodeRotation90IsClockwise)
{
    CCNode* n = CCNode::create();
    n->setRotation(90);
    // With y pointing up, +90 turns (1, 0) to (0, -1), which is clockwise.
    EXPECT_POINT(apply(n, 1, 0), 0.0f, -1.0f);
    EXPECT_POINT(apply(n, 0, 1), 1.0f, 0.0f);
}

TEST_F(NodeTest, NodeSeparateXAndYRotations)
{
    struct Case {
        float rotX, rotY;
        CCPoint xAxis, yAxis;
    };
    const std::vector<Case> cases = {
        // Rotation X turns the y axis, rotation Y the x axis.
        {90, 0, CCPoint(1, 0), CCPoint(1, 0)},
        {0, 90, CCPoint(0, -1), CCPoint(0, 1)},
        {180, 0, CCPoint(1, 0), CCPoint(0, -1)},
        {45, 45, CCPoint(0.70710678f, -0.70710678f), CCPoint(0.70710678f, 0.70710678f)},
    };
    for (const Case& c : cases) {
        CCNode* n = CCNode::create();
        n->setRotationX(c.rotX);
        n->setRotationY(c.rotY);
        EXPECT_POINT(apply(n, 1, 0), c.xAxis.x, c.xAxis.y);
        EXPECT_POINT(apply(n, 0, 1), c.yAxis.x, c.yAxis.y);
    }
}

TEST_F(NodeTest, NodeBoundingBoxOfAScaledCentredNode)
{
    CCNode* n = CCNode::create();
    n->setContentSize(CCSize(100, 100));
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    n->setScale(2);
    // The centred anchor (50, 50) stays on the origin, and the scale of 2 makes a 200x200 box from
    // -100 to 100.
    CCRect box = n->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, -100);
    EXPECT_FLOAT_EQ(box.origin.y, -100);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 200);
}

TEST_F(NodeTest, NodeAnchorAndPositionTable)
{
    struct Case {
        CCPoint anchor;
        bool ignoreAnchor;
        CCPoint origin; // where the node's (0, 0) lands
    };
    // The origin is position minus anchor in points: (0.5, 0.5) on a 100x100 node gives (10 - 50,
    // 20 - 50) = (-40, -30), and (1, 0) gives (-90, 20). With the anchor ignored, the position is
    // the origin.
    const std::vector<Case> cases = {
        {CCPoint(0, 0), false, CCPoint(10, 20)},
        {CCPoint(0.5f, 0.5f), false, CCPoint(-40, -30)},
        {CCPoint(0.5f, 0.5f), true, CCPoint(10, 20)},
        {CCPoint(1, 0), false, CCPoint(-90, 20)},
    };
    for (const Case& c : cases) {
        CCNode* n = CCNode::create();
        n->setContentSize(CCSize(100, 100));
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(10, 20);
        EXPECT_POINT(apply(n, 0, 0), c.origin.x, c.origin.y);
    }
}

TEST_F(NodeTest, NodeSkewWithAndWithoutAnchor)
{
    CCNode* plain = CCNode::create();
    plain->setContentSize(CCSize(100, 100));
    plain->setSkewX(45);
    plain->setPosition(10, 0);
    // Skew X of 45 moves x by tan(45) times y, which is y itself: (0, 100) goes to (100, 100),
    // plus the x position of 10.
    EXPECT_POINT(apply(plain, 0, 100), 110.0f, 100.0f);
    EXPECT_POINT(apply(plain, 100, 0), 110.0f, 0.0f);

    CCNode* anchored = CCNode::create();
    anchored->setContentSize(CCSize(100, 100));
    anchored->setAnchorPoint(CCPoint(0.5f, 0.5f));
    anchored->setSkewY(45);
    anchored->setPosition(10, 0);
    // The anchor stays on the position; the skew turns around it.
    EXPECT_POINT(apply(anchored, 50, 50), 10.0f, 0.0f);
    // (100, 50) is 50 to the right of the anchor, so skew Y of 45 lifts it by 50 to (60, 50). (50,
    // 100) lies straight above the anchor and only moves up: (10, 50).
    EXPECT_POINT(apply(anchored, 100, 50), 60.0f, 50.0f);
    EXPECT_POINT(apply(anchored, 50, 100), 10.0f, 50.0f);
}

TEST_F(NodeTest, NodeWorldConversionsOnAThreeLevelTree)
{
    CCNode* root = CCNode::create();
    CCNode* child = CCNode::create();
    CCNode* grandchild = CCNode::create();
    root->addChild(child);
    child->addChild(grandchild);
    root->setPosition(100, 0);
    child->setPosition(10, 10);
    child->setRotation(90);
    grandchild->setPosition(5, 0);
    grandchild->setScale(2);

    // (1, 1) scaled by 2 gives (2, 2), plus (5, 0) gives (7, 2) in the child. The clockwise 90
    // turn gives (2, -7), plus (10, 10) gives (12, 3), plus the root's (100, 0) gives (112, 3).
    EXPECT_POINT(grandchild->convertToWorldSpace(CCPoint(1, 1)), 112.0f, 3.0f);
    EXPECT_POINT(grandchild->convertToNodeSpace(CCPoint(112, 3)), 1.0f, 1.0f);
    EXPECT_POINT(child->convertToNodeSpace(CCPoint(112, 3)), 7.0f, 2.0f);

    // Node to world followed by world to node should give the identity, within float error.
    CCAffineTransform back =
        CCAffineTransformConcat(grandchild->nodeToWorldTransform(), grandchild->worldToNodeTransform());
    EXPECT_NEAR(back.a, 1.0f, 1e-5f);
    EXPECT_NEAR(back.b, 0.0f, 1e-5f);
    EXPECT_NEAR(back.tx, 0.0f, 1e-4f);

    // A move of an ancestor is seen at once.
    root->setPosition(0, 0);
    EXPECT_POINT(grandchild->convertToWorldSpace(CCPoint(1, 1)), 12.0f, 3.0f);
}

TEST_F(NodeTest, NodeAdditionalTransformStaysAfterLaterMoves)
{
    CCNode* n = CCNode::create();
    n->setPosition(10, 0);
    // The extra transform adds 5 to x on top of the position, and convertToNodeSpace undoes both.
    n->setAdditionalTransform(__CCAffineTransformMake(1, 0, 0, 1, 5, 0));
    EXPECT_POINT(apply(n, 0, 0), 15.0f, 0.0f);
    EXPECT_POINT(n->convertToNodeSpace(CCPoint(15, 0)), 0.0f, 0.0f);

    n->setPosition(20, 0);
    EXPECT_POINT(apply(n, 0, 0), 25.0f, 0.0f);
    EXPECT_POINT(n->convertToNodeSpace(CCPoint(25, 0)), 0.0f, 0.0f);

    n->setAdditionalTransform(CCAffineTransformIdentity);
    EXPECT_POINT(apply(n, 0, 0), 20.0f, 0.0f);
}

TEST_F(NodeTest, NodeVisitMultipliesOntoTheMatrixStack)
{
    RecordingNode* p = node("p");
    RecordingNode* c = node("c");
    p->addChild(c);
    p->setPosition(10, 20);
    c->setPosition(1, 2);
    c->setVertexZ(3);

    kmMat4 seen;
    c->onDraw = [&seen](RecordingNode*) { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); };
    p->visit();
    // Elements 12 to 14 are the translation column: 10 + 1 and 20 + 2 from the two positions, and
    // the vertex z of 3.
    EXPECT_FLOAT_EQ(seen.mat[12], 11.0f);
    EXPECT_FLOAT_EQ(seen.mat[13], 22.0f);
    EXPECT_FLOAT_EQ(seen.mat[14], 3.0f);

    kmMat4 after;
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    kmMat4 identity;
    kmMat4Identity(&identity);
    // The test expects the identity once visit has returned, so visit takes off all it pushed.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(after.mat[i], identity.mat[i]) << i;
    }
}

TEST_F(NodeTest, NodeCameraIsAppliedAroundTheAnchor)
{
    CCNode* n = CCNode::create();
    CCCamera* camera = n->getCamera();
    EXPECT_EQ(n->getCamera(), camera);

    float x = 0, y = 0, z = 0;
    camera->getEyeXYZ(&x, &y, &z);
    // The default eye z equals FLT_EPSILON, and a new camera is not dirty.
    EXPECT_EQ(z, 1.1920929e-07f);
    EXPECT_FALSE(camera->isDirty());

    // A fresh camera multiplies by the identity.
    kmGLPushMatrix();
    kmMat4 before;
    kmGLGetMatrix(KM_GL_MODELVIEW, &before);
    camera->locate();
    kmMat4 after;
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(after.mat[i], before.mat[i]);
    }
    kmGLPopMatrix();

    n->setContentSize(CCSize(100, 40));
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    n->setPosition(7, 9);
    camera->setEyeXYZ(1, 2, 10);
    camera->setCenterXYZ(1, 2, 0);
    EXPECT_TRUE(camera->isDirty());

    kmGLPushMatrix();
    n->transform();
    kmMat4 got;
    kmGLGetMatrix(KM_GL_MODELVIEW, &got);
    kmGLPopMatrix();
    // Applying the transform uses the camera, and the camera is then clean.
    EXPECT_FALSE(camera->isDirty());

    // node matrix × translate(anchor) × look-at × translate(−anchor)
    kmMat4 expected;
    CCAffineTransform t = n->nodeToParentTransform();
    CGAffineToGL(&t, expected.mat);
    kmMat4 step;
    // (50, 20) is the anchor in points for a 100x40 node with its anchor at (0.5, 0.5).
    kmMat4Translation(&step, 50, 20, 0);
    kmMat4Multiply(&expected, &expected, &step);
    kmMat4Multiply(&expected, &expected, &camera->getLookupMatrix());
    kmMat4Translation(&step, -50, -20, 0);
    kmMat4Multiply(&expected, &expected, &step);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.mat[i], expected.mat[i], 1e-4f) << i;
    }
    // The look-at moves the eye's x and y to the origin.
    EXPECT_FLOAT_EQ(camera->getLookupMatrix().mat[12], -1.0f);
    EXPECT_FLOAT_EQ(camera->getLookupMatrix().mat[13], -2.0f);
}

// ---------------------------------------------------------------------------------------------
// Scheduling and actions through the frame pump

TEST_F(NodeTest, NodeScheduleOnceOnAnIdleNodeWaitsForEntering)
{
    RecordingNode* n = node("n");
    n->retain();
    n->scheduleOnce(schedule_selector(RecordingNode::tick), 2.0f);

    // On a node that is not running, the timer waits: 5 s pass with no tick.
    testsupport::pumpFor(5.0f, kFrame);
    EXPECT_EQ(n->ticks(), 0);

    n->onEnter();
    // The first frame only starts the count; 2 s later it fires once.
    testsupport::pumpFrames(128, kFrame);
    EXPECT_EQ(n->ticks(), 0);
    // The 129th frame makes 2 s counted, and the timer fires once.
    testsupport::pumpFrame(kFrame);
    EXPECT_EQ(n->ticks(), 1);
    EXPECT_GE(n->lastTick(), 2.0f);

    // A schedule-once timer does not fire again.
    testsupport::pumpFor(3.0f, kFrame);
    EXPECT_EQ(n->ticks(), 1);
    n->onExit();
    n->release();
}

TEST_F(NodeTest, NodeTimersPauseOnExitAndEndWithCleanup)
{
    RecordingNode* n = node("n");
    n->retain();
    n->onEnter();
    n->schedule(schedule_selector(RecordingNode::tick));
    testsupport::pumpFrames(3, kFrame);
    // Three frames give two ticks, since the first frame after scheduling does not tick.
    EXPECT_EQ(n->ticks(), 2);

    n->onExit();
    testsupport::pumpFrames(3, kFrame);
    // onExit pauses the timer, and onEnter later resumes it: 2 more frames give 4.
    EXPECT_EQ(n->ticks(), 2);

    n->onEnter();
    testsupport::pumpFrames(2, kFrame);
    EXPECT_EQ(n->ticks(), 4);

    n->unschedule(nullptr);
    n->cleanup();
    // The node is still running, but after unschedule and cleanup it does not tick.
    testsupport::pumpFrames(3, kFrame);
    EXPECT_EQ(n->ticks(), 4);
    n->onExit();
    n->release();
}

TEST_F(NodeTest, NodeActionsOnAnIdleNodeStartWhenItEnters)
{
    RecordingNode* n = node("n");
    n->retain();
    RecordingInterval* action = RecordingInterval::create(log, "a", 1.0f);
    action->retain();
    n->runAction(action);
    // An action with no tag set is found under the default tag -1.
    EXPECT_EQ(n->getActionByTag(-1), action);

    testsupport::pumpFrames(10, kFrame);
    EXPECT_TRUE(action->updates().empty());

    n->onEnter();
    testsupport::pumpFrame(kFrame);
    ASSERT_EQ(action->updates().size(), 1u);
    // The first frame after entering sends update(0) only.
    EXPECT_EQ(action->updates()[0], 0.0f);

    testsupport::pumpFrames(64, kFrame);
    // 64 frames, exactly 1 s, bring the action to 1, and the finished action is removed from the
    // node.
    EXPECT_EQ(action->updates().back(), 1.0f);
    EXPECT_EQ(n->getActionByTag(-1), nullptr);
    action->release();
    n->onExit();
    n->release();
}

TEST_F(NodeTest, NodeUpdateTicksComponentsUntilTheyAreRemoved)
{
    // Counts update calls so the test can see when the node stops forwarding them.
    class Ticking : public CCComponent {
    public:
        int updates = 0;
        void update(float) override { ++updates; }
    };

    RecordingNode* n = node("n");
    n->retain();
    auto* component = new Ticking();
    component->setName("ticking");
    EXPECT_TRUE(n->addComponent(component));
    EXPECT_EQ(component->getOwner(), n);

    // Paused until the node runs.
    n->scheduleUpdate();
    testsupport::pumpFrames(2, kFrame);
    EXPECT_EQ(component->updates, 0);

    n->onEnter();
    testsupport::pumpFrames(2, kFrame);
    EXPECT_EQ(component->updates, 2);
    // Each frame logs the node's own update and ticks the component.
    EXPECT_EQ(only(*log, ":update"), "n,n");

    n->removeAllComponents();
    testsupport::pumpFrames(2, kFrame);
    EXPECT_EQ(component->updates, 2);
    EXPECT_EQ(only(*log, ":update"), "n,n");
    EXPECT_EQ(component->getOwner(), nullptr);

    // The component is already gone, so removing it by name fails.
    EXPECT_FALSE(n->removeComponent("ticking"));
    // The component was made with new, so the test releases its own reference.
    component->release();
    n->onExit();
    n->release();
}

// ---------------------------------------------------------------------------------------------
// Colour and opacity

TEST_F(NodeTest, NodeCascadeOpacityTable)
{
    struct Case {
        unsigned char parent;
        unsigned char child;
        unsigned char displayed;
    };
    // Displayed opacity is parent * child / 255, truncated: 128 * 128 / 255 = 64.25 gives 64, 200
    // * 200 / 255 = 156.9 gives 156, and 1 * 254 / 255 gives 0.
    const std::vector<Case> cases = {
        {128, 255, 128}, {128, 128, 64}, {255, 200, 200}, {0, 255, 0}, {200, 200, 156}, {1, 254, 0},
    };
    for (const Case& c : cases) {
        CCNodeRGBA* parent = CCNodeRGBA::create();
        CCNodeRGBA* child = CCNodeRGBA::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(true);
        child->setOpacity(c.child);
        parent->setOpacity(c.parent);
        EXPECT_EQ(child->getDisplayedOpacity(), c.displayed) << int(c.parent) << " " << int(c.child);
        EXPECT_EQ(child->getOpacity(), c.child);
        EXPECT_EQ(parent->getDisplayedOpacity(), c.parent);
    }
}

TEST_F(NodeTest, NodeCascadeColourAndTheChildsOwnSetter)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    CCNodeRGBA* grandchild = CCNodeRGBA::create();
    parent->addChild(child);
    child->addChild(grandchild);

    // Without cascading the children keep their own values.
    parent->setColor(ccc3(255, 128, 0));
    // Green stays at the default 255 because the parent does not cascade yet.
    EXPECT_EQ(child->getDisplayedColor().g, 255);

    parent->setCascadeColorEnabled(true);
    child->setColor(ccc3(128, 255, 255));
    parent->setColor(ccc3(255, 128, 0));
    const ccColor3B& shown = child->getDisplayedColor();
    // Each channel is parent * child / 255: 255 * 128 / 255 = 128 for red, 128 * 255 / 255 = 128
    // for green, and 0 for blue.
    EXPECT_EQ(shown.r, 128);
    EXPECT_EQ(shown.g, 128);
    EXPECT_EQ(shown.b, 0);
    // The child does not cascade, so its own child is left alone.
    EXPECT_EQ(grandchild->getDisplayedColor().r, 255);

    // A cascading child's own setter takes its parent's displayed value.
    child->setCascadeOpacityEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(200);
    // 128 * 200 / 255 = 100.4, truncated to 100. The child cascades opacity, so the grandchild
    // (255) also shows 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100);

    EXPECT_FALSE(child->isOpacityModifyRGB());
    child->setOpacityModifyRGB(true);
    // On this node type the call does not change the flag, which stays false.
    EXPECT_FALSE(child->isOpacityModifyRGB());

    // Through the interface the same values answer.
    CCRGBAProtocol* rgba = child;
    EXPECT_EQ(rgba->getDisplayedOpacity(), 100);
    EXPECT_EQ(rgba->getColor().r, 128);
}
