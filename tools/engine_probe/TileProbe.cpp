/*
 * Registers the "scene tmx" and "pvr" commands and runs them, one by one or as a whole suite over
 * generated fixtures. Each run builds a Stage over a resource folder, loads a tile map or PVR
 * file, draws it and prints key=value facts. For tile maps it also compares drawn pixels with the
 * source tileset image, read back through TilesetPixels. sceneTmx reports layer tags, tile
 * positions, vertex Z and atlas capacity, and for orthogonal maps colour mismatches and flip
 * handling; probePvr reports header facts and the colour of the smallest level. runAllTileChecks
 * writes fixtures into a per-process temporary folder, gives every map and PVR file a fresh Stage,
 * then removes the folder.
 */
#include "TileProbe.h"

#include "FakeClock.h"
#include "Headless.h"
#include "Pixels.h"
#include "ProbeStage.h"
#include "TextureStage.h"
#include "TileFixtures.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "cocoa/CCArray.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"
#include "textures/CCTexturePVR.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Collects "--name value" pairs from argv, starting at `first` and stepping two at a time. A pair
// whose first word lacks "--" is skipped whole, a trailing word without a value is ignored, and a
// repeated name keeps its last value. Example: {"--map", "a.tmx", "--png"} read from 0 gives only
// map=a.tmx.
std::map<std::string, std::string> parseOptions(int argc, char** argv, int first)
{
    std::map<std::string, std::string> options;
    for (int i = first; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) == 0) {
            options[argv[i] + 2] = argv[i + 1];
        }
    }
    return options;
}

// The value of `name`, or an empty string when it was not given; callers treat empty as absent.
std::string option(const std::map<std::string, std::string>& options, const char* name)
{
    auto it = options.find(name);
    return it != options.end() ? it->second : "";
}

// A 640 × 960 headless view in the 2D projection (points are pixels), resources in `res` +
// `subfolder`.
class Stage : public ProbeStage {
public:
    Stage(const std::string& res, const char* subfolder) : ProbeStage(setupFor(res, subfolder)) {}

private:
    // Only the folder and subfolder vary between tile checks; the other two switches are off for
    // every one of them.
    static ProbeStageSetup setupFor(const std::string& res, const char* subfolder)
    {
        ProbeStageSetup setup;
        setup.res = res;
        setup.subfolder = subfolder;
        setup.designShowAll = false;
        setup.purgeShaders = false;
        return setup;
    }
};

