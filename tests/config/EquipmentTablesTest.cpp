// The equipment views around a level, the sort entry order and the artifact attribute lookups.
#include "Common/ResEquipment.h"
#include "Common/ResGodly.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Piece {
    int id;
    int level;
    const char* godlyAttr;
    int isSuit;
    int part;
    int suitSameName;
};

std::string equipTable(const std::vector<Piece>& pieces)
{
    // Columns in an order of their own: loaders find them by name.
    std::string text = "suitSameName\tpart\tid\tgodlyAttr\tlevel\tisSuit\n";
    for (const Piece& p : pieces) {
        text += std::to_string(p.suitSameName) + "\t" + std::to_string(p.part) + "\t" + std::to_string(p.id) + "\t" +
                p.godlyAttr + "\t" + std::to_string(p.level) + "\t" + std::to_string(p.isSuit) + "\n";
    }
    return text;
}

// Artifacts at 29, 30, 35, 40 and 41 (two each at 30 and 35), a plain piece, and two suits
// whose pieces lie on both sides of each window's edges, weapons (parts 5 and 6) included.
const std::vector<Piece> kPieces = {
    {1, 29, "3_1", 0, 1, 0}, {2, 30, "3_1", 0, 1, 0}, {3, 30, "3_1|4_2", 0, 1, 0}, {4, 35, "3_1", 0, 1, 0},
    {5, 40, "3_1", 0, 1, 0}, {6, 41, "3_1", 0, 1, 0}, {7, 30, "", 0, 1, 0},        {8, 35, "5_9", 0, 1, 0},
    {20, 30, "", 101, 1, 1}, {21, 31, "", 101, 5, 2}, {22, 35, "", 101, 6, 3},     {23, 40, "", 101, 2, 1},
    {24, 41, "", 101, 3, 4}, {25, 29, "", 101, 4, 5}, {30, 35, "", 102, 7, 1},     {31, 40, "", 102, 5, 2},
};

class EquipmentViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tables.writePackaged("EquipConfig.txt", equipTable(kPieces));
        ASSERT_TRUE(m_equipment.initRes());
    }

    TempTables m_tables;
    CResEquipment m_equipment;
};

using Ids = std::vector<int>;

} // namespace

TEST_F(EquipmentViews, ArtifactsInTheClosedWindowByLevelThenHigherIdFirst)
{
    EXPECT_EQ(m_equipment.getArtEquipView(30), (Ids{3, 2, 8, 4, 5}));
    EXPECT_EQ(m_equipment.getArtEquipView(31), (Ids{8, 4, 5, 6}));
    EXPECT_EQ(m_equipment.getArtEquipView(42), Ids{});
    ASSERT_NE(m_equipment.getEquitment(3), nullptr);
    EXPECT_EQ(m_equipment.getEquitment(3)->godlyAttr.size(), 2u);
    EXPECT_EQ(m_equipment.getEquitment(99), nullptr);
}

TEST_F(EquipmentViews, SuitMapHalfOpenWindowWeaponsOnlyForOneSuit)
{
    using SuitMap = std::map<int, Ids>;
    EXPECT_EQ(m_equipment.getSuitMapView(30, 0), (SuitMap{{101, {23}}, {102, {30}}}));
    EXPECT_EQ(m_equipment.getSuitMapView(30, 101), (SuitMap{{101, {21, 22, 23}}}));
    EXPECT_EQ(m_equipment.getSuitMapView(30, 102), (SuitMap{{102, {30, 31}}}));
    EXPECT_EQ(m_equipment.getSuitMapView(29, 0), (SuitMap{{101, {20}}, {102, {30}}}));
    // A suit whose accepted pieces all lie outside the window has no entry at all.
    EXPECT_EQ(m_equipment.getSuitMapView(35, 102), (SuitMap{{102, {31}}}));
    EXPECT_EQ(m_equipment.getSuitMapView(41, 0), SuitMap{});
    EXPECT_EQ(m_equipment.getSuitMapView(30, 555), SuitMap{});
    EXPECT_EQ(m_equipment.getSuitView(30), (Ids{23, 30}));
    EXPECT_EQ(m_equipment.getSuitView(29), (Ids{20, 30}));
}

TEST_F(EquipmentViews, SuitBySuitIdWindowFollowsTheFlag)
{
    // Without the flag L <= level < L + 10: 30 in, 40 out; with it 30 out, 40 in.
    EXPECT_EQ(m_equipment.getSuitViewBySuitId(101, 30, false), (Ids{20, 21, 22}));
    EXPECT_EQ(m_equipment.getSuitViewBySuitId(101, 30, true), (Ids{23, 21, 22}));
    EXPECT_EQ(m_equipment.getSuitViewBySuitId(102, 30, true), (Ids{30, 31}));
    EXPECT_EQ(m_equipment.getSuitViewBySuitId(0, 30, false), (Ids{2}));
    EXPECT_EQ(m_equipment.getSuitViewBySuitId(103, 30, false), Ids{});
}

