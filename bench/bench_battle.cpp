// bench_battle: the battle replay's hot paths on the packaged client resources.
//  - BM_ComposeActionLine: one action line with its skill and two fighter lookups, no GL work
//    (target: under 10 µs);
//  - BM_BuildFighter: one fighter through the page factory with a warm texture cache, its
//    numbers, hit effect and buff line included (target: under 1.5 ms, ten in one frame);
//  - BM_TickThreeLayers: one controller tick of three layers, each playing an action with two
//    targets into a layer that only stores its lines (target: under 0.5 ms).
#include "Battle/BattleControl.h"
#include "Battle/BattleObject.h"
#include "Battle/BattleObjectFactory.h"
#include "Battle/BattleObjectManager.h"
#include "BattleFixtures.h"
#include "support/ClientGL.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

CCScene* g_scene = nullptr;

bool setUpGL()
{
    if (g_scene != nullptr) {
        return true;
    }
    if (!benchsupport::startClientGL("bench_battle", CLIENT_RESOURCES_DIR)) {
        return false;
    }
    CCDirector* director = CCDirector::sharedDirector();
    g_scene = CCScene::create();
    director->runWithScene(g_scene);
    director->pause();
    director->drawScene();
    return true;
}

void frames(int count)
{
    for (int i = 0; i < count; ++i) {
        CCDirector::sharedDirector()->getScheduler()->update(kFrame);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

// A layer that only keeps its lines; its fighters stand in a running node so their actions end.
class StoringLayer : public CBattleObjLayerDelegate {
public:
    explicit StoringLayer(CCNode* stage) : m_stage(stage) {}
    void onReceviceNewJoinBattleObj(CBattleObject* fighter, int, int) override { m_stage->addChild(fighter); }
    void onBattleCompleted() override { ++completed; }
    void onPushBattleLog(std::string html) override { lines.push_back(std::move(html)); }
    std::vector<std::string> lines;
    int completed = 0;

private:
    CCNode* m_stage;
};

// Ten fighters, `actions` actions of one actor and two targets each.
BattleInfo twoTargetBattle(int actions)
{
    BattleInfo battle;
    battle.set_battletype(1);
    battle.set_fightresult(1);
    BattleInfo_Versus* versus = battle.mutable_battledata();
    for (int pos = 0; pos < 10; ++pos) {
        BattleInfo_RoleInfo* role = versus->add_roleinfo();
        role->set_type(pos % 2 == 0 ? 1 : 3);
        role->set_pos(pos);
        role->set_level(10 + pos);
        role->set_name("战士" + std::to_string(pos));
        role->set_hp(100000);
        role->set_sex(1);
        role->set_race(1);
        role->set_monsterbaseid(1);
    }
    for (int a = 0; a < actions; ++a) {
        BattleInfo_Action* action = versus->add_actions();
        action->set_round(a + 1);
        action->set_type(2);
        action->set_skillid(a % 2 == 0 ? 0 : 101);
        action->mutable_active()->set_pos(a % 10);
        for (int p = 1; p <= 2; ++p) {
            BattleInfo_Person* target = action->add_passive();
            target->set_pos((a + p * 3) % 10);
            target->mutable_effect()->set_effecttype(p - 1);
            target->mutable_effect()->set_effectvalue(10 + a);
            BattleInfo_BuffInfo* buff = target->add_buffinfo();
            buff->set_buffid(p);
            buff->set_buffround(2);
        }
    }
    return battle;
}

void BM_ComposeActionLine(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCNode* stage = CCNode::create();
    g_scene->addChild(stage);
    StoringLayer layer(stage);
    CBattleControl* control = CBattleControl::getInstance();
    control->pushBattleInfo(&layer, twoTargetBattle(1));
    BattleInfo_Person active;
    active.set_pos(0);
    BattleInfo_Person target;
    target.set_pos(7);
    target.mutable_effect()->set_effecttype(1);
    target.mutable_effect()->set_effectvalue(150);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string line = control->_createBattleActionLog(&layer, 3, 2, 101, active, &target);
        bytes += line.size();
        benchmark::DoNotOptimize(line);
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    control->removeBattleInfo(&layer);
    CBattleObjectManager::getInstance()->clear(&layer);
    stage->removeFromParentAndCleanup(true);
    frames(1);
}
BENCHMARK(BM_ComposeActionLine)->Unit(benchmark::kMicrosecond);

void BM_BuildFighter(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    BattleInfo_RoleInfo role = twoTargetBattle(0).battledata().roleinfo(0);
    // Warm: the pictures and fonts are in their caches before the timing.
    CBattleObjectFactory::getInstance()->create(OBJ_TYPE_LEAD)->onInit(role);
    frames(1);
    for (auto _ : state) {
        CBattleObject* fighter = CBattleObjectFactory::getInstance()->create(OBJ_TYPE_LEAD);
        fighter->onInit(role);
        benchmark::DoNotOptimize(fighter);
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFighter)->Unit(benchmark::kMillisecond);

void BM_TickThreeLayers(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    constexpr int kActions = 100;
    CCNode* stage = CCNode::create();
    g_scene->addChild(stage);
    std::vector<StoringLayer> layers(3, StoringLayer(stage));
    CBattleControl* control = CBattleControl::getInstance();
    const BattleInfo battle = twoTargetBattle(kActions);
    for (StoringLayer& layer : layers) {
        control->pushBattleInfo(&layer, battle);
        CBattleObjectManager::getInstance()->applyBattleObj(&layer);
        control->startDoAction(&layer);
    }
    int played = 0;
    for (auto _ : state) {
        control->update(1.0f);
        state.PauseTiming();
        // Let the lunges, numbers and skill names of this action end, as a second would.
        frames(75);
        for (StoringLayer& layer : layers) {
            layer.lines.clear();
        }
        if (++played == kActions) {
            played = 0;
            for (StoringLayer& layer : layers) {
                control->resetRoundCount(&layer);
            }
        }
        state.ResumeTiming();
    }
    for (StoringLayer& layer : layers) {
        control->removeBattleInfo(&layer);
        CBattleObjectManager::getInstance()->clear(&layer);
    }
    stage->removeFromParentAndCleanup(true);
    frames(1);
}
BENCHMARK(BM_TickThreeLayers)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
