/*
 * Tests CCSprite from quad contents to drawn pixels: texture coordinates for plain, rotated and
 * flipped rectangles, quad offsets of trimmed frames, colour premultiplication, the blend and
 * texture a sprite picks, failing creators, what reinitialising keeps, animation frames, the
 * headless end of a frame, and opaque images drawn without blending. Most checks read the quad
 * from getQuad or probe the frame buffer after drawFrame. quartersAt and expectQuarters read one
 * point inside each quarter of a drawn image. dataTexture supplies blank autoreleased textures of
 * any size. spriteTestStockTwin relinks the stock sprite shaders into a separate program whose
 * draws keep blending on, giving the reference an opaque draw must match pixel for pixel.
 */
#include "SpriteSupport.h"

#include "platform/linux/EGLHeadlessContext.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

using SpriteTest = SpriteGLTest;

CCTexture2D* dataTexture(unsigned int w, unsigned int h)
{
    // Null data gives a w x h texture with no image of its own; it is autoreleased, so callers
    // don't release it.
    auto* texture = new CCTexture2D();
    texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, w, h,
                          CCSize(static_cast<float>(w), static_cast<float>(h)));
    texture->autorelease();
    return texture;
}

struct UV {
    float u;
    float v;
};

// corner names the failing corner in the failure message.
void expectUV(const ccTexCoord2F& actual, UV expected, const char* corner)
{
    EXPECT_FLOAT_EQ(actual.u, expected.u) << corner;
    EXPECT_FLOAT_EQ(actual.v, expected.v) << corner;
}

// Probes a 2:1 or square image centred at (cx, cy) with half extents (hx, hy) in its quarters.
struct Quarters {
    RGBA tl, tr, bl, br;
};

// Each probe lies half the half extent from the centre, in the middle of a quarter:
// quartersAt(100, 100, 24, 16) reads (88, 108), (112, 108), (88, 92) and (112, 92).
Quarters quartersAt(int cx, int cy, int hx, int hy)
{
    return Quarters{readPixel(cx - hx / 2, cy + hy / 2), readPixel(cx + hx / 2, cy + hy / 2),
                    readPixel(cx - hx / 2, cy - hy / 2), readPixel(cx + hx / 2, cy - hy / 2)};
}

void expectQuarters(const Quarters& q, const RGBA& tl, const RGBA& tr, const RGBA& bl, const RGBA& br)
{
    // Each channel may differ by 1, and a failure prints the colour read.
    EXPECT_TRUE(q.tl.near(tl, 1)) << "tl " << q.tl.str();
    EXPECT_TRUE(q.tr.near(tr, 1)) << "tr " << q.tr.str();
    EXPECT_TRUE(q.bl.near(bl, 1)) << "bl " << q.bl.str();
    EXPECT_TRUE(q.br.near(br, 1)) << "br " << q.br.str();
}

const RGBA kSpriteRed = rgb(255, 0, 0);
const RGBA kGreen = rgb(0, 255, 0);
const RGBA kBlue = rgb(0, 0, 255);
const RGBA kWhite = rgb(255, 255, 255);
const RGBA kSpriteBlack = rgb(0, 0, 0);

// The stock sprite program's sources linked again: draws as the stock program does, but a sprite
// using it keeps its blend on.
CCGLProgram* spriteTestStockTwin()
{
    // Autoreleased, so a failed init or link just returns null.
    auto* program = new CCGLProgram();
    program->autorelease();
    if (!program->initWithVertexShaderByteArray(ccPositionTextureColor_vert, ccPositionTextureColor_frag)) {
        return nullptr;
    }
    // Attribute locations are bound before link because GL applies such bindings at the next link.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link()) {
        return nullptr;
    }
    // Run only after a successful link.
    program->updateUniforms();
    return program;
}

} // namespace

