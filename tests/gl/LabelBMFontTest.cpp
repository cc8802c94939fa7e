/*
 * Checks the bitmap-font label against fonts the fixtures write into the resource root: line
 * breaking, alignment, kerning, characters a font lacks, content scale, sprite reuse, colour
 * cascade, load failures and extreme metrics. Most cases compare glyph sprite centres in label
 * space and the content size. Some also draw a frame and sample pixels against genColour. In
 * gen.fnt each glyph is 16 wide on a 32-high line, so glyph n of a line sits at x = 16n + 8.
 */
#include "FontFixtures.h"
#include "SpriteSupport.h"

#include "base_nodes/CCNode.h"
#include "label_nodes/CCLabelBMFont.h"
#include "sprite_nodes/CCSprite.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

class LabelBMFontTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        std::string error;
        ASSERT_TRUE(writeFontFixtures(roots->res(), &error)) << error;
    }

    void TearDown() override
    {
        // Resets the scale factor that one test raises to 2 and purges the font cache, both before
        // the base teardown runs.
        director()->setContentScaleFactor(1.0f);
        CCLabelBMFont::purgeCachedData();
        SpriteGLTest::TearDown();
    }

    // A variant of gen.fnt beside it, with extra lines.
    void writeGenVariant(const char* name, const std::string& extra) const
    {
        roots->write(std::string("fonts/") + name, genFntText() + extra);
    }
};

struct Glyph {
    int index;
    float x, y;
};

// A failed ASSERT_NE returns from this void helper only, so the calling test goes on. Characters
// not listed, such as spaces and line feeds, are not checked.
void expectGlyphs(CCLabelBMFont* label, const std::vector<Glyph>& glyphs, const char* what)
{
    for (const Glyph& g : glyphs) {
        CCSprite* sprite = label->glyphSprite(g.index);
        ASSERT_NE(sprite, nullptr) << what << " index " << g.index;
        EXPECT_FLOAT_EQ(sprite->getPosition().x, g.x) << what << " index " << g.index;
        EXPECT_FLOAT_EQ(sprite->getPosition().y, g.y) << what << " index " << g.index;
    }
}

RGBA genColour(int cell)
{
    const CellColour c = genCellColour(cell);
    return rgb(c.r, c.g, c.b);
}

} // namespace

TEST_F(LabelBMFontTest, BreaksAtWordsCentresAgainstTheLongestLineAndDrawsTheCells)
{
    // Width 60 holds AB (32) but not AB CD (80), so the text breaks into AB / CD / E. Three lines
    // of 32 give a height of 96, and the widest line gives a width of 32.
    CCLabelBMFont* label = CCLabelBMFont::create("AB CD\nE", "fonts/gen.fnt", 60, kCCTextAlignmentCenter, CCPointZero);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(32, 96)));
    // Indices count the original text: the space is 2, the line feed 5 and E 6. E at x 16 is
    // centred in the 32-wide box.
    expectGlyphs(label, {{0, 8, 80}, {1, 24, 80}, {3, 8, 48}, {4, 24, 48}, {6, 16, 16}}, "broken and centred");
    EXPECT_STREQ(label->getString(), "AB CD\nE") << "the inserted line feed is not part of the text";

    CCScene* scene = CCScene::create();
    label->setPosition(CCPoint(116, 148)); // anchor at the centre: the box starts at (100, 100)
    scene->addChild(label);
    drawFrame(scene);
    // Each frame point is the box origin plus a glyph centre, for example A at (100 + 8, 100 + 80)
    // = (108, 180).
    const int cells[][3] = {{108, 180, 0}, {124, 180, 1}, {108, 148, 2}, {124, 148, 3}, {116, 116, 4}};
    for (const auto& c : cells) {
        EXPECT_COLOR(c[0], c[1], genColour(c[2]), 2);
    }
    EXPECT_COLOR(104, 116, rgb(0, 0, 0), 0) << "the centred last line leaves its left side clear";
}

