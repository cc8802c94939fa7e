// The per-frame work of the main loop: scheduler tick, action step, touch dispatch, matrices.
// Compare the 1000 and 10000 rows: ten times the targets should cost at most twelve times the time.
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Target : public CCNode {
public:
    void update(float dt) override { m_sum += dt; }
    void tick(float dt) { m_sum += dt; }

private:
    float m_sum = 0.0f;
};

// Runs for ever and does a token amount of work per step.
class EndlessAction : public CCAction {
public:
    bool isDone() override { return false; }
    void step(float dt) override { m_elapsed += dt; }

private:
    float m_elapsed = 0.0f;
};

class Listener : public CCObject, public CCTouchDelegate {
public:
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++m_offers;
        return false;
    }

private:
    int m_offers = 0;
};

std::vector<Target*> makeTargets(int n)
{
    std::vector<Target*> targets;
    targets.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        targets.push_back(new Target());
    }
    return targets;
}

void releaseAll(std::vector<Target*>& targets)
{
    for (Target* t : targets) {
        t->release();
    }
    targets.clear();
}

// Every target has one every-frame timer and one update entry.
void BM_SchedulerTick(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto* sched = new CCScheduler();
    auto targets = makeTargets(n);
    for (int i = 0; i < n; ++i) {
        sched->scheduleSelector(schedule_selector(Target::tick), targets[i], 0.0f, false);
        sched->scheduleUpdateForTarget(targets[i], i % 3 - 1, false);
    }
    for (auto _ : state) {
        sched->update(kFrame);
    }
    sched->release();
    releaseAll(targets);
}
BENCHMARK(BM_SchedulerTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Five running actions per target.
void BM_ActionManagerStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto* manager = new CCActionManager();
    auto targets = makeTargets(n);
    for (Target* t : targets) {
        for (int k = 0; k < 5; ++k) {
            auto* a = new EndlessAction();
            manager->addAction(a, t, false);
            a->release();
        }
    }
    for (auto _ : state) {
        manager->update(kFrame);
    }
    manager->release();
    releaseAll(targets);
}
BENCHMARK(BM_ActionManagerStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame's tick with the action manager at the system priority: 1000 timers, 1000 update
// targets and 5000 actions over 1000 targets. The budget is 1 ms.
void BM_TickPlusStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto* sched = new CCScheduler();
    auto* manager = new CCActionManager();
    sched->scheduleUpdateForTarget(manager, kCCPrioritySystem, false);
    auto targets = makeTargets(n);
    for (int i = 0; i < n; ++i) {
        sched->scheduleSelector(schedule_selector(Target::tick), targets[i], 0.0f, false);
        sched->scheduleUpdateForTarget(targets[i], 0, false);
        for (int k = 0; k < 5; ++k) {
            auto* a = new EndlessAction();
            manager->addAction(a, targets[i], false);
            a->release();
        }
    }
    for (auto _ : state) {
        sched->update(kFrame);
    }
    sched->release();
    manager->release();
    releaseAll(targets);
}
BENCHMARK(BM_TickPlusStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Scheduling and then removing every target: the removals must not grow quadratically.
void BM_SchedulerScheduleAndRemove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto targets = makeTargets(n);
    auto* sched = new CCScheduler();
    for (auto _ : state) {
        for (Target* t : targets) {
            sched->scheduleSelector(schedule_selector(Target::tick), t, 0.5f, false);
            sched->scheduleUpdateForTarget(t, 1, false);
        }
        for (Target* t : targets) {
            sched->unscheduleAllForTarget(t);
        }
    }
    sched->release();
    releaseAll(targets);
}
BENCHMARK(BM_SchedulerScheduleAndRemove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One touch offered to 100 targeted handlers, none of which claims it.
void BM_TouchDispatch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCPoolManager::sharedPoolManager()->push();
    auto* dispatcher = new CCTouchDispatcher();
    dispatcher->init();
    std::vector<Listener*> listeners;
    for (int i = 0; i < n; ++i) {
        listeners.push_back(new Listener());
        dispatcher->addTargetedDelegate(listeners.back(), i % 7, false);
    }
    auto* touch = new CCTouch();
    touch->setTouchInfo(0, 100.0f, 200.0f);
    auto* set = new CCSet();
    set->addObject(touch);
    for (auto _ : state) {
        dispatcher->touchesBegan(set, nullptr);
    }
    set->release();
    touch->release();
    dispatcher->release();
    for (Listener* l : listeners) {
        l->release();
    }
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_TouchDispatch)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_kmMat4Multiply(benchmark::State& state)
{
    kmMat4 a;
    kmMat4 b;
    kmMat4 out;
    for (int i = 0; i < 16; ++i) {
        a.mat[i] = static_cast<float>(i) * 0.5f;
        b.mat[i] = 1.0f - static_cast<float>(i) * 0.25f;
    }
    for (auto _ : state) {
        kmMat4Multiply(&out, &a, &b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kmMat4Multiply)->Unit(benchmark::kNanosecond);

// A node's visit: push, multiply by its transform, pop. Reports heap allocations per
// iteration after warm-up, which must be 0.
void BM_ModelviewPushMultiplyPop(benchmark::State& state)
{
    kmMat4 transform;
    for (int i = 0; i < 16; ++i) {
        transform.mat[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    // Warm-up: the stack reaches its working depth once.
    for (int i = 0; i < 64; ++i) {
        kmGLPushMatrix();
    }
    for (int i = 0; i < 64; ++i) {
        kmGLPopMatrix();
    }
    const long before = allocationCount();
    for (auto _ : state) {
        kmGLPushMatrix();
        kmGLMultMatrix(&transform);
        kmGLPopMatrix();
    }
    const long allocations = allocationCount() - before;
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    kmGLFreeAll();
}
BENCHMARK(BM_ModelviewPushMultiplyPop)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
