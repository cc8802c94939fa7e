/*
 * Tests CCScheduler on its own, with a fresh scheduler per test that is stepped by hand one 1/64 s
 * frame at a time. Ticker targets record each call with the frame number it ran in, append to the
 * shared event log, and then run an optional hook. The hooks let a test unschedule or reschedule
 * from inside a callback. The fixture's run raises its frame counter before each update, so the
 * first frame is 1. Every Ticker reads that counter by reference, and TearDown releases the
 * scheduler before the Tickers it made.
 */
#include "EngineTest.h"

#include "CCScheduler.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

// Frame steps of 1/64 s add up exactly in binary.
constexpr float kFrame = 1.0f / 64.0f;

// One observed call: the fixture's frame at that moment and the dt passed in. Exact float equality
// works because multiples of kFrame add up exactly.
struct Call {
    int frame;
    float dt;
    bool operator==(const Call& o) const { return frame == o.frame && dt == o.dt; }
};

// A scheduler target that records when its selectors and its update run.
class Ticker : public Recorder {
public:
    // The base Recorder is built from log before m_log moves it, since base classes are
    // initialized first. frame is held by reference, so the fixture must outlive the Ticker.
    Ticker(std::shared_ptr<testsupport::EventLog> log, const std::string& name, const int& frame)
        : Recorder(log, name), m_log(std::move(log)), m_frame(frame)
    {}

    // Records and logs before running onTick, so a call counts even when the hook unschedules it.
    void tick(float dt)
    {
        calls.push_back({m_frame, dt});
        m_log->add(name() + ".tick");
        if (onTick) {
            onTick(dt);
        }
    }
    void other(float dt)
    {
        otherCalls.push_back({m_frame, dt});
        m_log->add(name() + ".other");
        if (onOther) {
            onOther(dt);
        }
    }
    // Overrides Recorder's update, so scheduleUpdateForTarget reaches it. One test also schedules
    // it as a plain selector.
    void update(float dt) override
    {
        updates.push_back({m_frame, dt});
        m_log->add(name() + ".update");
        if (onUpdate) {
            onUpdate(dt);
        }
    }

    std::vector<Call> calls;
    std::vector<Call> otherCalls;
    std::vector<Call> updates;
    std::function<void(float)> onTick;
    std::function<void(float)> onOther;
    std::function<void(float)> onUpdate;

private:
    std::shared_ptr<testsupport::EventLog> m_log;
    const int& m_frame;
};

class SchedulerTest : public EngineTest {
protected:
    // sched is null when a test has already released it. Releasing the scheduler first drops its
    // references, so each Ticker's last reference goes in the loop below.
    void TearDown() override
    {
        if (sched != nullptr) {
            sched->release();
        }
        for (Ticker* t : tickers) {
            t->release();
        }
        EngineTest::TearDown();
    }

    // A Ticker starts with a count of 1, held by the fixture until TearDown.
    Ticker* make(const std::string& name)
    {
        auto* t = new Ticker(log, name, frame);
        tickers.push_back(t);
        return t;
    }

    // frame is raised before update, so callbacks in the first update see frame 1.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            sched->update(kFrame);
        }
    }

    int frame = 0;
    CCScheduler* sched = new CCScheduler();
    std::vector<Ticker*> tickers;
};

std::vector<int> framesOf(const std::vector<Call>& calls)
{
    std::vector<int> frames;
    for (const Call& c : calls) {
        frames.push_back(c.frame);
    }
    return frames;
}

TEST_F(SchedulerTest, IntervalOfOneSecondFiresEvery64FramesAfterTheStartingTick)
{
    Ticker* t = make("a");
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 1.0f, false);
    run(200);
    // Frame 1 only starts the timer. Frames 2 to 65 add 64 × 1/64 = 1 s, so it fires at 65 and
    // then every 64 frames: 129 and 193. dt is the whole elapsed interval.
    ASSERT_EQ(framesOf(t->calls), (std::vector<int>{65, 129, 193}));
    for (const Call& c : t->calls) {
        EXPECT_EQ(c.dt, 1.0f);
    }
}

