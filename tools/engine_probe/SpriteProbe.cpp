/*
 * Registers the sprite scene probes and a sprite benchmark as engine_probe commands, and runs
 * them. A command parses its arguments into Options, opens a Stage (a ProbeStage on the sprites/
 * resource subfolder with a chosen projection) and dispatches by name to a scene function. That
 * function builds a scene, draws it, reads pixels or draw counters back and prints key=value
 * lines, returning 0 or 1. benchSprites instead times moving sprites over many frames.
 * runAllSpriteChecks writes fixtures to a temporary folder and runs every scene in kScenes in
 * turn, saving a PNG of each.
 */
#include "ToolNumbers.h"
#include "SpriteProbe.h"

#include "FakeClock.h"
#include "Headless.h"
#include "LayerFixtures.h"
#include "Pixels.h"
#include "ProbeStage.h"
#include "SpriteFixtures.h"

#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "label_nodes/CCLabelAtlas.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "touch_dispatcher/CCTouch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Exit code for a bad command line, kept apart from the 1 that a failed check returns.
constexpr int kExitUsage = 2;
// Upper bounds parseOptions accepts: kMaxSprites for both --sprites and --count, kMaxFrames for
// --frames.
constexpr long kMaxSprites = 100000;
constexpr long kMaxFrames = 100000;

// Scenes runAllSpriteChecks runs, in this order; runScene treats any name not matched before it as
// labelatlas.
const char* const kScenes[] = {"quadrants", "batch", "letterbox", "menu", "layers", "stats", "labelatlas"};

// Parsed options; each field keeps its default when its option is absent, so without --tap or
// --drag the menu scene taps (320, 568).
struct Options {
    std::string res;
    std::string png;
    int frameW = 640;
    int frameH = 960;
    bool projection2D = false;
    bool projectionGiven = false;
    long sprites = 1000;
    long edgeType = 2;
    long frames = 40;
    long count = 1000;
    long px = 32;
    double dt = 1.0 / 60.0;
    bool unbatched = false;
    bool dragGiven = false;
    CCPoint from = CCPoint(320, 568);
    CCPoint to = CCPoint(320, 568);
};

using toolargs::parseLong;

// Accepts "X,Y" with both parts fully consumed as finite numbers of magnitude at most 1e6:
// "320,568" gives (320, 568), while "320", "3a,5" or "3,5x" fail and leave point unchanged.
bool parsePoint(const std::string& text, CCPoint& point)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // The first number must end exactly at the comma, which rejects any text between it and the
    // comma.
    if (errno != 0 || end != text.c_str() + comma) {
        return false;
    }
    const char* yText = text.c_str() + comma + 1;
    const double y = std::strtod(yText, &end);
    if (errno != 0 || end == yText || *end != '\0' || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 ||
        std::fabs(y) > 1e6) {
        return false;
    }
    point = CCPoint(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// False (after a message) for unknown options, missing values and values out of range.
bool parseOptions(const std::vector<std::string>& args, Options& o)
{
    // --unbatched is the only option without a value; every other option consumes the next
    // argument, so "--sprites" given last fails with a message.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--unbatched") {
            o.unbatched = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "engine_probe: %s needs a value\n", a.c_str());
            return false;
        }
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--res") {
            o.res = v;
        } else if (a == "--png") {
            o.png = v;
        } else if (a == "--frame") {
            // "WxH" with each side in 1..8192, such as "640x1136"; a value without an 'x' fails.
            const size_t x = v.find('x');
            long w = 0;
            long h = 0;
            ok = x != std::string::npos && parseLong(v.substr(0, x), 1, 8192, w) &&
                 parseLong(v.substr(x + 1), 1, 8192, h);
            o.frameW = static_cast<int>(w);
            o.frameH = static_cast<int>(h);
        } else if (a == "--projection") {
            // Any value other than "2d" or "3d" fails the parse.
            ok = v == "2d" || v == "3d";
            o.projection2D = v == "2d";
            o.projectionGiven = true;
        } else if (a == "--sprites") {
            ok = parseLong(v, 1, kMaxSprites, o.sprites);
        } else if (a == "--edge-type") {
            ok = parseLong(v, 1, 4, o.edgeType);
        } else if (a == "--frames") {
            ok = parseLong(v, 1, kMaxFrames, o.frames);
        } else if (a == "--count") {
            ok = parseLong(v, 1, kMaxSprites, o.count);
        } else if (a == "--px") {
            ok = parseLong(v, 1, 1024, o.px);
        } else if (a == "--dt") {
            errno = 0;
            char* end = nullptr;
            o.dt = std::strtod(v.c_str(), &end);
            // The value must be one complete number in the range (0, 10] seconds.
            ok = errno == 0 && end != v.c_str() && *end == '\0' && o.dt > 0 && o.dt <= 10;
        } else if (a == "--tap") {
            // A tap is a drag of zero length: from and to become the same point.
            ok = parsePoint(v, o.from);
            o.to = o.from;
        } else if (a == "--drag") {
            // Splits "X,Y:X,Y" at the first colon into the start and end points.
            const size_t colon = v.find(':');
            ok = colon != std::string::npos && parsePoint(v.substr(0, colon), o.from) &&
                 parsePoint(v.substr(colon + 1), o.to);
            o.dragGiven = true;
        } else {
            std::fprintf(stderr, "engine_probe: unknown option '%s'\n", a.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "engine_probe: %s %s: bad value\n", a.c_str(), v.c_str());
            return false;
        }
    }
    return true;
}

