/*
 * Tests pin down the interval actions (the base interval, sequence, spawn, repeat, repeat-forever,
 * delay and the filler action) by stepping them by hand on a retained node and reading a shared
 * log of start, update and stop lines, with update progress printed to four places.
 * RecordingInterval also keeps the progress of every update, so tests can compare exact progress
 * lists. run() starts an action and then steps it once per delta; a leading delta of 0 is how each
 * run produces the first update at progress 0. A few tests instead run actions under the manager
 * and pump frames to see when they end.
 */
#include "EngineTest.h"
#include "FramePump.h"
#include "RecordingInterval.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::RecordingInterval;

namespace {

// Counts how often a call-func invokes hit.
class Counter : public CCObject {
public:
    int calls = 0;
    void hit() { ++calls; }
};

class IntervalTest : public EngineTest {
protected:
    void SetUp() override
    {
        target = CCNode::create();
        // Retained so the node outlives every test body; TearDown releases it.
        target->retain();
    }
    void TearDown() override
    {
        target->release();
        EngineTest::TearDown();
    }

    RecordingInterval* rec(const std::string& name, float duration)
    {
        return RecordingInterval::create(log, name, duration);
    }

    // Starts the action on the target and steps it once per delta.
    void run(CCAction* action, const std::vector<float>& deltas)
    {
        action->startWithTarget(target);
        for (float dt : deltas) {
            action->step(dt);
        }
    }

    // Counts log lines equal to the given one, for example how often an inner action was started.
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : log->lines()) {
            n += (l == line) ? 1 : 0;
        }
        return n;
    }

    CCNode* target = nullptr;
};

} // namespace

