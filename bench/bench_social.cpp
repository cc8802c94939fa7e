// bench_social: the friends, mail and activities pages' hot paths on the packaged client
// resources, headless.
//  - BM_ActivityRow: 200 activity rows (page 17), each read from its layout, given its picture
//    and red dot, and drawn once; median and p95 µs per row for each of the three steps and for
//    the whole row (target: a row under 2 ms at p95);
//  - BM_FriendRow: the same for 200 friend rows (page 143) with name, jobs, signature and status
//    (target: a row under 2 ms at p95);
//  - BM_RewardLines: one showActivityAward of ten lines (diamonds, coins, chips, items and
//    equipment) into the scene, replacing the stack before it (µs).
#include "Activities/ActivityCommon.h"
#include "Activities/CActivityContent.h"
#include "CCBFactory.h"
#include "Friends/FriendListContent.h"
#include "SceneManager.h"
#include "support/ClientGL.h"

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

#include "RelationShip.pb.h"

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

// 200 rows of page `id`: each read from its layout, filled by `fill(row, i)` and drawn once,
// timed step by step; `what` names the page in the errors.
template <typename Row, typename Fill>
void benchRows(benchmark::State& state, CCB_ID id, const char* what, Fill fill)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    // Warm: the row's sheet and the reader's loaders are in their caches before the timing.
    CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr);
    CCPoolManager::sharedPoolManager()->pop();

    std::vector<double> read, setters, draw, whole;
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            auto* row = dynamic_cast<Row*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
            const double tRead = microsSince(t0);
            if (row == nullptr) {
                state.SkipWithError(what);
                return;
            }
            const auto t1 = std::chrono::steady_clock::now();
            fill(row, i);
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

void BM_ActivityRow(benchmark::State& state)
{
    benchRows<CActivityContent>(state, CCB_ID_ACTIVITIES_CONTENT, "page 17 did not build",
                                [](CActivityContent* row, int i) {
                                    row->setContent(kIcons[i % 9]);
                                    row->setBubbleVisible(i % 2 == 0);
                                });
}
BENCHMARK(BM_ActivityRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Friend rows (page 143) of players with a second job and a signature, half of them online.
void BM_FriendRow(benchmark::State& state)
{
    RelationInfo player;
    player.set_name("晚风");
    player.set_level(42);
    player.set_job(2);
    player.set_secjob(3);
    player.set_fightvalue(123456);
    player.set_sign("今天也要加油");
    player.set_race(1);
    player.set_sex(1);
    benchRows<CFriendListContent>(state, CCB_ID_FRIEND_LIST_CONTENT, "page 143 did not build",
                                  [&player](CFriendListContent* row, int i) {
                                      player.set_playerid(1000 + i);
                                      player.set_leavetime(i % 2 == 0 ? 0 : 3600 * i);
                                      row->setContent(&player);
                                  });
}
BENCHMARK(BM_FriendRow)->Unit(benchmark::kMillisecond)->Iterations(5);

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
