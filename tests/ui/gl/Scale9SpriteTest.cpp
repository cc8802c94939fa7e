#include "UiGLTest.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

class Scale9SpriteTest : public UiGLTest {
protected:
    static CCSpriteFrame* frame(const char* name)
    {
        return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    }
    // A frame of the sheet's texture at `rect`, upright or stored turned.
    static CCSpriteFrame* regionFrame(const CCRect& rect, bool rotated)
    {
        CCTexture2D* texture = frame("nine.png")->getTexture();
        return CCSpriteFrame::createWithTexture(texture, rect, rotated, CCPointZero, rect.size);
    }
    // Turned origins carry the float rotation's rounding (cos of 1.5707964 is not 0).
    static void expectRect(const CCRect& r, float x, float y, float w, float h)
    {
        EXPECT_NEAR(r.origin.x, x, 1e-4);
        EXPECT_NEAR(r.origin.y, y, 1e-4);
        EXPECT_FLOAT_EQ(r.size.width, w);
        EXPECT_FLOAT_EQ(r.size.height, h);
    }
    std::string captured(const std::function<void()>& body)
    {
        testing::internal::CaptureStdout();
        body();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Scale9SpriteTest, NinePartsInTheirOrderWithTagsZOrdersAndRectangles)
{
    struct Expected {
        int tag;
        int z;
        CCRect upright;
        CCRect turned; // the origin in the sheet where the turned image holds the part
    };
    // Insertion order: centre, top, bottom, left, right, top-left, top-right, bottom-left, bottom-right.
    const std::vector<Expected> expected = {
        {kScale9PartCentre, 0, CCRect(10, 10, 10, 10), CCRect(44, 14, 10, 10)},
        {kScale9PartTop, 1, CCRect(10, 0, 10, 10), CCRect(54, 14, 10, 10)},
        {kScale9PartBottom, 1, CCRect(10, 20, 10, 10), CCRect(34, 14, 10, 10)},
        {kScale9PartLeft, 1, CCRect(0, 10, 10, 10), CCRect(44, 4, 10, 10)},
        {kScale9PartRight, 1, CCRect(20, 10, 10, 10), CCRect(44, 24, 10, 10)},
        {kScale9PartTopLeft, 2, CCRect(0, 0, 10, 10), CCRect(54, 4, 10, 10)},
        {kScale9PartTopRight, 2, CCRect(20, 0, 10, 10), CCRect(54, 24, 10, 10)},
        {kScale9PartBottomLeft, 2, CCRect(0, 20, 10, 10), CCRect(34, 4, 10, 10)},
        {kScale9PartBottomRight, 2, CCRect(20, 20, 10, 10), CCRect(34, 24, 10, 10)},
    };
    for (const char* name : {"nine.png", "nine_rot.png"}) {
        SCOPED_TRACE(name);
        const bool rotated = std::string(name) == "nine_rot.png";
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isSpriteFrameRotated(), rotated);
        EXPECT_EQ(sprite->getContentSize().width, 30.0f);
        EXPECT_EQ(sprite->getChildrenCount(), 1u);
        CCArray* parts = sprite->getBatchNode()->getChildren();
        ASSERT_EQ(parts->count(), 9u);
        for (unsigned i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            auto* part = static_cast<CCSprite*>(parts->objectAtIndex(i));
            const Expected& e = expected[i];
            EXPECT_EQ(part->getTag(), e.tag);
            EXPECT_EQ(part->getZOrder(), e.z);
            EXPECT_EQ(part, sprite->getPart(e.tag));
            EXPECT_EQ(part->isTextureRectRotated(), rotated);
            const CCRect& r = rotated ? e.turned : e.upright;
            expectRect(part->getTextureRect(), r.origin.x, r.origin.y, r.size.width, r.size.height);
        }
    }
}

