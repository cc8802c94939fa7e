// Label churn: TrueType labels re-rendered with a new Chinese text every frame, plain and
// stroked, and bitmap-font labels laid out again with and without a width.
#include "FontFixtures.h"
#include "Headless.h"

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCTextRenderer.h"
#include "textures/CCTexture2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// 200 labels, each given a new string in each of 50 frames, make 10000 timed setString calls per
// run.
constexpr int kLabels = 200;
constexpr int kFrames = 50;
// The pool keeps code points between 0x4E00 and 0x4E00+599, all of which need three UTF-8 bytes.
constexpr int kPoolChars = 600; // common ideographs the texts draw from

std::string g_root;

bool setUp()
{
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_labels: no headless GL\n");
        return false;
    }
    namespace fs = std::filesystem;
    // Per-process directory under the system temp directory, so runs at the same time do not share
    // fonts or fixtures; main removes it at exit.
    g_root = (fs::temp_directory_path() / ("bench_labels_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(g_root);
    for (const char* name : {"DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
        // Fonts are linked from the packaged resources, not copied; create_symlink throws if the
        // link already exists.
        fs::create_symlink(fs::path(PROJECT_PACKAGED_RESOURCES_DIR) / name, fs::path(g_root) / name);
    }
    if (!writeFontFixtures(g_root)) {
        std::fprintf(stderr, "bench_labels: cannot write the font fixtures\n");
        return false;
    }
    CCFileUtilsLinux::setResourceRoot(g_root);
    new HarnessApplication();
    CCDirector* director = CCDirector::sharedDirector();
    // 640 by 960 view with a 2D projection; the label grid below fits inside it.
    director->setOpenGLView(freshView(640, 960));
    director->setProjection(kCCDirectorProjection2D);
    return true;
}

// Eight ideographs, different for every call number.
std::string chineseText(long call)
{
    std::string text;
    for (long j = 0; j < 8; ++j) {
        // Call 0, j 0 gives 0x4E00; call 1, j 0 gives 0x4E07. call/600 shifts the pattern once
        // every 600 calls.
        const unsigned cp = 0x4E00u + static_cast<unsigned>((call * 7 + j * 61 + call / 600) % kPoolChars);
        // Three-byte UTF-8: the lead byte carries the top four bits and two continuation bytes
        // carry six bits each, so 0x4E00 becomes E4 B8 80.
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return text;
}

// GL textures alive, by name: Mesa hands out small names and reuses freed ones.
int glTexturesAlive()
{
    int alive = 0;
    // Checks 131072 names one at a time, so a scan is slow; it runs only outside the timed
    // setString calls.
    for (GLuint name = 1; name <= (1u << 17); ++name) {
        alive += engine::glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return alive;
}

void labelChurn(benchmark::State& state, float stroke)
{
    for (auto _ : state) {
        // Our own pool, drained at the end, so no label of this run outlives it.
        CCPoolManager::sharedPoolManager()->push();
        CCDirector* director = CCDirector::sharedDirector();
        CCScene* scene = CCScene::create();
        director->runWithScene(scene);
        director->drawScene();

        // Empty labels share the cached white texture: made first, every later texture is a label's own.
        CCSprite::create();
        // Taken after the white texture exists, so the later difference counts only textures held
        // by the labels.
        const int before = glTexturesAlive();
        std::vector<CCLabelTTF*> labels;
        for (int i = 0; i < kLabels; ++i) {
            CCLabelTTF* label = CCLabelTTF::create("", "DroidSansFallback.ttf", 24);
            if (stroke > 0) {
                label->enableStroke(ccc3(0, 0, 0), stroke);
            }
            // Grid of 10 columns 60 px apart and 20 rows 45 px apart; label 13 sits at (200, 65).
            label->setPosition(CCPoint(static_cast<float>(20 + (i % 10) * 60), static_cast<float>(20 + (i / 10) * 45)));
            scene->addChild(label);
            labels.push_back(label);
        }
        CCTextRenderer* renderer = CCTextRenderer::getInstance();
        // The renderer's counters keep growing across runs, so these baselines limit hits and
        // misses to this run.
        const unsigned long hits0 = renderer->cacheHits();
        const unsigned long misses0 = renderer->cacheMisses();

        std::vector<double> ms;
        ms.reserve(static_cast<size_t>(kLabels) * kFrames);
        long call = 0;
        double total = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (CCLabelTTF* label : labels) {
                const std::string text = chineseText(call++);
                // Only setString is timed; building the text and drawing the frame are not.
                const auto t0 = std::chrono::steady_clock::now();
                label->setString(text.c_str());
                const double d =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                ms.push_back(d);
                total += d;
            }
            director->drawScene();
        }
        // Sorted so percentiles are read by index: with 10000 samples the median is ms[5000] and
        // p95 is ms[9500].
        std::sort(ms.begin(), ms.end());
        const unsigned long hits = renderer->cacheHits() - hits0;
        const unsigned long misses = renderer->cacheMisses() - misses0;
        const int alive = glTexturesAlive() - before;

        // total is in milliseconds; 10000 calls taking 2000 ms give 5000 labels per second.
        state.counters["labels_per_s"] = static_cast<double>(ms.size()) / (total / 1000.0);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        // Reports 0 when the renderer saw no lookups, avoiding 0/0.
        state.counters["glyph_hit_rate"] = hits + misses > 0 ? static_cast<double>(hits) / (hits + misses) : 0.0;
        state.counters["textures_alive"] = alive;
        state.counters["labels"] = kLabels;
        // Children removed and the pool popped, so the labels of this iteration are released
        // before the next benchmark.
        scene->removeAllChildrenWithCleanup(true);
        CCPoolManager::sharedPoolManager()->pop();
    }
}

void BM_LabelChurn(benchmark::State& state)
{
    labelChurn(state, 0.0f);
}

void BM_LabelChurnStroke2(benchmark::State& state)
{
    labelChurn(state, 2.0f);
}

const char* const kTwenty[] = {"AbcdeFghijKlmnoPqrst", "TsrqpOnmlkJihgfEdcba"};
const char* const kTwentyWords[] = {"Abc de Fghij Klm nop", "Tsr qpOn mlk Jihg fE"};

void bmfontSetString(benchmark::State& state, float width, const char* const* texts)
{
    // Width -1 or 60 picks the unlimited or width-limited layout; every text is 20 characters,
    // matching the glyphs counter.
    CCLabelBMFont* label = CCLabelBMFont::create(texts[0], "wenzi.fnt", width, kCCTextAlignmentLeft, CCPointZero);
    if (label == nullptr) {
        // Skips this benchmark with a message instead of using a null label when the fixture font
        // does not load.
        state.SkipWithError("wenzi.fnt did not load");
        return;
    }
    // A reference of its own for the whole loop, given back by release at the end.
    label->retain();
    long i = 0;
    for (auto _ : state) {
        // ++i & 1 gives 1, 0, 1, ...; the label starts with texts[0], so every call changes its
        // string.
        label->setString(texts[++i & 1]);
    }
    state.counters["glyphs"] = 20;
    label->release();
}

void BM_BMFontSetString20(benchmark::State& state)
{
    bmfontSetString(state, -1.0f, kTwenty);
}

void BM_BMFontSetString20Width(benchmark::State& state)
{
    bmfontSetString(state, 60.0f, kTwentyWords);
}

} // namespace

// One churn run already makes 10000 setString calls and reports its own timings as counters.
BENCHMARK(BM_LabelChurn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelChurnStroke2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BMFontSetString20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BMFontSetString20Width)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Runs after Initialize has parsed the flags; with no GL or no fixtures the process returns 1
    // without running any benchmark.
    if (!setUp()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload, so a failed removal does not throw at exit.
    std::filesystem::remove_all(g_root, ec);
    return 0;
}
