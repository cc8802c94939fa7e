// The client's start-up, idle cost and resource generation.
//   StartToFirstFrame/copy_font: a fresh writable folder, so the font is copied first.
//   StartToFirstFrame/font_kept: the folder of an earlier run, the copy kept.
//     Both time game_client --headless from the spawn to the dump printed after its first frame.
//   ParkedCpuPerWallMinute: the application in-process, its frames paced to wall time at 60 fps,
//     CPU seconds spent per wall minute (counter cpu_s_per_wall_min).
//   GenResources: gen_resources writing every packaged resource into an empty folder.
//   HelpPage20KiB: the help page (page 141) built from its layout over a 20 KiB help text, ms.
//   MarqueeFrame: one frame of the server-wide marquee with three texts queued (the scheduler's
//     tick moving the label, then the marquee drawn), µs. Target: under 50 µs. Each frame is
//     presented and finished untimed before the next, as at 60 fps; counters draws_per_frame
//     and layouts (re-layouts of the moving text, expected 0).
//   PayOrderRoundTrip: one recharge order stored, updated with its channel order id and removed
//     in "user.db" on the disk of the build tree, starting from the rollback journal the launch
//     page leaves the file in (the pay statements in full sync), ms, the median of 200 (counter
//     p95_ms). Target: under one frame, 16.7 ms.
//   MapPage999Rows: the world map (page 114) built for a player who reached map 1999, so that
//     its list has 999 rows, and put into the scene, ms (counter cells_built: map cells made,
//     the measuring one included). Target: under 8 ms, no more cells than fit in the list's
//     view plus one.
//   ShopOpen: the home page's shop button tapped (its handler, as the frame's button calls it),
//     the shop information of 9 offers answered in-process, and the first complete frame of the
//     shop drawn and finished, ms; counters median_ms and p95_ms over the 50 openings. Target:
//     under 100 ms.
//   ShopGridReload30: the item shop given an offer of 30 entries (the grid reloaded, the cells
//     on screen built, the cells it dropped freed as the frame's end frees them), ms. Target:
//     under 8 ms.
//   DrawListOpen80: the draw's prize list (page 96) pushed for a player of level 50 over an
//     equipment table of 40 artifacts and 40 suit pieces in his window, to its first complete
//     frame drawn and finished, ms; counter median_ms over 50 openings. Target: under 100 ms.
//   CouponCountdownTick: one tick of the coupon draw's free-draw countdown (the time read, the
//     text formatted and set), µs. Target: under 0.1 ms.
//   GiftPopUp50Tasks: the gift popup (page 45) pushed and given a list of 50 tasks of three
//     rewards each, up to its first full frame (rows built, their rich labels laid out and
//     drawn), ms; counter median_ms. Target: under 100 ms median.
//   GiftPopUpScroll: that list scrolled 6 points a frame (scroll step, rows refilled, frame
//     drawn and finished) per iteration, ms; counters cpu_p50_ms and cpu_p95_ms (the main
//     thread's CPU per frame) and wall_p95_ms. Target: CPU p95 under 16.7 ms. Both reported,
//     not gated.
//   RechargePopUpOpen: the recharge popup (page 10) pushed on the recharge view for a VIP 7 player
//     with seven products, up to its first complete frame (layout, the seven cells, both rich
//     labels laid out and drawn, finished), ms; counters median_ms and p95_ms over 50 openings.
//     Target: under 100 ms.
//   RechargeVipPageChange: one VIP page change in the open popup (the next arrow: title and
//     privilege text), ms. Target: under 8 ms.
//   HomePageOpen: CMainScene::startLayer(52), the home page built from its layout and shown, and
//     its first frame drawn (thread CPU ms: open_cpu_*). Target: under 16 ms.
//   HomePageWipeFrame: one frame (scheduler step and draw) while the home page's button groups
//     fold or unfold (0.3 s wipes, tapped again as each ends), thread CPU ms: frame_cpu_*; the
//     tap's own cost (the wipe pictures) as tap_cpu_*. Target: a frame under 4 ms.
//   StartUpOverFloor: game_client --headless from spawn to the dump after its first frame (the
//     launch page drawn), beside this program spawned with --egl-floor (a bare EGL pbuffer
//     context made and one frame cleared) in the same run: start_ms, floor_ms and ours_ms, the
//     difference, medians. Target: ours under 300 ms.
//   GuildPageOpen: the guild page (page 55) built from its layout over a stored guild record, put
//     into the scene (its experience and hit-point bars made), given an open boss with the player
//     in the fight, and its first frame drawn and finished, ms; counters median_ms and p95_ms over
//     50 openings. Target: under 16 ms.
//   GuildListScroll200: the guild recommendation list (page 56) over 200 stored guilds scrolled 6
//     points a frame (a row page built from its layout for every row the table asks for, the
//     frame drawn and finished) per iteration, ms; counters cpu_p50_ms and cpu_p95_ms (the main
//     thread's CPU per frame) and rows_per_s (row pages built per second of that CPU). Target:
//     CPU p95 under 4 ms.
//   RankingList200Fling: the ranking list page (page 152) over a reply of 200 rows, flung at
//     3000 points a second (50 points a frame at 60 frames a second) from top to bottom and back
//     (a row page built from its layout for every row the table asks for, the frame drawn and
//     finished) per iteration, ms; counters cpu_p50_ms and cpu_p95_ms (the main thread's CPU per
//     frame), rows_per_s (row pages built per second of that CPU), labels_before and
//     labels_after (text labels alive under the table at the top, before and after the flings:
//     no growth). Target: CPU p95 under 16.7 ms.
//   PersonalSheetOpen: the personal information sheet (page 120) opened over a player with
//     every attribute and four worn artifacts, up to its first complete frame, ms; counters
//     median_ms and p95_ms over 30 openings. Target: median under 100 ms.
#include "Account/CPersonalInformationPopUp.h"
#include "Account/CRankinglistRankPage.h"
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "ClientDriver.h"
#include "Gifts/CGiftPopUp.h"
#include "Guild/CGuildPage.h"
#include "Guild/CGuildRecommendPopup.h"
#include "Guild/CGuildRankingPopUp.h"
#include "Guild/GuildManagerMember.h"
#include "support/CCLiveObjects.h"
#include "Alliance.pb.h"
#include "CommonNetworkCenter.h"
#include "CCBFactory.h"
#include "Main/CMainFrame.h"
#include "Main/CMainScene.h"
#include "Map/MapPage.h"
#include "Recharge/CRechargePopUp.h"
#include "Recharge/PayOrderTable.h"
#include "Popups/CFullServiceAnnoucement.h"
#include "SceneManager.h"
#include "Shop/CFairPage.h"
#include "CCBFactory.h"
#include "Shop/CDrawList.h"
#include "Shop/CFairPage3.h"
#include "Shop/CFairPage4.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/CpuTime.h"
#include "support/LaunchedClient.h"

