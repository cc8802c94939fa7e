/*
 * Checks how CCBMFontConfiguration reads a text font description. Each test writes a .fnt file
 * through TempRoots, builds a configuration with create or through the FNTConfigLoadFile cache,
 * and inspects its public fields: line height, padding, atlas name, glyph set, glyph table and
 * kerning table. The fixture clears the font cache after every test, so loads by the same name in
 * different tests never share an object. The cases cover both line endings, missing or
 * out-of-range values, non-finite numbers, page names that leave the font folder, unreadable or
 * oversized files, and how the cache keys its entries.
 */
#include "EngineTest.h"
#include "TempRoots.h"

#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace engine;

namespace {

// Bytes this process has read through read() and its kin so far ("rchar" of /proc/self/io).
unsigned long long bytesReadSoFar()
{
    // Each line of /proc/self/io is a key with a trailing colon followed by a number, so reading
    // key and value in pairs walks the whole file; if the file can't be opened or has no rchar
    // line, the loop ends and 0 comes back.
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

class BMFontConfigurationTest : public testsupport::EngineTest {
protected:
    void TearDown() override
    {
        // Cleared so that a configuration cached by one test cannot answer a load of the same name
        // in the next one.
        FNTConfigRemoveCache();
        EngineTest::TearDown();
    }

    // Files written through roots land where create and FNTConfigLoadFile find them by the same
    // relative name, as every test below relies on.
    testsupport::TempRoots roots;
};

// Replaces each '\n' with the given ending and copies every other byte. For example, "a\nb" with
// "\r\n" becomes "a\r\nb", so one font text can be tried with either line ending.
std::string withEndings(const std::string& text, const char* ending)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += ending;
        } else {
            out += c;
        }
    }
    return out;
}

// The two count lines hold 99 and 7, which match neither the two glyphs nor the two pairs. Glyph
// 86 has a fractional x and no chnl, the second kerning pair names an id above 65535, and the page
// name holds a blank inside its quotes.
const char* const kFont = "info face=\"k\" size=32 padding=1,2,3,4 spacing=1,1\n"
                          "common lineHeight=36 base=29 scaleW=256 scaleH=256 pages=1 packed=0\n"
                          "page id=0 file=\"my page.png\"\n"
                          "chars count=99\n"
                          "char id=65 x=3 y=5 width=17 height=30 xoffset=-1 yoffset=4 xadvance=15 page=0 chnl=15\n"
                          "char id=86 x=20.5 y=0 width=9 height=8 xoffset=2 yoffset=-3 xadvance=11 page=0\n"
                          "kernings count=7\n"
                          "kerning first=65 second=86 amount=-2\n"
                          "kerning first=86 second=65622 amount=5\n";

} // namespace

TEST_F(BMFontConfigurationTest, ReadsEveryKindOfLineWithEitherLineEnding)
{
    for (const char* ending : {"\n", "\r\n"}) {
        SCOPED_TRACE(ending[0] == '\r' ? "CRLF" : "LF");
        roots.write("fonts/k.fnt", withEndings(kFont, ending));
        CCBMFontConfiguration* conf = CCBMFontConfiguration::create("fonts/k.fnt");
        ASSERT_NE(conf, nullptr);
        EXPECT_EQ(conf->m_nCommonHeight, 36);
        EXPECT_EQ(conf->m_tPadding.top, 1);
        EXPECT_EQ(conf->m_tPadding.right, 2);
        EXPECT_EQ(conf->m_tPadding.bottom, 3);
        EXPECT_EQ(conf->m_tPadding.left, 4);
        // The folder of the name as given, then the whole quoted name, blanks included; the
        // carriage return after the closing quote stays out of it.
        EXPECT_NE(conf->m_sAtlasName.find("fonts/my page.png"), std::string::npos) << conf->m_sAtlasName;
        EXPECT_EQ(conf->m_sAtlasName.back(), 'g');
        ASSERT_NE(conf->m_pCharacterSet, nullptr);
        EXPECT_EQ(*conf->m_pCharacterSet, (std::set<unsigned int>{65, 86}));

        const _BMFontDef& a = conf->m_pFontDefDictionary.at(65);
        EXPECT_EQ(a.rect.origin.x, 3.0f);
        EXPECT_EQ(a.rect.origin.y, 5.0f);
        EXPECT_EQ(a.rect.size.width, 17.0f);
        EXPECT_EQ(a.rect.size.height, 30.0f);
        EXPECT_EQ(a.xOffset, -1);
        EXPECT_EQ(a.yOffset, 4);
        EXPECT_EQ(a.xAdvance, 15);
        const _BMFontDef& v = conf->m_pFontDefDictionary.at(86);
        EXPECT_EQ(v.rect.origin.x, 20.5f);
        EXPECT_EQ(v.yOffset, -3);
        EXPECT_EQ(v.xAdvance, 11);

        // Two pairs only: the count lines add nothing.
        EXPECT_EQ(conf->m_pKerningDictionary.size(), 2u);
        // Kerning keys pack the first id into the upper 16 bits and the second into the lower: (65
        // << 16) | 86 = 4259840 + 86 = 4259926.
        EXPECT_EQ(conf->m_pKerningDictionary.at((65 << 16) | 86), -2);
        // A second id past 65535 counts with its low 16 bits only (65622 = 65536 + 86).
        EXPECT_EQ(conf->m_pKerningDictionary.at((86 << 16) | 86), 5);
    }
}

