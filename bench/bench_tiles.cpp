// Tile maps and PVR textures: parsing and building a 100 × 100 orthogonal map of three
// Base64 + zlib layers, one frame of it, and a 1024 × 1024 RGBA8888 PVR with mipmaps against the
// same picture as a PNG.
#include "Headless.h"
#include "ImageFixtures.h"
#include "TileFixtures.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Per-process temporary resource root with a trailing slash, filled by setUp and removed at the
// end of main.
std::string g_root;

void writeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(g_root + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool setUp()
{
    if (!startHeadlessGL()) {
        std::fprintf(stderr, "bench_tiles: no headless GL\n");
        return false;
    }
    g_root = (std::filesystem::temp_directory_path() / ("bench_tiles_" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(g_root);
    CCFileUtilsLinux::setResourceRoot(g_root);
    new HarnessApplication();
    CCDirector::sharedDirector()->setOpenGLView(freshView(640, 960));
    // Keeps the statistics display off for every frame drawScene draws below.
    CCDirector::sharedDirector()->setDisplayStats(false);

    writeFile("tiles.png", encodePng(tilesetImage()));
    writeFile("map.tmx", bigOrthoMap(100, 100));

    // The same picture twice: a PNG, and a PVR whose levels are its pixels, halved.
    const RgbaImage picture = gradientNoiseImage(1024, 1024, 11);
    writeFile("picture.png", encodePng(picture));
    // Level 0 is the picture's own 1024 × 1024 × 4 bytes. Each smaller level is appended after it,
    // filled with the byte 0x80.
    std::string levels(picture.pixels.begin(), picture.pixels.end());
    // Sizes run 512, 256, down to 1, giving ten levels; halving 1 gives 0 and ends the loop. Size
    // 512 adds 512 × 512 × 4 = 1,048,576 bytes, and size 1 is written as 2 × 2 × 4 = 16 bytes.
    for (unsigned size = 512; size >= 1; size /= 2) {
        levels += std::string(static_cast<size_t>(size < 2 ? 2 : size) * (size < 2 ? 2 : size) * 4, '\x80');
    }
    writeFile("picture.pvr", pvrV2(PvrFormat::RGBA8888, 1024, 1024, levels));
    return true;
}

void BM_ParseMap100x100(benchmark::State& state)
{
    unsigned layers = 0;
    for (auto _ : state) {
        // Pushing a pool before the parse and popping it after releases the objects the parse
        // autoreleased, so they do not pile up across iterations.
        CCPoolManager::sharedPoolManager()->push();
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("map.tmx");
        // A failed parse reports 0 layers.
        layers = info != nullptr ? info->getLayers()->count() : 0;
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["layers"] = layers;
}

void BM_BuildLayers100x100(benchmark::State& state)
{
    unsigned children = 0;
    for (auto _ : state) {
        // The parse is paused out, so only buildWithMapInfo is timed.
        state.PauseTiming();
        CCPoolManager::sharedPoolManager()->push();
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("map.tmx");
        state.ResumeTiming();
        CCTMXTiledMap* map = new CCTMXTiledMap();
        map->buildWithMapInfo(info);
        // Counts the map's children, which are reported as layers.
        children = map->getChildrenCount();
        state.PauseTiming();
        // The map made with new is released before the pool pop frees the autoreleased map info it
        // was built from.
        map->release();
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.counters["layers"] = children;
}

void BM_FrameOfMap100x100(benchmark::State& state)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = CCScene::create();
    CCTMXTiledMap* map = CCTMXTiledMap::create("map.tmx");
    scene->addChild(map);
    // runWithScene plus one drawScene before the loop keep first-frame setup out of the
    // measurement.
    director->runWithScene(scene);
    director->drawScene();
    unsigned long draws = 0;
    for (auto _ : state) {
        // g_uNumberOfDraws is a running global total. Its change across one drawScene is that
        // frame's draw calls, and the last iteration's value is reported.
        const unsigned long before = g_uNumberOfDraws;
        director->drawScene();
        draws = g_uNumberOfDraws - before;
    }
    state.counters["draw_calls"] = static_cast<double>(draws);
    state.counters["layers"] = map->getChildrenCount();
}

void addTexture(benchmark::State& state, const char* name)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    for (auto _ : state) {
        CCTexture2D* texture = cache->addImage(name);
        if (texture == nullptr) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        // Removing the texture with timing paused forces each timed addImage to load the file
        // again.
        cache->removeTextureForKey(name);
        state.ResumeTiming();
    }
}

void BM_AddPVRImage1024Mipmaps(benchmark::State& state)
{
    addTexture(state, "picture.pvr");
}

void BM_AddImagePng1024(benchmark::State& state)
{
    addTexture(state, "picture.png");
}

} // namespace

// These run in this order, after setUp has written the files.
BENCHMARK(BM_ParseMap100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayers100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOfMap100x100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddPVRImage1024Mipmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddImagePng1024)->Unit(benchmark::kMillisecond);

// setUp follows benchmark::Initialize. The temporary directory is removed without throwing after
// all benchmarks finish.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
    return 0;
}
