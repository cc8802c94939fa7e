/*
 * Checks the shared helpers from CommonFunc against fixed tables of inputs and expected outputs.
 * The helpers covered are printf-style formatting, colour lookups and HTML colour strings, version
 * parsing, splitting on a separator and escaping of HTML-special characters. Each table-driven
 * loop streams its input into the failure message, so a broken row names itself. The escape is
 * also compared with a reference made of plain replacements over random texts from a fixed seed,
 * so any failure repeats on the next run.
 */
#include "Common/CommonFunc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

using engine::ccColor3B;

namespace {

// Prints a colour as decimal "r,g,b" so expected colours read as text; std::to_string promotes
// each byte to an integer, so 218 prints as "218" rather than as a character.
std::string rgb(ccColor3B c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

} // namespace

// Lengths around each size the formatter tries, and past them.
TEST(FormatString, TextsOfAnyLength)
{
    for (size_t length : {0u, 1u, 99u, 100u, 101u, 199u, 200u, 450u, 1023u, 1024u, 1025u, 10000u}) {
        const std::string text(length, 'x');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
        // Arguments before and after the long text: every attempt starts at the first one.
        EXPECT_EQ(FormatString("%d<%s>%d", 7, text.c_str(), -9), "7<" + text + ">-9") << length;
    }
    EXPECT_EQ(FormatString("%d", 5), "5");
    EXPECT_EQ(FormatString("%s", ""), "");
}

TEST(FormatString, CallerPatterns)
{
    EXPECT_EQ(FormatString("公会ID:%lld", static_cast<long long>(-9000000000123LL)), "公会ID:-9000000000123");
    // 12.35 has no exact binary form and is stored just below it, so one decimal gives 12.3; 0.125
    // is exact, and the expected "0.12" pins the tie to round downward.
    EXPECT_EQ(FormatString("%s +%0.1f%%", "攻击", 12.35), "攻击 +12.3%");
    EXPECT_EQ(FormatString("%0.2f", 0.125), "0.12");
    EXPECT_EQ(FormatString("%02d : %02d : %02d", 1, 2, 30), "01 : 02 : 30");
    EXPECT_EQ(FormatString("map_%03d.jpg", 7), "map_007.jpg");
    // A NUL among the arguments ends the text, as in C.
    EXPECT_EQ(FormatString("a%cb", 0), std::string("a\0b", 3));
}

TEST(FormatString, EncodingErrorGivesEmptyText)
{
    // The string from setlocale can be overwritten by the next call, so it is copied before
    // switching to "C" and restored at the end; EXPECT rather than ASSERT keeps the restore
    // reachable when a check fails.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    // A wide character the "C" locale cannot convert makes the %ls conversion fail.
    const wchar_t wide[] = {0x4E2D, 0};
    EXPECT_EQ(FormatString("%ls", wide), "");
    // Also when the failing part comes after a long text.
    const std::string text(300, 'x');
    EXPECT_EQ(FormatString("%s%ls", text.c_str(), wide), "");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(Colours, HtmlStrings)
{
    EXPECT_EQ(ColorToHtmlString(engine::ccWHITE), "#ffffff");
    EXPECT_EQ(ColorToHtmlString(engine::ccc3(218, 15, 211)), "#da0fd3");
    EXPECT_EQ(ColorToHtmlString(engine::ccc3(1, 2, 3)), "#010203");
    EXPECT_EQ(ColorToHtmlString(engine::ccc3(0, 0, 0)), "#000000");
}

TEST(Colours, ByQualityKindAndChip)
{
    struct Case {
        int value;
        const char* equipment;
        const char* gem;
    };
    // Values outside the known qualities (-1, 0, 6, 9) fall back to yellow for both kinds; the two
    // kinds differ only at 1, 4 and 5.
    const Case cases[] = {
        {-1, "255,255,0", "255,255,0"}, {0, "255,255,0", "255,255,0"}, {1, "255,255,255", "255,0,0"},
        {2, "0,255,0", "0,255,0"},      {3, "0,0,255", "0,0,255"},     {4, "218,15,211", "255,255,0"},
        {5, "255,127,0", "255,255,0"},  {6, "255,255,0", "255,255,0"}, {9, "255,255,0", "255,255,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb(GetEquipmentColor(c.value)), c.equipment) << c.value;
        EXPECT_EQ(rgb(GetGemmentColor(c.value)), c.gem) << c.value;
    }

    const ccColor3B green = engine::ccGREEN;
    struct Chip {
        int id;
        const char* colour;
    };
    // Only 9001 to 9004 have colours of their own; every other id, neighbours 9000 and 9005
    // included, returns the default passed in, which the line after the loop shows with an
    // arbitrary colour.
    const Chip chips[] = {{9001, "255,255,255"}, {9002, "255,0,255"}, {9003, "102,255,255"}, {9004, "255,127,0"},
                          {9000, "0,255,0"},     {9005, "0,255,0"},   {1, "0,255,0"},        {0, "0,255,0"}};
    for (const Chip& c : chips) {
        EXPECT_EQ(rgb(GetEquipChipColor(c.id, green)), c.colour) << c.id;
    }
    EXPECT_EQ(rgb(GetEquipChipColor(1, engine::ccc3(1, 2, 3))), "1,2,3");
}

TEST(ConvertVersion, Cases)
{
    struct Case {
        const char* text;
        int major, minor, patch;
    };
    // Fewer than three pieces falls back to 1.0.0: a trailing dot adds no piece, an inner empty
    // piece reads as 0, leading spaces and trailing letters are ignored, and a number too large
    // clamps to INT_MAX.
    const Case cases[] = {
        {"1.2.3", 1, 2, 3}, {"1.2", 1, 0, 0},         {"1.2.3.4", 1, 2, 3},
        {"2..5", 2, 0, 5},  {"1.2.", 1, 0, 0},        {"", 1, 0, 0},
        {"1.0.0", 1, 0, 0}, {"a.b.c", 0, 0, 0},       {"0.0.0", 0, 0, 0},
        {"...", 0, 0, 0},   {"3.4.5.", 3, 4, 5},      {" 2.-3.7x", 2, -3, 7},
        {"9", 1, 0, 0},     {"12.34.56", 12, 34, 56}, {"99999999999.1.1", 2147483647, 1, 1},
    };
    for (const Case& c : cases) {
        const VERSION_INFOR v = convertVersion(c.text);
        EXPECT_EQ(v.major, c.major) << c.text;
        EXPECT_EQ(v.minor, c.minor) << c.text;
        EXPECT_EQ(v.patch, c.patch) << c.text;
    }
}

TEST(SplitString, Cases)
{
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Only one trailing empty piece is dropped: "a__" keeps one empty piece, "_" gives a single
    // empty piece, and an empty text gives none.
    const Case cases[] = {
        {"a_b_c", "_", {"a", "b", "c"}},
        {"a__b", "_", {"a", "", "b"}},
        {"_a", "_", {"", "a"}},
        {"a_b_", "_", {"a", "b"}},
        {"a__", "_", {"a", ""}},
        {"_", "_", {""}},
        {"", "_", {}},
        {"abc", "_", {"abc"}},
        {"10000_1001_50|30000_2005_3", "|", {"10000_1001_50", "30000_2005_3"}},
        {"甲|乙", "|", {"甲", "乙"}},
    };
    for (const Case& c : cases) {
        // Appended after what the output already holds.
        std::vector<std::string> output = {"x", "y", "z"};
        SplitString(c.text, c.separator, output);
        std::vector<std::string> expected = {"x", "y", "z"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(output, expected) << c.text;
    }
}

TEST(ConvertHTMLStr, Cases)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Existing entities are escaped again rather than kept, and multibyte characters pass through
    // byte for byte.
    const Case cases[] = {
        {"&lt;", "&amp;lt;"},
        {"<b>", "&lt;b&gt;"},
        {"a'b\"c", "a&apos;b&quot;c"},
        {"&&", "&amp;&amp;"},
        {"&lt;\"", "&amp;lt;&quot;"},
        {"<<>>", "&lt;&lt;&gt;&gt;"},
        {"", ""},
        {"玩家&公会", "玩家&amp;公会"},
        {"<font color='#ff0000'>", "&lt;font color=&apos;#ff0000&apos;&gt;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertHTMLStr(c.text), c.escaped) << c.text;
    }
}

// The five replacements done one after the other, each resuming after its entity, agree with
// the escape on texts made of the escaped characters, entities and ordinary bytes.
TEST(ConvertHTMLStr, AgreesWithReplacementsInTurn)
{
    // The '&' step runs first so the ampersands of entities added later are not escaped twice;
    // resuming at pos + 1 steps past the ampersand just written, which would otherwise be found
    // again forever.
    const auto inTurn = [](std::string text) {
        const std::pair<char, std::string> steps[] = {
            {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"}};
        for (const auto& step : steps) {
            for (size_t pos = text.find(step.first); pos != std::string::npos; pos = text.find(step.first, pos + 1)) {
                text.replace(pos, 1, step.second);
            }
        }
        return text;
    };
    // The NUL piece puts a zero byte inside the text, so both sides must handle bytes after it.
    const std::string pieces[] = {"&", "<", ">", "'", "\"", "&amp;", "&lt;", "a", "中", std::string(1, '\0')};
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int p = 0; p < count; ++p) {
            text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
        }
        ASSERT_EQ(ConvertHTMLStr(text), inTurn(text)) << testing::PrintToString(text);
    }
}
