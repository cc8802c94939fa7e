/*
 * Registers four "scene" commands that each parse `--name value` pairs, reject a `--plist` path
 * holding ".." or starting with '/', set up a headless stage over a resource folder, build one
 * small scene and print facts that are compared against expected text. A scene exits 0 only when
 * every fact with an expected text matches and the PNG is then saved. runAllEffectsChecks writes
 * the fixtures into a per-process temporary folder, runs each scene plus three particle variants
 * with their own stage, and sums the failing runs. The scenes share the global draw counter, the
 * GL call counters and the bound GL state, so each resets or restores what it measures.
 */
#include "EffectsProbe.h"

#include "EffectsFixtures.h"
#include "FakeClock.h"
#include "Headless.h"
#include "Pixels.h"
#include "ProbeStage.h"
#include "TestGrid.h"
#include "ToolNumbers.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "draw_nodes/CCDrawNode.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Returned for option errors and for a `--plist` path that leaves the resource folder.
constexpr int kExitUsage = 2;

// Run in this order by runAllEffectsChecks; a name must match a branch in runScene, since any
// other name falls through to the particle scene.
const char* const kScenes[] = {"rt_progress", "drawnode", "grid", "particles"};

void usage()
{
    std::fprintf(stderr, "effects checks:\n"
                         "  scene rt_progress --res R [--frame WxH] [--size WxH] [--png rp.png]\n"
                         "  scene drawnode [--frames N] [--png d.png]\n"
                         "  scene grid [--png g.png]\n"
                         "  scene particles --res R [--plist P] [--seed S] [--frames N] [--dt S] [--total N]"
                         " [--png p.png]\n");
}

// A `frames` of 0 means the scene's own default (3 for drawnode, 60 for particles); a `total` of 0
// means the particle scene loads `plist` instead of testing a total.
struct Options {
    std::string res;
    std::string png;
    std::string plist = "embedded.plist";
    int frameW = 640;
    int frameH = 960;
    long sizeW = 64;
    long sizeH = 64;
    long frames = 0;
    long seed = 1;
    long total = 0;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
};

using toolargs::parseDouble;
using toolargs::parseLong;

// Splits "WxH" at the first 'x', each side within [minimum, 8192]; "64x32" gives 64 and 32, while
// "64" has no 'x' and fails.
bool parseSize(const std::string& v, long minimum, long& w, long& h)
{
    const size_t x = v.find('x');
    return x != std::string::npos && parseLong(v.substr(0, x), minimum, 8192, w) &&
           parseLong(v.substr(x + 1), minimum, 8192, h);
}

