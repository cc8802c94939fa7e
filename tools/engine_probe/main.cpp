// engine_probe: a headless look into the engine for people and acceptance checks. It draws
// named scenes into an EGL pbuffer, prints key=value facts and pixel probes, and writes PNGs.
#include "ToolNumbers.h"
#include "FakeClock.h"
#include "Headless.h"
#include "LoopScenario.h"
#include "Pixels.h"
#include "ProbeStage.h"
#include "SolidRect.h"
#include "AudioProbe.h"
#include "EffectsProbe.h"
#include "FloorProbe.h"
#include "SpriteProbe.h"
#include "TextProbe.h"
#include "TextureProbe.h"
#include "TileProbe.h"
#include "TouchRecorder.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/CCDevice.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Exit code for a bad command line, kept apart from 1 for a failed check.
constexpr int kExitUsage = 2;
// Upper bound accepted by --frames.
constexpr long kMaxFrames = 100000;

// Settings shared by the core commands, with defaults for absent options. frameGiven tells cmdAll
// whether it may replace the frame size.
struct Options {
    int frameW = 640;
    int frameH = 960;
    bool frameGiven = false;
    ccDirectorProjection projection = kCCDirectorProjection3D;
    ResolutionPolicy policy = kResolutionFitInside;
    std::string png;
    std::string out;
    bool tapGiven = false;
    float tapX = 100.0f;
    float tapY = 200.0f;
    // Clock seconds per display refresh.
    double dt = 1.0 / 60.0;
    // 0 means each command uses its own default count.
    long frames = 0;
    bool launchFails = false;
};

using toolargs::parseDouble;
using toolargs::parseLong;

// "AxB" or "A,B" into two parts split at `sep`.
bool splitPair(const std::string& text, char sep, std::string& a, std::string& b)
{
    // Splits at the first separator and requires both parts to be non-empty: "640x960" gives 640
    // and 960, while "x960" and "640x" fail.
    const size_t at = text.find(sep);
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) {
        return false;
    }
    a = text.substr(0, at);
    b = text.substr(at + 1);
    return true;
}

// Sizes and origins print with two decimals; -0 prints as 0.
std::string fixed2(float value)
{
    // Values below half a unit in the last printed place snap to 0, so -0.001 prints 0.00 rather
    // than -0.00.
    if (std::fabs(value) < 0.005f) {
        value = 0.0f;
    }
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.2f", static_cast<double>(value));
    return buf;
}

std::string fixed1(float value)
{
    // The same at one decimal, snapping values below 0.05.
    if (std::fabs(value) < 0.05f) {
        value = 0.0f;
    }
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.1f", static_cast<double>(value));
    return buf;
}

// Probe failures across every command of the run; cmdAll and the "all" summary read it.
int g_failedProbes = 0;

// Reads one frame pixel, requires an exact match, and prints a line either way. A mismatch adds to
// g_failedProbes without ending the run.
void probe(int x, int y, const RGBA& expected, const char* what)
{
    const RGBA actual = readPixel(x, y);
    const bool ok = actual == expected;
    if (!ok) {
        ++g_failedProbes;
    }
    std::printf("probe %d,%d %s rgba=%s expect=%s %s\n", x, y, what, actual.str().c_str(), expected.str().c_str(),
                ok ? "ok" : "FAIL");
}

// A fresh director on a fresh view of the frame, with the design resolution and projection.
CCDirector* stage(const Options& o)
{
    // The design size is always 640 × 960; only the frame, policy and projection come from the
    // options.
    CCEGLView* view = freshView(o.frameW, o.frameH);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, o.policy);
    director->setProjection(o.projection);
    return director;
}

// The design area: red, with white 2-point markers at its bottom-left and top-right corners.
CCScene* designScene()
{
    // Sized to the window size, so the red fills exactly the design area that the policy maps into
    // the viewport.
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    CCScene* scene = CCScene::create();
    scene->addChild(SolidRect::create(win.width, win.height, 1, 0, 0));
    // `low` keeps its default position, while `high` is placed 2 points back from the far corner.
    SolidRect* low = SolidRect::create(2, 2, 1, 1, 1);
    scene->addChild(low);
    SolidRect* high = SolidRect::create(2, 2, 1, 1, 1);
    high->setPosition(CCPoint(win.width - 2, win.height - 2));
    scene->addChild(high);
    return scene;
}

