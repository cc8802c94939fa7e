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
//  - BM_CityWarFighterCell: 200 city war fighter cells (page 75) of five skills, as the rows
//    (target: a cell under 2 ms at p95);
//  - BM_ArenaOpponentRow: 200 arena opponent rows (page 40) with a three-entry award text: read,
//    setters (record, award markup and its layout, gates) and first draw, median and p95 µs per
//    row (target: a row under 2 ms at p95); BM_ArenaRankingRow: 200 ranking rows (page 41);
//  - BM_ArenaAwardMarkup: the award markup of a string of 1,000 entries (µs);
//  - BM_MailRow: 200 mail rows (page 14) of a 100-character text and three rewards: median and
//    p95 µs per row for the layout read, the markup build, the rich text's layout (the row's
//    setInfor) and the first draw (target: a row under 2 ms at p95);
//  - BM_MailFling: the mail box over 200 mails flung at 2000 points/s for 5 s of 60 fps frames,
//    reversing at either end: update (the scroll with its rows rebuilt) and draw CPU per frame,
//    p50, p95 and max µs (target: the update under 8 ms at p95);
//  - BM_CityWarMapEntry: the city war map (page 72) read and entered with its ten cities (target:
//    under 30 ms);
//  - BM_CityWarResults: the city war results (page 80) of 50 bouts from the push to its first frame
//    (target: under 50 ms);
//  - BM_SignDayRow, BM_RebateLevelRow: 200 sign-in day rows (page 31, four reward icons) and
//    200 rebate level rows (page 20, three rewards with an equipment piece) the same way
//    (target: a row under 2 ms at p95);
//  - BM_VipWelfareRow, BM_VipPackageRow: 200 VIP welfare rows (page 26) of ten rewards and 200
//    VIP package rows (page 33) of eight and the price rich text, the same way: /0 the sample
//    records 25 and 26 (two and one equipment icons, the rest pictures with name and count), /1
//    every reward an equipment icon (target: a ten-icon row under 4 ms at p95);
//  - BM_RegimentTick, BM_RebateTick: one countdown tick of the team war page and of the rebate
//    panel, a second later on the time of day each, the label re-rasterised and drawn (median
//    and p95 µs; target under 500);
//  - BM_WheelSpinFrame: the lucky wheel (page 34) turning through a ten-spin reply, 1,200 frames
//    at 60 fps: the scheduler's update and the panel's draw, median and p95 µs (target: the
//    update under 1 ms).
#include "Activities/ActivityCommon.h"
#include "Activities/CActivityContent.h"
#include "Activities/CActivityFestival.h"
#include "Activities/CActivityFestivalContent.h"
#include "Activities/CActivityGrownPlanContent.h"
#include "Activities/CActivityPayAwardContent.h"
#include "Activities/CActivityPayInLimitTime.h"
#include "Activities/CActivitiesVIPWelfareContent.h"
#include "Activities/CActivityVIPContent.h"
#include "Activities/CActivitySignContinously.h"
#include "Activities/CActivityTurntable.h"
#include "Activities/CRegimentWarPage.h"
#include "Arena/CArenaContent.h"
#include "Arena/CArenaPage.h"
#include "Arena/CArenaRankingContent.h"
#include "CCBFactory.h"
#include "CityWar/GuildWarMap.h"
#include "CityWar/GuildWarMemeberMsgContent.h"
#include "CityWar/GuildWarResultPopUp.h"
#include "Friends/ArenaViewEquipmentPopUp.h"
#include "Friends/FriendListContent.h"
#include "Mail/MailContent.h"
#include "Mail/MailPopUp.h"
#include "SceneManager.h"
#include "support/ClientGL.h"
#include "sprite_nodes/CCSprite.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "Common/ResActivity.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResSignContinously.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "platform/CCTime.h"

#include "Activity.pb.h"
#include "BattleTeam.pb.h"
#include "CityWar.pb.h"
#include "Email.pb.h"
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

// ---- the city war ----