// False (after a message) for unknown options, missing values and values out of range.
bool parseOptions(const std::vector<std::string>& args, Options& o)
{
    // Every option takes exactly one value, so the index moves two at a time; a trailing option
    // with no value fails here.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--plist") {
            o.plist = v;
        } else if (a == "--frame") {
            // Parsed as longs and then narrowed; the 8192 bound keeps both within int.
            long w = 0;
            long h = 0;
            ok = parseSize(v, 1, w, h);
            o.frameW = static_cast<int>(w);
            o.frameH = static_cast<int>(h);
        } else if (a == "--size") {
            // A minimum of 0 lets a zero-sized render texture be requested, which sceneRtProgress
            // treats as a case of its own.
            ok = parseSize(v, 0, o.sizeW, o.sizeH);
        } else if (a == "--frames") {
            ok = parseLong(v, 1, 100000, o.frames);
        } else if (a == "--seed") {
            ok = parseLong(v, 0, 0x7fffffff, o.seed);
        } else if (a == "--total") {
            ok = parseLong(v, 0, 0x7fffffff, o.total);
        } else if (a == "--dt") {
            // The extra test rejects a step of 0, which the range alone would admit.
            ok = parseDouble(v, 0, 10, o.dt) && o.dt > 0;
            o.dtGiven = true;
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

// A headless frame with a 640 x 960 design shown whole and the 2D projection.
class Stage : public ProbeStage {
public:
    explicit Stage(const Options& o) : ProbeStage(setupFor(o)) {}

private:
    // The subfolder matches where the fixture writer puts the files (`out`/effects).
    static ProbeStageSetup setupFor(const Options& o)
    {
        ProbeStageSetup setup;
        setup.res = o.res;
        setup.subfolder = "effects/";
        setup.frameW = o.frameW;
        setup.frameH = o.frameH;
        return setup;
    }
};

// Prints a fact and counts it against the expected text; the return is 1 on a mismatch.
int fact(const std::string& text, const std::string& expected)
{
    // Always printed; an empty expected text makes the fact informational and never counted as a
    // failure.
    std::printf("%s\n", text.c_str());
    if (!expected.empty() && text != expected) {
        std::printf("probe_failed expected \"%s\"\n", expected.c_str());
        return 1;
    }
    return 0;
}

// Decimal channels as "r,g,b,a", e.g. transparent black is "0,0,0,0".
std::string rgba(const RGBA& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Any channel above 128 counts, so a grey of 128,128,128 is unlit.
bool lit(const RGBA& c)
{
    return c.r > 128 || c.g > 128 || c.b > 128;
}

// Which part of a 64 x 64 square centred at (cx, cy) is lit, in words.
std::string litPart(int cx, int cy)
{
    // 24 across: outside the middle half that a reversed bar of 50 percent leaves out.
    const bool tl = lit(readPixel(cx - 24, cy + 16));
    // Samples four points 24 across and 16 up or down from the centre, plus the centre; three
    // patterns get a name and anything else prints all five flags so a mismatch shows which points
    // differ.
    const bool tr = lit(readPixel(cx + 24, cy + 16));
    const bool bl = lit(readPixel(cx - 24, cy - 16));
    const bool br = lit(readPixel(cx + 24, cy - 16));
    const bool centre = lit(readPixel(cx, cy));
    // A radial timer at 25 percent lights only the top-right point.
    if (tr && !tl && !bl && !br) {
        return "tr";
    }
    // A forward bar at 50 percent grows from the left edge and lights both left points.
    if (tl && bl && !tr && !br) {
        return "left";
    }
    // A reversed bar at 50 percent lights the corners but not the centre.
    if (tl && tr && bl && br && !centre) {
        return "outside";
    }
    return std::string("tl=") + (tl ? "1" : "0") + ",tr=" + (tr ? "1" : "0") + ",bl=" + (bl ? "1" : "0") +
           ",br=" + (br ? "1" : "0") + ",centre=" + (centre ? "1" : "0");
}

// Reads one texel from the render texture's own framebuffer, then rebinds whatever was bound
// before so later drawing is not redirected.
RGBA texel(CCRenderTexture* rt, int x, int y)
{
    GLint old = 0;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    engine::glBindFramebuffer(GL_FRAMEBUFFER, rt->getFBO());
    GLubyte p[4] = {0, 0, 0, 0};
    engine::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    engine::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    return RGBA{p[0], p[1], p[2], p[3]};
}

// Returns null when white.png cannot be loaded; the caller checks all timers together.
CCProgressTimer* timerAt(float x, float y, CCProgressTimerType type, bool reverse, float percent)
{
    CCSprite* sprite = CCSprite::create("white.png");
    if (sprite == nullptr) {
        return nullptr;
    }
    CCProgressTimer* timer = CCProgressTimer::create(sprite);
    timer->setPosition(CCPoint(x, y));
    timer->setType(type);
    timer->setReverseProgress(reverse);
    // A change rate of (1, 0) makes bars grow horizontally only.
    timer->setBarChangeRate(CCPoint(1, 0));
    // Only the forward bar starts at the left edge (0, 0.5); the radial and the reversed bar use
    // the centre as midpoint.
    timer->setMidpoint(type == kCCProgressTimerTypeBar && !reverse ? CCPoint(0, 0.5f) : CCPoint(0.5f, 0.5f));
    timer->setPercentage(percent);
    return timer;
}

int sceneRtProgress(const Options& o)
{
    int failures = 0;
    CCRenderTexture* rt = CCRenderTexture::create(static_cast<int>(o.sizeW), static_cast<int>(o.sizeH));
    if (rt == nullptr) {
        std::printf("rt=null\n");
        // A null texture is the expected outcome for a zero width or height and a failure
        // otherwise.
        return o.sizeW == 0 || o.sizeH == 0 ? 0 : 1;
    }
    CCSprite* quadrants = CCSprite::create("quadrants.png");
    if (quadrants == nullptr) {
        std::printf("quadrants.png=missing\n");
        return 1;
    }
    // Centres the sprite in the default 64 x 64 texture.
    quadrants->setPosition(CCPoint(32, 32));

    CCScene* scene = CCScene::create();
    Stage::draw(scene);

    // Compared with the binding after end() to check that the render texture puts the framebuffer
    // back.
    GLint fboBefore = 0;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);
    rt->begin();
    quadrants->visit();
    rt->end();
    GLint viewport[4] = {0, 0, 0, 0};
    engine::glGetIntegerv(GL_VIEWPORT, viewport);
    GLint fboAfter = -1;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);

    // Never drawn into, so its texel must read transparent black.
    CCRenderTexture* unused = CCRenderTexture::create(16, 16);
    rt->setPosition(CCPoint(100, 800));
    scene->addChild(rt);
    CCProgressTimer* radial = timerAt(250, 800, kCCProgressTimerTypeRadial, false, 25);
    CCProgressTimer* bar = timerAt(400, 800, kCCProgressTimerTypeBar, false, 50);
    CCProgressTimer* reverseBar = timerAt(550, 800, kCCProgressTimerTypeBar, true, 50);
    if (unused == nullptr || radial == nullptr || bar == nullptr || reverseBar == nullptr) {
        std::printf("white.png=missing\n");
        return 1;
    }
    scene->addChild(radial);
    scene->addChild(bar);
    scene->addChild(reverseBar);
    Stage::draw(scene);

    // Design points to frame pixels: the design is shown whole and centred.
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    const CCRect area = view->getViewPortRect();
    // Maps a design point plus a pixel offset to a frame pixel: origin + design × scale + offset;
    // at scale 1 and origin 0, (100, 800) with offset (-16, 16) reads pixel (84, 816).
    const auto px = [&](float x, float y, float dx, float dy) {
        return readPixel(static_cast<int>(area.origin.x + x * sx + dx), static_cast<int>(area.origin.y + y * sy + dy));
    };
    const auto part = [&](float x, float y) {
        return litPart(static_cast<int>(area.origin.x + x * sx), static_cast<int>(area.origin.y + y * sy));
    };
    // The colour and shape checks only have expected text at scale 1, where the fixed pixel
    // offsets land inside each 64-point quad.
    const bool oneToOne = sx == 1.0f && sy == 1.0f;
    std::string rtText = "rt tl=" + rgb(px(100, 800, -16, 16)) + " tr=" + rgb(px(100, 800, 16, 16)) +
                         " bl=" + rgb(px(100, 800, -16, -16)) + " br=" + rgb(px(100, 800, 16, -16));
    failures += fact(rtText, oneToOne ? "rt tl=255,0,0 tr=0,255,0 bl=0,0,255 br=255,255,255" : "");
    failures += fact("rt_unused=" + rgba(texel(unused, 8, 8)), "rt_unused=0,0,0,0");
    if (oneToOne) {
        failures += fact("radial25 lit=" + part(250, 800), "radial25 lit=tr");
        failures += fact("bar50 lit=" + part(400, 800), "bar50 lit=left");
        failures += fact("reverse_bar lit=" + part(550, 800), "reverse_bar lit=outside");
    }

    // Each timer is drawn alone with the counter reset, so each count covers only that timer; the
    // expected text is one draw for the radial and two for the reversed bar.
    scene->removeAllChildren();
    scene->addChild(radial);
    g_uNumberOfDraws = 0;
    Stage::draw(scene);
    const unsigned long radialDraws = g_uNumberOfDraws;
    scene->removeAllChildren();
    scene->addChild(reverseBar);
    g_uNumberOfDraws = 0;
    Stage::draw(scene);
    const unsigned long reverseDraws = g_uNumberOfDraws;
    failures += fact("draws radial=" + std::to_string(radialDraws) + " reverse_bar=" + std::to_string(reverseDraws),
                     "draws radial=1 reverse_bar=2");

    char viewportText[128];
    std::snprintf(viewportText, sizeof viewportText, "viewport_after_end=%d,%d,%d,%d framebuffer_after_end=%d",
                  viewport[0], viewport[1], viewport[2], viewport[3], fboAfter);
    // Printed with no expected text; only the framebuffer part is checked, on the next line.
    failures += fact(viewportText, "");
    failures += fboAfter == fboBefore ? 0 : 1;

    // The last frame shows all four nodes again, so the PNG holds the whole scene.
    scene->removeAllChildren();
    scene->addChild(rt);
    scene->addChild(radial);
    scene->addChild(bar);
    scene->addChild(reverseBar);
    Stage::draw(scene);
    // Short-circuit: the PNG is only written when every fact held.
    return failures == 0 && savePng(o.png) ? 0 : 1;
}

