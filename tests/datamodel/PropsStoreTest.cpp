/*
 * Tests PropsData, the store of owned props: the order of its bag, its gem list, the operations
 * that change counts, count clamping, the queries and the gem info view. Each test fills the store
 * through copyFrom and then clears the recorded notifications. It acts on the store, then checks
 * the outcome in two ways. Bag order and prop state are rendered as id text by bagOf and describe
 * and compared with the expected text. The NOTIFY_PROPS_CHANGED events are checked in order
 * through the RecordingObserver.
 */
#include "ChineseTextView.h"
#include "NotifyRecorder.h"
#include "PropsData.h"
#include "StoreFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

using namespace storefixtures;
using testsupport::RecordingObserver;

namespace {

// Reads ids by index from 0 to bag_size() - 1, so the result keeps the store's own bag order, not
// id order.
std::vector<int64_t> bagOf(const PropsData& store)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < store.bag_size(); ++i) {
        ids.push_back(store.getByIndex_bag(i));
    }
    return ids;
}

// "bag=..  props=id:count/level,..", with the props among ids 1 to 40.
std::string describe(const PropsData& store)
{
    std::string props;
    // Only ids 1 to 40 are scanned, so a prop with a higher id, such as 77, never shows up here;
    // the tests check such ids with getByID instead.
    for (int64_t id = 1; id <= 40; ++id) {
        if (const PropsInfo* p = store.getByID(id)) {
            props += (props.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(p->count()) + "/" +
                     std::to_string(p->level());
        }
    }
    return "bag=" + joinIds(bagOf(store)) + " props=" + props;
}

// copyFrom takes a protobuf repeated field, so each record is copied into one.
google::protobuf::RepeatedPtrField<PropsInfo> repeatedProps(const std::vector<PropsInfo>& props)
{
    google::protobuf::RepeatedPtrField<PropsInfo> infos;
    for (const PropsInfo& p : props) {
        *infos.Add() = p;
    }
    return infos;
}

class PropsStore : public ::testing::Test {
protected:
    // Both notification types are recorded, so a stray equip event would break the exact event
    // lists the tests compare against.
    void SetUp() override { observer.listen({NOTIFY_PROPS_CHANGED, NOTIFY_EQUIP_CHANGED}); }

    void fill(const std::vector<PropsInfo>& props)
    {
        store.copyFrom(repeatedProps(props));
        // Clearing the log here keeps the notification sent by copyFrom itself out of each case's
        // event count.
        observer.log().clear();
    }

    std::vector<int> events() const { return observer.log().types(); }

    // Declared before store and observer, so it is built before them and destroyed after them.
    const LoadedStoreTables tables;
    PropsData store;
    RecordingObserver observer{"props"};
};

// bag and gems are the expected comma-joined ids, in order; "" means an empty list.
struct OrderCase {
    const char* name;
    std::vector<PropsInfo> props;
    const char* bag;
    const char* gems;
};

std::vector<PropsInfo> manyEqualLevels()
{
    // More than 16 equal keys: an unstable sort reorders them.
    std::vector<PropsInfo> props;
    for (int64_t id = 1; id <= 30; ++id) {
        props.push_back(prop(id, id % 3 == 0 ? kRed2 : kRed1, 1));
    }
    return props;
}

// Gives the order expected for manyEqualLevels(): first the ids not divisible by 3 in ascending
// order, then the multiples of 3, e.g. 1,2,4,5,...,29 followed by 3,6,...,30.
std::string manyEqualLevelsOrder()
{
    std::vector<int64_t> ids;
    for (int64_t id = 1; id <= 30; ++id) {
        if (id % 3 != 0) {
            ids.push_back(id);
        }
    }
    for (int64_t id = 3; id <= 30; id += 3) {
        ids.push_back(id);
    }
    return joinIds(ids);
}

} // namespace

