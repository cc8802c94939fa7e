// Character counts, name checks, forbidden words, name fragments and error texts. The word
// checks reach the game's registry: each test loads the words it needs into it.
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Loads the game registry's word table from a "DictionaryConfig.txt" of these bytes.
void LoadWords(const TempTables& tables, const std::string& bytes)
{
    tables.writePackaged("DictionaryConfig.txt", bytes);
    ASSERT_TRUE(CResourceControl::getInstance()->getResDirtyWords()->initRes());
}

} // namespace

TEST(NameChecks, TextCount)
{
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abc", 3},
        {"一二三", 3},
        {"\xC3\xA9x", 2},
        {"\xF0\x9F\x98\x80", 1},
        // A stray continuation byte and a lead byte that begins nothing count one each.
        {"\x80\xFF"
         "a",
         3},
        // A cut character counts one and ends the text, never passing the zero byte.
        {"ab\xE4", 3},
        {"ab\xF0\x9F", 3},
        {"\xE4\xB8", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTextCount(c.text), c.count) << (c.text == nullptr ? "null" : c.text);
    }
}

TEST(NameChecks, IsNameValid)
{
    TempTables tables;
    LoadWords(tables, "id\tdictionary\r\n1\t坏词\r\n2\t禁语\r\n3\tab\r\n");
    struct Case {
        const char* name;
        int limit;
        int code;
    };
    const Case cases[] = {
        {"一二三四五六七", 7, 0},
        {"一二三四五六七八", 7, 2},
        {"", 7, 1},
        {nullptr, 7, 1},
        {"x坏词", 7, 3},
        {"xaby", 7, 3},
        {"xAby", 7, 0},
        // A four-byte character is refused before the length is looked at.
        {"\xF0\x9F\x98\x80", 7, 3},
        {"一二三四五六七八九十一二三四五六七八九\xF0\x9F\x98\x80", 7, 3},
        {"abcdefg", 7, 3},
        {"cdefghi", 7, 0},
        {"cdefghij", 7, 2},
        // Not well-formed: cut, stray continuation, bad continuation, overlong, surrogate.
        {"ab\xE4", 7, 3},
        {"\x80x", 7, 3},
        {"\xE4x\xB8", 7, 3},
        {"\xC0\xAF", 7, 3},
        {"\xE0\x80\xAF", 7, 3},
        {"\xED\xA0\x80", 7, 3},
        {"\xFF", 7, 3},
        {"\xC3\xA9", 1, 0},
        {"<&>", 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNameValid(c.name, c.limit), c.code) << (c.name == nullptr ? "null" : c.name);
    }
}

TEST(NameChecks, WordsMatchByteForByte)
{
    TempTables tables;
    LoadWords(tables, "id\tdictionary\n1\tab\n2\t坏词\n");
    EXPECT_TRUE(IsExistDirtyWords("xaby"));
    EXPECT_FALSE(IsExistDirtyWords("xAby"));
    EXPECT_FALSE(IsExistDirtyWords("a b"));
    EXPECT_TRUE(IsExistDirtyWords("好坏词"));
    EXPECT_FALSE(IsExistDirtyWords(""));
}

TEST(NameChecks, FilterMasksEveryOccurrence)
{
    TempTables tables;
    // Ids out of file order, a gap at 3, an empty word at 5: all words still apply, in id order.
    LoadWords(tables, "id\tdictionary\n4\tbc\n1\tab\n2\t坏词\n\n5\t\n6\tAB\n");
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {"abxab", "**x**"},
        {"x坏词", "x******"},
        {"坏词坏词", "************"},
        // "ab" masks first, so "bc" finds nothing left in "abc".
        {"abc", "**c"},
        {"xbcx", "x**x"},
        {"aaab", "aa**"},
        {"AB ab", "** **"},
        {"nothing", "nothing"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterDirtyWords(c.text), c.masked) << c.text;
    }
    EXPECT_TRUE(IsExistDirtyWords("xbcx"));
    EXPECT_FALSE(IsExistDirtyWords("plain"));
    EXPECT_EQ(IsNameValid("plain", 7), 0);

    CResDirtyWords* words = CResourceControl::getInstance()->getResDirtyWords();
    EXPECT_EQ(words->getWordsCount(), 5);
    EXPECT_EQ(words->getWords(0), "ab");
    EXPECT_EQ(words->getWords(2), "");
    EXPECT_EQ(words->getWords(3), "bc");
    EXPECT_EQ(words->getWords(5), "AB");
    EXPECT_EQ(words->getWords(6), "");
    EXPECT_EQ(words->getWords(-1), "");
    EXPECT_EQ(words->getWords(INT_MAX), "");
}

TEST(NameChecks, WithoutWordsNothingIsMasked)
{
    TempTables tables;
    EXPECT_FALSE(CResourceControl::getInstance()->getResDirtyWords()->initRes());
    EXPECT_EQ(FilterDirtyWords("坏词ab"), "坏词ab");
    EXPECT_FALSE(IsExistDirtyWords("坏词ab"));
    EXPECT_EQ(IsNameValid("坏词ab", 7), 0);
}

TEST(NameChecks, FragmentsAndErrorTexts)
{
    TempTables tables;
    tables.writePackaged("RankNameConfig.txt", "days\tid\r\n风\t1\r\n\r\n云\t2\r\n");
    tables.writePackaged("ErrorCodeConfig.txt", "errorcode\tdescription\n1\t服务器繁忙\n-3\t负数\n\n");
    CResRandName names;
    ASSERT_TRUE(names.initRes());
    EXPECT_EQ(names.getNameCount(), 2);
    EXPECT_EQ(names.getName(0), "风");
    EXPECT_EQ(names.getName(1), "云");
    EXPECT_EQ(names.getName(names.getNameCount()), "");

    CResErrorCodeConfig errors;
    ASSERT_TRUE(errors.initRes());
    EXPECT_EQ(errors.getCount(), 2);
    EXPECT_EQ(errors.convertToString(1), "服务器繁忙");
    EXPECT_EQ(errors.convertToString(-3), "负数");
    EXPECT_EQ(errors.convertToString(0), "");
    EXPECT_EQ(errors.convertToString(999999), "");

    CResRandName empty;
    tables.writePackaged("RankNameConfig.txt", "id\tdays\n");
    EXPECT_TRUE(empty.initRes());
    EXPECT_EQ(empty.getNameCount(), 0);
    EXPECT_EQ(empty.getName(0), "");
}
