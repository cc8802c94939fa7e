// The per-node draw set-up through the GL state cache, and an empty frame.
#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EGLHeadlessContext.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCApplication.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

// Minimal application whose launch reports success and whose background and foreground hooks do
// nothing; a Stage holds one for the whole run.
class BenchApplication : public CCApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct Stage {
    Stage()
    {
        // Without a headless EGL context no GL call can work, so the process exits with status 1
        // and the context's last error before any benchmark runs.
        if (EGLHeadlessContext::shared() == nullptr) {
            std::fprintf(stderr, "headless GL unavailable: %s\n", EGLHeadlessContext::lastError().c_str());
            std::exit(1);
        }
        CCDirector::sharedDirector()->setOpenGLView(CCEGLView::sharedOpenGLView());
        program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
        // One texture name, generated once and bound by every setup; no image data is ever
        // uploaded to it.
        engine::glGenTextures(1, &texture);
    }
    BenchApplication app;
    CCGLProgram* program = nullptr;
    GLuint texture = 0;
};

Stage& stage()
{
    // Built lazily by the first benchmark that calls stage(), then shared by all three, so the
    // view, program and texture are set up once per process.
    static Stage s;
    return s;
}

void setUpDraw(Stage& s)
{
    s.program->use();
    s.program->setUniformsForBuiltins();
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
    ccGLBindTexture2D(s.texture);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
}

void BM_DrawSetUpUnchanged(benchmark::State& state)
{
    Stage& s = stage();
    // Warm-up call outside the count, so the cache already holds this program, blend mode, texture
    // and attributes when counting starts.
    setUpDraw(s);
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    for (auto _ : state) {
        setUpDraw(s);
    }
    ccGLSetCallCounting(false);
    // Counted GL calls divided by iterations; for example, 3000 calls over 1000 iterations reports
    // 3.
    state.counters["gl_calls_per_setup"] =
        static_cast<double>(ccGLTotalCallCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawSetUpUnchanged);

void BM_DrawSetUpNewModelView(benchmark::State& state)
{
    Stage& s = stage();
    setUpDraw(s);
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    float x = 0.0f;
    for (auto _ : state) {
        kmGLLoadIdentity();
        // x grows by 1 each iteration, so the model-view matrix differs every time and
        // setUniformsForBuiltins sees a new matrix.
        kmGLTranslatef(x += 1.0f, 0.0f, 0.0f);
        setUpDraw(s);
    }
    ccGLSetCallCounting(false);
    state.counters["gl_calls_per_setup"] =
        static_cast<double>(ccGLTotalCallCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawSetUpNewModelView);

void BM_EmptySceneFrame(benchmark::State& state)
{
    stage();
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(CCScene::create());
    for (auto _ : state) {
        director->drawScene();
    }
    // Waits for the GL work queued by the frames, after the timed loop so it is not in the
    // measured time.
    engine::glFinish();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