TEST_F(PropsStore, BagOrderAndGemList)
{
    // Kept in a named string so the c_str() pointers placed in cases stay valid for the whole
    // loop.
    const std::string equalLevels = manyEqualLevelsOrder();
    const OrderCase cases[] = {
        {"types 0 to 12 in turn; a type outside and an item without a row leave",
         {prop(1, kHammer + 90, 1), prop(2, kOutOfRange, 1), prop(3, kNoItemRow, 1), prop(4, kHammer, 1),
          prop(5, kRed1, 1), prop(6, kFragmentA, 1), prop(7, kNormalA, 1), prop(8, kHammer + 10, 1)},
         "7,6,5,4,8,1",
         "5"},
        {"gems by colour, then the gemstone row's level (not the record's), equal levels by id",
         {prop(1, kRed3, 1, 1), prop(2, kGreen1Gem, 1, 1), prop(3, kRed1, 1, 9), prop(4, kRed1, 1, 1),
          prop(5, kRed2, 1, 2), prop(6, kGemChild0, 1)},
         "3,4,5,1,2",
         "3,4,5,1,2"},
        {"child types 3 and 4 follow 1 and 2",
         {prop(1, kGemChild4, 1), prop(2, kGemChild3, 1), prop(3, kGreen2Gem, 1), prop(4, kRed2, 1)},
         "4,3,2,1",
         "4,3,2,1"},
        {"a group whose child types are all 0 keeps ascending id",
         {prop(5, kFragmentB, 1), prop(2, kFragmentA, 1), prop(9, kFragmentB, 1)},
         "2,5,9",
         ""},
        {"a member of child type 0 leaves when another has child type 2",
         {prop(1, kFragmentA, 1), prop(2, kFragmentC, 1)},
         "2",
         ""},
        {"a gem of count 0 is owned but not listed; another prop of count 0 is",
         {prop(1, kRed1, 0), prop(2, kNormalA, 0), prop(3, kRed2, 1)},
         "2,3",
         "3"},
        {"equal levels in ascending id past the insertion-sort size", manyEqualLevels(), equalLevels.c_str(),
         equalLevels.c_str()},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case refills the store through copyFrom, so nothing from the previous case remains.
        fill(c.props);
        EXPECT_EQ(joinIds(bagOf(store)), c.bag);
        // The gem list is read only after saveGemList, which builds it from the current props.
        store.saveGemList();
        EXPECT_EQ(joinIds(store.getGemList()), c.gems);
        EXPECT_EQ(store.gem_size(), static_cast<int>(store.getGemList().size()));
        // Every input prop stays reachable by id, even one left out of the bag or the gem list,
        // such as kOutOfRange or a gem of count 0.
        for (const PropsInfo& p : c.props) {
            EXPECT_NE(store.getByID(p.id()), nullptr) << p.id();
        }
    }
}

namespace {

using Changes = std::map<int64_t, TOOLREWARD_CONSUME>;

// operation runs on the store filled with operationProps(); events is the number of
// NOTIFY_PROPS_CHANGED expected, and after is the describe() text expected.
struct PropsStoreOperationCase {
    const char* name;
    std::function<void(PropsData&)> operation;
    int events;
    const char* after;
};

// Bag: type 0 (1), type 1 (3), then the red gem (2) before the green one (4).
std::vector<PropsInfo> operationProps()
{
    return {prop(1, kNormalA, 5), prop(2, kRed1, 2, 1), prop(3, kFragmentA, 1), prop(4, kGreen2Gem, 3, 2)};
}

// Changes is a map keyed by id, so the changes are given to changeCountById in ascending id order.
void change(PropsData& store, Changes changes, bool add)
{
    store.changeCountById(changes, add);
}

} // namespace