#include "Common/ResEquipment.h"
#include "Common/ResourceControl.h"
#include "Common/Storage/SQLiteManager.h"
#include "DataCenter.h"

#include "CommonProto.pb.h"
#include "Player.pb.h"
#include "Shop.pb.h"
#include "Task.pb.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichNode.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using benchclient::clearScene;
using benchclient::freshFolder;
using benchsupport::addPercentiles;
using benchsupport::threadCpuMs;

AppDelegate* launchedApplication()
{
    return benchclient::launchedApplication(GAME_CLIENT_PATH);
}

// Runs args with stdout on a pipe; the seconds until a line starting with `marker` is read (an
// empty marker: until the program ends), then waits for it. Negative when it could not run,
// failed or never printed the line.
double secondsUntilLine(const std::vector<std::string>& args, const std::string& marker)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1.0;
    }
    double seconds = -1.0;
    FILE* out = fdopen(fds[0], "r");
    char line[4096];
    while (out != nullptr && std::fgets(line, sizeof(line), out) != nullptr) {
        if (seconds < 0 && !marker.empty() && std::string(line).rfind(marker, 0) == 0) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    if (out != nullptr) {
        std::fclose(out);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1.0;
    }
    if (marker.empty()) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

std::vector<std::string> firstFrameRun(const std::string& writable)
{
    return {GAME_CLIENT_PATH, "--headless", "--writable", writable, "--script", "wait 0.01; dump"};
}

void StartToFirstFrame(benchmark::State& state, bool copyFont)
{
    std::string kept = freshFolder("bench_client");
    if (!copyFont && secondsUntilLine(firstFrameRun(kept), "font_copy=") < 0) {
        state.SkipWithError("game_client did not run");
        return;
    }
    for (auto _ : state) {
        const std::string writable = copyFont ? freshFolder("bench_client") : kept;
        const double seconds = secondsUntilLine(firstFrameRun(writable), "platform=");
        if (copyFont) {
            std::error_code ignored;
            fs::remove_all(writable, ignored);
        }
        if (seconds < 0) {
            state.SkipWithError("game_client did not print its first frame's dump");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::error_code ignored;
    fs::remove_all(kept, ignored);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void ParkedCpuPerWallMinute(benchmark::State& state)
{
    AppDelegate* app = launchedApplication();
    if (app == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    AppDelegate& application = *app;
    FILE* sink = std::fopen("/dev/null", "w");
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        DriverOptions options;
        options.seconds = 5.0;
        // Frames paced to the wall clock, as a parked screen runs.
        options.aheadFactor = 1.0;
        const double cpuStart = cpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        {
            ClientDriver driver(&application, options, sink);
            driver.runHeadless();
        }
        cpu += cpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    std::fclose(sink);
    state.counters["cpu_s_per_wall_min"] = wall > 0 ? cpu / wall * 60.0 : 0.0;
}

void HelpPage20KiB(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    // A copy in the update folder shadows the packaged home help.
    std::string text;
    for (int i = 0; text.size() < 20 * 1024; ++i) {
        text += "<p><font face='Font_22' color='#ffffff'>第" + std::to_string(i) +
                "段：地图上的怪物会自动战斗，挑战BOSS可以开启新地图。</font></p>\n";
    }
    const std::string path = engine::CCFileUtils::sharedFileUtils()->getWritablePath() + "Resource/help/home.txt";
    fs::create_directories(fs::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        state.SkipWithError("cannot write the help text");
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    for (auto _ : state) {
        engine::CCNode* page =
            CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE, nullptr);
        if (page == nullptr) {
            state.SkipWithError("no help page");
            break;
        }
        state.PauseTiming();
        CScenseManager::getInstance()->removeUI(page);
        state.ResumeTiming();
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void MarqueeFrame(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    for (int id = 1; id <= 3; ++id) {
        SyncMarqueeMsg message;
        message.set_id(id);
        message.set_count(1000000);
        message.set_content("<p><font color='#ffd700'>全服公告：</font>第" + std::to_string(id) + "条跑马灯</p>");
        message.set_priority(0);
        std::string body;
        message.SerializeToString(&body);
        CCommonNetworkCenter::getInstance()->doWithNetworkData(10013, body);
    }
    engine::CCNode* marquee = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MARQUEE);
    if (marquee == nullptr) {
        state.SkipWithError("no marquee");
        return;
    }
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->mainLoop();
    auto* page = dynamic_cast<CFullServiceAnnoucement*>(marquee);
    engine::CCNode* anchor = page != nullptr ? page->getAnchor() : nullptr;
    auto* label = anchor != nullptr
                      ? dynamic_cast<engine::extension::CCHTMLLabel*>(anchor->getChildByTag(page->getCurrentSequence()))
                      : nullptr;
    if (label == nullptr) {
        state.SkipWithError("no marquee text");
        return;
    }
    // Kept for its layout count after it has left the screen.
    label->retain();
    const unsigned long layoutsBefore = label->getRichNode()->getLayoutCount();
    unsigned long draws = 0;
    for (auto _ : state) {
        engine::g_uNumberOfDraws = 0;
        const auto start = std::chrono::steady_clock::now();
        director->getScheduler()->update(1.0f / 60);
        marquee->visit();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        draws += engine::g_uNumberOfDraws;
        // The frame ends as the director's does, and is drawn out as in the pause between frames:
        // without the swap the driver piles every frame into one ever-growing batch of work.
        director->getOpenGLView()->swapBuffers();
        engine::glFinish();
    }
    if (state.iterations() > 0) {
        state.counters["draws_per_frame"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
    }
    state.counters["layouts"] = static_cast<double>(label->getRichNode()->getLayoutCount() - layoutsBefore);
    label->release();
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_MARQUEE);
}

void MapPage999Rows(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    CResourceControl::getInstance()->loadResource();
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    player->setLastMapId(1999);
    player->setMapId(1002);
    int cells = 0;
    for (auto _ : state) {
        auto* page = dynamic_cast<CMapPage*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_MAP_PAGE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE, nullptr));
        if (page == nullptr || page->getOpenMapCount() != 999) {
            state.SkipWithError("no map page of 999 rows");
            break;
        }
        state.PauseTiming();
        cells = page->getBuiltCellCount();
        CScenseManager::getInstance()->removeUI(page);
        engine::CCDirector::sharedDirector()->mainLoop();
        state.ResumeTiming();
    }
    state.counters["cells_built"] = cells;
}

// An offer of `n` entries over the sample tables: equipment and props in turn.
OPShopInfoRet shopInfo(int n)
{
    static const int kItems[][2] = {{1, 40000},  {9001, 30000}, {5001, 30000}, {5, 40000},   {9004, 30000},
                                    {30, 40000}, {5003, 30000}, {12, 40000},   {9002, 30000}};
    OPShopInfoRet info;
    for (int i = 0; i < n; ++i) {
        ShopItemInfo* item = info.add_shopitems();
        item->set_id("b" + std::to_string(i));
        item->set_itemid(kItems[i % 9][0]);
        item->set_itemtype(kItems[i % 9][1]);
        item->set_itemcount(1 + i % 3);
        item->set_buytype(1 + i % 2);
        item->set_buyprice(100 + i);
        item->set_buydiscont(i % 4 == 0 ? 8 : 0);
        item->set_level(i % 2 == 0 ? 30 : 0);
    }
    info.set_refreshgolen(20);
    info.set_silver(0);
    info.set_silverbuygolden(0);
    info.set_canbuynums(0);
    info.set_luckvalue(35);
    ShopLotteryInfo* lottery = info.mutable_shoplotteryinfo();
    lottery->set_lotterysilver(0);
    lottery->set_lotterygold(0);
    lottery->set_lotterygoldten(0);
    lottery->set_lotterycoupon(0);
    lottery->set_freedate(0);
    ShopCouponInfo* coupon = info.mutable_shopcouponinfo();
    coupon->set_coupongold(0);
    coupon->set_lotterycoupon(0);
    coupon->set_couponfreedate(0);
    coupon->set_couponcount(0);
    return info;
}

// The home page of a main scene pushed for the shop benchmarks, or null.
CMainFrame* shopHome()
{
    clearScene();
    CResourceControl::getInstance()->loadResource();
    auto* scene = dynamic_cast<CMainScene*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_MAIN_SCENE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE));
    if (scene == nullptr) {
        return nullptr;
    }
    scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    engine::CCDirector::sharedDirector()->mainLoop();
    engine::CCArray* children = scene->getFrameRoot()->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* home = dynamic_cast<CMainFrame*>(children->objectAtIndex(i))) {
            return home;
        }
    }
    return nullptr;
}

