/*
 * Runs the texture checks: texture cache facts, sprite frames from a sheet, animations from a file
 * and four drawn scenes. A command collects its "--name value" options into a map. Without --res
 * it generates a fixture folder, then builds a Stage over that folder and runs the command or
 * scene. runAllTextureChecks instead writes the fixtures once and runs every check with its
 * defaults inside one shared Stage. Several checks change process-wide settings, the default pixel
 * format and the content scale factor, and set them back before returning.
 */
#include "TextureProbe.h"

#include "AtlasQuad.h"
#include "Headless.h"
#include "ImageFixtures.h"
#include "Pixels.h"
#include "ProbeStage.h"
#include "TextureFixtures.h"
#include "TextureStage.h"
#include "TileFixtures.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// "--name value" options after the command words.
std::map<std::string, std::string> parseOptions(const std::vector<std::string>& args)
{
    // Only a word starting with "--" that has a word after it is taken as an option; stray words
    // and a trailing name without a value are skipped. A repeated name keeps its last value.
    std::map<std::string, std::string> options;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            options[args[i].substr(2)] = args[i + 1];
            ++i;
        }
    }
    return options;
}

// The option's value when present, otherwise the fallback; an option given with an empty value
// stays empty.
std::string option(const std::map<std::string, std::string>& options, const char* name, const char* fallback)
{
    auto it = options.find(name);
    return it != options.end() ? it->second : fallback;
}

// A headless view, an application object and a director drawing into it; gone with the object.
class Stage : public ProbeStage {
public:
    // Everything is set up by the ProbeStage base from the settings below.
    explicit Stage(const std::string& res) : ProbeStage(setupFor(res)) {}

private:
    static ProbeStageSetup setupFor(const std::string& res)
    {
        // This stage uses no fake clock, no show-all design resolution and no shader purge, and
        // leaves projection at -1.
        ProbeStageSetup setup;
        setup.res = res;
        setup.fakeClock = false;
        setup.designShowAll = false;
        setup.projection = -1;
        setup.purgeShaders = false;
        return setup;
    }
};

// `input` (a PNG) and its WebP, TIFF and JPEG siblings drawn over blue; the last frame goes to
// `png` when one is named.
int sceneAlpha(const std::string& input, const std::string& png)
{
    // Everything before the last '.' is the base: "img/a.png" gives "img/a"; a name without a dot
    // is kept whole, so "a" gives "a.webp".
    const std::string base = input.substr(0, input.rfind('.'));
    const char* kinds[] = {"png", "webp", "tiff", "jpeg"};
    // The JPEG sibling is looked up with the ".jpg" extension, although its label is "jpeg".
    const std::string names[] = {input, base + ".webp", base + ".tiff", base + ".jpg"};
    std::string colours;
    std::string flags = "premultiplied";
    for (int i = 0; i < 4; ++i) {
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(names[i].c_str());
        if (texture == nullptr) {
            std::printf("%s=missing\n", kinds[i]);
            // The first missing image ends the scene with 1, before anything is printed for the
            // others.
            return 1;
        }
        colours += std::string(i == 0 ? "" : " ") + kinds[i] + "=" + rgb(drawOverBlue(texture));
        // Reports for each format whether its texture has premultiplied alpha, on a second line
        // after the colours.
        flags += std::string(" ") + kinds[i] + "=" + (texture->hasPremultipliedAlpha() ? "1" : "0");
    }
    std::printf("%s\n%s\n", colours.c_str(), flags.c_str());
    return savePng(png) ? 0 : 1;
}

// Loads one image under each default alpha pixel format and prints its colour drawn over blue, one
// entry per format on one line.
int sceneFormats()
{
    const struct {
        const char* name;
        CCTexture2DPixelFormat format;
    } formats[] = {{"rgba8888", kCCTexture2DPixelFormat_RGBA8888},
                   {"rgba4444", kCCTexture2DPixelFormat_RGBA4444},
                   {"rgb5a1", kCCTexture2DPixelFormat_RGB5A1}};
    std::string line;
    for (const auto& f : formats) {
        CCTexture2D::setDefaultAlphaPixelFormat(f.format);
        // The cached texture is dropped first, so addImage decodes the file again under the new
        // default format instead of returning the earlier texture.
        CCTextureCache::sharedTextureCache()->removeTextureForKey("formats/patch.png");
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("formats/patch.png");
        if (texture == nullptr) {
            std::printf("formats/patch.png missing\n");
            return 1;
        }
        line += std::string(line.empty() ? "" : " ") + f.name + "=" + rgb(drawOverBlue(texture));
    }
    // The default is set back to RGBA8888 so later loads are not left in the 16-bit format of the
    // last pass.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    std::printf("%s\n", line.c_str());
    return 0;
}