int cmdGlinfo(const Options& o)
{
    CCDirector* director = stage(o);
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();

    // The nine built-in program keys; the exit code requires every one of them to be linked.
    static const char* const kKeys[] = {
        kCCShader_PositionTextureColor, kCCShader_PositionTextureColorAlphaTest, kCCShader_PositionColor,
        kCCShader_PositionTexture,      kCCShader_PositionTexture_uColor,        kCCShader_PositionTextureA8Color,
        kCCShader_Position_uColor,      kCCShader_PositionLengthTexureColor,     kCCShader_ControlSwitch,
    };
    int linked = 0;
    for (const char* key : kKeys) {
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(key);
        GLint status = GL_FALSE;
        if (program != nullptr) {
            // A missing program leaves status at GL_FALSE and counts as not linked.
            engine::glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        }
        linked += status == GL_TRUE ? 1 : 0;
    }
    std::printf("renderer=%s\n", conf->getCString("gl.renderer", ""));
    std::printf("programs_linked=%d/%d\n", linked, static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0])));
    CCDictElement* element = nullptr;
    // Every configuration value prints as key=value; values that are not strings, booleans or
    // integers print with empty text.
    CCDICT_FOREACH(conf->getValues(), element)
    {
        CCObject* value = element->getObject();
        std::string text;
        if (auto* s = dynamic_cast<CCString*>(value)) {
            text = s->getCString();
        } else if (auto* b = dynamic_cast<CCBool*>(value)) {
            text = b->getValue() ? "true" : "false";
        } else if (auto* i = dynamic_cast<CCInteger*>(value)) {
            text = std::to_string(i->getValue());
        }
        std::printf("%s=%s\n", element->getStrKey(), text.c_str());
    }
    (void)director;
    unstage();
    // 9 matches the length of kKeys.
    return linked == 9 ? 0 : 1;
}