int sceneDrawNode(const Options& o)
{
    CCDrawNode* node = CCDrawNode::create();
    CCPoint corners[] = {CCPoint(100, 100), CCPoint(200, 100), CCPoint(200, 200), CCPoint(100, 200)};
    node->drawPolygon(corners, 4, ccc4f(1, 0, 0, 1), 0, ccc4f(0, 0, 0, 0));
    CCScene* scene = CCScene::create();
    scene->addChild(node);

    std::string draws;
    std::string uploads;
    // The expected counts below are only given for the default three frames.
    const long frames = o.frames > 0 ? o.frames : 3;
    for (long i = 0; i < frames; ++i) {
        // Counting is reset and switched on around the draw only, so each entry in `uploads` is
        // that frame's glBufferData calls; "1,0,0" means the buffer is uploaded on the first frame
        // and not again.
        ccGLResetCallCounts();
        ccGLSetCallCounting(true);
        g_uNumberOfDraws = 0;
        Stage::draw(scene);
        ccGLSetCallCounting(false);
        draws += (i == 0 ? "" : ",") + std::to_string(g_uNumberOfDraws);
        uploads += (i == 0 ? "" : ",") + std::to_string(ccGLCallCount("glBufferData"));
    }
    int failures = 0;
    const std::string counts =
        "vertices=" + std::to_string(node->getBufferCount()) + " draws=" + draws + " uploads=" + uploads;
    failures += fact(counts, frames == 3 ? "vertices=30 draws=1,1,1 uploads=1,0,0" : "");
    // The square's left edge is at x = 100, so 101 is just inside and 98 just outside; these are
    // frame pixels, checked only for the default 640 x 960 frame, where the design maps one to
    // one.
    failures += fact("centre=" + rgb(readPixel(150, 150)) + " inside=" + rgb(readPixel(101, 150)) +
                         " outside=" + rgb(readPixel(98, 150)),
                     o.frameW == 640 && o.frameH == 960 ? "centre=255,0,0 inside=255,0,0 outside=0,0,0" : "");
    return failures == 0 && savePng(o.png) ? 0 : 1;
}

