/*
 * Drives CCBAnimationManager timelines through the engine's frame pump and checks what the nodes,
 * the callback resolvers, the sound player and the completion delegate see. TimelineTest builds a
 * fresh manager for each test with a 640 x 960 root, an owner and a delegate that all write to one
 * EventLog, and routes sound playback into the same log. Tests add sequences and keyframes with
 * the TimelineModel helpers, call start() so actions can run, advance time with pumpFrame and
 * pumpFor, then compare node values, log lines and captured stderr. The last tests use the rotate,
 * relative-position, ease-instant and sound-effect actions directly, without a manager.
 */
#include "EngineTest.h"
#include "FramePump.h"
#include "TimelineModel.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCBRelativePositioning.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCBTimelineActions.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "base_nodes/CCNode.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One 60 Hz frame; time is pumped in these steps, so a moment checked by a test is only accurate
// to within one frame.
constexpr float kFrame = 1.0f / 60.0f;

// A layout root that resolves timeline callbacks to a recorder.
class RecordingRoot : public CCNode, public CCBSelectorResolver {
public:
    // Follows the engine's create pattern of init followed by autorelease, so a caller that keeps
    // the root past the current pool must retain it, as SetUp does.
    static RecordingRoot* create(std::shared_ptr<EventLog> log, const char* who)
    {
        auto* root = new RecordingRoot();
        root->init();
        root->autorelease();
        root->m_log = std::move(log);
        root->m_who = who;
        return root;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(CCObject*, const char* name) override
    {
        // Only the name onHit resolves; any other name gets no selector.
        return std::string(name) == "onHit" ? callfuncN_selector(RecordingRoot::onHit) : nullptr;
    }
    // Logs which resolver handled the call and marks a sender other than runner, so a test can see
    // when the callback is sent from the wrong node.
    void onHit(CCNode* sender) { m_log->add(m_who + ":onHit" + (sender == runner ? "" : ":wrong sender")); }
    // The node that callbacks resolved on this root are expected to be sent from.
    CCNode* runner = nullptr;

private:
    std::shared_ptr<EventLog> m_log;
    std::string m_who;
};

class RecordingOwner : public CCObject, public CCBSelectorResolver {
public:
    explicit RecordingOwner(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CallFuncN onResolveCCBCCCallFuncSelector(CCObject*, const char* name) override
    {
        // The owner resolves the same name but logs under its own label and does not check the
        // sender.
        return std::string(name) == "onHit" ? callfuncN_selector(RecordingOwner::onHit) : nullptr;
    }
    void onHit(CCNode*) { m_log->add("owner:onHit"); }

private:
    std::shared_ptr<EventLog> m_log;
};

class RecordingDelegate : public CCObject, public CCBAnimationManagerDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<EventLog> log) : m_log(std::move(log)) {}
    // Logs the completed name first, then runs then, which lets a test start another sequence from
    // inside a completion.
    void onSequenceCompleted(const char* name) override
    {
        m_log->add(std::string("completed:") + name);
        if (then) {
            then();
        }
    }
    std::function<void()> then;

private:
    std::shared_ptr<EventLog> m_log;
};

class TimelineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The manager, owner and delegate are created with new, and the root is retained, so that
        // each has exactly one reference for TearDown to release.
        manager = new CCBAnimationManager();
        root = RecordingRoot::create(log, "root");
        root->retain();
        root->setContentSize(CCSize(640, 960));
        // Callbacks resolved on the root are expected to arrive with the root itself as sender.
        root->runner = root;
        manager->setRootNode(root);
        // The container size matches the root's content size, so relative positions measure
        // against 640 x 960.
        manager->setRootContainerSize(CCSize(640, 960));
        owner = new RecordingOwner(log);
        manager->setOwner(owner);
        delegate = new RecordingDelegate(log);
        manager->setDelegate(delegate);
        // Sound keyframes reach this player; the lambda captures this, so TearDown clears the
        // player before the fixture goes away.
        setCCBSoundPlayer([this](const char* file) { log->add(std::string("sound:") + file); });
    }
    void TearDown() override
    {
        // onExit runs only if start() entered the tree, which keeps enter and exit balanced.
        if (root->isRunning()) {
            root->onExit();
        }
        // Pending actions hold the manager (the completion call) until the tree is cleaned.
        root->cleanup();
        root->release();
        manager->release();
        owner->release();
        delegate->release();
        setCCBSoundPlayer(nullptr);
        EngineTest::TearDown();
    }

    // A plain child of the root; RGBA when asked.
    CCNode* child(bool rgba = false)
    {
        // CCNodeRGBA is needed for the opacity and colour properties, which require the RGBA
        // protocol; the root takes the node through addChild.
        CCNode* node = rgba ? static_cast<CCNode*>(CCNodeRGBA::create()) : CCNode::create();
        root->addChild(node);
        return node;
    }
    // Actions run only on nodes in the running tree.
    void start()
    {
        // Enters the tree at most once, so calling start again is harmless.
        if (!root->isRunning()) {
            root->onEnter();
        }
    }
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : log->lines()) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    std::string captured(const std::function<void()>& body)
    {
        // The manager prints its diagnostics to stderr; this captures them around body and returns
        // them.
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }

    CCBAnimationManager* manager = nullptr;
    RecordingRoot* root = nullptr;
    RecordingOwner* owner = nullptr;
    RecordingDelegate* delegate = nullptr;
};

