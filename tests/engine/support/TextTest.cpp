/*
 * Tests UTF-8 conversion and validation through the ConvertUTF and ccUTF8 helpers, Unicode
 * whitespace detection, trimming, and base64 decoding. Each table case gives an input's conversion
 * result, the UTF-16 units written and where the source cursor stops. The same case is then
 * checked against isLegalUTF8String and cc_utf8_to_utf16. The base64 tests cover the allocating
 * decoder, a decoder bounded by capacity, and inputs large enough to strain size arithmetic.
 */
#include "EngineTest.h"

#include "support/ConvertUTF/ConvertUTF.h"
#include "support/base64.h"
#include "support/ccUTF8.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using testsupport::EngineTest;

namespace {

class Utf8Test : public EngineTest {};
using Utf8DeathTest = Utf8Test;
class Base64Test : public EngineTest {};

// A plain vector of UTF-16 code units, compared whole with ==.
typedef std::vector<unsigned short> units;

struct Utf8Case {
    const char* name;
    std::string bytes;
    ConversionResult result;
    units written;     // what the UTF-16 target holds afterwards
    size_t sourceStop; // where the source cursor stops
};

TEST_F(Utf8Test, ConversionTable)
{
    const Utf8Case cases[] = {
        {"ascii", "Ab", conversionOK, {0x41, 0x62}, 2},
        {"two bytes", "\xC3\xA9", conversionOK, {0xE9}, 2},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", conversionOK, {0x4E2D, 0x6587}, 6},
        {"above U+FFFF", "a\xF0\x9F\x98\x80", conversionOK, {0x61, 0xD83D, 0xDE00}, 5},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", conversionOK, {0xDBFF, 0xDFFF}, 4},
        {"encoded surrogate", "a\xED\xA0\x80", sourceIllegal, {0x61}, 1},
        {"over-long NUL", "\xC0\x80", sourceIllegal, {}, 0},
        {"over-long three bytes", "\xE0\x80\xAF", sourceIllegal, {}, 0},
        {"over-long four bytes", "\xF0\x80\x80\xAF", sourceIllegal, {}, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", sourceIllegal, {}, 0},
        {"first byte F5", "\xF5\x80\x80\x80", sourceIllegal, {}, 0},
        {"five-byte form", "\xF8\x88\x80\x80\x80", sourceIllegal, {}, 0},
        {"lone continuation",
         "a\x80"
         "b",
         sourceIllegal,
         {0x61},
         1},
        {"bad continuation", "\xE4\x41\x41", sourceIllegal, {}, 0},
        {"trailing E4", "ab\xE4", sourceExhausted, {0x61, 0x62}, 2},
        {"cut three-byte", "\xE4\xB8", sourceExhausted, {}, 0},
        {"cut four-byte", "x\xF0\x9F\x98", sourceExhausted, {0x78}, 1},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UTF8* src = reinterpret_cast<const UTF8*>(c.bytes.data());
        const UTF8* srcEnd = src + c.bytes.size();

        // UTF-8 never needs more UTF-16 units than it has bytes, so the target never runs out. The
        // 0xAAAA fill makes any stray write visible.
        std::vector<UTF16> target(c.bytes.size() + 1, 0xAAAA);
        const UTF8* cursor = src;
        UTF16* out = target.data();
        EXPECT_EQ(ConvertUTF8toUTF16(&cursor, srcEnd, &out, target.data() + target.size(), strictConversion), c.result);
        EXPECT_EQ(static_cast<size_t>(cursor - src), c.sourceStop);
        EXPECT_EQ(units(target.data(), out), c.written);

        const UTF8* walk = src;
        // Validation must agree with conversion, and on failure it must stop at the same byte.
        EXPECT_EQ(isLegalUTF8String(&walk, srcEnd), c.result == conversionOK);
        if (c.result != conversionOK) {
            EXPECT_EQ(static_cast<size_t>(walk - src), c.sourceStop);
        }

        // Any result other than conversionOK, truncation included, yields null.
        unsigned short* converted = cc_utf8_to_utf16(c.bytes.c_str(), nullptr);
        if (c.result == conversionOK) {
            ASSERT_NE(converted, nullptr);
            EXPECT_EQ(units(converted, converted + cc_wcslen(converted)), c.written);
        } else {
            EXPECT_EQ(converted, nullptr);
        }
        delete[] converted;
    }
}

TEST_F(Utf8Test, LegalSequenceRules)
{
    const UTF8 ok2[] = {0xC2, 0x80};
    const UTF8 ok3[] = {0xED, 0x9F, 0xBF};
    const UTF8 low[] = {0xC1, 0xBF};
    EXPECT_TRUE(isLegalUTF8(ok2, 2));
    EXPECT_TRUE(isLegalUTF8(ok3, 3));
    EXPECT_FALSE(isLegalUTF8(low, 2));
    // Lengths 0 and 5 are refused whatever the bytes are.
    EXPECT_FALSE(isLegalUTF8(ok2, 0));
    EXPECT_FALSE(isLegalUTF8(ok2, 5));
    const UTF8 a[] = {'a'};
    EXPECT_TRUE(isLegalUTF8(a, 1));
}

TEST_F(Utf8Test, FullTargetStepsBack)
{
    const std::string text = "ab\xF0\x9F\x98\x80";
    const UTF8* src = reinterpret_cast<const UTF8*>(text.data());
    UTF16 target[3] = {0, 0, 0};

    const UTF8* cursor = src;
    UTF16* out = target;
    // Room for one unit: "a" is converted and the cursor stops at byte 1.
    EXPECT_EQ(ConvertUTF8toUTF16(&cursor, src + text.size(), &out, target + 1, strictConversion), targetExhausted);
    EXPECT_EQ(cursor, src + 1);
    EXPECT_EQ(out, target + 1);

    // Room for one unit but not the surrogate pair.
    cursor = src;
    out = target;
    // "a" and "b" take two of the three units, and the four-byte character needs two more, so the
    // cursor stays at byte 2.
    EXPECT_EQ(ConvertUTF8toUTF16(&cursor, src + text.size(), &out, target + 3, strictConversion), targetExhausted);
    EXPECT_EQ(cursor, src + 2);
    EXPECT_EQ(out, target + 2);

    UTF32 wide[2] = {0, 0};
    UTF32* wout = wide;
    cursor = src;
    // Two UTF-32 slots are filled by "a" and "b", leaving the cursor before the four-byte
    // character.
    EXPECT_EQ(ConvertUTF8toUTF32(&cursor, src + text.size(), &wout, wide + 2, strictConversion), targetExhausted);
    EXPECT_EQ(cursor, src + 2);
}

TEST_F(Utf8Test, WideConversions)
{
    const std::string text = "a\xE4\xB8\xAD\xF0\x9F\x98\x80";
    std::vector<UTF32> wide(text.size(), 0);
    char* cursor = reinterpret_cast<char*>(wide.data());
    const UTF8* error = nullptr;
    // Width 4 writes UTF-32: 8 input bytes become 3 code points, so the cursor advances by 3
    // elements.
    ASSERT_TRUE(ConvertUTF8toWide(4, text, cursor, error));
    EXPECT_EQ(cursor, reinterpret_cast<char*>(wide.data() + 3));
    EXPECT_EQ(wide[0], 0x61u);
    EXPECT_EQ(wide[1], 0x4E2Du);
    EXPECT_EQ(wide[2], 0x1F600u);

    std::vector<char> narrow(text.size(), 0);
    cursor = narrow.data();
    // Width 1 copies the bytes unchanged and advances the cursor by the byte count.
    ASSERT_TRUE(ConvertUTF8toWide(1, text, cursor, error));
    EXPECT_EQ(cursor, narrow.data() + text.size());
    EXPECT_EQ(std::memcmp(narrow.data(), text.data(), text.size()), 0);

    const std::string bad = "ok\xC0\x80";
    cursor = narrow.data();
    error = nullptr;
    // On failure the error points at the bad byte, offset 2, and the cursor is back at its start
    // even though "ok" was valid.
    EXPECT_FALSE(ConvertUTF8toWide(1, bad, cursor, error));
    EXPECT_EQ(error, reinterpret_cast<const UTF8*>(bad.data()) + 2);
    EXPECT_EQ(cursor, narrow.data());

    std::vector<UTF16> utf16(bad.size(), 0);
    cursor = reinterpret_cast<char*>(utf16.data());
    error = nullptr;
    // Width 2 reports the same error offset.
    EXPECT_FALSE(ConvertUTF8toWide(2, bad, cursor, error));
    EXPECT_EQ(error, reinterpret_cast<const UTF8*>(bad.data()) + 2);
}

TEST_F(Utf8DeathTest, WidthMustBeOneTwoOrFour)
{
    std::vector<UTF32> buffer(8, 0);
    char* cursor = reinterpret_cast<char*>(buffer.data());
    const UTF8* error = nullptr;
    // Width 3 stops the process with an assertion naming the allowed widths.
    EXPECT_DEATH(ConvertUTF8toWide(3, "abc", cursor, error), "WideCharWidth == 1 ");
}

TEST_F(Utf8Test, Utf16Strings)
{
    int length = 77;
    // An empty string gives a buffer holding just the terminator, with length 0.
    unsigned short* empty = cc_utf8_to_utf16("", &length);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(length, 0);
    delete[] empty;

    EXPECT_EQ(cc_utf8_to_utf16(nullptr, &length), nullptr);

    // A failed conversion leaves the length alone.
    length = 77;
    EXPECT_EQ(cc_utf8_to_utf16("\xE4\xB8\xAD\xE4", &length), nullptr);
    EXPECT_EQ(length, 77);

    // A character above U+FFFF counts as two units.
    unsigned short* mixed = cc_utf8_to_utf16("a\xE4\xB8\xAD\xF0\x9F\x98\x80", &length);
    ASSERT_NE(mixed, nullptr);
    // One unit for "a", one for the three-byte character and two for the four-byte one: 4 in all.
    EXPECT_EQ(length, 4);
    EXPECT_EQ(cc_wcslen(mixed), 4);
    EXPECT_EQ(cc_utf16_vec_from_utf16_str(mixed), (units{0x61, 0x4E2D, 0xD83D, 0xDE00}));
    delete[] mixed;

    const unsigned short terminatorOnly[] = {0};
    EXPECT_TRUE(cc_utf16_vec_from_utf16_str(terminatorOnly).empty());
}

TEST_F(Utf8Test, UnicodeWhiteSpace)
{
    // The expected whitespace code points; the loop below then checks all 65536 values from 0 to
    // 0xFFFF.
    std::set<unsigned> spaces = {0x0085, 0x00A0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0x0020};
    for (unsigned c = 0x0009; c <= 0x000D; ++c) {
        spaces.insert(c);
    }
    for (unsigned c = 0x2000; c <= 0x200A; ++c) {
        spaces.insert(c);
    }
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        ASSERT_EQ(isspace_unicode(static_cast<unsigned short>(c)), spaces.count(c) == 1) << std::hex << c;
    }
}

TEST_F(Utf8Test, TrimAndFind)
{
    // Trailing spaces and 0x3000 are trimmed; the inner space stays.
    units v = {'a', ' ', 'b', 0x3000, ' ', ' '};
    cc_utf8_trim_ws(&v);
    EXPECT_EQ(v, (units{'a', ' ', 'b'}));

    // Only trailing whitespace is trimmed; leading whitespace is kept.
    units leading = {' ', ' ', 'x'};
    cc_utf8_trim_ws(&leading);
    EXPECT_EQ(leading, (units{' ', ' ', 'x'}));

    units blank = {' ', 0x00A0, '\t'};
    cc_utf8_trim_ws(&blank);
    EXPECT_TRUE(blank.empty());
    // Trimming an already empty vector is harmless.
    cc_utf8_trim_ws(&blank);
    EXPECT_TRUE(blank.empty());

    // Returns the index of the last unit that differs from the given one, or -1 when every unit
    // matches or the vector is empty.
    EXPECT_EQ(cc_utf8_find_last_not_char(units{'a', 'b', 'b'}, 'b'), 0);
    EXPECT_EQ(cc_utf8_find_last_not_char(units{'a', 'b', 'c'}, 'b'), 2);
    EXPECT_EQ(cc_utf8_find_last_not_char(units{'b', 'b'}, 'b'), -1);
    EXPECT_EQ(cc_utf8_find_last_not_char(units{}, 'b'), -1);
}

struct Base64Case {
    std::string text;
    bool ok;
    std::vector<unsigned char> bytes;
};

TEST_F(Base64Test, DecodeTable)
{
    const Base64Case cases[] = {
        {"TWFu", true, {77, 97, 110}},
        {"TWE=", true, {77, 97}},
        {"TQ==", true, {77}},
        {"T=", false, {}},
        {"TWE", true, {}}, // leftovers dropped, no error
        {"TWFuTWE", true, {77, 97, 110}},
        {std::string("TW\0Fu", 5), true, {77, 97, 110}}, // NUL skipped like any foreign byte
        {"TW\nF u\r\n", true, {77, 97, 110}},
        {"TWFu=TWFu", true, {77, 97, 110}}, // reading stops at the first "="
        {"=", true, {}},
        {"", true, {}},
        {"////", true, {0xFF, 0xFF, 0xFF}},
        {"++++", true, {0xFB, 0xEF, 0xBE}},
        {"\xFF\x80TWFu", true, {77, 97, 110}},
    };
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A non-null start value shows that the failure case sets the output to null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int len = base64Decode(reinterpret_cast<const unsigned char*>(c.text.data()),
                                     static_cast<unsigned int>(c.text.size()), &out);
        if (!c.ok) {
            EXPECT_EQ(len, 0);
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(out, out + len), c.bytes);
        delete[] out;
    }
}

