// The list cells of the rule tables, read through the tables themselves: well-formed entries,
// the edge cases of each reader and malformed text. Text cells that look like lists stay text.
#include "TableRecords.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A cell's raw text and what the record's line must show after "field=".
struct CellCase {
    const char* cell;
    const char* shown;
};

// One row per case (keys 1, 2, ...) with the cell in `column`; each record's `field` line
// must show the case's value.
void expectCells(const std::string& file, const std::string& key, const std::string& column, const std::string& field,
                 const std::vector<CellCase>& cases)
{
    TempTables tables;
    // The header names only the key and the tested column, so the table's other columns are left
    // absent.
    std::string text = key + "\t" + column + "\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        // Keys start at 1, so case i is looked up as record i + 1.
        text += std::to_string(i + 1) + "\t" + cases[i].cell + "\n";
    }
    tables.writePackaged(file, text);
    // The ASSERT stops the test before a null result could be used.
    std::unique_ptr<TableRecords> records = MakeTableRecords(file);
    ASSERT_NE(records, nullptr) << file;
    ASSERT_TRUE(records->initRes()) << file;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A missing line fails with a readable message rather than matching by chance.
        std::string line = "(no " + field + " line)";
        for (const std::string& l : records->record(static_cast<int64_t>(i + 1))) {
            // The prefix includes "=", so a field whose name starts another's ("reward" against
            // "rewardInfor") does not match. If several lines match, the last one is kept.
            if (l.compare(0, field.size() + 1, field + "=") == 0) {
                line = l;
            }
        }
        EXPECT_EQ(line, field + "=" + cases[i].shown) << file << " " << column << " cell [" << cases[i].cell << "]";
    }
}

// Malformed text every list reader meets: none of it may crash, and none makes an entry.
const std::vector<CellCase> kNoEntries = {{"", ""}, {"||", ""}, {"|", ""}, {"_", ""}, {"abc", ""}};

// The base list is taken by value, so kNoEntries stays as it is and each call gets a fresh copy
// with the extra cases appended.
std::vector<CellCase> with(std::vector<CellCase> cases, const std::vector<CellCase>& more)
{
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Pairs: an empty first number reads 0 ("_5" gives (0,5)), a single trailing "_" adds no number
// ("5_" gives nothing), and values clamp to the int range.
const std::vector<CellCase> kPairs = with(kNoEntries, {
                                                          {"3_1", "(3,1)"},
                                                          {"3_1|5_2", "(3,1) (5,2)"},
                                                          {"5", ""},
                                                          {"5_", ""},
                                                          {"_5", "(0,5)"},
                                                          {"1_2_3", "(1,2)"},
                                                          {"a_b", "(0,0)"},
                                                          {"|3_1||", "(3,1)"},
                                                          {"99999999999_-99999999999", "(2147483647,-2147483648)"},
                                                      });

// Rewards: the first number / 10000 is the kind.
const std::vector<CellCase> kTriples = with(kNoEntries, {
                                                            {"10000_1001_50", "(1,1001,50)"},
                                                            {"30005_7001_2", "(3,7001,2)"},
                                                            {"-30005_7001_2", "(-3,7001,2)"},
                                                            {"10000_1001_50|10000_1002", "(1,1001,50)"},
                                                            {"10000_1001_100|40001_2001", "(1,1001,100)"},
                                                            {"10000_1001_100_9", "(1,1001,100)"},
                                                            {"10000_1001_50|30000_2005_3", "(1,1001,50) (3,2005,3)"},
                                                            {"a_b_c", "(0,0,0)"},
                                                            {"99999999999_1_1", "(214748,1,1)"},
                                                            {"10000_1_99999999999", "(1,1,2147483647)"},
                                                            {"10000_1001_", ""},
                                                        });

} // namespace

