// The login chain over loopback, in-process: from `login` (what the start button calls) to the
// enter-game event, against the fake game server's login scenario at level 10 (four round
// trips: 20001, 40001, 60001, 20011).
//   LoginToEnterGame/0:  replies at once.
//   LoginToEnterGame/50: each reply 50 ms late.
//     Manual time is the whole chain; counter ms_per_step is the wall time per round trip.
// Frames run back to back (no pacing), so the figure is the client's and the link's own cost.
// The server chooser over 500 servers:
//   ChooserOpen:        the popup pushed with both lists and their visible entries built
//                       (target under 20 ms); drawing is left out.
//   ChooserScrollFrame: the list of all servers scrolled by 37 points, entries recycled and
//                       built as rows come into view (target under 0.5 ms); drawing is left out.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "Login/LoadingFrameServer.h"
#include "Login/LoginNetworkControl.h"
#include "Login/ServerListTable.h"
#include "SceneManager.h"

#include "Common/GameRuntimeInfor.h"
#include "Common/NotificaitonCenter.h"

#include "FakeGameServer.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Registers for NOTIFY_ENTER_GAME when built and unregisters when destroyed. One watch per
// iteration therefore starts with entered false and stops listening when the iteration ends.
class EnterGameWatch : public CNotificationDelegate {
public:
    EnterGameWatch() { CNotificationCenter::getInstance()->registerNotification(NOTIFY_ENTER_GAME, this); }
    ~EnterGameWatch() override { CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ENTER_GAME, this); }
    void notifyEvent(NOTIFY_TYPE /*type*/, void* /*data*/) override { entered = true; }
    bool entered = false;
};