TEST_F(Scale9SpriteTest, LayoutWaitsForVisitThenFillsTheContentSize)
{
    for (const char* name : {"nine.png", "nine_rot.png"}) {
        SCOPED_TRACE(name);
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(name);
        sprite->visit();
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().x, 20.0f);

        sprite->setContentSize(CCSize(100, 50));
        EXPECT_TRUE(sprite->arePositionsDirty());
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().x, 20.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleX(), 1.0f);

        sprite->visit();
        EXPECT_FALSE(sprite->arePositionsDirty());
        CCSprite* centre = sprite->getPart(kScale9PartCentre);
        EXPECT_FLOAT_EQ(centre->getScaleX(), 8.0f);
        EXPECT_FLOAT_EQ(centre->getScaleY(), 3.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartTop)->getPosition().x, 10.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartTop)->getPosition().y, 40.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().x, 90.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().y, 40.0f);
        EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartLeft)->getScaleY(), 3.0f);
        EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartBottom)->getScaleX(), 8.0f);
    }
}

TEST_F(Scale9SpriteTest, InsetsBecomeCapInsetsUprightAndTurned)
{
    for (bool rotated : {false, true}) {
        SCOPED_TRACE(rotated);
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(regionFrame(CCRect(0, 0, 40, 30), rotated));
        ASSERT_NE(sprite, nullptr);
        sprite->setInsetLeft(5);
        sprite->setInsetTop(6);
        sprite->setInsetRight(7);
        sprite->setInsetBottom(8);
        const CCRect insets = sprite->getCapInsets();
        if (rotated) {
            expectRect(insets, 8, 5, 28, 16);
        } else {
            expectRect(insets, 5, 6, 28, 16);
            expectRect(sprite->getPart(kScale9PartTopLeft)->getTextureRect(), 0, 0, 5, 6);
            expectRect(sprite->getPart(kScale9PartBottomRight)->getTextureRect(), 33, 22, 7, 8);
        }
        for (auto set : {&CCScale9Sprite::setInsetLeft, &CCScale9Sprite::setInsetTop, &CCScale9Sprite::setInsetRight,
                         &CCScale9Sprite::setInsetBottom}) {
            (sprite->*set)(0);
        }
        expectRect(sprite->getCapInsets(), 0, 0, 0, 0);
        EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartCentre)->getContentSize().width, 40.0f / 3);
        EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartCentre)->getContentSize().height, 10.0f);
    }
}

TEST_F(Scale9SpriteTest, CapInsetsKeepTheSizeANewFrameResetsIt)
{
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName("nine.png");
    sprite->setPreferredSize(CCSize(100, 50));
    sprite->setCapInsets(CCRect(5, 5, 20, 20));
    EXPECT_EQ(sprite->getContentSize().width, 100.0f);
    EXPECT_EQ(sprite->getContentSize().height, 50.0f);
    EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartCentre)->getContentSize().width, 20.0f);

    sprite->setInsetLeft(3);
    sprite->setSpriteFrame(frame("nine_rot.png"));
    EXPECT_EQ(sprite->getContentSize().width, 30.0f);
    EXPECT_EQ(sprite->getInsetLeft(), 0.0f);
    EXPECT_TRUE(sprite->isSpriteFrameRotated());
    expectRect(sprite->getCapInsets(), 0, 0, 0, 0);
}

TEST_F(Scale9SpriteTest, ColourAndOpacityBeforeAndAfterTheFirstBuild)
{
    CCScale9Sprite* sprite = CCScale9Sprite::create();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    sprite->setColor(ccc3(255, 0, 0));
    sprite->setOpacity(10);
    EXPECT_EQ(sprite->getColor().g, 255); // ignored without an image
    EXPECT_EQ(sprite->getOpacity(), 255);

    sprite->setSpriteFrame(frame("nine.png"));
    const ccColor3B first = sprite->getPart(kScale9PartTop)->getColor();
    EXPECT_EQ(first.r, 255);
    EXPECT_EQ(first.g, 255);
    EXPECT_EQ(sprite->getPart(kScale9PartTop)->getOpacity(), 255);

    sprite->setColor(ccc3(100, 150, 200));
    sprite->setOpacity(120);
    const auto expectKept = [&](const char* after) {
        SCOPED_TRACE(after);
        for (int tag = 0; tag <= 8; ++tag) {
            CCSprite* part = sprite->getPart(tag);
            EXPECT_EQ(part->getColor().r, 100);
            EXPECT_EQ(part->getColor().b, 200);
            EXPECT_EQ(part->getOpacity(), 120);
        }
    };
    expectKept("set");
    sprite->setSpriteFrame(frame("nine_rot.png"));
    expectKept("new frame");
    sprite->setInsetLeft(4);
    expectKept("new insets");
}