engine::extension::CCControlButton* shopButton(engine::CCNode* node)
{
    auto* button = dynamic_cast<engine::extension::CCControlButton*>(node);
    if (button != nullptr && button->getTag() == 4) {
        return button;
    }
    engine::CCArray* children = node->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* found = shopButton(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
            return found;
        }
    }
    return nullptr;
}

// Counters median_ms and p95_ms of the samples (ms), when there are any.
void reportMedianAndP95(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty()) {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void ShopOpen(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    CMainFrame* home = shopHome();
    engine::extension::CCControlButton* button = home != nullptr ? shopButton(home) : nullptr;
    engine::CCNode* slot = home != nullptr ? home->getMember("layerView") : nullptr;
    if (button == nullptr || slot == nullptr) {
        state.SkipWithError("no home page with its shop button");
        return;
    }
    std::string body;
    shopInfo(9).SerializeToString(&body);
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        button->sendActionsForControlEvents(engine::extension::CCControlEventTouchUpInside);
        home->doWithNetworkData(70002, body);
        director->mainLoop();
        engine::glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
        auto* shop = dynamic_cast<CFairPage*>(slot->getChildByTag(CCB_ID_FAIR_PAGE));
        if (shop == nullptr || shop->getItemShop() == nullptr || shop->getItemShop()->getShopItems().size() != 9) {
            state.SkipWithError("no shop of 9 offers");
            break;
        }
        shop->_onClickClose(nullptr, 0);
        director->mainLoop();
    }
    reportMedianAndP95(state, samples);
    clearScene();
}