// Draws the quadrants texture through an atlas and prints the colour sampled from each corner.
int sceneQuadrants()
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("quadrants.png");
    if (texture == nullptr) {
        std::printf("quadrants.png missing\n");
        return 1;
    }
    const Quadrants q = drawQuadrants(texture);
    std::printf("tl=%s tr=%s bl=%s br=%s\n", rgb(q.tl).c_str(), rgb(q.tr).c_str(), rgb(q.bl).c_str(),
                rgb(q.br).c_str());
    return 0;
}

// Draws an atlas node of `quads` quads over a 1 x 1 white texture for `frames` frames and prints,
// per frame, the draw calls and the glMapBufferOES calls.
int sceneAtlas(unsigned quads, int frames, int touchBefore)
{
    CCTexture2D* texture = new CCTexture2D();
    const unsigned char white[4] = {255, 255, 255, 255};
    texture->initWithData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    AtlasQuad* node = AtlasQuad::create(texture, 32, 32, quads);
    // This function's reference is dropped once the node has been created with the texture.
    texture->release();
    stageShow(node);
    ccGLSetCallCounting(true);
    std::string draws;
    std::string uploads;
    for (int frame = 1; frame <= frames; ++frame) {
        // Quads are read through getQuads just before the chosen frame's draw; with frames 3 and
        // touchBefore 2 that happens before frame 2, and the default 0 never matches because
        // frames start at 1.
        if (frame == touchBefore) {
            node->getAtlas()->getQuads();
        }
        ccGLResetCallCounts();
        const unsigned long before = g_uNumberOfDraws;
        stageDraw();
        // When the counter has fallen below its earlier value, the current value is taken as the
        // frame's count rather than a negative difference.
        const unsigned long drawn = g_uNumberOfDraws >= before ? g_uNumberOfDraws - before : g_uNumberOfDraws;
        draws += (frame == 1 ? "" : ",") + std::to_string(drawn);
        uploads += (frame == 1 ? "" : ",") + std::to_string(ccGLCallCount("glMapBufferOES"));
    }
    ccGLSetCallCounting(false);
    std::printf("draws=%s uploads=%s\n", draws.c_str(), uploads.c_str());
    return 0;
}

