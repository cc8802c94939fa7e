// Glyph rendering passes: pictures, placement values, blenders, secondary faces, kerning and
// the bitmap passes of a one-strike BDF font.
#include "TextFonts.h"
#include "TempRoots.h"

#include "dfont/dfont_render.h"
#include "platform/linux/CCFontFileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

using namespace dfont;
using namespace texttest;

namespace {

// FreeType's own view of a glyph: the control box of its outline (bordered and moved as a pass
// would) and its advance in pixels.
struct Measured {
    FT_BBox box{0, 0, 0, 0};
    long advance = 0;
};

Measured measure(const std::string& path, unsigned size, unsigned long code, long radius = 0, int dx = 0, int dy = 0)
{
    Measured m;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(testLibrary(), path.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, size, size);
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_DEFAULT), 0);
    m.advance = face->glyph->advance.x >> 6;
    FT_Glyph glyph = nullptr;
    FT_Get_Glyph(face->glyph, &glyph);
    if (radius > 0) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(testLibrary(), &stroker);
        FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        FT_Stroker_Done(stroker);
    }
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_Outline_Translate(outline, dx * 64, dy * 64);
    FT_Outline_Get_CBox(outline, &m.box);
    FT_Done_Glyph(glyph);
    FT_Done_Face(face);
    return m;
}

long floorPx(long v)
{
    return (v & ~63L) / 64;
}

long ceilPx(long v)
{
    return ((v + 63) & ~63L) / 64;
}

// The pixel box (in whole pixels, y up) of the union of boxes and the pen origin.
struct PixelBox {
    long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    void add(const FT_BBox& b)
    {
        xMin = std::min(xMin, floorPx(b.xMin));
        yMin = std::min(yMin, floorPx(b.yMin));
        xMax = std::max(xMax, ceilPx(b.xMax));
        yMax = std::max(yMax, ceilPx(b.yMax));
    }
};

// Every pixel of the one-pixel ring around the inner picture.
bool ringIsClear(IBitmap* b)
{
    for (int x = -1; x <= b->width(); ++x) {
        if (b->get_unit_at(x, -1) != 0 || b->get_unit_at(x, b->height()) != 0) {
            return false;
        }
    }
    for (int y = -1; y <= b->height(); ++y) {
        if (b->get_unit_at(-1, y) != 0 || b->get_unit_at(b->width(), y) != 0) {
            return false;
        }
    }
    return true;
}

int paintedPixels(IBitmap* b)
{
    int count = 0;
    for (int y = 0; y < b->height(); ++y) {
        for (int x = 0; x < b->width(); ++x) {
            count += (b->get_unit_at(x, y) >> 24) != 0 ? 1 : 0;
        }
    }
    return count;
}

struct PassCase {
    const char* font;
    unsigned long code;
    unsigned size;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.font << " U+" << std::hex << c.code << std::dec << " at " << c.size << " px";
}

std::string fontPath(const char* name)
{
    return std::string(name) == "droid" ? droidPath() : dejavuPath();
}

class GlyphPassTable : public ::testing::TestWithParam<PassCase> {};

