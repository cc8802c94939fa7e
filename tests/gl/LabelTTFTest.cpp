#include "SpriteSupport.h"

#include "label_nodes/CCLabelTTF.h"
#include "platform/linux/CCTextRenderer.h"

#include <limits>

using namespace engine;
using namespace testsupport;

namespace {

class LabelTTFTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        roots->installPackagedFonts();
    }

    void TearDown() override
    {
        director()->setContentScaleFactor(1.0f);
        SpriteGLTest::TearDown();
    }
};

} // namespace

TEST_F(LabelTTFTest, RendersOnlyOnEffectiveChanges)
{
    CCLabelTTF* label = CCLabelTTF::create();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12.0f);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));

    struct Step {
        const char* name;
        void (*apply)(CCLabelTTF*);
        unsigned long renders; // total after the step
    };
    const Step steps[] = {
        {"size on an empty label", [](CCLabelTTF* l) { l->setFontSize(20); }, 0},
        {"dimensions on an empty label", [](CCLabelTTF* l) { l->setDimensions(CCSize(100, 40)); }, 0},
        {"first text", [](CCLabelTTF* l) { l->setString("A"); }, 1},
        {"same text", [](CCLabelTTF* l) { l->setString("A"); }, 1},
        {"same size", [](CCLabelTTF* l) { l->setFontSize(20); }, 1},
        {"new size", [](CCLabelTTF* l) { l->setFontSize(22); }, 2},
        {"same font", [](CCLabelTTF* l) { l->setFontName("Helvetica"); }, 2},
        {"new font", [](CCLabelTTF* l) { l->setFontName("Arial"); }, 3},
        {"same dimensions", [](CCLabelTTF* l) { l->setDimensions(CCSize(100, 40)); }, 3},
        {"new height", [](CCLabelTTF* l) { l->setDimensions(CCSize(100, 41)); }, 4},
        {"same alignment", [](CCLabelTTF* l) { l->setHorizontalAlignment(kCCTextAlignmentLeft); }, 4},
        {"new alignment", [](CCLabelTTF* l) { l->setHorizontalAlignment(kCCTextAlignmentRight); }, 5},
        {"new vertical", [](CCLabelTTF* l) { l->setVerticalAlignment(kCCVerticalTextAlignmentBottom); }, 6},
        {"first stroke, default colour and size", [](CCLabelTTF* l) { l->enableStroke(ccc3(0, 0, 0), 0.0f); }, 7},
        {"same stroke", [](CCLabelTTF* l) { l->enableStroke(ccc3(0, 0, 0), 0.0f); }, 7},
        {"new stroke colour, deferred", [](CCLabelTTF* l) { l->enableStroke(ccc3(0, 0, 9), 0.0f, false); }, 7},
        {"new stroke size", [](CCLabelTTF* l) { l->enableStroke(ccc3(0, 0, 9), 2.0f); }, 8},
        {"empty text", [](CCLabelTTF* l) { l->setString(""); }, 9},
        {"size while empty", [](CCLabelTTF* l) { l->setFontSize(30); }, 9},
    };
    for (const Step& s : steps) {
        s.apply(label);
        EXPECT_EQ(label->getRenderCount(), s.renders) << s.name;
    }
}

TEST_F(LabelTTFTest, FontSizeScalesByTheContentScaleFactorAndTruncates)
{
    struct Case {
        float scale, size;
        int pixels;
    };
    const Case cases[] = {{2.0f, 15.5f, 31}, {2.0f, 15.3f, 30}, {1.0f, 15.9f, 15}};
    for (const Case& c : cases) {
        director()->setContentScaleFactor(c.scale);
        CCLabelTTF* label = CCLabelTTF::create("战", "Helvetica", c.size);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(CCTextRenderer::getInstance()->lastGeometry().fontSize, c.pixels) << c.size;
        // Content size in points: the rendered pixels over the scale.
        EXPECT_TRUE(label->getContentSize().equals(label->getTexture()->getContentSize()));
    }
}

TEST_F(LabelTTFTest, CreatorsAndInitialisersDifferInAlignment)
{
    CCLabelTTF* created = CCLabelTTF::create("战斗", "Helvetica", 20);
    EXPECT_EQ(created->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(created->getRenderCount(), 1u);
    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("战斗", "Helvetica", 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(initialised->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    EXPECT_TRUE(initialised->getContentSize().equals(created->getContentSize()));
    EXPECT_TRUE(created->getContentSize().equals(CCSize(40, 26)));
    initialised->release();
}

TEST_F(LabelTTFTest, LitPixelsStayInsideTheLabelsBox)
{
    CCScene* scene = CCScene::create();
    CCLabelTTF* label = CCLabelTTF::create("战斗 Lv.9", "DroidSansFallback.ttf", 24);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(100, 200));
    scene->addChild(label);
    drawFrame(scene);
    const CCSize size = label->getContentSize();
    ASSERT_GT(size.width, 0.0f);
    Image frame = capture();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const RGBA p = frame.at(x, y);
            if (p.r + p.g + p.b == 0) {
                continue;
            }
            const bool in = x >= 100 && x < 100 + size.width && y >= 200 && y < 200 + size.height;
            (in ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(LabelTTFTest, AbsurdSizesAndDimensionsAreRefusedNotWrapped)
{
    // Sizes may come from downloaded layouts: a value past the integer range must not wrap
    // around to a small or negative one that renders after all.
    struct Case {
        const char* what;
        float size;
        CCSize dimensions;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"huge width", 20, CCSize(1e10f, 0)},
        {"huge height", 20, CCSize(0, 1e10f)},
        {"huge size", 1e10f, CCSizeZero},
        {"NaN size", nan, CCSizeZero},
    };
    for (const Case& c : cases) {
        CCLabelTTF* label = CCLabelTTF::create("战", "Helvetica", c.size, c.dimensions, kCCTextAlignmentLeft);
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->getRenderCount(), 1u) << c.what;
        EXPECT_TRUE(label->getContentSize().equals(CCSizeZero))
            << c.what << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
}
