// game_client: the client on Linux. The platform launch (view, signals, client.conf), then
// the game's application, driven headless on a virtual clock or in an SDL2 window.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "ClientDriver.h"
#include "ClientSignals.h"
#include "HandleException.h"

#include "Channel/LocalChannelSdk.h"
#include "Network/NetworkCenter.h"

#include "CCDirector.h"
#include "HttpClient.h"
#include "platform/CCApplication.h"
#include "platform/linux/CCAtomicFile.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Exit status for a bad command line, a bad `--script` and a `client.conf` that fails to load.
// Headless GL failure returns 1 instead.
constexpr int kExitUsage = 2;

// Parsed command line. A zero `fps`, `drawEvery` or `crashAlert`, or an empty `selfTestSignal` or
// `haltAt`, means the option was not given. `main` copies `fps` and `drawEvery` into
// `DriverOptions` only when non-zero, so the driver's own defaults stay otherwise.
struct Options {
    bool headless = false;
    std::string config;
    std::string resources;
    std::string writable;
    double seconds = 30.0;
    std::string shots;
    std::string selfTestSignal;
    bool hasScript = false;
    std::string script;
    int fps = 0;
    int drawEvery = 0;
    int crashAlert = 0;
    std::string haltAt;
};

// The `%s` appends `ClientDriver::scriptHelp()`, so the script commands are listed after the
// options. `--help` prints it to stdout; a parse error prints it to stderr.
void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: game_client [options]\n"
                 "  --headless              no window: an EGL pbuffer on a virtual clock (the clock waits while an\n"
                 "                          HTTP request is in flight, at most 10 s without an answer)\n"
                 "  --config FILE           client.conf (default: the writable folder's)\n"
                 "  --resources DIR         packaged resources (default: the executable's folder)\n"
                 "  --writable DIR          writable folder (default: $XDG_DATA_HOME/<app>/)\n"
                 "  --seconds S             run length without a script (default 30; a script runs to its end)\n"
                 "  --shots DIR             where page and shot PNGs go\n"
                 "  --self-test-signal NAME raise SIGNAME after start-up (SEGV, BUS, ILL, FPE, ABRT)\n"
                 "  --crash-alert N         show the crash alert of signal N in an SDL window (the crash\n"
                 "                          handler starts the client so)\n"
                 "  --fps N                 headless frames of 1/N s (1 to 240, default 60; needs --headless)\n"
                 "  --draw-every N          headless: draw every Nth frame (1 to 60, default 1); the others run\n"
                 "                          timers and actions only, shots and page pictures draw their own\n"
                 "                          frame, and the frame times of `stats` count undrawn frames too\n"
                 "  --script 'C; C; ...'    the commands below, run to the end of the script\n"
                 "  --halt-at MARK          at this recharge checkpoint print \"halt MARK\" and block until killed\n"
                 "                          (pay.box, pay.create_sent, pay.create_reply, pay.stored, pay.paying,\n"
                 "                          pay.paid, pay.updated, pay.verify, pay.timeout, pay.result,\n"
                 "                          pay.removed, pay.credited)\n"
                 "%s",
                 ClientDriver::scriptHelp());
}

// Accepts the bare name or the SIG-prefixed one, case-sensitive: "SEGV" and "SIGSEGV" both give
// SIGSEGV, while "segv" gives 0. Callers read 0 as unknown, or as no self-test when the name is
// empty.
int signalByName(const std::string& name)
{
    static const struct {
        const char* name;
        int signal;
    } kSignals[] = {{"SEGV", SIGSEGV}, {"BUS", SIGBUS}, {"ILL", SIGILL}, {"FPE", SIGFPE}, {"ABRT", SIGABRT}};
    for (const auto& s : kSignals) {
        if (name == s.name || name == std::string("SIG") + s.name) {
            return s.signal;
        }
    }
    return 0;
}

