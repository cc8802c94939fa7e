#include "Common/ResCommonFunc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

struct Case {
    const char* cell;
    const char* records;
};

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
        std::vector<REWARD_INFOR_D> output(3);
        parserFestivalInforFromResource(c.cell, output);
        EXPECT_EQ(show(output), c.records) << c.cell;
    }
}