TEST_F(PropsStore, Operations)
{
    const PropsStoreOperationCase cases[] = {
        {"copyFrom replaces; a second message of an id is ignored",
         [](PropsData& s) {
             // Only the first record of id 9 (count 1) is kept, so the result is 9:1/0, not 9:5/0.
             s.copyFrom(repeatedProps({prop(9, kHammer, 1), prop(9, kHammer, 5)}));
         },
         1, "bag=9 props=9:1/0"},
        {"copyFrom of nothing empties and sends nothing", [](PropsData& s) { s.copyFrom(repeatedProps({})); }, 0,
         "bag= props="},
        {"addByList adds to an owned stack, keeps its level, inserts a new one",
         [](PropsData& s) {
             PropsInfo more = prop(2, kRed1, 3, 7);
             more.set_status(4);
             // Id 2 goes from count 2 to 2 + 3 = 5 and keeps level 1 despite the record's level 7.
             // The new id 8 goes after 1 in the bag: 1,8,3,2,4.
             s.addByList({more, prop(8, kNormalB, 2)});
         },
         1, "bag=1,8,3,2,4 props=1:5/0,2:5/1,3:1/0,4:3/2,8:2/0"},
        {"addByList of an empty list still sends", [](PropsData& s) { s.addByList({}); }, 1,
         "bag=1,3,2,4 props=1:5/0,2:2/1,3:1/0,4:3/2"},
        {"an addition creates stacks, a gem with its gemstone level",
         [](PropsData& s) {
             // Id 10 is created with count 4 and level 3 from kRed3, and id 11 with count 1; id 1
             // goes from 5 to 5 + 2 = 7.
             change(s, {{10, {kRed3, 4, 0}}, {11, {kNormalA, 1, 0}}, {1, {0, 2, 0}}}, true);
         },
         1, "bag=1,11,3,2,10,4 props=1:7/0,2:2/1,3:1/0,4:3/2,10:4/3,11:1/0"},
        {"a consumption: a gem at 0 stays owned, other props at 0 or less go",
         [](PropsData& s) {
             // Traced: id 1 goes 5 - 5 = 0 and is removed; id 3 goes 1 - 10 = -9 and is removed.
             // Gem 2 goes 2 - 2 = 0 and stays as 2:0/1 but leaves the bag. Gem 4 goes 3 - 1 = 2.
             change(s, {{1, {0, 5, 0}}, {2, {0, 2, 0}}, {3, {0, 10, 0}}, {4, {0, 1, 0}}}, false);
         },
         1, "bag=4 props=2:0/1,4:2/2"},
        {"a consumption of ids not owned is passed over",
         [](PropsData& s) {
             // The unknown ids are skipped, yet one notification is still expected.
             change(s, {{77, {0, 3, 0}}, {78, {kRed1, 1, 0}}}, false);
         },
         1, "bag=1,3,2,4 props=1:5/0,2:2/1,3:1/0,4:3/2"},
        {"updateByID replaces in place without a re-sort", [](PropsData& s) { s.updateByID(3, prop(3, kHammer, 9)); },
         1, "bag=1,3,2,4 props=1:5/0,2:2/1,3:9/0,4:3/2"},
        {"updateByID of an id not owned does nothing", [](PropsData& s) { s.updateByID(77, prop(77, kHammer, 9)); }, 0,
         "bag=1,3,2,4 props=1:5/0,2:2/1,3:1/0,4:3/2"},
        {"clear sends nothing", [](PropsData& s) { s.clear(); }, 0, "bag= props="},
    };
    for (const PropsStoreOperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill(operationProps());
        // Asserting the starting state each time keeps one case's result from hiding a fault in
        // the next.
        ASSERT_EQ(describe(store), "bag=1,3,2,4 props=1:5/0,2:2/1,3:1/0,4:3/2");
        c.operation(store);
        // A case with events 0 expects an empty vector, so any notification at all fails it.
        EXPECT_EQ(events(), std::vector<int>(static_cast<size_t>(c.events), NOTIFY_PROPS_CHANGED));
        EXPECT_EQ(describe(store), c.after);
    }
}

TEST_F(PropsStore, ConsumeUnknownId)
{
    fill(operationProps());
    const std::string before = describe(store);
    // A propsid and a count are given, yet no prop is created for an id that is not owned.
    change(store, {{77, {kNormalA, 5, 0}}}, false);
    EXPECT_EQ(describe(store), before);
    EXPECT_EQ(store.getByID(77), nullptr);
    EXPECT_EQ(events(), std::vector<int>{NOTIFY_PROPS_CHANGED});
}