TEST_F(SchedulerTest, CountedAndDelayedTimersRemoveThemselves)
{
    struct Case {
        const char* what;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        // One call after 2 s, with the whole delay as argument.
        {"once after 2 s", 0.0f, 0, 2.0f, {{129, 2.0f}}},
        // Calls at 1, 1.5 and 2 s: the delay, then two intervals.
        {"0.5 s, repeat 2, delay 1", 0.5f, 2, 1.0f, {{65, 1.0f}, {97, 0.5f}, {129, 0.5f}}},
        // Without delay, repeat counts the calls after the first.
        {"0.25 s, repeat 1", 0.25f, 1, 0.0f, {{17, 0.25f}, {33, 0.25f}}},
        // Interval 0 runs every frame.
        {"every frame, repeat 2", 0.0f, 2, 0.0f, {{2, kFrame}, {3, kFrame}, {4, kFrame}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame = 0;
        Ticker* t = make(c.what);
        sched->scheduleSelector(schedule_selector(Ticker::tick), t, c.interval, c.repeat, c.delay, false);
        // Scheduling retains the target: the test's own reference plus the scheduler's.
        EXPECT_EQ(t->retainCount(), 2u);
        // 400 frames run well past the last expected call at 129.
        run(400);
        EXPECT_EQ(t->calls, c.expected);
        // The finished timer took its target entry with it.
        EXPECT_EQ(t->retainCount(), 1u);
    }
}

TEST_F(SchedulerTest, BothForeverValuesNeverRunOut)
{
    for (unsigned int repeat : {kRepeatForever, 0xFFFFFFFFu}) {
        SCOPED_TRACE(repeat);
        Ticker* t = make("forever");
        sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.0f, repeat, 0.0f, false);
        run(1001);
        // Frame 1 only starts the timer, so 1001 frames give 1000 calls.
        EXPECT_EQ(t->calls.size(), 1000u);
        run(1);
        EXPECT_EQ(t->calls.size(), 1001u);
        sched->unscheduleAllForTarget(t);
    }
    // With a delay the forever timer counts its calls, and still does not stop.
    Ticker* d = make("delayed");
    sched->scheduleSelector(schedule_selector(Ticker::tick), d, 0.0f, 0xFFFFFFFFu, 0.5f, false);
    run(1100);
    // Frame 1 starts the timer, and frames 2 to 33 make the 0.5 s delay, so the first call is at
    // 33. After that it fires once per frame up to 1100: 1100 - 33 + 1 calls.
    EXPECT_EQ(d->calls.size(), 1100u - 33u + 1u);
}

TEST_F(SchedulerTest, ReschedulingChangesOnlyTheInterval)
{
    Ticker* t = make("a");
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 1.0f, 2, 0.0f, false);
    run(33); // elapsed 0.5 s
    // Another repeat and delay are ignored; the elapsed time is kept.
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.25f, 5, 3.0f, true);
    run(200);
    // At frame 34 the elapsed time is 33/64 s, past the new 0.25 s interval, so it fires with dt
    // 33*kFrame and resets. Then it fires every 16 frames, at 50 and 66. The original repeat of 2
    // ends it after three calls.
    EXPECT_EQ(t->calls, (std::vector<Call>{{34, 33 * kFrame}, {50, 0.25f}, {66, 0.25f}}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityAndBeforeEveryTimer)
{
    Ticker* a = make("a");
    Ticker* b = make("b");
    Ticker* c = make("c");
    Ticker* d = make("d");
    Ticker* e = make("e");
    Ticker* f = make("f");
    Ticker* timer = make("timer");
    sched->scheduleSelector(schedule_selector(Ticker::tick), timer, 0.0f, false);
    sched->scheduleUpdateForTarget(a, 1, false);
    sched->scheduleUpdateForTarget(b, 1, false);
    sched->scheduleUpdateForTarget(c, -1, false);
    sched->scheduleUpdateForTarget(d, 0, false);
    sched->scheduleUpdateForTarget(e, 0, false);
    sched->scheduleUpdateForTarget(f, kCCPrioritySystem, false);
    // Already scheduled: the priority does not change.
    sched->scheduleUpdateForTarget(a, -5, false);
    run(2);
    // Updates run in ascending priority, with system priority before negatives and equal
    // priorities in scheduling order. All updates run before any timer. The timer only starts in
    // frame 1, so timer.tick appears only in frame 2.
    EXPECT_EQ(log->joined(), "f.update,c.update,d.update,e.update,a.update,b.update,"
                             "f.update,c.update,d.update,e.update,a.update,b.update,timer.tick");
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheFrameTime)
{
    Ticker* t = make("a");
    sched->scheduleUpdateForTarget(t, 0, false);
    sched->setTimeScale(0.5f);
    run(1);
    ASSERT_EQ(t->updates.size(), 1u);
    // Halving kFrame is exact: 1/128.
    EXPECT_EQ(t->updates[0].dt, kFrame / 2);
}

TEST_F(SchedulerTest, CallbackThatUnschedulesItselfIsNotCalledAgain)
{
    Ticker* t = make("a");
    // The hook removes the very timer that is running.
    t->onTick = [&](float) { sched->unscheduleSelector(schedule_selector(Ticker::tick), t); };
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.0f, false);
    EXPECT_TRUE(sched->isScheduled(schedule_selector(Ticker::tick), t));
    EXPECT_FALSE(sched->isScheduled(schedule_selector(Ticker::other), t));
    run(10);
    // Frame 1 starts the timer, the call at frame 2 removes it, and none follow.
    EXPECT_EQ(framesOf(t->calls), std::vector<int>{2});
    EXPECT_FALSE(sched->isScheduled(schedule_selector(Ticker::tick), t));
    // Its target entry went at the end of that turn.
    EXPECT_EQ(t->retainCount(), 1u);
}