TEST_P(GlyphPassTable, PlainStrokeAndShadowFollowFreeTypesBoxAndAdvance)
{
    const PassCase c = GetParam();
    const std::string path = fontPath(c.font);
    const Measured plainM = measure(path, c.size, c.code);

    // Style 0: the outline's pixel box widened to the pen origin, a clear ring around it.
    FontPtr plainFont = openFont(path, c.size, 0);
    ASSERT_TRUE(plainFont);
    EXPECT_EQ(plainFont->extend_pt(), 0u);
    auto plain = render(*plainFont, c.code);
    ASSERT_NE(plain->index, 0u);
    PixelBox box;
    box.add(plainM.box);
    IBitmap* pb = plain->record.bitmap;
    EXPECT_EQ(pb->width(), box.xMax - box.xMin);
    EXPECT_EQ(pb->height(), box.yMax - box.yMin);
    EXPECT_EQ(pb->real_width(), pb->width() + 2);
    EXPECT_EQ(pb->padding(), 1);
    EXPECT_EQ(plain->record.origin_x, box.xMin);
    EXPECT_EQ(plain->record.origin_y, box.yMax - 1);
    EXPECT_EQ(plain->record.advance_x, plainM.advance);
    EXPECT_EQ(plain->record.advance_y, box.yMax - box.yMin);
    EXPECT_TRUE(ringIsClear(pb));
    EXPECT_GT(paintedPixels(pb), 10);

    // Style 2, stroke 1.0: the border of radius 64 grows the picture and the advance by 2.
    FontPtr strokeFont = openFont(path, c.size, 2, 1.0f);
    EXPECT_EQ(strokeFont->extend_pt(), 2u);
    auto stroked = render(*strokeFont, c.code);
    ASSERT_NE(stroked->index, 0u);
    PixelBox sbox;
    sbox.add(plainM.box);
    sbox.add(measure(path, c.size, c.code, 64).box);
    IBitmap* sb = stroked->record.bitmap;
    EXPECT_EQ(sb->width(), sbox.xMax - sbox.xMin);
    EXPECT_EQ(sb->height(), sbox.yMax - sbox.yMin);
    EXPECT_EQ(stroked->record.origin_x, sbox.xMin);
    EXPECT_EQ(stroked->record.origin_y, sbox.yMax - 1);
    EXPECT_EQ(stroked->record.advance_x, plainM.advance + 2);
    EXPECT_TRUE(ringIsClear(sb));
    // Grown on every side the origin does not already cover.
    EXPECT_GT(sbox.xMax, box.xMax);
    EXPECT_GT(sbox.yMax, box.yMax);
    EXPECT_TRUE(sbox.xMin < box.xMin || sbox.xMin < floorPx(plainM.box.xMin));
    EXPECT_TRUE(sbox.yMin < box.yMin || sbox.yMin < floorPx(plainM.box.yMin));
    // Where the plain letter is solid the white fill covers the black border; around it the
    // border shows black.
    const int dx = static_cast<int>(box.xMin - sbox.xMin);
    const int dy = static_cast<int>(sbox.yMax - box.yMax);
    int solid = 0;
    int rim = 0;
    for (int y = 0; y < sb->height(); ++y) {
        for (int x = 0; x < sb->width(); ++x) {
            const uint32_t p = pb->get_unit_at(x - dx, y - dy);
            const uint32_t s = sb->get_unit_at(x, y);
            if (p == 0xFFFFFFFFu) {
                ++solid;
                EXPECT_EQ(s, 0xFFFFFFFFu) << x << "," << y;
            } else if (p == 0 && (s >> 24) == 255) {
                ++rim;
                EXPECT_EQ(s & 0xFFFFFFu, 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(solid, 0);
    EXPECT_GT(rim, 0);

    // Shadow (2, -2): two pixels more to the right and downwards, the advance unchanged.
    FontPtr shadowFont = openFont(path, c.size, 3, 2.0f);
    EXPECT_EQ(shadowFont->extend_pt(), 2u);
    auto shadow = render(*shadowFont, c.code);
    ASSERT_NE(shadow->index, 0u);
    EXPECT_EQ(shadow->record.bitmap->width(), pb->width() + 2);
    EXPECT_EQ(shadow->record.bitmap->height(), pb->height() + 2);
    EXPECT_EQ(shadow->record.origin_x, plain->record.origin_x);
    EXPECT_EQ(shadow->record.origin_y, plain->record.origin_y);
    EXPECT_EQ(shadow->record.advance_x, plain->record.advance_x);
    // The shadow's bottom-right pixels are black, the letter's own pixels white.
    for (int y = 0; y < pb->height(); ++y) {
        for (int x = 0; x < pb->width(); ++x) {
            if (pb->get_unit_at(x, y) == 0xFFFFFFFFu) {
                EXPECT_EQ(shadow->record.bitmap->get_unit_at(x, y), 0xFFFFFFFFu);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFonts, GlyphPassTable,
                         ::testing::Values(PassCase{"droid", 0x91D1, 18}, PassCase{"droid", 0x91D1, 24},
                                           PassCase{"dejavu", 'g', 18}, PassCase{"dejavu", 'g', 24}),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                             return std::string(info.param.font) + "_" + std::to_string(info.param.code) + "_" +
                                    std::to_string(info.param.size);
                         });

TEST(GlyphPass, ReplaceAdditiveAndAlphaBlenders)
{
    struct Case {
        EBlenderType type;
        uint32_t source;
        uint32_t destination;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {BLENDER_REPLACE, 0x80112233u, 0xFF445566u, 0x80112233u, "replace takes the source"},
        {BLENDER_ADDITIVE, 0x80112233u, 0x00000000u, 0x80112233u, "over transparent black: the source"},
        // Red 0x10 over 0x40 at alpha 0x80: 0x40 + trunc(-24.09) = 0x28 (flooring gives 0x27).
        {BLENDER_ADDITIVE, 0x80303010u, 0x7F101040u, 0xFF202028u, "a negative difference truncates to zero"},
        // 10 over 200 at alpha 100: 200 + trunc(-74.5) = 126 (flooring would give 125).
        {BLENDER_ADDITIVE, 0x6400000Au, 0x010000C8u, 0x6500007Eu, "truncation, not flooring"},
        {BLENDER_ADDITIVE, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, "opaque fill over an opaque border"},
        {BLENDER_ADDITIVE, 0xC8000000u, 0x64000001u, 0xFF000001u, "alpha capped at 255"},
        {BLENDER_ADDITIVE, 0x00FFFFFFu, 0x00000001u, 0x00000001u, "a non-zero destination at source alpha 0"},
        // (200 × 51 + 100 × 204) ÷ 255 = 120.
        {BLENDER_ALPHA, 0x330000C8u, 0xFF000064u, 0x33000078u, "alpha: mixed by the source alpha"},
        {BLENDER_ALPHA, 0xFF0000C8u, 0x80000064u, 0xFF0000C8u, "alpha: opaque source"},
    };
    for (const Case& c : cases) {
        const ColorRGBA out = PixelBlenders[c.type]->blend(ColorRGBA(c.source), ColorRGBA(c.destination));
        EXPECT_EQ(out.to_uint32(), c.expected) << c.what;
    }
    // Red is the least significant byte: the bytes in memory are R, G, B, A.
    const ColorRGBA color(0x44332211u);
    EXPECT_EQ(color.r, 0x11);
    EXPECT_EQ(color.g, 0x22);
    EXPECT_EQ(color.b, 0x33);
    EXPECT_EQ(color.a, 0x44);
    const uint32_t value = color.to_uint32();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
}

// The blends are integer arithmetic; glyphs drawn before kept the pictures of the float forms
// (a product over 255 in float, truncated): every source, destination and alpha gives the same byte.
TEST(GlyphPass, IntegerBlendsEqualTheFloatFormsForEveryByte)
{
    auto floatMix = [](int source, int destination, int alpha) {
        return static_cast<uint8_t>(destination +
                                    static_cast<int>(static_cast<float>((source - destination) * alpha) / 255.0f));
    };
    auto floatOver = [](int source, int destination, int alpha) {
        return static_cast<uint8_t>(static_cast<float>(source * alpha + destination * (255 - alpha)) / 255.0f);
    };
    int mixMisses = 0;
    int overMisses = 0;
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int source = 0; source < 256; ++source) {
            for (int destination = 0; destination < 256; ++destination) {
                const auto s = static_cast<uint8_t>(source);
                const auto d = static_cast<uint8_t>(destination);
                const auto a = static_cast<uint8_t>(alpha);
                mixMisses += mix_byte(s, d, a) != floatMix(source, destination, alpha) ? 1 : 0;
                overMisses += over_byte(s, d, a) != floatOver(source, destination, alpha) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(mixMisses, 0);
    EXPECT_EQ(overMisses, 0);
}

TEST(GlyphPass, SecondaryFaceServesItsSetFirst)
{
    FontPtr main = openFont(droidPath(), 24);
    const std::set<unsigned long> latinSet = {'+', '1', 'A'};
    ASSERT_TRUE(main->add_hackfont(dejavuPath().c_str(), 0, &latinSet, 3));
    FontPtr dejavu = openFont(dejavuPath(), 24);
    FontPtr droid = openFont(droidPath(), 24);

    for (unsigned long code : {static_cast<unsigned long>('+'), static_cast<unsigned long>('1')}) {
        auto viaMain = render(*main, code);
        auto direct = render(*dejavu, code);
        ASSERT_NE(viaMain->index, 0u) << code;
        EXPECT_EQ(viaMain->index, direct->index);
        EXPECT_EQ(viaMain->record.advance_x, direct->record.advance_x);
        // The secondary face's vertical shift moves its glyphs up.
        EXPECT_EQ(viaMain->record.origin_y, direct->record.origin_y + 3);
        EXPECT_EQ(viaMain->record.bitmap->width(), direct->record.bitmap->width());
    }
    auto gold = render(*main, 0x91D1);
    auto goldDirect = render(*droid, 0x91D1);
    ASSERT_NE(gold->index, 0u);
    EXPECT_EQ(gold->index, goldDirect->index);
    EXPECT_EQ(gold->record.origin_y, goldDirect->record.origin_y);

    // Space is outside the set: the main face draws it although the secondary face has one.
    auto space = render(*main, ' ');
    auto droidSpace = render(*droid, ' ');
    EXPECT_NE(space->index, 0u);
    EXPECT_EQ(space->index, droidSpace->index);
    EXPECT_EQ(space->record.advance_x, droidSpace->record.advance_x);

    // Neither face maps a lone surrogate or an unassigned code: 0, no bitmap left behind.
    for (unsigned long code : {0xD800ul, 0xDFFFul, 0x10FFFEul}) {
        auto none = render(*main, code);
        EXPECT_EQ(none->index, 0u);
        EXPECT_EQ(none->record.bitmap, nullptr);
        EXPECT_FALSE(main->has_char(code));
    }
    EXPECT_TRUE(main->has_char('1'));
    EXPECT_FALSE(main->has_char('2')); // outside the set, and the main face has no digits
}

TEST(GlyphPass, KerningOfTheLatinFace)
{
    FontPtr font = openFont(dejavuPath(), 24);
    ASSERT_TRUE(font->has_kerning());
    struct Pair {
        unsigned long left, right;
        int kerning;
    };
    for (const Pair& p : {Pair{'A', 'V', -1}, Pair{'T', 'o', -4}}) {
        auto first = render(*font, p.left);
        auto second = render(*font, p.right, first->index);
        EXPECT_EQ(second->record.kerning_x, p.kerning) << static_cast<char>(p.left) << static_cast<char>(p.right);
        // No previous glyph, no kerning.
        auto alone = render(*font, p.right);
        EXPECT_EQ(alone->record.kerning_x, 0);
    }
}

TEST(GlyphPass, AGlyphLargerThanAPageFailsWithoutABitmap)
{
    FontPtr font = openFont(droidPath(), 700);
    ASSERT_TRUE(font);
    auto big = render(*font, 0x91D1);
    EXPECT_EQ(big->index, 0u);
    EXPECT_EQ(big->record.bitmap, nullptr);
}

TEST(GlyphPass, AFontWithoutPassesCannotRender)
{
    FontPtr font(FontInfo::create_font(testLibrary(), droidPath().c_str(), 0, 18, 18, 0));
    ASSERT_TRUE(font);
    auto none = render(*font, 0x91D1);
    EXPECT_EQ(none->index, 0u);
    EXPECT_EQ(none->record.bitmap, nullptr);
    EXPECT_EQ(FontInfo::create_font(nullptr, droidPath().c_str(), 0, 18, 18, 0), nullptr);
    EXPECT_EQ(FontInfo::create_font(testLibrary(), nullptr, 0, 18, 18, 0), nullptr);
    EXPECT_EQ(FontInfo::create_font(testLibrary(), "/nonexistent/font.ttf", 0, 18, 18, 0), nullptr);
}

TEST(GlyphPass, StrikeChoice)
{
    struct Case {
        std::vector<int> heights;
        unsigned width, height;
        int chosen;
    };
    const Case cases[] = {
        {{12, 16, 24}, 18, 18, 1},  // distance 2
        {{12, 16, 24}, 16, 16, 1},  // exact at once
        {{12, 16, 24}, 10, 100, 0}, // no distance below 10: the first
        {{12, 16, 24}, 100, 23, 2}, // distance 1
        {{24, 16, 12}, 18, 18, 1},  // order of the list, not of the sizes
        {{16, 20}, 18, 18, 0},      // a tie keeps the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_strike(c.heights, c.width, c.height), c.chosen) << c.width << "/" << c.height;
    }
}

// A one-strike BDF font: "A" a 4 × 4 ring with a crossbar, "B" a single pixel.
const char* const kBdf = "STARTFONT 2.1\n"
                         "FONT -fixture-test-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
                         "SIZE 8 75 75\n"
                         "FONTBOUNDINGBOX 6 8 0 -2\n"
                         "STARTPROPERTIES 4\n"
                         "FONT_ASCENT 6\n"
                         "FONT_DESCENT 2\n"
                         "CHARSET_REGISTRY \"ISO10646\"\n"
                         "CHARSET_ENCODING \"1\"\n"
                         "ENDPROPERTIES\n"
                         "CHARS 2\n"
                         "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 4 4 1 0\nBITMAP\n"
                         "60\n90\nF0\n90\nENDCHAR\n"
                         "STARTCHAR B\nENCODING 66\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 1 1 2 2\nBITMAP\n"
                         "80\nENDCHAR\n"
                         "ENDFONT\n";

const char* const kGlyphA[4] = {".##.", "#..#", "####", "#..#"};

bool setInA(int column, int row)
{
    return row >= 0 && row < 4 && column >= 0 && column < 4 && kGlyphA[row][column] == '#';
}

class BitmapPasses : public ::testing::Test {
protected:
    testsupport::TempRoots roots;
    std::string path = roots.write("fixture.bdf", kBdf);
};

TEST_F(BitmapPasses, TheStrikeAndItsSetPixels)
{
    FontPtr font = openFont(path, 18);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->is_bitmap());
    EXPECT_EQ(font->char_height_pt(), 8u);
    auto a = render(*font, 'A');
    ASSERT_NE(a->index, 0u);
    // The bitmap box: x from 1 to 5, y up from 1 to 5 (top + 1), with the origin: 5 × 5 inside.
    IBitmap* b = a->record.bitmap;
    ASSERT_EQ(b->width(), 5);
    ASSERT_EQ(b->height(), 5);
    EXPECT_EQ(a->record.origin_x, 0);
    EXPECT_EQ(a->record.origin_y, 4);
    EXPECT_EQ(a->record.advance_x, 6);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(b->get_unit_at(x, y), setInA(x - 1, y) ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
    EXPECT_TRUE(ringIsClear(b));
}

TEST_F(BitmapPasses, ABorderPaintsOnlyTheRim)
{
    FontPtr font(FontInfo::create_font(testLibrary(), path.c_str(), 0, 8, 8, 0));
    ASSERT_TRUE(font);
    RenderPassParam rim;
    rim.color = ColorRGBA(0xFF0000FFu);
    rim.border = true;
    rim.border_radius = 3 * 64; // any radius is one pixel on a bitmap glyph
    font->add_pass(rim);
    auto a = render(*font, 'A');
    ASSERT_NE(a->index, 0u);
    IBitmap* b = a->record.bitmap;
    ASSERT_EQ(b->width(), 6);
    ASSERT_EQ(b->height(), 6);
    // The grown box starts one pixel left and above the glyph: glyph pixel (c, r) is at (c + 1, r + 1).
    for (int y = -1; y <= 6; ++y) {
        for (int x = -1; x <= 6; ++x) {
            const int c = x - 1;
            const int r = y - 1;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    neighbour = neighbour || ((dx != 0 || dy != 0) && setInA(c - dx, r - dy));
                }
            }
            const bool rimPixel = !setInA(c, r) && neighbour;
            EXPECT_EQ(b->get_unit_at(x, y), rimPixel ? 0xFF0000FFu : 0u) << x << "," << y;
        }
    }
}

TEST_F(BitmapPasses, ShadowOffsetMovesTheBitmap)
{
    FontPtr font = openFont(path, 8, 3, 1.0f);
    auto b = render(*font, 'B');
    ASSERT_NE(b->index, 0u);
    // Fill at (2, 2 up) → box x 2..3, y 3..4 (top + 1); shadow at x 3..4, y 2..3; union with the
    // origin: x 0..4, y 0..4, four rows from the top at y 4.
    IBitmap* bm = b->record.bitmap;
    ASSERT_EQ(bm->width(), 4);
    ASSERT_EQ(bm->height(), 4);
    EXPECT_EQ(bm->get_unit_at(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bm->get_unit_at(3, 1), 0xFF000000u);
    EXPECT_EQ(paintedPixels(bm), 2);
}

} // namespace

namespace {

// A picture of 32-bit pixels that hides its buffer: passes must paint it pixel by pixel.
class HiddenBufferBitmap : public IBitmap {
public:
    HiddenBufferBitmap(int realWidth, int realHeight, int padding) : m_inner(realWidth, realHeight, padding) {}
    void release() override { delete this; }
    int width() const override { return m_inner.width(); }
    int height() const override { return m_inner.height(); }
    int padding() const override { return m_inner.padding(); }
    int real_width() const override { return m_inner.real_width(); }
    int real_height() const override { return m_inner.real_height(); }
    int numbits() const override { return 32; }
    void* get_buffer() override { return nullptr; }
    bool is_managed() const override { return true; }
    uint32_t get_unit_at(int x, int y) const override { return m_inner.get_unit_at(x, y); }
    void set_unit_at(uint32_t value, int x, int y) override { m_inner.set_unit_at(value, x, y); }
    bool check_contains(int x, int y) const override { return m_inner.check_contains(x, y); }

private:
    Bitmap_32bits m_inner;
};

std::vector<uint32_t> realPixels(IBitmap* b)
{
    std::vector<uint32_t> pixels;
    for (int y = -b->padding(); y < b->height() + b->padding(); ++y) {
        for (int x = -b->padding(); x < b->width() + b->padding(); ++x) {
            pixels.push_back(b->get_unit_at(x, y));
        }
    }
    return pixels;
}

// The picture of a code rendered into a bitmap made here of the given padding, 64 pixels each
// way inside it, through `font`'s passes.
std::vector<uint32_t> renderInto(FontInfo& font, unsigned long code, IBitmap* bitmap)
{
    GlyphBitmap record;
    record.bitmap = bitmap;
    EXPECT_NE(font.render_charcode(code, &record, 0), 0u);
    std::vector<uint32_t> pixels = realPixels(bitmap);
    bitmap->release();
    return pixels;
}

} // namespace

// The outline passes paint a 32-bit buffer row by row and keep one stroker for all their glyphs:
// every picture, in any order of glyphs and into any padding, is the one painted pixel by pixel
// by a font that never drew another glyph.
TEST(GlyphPass, PicturesDoNotDependOnTheGlyphsBeforeOrTheWayPixelsAreWritten)
{
    const unsigned long codes[] = {0x91D1, 0x9F8D, 0x5E01, 0x91D1, 0x4E00, 0x9F8D};
    for (int style : {0, 2, 3}) {
        SCOPED_TRACE(style);
        FontPtr kept = openFont(droidPath(), 24, style, 1.0f);
        ASSERT_TRUE(kept);
        for (unsigned long code : codes) {
            for (int padding : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << code << " padding " << std::dec << padding);
                FontPtr fresh = openFont(droidPath(), 24, style, 1.0f);
                const int side = 64 + 2 * padding;
                const std::vector<uint32_t> expected =
                    renderInto(*fresh, code, new HiddenBufferBitmap(side, side, padding));
                const std::vector<uint32_t> direct = renderInto(*kept, code, new Bitmap_32bits(side, side, padding));
                EXPECT_EQ(direct, expected);
                size_t painted = 0;
                for (uint32_t p : expected) {
                    painted += p != 0 ? 1 : 0;
                }
                EXPECT_GT(painted, 20u);
            }
        }
    }
}

// A font file replaced while fonts are open on it (an update landing over the copy in the
// writable folder: truncated, then written anew) changes nothing they draw, for glyphs drawn
// before and for glyphs never drawn yet.
TEST(GlyphPass, AFontFileReplacedUnderOpenFontsChangesNothingTheyDraw)
{
    testsupport::TempRoots roots;
    const std::string path = roots.write("copy/DroidSansFallback.ttf", testsupport::TempRoots::read(droidPath()));
    FontPtr plain = openFont(path, 24, 0);
    FontPtr stroked = openFont(path, 24, 2, 1.0f);
    ASSERT_TRUE(plain && stroked);
    FontPtr reference = openFont(droidPath(), 24, 0);
    auto pixels = [](FontInfo& font, unsigned long code) {
        auto r = render(font, code);
        EXPECT_NE(r->index, 0u);
        return r->record.bitmap != nullptr ? realPixels(r->record.bitmap) : std::vector<uint32_t>();
    };
    const std::vector<uint32_t> before = pixels(*plain, 0x91D1);
    std::filesystem::resize_file(path, 0);
    roots.write("copy/DroidSansFallback.ttf", "not a font any more");
    EXPECT_EQ(pixels(*plain, 0x91D1), before);
    for (unsigned long code : {0x9F8Dul, 0x5E01ul, 0x7E41ul}) {
        EXPECT_EQ(pixels(*plain, code), pixels(*reference, code)) << std::hex << code;
        EXPECT_FALSE(pixels(*stroked, code).empty());
    }
}

// A font opened on a path after its file was replaced, while fonts opened before still draw from
// the old bytes, reads the new file: what the path holds now, not what it held when first read.
TEST(GlyphPass, AFontOpenedAfterItsFileIsReplacedReadsTheNewFile)
{
    testsupport::TempRoots roots;
    const std::string path = roots.write("copy/Updated.ttf", testsupport::TempRoots::read(droidPath()));
    FontPtr before = openFont(path, 24, 0);
    FontPtr droid = openFont(droidPath(), 24, 0);
    FontPtr dejavu = openFont(dejavuPath(), 24, 0);
    ASSERT_TRUE(before && droid && dejavu);
    // The picture of a code; empty when the font has no glyph for it.
    auto pixels = [](FontInfo& font, unsigned long code) {
        auto r = render(font, code);
        return r->index != 0 && r->record.bitmap != nullptr ? realPixels(r->record.bitmap) : std::vector<uint32_t>();
    };
    // One face has the Latin letter, the other the Chinese one.
    const unsigned long latin = 'g';
    const unsigned long chinese = 0x91D1;
    ASSERT_TRUE(pixels(*droid, latin).empty());
    ASSERT_FALSE(pixels(*dejavu, latin).empty());
    ASSERT_FALSE(pixels(*droid, chinese).empty());
    ASSERT_TRUE(pixels(*dejavu, chinese).empty());

    // Truncated and written anew in place, then replaced by a rename: each time a font opened
    // afterwards draws the file as it now is, and the fonts opened before keep their own.
    std::filesystem::resize_file(path, 0);
    roots.write("copy/Updated.ttf", testsupport::TempRoots::read(dejavuPath()));
    FontPtr afterRewrite = openFont(path, 24, 0);
    ASSERT_TRUE(afterRewrite);
    EXPECT_EQ(pixels(*afterRewrite, latin), pixels(*dejavu, latin));
    EXPECT_TRUE(pixels(*afterRewrite, chinese).empty());
    EXPECT_EQ(pixels(*before, chinese), pixels(*droid, chinese));

    const std::string staged = roots.write("copy/Staged.ttf", testsupport::TempRoots::read(droidPath()));
    std::filesystem::rename(staged, path);
    FontPtr afterRename = openFont(path, 24, 0);
    ASSERT_TRUE(afterRename);
    EXPECT_EQ(pixels(*afterRename, chinese), pixels(*droid, chinese));
    EXPECT_EQ(pixels(*afterRewrite, latin), pixels(*dejavu, latin));
    EXPECT_EQ(pixels(*before, chinese), pixels(*droid, chinese));
}

// The label renderer and the glyph pages open the packaged font and its copy in the writable
// folder: files of the same bytes are held once, whatever their names. A file of the same size
// with other bytes, or rewritten since, is never served someone else's bytes.
TEST(GlyphPass, FontFilesOfTheSameBytesAreHeldOnce)
{
    testsupport::TempRoots roots;
    const std::string droid = testsupport::TempRoots::read(droidPath());
    std::string changed = droid;
    changed[changed.size() - 7] = static_cast<char>(changed[changed.size() - 7] ^ 0x5a);
    const std::string packaged = roots.write("res/Droid.ttf", droid);
    const std::string copy = roots.write("writable/Droid.ttf", droid);
    const std::string other = roots.write("other/Droid.ttf", changed);
    const auto asString = [](const std::shared_ptr<const std::vector<unsigned char>>& bytes) {
        return bytes != nullptr ? std::string(bytes->begin(), bytes->end()) : std::string();
    };

    const auto first = engine::ccSharedFontFile(packaged);
    const auto second = engine::ccSharedFontFile(copy);
    const auto third = engine::ccSharedFontFile(other);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
    EXPECT_EQ(asString(first), droid);
    EXPECT_EQ(asString(third), changed);
    EXPECT_EQ(engine::ccSharedFontFile(packaged), first) << "the same path again";

    // The copy rewritten in place with the other bytes (same size): the new bytes from now on,
    // the old ones kept by whoever holds them.
    roots.write("writable/Droid.ttf", changed);
    const auto rewritten = engine::ccSharedFontFile(copy);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(asString(rewritten), changed);
    EXPECT_EQ(asString(second), droid);

    EXPECT_EQ(engine::ccSharedFontFile(roots.write("empty.ttf", "")), nullptr);
    EXPECT_EQ(engine::ccSharedFontFile(packaged + ".missing"), nullptr);
}

namespace {

// FreeType's own border of a glyph: FT_Glyph_StrokeBorder with a stroker made for it alone,
// rasterised by FreeType into coverage bytes over `box` (26.6, pixel aligned), top row first.
std::vector<int> glyphPassFreshBorderCoverage(FT_Glyph glyph, long radius, const FT_BBox& box, FT_BBox* cbox)
{
    FT_Glyph copy = nullptr;
    EXPECT_EQ(FT_Glyph_Copy(glyph, &copy), 0);
    FT_Stroker stroker = nullptr;
    EXPECT_EQ(FT_Stroker_New(copy->library, &stroker), 0);
    FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    EXPECT_EQ(FT_Glyph_StrokeBorder(&copy, stroker, 0, 1), 0);
    FT_Stroker_Done(stroker);
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(copy)->outline;
    FT_Outline_Get_CBox(outline, cbox);

    struct Target {
        const FT_BBox* box;
        int width;
        int height;
        std::vector<int>* coverage;
    };
    const int width = static_cast<int>((box.xMax - box.xMin) >> 6);
    const int height = static_cast<int>((box.yMax - box.yMin) >> 6);
    std::vector<int> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    Target target{&box, width, height, &coverage};
    FT_Raster_Params params{};
    params.source = outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.user = &target;
    params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
        auto* t = static_cast<Target*>(user);
        const int row = static_cast<int>(t->box->yMax >> 6) - 1 - y;
        for (int i = 0; i < count && row >= 0 && row < t->height; ++i) {
            for (int k = 0; k < spans[i].len; ++k) {
                const int column = spans[i].x + k - static_cast<int>(t->box->xMin >> 6);
                if (column >= 0 && column < t->width) {
                    (*t->coverage)[static_cast<size_t>(row) * t->width + column] = spans[i].coverage;
                }
            }
        }
    };
    EXPECT_EQ(FT_Outline_Render(copy->library, outline, &params), 0);
    FT_Done_Glyph(copy);
    return coverage;
}

FT_Glyph glyphPassLoad(FT_Face face, unsigned size, unsigned long code)
{
    FT_Set_Pixel_Sizes(face, size, size);
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_DEFAULT), 0);
    FT_Glyph glyph = nullptr;
    EXPECT_EQ(FT_Get_Glyph(face->glyph, &glyph), 0);
    return glyph;
}

} // namespace

// A border pass strokes into an outline and with a stroker it keeps from glyph to glyph: after a
// larger glyph, a glyph of the other face, or a change of its width, its box and every pixel are
// those of FreeType's own stroking with a stroker made for that glyph alone.
TEST(GlyphPass, AKeptBorderPassPaintsWhatAFreshStrokerGives)
{
    FT_Face droid = nullptr;
    FT_Face dejavu = nullptr;
    ASSERT_EQ(FT_New_Face(testLibrary(), droidPath().c_str(), 0, &droid), 0);
    ASSERT_EQ(FT_New_Face(testLibrary(), dejavuPath().c_str(), 0, &dejavu), 0);
    struct Step {
        FT_Face face;
        unsigned size;
        unsigned long code;
        long radius;
    };
    // Large before small (the kept outline holds more points than the next needs), the faces
    // in turn, and the width changed back and forth between glyphs.
    const Step steps[] = {
        {droid, 64, 0x9F8D, 64},  {droid, 12, 0x4E00, 64}, {dejavu, 24, 'g', 64},  {droid, 24, 0x91D1, 64},
        {droid, 24, 0x91D1, 128}, {droid, 24, 0x5E01, 64}, {dejavu, 40, '&', 192}, {droid, 18, 0x7E41, 64},
    };
    OutlineRenderPass pass;
    RenderPassParam param;
    param.color = ColorRGBA(0xFFFFFFFFu);
    param.border = true;
    param.border_radius = 64;
    pass.init(param);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << step.code << std::dec << " at " << step.size
                                        << " px, radius " << step.radius);
        pass.set_stroke_radius(step.radius);
        FT_Glyph glyph = glyphPassLoad(step.face, step.size, step.code);
        ASSERT_EQ(pass.pre_render(glyph), 0);
        FT_BBox box = pass.cbox();
        align_bbox(box);
        FT_BBox freshBox{0, 0, 0, 0};
        const std::vector<int> coverage = glyphPassFreshBorderCoverage(glyph, step.radius, box, &freshBox);
        EXPECT_EQ(pass.cbox().xMin, freshBox.xMin);
        EXPECT_EQ(pass.cbox().yMin, freshBox.yMin);
        EXPECT_EQ(pass.cbox().xMax, freshBox.xMax);
        EXPECT_EQ(pass.cbox().yMax, freshBox.yMax);

        const int width = static_cast<int>((box.xMax - box.xMin) >> 6);
        const int height = static_cast<int>((box.yMax - box.yMin) >> 6);
        IBitmap* bitmap = new Bitmap_32bits(width + 2, height + 2, 1);
        EXPECT_EQ(pass.post_render(bitmap, box), 0);
        int covered = 0;
        int mismatched = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int expected = coverage[static_cast<size_t>(y) * width + x];
                covered += expected > 0 ? 1 : 0;
                mismatched += static_cast<int>(bitmap->get_unit_at(x, y) >> 24) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(covered, 20);
        EXPECT_TRUE(ringIsClear(bitmap));
        bitmap->release();
        FT_Done_Glyph(glyph);
    }
    FT_Done_Face(dejavu);
    FT_Done_Face(droid);
}