// Formats a point as "x,y" with %g, so (48, 16) prints "48,16".
std::string point(const CCPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The child with `tag` as a layer, or null when there is no such child or it is not a CCTMXLayer;
// callers try tags from 0 up to the child count.
CCTMXLayer* layerTagged(CCTMXTiledMap* map, int tag)
{
    return dynamic_cast<CCTMXLayer*>(map->getChildByTag(tag));
}

// The straight colour of the tileset image at the centre of a GID's rectangle.
struct TilesetPixels {
    // Images keyed by source path, each loaded once on first use and released by the destructor.
    std::map<std::string, CCImage*> images;
    ~TilesetPixels()
    {
        for (auto& entry : images) {
            entry.second->release();
        }
    }
    // Finds the tileset's image, loading it on first use, maps the fractions fx and fy into the
    // GID's rectangle, and copies the four bytes found there. It fails when the image can't load,
    // has no alpha (the 4-byte stride assumes RGBA), or the point falls outside the image.
    // Example: a 32 × 32 rectangle at (32, 0) with fx = fy = 0.5 gives pixel (48, 16), counted
    // from the image's top row.
    bool colourOf(CCTMXTilesetInfo* tileset, unsigned int gid, float fx, float fy, RGBA* out)
    {
        auto it = images.find(tileset->m_sSourceImage);
        if (it == images.end()) {
            CCImage* image = new CCImage();
            if (!image->initWithImageFile(tileset->m_sSourceImage.c_str())) {
                // A failed load is not cached, so a later call tries the file again.
                image->release();
                return false;
            }
            it = images.emplace(tileset->m_sSourceImage, image).first;
        }
        CCImage* image = it->second;
        const CCRect r = tileset->rectForGID(gid);
        const int x = static_cast<int>(r.origin.x + r.size.width * fx);
        const int y = static_cast<int>(r.origin.y + r.size.height * fy);
        if (!image->hasAlpha() || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) {
            return false;
        }
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        *out = RGBA{p[0], p[1], p[2], p[3]};
        return true;
    }
};

// Every orthogonal tile's centre against the image of the topmost layer that draws there.
int wrongColours(CCTMXTiledMap* map)
{
    // Counts tiles whose drawn centre differs from the source image; 0 means every checked tile
    // matched.
    TilesetPixels pixels;
    int wrong = 0;
    const int width = static_cast<int>(map->getMapSize().width);
    const int height = static_cast<int>(map->getMapSize().height);
    const int tileW = static_cast<int>(map->getTileSize().width);
    const int tileH = static_cast<int>(map->getTileSize().height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Layers are tried from the highest tag down, so the first layer with a non-zero tile
            // here is the one drawn on top. That layer alone decides the tile, whether or not it
            // gets checked.
            for (int tag = static_cast<int>(map->getChildrenCount()) - 1; tag >= 0; --tag) {
                CCTMXLayer* layer = layerTagged(map, tag);
                if (layer == nullptr || layer->getTiles() == nullptr || layer->getTexture() == nullptr) {
                    continue;
                }
                const unsigned int gid = layer->getTiles()[x + width * y];
                if (gid == 0) {
                    continue;
                }
                RGBA expected;
                // Only unflipped tiles whose source centre is fully opaque are compared. A flipped
                // or translucent top tile still ends the search at the break below.
                if ((gid & ~kCCFlippedMask) == 0 && pixels.colourOf(layer->getTileSet(), gid, 0.5f, 0.5f, &expected) &&
                    expected.a == 255) {
                    // Map row 0 is the top row and the readback is flipped to height - 1 - y. In a
                    // 10-row map of 32-pixel tiles, row 0 is read at y = 9 × 32 + 16 = 304.
                    const RGBA drawn = readPixel(x * tileW + tileW / 2, (height - 1 - y) * tileH + tileH / 2);
                    // Within 2 per channel counts as right.
                    wrong += drawn.near(expected, 2) ? 0 : 1;
                }
                break;
            }
        }
    }
    return wrong;
}

// Names the flip flags in the order d, h, v, joined by '+'. Diagonal plus vertical gives "d+v"; no
// flags gives an empty string.
std::string flagName(unsigned int flags)
{
    std::string name;
    if ((flags & kCCTMXTileDiagonalFlag) != 0) {
        name += "d";
    }
    if ((flags & kCCTMXTileHorizontalFlag) != 0) {
        name += name.empty() ? "h" : "+h";
    }
    if ((flags & kCCTMXTileVerticalFlag) != 0) {
        name += name.empty() ? "v" : "+v";
    }
    return name;
}

