/*
 * Tests CCScale9Sprite on two sheet frames, nine.png and nine_rot.png, a 30 x 30 image of nine 10
 * x 10 blocks, with nine_rot.png stored turned in the sheet. The tests check the parts' tags,
 * z-orders and texture rects, the layout that waits for visit(), how insets become cap insets, and
 * how colour and opacity reach the parts. Above all they check that parts cut late, when first
 * needed, look and measure the same as parts cut at once. regionFrame builds frames on the sheet
 * texture, expectRect allows for rotation rounding, lookOf turns everything a caller can observe
 * into one string, and captured collects stderr. The drawing tests compare pixels and use
 * g_uNumberOfDraws to show the whole sprite goes out in one draw call.
 */
#include "UiGLTest.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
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
        // The sheet texture is taken from nine.png's frame, so rect is in sheet coordinates.
        CCTexture2D* texture = frame("nine.png")->getTexture();
        // The offset is zero and the original size is the rect size, so the frame is untrimmed.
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
    // What a getter, a part or the batch node shows of the sprite, as one text to compare.
    static std::string lookOf(CCScale9Sprite* sprite)
    {
        // Each line is built in a 400-byte buffer; snprintf cuts off anything longer instead of
        // overrunning it.
        char line[400];
        std::snprintf(line, sizeof line,
                      "size %g,%g preferred %g,%g original %g,%g caps %g,%g,%g,%g opacity %d/%d "
                      "colour %d,%d,%d modify %d children %u\n",
                      sprite->getContentSize().width, sprite->getContentSize().height, sprite->getPreferredSize().width,
                      sprite->getPreferredSize().height, sprite->getOriginalSize().width,
                      sprite->getOriginalSize().height, sprite->getCapInsets().origin.x,
                      sprite->getCapInsets().origin.y, sprite->getCapInsets().size.width,
                      sprite->getCapInsets().size.height, sprite->getOpacity(), sprite->getDisplayedOpacity(),
                      sprite->getColor().r, sprite->getColor().g, sprite->getColor().b, sprite->isOpacityModifyRGB(),
                      sprite->getChildrenCount());
        std::string look = line;
        // Tags 0 to 8 are the nine parts; a missing part is written as "no part", so a sprite with
        // no image matches only another with none.
        for (int tag = 0; tag <= 8; ++tag) {
            CCSprite* part = sprite->getPart(tag);
            if (part == nullptr) {
                look += "no part\n";
                continue;
            }
            const CCRect r = part->getTextureRect();
            std::snprintf(line, sizeof line,
                          "%d rect %g,%g,%g,%g at %g,%g scale %g,%g opacity %d/%d colour %d,%d,%d "
                          "modify %d\n",
                          tag, r.origin.x, r.origin.y, r.size.width, r.size.height, part->getPosition().x,
                          part->getPosition().y, part->getScaleX(), part->getScaleY(), part->getOpacity(),
                          part->getDisplayedOpacity(), part->getColor().r, part->getColor().g, part->getColor().b,
                          part->isOpacityModifyRGB());
            look += line;
        }
        CCSpriteBatchNode* batch = sprite->getBatchNode();
        // A sprite without a batch node is written as having 0 batch children.
        look += "batch children " + std::to_string(batch != nullptr ? batch->getChildrenCount() : 0u) + "\n";
        return look;
    }
    std::string captured(const std::function<void()>& body)
    {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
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
        // The sprite's only child is the batch node, which holds all nine parts.
        EXPECT_EQ(sprite->getChildrenCount(), 1u);
        CCArray* parts = sprite->getBatchNode()->getChildren();
        ASSERT_EQ(parts->count(), 9u);
        for (unsigned i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            auto* part = static_cast<CCSprite*>(parts->objectAtIndex(i));
            const Expected& e = expected[i];
            EXPECT_EQ(part->getTag(), e.tag);
            EXPECT_EQ(part->getZOrder(), e.z);
            // getPart(tag) returns the very sprite that sits in the batch node.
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
        // The first visit lays the parts out at the frame size, 30: the top-right corner sits at x
        // 20.
        sprite->visit();
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().x, 20.0f);

        // setContentSize only marks positions dirty; the parts keep their old places and scales
        // until the next visit.
        sprite->setContentSize(CCSize(100, 50));
        EXPECT_TRUE(sprite->arePositionsDirty());
        EXPECT_EQ(sprite->getPart(kScale9PartTopRight)->getPosition().x, 20.0f);
        EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleX(), 1.0f);

        // After the visit, the centre stretches to (100 - 20) / 10 = 8 across and (50 - 20) / 10 =
        // 3 high, the top row sits at 50 - 10 = 40, and the top-right corner sits at 100 - 10 =
        // 90.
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
        // The region is 40 x 30, so with insets 5, 6, 7 and 8 the upright cap rect is (5, 6, 40 -
        // 5 - 7 = 28, 30 - 6 - 8 = 16).
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(regionFrame(CCRect(0, 0, 40, 30), rotated));
        ASSERT_NE(sprite, nullptr);
        sprite->setInsetLeft(5);
        sprite->setInsetTop(6);
        sprite->setInsetRight(7);
        sprite->setInsetBottom(8);
        const CCRect insets = sprite->getCapInsets();
        if (rotated) {
            // Turned, the origin becomes (bottom 8, left 5) while the size stays 28 x 16.
            expectRect(insets, 8, 5, 28, 16);
        } else {
            expectRect(insets, 5, 6, 28, 16);
            expectRect(sprite->getPart(kScale9PartTopLeft)->getTextureRect(), 0, 0, 5, 6);
            // The bottom-right corner starts at 40 - 7 = 33 and 30 - 8 = 22.
            expectRect(sprite->getPart(kScale9PartBottomRight)->getTextureRect(), 33, 22, 7, 8);
        }
        for (auto set : {&CCScale9Sprite::setInsetLeft, &CCScale9Sprite::setInsetTop, &CCScale9Sprite::setInsetRight,
                         &CCScale9Sprite::setInsetBottom}) {
            (sprite->*set)(0);
        }
        // With every inset at zero, the region is split in thirds: the centre is 40 / 3 wide and
        // 30 / 3 = 10 high.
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
    // Setting cap insets keeps the preferred size of 100 x 50, and the centre is cut 20 wide, the
    // cap rect's width.
    EXPECT_EQ(sprite->getContentSize().width, 100.0f);
    EXPECT_EQ(sprite->getContentSize().height, 50.0f);
    EXPECT_FLOAT_EQ(sprite->getPart(kScale9PartCentre)->getContentSize().width, 20.0f);

    sprite->setInsetLeft(3);
    // A new frame sets the content size back to the frame's 30, sets the insets to zero and takes
    // the frame's rotation.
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

    // The first frame builds the parts white and fully opaque, because the earlier colour and
    // opacity were not kept.
    sprite->setSpriteFrame(frame("nine.png"));
    const ccColor3B first = sprite->getPart(kScale9PartTop)->getColor();
    EXPECT_EQ(first.r, 255);
    EXPECT_EQ(first.g, 255);
    EXPECT_EQ(sprite->getPart(kScale9PartTop)->getOpacity(), 255);

    // Once set, colour and opacity reach every part and outlast both a new frame and new insets.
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
    // A null frame changes nothing: the size and the parts stay as they were.
    sprite->setSpriteFrame(nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 30.0f);
    EXPECT_NE(sprite->getPart(kScale9PartCentre), nullptr);

    // Made with new rather than create(), so after both inits fail the test deletes it itself.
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
    // A centre of zero width and height gets scale 0 rather than the result of dividing by its
    // zero size.
    EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleX(), 0.0f);
    EXPECT_EQ(sprite->getPart(kScale9PartCentre)->getScaleY(), 0.0f);
    // Insets of 50 and 80 reach past the 30 x 30 frame; every rect must keep a non-negative size
    // and every scale must be a number.
    sprite->setCapInsets(CCRect(50, -5, 80, 90));
    sprite->visit();
    for (int tag = 0; tag <= 8; ++tag) {
        const CCRect r = sprite->getPart(tag)->getTextureRect();
        EXPECT_GE(r.size.width, 0.0f) << tag;
        EXPECT_GE(r.size.height, 0.0f) << tag;
        EXPECT_FALSE(std::isnan(sprite->getPart(tag)->getScaleX())) << tag;
    }
}