void ShopGridReload30(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    CMainFrame* home = shopHome();
    if (home == nullptr) {
        state.SkipWithError("no home page");
        return;
    }
    const OPShopInfoRet first = shopInfo(9);
    auto* shop = dynamic_cast<CFairPage*>(home->importLayer(
        reinterpret_cast<void*>(static_cast<intptr_t>(CCB_ID_FAIR_PAGE)), const_cast<OPShopInfoRet*>(&first)));
    CFairPage3* items = shop != nullptr ? shop->getItemShop() : nullptr;
    if (items == nullptr || items->getGridView() == nullptr) {
        state.SkipWithError("no item shop");
        return;
    }
    engine::CCDirector::sharedDirector()->mainLoop();
    const OPShopInfoRet thirty = shopInfo(30);
    for (auto _ : state) {
        items->dataInfo(thirty);
        // The cells the reload dropped go at the end of the frame: part of its cost.
        engine::CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["rows"] = items->numberOfCellsYInGridView(items->getGridView());
    clearScene();
}

// Writes a rule table into the update folder, which the registry reads before the packaged
// one, with the tables loaded; the caller reads its table again.
bool writeUpdateTable(const char* name, const std::string& text)
{
    const std::string path =
        engine::CCFileUtils::sharedFileUtils()->getWritablePath() + "Resource/configuration/" + name;
    fs::create_directories(fs::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    CResourceControl::getInstance()->loadResource();
    return true;
}

// Fifty gift tasks of three rewards each in the update folder's task table, and the list
// reply that names them all (half of them finished).
bool writeFiftyGiftTasks(std::string& reply)
{
    std::string table = "id\ttype\tlimit\trewardInfo\n";
    OPTaskListRet list;
    for (int id = 1; id <= 50; ++id) {
        table += std::to_string(id) + "\t" + std::to_string(1001 + id % 5) + "\t" + std::to_string(id) +
                 "\t10001_1001_" + std::to_string(100 * id) + "|10001_1002_" + std::to_string(1000 * id) +
                 "|30000_9002_" + std::to_string(id) + "\n";
        TaskInfo* task = list.add_taskinfos();
        task->set_taskid(id);
        task->set_status(id % 2);
    }
    if (!writeUpdateTable("TaskConfig.txt", table)) {
        return false;
    }
    CResourceControl::getInstance()->getResTask()->initRes();
    list.SerializeToString(&reply);
    return CResourceControl::getInstance()->getResTask()->getTask(50) != nullptr;
}

// The gift popup on the scene with its fifty rows, as the list reply leaves it; null without one.
CGiftPopUp* openGiftPopUp(const std::string& reply)
{
    auto* popup = dynamic_cast<CGiftPopUp*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GIFT_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr));
    if (popup == nullptr) {
        return nullptr;
    }
    popup->doWithNetworkData(CGiftPopUp::kListReply, reply);
    return popup;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void drawFrame()
{
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->mainLoop();
    engine::glFinish();
}

void GiftPopUp50Tasks(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    std::string reply;
    if (!writeFiftyGiftTasks(reply)) {
        state.SkipWithError("cannot write the task table");
        return;
    }
    std::vector<double> opens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CGiftPopUp* popup = openGiftPopUp(reply);
        if (popup == nullptr || popup->rowAt(0) == nullptr) {
            state.SkipWithError("no gift popup with rows");
            break;
        }
        drawFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        opens.push_back(seconds * 1000.0);
        CScenseManager::getInstance()->removeUI(popup);
        drawFrame();
    }
    if (!opens.empty()) {
        std::sort(opens.begin(), opens.end());
        state.counters["median_ms"] = opens[opens.size() / 2];
    }
}

// Scrolls the table 6 points a frame, down to its end and back, one frame drawn and finished
// per iteration (the iteration's time); the main thread's CPU per frame, ms, and with `wall`
// the whole frame's wall time too.
std::vector<double> scrollFrames(benchmark::State& state, engine::extension::CCTableView* table,
                                 std::vector<double>* wall, float step = 6.0f)
{
    drawFrame();
    const float top = table->minContainerOffset().y;
    float offset = top;
    std::vector<double> cpu;
    for (auto _ : state) {
        offset += step;
        if (offset > 0.0f || offset < top) {
            step = -step;
            offset += 2 * step;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        table->setContentOffset(engine::CCPoint(0, offset), false);
        engine::CCDirector::sharedDirector()->mainLoop();
        // The main thread's share: the software rasteriser's own threads finish the frame below.
        cpu.push_back((threadCpuSeconds() - cpuStart) * 1000.0);
        engine::glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (wall != nullptr) {
            wall->push_back(seconds * 1000.0);
        }
    }
    return cpu;
}

void GiftPopUpScroll(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    std::string reply;
    CGiftPopUp* popup = writeFiftyGiftTasks(reply) ? openGiftPopUp(reply) : nullptr;
    engine::extension::CCTableView* table = popup != nullptr ? popup->getTable() : nullptr;
    if (table == nullptr) {
        state.SkipWithError("no gift popup with a list");
        return;
    }
    std::vector<double> wall;
    std::vector<double> cpu = scrollFrames(state, table, &wall);
    const auto percentile = [](std::vector<double>& v, int p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
    };
    if (!cpu.empty()) {
        state.counters["cpu_p50_ms"] = percentile(cpu, 50);
        state.counters["cpu_p95_ms"] = percentile(cpu, 95);
        state.counters["wall_p95_ms"] = percentile(wall, 95);
    }
    CScenseManager::getInstance()->removeUI(popup);
}

// The main scene with no page in its frame root yet, in the launched application; null (the
// benchmark skipped) when either cannot be had.
CMainScene* freshMainScene(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return nullptr;
    }
    clearScene();
    CResourceControl::getInstance()->loadResource();
    auto* scene = dynamic_cast<CMainScene*>(
        CScenseManager::getInstance()->pushUI(CCB_ID_MAIN_SCENE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE));
    engine::CCDirector::sharedDirector()->mainLoop();
    if (scene == nullptr) {
        state.SkipWithError("no main scene");
    }
    return scene;
}

CMainFrame* homePageOf(CMainScene* scene)
{
    engine::CCArray* children = scene->getFrameRoot()->getChildren();
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* frame = dynamic_cast<CMainFrame*>(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
            return frame;
        }
    }
    return nullptr;
}

// The frame drawn out, as in the pause between frames at 60 fps.
void presentUntimed()
{
    engine::glFinish();
}

void HomePageOpen(benchmark::State& state)
{
    CMainScene* scene = freshMainScene(state);
    if (scene == nullptr) {
        return;
    }
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    std::vector<double> cpu;
    for (auto _ : state) {
        const double start = threadCpuMs();
        scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        director->drawScene();
        cpu.push_back(threadCpuMs() - start);
        state.PauseTiming();
        if (homePageOf(scene) == nullptr) {
            state.SkipWithError("startLayer(52) showed no home page");
            break;
        }
        presentUntimed();
        // Another page in the slot, so the next open builds the home page again.
        scene->startLayer(CCB_ID_BATTLE_PAGE, nullptr);
        director->drawScene();
        presentUntimed();
        state.ResumeTiming();
    }
    addPercentiles(state, cpu, "open_cpu");
    clearScene();
}