// Rotation and flip X of each diagonal flag set, and what a plain flip did to the drawn pixels.
void printFlips(CCTMXTiledMap* map)
{
    // Only the layer tagged 0 is examined; without it, or without its tiles, nothing prints.
    CCTMXLayer* layer = layerTagged(map, 0);
    if (layer == nullptr || layer->getTiles() == nullptr) {
        return;
    }
    const int width = static_cast<int>(layer->getLayerSize().width);
    const int height = static_cast<int>(layer->getLayerSize().height);
    const int tileH = static_cast<int>(map->getTileSize().height);
    const int tileW = static_cast<int>(map->getTileSize().width);
    TilesetPixels pixels;
    std::string turned;
    std::string mirrored;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned int gid = layer->getTiles()[x + width * y];
            // The bits outside kCCFlippedMask are the flip flags; tiles with none set are skipped.
            const unsigned int flags = gid & ~kCCFlippedMask;
            if (gid == 0 || flags == 0) {
                continue;
            }
            // A diagonal flag is realised through a sprite's rotation and flipX. A throwaway
            // sprite is set up the way the layer sets up its tiles, and the result is recorded as
            // name=rotation,flipX.
            if ((flags & kCCTMXTileDiagonalFlag) != 0) {
                CCSprite* sprite = CCSprite::createWithTexture(layer->getTexture());
                sprite->setTextureRect(layer->getTileSet()->rectForGID(gid));
                layer->setupTileSprite(sprite, CCPoint(static_cast<float>(x), static_cast<float>(y)), gid);
                turned += (turned.empty() ? "" : " ") + flagName(flags) + "=" +
                          std::to_string(static_cast<int>(sprite->getRotation())) + "," +
                          (sprite->isFlipX() ? "1" : "0");
                continue;
            }
            // The drawn top-left quarter against the image's quarters.
            const RGBA drawn = readPixel(x * tileW + tileW / 4, (height - 1 - y) * tileH + tileH * 3 / 4);
            RGBA topRight;
            RGBA bottomLeft;
            std::string seen = "none";
            // The image is read top-down, so (0.75, 0.25) is its top-right quarter. Seeing that in
            // the drawn top-left means a horizontal mirror, and seeing the bottom-left (0.25,
            // 0.75) means a vertical one. Anything else stays "none".
            if (pixels.colourOf(layer->getTileSet(), gid, 0.75f, 0.25f, &topRight) && drawn.near(topRight, 2)) {
                seen = "flipx";
            } else if (pixels.colourOf(layer->getTileSet(), gid, 0.25f, 0.75f, &bottomLeft) &&
                       drawn.near(bottomLeft, 2)) {
                seen = "flipy";
            }
            mirrored += (mirrored.empty() ? "" : " ") + flagName(flags) + "=" + seen;
        }
    }
    // At most two lines print: the diagonal results, then the mirror results, each only when some
    // tile produced one.
    if (!turned.empty()) {
        std::printf("%s\n", turned.c_str());
    }
    if (!mirrored.empty()) {
        std::printf("%s\n", mirrored.c_str());
    }
}

int sceneTmx(const std::string& mapName, const std::string& png)
{
    // The map is parsed twice. `info` feeds the layer rebuild and the refused-name count below;
    // `map` is what gets drawn.
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(mapName.c_str());
    CCTMXTiledMap* map = CCTMXTiledMap::create(mapName.c_str());
    // Either one failing prints "refused" and returns 1 before anything is drawn.
    if (info == nullptr || map == nullptr) {
        std::printf("refused\n");
        return 1;
    }
    // Both outlive the frames drawn below, which drain the autorelease pool.
    info->retain();
    map->retain();
    std::string tags;
    int emptyLayers = 0;
    for (unsigned int i = 0; i < map->getChildrenCount(); ++i) {
        CCTMXLayer* layer = layerTagged(map, static_cast<int>(i));
        // Tags are listed in child order, with -1 where a child is not a layer. A layer whose
        // atlas holds no quads counts as empty.
        tags += (tags.empty() ? "" : ",") + std::to_string(layer != nullptr ? layer->getTag() : -1);
        emptyLayers += layer != nullptr && layer->getTextureAtlas()->getTotalQuads() == 0 ? 1 : 0;
    }
    // The first visible layer built again without its tiles shows the initial capacity.
    unsigned int capacity = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(info->getLayers(), object)
    {
        auto* layerInfo = static_cast<CCTMXLayerInfo*>(object);
        if (!layerInfo->m_bVisible) {
            continue;
        }
        // Only the first visible layer info is tried; the loop ends there even when the rebuild
        // returns null, which leaves capacity at 0.
        CCTMXLayer* fresh = CCTMXLayer::create(CCTMXTiledMap::tilesetForLayer(layerInfo, info), layerInfo, info);
        if (fresh != nullptr) {
            // The fresh layer owns the array now, as parseLayer would arrange.
            layerInfo->m_bOwnTiles = false;
            capacity = fresh->getTextureAtlas()->getCapacity();
        }
        break;
    }

    stageShow(map);
    stageDraw();
    CCTMXLayer* first = layerTagged(map, 0);
    // What prints depends on orientation. Isometric and hexagonal maps show tile positions; any
    // other map gets the full line, the colour check and the flip lines.
    switch (map->getMapOrientation()) {
    case CCTMXOrientationIso:
        std::printf("tile(0,0)=%s vertexz(2,3)=%d\n", point(first->positionAt(CCPoint(0, 0))).c_str(),
                    first->vertexZForPos(CCPoint(2, 3)));
        break;
    case CCTMXOrientationHex:
        std::printf("tile(1,0)=%s tile(2,0)=%s\n", point(first->positionAt(CCPoint(1, 0))).c_str(),
                    point(first->positionAt(CCPoint(2, 0))).c_str());
        break;
    default: {
        const int wrong = wrongColours(map);
        std::printf("layers=%u tags=%s capacity=%u tile(2,3)=%s vertexz=%d colour=%s\n", map->getChildrenCount(),
                    tags.c_str(), capacity, first != nullptr ? point(first->positionAt(CCPoint(2, 3))).c_str() : "none",
                    first != nullptr ? first->vertexZForPos(CCPoint(2, 3)) : 0,
                    wrong == 0 ? "ok" : ("wrong(" + std::to_string(wrong) + ")").c_str());
        printFlips(map);
        break;
    }
    }
    // Printed after the orientation-specific lines, for every orientation.
    std::printf("empty_layers=%d refused_names=%u\n", emptyLayers, info->getRefusedNames());
    info->release();
    map->release();
    // From here the exit code reflects only whether the PNG was written.
    return savePng(png) ? 0 : 1;
}