// ---------------------------------------------------------------------------------------------

struct PlayedCase {
    const char* name;
    bool rgba;
    // Builds the single animated property of the sequence.
    std::function<CCBSequenceProperty*()> property;
    // Sets a base value on the manager before the sequence is built; may be empty.
    std::function<void(CCBAnimationManager*, CCNode*)> base;
    // Reads the node's current values in the same order as the expected lists.
    std::function<std::vector<float>(CCNode*)> read;
    std::vector<float> atStart;
    std::vector<float> atMiddle;
    std::vector<float> atEnd;
    float tolerance; // at the middle: one frame of motion and a little
};

std::vector<float> colourOf(CCNode* node)
{
    // The cast has no null check, so only cases that ask for an RGBA node may use this reader.
    const ccColor3B c = dynamic_cast<CCRGBAProtocol*>(node)->getColor();
    return {float(c.r), float(c.g), float(c.b)};
}

TEST_F(TimelineTest, PlayedPropertiesTakeTheirKeyframeValuesAtKeyframeTimes)
{
    const std::vector<PlayedCase> cases = {
        // Type 1 measures from the top-left of the 640 x 960 parent.
        {"position",
         false,
         [] {
             // With type 1 the y values count down from the top: 960 - 20 = 940 at the start, 960
             // - 220 = 740 at the end and 840 in the middle.
             return property("position", kCCBPropTypePosition,
                             {keyframe(0, pairValue(10, 20)), keyframe(1, pairValue(110, 220))});
         },
         [](CCBAnimationManager* m, CCNode* n) { m->setBaseValue(baseTriple(10, 20, 1), n, "position"); },
         [](CCNode* n) {
             return std::vector<float>{n->getPosition().x, n->getPosition().y};
         },
         {10, 940},
         {60, 840},
         {110, 740},
         3.5f},
        {"scale",
         false,
         [] {
             return property("scale", kCCBPropTypeScaleLock,
                             {keyframe(0, pairValue(1, 1)), keyframe(1, pairValue(2, 3))});
         },
         [](CCBAnimationManager* m, CCNode* n) { m->setBaseValue(baseTriple(1, 1, 1), n, "scale"); },
         [](CCNode* n) {
             return std::vector<float>{n->getScaleX(), n->getScaleY()};
         },
         {1, 1},
         {1.5f, 2},
         {2, 3},
         0.05f},
        // Backwards through 340 degrees: half way is 180, not 0.
        {"rotation",
         false,
         [] {
             return property("rotation", kCCBPropTypeDegrees,
                             {keyframe(0, floatValue(350)), keyframe(1, floatValue(10))});
         },
         nullptr,
         [](CCNode* n) { return std::vector<float>{n->getRotation()}; },
         {350},
         {180},
         {10},
         6.0f},
        {"opacity",
         true,
         [] {
             // The byte value moves from 0 to 200, so half way is 100.
             return property("opacity", kCCBPropTypeByte, {keyframe(0, byteValue(0)), keyframe(1, byteValue(200))});
         },
         nullptr,
         [](CCNode* n) { return std::vector<float>{float(dynamic_cast<CCRGBAProtocol*>(n)->getOpacity())}; },
         {0},
         {100},
         {200},
         5.0f},
        {"color",
         true,
         [] {
             return property("color", kCCBPropTypeColor3,
                             {keyframe(0, colourValue(0, 0, 0)), keyframe(1, colourValue(200, 100, 50))});
         },
         nullptr,
         colourOf,
         {0, 0, 0},
         {100, 50, 25},
         {200, 100, 50},
         5.0f},
        // A switch at the second keyframe's time, not a fade.
        {"visible",
         false,
         [] {
             return property("visible", kCCBPropTypeCheck,
                             {keyframe(0, boolValue(true)), keyframe(1, boolValue(false))});
         },
         nullptr,
         [](CCNode* n) { return std::vector<float>{n->isVisible() ? 1.0f : 0.0f}; },
         {1},
         {1},
         {0},
         0.0f},
        {"skew",
         false,
         [] {
             return property("skew", kCCBPropTypeFloatXY,
                             {keyframe(0, pairValue(0, 0)), keyframe(1, pairValue(20, 10))});
         },
         nullptr,
         [](CCNode* n) {
             return std::vector<float>{n->getSkewX(), n->getSkewY()};
         },
         {0, 0},
         {10, 5},
         {20, 10},
         0.5f},
    };

    for (const PlayedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for each case, so no node, sequence or base value carries over
        // from the previous case.
        TearDown();
        SetUp();
        CCNode* node = child(c.rgba);
        if (c.base) {
            c.base(manager, node);
        }
        // Sequence 0, named play, lasting one second.
        addSequence(manager, 0, "play", 1.0f);
        animate(manager, node, 0, {c.property()});
        start();

        manager->runAnimationsForSequenceNamed("play");
        const auto near = [&](const std::vector<float>& expected, float tolerance) {
            const std::vector<float> actual = c.read(node);
            ASSERT_EQ(actual.size(), expected.size());
            for (size_t i = 0; i < actual.size(); ++i) {
                EXPECT_NEAR(actual[i], expected[i], tolerance) << "item " << i;
            }
        };
        // The first keyframe's value is applied when the sequence is run, before any frame passes.
        near(c.atStart, 0.001f);
        pumpFrame(kFrame); // the first step only starts the motion
        // 31 frames in all is about half a second; the next 31 frames go past the one-second end,
        // where values must be exact.
        pumpFrames(30, kFrame);
        near(c.atMiddle, c.tolerance);
        pumpFrames(31, kFrame);
        near(c.atEnd, 0.001f);
    }
}

