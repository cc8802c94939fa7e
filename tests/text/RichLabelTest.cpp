// Rich labels end to end: the markup parser's trees, the label's layouts and sizes, the quad
// batches read back from their quad store and from a drawn frame, the touch overlay driven through
// the GL view, and hostile markup (bounds, escaped player text, seeded mutations).
#include "GLTest.h"
#include "RichFixtures.h"
#include "RichMarkup.h"
#include "RichResources.h"
#include "TempRoots.h"
#include "TouchInjector.h"

#include "CommonFunc.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichAtlas.h"
#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichNode.h"
#include "RichControls/CCRichOverlay.h"
#include "RichControls/CCRichParser.h"
#include "base_nodes/CCNode.h"
#include "dfont/dfont_manager.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "CCDirector.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace richtest;

namespace {

// ---- parser ----

struct ParsedTree {
    // The dump of every returned root, or the literal "null" when parseString returned no list.
    std::string dump;
    // The parser's lastOutcome, read right after the parse so it belongs to this markup.
    RSimpleHTMLParser::EOutcome outcome;
};

// Parses with a fresh parser built on nullptr, optionally in plain mode, and returns the dump with
// the outcome; the elements are freed before returning, so callers get text only.
ParsedTree parseToDump(const std::string& markup, bool plain = false)
{
    RSimpleHTMLParser parser(nullptr);
    parser.setPlainMode(plain);
    std::unique_ptr<element_list_t> list(parser.parseString(markup.c_str()));
    // The outcome is taken before any cleanup, and the dump starts as "null" so a refused parse
    // still yields a comparable string.
    ParsedTree result{"null", parser.lastOutcome()};
    if (list) {
        result.dump = dumpTrees(*list);
        // The list holds raw element pointers: each root is deleted by hand, and the unique_ptr
        // then frees only the container.
        for (IRichElement* e : *list) {
            delete e;
        }
    }
    return result;
}

// Builds depth nested font tags around one "x"; for example nest(2) gives
// "<font><font>x</font></font>".
std::string nest(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<font>";
        close += "</font>";
    }
    return open + "x" + close;
}

// The dump nest(depth) should produce: g'x' wrapped in font[...] depth times, then in root; for
// example fontPath(2) gives "root[font[font[g'x']]]".
std::string fontPath(int depth)
{
    std::string dump = "g'x'";
    for (int i = 0; i < depth; ++i) {
        dump = "font[" + dump + "]";
    }
    return "root[" + dump + "]";
}

// Table-driven: each case has markup, an expected dump and an expected outcome. nest(64) parses
// but nest(65) falls back to plain, so 64 open font elements is the deepest accepted nesting.
TEST(RichParser, TreesOfMarkup)
{
    using O = RSimpleHTMLParser;
    // Cases whose dump is "" fall back to plain, and only the shape of their tree is checked.
    const struct {
        const char* name;
        std::string markup;
        std::string dump;
        RSimpleHTMLParser::EOutcome outcome;
    } cases[] = {
        {"text", "abc", "root[g'a',g'b',g'c']", O::e_outcome_markup},
        {"empty", "", "root[]", O::e_outcome_markup},
        {"break", "a<br />b", "root[g'a',br,g'b']", O::e_outcome_markup},
        {"unclosed break is literal", "<br>", "root[g'<',g'b',g'r',g'>']", O::e_outcome_plain_fallback},
        {"unknown tag", "<font color=\"#FF0000\">x</font><unknown>y</unknown>", "root[font[g'x'],unsupported[g'y']]",
         O::e_outcome_markup},
        {"row outside table", "<tr><td>z</td></tr>", "root[unsupported[unsupported[g'z']]]", O::e_outcome_markup},
        {"page paragraph", "<p><font face = \"Font_24\" color = \"#FFFFFF\">A</font></p>", "root[p[font[g'A']]]",
         O::e_outcome_markup},
        {"page table",
         "<table width=\"100%\"><tr><td align=\"left\" height=\"50\" width=\"100%\"><font face=\"Font_28\" "
         "color=\"#FFFFFF\">T</font></td></tr></table>",
         "root[table[tr[td[font[g'T']]]]]", O::e_outcome_markup},
        // Rows only directly in a table, cells only directly in a row.
        {"cell in a table", "<table><td>x</td></table>", "root[table[unsupported[g'x']]]", O::e_outcome_markup},
        {"row in a cell", "<table><tr><td><tr>y</tr><td>z</td></td></tr></table>",
         "root[table[tr[td[unsupported[g'y'],unsupported[g'z']]]]]", O::e_outcome_markup},
        {"row under a container", "<table><font><tr>w</tr></font></table>", "root[table[font[unsupported[g'w']]]]",
         O::e_outcome_markup},
        {"page break pair", "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">B</font></p>",
         "root[p[br,font[g'B']]]", O::e_outcome_markup},
        {"page self-closed breaks", "<br /><font face=\"Font_20\" color=\"#ffffff\">C</font><br />",
         "root[br,font[g'C'],br]", O::e_outcome_markup},
        // A space run before a tag goes; spaces that begin or end text stay.
        {"whitespace", "<p> <br/> a b <br/></p>", "root[p[br,g' ',g'a',g' ',g'b',g' ',br]]", O::e_outcome_markup},
        {"entities", "&lt;&amp;&#x41;&#66;&quot;", "root[g'<',g'&',g'A',g'B',g'\"']", O::e_outcome_markup},
        {"repeated attribute is literal", "<font color=\"#1\" color=\"#2\">x</font>", "", O::e_outcome_plain_fallback},
        {"above U+FFFF: two units", "😀", "root[g'\xED\xA0\xBD',g'\xED\xB8\x80']", O::e_outcome_markup},
        {"tag table", "<html><body>b</body><node/><a id=\"7\">l</a><button>k</button><hr/><u>w</u><img/><ccb/></html>",
         "root[unsupported[root[g'b'],root,a#7[g'l'],button[g'k'],hr,u[g'w'],img,ccb]]", O::e_outcome_markup},
        {"a second wrapper", "a</root><root>b", "", O::e_outcome_plain_fallback},
        {"text beside the wrapper", "a</root>b<root>c", "", O::e_outcome_plain_fallback},
        {"64 open elements", nest(64), fontPath(64), O::e_outcome_markup},
        {"65 open elements", nest(65), "", O::e_outcome_plain_fallback},
        // A surrogate reference or raw bytes: that run goes, the rest is shown.
        {"encoded surrogate", "<u>&#xD800;</u>ok", "root[u,g'o',g'k']", O::e_outcome_markup},
        {"raw byte", "<u>\xFF</u>ok", "root[u,g'o',g'k']", O::e_outcome_markup},
    };
    // Each case is parsed once through parseToDump; fallback cases are parsed a second time below.
    for (const auto& c : cases) {
        const ParsedTree got = parseToDump(c.markup);
        EXPECT_EQ(got.outcome, c.outcome) << c.name;
        // For markup outcomes the whole dump must match exactly.
        if (c.outcome == O::e_outcome_markup) {
            EXPECT_EQ(got.dump, c.dump) << c.name;
        } else if (c.outcome == O::e_outcome_plain_fallback) {
            // The whole text, tags included, as characters.
            EXPECT_EQ(got.dump.rfind("root[", 0), 0u) << c.name;
            // Parses a second time because parseToDump has already freed its elements; a fallback
            // must yield a single root whose glyph count equals the UTF-16 unit count of the whole
            // markup, so every character, tags included, became a glyph.
            RSimpleHTMLParser parser(nullptr);
            std::unique_ptr<element_list_t> list(parser.parseString(c.markup.c_str()));
            ASSERT_TRUE(list) << c.name;
            ASSERT_EQ(list->size(), 1u);
            // utf16Units counts a code point above U+FFFF as two units, which matches the two
            // glyphs in the "above U+FFFF" case.
            EXPECT_EQ(countTree((*list)[0]).glyphs, utf16Units(c.markup)) << c.name;
            delete (*list)[0];
            // A non-empty expected dump, as in the "<br>" case, also pins down the exact glyph
            // sequence of the fallback.
            if (!c.dump.empty()) {
                EXPECT_EQ(got.dump, c.dump) << c.name;
            }
        }
    }
}