TEST_F(SchedulerTest, RemovingAnEarlierTimerDoesNotSkipTheNextOne)
{
    Ticker* t = make("a");
    Ticker* u = make("u");
    // t's timers in order: other, tick, update; tick removes other, which stands before it.
    sched->scheduleSelector(schedule_selector(Ticker::other), t, 0.0f, false);
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.0f, false);
    sched->scheduleSelector(schedule_selector(Ticker::tick), u, 0.0f, false);
    sched->scheduleSelector(schedule_selector(Ticker::update), t, 0.0f, false);
    t->onTick = [&](float) { sched->unscheduleSelector(schedule_selector(Ticker::other), t); };
    run(3);
    // Frame 1 only starts the timers. In frame 2, tick removes other, which already ran, and
    // update still runs, so the loop's place was kept. Frame 3 has no other, and u runs after t's
    // timers.
    EXPECT_EQ(log->joined(), "a.other,a.tick,a.update,u.tick,"
                             "a.tick,a.update,u.tick");
}

TEST_F(SchedulerTest, CallbackThatUnschedulesAnotherTargetsUpdate)
{
    Ticker* a = make("a");
    Ticker* b = make("b");
    sched->scheduleUpdateForTarget(a, 0, false);
    sched->scheduleUpdateForTarget(b, 0, false);
    // a was scheduled first at the same priority, so it runs first and marks b before b's turn; b
    // is skipped.
    a->onUpdate = [&](float) { sched->unscheduleUpdateForTarget(b); };
    EXPECT_EQ(b->retainCount(), 2u);
    run(1);
    EXPECT_EQ(log->joined(), "a.update");
    // Removed at the end of the tick.
    EXPECT_EQ(b->retainCount(), 1u);
    run(1);
    EXPECT_EQ(log->joined(), "a.update,a.update");
}

TEST_F(SchedulerTest, RescheduleDuringTheTickCancelsAMarkedRemoval)
{
    Ticker* a = make("a");
    Ticker* b = make("b");
    sched->scheduleUpdateForTarget(a, 0, false);
    sched->scheduleUpdateForTarget(b, 0, false);
    // Rescheduling in the same tick clears b's removal mark. b still runs in that frame and keeps
    // exactly one scheduler reference.
    a->onUpdate = [&](float) {
        sched->unscheduleUpdateForTarget(b);
        sched->scheduleUpdateForTarget(b, 7, false);
    };
    run(2);
    EXPECT_EQ(log->joined(), "a.update,b.update,a.update,b.update");
    EXPECT_EQ(b->retainCount(), 2u);
}