// A layout sets the frame, the size and the four insets one at a time; the parts are cut once
// they are needed. Every order must draw and measure as the insets given at once, cut at once.
TEST_F(Scale9SpriteTest, InsetsSetOneByOneInAnyOrderDrawAsInsetsCutAtOnce)
{
    CCScene* scene = CCScene::create();
    director()->runWithScene(scene);
    const CCSize size(100, 50);
    const auto setInsets = [](CCScale9Sprite* sprite) {
        sprite->setInsetLeft(5);
        sprite->setInsetTop(6);
        sprite->setInsetRight(7);
        sprite->setInsetBottom(8);
    };
    const struct {
        const char* name;
        std::function<void(CCScale9Sprite*)> build;
    } ways[] = {
        {"insets then size",
         [&](CCScale9Sprite* sprite) {
             setInsets(sprite);
             sprite->setPreferredSize(size);
         }},
        {"size then insets, as the layout reader does",
         [&](CCScale9Sprite* sprite) {
             sprite->setPreferredSize(size);
             setInsets(sprite);
         }},
        {"drawn between two insets",
         [&](CCScale9Sprite* sprite) {
             sprite->setPreferredSize(size);
             sprite->setInsetLeft(5);
             sprite->setInsetTop(6);
             sprite->visit();
             sprite->setInsetRight(7);
             sprite->setInsetBottom(8);
         }},
        {"a part looked at between two insets",
         [&](CCScale9Sprite* sprite) {
             sprite->setInsetLeft(5);
             EXPECT_NE(sprite->getPart(kScale9PartCentre), nullptr);
             sprite->setInsetTop(6);
             sprite->setInsetRight(7);
             sprite->setPreferredSize(size);
             sprite->setInsetBottom(8);
         }},
    };
    for (const char* name : {"nine.png", "nine_rot.png"}) {
        SCOPED_TRACE(name);
        const auto place = [&](CCScale9Sprite* sprite) {
            sprite->setAnchorPoint(CCPointZero);
            sprite->setPosition(CCPoint(20, 20));
            scene->addChild(sprite);
        };
        // The reference: the same insets as one rectangle, the parts cut there and then.
        CCScale9Sprite* reference = CCScale9Sprite::createWithSpriteFrameName(name);
        setInsets(reference);
        const CCRect capInsets = reference->getCapInsets();
        CCSpriteFrame* sheetFrame = frame(name);
        // updateWithBatchNode cuts the parts at once from the frame's sheet rect and rotation, so
        // the reference has no stale parts before it is drawn.
        ASSERT_TRUE(reference->updateWithBatchNode(reference->getBatchNode(), sheetFrame->getRect(),
                                                   sheetFrame->isRotated(), capInsets));
        EXPECT_FALSE(reference->arePartsStale());
        reference->setContentSize(size);
        place(reference);
        drawFrame();
        const Image expected = capture();
        // Placed at (20, 20) with size 100 x 50, the top edge is at y 70 and the top inset is 6,
        // so (22, 67) lies in the top-left corner.
        EXPECT_EQ(expected.at(22, 67), rgbOf(kNineTopLeft));
        scene->removeChild(reference, true);

        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(name);
            way.build(sprite);
            // Each way ends with its parts stale, so the draw below is what cuts them.
            EXPECT_TRUE(sprite->arePartsStale());
            EXPECT_FLOAT_EQ(sprite->getContentSize().width, 100.0f);
            EXPECT_FLOAT_EQ(sprite->getContentSize().height, 50.0f);
            expectRect(sprite->getCapInsets(), capInsets.origin.x, capInsets.origin.y, capInsets.size.width,
                       capInsets.size.height);
            place(sprite);
            drawFrame();
            EXPECT_FALSE(sprite->arePartsStale());
            const Image drawn = capture();
            int wrong = 0;
            // The compared area, x 10 to 130 and y 10 to 80, covers the sprite's 100 x 50 at (20,
            // 20) with a 10-pixel margin.
            for (int y = 10; y < 80; ++y) {
                for (int x = 10; x < 130; ++x) {
                    wrong += drawn.at(x, y) == expected.at(x, y) ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0);
            for (int tag = 0; tag <= 8; ++tag) {
                CCSprite* part = sprite->getPart(tag);
                CCSprite* want = reference->getPart(tag);
                const CCRect r = want->getTextureRect();
                expectRect(part->getTextureRect(), r.origin.x, r.origin.y, r.size.width, r.size.height);
                EXPECT_EQ(part->getPosition().x, want->getPosition().x) << tag;
                EXPECT_EQ(part->getPosition().y, want->getPosition().y) << tag;
                EXPECT_FLOAT_EQ(part->getScaleX(), want->getScaleX()) << tag;
                EXPECT_FLOAT_EQ(part->getScaleY(), want->getScaleY()) << tag;
            }
            g_uNumberOfDraws = 0;
            sprite->visit();
            // After the late cut the sprite still draws in one call.
            EXPECT_EQ(g_uNumberOfDraws, 1u);
            scene->removeChild(sprite, true);
        }
    }
}

