// Glyph pages and the font registry: slots, revival, page growth and limits, uploads at flush
// read back from the page texture, and the registry's registration rules.
#include "TextFonts.h"
#include "GLTest.h"
#include "TempRoots.h"
#include "TextureReadback.h"

#include "dfont/dfont_manager.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace dfont;
using namespace texttest;
using testsupport::Image;
using testsupport::RGBA;
using testsupport::texelAt;

namespace {

// Reads back the texture behind the page at the page's full width and height.
Image readPage(WTexture2D* page)
{
    return testsupport::readTexture(page->user_texture<engine::CCTexture2D>()->getName(), page->width(),
                                    page->height());
}

// Distinct codes the font maps, from the start of the CJK block.
std::vector<unsigned long> cjkCodes(FontInfo& font, size_t count)
{
    std::vector<unsigned long> codes;
    // Scans upward from 0x4E00 and keeps only the codes the font maps. It stops after count codes
    // or at 0xA000, whichever comes first.
    for (unsigned long code = 0x4E00; codes.size() < count && code < 0xA000; ++code) {
        if (font.has_char(code)) {
            codes.push_back(code);
        }
    }
    return codes;
}

// The page shows exactly the picture in the slot's upload rectangle (texels as RGBA bytes).
::testing::AssertionResult slotShows(const Image& image, const GlyphSlot& slot, IBitmap* bitmap)
{
    // Only the upload rectangle is compared, not the whole slot. Bitmap rows are real_width texels
    // apart, so row y starts at y * real_width.
    for (int y = 0; y < slot.upload_height; ++y) {
        for (int x = 0; x < slot.upload_width; ++x) {
            const uint32_t want = static_cast<uint32_t*>(bitmap->get_buffer())[y * bitmap->real_width() + x];
            const RGBA got = texelAt(image, slot.x + x, slot.y + y);
            // Each 32-bit texel is unpacked low byte first. For example, 0xFF102030 gives r 0x30,
            // g 0x20, b 0x10 and a 0xFF.
            const RGBA expected{static_cast<uint8_t>(want), static_cast<uint8_t>(want >> 8),
                                static_cast<uint8_t>(want >> 16), static_cast<uint8_t>(want >> 24)};
            if (got != expected) {
                return ::testing::AssertionFailure()
                       << "texel " << x << "," << y << " of the slot at " << slot.x << "," << slot.y << " is "
                       << got.str() << ", expected " << expected.str();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool regionIsClear(const Image& image, int x0, int y0, int width, int height)
{
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            // A texel is clear only when all four channels are zero.
            if (texelAt(image, x, y) != RGBA{}) {
                return false;
            }
        }
    }
    return true;
}

unsigned long uploads()
{
    // Counts glTexSubImage2D calls since the last reset; SetUp turns counting on.
    return engine::ccGLCallCount("glTexSubImage2D");
}

class GlyphPages : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Counts are reset before counting is enabled, so each test starts from zero. TearDown
        // turns counting off before the GL teardown.
        engine::ccGLResetCallCounts();
        engine::ccGLSetCallCounting(true);
    }
    void TearDown() override
    {
        engine::ccGLSetCallCounting(false);
        GLTest::TearDown();
    }

    // 64 × 64 pages of 20-pixel slots: 3 × 3 = 9 glyphs each.
    std::unique_ptr<FontCatalog> smallCatalog(int limit)
    {
        // The catalog takes the raw font from release(). A 64-pixel page holds 64 / 20 = 3 slots
        // per row and 3 rows, so 9 glyphs. The limit is the number of pages allowed.
        return std::make_unique<FontCatalog>(openFont(droidPath(), 18).release(), 64, 64, limit);
    }
};

TEST_F(GlyphPages, SameCodeTwiceRendersOnceAndARelesedGlyphRevivesWithoutRendering)
{
    auto catalog = smallCatalog(2);
    EXPECT_EQ(catalog->slot_width(), 20);
    EXPECT_EQ(catalog->per_page(), 9);
    // The same code asked for twice yields one slot with ref_count 2 and only one render. The
    // page's free count drops from 9 to 8.
    GlyphSlot* first = catalog->require_char(0x91D1);
    GlyphSlot* second = catalog->require_char(0x91D1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->ref_count, 2);
    EXPECT_EQ(catalog->renders(), 1u);
    WTexture2D* page = catalog->pages().at(0);
    EXPECT_EQ(page->free_count(), 8u);

    // The slot returns to the free count only when its last reference goes. It stays findable by
    // code, so requiring the code again revives it without rendering.
    first->release();
    EXPECT_EQ(page->free_count(), 8u);
    second->release();
    EXPECT_EQ(page->free_count(), 9u);
    EXPECT_EQ(catalog->find_slot(0x91D1), first);

    GlyphSlot* again = catalog->require_char(0x91D1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->ref_count, 1);
    EXPECT_EQ(catalog->renders(), 1u);
    // Giving back more than was taken changes nothing.
    again->release();
    again->release();
    EXPECT_EQ(again->ref_count, 0);
    EXPECT_EQ(page->free_count(), 9u);
}

TEST_F(GlyphPages, ANewCodeTakesTheLowestFreeSlotOfTheFirstPageWithOne)
{
    auto catalog = smallCatalog(2);
    const std::vector<unsigned long> codes = cjkCodes(*catalog->font(), 12);
    std::vector<GlyphSlot*> held;
    // Ten glyphs on 9-slot pages, so the tenth opens page 1. Slot 2 sits at x = 2 × 20 = 40, and
    // slot 3 starts the second row at y = 20.
    for (int i = 0; i < 10; ++i) {
        held.push_back(catalog->require_char(codes[i]));
        ASSERT_NE(held.back(), nullptr);
    }
    ASSERT_EQ(catalog->pages().size(), 2u);
    EXPECT_EQ(held[9]->page, catalog->pages()[1]);
    EXPECT_EQ(held[2]->x, 40);
    EXPECT_EQ(held[3]->y, 20);

    // Slot 2 of page 0 comes before page 1's empty slots, although it holds a released glyph.
    held[2]->release();
    // The released slot 2 of page 0 is chosen ahead of page 1's free slots. codes[2] loses its
    // slot, so find_slot returns null for it. The render count is 10 + 1 = 11.
    GlyphSlot* reused = catalog->require_char(codes[10]);
    EXPECT_EQ(reused, held[2]);
    EXPECT_EQ(reused->code, codes[10]);
    EXPECT_EQ(catalog->find_slot(codes[2]), nullptr);
    EXPECT_EQ(catalog->find_slot(codes[10]), reused);
    EXPECT_EQ(catalog->renders(), 11u);

    // The code it held is rendered anew, into page 1's lowest free slot.
    GlyphSlot* back = catalog->require_char(codes[2]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, catalog->pages()[1]->slot(1));
    EXPECT_EQ(catalog->renders(), 12u);
}

TEST_F(GlyphPages, The626thGlyphAt18PixelsOpensTheSecondPage)
{
    // A 512-pixel page holds 512 / 20 = 25 slots per row, and 25 × 25 = 625. The last slot, 624,
    // is at column 24 and row 24, which is 480,480. Glyph 626 starts the second page at 0,0.
    FontCatalog catalog(openFont(droidPath(), 18).release(), 512, 512, 20);
    EXPECT_EQ(catalog.per_page(), 625);
    const std::vector<unsigned long> codes = cjkCodes(*catalog.font(), 626);
    for (size_t i = 0; i < 625; ++i) {
        ASSERT_NE(catalog.require_char(codes[i]), nullptr);
    }
    EXPECT_EQ(catalog.pages().size(), 1u);
    GlyphSlot* last = catalog.require_char(codes[625]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(catalog.pages().size(), 2u);
    EXPECT_EQ(last->x, 0);
    EXPECT_EQ(last->y, 0);
    EXPECT_EQ(catalog.pages()[0]->slot(624)->x, 480);
    EXPECT_EQ(catalog.pages()[0]->slot(624)->y, 480);
}

TEST_F(GlyphPages, PastThePageLimitOnlyCachedGlyphsAreServed)
{
    // Two pages of 9 hold 18 glyphs. The 19th code gets null with no render and no third page,
    // while a cached code is still served and its count rises to 2.
    auto catalog = smallCatalog(2);
    const std::vector<unsigned long> codes = cjkCodes(*catalog->font(), 19);
    for (int i = 0; i < 18; ++i) {
        ASSERT_NE(catalog->require_char(codes[i]), nullptr) << i;
    }
    const unsigned long rendersBefore = catalog->renders();
    EXPECT_EQ(catalog->require_char(codes[18]), nullptr);
    EXPECT_EQ(catalog->pages().size(), 2u);
    EXPECT_EQ(catalog->renders(), rendersBefore);
    EXPECT_EQ(catalog->find_slot(codes[18]), nullptr);
    GlyphSlot* cached = catalog->require_char(codes[5]);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->ref_count, 2);
}

TEST_F(GlyphPages, PixelsReachThePageAtTheFlushEvenForAGlyphAlreadyReleased)
{
    // With a limit of one page, 'A' takes no slot. The coin is released, yet its upload stays
    // queued, so two uploads are pending.
    auto catalog = smallCatalog(1);
    GlyphSlot* gold = catalog->require_char(0x91D1);
    GlyphSlot* letter = catalog->require_char('A'); // from no face: the main face has no letters
    EXPECT_EQ(letter, nullptr);
    GlyphSlot* coin = catalog->require_char(0x5E01);
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(coin, nullptr);
    coin->release();
    WTexture2D* page = catalog->pages().at(0);
    EXPECT_EQ(page->queued(), 2u);

    // A new page is transparent, and nothing is uploaded before the flush.
    Image before = readPage(page);
    ASSERT_EQ(before.width, 64);
    EXPECT_TRUE(regionIsClear(before, 0, 0, 64, 64));
    EXPECT_EQ(uploads(), 0u);

    // Counts are reset so only the flush's calls are counted: one upload per queued glyph and a
    // single glPixelStorei.
    engine::ccGLResetCallCounts();
    catalog->flush();
    EXPECT_EQ(uploads(), 2u);
    EXPECT_EQ(engine::ccGLCallCount("glPixelStorei"), 1u);
    EXPECT_EQ(page->queued(), 0u);
    EXPECT_EQ(gold->pending, nullptr);

    // Reference pictures come from a separate font of the same file and size, to compare texel by
    // texel.
    FontPtr same = openFont(droidPath(), 18);
    auto goldPicture = render(*same, 0x91D1);
    auto coinPicture = render(*same, 0x5E01);
    Image after = readPage(page);
    EXPECT_TRUE(slotShows(after, *gold, goldPicture->record.bitmap));
    EXPECT_TRUE(slotShows(after, *coin, coinPicture->record.bitmap));
    EXPECT_FALSE(regionIsClear(after, gold->x, gold->y, 20, 20));
    // Gold and coin take slots 0 and 1, at x 0 and 20. Columns 40 to 63 must stay clear over the
    // full height.
    EXPECT_TRUE(regionIsClear(after, 40, 0, 24, 64));

    // A second flush has nothing to upload.
    engine::ccGLResetCallCounts();
    catalog->flush();
    EXPECT_EQ(uploads(), 0u);
}

TEST_F(GlyphPages, ASlotReusedBeforeTheFlushIsUploadedOnceWithItsNewestPicture)
{
    auto catalog = smallCatalog(1);
    const std::vector<unsigned long> codes = cjkCodes(*catalog->font(), 10);
    std::vector<GlyphSlot*> held;
    for (int i = 0; i < 9; ++i) {
        held.push_back(catalog->require_char(codes[i]));
    }
    // The page is full, so codes[9] takes the released slot 0. The queue still has 9 entries, one
    // per slot, so the flush uploads 9 times and slot 0 shows the newest picture.
    held[0]->release();
    GlyphSlot* reused = catalog->require_char(codes[9]);
    ASSERT_EQ(reused, held[0]);
    WTexture2D* page = catalog->pages().at(0);
    EXPECT_EQ(page->queued(), 9u);

    engine::ccGLResetCallCounts();
    catalog->flush();
    EXPECT_EQ(uploads(), 9u);
    FontPtr same = openFont(droidPath(), 18);
    auto newest = render(*same, codes[9]);
    auto other = render(*same, codes[1]);
    Image image = readPage(page);
    EXPECT_TRUE(slotShows(image, *reused, newest->record.bitmap));
    EXPECT_TRUE(slotShows(image, *held[1], other->record.bitmap));
}

TEST_F(GlyphPages, ACodeNoFaceMapsOpensNoPage)
{
    auto catalog = smallCatalog(2);
    // These are surrogates, 0xFFFF, a code past 0x10FFFF, and a value whose low 32 bits are
    // 0x4E00. None may be served, and none may open a page or render.
    for (unsigned long code : {0xD800ul, 0xDC00ul, 0xFFFFul, 0x110000ul, 0x100004E00ul}) {
        EXPECT_EQ(catalog->require_char(code), nullptr) << code;
    }
    EXPECT_TRUE(catalog->pages().empty());
    EXPECT_EQ(catalog->renders(), 0u);
}

TEST_F(GlyphPages, APictureLargerThanItsSlotIsClippedAndSparesItsNeighbours)
{
    // DejaVu Sans at 18 px: "‱" is wider than a 20-pixel slot.
    auto catalog = std::make_unique<FontCatalog>(openFont(dejavuPath(), 18).release(), 64, 64, 1);
    // The wide glyph plus its ring is wider than 20 pixels, so its upload is clipped to 20. 'a'
    // still lands at x = 20, and the texel checks show the neighbours untouched.
    GlyphSlot* wide = catalog->require_char(0x2031);
    GlyphSlot* right = catalog->require_char('a');
    GlyphSlot* below = catalog->require_char(0x00C5); // "Å" reaches above the ascent
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_GT(wide->width + 2, 20);
    EXPECT_EQ(wide->upload_width, 20);
    EXPECT_LE(wide->upload_height, 20);
    EXPECT_EQ(right->x, 20);

    catalog->flush();
    FontPtr same = openFont(dejavuPath(), 18);
    auto rightPicture = render(*same, 'a');
    auto belowPicture = render(*same, 0x00C5);
    auto widePicture = render(*same, 0x2031);
    Image image = readPage(catalog->pages().at(0));
    EXPECT_TRUE(slotShows(image, *right, rightPicture->record.bitmap));
    EXPECT_TRUE(slotShows(image, *below, belowPicture->record.bitmap));
    EXPECT_TRUE(slotShows(image, *wide, widePicture->record.bitmap));
    // Layout keeps the whole glyph's measures.
    EXPECT_EQ(wide->width, widePicture->record.bitmap->width());
    EXPECT_EQ(wide->advance_x, widePicture->record.advance_x);
}

TEST_F(GlyphPages, ABitmapFontPageFiltersNearestAndAnOutlinePageLinear)
{
    testsupport::TempRoots roots;
    // A one-glyph BDF bitmap font is written under the temporary root, giving a bitmap page to
    // compare with an outline page.
    const char* bdf = "STARTFONT 2.1\nFONT -fixture-test-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
                      "SIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\n"
                      "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\n"
                      "BBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
    const std::string path = roots.write("pixel.bdf", bdf);
    auto bitmapCatalog = std::make_unique<FontCatalog>(openFont(path, 8).release(), 64, 64, 1);
    auto outlineCatalog = smallCatalog(1);
    ASSERT_NE(bitmapCatalog->require_char('A'), nullptr);
    ASSERT_NE(outlineCatalog->require_char(0x91D1), nullptr);
    // Binds the page's texture, then reads back its minifying and magnifying filters.
    auto filter = [](FontCatalog& catalog) {
        engine::ccGLBindTexture2D(catalog.pages().at(0)->user_texture<engine::CCTexture2D>()->getName());
        GLint minFilter = 0;
        GLint magFilter = 0;
        engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        engine::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        return std::make_pair(minFilter, magFilter);
    };
    EXPECT_EQ(filter(*bitmapCatalog), std::make_pair(GL_NEAREST, GL_NEAREST));
    EXPECT_EQ(filter(*outlineCatalog), std::make_pair(GL_LINEAR, GL_LINEAR));
}

// ---- the registry ----

class FontRegistry : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The packaged fonts are installed before the factory instance is fetched, so the registry
        // can find its font files.
        roots.installPackagedFonts();
        factory = FontFactory::instance();
    }

    testsupport::TempRoots roots;
    FontFactory* factory = nullptr;
};

