/*
 * Checks that PVR files, written as fixtures into the resource root at set-up, load through the
 * shared texture cache into GL textures with the right format, levels, filters and drawn colour,
 * and that broken or unsupported files give no texture. Results are read back from GL:
 * texParameter binds a texture and queries one parameter, and drawnAt draws a scaled sprite and
 * samples its centre pixel. One test changes the process-wide premultiplied-alpha setting for PVR
 * images, so TearDown sets it back to false before the base class tears the stage down.
 */
#include "../SpriteSupport.h"
#include "TextureStage.h"
#include "TileFixtures.h"

#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTexturePVR.h"
#include "textures/CCTextureCache.h"

#include <string>

using namespace engine;
using namespace testsupport;

namespace {

class TexturePVRGLTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // Fixtures must exist before any addImage call; the cache finds them by names relative to
        // the resource root.
        writeTileFixtures(roots->res());
        cache = CCTextureCache::sharedTextureCache();
    }

    void TearDown() override
    {
        // The setting is process-wide; left at true it would change the premultiplied state of PVR
        // textures loaded by later tests.
        CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
        SpriteGLTest::TearDown();
    }

    static GLint texParameter(CCTexture2D* texture, GLenum name)
    {
        GLint value = 0;
        // The query reads whatever is bound to GL_TEXTURE_2D, so the bind must come first; the
        // texture stays bound afterwards.
        engine::glBindTexture(GL_TEXTURE_2D, texture->getName());
        engine::glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // The texture as a sprite of `size` × `size` pixels centred on (100, 100).
    RGBA drawnAt(CCTexture2D* texture, float size)
    {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        // Scale maps the texture width onto size pixels: a 4-texel texture at size 1 is scaled by
        // 0.25. The half-pixel offset puts the sprite centre in the middle of pixel (100, 100), so
        // even a one-pixel sprite covers the sampled pixel.
        sprite->setScale(size / static_cast<float>(texture->getPixelsWide()));
        sprite->setPosition(CCPoint(100.5f, 100.5f));
        stageShow(sprite);
        stageDraw();
        const RGBA colour = readPixel(100, 100);
        return colour;
    }

    CCTextureCache* cache = nullptr;
};

} // namespace

TEST_F(TexturePVRGLTest, EveryWorkingFormatReadsBackItsColour)
{
    // Files of (255, 136, 0, 255): 4-bit channels keep 136, 5 and 6 bits come close.
    struct Case {
        PvrFormat format;
        RGBA expected;
        // Largest per-channel difference accepted; 0 where the format keeps 8 bits per channel.
        int tolerance;
    } cases[] = {
        {PvrFormat::RGBA8888, rgb(255, 136, 0), 0}, {PvrFormat::RGBA4444, rgb(255, 136, 0), 1},
        {PvrFormat::RGB5A1, rgb(255, 140, 0), 4},   {PvrFormat::RGB565, rgb(255, 138, 0), 4},
        {PvrFormat::RGB888, rgb(255, 136, 0), 0},   {PvrFormat::A8, rgb(0, 0, 0), 0},
        {PvrFormat::I8, rgb(255, 255, 255), 0},     {PvrFormat::AI88, rgb(255, 255, 255), 0},
    };
    for (const Case& c : cases) {
        // Each format is checked under both the v2 and the v3 header.
        for (const char* version : {"v2_", "v3_"}) {
            const std::string name = std::string("pvr/") + version + pvrFormatName(c.format) + ".pvr";
            CCTexture2D* texture = cache->addImage(name.c_str());
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture->getPixelsWide(), 4u);
            EXPECT_FALSE(texture->hasMipmaps()) << name;
            const RGBA drawn = drawOverBlue(texture);
            EXPECT_TRUE(drawn.near(c.expected, c.tolerance)) << name << " drew " << drawn.str();
        }
    }
}

