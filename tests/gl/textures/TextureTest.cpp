/*
 * Loads decoded images and raw pixel data into CCTexture2D objects and checks, through GL queries
 * and pixels drawn on the test stage, the premultiplied flag, pixel format, blend factors,
 * quantised colours, row order, unpack alignment, content size and filter parameters. SetUp writes
 * fixture images into a temporary resource root. Textures come either from the shared cache by
 * relative name or from CCImage objects built from raw RGBA bytes; textureFromRaw wraps that raw
 * path and expectRgbNear compares colours without alpha.
 */
#include "AtlasQuad.h"
#include "GLTest.h"
#include "ImageFixtures.h"
#include "TempRoots.h"
#include "TextureFixtures.h"
#include "TextureStage.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <cstring>
#include <string>

using namespace engine;
using namespace testsupport;

namespace {

class TextureTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Written before any test asks the cache for a.png, quadrants.png or formats/patch.png.
        writeTextureFixtures(roots.res());
    }

    TempRoots roots;
};

// The CCImage is released once initWithImage has run, and the texture is autoreleased, so callers
// do not release it themselves.
CCTexture2D* textureFromRaw(const RgbaImage& image)
{
    CCImage* decoded = new CCImage();
    std::string bytes(image.pixels.begin(), image.pixels.end());
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(decoded->initWithImageData(&bytes[0], static_cast<int>(bytes.size()), kImageFormatRawData,
                                           static_cast<int>(image.width), static_cast<int>(image.height), 8));
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithImage(decoded);
    decoded->release();
    texture->autorelease();
    return texture;
}

// Destination alpha follows the blend too; only the colour is compared.
void expectRgbNear(const RGBA& got, const RGBA& want, int tolerance)
{
    // Alpha is zeroed on both sides, so only r, g and b count towards the tolerance.
    EXPECT_TRUE((RGBA{got.r, got.g, got.b, 0}).near(RGBA{want.r, want.g, want.b, 0}, tolerance))
        << "got " << got.str() << ", want " << want.str();
}

} // namespace

TEST_F(TextureTest, DecodedFormatsDrawAlikeOverBlue)
{
    // The three lossless images draw the same colour within 1, premultiplied or not; the JPEG
    // draws plain red, with tolerance 2 for its lossy coding.
    struct Case {
        const char* name;
        bool premultiplied;
        RGBA expected;
        int tolerance;
    } cases[] = {
        {"a.png", true, {128, 0, 127, 255}, 1},
        {"a.webp", false, {128, 0, 127, 255}, 1},
        {"a.tiff", true, {128, 0, 127, 255}, 1},
        {"a.jpg", false, {255, 0, 0, 255}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied);
        // Every decoded image has alpha, JPEG included: the default alpha format.
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
        AtlasQuad* quad = AtlasQuad::create(texture, 4, 4);
        // Premultiplied textures blend with source factor GL_ONE, because their colour is already
        // scaled by alpha; the others use GL_SRC_ALPHA. The destination factor is the same for
        // both.
        EXPECT_EQ(quad->blendSrc(), c.premultiplied ? GL_ONE : GL_SRC_ALPHA);
        EXPECT_EQ(quad->blendDst(), static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
        expectRgbNear(drawOverBlue(texture), c.expected, c.tolerance);
    }
}

TEST_F(TextureTest, PixelFormatQuantisationReadsBackAsComputed)
{
    // Expected values trace the source (255, 128, 16). Four bits keep 128 >> 4 = 8, read back as 8
    // × 17 = 136, and 16 >> 4 = 1 gives 17. Five bits keep 128 >> 3 = 16, read back as 16 × 255 /
    // 31 ≈ 132, and 16 >> 3 = 2 gives about 16.
    struct Case {
        CCTexture2DPixelFormat format;
        RGBA expected;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, {255, 128, 16, 255}},
        {kCCTexture2DPixelFormat_RGBA4444, {255, 136, 17, 255}},
        {kCCTexture2DPixelFormat_RGB5A1, {255, 132, 16, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The default alpha format is process-wide and applies when the image is decoded. The
        // cached texture is removed first; otherwise addImage would return the texture made under
        // the previous format.
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        CCTextureCache::sharedTextureCache()->removeTextureForKey("formats/patch.png");
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("formats/patch.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        expectRgbNear(drawOverBlue(texture), c.expected, 1);
    }
}

TEST_F(TextureTest, ImageRowZeroIsDrawnAtTheTop)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("quadrants.png");
    ASSERT_NE(texture, nullptr);
    // Each corner must match exactly, which fails if rows are uploaded bottom-up.
    const Quadrants q = drawQuadrants(texture);
    EXPECT_EQ(q.tl, (RGBA{255, 0, 0, 255})) << q.tl.str();
    EXPECT_EQ(q.tr, (RGBA{0, 255, 0, 255})) << q.tr.str();
    EXPECT_EQ(q.bl, (RGBA{0, 0, 255, 255})) << q.bl.str();
    EXPECT_EQ(q.br, (RGBA{255, 255, 255, 255})) << q.br.str();
}

TEST_F(TextureTest, UnpackAlignmentFollowsTheRowSize)
{
    // Expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count.
    // RGBA8888 at 30 wide is 120 bytes, so 8; RGB888 at 30 is 90, so 2; RGB888 at 4 is 12, so 4;
    // AI88 at 3 is 6, so 2.
    struct Case {
        CCTexture2DPixelFormat format;
        unsigned width;
        GLint alignment;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 30, 8}, {kCCTexture2DPixelFormat_RGB888, 30, 2},
        {kCCTexture2DPixelFormat_A8, 7, 1},        {kCCTexture2DPixelFormat_RGB565, 2, 4},
        {kCCTexture2DPixelFormat_RGB888, 4, 4},    {kCCTexture2DPixelFormat_AI88, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " width " << c.width);
        CCTexture2D texture;
        // Null data is accepted, and the alignment is read straight after init.
        ASSERT_TRUE(texture.initWithData(nullptr, c.format, c.width, 2, CCSize(1, 1)));
        GLint alignment = 0;
        engine::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
    }
}

TEST_F(TextureTest, ContentSizeAndMaxCoordinates)
{
    CCImage* image = new CCImage();
    RgbaImage src = solidImage(100, 60, 10, 20, 30);
    std::string bytes(src.pixels.begin(), src.pixels.end());
    ASSERT_TRUE(image->initWithImageData(&bytes[0], static_cast<int>(bytes.size()), kImageFormatRawData, 100, 60, 8));
    CCTexture2D* owned = new CCTexture2D();
    owned->autorelease();
    CCTexture2D& texture = *owned;
    ASSERT_TRUE(texture.initPremultipliedATextureWithImage(image, 128, 64));
    image->release();
    // 100 of 128 texels wide gives 0.78125; 60 of 64 high gives 0.9375.
    EXPECT_FLOAT_EQ(texture.getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture.getMaxT(), 0.9375f);
    EXPECT_EQ(texture.getPixelsWide(), 128u);
    EXPECT_EQ(texture.getPixelsHigh(), 64u);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().width, 100);
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().height, 60);
    // Content size in points is the pixel size over the scale factor: 100 / 2 = 50 and 60 / 2 =
    // 30. The factor is reset to 1 before drawing, so the quad and later tests see 1.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(texture.getContentSize().width, 50);
    EXPECT_FLOAT_EQ(texture.getContentSize().height, 30);
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
    // The image keeps its rows: the padded texture still shows its colour inside the content.
    AtlasQuad* quad = AtlasQuad::create(&texture, 128, 128);
    stageShow(quad);
    stageDraw();
    // Both the centre and a point near the corner lie inside the 100 × 60 content and read the
    // image colour exactly.
    EXPECT_COLOR(64, 64, (RGBA{10, 20, 30, 255}), 0);
    EXPECT_COLOR(2, 2, (RGBA{10, 20, 30, 255}), 0);
}

