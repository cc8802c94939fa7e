#ifndef TESTS_GL_SPRITESUPPORT_H
#define TESTS_GL_SPRITESUPPORT_H

#include "GLTest.h"
#include "SpriteFixtures.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

#include <memory>
#include <string>

namespace testsupport {

// A GL test with the sprite fixtures in a fresh resource root, empty frame and texture caches
// and the 2D projection, so points are pixels.
class SpriteGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        purgeCaches();
        roots = std::make_unique<TempRoots>();
        std::string error;
        ASSERT_TRUE(writeSpriteFixtures(roots->res(), &error)) << error;
        director()->setProjection(engine::kCCDirectorProjection2D);
    }

    void TearDown() override
    {
        purgeCaches();
        roots.reset();
        GLTest::TearDown();
    }

    static void purgeCaches()
    {
        engine::CCAnimationCache::purgeSharedAnimationCache();
        engine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::CCTextureCache::purgeSharedTextureCache();
    }

    static engine::CCDirector* director() { return engine::CCDirector::sharedDirector(); }

    // A letterboxed 640 x 960 design in a frame of the given size.
    void useFrame(int width, int height)
    {
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        view->makeCurrent();
        view->setDesignResolutionSize(640, 960, engine::kResolutionFitInside);
        director()->setProjection(engine::kCCDirectorProjection2D);
    }

    // Runs the scene (when given) and draws one frame.
    void drawFrame(engine::CCScene* scene = nullptr)
    {
        if (scene != nullptr && director()->getRunningScene() != scene) {
            director()->runWithScene(scene);
        }
        director()->drawScene();
    }

    std::unique_ptr<TempRoots> roots;
};

inline RGBA rgb(int r, int g, int b)
{
    return RGBA{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

} // namespace testsupport

#endif
