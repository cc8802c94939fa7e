/*
 * Tests the two reward-cell readers: parserRewardInforFromResource makes triples and
 * parserFestivalInforFromResource makes pairs. Each is checked against listed cells and then
 * against 20000 random cells. The triple reader divides its first number by 10000 to get the type,
 * so 39999 gives 3 and -10000 gives -1. The show helpers flatten an output into one string so that
 * a mismatch prints in full. resCommonFuncTestEntries states the splitting rule again for the
 * random test.
 */
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResCommonFunc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Prints each record as "(type,id,count)" back to back, so an empty vector shows as "".
std::string show(const std::vector<REWARD_INFOR>& rewards)
{
    std::string text;
    for (const REWARD_INFOR& r : rewards) {
        text += "(" + std::to_string(r.type) + "," + std::to_string(r.id) + "," + std::to_string(r.count) + ")";
    }
    return text;
}

std::string show(const std::vector<REWARD_INFOR_D>& pairs)
{
    std::string text;
    for (const REWARD_INFOR_D& p : pairs) {
        text += "(" + std::to_string(p.id) + "," + std::to_string(p.value) + ")";
    }
    return text;
}

// A cell and its expected records, written the way show prints them.
struct Case {
    const char* cell;
    const char* records;
};

// The readers' rule spelt out with SplitString: entries at "|", numbers at "_", entries of too
// few numbers skipped.
std::vector<std::vector<int>> resCommonFuncTestEntries(const std::string& cell, size_t needed)
{
    std::vector<std::vector<int>> entries;
    std::vector<std::string> pieces;
    SplitString(cell, "|", pieces);
    for (const std::string& piece : pieces) {
        std::vector<std::string> numbers;
        SplitString(piece, "_", numbers);
        // Pieces with more numbers than needed still count and are read only up to needed, so
        // "40000_150_1_9" gives (4,150,1).
        if (numbers.size() < needed) {
            continue;
        }
        entries.emplace_back();
        for (size_t i = 0; i < needed; ++i) {
            // By the case tables, the reading is atoi-like: " 5" reads 5, "a" reads 0 and
            // 99999999999 clamps to 2147483647.
            entries.back().push_back(CParserResFile::parseInt(numbers[i]));
        }
    }
    return entries;
}

} // namespace

TEST(RewardStrings, Triples)
{
    const Case cases[] = {
        {"10000_1001_50|30000_2005_3", "(1,1001,50)(3,2005,3)"},
        {"39999_1_1", "(3,1,1)"},
        {"9999_1_1", "(0,1,1)"},
        {"-10000_1_1", "(-1,1,1)"},
        {"-39999_1_1", "(-3,1,1)"},
        {"40000_150_1|", "(4,150,1)"},
        {"40000_150", ""},
        {"40000_150_1_9", "(4,150,1)"},
        {"10000_1001_", ""},
        {"10000_1001__", "(1,1001,0)"},
        {"a_b_c", "(0,0,0)"},
        {"", ""},
        {"||", ""},
        {"|10000_1_2||30000_7_8|", "(1,1,2)(3,7,8)"},
        {" 10000_ 5_7 x", "(1,5,7)"},
        {"99999999999_1_1", "(214748,1,1)"},
        {"10000_99999999999_-99999999999", "(1,2147483647,-2147483648)"},
    };
    for (const Case& c : cases) {
        // Records of an earlier call never stay.
        std::vector<REWARD_INFOR> output(2);
        parserRewardInforFromResource(c.cell, output);
        EXPECT_EQ(show(output), c.records) << c.cell;
    }
}

TEST(RewardStrings, Pairs)
{
    const Case cases[] = {
        {"5_1500|7_20", "(5,1500)(7,20)"},
        {"5", ""},
        {"5_1500_9", "(5,1500)"},
        {"50000_3", "(50000,3)"},
        {"5_1500|5", "(5,1500)"},
        {"5_", ""},
        {"5__", "(5,0)"},
        {"-5_-20|", "(-5,-20)"},
        {"", ""},
        {"|", ""},
    };
    for (const Case& c : cases) {
        // Starts with three default records, so an empty expectation also checks that they were
        // cleared.
        std::vector<REWARD_INFOR_D> output(3);
        parserFestivalInforFromResource(c.cell, output);
        EXPECT_EQ(show(output), c.records) << c.cell;
    }
}

// Random cells over the separators, digits, signs and blanks (empty pieces anywhere, separators
// doubled, at either end): both readers cut them as SplitString does.
TEST(RewardStrings, CutAsSplitStringCuts)
{
    // "_" and "|" each appear twice, so they are drawn twice as often as any other byte.
    const std::string alphabet = "_|_|0159- a";
    // A fixed seed draws the same cells on every run, so a failure can be reproduced.
    std::mt19937 random(79);
    for (int n = 0; n < 20000; ++n) {
        std::string cell;
        // The length runs from 0 to 15, so empty cells are covered too.
        for (size_t length = random() % 16; length > 0; --length) {
            cell += alphabet[random() % alphabet.size()];
        }
        std::vector<REWARD_INFOR> triples(1);
        parserRewardInforFromResource(cell, triples);
        std::vector<std::vector<int>> expected = resCommonFuncTestEntries(cell, 3);
        ASSERT_EQ(triples.size(), expected.size()) << cell;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Integer division truncates toward zero: -39999 / 10000 is -3, which matches the
            // listed case.
            EXPECT_EQ(triples[i].type, expected[i][0] / 10000) << cell;
            EXPECT_EQ(triples[i].id, expected[i][1]) << cell;
            EXPECT_EQ(triples[i].count, expected[i][2]) << cell;
        }
        std::vector<REWARD_INFOR_D> pairs(1);
        parserFestivalInforFromResource(cell, pairs);
        expected = resCommonFuncTestEntries(cell, 2);
        ASSERT_EQ(pairs.size(), expected.size()) << cell;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(pairs[i].id, expected[i][0]) << cell;
            EXPECT_EQ(pairs[i].value, expected[i][1]) << cell;
        }
    }
}