void HomePageWipeFrame(benchmark::State& state)
{
    CMainScene* scene = freshMainScene(state);
    if (scene == nullptr) {
        return;
    }
    scene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
    CMainFrame* home = homePageOf(scene);
    if (home == nullptr) {
        state.SkipWithError("no home page");
        return;
    }
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->drawScene();
    presentUntimed();
    std::vector<double> frames;
    std::vector<double> toggles;
    int wipes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A wipe ends when its row picture hides; the next tap starts the other way.
        if (!home->getRowAnimate() || !home->getRowAnimate()->isVisible()) {
            const double start = threadCpuMs();
            home->toggleButtonGroups();
            toggles.push_back(threadCpuMs() - start);
            ++wipes;
        }
        state.ResumeTiming();
        const double start = threadCpuMs();
        director->getScheduler()->update(1.0f / 60);
        director->drawScene();
        frames.push_back(threadCpuMs() - start);
        state.PauseTiming();
        presentUntimed();
        state.ResumeTiming();
    }
    addPercentiles(state, frames, "frame_cpu");
    addPercentiles(state, toggles, "tap_cpu");
    state.counters["wipes"] = wipes;
    clearScene();
}

// A bare EGL pbuffer context made and one frame cleared: the floor of any headless start.
int eglFloor()
{
    engine::EGLHeadlessContext* context = engine::EGLHeadlessContext::shared();
    EGLSurface surface = context != nullptr ? context->createPbuffer(640, 960) : EGL_NO_SURFACE;
    if (surface == EGL_NO_SURFACE || !context->makeCurrent(surface)) {
        return 1;
    }
    engine::glClearColor(0, 0, 0, 1);
    engine::glClear(GL_COLOR_BUFFER_BIT);
    engine::glFinish();
    std::printf("cleared\n");
    std::fflush(stdout);
    return 0;
}

// game_client from its spawn to the dump after its first frame (the font copy kept), against
// this program spawned to make a bare context and clear one frame, alternately in one run.
void StartUpOverFloor(benchmark::State& state)
{
    const std::string kept = freshFolder("bench_client");
    if (secondsUntilLine(firstFrameRun(kept), "font_copy=") < 0) {
        state.SkipWithError("game_client did not run");
        return;
    }
    std::vector<double> ours;
    std::vector<double> floors;
    for (auto _ : state) {
        const double floor = secondsUntilLine({"/proc/self/exe", "--egl-floor"}, "cleared");
        const double seconds = secondsUntilLine(firstFrameRun(kept), "platform=");
        if (floor < 0 || seconds < 0) {
            state.SkipWithError("a start did not reach its frame");
            break;
        }
        floors.push_back(floor * 1e3);
        ours.push_back(seconds * 1e3);
        state.SetIterationTime(seconds);
    }
    if (!ours.empty()) {
        std::sort(ours.begin(), ours.end());
        std::sort(floors.begin(), floors.end());
        const double start = ours[ours.size() / 2];
        const double floor = floors[floors.size() / 2];
        state.counters["start_ms"] = start;
        state.counters["floor_ms"] = floor;
        state.counters["ours_ms"] = start - floor;
    }
    std::error_code ignored;
    fs::remove_all(kept, ignored);
}

void GenResources(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string out = freshFolder("bench_client_res");
        const double seconds = secondsUntilLine({GEN_RESOURCES_PATH, "--recipes", CLIENT_RECIPES_PATH, "--out", out,
                                                 "--fonts", PACKAGED_FONTS_DIR, "--tables", SAMPLE_TABLES_DIR},
                                                "");
        std::error_code ignored;
        fs::remove_all(out, ignored);
        if (seconds < 0) {
            state.SkipWithError("gen_resources failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void PayOrderRoundTrip(benchmark::State& state)
{
    const std::string before = engine::CCFileUtils::sharedFileUtils()->getWritablePath();
    // The build tree, not /tmp: a memory file system would hide the syncs.
    const fs::path folder = fs::current_path() / ("bench-pay-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    engine::CCFileUtilsLinux::setWritableFolder(folder.string() + "/");
    SQLiteManager* db = SQLiteManager::getInstance();
    if (db->openDB(CPayOrderTable::kDatabase)) {
        // As the launch page leaves the file; the pay table chooses its own journal.
        db->query("PRAGMA journal_mode=DELETE");
        db->closeDB();
    }
    CRechargeControlSpace::_PayInfo order;
    order.productId = 5;
    order.token = "k-abc";
    for (auto _ : state) {
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            order.appOrderId = "171800000012310001" + std::to_string(i);
            order.channelOrderId.clear();
            const auto start = std::chrono::steady_clock::now();
            bool ok = CPayOrderTable::save(order);
            order.channelOrderId = "channel-" + std::to_string(i);
            ok = CPayOrderTable::save(order) && ok;
            ok = CPayOrderTable::remove(order.appOrderId) && ok;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!ok) {
                state.SkipWithError("a pay_order statement failed");
                break;
            }
        }
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms[ms.size() / 2] / 1000.0);
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    engine::CCFileUtilsLinux::setWritableFolder(before);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Seven products in the update folder's product table, read again.
bool writeSevenProducts()
{
    std::string table = "id\tproductId\tpayAmount\tgold\tname\ticonid\n";
    const int ids[] = {1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 7; ++i) {
        table += std::to_string(i + 1) + "\t" + std::to_string(ids[i]) + "\t" + std::to_string(600 * (i + 1)) + "\t" +
                 std::to_string(60 * (i + 1)) + "\t商品" + std::to_string(i + 1) + "\ticon_" +
                 std::to_string(i % 3 + 1) + "\n";
    }
    if (!writeUpdateTable("PayProductConfig.txt", table)) {
        return false;
    }
    CResourceControl::getInstance()->getResProduct()->initRes();
    return CResourceControl::getInstance()->getResProduct()->getProductCount() == 7;
}

CRechargePopUp* openRechargePopUp(intptr_t view)
{
    return dynamic_cast<CRechargePopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(view)));
}

void RechargePopUpOpen(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    if (!writeSevenProducts()) {
        state.SkipWithError("cannot write the product table");
        return;
    }
    CDataCenter::getInstance()->getPlayerDataCenter()->setVipLevel(7);
    std::vector<double> opens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CRechargePopUp* popup = openRechargePopUp(RECHARGE_TAB_VIEW_CHARGE);
        drawFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (popup == nullptr || popup->cellAt(6) == nullptr) {
            state.SkipWithError("no recharge popup with seven products");
            break;
        }
        state.SetIterationTime(seconds);
        opens.push_back(seconds * 1000.0);
        CScenseManager::getInstance()->removeUI(popup);
        drawFrame();
    }
    reportMedianAndP95(state, opens);
    clearScene();
}