// Uses the format's enum value as an index into the table; any value past the ten entries prints
// "unknown".
const char* formatName(CCTexture2DPixelFormat format)
{
    static const char* const kNames[] = {"RGBA8888", "RGB888",   "RGB565", "A8",     "I8",
                                         "AI88",     "RGBA4444", "RGB5A1", "PVRTC4", "PVRTC2"};
    const auto index = static_cast<unsigned>(format);
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "unknown";
}

// Prints the facts; false when the file was refused.
bool probePvr(const std::string& file)
{
    // Loading goes through the texture cache first; only a file the cache accepts has its header
    // parsed again below.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file.c_str());
    if (texture == nullptr) {
        std::printf("refused\n");
        return false;
    }
    const std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(file.c_str());
    unsigned long length = 0;
    // The raw bytes are unpacked into a separate CCTexturePVR to read the header. Version 2 is
    // tried before 3, and 0 means neither parser accepted the data.
    unsigned char* data = CCTexturePVR::readFileData(full.c_str(), &length);
    CCTexturePVR* pvr = new CCTexturePVR();
    const auto len = static_cast<unsigned int>(length);
    int version = 0;
    if (data != nullptr && pvr->unpackPVRv2Data(data, len)) {
        version = 2;
    } else if (data != nullptr && pvr->unpackPVRv3Data(data, len)) {
        version = 3;
    }
    std::printf("version=%d levels=%u format=%s mipmaps=%s\n", version, pvr->getNumberOfMipmaps(),
                formatName(texture->getPixelFormat()), texture->hasMipmaps() ? "yes" : "no");
    if (pvr->getNumberOfMipmaps() > 0) {
        // The offset of level 0's bytes from the start of the file buffer, taken before the buffer
        // is freed below.
        std::printf("first_level_offset=%ld\n", static_cast<long>(pvr->getMipmap(0).address - data));
    }
    pvr->release();
    delete[] data;

    // Drawn at 1 × 1 pixel: the smallest level shows.
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    // Scaling by one over the pixel width makes the sprite one point wide; a 64-pixel texture is
    // scaled by 1/64. The half-pixel position centres it on pixel (100, 100), which is then read
    // back.
    sprite->setScale(1.0f / static_cast<float>(texture->getPixelsWide()));
    sprite->setPosition(CCPoint(100.5f, 100.5f));
    stageShow(sprite);
    stageDraw();
    std::printf("small=%s\n", rgb(readPixel(100, 100)).c_str());
    // Returns true once the file has loaded, whatever the version or the pixel read.
    return true;
}