TEST_F(IntervalTest, IntervalProgressAndClamp)
{
    RecordingInterval* a = rec("a", 1.0f);
    a->startWithTarget(target);
    std::vector<bool> done;
    for (int i = 0; i < 5; ++i) {
        // Five steps of 0.25 each: the first reports progress 0 whatever its delta, and each later
        // step adds 0.25, so the action is done only after the fifth.
        a->step(0.25f);
        done.push_back(a->isDone());
    }
    EXPECT_EQ(a->updates(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true}));

    // Past the end stays 1; a delta that is not a number gives 1 too.
    a->step(10.0f);
    EXPECT_EQ(a->updates().back(), 1.0f);
    RecordingInterval* b = rec("b", 1.0f);
    run(b, {0.0f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_EQ(b->updates(), (std::vector<float>{0.0f, 1.0f}));
    // A negative delta gives 0.
    RecordingInterval* c = rec("c", 1.0f);
    run(c, {0.0f, -2.0f});
    EXPECT_EQ(c->updates(), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(IntervalTest, IntervalZeroDurationNeedsTwoSteps)
{
    RecordingInterval* a = rec("a", 0.0f);
    // A duration of 0 is stored as FLT_EPSILON.
    EXPECT_EQ(a->getDuration(), FLT_EPSILON);
    a->startWithTarget(target);
    // The first step reports progress 0 whatever the delta, so even a zero-length action is done
    // only after its second step.
    a->step(0.5f);
    EXPECT_FALSE(a->isDone());
    a->step(0.016f);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(a->updates(), (std::vector<float>{0.0f, 1.0f}));

    CCActionInterval* plain = CCActionInterval::create(0.0f);
    plain->setTag(4);
    auto* copy = static_cast<CCActionInterval*>(plain->copy());
    // The copy keeps both the epsilon duration and the tag.
    EXPECT_EQ(copy->getDuration(), FLT_EPSILON);
    EXPECT_EQ(copy->getTag(), 4);
    // A bare interval has no reverse.
    EXPECT_EQ(plain->reverse(), nullptr);
    copy->release();
}

TEST_F(IntervalTest, SequenceBigStepRunsTheFirstToItsEnd)
{
    CCSequence* seq = CCSequence::createWithTwoActions(rec("a", 1.0f), rec("b", 1.0f));
    // A sequence lasts the sum of its two durations.
    EXPECT_FLOAT_EQ(seq->getDuration(), 2.0f);
    // The 5-second step overshoots: a is driven to 1 and stopped, and b is started and updated to
    // 1 in the same step.
    run(seq, {0.0f, 5.0f});
    EXPECT_EQ(log->joined(), "a:start,a:update 0.0000,a:update 1.0000,a:stop,b:start,b:update 1.0000");
    EXPECT_TRUE(seq->isDone());

    // Stopping the sequence stops the action that ran last.
    log->clear();
    seq->stop();
    EXPECT_EQ(log->joined(), "b:stop");
}

TEST_F(IntervalTest, SequenceProgressAtTheSplitBelongsToTheSecond)
{
    CCSequence* seq = CCSequence::createWithTwoActions(rec("a", 1.0f), rec("b", 1.0f));
    // Elapsed times of 0.5, 1.0 and 1.5 give sequence progress 0.25, 0.5 and 0.75. At exactly 0.5,
    // a finishes at 1 and b starts at 0 in the same step, and then 0.75 gives b a progress of 0.5.
    run(seq, {0.0f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(log->joined(), "a:start,a:update 0.0000,a:update 0.5000,a:update 1.0000,a:stop,b:start,"
                             "b:update 0.0000,b:update 0.5000");
}

TEST_F(IntervalTest, SequenceRunningBackwardsResetsTheSecond)
{
    CCSequence* seq = CCSequence::createWithTwoActions(rec("a", 1.0f), rec("b", 1.0f));
    seq->startWithTarget(target);
    // update() is called with sequence progress directly, skipping step; 0.75 lies in b's half.
    seq->update(0.75f);
    log->clear();
    // Moving back to 0.25 sets b to 0 and stops it, then restarts a at 0.5, since 0.25 is halfway
    // through a's half.
    seq->update(0.25f);
    EXPECT_EQ(log->joined(), "b:update 0.0000,b:stop,a:start,a:update 0.5000");
}

TEST_F(IntervalTest, SequenceCreateForms)
{
    // A null first action, or an empty array, gives no sequence.
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);

    // One action: the filler adds no time.
    RecordingInterval* single = rec("single", 2.0f);
    CCSequence* one = CCSequence::create(single, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 2.0f);
    // Steps of 1 over 2 seconds give the single action 0.5 and then 1, and the sequence is done.
    run(one, {0.0f, 1.0f, 1.0f});
    EXPECT_EQ(single->updates(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(one->isDone());

    CCSequence* fromArray = CCSequence::create(CCArray::create(rec("x", 1.0f), nullptr));
    ASSERT_NE(fromArray, nullptr);
    EXPECT_FLOAT_EQ(fromArray->getDuration(), 1.0f);

    // Longer lists nest to the left: ((a, b), c).
    log->clear();
    CCSequence* three = CCSequence::create(rec("a", 1.0f), rec("b", 1.0f), rec("c", 2.0f), nullptr);
    // 1 + 1 + 2 = 4 seconds.
    EXPECT_FLOAT_EQ(three->getDuration(), 4.0f);
    // Each 1-second step crosses exactly one boundary, finishing one action and starting the next
    // at 0; c, two seconds long, then gets 0.5 and 1.
    run(three, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(log->joined(), "a:start,a:update 0.0000,a:update 1.0000,a:stop,b:start,b:update 0.0000,"
                             "b:update 1.0000,b:stop,c:start,c:update 0.0000,c:update 0.5000,c:update 1.0000");

    CCArray* list = CCArray::create(rec("a", 1.0f), rec("b", 1.0f), rec("c", 1.0f), nullptr);
    EXPECT_FLOAT_EQ(CCSequence::create(list)->getDuration(), 3.0f);
}

TEST_F(IntervalTest, SequenceCopyAndReverse)
{
    CCSequence* seq = CCSequence::createWithTwoActions(rec("a", 1.0f), rec("b", 3.0f));
    seq->setTag(9);
    auto* copy = static_cast<CCSequence*>(seq->copy());
    // The copy keeps the tag and the 1 + 3 second duration, and it runs on its own: finishing it
    // leaves the original undone.
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_FLOAT_EQ(copy->getDuration(), 4.0f);
    run(copy, {0.0f, 4.0f});
    EXPECT_TRUE(copy->isDone());
    EXPECT_FALSE(seq->isDone());
    copy->release();

    log->clear();
    // The reverse plays the reversed actions in the opposite order, shown with a prime in the log,
    // so b' takes its 3 seconds first and a' follows.
    CCActionInterval* rev = seq->reverse();
    run(rev, {0.0f, 4.0f});
    // The 4-second step finishes b' and takes a' straight to 1.
    EXPECT_EQ(log->joined(), "b':start,b':update 0.0000,b':update 1.0000,b':stop,a':start,a':update 1.0000");
}

TEST_F(IntervalTest, SpawnPadsTheShorterAction)
{
    RecordingInterval* a = rec("a", 1.0f);
    RecordingInterval* b = rec("b", 3.0f);
    CCSpawn* spawn = CCSpawn::createWithTwoActions(a, b);
    // A spawn lasts as long as its longer action.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    // After 1 of 3 seconds, a has finished and been stopped while b is at one third.
    run(spawn, {0.0f, 1.0f});
    EXPECT_EQ(a->updates(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(b->updates(), (std::vector<float>{0.0f, 1.0f / 3.0f}));
    EXPECT_EQ(count("a:stop"), 1);

    // The remaining 2 seconds add no update to a and take b to 1.
    spawn->step(2.0f);
    EXPECT_EQ(a->updates().size(), 2u);
    EXPECT_EQ(b->updates().back(), 1.0f);
    EXPECT_TRUE(spawn->isDone());

    log->clear();
    spawn->stop();
    // Stopping the spawn stops b.
    EXPECT_EQ(count("b:stop"), 1);
}

TEST_F(IntervalTest, SpawnCreateFormsCopyAndReverse)
{
    // A null first action, or an empty array, gives no spawn.
    EXPECT_EQ(CCSpawn::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);

    CCSpawn* one = CCSpawn::create(rec("a", 2.0f), nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 2.0f);
    CCSpawn* three = CCSpawn::create(rec("a", 1.0f), rec("b", 4.0f), rec("c", 2.0f), nullptr);
    // With three actions the spawn lasts as long as the longest, 4 seconds.
    EXPECT_FLOAT_EQ(three->getDuration(), 4.0f);
    CCSpawn* fromArray = CCSpawn::create(CCArray::create(rec("a", 1.0f), rec("b", 5.0f), nullptr));
    EXPECT_FLOAT_EQ(fromArray->getDuration(), 5.0f);

    // Equal durations: no padding.
    log->clear();
    RecordingInterval* x = rec("x", 1.0f);
    RecordingInterval* y = rec("y", 1.0f);
    CCSpawn* even = CCSpawn::createWithTwoActions(x, y);
    auto* copy = static_cast<CCSpawn*>(even->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
    run(copy, {0.0f, 0.5f});
    EXPECT_EQ(log->joined(), "x:start,y:start,x:update 0.0000,y:update 0.0000,x:update 0.5000,y:update 0.5000");
    // The copy runs copies of x and y under the same names, while x itself records no updates.
    EXPECT_TRUE(x->updates().empty());
    copy->release();

    log->clear();
    // The reverse starts both reversed actions and updates them together.
    run(even->reverse(), {0.0f});
    EXPECT_EQ(log->joined(), "x':start,y':start,x':update 0.0000,y':update 0.0000");
}

TEST_F(IntervalTest, RepeatSteppedToHalfAndOn)
{
    RecordingInterval* a = rec("a", 1.0f);
    CCRepeat* repeat = CCRepeat::create(a, 3);
    // 3 repeats of 1 second each.
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.0f);
    // 1.5 seconds is progress 0.5 of 3: the first run completes and stops, a restarts, and in this
    // crossing step it gets 0.5 - 1/3, about 0.1667, without scaling by the count.
    run(repeat, {0.0f, 1.5f});
    EXPECT_EQ(log->joined(), "a:start,a:update 0.0000,a:update 1.0000,a:stop,a:start,a:update 0.1667");
    EXPECT_NEAR(a->updates().back(), 0.5f - 1.0f / 3.0f, 1e-5f);

    // Elapsed is now 1.65, so progress is 0.55. With no boundary crossed, a gets 0.55 × 3 = 1.65
    // with the whole part dropped, that is 0.65.
    repeat->step(0.15f);
    EXPECT_NEAR(a->updates().back(), 0.65f, 1e-4f);
    EXPECT_FALSE(repeat->isDone());

    log->clear();
    // The extra 1.35 seconds reach 3 seconds exactly: the second run ends, and the third starts
    // and ends within the same step.
    repeat->step(1.35f);
    EXPECT_EQ(log->joined(), "a:update 1.0000,a:stop,a:start,a:update 1.0000,a:stop");
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(IntervalTest, RepeatTenTimesIsDoneAtProgressOne)
{
    RecordingInterval* a = rec("a", 1.0f);
    CCRepeat* repeat = CCRepeat::create(a, 10);
    repeat->startWithTarget(target);
    repeat->step(0.0f);
    // After the zero step, twenty half-second steps cover the 10 seconds; the repeat is not done
    // before the last of them.
    for (int i = 0; i < 19; ++i) {
        repeat->step(0.5f);
        EXPECT_FALSE(repeat->isDone()) << i;
    }
    repeat->step(0.5f);
    EXPECT_TRUE(repeat->isDone());
    // All ten runs are started and stopped, and the last log line is the final stop.
    EXPECT_EQ(count("a:start"), 10);
    EXPECT_EQ(count("a:stop"), 10);
    EXPECT_EQ(log->lines().back(), "a:stop");
    EXPECT_EQ(a->updates().back(), 1.0f);

    // One big step: every repetition still ends.
    log->clear();
    RecordingInterval* b = rec("b", 1.0f);
    CCRepeat* jump = CCRepeat::create(b, 10);
    // A single 10-second step still starts and stops all ten runs.
    run(jump, {0.0f, 10.0f});
    EXPECT_TRUE(jump->isDone());
    EXPECT_EQ(count("b:stop"), 10);
    EXPECT_EQ(log->lines().back(), "b:stop");
}

TEST_F(IntervalTest, RepeatOfAnInstantActionRunsOneTimeLess)
{
    struct Case {
        unsigned int times;
        int calls;
    };
    // Each case pairs a repeat count with the calls expected after two steps: an instant inner
    // action makes times - 1 calls, and none for a count of 0.
    for (const Case& c : std::vector<Case>{{3, 2}, {2, 1}, {1, 0}, {0, 0}}) {
        auto* counter = new Counter();
        CCRepeat* repeat = CCRepeat::create(CCCallFunc::create(counter, callfunc_selector(Counter::hit)), c.times);
        repeat->startWithTarget(target);
        // The first step makes no call yet.
        repeat->step(0.1f);
        EXPECT_EQ(counter->calls, 0) << c.times;
        // A count of 0 (or 1) is done after the first step and runs nothing.
        EXPECT_EQ(repeat->isDone(), c.times <= 1) << c.times;
        repeat->step(0.1f);
        EXPECT_EQ(counter->calls, c.calls) << c.times;
        EXPECT_TRUE(repeat->isDone());

        // The copy repeats as often as the original.
        auto* copy = static_cast<CCRepeat*>(repeat->copy());
        // The copy keeps the count, and reverse keeps it too; running the copy makes the same
        // number of calls again.
        EXPECT_EQ(copy->getTimes(), repeat->getTimes());
        copy->startWithTarget(target);
        copy->step(0.1f);
        copy->step(0.1f);
        EXPECT_EQ(counter->calls, 2 * c.calls) << c.times;
        EXPECT_EQ(static_cast<CCRepeat*>(repeat->reverse())->getTimes(), repeat->getTimes());
        copy->release();
        counter->release();
    }
}

TEST_F(IntervalTest, RepeatZeroInstantUnderTheManagerEndsAtOnce)
{
    auto* counter = new Counter();
    target->onEnter();
    target->runAction(CCRepeat::create(CCCallFunc::create(counter, callfunc_selector(Counter::hit)), 0));
    testsupport::pumpFrame(0.016f);
    // A repeat of 0 is removed after a single frame without making any call.
    EXPECT_EQ(target->getActionByTag(-1), nullptr);
    EXPECT_EQ(counter->calls, 0);
    target->onExit();
    counter->release();
}

TEST_F(IntervalTest, RepeatCopyAndReverse)
{
    CCRepeat* repeat = CCRepeat::create(rec("a", 0.5f), 4);
    repeat->setTag(2);
    auto* copy = static_cast<CCRepeat*>(repeat->copy());
    EXPECT_EQ(copy->getTag(), 2);
    EXPECT_EQ(copy->getTimes(), 4u);
    // 4 × 0.5 = 2 seconds.
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    // The copy owns its own copy of the inner action.
    EXPECT_NE(copy->getInnerAction(), repeat->getInnerAction());
    copy->release();

    log->clear();
    // The reverse repeats the reversed inner action.
    run(repeat->reverse(), {0.0f});
    EXPECT_EQ(log->joined(), "a':start,a':update 0.0000");
}

TEST_F(IntervalTest, RepeatForeverCarriesTheOvershoot)
{
    RecordingInterval* a = rec("a", 1.0f);
    CCRepeatForever* forever = CCRepeatForever::create(a);
    // Repeat-forever reports a duration of zero.
    EXPECT_EQ(forever->getDuration(), 0.0f);
    // The first step's 0.5 is not applied, so a logs progress 0. The 1.25-second step then takes a
    // to 1 and restarts it with no stop line, and the 0.25-second overshoot becomes its new
    // progress.
    run(forever, {0.5f, 1.25f});
    EXPECT_EQ(log->joined(), "a:start,a:update 0.0000,a:update 1.0000,a:start,a:update 0.0000,a:update 0.2500");
    EXPECT_FALSE(forever->isDone());

    // Stopping it leaves the inner action alone.
    log->clear();
    forever->stop();
    EXPECT_EQ(log->joined(), "");

    auto* copy = static_cast<CCRepeatForever*>(forever->copy());
    // The copy reports FLT_EPSILON rather than the original's 0.
    EXPECT_EQ(copy->getDuration(), FLT_EPSILON);
    // The copy owns its own copy of the inner action.
    EXPECT_NE(copy->getInnerAction(), forever->getInnerAction());
    copy->release();

    log->clear();
    // The reverse runs the reversed inner action.
    run(forever->reverse(), {0.0f});
    EXPECT_EQ(log->joined(), "a':start,a':update 0.0000");
}

TEST_F(IntervalTest, RepeatForeverUnderTheManagerNeverEnds)
{
    RecordingInterval* a = rec("a", 0.25f);
    target->onEnter();
    CCAction* forever = target->runAction(CCRepeatForever::create(a));
    // 40 frames of 0.125 seconds make 5 seconds, room for about 20 runs of 0.25 seconds; the test
    // requires at least 19 starts.
    testsupport::pumpFrames(40, 0.125f);
    // The action is still on the node after all those frames.
    EXPECT_EQ(target->getActionByTag(-1), forever);
    EXPECT_GE(count("a:start"), 19);
    // It never ends, so it is stopped by hand before the node exits.
    target->stopAllActions();
    target->onExit();
}

TEST_F(IntervalTest, DelayTimeAndExtraAction)
{
    CCDelayTime* delay = CCDelayTime::create(2.0f);
    // After the zero step and 1 second the delay is halfway through its 2 seconds and not done;
    // another second finishes it.
    run(delay, {0.0f, 1.0f});
    EXPECT_FALSE(delay->isDone());
    delay->step(1.0f);
    EXPECT_TRUE(delay->isDone());
    // Its reverse is a delay of the same length.
    EXPECT_FLOAT_EQ(delay->reverse()->getDuration(), 2.0f);
    delay->setTag(5);
    auto* delayCopy = static_cast<CCDelayTime*>(delay->copy());
    EXPECT_EQ(delayCopy->getTag(), 5);
    EXPECT_FLOAT_EQ(delayCopy->getDuration(), 2.0f);
    delayCopy->release();

    ExtraAction* extra = ExtraAction::create();
    extra->setTag(7);
    // The filler action is done at once and has zero duration.
    EXPECT_TRUE(extra->isDone());
    EXPECT_EQ(extra->getDuration(), 0.0f);
    auto* extraCopy = static_cast<ExtraAction*>(extra->copy());
    // The filler's copy does not keep the tag.
    EXPECT_EQ(extraCopy->getTag(), -1);
    extraCopy->release();
    // Unlike the bare interval, the filler action has a reverse.
    EXPECT_NE(extra->reverse(), nullptr);
}