TEST_F(FontRegistry, DefaultIsTheFallbackFaceAt18WithLatinFromDejaVu)
{
    // The "default" alias is also what a null name finds. Its 18-pixel size gives 20-pixel slots,
    // and its path ends in the 21-character "DroidSansFallback.ttf".
    FontCatalog* def = factory->find_font("default", false);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(factory->find_font(nullptr, false), def);
    EXPECT_EQ(def->char_height(), 18);
    EXPECT_EQ(def->slot_width(), 20);
    const std::string path = def->font()->path();
    EXPECT_EQ(path.substr(path.size() - 21), "DroidSansFallback.ttf");
    EXPECT_EQ(dfont_default_ppi, 0u);
    EXPECT_EQ(dfont_default_size, 18);
    ASSERT_EQ(def->font()->hackfonts().size(), 1u);

    FontPtr dejavu = openFont(dejavuPath(), 18);
    FontPtr droid = openFont(droidPath(), 18);
    const unsigned long latinCodes[] = {'A',    'z',    '0',    '9',    '%',    '+',   0x2014,
                                        0x2026, 0x00B7, 0x00D7, 0x25CF, 0x2192, 0x2605};
    // The single hack font serves these codes: each slot's advance and width match DejaVu Sans,
    // while 0x91D1 still measures as Droid.
    for (unsigned long code : latinCodes) {
        GlyphSlot* slot = def->require_char(code);
        ASSERT_NE(slot, nullptr) << code;
        auto latin = render(*dejavu, code);
        EXPECT_EQ(slot->advance_x, latin->record.advance_x) << code;
        EXPECT_EQ(slot->width, latin->record.bitmap->width()) << code;
        slot->release();
    }
    GlyphSlot* gold = def->require_char(0x91D1);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->advance_x, render(*droid, 0x91D1)->record.advance_x);
    gold->release();
}