TEST(RuleCells, AttributePairs)
{
    // Each call writes a fresh temporary table set, so the same cases run through every table
    // whose column holds pairs.
    expectCells("EquipConfig.txt", "id", "godlyAttr", "godlyAttr", kPairs);
    for (const char* column :
         {"equipmentEffect2", "equipmentEffect4", "equipmentEffect6", "equipmentEffect8", "equipmentEffect10"}) {
        expectCells("SuitAttrConfig.txt", "id", column, column, kPairs);
    }
    expectCells("FestivalInfoConfig.txt", "id", "rewardInfo", "rewardInfo", kPairs);
}

// The first number / 10000 gives the kind in every one of these tables.
TEST(RuleCells, RewardTriples)
{
    expectCells("ActivityRewardsConfig.txt", "type", "rewardInfo", "rewardInfo", kTriples);
    expectCells("SevenSignConfig.txt", "id", "rewardInfo", "rewardInfo", kTriples);
    expectCells("FestivalRewardConfig.txt", "itemid", "rewardInfo", "rewardInfo", kTriples);
    // This table reads its "reward" column but shows the entries as "rewardInfors". The same
    // column's raw text shows under "reward" in ListLikeTextStaysVerbatim.
    expectCells("TurnTableRankRewardConfig.txt", "id", "reward", "rewardInfors", kTriples);
    // A city's member reward alone, after two empty cells: the same list.
    expectCells("CityConfig.txt", "id", "memberReward", "rewardInfo", kTriples);
}

// The same cells as a task reward keep their first number whole.
TEST(RuleCells, TaskTriplesKeepTheFirstNumber)
{
    // 30005 stays 30005, and 99999999999 clamps to 2147483647 rather than becoming 214748 after
    // division.
    expectCells("TaskConfig.txt", "id", "rewardInfo", "rewardInfo",
                with(kNoEntries, {
                                     {"30005_7001_2", "(30005,7001,2)"},
                                     {"-30005_7001_2", "(-30005,7001,2)"},
                                     {"10000_1001_50|10000_1002", "(10000,1001,50)"},
                                     {"10000_1001_100_9", "(10000,1001,100)"},
                                     {"10000_1001_50|30000_2005_3", "(10000,1001,50) (30000,2005,3)"},
                                     {"a_b_c", "(0,0,0)"},
                                     {"99999999999_1_1", "(2147483647,1,1)"},
                                 }));
}

// One reward, not a list: "|" is an ordinary byte, and missing numbers read 0.
TEST(RuleCells, WheelSlotReadsOneTriple)
{
    // Unlike the list readers, this column always yields exactly one triple. 5 / 10000 is 0, so
    // "5_6" gives (0,6,0), while "50000_6" gives (5,6,0). In "2|40001" the count stops at "|" and
    // reads 2.
    expectCells("TurnTableConfig.txt", "id", "reward", "rewardInfor",
                {
                    {"30005_7001_2", "(3,7001,2)"},
                    {"-30005_7001_2", "(-3,7001,2)"},
                    {"10000_1001_100_9", "(1,1001,100)"},
                    {"30005_7001_2|40001_1_1", "(3,7001,2)"},
                    {"", "(0,0,0)"},
                    {"5", "(0,0,0)"},
                    {"5_6", "(0,6,0)"},
                    {"50000_6", "(5,6,0)"},
                    {"||", "(0,0,0)"},
                    {"|", "(0,0,0)"},
                    {"_", "(0,0,0)"},
                    {"a_b_c", "(0,0,0)"},
                    {"99999999999_99999999999_-99999999999", "(214748,2147483647,-2147483648)"},
                });
    // The cell itself is kept as written.
    expectCells("TurnTableConfig.txt", "id", "reward", "reward", {{"5_6", "5_6"}, {"a|b", "a|b"}});
}