TEST_F(TimelineTest, TweenDelaysTheMotionButNotTheChannels)
{
    CCNode* node = child();
    node->setPosition(CCPoint(300, 0));
    manager->setBaseValue(baseTriple(300, 0, 0), node, "position");
    CCBSequence* seq = addSequence(manager, 0, "tweened", 1.2f);
    seq->setCallbackChannel(channel({callbackKeyframe(0.5f, "onHit", 1)}));
    seq->setSoundChannel(channel({soundKeyframe(0.3f, "hit.wav")}));
    animate(manager, node, 0,
            {property("position", kCCBPropTypePosition,
                      {keyframe(0.2f, pairValue(0, 0)), keyframe(1.2f, pairValue(100, 0))})});
    start();

    // With a 0.5 s tween the node first moves from its own value to the first keyframe's, and the
    // keyframe motion then runs 0.5 s late: the first keyframe is at 0.2 + 0.5 = 0.7 s and the
    // second at 1.2 + 0.5 = 1.7 s, while the sound at 0.3 s and the callback at 0.5 s keep the
    // sequence's times.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    pumpFrame(kFrame);
    pumpFor(0.25f, kFrame); // half the first-frame tween: 300 -> 0
    EXPECT_NEAR(node->getPosition().x, 150.0f, 12.0f);
    EXPECT_EQ(count("sound:hit.wav"), 0);
    pumpFor(0.1f, kFrame); // 0.35 s: the sound keeps its own time
    EXPECT_EQ(count("sound:hit.wav"), 1);
    pumpFor(0.2f, kFrame); // 0.55 s: so does the callback
    EXPECT_EQ(count("root:onHit"), 1);
    EXPECT_EQ(node->getPosition().x, 0.0f);
    pumpFor(0.1f, kFrame); // 0.65 s: the keyframe motion waits for 0.7 s
    EXPECT_EQ(node->getPosition().x, 0.0f);
    pumpFor(0.55f, kFrame); // 1.2 s: half the motion
    // At 1.2 s the motion is (1.2 - 0.7) / 1.0 = half done, so x is 50 of 100.
    EXPECT_NEAR(node->getPosition().x, 50.0f, 3.0f);
    EXPECT_EQ(count("completed:tweened"), 0);
    pumpFor(0.45f, kFrame); // 1.65 s: completion comes at 1.2 + 0.5
    EXPECT_EQ(count("completed:tweened"), 0);
    pumpFor(0.07f, kFrame);
    EXPECT_EQ(count("completed:tweened"), 1);
    EXPECT_EQ(node->getPosition().x, 100.0f);
}