// A headless frame of the given size with a 640 x 960 design shown whole, gone with the object.
class Stage : public ProbeStage {
public:
    Stage(const Options& o, bool projection2D) : ProbeStage(setupFor(o, projection2D)) {}

private:
    // Only resources, frame size and projection come from the options; the fake clock, the design
    // shown whole and the shader purge keep ProbeStageSetup's defaults.
    static ProbeStageSetup setupFor(const Options& o, bool projection2D)
    {
        ProbeStageSetup setup;
        setup.res = o.res;
        setup.subfolder = "sprites/";
        setup.frameW = o.frameW;
        setup.frameH = o.frameH;
        // Always sets an explicit projection, so the director's own default is never kept here.
        setup.projection = projection2D ? kCCDirectorProjection2D : kCCDirectorProjection3D;
        return setup;
    }
};

// Quarters of an image of half extents (hx, hy) centred at (cx, cy).
std::string quarters(int cx, int cy, int hx, int hy)
{
    // Samples one pixel half the half-extent from the centre in each diagonal direction:
    // quarters(80, 800, 32, 32) reads (64, 816), (96, 816), (64, 784) and (96, 784).
    return "tl=" + rgb(readPixel(cx - hx / 2, cy + hy / 2)) + " tr=" + rgb(readPixel(cx + hx / 2, cy + hy / 2)) +
           " bl=" + rgb(readPixel(cx - hx / 2, cy - hy / 2)) + " br=" + rgb(readPixel(cx + hx / 2, cy - hy / 2));
}

// Draws quadrants.png four times in a row at y 800 with different flips and rotation, plus three
// sheet frames at y 600, then prints sampled quarter colours so orientation can be compared.
int sceneQuadrants(const Options& o)
{
    // The sheet's frames must be in the shared cache before createWithSpriteFrameName looks them
    // up by name.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    CCScene* scene = CCScene::create();
    struct Look {
        const char* name;
        bool flipX;
        bool flipY;
        float rotation;
    };
    const Look looks[] = {
        {"plain", false, false, 0}, {"flipX", true, false, 0}, {"flipY", false, true, 0}, {"rot90", false, false, 90}};
    for (int i = 0; i < 4; ++i) {
        CCSprite* sprite = CCSprite::create("quadrants.png");
        if (sprite == nullptr) {
            std::printf("quadrants.png=missing\n");
            return 1;
        }
        // Centres at x 80, 200, 320 and 440, the same points quarters samples around below.
        sprite->setPosition(CCPoint(80.0f + 120.0f * i, 800));
        sprite->setFlipX(looks[i].flipX);
        sprite->setFlipY(looks[i].flipY);
        sprite->setRotation(looks[i].rotation);
        scene->addChild(sprite);
    }
    // Upright, rotated and trimmed frames of the sheet; for the rotated one isTextureRectRotated
    // is also printed.
    CCSprite* upright = CCSprite::createWithSpriteFrameName("quad.png");
    CCSprite* turned = CCSprite::createWithSpriteFrameName("quad_rot.png");
    CCSprite* trimmed = CCSprite::createWithSpriteFrameName("quad_trim.png");
    if (upright == nullptr || turned == nullptr || trimmed == nullptr) {
        std::printf("sheet=missing\n");
        return 1;
    }
    upright->setPosition(CCPoint(80, 600));
    turned->setPosition(CCPoint(200, 600));
    trimmed->setPosition(CCPoint(320, 600));
    scene->addChild(upright);
    scene->addChild(turned);
    scene->addChild(trimmed);
    Stage::draw(scene);

    for (int i = 0; i < 4; ++i) {
        std::printf("%s %s\n", looks[i].name, quarters(80 + 120 * i, 800, 32, 32).c_str());
    }
    // Half extents 24 x 16 put the samples 12 points across and 8 up or down from the centre.
    std::printf("sheet_upright %s\n", quarters(80, 600, 24, 16).c_str());
    std::printf("sheet_rotated rotated=%s %s\n", turned->isTextureRectRotated() ? "yes" : "no",
                quarters(200, 600, 24, 16).c_str());
    // The 64 x 64 box spans x 288..352 and y 568..632; the image sits 24 points in: x 312..344, y 592..624.
    std::printf("trimmed box=64x64 image_at=24,24 %s outside=%s\n", quarters(328, 608, 16, 16).c_str(),
                rgb(readPixel(300, 600)).c_str());
    return savePng(o.png) ? 0 : 1;
}

