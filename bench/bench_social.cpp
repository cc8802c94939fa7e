// bench_social: the friends, mail and activities pages' hot paths on the packaged client
// resources, headless.
//  - BM_ActivityRow: 200 activity rows (page 17), each read from its layout, given its picture
//    and red dot, and drawn once; median and p95 µs per row for each of the three steps and for
//    the whole row (target: a row under 2 ms at p95);
//  - BM_FriendRow: the same for 200 friend rows (page 143) with name, jobs, signature and status
//    (target: a row under 2 ms at p95);
//  - BM_ProfilePopup: the player profile popup (page 42) from its push to the first frame drawn
//    after its reply (name, jobs, eleven attribute rows, two worn pieces), ms;
//  - BM_RewardLines: one showActivityAward of ten lines (diamonds, coins, chips, items and
//    equipment) into the scene, replacing the stack before it (µs);
//  - BM_PayAwardRow, BM_GrowthPlanRow, BM_FestivalRow: 200 rows of the cumulative recharge (page
//    22), growth plan (24) and festival (28), each with four reward icons (diamonds, coins, a
//    chip, a piece of equipment) and, but the growth plan, the still-needed rich text; median
//    and p95 µs per row (target: a row under 3 ms at p95);
//  - BM_FestivalReply: the festival panel (page 27) from a reply listing a festival of 30 reward
//    steps to the first frame drawn after it, ms (target: under 60 ms);
//  - BM_SignDayRow, BM_RebateLevelRow: 200 sign-in day rows (page 31, four reward icons) and
//    200 rebate level rows (page 20, three rewards with an equipment piece) the same way
//    (target: a row under 2 ms at p95);
//  - BM_RegimentTick, BM_RebateTick: one countdown tick of the team war page and of the rebate
//    panel, a second later on the time of day each, the label re-rasterised and drawn (median
//    and p95 µs; target under 500).
#include "Activities/ActivityCommon.h"
#include "Activities/CActivityContent.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityFestivalContent.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Activities/CActivityPayAwardContent.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitySignContinously.h"
#include "Activities/CRegimentWarPage.h"
#include "CCBFactory.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/FriendListContent.h"
#include "SceneManager.h"
#include "support/ClientGL.h"

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCGL.h"
#include "platform/CCTime.h"

#include "Activity.pb.h"
#include "BattleTeam.pb.h"
#include "Common/ResActivity.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResSignContinously.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "RelationShip.pb.h"
#include "Player.pb.h"

#include <google/protobuf/text_format.h>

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

// The profile of a friend with two jobs, four attributes and two worn pieces of three, as the
// fake server's friends run answers it.
const char* const kProfileReply =
    "playerInfo { playerId: 502 golden: 0 silver: 0 vipLevel: 7 smeltValue: 0 race: 2 sex: 1 name: \"晚风\" "
    "level: 33 exp: 0 fight: 98765 pocketSize: 0 upExp: 0 mapId: 1 maxMapId: 1 fightBossCount: 0 bossBuyCount: 0 "
    "strengthItemCount: 0 onlineStep: 0 fastFightTimes: 0 isPlanGrow: 0 sevenSignIsEnd: 0 relationShip: 1 "
    "jobType { type: 1 job: 7 } jobType { type: 2 job: 12 } baseAtrr { attrId: 1 attrValue: 12 } "
    "baseAtrr { attrId: 101 attrValue: 30 } baseAtrr { attrId: 102 attrValue: 45 } "
    "baseAtrr { attrId: 108 attrValue: 1200 } } "
    "equipInfos { equipId: 9001 baseId: 1 strength: 3 starLevel: 0 starExp: 0 godlyAttrId: 0 status: 1 score: 0 "
    "petId: 0 } "
    "equipInfos { equipId: 9002 baseId: 3 strength: 0 starLevel: 0 starExp: 0 godlyAttrId: 0 status: 0 score: 0 "
    "petId: 0 } "
    "equipInfos { equipId: 9003 baseId: 4 strength: 0 starLevel: 0 starExp: 0 godlyAttrId: 0 status: 1 score: 0 "
    "petId: 0 }";