void RechargeVipPageChange(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    CRechargePopUp* popup = openRechargePopUp(RECHARGE_TAB_VIEW_VIP);
    if (popup == nullptr) {
        state.SkipWithError("no recharge popup");
        return;
    }
    drawFrame();
    for (auto _ : state) {
        popup->onChooseNextVIP(nullptr, 0);
    }
    state.counters["pages"] = popup->getVipPageCount();
    clearScene();
}

// An equipment table of 40 artifacts (levels 50 to 59) and 40 suit pieces of suits 7 and 8
// (levels 51 to 60, no weapons) in the update folder; false when it does not load.
bool writeEightyPrizes()
{
    std::string table = "id\tpart\tname\ticon\tjob\ttype\tlevel\tquality\tsellPrice\tsmeltGain\tstrengthAdd\t"
                        "forgeSmeltNeed\twashCoinCost\tmaxMainAttr\tminMainAttr\tattrValue\tgodlyAttr\tpunchCost\t"
                        "isSuit\thonorValue\tgainCommonChip\tgainHigherChip\tgainSuitChip\tgainSuperChip\t"
                        "makeNeedCommon\tmakeNeedHigher\tmakeNeedSuper\tmakeNeedSuit\tsuitSameName\n";
    const int parts[] = {1, 2, 3, 4, 7, 8, 9, 10};
    for (int i = 0; i < 80; ++i) {
        const bool artifact = i < 40;
        const int level = artifact ? 50 + i % 10 : 51 + i % 10;
        table += std::to_string(1000 + i) + "\t" + std::to_string(artifact ? 1 : parts[i % 8]) + "\t奖品" +
                 std::to_string(i) + "\teq_1.png\t1\t1\t" + std::to_string(level) + "\t" + std::to_string(1 + i % 5) +
                 "\t101\t10\t5\t2\t300\t1_50\t1_40\t2_10\t" + (artifact ? "3_1|5_2" : "") + "\t50\t" +
                 (artifact ? "0" : (i % 2 == 0 ? "7" : "8")) + "\t3\t1\t2\t3\t4\t5\t6\t7\t8\t0\n";
    }
    if (!writeUpdateTable("EquipConfig.txt", table)) {
        return false;
    }
    CResEquipment* equipment = CResourceControl::getInstance()->getResEquipment();
    return equipment->initRes() && equipment->getArtEquipView(50).size() == 40 &&
           equipment->getSuitView(50).size() == 40;
}

// The packaged equipment table back, for what runs after.
void dropEightyPrizes(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    CResourceControl::getInstance()->getResEquipment()->initRes();
}

void DrawListOpen80(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    const std::string path =
        engine::CCFileUtils::sharedFileUtils()->getWritablePath() + "Resource/configuration/EquipConfig.txt";
    if (!writeEightyPrizes()) {
        dropEightyPrizes(path);
        state.SkipWithError("the equipment table of 80 prizes did not load");
        return;
    }
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(50);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* list = dynamic_cast<CDrawList*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_DRAW_LIST, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, reinterpret_cast<void*>(intptr_t(1))));
        drawFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e3);
        if (list == nullptr || list->getArtList().size() != 40 || list->getSuitList().size() != 40) {
            state.SkipWithError("no prize list of 40 and 40");
            break;
        }
        list->removeFromParentAndCleanup(true);
        engine::CCPoolManager::sharedPoolManager()->pop();
    }
    reportMedianAndP95(state, samples);
    dropEightyPrizes(path);
    clearScene();
}

void CouponCountdownTick(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    auto* draw = dynamic_cast<CFairPage4*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_PAGE4));
    if (draw == nullptr) {
        state.SkipWithError("no coupon draw page");
        return;
    }
    draw->retain();
    ShopCouponInfo info;
    info.set_coupongold(50);
    info.set_lotterycoupon(5);
    info.set_couponfreedate(360001000);
    info.set_couponcount(1);
    draw->dataInfo(info);
    for (auto _ : state) {
        draw->_freeTimeSchedule(1.0f);
    }
    // "100:00:00" or so: hours past 99 in full.
    state.counters["text_ok"] =
        draw->getFreeTimeLabel() != nullptr && std::string(draw->getFreeTimeLabel()->getString()).size() == 9;
    draw->release();
}

// The guild store holding the own guild and `count` recommended guilds.
void storeGuilds(int count)
{
    CGuildData* guilds = CDataCenter::getInstance()->getGuildData();
    AllianceInfo own;
    own.set_allianceid(1234567890123LL);
    own.set_level(3);
    own.set_name("龙骑士");
    own.set_peoplecount(12);
    own.set_maxcount(30);
    own.set_exp(450);
    own.set_maxexp(1000);
    own.set_notice("每晚八点城战");
    own.set_role(2);
    guilds->setOwnAllianceInfor(own);
    AllianceListRet* list = guilds->getRecommendAllianceList();
    list->Clear();
    for (int i = 0; i < count; ++i) {
        AllianceInfo* guild = list->add_allianceinfos();
        guild->set_allianceid(1000 + i);
        guild->set_level(1 + i % 10);
        guild->set_name("公会" + std::to_string(i));
        guild->set_peoplecount(i % 30);
        guild->set_maxcount(30);
    }
}