// Places o.sprites sprites twice at identical spots, once as plain children of a node and once in
// a batch node on sheet.png, draws each set alone and compares; it passes only when no colour
// channel differs by more than 1 and the batched frame took exactly one draw.
int sceneBatch(const Options& o)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    const char* names[] = {"quad.png", "quad_rot.png", "quad_trim.png"};
    // A fixed seed gives the same places on every run; both sets reuse this one list, so they
    // overlap pixel for pixel.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> xs(0, 639);
    std::uniform_int_distribution<int> ys(0, 959);
    std::vector<CCPoint> places;
    for (long i = 0; i < o.sprites; ++i) {
        places.emplace_back(static_cast<float>(xs(random)), static_cast<float>(ys(random)));
    }
    auto fill = [&](CCNode* parent) {
        for (long i = 0; i < o.sprites; ++i) {
            // Cycles through the three sheet frames and flips every seventh sprite on x, so the
            // batch must reproduce rotated, trimmed and flipped frames.
            CCSprite* sprite = CCSprite::createWithSpriteFrameName(names[i % 3]);
            if (sprite == nullptr) {
                return false;
            }
            sprite->setPosition(places[static_cast<size_t>(i)]);
            sprite->setFlipX(i % 7 == 0);
            parent->addChild(sprite);
        }
        return true;
    };
    CCScene* scene = CCScene::create();
    CCNode* alone = CCNode::create();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("sheet.png");
    // A missing frame in either set fails the scene before anything is added to it.
    if (!fill(alone) || !fill(batch)) {
        std::printf("sheet=missing\n");
        return 1;
    }
    scene->addChild(alone);
    scene->addChild(batch);

    batch->setVisible(false);
    // The first draw starts the scene; draws are counted only on the second frame.
    Stage::draw(scene);
    g_uNumberOfDraws = 0;
    Stage::draw(scene);
    const unsigned long drawsAlone = g_uNumberOfDraws;
    const Image unbatched = capture();

    batch->setVisible(true);
    alone->setVisible(false);
    g_uNumberOfDraws = 0;
    Stage::draw(scene);
    const unsigned long drawsBatched = g_uNumberOfDraws;
    const Image batched = capture();

    // Largest difference over r, g and b at any pixel; alpha is not compared.
    int maxdiff = 0;
    for (int y = 0; y < unbatched.height; ++y) {
        for (int x = 0; x < unbatched.width; ++x) {
            const RGBA a = unbatched.at(x, y);
            const RGBA b = batched.at(x, y);
            maxdiff = std::max({maxdiff, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    std::printf("maxdiff=%d\n", maxdiff);
    std::printf("draws_unbatched=%lu draws_batched=%lu capacity=%u\n", drawsAlone, drawsBatched,
                batch->getTextureAtlas()->getCapacity());
    return maxdiff <= 1 && drawsBatched == 1 ? 0 : 1;
}

// Fills the design area with one solid colour, has the director tile border.png around it with the
// chosen edge type, then reports the viewport, which way the bars run, sampled bar pixels and the
// rows showing content.
int sceneLetterbox(const Options& o)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCScene* scene = CCScene::create();
    const ccColor4B content = ccc4(40, 80, 120, 255);
    scene->addChild(CCLayerColor::create(content));
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("border.png");
    // Tests the texture rather than the node to tell whether border.png loaded.
    if (batch->getTexture() == nullptr) {
        std::printf("border.png=missing\n");
        return 1;
    }
    director->setEdgeSp(batch, static_cast<int>(o.edgeType), true);
    Stage::draw(scene);

    const CCRect vp = view->getViewPortRect();
    // Without an edge batch no border was built, so only the viewport is reported.
    if (director->getEdgeBatch() == nullptr) {
        std::printf("viewport=%d,%d,%d,%d border=none\n", static_cast<int>(vp.origin.x), static_cast<int>(vp.origin.y),
                    static_cast<int>(vp.size.width), static_cast<int>(vp.size.height));
        return savePng(o.png) ? 0 : 1;
    }
    // A viewport not starting at x 0 means bars at left and right; otherwise they lie at bottom
    // and top.
    const bool vertical = static_cast<int>(vp.origin.x) != 0;
    auto* first = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    std::printf("viewport=%d,%d,%d,%d bars=%s rotated=%s tiles_per_side=%u\n", static_cast<int>(vp.origin.x),
                static_cast<int>(vp.origin.y), static_cast<int>(vp.size.width), static_cast<int>(vp.size.height),
                vertical ? "vertical" : "horizontal", first->getRotation() != 0 ? "yes" : "no",
                batch->getChildrenCount() / 2);
    struct Probe {
        const char* where;
        int x;
        int y;
    };
    // Fixed offsets into each bar, measured from the frame's left or bottom edge or back from its
    // right or top edge.
    const std::vector<Probe> probes =
        vertical
            ? std::vector<Probe>{{"left", 3, 5},
                                 {"left", 30, 5},
                                 {"left", 30, 60},
                                 {"right", o.frameW - 4, 5},
                                 {"right", o.frameW - 28, 5}}
            : std::vector<Probe>{{"bottom", 44, 50},         {"bottom", 132, 50},         {"bottom", 44, 10},
                                 {"top", 44, o.frameH - 56}, {"top", 132, o.frameH - 56}, {"top", 44, o.frameH - 11}};
    for (const Probe& p : probes) {
        std::printf("%s %d,%d=%s\n", p.where, p.x, p.y, rgb(readPixel(p.x, p.y)).c_str());
    }
    // With horizontal bars, scans the centre column for rows exactly matching the content colour;
    // low and high stay -1 when no row matches.
    if (!vertical) {
        int low = -1;
        int high = -1;
        for (int y = 0; y < o.frameH; ++y) {
            const RGBA c = readPixel(o.frameW / 2, y);
            if (c.r == content.r && c.g == content.g && c.b == content.b) {
                low = low < 0 ? y : low;
                high = y;
            }
        }
        std::printf("content_rows=%d-%d\n", low, high);
    }
    return savePng(o.png) ? 0 : 1;
}

// Names the activated item.
class MenuTarget : public CCObject {
public:
    // Stores the sender's tag, which sceneMenu sets to the item's index 0..2; -1 means no item
    // fired.
    void fired(CCObject* sender) { activated = static_cast<CCNode*>(sender)->getTag(); }
    int activated = -1;
};

// Lays out three 100 x 100 items at x -160, 0 and 160 relative to the menu, draws once, then feeds
// one touch through the view's begin, move and end handlers and prints which item fired and where
// the touch lands.
int sceneMenu(const Options& o)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    MenuTarget target;
    CCArray* items = CCArray::create();
    const float xs[] = {-160, 0, 160};
    for (int i = 0; i < 3; ++i) {
        CCMenuItemImage* item = CCMenuItemImage::create();
        // Item i is coloured (255, 80 * i, 0), so the three items differ in green only.
        item->setNormalImage(CCLayerColor::create(ccc4(255, static_cast<GLubyte>(80 * i), 0, 255), 100, 100));
        item->setPosition(CCPoint(xs[i], 0));
        item->setTag(i);
        item->setTarget(&target, menu_selector(MenuTarget::fired));
        items->addObject(item);
    }
    CCScene* scene = CCScene::create();
    scene->addChild(CCMenu::createWithArray(items));
    // Drawing first runs the scene, so the menu is on stage before any touch arrives.
    Stage::draw(scene);

    int id = 0;
    float x = o.from.x;
    float y = o.from.y;
    view->handleTouchesBegin(1, &id, &x, &y);
    x = o.to.x;
    y = o.to.y;
    // Only a drag sends a move; a tap goes straight from begin to end at one point.
    if (o.dragGiven) {
        view->handleTouchesMove(1, &id, &x, &y);
    }
    view->handleTouchesEnd(1, &id, &x, &y);

    const char* names[] = {"item_left", "item_center", "item_right"};
    if (target.activated < 0) {
        std::printf("activated=none\n");
    } else {
        const CCRect vp = view->getViewPortRect();
        CCTouch* touch = new CCTouch();
        // Rebuilds the end point as the view does: subtract the viewport origin, divide by the
        // view scale, so x 320 with origin 0 and scale 1 stays 320; getLocation then gives it in
        // GL coordinates.
        touch->setTouchInfo(0, (o.to.x - vp.origin.x) / view->getScaleX(), (o.to.y - vp.origin.y) / view->getScaleY());
        const CCPoint at = touch->getLocation();
        touch->release();
        std::printf("activated=%s location=%.1f,%.1f\n", names[target.activated], static_cast<double>(at.x),
                    static_cast<double>(at.y));
    }
    return savePng(o.png) ? 0 : 1;
}

RGBA opaque(RGBA c)
{
    c.a = 255;
    return c;
}

// Draws the colourLayersScene fixture and samples it at the points behind the labels colour,
// opacity128 and gradient; rows 959, 0 and 480 are the top, bottom and middle of the default
// 960-high frame.
int sceneLayers(const Options& o)
{
    Stage::draw(colourLayersScene(200, 420));
    std::printf("colour=%s\n", rgb(readPixel(100, 100)).c_str());
    std::printf("opacity128=%s\n", rgb(opaque(readPixel(300, 100))).c_str());
    std::printf("gradient top=%s bottom=%s middle=%s\n", rgb(readPixel(520, 959)).c_str(),
                rgb(readPixel(520, 0)).c_str(), rgb(readPixel(520, 480)).c_str());
    return savePng(o.png) ? 0 : 1;
}

// Turns on the statistics display, runs an empty scene for o.frames frames, advancing the fake
// clock by o.dt before each, then prints the three labels and counts lit pixels outside their
// boxes.
int sceneStats(const Options& o)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setDisplayStats(true);
    CCScene* scene = CCScene::create();
    director->runWithScene(scene);
    for (long i = 0; i < o.frames; ++i) {
        // The fake clock makes each frame interval exactly dt; 0.015625 is 1/64 s, exactly
        // representable in binary.
        FakeClock::advance(o.dt);
        director->drawScene();
    }
    CCLabelAtlas* fps = director->getFPSLabel();
    if (fps == nullptr) {
        std::printf("labels=missing\n");
        return 1;
    }
    std::printf("fps=%s spf=%s draws='%s'\n", fps->getString(), director->getSPFLabel()->getString(),
                director->getDrawsLabel()->getString());
    std::printf("texture_format=%d\n", static_cast<int>(fps->getTexture()->getPixelFormat()));
    const CCRect boxes[] = {fps->boundingBox(), director->getSPFLabel()->boundingBox(),
                            director->getDrawsLabel()->boundingBox()};
    const Image frame = capture();
    long lit = 0;
    long outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const RGBA p = frame.at(x, y);
            // Pure black counts as background; any other pixel counts as lit.
            if (p.r == 0 && p.g == 0 && p.b == 0) {
                continue;
            }
            ++lit;
            bool inside = false;
            for (const CCRect& box : boxes) {
                // Tests the pixel centre (x + 0.5, y + 0.5) against each of the three label boxes.
                inside = inside || box.containsPoint(CCPoint(x + 0.5f, y + 0.5f));
            }
            outside += inside ? 0 : 1;
        }
    }
    std::printf("lit=%ld outside_lit=%ld\n", lit, outside);
    return savePng(o.png) ? 0 : 1;
}

