#ifndef TESTS_GL_EFFECTSSUPPORT_H
#define TESTS_GL_EFFECTSSUPPORT_H

#include "EffectsFixtures.h"
#include "SpriteSupport.h"

#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"

namespace testsupport {

// The sprite test set-up with the effects fixtures in the same resource root.
class EffectsGLTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        std::string error;
        ASSERT_TRUE(writeEffectsFixtures(roots->res(), &error)) << error;
    }

    // A running scene holding `node` over black; one frame drawn.
    engine::CCScene* show(engine::CCNode* node)
    {
        engine::CCScene* scene = engine::CCScene::create();
        scene->addChild(node);
        drawFrame(scene);
        return scene;
    }
};

} // namespace testsupport

#endif
