// The lookups with rules beyond a keyed search: grouped lists, positions, stages, copies,
// counts and exact-key prices.
#include "Common/ResActivity.h"
#include "Common/ResBattleParmeter.h"
#include "Common/ResBuyCost.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResPet.h"
#include "Common/ResPlayerUpLevel.h"
#include "Common/ResProduct.h"
#include "Common/ResSecJob.h"
#include "Common/ResSignContinously.h"
#include "Common/ResSkill.h"
#include "Common/ResVIP.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Ids = std::vector<int>;

// Types interleaved in the file: each type keeps its own rows in file order.
TEST(RuleLookups, ActivityStepsByType)
{
    TempTables tables;
    // Type 5 has ids 51, 52 and 51 again, and type 8 has id 82 twice. Repeated ids are kept as
    // separate steps.
    tables.writePackaged("ActivityRewardsConfig.txt", "type\tid\tlimit\tprice\trewardInfo\n"
                                                      "5\t51\t3\t0\t\n"
                                                      "8\t81\t0\t10\t\n"
                                                      "5\t52\t3\t0\t\n"
                                                      "8\t82\t2\t20\t10000_1001_5\n"
                                                      "1\t11\t10\t0\t\n"
                                                      "8\t82\t2\t30\t\n"
                                                      "8\t84\t5\t40\t\n"
                                                      "5\t51\t4\t0\t\n");
    CResActivity activity;
    ASSERT_TRUE(activity.initRes());
    // Counts are rows per type, repeats included, so type 5 has 3 and type 8 has 4. An absent type
    // counts 0.
    EXPECT_EQ(activity.getActivityCount(5), 3);
    EXPECT_EQ(activity.getActivityCount(8), 4);
    EXPECT_EQ(activity.getActivityCount(3), 0);

    Ids order;
    // The index walks type 8's rows in file order, so prices come out as 10, 20, 30, 40.
    for (int i = 0; i < activity.getActivityCount(8); ++i) {
        order.push_back(activity.getActivityInforByIndex(8, i)->price);
    }
    EXPECT_EQ(order, (Ids{10, 20, 30, 40}));
    // A negative index, an index equal to the count, an absent type and INT_MAX all give nullptr.
    EXPECT_EQ(activity.getActivityInforByIndex(1, -1), nullptr);
    EXPECT_EQ(activity.getActivityInforByIndex(1, 1), nullptr);
    EXPECT_EQ(activity.getActivityInforByIndex(3, 0), nullptr);
    EXPECT_EQ(activity.getActivityInforByIndex(8, INT_MAX), nullptr);

    // The last step with the limit, the first with the id.
    EXPECT_EQ(activity.getActivityInforByLimit(5, 3), 52);
    // No step has limit 9, and type 3 has no steps; both give 0.
    EXPECT_EQ(activity.getActivityInforByLimit(5, 9), 0);
    EXPECT_EQ(activity.getActivityInforByLimit(3, 0), 0);
    ASSERT_NE(activity.getActivityInforById(8, 82), nullptr);
    // Id 82 has prices 20 and 30; the first row wins, along with its one reward.
    EXPECT_EQ(activity.getActivityInforById(8, 82)->price, 20);
    EXPECT_EQ(activity.getActivityInforById(8, 82)->rewardInfo.size(), 1u);
    // The first row for id 51 has limit 3; the later row with limit 4 is not returned.
    EXPECT_EQ(activity.getActivityInforById(5, 51)->limit, 3);
    // Id 81 exists only under type 8.
    EXPECT_EQ(activity.getActivityInforById(5, 81), nullptr);
    EXPECT_EQ(activity.getActivityInforById(3, 1), nullptr);

    // Limits 0, 2, 2, 5.
    EXPECT_EQ(activity.getActivityCountByLimit(8, 2), 3);
    // Counts steps whose limit is at most the given value: -1 is below all of them and INT_MAX
    // covers all 4.
    EXPECT_EQ(activity.getActivityCountByLimit(8, -1), 0);
    EXPECT_EQ(activity.getActivityCountByLimit(8, INT_MAX), 4);
    EXPECT_EQ(activity.getActivityCountByLimit(3, INT_MAX), 0);
}