// Builds a label from charmap.png with 12 x 32 cells whose first character is '0', shows "0123" at
// (100, 100) and samples one pixel per character.
int sceneLabelAtlas(const Options& o)
{
    CCLabelAtlas* label = CCLabelAtlas::create("0123", "charmap.png", 12, 32, '0');
    if (label == nullptr) {
        std::printf("charmap.png=missing\n");
        return 1;
    }
    label->setPosition(CCPoint(100, 100));
    CCScene* scene = CCScene::create();
    scene->addChild(label);
    Stage::draw(scene);
    std::string cells;
    for (int i = 0; i < 4; ++i) {
        // Reads x 106, 118, 130 and 142 at y 116, that is 6 points into each 12-wide cell and 16
        // up, counted from (100, 100).
        cells += (i == 0 ? "" : " ") + rgb(readPixel(106 + 12 * i, 116));
    }
    std::printf("cells=%s\n", cells.c_str());
    std::printf("content=%dx%d\n", static_cast<int>(label->getContentSize().width),
                static_cast<int>(label->getContentSize().height));
    return savePng(o.png) ? 0 : 1;
}

// CPU time used by the whole process, in seconds, from the POSIX per-process clock; only
// differences between two calls are used.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Builds o.count sprites on one px x px texture, batched unless --unbatched, moves them each
// frame, and prints wall and CPU milliseconds and draw calls per measured frame.
int benchSprites(const Options& o)
{
    const unsigned side = static_cast<unsigned>(o.px);
    // Every byte 255: an opaque white RGBA texture.
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 255);
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, side, side,
                          CCSize(static_cast<float>(side), static_cast<float>(side)));
    texture->autorelease();

    CCScene* scene = CCScene::create();
    CCNode* parent =
        o.unbatched ? CCNode::create() : static_cast<CCNode*>(CCSpriteBatchNode::createWithTexture(texture, 29));
    scene->addChild(parent);
    // A fixed seed gives the same starting places and speeds on every run.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
    std::uniform_real_distribution<float> xs(0.0f, 640.0f);
    std::uniform_real_distribution<float> ys(0.0f, 960.0f);
    struct Mover {
        CCSprite* sprite;
        float x, y, vx, vy;
    };
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(o.count));
    for (long i = 0; i < o.count; ++i) {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        Mover m{sprite, xs(random), ys(random), speed(random), speed(random)};
        sprite->setPosition(CCPoint(m.x, m.y));
        parent->addChild(sprite);
        movers.push_back(m);
    }
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(scene);
    // Adds each sprite's velocity and reverses a component once its position leaves 0..640 or
    // 0..960: x 639.5 with vx 1.5 becomes 641 and vx turns to -1.5.
    auto step = [&movers]() {
        for (Mover& m : movers) {
            m.x += m.vx;
            m.y += m.vy;
            if (m.x < 0 || m.x > 640) {
                m.vx = -m.vx;
            }
            if (m.y < 0 || m.y > 960) {
                m.vy = -m.vy;
            }
            m.sprite->setPosition(CCPoint(m.x, m.y));
        }
    };
    // Thirty unmeasured warm-up frames; glFinish waits until GL has done each frame's work, so the
    // timed loop includes it.
    for (int i = 0; i < 30; ++i) {
        step();
        director->drawScene();
        engine::glFinish();
    }
    unsigned long draws = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    for (long i = 0; i < o.frames; ++i) {
        step();
        g_uNumberOfDraws = 0;
        director->drawScene();
        engine::glFinish();
        draws += g_uNumberOfDraws;
    }
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // o.frames is at least 1 after parsing, so the averages never divide by zero.
    const double n = static_cast<double>(o.frames);
    std::printf("sprites=%ld frames=%ld wall_ms_per_frame=%.3f cpu_ms_per_frame=%.3f draws_per_frame=%.1f\n", o.count,
                o.frames, wall * 1000.0 / n, cpu * 1000.0 / n, static_cast<double>(draws) / n);
    return 0;
}