TEST(EquipmentTables, OnePiecePerSameNameLowestIdInValueOrder)
{
    TempTables tables;
    tables.writePackaged("EquipConfig.txt",
                         equipTable({{7, 30, "", 4, 1, 2}, {9, 30, "", 4, 2, 1}, {5, 30, "", 4, 3, 2}}));
    CResEquipment equipment;
    ASSERT_TRUE(equipment.initRes());
    EXPECT_EQ(equipment.getSuitViewBySuitId(4, 30, false), (Ids{9, 5}));
}

// More than sixteen equal keys: std::sort with a non-strict comparator is undefined there.
TEST(EquipmentTables, ManyArtifactsOfOneLevelSortStrictly)
{
    std::vector<Piece> pieces;
    for (int id = 1; id <= 60; ++id) {
        pieces.push_back(Piece{id, id % 5 == 0 ? 51 : (id % 7 == 0 ? 49 : 50), "1_1", 0, 1, 0});
    }
    std::shuffle(pieces.begin(), pieces.end(), std::mt19937(7));
    TempTables tables;
    tables.writePackaged("EquipConfig.txt", equipTable(pieces));
    CResEquipment equipment;
    ASSERT_TRUE(equipment.initRes());

    Ids expected;
    for (int level : {49, 50, 51}) {
        for (int id = 60; id >= 1; --id) {
            const int pieceLevel = id % 5 == 0 ? 51 : (id % 7 == 0 ? 49 : 50);
            if (pieceLevel == level) {
                expected.push_back(id);
            }
        }
    }
    EXPECT_EQ(equipment.getArtEquipView(45), expected);

    const SUIT_SPREO a{50, 3};
    const SUIT_SPREO b{50, 4};
    EXPECT_FALSE(equipBaseIdSproe(a, a));
    EXPECT_TRUE(equipBaseIdSproe(b, a));
    EXPECT_FALSE(equipBaseIdSproe(a, b));
    EXPECT_TRUE(equipBaseIdSproe(SUIT_SPREO{49, 1}, b));
}

// Levels come from the server: a window near the int range must neither overflow nor wrap.
TEST(EquipmentTables, WindowsAtTheEdgesOfTheIntRange)
{
    TempTables tables;
    tables.writePackaged(
        "EquipConfig.txt",
        equipTable({{1, INT_MAX, "1_1", 8, 1, 1}, {2, INT_MIN, "1_1", 8, 2, 2}, {3, INT_MAX - 10, "1_1", 8, 3, 3}}));
    CResEquipment equipment;
    ASSERT_TRUE(equipment.initRes());
    EXPECT_EQ(equipment.getArtEquipView(INT_MAX), (Ids{1}));
    EXPECT_EQ(equipment.getArtEquipView(INT_MAX - 10), (Ids{3, 1}));
    EXPECT_EQ(equipment.getArtEquipView(INT_MIN), (Ids{2}));
    EXPECT_EQ(equipment.getSuitView(INT_MAX - 10), (Ids{1}));
    EXPECT_EQ(equipment.getSuitViewBySuitId(8, INT_MAX - 5, true), (Ids{1}));
    EXPECT_EQ(equipment.getSuitViewBySuitId(8, INT_MAX, false), (Ids{1}));
    EXPECT_EQ(equipment.getSuitViewBySuitId(8, INT_MIN, false), (Ids{2}));
}

TEST(EquipmentTables, MissingFileLeavesEveryViewEmpty)
{
    TempTables tables;
    CResEquipment equipment;
    EXPECT_FALSE(equipment.initRes());
    EXPECT_EQ(equipment.getEquitment(0), nullptr);
    EXPECT_TRUE(equipment.getEquipMentMap().empty());
    EXPECT_TRUE(equipment.getArtEquipView(0).empty());
    EXPECT_TRUE(equipment.getSuitView(0).empty());
    EXPECT_TRUE(equipment.getSuitMapView(0, 0).empty());
    EXPECT_TRUE(equipment.getSuitViewBySuitId(0, 0, true).empty());
}

// A copy, made or assigned, answers from its own records once the original is gone.
TEST(EquipmentTables, ACopyLooksUpItsOwnRecords)
{
    TempTables tables;
    tables.writePackaged("EquipConfig.txt", equipTable({{3, 30, "3_1", 0, 1, 0}, {5, 40, "", 7, 2, 1}}));
    auto original = std::make_unique<CResEquipment>();
    ASSERT_TRUE(original->initRes());
    CResEquipment copy(*original);
    CResEquipment assigned;
    assigned = *original;
    original.reset();
    for (const CResEquipment* table : {&copy, &assigned}) {
        const EQUIPMENT* e = table->getEquitment(5);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e, &table->getEquipMentMap().at(5));
        EXPECT_EQ(e->level, 40);
        EXPECT_EQ(table->getEquitment(4), nullptr);
    }
}

TEST(EquipmentTables, InsertEquipIdAddsOnlyNewIds)
{
    Ids ids{1, 4};
    EXPECT_EQ(CResEquipment::insertEquipId(4, ids), (Ids{1, 4}));
    EXPECT_EQ(ids, (Ids{1, 4}));
    EXPECT_EQ(CResEquipment::insertEquipId(2, ids), (Ids{1, 4, 2}));
    EXPECT_EQ(ids, (Ids{1, 4, 2}));
    Ids empty;
    EXPECT_EQ(CResEquipment::insertEquipId(4, empty), (Ids{4}));
}

