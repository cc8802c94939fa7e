/*
 * Tests cover instant actions: the call-func variants, which invoke a member function on a
 * retained callee, and show and hide, which set a node's visibility. The fixture enters one
 * retained node so that runAction hands actions to the manager, and pumpFrame advances one frame
 * of kInstantActionFrame seconds. TearDown stops every action before the node exits and is
 * released. The checks cover when calls happen relative to frames and sequences, what copy and
 * reverse keep, retain counts on the callee, and the type id shared by the call-func family.
 */
#include "EngineTest.h"
#include "FramePump.h"

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"

#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;
using testsupport::EngineTest;

namespace {

// 1/64 is a power of two, so 32 frames add up to exactly half a second in float with no rounding
// drift.
constexpr float kInstantActionFrame = 1.0f / 64.0f;

// Records each invoked method as a short tag in calls, plus any node and data arguments, so tests
// can compare the exact call sequence.
class Callee : public CCObject {
public:
    std::vector<std::string> calls;
    std::vector<CCNode*> nodes;
    std::vector<void*> data;

    void a() { calls.push_back("a"); }
    void b() { calls.push_back("b"); }
    void withNode(CCNode* node)
    {
        calls.push_back("n");
        nodes.push_back(node);
    }
    void withData(CCNode* node, void* d)
    {
        calls.push_back("nd");
        nodes.push_back(node);
        data.push_back(d);
    }
};

class InstantTest : public EngineTest {
protected:
    void SetUp() override
    {
        node = CCNode::create();
        // The fixture takes its own reference so the node outlives each test body.
        node->retain();
        // The node is entered before any test runs actions on it, and it exits in TearDown.
        node->onEnter();
        callee = new Callee();
    }
    void TearDown() override
    {
        // Actions are cleared from the node before it exits and is released.
        node->stopAllActions();
        node->onExit();
        node->release();
        callee->release();
        EngineTest::TearDown();
    }

    CCNode* node = nullptr;
    Callee* callee = nullptr;
};

} // namespace

TEST_F(InstantTest, InstantBaseIsDoneAtOnceAndIsItsOwnReverse)
{
    CCCallFunc* call = CCCallFunc::create(callee, callfunc_selector(Callee::a));
    call->setTag(3);
    EXPECT_TRUE(call->isDone());
    EXPECT_EQ(call->getDuration(), 0.0f);

    call->startWithTarget(node);
    // A single step of any size runs the call once; 123 only needs to be larger than any duration.
    call->step(123.0f);
    EXPECT_EQ(callee->calls, (std::vector<std::string>{"a"}));
    // Every update calls, whatever the progress.
    call->update(0.0f);
    EXPECT_EQ(callee->calls.size(), 2u);

    CCFiniteTimeAction* rev = call->reverse();
    ASSERT_NE(rev, nullptr);
    // reverse() returns a new action rather than the same object, and the new action keeps the
    // tag.
    EXPECT_NE(rev, call);
    EXPECT_EQ(rev->getTag(), 3);
    rev->startWithTarget(node);
    rev->step(0.0f);
    EXPECT_EQ(callee->calls.size(), 3u);
}

TEST_F(InstantTest, ShowAndHideUnderTheManager)
{
    node->setVisible(false);
    node->runAction(CCShow::create());
    // runAction does not apply the action at once; visibility changes only once a frame is pumped.
    EXPECT_FALSE(node->isVisible());
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_TRUE(node->isVisible());
    // After that frame the finished instant action has been removed from the node.
    EXPECT_EQ(node->getActionByTag(-1), nullptr);

    CCShow* show = CCShow::create();
    show->retain();
    // The reverse of show hides the node.
    node->runAction(show->reverse());
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_FALSE(node->isVisible());

    auto* hide = new CCHide();
    hide->setTag(8);
    auto* hideCopy = static_cast<CCHide*>(hide->copy());
    EXPECT_EQ(hideCopy->getTag(), 8);
    // A hide's copy keeps its tag, and the reverse of hide shows the node.
    node->runAction(hideCopy->reverse());
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_TRUE(node->isVisible());
    hideCopy->release();
    hide->release();

    auto* showCopy = static_cast<CCShow*>(show->copy());
    node->runAction(CCHide::create());
    // Both instant actions run in the same frame in the order they were added, so the later show
    // wins.
    node->runAction(showCopy);
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_TRUE(node->isVisible());
    showCopy->release();
    show->release();
}

TEST_F(InstantTest, SequenceOfTwoCallFuncsCallsBothInTheFirstStep)
{
    CCSequence* seq = CCSequence::create(CCCallFunc::create(callee, callfunc_selector(Callee::a)),
                                         CCCallFunc::create(callee, callfunc_selector(Callee::b)), nullptr);
    node->runAction(seq);
    testsupport::pumpFrame(kInstantActionFrame);
    // Both calls happen in the first frame, in sequence order.
    EXPECT_EQ(callee->calls, (std::vector<std::string>{"a", "b"}));

    // The zero-length sequence ends in its second step, calling nothing more.
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_EQ(node->getActionByTag(-1), nullptr);
    EXPECT_EQ(callee->calls.size(), 2u);
}