int sceneViewport(const Options& o)
{
    CCDirector* director = stage(o);
    // One drawn frame is enough for the viewport to be set and read back.
    director->runWithScene(designScene());
    director->drawScene();

    GLint vp[4] = {};
    engine::glGetIntegerv(GL_VIEWPORT, vp);
    const CCSize visible = director->getVisibleSize();
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize win = director->getWinSize();
    std::printf("viewport=%d,%d,%d,%d visible=%sx%s origin=%s,%s\n", vp[0], vp[1], vp[2], vp[3],
                fixed2(visible.width).c_str(), fixed2(visible.height).c_str(), fixed2(origin.x).c_str(),
                fixed2(origin.y).c_str());
    std::printf("winsize=%gx%g\n", static_cast<double>(win.width), static_cast<double>(win.height));

    // The drawn area is the viewport clipped to the frame; outside it the clear colour stays.
    const int x0 = std::max(vp[0], 0);
    const int y0 = std::max(vp[1], 0);
    // With a 640 × 1136 frame under fit and a viewport of 0,88,640,960, this gives x0 = 0, y0 =
    // 88, x1 = 639 and y1 = 1047.
    const int x1 = std::min(vp[0] + vp[2], o.frameW) - 1;
    const int y1 = std::min(vp[1] + vp[3], o.frameH) - 1;
    const RGBA red{255, 0, 0, 255};
    const RGBA black{0, 0, 0, 255};
    const RGBA white{255, 255, 255, 255};
    const int midX = (x0 + x1) / 2;
    const int midY = (y0 + y1) / 2;
    if (o.projection == kCCDirectorProjection2D) {
        // The markers sit exactly on the design's corners.
        if (vp[0] >= 0 && vp[1] >= 0) {
            probe(x0, y0, white, "marker");
        }
        if (vp[0] + vp[2] <= o.frameW && vp[1] + vp[3] <= o.frameH) {
            probe(x1, y1, white, "marker");
        }
    }
    // Red is probed at the centre and 4 pixels inside the drawn edges, away from the markers.
    for (int y : {y0 + 4, midY, y1 - 4}) {
        probe(midX, y, red, "design");
    }
    for (int x : {x0 + 4, x1 - 4}) {
        probe(x, midY, red, "design");
    }
    // The 3D projection is about a pixel off at the edges.
    const int edge = o.projection == kCCDirectorProjection2D ? 1 : 2;
    // Bars are probed on a side only when the gap there is at least `edge` pixels. Each side is
    // probed at the frame edge, halfway, and `edge` pixels from the drawn area; with y0 = 88 in 2D
    // the lower bar is checked at rows 0, 44 and 87.
    const auto bar = [&](int x, int y) { probe(x, y, black, "bar"); };
    if (y0 >= edge) {
        bar(midX, 0), bar(midX, y0 / 2), bar(midX, y0 - edge);
    }
    if (y1 + edge < o.frameH) {
        bar(midX, y1 + edge), bar(midX, (y1 + o.frameH) / 2), bar(midX, o.frameH - 1);
    }
    if (x0 >= edge) {
        bar(0, midY), bar(x0 / 2, midY), bar(x0 - edge, midY);
    }
    if (x1 + edge < o.frameW) {
        bar(x1 + edge, midY), bar((x1 + o.frameW) / 2, midY), bar(o.frameW - 1, midY);
    }
    // Probe failures leave this exit code alone; they reach the result through g_failedProbes in
    // cmdAll.
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

int sceneTouch(const Options& o)
{
    CCDirector* director = stage(o);
    CCEGLViewProtocol* view = director->getOpenGLView();
    TouchRecorder recorder;
    // The recorder receives every touch the view dispatches until the delegate is cleared below.
    view->setTouchDelegate(&recorder);

    int id = 7001;
    float x = o.tapX;
    float y = o.tapY;
    // One touch at the tap position in frame pixels; the recorder's last call holds its converted
    // view and GL positions.
    view->handleTouchesBegin(1, &id, &x, &y);
    if (!recorder.calls.empty() && !recorder.calls.back().touches.empty()) {
        const TouchRecorder::Touch& t = recorder.calls.back().touches.front();
        std::printf("slot=%d view=%s,%s gl=%s,%s\n", t.id, fixed1(t.view.x).c_str(), fixed1(t.view.y).c_str(),
                    fixed1(t.gl.x).c_str(), fixed1(t.gl.y).c_str());
        // A marker where the engine puts the touch.
        CCScene* scene = designScene();
        // An 8 × 8 green square centred on the GL position, drawn only when the touch reached the
        // recorder.
        SolidRect* mark = SolidRect::create(8, 8, 0, 1, 0);
        mark->setPosition(CCPoint(t.gl.x - 4, t.gl.y - 4));
        scene->addChild(mark);
        director->runWithScene(scene);
        director->drawScene();
    }
    view->handleTouchesEnd(1, &id, &x, &y);

    int six[6] = {1, 2, 3, 4, 5, 6};
    float xs[6] = {10, 20, 30, 40, 50, 60};
    float ys[6] = {10, 20, 30, 40, 50, 60};
    // Six touches at once; the printed ids are those in the recorder's last call.
    view->handleTouchesBegin(6, six, xs, ys);
    std::printf("six_fingers slots=%s\n", recorder.lastIds().c_str());
    // Cancelling the same six ends them before the unknown-id test.
    view->handleTouchesCancel(6, six, xs, ys);

    const size_t before = recorder.calls.size();
    // Ids that never began. The line tells whether the delegate got exactly one "ended" call and
    // how many touches it held, printing 0 when it did not.
    int unknown[2] = {9001, 9002};
    view->handleTouchesEnd(2, unknown, xs, ys);
    const bool called = recorder.calls.size() == before + 1 && recorder.calls.back().phase == "ended";
    std::printf("end_unknown_ids set=%zu delegate_called=%d\n", called ? recorder.calls.back().touches.size() : 0,
                called ? 1 : 0);

    // Cleared before `recorder` is destroyed at the end of the function, so the view keeps no
    // pointer to it.
    view->setTouchDelegate(nullptr);
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

// Comma-separated values, empty for an empty vector.
std::string joined(const std::vector<unsigned int>& values)
{
    std::string text;
    for (unsigned int v : values) {
        text += (text.empty() ? "" : ",") + std::to_string(v);
    }
    return text;
}

int sceneLoop(const Options& o)
{
    stage(o);
    // 200 frames unless --frames was given.
    const LoopResult r = runLoopScenario(o.dt, static_cast<int>(o.frames > 0 ? o.frames : 200));
    std::printf("timer_direct frames=%s arg=%f\n", joined(r.timerDirectFrames).c_str(),
                static_cast<double>(r.timerDirectArg));
    std::printf("timer_node frames=%s\n", joined(r.timerNodeFrames).c_str());
    std::printf("sequence_callfunc frame=%u\n", r.sequenceCallFrame);
    std::printf("paused interval=%d frames_in_60_ticks=%d\n", r.pausedInterval, r.framesIn60PausedTicks);
    std::printf("resumed interval=%d first_delta=%g\n", r.resumedInterval,
                static_cast<double>(r.firstDeltaAfterResume));
    const bool saved = savePng(o.png);
    unstage();
    return saved ? 0 : 1;
}

int sceneCache(const Options& o)
{
    CCDirector* director = stage(o);
    director->setDisplayStats(false);

    // A 1 × 1 white texture with nearest filtering, bound to every node so they all share one
    // texture and differ only in colour.
    GLuint texture = 0;
    engine::glGenTextures(1, &texture);
    engine::glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte white[4] = {255, 255, 255, 255};
    engine::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Sixteen nodes sharing program, blend function, texture and attribute set.
    CCScene* scene = CCScene::create();
    for (int i = 0; i < 16; ++i) {
        // Colours step through a 4 × 4 grid, with red at column/3 and green at row/3, so node 5
        // has red 1/3 and green 1/3. Positions step 140 points across and 220 up from (40, 40).
        SolidRect* rect = SolidRect::create(100, 100, (i % 4) / 3.0f, (i / 4) / 3.0f, 0.5f);
        rect->setTexture(texture);
        rect->setPosition(
            CCPoint(40.0f + 140.0f * static_cast<float>(i % 4), 40.0f + 220.0f * static_cast<float>(i / 4)));
        scene->addChild(rect);
    }
    director->runWithScene(scene);
    // The frames below come from the main-loop driver, not from direct drawScene calls.
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();

    static const char* const kShown[] = {"glUseProgram",          "glBlendFunc",  "glEnableVertexAttribArray",
                                         "glBindTexture",         "glUniform4fv", "glUniformMatrix4fv",
                                         "glVertexAttribPointer", "glDrawArrays", "glClear"};
    // 3 frames unless --frames was given.
    const long frames = o.frames > 0 ? o.frames : 3;
    for (long frame = 1; frame <= frames; ++frame) {
        // Counting covers exactly one drawn frame. Counters reset, refreshes run until one reports
        // a drawn frame, and counting stops before the totals print.
        ccGLResetCallCounts();
        ccGLSetCallCounting(true);
        while (!refreshOnce(o.dt)) {
        }
        ccGLSetCallCounting(false);
        std::printf("frame=%ld", frame);
        for (const char* name : kShown) {
            std::printf(" %s=%lu", name, ccGLCallCount(name));
        }
        std::printf(" total=%lu\n", ccGLTotalCallCount());
    }
    const bool saved = savePng(o.png);
    unstage();
    // The texture was made here directly through GL, so it is deleted here after the stage is torn
    // down.
    engine::glDeleteTextures(1, &texture);
    return saved ? 0 : 1;
}

// The application object of the core commands, created and deleted in runCoreCommand.
HarnessApplication* g_app = nullptr;

int cmdApp(const Options& o)
{
    HarnessApplication* app = g_app;
    // The frame driver is destroyed before the run, so `launched` only reflects a driver armed
    // during this launch.
    CCDirectorCaller::destroy();
    const bool launchFails = o.launchFails;
    // The callback captures `o` by reference and is cleared again before the function returns.
    app->onLaunch = [&o, launchFails] {
        // A launch that fails sets nothing up.
        if (launchFails) {
            return false;
        }
        CCEGLView* view = freshView(o.frameW, o.frameH);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setAnimationInterval(1.0 / 60);
        view->setDesignResolutionSize(640, 960, kResolutionFitInside);
        director->runWithScene(designScene());
        return true;
    };
    app->run();
    // Launched means a driver exists and is armed after the run.
    const bool launched = CCDirectorCaller::exists() && CCDirectorCaller::sharedDirectorCaller()->isArmed();
    const int interval = CCDirectorCaller::sharedDirectorCaller()->getInterval();
    const long wanted = o.frames > 0 ? o.frames : 10;
    // A driver that was not armed draws nothing: the refreshes are bounded either way.
    int drawn = 0;
    // Runs wanted × interval refreshes and counts those that drew; an interval of 2 with the
    // default 10 frames makes 20 refreshes.
    for (long i = 0; i < wanted * interval; ++i) {
        drawn += refreshOnce(o.dt) ? 1 : 0;
    }
    std::printf("launched=%d interval=%d frames=%d language=%d\n", launched ? 1 : 0, interval, drawn,
                static_cast<int>(app->getCurrentLanguage()));
    // Without a drawn frame there is nothing to save or tear down, and the command still succeeds.
    const bool saved = drawn > 0 ? savePng(o.png) : true;
    if (drawn > 0) {
        unstage();
    }
    app->onLaunch = nullptr;
    return saved ? 0 : 1;
}

std::string exeDir()
{
    char path[PATH_MAX] = {};
    // readlink does not terminate the text, so only its n bytes are used. On failure, or for a
    // path without '/', the current folder "." is returned.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        return ".";
    }
    std::string text(path, static_cast<size_t>(n));
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

int runScene(const std::string& name, const Options& o)
{
    if (name == "viewport") {
        return sceneViewport(o);
    }
    if (name == "touch") {
        return sceneTouch(o);
    }
    if (name == "loop") {
        return sceneLoop(o);
    }
    if (name == "cache") {
        return sceneCache(o);
    }
    // An unknown scene name is a usage error, exit code 2.
    std::fprintf(stderr, "engine_probe: unknown scene '%s'\n", name.c_str());
    return kExitUsage;
}

int cmdAll(const Options& given)
{
    // Going on requires mkdir to succeed or the folder to exist already; any other error stops
    // before the first check.
    std::string out = given.out.empty() ? exeDir() + "/probe-out" : given.out;
    if (mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "engine_probe: cannot make %s\n", out.c_str());
        return 1;
    }
    int status = 0;
    // Prints each step's verdict and sets the whole result to 1 on any failure, while later steps
    // still run.
    const auto step = [&status](const char* title, int result) {
        std::printf("== %s: %s\n", title, result == 0 ? "ok" : "FAILED");
        if (result != 0) {
            status = 1;
        }
    };
    Options o = given;
    std::printf("== glinfo\n");
    step("glinfo", cmdGlinfo(o));
    for (const char* scene : {"viewport", "touch", "loop", "cache"}) {
        // Options restart from the given ones for each scene, so one scene's overrides do not
        // reach the next.
        o = given;
        o.png = out + "/" + scene + ".png";
        // viewport and touch run in the 2D projection. Unless --frame was given, they also use a
        // 640 × 1136 frame, taller than the design size.
        if (std::strcmp(scene, "viewport") == 0 || std::strcmp(scene, "touch") == 0) {
            o.projection = kCCDirectorProjection2D;
            if (!given.frameGiven) {
                o.frameW = 640;
                o.frameH = 1136;
            }
        }
        // Only when --dt was left at 1/60 is the loop scene's step replaced by 1/64.
        if (std::strcmp(scene, "loop") == 0 && given.dt == 1.0 / 60.0) {
            o.dt = 0.015625;
        }
        std::printf("== scene %s\n", scene);
        step(scene, runScene(scene, o));
    }
    o = given;
    o.png = out + "/app.png";
    std::printf("== app\n");
    step("app", cmdApp(o));
    // Failed probes fail the run even when every step returned 0.
    return status != 0 || g_failedProbes != 0 ? 1 : 0;
}

// The commands of this file: glinfo, the scenes viewport, touch, loop and cache, app and all.
int runCoreCommand(const std::string& command, const std::string& sceneName, const std::vector<std::string>& args)
{
    // Options come in pairs, except --launch-fails. Any other word, or an option without a value,
    // is a usage error; an option that the chosen command does not use is still accepted.
    size_t i = 0;
    Options o;
    std::string frameText;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const auto bad = [&a](const char* why) {
            std::fprintf(stderr, "engine_probe: %s: %s (see engine_probe --help)\n", a.c_str(), why);
            return kExitUsage;
        };
        if (a == "--launch-fails") {
            o.launchFails = true;
            continue;
        }
        if (a != "--frame" && a != "--projection" && a != "--policy" && a != "--png" && a != "--out" && a != "--tap" &&
            a != "--dt" && a != "--frames") {
            return bad("unknown option");
        }
        if (!hasValue) {
            return bad("needs a value");
        }
        // The value is consumed here, so the loop's increment moves past it.
        const std::string v = args[++i];
        if (a == "--frame") {
            frameText = v;
        } else if (a == "--projection") {
            if (v == "2d") {
                o.projection = kCCDirectorProjection2D;
            } else if (v == "3d") {
                o.projection = kCCDirectorProjection3D;
            } else {
                return bad("2d or 3d");
            }
        } else if (a == "--policy") {
            static const std::map<std::string, ResolutionPolicy> kPolicies = {
                {"stretch", kResolutionStretchBoth}, {"crop", kResolutionCropToFill},  {"fit", kResolutionFitInside},
                {"height", kResolutionMatchHeight},  {"width", kResolutionMatchWidth},
            };
            auto found = kPolicies.find(v);
            if (found == kPolicies.end()) {
                return bad("fit, crop, height, width or stretch");
            }
            o.policy = found->second;
        } else if (a == "--png") {
            o.png = v;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--tap") {
            std::string xs;
            std::string ys;
            double x = 0;
            double y = 0;
            // --tap takes X,Y with each part from -1e6 to 1e6.
            if (!splitPair(v, ',', xs, ys) || !parseDouble(xs.c_str(), -1e6, 1e6, x) ||
                !parseDouble(ys.c_str(), -1e6, 1e6, y)) {
                return bad("X,Y");
            }
            o.tapGiven = true;
            o.tapX = static_cast<float>(x);
            o.tapY = static_cast<float>(y);
        } else if (a == "--dt") {
            if (!parseDouble(v.c_str(), 1e-6, 10.0, o.dt)) {
                return bad("seconds between 0.000001 and 10");
            }
        } else if (a == "--frames") {
            if (!parseLong(v.c_str(), 1, kMaxFrames, o.frames)) {
                return bad("a count from 1 to 100000");
            }
        }
    }

    std::string error;
    // The GL context must exist before --frame is checked, because its limit comes from
    // GL_MAX_TEXTURE_SIZE.
    if (!startHeadlessGL(&error)) {
        std::fprintf(stderr, "engine_probe: headless GL unavailable: %s\n", error.c_str());
        return 1;
    }
    if (!frameText.empty()) {
        std::string ws;
        std::string hs;
        long w = 0;
        long h = 0;
        GLint maxSize = 0;
        engine::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        // Each side must be from 1 to the texture size limit. With a limit of 16384, "800x600"
        // passes, while "0x600" and "800" fail.
        if (!splitPair(frameText, 'x', ws, hs) || !parseLong(ws.c_str(), 1, maxSize, w) ||
            !parseLong(hs.c_str(), 1, maxSize, h)) {
            std::fprintf(stderr, "engine_probe: --frame %s: WxH, each from 1 to %d\n", frameText.c_str(), maxSize);
            return kExitUsage;
        }
        o.frameW = static_cast<int>(w);
        o.frameH = static_cast<int>(h);
        o.frameGiven = true;
    }

    if (command == "all") {
        // The output of "all" starts with the engine version.
        std::printf("%s\n", ENGINE_VERSION_TEXT);
    }
    FakeClock::install();
    // The director's animation start and the app command need the application object.
    g_app = new HarnessApplication();
    int status = 0;
    if (command == "glinfo") {
        status = cmdGlinfo(o);
    } else if (command == "scene") {
        status = runScene(sceneName, o);
    } else if (command == "app") {
        status = cmdApp(o);
    } else {
        status = cmdAll(o);
    }
    // The application, shader cache and shared view are released before the other suites run; each
    // of those suites sets up its own stages.
    delete g_app;
    CCShaderCache::purgeSharedShaderCache();
    CCEGLView::purgeSharedOpenGLView();
    // Under "all" every further suite runs even after a failure; a failure only sets the status to
    // 1.
    if (command == "all" && runAllTextureChecks() != 0) {
        status = 1;
    }
    // These suites write into the same folder cmdAll uses, including its default.
    if (command == "all" && runAllSpriteChecks(o.out.empty() ? exeDir() + "/probe-out" : o.out) != 0) {
        status = 1;
    }
    if (command == "all" && runAllEffectsChecks(o.out.empty() ? exeDir() + "/probe-out" : o.out) != 0) {
        status = 1;
    }
    if (command == "all" && runAllTileChecks(o.out.empty() ? exeDir() + "/probe-out" : o.out) != 0) {
        status = 1;
    }
    if (command == "all" && runAllTextChecks() != 0) {
        status = 1;
    }
    if (command == "all") {
        std::printf("== all: %s\n", status == 0 ? "ok" : "failed");
        // Last, so a reader of the output's end sees every probe counted.
        std::printf("probes_failed=%d\n", g_failedProbes);
    }
    return status;
}