int sceneGrid(const Options& o)
{
    CCScene* scene = CCScene::create();
    CCNode* holder = CCNode::create();
    CCDrawNode* square = CCDrawNode::create();
    CCPoint corners[] = {CCPoint(200, 400), CCPoint(440, 400), CCPoint(440, 560), CCPoint(200, 560)};
    square->drawPolygon(corners, 4, ccc4f(1, 1, 1, 1), 0, ccc4f(0, 0, 0, 0));
    holder->addChild(square);
    scene->addChild(holder);
    // This first frame draws the square plainly, before any grid is attached.
    Stage::draw(scene);

    TestGrid* grid = TestGrid::create();
    if (grid == nullptr) {
        std::printf("grid=unavailable\n");
        return 1;
    }
    grid->setTint(0, 1, 0, 1);
    holder->setGrid(grid);

    // A clear colour distinct from the stage's is set before the manual pass so the check can tell
    // whether the grid leaves it unchanged; the framebuffer, projection matrix and projection kind
    // are recorded the same way.
    engine::glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint fboBefore = -1;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);
    GLfloat clearBefore[4] = {0, 0, 0, 0};
    engine::glGetFloatv(GL_COLOR_CLEAR_VALUE, clearBefore);
    kmMat4 projectionBefore;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionBefore);
    const ccDirectorProjection kindBefore = CCDirector::sharedDirector()->getProjection();

    // The push and pop keep any matrix change from the manual grid pass from leaking into the
    // checks after it.
    kmGLPushMatrix();
    grid->beforeDraw();
    square->visit();
    grid->afterDraw(holder);
    kmGLPopMatrix();

    GLint fboAfter = -1;
    engine::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);
    GLfloat clearAfter[4] = {0, 0, 0, 0};
    engine::glGetFloatv(GL_COLOR_CLEAR_VALUE, clearAfter);
    kmMat4 projectionAfter;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    // The matrices are compared byte for byte, so any change counts as a failure, however small.
    const bool projectionSame =
        std::memcmp(projectionBefore.mat, projectionAfter.mat, sizeof projectionBefore.mat) == 0 &&
        CCDirector::sharedDirector()->getProjection() == kindBefore;
    const std::string restored =
        std::string("framebuffer_restored=") + (fboBefore == fboAfter ? "1" : "0") +
        " clear_restored=" + (std::memcmp(clearBefore, clearAfter, sizeof clearBefore) == 0 ? "1" : "0") +
        " projection_restored=" + (projectionSame ? "1" : "0");
    int failures = fact(restored, "framebuffer_restored=1 clear_restored=1 projection_restored=1");

    // Through the node's own visit the square is drawn into the grid and tinted green on the way out.
    engine::glClearColor(0, 0, 0, 1);
    // The square spans 200..440 by 400..560, so (320, 480) is its centre, read after the grid
    // tints it.
    Stage::draw(scene);
    failures += fact("through_grid=" + rgb(readPixel(320, 480)) + " blits=" + std::to_string(grid->blits()),
                     o.frameW == 640 && o.frameH == 960 ? "through_grid=0,255,0 blits=2" : "");
    return failures == 0 && savePng(o.png) ? 0 : 1;
}