TEST_F(TimelineTest, NodesNotAnimatedByTheTimelineGetTheirBaseValuesBack)
{
    CCNode* turned = child();
    CCNode* other = child();
    manager->setBaseValue(floatValue(0), turned, "rotation");
    manager->setBaseValue(floatValue(45), other, "rotation");
    addSequence(manager, 0, "turn", 0.5f);
    addSequence(manager, 1, "still", 0.5f);
    animate(manager, turned, 0,
            {property("rotation", kCCBPropTypeDegrees, {keyframe(0, floatValue(0)), keyframe(0.5f, floatValue(90))})});
    animate(manager, other, 0, {property("rotation", kCCBPropTypeDegrees, {keyframe(0, floatValue(30))})});
    start();

    manager->runAnimationsForSequenceNamed("turn");
    pumpFor(0.6f, kFrame);
    EXPECT_EQ(turned->getRotation(), 90.0f);
    EXPECT_EQ(other->getRotation(), 30.0f);

    // still animates neither node, so each node gets its base value back: turned returns to 0 and
    // other to 45, although other last showed 30 from the turn sequence.
    manager->runAnimationsForSequenceNamed("still");
    EXPECT_EQ(turned->getRotation(), 0.0f);
    EXPECT_EQ(other->getRotation(), 45.0f);
}

TEST_F(TimelineTest, OneKeyframeSetsTheValueAndNothingMoves)
{
    CCNode* node = child();
    addSequence(manager, 0, "one", 1.0f);
    animate(manager, node, 0, {property("rotation", kCCBPropTypeDegrees, {keyframe(0.5f, floatValue(30))})});
    start();
    manager->runAnimationsForSequenceNamed("one");
    // A lone keyframe is applied at once, even though its time is 0.5 s.
    EXPECT_EQ(node->getRotation(), 30.0f);
    // No action follows a lone keyframe, so a value set by hand afterwards lasts through the whole
    // sequence.
    node->setRotation(5);
    pumpFor(1.1f, kFrame);
    EXPECT_EQ(node->getRotation(), 5.0f);

    // With a tween the value is reached over the tween.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    pumpFrame(kFrame);
    pumpFor(0.25f, kFrame);
    // From the hand-set 5 towards 30 over 0.5 s, half way is 5 + 25 / 2 = 17.5.
    EXPECT_NEAR(node->getRotation(), 17.5f, 1.0f);
    pumpFor(0.3f, kFrame);
    EXPECT_EQ(node->getRotation(), 30.0f);
}

TEST_F(TimelineTest, EasingInstantJumpsAtItsFirstUpdate)
{
    CCNode* node = child();
    addSequence(manager, 0, "jump", 1.0f);
    animate(manager, node, 0,
            {property("rotation", kCCBPropTypeDegrees,
                      {keyframe(0, floatValue(0), CCB_EASING_INSTANT), keyframe(1, floatValue(100))})});
    start();
    manager->runAnimationsForSequenceNamed("jump");
    // The instant easing keeps the first keyframe's value until the action's first update, which
    // jumps to the next keyframe's value; the first pumped frame only starts the action, so two
    // frames are pumped.
    EXPECT_EQ(node->getRotation(), 0.0f);
    pumpFrame(kFrame);
    pumpFrame(kFrame);
    EXPECT_EQ(node->getRotation(), 100.0f);
}

