// The client's start-up, idle cost and resource generation.
//   StartToFirstFrame/copy_font: a fresh writable folder, so the font is copied first.
//   StartToFirstFrame/font_kept: the folder of an earlier run, the copy kept.
//     Both time game_client --headless from the spawn to the dump printed after its first frame.
//   ParkedCpuPerWallMinute: the application in-process, its frames paced to wall time at 60 fps,
//     CPU seconds spent per wall minute (counter cpu_s_per_wall_min).
//   GenResources: gen_resources writing every packaged resource into an empty folder.
#include "AppController.h"
#include "AppDelegate.h"
#include "ClientConfig.h"
#include "ClientDriver.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/EGLHeadlessContext.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string freshFolder(const char* name)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(&pattern[0]) == nullptr) {
        return std::string();
    }
    return pattern + "/";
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
    const std::string writable = freshFolder("bench_client");
    engine::CCFileUtilsLinux::setResourceRoot(fs::path(GAME_CLIENT_PATH).parent_path().string() + "/");
    engine::CCFileUtilsLinux::setWritableFolder(writable);
    if (engine::EGLHeadlessContext::shared() == nullptr) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setFrameSize(engine::CCEGLView::kDefaultWidth, engine::CCEGLView::kDefaultHeight);
    view->makeCurrent();
    engine::CCDirector::sharedDirector()->setOpenGLView(view);
    static AppDelegate application;
    AppController::launch(&application, ClientConfig());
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
    std::error_code ignored;
    fs::remove_all(writable, ignored);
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

} // namespace

BENCHMARK_CAPTURE(StartToFirstFrame, copy_font, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(StartToFirstFrame, font_kept, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GenResources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Last: it makes this process's application, which stays.
BENCHMARK(ParkedCpuPerWallMinute)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