TEST_F(LabelBMFontTest, KerningMissingCharactersWidthFixAndScaleFactor)
{
    // The pair whose first is 65535 kerns the first character of a text, as the lone A case below
    // shows.
    writeGenVariant("kern.fnt", "kerning first=65535 second=65 amount=3\n"
                                "kerning first=66 second=65 amount=-4\n");
    // C advances less than it is wide.
    roots->write("fonts/narrow.fnt", "common lineHeight=32\npage id=0 file=\"gen.png\"\n"
                                     "char id=67 x=32 y=0 width=16 height=32 xoffset=0 yoffset=0 xadvance=10\n");
    struct Case {
        const char* font;
        const char* text;
        std::vector<Glyph> glyphs;
        CCSize size;
    };
    // Traces: a lone A moves 3, giving centre 8 + 3 = 11 and width 19. The second-line A of B\nA
    // sits at 8 - 4 = 4. Two characters gen.fnt lacks, one of several bytes, take an index each
    // but no room, so B is index 3 at 24. A trailing line feed adds no line. Narrow C advances 10,
    // so the second C is at 18 and the width is 10 + 16 = 26.
    const Case cases[] = {
        {"fonts/kern.fnt", "A", {{0, 11, 16}}, CCSize(19, 32)},
        // The previous character survives the line feed: A is kerned against B.
        {"fonts/kern.fnt", "B\nA", {{0, 8, 48}, {2, 4, 16}}, CCSize(16, 64)},
        {"fonts/gen.fnt",
         "AZ\xe6\x88\x98"
         "B",
         {{0, 8, 16}, {3, 24, 16}},
         CCSize(32, 32)},
        {"fonts/gen.fnt", "AB\n", {{0, 8, 16}, {1, 24, 16}}, CCSize(32, 32)},
        {"fonts/narrow.fnt", "CC", {{0, 8, 16}, {1, 18, 16}}, CCSize(26, 32)},
    };
    for (const Case& c : cases) {
        CCLabelBMFont* label = CCLabelBMFont::create(c.text, c.font);
        ASSERT_NE(label, nullptr) << c.text;
        expectGlyphs(label, c.glyphs, c.text);
        EXPECT_TRUE(label->getContentSize().equals(c.size))
            << c.text << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
    CCLabelBMFont* gapped = CCLabelBMFont::create("AZB", "fonts/gen.fnt");
    EXPECT_EQ(gapped->glyphSprite(1), nullptr) << "a character the font lacks has no sprite";

    // Metrics are pixels, nodes are points.
    director()->setContentScaleFactor(2.0f);
    CCLabelBMFont* scaled = CCLabelBMFont::create("AB", "fonts/gen.fnt");
    ASSERT_NE(scaled, nullptr);
    // Every metric halves: centres 4 and 12, y 8, a 16 by 16 box, and B's texture rect starting 8
    // points in.
    expectGlyphs(scaled, {{0, 4, 8}, {1, 12, 8}}, "scale factor 2");
    EXPECT_TRUE(scaled->getContentSize().equals(CCSize(16, 16)));
    EXPECT_TRUE(scaled->glyphSprite(1)->getTextureRect().equals(CCRect(8, 0, 8, 16)));
}

TEST_F(LabelBMFontTest, LineBreakingModesAndScale)
{
    struct Case {
        const char* text;
        float width;
        bool withoutSpace;
        float scale;
        float height; // of the content: 32 per line
    };
    // Glyphs are 16 wide, so without space ABCDE at width 40 keeps two glyphs a line, since ABC
    // would be 48. Heights are content sizes, left unscaled even where the scale changes the
    // breaking.
    const Case cases[] = {
        {"ABCDE", 40, false, 1, 32},  // a word wider than the width stays whole
        {"ABCDE", 40, true, 1, 96},   // AB / CD / E
        {"A", 5, true, 1, 32},        // the first glyph of a line stays even when wider
        {"AB CD", -1, false, 1, 32},  // no width, no breaking
        {"AB CD", 60, false, 1, 64},  // AB / CD
        {"AB CD", 80, false, 1, 32},  // fits
        {"AB CD", 80, false, 2, 64},  // twice the scale, half the room
        {"A    B", 40, false, 1, 64}, // blanks are never measured
    };
    for (const Case& c : cases) {
        CCLabelBMFont* label = CCLabelBMFont::create(c.text, "fonts/gen.fnt");
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.withoutSpace);
        label->setScale(c.scale);
        label->setWidth(c.width);
        EXPECT_EQ(label->getContentSize().height, c.height)
            << c.text << " width " << c.width << " without space " << c.withoutSpace << " scale " << c.scale;
        EXPECT_STREQ(label->getString(), c.text);
    }
}

