/*
 * Checks that building a fresh director applies two configuration values to CCTexture2D's
 * process-wide settings. The first is the PNG pixel format string, where an unknown value falls
 * back to RGBA8888. The second is the flag for premultiplied alpha in PVR images.
 */
#include "ConfigurationAccess.h"
#include "EngineTeardown.h"
#include "EngineTest.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "textures/CCTexture2D.h"

using namespace engine;

using TextureDefaultsTest = testsupport::EngineTest;

TEST_F(TextureDefaultsTest, DirectorTakesThePixelFormatFromTheConfiguration)
{
    const struct {
        const char* value;
        CCTexture2DPixelFormat format;
    } cases[] = {{"rgba4444", kCCTexture2DPixelFormat_RGBA4444},
                 {"rgba5551", kCCTexture2DPixelFormat_RGB5A1},
                 {"rgba8888", kCCTexture2DPixelFormat_RGBA8888},
                 {"bogus", kCCTexture2DPixelFormat_RGBA8888}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ConfigurationTestAccess::set("engine.texture.pixel_format_for_png", CCString::create(c.value));
        ConfigurationTestAccess::set("engine.texture.pvrv2_has_alpha_premultiplied", CCBool::create(true));
        testsupport::freshDirector();
        EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), c.format);
        EXPECT_TRUE(CCTexture2D::PVRImagesHavePremultipliedAlphaSetting());
        // The premultiplied flag is cleared inside the loop, so each fresh director must set it
        // again. It is cleared once more after the loop so that later tests start from false.
        CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
    }
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
}