// Dispatches by scene name; labelatlas is the fallback for any name not matched above.
int runScene(const std::string& name, const Options& o)
{
    if (name == "quadrants") {
        return sceneQuadrants(o);
    }
    if (name == "batch") {
        return sceneBatch(o);
    }
    if (name == "letterbox") {
        return sceneLetterbox(o);
    }
    if (name == "menu") {
        return sceneMenu(o);
    }
    if (name == "layers") {
        return sceneLayers(o);
    }
    if (name == "stats") {
        return sceneStats(o);
    }
    return sceneLabelAtlas(o);
}

} // namespace

namespace {

// Shared body of every sprite command: parses options (exit 2 on bad usage), picks the projection,
// keeps a Stage open for the call and runs the scene or the benchmark; 1 when GL cannot start.
int runSpriteCommand(const std::string& name, bool bench, const std::vector<std::string>& args)
{
    Options o;
    if (!parseOptions(args, o)) {
        return kExitUsage;
    }
    // Pixel checks read exact points by default; the menu scene takes the projection it is given.
    bool projection2D = true;
    // Only the menu scene honours --projection, defaulting to 3D; every other scene always uses
    // 2D.
    if (name == "menu" && o.projectionGiven) {
        projection2D = o.projection2D;
    } else if (name == "menu") {
        projection2D = false;
    }
    // When frames and dt both still equal their defaults, given or not, stats steps by 1/64 s, as
    // runAllSpriteChecks does.
    if (name == "stats" && o.frames == 40 && o.dt == 1.0 / 60.0) {
        o.dt = 0.015625;
    }
    // The stage lives until this function returns, so the scene runs inside it and teardown
    // follows it.
    Stage stage(o, projection2D);
    if (!stage.ok()) {
        return 1;
    }
    return bench ? benchSprites(o) : runScene(name, o);
}

} // namespace