TEST_F(SpriteTest, TextureCoordinatesOfPlainRotatedAndFlippedRectangles)
{
    // s turns texel positions in the 512 x 512 texture into texture coordinates.
    const float s = 1.0f / 512.0f;
    struct Case {
        const char* name;
        bool rotated;
        bool flipX;
        bool flipY;
        UV bl, br, tl, tr;
    };
    // The rect (10, 20, 30, 40) spans u 10..40 and v 20..60, with v growing downwards, so the
    // bottom corners take v 60; rotated, the rect lies on its side in the texture, 40 wide and 30
    // tall: u 10..50, v 20..50.
    const Case cases[] = {
        {"plain", false, false, false, {10 * s, 60 * s}, {40 * s, 60 * s}, {10 * s, 20 * s}, {40 * s, 20 * s}},
        {"plain flipX", false, true, false, {40 * s, 60 * s}, {10 * s, 60 * s}, {40 * s, 20 * s}, {10 * s, 20 * s}},
        {"plain flipY", false, false, true, {10 * s, 20 * s}, {40 * s, 20 * s}, {10 * s, 60 * s}, {40 * s, 60 * s}},
        {"rotated", true, false, false, {10 * s, 20 * s}, {10 * s, 50 * s}, {50 * s, 20 * s}, {50 * s, 50 * s}},
        // Rotated, flipX swaps top and bottom, flipY left and right.
        {"rotated flipX", true, true, false, {10 * s, 50 * s}, {10 * s, 20 * s}, {50 * s, 50 * s}, {50 * s, 20 * s}},
        {"rotated flipY", true, false, true, {50 * s, 20 * s}, {50 * s, 50 * s}, {10 * s, 20 * s}, {10 * s, 50 * s}},
    };
    CCTexture2D* texture = dataTexture(512, 512);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        // The third argument is the untrimmed size, here equal to the rect's.
        sprite->setTextureRect(CCRect(10, 20, 30, 40), c.rotated, CCSize(30, 40));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        const ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        expectUV(q.bl.texCoords, c.bl, "bl");
        expectUV(q.br.texCoords, c.br, "br");
        expectUV(q.tl.texCoords, c.tl, "tl");
        expectUV(q.tr.texCoords, c.tr, "tr");
    }
}

TEST_F(SpriteTest, QuadOffsetFollowsFrameOffsetFlipsAndTrim)
{
    struct Case {
        bool flipX;
        bool flipY;
        float x;
        float y;
    };
    // A 60 x 40 rect in a 100 x 100 original with offset (5, -3) gives x = (100 - 60) / 2 + 5 = 25
    // and y = (100 - 40) / 2 - 3 = 27; flipX negates the x offset, 20 - 5 = 15, and flipY the y
    // offset, 30 + 3 = 33.
    const Case cases[] = {{false, false, 25, 27}, {true, false, 15, 27}, {false, true, 25, 33}, {true, true, 15, 33}};
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(dataTexture(128, 128), CCRect(0, 0, 60, 40), false,
                                                            CCPoint(5, -3), CCSize(100, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, c.x);
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, c.y);
        const ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        EXPECT_FLOAT_EQ(q.bl.vertices.x, c.x);
        // The quad keeps the 60 x 40 rect size from that corner, while the content size stays the
        // original 100 x 100.
        EXPECT_FLOAT_EQ(q.tr.vertices.x, c.x + 60);
        EXPECT_FLOAT_EQ(q.tr.vertices.y, c.y + 40);
        EXPECT_TRUE(sprite->getContentSize().equals(CCSize(100, 100)));
    }
}

TEST_F(SpriteTest, ColourIsPremultipliedOnlyWithTheFlag)
{
    struct Case {
        bool modify;
        ccColor4B expected;
    };
    // With the flag each channel is scaled by opacity and truncated: 200 * 100 / 255 = 78, 100 *
    // 100 / 255 = 39, 50 * 100 / 255 = 19; without it the colour stays 200, 100, 50, and alpha is
    // 100 either way.
    const Case cases[] = {{true, {78, 39, 19, 100}}, {false, {200, 100, 50, 100}}};
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::createWithTexture(dataTexture(8, 8));
        sprite->setOpacityModifyRGB(c.modify);
        sprite->setColor(ccc3(200, 100, 50));
        sprite->setOpacity(100);
        const ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        for (const ccV3F_C4B_T2F* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_EQ(corner->colors.r, c.expected.r);
            EXPECT_EQ(corner->colors.g, c.expected.g);
            EXPECT_EQ(corner->colors.b, c.expected.b);
            EXPECT_EQ(corner->colors.a, c.expected.a);
        }
    }
}