void reportMs(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// The map read from its layouts and entered: the map node built and its ten cities filled from the
// packaged city table.
void BM_CityWarMapEntry(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CCNode* map = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_MAP, nullptr, nullptr);
        if (map == nullptr) {
            state.SkipWithError("page 72 did not build");
            return;
        }
        scene->addChild(map);
        ms.push_back(microsSince(start) / 1000.0);
        state.PauseTiming();
        scene->removeChild(map, true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    reportMs(state, ms);
}
BENCHMARK(BM_CityWarMapEntry)->Unit(benchmark::kMillisecond)->Iterations(30);

// The results of a war of 50 bouts, each with its battle record, from the push to the first frame.
void BM_CityWarResults(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    OPCityWarViewRet reply;
    reply.set_leftname("龙骑士");
    reply.set_rightname("北境联盟");
    reply.set_winername("龙骑士");
    for (int i = 0; i < 50; ++i) {
        BattleRecordInfo* bout = reply.add_battlerecordinfo();
        BattleInfo* battle = bout->mutable_battleinfo();
        battle->set_battletype(5);
        battle->set_battleround(3);
        battle->set_battletime(30);
        battle->set_waittime(0);
        battle->set_fightresult(i % 2);
        battle->mutable_battledata();
        bout->set_leftname("甲队" + std::to_string(i));
        bout->set_rightname("乙队" + std::to_string(i));
        bout->set_winername(i % 2 == 0 ? bout->leftname() : bout->rightname());
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CCNode* popup = CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_WAR_RESULT_POP_UP, &reply, nullptr);
        if (popup == nullptr) {
            state.SkipWithError("page 80 did not build");
            return;
        }
        scene->addChild(popup);
        CCDirector::sharedDirector()->drawScene();
        engine::glFinish();
        ms.push_back(microsSince(start) / 1000.0);
        state.PauseTiming();
        scene->removeChild(popup, true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    reportMs(state, ms);
}
BENCHMARK(BM_CityWarResults)->Unit(benchmark::kMillisecond)->Iterations(30);

// City war fighter cells (page 75) of five skills with table rows, each read, filled (name,
// fight, head, five skill pictures) and drawn once (target: a cell under 2 ms at p95).
void BM_CityWarFighterCell(benchmark::State& state)
{
    // The tables are read from the resource root that the GL set-up names.
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CResourceControl::getInstance()->loadResource();
    CityWarMemberInfo fighter;
    fighter.set_name("晚风");
    fighter.set_figthvalue(123456);
    fighter.set_raceid(2);
    fighter.set_sex(1);
    for (int skill : {101, 102, 201, 202, 203}) {
        fighter.add_skillids(skill);
    }
    bool skillsShown = true;
    benchRows<CGuildWarMemeberMsgContent>(state, CCB_ID_GUILD_WAR_MEMBER_SET_CONTENT, "page 75 did not build",
                                          [&](CGuildWarMemeberMsgContent* cell, int i) {
                                              fighter.set_playerid(1000 + i);
                                              cell->setContent(fighter, nullptr);
                                              skillsShown = skillsShown && cell->getSkill(4) != nullptr &&
                                                            cell->getSkill(4)->isVisible();
                                          });
    if (!skillsShown) {
        state.SkipWithError("the fifth skill was not shown: no skill table?");
    }
}
BENCHMARK(BM_CityWarFighterCell)->Unit(benchmark::kMillisecond)->Iterations(5);

// A mail of a 100-character text with a diamond, an item and a piece of the sample tables.
MailInfo benchMail(int64_t id)
{
    MailInfo mail;
    mail.set_mailid(id);
    mail.set_type(2);
    std::string text;
    while (text.size() < 100 * 3) {
        text += "勇士们请注意本周竞技场奖励已经发放";
    }
    mail.set_content(text.substr(0, 100 * 3));
    mail.set_reward("10001_1001_50|30001_2005_2|40000_30_1");
    return mail;
}

void BM_MailRow(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    CCCBFactory::getInstance()->createCCB(CCB_ID_MAIL_CONTENT, nullptr, nullptr);
    CCPoolManager::sharedPoolManager()->pop();
    const MailInfo mail = benchMail(1);
    std::vector<double> read, markup, layout, draw, whole;
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            auto* row = dynamic_cast<CMailContent*>(
                CCCBFactory::getInstance()->createCCB(CCB_ID_MAIL_CONTENT, nullptr, nullptr));
            const double tRead = microsSince(t0);
            if (row == nullptr) {
                state.SkipWithError("page 14 did not build");
                return;
            }
            const auto t1 = std::chrono::steady_clock::now();
            const std::string text = mailMarkup(mail);
            benchmark::DoNotOptimize(text.data());
            const double tMarkup = microsSince(t1);
            const auto t2 = std::chrono::steady_clock::now();
            row->setInfor(mail, nullptr);
            const double tLayout = microsSince(t2);
            scene->addChild(row);
            const auto t3 = std::chrono::steady_clock::now();
            row->visit();
            engine::glFinish();
            const double tDraw = microsSince(t3);
            read.push_back(tRead);
            markup.push_back(tMarkup);
            layout.push_back(tLayout);
            draw.push_back(tDraw);
            // The row's own markup build is inside its setInfor.
            whole.push_back(tRead + tLayout + tDraw);
        }
        state.PauseTiming();
        scene->removeAllChildrenWithCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    report(state, "read", read);
    report(state, "markup", markup);
    report(state, "layout", layout);
    report(state, "draw", draw);
    report(state, "row", whole);
    state.counters["rows"] = static_cast<double>(whole.size());
}
BENCHMARK(BM_MailRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MailFling(benchmark::State& state)
{
    if (!setUpGL()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    MailListRet list;
    for (int i = 0; i < kRows; ++i) {
        *list.add_mailinfos() = benchMail(1000 + i);
    }
    const std::string body = list.SerializeAsString();
    constexpr double kFrame = 1.0 / 60.0;
    constexpr double kSpeed = 2000.0;
    std::vector<double> update, draw;
    for (auto _ : state) {
        state.PauseTiming();
        auto* popup =
            dynamic_cast<CMailPopUp*>(CCCBFactory::getInstance()->createCCB(CCB_ID_MAIL_POP_UP, nullptr, nullptr));
        if (popup == nullptr) {
            state.SkipWithError("page 13 did not build");
            return;
        }
        scene->addChild(popup);
        popup->doWithNetworkData(CMailPopUp::kListReply, body);
        extension::CCTableView* table = popup->getTable();
        if (table == nullptr) {
            state.SkipWithError("no mail table");
            return;
        }
        state.ResumeTiming();
        const float low = table->minContainerOffset().y;
        const float high = table->maxContainerOffset().y;
        float y = low;
        float direction = 1.0f;
        for (int frame = 0; frame < static_cast<int>(5.0 / kFrame); ++frame) {
            const auto t0 = std::chrono::steady_clock::now();
            y += direction * static_cast<float>(kSpeed * kFrame);
            if (y > high || y < low) {
                direction = -direction;
                y = std::max(low, std::min(high, y));
            }
            table->setContentOffset(CCPoint(0, y), false);
            const double tUpdate = microsSince(t0);
            const auto t1 = std::chrono::steady_clock::now();
            engine::glClear(GL_COLOR_BUFFER_BIT);
            scene->visit();
            engine::glFinish();
            update.push_back(tUpdate);
            draw.push_back(microsSince(t1));
        }
        state.PauseTiming();
        scene->removeAllChildrenWithCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    for (auto* series : {&update, &draw}) {
        std::sort(series->begin(), series->end());
    }
    state.counters["update_p50_us"] = update[update.size() / 2];
    state.counters["update_p95_us"] = update[update.size() * 95 / 100];
    state.counters["update_max_us"] = update.back();
    state.counters["draw_p50_us"] = draw[draw.size() / 2];
    state.counters["draw_p95_us"] = draw[draw.size() * 95 / 100];
    state.counters["draw_max_us"] = draw.back();
    state.counters["frames"] = static_cast<double>(update.size());
}
BENCHMARK(BM_MailFling)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Equipment rewards of the packaged sample tables: every slot of the VIP rows an item icon, their
// heaviest look.
const std::vector<REWARD_INFOR> kTenEquipment = {{4, 1, 1},  {4, 2, 1},  {4, 30, 1}, {4, 31, 1}, {4, 40, 1},
                                                 {4, 41, 1}, {4, 42, 1}, {4, 3, 1},  {4, 4, 1},  {4, 50, 1}};

// Argument 0: the sample table's record `id` of `type` as it stands; 1: its rewards replaced by
// `slots` equipment icons. Null when the tables lack the record.
const ACTIVITY_INFOR* vipRecord(benchmark::State& state, int type, int id, size_t slots, ACTIVITY_INFOR& copy)
{
    const ACTIVITY_INFOR* record = CResourceControl::getInstance()->getResActivity()->getActivityInforById(type, id);
    if (record == nullptr) {
        return nullptr;
    }
    copy = *record;
    if (state.range(0) == 1) {
        copy.rewardInfo.assign(kTenEquipment.begin(), kTenEquipment.begin() + static_cast<long>(slots));
    }
    return &copy;
}

// Record 25: ten of its eleven rewards shown, two of them equipment icons.
void BM_VipWelfareRow(benchmark::State& state)
{
    ACTIVITY_INFOR record;
    if (!setUpTables() || vipRecord(state, 5, 25, 10, record) == nullptr) {
        state.SkipWithError("no headless GL, tables or VIP welfare record 25");
        return;
    }
    benchRows<CActivityVIPContent>(state, CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT, "page 26 did not build",
                                   [&record](CActivityVIPContent* row, int /*i*/) { row->setContent(&record); });
}
BENCHMARK(BM_VipWelfareRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Record 26: eight of its nine rewards shown, one of them an equipment icon, and the price.
void BM_VipPackageRow(benchmark::State& state)
{
    ACTIVITY_INFOR record;
    if (!setUpTables() || vipRecord(state, 8, 26, 8, record) == nullptr) {
        state.SkipWithError("no headless GL, tables or VIP package record 26");
        return;
    }
    benchRows<CActivitiesVIPWelfareContent>(
        state, CCB_ID_ACTIVITIES_VIP_PACKAGE_CONTENT, "page 33 did not build",
        [&record](CActivitiesVIPWelfareContent* row, int i) { row->setContent(&record, i % 3 == 0, nullptr); });
}
BENCHMARK(BM_VipPackageRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The lucky wheel (page 34) turning through a ten-spin reply: 60 fps frames of the scheduler's
// update (the wheel's actions, the countdowns, the skip button's pulse) and of the panel's draw.
void BM_WheelSpinFrame(benchmark::State& state)
{
    if (!setUpTables()) {
        state.SkipWithError("no headless GL or tables");
        return;
    }
    auto* panel = dynamic_cast<CActivityTurntable*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_TURNTABLE, nullptr, nullptr));
    if (panel == nullptr) {
        state.SkipWithError("page 34 did not build");
        return;
    }
    CCScene* scene = CScenseManager::getInstance()->getScene();
    scene->addChild(panel);
    OPTurnTableLotteryRet spin;
    spin.set_nextfreelotterytime(3600);
    spin.set_activityovertime(432001);
    spin.set_myrank(3);
    spin.set_score(10);
    for (int id = 1; id <= 10; ++id) {
        spin.add_turntablebaseid(id);
    }
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    std::vector<double> update, draw;
    for (auto _ : state) {
        if (!panel->_getWheelRuning()) {
            panel->closeRewardLayer(nullptr, 0);
            panel->doWithNetworkData(CActivityTurntable::kLotteryReply, spin.SerializeAsString());
        }
        const auto t0 = std::chrono::steady_clock::now();
        scheduler->update(1.0f / 60.0f);
        const double tUpdate = microsSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        panel->visit();
        engine::glFinish();
        draw.push_back(microsSince(t1));
        update.push_back(tUpdate);
    }
    scene->removeChild(panel, true);
    CCPoolManager::sharedPoolManager()->pop();
    report(state, "update", update);
    report(state, "draw", draw);
    std::sort(update.begin(), update.end());
    state.counters["update_max_us"] = update.back();
}
BENCHMARK(BM_WheelSpinFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

// The arena's rows of players with two jobs, over the sample tables (the award's item name).
AreanFightInfo arenaPlayer(int i)
{
    AreanFightInfo info;
    info.set_playerid(7000 + i);
    info.set_level(40 + i % 20);
    info.set_name("守卫");
    info.set_rank(i + 1);
    info.set_fightvalue(5000 + i);
    info.set_type(i % 5 == 4 ? 3 : 1);
    info.set_sex(1);
    info.set_race(1 + i % 3);
    info.add_job(5);
    info.add_job(9);
    info.set_iteminfo("10000_1001_50|10000_1011_20|30000_2005_2");
    return info;
}

void BM_ArenaOpponentRow(benchmark::State& state)
{
    CResourceControl::getInstance()->loadResource();
    benchRows<CArenaContent>(state, CCB_ID_ARENA_CONTENT, "page 40 did not build", [](CArenaContent* row, int i) {
        const AreanFightInfo info = arenaPlayer(i);
        row->setInfo(info);
        row->setAwardInfo(CArenaPage::parseAwardInfo(info.iteminfo()));
        row->setFightTime(3);
        row->enablePK(i % 2 == 0);
    });
}
BENCHMARK(BM_ArenaOpponentRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArenaRankingRow(benchmark::State& state)
{
    CResourceControl::getInstance()->loadResource();
    benchRows<CArenaRankingContent>(state, CCB_ID_ARENA_RANKING_CONTENT, "page 41 did not build",
                                    [](CArenaRankingContent* row, int i) { row->setInfo(arenaPlayer(i)); });
}
BENCHMARK(BM_ArenaRankingRow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArenaAwardMarkup(benchmark::State& state)
{
    CResourceControl::getInstance()->loadResource();
    std::string award;
    for (int i = 0; i < 1000; ++i) {
        award += i % 2 == 0 ? "10000_1001_50|" : "30000_2005_2|";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CArenaPage::parseAwardInfo(award));
    }
}
BENCHMARK(BM_ArenaAwardMarkup)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