TEST_F(Scale9SpriteTest, MissingFramesAndOversizedInsetsDoNoHarm)
{
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName("nine.png");
    sprite->setSpriteFrame(nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 30.0f);
    EXPECT_NE(sprite->getPart(kScale9PartCentre), nullptr);

    auto* empty = new CCScale9Sprite();
    EXPECT_FALSE(empty->initWithSpriteFrame(nullptr));
    EXPECT_FALSE(empty->initWithFile("no-such-image.png"));
    delete empty;
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrame(nullptr), nullptr);

    const std::string out =
        captured([] { EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("missing.png"), nullptr); });
    EXPECT_NE(out.find("Could not allocate CCScale9Sprite()"), std::string::npos) << out;

    // Insets that leave no centre, and insets wider than the region.
    sprite->setCapInsets(CCRect(10, 10, 0, 0));
    sprite->setContentSize(CCSize(100, 50));
    sprite->visit();
    EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleX(), 0.0f);
    EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleY(), 0.0f);
    sprite->setCapInsets(CCRect(50, -5, 80, 90));
    sprite->visit();
    for (int tag = 0; tag <= 8; ++tag) {
        const CCRect r = sprite->getPart(tag)->getTextureRect();
        EXPECT_GE(r.size.width, 0.0f) << tag;
        EXPECT_GE(r.size.height, 0.0f) << tag;
        EXPECT_FALSE(std::isnan(sprite->getPart(tag)->getScaleX())) << tag;
    }
}

TEST_F(Scale9SpriteTest, DrawnAt100By50TheCornersKeepTheirColoursInOneDrawCall)
{
    CCScene* scene = CCScene::create();
    director()->runWithScene(scene);
    for (const char* name : {"nine.png", "nine_rot.png"}) {
        SCOPED_TRACE(name);
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(name);
        sprite->setAnchorPoint(CCPointZero);
        sprite->setPosition(CCPoint(20, 20));
        sprite->setPreferredSize(CCSize(100, 50));
        scene->addChild(sprite);
        drawFrame();
        drawFrame();

        // Every pixel of each 10 x 10 corner, then points inside the stretched parts.
        const Image frame = capture();
        const struct {
            int x0;
            int y0;
            BlockColour colour;
        } corners[] = {
            {20, 60, kNineTopLeft}, {110, 60, kNineTopRight}, {20, 20, kNineBottomLeft}, {110, 20, kNineBottomRight}};
        for (const auto& corner : corners) {
            int wrong = 0;
            for (int y = corner.y0; y < corner.y0 + 10; ++y) {
                for (int x = corner.x0; x < corner.x0 + 10; ++x) {
                    wrong += frame.at(x, y) == rgbOf(corner.colour) ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0) << "corner at " << corner.x0 << "," << corner.y0;
            EXPECT_COLOR(corner.x0 + 5, corner.y0 + 5, rgbOf(corner.colour), 0);
        }
        EXPECT_COLOR(70, 65, rgbOf(kNineTop), 0);
        EXPECT_COLOR(35, 65, rgbOf(kNineTop), 0);
        EXPECT_COLOR(70, 25, rgbOf(kNineBottom), 0);
        EXPECT_COLOR(25, 45, rgbOf(kNineLeft), 0);
        EXPECT_COLOR(115, 45, rgbOf(kNineRight), 0);
        EXPECT_COLOR(70, 45, rgbOf(kNineCentre), 0);
        EXPECT_COLOR(35, 33, rgbOf(kNineCentre), 0);
        EXPECT_COLOR(125, 45, (RGBA{0, 0, 0, 255}), 0);

        g_uNumberOfDraws = 0;
        sprite->visit();
        EXPECT_EQ(g_uNumberOfDraws, 1u);
        scene->removeChild(sprite, true);
    }
}

} // namespace