// A plain pass paints the caller's outline without copying it and a moved one moves its own
// copy: the caller's outline is as it was after each render, and the pictures stay the same.
TEST(GlyphPass, MovedAndPlainPassesLeaveTheCallersOutlineAsItWas)
{
    FT_Face droid = nullptr;
    ASSERT_EQ(FT_New_Face(testLibrary(), droidPath().c_str(), 0, &droid), 0);
    FT_Glyph glyph = glyphPassLoad(droid, 24, 0x91D1);
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    const std::vector<FT_Vector> points(outline->points, outline->points + outline->n_points);
    GlyphRenderer renderer;
    RenderPassParam shadow;
    shadow.color = ColorRGBA(0xFF000000u);
    shadow.offset_x = 2;
    shadow.offset_y = -2;
    renderer.add_pass(shadow);
    RenderPassParam fill;
    fill.color = ColorRGBA(0xFFFFFFFFu);
    fill.blender = BLENDER_ADDITIVE;
    renderer.add_pass(fill);
    std::vector<uint32_t> first;
    for (int round = 0; round < 2; ++round) {
        GlyphBitmap record;
        ASSERT_EQ(renderer.render(glyph, &record), 0);
        ASSERT_NE(record.bitmap, nullptr);
        const std::vector<uint32_t> pixels = realPixels(record.bitmap);
        record.bitmap->release();
        if (round == 0) {
            first = pixels;
        } else {
            EXPECT_EQ(pixels, first);
        }
        ASSERT_EQ(outline->n_points, static_cast<short>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(outline->points[i].x, points[i].x) << i;
            EXPECT_EQ(outline->points[i].y, points[i].y) << i;
        }
    }
    FT_Done_Glyph(glyph);
    FT_Done_Face(droid);
}
