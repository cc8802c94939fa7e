/*
 * Tests CCOrderedMap, a keyed map whose forEach walks entries in insertion order. It covers
 * duplicate inserts, moving an erased and reinserted key to the end, and erasing or inserting from
 * inside walks, nested ones included. A long randomized run is checked against a plain list plus
 * unordered_map. keys() gathers a walk's key order for comparison.
 */
#include "support/data_support/CCOrderedMap.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using engine::CCOrderedMap;

namespace {

std::vector<std::string> keys(CCOrderedMap<std::string, int>& m)
{
    std::vector<std::string> out;
    // The value parameter is unused; only the key order is gathered.
    m.forEach([&](const std::string& k, int&) { out.push_back(k); });
    return out;
}

TEST(OrderedMap, WalksInInsertionOrderAndReinsertedKeyGoesToEnd)
{
    CCOrderedMap<std::string, int> m;
    m.insert("a", 1);
    m.insert("b", 2);
    m.insert("c", 3);
    // Inserting a key that is present reports false and keeps the old value 1.
    EXPECT_FALSE(m.insert("a", 9).second);
    EXPECT_EQ(*m.find("a"), 1);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"a", "b", "c"}));

    EXPECT_TRUE(m.erase("a"));
    EXPECT_FALSE(m.erase("a"));
    m.insert("a", 4);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m.find("zz"), nullptr);
}

TEST(OrderedMap, ErasingDuringWalkIsSafe)
{
    // Erase the visited entry, the next one, and everything, from inside walks.
    CCOrderedMap<std::string, int> m;
    for (const char* k : {"a", "b", "c", "d"}) {
        m.insert(k, 0);
    }
    std::vector<std::string> seen;
    // Erasing b from inside a's callback means b is never visited. Clearing at c ends the walk
    // before d.
    m.forEach([&](const std::string& k, int&) {
        seen.push_back(k);
        if (k == "a") {
            m.erase("a");
            m.erase("b");
        }
        if (k == "c") {
            m.clear();
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(m.empty());
    // The map cleared during the walk takes new entries normally.
    m.insert("e", 1);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"e"}));
}

TEST(OrderedMap, NestedWalksAndAppendDuringWalk)
{
    CCOrderedMap<int, int> m;
    m.insert(1, 10);
    m.insert(2, 20);
    int visits = 0;
    m.forEach([&](const int& k, int&) {
        ++visits;
        if (k == 1) {
            m.forEach([&](const int& inner, int&) {
                if (inner == 2) {
                    m.erase(2);
                }
            });
            // The insert happens inside the outer walk, after the inner walk has erased 2.
            m.insert(3, 30);
        }
    });
    // 2 was erased by the inner walk; 3 was appended behind the live tail and is seen.
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_NE(m.find(3), nullptr);
}

// Many inserts and erases (with collisions and wrapped probe runs) against a plain model
// of the same table: a key list in order plus a hash map.
TEST(OrderedMap, AgreesWithAModelUnderChurn)
{
    CCOrderedMap<long, long> m;
    std::list<long> order;
    std::unordered_map<long, long> values;
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        // One of 512 keys, each a multiple of 4096, so the keys range from 0 to 2093056.
        const long key = static_cast<long>(rng() % 512) * 4096; // shared low bits
        // About one step in three erases; the rest insert, and an insert of a key already present
        // must report false.
        if (rng() % 3 == 0) {
            EXPECT_EQ(m.erase(key), values.erase(key) == 1);
            order.remove(key);
        } else {
            const bool fresh = values.emplace(key, step).second;
            EXPECT_EQ(m.insert(key, step).second, fresh);
            if (fresh) {
                order.push_back(key);
            }
        }
        // Every 1000 steps the walk order and each value must match the model.
        if (step % 1000 == 0) {
            std::vector<long> walked;
            m.forEach([&](const long& k, long& v) {
                walked.push_back(k);
                EXPECT_EQ(v, values[k]);
            });
            EXPECT_EQ(walked, std::vector<long>(order.begin(), order.end()));
        }
    }
    ASSERT_EQ(m.size(), values.size());
    for (const auto& kv : values) {
        ASSERT_NE(m.find(kv.first), nullptr);
        EXPECT_EQ(*m.find(kv.first), kv.second);
    }
    // Every key is a multiple of 4096, so no odd key can be present.
    for (long k = 1; k < 512; k += 2) {
        EXPECT_FALSE(m.contains(k));
    }
}

} // namespace