TEST_F(SchedulerTest, CallbackUnschedulesAllOfItsTargetAndSchedulesAgain)
{
    Ticker* t = make("a");
    Ticker* later = make("later");
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.0f, false);
    sched->scheduleSelector(schedule_selector(Ticker::tick), later, 0.0f, false);
    sched->scheduleUpdateForTarget(t, 0, false);
    int ticks = 0;
    t->onTick = [&](float) {
        ++ticks;
        sched->unscheduleAllForTarget(t);
        sched->unscheduleAllForTarget(later);
        sched->scheduleSelector(schedule_selector(Ticker::other), t, 0.0f, false);
    };
    // Frame 1 runs the update and starts the timers. In frame 2 the update runs, then tick removes
    // everything of t and of later and adds other. Frame 3 starts other, and frame 4 fires it.
    run(4);
    EXPECT_EQ(ticks, 1);
    // The emptied entry survives because it has a timer again; "later" went at once.
    EXPECT_EQ(framesOf(t->otherCalls), std::vector<int>{4});
    EXPECT_TRUE(later->calls.empty());
    EXPECT_EQ(later->retainCount(), 1u);
    // The update was marked in the tick and removed at its end.
    EXPECT_EQ(framesOf(t->updates), (std::vector<int>{1, 2}));
    EXPECT_EQ(t->retainCount(), 2u);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirElapsedTime)
{
    Ticker* t = make("a");
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.5f, false);
    sched->scheduleUpdateForTarget(t, 0, false);
    // The update already runs in frame 1, so 17 updates are recorded. Pausing freezes frames 18 to
    // 117 for both the timer and the update.
    run(17); // elapsed 0.25 s
    sched->pauseTarget(t);
    run(100);
    EXPECT_TRUE(t->calls.empty());
    EXPECT_EQ(t->updates.size(), 17u);
    sched->resumeTarget(t);
    run(16);
    // Resuming keeps the 0.25 s already elapsed. 16 more frames add the other 0.25 s, firing at
    // 117 + 16 = 133, while the updates reach 17 + 16 = 33.
    EXPECT_EQ(t->calls, (std::vector<Call>{{133, 0.5f}}));
    EXPECT_EQ(t->updates.size(), 33u);
}

TEST_F(SchedulerTest, TargetsScheduledPausedWaitForResume)
{
    Ticker* t = make("a");
    sched->scheduleSelector(schedule_selector(Ticker::tick), t, 0.0f, true);
    // An existing entry keeps its own paused flag.
    sched->scheduleSelector(schedule_selector(Ticker::other), t, 0.0f, false);
    run(5);
    EXPECT_TRUE(t->calls.empty());
    EXPECT_TRUE(t->otherCalls.empty());
    sched->resumeTarget(t);
    run(2);
    // The paused timers never started. After resuming, frame 6 starts them and frame 7 fires tick.
    EXPECT_EQ(framesOf(t->calls), std::vector<int>{7});
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriority)
{
    Ticker* sys = make("sys");
    Ticker* neg = make("neg");
    Ticker* zero = make("zero");
    Ticker* pos = make("pos");
    Ticker* timed = make("timed");
    sched->scheduleUpdateForTarget(sys, kCCPrioritySystem, false);
    sched->scheduleUpdateForTarget(neg, -3, false);
    sched->scheduleUpdateForTarget(zero, 0, false);
    sched->scheduleUpdateForTarget(pos, 2, false);
    sched->scheduleUpdateForTarget(timed, -10, false);
    sched->scheduleSelector(schedule_selector(Ticker::tick), timed, 0.0f, false);

    sched->unscheduleAllWithMinPriority(1);
    run(2);
    // Every target with timers goes whole, whatever the minimum; other updates below it stay.
    EXPECT_EQ(log->joined(), "sys.update,neg.update,zero.update,sys.update,neg.update,zero.update");
    EXPECT_EQ(timed->retainCount(), 1u);
    EXPECT_EQ(pos->retainCount(), 1u);

    log->clear();
    // Minimum -3 removes neg and zero, leaving only sys, whose system priority is below it.
    sched->unscheduleAllWithMinPriority(-3);
    run(1);
    EXPECT_EQ(log->joined(), "sys.update");

    log->clear();
    // unscheduleAll removes even the system-priority update, and every target goes back to its
    // single reference.
    sched->unscheduleAll();
    run(1);
    EXPECT_EQ(log->joined(), "");
    for (Ticker* t : {sys, neg, zero, pos, timed}) {
        EXPECT_EQ(t->retainCount(), 1u);
    }
}