TEST_F(InstantTest, CallFuncAtTheEndOfASequenceRunsInTheFrameTheDelayEnds)
{
    node->runAction(CCSequence::create(CCDelayTime::create(0.5f),
                                       CCCallFunc::create(callee, callfunc_selector(Callee::a)), nullptr));
    // The first frame shows progress 0; 32 frames later half a second has passed.
    testsupport::pumpFrames(32, kInstantActionFrame);
    EXPECT_TRUE(callee->calls.empty());
    // This 33rd frame brings the elapsed time to exactly 32/64 = 0.5 seconds: the delay ends, the
    // call runs and the sequence is removed, all in the same frame.
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_EQ(callee->calls.size(), 1u);
    EXPECT_EQ(node->getActionByTag(-1), nullptr);
}

TEST_F(InstantTest, CallFuncRetainsItsTargetForItsWholeLife)
{
    unsigned int before = callee->retainCount();
    CCCallFunc* call = CCCallFunc::create(callee, callfunc_selector(Callee::a));
    call->retain();
    // Creating the call-func retains the callee.
    EXPECT_EQ(callee->retainCount(), before + 1);

    node->runAction(call);
    testsupport::pumpFrame(kInstantActionFrame);
    // Stopped and removed, still holding the target.
    EXPECT_EQ(callee->retainCount(), before + 1);

    auto* other = new Callee();
    // Re-initialising with another target releases the old target and retains the new one.
    call->initWithTarget(other);
    EXPECT_EQ(callee->retainCount(), before);
    EXPECT_EQ(other->retainCount(), 2u);
    call->release();
    // Releasing the action's last reference also releases its target.
    EXPECT_EQ(other->retainCount(), 1u);
    other->release();
}

TEST_F(InstantTest, CallFuncWithoutTargetOrCallbackDoesNothing)
{
    // A null target and a null callback are both accepted at creation; execute and step then do
    // nothing instead of failing.
    CCCallFunc* empty = CCCallFunc::create(nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    empty->startWithTarget(node);
    empty->execute();
    empty->step(0.0f);

    CCCallFunc* noTarget = CCCallFunc::create(nullptr, callfunc_selector(Callee::a));
    noTarget->startWithTarget(node);
    noTarget->execute();
    // A callback without a target is never invoked.
    EXPECT_TRUE(callee->calls.empty());
}

TEST_F(InstantTest, CallFuncNPassesTheNodeThatRunsIt)
{
    node->runAction(CCCallFuncN::create(callee, callfuncN_selector(Callee::withNode)));
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_EQ(callee->calls, (std::vector<std::string>{"n"}));
    // The node passed to the callback is the one that runs the action.
    EXPECT_EQ(callee->nodes, (std::vector<CCNode*>{node}));

    CCCallFuncN* call = CCCallFuncN::create(callee, callfuncN_selector(Callee::withNode));
    auto* copy = static_cast<CCCallFuncN*>(call->copy());
    CCNode* other = CCNode::create();
    copy->startWithTarget(other);
    // A copy started on another node passes that node instead.
    copy->execute();
    EXPECT_EQ(callee->nodes.back(), other);
    copy->release();
}

TEST_F(InstantTest, CallFuncNDKeepsItsDataInACopy)
{
    int payload = 42;
    CCCallFuncND* call = CCCallFuncND::create(callee, callfuncND_selector(Callee::withData), &payload);
    call->setTag(6);
    // The copy keeps the tag, the callee and the data pointer.
    auto* copy = static_cast<CCCallFuncND*>(call->copy());
    EXPECT_EQ(copy->getTag(), 6);
    EXPECT_EQ(copy->getTargetCallback(), callee);

    node->runAction(call);
    node->runAction(copy);
    testsupport::pumpFrame(kInstantActionFrame);
    EXPECT_EQ(callee->calls, (std::vector<std::string>{"nd", "nd"}));
    // Original and copy pass the same payload address; the int behind it is not copied.
    EXPECT_EQ(callee->data, (std::vector<void*>{&payload, &payload}));
    EXPECT_EQ(callee->nodes, (std::vector<CCNode*>{node, node}));

    // The reverse is a copy that calls the same function.
    CCFiniteTimeAction* rev = copy->reverse();
    rev->startWithTarget(node);
    rev->step(0.0f);
    EXPECT_EQ(callee->data.size(), 3u);
    EXPECT_EQ(callee->data.back(), &payload);
    copy->release();
}

TEST_F(InstantTest, CallFuncTypeIdsComeFromCallFunc)
{
    CCCallFuncN* n = CCCallFuncN::create(callee, callfuncN_selector(Callee::withNode));
    CCCallFuncND* nd = CCCallFuncND::create(callee, callfuncND_selector(Callee::withData), nullptr);
    // The N and ND forms share a type id, equal to the hash of CCCallFunc's type name rather than
    // their own.
    EXPECT_EQ(n->getClassTypeInfo(), nd->getClassTypeInfo());
    EXPECT_EQ(n->getClassTypeInfo(), getHashCodeByString(typeid(CCCallFunc).name()));
    EXPECT_NE(n->getClassTypeInfo(), getHashCodeByString(typeid(CCCallFuncN).name()));
    // It still differs from an unrelated class such as the director.
    EXPECT_NE(n->getClassTypeInfo(), CCDirector::sharedDirector()->getClassTypeInfo());
}
