// The tables' sorted map against the std::map it stands in for: rows assigned one by one in file
// order (a later row of a key replaces the earlier) must leave the same entries in the same order,
// and a lookup must answer as the std::map's does.
#include "Common/ResTableMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ResTableMapTestRows = std::vector<std::pair<int, std::string>>;

// The rows as the tables stored them before: assigned one by one.
std::map<int, std::string> resTableMapTestAssigned(const ResTableMapTestRows& rows)
{
    std::map<int, std::string> map;
    for (const auto& [key, value] : rows) {
        map[key] = value;
    }
    return map;
}

ResTableMap<int, std::string> resTableMapTestBuilt(ResTableMapTestRows rows)
{
    ResTableMap<int, std::string> table;
    table.assign(std::move(rows));
    return table;
}

// Every entry, in iteration order, and the lookups of every key, its neighbours (absent keys
// between present ones) and the ends of the int range.
void resTableMapTestExpectSame(const ResTableMap<int, std::string>& table, const std::map<int, std::string>& map)
{
    ASSERT_EQ(table.size(), map.size());
    EXPECT_EQ(table.empty(), map.empty());
    EXPECT_EQ(table.toMap(), map);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), map.begin(), map.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    EXPECT_TRUE(std::equal(table.rbegin(), table.rend(), map.rbegin(), map.rend(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    std::vector<int> probes = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    for (const auto& entry : map) {
        for (int step : {-2, -1, 0, 1, 2}) {
            const int64_t key = int64_t{entry.first} + step;
            if (key >= INT_MIN && key <= INT_MAX) {
                probes.push_back(static_cast<int>(key));
            }
        }
    }
    for (int key : probes) {
        const auto expected = map.find(key);
        const auto found = table.find(key);
        EXPECT_EQ(table.count(key), map.count(key)) << key;
        if (expected == map.end()) {
            EXPECT_EQ(found, table.end()) << key;
            EXPECT_THROW(table.at(key), std::out_of_range) << key;
            continue;
        }
        ASSERT_NE(found, table.end()) << key;
        EXPECT_EQ(found->first, key);
        EXPECT_EQ(found->second, expected->second) << key;
        EXPECT_EQ(&table.at(key), &found->second) << key;
    }
}

} // namespace

TEST(ResTableMap, RowsInFileOrderLandAsAssignedOneByOne)
{
    const ResTableMapTestRows cases[] = {
        {},
        {{5, "only"}},
        {{1, "a"}, {2, "b"}, {7, "c"}},
        {{9, "a"}, {3, "b"}, {12, "c"}, {3, "d"}},
        {{4, "first"}, {4, "second"}, {4, "third"}},
        {{2, "x"}, {1, "y"}, {2, "z"}, {1, "w"}, {0, "v"}},
        // Ascending, then one key repeated as the last row: not ascending any more.
        {{1, "a"}, {2, "b"}, {3, "c"}, {3, "d"}},
        {{INT_MAX, "top"}, {INT_MIN, "bottom"}, {0, "zero"}, {INT_MAX, "top again"}},
        {{-5, "minus"}, {-7, "more minus"}, {-5, "minus again"}},
    };
    for (const ResTableMapTestRows& rows : cases) {
        SCOPED_TRACE(testing::PrintToString(rows));
        resTableMapTestExpectSame(resTableMapTestBuilt(rows), resTableMapTestAssigned(rows));
    }
}

// Long runs of one key among others (more than a small sort sorts by insertion), in random
// order: the last row of each key wins wherever it stands.
TEST(ResTableMap, ManyRepeatsOfEachKeyKeepTheLastRow)
{
    std::mt19937 random(79);
    for (int round = 0; round < 50; ++round) {
        ResTableMapTestRows rows;
        const int keys = 1 + static_cast<int>(random() % 6);
        const int count = static_cast<int>(random() % 200);
        for (int i = 0; i < count; ++i) {
            rows.emplace_back(static_cast<int>(random() % static_cast<unsigned>(keys)) * 3 - 4,
                              "row " + std::to_string(i));
        }
        SCOPED_TRACE(round);
        resTableMapTestExpectSame(resTableMapTestBuilt(rows), resTableMapTestAssigned(rows));
    }
}

// Records are moved, not copied, and a second assign replaces every entry.
TEST(ResTableMap, AssignAgainReplacesEverything)
{
    ResTableMap<int, std::string> table = resTableMapTestBuilt({{3, "old three"}, {8, "old eight"}});
    const std::string longText(100, 'q');
    table.assign({{8, longText}, {1, "one"}});
    resTableMapTestExpectSame(table, {{1, "one"}, {8, longText}});
    table.clear();
    resTableMapTestExpectSame(table, {});
    EXPECT_EQ(table.find(8), table.end());
}

// Wide keys (the guild table's) keep their full range.
TEST(ResTableMap, SixtyFourBitKeys)
{
    ResTableMap<int64_t, int> table;
    table.assign({{INT64_MAX, 1}, {INT64_MIN, 2}, {int64_t{1} << 40, 3}, {INT64_MAX, 4}});
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.begin()->first, INT64_MIN);
    EXPECT_EQ(table.at(INT64_MAX), 4);
    EXPECT_EQ(table.at(int64_t{1} << 40), 3);
    EXPECT_EQ(table.count(int64_t{1} << 32), 0u);
    EXPECT_EQ(table.find(0), table.end());
}

// Room reserved for rows that did not come (blank lines, repeated keys) is given back.
TEST(ResTableMap, RoomForRowsThatDidNotComeIsGivenBack)
{
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated);
        ResTableMapTestRows rows;
        rows.reserve(100000);
        for (int i = 0; i < (repeated ? 1000 : 3); ++i) {
            rows.emplace_back(repeated ? 4 + i % 2 : i, std::to_string(i));
        }
        const std::map<int, std::string> expected = resTableMapTestAssigned(rows);
        ResTableMap<int, std::string> table = resTableMapTestBuilt(std::move(rows));
        resTableMapTestExpectSame(table, expected);
        EXPECT_LE(table.capacity(), 2 * table.size());
    }
}