TEST_F(SchedulerTest, DestroyingTheSchedulerReleasesEveryTarget)
{
    // These Tickers bypass make, so after their own release the scheduler holds the last reference
    // to each.
    auto* a = new Ticker(log, "a", frame);
    auto* b = new Ticker(log, "b", frame);
    sched->scheduleSelector(schedule_selector(Ticker::tick), a, 1.0f, false);
    sched->scheduleUpdateForTarget(b, 3, false);
    a->release();
    b->release();
    EXPECT_TRUE(log->lines().empty());
    sched->release();
    // Nulled so TearDown does not release the scheduler again.
    sched = nullptr;
    // Destroying the scheduler destroys a before b, and each Recorder logs its name.
    EXPECT_EQ(log->joined(), "a,b");
}

// A target whose destructor still talks to the scheduler, as service objects do.
class Farewell : public Ticker {
public:
    using Ticker::Ticker;
    // Runs onDestroy from the destructor, while the scheduler may be in the middle of removing
    // this target.
    ~Farewell() override
    {
        if (onDestroy) {
            onDestroy();
        }
    }
    std::function<void()> onDestroy;
};

TEST_F(SchedulerTest, TargetDestroyedAtTheEndOfTheTickUnschedulesTheLastTimerTarget)
{
    Ticker* timed = make("timed");
    sched->scheduleSelector(schedule_selector(Ticker::tick), timed, 0.0f, false);
    auto* dying = new Farewell(log, "dying", frame);
    sched->scheduleUpdateForTarget(dying, 0, false);
    dying->onUpdate = [&](float) { sched->unscheduleUpdateForTarget(dying); };
    dying->onDestroy = [&] { sched->unscheduleSelector(schedule_selector(Ticker::tick), timed); };
    // The scheduler holds the only reference: the update entry removed after the timers ends it.
    dying->release();
    // Frame 1 only starts timed's timer. dying updates and marks itself, and at the end of the
    // tick its entry goes with the last reference, so its destructor removes timed's only timer.
    run(1);
    EXPECT_EQ(log->joined(), "dying.update,dying");
    // No timer was running then, so the emptied entry went at once with its reference.
    EXPECT_EQ(timed->retainCount(), 1u);
    // No call ever comes from the removed timer.
    run(3);
    EXPECT_TRUE(timed->calls.empty());
    EXPECT_EQ(timed->retainCount(), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllSurvivesADestructorThatUnschedulesTheNextUpdate)
{
    auto* dying = new Farewell(log, "dying", frame);
    Ticker* next = make("next");
    sched->scheduleUpdateForTarget(dying, 0, false);
    sched->scheduleUpdateForTarget(next, 0, false);
    dying->onDestroy = [&] { sched->unscheduleUpdateForTarget(next); };
    dying->release();
    // Removing dying's update destroys it, and its destructor removes next's update while
    // unscheduleAll is still walking the list.
    sched->unscheduleAll();
    EXPECT_EQ(log->joined(), "dying");
    EXPECT_EQ(next->retainCount(), 1u);
    run(1);
    EXPECT_EQ(log->joined(), "dying");
}

TEST_F(SchedulerTest, NullArgumentsDoNothing)
{
    Ticker* t = make("a");
    // Each null or unscheduled argument is ignored, so the count stays at the test's own
    // reference.
    sched->unscheduleSelector(nullptr, t);
    sched->unscheduleSelector(schedule_selector(Ticker::tick), nullptr);
    sched->unscheduleUpdateForTarget(nullptr);
    sched->unscheduleAllForTarget(nullptr);
    sched->unscheduleSelector(schedule_selector(Ticker::tick), t); // not scheduled
    run(1);
    EXPECT_EQ(t->retainCount(), 1u);
}

} // namespace
