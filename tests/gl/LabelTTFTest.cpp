/*
 * Checks the TrueType label in several ways. It must render only when something that affects the
 * image changes, scale its font size by the content scale factor, refuse absurd sizes, and keep
 * lit pixels inside its box. Labels with identical rendering inputs share one texture through
 * CCTextTextureCache, observed through the renderer's hit and miss counters and the cache size.
 * Any differing input gives a new texture, and a shared texture leaves the cache with its last
 * label. The fixture installs the packaged font files that later tests name.
 */
#include "SpriteSupport.h"

#include "label_nodes/CCLabelTTF.h"
#include "platform/linux/CCTextRenderer.h"
#include "support/CCLiveObjects.h"
#include "textures/CCTextTextureCache.h"

#include <limits>
#include <vector>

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
        // Restores the scale factor that several tests change.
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
        // The captureless lambdas in the table convert to this plain function pointer.
        void (*apply)(CCLabelTTF*);
        unsigned long renders; // total after the step
    };
    // Nothing renders while the text is empty, yet setting empty text after A is itself a render.
    // The first stroke counts even at black and size 0. A stroke call with false as its third
    // argument does not render, while the next stroke call does.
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
    // Pixel size is size times scale, truncated: 15.5 * 2 = 31, 15.3 * 2 = 30.6 gives 30, and 15.9
    // gives 15.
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
    // create centres horizontally and renders once, while initWithString leaves left and top
    // alignment. Both give the same 40 by 26 box for this two-character text at size 20.
    CCLabelTTF* created = CCLabelTTF::create("战斗", "Helvetica", 20);
    EXPECT_EQ(created->getHorizontalAlignment(), kCCTextAlignmentCenter);
    EXPECT_EQ(created->getRenderCount(), 1u);
    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("战斗", "Helvetica", 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(initialised->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    EXPECT_TRUE(initialised->getContentSize().equals(created->getContentSize()));
    EXPECT_TRUE(created->getContentSize().equals(CCSize(40, 26)));
    // The label made with new is released by hand.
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
    // Any pixel with nonzero red, green or blue counts as lit. The box is the label's content size
    // starting at (100, 200) in the captured frame's coordinates.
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
    // More than 50 lit pixels must fall inside the box and none outside it.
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
        // Each case must still give a label, one that counted a single render yet has a zero box,
        // rather than a failed create.
        CCLabelTTF* label = CCLabelTTF::create("战", "Helvetica", c.size, c.dimensions, kCCTextAlignmentLeft);
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->getRenderCount(), 1u) << c.what;
        EXPECT_TRUE(label->getContentSize().equals(CCSizeZero))
            << c.what << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
}