void BM_ProfilePopup(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    OPPlayerGetInfoRet reply;
    if (!google::protobuf::TextFormat::ParseFromString(kProfileReply, &reply)) {
        state.SkipWithError("the profile reply does not parse");
        return;
    }
    const std::string body = reply.SerializeAsString();
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<double> ms;
    for (auto _ : state) {
        long long playerId = 502;
        const auto start = std::chrono::steady_clock::now();
        auto* popup = dynamic_cast<CArenaViewEquipmentPopUp*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &playerId, nullptr));
        if (popup == nullptr) {
            state.SkipWithError("page 42 did not build");
            return;
        }
        scene->addChild(popup);
        popup->doWithNetworkData(CArenaViewEquipmentPopUp::kReply, body);
        CCDirector::sharedDirector()->drawScene();
        engine::glFinish();
        ms.push_back(microsSince(start) / 1000.0);
        state.PauseTiming();
        scene->removeChild(popup, true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}
BENCHMARK(BM_ProfilePopup)->Unit(benchmark::kMillisecond)->Iterations(30);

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

// Four rewards of every icon kind: diamonds, coins, a chip and a piece of equipment.
const std::vector<REWARD_INFOR> kFourRewards = {{1, 1001, 100}, {1, 1002, 5000}, {3, 9001, 2}, {4, 1, 1}};