TEST_F(FontRegistry, AnAliasKeepsItsFirstRegistration)
{
    FontCatalog* def = factory->find_font("default", false);
    // Registering an existing alias returns the first catalog unchanged, whatever file, size,
    // style or colours are given. A null alias yields null, not the default.
    EXPECT_EQ(factory->create_font("default", "DroidSansFallback.ttf", 0xFFFFFFFFu, 5, FONT_STYLE_NORMAL, 1.0f,
                                   0xFF000000u, 0, 0),
              def);
    EXPECT_EQ(def->char_height(), 18);
    FontCatalog* first = factory->create_font("test_twice", "DroidSansFallback.ttf", 0xFFFFFFFFu, 24, FONT_STYLE_NORMAL,
                                              1.0f, 0xFF000000u, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, def);
    FontCatalog* second = factory->create_font("test_twice", "DejaVuSans.ttf", 0xFF0000FFu, 40, FONT_STYLE_STROKE, 3.0f,
                                               0xFF000000u, 0, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->char_height(), 24);
    EXPECT_EQ(factory->create_font(nullptr, "DroidSansFallback.ttf", 0, 24, FONT_STYLE_NORMAL, 1.0f, 0, 0, 0), nullptr);
}

TEST_F(FontRegistry, LookupsWithAndWithoutFallback)
{
    FontCatalog* def = factory->find_font("default", false);
    ASSERT_NE(def, nullptr);
    // With fallback, an unknown name gives the default; without it, the result is null. A null
    // name gives the default either way.
    EXPECT_EQ(factory->find_font(nullptr, true), def);
    EXPECT_EQ(factory->find_font(nullptr, false), def);
    EXPECT_EQ(factory->find_font("test_unknown", true), def);
    EXPECT_EQ(factory->find_font("test_unknown", false), nullptr);
}