TEST_F(TimelineTest, EaseWrapsMotionsButNotSwitches)
{
    CCNode* node = child();
    CCBKeyframe* from = keyframe(0, pairValue(0, 0));
    manager->setBaseValue(baseTriple(0, 0, 0), node, "position");

    // A position motion from (0, 0) to (10, 0), built against the base value set above.
    CCActionInterval* move = manager->getAction(from, keyframe(1, pairValue(10, 0)), "position", node);
    ASSERT_NE(move, nullptr);
    CCActionInterval* elastic = manager->getEaseAction(move, CCB_EASING_ELASTIC_IN, 0.4f);
    ASSERT_NE(dynamic_cast<CCEaseElasticIn*>(elastic), nullptr);
    EXPECT_FLOAT_EQ(static_cast<CCEaseElasticIn*>(elastic)->getPeriod(), 0.4f);

    CCActionInterval* show =
        manager->getAction(keyframe(0, boolValue(false)), keyframe(1, boolValue(true)), "visible", node);
    ASSERT_NE(show, nullptr);
    // A visible switch comes back unwrapped, whatever easing is asked for.
    EXPECT_EQ(manager->getEaseAction(show, CCB_EASING_ELASTIC_IN, 0.4f), show);
    EXPECT_EQ(manager->getEaseAction(show, CCB_EASING_INSTANT, 0), show);

    EXPECT_EQ(manager->getEaseAction(move, CCB_EASING_LINEAR, 0), move);
    // An unknown easing type returns the motion unchanged and prints a line to stderr.
    std::string out = captured([&] { EXPECT_EQ(manager->getEaseAction(move, 20, 0), move); });
    EXPECT_NE(out.find("CCBReader: Unkown easing type 20"), std::string::npos) << out;

    out = captured(
        [&] { EXPECT_EQ(manager->getAction(from, keyframe(1, floatValue(1)), "anchorPoint", node), nullptr); });
    EXPECT_NE(out.find("CCBReader: Failed to create animation for property: anchorPoint"), std::string::npos) << out;
    out = captured([&] { manager->setAnimatedProperty("anchorPoint", node, floatValue(1), 0); });
    EXPECT_NE(out.find("unsupported property name is anchorPoint"), std::string::npos) << out;
}

TEST_F(TimelineTest, CallbacksReachTheRootForKind1AndTheOwnerForKind2Only)
{
    CCBSequence* seq = addSequence(manager, 0, "calls", 1.0f);
    // Only kind 1 goes to the root and kind 2 to the owner; kinds 0 and 3, the empty name and a
    // name that does not resolve produce no log line.
    seq->setCallbackChannel(channel({callbackKeyframe(0.1f, "onHit", 0), callbackKeyframe(0.2f, "onHit", 1),
                                     callbackKeyframe(0.3f, "onHit", 2), callbackKeyframe(0.4f, "onHit", 3),
                                     callbackKeyframe(0.5f, "", 1), callbackKeyframe(0.6f, "unknown", 2)}));
    start();
    manager->runAnimationsForSequenceNamed("calls");
    // At 0.15 s the kind-0 callback at 0.1 s has passed without a trace; 0.25 s brings the root's
    // and 0.35 s the owner's.
    pumpFor(0.15f, kFrame);
    EXPECT_EQ(log->joined(), "");
    pumpFor(0.1f, kFrame);
    EXPECT_EQ(log->joined(), "root:onHit");
    pumpFor(0.1f, kFrame);
    EXPECT_EQ(log->joined(), "root:onHit,owner:onHit");
    pumpFor(0.8f, kFrame);
    EXPECT_EQ(log->joined(), "root:onHit,owner:onHit,completed:calls");
}

TEST_F(TimelineTest, SoundKeyframesPlayOncePlainRelativeNamesOnly)
{
    CCBSequence* seq = addSequence(manager, 0, "sounds", 1.0f);
    // Only the plain relative name plays; the name that climbs out, the absolute path and the
    // empty name play nothing, and the first two are named on stderr.
    seq->setSoundChannel(channel({soundKeyframe(0.1f, "sfx/hit.wav"), soundKeyframe(0.2f, "../outside.wav"),
                                  soundKeyframe(0.3f, "/etc/passwd"), soundKeyframe(0.4f, "")}));
    start();
    const std::string out = captured([&] {
        manager->runAnimationsForSequenceNamed("sounds");
        pumpFor(1.1f, kFrame);
    });
    EXPECT_EQ(log->joined(), "sound:sfx/hit.wav,completed:sounds");
    EXPECT_NE(out.find("../outside.wav"), std::string::npos) << out;
    EXPECT_NE(out.find("/etc/passwd"), std::string::npos) << out;
}