// Every option but `--headless` takes the next argument as its value, so an unknown name also
// swallows one argument before it is rejected. A repeated option keeps its last value. `--help`
// exits with status 0 on the spot, even after earlier options.
bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (name == "--headless") {
            o.headless = true;
            continue;
        }
        // An unknown option in last place lands here too, because there is nothing left to read as
        // its value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "game_client: %s needs a value or is unknown\n", name.c_str());
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--config") {
            o.config = value;
        } else if (name == "--resources") {
            o.resources = value;
        } else if (name == "--writable") {
            o.writable = value;
        } else if (name == "--shots") {
            o.shots = value;
        } else if (name == "--script") {
            o.hasScript = true;
            o.script = value;
        } else if (name == "--self-test-signal") {
            if (signalByName(value) == 0) {
                std::fprintf(stderr, "game_client: unknown signal %s\n", value.c_str());
                return false;
            }
            o.selfTestSignal = value;
        } else if (name == "--seconds") {
            char* end = nullptr;
            o.seconds = std::strtod(value.c_str(), &end);
            // The whole string must be consumed, and `!(seconds > 0)` also rejects NaN. For
            // example "1.5" passes, while "0" and "5s" fail (for "5s", `end` stops at 's').
            if (value.empty() || *end != '\0' || !(o.seconds > 0) || o.seconds > ClientDriver::kMaxSeconds) {
                std::fprintf(stderr, "game_client: bad --seconds %s\n", value.c_str());
                return false;
            }
        } else if (name == "--fps") {
            char* end = nullptr;
            const long fps = std::strtol(value.c_str(), &end, 10);
            // The length check rejects before the range check, so "0060" fails even though it
            // parses to 60.
            if (value.empty() || value.size() > 3 || *end != '\0' || fps < 1 || fps > ClientDriver::kMaxFps) {
                std::fprintf(stderr, "game_client: bad --fps %s (1 to %d)\n", value.c_str(), ClientDriver::kMaxFps);
                return false;
            }
            o.fps = static_cast<int>(fps);
        } else if (name == "--draw-every") {
            char* end = nullptr;
            const long every = std::strtol(value.c_str(), &end, 10);
            // Same pattern with two digits at most: "060" fails, "60" passes if `kMaxDrawEvery`
            // allows it.
            if (value.empty() || value.size() > 2 || *end != '\0' || every < 1 || every > ClientDriver::kMaxDrawEvery) {
                std::fprintf(stderr, "game_client: bad --draw-every %s (1 to %d)\n", value.c_str(),
                             ClientDriver::kMaxDrawEvery);
                return false;
            }
            o.drawEvery = static_cast<int>(every);
        } else if (name == "--halt-at") {
            if (!ClientDriver::isHaltMark(value)) {
                std::fprintf(stderr, "game_client: unknown --halt-at mark %s\n", value.c_str());
                return false;
            }
            o.haltAt = value;
        } else if (name == "--crash-alert") {
            char* end = nullptr;
            const long code = std::strtol(value.c_str(), &end, 10);
            // Accepts 1 to 64 and prints nothing of its own on failure; `main` still prints the
            // usage text.
            if (value.empty() || *end != '\0' || code <= 0 || code >= 65) {
                return false;
            }
            o.crashAlert = static_cast<int>(code);
        } else {
            std::fprintf(stderr, "game_client: unknown option %s\n", name.c_str());
            return false;
        }
    }
    // Checked after the loop, so `--fps 30 --headless` passes in either order.
    if (o.fps != 0 && !o.headless) {
        std::fprintf(stderr, "game_client: --fps needs --headless\n");
        return false;
    }
    if (o.drawEvery != 0 && !o.headless) {
        std::fprintf(stderr, "game_client: --draw-every needs --headless\n");
        return false;
    }
    return true;
}

// The alert process a crashed desktop run becomes: the alert, then death by the same signal,
// so the exit status still names it.
[[noreturn]] void showCrashAlert(int code)
{
    // `SDL_ShowSimpleMessageBox` with a null parent needs no window of ours and blocks until the
    // alert is dismissed. A failure to show it is only reported; the signal follows anyway.
    char message[512];
    CHandleExceptionLinuxBridge::formatMessage(code, message, sizeof(message));
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, CHandleExceptionLinuxBridge::kTitle, message, nullptr) != 0) {
        std::fprintf(stderr, "game_client: the alert could not be shown: %s\n", SDL_GetError());
    }
    // Restores the default action and unblocks the signal, in case it is blocked in this process,
    // so the `raise` can end the process by that signal.
    std::signal(code, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, code);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(code);
    // Reached only if the default action did not end the process. It then exits with the shell's
    // convention for that signal, e.g. code 11 gives 139.
    _exit(128 + code);
}