TEST(RuleLookups, FestivalRewardStepsByFestival)
{
    TempTables tables;
    // Rows group by itemid, not id. Item 7 holds ids 1, 2, 2 with limits 100, 200, 300.
    tables.writePackaged("FestivalRewardConfig.txt", "id\titemid\tlimit\trewardInfo\n"
                                                     "1\t7\t100\t\n"
                                                     "1\t9\t50\t\n"
                                                     "2\t7\t200\t\n"
                                                     "2\t7\t300\t\n");
    CResFestivalRewardConfig festivals;
    ASSERT_TRUE(festivals.initRes());
    EXPECT_EQ(festivals.getFestivalRewardByIdCount(7), 3);
    EXPECT_EQ(festivals.getFestivalRewardByIdCount(9), 1);
    EXPECT_EQ(festivals.getFestivalRewardByIdCount(0), 0);
    // Index 1 is the second item-7 row in file order.
    EXPECT_EQ(festivals.getFestivalInforByIndex(7, 1)->limit, 200);
    EXPECT_EQ(festivals.getFestivalInforByIndex(7, 3), nullptr);
    EXPECT_EQ(festivals.getFestivalInforByIndex(7, -1), nullptr);
    // The first item-7 row with id 2 is returned, limit 200, not the later 300.
    EXPECT_EQ(festivals.getFestivalInforById(7, 2)->limit, 200);
    EXPECT_EQ(festivals.getFestivalInforById(9, 1)->itemid, 9);
    // Id 2 exists, but only under item 7.
    EXPECT_EQ(festivals.getFestivalInforById(9, 2), nullptr);
}

TEST(RuleLookups, ProductsByPositionInAscendingProductId)
{
    TempTables tables;
    // Positions follow ascending productId (2, 5, 9), not file order, so position 0 is the row
    // with id 2.
    tables.writePackaged("PayProductConfig.txt", "id\tproductId\tgold\n1\t5\t50\n2\t2\t20\n3\t9\t90\n");
    CResProduct products;
    ASSERT_TRUE(products.initRes());
    EXPECT_EQ(products.getProductCount(), 3);
    ASSERT_NE(products.getInfoFromId(0), nullptr);
    EXPECT_EQ(products.getInfoFromId(0)->productId, 2);
    EXPECT_EQ(products.getInfoFromId(0)->id, 2);
    EXPECT_EQ(products.getInfoFromId(2)->productId, 9);
    // A position equal to the count, or any negative one, gives nullptr.
    EXPECT_EQ(products.getInfoFromId(3), nullptr);
    EXPECT_EQ(products.getInfoFromId(-1), nullptr);
    EXPECT_EQ(products.getInfoFromId(INT_MIN), nullptr);
    // An exact productId lookup: productId 5 gives gold 50, and 1 matches no row.
    EXPECT_EQ(products.getInfoFromProductId(5)->gold, 50);
    EXPECT_EQ(products.getInfoFromProductId(1), nullptr);
}

// One vector, owned by the table, overwritten by each call and left alone by a reload.
TEST(RuleLookups, SecondJobIdsByStage)
{
    TempTables tables;
    tables.writePackaged("SecondaryJobConfig.txt", "id\tstage\n11\t2\n5\t2\n7\t3\n");
    CResSecJob jobs;
    ASSERT_TRUE(jobs.initRes());
    // The ids come back sorted ascending (5, 11), although the file lists 11 first.
    std::vector<int>& stage2 = jobs.getSecJobId(2);
    EXPECT_EQ(stage2, (Ids{5, 11}));
    std::vector<int>& stage3 = jobs.getSecJobId(3);
    // Both calls return the same vector, so the stage-3 call replaced the stage-2 contents.
    EXPECT_EQ(&stage3, &stage2);
    EXPECT_EQ(stage2, (Ids{7}));
    // Reloading the table does not touch the vector: it still holds the last call's result.
    ASSERT_TRUE(jobs.initRes());
    EXPECT_EQ(stage2, (Ids{7}));
    // An unknown stage gives an empty list, which also empties the shared vector.
    EXPECT_TRUE(jobs.getSecJobId(9).empty());
}

TEST(RuleLookups, SkillListIsACopy)
{
    TempTables tables;
    tables.writePackaged("SkillViewConfig.txt", "baseId\tname\n3\tA\n4\tB\n");
    CResSkill skills;
    ASSERT_TRUE(skills.initRes());
    // The list is returned by value, so renaming, erasing or adding entries in the copy leaves the
    // table unchanged.
    std::map<int, Skill_Info> list = skills.getSkillMapList();
    ASSERT_EQ(list.size(), 2u);
    list[3].name = "changed";
    list.erase(4);
    list[5] = Skill_Info();
    EXPECT_EQ(skills.getSkillInfo(3)->name, "A");
    EXPECT_NE(skills.getSkillInfo(4), nullptr);
    EXPECT_EQ(skills.getSkillInfo(5), nullptr);
    EXPECT_EQ(skills.getSkillMapList().size(), 2u);
}