void GuildPageOpen(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    storeGuilds(0);
    OPAllianceBossInfoRet boss;
    AllianceBossInfo* info = boss.mutable_bossinfo();
    info->set_status(1);
    info->set_isinbattle(1);
    info->set_level(20);
    info->set_name("魔龙");
    info->set_totalhp(10000);
    info->set_lefthp(6000);
    info->set_lefttime(3725);
    const std::string body = boss.SerializeAsString();
    std::vector<double> opens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* page = dynamic_cast<CGuildPage*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_GUILD_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr));
        if (page == nullptr || page->getExpBar() == nullptr || page->getBossBloodBar() == nullptr) {
            state.SkipWithError("no guild page with its two bars");
            break;
        }
        page->doWithNetworkData(CGuildPage::kBossInfoReply, body);
        drawFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        opens.push_back(seconds * 1000.0);
        CScenseManager::getInstance()->removeUI(page);
        drawFrame();
    }
    if (!opens.empty()) {
        std::sort(opens.begin(), opens.end());
        state.counters["median_ms"] = opens[opens.size() / 2];
        state.counters["p95_ms"] = opens[std::min(opens.size() - 1, opens.size() * 95 / 100)];
    }
}

void GuildListScroll200(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    storeGuilds(200);
    auto* list = dynamic_cast<CGuildRecommendPopup*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GUILD_RECOMMEND_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr));
    engine::extension::CCTableView* table = list != nullptr ? list->getGuildTable() : nullptr;
    if (table == nullptr) {
        state.SkipWithError("no guild list with a table");
        return;
    }
    const int rowsBefore = list->getBuiltRowCount();
    std::vector<double> cpu = scrollFrames(state, table, nullptr);
    if (!cpu.empty()) {
        double total = 0;
        for (double ms : cpu) {
            total += ms;
        }
        state.counters["rows_per_s"] = total > 0 ? (list->getBuiltRowCount() - rowsBefore) * 1000.0 / total : 0.0;
        std::sort(cpu.begin(), cpu.end());
        state.counters["cpu_p50_ms"] = cpu[cpu.size() / 2];
        state.counters["cpu_p95_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 95 / 100)];
    }
    CScenseManager::getInstance()->removeUI(list);
    storeGuilds(0);
}

// Text labels alive at or below NODE.
int countLabels(engine::CCNode* node)
{
    int n = dynamic_cast<engine::CCLabelTTF*>(node) != nullptr ? 1 : 0;
    engine::CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        n += countLabels(static_cast<engine::CCNode*>(child));
    }
    return n;
}

