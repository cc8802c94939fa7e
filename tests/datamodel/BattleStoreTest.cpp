/*
 * Checks the battle store as a bounded queue of battle records, plus its settings map and offline
 * result. Records are tagged by round count so the survivors of a trim can be listed. The role
 * name shows that a record's data reaches the front intact.
 */
#include "BattleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records told apart by their round count.
BattleInfo battle(int tag)
{
    BattleInfo info;
    // Type cycles through 0, 1 and 2 and the name carries the tag, so a mix-up between records
    // would show.
    info.set_battletype(tag % 3);
    info.set_battleround(tag);
    info.mutable_battledata()->add_roleinfo()->set_name("角色" + std::to_string(tag));
    return info;
}

std::vector<int> rounds(const BattleData& store)
{
    std::vector<int> tags;
    for (const BattleInfo& info : store.getAllBattleInfo()) {
        tags.push_back(info.battleround());
    }
    return tags;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> tags;
    for (int t = first; t <= last; ++t) {
        tags.push_back(t);
    }
    return tags;
}

} // namespace

TEST(BattleStore, BurstsKeepTheNewestOldestFirst)
{
    // Trace from the rows: nine pushes keep all nine; the tenth trims to the newest five, 6 to 10;
    // pushes 11 to 14 only grow the queue; the fifteenth trims again to 11 to 15.
    const struct {
        int pushes;
        std::vector<int> left;
    } cases[] = {
        {9, range(1, 9)},   {10, range(6, 10)},  {12, range(6, 12)},
        {14, range(6, 14)}, {15, range(11, 15)}, // the second trim
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pushes);
        BattleData store;
        for (int tag = 1; tag <= c.pushes; ++tag) {
            store.pushBattleInfo(battle(tag));
            // After every push the size stays below kQueueLimit.
            ASSERT_LT(store.battleInfoSize(), BattleData::kQueueLimit);
            ASSERT_EQ(store.getAllBattleInfo().back().battleround(), tag) << "the newest survives its push";
        }
        EXPECT_EQ(rounds(store), c.left);
        ASSERT_NE(store.frontBattleInfo(), nullptr);
        EXPECT_EQ(store.frontBattleInfo()->battleround(), c.left.front());
        EXPECT_EQ(store.frontBattleInfo()->battledata().roleinfo(0).name(), "角色" + std::to_string(c.left.front()));
    }
}

TEST(BattleStore, FrontAndPopConsumeOldestFirst)
{
    BattleData store;
    store.pushBattleInfo(battle(1));
    store.pushBattleInfo(battle(2));
    // Pop drops the oldest, so the front moves to round 2.
    store.popBattleInfo();
    ASSERT_NE(store.frontBattleInfo(), nullptr);
    EXPECT_EQ(store.frontBattleInfo()->battleround(), 2);
    store.popBattleInfo();
    EXPECT_EQ(store.battleInfoSize(), 0);

    // Empty queue: no record, and popping does nothing.
    EXPECT_EQ(store.frontBattleInfo(), nullptr);
    // Popping an empty queue leaves the size at 0.
    store.popBattleInfo();
    EXPECT_EQ(store.battleInfoSize(), 0);
    store.clearBattleInfo();
    EXPECT_TRUE(store.getAllBattleInfo().empty());

    store.pushBattleInfo(battle(3));
    store.pushBattleInfo(battle(4));
    store.clearBattleInfo();
    EXPECT_EQ(store.battleInfoSize(), 0);
    EXPECT_EQ(store.frontBattleInfo(), nullptr);
}

TEST(BattleStore, SettingsMapEachValueToItself)
{
    BattleData store;
    store.setBattleSetUp(3);
    // A repeated value adds no second entry, and each key maps to itself.
    store.setBattleSetUp(3);
    store.setBattleSetUp(1);
    EXPECT_EQ(*store.getBattleSetUp(), (std::map<int, int>{{1, 1}, {3, 3}}));
    store.clearBattleSetUp();
    EXPECT_TRUE(store.getBattleSetUp()->empty());
}

TEST(BattleStore, OfflineResultIsACopyAndClearEmptiesEverything)
{
    BattleData store;
    EXPECT_FALSE(store.getBattleOfflineData()->has_mapid());
    PushOfflineResult result;
    result.set_mapid(12);
    result.set_usetime(3600);
    result.set_wintimes(40);
    result.set_losetimes(2);
    result.set_fromlevel(10);
    store.setBattleOfflineData(result);
    // Changing the local message afterwards does not reach the store, so setBattleOfflineData
    // keeps its own copy.
    result.set_mapid(99);
    EXPECT_EQ(store.getBattleOfflineData()->mapid(), 12);
    EXPECT_EQ(store.getBattleOfflineData()->fromlevel(), 10);
    EXPECT_FALSE(store.getBattleOfflineData()->has_uptolevel());

    store.pushBattleInfo(battle(1));
    store.setBattleSetUp(2);
    // One call resets the queue, the settings and the offline result together.
    store.clear();
    EXPECT_EQ(store.battleInfoSize(), 0);
    EXPECT_TRUE(store.getBattleSetUp()->empty());
    // The next account must not see this account's offline report.
    EXPECT_FALSE(store.getBattleOfflineData()->has_mapid());
    EXPECT_EQ(store.getBattleOfflineData()->ByteSizeLong(), 0u);
}