TEST_F(TimelineTest, CompletionTellsTheDelegateThenChains)
{
    // The last argument of addSequence is the sequence id to chain to on completion; -1 chains to
    // nothing.
    addSequence(manager, 0, "A", 0.5f, -1);
    addSequence(manager, 1, "B", 0.5f, 0); // to another timeline
    addSequence(manager, 2, "L", 0.5f, 2); // to itself: loops
    start();

    manager->runAnimationsForSequenceNamed("A");
    EXPECT_EQ(manager->getRunningSequence()->getSequenceId(), 0);
    pumpFor(0.55f, kFrame);
    EXPECT_EQ(log->joined(), "completed:A");
    // With no chain, nothing runs after completion, but the manager still remembers the last
    // completed name.
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
    EXPECT_STREQ(manager->getLastCompletedSequenceName(), "A");

    log->clear();
    manager->runAnimationsForSequenceNamed("B");
    pumpFor(0.55f, kFrame);
    EXPECT_EQ(log->joined(), "completed:B");
    ASSERT_NE(manager->getRunningSequence(), nullptr);
    // B's completion starts A, its chain target, which then completes 0.5 s later.
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "A");
    pumpFor(0.5f, kFrame);
    EXPECT_EQ(log->joined(), "completed:B,completed:A");

    log->clear();
    manager->runAnimationsForSequenceNamed("L");
    pumpFor(1.55f, kFrame);
    // L chains to itself, so in 1.55 s it completes at 0.5, 1.0 and 1.5 s and is still running
    // afterwards.
    EXPECT_EQ(log->joined(), "completed:L,completed:L,completed:L");
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "L");
}

TEST_F(TimelineTest, TheChainReplacesWhatTheDelegateStarted)
{
    addSequence(manager, 0, "A", 0.5f, 1);
    addSequence(manager, 1, "B", 0.5f, -1);
    addSequence(manager, 2, "C", 0.2f, -1);
    start();
    // The delegate starts C from inside A's completion and clears itself so that this happens only
    // once.
    delegate->then = [this] {
        delegate->then = nullptr;
        manager->runAnimationsForSequenceNamed("C");
    };
    manager->runAnimationsForSequenceNamed("A");
    pumpFor(0.55f, kFrame);
    // A's chain to B runs after the delegate and replaces C, so C, with its 0.2 s length, never
    // completes and the log shows only A and B.
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "B");
    pumpFor(0.6f, kFrame);
    EXPECT_EQ(log->joined(), "completed:A,completed:B");
}

TEST_F(TimelineTest, RunningTheSameTimelineAgainRestartsItAndTheFirstRunNeverCompletes)
{
    CCNode* node = child();
    addSequence(manager, 0, "A", 1.0f);
    animate(manager, node, 0,
            {property("rotation", kCCBPropTypeDegrees, {keyframe(0, floatValue(0)), keyframe(1, floatValue(100))})});
    start();
    manager->runAnimationsForSequenceNamed("A");
    pumpFor(0.5f, kFrame);
    EXPECT_GT(node->getRotation(), 40.0f);
    // Running A again puts the rotation back to the first keyframe's value at once.
    manager->runAnimationsForSequenceNamed("A");
    EXPECT_EQ(node->getRotation(), 0.0f);
    // The first run would have completed at 1.0 s, but only the restarted run completes, at 0.5 +
    // 1.0 = 1.5 s, and only once.
    pumpFor(0.9f, kFrame);
    EXPECT_EQ(count("completed:A"), 0);
    pumpFor(0.2f, kFrame);
    EXPECT_EQ(count("completed:A"), 1);
    pumpFor(2.0f, kFrame);
    EXPECT_EQ(count("completed:A"), 1);
}

TEST_F(TimelineTest, UnknownTimelinesChangeNothing)
{
    CCNode* node = child();
    addSequence(manager, 0, "A", 1.0f, 7); // chained to a timeline the file lacks
    animate(manager, node, 0,
            {property("rotation", kCCBPropTypeDegrees, {keyframe(0, floatValue(0)), keyframe(1, floatValue(100))})});
    start();
    manager->runAnimationsForSequenceNamed("A");
    pumpFor(0.5f, kFrame);
    const float halfWay = node->getRotation();

    // An unknown name and an unknown id are each named on stderr and leave the running sequence
    // and the node's value untouched.
    std::string out = captured([&] {
        manager->runAnimationsForSequenceNamed("missing");
        manager->runAnimationsForSequenceIdTweenDuration(42, 0.5f);
    });
    EXPECT_NE(out.find("missing"), std::string::npos) << out;
    EXPECT_NE(out.find("42"), std::string::npos) << out;
    EXPECT_EQ(node->getRotation(), halfWay);
    EXPECT_STREQ(manager->getRunningSequence()->getName(), "A");
    pumpFor(0.6f, kFrame);
    EXPECT_EQ(node->getRotation(), 100.0f);

    // At completion, the chain to the id 7 that no sequence has leaves no sequence running.
    out = captured([&] { pumpFor(0.1f, kFrame); });
    EXPECT_EQ(log->joined(), "completed:A");
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
}

