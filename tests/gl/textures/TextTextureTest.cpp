/*
 * Checks how CCTexture2D::initWithString passes a font definition on to the text renderer, reading
 * back the geometry the renderer records for its most recent render. Setup installs the packaged
 * fonts so the Helvetica path in each definition resolves. The first test maps alignment values to
 * renderer codes and checks the texture's size in pixels; the second checks the shadow and stroke
 * values handed on.
 */
#include "GLTest.h"
#include "TempRoots.h"

#include "platform/linux/CCTextRenderer.h"
#include "textures/CCTexture2D.h"

using namespace engine;
using namespace testsupport;

namespace {

class TextTextureTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        roots.installPackagedFonts();
    }

    TempRoots roots;
};

// The fractional box of 120.6 by 60.9 checks that the texture size is cut down to whole pixels.
_ccFontDefinition definition(int vertical, int horizontal)
{
    _ccFontDefinition def;
    def.m_fontName = "fonts/Helvetica.ttf";
    def.m_fontSize = 20;
    def.m_vertAlignment = static_cast<CCVerticalTextAlignment>(vertical);
    def.m_alignment = static_cast<CCTextAlignment>(horizontal);
    def.m_dimensions = CCSize(120.6f, 60.9f);
    return def;
}

} // namespace

TEST_F(TextTextureTest, AlignmentCodesFromTheDefinition)
{
    struct Case {
        int vertical, horizontal;
        unsigned code;
    };
    // Vertical alignment picks the high nibble and horizontal the low one, with 0, 1 and 2 giving
    // 1, 3 and 2; horizontal 7 gives the same 2 as horizontal 2.
    const Case cases[] = {{0, 0, 0x11}, {1, 1, 0x33}, {2, 2, 0x22}, {1, 2, 0x32}, {0, 7, 0x12}, {2, 1, 0x23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        _ccFontDefinition def = definition(c.vertical, c.horizontal);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithString("战", &def));
        EXPECT_EQ(CCTextRenderer::getInstance()->lastGeometry().align, c.code);
        // Dimensions are truncated to whole pixels.
        EXPECT_EQ(texture->getContentSizeInPixels().width, 120.0f);
        EXPECT_EQ(texture->getContentSizeInPixels().height, 60.0f);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        texture->release();
    }
    // Vertical value 3 makes initWithString fail, and a null string fails too.
    _ccFontDefinition bad = definition(3, 0);
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithString("战", &bad));
    EXPECT_FALSE(texture->initWithString(nullptr, &bad));
    texture->release();
}

TEST_F(TextTextureTest, ShadowAndStrokeReachTheRenderer)
{
    _ccFontDefinition def = definition(0, 0);
    // Zero dimensions leave the size to the text, so it is the measured text plus the shadow
    // margins.
    def.m_dimensions = CCSize(0, 0);
    def.m_shadow.m_shadowEnabled = true;
    def.m_shadow.m_shadowOffset = CCSize(4, -2);
    def.m_shadow.m_shadowBlur = 3;
    def.m_shadow.m_shadowOpacity = 0.25f;
    def.m_stroke.m_strokeEnabled = true;
    def.m_stroke.m_strokeColor = ccc3(0, 0, 255);
    def.m_stroke.m_strokeSize = 1.5f;
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("战", &def));
    const ccTextGeometry& geometry = CCTextRenderer::getInstance()->lastGeometry();
    EXPECT_EQ(geometry.shadowBlur, 3.0f);
    // The margins are the offset's sizes, 4 and 2 for an offset of (4, -2), and the content grows
    // by each of them.
    EXPECT_EQ(geometry.marginX, 4);
    EXPECT_EQ(geometry.marginY, 2);
    EXPECT_EQ(texture->getContentSizeInPixels().width, static_cast<float>(geometry.textWidth + 4));
    EXPECT_EQ(texture->getContentSizeInPixels().height, static_cast<float>(geometry.lineHeight + 2));
    texture->release();

    // Disabled parts hand zeros on.
    def.m_shadow.m_shadowEnabled = false;
    def.m_stroke.m_strokeEnabled = false;
    texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("战", &def));
    EXPECT_EQ(CCTextRenderer::getInstance()->lastGeometry().marginX, 0);
    EXPECT_EQ(CCTextRenderer::getInstance()->lastGeometry().shadowBlur, 0.0f);
    texture->release();
}