TEST_F(BMFontConfigurationTest, LinesMissingKeysKeepZerosAndStillCount)
{
    // Each case gives the expected line height, the number of glyphs and, when a glyph exists, the
    // xadvance of glyph 66; any value a line leaves out is expected to stay 0.
    struct Case {
        const char* name;
        const char* text;
        int height;
        unsigned glyphs;
        short advance; // of glyph 66 when present
    };
    // "common lineHeight base=3" has no '=' after lineHeight, so the height stays 0. The
    // saturation case expects the int maximum 2147483647 for the height and the short minimum
    // -32768 for xadvance -99999. The junk and empty texts still count as files, just with no
    // glyphs.
    const Case cases[] = {
        {"no common line", "page id=0 file=\"p.png\"\nchar id=66 x=0 y=0 width=4 height=4 xadvance=7\n", 0, 1, 7},
        {"glyph without xadvance", "common lineHeight=20\nchar id=66 x=0 y=0 width=4 height=4\n", 20, 1, 0},
        {"common without lineHeight", "common lineHeight base=3\nchar id=66 xadvance=2\n", 0, 1, 2},
        {"no glyph lines", "common lineHeight=12\n", 12, 0, 0},
        {"numbers past their range saturate",
         "common lineHeight=99999999999999\nchar id=66 xoffset=40000 xadvance=-99999 x=1e999\n", 2147483647, 1, -32768},
        {"binary junk", "\x01\x02\xff\xfe\n\n\r\r\"\"\"", 0, 0, 0},
        {"empty file", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roots.write("m.fnt", c.text);
        CCBMFontConfiguration* conf = CCBMFontConfiguration::create("m.fnt");
        // An empty or unparseable file is not a failure: create still returns an object.
        ASSERT_NE(conf, nullptr);
        EXPECT_EQ(conf->m_nCommonHeight, c.height);
        // m_pCharacterSet is dereferenced without a check, so it is expected to exist even when no
        // glyph line was read.
        EXPECT_EQ(conf->m_pCharacterSet->size(), c.glyphs);
        if (c.glyphs > 0) {
            EXPECT_EQ(conf->m_pFontDefDictionary.at(66).xAdvance, c.advance);
        }
    }
}

// Found by fuzz_fnt: strtof reads "info" as infinity, so a damaged line gave a glyph an
// infinite or not-a-number rectangle.
TEST_F(BMFontConfigurationTest, GlyphRectanglesHoldOnlyFiniteNumbers)
{
    // Every non-finite value here (nan, 1e999 overflowing, -inf, INFINITY, -nan(0x1)) is expected
    // to become 0. Finite neighbours such as x=20 and height=2.5 are kept, and both glyphs are
    // still stored.
    roots.write("n.fnt", "char id=66 x=20 y=info face width=nan height=1e999 xadvance=3\n"
                         "char id=67 x=-inf y=INFINITY width=-nan(0x1) height=2.5\n");
    CCBMFontConfiguration* conf = CCBMFontConfiguration::create("n.fnt");
    ASSERT_NE(conf, nullptr);
    const CCRect& b = conf->m_pFontDefDictionary.at(66).rect;
    EXPECT_EQ(b.origin.x, 20.0f);
    EXPECT_EQ(b.origin.y, 0.0f);
    EXPECT_EQ(b.size.width, 0.0f);
    EXPECT_EQ(b.size.height, 0.0f);
    const CCRect& c = conf->m_pFontDefDictionary.at(67).rect;
    EXPECT_EQ(c.origin.x, 0.0f);
    EXPECT_EQ(c.origin.y, 0.0f);
    EXPECT_EQ(c.size.width, 0.0f);
    EXPECT_EQ(c.size.height, 2.5f);
}

TEST_F(BMFontConfigurationTest, PageNamesMayNotLeaveTheFontsFolderAndTheLastPageWins)
{
    struct Case {
        const char* page;
        bool accepted;
    };
    // Only a relative name that stays inside the font's folder is kept. A climb out through "..",
    // an absolute path, a climb hidden after a subfolder, or an empty name all leave m_sAtlasName
    // empty.
    const Case cases[] = {
        {"page id=0 file=\"../../etc/secret.png\"", false},
        {"page id=0 file=\"/etc/passwd\"", false},
        {"page id=0 file=\"a/../../b.png\"", false},
        {"page id=0 file=\"\"", false},
        {"page id=0 file=\"sub/ok.png\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The glyph line after the page line shows that a refused page does not stop the rest of
        // the file from being read: the glyph still counts.
        roots.write("fonts/p.fnt", std::string("common lineHeight=8\n") + c.page + "\nchar id=65 xadvance=1\n");
        CCBMFontConfiguration* conf = CCBMFontConfiguration::create("fonts/p.fnt");
        ASSERT_NE(conf, nullptr);
        EXPECT_EQ(!conf->m_sAtlasName.empty(), c.accepted) << conf->m_sAtlasName;
        EXPECT_EQ(conf->m_pCharacterSet->size(), 1u);
    }

    // The file sits at the root, so the atlas name gets no folder prefix. Of the two page lines,
    // the later one replaces the earlier.
    roots.write("two.fnt", "page id=0 file=\"first.png\"\npage id=1 file=\"second.png\"\n");
    CCBMFontConfiguration* conf = CCBMFontConfiguration::create("two.fnt");
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->m_sAtlasName, "second.png");
}

TEST_F(BMFontConfigurationTest, FilesThatCannotBeReadOrAreTooLargeGiveNothing)
{
    // A missing file and a null name both give null rather than an empty configuration.
    EXPECT_EQ(CCBMFontConfiguration::create("missing.fnt"), nullptr);
    EXPECT_EQ(CCBMFontConfiguration::create(nullptr), nullptr);
    // One byte over kMaxFileBytes is enough for the file to be refused.
    roots.write("huge.fnt", std::string(CCBMFontConfiguration::kMaxFileBytes + 1, ' '));
    EXPECT_EQ(CCBMFontConfiguration::create("huge.fnt"), nullptr);

    // A 9 MiB font is refused from its size: far less than the file is read.
    roots.write("nine.fnt", std::string(kFont) + std::string(9u << 20, '\n'));
    // rchar counts every byte this process has read. The difference therefore bounds how much of
    // the file create read: under 1u << 20 = 1048576 bytes, against 9437184 newlines plus the font
    // text.
    const unsigned long long before = bytesReadSoFar();
    EXPECT_EQ(CCBMFontConfiguration::create("nine.fnt"), nullptr);
    EXPECT_LT(bytesReadSoFar() - before, 1u << 20);
}

TEST_F(BMFontConfigurationTest, TheCacheKeysByTheNameAsPassed)
{
    // Before the file exists, the load fails.
    EXPECT_EQ(FNTConfigLoadFile("fonts/k.fnt"), nullptr);
    roots.write("fonts/k.fnt", kFont);
    // A failed load cached nothing: the file is tried again.
    CCBMFontConfiguration* first = FNTConfigLoadFile("fonts/k.fnt");
    ASSERT_NE(first, nullptr);
    // A second load by the same name returns the cached object instead of parsing again.
    EXPECT_EQ(FNTConfigLoadFile("fonts/k.fnt"), first);

    // The same file through a search path is another entry.
    CCFileUtils::sharedFileUtils()->addSearchPath((roots.res() + "fonts/").c_str());
    CCBMFontConfiguration* other = FNTConfigLoadFile("k.fnt");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    // The atlas folder follows the name as passed, "k.fnt" with no folder, not the folder where
    // the search path found the file.
    EXPECT_EQ(other->m_sAtlasName, "my page.png");

    // A configuration someone keeps outlives the cache; the next load parses again.
    first->retain();
    CCLabelBMFont::purgeCachedData();
    EXPECT_EQ(first->m_nCommonHeight, 36);
    CCBMFontConfiguration* again = FNTConfigLoadFile("fonts/k.fnt");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    first->release();
}