// Rows in a file order unlike their ids: the lookups walk ascending ids. getGodlyAttrId takes
// the first row of a godly id; the other two match the attribute id and take the last row.
TEST(EquipmentTables, GodlyLookupsFirstByGodlyIdLastByAttribute)
{
    TempTables tables;
    tables.writePackaged("GodlyConfig.txt", "level\tattributeValue\tid\tgodlyid\tupExp\tattributeId\texp\n"
                                            "1\t13\t3\t11\t23\t100\t0\n"
                                            "1\t11\t1\t10\t21\t100\t0\n"
                                            "2\t14\t4\t10\t24\t100\t0\n"
                                            "1\t12\t2\t10\t22\t200\t0\n");
    CResGodly godly;
    ASSERT_TRUE(godly.initRes());
    EXPECT_EQ(godly.getGodlyAttrId(10, 1), 100);
    EXPECT_EQ(godly.getGodlyAttrId(10, 2), 100);
    EXPECT_EQ(godly.getGodlyAttrId(11, 1), 100);
    EXPECT_EQ(godly.getGodlyAttrId(10, 3), 0);
    EXPECT_EQ(godly.getGodlyInfoByGodlyid(100, 1), 13);
    EXPECT_EQ(godly.getGodlyInfoExp(100, 1), 23);
    EXPECT_EQ(godly.getGodlyInfoByGodlyid(100, 2), 14);
    EXPECT_EQ(godly.getGodlyInfoByGodlyid(200, 1), 12);
    // Matched on the attribute id, never on the godly id.
    EXPECT_EQ(godly.getGodlyInfoByGodlyid(10, 1), 0);
    EXPECT_EQ(godly.getGodlyInfoExp(10, 1), 0);
}

// Every id around and between the rows, for table sizes on both sides of each halving.
TEST(EquipmentTables, LookupFindsExactlyThePresentIds)
{
    for (int rows : {1, 2, 3, 7, 8, 9, 50}) {
        TempTables tables;
        std::vector<Piece> pieces;
        for (int i = 0; i < rows; ++i) {
            pieces.push_back(Piece{2 * i + 1, i, "", 0, 1, 0});
        }
        tables.writePackaged("EquipConfig.txt", equipTable(pieces));
        CResEquipment equipment;
        ASSERT_TRUE(equipment.initRes());
        for (int id = -2; id <= 2 * rows + 2; ++id) {
            const EQUIPMENT* e = equipment.getEquitment(id);
            const bool present = id > 0 && id % 2 == 1 && id < 2 * rows;
            ASSERT_EQ(e != nullptr, present) << rows << " rows, id " << id;
            if (e != nullptr) {
                EXPECT_EQ(e->id, id);
            }
        }
        EXPECT_EQ(equipment.getEquitment(INT_MIN), nullptr);
        EXPECT_EQ(equipment.getEquitment(INT_MAX), nullptr);
    }
}

// Ids in ascending order are indexed while they are stored; ids out of order, repeated (the later
// row wins) or after a reload are indexed from the map: every order finds each record by its id.
TEST(EquipmentTables, LookupsFindEveryIdWhateverTheOrder)
{
    const std::vector<std::vector<Piece>> orders = {
        {{1, 10, "", 0, 1, 0}, {4, 11, "", 0, 1, 0}, {9, 12, "", 0, 1, 0}},
        {{9, 12, "", 0, 1, 0}, {4, 11, "", 0, 1, 0}, {1, 10, "", 0, 1, 0}},
        {{1, 99, "", 0, 1, 0},
         {4, 11, "", 0, 1, 0},
         {4, 99, "", 0, 1, 0},
         {9, 12, "", 0, 1, 0},
         {1, 10, "", 0, 1, 0},
         {4, 11, "", 0, 1, 0}},
        {{1, 10, "", 0, 1, 0}, {4, 11, "", 0, 1, 0}, {4, 99, "", 0, 1, 0}, {4, 11, "", 0, 1, 0}, {9, 12, "", 0, 1, 0}},
    };
    CResEquipment equipment;
    for (const std::vector<Piece>& pieces : orders) {
        TempTables tables;
        tables.writePackaged("EquipConfig.txt", equipTable(pieces));
        ASSERT_TRUE(equipment.initRes());
        EXPECT_EQ(equipment.getEquipMentMap().size(), 3u);
        for (int id = 0; id <= 10; ++id) {
            const EQUIPMENT* found = equipment.getEquitment(id);
            if (id == 1 || id == 4 || id == 9) {
                ASSERT_NE(found, nullptr) << id;
                EXPECT_EQ(found->id, id);
                EXPECT_EQ(found->level, id == 1 ? 10 : (id == 4 ? 11 : 12)) << id;
            } else {
                EXPECT_EQ(found, nullptr) << id;
            }
        }
    }
}