// How the system got its texture, from the list's own entries.
std::string textureKind(CCParticleSystemQuad* system, const std::string& plist)
{
    // Gives "refused" for a texture name that is not a plain relative name, "none" when the system
    // has no texture, "file" when a file of that base name sits beside the list, and "embedded"
    // otherwise; a missing dictionary gives an empty name.
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(plist.c_str());
    const std::string name = dict != nullptr ? dict->valueForKey("textureFileName")->getCString() : "";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!name.empty() && !files->isPlainRelativeName(name)) {
        return "refused";
    }
    if (system->getTexture() == nullptr) {
        return "none";
    }
    // The list's folder with its trailing slash, empty for a bare name; e.g. "a/b.plist" with
    // texture "x/y.png" looks for "a/y.png".
    const std::string folder = plist.find('/') == std::string::npos ? "" : plist.substr(0, plist.rfind('/') + 1);
    const std::string fileName = folder + name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    return files->isFileExist(files->fullPathForFilename(fileName.c_str())) ? "file" : "embedded";
}

int sceneParticles(const Options& o)
{
    // Seeds std::rand before any system is created, so any use of it by the system starts from
    // `--seed`.
    std::srand(static_cast<unsigned>(o.seed));
    // Total mode only checks setTotalParticles: an unchanged total differing from the request
    // counts as refused, which passes only above kCCParticleSystemMaxParticles; an accepted total
    // passes only at or below it.
    if (o.total > 0) {
        CCParticleSystemQuad* system = CCParticleSystemQuad::create();
        const unsigned int before = system->getTotalParticles();
        system->setTotalParticles(static_cast<unsigned int>(o.total));
        if (system->getTotalParticles() == before && static_cast<unsigned long>(o.total) != before) {
            std::printf("refused total=%ld kept=%u\n", o.total, before);
            return static_cast<unsigned long>(o.total) > kCCParticleSystemMaxParticles ? 0 : 1;
        }
        std::printf("total=%u\n", system->getTotalParticles());
        return static_cast<unsigned long>(o.total) > kCCParticleSystemMaxParticles ? 1 : 0;
    }

    CCParticleSystemQuad* system = CCParticleSystemQuad::create(o.plist.c_str());
    if (system == nullptr) {
        std::printf("system=null\n");
        return 1;
    }
    const std::string kind = textureKind(system, o.plist);
    // The probe drives the steps itself, so they can be counted.
    system->unscheduleUpdate();
    // Lets a list that finishes leave the scene; the loop detects this by the missing parent.
    system->setAutoRemoveOnFinish(true);
    CCScene* scene = CCScene::create();
    scene->addChild(system);

    const long frames = o.frames > 0 ? o.frames : 60;
    long removedAt = 0;
    unsigned int count = 0;
    // Stops at the first step after which the system has left the scene, recording that step.
    for (long step = 1; step <= frames && removedAt == 0; ++step) {
        // The count is read after the step and before the frame is drawn.
        system->update(static_cast<float>(o.dt));
        count = system->getParticleCount();
        Stage::draw(scene);
        if (system->getParent() == nullptr) {
            removedAt = step;
        }
    }
    std::printf("texture=%s count=%u\n", kind.c_str(), count);
    if (removedAt != 0) {
        std::printf("removed_at_step=%ld\n", removedAt);
    }

    // Nothing may be lit farther from the emitter than a particle can reach.
    const CCPoint emitter = system->getPosition();
    const Image frame = capture();
    long outside = 0;
    // Two pixels of margin over the furthest distance a particle can reach.
    const float reach = kEmbeddedParticleReach + 2.0f;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const RGBA c = frame.at(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) {
                continue;
            }
            // Distances are measured from pixel centres, hence the 0.5.
            const float dx = static_cast<float>(x) + 0.5f - emitter.x;
            const float dy = static_cast<float>(y) + 0.5f - emitter.y;
            if (std::sqrt(dx * dx + dy * dy) > reach) {
                ++outside;
            }
        }
    }
    int failures = 0;
    // Only the embedded list has a known reach and texture source, so other lists are run and
    // printed but not checked.
    if (o.plist == "embedded.plist") {
        failures += fact("lit_outside_reach=" + std::to_string(outside), "lit_outside_reach=0");
        failures += kind == "embedded" && count > 0 && count <= system->getTotalParticles() ? 0 : 1;
    }
    return failures == 0 && savePng(o.png) ? 0 : 1;
}

