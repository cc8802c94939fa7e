// The battle log of a long fight: the battle page with 200 lines pushed, then one line more per
// iteration: its label made, the log reloaded and scrolled to it (thread CPU ms: line_cpu_*), and
// the next frame drawn (frame_cpu_*); each frame is finished untimed, as in the pause between
// frames at 60 fps. Target: a line under 2 ms.
#include "BattlePage/CBattlePage.h"
#include "CCBFactory.h"
#include "Common/ResourceControl.h"
#include "SceneManager.h"
#include "support/CpuTime.h"
#include "support/LaunchedClient.h"

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using benchclient::clearScene;
using benchsupport::addPercentiles;
using benchsupport::threadCpuMs;

void BattleLogLine(benchmark::State& state)
{
    if (benchclient::launchedApplication(GAME_CLIENT_PATH) == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    CResourceControl::getInstance()->loadResource();
    auto* page =
        dynamic_cast<CBattlePage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_PAGE, nullptr, nullptr));
    if (page == nullptr) {
        state.SkipWithError("no battle page");
        return;
    }
    page->retain();
    CScenseManager::getInstance()->getScene()->addChild(page);
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->drawScene();
    const auto line = [](int i) {
        return "<p><font face = \"Font_24\" color = \"#000000\">[" + std::to_string(i % 9 + 1) +
               "]勇者 使用 普通攻击 对 野狼 造成 " + std::to_string(100 + i % 97) + " 点伤害</font></p>";
    };
    // A long fight: 200 lines before the timed ones.
    int next = 0;
    for (; next < 200; ++next) {
        page->onPushBattleLog(line(next));
    }
    director->drawScene();
    engine::glFinish();
    std::vector<double> pushes;
    std::vector<double> frames;
    for (auto _ : state) {
        const double start = threadCpuMs();
        page->onPushBattleLog(line(next++));
        const double pushed = threadCpuMs();
        director->drawScene();
        const double drawn = threadCpuMs();
        pushes.push_back(pushed - start);
        frames.push_back(drawn - pushed);
        state.PauseTiming();
        engine::glFinish();
        state.ResumeTiming();
    }
    addPercentiles(state, pushes, "line_cpu");
    addPercentiles(state, frames, "frame_cpu");
    state.counters["lines_kept"] = static_cast<double>(page->getBattleLogs().size());
    page->removeFromParentAndCleanup(true);
    page->release();
    clearScene();
}

} // namespace

BENCHMARK(BattleLogLine)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
