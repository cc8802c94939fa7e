// Dynamic fonts: first use of a glyph (rendered, then uploaded at the next flush), a cache hit,
// and the flush of a page with 100 queued glyphs. Rich-text layout: the line flush of synthetic
// elements, a paragraph of cached glyphs and an equipment-sheet table. Headless GL; the packaged
// fonts.
#include "Headless.h"

#include "CCDirector.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichNode.h"
#include "RichFixtures.h"

#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichParser.h"

#include "dfont/dfont_manager.h"
#include "platform/CCGL.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace dfont;

namespace {

constexpr int kCjkGlyphs = 3000;
// New glyphs a frame brings before its layout flushes the font.
constexpr size_t kGlyphsPerFrame = 200;

void startOnce()
{
    static const bool started = [] {
        engine::CCFileUtilsLinux::setResourceRoot(PROJECT_PACKAGED_RESOURCES_DIR);
        std::string error;
        if (!testsupport::startHeadlessGL(&error)) {
            std::fprintf(stderr, "bench_text: headless GL unavailable: %s\n", error.c_str());
            std::exit(1);
        }
        FontFactory::instance();
        return true;
    }();
    (void)started;
}

// A catalog as the registry makes it (passes of the style, the Latin face), with no glyph yet.
std::unique_ptr<FontCatalog> freshCatalog(int size, EFontStyle style)
{
    const std::string path = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename("DroidSansFallback.ttf");
    FontInfo* font = FontInfo::create_font(ft_library(), path.c_str(), 0, size, size, 0);
    if (font == nullptr) {
        std::fprintf(stderr, "bench_text: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    add_style_passes(font, 0xFFFFFFFFu, style, 1.0f, 0xFF000000u);
    add_latin_fallback(font, 0);
    return std::make_unique<FontCatalog>(font, FontCatalog::kPageSize, FontCatalog::kPageSize, FontCatalog::kPageLimit);
}

// 3,000 distinct CJK characters the font maps, then printable ASCII.
std::vector<unsigned long> textCodes(FontCatalog& catalog)
{
    std::vector<unsigned long> codes;
    for (unsigned long code = 0x4E00; static_cast<int>(codes.size()) < kCjkGlyphs; ++code) {
        if (catalog.font()->has_char(code)) {
            codes.push_back(code);
        }
    }
    for (unsigned long code = 0x20; code < 0x7F; ++code) {
        codes.push_back(code);
    }
    return codes;
}

using Clock = std::chrono::steady_clock;

// Requires the codes in frames of 200, flushing at the end of each; the seconds taken.
double requireInFrames(FontCatalog& catalog, const std::vector<unsigned long>& codes, std::vector<GlyphSlot*>& held)
{
    const auto start = Clock::now();
    for (size_t i = 0; i < codes.size(); ++i) {
        held.push_back(catalog.require_char(codes[i]));
        if ((i + 1) % kGlyphsPerFrame == 0) {
            catalog.flush();
        }
    }
    catalog.flush();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void releaseAll(std::vector<GlyphSlot*>& held)
{
    for (GlyphSlot* slot : held) {
        if (slot != nullptr) {
            slot->release();
        }
    }
    held.clear();
}

// Reported time: microseconds per glyph, from require_char to its upload at the flush that ends
// each frame of 200 new glyphs, on pages that exist already: each iteration brings 3,000 CJK
// characters the catalog never held, into the slots of the previous iteration's released ones.
void BM_FirstUseOfAGlyph(benchmark::State& state)
{
    startOnce();
    const auto style = static_cast<EFontStyle>(state.range(0));
    auto catalog = freshCatalog(24, style);
    std::vector<unsigned long> all;
    for (unsigned long code = 0x4E00; code < 0xA000; ++code) {
        if (catalog->font()->has_char(code)) {
            all.push_back(code);
        }
    }
    std::vector<GlyphSlot*> held;
    size_t next = 0;
    auto nextCodes = [&] {
        std::vector<unsigned long> codes;
        for (int i = 0; i < kCjkGlyphs; ++i, next = (next + 1) % all.size()) {
            codes.push_back(all[next]);
        }
        return codes;
    };
    requireInFrames(*catalog, nextCodes(), held); // makes the pages
    for (auto _ : state) {
        releaseAll(held);
        const std::vector<unsigned long> codes = nextCodes();
        state.SetIterationTime(requireInFrames(*catalog, codes, held) / static_cast<double>(codes.size()));
    }
    releaseAll(held);
    state.counters["renders"] = static_cast<double>(catalog->renders());
}
BENCHMARK(BM_FirstUseOfAGlyph)
    ->ArgName("style")
    ->Arg(FONT_STYLE_NORMAL)
    ->Arg(FONT_STYLE_STROKE)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

// Reported time: as above per glyph, for 3,000 CJK characters and printable ASCII on a fresh
// catalog, so the making of its pages (1 MiB of texture each) is included.
void BM_FirstUseWithNewPages(benchmark::State& state)
{
    startOnce();
    const auto style = static_cast<EFontStyle>(state.range(0));
    std::vector<unsigned long> codes;
    for (auto _ : state) {
        auto catalog = freshCatalog(24, style);
        if (codes.empty()) {
            codes = textCodes(*catalog);
        }
        std::vector<GlyphSlot*> held;
        state.SetIterationTime(requireInFrames(*catalog, codes, held) / static_cast<double>(codes.size()));
        releaseAll(held);
    }
    state.counters["glyphs"] = static_cast<double>(codes.size());
}
BENCHMARK(BM_FirstUseWithNewPages)
    ->ArgName("style")
    ->Arg(FONT_STYLE_NORMAL)
    ->Arg(FONT_STYLE_STROKE)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

// Reported time: one require_char of a glyph already on a page, with its release.
void BM_CachedGlyph(benchmark::State& state)
{
    startOnce();
    auto catalog = freshCatalog(24, FONT_STYLE_NORMAL);
    GlyphSlot* held = catalog->require_char(0x91D1);
    catalog->flush();
    for (auto _ : state) {
        GlyphSlot* slot = catalog->require_char(0x91D1);
        benchmark::DoNotOptimize(slot);
        slot->release();
    }
    held->release();
}
BENCHMARK(BM_CachedGlyph)->Unit(benchmark::kNanosecond);

// Reported time: one flush of 100 glyphs queued on a page already in use. Each iteration renders
// 100 other characters into the slots the previous one released; they are held until after the
// flush, since a slot released at once would be the lowest free one again and take every
// character in turn. Making a page is inside the first-use figures above.
void BM_FlushOf100QueuedGlyphs(benchmark::State& state)
{
    startOnce();
    auto catalog = freshCatalog(24, FONT_STYLE_NORMAL);
    std::vector<unsigned long> codes = textCodes(*catalog);
    codes.resize(kCjkGlyphs);
    size_t next = 0;
    std::vector<GlyphSlot*> held;
    engine::ccGLResetCallCounts();
    engine::ccGLSetCallCounting(true);
    for (auto _ : state) {
        for (int queued = 0; queued < 100; ++queued, next = (next + 1) % codes.size()) {
            held.push_back(catalog->require_char(codes[next]));
        }
        const auto start = Clock::now();
        catalog->flush();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        releaseAll(held);
    }
    engine::ccGLSetCallCounting(false);
    state.counters["uploads_per_flush"] =
        static_cast<double>(engine::ccGLCallCount("glTexSubImage2D")) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FlushOf100QueuedGlyphs)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

// ---- rich-text layout ----

// Counter: the time of one line flush (appending included) per element, for elements advancing
// by 10 in a zone 600 wide. The 20,000 figure over the 2,000 one shows whether a step grows
// faster than the text.
void BM_LineFlushPerElement(benchmark::State& state)
{
    using namespace engine::extension;
    const size_t count = static_cast<size_t>(state.range(0));
    richtest::FakeRichNode node(RSize(600, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    std::vector<std::unique_ptr<richtest::SyntheticElement>> elements;
    for (size_t i = 0; i < count; ++i) {
        elements.push_back(std::make_unique<richtest::SyntheticElement>(richtest::glyphShape(10, 14, -4)));
    }
    ICompositCache* cache = compositor.getRootCache();
    for (auto _ : state) {
        compositor.getMetricsState()->pen = RPos();
        for (const auto& e : elements) {
            cache->appendElement(e.get());
        }
        RRect box = cache->flush(&compositor);
        benchmark::DoNotOptimize(box);
    }
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineFlushPerElement)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Counter: the layout of one paragraph of 2,000 distinct CJK glyphs at "Font_24" in a zone 600
// wide, per glyph; the glyphs are on their pages already (a first layout put them there).
void BM_GlyphParagraphPerGlyph(benchmark::State& state)
{
    using namespace engine::extension;
    constexpr int kGlyphs = 2000;
    startOnce();
    richtest::registerStartupFonts();
    dfont::FontCatalog* catalog = FontFactory::instance()->find_font("Font_24", false);
    if (catalog == nullptr) {
        state.SkipWithError("Font_24 is not registered");
        return;
    }
    richtest::FakeRichNode node(RSize(600, 0));
    RSimpleHTMLCompositor compositor(&node);
    REleHTMLRoot root;
    auto* paragraph = new REleHTMLP;
    paragraph->parse(nullptr, std::vector<const char*>{"style", "font: Font_24", nullptr}.data());
    root.addChildren(paragraph);
    int added = 0;
    for (unsigned long code = 0x4E00; added < kGlyphs; ++code) {
        if (catalog->font()->has_char(code)) {
            paragraph->addChildren(new REleGlyph(static_cast<unsigned>(code)));
            ++added;
        }
    }
    compositor.reset();
    compositor.composit(&root);
    for (auto _ : state) {
        compositor.reset();
        compositor.composit(&root);
        benchmark::DoNotOptimize(compositor.getRect()->size.h);
    }
    state.counters["per_glyph"] =
        benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlyphParagraphPerGlyph)->Unit(benchmark::kMicrosecond);

// ---- rich labels ----

// A director drawing into a headless view, with the start-up fonts, made once.
void startStageOnce()
{
    static const bool started = [] {
        startOnce();
        static testsupport::HarnessApplication app;
        engine::CCDirector::sharedDirector()->setOpenGLView(testsupport::freshView(640, 960));
        richtest::registerStartupFonts();
        return true;
    }();
    (void)started;
}

std::string utf8Of(unsigned long code)
{
    std::string out;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

// CJK characters of Font_24, from U+4E00 on.
std::vector<std::string> cjkCharacters(size_t count)
{
    FontCatalog* catalog = FontFactory::instance()->find_font("Font_24", false);
    std::vector<std::string> chars;
    for (unsigned long code = 0x4E00; chars.size() < count && code < 0xA000; ++code) {
        if (catalog->font()->has_char(code)) {
            chars.push_back(utf8Of(code));
        }
    }
    return chars;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[index];
}

// Reported time and counters: one setString of a different 8-character text at 24 px (its
// characters cycling through 200 already on the glyph page) and one visit of the label, which
// registers the quads and rebuilds them. Median and p95 in microseconds.
void BM_RichLabelRerender(benchmark::State& state)
{
    using namespace engine::extension;
    startStageOnce();
    const std::vector<std::string> chars = cjkCharacters(200);
    std::vector<std::string> texts;
    for (size_t first = 0; first < chars.size(); first += 8) {
        std::string text = "<font face=\"Font_24\" color=\"#FFFFFF\">";
        for (size_t i = 0; i < 8; ++i) {
            text += chars[(first + i) % chars.size()];
        }
        texts.push_back(text + "</font>");
    }
    // A page reuses the slot of a released glyph for the next new code: the 200 characters stay
    // cached only while something holds them, as the other labels of a screen do.
    std::string all = "<font face=\"Font_24\" color=\"#FFFFFF\">";
    for (const std::string& c : chars) {
        all += c;
    }
    CCHTMLLabel* holder = CCHTMLLabel::createWithString((all + "</font>").c_str(), engine::CCSize(600, 0), "Font_24");
    holder->retain();
    CCHTMLLabel* label = CCHTMLLabel::createWithString("", engine::CCSize(600, 0), "Font_24");
    label->retain();
    for (const std::string& text : texts) {
        label->setString(text.c_str());
        label->visit();
    }
    FontCatalog* cat24 = FontFactory::instance()->find_font("Font_24", false);
    const unsigned long renders0 = cat24->renders();
    std::vector<double> samples;
    size_t next = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        label->setString(texts[next].c_str());
        label->visit();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        next = (next + 1) % texts.size();
    }
    state.counters["median_us"] = percentile(samples, 0.5);
    state.counters["p95_us"] = percentile(samples, 0.95);
    // Must stay 0: a render in the loop means the characters were not cached.
    state.counters["renders"] = static_cast<double>(cat24->renders() - renders0);
    holder->release();
    label->release();
}
BENCHMARK(BM_RichLabelRerender)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Reported time: one full layout of a 2,000-character announcement in 20 paragraphs at width 600
// (glyphs already cached). Counters: microseconds per character, the label's atlases and the draw
// calls of one visit.
void BM_RichAnnouncement(benchmark::State& state)
{
    using namespace engine::extension;
    startStageOnce();
    const std::vector<std::string> chars = cjkCharacters(500);
    std::string markup;
    for (int p = 0; p < 20; ++p) {
        markup += "<p><font face=\"Font_24\" color=\"#FFFFFF\">";
        for (int i = 0; i < 100; ++i) {
            markup += chars[static_cast<size_t>(p * 100 + i) % chars.size()];
        }
        markup += "</font></p>";
    }
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), engine::CCSize(600, 0), "Font_24");
    label->retain();
    label->visit();
    for (auto _ : state) {
        label->setString(markup.c_str());
    }
    label->visit();
    engine::ccGLResetCallCounts();
    engine::ccGLSetCallCounting(true);
    label->visit();
    engine::ccGLSetCallCounting(false);
    state.counters["per_char_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2000.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["atlases"] = static_cast<double>(label->getRichNode()->getAtlases().size());
    state.counters["draw_calls"] = static_cast<double>(engine::ccGLCallCount("glDrawElements"));
    label->release();
}
BENCHMARK(BM_RichAnnouncement)->Unit(benchmark::kMillisecond);

// Reported time: one layout (parse and composit) of an equipment sheet as the pages write it: a
// table 100% wide in a label 320 points wide, one row per line, each a cell holding a "Font_24"
// line of eight characters (glyphs already cached). Arguments: 20 and 200 rows.
void BM_RichEquipmentSheet(benchmark::State& state)
{
    using namespace engine::extension;
    startStageOnce();
    const std::vector<std::string> chars = cjkCharacters(400);
    const long rows = state.range(0);
    std::string markup = "<table width=\"100%\">";
    for (long r = 0; r < rows; ++r) {
        markup += "<tr><td align=\"left\" height=\"25\" width=\"100%\"><font face=\"Font_24\" color=\"#FFFFFF\">";
        for (long i = 0; i < 6; ++i) {
            markup += chars[static_cast<size_t>(r * 6 + i) % chars.size()];
        }
        markup += "+120</font></td></tr>";
    }
    markup += "</table>";
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), engine::CCSize(320, 0), "Font_24");
    label->retain();
    label->visit();
    if (label->getContentSize().height < 25.0f * static_cast<float>(rows)) {
        state.SkipWithError("the sheet did not lay out");
    }
    for (auto _ : state) {
        label->setString(markup.c_str());
    }
    state.counters["rows"] = static_cast<double>(rows);
    label->release();
}
BENCHMARK(BM_RichEquipmentSheet)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