TEST_F(TextureTest, DataTexturesAndParameters)
{
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 16, 8, CCSize(16, 8)));
    EXPECT_NE(texture.getName(), 0u);
    EXPECT_TRUE(engine::glIsTexture(texture.getName()));
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    EXPECT_FALSE(texture.hasMipmaps());
    // A data texture gets the position-texture program by default.
    EXPECT_EQ(texture.getShaderProgram(), CCShaderCache::sharedShaderCache()->programForKey("ShaderPositionTexture"));

    GLint minFilter = 0;
    GLint magFilter = 0;
    // The queries below read the texture bound to GL_TEXTURE_2D; they rely on each setter leaving
    // this texture bound.
    texture.setAliasTexParameters();
    engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    texture.setAntiAliasTexParameters();
    engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // Formats without an upload case still make a texture object.
    CCTexture2D pvr;
    EXPECT_TRUE(pvr.initWithData(nullptr, kCCTexture2DPixelFormat_PVRTC4, 8, 8, CCSize(8, 8)));
    EXPECT_EQ(pvr.getPixelFormat(), kCCTexture2DPixelFormat_PVRTC4);
}

TEST_F(TextureTest, OpaqueImagesPickRgb888OrRgb565)
{
    // A raw image has alpha; an image without alpha only comes from other platforms' decoders,
    // so the choice is checked through the conversion of three-byte pixels.
    const unsigned char rgb[] = {0xFF, 0x80, 0x10};
    // RGB565 packs 0xFF, 0x80, 0x10 by keeping the top 5, 6 and 5 bits: 31 << 11 | 32 << 5 | 2 =
    // 0xFC02.
    unsigned char* out = CCTexture2D::convertImagePixels(rgb, 1, 1, false, kCCTexture2DPixelFormat_RGB565);
    ASSERT_NE(out, nullptr);
    std::uint16_t v;
    // The 16-bit value is read in native byte order.
    std::memcpy(&v, out, 2);
    EXPECT_EQ(v, 0xFC02);
    delete[] out;
    // From three-byte pixels, RGB888 needs no conversion, and no buffer is returned.
    EXPECT_EQ(CCTexture2D::convertImagePixels(rgb, 1, 1, false, kCCTexture2DPixelFormat_RGB888), nullptr);

    // Texture from a raw image: the image's flag is carried, not premultiplied here.
    CCTexture2D* texture = textureFromRaw(solidImage(4, 4, 1, 2, 3));
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
}
