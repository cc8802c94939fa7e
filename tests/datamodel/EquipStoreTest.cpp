/*
 * Exercises the EquipData store through a fixture that pairs it with a RecordingObserver listening
 * for equipment and property notifications. fill loads pieces with copyFrom and then clears the
 * observer log, so each check sees only the events of the operation under test. The bag, worn and
 * part lists are read back through the store's size and index accessors and turned into id
 * strings. Table-driven tests check bag ordering and, for each mutating operation, which event is
 * sent and whether the lists are rebuilt. Further tests cover strengthening, washing, gem sockets,
 * part views, artifact lists and suit views.
 */
#include "EquipData.h"
#include "NotifyRecorder.h"
#include "StoreFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace storefixtures;
using testsupport::RecordedNotify;
using testsupport::RecordingObserver;

namespace {

// Reads the bag list in stored order through bag_size and getByIndex_bag; wornOf and partOf below
// do the same for the worn and part lists.
std::vector<int64_t> bagOf(const EquipData& store)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < store.bag_size(); ++i) {
        ids.push_back(store.getByIndex_bag(i));
    }
    return ids;
}

std::vector<int64_t> wornOf(const EquipData& store)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < store.yeoman_size(); ++i) {
        ids.push_back(store.getByIndex_yeoman(i));
    }
    return ids;
}

std::vector<int64_t> partOf(const EquipData& store)
{
    std::vector<int64_t> ids;
    for (int i = 0; i < store.part_size(); ++i) {
        ids.push_back(store.getByIndex_part(i));
    }
    return ids;
}

// "bag=..  worn=..  part=..  owned=.." with the owned ids among 1 to 40.
std::string describe(const EquipData& store)
{
    // Only ids from 1 to 40 are probed, so an owned id outside that range never shows in the
    // description.
    std::vector<int64_t> owned;
    for (int64_t id = 1; id <= 40; ++id) {
        if (store.searchEuiq(id)) {
            owned.push_back(id);
        }
    }
    // A fixed order of four labelled lists with single spaces between them, so the expected
    // strings in the cases must match this layout exactly.
    return "bag=" + joinIds(bagOf(store)) + " worn=" + joinIds(wornOf(store)) + " part=" + joinIds(partOf(store)) +
           " owned=" + joinIds(owned);
}

// Event 10 as "+[1,2]", "-[3]" or "null", joined by spaces.
std::string equipEvents(const RecordingObserver& observer)
{
    std::string text;
    for (const RecordedNotify& e : observer.received()) {
        // Any event type other than NOTIFY_EQUIP_CHANGED renders as "other". A null event is
        // checked before the added flag, so its ids are never printed.
        std::string one = e.type != NOTIFY_EQUIP_CHANGED ? "other"
                          : e.isNull                     ? "null"
                                                         : (e.added ? "+[" : "-[") + joinIds(e.ids) + "]";
        // A space goes only between events, so no events give "" and one event gives no separator.
        text += (text.empty() ? "" : " ") + one;
    }
    return text;
}

class EquipStore : public ::testing::Test {
protected:
    // Props events are also recorded, so one sent by an operation would appear as "other" and
    // break the expected event string.
    void SetUp() override { observer.listen({NOTIFY_EQUIP_CHANGED, NOTIFY_PROPS_CHANGED}); }

    void fill(const std::vector<EquipInfo>& pieces)
    {
        google::protobuf::RepeatedPtrField<EquipInfo> infos;
        for (const EquipInfo& p : pieces) {
            *infos.Add() = p;
        }
        // copyFrom sends its own event; clearing the log afterwards leaves only what the later
        // call produces.
        store.copyFrom(infos);
        observer.log().clear();
    }

    // Members are constructed in declaration order, so the tables exist before the store and the
    // observer are built.
    const LoadedStoreTables tables;
    EquipData store;
    RecordingObserver observer{"equip"};
};

struct BagCase {
    const char* name;
    std::vector<EquipInfo> pieces;
    std::vector<int64_t> bag;
};