// Any name other than the first three runs the particle scene.
int runScene(const std::string& name, const Options& o)
{
    if (name == "rt_progress") {
        return sceneRtProgress(o);
    }
    if (name == "drawnode") {
        return sceneDrawNode(o);
    }
    if (name == "grid") {
        return sceneGrid(o);
    }
    return sceneParticles(o);
}

int runEffectsScene(const std::string& name, const std::vector<std::string>& args)
{
    Options o;
    if (!parseOptions(args, o)) {
        usage();
        return kExitUsage;
    }
    if (o.plist.find("..") != std::string::npos || (!o.plist.empty() && o.plist[0] == '/')) {
        std::fprintf(stderr, "engine_probe: --plist names a file inside the resource folder\n");
        return kExitUsage;
    }
    // The stage must outlive the scene it hosts; a stage that failed to start exits 1 without
    // running the scene.
    Stage stage(o);
    if (!stage.ok()) {
        return 1;
    }
    return runScene(name, o);
}

} // namespace

// Each command is named "scene <name>" and its handler copies the name, since the table goes out
// of scope when this returns.
void addEffectsCommands(std::vector<ProbeCommand>& commands)
{
    const struct {
        const char* scene;
        const char* options;
        const char* help;
    } scenes[] = {
        {"rt_progress", "--res R [--frame WxH] [--size WxH] [--png P]", "progress timers drawn into a render texture"},
        {"drawnode", "[--frames N] [--png P]", "a draw node's dots, segments and polygons"},
        {"grid", "[--png P]", "a node drawn through the test grid"},
        {"particles", "--res R [--plist P] [--seed S] [--frames N] [--dt S] [--total N] [--png P]",
         "a particle system from a list file"},
    };
    for (const auto& scene : scenes) {
        const std::string name = scene.scene;
        commands.push_back({"scene " + name, scene.options, scene.help,
                            [name](const std::vector<std::string>& args) { return runEffectsScene(name, args); }});
    }
}

