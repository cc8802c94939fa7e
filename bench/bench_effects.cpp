// Effects at 640 x 960, one line per metric:
//  - 10 quad particle systems of 150 particles in gravity mode: CPU ms of one step (update of
//    every system) and of one frame's drawing, bytes uploaded per step, heap allocations per step;
//  - a draw node of 1000 rectangles: a frame without change and a frame after one more shape
//    (µs, uploads);
//  - setPercentage on a radial timer within one edge (ns each, reallocations);
//  - begin, visit of 100 sprites, end on a 512 × 512 render texture against the same sprites
//    drawn to the screen (µs).
// Targets: the particle frame under 1 ms of CPU with no allocation per step; an unchanged draw
// node uploads nothing and draws once; a radial update within one edge reallocates nothing and
// stays under 1 µs; the render-texture pass at most 1.5 × the direct one.
#include "EffectsFixtures.h"
#include "Headless.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "draw_nodes/CCDrawNode.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"

#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Runs the shared setup once per process. Later calls return true from the static flag, so all
// four benchmarks share one GL context, one fixture folder and one director. A failure leaves the
// flag false, so the next benchmark tries again and skips on its own.
bool setUp()
{
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_effects: no headless GL\n");
        return false;
    }
    // The folder name carries the process id, so two runs at once write their fixtures to
    // different folders.
    const std::string root =
        (std::filesystem::temp_directory_path() / ("bench_effects_" + std::to_string(::getpid()))).string() + "/";
    if (!writeEffectsFixtures(root)) {
        return false;
    }
    CCFileUtilsLinux::setResourceRoot(root);
    // Purged after the root is set, so the shared file utils is built anew on its next use instead
    // of keeping any earlier state.
    CCFileUtils::purgeFileUtils();
    // Created only for its constructor's effect; the pointer is not kept.
    new HarnessApplication();
    CCEGLView* view = freshView(640, 960);
    CCDirector::sharedDirector()->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    ready = true;
    return true;
}

// Reads the calling thread's CPU clock, so time the thread spends blocked, such as waiting in
// glFinish, does not count. Seconds and nanoseconds both become milliseconds: 2 s and 500000 ns
// give 2000.5.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

CCScene* freshScene()
{
    CCDirector* director = CCDirector::sharedDirector();
    // With no running scene yet, one is started and drawn once, so that getRunningScene returns it
    // below.
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(CCScene::create());
        director->drawScene();
    }
    CCScene* scene = director->getRunningScene();
    // Clearing the children gives every benchmark an empty scene, whatever the previous benchmark
    // left in it.
    scene->removeAllChildrenWithCleanup(true);
    return scene;
}

