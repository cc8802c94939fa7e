#include "EngineTest.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "textures/CCTexture2D.h"

namespace engine {

// Token for token the accessor the configuration tests define.
struct ConfigurationTestAccess {
    static void set(const char* key, CCObject* value)
    {
        CCConfiguration::sharedConfiguration()->m_pValueDict->setObject(value, key);
    }
};

} // namespace engine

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
        CCDirector::sharedDirector();
        EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), c.format);
        EXPECT_TRUE(CCTexture2D::PVRImagesHavePremultipliedAlphaSetting());
        testsupport::EngineTest::TearDown();
    }
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);
}