void BM_PayAwardRow(benchmark::State& state)
{
    ACTIVITY_INFOR step;
    step.limit = 5000;
    step.rewardInfo = kFourRewards;
    benchRows<CActivityPayAwardContent>(state, CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT, "page 22 did not build",
                                        [&step](CActivityPayAwardContent* row, int i) {
                                            step.id = i;
                                            row->setContent(&step, i == 0, i % 3 == 0, nullptr);
                                        });
}
BENCHMARK(BM_PayAwardRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GrowthPlanRow(benchmark::State& state)
{
    ACTIVITY_INFOR step;
    step.limit = 30;
    step.rewardInfo = kFourRewards;
    benchRows<CActivityGrownPlanContent>(state, CCB_ID_ACTIVITIES_GROWTH_PLAN_CONTENT, "page 24 did not build",
                                         [&step](CActivityGrownPlanContent* row, int i) {
                                             step.id = i;
                                             row->setContent(&step, true, i % 3 == 0, nullptr);
                                         });
}
BENCHMARK(BM_GrowthPlanRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FestivalRow(benchmark::State& state)
{
    FESTIVALREWARD step;
    step.itemid = 3;
    step.limit = 5000;
    step.rewardInfo = kFourRewards;
    benchRows<CActivityFestivalContent>(state, CCB_ID_ACTIVITY_FESTIVAL_CONTENT, "page 28 did not build",
                                        [&step](CActivityFestivalContent* row, int i) {
                                            step.id = i;
                                            row->setContent(&step, 400LL * i, i % 3 == 0, nullptr);
                                        });
}
BENCHMARK(BM_FestivalRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Festival 5 of the packaged sample tables has 30 reward steps.
void BM_FestivalReply(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    constexpr int kFestival = 5;
    if (CResourceControl::getInstance()->getResFestivalReward()->getFestivalRewardByIdCount(kFestival) != 30) {
        state.SkipWithError("the sample tables lack festival 5's 30 steps");
        return;
    }
    OPFestivalInfoRet reply;
    FestivalInfo* info = reply.add_festivalinfos();
    info->set_festivalid(kFestival);
    info->set_remaintime(86400000);
    info->set_addamount(12000);
    info->add_rewardid(100);
    const std::string body = reply.SerializeAsString();
    CDataCenter::getInstance()->getPlayerDataCenter()->setFestivalList(kFestival);
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<double> ms;
    for (auto _ : state) {
        auto* panel = dynamic_cast<CActivityFestival*>(
            CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITY_FESTIVAL, nullptr, nullptr));
        if (panel == nullptr) {
            state.SkipWithError("page 27 did not build");
            return;
        }
        scene->addChild(panel);
        const auto start = std::chrono::steady_clock::now();
        panel->doWithNetworkData(CActivityFestival::kInfoReply, body);
        CCDirector::sharedDirector()->drawScene();
        engine::glFinish();
        ms.push_back(microsSince(start) / 1000.0);
        state.PauseTiming();
        scene->removeChild(panel, true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}
BENCHMARK(BM_FestivalReply)->Unit(benchmark::kMillisecond)->Iterations(30);

bool setUpTables()
{
    if (!setUpGL()) {
        return false;
    }
    CResourceControl* tables = CResourceControl::getInstance();
    if (!tables->isLoaded()) {
        tables->loadResource();
    }
    return tables->isLoaded();
}

// Day 4 of the packaged sample table: diamonds, a gift, coins and a chip.
void BM_SignDayRow(benchmark::State& state)
{
    if (!setUpTables()) {
        state.SkipWithError("no headless GL or tables");
        return;
    }
    const std::vector<REWARD_INFOR>* rewards =
        CResourceControl::getInstance()->getResSignContinously()->getRewardInfor(4);
    if (rewards == nullptr || rewards->size() != 4) {
        state.SkipWithError("the sample table's day 4 has not four rewards");
        return;
    }
    benchRows<CActivitySignContinouslyContent>(
        state, CCB_ID_ACTIVITIES_CONTINUOUS_LANDING_REWARD_CONTENT, "page 31 did not build",
        [rewards](CActivitySignContinouslyContent* row, int i) {
            row->setContent(4, rewards, i % 2 == 0 ? SIGN_STATE_AVAILABLE : SIGN_STATE_SIGNED, nullptr);
        });
}
BENCHMARK(BM_SignDayRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The level-20 step of the packaged sample table: coins, an equipment piece and a chip.
void BM_RebateLevelRow(benchmark::State& state)
{
    if (!setUpTables()) {
        state.SkipWithError("no headless GL or tables");
        return;
    }
    const ACTIVITY_INFOR* record = CResourceControl::getInstance()->getResActivity()->getActivityInforById(1, 22);
    if (record == nullptr) {
        state.SkipWithError("the sample table has no rebate step 22");
        return;
    }
    benchRows<CActivityLevelUpInLimitTimeContent>(
        state, CCB_ID_ACTIVITIES_LIMITED_REBATE_FOR_OPEN_SERVER, "page 20 did not build",
        [record](CActivityLevelUpInLimitTimeContent* row, int i) { row->setContent(record, i % 2 == 0, nullptr); });
}
BENCHMARK(BM_RebateLevelRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The time of day the countdowns read: moved a second per tick by the benchmark.
int64_t g_benchSeconds = 1700000000;

void benchClock(cc_timeval* tv)
{
    tv->tv_sec = g_benchSeconds;
    tv->tv_usec = 0;
}

// Ticks of a page built from `id` and started by `start(page)`: each a second later on the time
// of day, `tick(page)` then the label drawn; `label(page)` is the countdown's label.
template <typename Page, typename Start, typename Tick, typename Label>
void benchTicks(benchmark::State& state, CCB_ID id, const char* what, Start start, Tick tick, Label label)
{
    if (!setUpTables()) {
        state.SkipWithError("no headless GL or tables");
        return;
    }
    CCTime::setClock(&benchClock);
    auto* page = dynamic_cast<Page*>(CCCBFactory::getInstance()->createCCB(id, nullptr, nullptr));
    if (page == nullptr) {
        CCTime::setClock(nullptr);
        state.SkipWithError(what);
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    scene->addChild(page);
    start(page);
    std::vector<double> us;
    for (auto _ : state) {
        ++g_benchSeconds;
        const auto t0 = std::chrono::steady_clock::now();
        tick(page);
        label(page)->visit();
        engine::glFinish();
        us.push_back(microsSince(t0));
    }
    scene->removeChild(page, true);
    CCPoolManager::sharedPoolManager()->pop();
    CCTime::setClock(nullptr);
    report(state, "tick", us);
}

void BM_RegimentTick(benchmark::State& state)
{
    benchTicks<CRegimentWarPage>(
        state, CCB_ID_REGIMENT_WAR_PAGE, "page 48 did not build",
        [](CRegimentWarPage* page) {
            OPTeamInfoRet info;
            info.set_status(false);
            info.set_isadd(false);
            info.set_time(2000000000);
            page->updateInfor(info);
        },
        [](CRegimentWarPage* page) { page->_schUpdateTime(1.0f); },
        [](CRegimentWarPage* page) { return page->getTimeLabel(); });
}
BENCHMARK(BM_RegimentTick)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_RebateTick(benchmark::State& state)
{
    benchTicks<CActivityPayInLimitTime>(
        state, CCB_ID_ACTIVITIES_LIMITED_REBATE, "page 18 did not build",
        [](CActivityPayInLimitTime* page) {
            OPActivityGetInfoRet info;
            info.set_lasttime(2000000000);
            page->doWithNetworkData(CActivityPayInLimitTime::kStateReply, info.SerializeAsString());
        },
        [](CActivityPayInLimitTime* page) { page->_fillLeftTime(1.0f); },
        [](CActivityPayInLimitTime* page) { return page->getLeftTimeLabel(); });
}
BENCHMARK(BM_RebateTick)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