// Prints cache facts, one per line: lookup of a file by two names, loader choice by extension,
// loads of wrong-type, missing, truncated and oversized files, a texture wider than GL allows and
// textures made from an image without a key.
int textures()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // With "cache" on the search path, "A.PNG" resolves to the same file as "cache/A.PNG", so
    // same_texture is yes when the cache keys both to one texture.
    CCFileUtils::sharedFileUtils()->addSearchPath("cache");
    CCTexture2D* upper = cache->addImage("cache/A.PNG");
    std::printf("same_texture=%s\n", upper != nullptr && cache->addImage("A.PNG") == upper ? "yes" : "no");
    std::printf("upper_PNG=%s\n", CCTextureCache::loaderForPath("cache/A.PNG"));
    std::printf("png_jpg=%s\n", CCTextureCache::loaderForPath("cache/pic.png.jpg"));
    std::printf("png_named_jpg=%s\n", cache->addImage("cache/photo.jpg") != nullptr ? "decoded" : "null");
    std::printf("missing=%s\n", cache->addImage("cache/missing.png") != nullptr ? "texture" : "null");
    std::printf("pkm=%s\n", cache->addImage("cache/tex.pkm") != nullptr ? "texture" : "null");
    std::printf("truncated=%s\n", cache->addImage("cache/truncated.png") != nullptr ? "texture" : "null");
    std::printf("huge_header=%s\n", cache->addImage("cache/huge_header.png") != nullptr ? "texture" : "refused");

    // The wide image is one pixel wider than the reported maximum: a maximum of 4096 gives a 4097
    // x 1 image.
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    const std::string wide =
        (std::filesystem::temp_directory_path() / ("engine_probe_wide_" + std::to_string(::getpid()) + ".png"))
            .string();
    {
        const std::string bytes = encodePng(solidImage(static_cast<unsigned>(maxSize) + 1, 1, 9, 9, 9));
        std::ofstream(wide, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CCTexture2D* wideTexture = cache->addImage(wide.c_str());
    std::printf("wider_than_gl=%s (max %d)\n", wideTexture != nullptr ? "texture" : "null", maxSize);
    // The temporary image is removed once its load has been tried.
    std::filesystem::remove(wide);

    CCImage* image = new CCImage();
    RgbaImage src = solidImage(2, 2, 5, 6, 7);
    std::string bytes(src.pixels.begin(), src.pixels.end());
    // A 2 x 2 raw RGBA image, 8 bits per component, built in memory.
    image->initWithImageData(&bytes[0], static_cast<int>(bytes.size()), kImageFormatRawData, 2, 2, 8);
    // Added twice with no key, so the cache cannot match the second call to the first.
    CCTexture2D* first = cache->addUIImage(image, nullptr);
    CCTexture2D* second = cache->addUIImage(image, nullptr);
    // Only the caller holds them: the cache took no reference.
    std::printf("ui_image_without_key distinct=%s cached=%s\n", first != second ? "yes" : "no",
                first->retainCount() == 1 && second->retainCount() == 1 ? "no" : "yes");
    // Released only after the retain counts have been read for the report.
    first->release();
    second->release();
    image->release();
    return 0;
}

std::string pointText(const CCPoint& p)
{
    char buffer[64];
    // %g drops trailing zeros: (0.5, 12) prints as "{0.5,12}".
    std::snprintf(buffer, sizeof(buffer), "{%g,%g}", p.x, p.y);
    return buffer;
}

std::string sizeText(const CCSize& s)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "{%g,%g}", s.width, s.height);
    return buffer;
}

std::string rectText(const CCRect& r)
{
    return "{" + pointText(r.origin) + "," + sizeText(r.size) + "}";
}

// Loads a sprite sheet at the given content scale and prints each frame's rectangles in points and
// pixels, rotation, offset and untrimmed size, plus where each alias resolves. It then loads the
// same sheet a second time and prints how many frames each load added.
int frames(const std::string& plist, float scale)
{
    CCDirector::sharedDirector()->setContentScaleFactor(scale);
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    // The plist is also read directly, so frames can be listed by the keys in the file and its
    // metadata inspected.
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fileUtils->fullPathForFilename(plist.c_str()).c_str());
    if (dict == nullptr) {
        std::printf("unreadable %s\n", plist.c_str());
    }
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictionary* metadata = dict != nullptr ? dynamic_cast<CCDictionary*>(dict->objectForKey("metadata")) : nullptr;
    const std::string texture = metadata != nullptr ? metadata->valueForKey("textureFileName")->getCString() : "";
    // A texture name that is not a plain relative name prints "refused"; loading still proceeds,
    // and the added count shows what the cache did with it.
    if (!texture.empty() && !fileUtils->isPlainRelativeName(texture)) {
        std::printf("refused\n");
    }
    unsigned before = cache->frameCount();
    cache->addSpriteFramesWithFile(plist.c_str());
    // Frames added by this load are the difference in the cache's frame count around it.
    const unsigned added = cache->frameCount() - before;

    CCDictionary* entries = dict != nullptr ? dynamic_cast<CCDictionary*>(dict->objectForKey("frames")) : nullptr;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(entries, element)
    {
        CCSpriteFrame* frame = cache->spriteFrameByName(element->getStrKey());
        if (frame == nullptr) {
            continue;
        }
        std::printf("%s rect_points=%s rect_pixels=%s rotated=%d offset=%s untrimmed=%s\n", element->getStrKey(),
                    rectText(frame->getRect()).c_str(), rectText(frame->getRectInPixels()).c_str(),
                    frame->isRotated() ? 1 : 0, pointText(frame->getOffset()).c_str(),
                    sizeText(frame->getOriginalSize()).c_str());
        CCDictionary* entry = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* aliases = entry != nullptr ? dynamic_cast<CCArray*>(entry->objectForKey("aliases")) : nullptr;
        CCObject* item = nullptr;
        CCARRAY_FOREACH(aliases, item)
        {
            if (CCString* alias = dynamic_cast<CCString*>(item)) {
                // An alias is resolved through the cache, then named by scanning every entry for
                // the one whose frame is the same object; the last such entry wins, and "null" is
                // printed when nothing matches.
                CCSpriteFrame* target = cache->spriteFrameByName(alias->getCString());
                std::string targetName = "null";
                CCDictElement* e = nullptr;
                CCDICT_FOREACH(entries, e)
                {
                    if (cache->spriteFrameByName(e->getStrKey()) == target && target != nullptr) {
                        targetName = e->getStrKey();
                    }
                }
                std::printf("alias %s -> %s\n", alias->getCString(), targetName.c_str());
            }
        }
    }
    std::printf("added=%u\n", added);
    before = cache->frameCount();
    // Loading the same sheet again shows whether repeated frames are added a second time.
    cache->addSpriteFramesWithFile(plist.c_str());
    std::printf("added=%u\n", cache->frameCount() - before);
    // The scale factor goes back to 1 so later checks run unscaled.
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
    return 0;
}

