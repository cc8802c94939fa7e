#include "FramePump.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <cmath>

namespace testsupport {

void pumpFrame(float dt)
{
    engine::CCDirector::sharedDirector()->getScheduler()->update(dt);
    engine::CCPoolManager::sharedPoolManager()->pop();
}

void pumpFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        pumpFrame(dt);
    }
}

void pumpFor(float seconds, float dt)
{
    auto frames = static_cast<int>(std::ceil(seconds / dt));
    pumpFrames(frames, dt);
}

void tearDownEngine()
{
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->getScheduler()->unscheduleAll();
    // The caches hold GL textures: they go while the context is still current.
    engine::CCAnimationCache::purgeSharedAnimationCache();
    engine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::CCTextureCache::purgeSharedTextureCache();
    engine::CCTexture2D::setDefaultAlphaPixelFormat(engine::kCCTexture2DPixelFormat_RGBA8888);
    director->release();
    engine::CCConfiguration::purgeConfiguration();
    engine::CCPoolManager::purgePoolManager();
    engine::kmGLFreeAll();
}

} // namespace testsupport
