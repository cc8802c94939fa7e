/*
 * Checks the ChineseTextView lookups that turn numeric codes into display words. Each row of a
 * case table holds a lookup, reached through a member-function pointer, together with a code and
 * the expected text. Results are compared as hex byte strings, so a stray tab or a look-alike
 * character makes the check fail. A second test walks every code of each table's range and counts
 * the labelled attribute codes over a wide span. A third test pins the exact bytes of a few
 * results.
 */
#include "ChineseTextView.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using Lookup = std::string (ChineseTextView::*)(int) const;

// One row of the code table. It holds the lookup's name for failure messages, the member pointer
// to call, the code, and the expected text; an empty string means the code has no word.
struct TextCase {
    const char* function;
    Lookup lookup;
    int code;
    const char* expected;
};

// Fills the first two fields of a TextCase from a single name, the stringified name and the member
// pointer, so the message can never name a different lookup than the one called.
#define FN(name) #name, &ChineseTextView::name

// Codes just outside each range (0, -1, one past the last, INT_MIN, INT_MAX) and gaps inside the
// attribute numbering (116, 122, 304) all expect an empty string.
const TextCase kTextCases[] = {
    {FN(equipName), 1, "肩膀"},
    {FN(equipName), 5, "主手武器"},
    {FN(equipName), 10, "项链"},
    {FN(equipName), 0, ""},
    {FN(equipName), 11, ""},
    {FN(equipName), -1, ""},
    {FN(equipQuality), 1, "白"},
    {FN(equipQuality), 5, "橙"},
    {FN(equipQuality), 6, ""},
    {FN(equipQuality), 0, ""},
    {FN(equipAttribute), 1, "智力"},
    {FN(equipAttribute), 4, "力量"},
    {FN(equipAttribute), 5, ""},
    {FN(equipAttribute), 100, ""},
    {FN(equipAttribute), 101, "攻击力"},
    {FN(equipAttribute), 102, "攻击力"},
    {FN(equipAttribute), 110, "护甲穿透"},
    {FN(equipAttribute), 111, "\xe4\xbc\xa4\xe5\xae\xb3\xe5\x80\xbc\x09"},
    {FN(equipAttribute), 113, "攻击吸血"},
    {FN(equipAttribute), 116, ""},
    {FN(equipAttribute), 120, "攻击吸血"},
    {FN(equipAttribute), 121, "对攻击者造成伤害"},
    {FN(equipAttribute), 122, ""},
    {FN(equipAttribute), 123, "护甲穿透"},
    {FN(equipAttribute), 127, "最终伤害值"},
    {FN(equipAttribute), 128, ""},
    {FN(equipAttribute), 200, ""},
    {FN(equipAttribute), 201, "暴击率"},
    {FN(equipAttribute), 203, "暴击强度\t"},
    {FN(equipAttribute), 206, "暴击率"},
    {FN(equipAttribute), 208, "免伤率"},
    {FN(equipAttribute), 209, ""},
    {FN(equipAttribute), 300, ""},
    {FN(equipAttribute), 301, "装备掉率"},
    {FN(equipAttribute), 303, "金币掉落数值"},
    {FN(equipAttribute), 304, ""},
    {FN(equipAttribute), 305, "经验值"},
    {FN(equipAttribute), 306, ""},
    {FN(equipAttribute), INT_MIN, ""},
    {FN(roleJob), 1, "冒险者"},
    {FN(roleJob), 15, "四象术士"},
    {FN(roleJob), 22, "爆破手"},
    {FN(roleJob), 23, ""},
    {FN(roleJob), 0, ""},
    {FN(roleRace), 1, "人"},
    {FN(roleRace), 3, "天"},
    {FN(roleRace), 0, ""},
    {FN(roleRace), 4, ""},
    {FN(gemType), 1, "红"},
    {FN(gemType), 4, "黄"},
    {FN(gemType), 5, ""},
    {FN(equipType), 0, "通用"},
    {FN(equipType), 1, "轻甲"},
    {FN(equipType), 9, "特异"},
    {FN(equipType), 10, ""},
    {FN(equipType), -1, ""},
    {FN(equipType), INT_MAX, ""},
};

#undef FN

// Turns each byte into two lowercase hex digits and a space, so byte 0x09 becomes "09 " and an
// empty string gives an empty result. Iterating as unsigned char keeps bytes above 0x7f from
// sign-extending before the shift.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

} // namespace

// Bytes compared, so a lost trailing tab or a look-alike character shows.
TEST(DisplayTexts, CodeTable)
{
    const ChineseTextView view;
    for (const TextCase& c : kTextCases) {
        // Calls the stored member pointer on a const view; this only compiles because Lookup names
        // a const member function.
        const std::string got = (view.*c.lookup)(c.code);
        EXPECT_EQ(hex(got), hex(c.expected)) << c.function << "(" << c.code << ") gave \"" << got << "\"";
    }
}

TEST(DisplayTexts, EveryCodeOfEachTableHasItsWord)
{
    const ChineseTextView view;
    const struct {
        Lookup lookup;
        int first;
        int last;
    } ranges[] = {{&ChineseTextView::equipName, 1, 10}, {&ChineseTextView::equipQuality, 1, 5},
                  {&ChineseTextView::roleJob, 1, 22},   {&ChineseTextView::roleRace, 1, 3},
                  {&ChineseTextView::gemType, 1, 4},    {&ChineseTextView::equipType, 0, 9}};
    for (const auto& r : ranges) {
        // The range is inclusive at both ends, so the first and the last code of every table must
        // each give a nonempty word.
        for (int code = r.first; code <= r.last; ++code) {
            EXPECT_FALSE((view.*r.lookup)(code).empty()) << code;
        }
    }
    int labelled = 0;
    // Scanning from -5 to 400 also covers the codes just outside every attribute band, so a word
    // returned for any unlisted code changes the count.
    for (int code = -5; code <= 400; ++code) {
        labelled += view.equipAttribute(code).empty() ? 0 : 1;
    }
    // 4 primary, 25 of 101..127 (not 116, 122), 8 rates, 4 of 301..305 (not 304).
    EXPECT_EQ(labelled, 4 + 25 + 8 + 4);
}

TEST(DisplayTexts, AcceptanceBytes)
{
    const ChineseTextView view;
    const std::string damage = view.equipAttribute(111);
    // The size check stops the test before the hex comparison when the length is wrong; the last
    // of the ten bytes is 09, the trailing tab.
    ASSERT_EQ(damage.size(), 10u);
    EXPECT_EQ(hex(damage), "e4 bc a4 e5 ae b3 e5 80 bc 09 ");
    EXPECT_EQ(view.equipType(0), "通用");
    EXPECT_EQ(view.equipType(10), "");
    EXPECT_EQ(view.equipAttribute(304), "");
}