TEST(RuleCells, CityRewardsJoinLeaderViceLeaderMembers)
{
    TempTables tables;
    // memberReward comes before id in the header, so the columns are found by name and not by
    // position.
    tables.writePackaged("CityConfig.txt", "memberReward\tid\tsubLeaderReward\tleaderReward\n"
                                           "30005_7001_2\t1\t10000_1002_500\t\n"
                                           "30005_7001_2\t2\t10000_1002_500\t10000_1001_9|40000_8_1\n"
                                           "\t3\t\t\n"
                                           "|\t4\t_\t||\n");
    std::unique_ptr<TableRecords> records = MakeTableRecords("CityConfig.txt");
    // MakeTableRecords knows "CityConfig.txt", so the result is used without a null check.
    ASSERT_TRUE(records->initRes());
    // An empty leader cell moves the vice-leader's reward to entry 0.
    EXPECT_EQ(records->record(1).back(), "rewardInfo=(1,1002,500) (3,7001,2)");
    // Leader entries come first, then the vice-leader's, then the members', all in one list.
    EXPECT_EQ(records->record(2).back(), "rewardInfo=(1,1001,9) (4,8,1) (1,1002,500) (3,7001,2)");
    // Three empty cells leave nothing after "=".
    EXPECT_EQ(records->record(3).back(), "rewardInfo=");
    // "|", "_" and "||" make no entries here, as in kNoEntries.
    EXPECT_EQ(records->record(4).back(), "rewardInfo=");
}

TEST(RuleCells, ListLikeTextStaysVerbatim)
{
    // List-shaped text, blanks and non-ASCII bytes must come back byte for byte.
    const std::vector<CellCase> verbatim = {
        {"1_2|3_4", "1_2|3_4"}, {"||", "||"}, {" a b ", " a b "}, {"掉落_1", "掉落_1"}};
    for (const char* column : {"monsterIds", "countWeight", "dropItems", "bossDropItems", "monsterLevel"}) {
        expectCells("MapConfig.txt", "id", column, column, verbatim);
    }
    for (const char* column : {"containItem", "levelUpCost", "luckyValueStr"}) {
        expectCells("ItemConfig.txt", "id", column, column, verbatim);
    }
    for (const char* column : {"maxMainAttr", "minMainAttr", "attrValue"}) {
        expectCells("EquipConfig.txt", "id", column, column, verbatim);
    }
    expectCells("SuitAttrConfig.txt", "id", "suitEffectId", "suitEffectId", verbatim);
    expectCells("TurnTableRankRewardConfig.txt", "id", "reward", "reward", verbatim);
}

// Numbers: the reader's atoi rule, clamped; isPay is any non-zero number.
TEST(RuleCells, NumbersAndFlags)
{
    // Leading blanks are skipped, digits are read up to the first non-digit, text without digits
    // reads 0, and values beyond int clamp to its ends.
    expectCells("VipConfig.txt", "id", "payRmb", "payRmb",
                {{"12abc", "12"},
                 {" -7", "-7"},
                 {"abc", "0"},
                 {"", "0"},
                 {"99999999999", "2147483647"},
                 {"-99999999999", "-2147483648"}});
    // "true" reads as the number 0, so the flag is false: only the numeric value counts.
    expectCells("FestivalInfoConfig.txt", "id", "isPay", "isPay",
                {{"2", "true"}, {"-1", "true"}, {"", "false"}, {"0", "false"}, {"true", "false"}});
}

TEST(RuleCells, AllianceKeyWidensWithItsSign)
{
    TempTables tables;
    // The header spells "signSivler" just as the table's field does. The keys are -1 and a value
    // beyond int.
    tables.writePackaged("AllianceConfig.txt", "id\tsignSivler\tsignConversion\n-1\t5\t6\n99999999999\t7\t8\n");
    std::unique_ptr<TableRecords> records = MakeTableRecords("AllianceConfig.txt");
    ASSERT_TRUE(records->initRes());
    EXPECT_EQ(records->record(-1), (std::vector<std::string>{"id=-1", "signSivler=5", "signConversion=6"}));
    // 4294967295 is -1 read as unsigned 32-bit. Finding nothing there shows that -1 widened to
    // int64 with its sign kept.
    EXPECT_TRUE(records->record(4294967295LL).empty());
    // 99999999999 clamps to INT_MAX before it is widened to int64.
    EXPECT_EQ(records->record(2147483647).front(), "id=2147483647");
}