// Loads the animations through the cache, then reads the plist's "animations" keys to print each
// animation's per-frame delay units, totals, loops and restore flag; a name the cache lacks prints
// "absent".
int anims(const std::string& plist)
{
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    cache->addAnimationsWithFile(plist.c_str());
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(
        CCFileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str()).c_str());
    CCDictionary* animations =
        dict != nullptr ? dynamic_cast<CCDictionary*>(dict->objectForKey("animations")) : nullptr;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        CCAnimation* animation = cache->animationByName(element->getStrKey());
        if (animation == nullptr) {
            std::printf("%s absent\n", element->getStrKey());
            continue;
        }
        std::string units;
        CCObject* item = nullptr;
        CCARRAY_FOREACH(animation->getFrames(), item)
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), "%g", static_cast<CCAnimationFrame*>(item)->getDelayUnits());
            units += (units.empty() ? "" : ",") + std::string(buffer);
        }
        std::printf("%s frames=%u units=[%s] total_units=%g delay_per_unit=%g duration=%g loops=%u restore=%d\n",
                    element->getStrKey(), animation->getFrames()->count(), units.c_str(),
                    animation->getTotalDelayUnits(), animation->getDelayPerUnit(), animation->getDuration(),
                    animation->getLoops(), animation->getRestoreOriginalFrame() ? 1 : 0);
    }
    return 0;
}

// Maps a scene name to its function with defaults filled in; numeric options go through atoi, so
// text that is not a number counts as 0. An unknown name returns -1.
int runScene(const std::string& name, const std::map<std::string, std::string>& options)
{
    if (name == "alpha") {
        return sceneAlpha(option(options, "input", "a.png"), option(options, "png", ""));
    }
    if (name == "formats") {
        return sceneFormats();
    }
    if (name == "quadrants-atlas") {
        return sceneQuadrants();
    }
    if (name == "atlas") {
        return sceneAtlas(static_cast<unsigned>(std::atoi(option(options, "quads", "1000").c_str())),
                          std::atoi(option(options, "frames", "3").c_str()),
                          std::atoi(option(options, "touch-quads", "0").c_str()));
    }
    return -1;
}

} // namespace

