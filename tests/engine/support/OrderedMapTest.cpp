#include "support/data_support/CCOrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::CCOrderedMap;

namespace {

std::vector<std::string> keys(CCOrderedMap<std::string, int>& m)
{
    std::vector<std::string> out;
    m.forEach([&](const std::string& k, int&) { out.push_back(k); });
    return out;
}

TEST(OrderedMap, WalksInInsertionOrderAndReinsertedKeyGoesToEnd)
{
    CCOrderedMap<std::string, int> m;
    m.insert("a", 1);
    m.insert("b", 2);
    m.insert("c", 3);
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
            m.insert(3, 30);
        }
    });
    // 2 was erased by the inner walk; 3 was appended behind the live tail and is seen.
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_NE(m.find(3), nullptr);
}

} // namespace