// Adds one "scene <name>" command per table row plus one "bench sprites" command.
void addSpriteCommands(std::vector<ProbeCommand>& commands)
{
    const struct {
        const char* scene;
        const char* options;
        const char* help;
    } scenes[] = {
        {"quadrants", "--res R [--png P]", "sprites of one texture in four quadrants"},
        {"batch", "--res R [--sprites N]", "a batch node against the same sprites unbatched"},
        {"letterbox", "--res R [--frame WxH] [--edge-type 1..4] [--png P]", "the border tiles around a design area"},
        {"menu", "[--projection 2d|3d] [--frame WxH] [--tap X,Y | --drag X,Y:X,Y]", "menu items under a touch"},
        {"layers", "[--png P]", "colour and gradient layers"},
        {"stats", "[--dt S] [--frames N] [--png P]", "the statistics labels"},
        {"labelatlas", "--res R", "a character-atlas label"},
    };
    for (const auto& scene : scenes) {
        const std::string name = scene.scene;
        // The lambda captures the name by value, since the loop's string ends with each pass.
        commands.push_back({"scene " + name, scene.options, scene.help, [name](const std::vector<std::string>& args) {
                                return runSpriteCommand(name, false, args);
                            }});
    }
    commands.push_back({"bench sprites", "--count N --frames F [--px S] [--unbatched]",
                        "moving sprites: wall and CPU time per frame",
                        [](const std::vector<std::string>& args) { return runSpriteCommand("", true, args); }});
}