// Rebuilds an argv-style array so parseOptions can be reused. A map gets "engine_probe scene tmx
// ARGS" and a PVR file "engine_probe pvr ARGS", with options read from the first argument after
// the command words.
int runTileCommand(bool tmx, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::string words[] = {"engine_probe", tmx ? "scene" : "pvr", "tmx"};
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    // A copy of the arguments, because argv holds pointers into these strings and into `words`;
    // both live until the function returns.
    std::vector<std::string> rest(args);
    for (std::string& a : rest) {
        argv.push_back(a.data());
    }
    if (!tmx) {
        // For "pvr" the third word is dropped, so options start at index 2 instead of 3.
        argv.erase(argv.begin() + 2);
    }
    const auto options = parseOptions(static_cast<int>(argv.size()), argv.data(), tmx ? 3 : 2);
    const std::string name = option(options, tmx ? "map" : "file");
    if (name.empty()) {
        std::fprintf(stderr, "engine_probe: %s needs %s\n", tmx ? "scene tmx" : "pvr", tmx ? "--map M" : "--file F");
        // A missing map or file name is a usage error, exit code 2.
        return 2;
    }
    Stage stage(option(options, "res"), tmx ? "tmx/" : "pvr/");
    if (!stage.ok()) {
        return 1;
    }
    if (tmx) {
        return sceneTmx(name, option(options, "png"));
    }
    // The pvr command exits 0 even when the file was refused; only runAllTileChecks compares
    // against an expected outcome.
    probePvr(name);
    return 0;
}

} // namespace

void addTileCommands(std::vector<ProbeCommand>& commands)
{
    commands.push_back({"scene tmx", "--res R --map M [--png P]", "a tile map of R/tmx: layers, positions, colours",
                        [](const std::vector<std::string>& args) { return runTileCommand(true, args); }});
    commands.push_back({"pvr", "--res R --file F", "a PVR file of R/pvr: header facts, smallest level",
                        [](const std::vector<std::string>& args) { return runTileCommand(false, args); }});
}

int runAllTileChecks(const std::string& out)
{
    // A folder named after the process id keeps concurrent runs apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("engine_probe_tiles_" + std::to_string(::getpid()));
    writeTileFixtures(dir.string());
    int failures = 0;
    // Each map gets its own Stage. The PNG name drops the four characters of ".tmx", so
    // "ortho.tmx" becomes tmx_ortho.png in `out`.
    for (const char* map : {"ortho.tmx", "iso.tmx", "hex.tmx", "flips.tmx", "escape.tmx", "short.tmx"}) {
        std::printf("== scene tmx %s\n", map);
        Stage stage(dir.string(), "tmx/");
        const std::string png = out + "/tmx_" + std::string(map).substr(0, std::strlen(map) - 4) + ".png";
        // Counts as a failure when the stage did not start, the map was refused, or its PNG was
        // not written.
        failures += !stage.ok() || sceneTmx(map, png) != 0;
    }
    // Each PVR fixture paired with whether it must load; a mismatch in either direction counts as
    // a failure.
    struct Expect {
        const char* file;
        bool loads;
    } files[] = {{"levels.pvr", true},           {"levels.pvr.ccz", true},   {"levels.pvr.gz", true},
                 {"meta15.pvr", true},           {"mips40.pvr", false},      {"meta_past_end.pvr", false},
                 {"v2_len_past_end.pvr", false}, {"short_level.pvr", false}, {"any.pkm", false}};
    for (const Expect& e : files) {
        std::printf("== pvr %s\n", e.file);
        Stage stage(dir.string(), "pvr/");
        failures += !stage.ok() || probePvr(e.file) != e.loads;
    }
    std::error_code ec;
    // The error_code form of remove_all reports a failure in `ec` instead of throwing, so cleanup
    // cannot end the run.
    std::filesystem::remove_all(dir, ec);
    return failures == 0 ? 0 : 1;
}