// Ids 1 to 30, with every multiple of 3 scoring 50 and every other id scoring 20. That gives 10
// pieces tied at 50 and 20 tied at 20, all in one group.
std::vector<EquipInfo> equalScores()
{
    // More than 16 equal keys: an unstable sort reorders them.
    std::vector<EquipInfo> pieces;
    for (int64_t id = 1; id <= 30; ++id) {
        pieces.push_back(piece(id, kPurple1, id % 3 == 0 ? 50 : 20));
    }
    return pieces;
}

// The expected order is 3, 6, …, 30 first (the higher score), then the remaining ids in ascending
// order: 1, 2, 4, 5, and so on.
std::vector<int64_t> equalScoresOrder()
{
    std::vector<int64_t> ids;
    for (int64_t id = 3; id <= 30; id += 3) {
        ids.push_back(id);
    }
    for (int64_t id = 1; id <= 30; ++id) {
        if (id % 3 != 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

} // namespace

TEST_F(EquipStore, BagOrder)
{
    const BagCase cases[] = {
        {"a suit artifact of score 10 before an artifact outside any suit of score 900",
         {piece(1, kOrange1, 900, 7), piece(2, kSuit1Artifact, 10, 5)},
         {2, 1}},
        {"one piece per group, groups G1 to G8 against ids and scores",
         {piece(1, kWhite1, 800), piece(2, kGreen1, 700), piece(3, kBlue1, 600), piece(4, kPurple1, 500),
          piece(5, kOrange2, 400), piece(6, kSuit1Part5, 300), piece(7, kOrange1, 200, 3),
          piece(8, kSuit1Artifact, 100, 3)},
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"an orange suit piece without godly attribute after every orange artifact",
         {piece(1, kSuit2Part5, 999), piece(2, kOrange3, 1, 4)},
         {2, 1}},
        {"a purple suit piece is purple only", {piece(1, kPurpleSuit, 1), piece(2, kPurple2, 2)}, {2, 1}},
        {"inside a group by descending score",
         {piece(1, kPurple1, 3), piece(2, kPurple2, 9), piece(3, kPurpleSuit, 5)},
         {2, 3, 1}},
        {"equal group and score in ascending id, past the insertion-sort size", equalScores(), equalScoresOrder()},
        {"quality 0, quality 6, no table row and worn pieces are owned but not in the bag",
         {piece(1, kQuality0, 90), piece(2, kQuality6, 80), piece(3, kNoRow, 70), piece(4, kPurple1, 60, 0, 1),
          piece(5, kWhite1, 1), piece(6, kSuit1Artifact, 50, 2, 2)},
         {5}},
    };
    // Each case starts from its own pieces, because fill's copyFrom replaces whatever the previous
    // case left.
    for (const BagCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.pieces);
        EXPECT_EQ(joinIds(bagOf(store)), joinIds(c.bag));
        // Every piece stays reachable by id, including those the bag leaves out.
        for (const EquipInfo& p : c.pieces) {
            EXPECT_NE(store.getByID(p.equipid()), nullptr) << p.equipid();
        }
    }
}

namespace {

// One operation with its expected results: the event string from equipEvents, the describe string
// afterwards, and resorts, which is true when the part list ends empty because the lists were
// rebuilt.
struct OperationCase {
    const char* name;
    std::function<void(EquipData&)> operation;
    bool resorts;
    const char* events;
    const char* after;
};

// Three bag pieces (1, 2 of part 1, 3 of part 2) and one worn piece (4); the part list of
// part 1 is built, so a rebuild shows as an empty part list.
std::vector<EquipInfo> operationPieces()
{
    // The fifth argument 1 on piece 4 makes it the worn piece, as the baseline worn=4 shows.
    return {piece(1, kPurple1, 10), piece(2, kBlue1, 20), piece(3, kOrange2, 30), piece(4, kWhite1, 40, 0, 1)};
}

google::protobuf::RepeatedPtrField<EquipInfo> repeatedPieces(const std::vector<EquipInfo>& pieces)
{
    google::protobuf::RepeatedPtrField<EquipInfo> infos;
    for (const EquipInfo& p : pieces) {
        *infos.Add() = p;
    }
    return infos;
}

} // namespace

TEST_F(EquipStore, Operations)
{
    const OperationCase cases[] = {
        {"copyFrom replaces; a second message of an id is ignored",
         [](EquipData& s) {
             // Id 7 appears twice, and the event lists all three inputs. The first (white) record
             // is kept: green 8 leads white 7 in the bag, whereas a kept orange record would have
             // led.
             s.copyFrom(repeatedPieces({piece(7, kWhite1, 1), piece(8, kGreen1, 1), piece(7, kOrange1, 9)}));
         },
         true, "+[7,8,7]", "bag=8,7 worn= part= owned=7,8"},
        {"copyFrom of nothing empties and sends nothing", [](EquipData& s) { s.copyFrom(repeatedPieces({})); }, true,
         "", "bag= worn= part= owned="},
        {"addByID of a new id", [](EquipData& s) { s.addByID(9, piece(9, kSuit1Part5, 1)); }, true, "+[9]",
         "bag=9,3,1,2 worn=4 part= owned=1,2,3,4,9"},
        {"addByID of an owned id keeps the old record, still rebuilds and sends",
         [](EquipData& s) { s.addByID(2, piece(2, kSuit1Artifact, 99, 5)); }, true, "+[2]",
         "bag=3,1,2 worn=4 part= owned=1,2,3,4"},
        {"addByList replaces an owned id",
         [](EquipData& s) {
             // The new record of 2 replaces the old one and, as a suit artifact, moves to the
             // front of the bag; white piece 9 goes last.
             s.addByList(std::list<EquipInfo>{piece(2, kSuit1Artifact, 99, 5), piece(9, kWhite7, 0)});
         },
         true, "+[2,9]", "bag=2,3,1,9 worn=4 part= owned=1,2,3,4,9"},
        {"addByList of an empty list still rebuilds and sends",
         [](EquipData& s) { s.addByList(std::list<EquipInfo>{}); }, true, "+[]",
         "bag=3,1,2 worn=4 part= owned=1,2,3,4"},
        {"addByList of a repeated field",
         [](EquipData& s) { s.addByList(repeatedPieces({piece(1, kPurple1, 1, 0, 1)})); }, true, "+[1]",
         "bag=3,2 worn=1,4 part= owned=1,2,3,4"},
        {"removeByID of an owned id", [](EquipData& s) { s.removeByID(int64_t{2}); }, true, "-[2]",
         "bag=3,1 worn=4 part= owned=1,3,4"},
        {"removeByID of an id not owned still rebuilds and sends", [](EquipData& s) { s.removeByID(int64_t{77}); },
         true, "-[77]", "bag=3,1,2 worn=4 part= owned=1,2,3,4"},
        {"removeByID of a list sends the input list",
         [](EquipData& s) {
             // The worn 4 and the bag piece 1 are removed and 77 is skipped. The event still
             // carries the whole input list in its order.
             s.removeByID(std::list<int64_t>{4, 77, 1});
         },
         true, "-[4,77,1]", "bag=3,2 worn= part= owned=2,3"},
        {"updateByID changes in place without a rebuild",
         [](EquipData& s) { s.updateByID(2, piece(2, kOrange1, 99, 0, 1)); }, false, "null",
         "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4"},
        {"updateByID of an id not owned does nothing", [](EquipData& s) { s.updateByID(77, piece(77, kOrange1, 99)); },
         false, "", "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4"},
        {"updateGodlyByID rebuilds and sends null, also for ids not owned",
         [](EquipData& s) { s.updateGodlyByID(77, 1, 1, 1, 78, 2, 2, 2); }, true, "null",
         "bag=3,1,2 worn=4 part= owned=1,2,3,4"},
        {"updataSource wears and takes off, rebuilding without an event",
         [](EquipData& s) { s.updataSource(1, 1, 4, 0, 0); }, true, "", "bag=3,2,4 worn=1 part= owned=1,2,3,4"},
        {"change_strengLv sends null without a rebuild, also for an id not owned",
         [](EquipData& s) { s.change_strengLv(77, 1, 2); }, false, "null", "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4"},
        {"change_sec_attr sends nothing",
         [](EquipData& s) {
             std::map<int, int> values{{1, 5}};
             // Called on piece 1 with a one-entry map; the table expects no event and no rebuild.
             s.change_sec_attr(1, values);
         },
         false, "", "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4"},
        {"change_gemInfo sends null, also for an id not owned",
         [](EquipData& s) {
             std::map<int, int64_t> gems{{1, 5001}};
             // Id 77 is not owned, yet a null event is still expected.
             s.change_gemInfo(77, gems);
         },
         false, "null", "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4"},
        {"clear sends nothing", [](EquipData& s) { s.clear(); }, true, "", "bag= worn= part= owned="},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same four pieces. setBackListPart(1) then builds the part
        // list 2,1, and the assertion pins that baseline before the operation runs.
        fill(operationPieces());
        store.setBackListPart(1);
        ASSERT_EQ(describe(store), "bag=3,1,2 worn=4 part=2,1 owned=1,2,3,4");
        c.operation(store);
        EXPECT_EQ(equipEvents(observer), c.events);
        EXPECT_EQ(describe(store), c.after);
        // The baseline part list is never empty, so an empty one afterwards shows that the
        // operation rebuilt the lists.
        EXPECT_EQ(store.part_size() == 0, c.resorts);
    }
}

TEST_F(EquipStore, NoEventBeforeTheListsAreRebuilt)
{
    fill({piece(1, kPurple1, 10)});
    std::string seen;
    // The handler reads the bag at the moment the event arrives. Seeing "2,1" proves the orange
    // piece was already sorted ahead of piece 1 before the event went out.
    observer.onEvent(NOTIFY_EQUIP_CHANGED, [&](RecordingObserver&) { seen = joinIds(bagOf(store)); });
    store.addByID(2, piece(2, kOrange1, 1));
    EXPECT_EQ(seen, "2,1");
}

TEST_F(EquipStore, ReplacedRecordKeepsItsAddress)
{
    fill({piece(1, kPurple1, 10)});
    const EquipInfo* before = store.getByID(1);
    // The pointer taken before the replacement is compared after it and read for the new score, so
    // the replacement must keep the same record in place.
    store.addByList(std::list<EquipInfo>{piece(1, kPurple1, 77)});
    EXPECT_EQ(store.getByID(1), before);
    EXPECT_EQ(before->score(), 77);
}

TEST_F(EquipStore, UpdateGodlySetsBThenA)
{
    fill({piece(1, kOrange1, 10), piece(2, kOrange2, 20, 9)});
    // Piece 1 gets star experience 30 and godly attribute 8. The second id, 2, gets zeros, which
    // clears its godly attribute 9.
    store.updateGodlyByID(1, 3, 30, 8, 2, 0, 0, 0);
    EXPECT_EQ(store.getByID(1)->godlyattrid(), 8);
    EXPECT_EQ(store.getByID(1)->starexp(), 30);
    EXPECT_EQ(store.getByID(2)->godlyattrid(), 0);
    // Piece 1 is now an artifact: it leads the bag.
    EXPECT_EQ(joinIds(bagOf(store)), "1,2");
    // One piece as both: A is written last.
    store.updateGodlyByID(2, 5, 50, 4, 2, 6, 60, 6);
    EXPECT_EQ(store.getByID(2)->starlevel(), 5);
    EXPECT_EQ(store.getByID(2)->godlyattrid(), 4);
}

TEST_F(EquipStore, WearingOnAMercenary)
{
    fill({piece(1, kPurple1, 10), piece(2, kBlue1, 20, 0, 2)});
    // Piece 1 is given status 2 with pet id 555, and piece 2 comes off into the bag.
    store.updataSource(1, 2, 2, 0, 555);
    EXPECT_EQ(store.getByID(1)->status(), 2);
    EXPECT_EQ(store.getByID(1)->petid(), 555);
    EXPECT_EQ(store.getByID(2)->status(), 0);
    // The piece taken off drops to status 0 but still reads pet id 555.
    EXPECT_EQ(store.getByID(2)->petid(), 555);
    EXPECT_EQ(joinIds(wornOf(store)), "1");
    EXPECT_EQ(joinIds(bagOf(store)), "2");
}

namespace {

// One attribute line of the given grade, id and value.
EquipAttr line(int grade, int attrId, int value)
{
    EquipAttr a;
    a.set_attrgrade(grade);
    a.mutable_attrdata()->set_attrid(attrId);
    a.mutable_attrdata()->set_attrvalue(value);
    return a;
}

// Lines as "grade:id=value" in stored order, joined by spaces.
std::string linesOf(const EquipInfo& info)
{
    std::string text;
    for (const EquipAttr& a : info.attrinfos()) {
        text += (text.empty() ? "" : " ") + std::to_string(a.attrgrade()) + ":" +
                std::to_string(a.attrdata().attrid()) + "=" + std::to_string(a.attrdata().attrvalue());
    }
    return text;
}

// Sockets as "(pos,gem)" in stored order.
std::string socketsOf(const EquipInfo& info)
{
    std::string text;
    for (const GemInfo& g : info.geminfos()) {
        text += (text.empty() ? "" : " ") + std::string("(") + std::to_string(g.pos()) + "," +
                std::to_string(g.gemitemid()) + ")";
    }
    return text;
}

} // namespace

TEST_F(EquipStore, Strengthening)
{
    EquipInfo p = piece(1, kPurple1, 10);
    p.set_strength(4);
    for (const EquipAttr& a : {line(1, 101, 1), line(1, 102, 2), line(1, 5, 3), line(2, 101, 4), line(3, 102, 5)}) {
        *p.add_attrinfos() = a;
    }
    fill({p, piece(2, kPurple2, 11)});
    // Only grade-1 lines change: the first (101) takes 111, and every later grade-1 line, whatever
    // its id, takes 222. Grades 2 and 3 keep their values, and strength goes from 4 to 5.
    store.change_strengLv(1, 111, 222);
    const EquipInfo* after = store.getByID(1);
    EXPECT_EQ(linesOf(*after), "1:101=111 1:102=222 1:5=222 2:101=4 3:102=5");
    EXPECT_EQ(after->strength(), 5);
    EXPECT_EQ(after->score(), 10);
    // No rebuild: the bag keeps its order.
    EXPECT_EQ(joinIds(bagOf(store)), "2,1");

    // An immediately invoked lambda builds the replacement record at strength INT_MAX. The next
    // strengthening must leave it at INT_MAX rather than wrapping.
    store.updateByID(1, [] {
        EquipInfo top = piece(1, kPurple1, 10);
        top.set_strength(INT_MAX);
        return top;
    }());
    store.change_strengLv(1, 1, 1);
    EXPECT_EQ(store.getByID(1)->strength(), INT_MAX);

    // The server's new score, when its answer carries one, replaces the stored score before the
    // event, so that a page redrawn on it shows the new score.
    store.change_strengLv(2, 5, 6, 950);
    EXPECT_EQ(store.getByID(2)->score(), 950);
    EXPECT_EQ(store.getByID(2)->strength(), 1);
}

TEST_F(EquipStore, Washing)
{
    EquipInfo p = piece(1, kPurple1, 10);
    for (const EquipAttr& a : {line(2, 1, 5), line(2, 2, 6), line(1, 101, 7)}) {
        *p.add_attrinfos() = a;
    }
    fill({p});
    std::map<int, int> values{{1, 50}, {3, 70}};
    // The grade-2 line of id 1 takes 50 and the grade-2 line of id 2 disappears. Key 3 adds no
    // line, and the grade-1 line stays as it was.
    store.change_sec_attr(1, values);
    EXPECT_EQ(linesOf(*store.getByID(1)), "2:1=50 1:101=7");
    // An id not owned creates no record.
    store.change_sec_attr(77, values);
    EXPECT_EQ(store.getByID(77), nullptr);
}

TEST_F(EquipStore, GemSockets)
{
    struct Case {
        const char* name;
        int oldSockets;
        std::map<int, int64_t> gems;
        const char* sockets;
    };
    const Case cases[] = {
        {"fewer entries than sockets: the rest empty", 3, {{1, 5001}}, "(1,5001) (2,-1) (3,-1)"},
        {"more entries than sockets", 1, {{2, 5002}, {1, 5001}}, "(1,5001) (2,5002)"},
        {"empty map empties every socket", 2, {}, "(1,-1) (2,-1)"},
        {"a value wider than 32 bits keeps its low 32 bits", 1, {{1, (int64_t{1} << 32) + 7}}, "(1,7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EquipInfo p = piece(1, kPurple1, 10);
        // The old sockets are numbered from 1 with gem ids 4000 + k, so any old gem left behind
        // would show in the result.
        for (int k = 0; k < c.oldSockets; ++k) {
            GemInfo* g = p.add_geminfos();
            g->set_pos(k + 1);
            g->set_gemitemid(4000 + k);
        }
        fill({p});
        // A mutable copy of the case's map, since c is const.
        std::map<int, int64_t> gems = c.gems;
        store.change_gemInfo(1, gems);
        EXPECT_EQ(socketsOf(*store.getByID(1)), c.sockets);
    }
}

TEST_F(EquipStore, PartLists)
{
    fill({piece(1, kPurple1, 10), piece(2, kBlue1, 30), piece(3, kOrange1, 30), piece(4, kOrange2, 50),
          piece(5, kSuit1Artifact, 40, 0, 1), piece(6, kOrange1, 90, 2), piece(7, kQuality6, 99),
          piece(8, kSuit1Artifact, 20)});
    // Parts are ranked by score: 6 (90), then 3 and 2 (30 each), then 8 (20), then 1 (10). Piece
    // 4, the worn 5 and the quality-6 piece 7 are left out.
    store.setBackListPart(1);
    EXPECT_EQ(store.getPartView(), 1);
    // By score; equal scores (2 and 3) in bag order, where the orange piece leads.
    EXPECT_EQ(joinIds(partOf(store)), "6,3,2,8,1");
    store.setBackListPart(0);
    EXPECT_EQ(store.getPartView(), 0);
    EXPECT_EQ(joinIds(partOf(store)), "6,3,2,8,1");

    // Every owned orange piece of the part without godly attribute, worn ones included.
    store.sreopScoreForInhertGodly(8, 1);
    EXPECT_EQ(store.getPartView(), 1);
    EXPECT_EQ(joinIds(partOf(store)), "5,3");
    store.sreopScoreForInhertGodly(3, 0);
    EXPECT_EQ(joinIds(partOf(store)), "5,3");

    // Removing an id that is not owned still empties the part list; clear keeps the part view at
    // 4.
    store.removeByID(int64_t{77});
    EXPECT_EQ(store.part_size(), 0);
    store.setBackListPart(4);
    store.clear();
    EXPECT_EQ(store.getPartView(), 4);
}

TEST_F(EquipStore, IndexAccessors)
{
    fill({piece(1, kPurple1, 10), piece(2, kPurple1, 10, 0, 1)});
    store.setBackListPart(1);
    // Negative indexes, INT_MIN, INT_MAX and an index one past the end each give -1, since each
    // list here holds one id.
    for (int index : {-1, INT_MIN, 1, INT_MAX}) {
        EXPECT_EQ(store.getByIndex_bag(index), -1) << index;
        EXPECT_EQ(store.getByIndex_yeoman(index), -1) << index;
        EXPECT_EQ(store.getByIndex_part(index), -1) << index;
    }
    EXPECT_EQ(store.getByIndex_bag(store.bag_size()), -1);
    EXPECT_EQ(store.getByIndex_bag(0), 1);
    EXPECT_EQ(store.getByIndex_yeoman(0), 2);
    EXPECT_EQ(store.getByIndex_part(0), 1);
}

TEST_F(EquipStore, ArtifactListsAndWhitePieces)
{
    EquipInfo gemmed = piece(3, kOrange1, 30, 4);
    gemmed.add_geminfos()->set_pos(1);
    gemmed.mutable_geminfos(0)->set_gemitemid(5001);
    EquipInfo emptySocket = piece(4, kOrange2, 40, 5);
    emptySocket.add_geminfos()->set_pos(1);
    emptySocket.mutable_geminfos(0)->set_gemitemid(-1);
    EquipInfo gemmedPlain = piece(6, kBlue1, 5);
    gemmedPlain.add_geminfos()->set_pos(1);
    gemmedPlain.mutable_geminfos(0)->set_gemitemid(1);
    fill({piece(1, kOrange1, 10, 2), piece(2, kPurple1, 20), gemmed, emptySocket, piece(5, kGreen1, 50, 0, 1),
          gemmedPlain});
    // Piece 3 with gem 5001 is left out, while piece 4, whose only socket holds -1, is kept. The
    // result runs 4 then 1, by score 40 over 10.
    EXPECT_EQ(joinIds(store.save_artifact_list(0)), "4,1");
    EXPECT_EQ(joinIds(store.save_artifact_list(4)), "1");
    // Only the plain bag piece 2 qualifies: the worn 5 and piece 6, which holds gem 1, are left
    // out.
    EXPECT_EQ(joinIds(store.save_noArtiface_list()), "2");
    EXPECT_FALSE(store.isHasWhiteEquipBag());
    // A worn white piece does not count; the white piece in the bag at 613 does.
    store.addByID(7, piece(7, kWhite7, 1, 0, 1));
    EXPECT_FALSE(store.isHasWhiteEquipBag());
    store.addByID(8, piece(8, kWhite7, 1));
    EXPECT_TRUE(store.isHasWhiteEquipBag());
}

TEST_F(EquipStore, SuitViews)
{
    fill({piece(1, kSuit1Artifact, 10, 0, 1), piece(2, kSuit1Part5, 10, 0, 1), piece(3, kSuit1Part5, 10, 0, 1),
          piece(4, kSuit2Part2, 10, 0, 2), piece(5, kSuit2Part6, 10), piece(6, kOrange1, 10, 0, 1),
          piece(7, kNoRow, 10, 0, 1), piece(8, kSuit1Part6, 10)});
    // Formats a suit view as "key:[ids]" entries in ascending key order.
    auto text = [](const std::map<int, std::vector<int>>& view) {
        std::string out;
        for (const auto& e : view) {
            std::vector<int64_t> ids(e.second.begin(), e.second.end());
            out += (out.empty() ? "" : " ") + std::to_string(e.first) + ":[" + joinIds(ids) + "]";
        }
        return out;
    };
    EXPECT_EQ(text(store.getSuitViewMap(1)), "1:[1001,1002]");
    EXPECT_EQ(text(store.getSuitViewMap(2)), "2:[1004]");
    EXPECT_EQ(text(store.getSuitViewMap(0)), "1:[] 2:[]");

    std::map<int, EquipInfo> worn{{1, piece(10, kSuit2Part6, 1, 0, 1)},
                                  {2, piece(11, kSuit2Part5, 1, 0, 1)},
                                  {3, piece(12, kSuit2Part6, 1, 0, 1)},
                                  {4, piece(13, kSuit1Part6, 1, 0, 0)}};
    // Piece 13 has status 0 and adds nothing, so only suit 2 appears.
    EXPECT_EQ(text(store.playerSuitMap(worn)), "2:[1006,1005]");
}