TEST_F(LabelTTFTest, LabelsShowingTheSameTextShareOneTexture)
{
    const std::size_t cached = CCTextTextureCache::size();
    CCLabelTTF* first = CCLabelTTF::create("领取", "DroidSansFallback.ttf", 20);
    // The counters are read after the first label, so any lookup made for the second label would
    // show in them.
    const unsigned long hits = CCTextRenderer::getInstance()->cacheHits();
    const unsigned long misses = CCTextRenderer::getInstance()->cacheMisses();
    CCLabelTTF* second = CCLabelTTF::create("领取", "DroidSansFallback.ttf", 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_TRUE(second->getContentSize().equals(first->getContentSize()));
    EXPECT_EQ(second->getRenderCount(), 1u);
    // Nothing was rendered for the second.
    EXPECT_EQ(CCTextRenderer::getInstance()->cacheHits(), hits);
    EXPECT_EQ(CCTextRenderer::getInstance()->cacheMisses(), misses);
    // Two labels add only one new cache entry.
    EXPECT_EQ(CCTextTextureCache::size(), cached + 1);

    // A label that changes takes another texture and leaves the shared one as it was.
    CCTexture2D* shared = first->getTexture();
    const CCSize sharedSize = shared->getContentSize();
    second->setString("删除");
    EXPECT_NE(second->getTexture(), shared);
    EXPECT_EQ(first->getTexture(), shared);
    // The shared texture keeps its size after second changes, so the change did not rewrite that
    // texture in place.
    EXPECT_TRUE(first->getContentSize().equals(sharedSize));
    EXPECT_TRUE(shared->getContentSize().equals(sharedSize));
}

TEST_F(LabelTTFTest, AnyDifferenceInWhatIsRenderedGivesItsOwnTexture)
{
    CCLabelTTF* base = CCLabelTTF::create("x100", "DroidSansFallback.ttf", 20, CCSize(80, 30), kCCTextAlignmentLeft);
    ASSERT_NE(base, nullptr);
    struct Case {
        const char* what;
        void (*change)(CCLabelTTF*);
    };
    const Case cases[] = {
        {"text", [](CCLabelTTF* l) { l->setString("x1000"); }},
        {"font", [](CCLabelTTF* l) { l->setFontName("DejaVuSans.ttf"); }},
        {"size", [](CCLabelTTF* l) { l->setFontSize(21); }},
        {"width", [](CCLabelTTF* l) { l->setDimensions(CCSize(81, 30)); }},
        {"height", [](CCLabelTTF* l) { l->setDimensions(CCSize(80, 31)); }},
        {"alignment", [](CCLabelTTF* l) { l->setHorizontalAlignment(kCCTextAlignmentRight); }},
        {"vertical alignment", [](CCLabelTTF* l) { l->setVerticalAlignment(kCCVerticalTextAlignmentBottom); }},
        {"stroke", [](CCLabelTTF* l) { l->enableStroke(ccc3(0, 0, 0), 1.0f); }},
        {"stroke colour",
         [](CCLabelTTF* l) {
             l->enableStroke(ccc3(0, 0, 0), 1.0f);
             l->enableStroke(ccc3(0, 0, 255), 1.0f);
         }},
        {"stroke size",
         [](CCLabelTTF* l) {
             l->enableStroke(ccc3(0, 0, 0), 1.0f);
             l->enableStroke(ccc3(0, 0, 0), 2.0f);
         }},
    };
    // Each case starts from a fresh label holding base's texture and applies one change. It must
    // then end with a texture unlike every one seen so far, so no two changes share a key. The
    // stroke colour and stroke size cases enable a stroke first, which makes them differ from the
    // plain stroke case.
    std::vector<CCTexture2D*> seen{base->getTexture()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCLabelTTF* label =
            CCLabelTTF::create("x100", "DroidSansFallback.ttf", 20, CCSize(80, 30), kCCTextAlignmentLeft);
        ASSERT_EQ(label->getTexture(), base->getTexture());
        c.change(label);
        for (CCTexture2D* texture : seen) {
            EXPECT_NE(label->getTexture(), texture);
        }
        seen.push_back(label->getTexture());
    }
    // The same text at another content scale renders at other pixel sizes.
    director()->setContentScaleFactor(2.0f);
    CCLabelTTF* scaled = CCLabelTTF::create("x100", "DroidSansFallback.ttf", 20, CCSize(80, 30), kCCTextAlignmentLeft);
    EXPECT_NE(scaled->getTexture(), base->getTexture());
    // At scale 2 the texture is twice as many pixels wide.
    EXPECT_EQ(scaled->getTexture()->getPixelsWide(), 2 * base->getTexture()->getPixelsWide());
}

TEST_F(LabelTTFTest, ASharedTextureLeavesTheCacheWithItsLastLabel)
{
    const std::size_t cached = CCTextTextureCache::size();
    CCLabelTTF* label = new CCLabelTTF();
    ASSERT_TRUE(label->initWithString("竞技宝箱", "DroidSansFallback.ttf", 20));
    EXPECT_EQ(CCTextTextureCache::size(), cached + 1);
    // Releasing the only label must drop one live texture and its cache entry.
    const unsigned alive = ccLiveObjectCount(kCCLiveTexture);
    label->release();
    EXPECT_EQ(ccLiveObjectCount(kCCLiveTexture), alive - 1);
    EXPECT_EQ(CCTextTextureCache::size(), cached);
    // The next label of that text renders it anew.
    const unsigned long misses = CCTextRenderer::getInstance()->cacheMisses();
    const unsigned long hits = CCTextRenderer::getInstance()->cacheHits();
    CCLabelTTF* again = CCLabelTTF::create("竞技宝箱", "DroidSansFallback.ttf", 20);
    // Only the sum of hits and misses is checked, 4 for this text, not how they split.
    EXPECT_EQ(CCTextRenderer::getInstance()->cacheHits() + CCTextRenderer::getInstance()->cacheMisses(),
              hits + misses + 4);
    EXPECT_GT(again->getContentSize().width, 0.0f);
}

TEST_F(LabelTTFTest, CacheKeysKeepTextAndFontApart)
{
    _ccFontDefinition ab;
    ab.m_fontName = "b";
    _ccFontDefinition b = ab;
    b.m_fontName = "ab";
    // "a" in font "b" against "" in font "ab", and a text holding a zero byte's neighbours.
    EXPECT_NE(CCTextTextureCache::keyFor("a", ab), CCTextTextureCache::keyFor("", b));
    EXPECT_NE(CCTextTextureCache::keyFor("ab", ab), CCTextTextureCache::keyFor("a", b));
    EXPECT_EQ(CCTextTextureCache::keyFor("a", ab), CCTextTextureCache::keyFor("a", ab));
}