TEST_F(LabelBMFontTest, RightAlignmentKeepsTheLongestLineAndAnchorRelaysOut)
{
    // ABC is 48 wide, so the second-line A (index 4) has centre 48 - 8 = 40 when right-aligned, 8
    // when left-aligned and 24 when centred.
    CCLabelBMFont* label = CCLabelBMFont::create("ABC\nA", "fonts/gen.fnt", -1, kCCTextAlignmentRight, CCPointZero);
    ASSERT_NE(label, nullptr);
    expectGlyphs(label, {{0, 8, 48}, {2, 40, 48}, {4, 40, 16}}, "right");
    label->setAlignment(kCCTextAlignmentLeft);
    expectGlyphs(label, {{4, 8, 16}}, "left");
    label->setAlignment(kCCTextAlignmentCenter);
    expectGlyphs(label, {{0, 8, 48}, {4, 24, 16}}, "centre");
    // Setting the same anchor does not lay out again: a hand-moved glyph stays moved.
    label->glyphSprite(4)->setPosition(CCPoint(1, 1));
    // The hand-set position survives setting (0.5, 0.5), so the label already had that anchor. The
    // change to (0, 0) lays the glyphs out again.
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    expectGlyphs(label, {{4, 1, 1}}, "same anchor");
    label->setAnchorPoint(CCPoint(0, 0));
    expectGlyphs(label, {{4, 24, 16}}, "new anchor");
}

TEST_F(LabelBMFontTest, SpritesAreReusedByTagAndEmptyTextHidesThemAll)
{
    CCLabelBMFont* label = CCLabelBMFont::create("ABCDE", "fonts/gen.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getChildrenCount(), 5u);
    CCNode* third = label->getChildByTag(2);

    // The children stay at five. The unused ones are hidden, and glyphSprite gives null for a
    // hidden index.
    label->setString("AB");
    EXPECT_EQ(label->getChildrenCount(), 5u);
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(label->glyphSprite(2), nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(32, 32)));

    // EDCD uses tags 0 to 3, which brings back tag 2 with a z-order equal to its tag.
    label->setString("EDCD");
    EXPECT_EQ(label->getChildrenCount(), 5u);
    EXPECT_EQ(label->glyphSprite(2), third) << "the sprite of tag 2 comes back";
    EXPECT_EQ(third->getZOrder(), 2);
    EXPECT_FALSE(label->getChildByTag(4)->isVisible());

    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(label->getChildByTag(i)->isVisible()) << i;
    }

    CCScene* scene = CCScene::create();
    // The lone A is centred at (108, 116) and covers x 100 to 116. Where B stood, the hidden
    // sprite must leave the frame black.
    label->setString("A");
    label->setPosition(CCPoint(108, 116));
    scene->addChild(label);
    drawFrame(scene);
    EXPECT_COLOR(108, 116, genColour(0), 2);
    EXPECT_COLOR(124, 116, rgb(0, 0, 0), 0) << "hidden sprites draw nothing";
}

TEST_F(LabelBMFontTest, ColourAndOpacityCascadeToTheGlyphs)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    CCLabelBMFont* label = CCLabelBMFont::create("AB", "fonts/gen.fnt");
    ASSERT_NE(label, nullptr);
    parent->addChild(label);

    label->setOpacity(128);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->glyphSprite(0)->getDisplayedOpacity(), 128);
    // Displayed opacity multiplies down the chain: 128 * 128 / 255 is about 64.
    parent->setOpacity(128);
    EXPECT_EQ(label->getDisplayedOpacity(), 64);
    EXPECT_EQ(label->glyphSprite(1)->getDisplayedOpacity(), 64);

    label->setColor(ccc3(255, 0, 0));
    // The sprite for C is made after the colour and opacity were set, and it must still take both.
    label->setString("ABC"); // C is a new sprite: it takes colour and opacity
    CCSprite* c = label->glyphSprite(2);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor().g, 0);
    EXPECT_EQ(c->isOpacityModifyRGB(), label->isOpacityModifyRGB());

    // Blue C under red at full opacity shows black; the B cell (green) too.
    parent->setOpacity(255);
    label->setOpacity(255);
    CCScene* scene = CCScene::create();
    parent->setPosition(CCPoint(100, 100));
    label->setAnchorPoint(CCPoint(0, 0));
    scene->addChild(parent);
    drawFrame(scene);
    // With the parent at (100, 100) and anchor (0, 0), A's centre is (108, 116) and C's is (140,
    // 116).
    EXPECT_COLOR(108, 116, rgb(255, 0, 0), 2);
    EXPECT_COLOR(140, 116, rgb(0, 0, 0), 2);
}