// Plain mode turns every character into a glyph and reports e_outcome_plain rather than a
// fallback. A null string returns nullptr and logs to stderr. kMaxMarkupBytes is an inclusive
// limit in both modes.
TEST(RichParser, PlainModeNullAndTooLong)
{
    // All eight characters of "<p>x</p>" come out as glyphs under one root.
    EXPECT_EQ(parseToDump("<p>x</p>", true).dump, "root[g'<',g'p',g'>',g'x',g'<',g'/',g'p',g'>']");
    EXPECT_EQ(parseToDump("<p>x</p>", true).outcome, RSimpleHTMLParser::e_outcome_plain);

    RSimpleHTMLParser parser(nullptr);
    // Each CaptureStderr is paired with GetCapturedStderr; the log line is the only sign of the
    // null input besides the nullptr result.
    testing::internal::CaptureStderr();
    EXPECT_EQ(parser.parseString(nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[CCRich] utf8_str is null!"), std::string::npos);

    // ASCII only, so the byte count equals the glyph count: exactly kMaxMarkupBytes bytes still
    // parse.
    const std::string limit(RSimpleHTMLParser::kMaxMarkupBytes, 'a');
    // The size check runs in both modes with the same parser; only the mode flag changes between
    // passes.
    for (bool plain : {false, true}) {
        parser.setPlainMode(plain);
        std::unique_ptr<element_list_t> list(parser.parseString(limit.c_str()));
        ASSERT_TRUE(list);
        EXPECT_EQ(countTree((*list)[0]).glyphs, limit.size());
        // Only the root needs freeing here; the unique_ptr drops the container at the end of each
        // pass.
        delete (*list)[0];
        // One byte over the limit returns nullptr, and the outcome records the reason as too long.
        EXPECT_EQ(parser.parseString((limit + "a").c_str()), nullptr);
        EXPECT_EQ(parser.lastOutcome(), RSimpleHTMLParser::e_outcome_too_long);
    }
}

// Files written under TempRoots are read by relative name. A missing file logs its name and
// returns nullptr, and the byte limit applies to file contents just as it does to strings.
TEST(RichParser, ParseFile)
{
    testsupport::TempRoots roots;
    // Two multi-byte UTF-8 characters, one inside a font tag: each becomes one glyph.
    roots.write("help.txt", "<font color=\"#FF0000\">帮</font>助");
    // One byte over kMaxMarkupBytes, so the parse is refused as too long.
    roots.write("big.txt", std::string(RSimpleHTMLParser::kMaxMarkupBytes + 1, 'b'));
    RSimpleHTMLParser parser(nullptr);
    std::unique_ptr<element_list_t> list(parser.parseFile("help.txt"));
    ASSERT_TRUE(list);
    EXPECT_EQ(dumpTrees(*list), "root[font[g'帮'],g'助']");
    // The file yields a single root, which is freed here.
    delete (*list)[0];

    testing::internal::CaptureStderr();
    EXPECT_EQ(parser.parseFile("missing.txt"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[CCRich] open file failed! missing.txt"), std::string::npos);
    EXPECT_EQ(parser.parseFile("big.txt"), nullptr);
    EXPECT_EQ(parser.lastOutcome(), RSimpleHTMLParser::e_outcome_too_long);
}

// ---- the label on a stage ----

class RichLabel : public testsupport::GLTest {
protected:
    // Order matters: the GL base comes first, then the fonts are installed and registered before
    // any label is made, since every label below names a font alias; then the scene is run and
    // drawn once.
    void SetUp() override
    {
        GLTest::SetUp();
        roots.installPackagedFonts();
        registerStartupFonts();
        scene = CCScene::create();
        CCDirector::sharedDirector()->runWithScene(scene);
        CCDirector::sharedDirector()->drawScene(); // the scene is running from here on
    }

    // A label on the stage with its top-left corner at (x, top).
    CCHTMLLabel* place(const char* markup, CCSize size = CCSize(300, 0), float x = 20, float top = 900)
    {
        // Every label starts with the default alias Font_24 and the given preferred size; a height
        // of 0 leaves the height to the text.
        CCHTMLLabel* label = CCHTMLLabel::createWithString(markup, size, "Font_24");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_NE(label, nullptr);
        scene->addChild(label);
        // The position is the label's bottom-left corner, so subtracting the height measured at
        // creation puts the top edge at top; for example a 30-high label with top 900 sits at y
        // 870.
        label->setPosition(CCPoint(x, top - label->getContentSize().height));
        return label;
    }

    // The rich node that holds the roots, the atlases and the overlay.
    static CCHTMLNode* node(CCHTMLLabel* label) { return label->getRichNode(); }

    // Sums glyphs over every root, since each appendString adds another root.
    static size_t glyphs(CCHTMLLabel* label)
    {
        size_t n = 0;
        for (IRichElement* root : node(label)->getRootElements()) {
            n += countTree(root).glyphs;
        }
        return n;
    }

    // One drawScene. Tests call it before reading atlases, quads or global positions, which are
    // read as they stand after a draw.
    static void frame() { CCDirector::sharedDirector()->drawScene(); }

    // Temporary roots for fonts and resources, one set for each test.
    testsupport::TempRoots roots;
    CCScene* scene = nullptr;
};

TEST_F(RichLabel, CreationDefaultsAndEmptyText)
{
    std::string alias = "Font_30";
    // An empty string at size 0 by 0 makes a label with no roots and a zero content size.
    CCHTMLLabel* label = CCHTMLLabel::createWithString("", CCSize(0, 0), alias.c_str());
    ASSERT_NE(label, nullptr);
    alias.assign("garbage"); // a temporary alias: the label keeps its own copy
    EXPECT_STREQ(label->getDefaultFontAlias(), "Font_30");
    EXPECT_TRUE(label->isDefaultWrapline());
    EXPECT_EQ(label->getDefaultSpacing(), 1);
    EXPECT_EQ(label->getDefaultPadding(), 0);
    EXPECT_EQ(label->getDefaultAlignment(), e_align_left);
    // The default colour is opaque white as a 32-bit value.
    EXPECT_EQ(label->getDefaultColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(label->isPlainMode());
    EXPECT_TRUE(node(label)->getRootElements().empty());
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize().height, 0);
    // The rich node ignores its anchor point when it is positioned.
    EXPECT_TRUE(node(label)->isIgnoreAnchorPointForPosition());

    // The first text on a label that was created empty.
    label->setString("字");
    ASSERT_EQ(glyphs(label), 1u);
    // The glyph is the first child of the first root, with no font wrapper, so its alias can only
    // come from the label's default.
    auto* glyph = dynamic_cast<REleGlyph*>((*node(label)->getRootElements()[0]->getChildren())[0]);
    ASSERT_NE(glyph, nullptr);
    EXPECT_STREQ(glyph->getFontAlias(), "Font_30");
    EXPECT_GT(label->getContentSize().height, 0);

    // Preferred sizes saturate into 0..32767.
    EXPECT_EQ(CCHTMLLabel::clampPreferred(40000.0f), 32767);
    EXPECT_EQ(CCHTMLLabel::clampPreferred(-5.0f), 0);
    // 299.9 truncates to 299 rather than rounding up.
    EXPECT_EQ(CCHTMLLabel::clampPreferred(299.9f), 299);
    // A requested width of 40000 is stored as 32767, and the content width equals that of the same
    // text at width 0.
    CCHTMLLabel* wide = CCHTMLLabel::createWithString("一二三", CCSize(40000, 0), "Font_24");
    EXPECT_EQ(wide->getPreferredSize().w, 32767);
    EXPECT_EQ(wide->getContentSize().width, CCHTMLLabel::createWithString("一二三", CCSize(0, 0), "Font_24")
                                                ->getContentSize()
                                                .width); // one line, not one character per line
}

TEST_F(RichLabel, LayoutsCountedAndSizesFollow)
{
    // A null markup is accepted, and the label starts empty.
    CCHTMLLabel* label = place(nullptr);
    CCHTMLNode* n = node(label);
    // The count is taken after creation, so only the calls below are measured.
    const unsigned long start = n->getLayoutCount();
    label->setString("一二三四五六七八九十");
    label->setString("一二三四五六七八九十");
    // setString lays out on every call, even when the text has not changed.
    EXPECT_EQ(n->getLayoutCount(), start + 2); // the same text is laid out again

    const unsigned long afterText = n->getLayoutCount();
    // These five setters repeat values the label already has (width 300 from place, opaque white,
    // Font_24, spacing 1), so none of them adds a layout.
    label->setPreferredSize(RSize(300, 0));
    label->setDefaultColor(0xFFFFFFFFu);
    label->setPlainMode(false);
    // The alias passes through a temporary std::string, so it is compared by content, not by
    // pointer.
    label->setDefaultFontAlias(std::string("Font_24").c_str());
    label->setDefaultSpacing(1);
    EXPECT_EQ(n->getLayoutCount(), afterText);
    // Two changed values, two layouts: each changing setter lays out once.
    label->setDefaultColor(0xFF0000FFu);
    label->setDefaultSpacing(3);
    EXPECT_EQ(n->getLayoutCount(), afterText + 2);

    // Width 300 holds the ten characters on one line; width 0 is the text's own width; width 60
    // wraps it into several lines.
    const CCSize one = label->getContentSize();
    // The node sits at the content height, so element positions run downward from the label's top
    // edge.
    EXPECT_EQ(n->getPositionY(), one.height);
    EXPECT_LE(one.width, 300);
    // Width 0 gives the text's own width, which fits inside 300.
    label->setPreferredSize(RSize(0, 0));
    EXPECT_EQ(label->getContentSize().width, one.width);
    label->setPreferredSize(RSize(60, 0));
    // Wrapped into at least three lines: the height is over twice the single-line height.
    EXPECT_GT(label->getContentSize().height, 2 * one.height);
    EXPECT_LE(label->getContentSize().width, 60);

    // An empty string clears the roots and brings the size and the node's Y back to zero.
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(label->getContentSize().height, 0);
    EXPECT_EQ(n->getPositionY(), 0);
    EXPECT_TRUE(n->getRootElements().empty());
}

TEST_F(RichLabel, AppendAddsABlockBelow)
{
    CCHTMLLabel* label = place("<font color=\"#FF0000\">上</font>");
    CCHTMLNode* n = node(label);
    const float firstHeight = label->getContentSize().height;
    // The first root's first child is the red font; its first child is the glyph 上.
    IRichElement* first = (*n->getRootElements()[0]->getChildren())[0];
    auto* firstGlyph = (*first->getChildren())[0];
    // Local position taken before the append, to show the append does not move earlier elements.
    const RPos before = firstGlyph->getLocalPosition();
    const unsigned long layouts = n->getLayoutCount();

    // Appending lays out only the new block; the layout count stays, and getString returns both
    // texts joined.
    label->appendString("下");
    EXPECT_EQ(n->getLayoutCount(), layouts); // no full re-layout
    ASSERT_EQ(n->getRootElements().size(), 2u);
    EXPECT_STREQ(label->getString(), "<font color=\"#FF0000\">上</font>下");
    EXPECT_EQ(firstGlyph->getLocalPosition().x, before.x);
    EXPECT_EQ(firstGlyph->getLocalPosition().y, before.y);
    EXPECT_GT(label->getContentSize().height, firstHeight);
    IRichElement* second = (*n->getRootElements()[1]->getChildren())[0];
    // A frame is needed before global positions are compared.
    frame();
    // y falls downward, so the second block's element lies below the bottom edge of the first
    // glyph, allowing 1 of slack.
    EXPECT_LT(second->getGlobalPosition().y,
              firstGlyph->getGlobalPosition().y - firstGlyph->getMetrics()->rect.size.h + 1);

    // Appended markup stands alone: an unclosed tag in it is literal, the earlier block stays.
    label->appendString("<br>");
    // "<br>" alone falls back to plain and adds its four characters as glyphs to the two already
    // there.
    EXPECT_EQ(glyphs(label), 2u + 4u);
}

TEST_F(RichLabel, AtlasesPerTextureAndColour)
{
    // Three runs on one font in two colours: the two red runs share a batch, so there are two
    // atlases, not three.
    CCHTMLLabel* label = place("<font face=\"Font_24\" color=\"#FF0000\">金</font><font face=\"Font_24\" "
                               "color=\"#00FF00\">币</font><font face=\"Font_24\" color=\"#FF0000\">金</font>");
    frame();
    const auto& atlases = node(label)->getAtlases();
    ASSERT_EQ(atlases.size(), 2u);
    EXPECT_EQ(atlases[0]->getTexture(), atlases[1]->getTexture()); // one glyph page, two tints
    EXPECT_EQ(atlases[0]->getRichElements().size(), 2u);           // both red runs share one batch
    EXPECT_EQ(atlases[0]->getDisplayedColor().r, 255);
    EXPECT_EQ(atlases[0]->getDisplayedColor().g, 0);
    EXPECT_EQ(atlases[1]->getDisplayedColor().g, 255);
    // Batches draw at z-order 100 under the overlay.
    EXPECT_EQ(atlases[0]->getZOrder(), 100);
    EXPECT_EQ(atlases[0]->getParent(), node(label)->getOverlay());

    // A colour of 0 reaching a character (here the default) takes room but is never drawn.
    CCHTMLLabel* hidden = place("隐", CCSize(300, 0), 20, 500);
    // Setting the colour after place lays the text out again with colour 0.
    hidden->setDefaultColor(0);
    frame();
    EXPECT_EQ(glyphs(hidden), 1u);
    EXPECT_GT(hidden->getContentSize().width, 0);
    // No atlas exists at all for a character whose colour is 0.
    EXPECT_TRUE(node(hidden)->getAtlases().empty());

    // A new text drops the old batches from the overlay.
    CCRichAtlas* old = atlases[0];
    // Retained so the old atlas outlives the new text and its retain count can still be read; the
    // release below balances it.
    old->retain();
    const unsigned held = old->retainCount();
    label->setString("<font color=\"#0000FF\">蓝</font>");
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->retainCount(), held - 3); // the colour map, the list and the overlay let go
    old->release();
    frame();
    // After a frame the blue text has its own single batch.
    ASSERT_EQ(node(label)->getAtlases().size(), 1u);
}

// Quad i belongs to element i. Vertices come from the element's global position and its source
// rect size, with y falling toward the bottom. Texture coordinates are the source rect divided by
// the page's pixel size; for example a rect at (64,48) of size 24x24 on a 512x512 page gives u
// from 0.125 to 0.171875 and v from 0.09375 to 0.140625.
TEST_F(RichLabel, QuadsFromTheQuadStore)
{
    CCHTMLLabel* label = place("<font face=\"Font_24\" color=\"#FF0000\">金币</font>");
    frame();
    ASSERT_EQ(node(label)->getAtlases().size(), 1u);
    CCRichAtlas* atlas = node(label)->getAtlases()[0];
    // After a frame the atlas holds no pending changes, and its quad count matches the two glyphs.
    EXPECT_FALSE(atlas->isRichDirty());
    EXPECT_EQ(atlas->getQuadsToDraw(), 2u);
    CCTexture2D* page = atlas->getTexture();
    // Taken as floats so the coordinate divisions below are done in float.
    const float W = static_cast<float>(page->getPixelsWide());
    const float H = static_cast<float>(page->getPixelsHigh());
    for (unsigned i = 0; i < 2; ++i) {
        IRichElement* e = atlas->getRichElements()[i];
        const ccV3F_C4B_T2F_Quad& q = atlas->getTextureAtlas()->getQuads()[i];
        const RRect src = e->getTexture()->rect;
        const RPos g = e->getGlobalPosition();
        EXPECT_FLOAT_EQ(q.tl.vertices.x, g.x);
        EXPECT_FLOAT_EQ(q.tl.vertices.y, g.y);
        EXPECT_FLOAT_EQ(q.bl.vertices.y, g.y - src.size.h);
        EXPECT_FLOAT_EQ(q.tr.vertices.x, g.x + src.size.w);
        EXPECT_FLOAT_EQ(q.br.vertices.y, g.y - src.size.h);
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, src.pos.x / W);
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, src.pos.y / H);
        EXPECT_FLOAT_EQ(q.br.texCoords.u, src.pos.x / W + src.size.w / W);
        EXPECT_FLOAT_EQ(q.br.texCoords.v, src.pos.y / H + src.size.h / H);
        // The red of the font is written into each quad's vertex colours.
        EXPECT_EQ(q.tl.colors.r, 255);
        EXPECT_EQ(q.tl.colors.g, 0);
    }
    // A reset empties both the element count and the texture atlas's stored quads.
    atlas->resetRichElements();
    EXPECT_EQ(atlas->getQuadsToDraw(), 0u);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(RichLabel, ScaledQuadCapAndLateAtlas)
{
    CCHTMLLabel* label = place("a");
    frame();
    // An extra atlas made by hand on the label's glyph page with a reservation of 5.
    CCRichAtlas* atlas = CCRichAtlas::create(node(label), node(label)->getAtlases()[0]->getTexture(), 5);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getQuadsToDraw(), 0u); // the capacity is only a reservation
    // A helper element whose texture rect, metrics and global position are all set by hand.
    RAtlasHelper helper;
    helper.getTexture()->rect = RRect(0, 0, 20, 20);
    helper.getMetrics()->rect.size = RSize(40, 30);
    helper.setGlobalPosition(RPos(10, -5));
    atlas->appendRichElement(&helper);
    atlas->updateRichRenderData();
    const ccV3F_C4B_T2F_Quad& q = atlas->getTextureAtlas()->getQuads()[0];
    // The quad is 40 by 30, from the metrics, while its u span comes from the 20-wide texture
    // rect, so the source is stretched to the metrics size.
    EXPECT_FLOAT_EQ(q.br.vertices.x - q.tl.vertices.x, 40);
    EXPECT_FLOAT_EQ(q.tl.vertices.y - q.br.vertices.y, 30);
    EXPECT_FLOAT_EQ(q.br.texCoords.u - q.tl.texCoords.u, 20.0f / atlas->getTexture()->getPixelsWide());

    // Past 16,384 quads the 16-bit indices would wrap: the rest is not drawn.
    testing::internal::CaptureStderr();
    // The same helper is appended ten times past the cap; the count stops at kMaxQuads.
    for (unsigned i = 0; i < CCRichAtlas::kMaxQuads + 10; ++i) {
        atlas->appendRichElement(&helper);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(atlas->getQuadsToDraw(), CCRichAtlas::kMaxQuads);
    // find equal to rfind means there is at most one "atlas full" line; the next check makes it
    // exactly one.
    EXPECT_EQ(log.find("atlas full"), log.rfind("atlas full")); // one line
    EXPECT_NE(log.find("atlas full"), std::string::npos);
    atlas->updateRichRenderData();
    // The reservation of 5 grows on update to hold every counted quad.
    EXPECT_GE(atlas->getTextureAtlas()->getCapacity(), CCRichAtlas::kMaxQuads);
    atlas->resetRichElements();

    // An atlas made after an append (its reservation counts both roots) draws its own elements.
    label->appendString("<font color=\"#00FF00\">b</font>");
    frame();
    ASSERT_EQ(node(label)->getAtlases().size(), 2u);
    // The new green run gets its own atlas, drawing exactly its one glyph.
    EXPECT_EQ(node(label)->getAtlases()[1]->getQuadsToDraw(), 1u);
}

// The colours of a drawn frame, counted near each expected colour.
int countNear(const testsupport::Image& image, const testsupport::RGBA& colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).near(colour, tolerance)) {
                ++n;
            }
        }
    }
    return n;
}

