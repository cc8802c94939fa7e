/*
 * Keeps a list of test-program teardown steps and runs them before it releases the engine's shared
 * singletons in a fixed order. It can also swap in a new director without purging the
 * configuration.
 */
#include "EngineTeardown.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <vector>

namespace testsupport {

namespace {

std::vector<void (*)()>& teardownSteps()
{
    // A function-local static exists whenever it is first used, so steps can be added from another
    // file's static initializers. Steps are never removed, and a step added twice runs twice.
    static std::vector<void (*)()> steps;
    return steps;
}

} // namespace

void addTeardownStep(void (*step)())
{
    teardownSteps().push_back(step);
}

void tearDownEngine()
{
    for (void (*step)() : teardownSteps()) {
        step();
    }
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->getScheduler()->unscheduleAll();
    // The caches hold GL textures: they go while the context is still current.
    engine::CCAnimationCache::purgeSharedAnimationCache();
    engine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::CCTextureCache::purgeSharedTextureCache();
    // Restores the default pixel format, so a test that changed it does not pass the change to the
    // next test.
    engine::CCTexture2D::setDefaultAlphaPixelFormat(engine::kCCTexture2DPixelFormat_RGBA8888);
    director->release();
    engine::CCConfiguration::purgeConfiguration();
    engine::CCPoolManager::purgePoolManager();
    engine::kmGLFreeAll();
}

engine::CCDirector* freshDirector()
{
    // The check avoids creating a director only to release it at once.
    if (engine::CCDirector::hasSharedDirector()) {
        engine::CCDirector* old = engine::CCDirector::sharedDirector();
        old->getScheduler()->unscheduleAll();
        old->release();
    }
    // The configuration is not purged here, so the new director starts from the configuration as
    // it stands.
    return engine::CCDirector::sharedDirector();
}

} // namespace testsupport