void BM_Particles(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    // A fixed seed for std::rand, so any use of it by the particle systems repeats from run to
    // run.
    std::srand(1);
    CCScene* scene = freshScene();
    std::vector<CCParticleSystemQuad*> systems;
    for (int i = 0; i < 10; ++i) {
        CCParticleSystemQuad* system = CCParticleSystemQuad::create("gravity.plist");
        system->setTotalParticles(150);
        system->setEmissionRate(150);
        // Taken off the scheduler, so the systems advance only through the explicit update calls
        // below.
        system->unscheduleUpdate();
        // Ten systems 56 apart, from x = 64 to x = 568, all at the mid height of the 960-high
        // view.
        system->setPosition(CCPoint(64.0f + 56.0f * static_cast<float>(i), 480));
        scene->addChild(system);
        systems.push_back(system);
    }
    // Fill the systems first: the steps measured carry full loads.
    for (int i = 0; i < 120; ++i) {
        for (CCParticleSystemQuad* s : systems) {
            s->update(1.0f / 60.0f);
        }
    }
    CCDirector* director = CCDirector::sharedDirector();
    constexpr int kFrames = 600;
    double updateMs = 0;
    double drawMs = 0;
    long allocations = 0;
    unsigned long uploadCalls = 0;
    for (auto _ : state) {
        // Totals restart on each state iteration, so only the last iteration's numbers reach the
        // counters.
        updateMs = drawMs = 0;
        allocations = 0;
        uploadCalls = 0;
        for (int f = 0; f < kFrames; ++f) {
            ccGLResetCallCounts();
            // Counting is on only around the update loop and is switched off before visit, so
            // uploads made while drawing are not in uploadCalls.
            ccGLSetCallCounting(true);
            const long before = allocationCount();
            const double t0 = threadCpuMs();
            for (CCParticleSystemQuad* s : systems) {
                s->update(1.0f / 60.0f);
            }
            // The update span runs from t0 to t1 and the drawing span from t1 to t2. glFinish
            // comes after t2, so waiting for the GPU is outside both.
            const double t1 = threadCpuMs();
            allocations += allocationCount() - before;
            uploadCalls += ccGLCallCount("glBufferSubData");
            ccGLSetCallCounting(false);
            scene->visit();
            const double t2 = threadCpuMs();
            engine::glFinish();
            updateMs += t1 - t0;
            drawMs += t2 - t1;
        }
    }
    (void)director;
    state.counters["update_ms_per_step"] = updateMs / kFrames;
    state.counters["draw_ms_per_frame"] = drawMs / kFrames;
    state.counters["frame_cpu_ms"] = (updateMs + drawMs) / kFrames;
    // Each counted glBufferSubData call is taken as 150 particles of 96 bytes: one call per system
    // per step gives 10 × 150 × 96 = 144000 bytes.
    state.counters["bytes_uploaded_per_step"] = static_cast<double>(uploadCalls) / kFrames * 150.0 * 96.0;
#if defined(__SANITIZE_ADDRESS__)
    state.counters["allocations_per_step"] = -1; // not counted under the address sanitizer
    (void)allocations;
#else
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / kFrames;
#endif
}

void BM_DrawNode(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCScene* scene = freshScene();
    CCDrawNode* node = CCDrawNode::create();
    for (int i = 0; i < 1000; ++i) {
        // 40 columns and 25 rows of 12 × 12 squares on a 16-pixel pitch: i = 41 lands at (16, 16),
        // and the last square, i = 999, at (624, 384).
        const float x = static_cast<float>(i % 40) * 16.0f;
        const float y = static_cast<float>(i / 40) * 16.0f;
        CCPoint corners[] = {CCPoint(x, y), CCPoint(x + 12, y), CCPoint(x + 12, y + 12), CCPoint(x, y + 12)};
        node->drawPolygon(corners, 4, ccc4f(1, 0, 0, 1), 0, ccc4f(0, 0, 0, 0));
    }
    scene->addChild(node);
    // One visit and finish before timing, so the 1000 initial shapes are uploaded outside the
    // measured frames.
    scene->visit();
    engine::glFinish();
    constexpr int kFrames = 200;
    double unchangedUs = 0;
    double changedUs = 0;
    unsigned long unchangedUploads = 0;
    unsigned long unchangedDraws = 0;
    unsigned long changedUploads = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            ccGLResetCallCounts();
            ccGLSetCallCounting(true);
            // The draw counter is reset only before the unchanged visit, so unchanged_draws holds
            // that visit's draws alone.
            g_uNumberOfDraws = 0;
            double t0 = threadCpuMs();
            scene->visit();
            unchangedUs += (threadCpuMs() - t0) * 1e3;
            // The previous frame already drew everything, so any glBufferData counted here is an
            // upload for a node that did not change.
            unchangedUploads += ccGLCallCount("glBufferData");
            unchangedDraws += g_uNumberOfDraws;
            engine::glFinish();

            // A 4 × 4 square at y = 900, above the grid's last row. One is added each frame, so
            // after 200 frames the node holds 1200 shapes.
            CCPoint corners[] = {CCPoint(0, 900), CCPoint(4, 900), CCPoint(4, 904), CCPoint(0, 904)};
            // The counts are reset between the two halves while counting stays on, so
            // changedUploads covers only the new shape and its visit.
            ccGLResetCallCounts();
            t0 = threadCpuMs();
            node->drawPolygon(corners, 4, ccc4f(0, 1, 0, 1), 0, ccc4f(0, 0, 0, 0));
            scene->visit();
            changedUs += (threadCpuMs() - t0) * 1e3;
            changedUploads += ccGLCallCount("glBufferData");
            ccGLSetCallCounting(false);
            engine::glFinish();
        }
    }
    state.counters["unchanged_frame_us"] = unchangedUs / kFrames;
    state.counters["unchanged_uploads"] = static_cast<double>(unchangedUploads) / kFrames;
    state.counters["unchanged_draws"] = static_cast<double>(unchangedDraws) / kFrames;
    state.counters["one_more_shape_frame_us"] = changedUs / kFrames;
    state.counters["one_more_shape_uploads"] = static_cast<double>(changedUploads) / kFrames;
}

