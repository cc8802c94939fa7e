/*
 * Brings up and tears down the headless director stage that the probes draw into. ProbeStage's
 * constructor starts headless GL, installs the fake clock if asked, points file lookups at the
 * resource folder, and creates the application object and a fresh view for the shared director.
 * Its destructor ends the director and purges the animation, sprite-frame and texture caches, and
 * the shader cache too when set up to. draw puts a scene on the shared director and renders one
 * frame; savePng and rgb report on what was drawn.
 */
#include "ProbeStage.h"

#include "FakeClock.h"
#include "Headless.h"

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

#include <cstdio>

using namespace engine;
using namespace testsupport;

bool startProbeGL()
{
    std::string error;
    if (!startHeadlessGL(&error)) {
        std::fprintf(stderr, "engine_probe: headless GL unavailable: %s\n", error.c_str());
        return false;
    }
    return true;
}

void useProbeResources(const std::string& res, const char* subfolder)
{
    if (res.empty()) {
        return;
    }
    std::string root = res;
    // Appends a slash when missing, so res "/tmp/x" with subfolder "sprites/" becomes
    // "/tmp/x/sprites/".
    if (root.back() != '/') {
        root += '/';
    }
    CCFileUtilsLinux::setResourceRoot(root + subfolder);
    // Drops the shared file-utils instance so later lookups start from the new root, not from one
    // cached earlier.
    CCFileUtils::purgeFileUtils();
}

void unstage()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->end();
    // end() only marks the director for purging; one more main-loop pass carries the purge out.
    director->mainLoop();
}

void endProbeStage(bool purgeShaders)
{
    // The director owns the view; end it before the next stage makes a fresh one.
    unstage();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    if (purgeShaders) {
        CCShaderCache::purgeSharedShaderCache();
    }
}

bool savePng(const std::string& path)
{
    if (path.empty()) {
        return true;
    }
    std::string error;
    if (!writePng(path, capture(), &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return false;
    }
    std::printf("png=%s\n", path.c_str());
    return true;
}

std::string rgb(const RGBA& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

ProbeStage::ProbeStage(const ProbeStageSetup& setup) : m_purgeShaders(setup.purgeShaders)
{
    m_ok = startProbeGL();
    if (!m_ok) {
        return;
    }
    // Checks installed() first so a later stage in the same process does not install the clock a
    // second time.
    if (setup.fakeClock && !FakeClock::installed()) {
        FakeClock::install();
    }
    useProbeResources(setup.res, setup.subfolder);
    m_app = new HarnessApplication();
    CCEGLView* view = freshView(setup.frameW, setup.frameH);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    if (setup.designShowAll) {
        view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    }
    if (setup.projection >= 0) {
        director->setProjection(static_cast<ccDirectorProjection>(setup.projection));
    }
}

ProbeStage::~ProbeStage()
{
    // A stage whose GL start failed built no view or application, so there is nothing to end or
    // delete.
    if (!m_ok) {
        return;
    }
    endProbeStage(m_purgeShaders);
    delete m_app;
}

void ProbeStage::draw(CCScene* scene)
{
    CCDirector* director = CCDirector::sharedDirector();
    // Runs the scene only when it is not already running, so repeated draws of one scene render
    // further frames without restarting it.
    if (scene != nullptr && director->getRunningScene() != scene) {
        director->runWithScene(scene);
    }
    director->drawScene();
}