// Writes the sprite fixtures into out/sprites, creating that folder first; prints the folder on
// success, or a message and 1 on failure.
int writeSpriteFixtureFiles(const std::string& out)
{
    const std::string dir = out + "/sprites";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    if (!writeSpriteFixtures(dir, &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("sprites/\n");
    return 0;
}

int runAllSpriteChecks(const std::string& out)
{
    // The process id in the folder name keeps concurrent runs from sharing fixtures.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("engine_probe_sprites_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir / "sprites", ec);
    std::string error;
    if (!writeSpriteFixtures((dir / "sprites").string(), &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    for (const char* name : kScenes) {
        Options o;
        o.res = dir.string();
        o.png = out + "/" + name + ".png";
        // Letterbox and menu get a 640 x 1136 frame, taller than the 640 x 960 design, so that
        // bars appear around it.
        if (std::strcmp(name, "letterbox") == 0 || std::strcmp(name, "menu") == 0) {
            o.frameW = 640;
            o.frameH = 1136;
        }
        if (std::strcmp(name, "stats") == 0) {
            o.dt = 0.015625;
        }
        std::printf("== scene %s\n", name);
        // Always the 2D projection here, the menu scene included; each stage ends with its loop
        // pass, before the next scene starts.
        Stage stage(o, true);
        // A stage that fails to start counts as one failure without running its scene.
        failures += !stage.ok() || runScene(name, o) != 0;
    }
    std::filesystem::remove_all(dir, ec);
    return failures == 0 ? 0 : 1;
}