TEST_F(RichLabel, PixelsDrawCallsAndUnderline)
{
    place("<font face=\"Font_24\" color=\"#FF0000\">金币</font><font face=\"Font_24\" color=\"#00FF00\">+100</font>");
    frame(); // registers the quads
    // Counting is switched on only around the second frame, so the first frame's setup calls are
    // left out.
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    frame();
    ccGLSetCallCounting(false);
    // Red and green on one glyph page: two draw calls.
    EXPECT_EQ(ccGLCallCount("glDrawElements"), 2u); // one per (page, colour)
    const testsupport::Image image = testsupport::capture();
    // At least 100 pixels near red and near green, and none near blue, which no text uses.
    EXPECT_GT(countNear(image, {255, 0, 0, 255}, 60), 100);
    EXPECT_GT(countNear(image, {0, 255, 0, 255}, 60), 100); // the Latin fallback face draws "+100"
    EXPECT_EQ(countNear(image, {0, 0, 255, 255}, 60), 0);

    // Removes the first label so its pixels cannot mix with the link's.
    scene->removeAllChildren();
    CCHTMLLabel* link =
        place("<font color=\"#FFFF00\">x<a id=\"3\" href=\"h\">链接</a></font>", CCSize(300, 0), 20, 500);
    frame();
    // findChildByID finds the anchor by its id attribute, 3.
    auto* anchor = dynamic_cast<REleHTMLAnchor*>(node(link)->getRootElements()[0]->findChildByID(3));
    ASSERT_NE(anchor, nullptr);
    ASSERT_EQ(anchor->getUnderlines().size(), 1u);
    REleSolidPolygon* line = anchor->getUnderlines()[0];
    // Samples the middle of the underline, half a pixel below its top edge, in world coordinates;
    // the underline takes the yellow of the font around the link, within a tolerance of 8.
    const CCPoint world = node(link)->convertToWorldSpace(CCPoint(
        line->getGlobalPosition().x + line->getMetrics()->rect.size.w / 2.0f, line->getGlobalPosition().y - 0.5f));
    EXPECT_COLOR(static_cast<int>(world.x), static_cast<int>(world.y), testsupport::RGBA({255, 255, 0, 255}), 8);
}