TEST_F(LabelBMFontTest, FontFileAfterCreateAndBadFonts)
{
    // Without a font, the label accepts text but lays none of it out.
    CCLabelBMFont* label = CCLabelBMFont::create();
    ASSERT_NE(label, nullptr);
    label->setString("AB");
    EXPECT_EQ(label->glyphSprite(0), nullptr) << "no font, no glyphs";
    label->setFntFile("fonts/gen.fnt");
    EXPECT_STREQ(label->getFntFile(), "fonts/gen.fnt");
    expectGlyphs(label, {{0, 8, 16}, {1, 24, 16}}, "after setFntFile");

    // A font that cannot be loaded changes nothing.
    label->setFntFile("fonts/missing.fnt");
    EXPECT_STREQ(label->getFntFile(), "fonts/gen.fnt");
    expectGlyphs(label, {{0, 8, 16}, {1, 24, 16}}, "after a missing font");
    // Unlike setFntFile, the creator fails outright when the font file does not exist.
    EXPECT_EQ(CCLabelBMFont::create("AB", "fonts/missing.fnt"), nullptr);

    // A refused page name: the label lays out and draws nothing.
    roots->write("fonts/escape.fnt", "common lineHeight=32\npage id=0 file=\"../../gen.png\"\n"
                                     "char id=65 x=0 y=0 width=16 height=32 xadvance=16\n");
    // The page name is refused, yet the metrics still load: the box is A's 16 by 32 and nothing is
    // drawn.
    CCLabelBMFont* escaped = CCLabelBMFont::create("A", "fonts/escape.fnt");
    ASSERT_NE(escaped, nullptr);
    EXPECT_TRUE(escaped->getContentSize().equals(CCSize(16, 32)));
    CCScene* scene = CCScene::create();
    escaped->setPosition(CCPoint(108, 116));
    scene->addChild(escaped);
    drawFrame(scene);
    EXPECT_COLOR(108, 116, rgb(0, 0, 0), 0);

    // A label outlives a purge of the cache and still draws.
    CCLabelBMFont::purgeCachedData();
    label->setString("B");
    label->setPosition(CCPoint(208, 116));
    scene->addChild(label);
    drawFrame(scene);
    EXPECT_COLOR(208, 116, genColour(1), 2);
}

TEST_F(LabelBMFontTest, ExtremeNumbersInAFontLayOutWithoutOverflow)
{
    // Numbers at the ends of their ranges, as a damaged or hostile download may carry.
    roots->write("fonts/extreme.fnt", "common lineHeight=2147483647\npage id=0 file=\"gen.png\"\n"
                                      "char id=65 x=0 y=0 width=16 height=32 xoffset=32767 yoffset=-32768 "
                                      "xadvance=32767\n"
                                      "char id=66 x=nan y=-1e30 width=inf height=1e30 xoffset=-32768 "
                                      "xadvance=-32768\n"
                                      "kerning first=65 second=65 amount=2147483647\n"
                                      "kerning first=66 second=66 amount=-2147483648\n");
    // Only a created label and its unchanged string are required. Positions reached with these
    // values are not checked.
    for (const char* text : {"AAAA\nAAAA\nA", "BBBB\nBBBB", "ABAB\n\n\nBA"}) {
        CCLabelBMFont* label = CCLabelBMFont::create(text, "fonts/extreme.fnt", 40, kCCTextAlignmentRight, CCPointZero);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_STREQ(label->getString(), text);
    }
}
