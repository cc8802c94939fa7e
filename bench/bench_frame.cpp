// Frames of 2000 sprites from one sheet at 640 x 960: self-rendered and moved every frame,
// batched and moved, batched and static. Each case runs 600 frames and reports the mean and
// the 95th percentile of drawScene's CPU time, the same under a 1 x 1 scissor (the engine's
// cost without rasterising), draw calls, GL calls and buffer maps per frame.
#include "Headless.h"
#include "SpriteFixtures.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

constexpr int kSprites = 2000;
constexpr int kFrames = 600;

// Chooses the parent node and whether the sprites move in runCase.
enum Case { kSelfMoving = 0, kBatchedMoving = 1, kBatchedStatic = 2 };

bool setUp()
{
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_frame: no headless GL\n");
        return false;
    }
    const std::string root =
        (std::filesystem::temp_directory_path() / ("bench_frame_" + std::to_string(::getpid()))).string() + "/";
    // The folder is created before the fixtures are written into it.
    std::filesystem::create_directories(root);
    if (!writeSpriteFixtures(root)) {
        return false;
    }
    CCFileUtilsLinux::setResourceRoot(root);
    CCFileUtils::purgeFileUtils();
    new HarnessApplication();
    CCEGLView* view = freshView(640, 960);
    CCDirector::sharedDirector()->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    // Loads the sheet's frames once, so createWithSpriteFrameName finds quad.png and its two
    // siblings in every case.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    ready = true;
    return true;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void runCase(benchmark::State& state, Case which, bool scissor)
{
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    const char* names[] = {"quad.png", "quad_rot.png", "quad_trim.png"};
    CCScene* scene = CCScene::create();
    // Self-rendered sprites sit under a plain node and draw one by one. The batched cases put them
    // under a batch node made from sheet.png.
    CCNode* parent =
        which == kSelfMoving ? CCNode::create() : static_cast<CCNode*>(CCSpriteBatchNode::create("sheet.png"));
    scene->addChild(parent);
    // Seed 3 is fixed, so all cases place the 2000 sprites at the same spots.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> xs(0, 640);
    std::uniform_real_distribution<float> ys(0, 960);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        // Frame names cycle by i % 3, giving 667, 667 and 666 sprites of each.
        CCSprite* s = CCSprite::createWithSpriteFrameName(names[i % 3]);
        s->setPosition(CCPoint(xs(random), ys(random)));
        parent->addChild(s);
        sprites.push_back(s);
    }
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(scene);
    // One frame is drawn before timing, so first-frame work stays out of the samples.
    director->drawScene();
    if (scissor) {
        engine::glEnable(GL_SCISSOR_TEST);
        // A 1 × 1 scissor keeps rasterising to one pixel while every GL call is still made.
        engine::glScissor(0, 0, 1, 1);
    }

    std::vector<double> times;
    unsigned long draws = 0;
    unsigned long calls = 0;
    unsigned long maps = 0;
    for (auto _ : state) {
        times.clear();
        draws = calls = maps = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (which != kBatchedStatic) {
                // dx alternates between +1 and -1, so each sprite swings between two x values
                // instead of drifting. The moves happen before the clock starts.
                const float dx = (f % 2 == 0) ? 1.0f : -1.0f;
                for (CCSprite* s : sprites) {
                    s->setPosition(CCPoint(s->getPositionX() + dx, s->getPositionY()));
                }
            }
            g_uNumberOfDraws = 0;
            ccGLResetCallCounts();
            // Counting covers drawScene only. glFinish runs after the clock stops and after
            // counting is off.
            ccGLSetCallCounting(true);
            const double start = threadCpuMs();
            director->drawScene();
            times.push_back(threadCpuMs() - start);
            ccGLSetCallCounting(false);
            engine::glFinish();
            draws += g_uNumberOfDraws;
            calls += ccGLTotalCallCount();
            maps += ccGLCallCount("glMapBufferOES");
        }
    }
    if (scissor) {
        engine::glDisable(GL_SCISSOR_TEST);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    const double n = static_cast<double>(times.size());
    state.counters["mean_ms"] = sum / n;
    // With the times sorted ascending, index n × 0.95 is 570 for 600 frames, the 571st smallest
    // time.
    state.counters["p95_ms"] = times[static_cast<size_t>(n * 0.95)];
    state.counters["draws_per_frame"] = static_cast<double>(draws) / n;
    state.counters["gl_calls_per_frame"] = static_cast<double>(calls) / n;
    state.counters["buffer_maps_per_frame"] = static_cast<double>(maps) / n;

    // Clears the sprites so the next case starts from an empty scene.
    director->getRunningScene()->removeAllChildrenWithCleanup(true);
}

void BM_SelfRenderedMoving(benchmark::State& state)
{
    // range(0) is the registered argument; a non-zero value turns the scissor on.
    runCase(state, kSelfMoving, state.range(0) != 0);
}
void BM_BatchedMoving(benchmark::State& state)
{
    runCase(state, kBatchedMoving, state.range(0) != 0);
}
void BM_BatchedStatic(benchmark::State& state)
{
    runCase(state, kBatchedStatic, state.range(0) != 0);
}

// Argument 1: the 1 x 1 scissor.
BENCHMARK(BM_SelfRenderedMoving)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
// One iteration, because runCase draws its 600 frames itself and restarts its totals on each state
// iteration.
BENCHMARK(BM_BatchedMoving)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchedStatic)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