// Points the file utilities at the client's resources and the given writable folder, binds
// headless GL to the director, launches the application with a default config and sets the account
// id. Callers guard it with a static flag so it runs once.
bool startApplication(const std::string& writable)
{
    engine::CCFileUtilsLinux::setResourceRoot(fs::path(GAME_CLIENT_PATH).parent_path().string() + "/");
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    if (engine::EGLHeadlessContext::shared() == nullptr) {
        return false;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setFrameSize(engine::CCEGLView::kDefaultWidth, engine::CCEGLView::kDefaultHeight);
    view->makeCurrent();
    engine::CCDirector::sharedDirector()->setOpenGLView(view);
    static AppDelegate application;
    AppController::launch(&application, ClientConfig());
    CGameRuntimeInfor::getInstance()->setAccountId("qx_bench");
    return true;
}

void LoginToEnterGame(benchmark::State& state)
{
    const int delayMs = static_cast<int>(state.range(0));
    // mkdtemp replaces the X characters in the string's own buffer, so writable becomes the real
    // folder name.
    std::string writable = (fs::temp_directory_path() / "bench_login-XXXXXX").string();
    if (mkdtemp(&writable[0]) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    writable += "/";
    // This flag belongs to this function. It keeps the second argument's run from launching the
    // application again.
    static bool started = false;
    if (!started && !startApplication(writable)) {
        state.SkipWithError("no headless GL");
        return;
    }
    started = true;
    // Each run has its own temporary folder, so the writable folder is set again even when the
    // application is already running.
    engine::CCFileUtilsLinux::setWritableFolder(writable);

    fakenet::FakeGameServer server(std::chrono::minutes(10));
    server.setLoginScenario(fakenet::LoginScenario());
    // With a delay, each of the four commands queues a wait and then the scenario's answer, in
    // that order. With no delay, no actions are added and the scenario answers at once.
    for (int id : {20001, 40001, 60001, 20011}) {
        if (delayMs > 0) {
            fakenet::ServerAction wait;
            wait.kind = fakenet::ServerAction::Delay;
            wait.delayMs = delayMs;
            server.addAction(id, wait);
            fakenet::ServerAction answer;
            answer.kind = fakenet::ServerAction::Scenario;
            answer.commandId = id;
            server.addAction(id, answer);
        }
    }
    fs::create_directories(writable + "Common");
    // Entry 3 points at the fake server's port. login(3) below picks this entry after loadServers
    // reads the file.
    std::ofstream(writable + "Common/serverConfig.txt")
        << "id\tname\tip\tport\tstatus\n3\tbench\t127.0.0.1\t" << server.port() << "\t0\n";
    if (!CGameRuntimeInfor::getInstance()->loadServers()) {
        state.SkipWithError("server list not read");
        return;
    }
    CLoginNetworkControl* control = CLoginNetworkControl::getInstance();
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    double total = 0.0;
    for (auto _ : state) {
        EnterGameWatch watch;
        const auto start = std::chrono::steady_clock::now();
        control->login(3);
        const auto limit = start + std::chrono::seconds(10);
        // Frames run back to back until the watch fires or 10 s pass.
        while (!watch.entered && std::chrono::steady_clock::now() < limit) {
            director->mainLoop();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!watch.entered) {
            state.SkipWithError("the game was not entered");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        // Logging off and running one frame happen outside the timing, so the next iteration
        // starts logged out.
        state.PauseTiming();
        control->logOff();
        director->mainLoop();
        state.ResumeTiming();
    }
    if (state.iterations() > 0) {
        // The chain has four round trips. For example, ten iterations totalling 2.0 s give 0.2 s
        // each, or 50 ms per step.
        state.counters["ms_per_step"] = total / static_cast<double>(state.iterations()) / 4.0 * 1000.0;
    }
    std::error_code ignored;
    fs::remove_all(writable, ignored);
}

// The application with 500 servers listed, 20 of them recent.
bool startWith500Servers(benchmark::State& state, std::string& writable)
{
    writable = (fs::temp_directory_path() / "bench_chooser-XXXXXX").string();
    if (mkdtemp(&writable[0]) == nullptr) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    writable += "/";
    static bool started = false;
    if (!started && !startApplication(writable)) {
        state.SkipWithError("no headless GL");
        return false;
    }
    started = true;
    // Each call makes a new temporary folder, so the writable folder is pointed at it even when
    // the application is already running.
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    fs::create_directories(writable + "Common");
    std::ofstream list(writable + "Common/serverConfig.txt");
    list << "id\tname\tip\tport\tstatus\n";
    for (int id = 1; id <= 500; ++id) {
        // Every entry uses port 9 on loopback, with status id % 4 cycling through 0 to 3.
        list << id << "\t服务器" << id << "\t127.0.0.1\t9\t" << id % 4 << "\n";
    }
    list.close();
    if (!CGameRuntimeInfor::getInstance()->loadServers()) {
        state.SkipWithError("server list not read");
        return false;
    }
    return true;
}

void ChooserOpen(benchmark::State& state)
{
    std::string writable;
    if (!startWith500Servers(state, writable)) {
        return;
    }
    CScenseManager* scene = CScenseManager::getInstance();
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    for (auto _ : state) {
        // Only the push is timed. The check, the removal and a frame to settle it run paused, so
        // each iteration builds a new chooser.
        scene->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_SERVER_LIST);
        state.PauseTiming();
        if (scene->getChildByTag(SCENSE_NODE_TAG_SERVER_LIST) == nullptr) {
            state.SkipWithError("the chooser was not built");
            break;
        }
        scene->removeUI(SCENSE_NODE_TAG_SERVER_LIST);
        director->mainLoop();
        state.ResumeTiming();
    }
    std::error_code ignored;
    fs::remove_all(writable, ignored);
}

void ChooserScrollFrame(benchmark::State& state)
{
    std::string writable;
    if (!startWith500Servers(state, writable)) {
        return;
    }
    CScenseManager* scene = CScenseManager::getInstance();
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    // The cast gives null if the pushed UI is not a CLoadingFrameServer, and the check below skips
    // the run then.
    auto* popup = dynamic_cast<CLoadingFrameServer*>(
        scene->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_SERVER_LIST));
    director->mainLoop();
    if (popup == nullptr || popup->getAllList() == nullptr) {
        state.SkipWithError("the chooser was not built");
        return;
    }
    engine::extension::TableGridView* grid = popup->getAllList()->getGridView();
    // The offset starts at the lowest position and climbs 37 points per iteration, wrapping back
    // once it passes 0. For example, with a lowest of -1000, the 28th step reaches 36 and resets
    // to -1000.
    const float lowest = grid->minContainerOffset().y;
    float offset = lowest;
    for (auto _ : state) {
        offset += 37.0f;
        if (offset > 0.0f) {
            offset = lowest;
        }
        grid->setContentOffset(engine::CCPoint(0, offset));
    }
    scene->removeUI(SCENSE_NODE_TAG_SERVER_LIST);
    std::error_code ignored;
    fs::remove_all(writable, ignored);
}

} // namespace

// Runs once with no delay and once with 50 ms per reply, ten iterations each, timed by the chain's
// own wall time.
BENCHMARK(LoginToEnterGame)->Arg(0)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(ChooserOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooserScrollFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
