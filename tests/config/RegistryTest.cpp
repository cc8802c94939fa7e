// The registry over the sample table set: one load, its order-free failures and its accessors.
#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "SampleSet.h"
#include "StoreTables.h"
#include "TempTables.h"
#include "pb/rules/RegistryLookups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Registry, LoadsTheWholeSampleSet)
{
    TempTables tables;
    WriteSampleSet(tables);
    CResourceControl registry;
    EXPECT_FALSE(registry.isLoaded());
    registry.loadResource();
    EXPECT_TRUE(registry.isLoaded());

    // The byte-order mark hides no column, the trailing blank line replaces no level.
    ASSERT_NE(registry.getResItem()->getItem(9001), nullptr);
    EXPECT_EQ(registry.getResItem()->getItem(9001)->name, "普通碎片");
    EXPECT_EQ(registry.getResItem()->getItem(7001)->containItem, "30000_9001_2|30000_9002_1");
    ASSERT_NE(registry.getResVIP()->getVipInfor(0), nullptr);
    EXPECT_EQ(registry.getResVIP()->getVipInfor(0)->bossCount, 5);
    EXPECT_EQ(registry.getResVIP()->getVipInfor(15)->bossCount, 20);
    EXPECT_EQ(registry.getResEquipment()->getEquitment(7)->suitSameName, 2);
    EXPECT_EQ(registry.getResDirtyWords()->getWordsCount(), 3);
    EXPECT_EQ(registry.getResRandName()->getNameCount(), 6);
    EXPECT_EQ(registry.getResErrorCode()->convertToString(1001), "角色名已存在");
    EXPECT_EQ(registry.getResProduct()->getInfoFromId(0)->productId, 2);
    EXPECT_EQ(registry.getResSecJob()->getSecJobId(2).size(), 6u);
    EXPECT_NE(registry.getResGemstone()->getGemStoneInfo(5004), nullptr);
}

// A second load reads nothing, also after a first load that met a missing file.
TEST(Registry, LoadsOnlyOnce)
{
    TempTables tables;
    WriteSampleSet(tables, "ErrorCodeConfig.txt");
    CResourceControl registry;
    CResItem* items = registry.getResItem();
    CResErrorCodeConfig* errors = registry.getResErrorCode();
    EXPECT_EQ(items->getItem(9001), nullptr);
    registry.loadResource();
    EXPECT_EQ(registry.getResItem(), items);
    EXPECT_EQ(registry.getResErrorCode(), errors);
    EXPECT_EQ(errors->getCount(), 0);

    tables.writePackaged("ErrorCodeConfig.txt", "errorcode\tdescription\n5\tx\n");
    tables.writePackaged("ItemConfig.txt", "id\tname\n9001\tchanged\n");
    std::remove((tables.roots().res() + "configuration/VipConfig.txt").c_str());
    registry.loadResource();
    EXPECT_EQ(errors->getCount(), 0);
    EXPECT_EQ(items->getItem(9001)->name, "普通碎片");
    EXPECT_NE(registry.getResVIP()->getVipInfor(15), nullptr);
}

TEST(Registry, OneInstanceForTheGame)
{
    CResourceControl* first = CResourceControl::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CResourceControl::getInstance(), first);
    EXPECT_EQ(first->getResDirtyWords(), CResourceControl::getInstance()->getResDirtyWords());
}

// Without the word table the others load and no name of one- to three-byte characters is refused.
TEST(Registry, WithoutTheWordTable)
{
    TempTables tables;
    WriteSampleSet(tables, "DictionaryConfig.txt");
    CResourceControl registry;
    registry.loadResource();
    EXPECT_EQ(registry.getResDirtyWords()->getWordsCount(), 0);
    EXPECT_EQ(registry.getResTurnTableRank(), registry.getResTurnTableRank());
    EXPECT_NE(registry.getResItem()->getItem(9004), nullptr);
    EXPECT_NE(registry.getResErrorCode()->convertToString(1), "");

    CResourceControl::getInstance()->getResDirtyWords()->initRes();
    for (const char* name : {"坏词", "禁语", "ab", "a", "é", "一二三"}) {
        EXPECT_EQ(IsNameValid(name, 7), 0) << name;
    }
}

TEST(Registry, RewardNotationReadsTheItemTable)
{
    TempTables tables;
    WriteSampleSet(tables);
    CResourceControl registry;
    registry.loadResource();
    const RuleLookups lookups = RegistryRuleLookups(registry);
    const std::optional<RewardLine> line = readRewardNotation("30000_9002_5", lookups);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, (RewardLine{"获得 高级碎片*5", engine::ccMAGENTA}));
    EXPECT_EQ(readRewardNotation("30000_9999_5", lookups)->text, "");
}

// The equipment and props stores read the launch's registry without being told: once it has
// loaded, its rows are the stores' rows.
TEST(Registry, StoresReadTheLaunchRegistryOnceLoaded)
{
    TempTables tables;
    WriteSampleSet(tables);
    EXPECT_EQ(findItemRow(9001), nullptr);
    CResourceControl::getInstance()->loadResource();
    const ITEM_INFOR* item = findItemRow(9001);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "普通碎片");
    EXPECT_EQ(item, CResourceControl::getInstance()->getResItem()->getItem(9001));
    ASSERT_NE(findEquipRow(7), nullptr);
    EXPECT_EQ(findEquipRow(7)->suitSameName, 2);
    EXPECT_EQ(findEquipRow(7), CResourceControl::getInstance()->getResEquipment()->getEquitment(7));
    const SUITATTRINFO* suit = findSuitRow(8);
    ASSERT_NE(suit, nullptr);
    EXPECT_EQ(suit->equipmentName, "战神套装");
    EXPECT_EQ(suit, CResourceControl::getInstance()->getResSuitAttr()->getSuitAttrInforById(8));

    // A bound set replaces the registry, an empty one included.
    setStoreTables({});
    EXPECT_EQ(findItemRow(9001), nullptr);
    EXPECT_EQ(findSuitRow(8), nullptr);
}
