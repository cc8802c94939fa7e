#ifndef TESTS_CLIENT_GL_BATTLETESTBASE_H
#define TESTS_CLIENT_GL_BATTLETESTBASE_H

#include "Battle/BattleControl.h"
#include "Battle/BattleObjectManager.h"
#include "BattleFixtures.h"

#include "FramePump.h"
#include "GLTest.h"
#include "TempRoots.h"

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "textures/CCTextureCache.h"

#include <string>

// The packaged client resources (layouts, pictures, fonts, tables) over a fresh headless view;
// the replay controller purged before the director ends.
class BattleTest : public testsupport::GLTest {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override
    {
        GLTest::SetUp();
        testsupport::useClientResources(CLIENT_PACKAGED_DIR);
        engine::CCDirector* director = engine::CCDirector::sharedDirector();
        director->setProjection(engine::kCCDirectorProjection2D);
        scene = engine::CCScene::create();
        director->runWithScene(scene);
        director->drawScene(); // the scene runs from here on, so actions and timelines play
    }
    void TearDown() override
    {
        // Layers first: their destructors drop their records from the live controller.
        for (testsupport::RecordingBattleLayer* layer : m_layers) {
            layer->removeFromParentAndCleanup(true);
            layer->release();
        }
        m_layers.clear();
        // Timelines still running hold their nodes; cleaning the tree stops them.
        scene->removeAllChildrenWithCleanup(true);
        testsupport::pumpFrame(0);
        CBattleControl::purgeInstance();
        engine::CCTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }

    // A retained recording layer, released at tear-down.
    testsupport::RecordingBattleLayer* newLayer()
    {
        testsupport::RecordingBattleLayer* layer = testsupport::RecordingBattleLayer::create();
        layer->retain();
        m_layers.push_back(layer);
        scene->addChild(layer);
        return layer;
    }

    static std::vector<BattleInfo> records(const std::string& name)
    {
        std::vector<BattleInfo> list;
        std::string error;
        EXPECT_TRUE(testsupport::loadBattleRecords(fixture(name + ".txtpb"), list, error)) << error;
        return list;
    }
    static std::string fixture(const std::string& file) { return std::string(BATTLE_FIXTURES) + "/" + file; }

    // Pushes, hands over, sends the enemy lines and starts, as the battle page does.
    static void begin(testsupport::RecordingBattleLayer* layer, const BattleInfo& info)
    {
        CBattleControl* control = CBattleControl::getInstance();
        control->pushBattleInfo(layer, info);
        CBattleObjectManager::getInstance()->applyBattleObj(layer);
        control->applyEnemyLogInfo(layer);
        control->startDoAction(layer);
    }

    // Frames until the layer has `completions` ends; false past `limitSeconds`.
    static bool runUntilCompleted(testsupport::RecordingBattleLayer* layer, int completions, float limitSeconds)
    {
        for (int frame = 0; frame < static_cast<int>(limitSeconds * 60); ++frame) {
            if (layer->completions >= completions) {
                return true;
            }
            testsupport::pumpFrame(kFrame);
        }
        return layer->completions >= completions;
    }

    engine::CCScene* scene = nullptr;

private:
    std::vector<testsupport::RecordingBattleLayer*> m_layers;
};

#endif
