// libFuzzer target over the TMX reader: the input is written as a map into a resource folder
// that holds one tileset image and one external tileset, parsed with formatWithTMXFile, and
// every layer goes through the GL-free part of building: tileset choice, the rectangle of every
// tile, positions and vertex Z.
#include "TileFixtures.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

// Replaces any earlier contents of the file.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One folder per process, made on the first call, holding the tileset image and external tileset.
// Each input map is written into the same folder.
const std::string& resourceFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz_tmx_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        const std::string dir = made;
        writeFile(dir + "/tiles.png", testsupport::encodePng(testsupport::tilesetImage()));
        writeFile(dir + "/ext.tsx", testsupport::externalTileset());
        return dir;
    }();
    return folder;
}

// What the tile layer would read from the loaded texture.
CCSize imageSize(const std::string& path)
{
    // Image sizes cached by path. A failed load is cached as 0 x 0. Once 64 paths are stored,
    // further paths are measured on every call but not kept.
    static std::map<std::string, CCSize> sizes;
    auto it = sizes.find(path);
    if (it != sizes.end()) {
        return it->second;
    }
    CCSize size(0.0f, 0.0f);
    CCImage* image = new CCImage();
    if (image->initWithImageFile(path.c_str())) {
        size = CCSize(image->getWidth(), image->getHeight());
    }
    image->release();
    if (sizes.size() < 64) {
        sizes[path] = size;
    }
    return size;
}

// The sum is stored to a volatile, so the tile work below has an observable result.
volatile float g_sink = 0.0f;

void buildLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* info)
{
    unsigned int* tiles = layerInfo->getTiles();
    // The dimensions are widened to 64 bits so the product cannot wrap. For example, 70000 x 70000
    // is 4.9e9, which fits here but would wrap in 32 bits.
    const std::uint64_t width = layerInfo->widthInTiles();
    const std::uint64_t height = layerInfo->heightInTiles();
    // A layer that has a tile array must have a positive width and height and at most
    // kMaxLayerTiles tiles.
    if (tiles != nullptr && (width == 0 || height == 0 || width * height > CCTMXMapInfo::kMaxLayerTiles)) {
        std::fprintf(stderr, "fuzz_tmx: a tile array of %llu x %llu\n", static_cast<unsigned long long>(width),
                     static_cast<unsigned long long>(height));
        std::abort();
    }
    CCTMXTilesetInfo* tileset = CCTMXTiledMap::tilesetForLayer(layerInfo, info);
    // Layers without a tileset or without tiles are skipped.
    if (tileset == nullptr || tiles == nullptr) {
        return;
    }
    // The tileset's image size is taken from the real file, which rectForGID below works from.
    tileset->m_tImageSize = imageSize(tileset->m_sSourceImage);
    float sum = 0.0f;
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            // Tiles are stored row by row. For example, width 4 puts tile (1, 2) at index 1 + 4 *
            // 2 = 9.
            const unsigned int gid = tiles[x + width * y];
            // Gid 0 is an empty tile and is skipped.
            if (gid == 0) {
                continue;
            }
            const CCPoint at(static_cast<float>(x), static_cast<float>(y));
            const CCRect rect = tileset->rectForGID(gid);
            const CCPoint position = CCTMXLayer::tilePositionInPixels(info->getOrientation(), layerInfo->m_tLayerSize,
                                                                      info->getTileSize(), at);
            const int vertexZ = CCTMXLayer::automaticVertexZ(info->getOrientation(), layerInfo->m_tLayerSize, at);
            sum += rect.origin.x + rect.origin.y + position.x + position.y + static_cast<float>(vertexZ);
        }
    }
    g_sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = resourceFolder() + "/input.tmx";
    // The whole input is the map. There is no selector byte.
    writeFile(path, std::string(reinterpret_cast<const char*>(data), size));

    CCPoolManager::sharedPoolManager()->push();
    // Returns null when the map does not parse, and then no layer is built.
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str());
    if (info != nullptr) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(info->getLayers(), object)
        {
            buildLayer(static_cast<CCTMXLayerInfo*>(object), info);
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    // The full-path cache would otherwise grow with every name the inputs make up.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
