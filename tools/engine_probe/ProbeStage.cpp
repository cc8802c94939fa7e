#include "ProbeStage.h"

#include "Headless.h"

#include "CCDirector.h"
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
    if (root.back() != '/') {
        root += '/';
    }
    CCFileUtilsLinux::setResourceRoot(root + subfolder);
    CCFileUtils::purgeFileUtils();
}

void unstage()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->end();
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