TEST(RuleLookups, ExactKeysOnly)
{
    TempTables tables;
    tables.writePackaged("BattleParameterConfig.txt", "id\tparryRate\n10\t5\n20\t6\n");
    tables.writePackaged("BuyCostConfig.txt",
                         "id\tfastBattlecost\tbuyBossCost\tbuyCouponCost\n1\t10\t20\t1\n2\t15\t25\t2\n");
    tables.writePackaged("VipConfig.txt", "id\tbuySilverCount\tbuyCouponCount\tpayRmb\tencouraged\tbackpackExpansion\n"
                                          "0\t1\t2\t3\t4\t5\n"
                                          "1\t11\t12\t13\t14\t15\n");
    CResBattleParmeter battle;
    CResBuyCost costs;
    CResVIP vip;
    ASSERT_TRUE(battle.initRes());
    ASSERT_TRUE(costs.initRes());
    ASSERT_TRUE(vip.initRes());

    EXPECT_EQ(battle.getBattleParInfo(20)->parryRate, 6);
    // Keys 10 and 20 only: 15 and 21 find nothing, with no nearest-key fallback.
    EXPECT_EQ(battle.getBattleParInfo(15), nullptr);
    EXPECT_EQ(battle.getBattleParInfo(21), nullptr);

    // Past the last row the prices are 0, not the last row's.
    EXPECT_EQ(costs.getFastBattlecostCount(2), 15);
    EXPECT_EQ(costs.getBuyBossCostCount(2), 25);
    // Key 3 is past the last row and key 0 is before the first; both give 0.
    EXPECT_EQ(costs.getFastBattlecostCount(3), 0);
    EXPECT_EQ(costs.getBuyBossCostCount(3), 0);
    EXPECT_EQ(costs.getFastBattlecostCount(0), 0);
    EXPECT_EQ(costs.getBuyCostInfor(INT_MAX), nullptr);

    EXPECT_EQ(vip.getVipLevelCount(), 2);
    EXPECT_EQ(vip.getBuySilverCount(1), 11);
    // getBuyPrizeCount reads the buyCouponCount column, 12 for level 1.
    EXPECT_EQ(vip.getBuyPrizeCount(1), 12);
    EXPECT_EQ(vip.getPayRmb(1), 13);
    EXPECT_EQ(vip.getEncouraged(1), 14);
    EXPECT_EQ(vip.getBackpackExpansion(1), 15);
    EXPECT_EQ(vip.getVipInfor(2), nullptr);
    // Levels past the end, negative levels and INT_MIN give 0 from every getter.
    for (int level : {2, -1, INT_MIN}) {
        EXPECT_EQ(vip.getBuySilverCount(level), 0);
        EXPECT_EQ(vip.getBuyPrizeCount(level), 0);
        EXPECT_EQ(vip.getPayRmb(level), 0);
        EXPECT_EQ(vip.getEncouraged(level), 0);
        EXPECT_EQ(vip.getBackpackExpansion(level), 0);
    }
}

TEST(RuleLookups, CountsCountDistinctKeys)
{
    TempTables tables;
    std::string levels = "id\texp\n";
    for (int level = 1; level <= 80; ++level) {
        levels += std::to_string(level) + "\t" + std::to_string(level * 100) + "\n";
    }
    // Levels 1 to 80 plus a repeated 80 row; the repeat adds no level.
    tables.writePackaged("PlayerUpLevelConfig.txt", levels + "80\t1\n");
    tables.writePackaged("PetConfig.txt", "id\tname\n1\tA\n1\tB\n2\tC\n");
    tables.writePackaged("SevenSignConfig.txt", "id\trewardInfo\n1\t10000_1001_5\n2\t10000_1001_6\n2\t10000_1001_7\n");
    CResPlayerUpLevel upLevel;
    CResPet pets;
    CResSignContinously sign;
    ASSERT_TRUE(upLevel.initRes());
    ASSERT_TRUE(pets.initRes());
    ASSERT_TRUE(sign.initRes());
    // Keys 1 to 80 give 81. With no rows the next test gets 1.
    EXPECT_EQ(upLevel.getMaxLevel(), 81);
    EXPECT_EQ(pets.getPetmapSize(), 2);
    // Pet 1 appears twice; the later row replaces the earlier (B), and the size counts distinct
    // ids.
    EXPECT_EQ(pets.getPetInfo(1)->name, "B");
    EXPECT_EQ(sign.getSignCount(), 2);
    ASSERT_NE(sign.getRewardInfor(2), nullptr);
    ASSERT_EQ(sign.getRewardInfor(2)->size(), 1u);
    // The second row for sign id 2 replaces the first, so its one reward has count 7.
    EXPECT_EQ(sign.getRewardInfor(2)->front().count, 7);
    EXPECT_EQ(sign.getRewardInfor(3), nullptr);
}

TEST(RuleLookups, NoLevelsGiveMaxLevelOne)
{
    TempTables tables;
    CResPlayerUpLevel upLevel;
    // With no file, initRes fails and getMaxLevel still answers 1.
    EXPECT_FALSE(upLevel.initRes());
    EXPECT_EQ(upLevel.getMaxLevel(), 1);
    tables.writePackaged("PlayerUpLevelConfig.txt", "id\texp\n");
    // A header with no rows loads, and the level stays 1.
    EXPECT_TRUE(upLevel.initRes());
    EXPECT_EQ(upLevel.getMaxLevel(), 1);
}