TEST_F(TexturePVRGLTest, LevelsUploadWithMipmapFiltersAndDrawSmallFromALowerLevel)
{
    // The same RGBA4444 levels as a plain file and in .ccz and .gz containers; all three must
    // decode alike.
    for (const char* name : {"pvr/levels.pvr", "pvr/levels.pvr.ccz", "pvr/levels.pvr.gz"}) {
        CCTexture2D* texture = cache->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444) << name;
        EXPECT_TRUE(texture->hasMipmaps()) << name;
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 4.0f);
        // With levels present, minification picks the nearest level and filters within it; the
        // single-level file at the end keeps plain GL_LINEAR.
        EXPECT_EQ(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST) << name;
        EXPECT_EQ(texParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << name;
        EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << name;
        EXPECT_EQ(texParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE) << name;
        // 4 × 4 texels over 1 pixel read level 2, over 2 pixels level 1.
        EXPECT_TRUE(drawnAt(texture, 1.0f).near(rgb(0, 0, 255), 1)) << name;
        EXPECT_TRUE(drawnAt(texture, 2.0f).near(rgb(0, 255, 0), 1)) << name;
        EXPECT_TRUE(drawnAt(texture, 4.0f).near(rgb(255, 0, 0), 1)) << name;
    }
    // The PVR uploads above leave unpack alignment at 1.
    GLint alignment = 0;
    engine::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    CCTexture2D* single = cache->addImage("pvr/v3_rgba8888.pvr");
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->hasMipmaps());
    EXPECT_EQ(texParameter(single, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(TexturePVRGLTest, PremultipliedStateComesFromTheProcessSetting)
{
    for (bool setting : {true, false}) {
        // A new texture object is used rather than the cache, which would hand back the first
        // iteration's texture for the same path and skip the second decode.
        CCTexture2D::PVRImagesHavePremultipliedAlpha(setting);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile((roots->res() + "pvr/v3_rgba4444.pvr").c_str()));
        EXPECT_EQ(texture->hasPremultipliedAlpha(), setting);
        texture->release();
    }
}

TEST_F(TexturePVRGLTest, ATextureMadeAgainFromAFileWithAlphaIsNoLongerOpaque)
{
    // Zero-filled RGB888 data gives a texture without alpha, so it starts opaque; re-initialising
    // the same object from a file with alpha must clear that flag.
    const unsigned char rgb[4 * 4 * 3] = {};
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(rgb, kCCTexture2DPixelFormat_RGB888, 4, 4, CCSize(4, 4)));
    EXPECT_TRUE(texture->isOpaque());
    ASSERT_TRUE(texture->initWithPVRFile((roots->res() + "pvr/v3_rgba4444.pvr").c_str()));
    EXPECT_FALSE(texture->isOpaque()) << "a sprite of it would draw its transparent texels without blending";
    texture->release();
}

TEST_F(TexturePVRGLTest, AddPVRImageCachesUnderTheGivenPath)
{
    // The full path is given here, yet the relative name below maps to the same texture, so both
    // spellings share one cache entry.
    const std::string full = roots->res() + "pvr/levels.pvr";
    CCTexture2D* texture = cache->addPVRImage(full.c_str());
    ASSERT_NE(texture, nullptr);
    // Loading the same path again returns the cached texture, not a new one.
    EXPECT_EQ(cache->addPVRImage(full.c_str()), texture);
    EXPECT_EQ(cache->addImage("pvr/levels.pvr"), texture);
    EXPECT_EQ(cache->textureForKey("pvr/levels.pvr"), texture);
    // Upper case names go the same way: the test is on the lower-cased path.
    roots->write("pvr/UPPER.PVR", TempRoots::read(full));
    EXPECT_NE(cache->addImage("pvr/UPPER.PVR"), nullptr);
    // PVR bytes under a .png name, in a folder whose name contains .pvr, still load.
    roots->write("set.pvr/in_folder.png", TempRoots::read(full));
    EXPECT_NE(cache->addImage("set.pvr/in_folder.png"), nullptr);
}

TEST_F(TexturePVRGLTest, BrokenAndUnsupportedFilesAreRefused)
{
    // Each name is malformed, of an unsupported format, or absent; every one must give nullptr and
    // leave no cache entry behind.
    const char* names[] = {"pvr/mips40.pvr",       "pvr/meta_past_end.pvr", "pvr/v2_len_past_end.pvr",
                           "pvr/v2_17_levels.pvr", "pvr/short_level.pvr",   "pvr/bgra.pvr",
                           "pvr/pvrtc4.pvr",       "pvr/any.pkm",           "pvr/missing.pvr"};
    // Headers of no level would give a texture without a GL name.
    roots->write("pvr/no_levels_v2.pvr", pvrV2(PvrFormat::RGBA8888, 4, 4, ""));
    roots->write("pvr/no_levels_v3.pvr", pvrV3(PvrFormat::RGBA8888, 4, 4, 0, std::string(64, 'x')));
    for (const char* name : {"pvr/no_levels_v2.pvr", "pvr/no_levels_v3.pvr"}) {
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
    }
    for (const char* name : names) {
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        EXPECT_EQ(cache->textureForKey(name), nullptr) << name;
    }
    EXPECT_EQ(cache->addETCImage((roots->res() + "pvr/any.pkm").c_str()), nullptr);
    // Both refusals on one object must leave it without a GL name, so no texture object was
    // created.
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithETCFile((roots->res() + "pvr/any.pkm").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile((roots->res() + "pvr/short_level.pvr").c_str()));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();

    // The short level is refused before any upload: no GL error was raised.
    EXPECT_EQ(engine::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