// ---- overlay and touchables ----

struct Event {
    // Handler name plus ":click" or ":moved", for example "A:click".
    std::string what;
    // The id the overlay passed to the handler.
    int id;
};

// Appends each click or move, with its id, to a vector the test owns. The destructor bumps an
// optional counter, so the test can see when the overlay frees a handler.
class RecordingHandler : public IRichEventHandler {
public:
    RecordingHandler(std::vector<Event>* events, std::string name, int* destroyed = nullptr)
        : m_events(events), m_name(std::move(name)), m_destroyed(destroyed)
    {}
    ~RecordingHandler() override
    {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }
    void onClick(IRichNode*, IRichElement*, int id) override { m_events->push_back({m_name + ":click", id}); }
    void onMoved(IRichNode*, IRichElement*, int id, const CCPoint&, const CCPoint&) override
    {
        m_events->push_back({m_name + ":moved", id});
    }

private:
    // Not owned: the vector lives in the test body.
    std::vector<Event>* m_events;
    std::string m_name;
    // May be null, for a handler whose destruction is not counted.
    int* m_destroyed;
};

// A targeted delegate behind the overlay that claims everything.
class Behind : public CCLayer {
public:
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Handlers are keyed by a void pointer. The cases expect A's event before B's even though B was
// registered first. Each touch must still reach Behind, and the overlay must hold a current
// touchable only between the start and end of a touch on an enabled one.
TEST_F(RichLabel, OverlayTouches)
{
    // Three touchables: 1 and 2 overlap on one link text (wrapped in each other is not allowed, so
    // two links are drawn over the same place by a second label line), 9 disabled.
    CCHTMLLabel* label = place("<a id=\"1\" href=\"h\">甲乙</a><button id=\"2\" name=\"n\" value=\"v\">丙丁</button>"
                               "<br/><a id=\"9\">戊</a>",
                               CCSize(300, 0), 20, 900);
    frame();
    CCHTMLNode* n = node(label);
    CCRichOverlay* overlay = n->getOverlay();
    ASSERT_EQ(overlay->getTouchables().size(), 3u);
    std::vector<Event> events;
    int destroyed = 0;
    // Handlers made with new are handed to the overlay; the destroyed counter shows when it frees
    // them.
    overlay->registerListener(reinterpret_cast<void*>(2), new RecordingHandler(&events, "B", &destroyed));
    overlay->registerListener(reinterpret_cast<void*>(1), new RecordingHandler(&events, "A", &destroyed));
    RecordingHandler spare(&events, "spare");
    // spare is a stack object that is not kept, since key 1 already has A.
    overlay->registerListener(reinterpret_cast<void*>(1), &spare); // a used key keeps its handler
    overlay->removeListener(reinterpret_cast<void*>(77));          // unknown: nothing happens
    // Set up as a node: init, autorelease, then owned by the scene; priority 10, with swallowing
    // on.
    Behind* behind = new Behind;
    behind->init();
    behind->autorelease();
    scene->addChild(behind);
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(behind, 10, true);

    // Centre of a touchable's first span box in world coordinates. Span boxes are measured from
    // the element's parent origin (global minus local position), and y falls downward, so half the
    // height is subtracted. The id must exist: a missing one gives a null pointer.
    auto centreOf = [&](int id) {
        auto* t = dynamic_cast<REleHTMLTouchable*>(n->getRootElements()[0]->findChildByID(id));
        const RRect box = t->getSpanBoxes().front();
        RPos o = t->getGlobalPosition();
        o.sub(t->getLocalPosition());
        return n->convertToWorldSpace(
            CCPoint(box.pos.x + o.x + box.size.w / 2.0f, box.pos.y + o.y - box.size.h / 2.0f));
    };
    // Link 9 is disabled before any touch, so its case must not claim the touch.
    dynamic_cast<REleHTMLTouchable*>(n->getRootElements()[0]->findChildByID(9))->setEnabled(false);

    const struct {
        const char* name;
        int id; // the touchable to touch, 0 for far away
        // If true, the touch moves to a far point and ends there instead of where it began.
        bool moveOff;
        // Whether the overlay holds a current touchable right after the touch begins.
        bool claimed;
        std::vector<std::string> events;
    } cases[] = {
        {"tap on a link", 1, false, true, {"A:click", "B:click"}},
        {"tap on a button", 2, false, true, {"A:click", "B:click"}},
        {"tap ends elsewhere", 1, true, true, {"A:moved", "B:moved"}},
        {"disabled link", 9, false, false, {}},
        {"outside the text", 0, false, false, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        // (600,100) lies outside any text: the label spans x 20 to 320 and hangs down from y 900.
        const CCPoint at = c.id != 0 ? centreOf(c.id) : CCPoint(600, 100);
        const int behindBefore = behind->began;
        testsupport::TouchInjector::begin(1, at.x, at.y);
        EXPECT_EQ(overlay->getCurrentTouchable() != nullptr, c.claimed) << c.name;
        EXPECT_EQ(behind->began, behindBefore + 1) << c.name; // never swallowed
        // A touch that moves off and ends elsewhere reports moves instead of a click.
        if (c.moveOff) {
            testsupport::TouchInjector::move(1, 600, 100);
            testsupport::TouchInjector::end(1, 600, 100);
        } else {
            testsupport::TouchInjector::end(1, at.x, at.y);
        }
        std::vector<std::string> names;
        for (const Event& e : events) {
            names.push_back(e.what);
            // Every recorded event carries the id of the touched element.
            EXPECT_EQ(e.id, c.id) << c.name;
        }
        EXPECT_EQ(names, c.events) << c.name;
        // The current touchable is cleared once the touch ends, in every case.
        EXPECT_EQ(overlay->getCurrentTouchable(), nullptr) << c.name;
    }

    // Overlapping touchables: the first registered wins.
    auto* first = dynamic_cast<REleHTMLTouchable*>(n->getRootElements()[0]->findChildByID(1));
    auto* second = dynamic_cast<REleHTMLTouchable*>(n->getRootElements()[0]->findChildByID(2));
    // isLocationInside takes node-space points, so the world centre is converted back first.
    const CCPoint inFirst = n->convertToNodeSpace(centreOf(1));
    EXPECT_TRUE(first->isLocationInside(inFirst));
    EXPECT_FALSE(second->isLocationInside(inFirst));

    // A new text: the old touchables are gone; the handlers stay and are freed with the overlay.
    label->setString("<a id=\"5\">新</a>");
    frame();
    ASSERT_EQ(overlay->getTouchables().size(), 1u);
    EXPECT_EQ(overlay->getTouchables()[0]->getID(), 5);
    // Removing key 2 frees B alone; A stays registered until the overlay itself is freed.
    overlay->removeListener(reinterpret_cast<void*>(2));
    EXPECT_EQ(destroyed, 1);
    // The dispatcher still refers to Behind, so it is removed before the scene goes.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(behind);
}

// Two touchables over the same text: a second label at the same place lends its link to the
// first label's overlay, registered after the first label's own.
TEST_F(RichLabel, OverlappingTouchablesFirstEnabledWins)
{
    // Both labels are placed at the same spot, so their links cover the same text.
    CCHTMLLabel* label = place("<a id=\"1\" href=\"h\">甲乙</a>");
    CCHTMLLabel* twin = place("<a id=\"2\" href=\"h\">甲乙</a>");
    frame();
    CCRichOverlay* overlay = node(label)->getOverlay();
    auto* own = dynamic_cast<REleHTMLTouchable*>(node(label)->getRootElements()[0]->findChildByID(1));
    auto* lent = dynamic_cast<REleHTMLTouchable*>(node(twin)->getRootElements()[0]->findChildByID(2));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(lent, nullptr);
    // The twin's link is added to the first label's overlay after the label's own.
    overlay->append(lent);
    ASSERT_EQ(overlay->getTouchables().size(), 2u);

    // The same centre computation as centreOf, for the label's own link.
    const RRect box = own->getSpanBoxes().front();
    RPos o = own->getGlobalPosition();
    o.sub(own->getLocalPosition());
    const CCPoint at = node(label)->convertToWorldSpace(
        CCPoint(box.pos.x + o.x + box.size.w / 2.0f, box.pos.y + o.y - box.size.h / 2.0f));
    const struct {
        bool ownEnabled;
        REleHTMLTouchable* expected;
    } cases[] = {{true, own}, {false, lent}};
    for (const auto& c : cases) {
        own->setEnabled(c.ownEnabled);
        testsupport::TouchInjector::begin(1, at.x, at.y);
        EXPECT_EQ(overlay->getCurrentTouchable(), c.expected) << c.ownEnabled;
        testsupport::TouchInjector::end(1, at.x, at.y);
    }
    label->setString(""); // the lent element leaves the overlay before its label goes
    // The lent link leaves as well, so nothing remains in the overlay.
    EXPECT_TRUE(overlay->getTouchables().empty());
}

TEST_F(RichLabel, TouchableAttributesAndWrappedHits)
{
    CCHTMLLabel* label = place("<a id=\"4\" name=\"nm\" href=\"hh\">一二三四五六</a><button id=\"6\" name=\"b\" "
                               "value=\"v\" bgcolor=\"#00FF00\">按</button><a id=\"8\" bgcolor=\"#00000000\">x</a>",
                               CCSize(80, 0));
    frame();
    IRichElement* root = node(label)->getRootElements()[0];
    auto* link = dynamic_cast<REleHTMLAnchor*>(root->findChildByID(4));
    auto* button = dynamic_cast<REleHTMLButton*>(root->findChildByID(6));
    auto* plain = dynamic_cast<REleHTMLAnchor*>(root->findChildByID(8));
    ASSERT_TRUE(link && button && plain);
    EXPECT_EQ(link->getName(), "nm");
    EXPECT_EQ(link->getHref(), "hh");
    EXPECT_TRUE(link->isEnabled());
    EXPECT_TRUE(link->isDrawUnderline());
    EXPECT_FALSE(link->isDrawBackground());
    EXPECT_TRUE(button->isDrawBackground());
    // "#00FF00" is stored as 0xFF00FF00, so alpha is the top byte and is filled with FF when only
    // six digits are given.
    EXPECT_EQ(button->getBGColor(), 0xFF00FF00u);
    // The anchor with bgcolor "#00000000" draws no background.
    EXPECT_FALSE(plain->isDrawBackground());
    EXPECT_EQ(button->getValue(), "v");

    // The link wraps: both lines hit, the gap between them does not.
    ASSERT_GE(link->getSpanBoxes().size(), 2u);
    // Span boxes are measured from the parent origin: global position minus local position.
    RPos o = link->getGlobalPosition();
    o.sub(link->getLocalPosition());
    const RRect a = link->getSpanBoxes().front();
    const RRect b = *std::next(link->getSpanBoxes().begin());
    // A box's top-left corner counts as inside, one pixel to its left does not, and a point just
    // inside the second line's box hits.
    EXPECT_TRUE(link->isLocationInside(CCPoint(a.pos.x + o.x, a.pos.y + o.y))); // edge included
    EXPECT_TRUE(link->isLocationInside(CCPoint(b.pos.x + o.x + 1, b.pos.y + o.y - 1)));
    EXPECT_FALSE(link->isLocationInside(CCPoint(a.pos.x + o.x - 1, a.pos.y + o.y)));

    testing::internal::CaptureStderr();
    // Ending a touch on the button with null arguments logs its name and value.
    button->onTouchEnded(nullptr, nullptr, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Rich HTML Button Clicked] name=b, value=v"),
              std::string::npos);
}

// ---- hostile markup ----

std::string randomUtf8(std::mt19937& rng)
{
    // Code points chosen to stress escaping: markup punctuation, a few non-ASCII characters, one
    // above U+FFFF that needs two UTF-16 units, and U+10FFFF, the highest code point.
    static const unsigned kPool[] = {'a', ' ', '<',  '>',    '&',    '"',     '\'',
                                     ';', '#', 0xE9, 0x4E2D, 0x91D1, 0x1F600, 0x10FFFF};
    std::string out;
    // 0 to 23 code points, so an empty string is possible.
    const size_t n = rng() % 24;
    for (size_t i = 0; i < n; ++i) {
        // Each code point is encoded to UTF-8 by hand, in 1 to 4 bytes by range; for example
        // 0x4E2D gives E4 B8 AD.
        const unsigned c = kPool[rng() % (sizeof(kPool) / sizeof(kPool[0]))];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes for code points from 0x10000 up: the top three bits first, then three
            // 6-bit groups.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Eight fixed texts plus 300 random ones from a fixed seed, so the run repeats exactly. Each text
// is escaped with ConvertHTMLStr inside a red font and must parse as markup into one root holding
// one font whose glyphs match the text's UTF-16 units.
TEST(RichEscaping, EscapedPlayerTextStaysText)
{
    std::vector<std::string> texts = {"<img src=\"a.png\"/>",           "</root>", "&amp;", "]]>", "&#60;", "\"'\"", "",
                                      "</font><font color=\"#00FF00\">"};
    std::mt19937 rng(36);
    for (int i = 0; i < 300; ++i) {
        texts.push_back(randomUtf8(rng));
    }
    // One parser is reused for every text; each result is freed before the next parse.
    RSimpleHTMLParser parser(nullptr);
    for (const std::string& s : texts) {
        const std::string markup = "<font color=\"#FF0000\">" + ConvertHTMLStr(s) + "</font>";
        std::unique_ptr<element_list_t> list(parser.parseString(markup.c_str()));
        ASSERT_TRUE(list) << s;
        EXPECT_EQ(parser.lastOutcome(), RSimpleHTMLParser::e_outcome_markup) << s;
        ASSERT_EQ(list->size(), 1u) << s;
        IRichElement* root = (*list)[0];
        const std::string dump = dumpTree(root);
        ASSERT_NE(root->getChildren(), nullptr) << s;
        ASSERT_EQ(root->getChildren()->size(), 1u) << s;
        IRichElement* font = (*root->getChildren())[0];
        EXPECT_NE(dynamic_cast<REleHTMLFont*>(font), nullptr) << dump;
        const TreeCounts counts = countTree(font);
        // The count is against the raw text, so each escape sequence must become exactly one
        // glyph.
        EXPECT_EQ(counts.glyphs, utf16Units(s)) << s;
        // The font plus its glyphs and nothing else, so no element came out of the escaped text.
        EXPECT_EQ(counts.elements, counts.glyphs + 1) << dump;
        delete root;
    }
}

TEST_F(RichLabel, SeededMutationsParseLayOutAndDraw)
{
    // The seeds' images and embedded layouts load from the generated fixtures.
    std::string error;
    // The resources the seed markups refer to are written under the temporary res root before any
    // parse.
    ASSERT_TRUE(writeRichResources(roots.res(), &error)) << error;
    // A fixed seed, so the same mutations run each time.
    std::mt19937 rng(20240601u);
    // One label takes every text, so each setString replaces the last text's elements.
    CCHTMLLabel* label = place(nullptr);
    const std::vector<std::string> seeds = seedMarkups();
    testing::internal::CaptureStderr(); // the damaged texts log their refusals
    int cases = 0;
    for (const std::string& seed : seeds) {
        for (int i = 0; i < 12; ++i, ++cases) {
            // The first of each seed's twelve runs uses the seed unmutated; the other eleven are
            // mutations.
            const std::string markup = i == 0 ? seed : mutateMarkup(seed, rng);
            label->setString(markup.c_str());
            // Each text is also drawn, not only parsed and laid out.
            frame();
            size_t elements = 0;
            for (IRichElement* root : node(label)->getRootElements()) {
                elements += countTree(root).elements;
            }
            // Units of the text counted generously: every byte may be one unit.
            EXPECT_LE(elements, markup.size() + 1) << markup;
            const CCSize size = label->getContentSize();
            EXPECT_GE(size.width, 0);
            // Both dimensions must stay within 0 to 32767, the range clampPreferred saturates to.
            EXPECT_LE(size.width, 32767);
            EXPECT_GE(size.height, 0);
            EXPECT_LE(size.height, 32767);
        }
    }
    // The capture is ended and its contents are dropped.
    testing::internal::GetCapturedStderr();
    // Proves every seed ran all twelve times without an early ASSERT exit.
    EXPECT_EQ(cases, static_cast<int>(seeds.size()) * 12);
}

} // namespace