// On success prints "effects/", the folder written under `out`.
int writeEffectsFixtureFiles(const std::string& out)
{
    const std::string dir = out + "/effects";
    std::string error;
    if (!writeEffectsFixtures(dir, &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("effects/\n");
    return 0;
}

int runAllEffectsChecks(const std::string& out)
{
    // The process id keeps concurrent runs from sharing a fixture folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("engine_probe_effects_" + std::to_string(::getpid()));
    // Only used by the final removal, so a failed cleanup does not change the exit code.
    std::error_code ec;
    std::string error;
    if (!writeEffectsFixtures((dir / "effects").string(), &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    for (const char* name : kScenes) {
        Options o;
        o.res = dir.string();
        o.png = out + "/" + name + ".png";
        std::printf("== scene %s\n", name);
        Stage stage(o);
        // Counts failing scenes, not failing facts; a stage that fails to start counts without
        // running the scene.
        failures += !stage.ok() || runScene(name, o) != 0;
    }
    // The steps of a short list, and a refused total.
    {
        // A list other than embedded.plist fails here only when it cannot be loaded, the stage
        // fails, or the PNG cannot be saved, since sceneParticles checks facts for embedded.plist
        // alone.
        Options o;
        o.res = dir.string();
        o.plist = "short.plist";
        // A step of 1/64 s, which is exact in binary floating point.
        o.dt = 0.015625;
        std::printf("== scene particles short.plist\n");
        Stage stage(o);
        failures += !stage.ok() || runScene("particles", o) != 0;
    }
    {
        Options o;
        o.res = dir.string();
        o.plist = "escape.plist";
        std::printf("== scene particles escape.plist\n");
        Stage stage(o);
        failures += !stage.ok() || runScene("particles", o) != 0;
    }
    {
        Options o;
        o.res = dir.string();
        // Takes the total branch of sceneParticles, which passes when this total is refused above
        // kCCParticleSystemMaxParticles or accepted at or below it.
        o.total = 20000;
        std::printf("== scene particles --total 20000\n");
        Stage stage(o);
        failures += !stage.ok() || runScene("particles", o) != 0;
    }
    std::filesystem::remove_all(dir, ec);
    return failures == 0 ? 0 : 1;
}