TEST_F(FontRegistry, AFailedRegistrationGivesDefaultAndRegistersNothing)
{
    FontCatalog* def = factory->find_font("default", false);
    struct Case {
        const char* file;
        int size;
        int style;
        float stroke;
        const char* what;
    };
    const Case cases[] = {
        {"NoSuchFont.ttf", 24, 0, 1.0f, "a missing file"},
        {"not_a_font.ttf", 24, 0, 1.0f, "a file FreeType cannot open"},
        {"DroidSansFallback.ttf", 24, 7, 1.0f, "a style outside 0 to 3"},
        {"DroidSansFallback.ttf", 24, -1, 1.0f, "a negative style"},
        {"DroidSansFallback.ttf", 0, 0, 1.0f, "size 0"},
        {"DroidSansFallback.ttf", -18, 0, 1.0f, "a negative size"},
        {"DroidSansFallback.ttf", 511, 0, 1.0f, "a slot wider than a page"},
        {"DroidSansFallback.ttf", 500, 2, 20.0f, "a stroke that makes the slot too wide"},
        {"DroidSansFallback.ttf", 24, 2, std::numeric_limits<float>::quiet_NaN(), "a stroke that is not a number"},
        {nullptr, 24, 0, 1.0f, "no file"},
    };
    // The non-font file is written before the loop so that its case reaches FreeType.
    roots.write("not_a_font.ttf", "these bytes are no font");
    // Every bad input returns the default and leaves "test_failed" unregistered. At size 511 the
    // slot is 511 + 2 = 513, wider than the 512-pixel page.
    for (const Case& c : cases) {
        FontCatalog* got = factory->create_font("test_failed", c.file, 0xFFFFFFFFu, c.size,
                                                static_cast<EFontStyle>(c.style), c.stroke, 0xFF000000u, 0, 0);
        EXPECT_EQ(got, def) << c.what;
        EXPECT_EQ(factory->find_font("test_failed", false), nullptr) << c.what;
    }
    // A later call may register the alias.
    FontCatalog* good = factory->create_font("test_failed", "DroidSansFallback.ttf", 0xFFFFFFFFu, 24, FONT_STYLE_NORMAL,
                                             1.0f, 0xFF000000u, 0, 0);
    EXPECT_NE(good, def);
    EXPECT_EQ(factory->find_font("test_failed", false), good);
}

