// bench_social: the friends, mail and activities pages' hot paths on the packaged client
// resources, headless.
//  - BM_ActivityRow: 200 activity rows (page 17), each read from its layout, given its picture
//    and red dot, and drawn once; median and p95 µs per row for each of the three steps and for
//    the whole row (target: a row under 2 ms at p95);
//  - BM_RewardLines: one showActivityAward of ten lines (diamonds, coins, chips, items and
//    equipment) into the scene, replacing the stack before it (µs).
#include "Activities/ActivityCommon.h"
#include "Activities/CActivityContent.h"
#include "CCBFactory.h"
#include "SceneManager.h"
#include "support/ClientGL.h"

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kRows = 200;

bool setUpGL()
{
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!benchsupport::startClientGL("bench_social", CLIENT_RESOURCES_DIR)) {
        return false;
    }
    // The scene manager makes the one scene and runs it: the reward lines go there.
    CScenseManager::getInstance();
    CCDirector::sharedDirector()->pause();
    CCDirector::sharedDirector()->drawScene();
    ready = true;
    return true;
}

double microsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, const char* name, std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    state.counters[std::string(name) + "_median_us"] = us[us.size() / 2];
    state.counters[std::string(name) + "_p95_us"] = us[us.size() * 95 / 100];
}

const char* const kIcons[] = {"img_803.png", "img_804.png", "img_810.png", "img_805.png", "img_809.png",
                              "img_806.png", "img_807.png", "img_808.png", "img_811.png"};

void BM_ActivityRow(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    // Warm: the row's sheet and the reader's loaders are in their caches before the timing.
    CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_CONTENT, nullptr, nullptr);
    CCPoolManager::sharedPoolManager()->pop();

    std::vector<double> read, setters, draw, whole;
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            auto* row = dynamic_cast<CActivityContent*>(
                CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_CONTENT, nullptr, nullptr));
            const double tRead = microsSince(t0);
            if (row == nullptr) {
                state.SkipWithError("page 17 did not build");
                return;
            }
            const auto t1 = std::chrono::steady_clock::now();
            row->setContent(kIcons[i % 9]);
            row->setBubbleVisible(i % 2 == 0);
            const double tSet = microsSince(t1);
            scene->addChild(row);
            const auto t2 = std::chrono::steady_clock::now();
            row->visit();
            engine::glFinish();
            const double tDraw = microsSince(t2);
            read.push_back(tRead);
            setters.push_back(tSet);
            draw.push_back(tDraw);
            whole.push_back(tRead + tSet + tDraw);
        }
        state.PauseTiming();
        scene->removeAllChildrenWithCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    report(state, "read", read);
    report(state, "setters", setters);
    report(state, "draw", draw);
    report(state, "row", whole);
    state.counters["rows"] = static_cast<double>(whole.size());
}
BENCHMARK(BM_ActivityRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RewardLines(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    // Ten lines of every kind the client names: diamonds, coins, the four chips, a gem, a plain
    // piece and an artifact of the packaged sample tables, and more coins after the artifact.
    const std::vector<REWARD_INFOR> rewards = {
        {1, 1001, 100}, {1, 1002, 500}, {3, 9001, 1}, {3, 9002, 2}, {3, 9003, 3},
        {3, 9004, 4},   {3, 5001, 5},   {4, 30, 1},   {4, 1, 1},    {1, 1002, 50},
    };
    for (auto _ : state) {
        showActivityAward(rewards);
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RewardLines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