void BM_RadialWithinOneEdge(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create("white.png"));
    // Retained because no parent holds the timer; it is released at the end.
    timer->retain();
    timer->setPercentage(13);
    // The vertex buffer's address after the first setPercentage. A different address after a later
    // call counts as one reallocation.
    const ccV2F_C4B_T2F* data = timer->getVertexData();
    long reallocations = 0;
    long calls = 0;
    // One start before the loop, so the time covers all 200 iterations and the loop's own
    // overhead; calls ends at 200 × 1000.
    const double t0 = threadCpuMs();
    for (auto _ : state) {
        // 13 to 24 percent: the hit stays on the right edge's upper half.
        for (int i = 0; i < 1000; ++i) {
            // i = 500 gives 13 + 500 × 0.011 = 18.5, and the largest, i = 999, gives 23.989.
            timer->setPercentage(13.0f + static_cast<float>(i % 1000) * 0.011f);
            reallocations += timer->getVertexData() != data ? 1 : 0;
            data = timer->getVertexData();
        }
        calls += 1000;
    }
    const double elapsedNs = (threadCpuMs() - t0) * 1e6;
    state.counters["ns_per_set_percentage"] = elapsedNs / static_cast<double>(calls);
    state.counters["reallocations"] = static_cast<double>(reallocations);
    timer->release();
}

void BM_RenderTexturePass(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no headless GL");
        return;
    }
    freshScene();
    // Retained, like each sprite below, because nothing parents them; all are released after the
    // counters are set.
    CCRenderTexture* rt = CCRenderTexture::create(512, 512);
    rt->retain();
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        CCSprite* s = CCSprite::create("quadrants.png");
        // A 10 × 10 grid 48 apart, from 32 to 464 on both axes, inside the 512 × 512 texture.
        s->setPosition(CCPoint(static_cast<float>(32 + (i % 10) * 48), static_cast<float>(32 + (i / 10) * 48)));
        s->retain();
        sprites.push_back(s);
    }
    constexpr int kPasses = 200;
    double rtUs = 0;
    double directUs = 0;
    for (auto _ : state) {
        for (int p = 0; p < kPasses; ++p) {
            double t0 = threadCpuMs();
            // The render-texture pass times begin, the 100 visits and end together. The direct
            // pass below times the same visits alone, so the ratio isolates the texture's cost.
            rt->begin();
            for (CCSprite* s : sprites) {
                s->visit();
            }
            rt->end();
            rtUs += (threadCpuMs() - t0) * 1e3;
            engine::glFinish();

            t0 = threadCpuMs();
            for (CCSprite* s : sprites) {
                s->visit();
            }
            directUs += (threadCpuMs() - t0) * 1e3;
            engine::glFinish();
        }
    }
    state.counters["render_texture_pass_us"] = rtUs / kPasses;
    state.counters["direct_pass_us"] = directUs / kPasses;
    // Total over total, which equals the ratio of the two means because both divide by kPasses.
    state.counters["ratio"] = rtUs / directUs;
    for (CCSprite* s : sprites) {
        s->release();
    }
    rt->release();
}

// One iteration each for the benchmarks that run fixed frame counts themselves; the radial case
// instead runs 200 iterations of 1000 calls.
BENCHMARK(BM_Particles)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadialWithinOneEdge)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTexturePass)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
