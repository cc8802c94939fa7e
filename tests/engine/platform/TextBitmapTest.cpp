/*
 * Renders text to RGBA images through `CCImage::initWithStringShadowStroke` and checks the result
 * against the geometry that the renderer singleton records for its last layout. A `TextCall` holds
 * one request with defaults, `render` turns it into an image that is released automatically, or
 * into null when refused, and `pixel` and `litBox` read the bytes back. Because `geometry()`
 * reflects only the most recent render, each check reads it right after the matching `render`
 * call. The tests cover sizing, margins for stroke and shadow, alignment, wrapping, font lookup
 * and fallback, premultiplied colour, invalid UTF-8, and the glyph cache.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "platform/CCImage.h"
#include "platform/linux/CCTextRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct TextBitmapImageDeleter {
    // Images are handed back through `release()` rather than `delete`, so the smart pointer
    // follows the engine's reference counting.
    void operator()(CCImage* image) const { image->release(); }
};
using TextBitmapImagePtr = std::unique_ptr<CCImage, TextBitmapImageDeleter>;

struct TextCall {
    std::string text = "a";
    int width = 0;
    int height = 0;
    // By the alignment table in `AlignmentCodesPlaceTheInk`, this default puts the ink at the left
    // and top.
    int align = 0x11;
    std::string font = "DroidSansFallback.ttf";
    int size = 20;
    bool shadow = false;
    float shadowX = 0, shadowY = 0, blur = 0;
    bool stroke = false;
    float strokeSize = 0;
    float r = 1, g = 1, b = 1;
    float sr = 0, sg = 0, sb = 1;
};

// Passes every `TextCall` field in the order the initialiser takes them, with a fixed 0.5f among
// the shadow arguments. On refusal it also asserts the image kept no pixel buffer, then returns
// null so callers can test the result as a bool.
TextBitmapImagePtr render(const TextCall& c)
{
    TextBitmapImagePtr image(new CCImage());
    if (!image->initWithStringShadowStroke(c.text.c_str(), c.width, c.height, static_cast<ETextAlign>(c.align),
                                           c.font.c_str(), c.size, c.r, c.g, c.b, c.shadow, c.shadowX, c.shadowY, 0.5f,
                                           c.blur, c.stroke, c.sr, c.sg, c.sb, c.strokeSize)) {
        EXPECT_EQ(image->getData(), nullptr);
        return nullptr;
    }
    return image;
}

const unsigned char* pixel(CCImage* image, int x, int y)
{
    // Rows are stored one after another with four bytes per pixel. For a width of 10, pixel (3, 2)
    // starts at byte (2*10+3)*4 = 92. The `size_t` cast keeps the product from overflowing `int`
    // on large images.
    return image->getData() + (static_cast<std::size_t>(y) * image->getWidth() + x) * 4;
}

// The lit box: first and last column and row with any alpha.
struct LitBox {
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Only alpha counts as ink. Rows are scanned top-down, so `top` is fixed at the first lit row and
// `bottom` ends at the last one. All four fields stay -1 when the image has no ink.
LitBox litBox(CCImage* image)
{
    LitBox box;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            if (pixel(image, x, y)[3] == 0) {
                continue;
            }
            box.left = box.left < 0 ? x : std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = box.top < 0 ? y : box.top;
            box.bottom = y;
        }
    }
    return box;
}

class TextBitmapTest : public testsupport::EngineTest {
protected:
    void SetUp() override { roots.installPackagedFonts(); }

    const ccTextGeometry& geometry() { return CCTextRenderer::getInstance()->lastGeometry(); }

    testsupport::TempRoots roots;
};

} // namespace

TEST_F(TextBitmapTest, TwoLinesAreAsWideAsTheWiderAndAsTallAsBoth)
{
    TextCall bb;
    bb.text = "bb";
    TextBitmapImagePtr wide = render(bb);
    ASSERT_TRUE(wide);
    const int lineHeight = geometry().lineHeight;
    // Two lines must stack exactly, so the expected height below is 2 * 26 = 52 rows.
    EXPECT_EQ(lineHeight, 26); // DroidSansFallback at 20 px

    TextCall two;
    two.text = "a\nbb";
    TextBitmapImagePtr image = render(two);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), wide->getWidth());
    EXPECT_EQ(image->getHeight(), 2 * lineHeight);
    EXPECT_EQ(geometry().lines, 2);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    EXPECT_EQ(image->getBitsPerComponent(), 8);
}

TEST_F(TextBitmapTest, MarginsAndPlacement)
{
    struct Case {
        const char* name;
        TextCall call;
        int width, height, verticalStart, marginX, marginY, originX, originY;
    };
    auto make = [](auto edit) {
        TextCall c;
        c.text = "战";
        edit(c);
        return c;
    };
    const int plainWidth = 20; // the ideograph's advance at 20 px
    // With a line height of 26, centring in 100 rows starts at (100-26)/2 = 37, and bottom starts
    // at 100-26 = 74. Shadow offsets 2.7 and 3.2 give margins of 2 and 3, while stroke 1.5 gives
    // 2. Each margin is added once to width and height. A shadow toward negative x or positive y
    // moves the text's origin by the margin. Stroke 3 with shadow (5, 1) takes the larger value on
    // each axis: 5 and 3.
    const Case cases[] = {
        {"centred in 200x100", make([](TextCall& c) { c.width = 200, c.height = 100, c.align = 0x33; }), 200, 100, 37,
         0, 0, 0, 37},
        {"top", make([](TextCall& c) { c.width = 200, c.height = 100, c.align = 0x13; }), 200, 100, 0, 0, 0, 0, 0},
        {"other vertical code is bottom", make([](TextCall& c) { c.width = 200, c.height = 100, c.align = 0x53; }), 200,
         100, 74, 0, 0, 0, 74},
        {"shadow 2.7,-3.2", make([](TextCall& c) { c.shadow = true, c.shadowX = 2.7f, c.shadowY = -3.2f; }),
         plainWidth + 2, 26 + 3, 0, 2, 3, 0, 0},
        {"shadow -2.7,3.2", make([](TextCall& c) { c.shadow = true, c.shadowX = -2.7f, c.shadowY = 3.2f; }),
         plainWidth + 2, 26 + 3, 0, 2, 3, 2, 3},
        {"stroke 0", make([](TextCall& c) { c.stroke = true, c.strokeSize = 0; }), plainWidth, 26, 0, 0, 0, 0, 0},
        {"stroke 1.5", make([](TextCall& c) { c.stroke = true, c.strokeSize = 1.5f; }), plainWidth + 2, 28, 0, 2, 2, 0,
         0},
        {"stroke 3", make([](TextCall& c) { c.stroke = true, c.strokeSize = 3; }), plainWidth + 3, 29, 0, 3, 3, 0, 0},
        {"stroke 3 with larger shadow",
         make([](TextCall& c) { c.stroke = true, c.strokeSize = 3, c.shadow = true, c.shadowX = 5, c.shadowY = 1; }),
         plainWidth + 5, 29, 0, 5, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBitmapImagePtr image = render(c.call);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        EXPECT_EQ(geometry().verticalStart, c.verticalStart);
        EXPECT_EQ(geometry().marginX, c.marginX);
        EXPECT_EQ(geometry().marginY, c.marginY);
        EXPECT_EQ(geometry().originX, c.originX);
        EXPECT_EQ(geometry().originY, c.originY);
    }
}

TEST_F(TextBitmapTest, AlignmentCodesPlaceTheInk)
{
    struct Case {
        int align;
        const char* where; // horizontal then vertical: l/c/r, t/c/b
    };
    // Read off these pairs, the low digit picks horizontal placement (1 left, 3 centre, 2 right, 7
    // left) and the high digit picks vertical placement (1 top, 3 centre, 2 bottom, 0 bottom).
    const Case cases[] = {{0x11, "lt"}, {0x33, "cc"}, {0x22, "rb"}, {0x32, "rc"},
                          {0x31, "lc"}, {0x37, "lc"}, {0x13, "ct"}, {0x00, "lb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TextCall call;
        call.text = "战斗";
        call.width = 300;
        call.height = 120;
        call.align = c.align;
        TextBitmapImagePtr image = render(call);
        ASSERT_TRUE(image);
        LitBox box = litBox(image.get());
        ASSERT_GE(box.left, 0);
        const int centreX = (box.left + box.right) / 2;
        const int centreY = (box.top + box.bottom) / 2;
        switch (c.where[0]) {
        case 'l':
            // The box is 300 by 120, so the tolerances allow a few pixels of side bearing: left
            // ink under 5, centre within 4 of 150, right ink past 294.
            EXPECT_LT(box.left, 5);
            break;
        case 'c':
            EXPECT_NEAR(centreX, 150, 4);
            break;
        default:
            EXPECT_GT(box.right, 294);
        }
        switch (c.where[1]) {
        case 't':
            EXPECT_LT(box.top, 10);
            break;
        case 'c':
            EXPECT_NEAR(centreY, 60, 6);
            break;
        default:
            EXPECT_GT(box.bottom, 105);
        }
    }
}

TEST_F(TextBitmapTest, FillStrokeAndShadowStayPremultiplied)
{
    TextCall call;
    call.text = "Lv.99 战斗";
    call.size = 64; // stems wider than the stroke, so the fill shows inside
    call.r = 1, call.g = 0.5f, call.b = 0;
    call.stroke = true;
    call.strokeSize = 3;
    call.shadow = true;
    call.shadowX = 3, call.shadowY = 4, call.blur = 2;
    TextBitmapImagePtr image = render(call);
    ASSERT_TRUE(image);
    // Colour channels may never exceed alpha, which is the premultiplied rule. An opaque pure-blue
    // pixel can only come from the default stroke colour, and an opaque pixel with full red and no
    // blue only from the orange fill. Faint black pixels with alpha at most 86 match the shadow.
    bool strokeSeen = false, fillSeen = false, shadowSeen = false;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const unsigned char* p = pixel(image.get(), x, y);
            ASSERT_LE(p[0], p[3]);
            ASSERT_LE(p[1], p[3]);
            ASSERT_LE(p[2], p[3]);
            strokeSeen = strokeSeen || (p[3] == 255 && p[2] == 255 && p[0] == 0);
            fillSeen = fillSeen || (p[3] == 255 && p[0] == 255 && p[2] == 0);
            shadowSeen = shadowSeen || (p[3] > 0 && p[3] <= 86 && p[0] == 0 && p[1] == 0 && p[2] == 0);
        }
    }
    EXPECT_TRUE(strokeSeen);
    EXPECT_TRUE(fillSeen);
    EXPECT_TRUE(shadowSeen);
}

TEST_F(TextBitmapTest, ShadowWithPositiveYLiesAboveTheText)
{
    TextCall plain;
    plain.text = "-";
    TextBitmapImagePtr text = render(plain);
    ASSERT_TRUE(text);
    LitBox textBox = litBox(text.get());

    TextCall shaded = plain;
    shaded.shadow = true;
    shaded.shadowY = 6;
    TextBitmapImagePtr image = render(shaded);
    ASSERT_TRUE(image);
    // The text moves down by the margin; its shadow sits 6 rows above it, at alpha one third.
    const int textRow = textBox.top + 6;
    const int shadowRow = textBox.top;
    const int x = (textBox.left + textBox.right) / 2;
    EXPECT_EQ(pixel(image.get(), x, textRow)[3], 255);
    // About one third of full alpha, with no red, marks this row as shadow rather than text.
    EXPECT_NEAR(pixel(image.get(), x, shadowRow)[3], 85, 1);
    EXPECT_EQ(pixel(image.get(), x, shadowRow)[0], 0);
}

TEST_F(TextBitmapTest, WrapsAtSpacesAndIdeographsAndDropsLinesThatDoNotFit)
{
    struct Case {
        const char* text;
        int width, height, lines;
    };
    // With a line height of 26, 40 rows hold one line and 52 hold two. The 20-pixel ideographs fit
    // two to a 40-pixel line, and a zero width disables wrapping.
    const Case cases[] = {
        {"战斗胜利", 40, 0, 2},     // two ideographs a line
        {"战斗胜利", 45, 0, 2},     // ideographs break anywhere
        {"aaa bbb", 45, 0, 2},      // at the space
        {"aaaaaaaaaaaa", 30, 0, 6}, // a word wider than the width breaks between characters
        {"aaa bbb", 0, 0, 1},       // no width: one line
        {"战斗胜利", 40, 40, 1},    // the second line does not fit 40 rows
        {"战斗胜利", 40, 52, 2},    // it does fit 52
        {"a\n\nb", 0, 0, 3},        // empty lines count
        {"战      斗", 25, 0, 2},   // white space does not push a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextCall call;
        call.text = c.text;
        call.width = c.width;
        call.height = c.height;
        TextBitmapImagePtr image = render(call);
        ASSERT_TRUE(image);
        EXPECT_EQ(geometry().lines, c.lines);
        if (c.width > 0) {
            // Wrapped ink must stay inside the requested width.
            EXPECT_LE(litBox(image.get()).right, c.width);
        }
    }
}

TEST_F(TextBitmapTest, FontsResolveByBareNameAndFallBack)
{
    // A copy of a packaged face under a new name lets the tests look it up by bare name.
    roots.write("MyFont.ttf", testsupport::TempRoots::read(roots.res() + "DejaVuSans.ttf"));
    struct Case {
        const char* font;
        const char* resolved;
        int missing;
    };
    // A folder prefix and extension are stripped, so "fonts/MyFont.otf" finds MyFont.ttf. Unknown
    // names fall back to the default face. The Latin copy lacks the two ideographs in the sample,
    // hence 2 missing glyphs.
    const Case cases[] = {
        {"fonts/DroidSansFallback.ttf", "DroidSansFallback.ttf", 0},
        {"fonts/MyFont.otf", "MyFont.ttf", 2}, // a Latin face: neither it nor DejaVu has the ideographs
        {"MyFont", "MyFont.ttf", 2},
        {"Helvetica", "DroidSansFallback.ttf", 0},
        {"fonts/Helvetica-Bold.ttf", "DroidSansFallback.ttf", 0},
        {"STHeiti Light", "DroidSansFallback.ttf", 0},
        {"", "DroidSansFallback.ttf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        ccFontFacts facts = CCTextRenderer::getInstance()->describe(c.font, 24, "Lv.99 战斗");
        EXPECT_TRUE(facts.loaded);
        EXPECT_EQ(facts.resolvedName, c.resolved);
        EXPECT_EQ(facts.fallbackFamily, "DejaVu Sans");
        EXPECT_EQ(facts.missingGlyphs, c.missing);
    }
    // The line height is reported without rendering, here for a 24-pixel request through an
    // unknown name.
    EXPECT_EQ(CCTextRenderer::getInstance()->describe("Arial", 24, "战斗胜利").lineHeight, 31);
}

TEST_F(TextBitmapTest, LatinComesFromTheFallbackFace)
{
    TextCall call;
    call.text = "Lv";
    TextBitmapImagePtr image = render(call);
    ASSERT_TRUE(image);
    // Some ink must appear for these Latin letters when only the default face is named.
    EXPECT_GE(litBox(image.get()).left, 0) << "no ink for Latin letters";
}

TEST_F(TextBitmapTest, RefusedRequests)
{
    TextBitmapImagePtr image(new CCImage());
    // Null text is refused before any font work, even with an otherwise valid request.
    EXPECT_FALSE(image->initWithStringShadowStroke(nullptr, 0, 0, kAlignCenter, "Arial", 20));
    struct Case {
        const char* name;
        TextCall call;
    };
    auto make = [](auto edit) {
        TextCall c;
        edit(c);
        return c;
    };
    const Case cases[] = {
        {"size 0", make([](TextCall& c) { c.size = 0; })},
        {"negative size", make([](TextCall& c) { c.size = -4; })},
        {"absurd size", make([](TextCall& c) { c.size = 100000; })},
        {"too wide", make([](TextCall& c) { c.width = 70000; })},
        {"over the pixel budget", make([](TextCall& c) { c.width = 65000, c.height = 65000; })},
        {"empty text", make([](TextCall& c) { c.text = ""; })},
        {"corrupt named font", make([](TextCall& c) { c.font = "Broken.ttf"; })},
        {"huge stroke", make([](TextCall& c) { c.stroke = true, c.strokeSize = 1e9f; })},
    };
    // The file exists but holds no font data, so a request naming it is refused rather than
    // falling back.
    roots.write("Broken.ttf", "not a font at all");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(render(c.call));
    }
}

TEST_F(TextBitmapTest, InvalidUtf8BytesAreSkipped)
{
    TextCall clean;
    clean.text = "ab";
    TextBitmapImagePtr expected = render(clean);
    ASSERT_TRUE(expected);
    // Each string puts invalid bytes between "a" and "b". Matching the clean width shows those
    // bytes add no advance and no replacement glyph.
    const std::string broken[] = {std::string("a\xff") + "b", std::string("a\xe6\x88") + "b",
                                  std::string("a\xc0\xaf") + "b", std::string("a\xed\xa0\x80") + "b"};
    for (const std::string& text : broken) {
        TextCall call;
        call.text = text;
        TextBitmapImagePtr image = render(call);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getWidth(), expected->getWidth());
    }
}

TEST_F(TextBitmapTest, GlyphsComeFromTheCacheOnTheSecondRender)
{
    TextCall call;
    call.text = "战斗胜利";
    ASSERT_TRUE(render(call));
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    const unsigned long misses = renderer->cacheMisses();
    const unsigned long hits = renderer->cacheHits();
    ASSERT_TRUE(render(call));
    EXPECT_EQ(renderer->cacheMisses(), misses);
    // Four distinct ideographs give exactly four cache hits and no new misses, and the cache stays
    // within its fixed limit.
    EXPECT_EQ(renderer->cacheHits(), hits + 4);
    EXPECT_LE(renderer->cachedGlyphs(), CCTextRenderer::kMaxCachedGlyphs);
}

TEST_F(TextBitmapTest, AdvancesStayWithTheirFaceAndSize)
{
    roots.write("MyFont.ttf", testsupport::TempRoots::read(roots.res() + "DejaVuSans.ttf"));
    struct Case {
        const char* font;
        int size;
    };
    const Case cases[] = {{"DroidSansFallback.ttf", 20}, {"MyFont", 20}, {"DroidSansFallback.ttf", 40}, {"MyFont", 33}};
    std::vector<int> widths;
    // The second pass repeats every request after all four have run. Equal widths show that cached
    // advances are kept apart by face and size instead of one request reusing another's.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
            SCOPED_TRACE(std::string(cases[i].font) + " " + std::to_string(cases[i].size));
            TextCall call;
            call.text = "AVA Wa 战斗";
            call.font = cases[i].font;
            call.size = cases[i].size;
            ASSERT_TRUE(render(call));
            if (pass == 0) {
                widths.push_back(geometry().textWidth);
            } else {
                EXPECT_EQ(geometry().textWidth, widths[i]);
            }
        }
    }
    // Another face and size lay the same text out another width.
    EXPECT_NE(widths[0], widths[1]);
    // At 40 pixels the same text should lay out at least 1.9 times as wide as at 20.
    EXPECT_GT(widths[2], widths[0] * 19 / 10);
}

TEST_F(TextBitmapTest, FilledPixelsFollowTheCoverageAndColour)
{
    // Maps a channel value to a byte. Values that are not positive, including NaN through the
    // negated test, give 0, values from 1 up give 255, and the rest round. For example, 0.251
    // times 255 rounds to 64.
    auto toByteOf = [](float v) -> int {
        if (!(v > 0.0f)) {
            return 0;
        }
        return v >= 1.0f ? 255 : static_cast<int>(std::lround(v * 255.0f));
    };
    TextCall white;
    white.text = "Lv.99 战斗胜利";
    white.size = 24;
    TextCall tinted = white;
    tinted.r = 1.0f, tinted.g = 0.5f, tinted.b = 0.2f;
    TextBitmapImagePtr plain = render(white);
    TextBitmapImagePtr colour = render(tinted);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(colour);
    ASSERT_EQ(plain->getWidth(), colour->getWidth());
    ASSERT_EQ(plain->getHeight(), colour->getHeight());
    int lit = 0;
    for (int y = 0; y < colour->getHeight(); ++y) {
        for (int x = 0; x < colour->getWidth(); ++x) {
            const unsigned char* w = pixel(plain.get(), x, y);
            const unsigned char* p = pixel(colour.get(), x, y);
            // Colour must not change coverage, so both renders share alpha. White premultiplied
            // means red equals alpha in the plain image.
            ASSERT_EQ(p[3], w[3]) << x << "," << y;
            const float f = w[3] / 255.0f;
            ASSERT_EQ(w[0], w[3]);
            // Each tinted channel is its colour times coverage, capped at alpha. With alpha 128, f
            // is about 0.502, so green is 0.5 * 0.502 * 255, which rounds to 64.
            ASSERT_EQ(p[0], std::min(toByteOf(1.0f * f * (1.0f - 0.0f)), int{w[3]})) << x << "," << y;
            ASSERT_EQ(p[1], std::min(toByteOf(0.5f * f * (1.0f - 0.0f)), int{w[3]})) << x << "," << y;
            ASSERT_EQ(p[2], std::min(toByteOf(0.2f * f * (1.0f - 0.0f)), int{w[3]})) << x << "," << y;
            lit += w[3] != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100);
}