TEST_F(TimelineTest, ValuesThatDoNotFitTheirPropertyOrNodeAreRefused)
{
    CCNode* plain = child();
    CCNode* coloured = child(true);
    plain->setPosition(CCPoint(7, 8));
    addSequence(manager, 0, "bad", 1.0f);
    animate(manager, plain, 0,
            {
                // A Degrees value given to "position".
                property("position", kCCBPropTypeDegrees, {keyframe(0, floatValue(1)), keyframe(1, floatValue(2))}),
                // "opacity" on a node without colour.
                property("opacity", kCCBPropTypeByte, {keyframe(0, byteValue(0)), keyframe(1, byteValue(9))}),
                // A keyframe without a value.
                property("rotation", kCCBPropTypeDegrees, {keyframe(0, floatValue(5)), keyframe(1, nullptr)}),
            });
    // No base value for "position": type 0, with a line.
    animate(manager, coloured, 0,
            {property("position", kCCBPropTypePosition, {keyframe(0, pairValue(3, 4)), keyframe(1, pairValue(5, 6))})});
    start();

    // Each unfit property is named on stderr when the sequence is run, and the position without a
    // base value is reported as taking type 0.
    const std::string out = captured([&] { manager->runAnimationsForSequenceNamed("bad"); });
    EXPECT_NE(out.find("position"), std::string::npos) << out;
    EXPECT_NE(out.find("opacity"), std::string::npos) << out;
    EXPECT_NE(out.find("rotation"), std::string::npos) << out;
    EXPECT_NE(out.find("type 0"), std::string::npos) << out;
    pumpFor(1.1f, kFrame);
    // The refused properties leave plain at its own x of 7 and rotation 0, while coloured's
    // keyframes are applied as plain type-0 coordinates, ending at (5, 6).
    EXPECT_EQ(plain->getPosition().x, 7.0f);
    EXPECT_EQ(plain->getRotation(), 0.0f);
    EXPECT_EQ(coloured->getPosition().x, 5.0f);
    EXPECT_EQ(coloured->getPosition().y, 6.0f);
}

TEST_F(TimelineTest, APositionBaseValueWithoutItsTypeIsPutBackAsType0)
{
    CCNode* node = child();
    // A base value holding only x and y, without the third item that gives the position type.
    manager->setBaseValue(pairValue(9, 12), node, "position"); // two items, no type
    addSequence(manager, 0, "moves", 1.0f);
    addSequence(manager, 1, "rests", 1.0f);
    animate(manager, node, 0,
            {property("position", kCCBPropTypePosition, {keyframe(0, pairValue(1, 1)), keyframe(1, pairValue(2, 2))})});
    start();
    // rests does not animate the node, so its base value is put back, with a warning, as type 0
    // coordinates (9, 12).
    const std::string out = captured([&] { manager->runAnimationsForSequenceNamed("rests"); });
    EXPECT_NE(out.find("base value of position is not [x, y, type]; type 0 is used"), std::string::npos) << out;
    EXPECT_EQ(node->getPosition().x, 9.0f);
    EXPECT_EQ(node->getPosition().y, 12.0f);
}