TEST_F(SpriteTest, BlendFollowsPremultipliedAlphaAndEmptySpriteShowsTheWhiteTexture)
{
    CCSprite* plain = CCSprite::createWithTexture(dataTexture(4, 4));
    // A sprite on a texture from data blends with 0x0302, 0x0303 and does not scale its colour by
    // opacity.
    EXPECT_EQ(plain->getBlendFunc().src, 0x0302u);
    EXPECT_EQ(plain->getBlendFunc().dst, 0x0303u);
    EXPECT_FALSE(plain->isOpacityModifyRGB());

    CCSprite* premultiplied = CCSprite::create("quadrants.png");
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    // The loaded PNG has premultiplied alpha, so the source factor becomes 1 and colour is scaled
    // by opacity.
    EXPECT_EQ(premultiplied->getBlendFunc().src, 1u);
    EXPECT_EQ(premultiplied->getBlendFunc().dst, 0x0303u);
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());

    CCSprite* empty = CCSprite::create();
    ASSERT_NE(empty, nullptr);
    // A sprite created without an image uses the 2 x 2 texture stored in the texture cache under
    // this key, with a zero rect and a zero content size.
    CCTexture2D* white = CCTextureCache::sharedTextureCache()->textureForKey("cc_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(empty->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2u);
    EXPECT_TRUE(empty->getTextureRect().equals(CCRectZero));
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeZero));
    // A second empty sprite gets the same texture object.
    EXPECT_EQ(CCSprite::create()->getTexture(), white) << "made once, then shared";
}

TEST_F(SpriteTest, CreatorsFailOnMissingImagesAndUnknownFrames)
{
    // A missing file, an empty name, an unknown frame name and a null frame all give null.
    EXPECT_EQ(CCSprite::create("missing.png"), nullptr);
    EXPECT_EQ(CCSprite::create(""), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, QuadrantsDrawnPlainFlippedAndTurned)
{
    struct Case {
        const char* name;
        bool flipX;
        bool flipY;
        float rotation;
        RGBA tl, tr, bl, br;
    };
    // The image is red, green, blue and white from top-left to bottom-right; flipX swaps left and
    // right, flipY top and bottom, and a 90 degree turn moves blue from bottom-left to top-left,
    // so a positive rotation turns clockwise.
    const Case cases[] = {
        {"plain", false, false, 0, kSpriteRed, kGreen, kBlue, kWhite},
        {"flipX", true, false, 0, kGreen, kSpriteRed, kWhite, kBlue},
        {"flipY", false, true, 0, kBlue, kWhite, kSpriteRed, kGreen},
        {"rot90", false, false, 90, kBlue, kSpriteRed, kWhite, kGreen},
    };
    CCScene* scene = CCScene::create();
    int x = 60;
    std::vector<CCSprite*> sprites;
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::create("quadrants.png");
        ASSERT_NE(sprite, nullptr);
        // Sprites stand 100 apart from x = 60, so the 64 x 64 images don't overlap.
        sprite->setPosition(CCPoint(static_cast<float>(x), 100));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setRotation(c.rotation);
        scene->addChild(sprite);
        x += 100;
    }
    drawFrame(scene);
    x = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half extents of 32 put each probe 16 points from the centre.
        expectQuarters(quartersAt(x, 100, 32, 32), c.tl, c.tr, c.bl, c.br);
        x += 100;
    }
}