TEST_F(FontRegistry, SlotSizesFollowSizeStyleAndStroke)
{
    struct Case {
        const char* alias;
        int size;
        EFontStyle style;
        float stroke;
        unsigned extension;
        int slot;
        int perPage;
    };
    const Case cases[] = {
        {"test_slot_18", 18, FONT_STYLE_NORMAL, 1.0f, 0, 20, 625},
        {"test_slot_50", 50, FONT_STYLE_NORMAL, 1.0f, 0, 52, 81},
        {"test_slot_18_stroke", 18, FONT_STYLE_STROKE, 1.0f, 2, 22, 529},
        {"test_slot_18_outline", 18, FONT_STYLE_OUTLINE, 2.5f, 3, 23, 484}, // radius 128
        {"test_slot_18_shadow", 18, FONT_STYLE_SHADOW, 2.9f, 2, 22, 529},   // offset 2
    };
    // Slot width is size + 2 + extension, and per_page is the square of 512 / slot. So 20 gives
    // 25² = 625, 52 gives 9² = 81, 22 gives 23² = 529, and 23 gives 22² = 484.
    for (const Case& c : cases) {
        FontCatalog* catalog = factory->create_font(c.alias, "DroidSansFallback.ttf", 0xFFFFFFFFu, c.size, c.style,
                                                    c.stroke, 0xFF000000u, 0, 0);
        ASSERT_NE(catalog, nullptr) << c.alias;
        EXPECT_EQ(catalog->font()->extend_pt(), c.extension) << c.alias;
        EXPECT_EQ(catalog->slot_width(), c.slot) << c.alias;
        EXPECT_EQ(catalog->per_page(), c.perPage) << c.alias;
    }
}