namespace {

// A folder of freshly generated fixtures for the commands run without --res; gone with the object.
class GeneratedFixtures {
public:
    // The folder name carries the process id, and fixtures are written when the object is
    // constructed.
    GeneratedFixtures()
        : m_dir(std::filesystem::temp_directory_path() / ("engine_probe_fixtures_" + std::to_string(::getpid())))
    {
        writeTextureFixtures(m_dir.string());
    }
    ~GeneratedFixtures()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path() const { return m_dir.string(); }

private:
    std::filesystem::path m_dir;
};

// Runs one command or scene. When --res is absent, fixtures are generated first and used as the
// resource root. generated is declared before stage, so the stage is destroyed before the fixture
// folder it reads from is removed.
int runTextureCommand(const std::string& command, const std::string& scene, const std::vector<std::string>& args)
{
    const auto options = parseOptions(args);
    std::unique_ptr<GeneratedFixtures> generated;
    std::string res = option(options, "res", "");
    if (res.empty()) {
        generated.reset(new GeneratedFixtures());
        res = generated->path();
    }
    Stage stage(res);
    if (!stage.ok()) {
        return 1;
    }
    // A non-empty scene takes precedence; otherwise "textures" and "frames" are matched by name,
    // and any other command runs anims.
    if (!scene.empty()) {
        return runScene(scene, options);
    }
    if (command == "textures") {
        return textures();
    }
    if (command == "frames") {
        return frames(option(options, "plist", "sheets/sheet3.plist"),
                      static_cast<float>(std::atof(option(options, "scale", "1").c_str())));
    }
    return anims(option(options, "plist", "sheets/anims2.plist"));
}

} // namespace

void addTextureCommands(std::vector<ProbeCommand>& commands)
{
    const struct {
        const char* command;
        const char* scene;
        const char* options;
        const char* help;
    } entries[] = {
        {"textures", "", "[--res R]", "texture cache facts"},
        {"frames", "", "[--res R] [--plist P] [--scale S]", "sprite frames of a sheet"},
        {"anims", "", "[--res R] [--plist P]", "animations of a file"},
        {"scene", "alpha", "[--res R] [--input a.png] [--png P]",
         "an image and its WebP, TIFF and JPEG twins drawn over blue"},
        {"scene", "formats", "[--res R]", "one image under each 16- and 32-bit texture format"},
        {"scene", "quadrants-atlas", "[--res R]", "four quadrants drawn from one texture atlas"},
        {"scene", "atlas", "[--res R] [--quads N] [--frames F] [--touch-quads K]", "texture atlas uploads"},
    };
    for (const auto& e : entries) {
        const std::string command = e.command;
        const std::string scene = e.scene;
        // Commands with a scene are registered as two words, such as "scene alpha"; the rest by
        // the command alone.
        commands.push_back({scene.empty() ? command : command + " " + scene, e.options, e.help,
                            [command, scene](const std::vector<std::string>& args) {
                                return runTextureCommand(command, scene, args);
                            }});
    }
}

// Writes the texture fixtures and then the tile fixtures into `out`, printing each name returned,
// and returns 0.
int writeTextureFixtureFiles(const std::string& out)
{
    for (const std::string& name : writeTextureFixtures(out)) {
        std::printf("%s\n", name.c_str());
    }
    for (const std::string& name : writeTileFixtures(out)) {
        std::printf("%s\n", name.c_str());
    }
    return 0;
}

// Writes the fixtures once and runs every check with its defaults in one shared stage. The atlas
// runs twice, without and with a quad read before frame 2, and frames runs on two sheets: one at
// scale 2, and one whose texture name is refused.
int runAllTextureChecks()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("engine_probe_fixtures_" + std::to_string(::getpid()));
    writeTextureFixtures(dir.string());
    int failures = 0;
    {
        Stage stage(dir.string());
        if (!stage.ok()) {
            return 1;
        }
        const std::map<std::string, std::string> none;
        std::printf("== scene alpha\n");
        failures += sceneAlpha("a.png", "") != 0;
        std::printf("== scene formats\n");
        failures += sceneFormats() != 0;
        std::printf("== scene quadrants-atlas\n");
        failures += sceneQuadrants() != 0;
        std::printf("== scene atlas\n");
        failures += sceneAtlas(1000, 3, 0) != 0;
        failures += sceneAtlas(1000, 3, 2) != 0;
        std::printf("== textures\n");
        failures += textures() != 0;
        std::printf("== frames\n");
        failures += frames("sheets/sheet3.plist", 2.0f) != 0;
        failures += frames("sheets/bad_texture.plist", 1.0f) != 0;
        std::printf("== anims\n");
        failures += anims("sheets/anims2.plist") != 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // 1 if any check failed, else 0.
    return failures == 0 ? 0 : 1;
}