TEST_F(SpriteTest, RotatedSheetFrameDrawsUprightAndTrimmedFrameSitsAtItsOffset)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    CCScene* scene = CCScene::create();
    CCSprite* plain = CCSprite::createWithSpriteFrameName("quad.png");
    CCSprite* turned = CCSprite::createWithSpriteFrameName("quad_rot.png");
    CCSprite* trimmed = CCSprite::createWithSpriteFrameName("quad_trim.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(trimmed, nullptr);
    // quad_rot is stored on its side in the sheet but reports its upright 48 x 32 size.
    EXPECT_TRUE(turned->isTextureRectRotated());
    EXPECT_TRUE(turned->getContentSize().equals(CCSize(48, 32)));
    plain->setPosition(CCPoint(100, 100));
    turned->setPosition(CCPoint(200, 100));
    trimmed->setPosition(CCPoint(300, 300));
    scene->addChild(plain);
    scene->addChild(turned);
    scene->addChild(trimmed);
    drawFrame(scene);

    expectQuarters(quartersAt(100, 100, 24, 16), kSpriteRed, kGreen, kBlue, kWhite);
    // Drawn upright, the turned frame shows the same quarters as the plain one.
    expectQuarters(quartersAt(200, 100, 24, 16), kSpriteRed, kGreen, kBlue, kWhite);
    // The 64 x 64 box spans 268..332; the 32 x 32 image sits 24 points in: 292..324.
    expectQuarters(quartersAt(308, 308, 16, 16), kSpriteRed, kGreen, kBlue, kWhite);
    // (280, 280) is inside the 64 x 64 box but before the image starts at 292; (328, 300) is past
    // its right edge at 324.
    EXPECT_COLOR(280, 280, kSpriteBlack, 0);
    EXPECT_COLOR(328, 300, kSpriteBlack, 0);
}

TEST_F(SpriteTest, ReinitialisingKeepsParentPositionAndChildrenAndFailedFileChangesNothing)
{
    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::create("quadrants.png");
    CCSprite* child = CCSprite::create();
    sprite->addChild(child);
    sprite->setPosition(CCPoint(50, 60));
    scene->addChild(sprite);
    CCTexture2D* before = sprite->getTexture();

    // Failed file inits leave the texture and the 64 x 64 size as they were.
    EXPECT_FALSE(sprite->initWithFile("missing.png"));
    EXPECT_FALSE(sprite->initWithFile(""));
    EXPECT_EQ(sprite->getTexture(), before);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(64, 64)));

    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    // Reinitialising keeps the parent, the position and the one child, while the size follows the
    // new frame.
    EXPECT_TRUE(sprite->initWithSpriteFrameName("quad.png"));
    EXPECT_EQ(sprite->getParent(), scene);
    EXPECT_TRUE(sprite->getPosition().equals(CCPoint(50, 60)));
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(48, 32)));

    EXPECT_TRUE(sprite->initWithFile("border.png"));
    EXPECT_EQ(sprite->getParent(), scene);
    EXPECT_TRUE(sprite->getPosition().equals(CCPoint(50, 60)));
    // At (50, 60) the 64 x 32 image spans 18..82 by 44..76.
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(64, 32)));
    drawFrame(scene);
    EXPECT_COLOR(30, 50, kSpriteRed, 1);

    // A file shown after a trimmed frame sits centred, not at the frame's offset.
    EXPECT_TRUE(sprite->initWithSpriteFrameName("quad_trim.png"));
    // After the trimmed frame the offset from centre is non-zero; loading a file resets it to
    // zero.
    EXPECT_FALSE(sprite->getUnflippedOffsetPositionFromCenter().equals(CCPointZero));
    EXPECT_TRUE(sprite->initWithFile("quadrants.png"));
    EXPECT_TRUE(sprite->getUnflippedOffsetPositionFromCenter().equals(CCPointZero));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPointZero));
    drawFrame(scene);
    // The 64 x 64 box spans 18..82 by 28..92.
    EXPECT_COLOR(20, 30, kBlue, 1);
    EXPECT_COLOR(80, 90, kGreen, 1);
}

