// Texture loading: decode + premultiply + upload against a bare decode, the 16-bit path, JPEG,
// and sprite sheets loaded the first and the second time.
#include "Headless.h"
#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Per-process temporary directory with a trailing slash. setUp makes it the resource root so the
// bare file names below resolve inside it, and main removes it.
std::string g_root;
// The encoded bytes of big.png, kept so BM_BareLibpngDecode decodes exactly what addImage reads
// from disk.
std::string g_png;

void writeFile(const std::string& name, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any benchmark reads the file.
    std::ofstream(g_root + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Must run after benchmark::Initialize and before any benchmark: GL first, then the application
// and a director view, then the files. Returns false only when headless GL cannot start.
bool setUp()
{
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_textures: no headless GL\n");
        return false;
    }
    g_root = (std::filesystem::temp_directory_path() / ("bench_textures_" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(g_root);
    CCFileUtilsLinux::setResourceRoot(g_root);
    new HarnessApplication();
    CCDirector::sharedDirector()->setOpenGLView(freshView(64, 64));

    // Gradient plus noise with varying alpha, so premultiplying has work to do.
    RgbaImage big = gradientNoiseImage(2048, 2048, 7);
    // Alpha bytes sit at every fourth index starting at 3. Each becomes 128 plus half the pixel's
    // red byte, so alpha spans 128 to 255 (red 200 gives 228), and nearly every pixel needs
    // premultiplying.
    for (std::size_t i = 3; i < big.pixels.size(); i += 4) {
        big.pixels[i] = static_cast<std::uint8_t>(128 + (big.pixels[i - 3] >> 1));
    }
    g_png = encodePng(big);
    writeFile("big.png", g_png);
    writeFile("big.jpg", encodeJpeg(gradientNoiseImage(1024, 1024, 3), 90));
    writeFile("big_sheet.png", encodePng(gradientNoiseImage(512, 64, 5)));
    writeFile("big_sheet.plist", bigSheetPlist(500));
    return true;
}

void addImage(benchmark::State& state, const char* name, CCTexture2DPixelFormat format)
{
    // The default alpha format decides the format the texture is created in. It is reset to
    // RGBA8888 at the end so later benchmarks start from that format.
    CCTexture2D::setDefaultAlphaPixelFormat(format);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    double bytes = 0;
    for (auto _ : state) {
        CCTexture2D* texture = cache->addImage(name);
        if (texture == nullptr) {
            state.SkipWithError("addImage failed");
            break;
        }
        // Size of the texture as created: 2048 × 2048 × 32 / 8 = 16,777,216 bytes for RGBA8888,
        // and half that for RGBA4444's 16 bits.
        bytes = static_cast<double>(texture->getPixelsWide()) * texture->getPixelsHigh() *
                CCTexture2D::bitsPerPixelForFormat(texture->getPixelFormat()) / 8.0;
        state.PauseTiming();
        // Removing the texture with timing paused makes the next addImage decode and upload again
        // instead of returning the cached texture.
        cache->removeTextureForKey(name);
        state.ResumeTiming();
    }
    state.counters["texture_bytes"] = bytes;
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
}

void BM_AddImagePngRgba8888(benchmark::State& state)
{
    addImage(state, "big.png", kCCTexture2DPixelFormat_RGBA8888);
}

void BM_AddImagePngRgba4444(benchmark::State& state)
{
    addImage(state, "big.png", kCCTexture2DPixelFormat_RGBA4444);
}

void BM_AddImageJpeg1024(benchmark::State& state)
{
    addImage(state, "big.jpg", kCCTexture2DPixelFormat_RGBA8888);
}

// The same PNG through libpng alone, straight into RGBA: the floor for the three above.
void BM_BareLibpngDecode(benchmark::State& state)
{
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        // The simplified libpng API needs a zeroed struct with its version set before begin_read.
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, g_png.data(), g_png.size())) {
            state.SkipWithError("png begin failed");
            break;
        }
        // The output format must be set before PNG_IMAGE_SIZE, which sizes the buffer for it: 2048
        // × 2048 × 4 bytes here. A row stride of 0 asks for packed rows.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["texture_bytes"] = static_cast<double>(pixels.size());
}

// The sheet's texture stays cached: the first call is reading the plist and making the frames.
void BM_SpriteSheetFirstLoad(benchmark::State& state)
{
    // Loading the texture once outside the loop keeps its decode out of every timed pass.
    CCTextureCache::sharedTextureCache()->addImage("big_sheet.png");
    for (auto _ : state) {
        state.PauseTiming();
        // Purging with timing paused leaves a fresh, empty frame cache, so each timed call parses
        // the plist and makes the frames again.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
        state.ResumeTiming();
        cache->addSpriteFramesWithFile("big_sheet.plist");
    }
    state.counters["frames"] = CCSpriteFrameCache::sharedSpriteFrameCache()->frameCount();
}

// A file already loaded must return at once.
void BM_SpriteSheetSecondLoad(benchmark::State& state)
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // Loads the sheet once so every timed call finds it already loaded.
    cache->addSpriteFramesWithFile("big_sheet.plist");
    for (auto _ : state) {
        cache->addSpriteFramesWithFile("big_sheet.plist");
    }
    state.counters["frames"] = cache->frameCount();
}

} // namespace

// The benchmarks run in the order they are registered here.
BENCHMARK(BM_BareLibpngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddImagePngRgba8888)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddImagePngRgba4444)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddImageJpeg1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteSheetFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteSheetSecondLoad)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Non-throwing removal of the generated files after the last benchmark.
    std::filesystem::remove_all(g_root, ec);
    return 0;
}
