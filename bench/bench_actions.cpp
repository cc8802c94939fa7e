// The time per iteration is one frame's step of 5 000 running actions on 1 000 nodes, bare and eased. Target: eased under
// 1 ms a frame and at most 1.5 x bare.
#include "actions/CCActionEase.h"
#include "actions/CCActionManager.h"
#include "actions/CCActionProperty.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

const int kNodes = 1000;
// With 1000 nodes this gives 5000 actions per frame.
const int kActionsPerNode = 5;
// Long enough never to finish inside a run.
const float kDuration = 1.0e6f;

// i % 3 cycles the kinds, so the three kinds stay near equal in number across all nodes.
CCActionInterval* bareAction(int i)
{
    switch (i % 3) {
    case 0:
        return CCMoveBy::create(kDuration, CCPoint(10, 20));
    case 1:
        return CCScaleTo::create(kDuration, 2.0f);
    default:
        return CCTintTo::create(kDuration, 10, 20, 30);
    }
}

// Each eased action wraps the same bare action the bare run builds, so the two runs differ only by
// the easing.
CCActionInterval* easedAction(int i)
{
    switch (i % 3) {
    case 0:
        return CCEaseBounceOut::create(bareAction(i));
    case 1:
        return CCEaseElasticOut::create(bareAction(i));
    default:
        return CCEaseSineInOut::create(bareAction(i));
    }
}

void runActions(benchmark::State& state, CCActionInterval* (*make)(int))
{
    // The pushed pool collects the objects that the create calls autorelease; the pop at the end
    // drains them.
    CCPoolManager::sharedPoolManager()->push();
    auto* manager = new CCActionManager();
    std::vector<CCLayerRGBA*> nodes;
    for (int n = 0; n < kNodes; ++n) {
        auto* node = new CCLayerRGBA();
        node->init();
        nodes.push_back(node);
        for (int a = 0; a < kActionsPerNode; ++a) {
            manager->addAction(make(n * kActionsPerNode + a), node, false);
        }
    }
    // A zero step takes each action's first tick before timing starts, so the loop times only
    // steady frames.
    manager->update(0.0f);
    for (auto _ : state) {
        // One 60 Hz frame per iteration; with a 1e6 s duration no action ends during the run.
        manager->update(1.0f / 60.0f);
    }
    // Actions are removed before the manager and the nodes are released, so none outlives its
    // target.
    for (CCLayerRGBA* node : nodes) {
        manager->removeAllActionsFromTarget(node);
    }
    manager->release();
    for (CCLayerRGBA* node : nodes) {
        node->release();
    }
    CCPoolManager::sharedPoolManager()->pop();
}

void BM_ActionsBare(benchmark::State& state)
{
    runActions(state, bareAction);
}

void BM_ActionsEased(benchmark::State& state)
{
    runActions(state, easedAction);
}

} // namespace

BENCHMARK(BM_ActionsBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionsEased)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