// What the sprite is given while its parts wait reaches the parts it then cuts, as it reached
// the parts of a rebuild at once; children it holds besides its parts go with a new frame or
// insets, not with the late cut.
TEST_F(Scale9SpriteTest, WhatComesWhileThePartsWaitReachesTheNewParts)
{
    for (bool modifyAfter : {false, true}) {
        SCOPED_TRACE(modifyAfter);
        CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName("nine.png");
        CCSprite* fresh = CCSprite::createWithSpriteFrameName("nine.png");
        // A plain sprite on the same frame shows the texture's default opacity-modify setting,
        // which the parts start with.
        const bool textureDefault = fresh->isOpacityModifyRGB();
        CCNode* before = CCNode::create();
        sprite->addChild(before);
        if (!modifyAfter) {
            sprite->setOpacityModifyRGB(!textureDefault);
        }
        sprite->setInsetLeft(4);
        // A child added before the insets change leaves with the old parts when the insets change.
        EXPECT_EQ(before->getParent(), nullptr);
        CCNode* after = CCNode::create();
        sprite->addChild(after);
        sprite->setColor(ccc3(10, 20, 30));
        sprite->setOpacity(40);
        if (modifyAfter) {
            sprite->setOpacityModifyRGB(!textureDefault);
        }
        sprite->visit();
        EXPECT_EQ(after->getParent(), sprite);
        // The child added while the parts wait survives the late cut: the batch node and that
        // child make two.
        EXPECT_EQ(sprite->getChildrenCount(), 2u);
        for (int tag = 0; tag <= 8; ++tag) {
            CCSprite* part = sprite->getPart(tag);
            EXPECT_EQ(part->getColor().g, 20) << tag;
            EXPECT_EQ(part->getOpacity(), 40) << tag;
            // A setting given before the rebuild was lost with the old parts, as it always was.
            EXPECT_EQ(part->isOpacityModifyRGB(), modifyAfter ? !textureDefault : textureDefault) << tag;
        }
    }
}

