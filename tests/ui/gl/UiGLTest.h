#ifndef TESTS_UI_GL_UIGLTEST_H
#define TESTS_UI_GL_UIGLTEST_H

#include "GLTest.h"
#include "Scale9Fixtures.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTextureCache.h"

#include <memory>
#include <string>

namespace testsupport {

// A GL test for the controls: the nine-slice fixtures and the packaged fonts in a fresh resource
// root, the nine-slice sheet loaded, empty caches around it, and the 2D projection so that points
// are pixels.
class UiGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        purgeCaches();
        roots = std::make_unique<TempRoots>();
        roots->installPackagedFonts();
        std::string error;
        ASSERT_TRUE(writeScale9Fixtures(roots->res(), &error)) << error;
        engine::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("nine_sheet.plist");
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

    // Runs the scene (when given) and draws one frame.
    static void drawFrame(engine::CCScene* scene = nullptr)
    {
        if (scene != nullptr && director()->getRunningScene() != scene) {
            director()->runWithScene(scene);
        }
        director()->drawScene();
    }

    std::unique_ptr<TempRoots> roots;
};

inline RGBA rgbOf(const BlockColour& c)
{
    return RGBA{static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255};
}

} // namespace testsupport

#endif