TEST_F(PropsStore, AdditionKeepsStatusAndLevel)
{
    PropsInfo held = prop(2, kRed1, 2, 1);
    held.set_status(3);
    fill({held});
    // This record differs in propsid, level and status, but only its count is merged: 2 + 3 = 5,
    // while kRed1, level 1 and status 3 are kept.
    PropsInfo more = prop(2, kRed2, 3, 9);
    more.set_status(8);
    store.addByList({more});
    const PropsInfo* after = store.getByID(2);
    EXPECT_EQ(after->count(), 5);
    EXPECT_EQ(after->level(), 1);
    EXPECT_EQ(after->status(), 3);
    EXPECT_EQ(after->propsid(), kRed1);
}

TEST_F(PropsStore, CountsClampAtTheIntRange)
{
    // Id 1 at INT_MAX - 1 plus 5 would overflow; the test expects INT_MAX for both the prop and
    // the type 0 total.
    fill({prop(1, kNormalA, INT_MAX - 1), prop(2, kNormalB, INT_MAX), prop(3, kRed1, INT_MIN + 1)});
    store.addByList({prop(1, kNormalA, 5)});
    EXPECT_EQ(store.getByID(1)->count(), INT_MAX);
    EXPECT_EQ(store.getCountByType(0), INT_MAX);
    // INT_MIN + 1 - INT_MAX lies below the int range, so the result is expected to stop at
    // INT_MIN.
    change(store, {{3, {0, INT_MAX, 0}}}, false);
    // A gem stays at any count.
    ASSERT_NE(store.getByID(3), nullptr);
    EXPECT_EQ(store.getByID(3)->count(), INT_MIN);
    // Consuming INT_MIN adds to the count; INT_MAX + |INT_MIN| lies past the range, so the result
    // is expected to stop at INT_MAX.
    change(store, {{2, {0, INT_MIN, 0}}}, false);
    EXPECT_EQ(store.getByID(2)->count(), INT_MAX);
}

TEST_F(PropsStore, Queries)
{
    fill({prop(1, kNormalA, 2), prop(2, kRed1, 5), prop(3, kGreen1Gem, 1), prop(4, kRed1, 7), prop(5, kNoItemRow, 9),
          prop(6, kGreen2Gem, 4)});
    ASSERT_NE(store.getByType(2, 2), nullptr);
    EXPECT_EQ(store.getByType(2, 2)->id(), 3);
    EXPECT_EQ(store.getByType(2, 1)->id(), 2);
    EXPECT_EQ(store.getByType(2, 7), nullptr);
    // Ids 2, 3, 4 and 6 add up to 5 + 1 + 7 + 4 = 17.
    EXPECT_EQ(store.getCountByType(2), 17);
    EXPECT_EQ(store.getCountByType(0), 2);
    EXPECT_EQ(store.getCountByType(5), 0);
    // The expected value is 5, the count of id 2 alone, not 5 + 7 over both kRed1 stacks.
    EXPECT_EQ(store.getGemCountById(kRed1), 5);
    EXPECT_EQ(store.getGemCountById(kRed3), 0);
    // Every index outside 0 to bag_size() - 1 gives -1, including bag_size() itself and both int
    // extremes.
    for (int index : {-1, INT_MIN, store.bag_size(), INT_MAX}) {
        EXPECT_EQ(store.getByIndex_bag(index), -1) << index;
    }
}

TEST_F(PropsStore, GemInfoView)
{
    // An empty store is enough here, because the view is filled from the propsid argument with no
    // owned props at all.
    PropsData props;
    GEM_INFO_VIEW view;
    props.gemInfoView(view, kGreen2Gem, 3);
    EXPECT_EQ(view.pos, 3);
    EXPECT_EQ(view.level, 2);
    EXPECT_EQ(view.attrName, ChineseTextView().equipAttribute(103));
    EXPECT_FALSE(view.attrName.empty());
    EXPECT_EQ(view.value, 21);

    GEM_INFO_VIEW untouched;
    untouched.pos = 9;
    untouched.attrName = "x";
    // For kGemChild3 the view is left untouched, so the values set beforehand remain.
    props.gemInfoView(untouched, kGemChild3, 1);
    EXPECT_EQ(untouched.pos, 9);
    EXPECT_EQ(untouched.attrName, "x");
}