// Setters in any order, with draws between them, show the same as the same setters with the parts
// cut after each one: drawn pixels, getters, parts and batch node alike.
TEST_F(Scale9SpriteTest, SettersInAnyOrderShowAsPartsCutAfterEachSetter)
{
    CCScene* scene = CCScene::create();
    director()->runWithScene(scene);
    // Each setter keeps its value in range, such as insets of 0 to 11 and sizes of at least 20.
    // The parent setter turns cascading opacity on in the parent, so the parent's opacity reaches
    // the sprite.
    const std::function<void(CCScale9Sprite*, int)> setters[] = {
        [](CCScale9Sprite* s, int v) { s->setInsetLeft(float(v % 12)); },
        [](CCScale9Sprite* s, int v) { s->setInsetTop(float(v % 12)); },
        [](CCScale9Sprite* s, int v) { s->setInsetRight(float(v % 12)); },
        [](CCScale9Sprite* s, int v) { s->setInsetBottom(float(v % 12)); },
        [](CCScale9Sprite* s, int v) { s->setPreferredSize(CCSize(float(20 + v % 90), float(20 + v % 50))); },
        [](CCScale9Sprite* s, int v) { s->setContentSize(CCSize(float(20 + v % 70), float(20 + v % 40))); },
        [](CCScale9Sprite* s, int v) { s->setSpriteFrame(frame(v % 2 != 0 ? "nine.png" : "nine_rot.png")); },
        [](CCScale9Sprite* s, int v) {
            s->setCapInsets(CCRect(float(v % 9), float(v % 7), float(v % 11), float(v % 5)));
        },
        [](CCScale9Sprite* s, int v) {
            s->setColor(ccc3(static_cast<unsigned char>(v % 256), static_cast<unsigned char>(v * 7 % 256), 40));
        },
        [](CCScale9Sprite* s, int v) { s->setOpacity(static_cast<unsigned char>(v % 256)); },
        [](CCScale9Sprite* s, int v) { s->setOpacityModifyRGB(v % 2 == 0); },
        [](CCScale9Sprite* s, int v) {
            auto* parent = static_cast<CCNodeRGBA*>(s->getParent());
            parent->setCascadeOpacityEnabled(true);
            parent->setOpacity(static_cast<unsigned char>(v % 256));
        },
        [](CCScale9Sprite* s, int) { s->addChild(CCNode::create()); },
        [](CCScale9Sprite* s, int) { s->visit(); },
    };
    const int setterCount = int(sizeof setters / sizeof setters[0]);
    // A fixed seed repeats the same 60 rounds on every run, and steps records each round's calls
    // for the failure message.
    std::mt19937 random(79);
    for (int round = 0; round < 60; ++round) {
        // One round in three starts from a sprite with no image.
        const bool startEmpty = random() % 3 == 0;
        CCScale9Sprite* sprites[2];
        CCNodeRGBA* parents[2];
        for (int i = 0; i < 2; ++i) {
            sprites[i] = startEmpty ? CCScale9Sprite::create() : CCScale9Sprite::createWithSpriteFrameName("nine.png");
            sprites[i]->setPosition(CCPoint(100, 100));
            parents[i] = CCNodeRGBA::create();
            parents[i]->addChild(sprites[i]);
            scene->addChild(parents[i]);
        }
        CCScale9Sprite* lazy = sprites[0];
        CCScale9Sprite* cut = sprites[1];
        std::string steps = startEmpty ? "empty:" : "nine.png:";
        const int count = 1 + int(random() % 12);
        for (int step = 0; step < count; ++step) {
            const int setter = int(random() % unsigned(setterCount));
            const int value = int(random() % 1000);
            steps += " " + std::to_string(setter) + "(" + std::to_string(value) + ")";
            setters[setter](lazy, value);
            setters[setter](cut, value);
            // Asking for a part after each setter makes the cut sprite cut its parts at that
            // point, while the lazy one waits.
            cut->getPart(kScale9PartCentre);
        }
        SCOPED_TRACE(steps);
        // Both sprites sit at (100, 100) under their own parents, so each is drawn alone, with the
        // other hidden, and the two captures are compared pixel by pixel.
        parents[1]->setVisible(false);
        drawFrame();
        const Image lazyDrawn = capture();
        parents[0]->setVisible(false);
        parents[1]->setVisible(true);
        drawFrame();
        const Image cutDrawn = capture();
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                wrong += lazyDrawn.at(x, y) == cutDrawn.at(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(lookOf(lazy), lookOf(cut));
        scene->removeChild(parents[0], true);
        scene->removeChild(parents[1], true);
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
        // Points in the stretched bands: (70, 65) and (35, 65) in the top, (70, 25) in the bottom,
        // (25, 45) in the left, (115, 45) in the right, and (70, 45) and (35, 33) in the centre.
        EXPECT_COLOR(70, 65, rgbOf(kNineTop), 0);
        EXPECT_COLOR(35, 65, rgbOf(kNineTop), 0);
        EXPECT_COLOR(70, 25, rgbOf(kNineBottom), 0);
        EXPECT_COLOR(25, 45, rgbOf(kNineLeft), 0);
        EXPECT_COLOR(115, 45, rgbOf(kNineRight), 0);
        EXPECT_COLOR(70, 45, rgbOf(kNineCentre), 0);
        EXPECT_COLOR(35, 33, rgbOf(kNineCentre), 0);
        // x 125 lies past the right edge at 120, so the background shows.
        EXPECT_COLOR(125, 45, (RGBA{0, 0, 0, 255}), 0);

        g_uNumberOfDraws = 0;
        sprite->visit();
        // All nine parts go through the batch node, so visiting the sprite makes one draw call.
        EXPECT_EQ(g_uNumberOfDraws, 1u);
        scene->removeChild(sprite, true);
    }
}

} // namespace