TEST_F(Base64Test, DecoderNeverWritesPastItsCapacity)
{
    const std::string text = "TWFuTWFu";
    unsigned char out[8] = {0, 0, 0, 0, 0, 0, 0xEE, 0xEE};
    unsigned int written = 99;
    // Eight characters would decode to 6 bytes, but a capacity of 5 stops after 5. out[5] stays 0
    // and the 0xEE guard bytes are untouched.
    EXPECT_EQ(_base64Decode(reinterpret_cast<const unsigned char*>(text.data()), 8, out, 5, &written), 1);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(out[6], 0xEE);

    written = 99;
    // A capacity of zero writes nothing, even for valid input.
    EXPECT_EQ(_base64Decode(reinterpret_cast<const unsigned char*>("TQ=="), 4, out, 0, &written), 1);
    EXPECT_EQ(written, 0u);

    written = 99;
    EXPECT_EQ(_base64Decode(reinterpret_cast<const unsigned char*>(""), 0, out, 8, &written), 0);
    EXPECT_EQ(written, 0u);
}

// Builds size characters of repeated "TWFu", decodes them, and expects 3 bytes of 77, 97, 110 for
// every 4 characters. size must be a multiple of 4 for the length check to pass.
void decodeRepeatedMan(unsigned int size)
{
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        text += "TWFu";
    }
    ASSERT_EQ(text.size(), size);

    unsigned char* out = nullptr;
    const int len = base64Decode(reinterpret_cast<const unsigned char*>(text.data()), size, &out);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(len, static_cast<int>(size / 4 * 3));
    bool allMatch = true;
    for (int i = 0; i < len && allMatch; i += 3) {
        allMatch = out[i] == 77 && out[i + 1] == 97 && out[i + 2] == 110;
    }
    EXPECT_TRUE(allMatch);
    delete[] out;
}

TEST_F(Base64Test, LargeInputsFitTheirBuffers)
{
    // The shortest input for which single-precision sizing fell one byte short.
    decodeRepeatedMan(22369628u);
    // 33554432 characters decode to 25165824 bytes.
    decodeRepeatedMan(1u << 25);
}

} // namespace