std::vector<ProbeCommand> probeCommands()
{
    const char* const kCoreOptions = "[--frame WxH] [--projection 2d|3d] [--policy P] [--png P]";
    std::vector<ProbeCommand> commands;
    // Wraps runCoreCommand with the command and scene copied into the lambda, so each entry keeps
    // its own pair.
    const auto core = [](const std::string& command, const std::string& scene) {
        return [command, scene](const std::vector<std::string>& args) { return runCoreCommand(command, scene, args); };
    };
    commands.push_back({"glinfo", "", "GL and engine facts", core("glinfo", "")});
    commands.push_back(
        {"scene viewport", kCoreOptions, "the design area under the resolution policy", core("scene", "viewport")});
    commands.push_back({"scene touch", std::string(kCoreOptions) + " [--tap X,Y]",
                        "a touch from frame pixels to GL points", core("scene", "touch")});
    commands.push_back({"scene loop", std::string(kCoreOptions) + " [--dt S] [--frames N]",
                        "frames through the display-link driver", core("scene", "loop")});
    commands.push_back({"scene cache", kCoreOptions, "the GL state cache over a frame", core("scene", "cache")});
    commands.push_back({"app", "[--frame WxH] [--png P] [--launch-fails]",
                        "an application object driven through the frame driver", core("app", "")});
    commands.push_back(
        {"all", "[--out DIR]",
         "every check with its defaults; one PNG per scene into DIR (default: probe-out beside the tool)",
         core("all", "")});
    commands.push_back({"fixtures", "--out DIR",
                        "write the generated images, sheets, animation files, sprites, bitmap fonts and sounds",
                        [](const std::vector<std::string>& args) {
                            // Only the exact form "--out DIR" is accepted.
                            if (args.size() != 2 || args[0] != "--out") {
                                std::fprintf(stderr, "engine_probe fixtures: --out DIR is required\n");
                                return kExitUsage;
                            }
                            // All five writers run even when one fails. The result is the first
                            // non-zero code in this order, or otherwise the sound writer's code.
                            const int sprites = writeSpriteFixtureFiles(args[1]);
                            const int textures = writeTextureFixtureFiles(args[1]);
                            const int effects = writeEffectsFixtureFiles(args[1]);
                            const int text = writeTextFixtureFiles(args[1]);
                            const int sounds = writeAudioFixtureFiles(args[1]);
                            return sprites != 0    ? sprites
                                   : textures != 0 ? textures
                                   : effects != 0  ? effects
                                   : text != 0     ? text
                                                   : sounds;
                        }});
    commands.push_back({"device", "[--writable DIR]", "the density, model name and unique id of this machine",
                        [](const std::vector<std::string>& args) {
                            // An empty folder name, or any other argument, is a usage error; with
                            // no arguments the default writable folder stays.
                            if (args.size() == 2 && args[0] == "--writable" && !args[1].empty()) {
                                CCFileUtilsLinux::setWritableFolder(args[1]);
                            } else if (!args.empty()) {
                                std::fprintf(stderr, "engine_probe device: only --writable DIR is accepted\n");
                                return kExitUsage;
                            }
                            std::printf("dpi=%d model=%s unique_id=%s\n", CCDevice::getDPI(),
                                        CCDevice::getMODEL().c_str(), CCDevice::getUniqueID().c_str());
                            return 0;
                        }});
    // The other modules append their commands after these, and main runs the first entry whose
    // name matches.
    addTextureCommands(commands);
    addSpriteCommands(commands);
    addEffectsCommands(commands);
    addTileCommands(commands);
    addTextCommands(commands);
    addAudioCommands(commands);
    addFloorCommands(commands);
    return commands;
}