void RankingList200Fling(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    CResourceControl::getInstance()->loadResource();
    auto* page = dynamic_cast<CRankinglistRankPage*>(CCCBFactory::getInstance()->createCCB(CCB_ID_RANKING_POPUP));
    if (page == nullptr) {
        state.SkipWithError("no ranking list page");
        return;
    }
    page->setIndex(0);
    CScenseManager::getInstance()->pushUI(page, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    RankInfoRet reply;
    for (int i = 0; i < 200; ++i) {
        AreanFightInfo* row = reply.add_rankinfo();
        row->set_playerid(i % 7 == 6 ? (5LL << 32) + 1 + i % 4 : 9000 + i);
        row->set_level(80 - i / 4);
        row->set_name("玩家" + std::to_string(i));
        row->set_rank(i + 1);
        row->set_fightvalue(100000 - i * 37);
        row->set_type(i % 7 == 6 ? 3 : 1);
        row->set_sex(1 + i % 2);
        row->set_race(1 + i % 3);
        row->add_job(1 + i % 4);
        row->add_job(2);
        row->set_totalhonor(5000 - i);
    }
    reply.set_selfrank(42);
    page->doWithNetworkData(CRankinglistRankPage::kReply, reply.SerializeAsString());
    engine::extension::CCTableView* table = page->getTable();
    if (table == nullptr || page->getRowCount() != 200) {
        state.SkipWithError("no ranking table with 200 rows");
        CScenseManager::getInstance()->removeUI(page);
        return;
    }
    const float top = table->minContainerOffset().y;
    table->setContentOffset(engine::CCPoint(0, top), false);
    drawFrame();
    const int labelsBefore = countLabels(table);
    const int rowsBefore = page->getBuiltRowCount();
    // 3000 points a second at 60 frames a second.
    std::vector<double> cpu = scrollFrames(state, table, nullptr, 50.0f);
    table->setContentOffset(engine::CCPoint(0, top), false);
    drawFrame();
    if (!cpu.empty()) {
        double total = 0;
        for (double ms : cpu) {
            total += ms;
        }
        state.counters["rows_per_s"] = total > 0 ? (page->getBuiltRowCount() - rowsBefore) * 1000.0 / total : 0.0;
        std::sort(cpu.begin(), cpu.end());
        state.counters["cpu_p50_ms"] = cpu[cpu.size() / 2];
        state.counters["cpu_p95_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 95 / 100)];
        state.counters["labels_before"] = labelsBefore;
        state.counters["labels_after"] = countLabels(table);
    }
    CScenseManager::getInstance()->removeUI(page);
}

void PersonalSheetOpen(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    CResourceControl::getInstance()->loadResource();
    PlayerInfo info;
    info.set_playerid(1);
    info.set_golden(0);
    info.set_silver(0);
    info.set_viplevel(0);
    info.set_smeltvalue(0);
    info.set_race(2);
    JobType* job = info.add_jobtype();
    job->set_type(1);
    job->set_job(3);
    info.set_sex(1);
    info.set_name("勇者");
    info.set_level(2);
    info.set_exp(0);
    info.set_fight(12345);
    info.set_pocketsize(50);
    for (int id : {1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}) {
        Attr* attr = info.add_baseatrr();
        attr->set_attrid(id);
        attr->set_attrvalue(id * 3);
    }
    info.set_upexp(100);
    info.set_mapid(1001);
    info.set_maxmapid(1001);
    info.set_fightbosscount(0);
    info.set_bossbuycount(0);
    info.set_strengthitemcount(0);
    info.set_onlinestep(0);
    info.set_fastfighttimes(0);
    info.set_isplangrow(0);
    info.set_sevensignisend(1);
    CDataCenter::getInstance()->getPlayerDataCenter()->copyFrom(info);
    google::protobuf::RepeatedPtrField<EquipInfo> worn;
    for (int i = 0; i < 4; ++i) {
        EquipInfo* piece = worn.Add();
        piece->set_equipid(800 + i);
        piece->set_baseid(1 + i);
        piece->set_strength(0);
        piece->set_score(0);
        piece->set_status(1);
        piece->set_godlyattrid(i % 2 == 0 ? 3 : 5);
        piece->set_starlevel(2);
        piece->set_starexp(0);
        piece->set_petid(0);
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(worn);
    std::vector<double> opens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* sheet = dynamic_cast<CPersonalInformationPopUp*>(
            CScenseManager::getInstance()->pushUIById(CCB_ID_PERSONAL_INFORMATION_POP_UP, nullptr, nullptr));
        if (sheet == nullptr || sheet->getSheet() == nullptr) {
            state.SkipWithError("no personal sheet");
            break;
        }
        drawFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        opens.push_back(seconds * 1000.0);
        CScenseManager::getInstance()->removeUI(sheet);
        drawFrame();
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(google::protobuf::RepeatedPtrField<EquipInfo>());
    if (!opens.empty()) {
        std::sort(opens.begin(), opens.end());
        state.counters["median_ms"] = opens[opens.size() / 2];
        state.counters["p95_ms"] = opens[std::min(opens.size() - 1, opens.size() * 95 / 100)];
    }
}

// A guild list popup (members or ranking) of 100 rows flung at 3000 points a second (50 points a
// frame at 60 fps) down to its end and back: thread CPU per frame, row pages built per second of
// that CPU, and the live label textures at the top before and after (must not grow).
template <typename Popup>
void flingGuildList(benchmark::State& state, Popup* popup, engine::extension::CCTableView* table, long long rowsBefore)
{
    table->setContentOffset(table->minContainerOffset(), false);
    drawFrame();
    const unsigned texturesBefore = engine::ccLiveObjectCount(engine::kCCLiveTexture);
    std::vector<double> cpu = scrollFrames(state, table, nullptr, 50.0f);
    table->setContentOffset(table->minContainerOffset(), false);
    drawFrame();
    drawFrame();
    state.counters["textures_before"] = texturesBefore;
    state.counters["textures_after"] = engine::ccLiveObjectCount(engine::kCCLiveTexture);
    if (cpu.empty()) {
        return;
    }
    double total = 0;
    for (double ms : cpu) {
        total += ms;
    }
    state.counters["rows_per_s"] = total > 0 ? (popup->builtRows() - rowsBefore) * 1000.0 / total : 0.0;
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_p50_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_p95_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 95 / 100)];
}

//   GuildMembersFling100 / GuildRankingFling100: the guild members popup (page 62) over 100
//     members and the guild ranking (page 60) over 100 guilds, flung at 3000 points a second;
//     counters cpu_p50_ms, cpu_p95_ms, rows_per_s, textures_before and textures_after. Target:
//     CPU p95 under 16.7 ms, reported, not gated.
void GuildMembersFling100(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    storeGuilds(0);
    AllianceExamineMemberRet reply;
    for (int i = 0; i < 100; ++i) {
        MemberInfo* m = reply.add_memberinfos();
        m->set_level(10 + i % 50);
        m->set_name("会员" + std::to_string(i));
        m->set_fight(1000 * i);
        m->set_contribute(i);
        m->set_role(i == 0 ? 2 : (i < 3 ? 1 : 0));
        m->set_memberid(20000 + i);
        m->set_race(1);
        m->set_sex(1);
        m->set_viplevel(i % 10);
        m->set_leavetime(static_cast<long long>(i) * 3700);
    }
    auto* popup = dynamic_cast<CGuildMangerMember*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GUILD_MEMBERS_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr));
    if (popup == nullptr || popup->getTable() == nullptr) {
        state.SkipWithError("no members popup with a table");
        return;
    }
    popup->doWithNetworkData(CGuildMangerMember::kListReply, reply.SerializeAsString());
    flingGuildList(state, popup, popup->getTable(), popup->builtRows());
    CScenseManager::getInstance()->removeUI(popup);
}

void GuildRankingFling100(benchmark::State& state)
{
    if (launchedApplication() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    clearScene();
    AllianceRankingListRet reply;
    for (int i = 0; i < 100; ++i) {
        RankingAllianceInfo* guild = reply.add_rankingallianceinfos();
        guild->set_allianceid(1000000000000LL + i);
        guild->set_level(1 + i % 10);
        guild->set_name("公会" + std::to_string(i));
        guild->set_username("会长" + std::to_string(i));
    }
    auto* popup = dynamic_cast<CGuildRankingPopUp*>(CScenseManager::getInstance()->pushUI(
        CCB_ID_GUILD_RANKING_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr));
    if (popup == nullptr || popup->getTable() == nullptr) {
        state.SkipWithError("no guild ranking with a table");
        return;
    }
    popup->doWithNetworkData(CGuildRankingPopUp::kReply, reply.SerializeAsString());
    flingGuildList(state, popup, popup->getTable(), popup->builtRows());
    CScenseManager::getInstance()->removeUI(popup);
}

} // namespace

BENCHMARK(PayOrderRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(StartToFirstFrame, copy_font, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(StartToFirstFrame, font_kept, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartUpOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(GenResources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Last: it makes this process's application, which stays.
BENCHMARK(HelpPage20KiB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(MarqueeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GiftPopUp50Tasks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(GiftPopUpScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(MapPage999Rows)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ShopOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(ShopGridReload30)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(HomePageOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(HomePageWipeFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(ParkedCpuPerWallMinute)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DrawListOpen80)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(CouponCountdownTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(RechargePopUpOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(RechargeVipPageChange)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(GuildPageOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(GuildListScroll200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(GuildMembersFling100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(GuildRankingFling100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(240);
BENCHMARK(RankingList200Fling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(PersonalSheetOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--egl-floor") == 0) {
        return eglFloor();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
