/*
 * Checks that a CCB timeline's displayFrame property switches a sprite's frame at the second
 * keyframe, and that the switch shows in the drawn pixels. The sprite shows a 10 x 10 block of the
 * nine-slice texture scaled four times. The manager runs a one-second sequence with a red frame at
 * 0 s and a green frame at 0.5 s. A plain node given the same property must be refused, with a
 * stderr line that names displayFrame.
 */
#include "FramePump.h"
#include "TimelineModel.h"
#include "UiGLTest.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

#include <string>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One step of 1/60 s for pumping the animation.
constexpr float kTimelineDisplayFrameFrame = 1.0f / 60.0f;

class TimelineDisplayFrameTest : public UiGLTest {
protected:
    // A 10 x 10 block of the nine-slice image as a frame of its own.
    static CCSpriteFrame* block(float x, float y)
    {
        // Reuses the texture behind the nine.png frame that the fixture loaded into the sprite
        // frame cache.
        CCTexture2D* texture =
            CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("nine.png")->getTexture();
        return CCSpriteFrame::createWithTexture(texture, CCRect(x, y, 10, 10));
    }
};

TEST_F(TimelineDisplayFrameTest, TheFrameSwitchesAtTheSecondKeyframeAndIsDrawn)
{
    CCScene* scene = CCScene::create();
    CCNode* root = CCNode::create();
    root->setContentSize(CCSize(640, 960));
    scene->addChild(root);
    // Starts on a third block, so the red frame seen after the sequence starts shows that the
    // keyframe at 0 was applied.
    CCSprite* sprite = CCSprite::createWithSpriteFrame(block(20, 20));
    sprite->setPosition(CCPoint(100, 100));
    sprite->setScale(4);
    root->addChild(sprite);
    CCNode* plain = CCNode::create();
    root->addChild(plain);
    drawFrame(scene);

    auto* manager = new CCBAnimationManager();
    manager->setRootNode(root);
    CCSpriteFrame* red = block(0, 0);
    CCSpriteFrame* green = block(20, 0);
    addSequence(manager, 0, "frames", 1.0f);
    animate(manager, sprite, 0,
            {property("displayFrame", kCCBPropTypeSpriteFrame,
                      {keyframe(0, red), keyframe(0.5f, green, CCB_EASING_ELASTIC_OUT, 0.3f)})});
    // A frame for a node that is no sprite is refused, with a line.
    animate(manager, plain, 0,
            {property("displayFrame", kCCBPropTypeSpriteFrame, {keyframe(0, red), keyframe(0.5f, green)})});

    // Stderr is captured only around starting the sequence, because the refusal for the plain node
    // is reported there.
    testing::internal::CaptureStderr();
    manager->runAnimationsForSequenceNamed("frames");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("displayFrame"), std::string::npos) << out;

    EXPECT_TRUE(sprite->isFrameDisplayed(red));
    drawFrame();
    // Point (100, 100) is the sprite's centre, inside its 40 x 40 drawn block, and the colour must
    // match exactly.
    EXPECT_COLOR(100, 100, rgbOf(kNineTopLeft), 0);

    pumpFrame(kTimelineDisplayFrameFrame);
    // One frame plus 0.45 s is about 0.467 s, still before the 0.5 s keyframe. The next 0.1 s
    // passes it, so the elastic easing does not delay the switch.
    pumpFor(0.45f, kTimelineDisplayFrameFrame);
    EXPECT_TRUE(sprite->isFrameDisplayed(red));
    pumpFor(0.1f, kTimelineDisplayFrameFrame);
    EXPECT_TRUE(sprite->isFrameDisplayed(green));
    drawFrame();
    EXPECT_COLOR(100, 100, rgbOf(kNineTopRight), 0);

    // Cleans up the root before the manager created with new drops its reference.
    root->cleanup();
    manager->release();
}

} // namespace