void printUsage(FILE* out, const std::vector<ProbeCommand>& commands)
{
    std::fprintf(out, "usage: engine_probe [--version] [--help] COMMAND [OPTIONS]\ncommands:\n");
    // Each command prints its name and options on one line and its help on the next.
    for (const ProbeCommand& c : commands) {
        std::fprintf(out, "  %s%s%s\n      %s\n", c.name.c_str(), c.options.empty() ? "" : " ", c.options.c_str(),
                     c.help.c_str());
    }
    std::fprintf(out,
                 "options:\n"
                 "  --frame WxH            frame size in pixels (default 640x960)\n"
                 "  --projection 2d|3d     the director's projection (default 3d)\n"
                 "  --policy fit|crop|height|width|stretch   design resolution policy (default fit)\n"
                 "  --png PATH             where the command's PNG goes (none when not given)\n"
                 "  --res DIR              resource folder (texture and sprite checks; without it the\n"
                 "                         texture checks generate their own fixtures)\n"
                 "  --tap X,Y              touch location in frame pixels, y down\n"
                 "  --dt SECONDS           clock step per display refresh (default 1/60)\n"
                 "  --frames N             frames to draw (1..%ld)\n",
                 kMaxFrames);
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering writes out each printed line at once, so stdout stays in step with stderr
    // when both go to one place.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::vector<ProbeCommand> commands = probeCommands();
    if (!args.empty() && args[0] == "--version") {
        std::printf("%s\n", ENGINE_VERSION_TEXT);
        return 0;
    }
    // With no arguments the usage goes to stderr with exit code 2; --help prints it to stdout with
    // exit code 0.
    if (args.empty() || args[0] == "--help") {
        printUsage(args.empty() ? stderr : stdout, commands);
        return args.empty() ? kExitUsage : 0;
    }
    // A command is named by one word or two ("scene alpha", "bench sprites").
    for (size_t words = 2; words >= 1; --words) {
        // Two words are tried before one, so a two-word name such as "scene tmx" takes precedence.
        // Only the words after the matched name reach the command.
        if (args.size() < words) {
            continue;
        }
        std::string name = args[0];
        if (words == 2) {
            name += " " + args[1];
        }
        for (const ProbeCommand& c : commands) {
            if (c.name == name) {
                return c.run(std::vector<std::string>(args.begin() + static_cast<long>(words), args.end()));
            }
        }
    }
    // Before the usage, the message tells a missing scene or bench name apart from an unknown one.
    if ((args[0] == "scene" || args[0] == "bench") && args.size() < 2) {
        std::fprintf(stderr, "engine_probe: %s needs a name\n", args[0].c_str());
    } else if (args[0] == "scene" || args[0] == "bench") {
        std::fprintf(stderr, "engine_probe: unknown %s '%s'\n", args[0].c_str(), args[1].c_str());
    } else {
        std::fprintf(stderr, "engine_probe: unknown command '%s'\n", args[0].c_str());
    }
    printUsage(stderr, commands);
    return kExitUsage;
}