TEST_F(SpriteTest, FramesOfAnimationsAndDisplayedFrameChecks)
{
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("sheet.plist");
    CCArray* list = CCArray::create();
    for (const char* name : {"quad.png", "quad_trim.png"}) {
        auto* frame = new CCAnimationFrame();
        // Each frame has a delay of 1.0 units and no user info; the release after adding balances
        // the new.
        frame->initWithSpriteFrame(frames->spriteFrameByName(name), 1.0f, nullptr);
        list->addObject(frame);
        frame->release();
    }
    CCAnimation* animation = CCAnimation::create(list, 0.1f, 1);
    ASSERT_NE(animation, nullptr);
    CCAnimationCache::sharedAnimationCache()->addAnimation(animation, "walk");

    CCSprite* sprite = CCSprite::createWithSpriteFrameName("quad.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("quad.png")));
    // Index 1 is the second frame, quad_trim.png.
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("quad_trim.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(frames->spriteFrameByName("quad.png")));
    // Unknown names and indexes past the end leave the sprite as it is.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("quad_trim.png")));

    CCSpriteFrame* shown = sprite->displayFrame();
    // quad_trim is 32 x 32 at (0, 64) in the sheet, inside a 64 x 64 original with offset (8, 8):
    // (64 - 32) / 2 + 8 = 24, the inset drawn in the earlier trimmed-frame test.
    EXPECT_TRUE(shown->getRect().equals(CCRect(0, 64, 32, 32)));
    EXPECT_TRUE(shown->getOffset().equals(CCPoint(8, 8)));
    EXPECT_TRUE(shown->getOriginalSize().equals(CCSize(64, 64)));
}

namespace {

// The address sanitizer's allocator, when linked in: it keeps freed blocks in a quarantine of up
// to 256 MB, which would read as growth.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

// The process's resident memory in KiB (VmRSS of /proc/self/status), 0 when unreadable; freed
// memory the sanitizer still holds goes back first.
long residentKiB()
{
    // The symbol is weak: its address is null when no sanitizer is linked, so it is called only
    // when present.
    if (__sanitizer_purge_allocator != nullptr) {
        __sanitizer_purge_allocator();
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a starts-with test; strtol skips the spaces after "VmRSS:" and
        // stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    // Without the file or the line the result is 0, which the test's ASSERT_GT turns into a
    // failure.
    return 0;
}

} // namespace

TEST_F(SpriteTest, HeadlessFramesEndAsAWindowsSwapWouldAndHoldNoGrowingMemory)
{
    // A pbuffer's swap does nothing; unless the frame is flushed the driver keeps every frame's
    // draws queued and resident memory climbs by megabytes a second.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    const char* names[] = {"quad.png", "quad_rot.png", "quad_trim.png"};
    CCScene* scene = CCScene::create();
    std::vector<CCSprite*> sprites;
    // Positions i * 37 % 640 and i * 53 % 960 scatter the 2000 sprites over the 640 x 960 frame,
    // cycling through the three frames.
    for (int i = 0; i < 2000; ++i) {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName(names[i % 3]);
        sprite->setPosition(CCPoint(static_cast<float>(i * 37 % 640), static_cast<float>(i * 53 % 960)));
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    long afterWarmUp = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        for (CCSprite* sprite : sprites) {
            // Moving every sprite by +1 and -1 in turn changes its quad each frame while keeping
            // it in place over two frames.
            sprite->setPositionX(sprite->getPositionX() + (frame % 2 == 0 ? 1.0f : -1.0f));
        }
        drawFrame(scene);
        // Memory is sampled only after 60 frames, so allocations made while warming up count as
        // the baseline.
        if (frame == 60) {
            afterWarmUp = residentKiB();
        }
    }
    const long atEnd = residentKiB();
    ASSERT_GT(afterWarmUp, 0);
    // Unflushed, 540 frames add hundreds of megabytes; the sanitizer's own records add a few.
    EXPECT_LT(atEnd - afterWarmUp, 16 * 1024) << "KiB after 60 frames " << afterWarmUp << ", after 600 " << atEnd;
}

TEST_F(SpriteTest, HeadlessFrameEndWaitsForTheFrameBeforeIt)
{
    // A window's swap with two buffers returns once the frame before it is drawn; the headless
    // end of a frame waits on that frame's own fence, made after the frame was handed over.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    CCScene* scene = CCScene::create();
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 2000; ++i) {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName("quad.png");
        sprite->setPosition(CCPoint(static_cast<float>(i * 37 % 640), static_cast<float>(i * 53 % 960)));
        // Scale 4 makes each frame far more drawing, so a frame end that did not wait would likely
        // find the fence still pending.
        sprite->setScale(4.0f);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    // The first frame runs the scene outside the measured loop.
    drawFrame(scene);
    const EGLDisplay display = EGLHeadlessContext::shared()->display();
    for (int frame = 1; frame <= 5; ++frame) {
        // Made after the frame before was handed over, so signalled once that frame is drawn.
        const EGLSync before = eglCreateSync(display, EGL_SYNC_FENCE, nullptr);
        ASSERT_NE(before, EGL_NO_SYNC);
        for (CCSprite* sprite : sprites) {
            sprite->setPositionX(sprite->getPositionX() + (frame % 2 == 0 ? 1.0f : -1.0f));
        }
        drawFrame(scene);
        EGLAttrib status = 0;
        // The status is read without waiting: it must already be signalled when drawFrame returns.
        ASSERT_TRUE(eglGetSyncAttrib(display, before, EGL_SYNC_STATUS, &status));
        EXPECT_EQ(status, EGL_SIGNALED) << "frame " << frame;
        // Each fence is destroyed before the next one is made.
        eglDestroySync(display, before);
    }
}

TEST_F(SpriteTest, OpaqueImagesDrawWithoutBlendingToTheSamePixels)
{
    // holed differs from noise only by alpha 254 at texel (40, 20), enough to make the image not
    // opaque.
    const RgbaImage noise = gradientNoiseImage(64, 64);
    RgbaImage holed = noise;
    holed.at(40, 20)[3] = 254;
    std::string error;
    const std::string dir = roots->res() + "/";
    ASSERT_TRUE(writeFixtureFile(dir + "opaque_rgb.png", encodePng(noise, PngKind::Rgb), &error)) << error;
    ASSERT_TRUE(writeFixtureFile(dir + "opaque_rgba.png", encodePng(noise), &error)) << error;
    ASSERT_TRUE(writeFixtureFile(dir + "opaque.jpg", encodeJpeg(noise), &error)) << error;
    ASSERT_TRUE(writeFixtureFile(dir + "holed.png", encodePng(holed), &error)) << error;
    CCGLProgram* twin = spriteTestStockTwin();
    ASSERT_NE(twin, nullptr);

    // A source factor of 0 marks a case that keeps the sprite's own blend.
    const ccBlendFunc kKeep = {0, 0};
    struct Case {
        const char* name;
        const char* file;
        GLubyte opacity;
        ccBlendFunc blend;
        bool opaque;
    };
    // Full opacity with no alpha or full alpha counts as opaque, as does the premultiplied-over
    // blend; one texel under full alpha, opacity 200 and the additive blend do not.
    const Case cases[] = {
        {"png without alpha", "opaque_rgb.png", 255, kKeep, true},
        {"png with full alpha", "opaque_rgba.png", 255, kKeep, true},
        {"jpeg", "opaque.jpg", 255, kKeep, true},
        {"one texel under full alpha", "holed.png", 255, kKeep, false},
        {"faded", "opaque_rgb.png", 200, kKeep, false},
        {"premultiplied over", "opaque_rgb.png", 255, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
        {"additive", "opaque_rgb.png", 255, {GL_SRC_ALPHA, GL_ONE}, false},
    };
    CCScene* scene = CCScene::create();
    // Each case draws the sprite with the program it chooses, then again with the twin, and
    // compares the two captures.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty scene.
        scene->removeAllChildrenWithCleanup(true);
        // A backdrop of four colours under the sprite: any blending left in shows against it.
        CCSprite* backdrop = CCSprite::create("quadrants.png");
        ASSERT_NE(backdrop, nullptr);
        // Scaled 4 times, the backdrop covers 256 x 256 at opacity 160 under the whole sprite.
        backdrop->setScale(4.0f);
        backdrop->setPosition(CCPoint(200, 200));
        backdrop->setOpacity(160);
        scene->addChild(backdrop);
        CCSprite* sprite = CCSprite::create(c.file);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(CCPoint(200, 200));
        sprite->setOpacity(c.opacity);
        if (c.blend.src != 0) {
            sprite->setBlendFunc(c.blend);
        }
        scene->addChild(sprite);
        // drawsOpaque is checked before the first draw.
        EXPECT_EQ(sprite->drawsOpaque(), c.opaque);
        drawFrame(scene);
        const Image drawn = capture();

        // The twin draws the same way but keeps blending on, so matching images show the opaque
        // draw changed no pixel.
        sprite->setShaderProgram(twin);
        EXPECT_FALSE(sprite->drawsOpaque());
        // Without a scene, drawFrame redraws the running one.
        drawFrame();
        const Image blended = capture();
        ASSERT_EQ(drawn.rgba.size(), blended.rgba.size());
        // The two captures must match byte for byte.
        EXPECT_TRUE(drawn.rgba == blended.rgba);
        // The JPEG is lossy, so only the lossless opaque files are checked against a texel.
        if (c.opaque && std::string(c.file) != "opaque.jpg") {
            // The sprite spans 168 to 232 both ways: texel (8, 8) from the top-left is pixel (176, 223).
            const std::uint8_t* texel = noise.at(8, 8);
            EXPECT_TRUE(drawn.at(176, 223).near(rgb(texel[0], texel[1], texel[2]), 1)) << drawn.at(176, 223).str();
        }
    }
}

TEST_F(SpriteTest, AnOpaqueImageUnderAFadedParentKeepsItsBlend)
{
    std::string error;
    ASSERT_TRUE(
        writeFixtureFile(roots->res() + "/opaque_rgb.png", encodePng(gradientNoiseImage(64, 64), PngKind::Rgb), &error))
        << error;
    CCGLProgram* twin = spriteTestStockTwin();
    ASSERT_NE(twin, nullptr);

    CCScene* scene = CCScene::create();
    CCSprite* backdrop = CCSprite::create("quadrants.png");
    ASSERT_NE(backdrop, nullptr);
    backdrop->setScale(4.0f);
    backdrop->setPosition(CCPoint(200, 200));
    scene->addChild(backdrop);
    // The sprite's own opacity stays full; the parent's fade reaches it through the cascade.
    CCNodeRGBA* parent = CCNodeRGBA::create();
    // Cascade opacity passes the parent's opacity down to the sprite's displayed opacity.
    parent->setCascadeOpacityEnabled(true);
    scene->addChild(parent);
    CCSprite* sprite = CCSprite::create("opaque_rgb.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(CCPoint(200, 200));
    parent->addChild(sprite);
    ASSERT_TRUE(sprite->drawsOpaque());
    parent->setOpacity(128);
    // getOpacity still reports 255, yet the sprite no longer counts as opaque.
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(sprite->drawsOpaque());
    drawFrame(scene);
    const Image drawn = capture();

    // The twin program gives the blended reference, which must equal the first draw.
    sprite->setShaderProgram(twin);
    drawFrame();
    const Image blended = capture();
    ASSERT_EQ(drawn.rgba.size(), blended.rgba.size());
    EXPECT_TRUE(drawn.rgba == blended.rgba);
    // The fade shows: the backdrop comes through where the sprite at full opacity hides it.
    parent->setOpacity(255);
    drawFrame();
    EXPECT_FALSE(capture().rgba == drawn.rgba);
}