std::string executablePath()
{
    char path[PATH_MAX];
    // `readlink` writes no terminating NUL, hence one byte is held back and written at `path[n]`.
    // On failure the result is empty.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        return std::string();
    }
    path[n] = '\0';
    return path;
}

// Callers join file names straight onto folders (e.g. writable + "client.conf"). "/opt/game"
// becomes "/opt/game/", a trailing slash stays as it is, and an empty string stays empty.
std::string asFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// True when SDL can open a window here.
bool windowAvailable()
{
    // On success the video subsystem stays initialised for the window set-up that follows; on
    // failure `main` runs headless.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    return true;
}

// Steady clock, so wall-clock changes do not move the script's timeline; only differences from
// `start` are used.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Registered with `SDL_AddEventWatch`, which ignores the return value. It maps window focus loss
// and gain to the application's resign and active calls.
int focusWatch(void* /*data*/, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT) {
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            AppController::applicationWillResignActive();
        } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            AppController::applicationDidBecomeActive();
        }
    }
    return 1;
}

// The end of every run: the workers stopped and the director gone before `main` returns.
int shutDown(int status)
{
    // Prints one line after shutdown naming the state of the network centre, the HTTP client and
    // the director. It returns `status` unchanged so `main` can return it directly.
    AppController::shutdown();
    std::printf("shutdown status=%d network=%s http=%s director=%s\n", status,
                CNetworkCenter::getInstance()->isConnectStarted() ? "running" : "stopped",
                extension::CCHttpClient::existingInstance() != nullptr ? "running" : "stopped",
                CCDirector::hasSharedDirector() ? "running" : "ended");
    std::fflush(stdout);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    ignoreBrokenPipe();
    // From the start: a stop request during start-up (GL set-up takes a while) is still a quit
    // with status 0. SDL then leaves these signals to us; the run's next pass answers them.
    installQuitRequestHandlers();
    Options o;
    if (!parseOptions(argc, argv, o)) {
        usage(stderr);
        return kExitUsage;
    }
    // Handled before config, GL and window set-up, so the alert process never starts the game;
    // `showCrashAlert` does not return.
    if (o.crashAlert != 0) {
        showCrashAlert(o.crashAlert);
    }
    DriverOptions driverOptions;
    driverOptions.seconds = o.seconds;
    driverOptions.hasScript = o.hasScript;
    driverOptions.shotsFolder = o.shots;
    driverOptions.haltAt = o.haltAt;
    if (o.fps != 0) {
        driverOptions.fps = o.fps;
    }
    if (o.drawEvery != 0) {
        driverOptions.drawEvery = o.drawEvery;
    }
    std::string error;
    // The script is parsed before any file or GL work, so a bad script fails quickly with status
    // 2.
    if (o.hasScript && !ClientDriver::parseScript(o.script, driverOptions.script, error)) {
        std::fprintf(stderr, "game_client: --script: %s\n", error.c_str());
        return kExitUsage;
    }
    if (!o.shots.empty()) {
        std::error_code ignored;
        // The `error_code` overload does not throw; a folder that cannot be made is left to fail
        // later when shots are written.
        std::filesystem::create_directories(o.shots, ignored);
    }

    const std::string executable = executablePath();
    // Defaults to the folder holding the executable, taken from /proc/self/exe.
    const std::string resources =
        asFolder(o.resources.empty() ? std::filesystem::path(executable).parent_path().string() : o.resources);
    CCFileUtilsLinux::setResourceRoot(resources);
    driverOptions.resourceRoot = resources;
    if (!o.writable.empty()) {
        // Owner only, as the engine makes its default folder: it holds the payment orders.
        ccMakeFolders(std::filesystem::absolute(o.writable).string());
        CCFileUtilsLinux::setWritableFolder(asFolder(std::filesystem::absolute(o.writable).string()));
    }
    // Read back from the file utils, so this is either the given folder or the engine's default
    // one.
    const std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();

    ClientConfig config;
    const std::string configPath = o.config.empty() ? writable + "client.conf" : o.config;
    // An explicit `--config` must load. The default path is loaded only when readable; otherwise a
    // default-constructed `ClientConfig` is used. Either load failure exits with status 2.
    if (!o.config.empty() || access(configPath.c_str(), R_OK) == 0) {
        if (!config.load(configPath)) {
            return kExitUsage;
        }
        std::printf("config=%s content_server=%s\n", configPath.c_str(), config.contentServer.c_str());
    }

    // Without `--headless`, a failed SDL video init also gives headless mode.
    // `driverOptions.headless` records the mode actually used.
    const bool window = !o.headless && windowAvailable();
    driverOptions.headless = !window;
    std::printf("mode=%s\n", window ? "window" : "headless");
    std::printf("writable=%s\n", writable.c_str());
    std::fflush(stdout);
    // Gets the writable folder, the executable path and the window flag; per the usage text, the
    // crash handler starts the client again with `--crash-alert`.
    CHandleExceptionLinuxBridge::prepare(writable.c_str(), executable.c_str(), window);
    // The first launch's font copy overlaps the GL set-up below.
    AppDelegate::startFontCopy();

    static AppDelegate application;
    CCDirector* director = CCDirector::sharedDirector();
    if (window) {
        CCWindowOptions windowOptions;
        windowOptions.title = "game_client";
        director->setOpenGLView(CCEGLView::createSharedWindowView(windowOptions));
        SDL_AddEventWatch(&focusWatch, nullptr);
    } else {
        // Headless needs the EGL pbuffer context; without it the run ends with status 1, not the
        // usage status.
        if (EGLHeadlessContext::shared() == nullptr) {
            std::fprintf(stderr, "game_client: headless GL unavailable: %s\n", EGLHeadlessContext::lastError().c_str());
            return 1;
        }
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight);
        // The context is made current before the director takes the view.
        view->makeCurrent();
        director->setOpenGLView(view);
    }

    // The local channel SDK is installed only when `client.conf` names an account host.
    if (!config.accountHost.empty()) {
        // The channel on this machine: the content server's channel routes.
        CLocalChannelSdk::Settings channel;
        channel.host = config.accountHost;
        channel.port = config.accountPort;
        channel.devAccount = config.devAccount;
        CChannelSdk::install(new CLocalChannelSdk(channel));
    }
    ClientDriver driver(&application, driverOptions, stdout);
    const int selfTest = signalByName(o.selfTestSignal);
    // Headless: `launch` builds the first page, then the optional self-test signal is raised, then
    // `runHeadless` drives the virtual clock and returns the status passed to `shutDown`.
    if (!window) {
        AppController::launch(&application, config);
        if (!AppDelegate::launchPageBuilt()) {
            std::printf("page 1 not built\n");
        }
        std::fflush(stdout);
        if (selfTest != 0) {
            raise(selfTest);
        }
        return shutDown(driver.runHeadless());
    }
    // The window's loop owns the frames: the script runs from its per-pass callback.
    const double start = monotonicSeconds();
    bool first = true;
    // The lambda captures `start`, `first`, `selfTest` and `driver` by reference, all locals of
    // `main`. The first pass does the page-1 check and the self-test that headless mode does
    // straight after `launch`.
    CCApplication::addTickCallback([&] {
        if (first) {
            first = false;
            if (!AppDelegate::launchPageBuilt()) {
                std::printf("page 1 not built\n");
            }
            std::fflush(stdout);
            if (selfTest != 0) {
                raise(selfTest);
            }
        }
        // `step` gets real elapsed seconds. Only a driver that has ended pushes SDL_QUIT, which
        // ends the window loop; `driver.finish()` then gives the status after `launch` returns.
        if (!driver.step(monotonicSeconds() - start) && !driver.ended()) {
            return;
        }
        if (driver.ended()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    AppController::launch(&application, config);
    return shutDown(driver.finish());
}