TEST_F(FontRegistry, PrintableAsciiAndCjkFitTheirSlotsAt18Pixels)
{
    FontCatalog* catalog = factory->create_font("test_fit_18", "DroidSansFallback.ttf", 0xFFFFFFFFu, 18,
                                                FONT_STYLE_NORMAL, 1.0f, 0xFF000000u, 0, 0);
    std::vector<unsigned long> codes;
    // Printable ASCII runs from 0x21 to 0x7E, followed by a few CJK and full-width punctuation
    // codes. At 18 pixels none may be clipped.
    for (unsigned long code = 0x21; code < 0x7F; ++code) {
        codes.push_back(code);
    }
    for (unsigned long code : {0x91D1ul, 0x5E01ul, 0x4E00ul, 0x9F8Dul, 0x7E41ul, 0x3002ul, 0xFF0Cul}) {
        codes.push_back(code);
    }
    for (unsigned long code : codes) {
        GlyphSlot* slot = catalog->require_char(code);
        ASSERT_NE(slot, nullptr) << code;
        // The whole picture, ring included, is uploaded.
        EXPECT_EQ(slot->upload_width, slot->width + 2) << code;
        EXPECT_EQ(slot->upload_height, slot->height + 2) << code;
        slot->release();
    }
    catalog->flush();
}

} // namespace