TEST_F(TimelineTest, RotateActionsTurnByTheDifferenceAsItComes)
{
    struct Case {
        const char* name;
        std::function<CCActionInterval*()> make;
        std::function<float(CCNode*)> read;
        std::function<void(CCNode*, float)> write;
    };
    const std::vector<Case> cases = {
        {"z", [] { return CCBRotateTo::create(1, 10); }, [](CCNode* n) { return n->getRotation(); },
         [](CCNode* n, float a) { n->setRotation(a); }},
        {"x", [] { return CCBRotateXTo::create(1, 10); }, [](CCNode* n) { return n->getRotationX(); },
         [](CCNode* n, float a) { n->setRotationX(a); }},
        {"y", [] { return CCBRotateYTo::create(1, 10); }, [](CCNode* n) { return n->getRotationY(); },
         [](CCNode* n, float a) { n->setRotationY(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        // Each action turns from 350 to 10 by the plain difference of -340, not the shorter way:
        // at a quarter, 350 - 85 = 265.
        c.write(node, 350);
        CCActionInterval* original = c.make();
        auto* copy = static_cast<CCActionInterval*>(original->copy());
        // The copy must move the node exactly like the original, starting again from 350.
        for (CCActionInterval* action : {original, copy}) {
            c.write(node, 350);
            action->startWithTarget(node);
            action->update(0.25f);
            EXPECT_FLOAT_EQ(c.read(node), 265.0f);
            action->update(1.0f);
            EXPECT_FLOAT_EQ(c.read(node), 10.0f);
        }
        // The copy must have the original's dynamic type, not a base-class action.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        copy->release();
    }
}

TEST_F(TimelineTest, RelativePositionAndScaleByType)
{
    const CCSize box(200, 100);
    const struct {
        int type;
        CCPoint expected;
    } cases[] = {
        {0, CCPoint(30, 40)}, {1, CCPoint(30, 60)}, {2, CCPoint(170, 60)}, {3, CCPoint(170, 40)},
        {4, CCPoint(60, 40)}, {5, CCPoint(30, 40)}, {6, CCPoint(0, 0)},    {-1, CCPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // With the 200 x 100 box and the point (30, 40): type 1 gives y = 100 - 40 = 60, type 2
        // also x = 200 - 30 = 170, type 3 gives (170, 40), type 4 gives 30% of 200 = 60 and 40% of
        // 100 = 40, and types 6 and -1 give the origin.
        const CCPoint p = getAbsolutePosition(CCPoint(30, 40), c.type, box, "position");
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // Percentages are truncated to whole points.
    const CCPoint percent = getAbsolutePosition(CCPoint(33.3f, 33.3f), 4, CCSize(100, 100), "position");
    EXPECT_EQ(percent.x, 33.0f);
    // Found by fuzz_layout: a percentage past the int range was converted through an int.
    const CCPoint huge = getAbsolutePosition(CCPoint(1.7e26f, -3e30f), 4, CCSize(640, 960), "position");
    EXPECT_FLOAT_EQ(huge.x, 640 * 1.7e26f / 100);
    EXPECT_FLOAT_EQ(huge.y, 960 * -3e30f / 100);
    // -0.05% of 10 is -0.005, truncated to a positive zero; 99.99% of 10 is 9.999, truncated to 9.
    const CCPoint small = getAbsolutePosition(CCPoint(-0.05f, 99.99f), 4, CCSize(10, 10), "position");
    EXPECT_EQ(small.x, 0.0f);
    EXPECT_FALSE(std::signbit(small.x));
    EXPECT_EQ(small.y, 9.0f);

    CCNode* node = CCNode::create();
    // With type 1, the factors 2 and 3 are applied unchanged.
    setRelativeScale(node, 2, 3, 1, "scale");
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
}

TEST_F(TimelineTest, EaseInstantAndSpriteFrameActionsCopyAsThemselves)
{
    CCNode* node = CCNode::create();
    CCBEaseInstant* ease = CCBEaseInstant::create(CCBRotateTo::create(1, 90));
    auto* copy = static_cast<CCBEaseInstant*>(ease->copy());
    ASSERT_NE(dynamic_cast<CCBEaseInstant*>(copy), nullptr);
    copy->startWithTarget(node);
    // Any positive time jumps the wrapped rotation to its end value of 90, and a negative time
    // puts it back to its start value of 0.
    copy->update(0.01f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    copy->update(-0.5f);
    EXPECT_EQ(node->getRotation(), 0.0f);
    copy->release();

    // The copy keeps the sound file, and updating it plays the file through the player SetUp
    // installed, which writes to the log.
    CCBSoundEffect* sound = CCBSoundEffect::actionWithSoundFile("a.wav", 1, 0, 1);
    auto* soundCopy = static_cast<CCBSoundEffect*>(sound->copy());
    EXPECT_EQ(soundCopy->getSoundFile(), "a.wav");
    soundCopy->update(1);
    EXPECT_EQ(log->joined(), "sound:a.wav");
    soundCopy->release();
}

} // namespace
