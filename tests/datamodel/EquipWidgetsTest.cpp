/*
 * Builds equipment and suit-attribute tables in a temporary resource root, loads them, and binds
 * them for the widgets while a SuitTables object lives. The player's level and worn pieces are set
 * on the CDataCenter singleton. The tests check how HERO_ATTR maps attribute ids to slots, and how
 * EquipAttrView tracks attribute values and their changes. They compare the HTML that suitAttrView
 * appends for suits row by row, using row builders that mirror its markup. They also check
 * EquipListUtil's suit lists by level band, its ordering helpers, and its bag lists and index
 * guards.
 */
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResEquipment.h"
#include "Common/ResSuitAttr.h"
#include "DataCenter.h"
#include "EquipAttrView.h"
#include "EquipListUtil.h"
#include "StoreFixtures.h"
#include "StoreTables.h"
#include "TempRoots.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <map>
#include <string>
#include <vector>

using storefixtures::joinIds;
using storefixtures::piece;

namespace {

// One equipment row; the quality column is always written as 5.
struct SuitRow {
    int id;
    const char* name;
    int part, level, isSuit, suitSameName;
};

// Suit 7 at level 60 with all ten parts (7111 shares part and family with 7101); suit 3 at
// levels 55 and 60; suit 5 of 40 pieces alternating parts 2 and 4 at level 55, with no suit
// record; suit 12 around level 120; level-band edges in suit 5.
std::vector<SuitRow> suitRows()
{
    // 7111 has the same part and suitSameName as 7101; 5001 at level 50 and 5002 at level 61 sit
    // just outside the 51 to 60 band.
    std::vector<SuitRow> rows = {
        {7101, "龙鳞头盔", 1, 60, 7, 1},   {7102, "龙鳞护肩", 2, 60, 7, 2},    {7103, "龙鳞胸甲", 3, 60, 7, 3},
        {7104, "龙鳞护腿", 4, 60, 7, 4},   {7105, "龙鳞之剑", 5, 60, 7, 5},    {7106, "龙鳞之盾", 6, 60, 7, 6},
        {7107, "龙鳞战靴", 7, 60, 7, 7},   {7108, "龙鳞护腕", 8, 60, 7, 8},    {7109, "龙鳞项链", 9, 60, 7, 9},
        {7110, "龙鳞戒指", 10, 60, 7, 10}, {7111, "龙鳞头盔·改", 1, 60, 7, 1}, {3101, "战神头盔", 1, 55, 3, 1},
        {3102, "战神护肩", 2, 55, 3, 2},   {3105, "战神之剑", 5, 55, 3, 5},    {3201, "战神头盔", 1, 60, 3, 1},
        {3202, "战神护肩", 2, 60, 3, 2},   {5001, "旧甲", 3, 50, 5, 3},        {5002, "新甲", 3, 61, 5, 3},
        {1201, "天启头盔", 1, 120, 12, 1}, {1202, "天启护肩", 2, 250, 12, 2},  {1203, "天启之剑", 5, 130, 12, 5},
        {1204, "天启胸甲", 3, 119, 12, 3}, {8001, "普通头盔", 1, 55, 0, 0},
    };
    for (int i = 0; i < 40; ++i) {
        // Ids 5100 to 5139: even i gives part 2, odd i gives part 4. That makes 20 pieces per part
        // with equal keys.
        rows.push_back({5100 + i, "五号", i % 2 == 0 ? 2 : 4, 55, 5, 2});
    }
    return rows;
}

// "EquipConfig.txt" and "SuitAttrConfig.txt" in a temporary resource root, loaded and bound
// for the widgets while the object lives.
class SuitTables {
public:
    // Writes both files, applies the search paths, and purges cached entries so these files are
    // read fresh. It then loads and binds the tables, and finally resets the data center and sets
    // level 50.
    SuitTables()
    {
        std::string equipment = "id\tname\tpart\tlevel\tquality\tisSuit\tsuitSameName\n";
        for (const SuitRow& r : suitRows()) {
            equipment +=
                FormatString("%d\t%s\t%d\t%d\t5\t%d\t%d\n", r.id, r.name, r.part, r.level, r.isSuit, r.suitSameName);
        }
        m_roots.write("configuration/EquipConfig.txt", equipment);
        m_roots.write("configuration/SuitAttrConfig.txt",
                      "id\tequipmentName\tsuitId\tsuitEffectId\tequipmentEffect2\tequipmentEffect4\t"
                      "equipmentEffect6\tequipmentEffect8\tequipmentEffect10\n"
                      "7\t龙鳞套装\t7\teffect_7\t108_350\t125_350|113_335\t108_1000\t125_1500\t113_100|108_2000\n"
                      "3\t战神套装\t3\teffect_3\t108_120\t113_250\t125_335\t108_800\t125_1000\n");
        ApplyStartupSearchPaths();
        engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        EXPECT_TRUE(m_equipment.initRes());
        EXPECT_TRUE(m_suits.initRes());
        // Binds the equipment and suit tables; the middle two slots stay null.
        setStoreTables({&m_equipment, nullptr, nullptr, &m_suits});
        CDataCenter::getInstance()->clear();
        CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(50);
    }
    // Clears the data center and unbinds the tables so no later test sees this object's data.
    ~SuitTables()
    {
        CDataCenter::getInstance()->clear();
        setStoreTables({});
    }

private:
    // Declared first, so the temporary root outlives both tables in destruction order.
    testsupport::TempRoots m_roots;
    CResEquipment m_equipment;
    CResSuitAttr m_suits;
};

// Replaces the whole equipment store of the data center through copyFrom.
void wear(const std::vector<EquipInfo>& pieces)
{
    google::protobuf::RepeatedPtrField<EquipInfo> infos;
    for (const EquipInfo& p : pieces) {
        *infos.Add() = p;
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(infos);
}

// Row builders for the longer cases; the four-piece case spells every row out.
std::string titleRow(const std::string& text)
{
    // Suit title row: height 28, Font_24, colour #FF1DAD.
    return R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FF1DAD">)" + text +
           "</font></td></tr>";
}

std::string pieceRow(const std::string& colour, const std::string& name)
{
    // Piece row, indented by two spaces, in the given colour.
    return R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color=")" + colour + "\">  " + name +
           "</font></td></tr>";
}

std::string bonusRow(const std::string& colour, const std::string& text)
{
    // Bonus row: height 26, Font_22, in the given colour.
    return R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color=")" + colour + "\">" + text +
           "</font></td></tr>";
}

// An empty row that opens every output of suitAttrView shown here except the ones that write
// nothing.
const char* const kSpacer =
    R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#EDFB1E"></font></td></tr>)";

// Suit 3's blocks with the given number of owned pieces.
std::string suit3Blocks(int owned, bool preview)
{
    // Green when not previewing and enough pieces are owned, grey otherwise. With owned 4, the 2-
    // and 4-piece blocks are green and the 6-, 8- and 10-piece blocks are grey.
    auto colour = [&](int pieces) { return !preview && owned >= pieces ? "#00FF24" : "#BBBBBB"; };
    // Follows the suit-3 columns of SuitAttrConfig. For example, 113_250 shows as +2.5% and
    // 125_335 as +3.4%.
    return bonusRow(colour(2), "  (2)件套装：") + bonusRow(colour(2), "     血量 +120") +
           bonusRow(colour(4), "  (4)件套装：") + bonusRow(colour(4), "     攻击吸血 +2.5%") +
           bonusRow(colour(6), "  (6)件套装：") + bonusRow(colour(6), "     暴击值 +3.4%") +
           bonusRow(colour(8), "  (8)件套装：") + bonusRow(colour(8), "     血量 +800") +
           bonusRow(colour(10), "  (10)件套装：") + bonusRow(colour(10), "     暴击值 +10.0%");
}

std::string suit7Blocks(int owned, bool preview)
{
    auto colour = [&](int pieces) { return !preview && owned >= pieces ? "#00FF24" : "#BBBBBB"; };
    // Suit 7's 4-piece and 10-piece cells each hold two effects separated by "|", so each of those
    // blocks has two value rows.
    return bonusRow(colour(2), "  (2)件套装：") + bonusRow(colour(2), "     血量 +350") +
           bonusRow(colour(4), "  (4)件套装：") + bonusRow(colour(4), "     暴击值 +3.5%") +
           bonusRow(colour(4), "     攻击吸血 +3.4%") + bonusRow(colour(6), "  (6)件套装：") +
           bonusRow(colour(6), "     血量 +1000") + bonusRow(colour(8), "  (8)件套装：") +
           bonusRow(colour(8), "     暴击值 +15.0%") + bonusRow(colour(10), "  (10)件套装：") +
           bonusRow(colour(10), "     攻击吸血 +1.0%") + bonusRow(colour(10), "     血量 +2000");
}

// Suit 7's ten piece rows at level 60, with the worn parts yellow.
std::string suit7Pieces(const std::vector<int>& wornParts)
{
    // Indexed by part minus 1.
    const char* names[] = {"龙鳞头盔", "龙鳞护肩", "龙鳞胸甲", "龙鳞护腿", "龙鳞之剑",
                           "龙鳞之盾", "龙鳞战靴", "龙鳞护腕", "龙鳞项链", "龙鳞戒指"};
    std::string rows;
    for (int part = 1; part <= 10; ++part) {
        bool worn = false;
        for (int p : wornParts) {
            worn = worn || p == part;
        }
        // Yellow for a worn part, grey otherwise.
        rows += pieceRow(worn ? "#FCFF00" : "#BBBBBB", names[part - 1]);
    }
    return rows;
}

class AttrView : public ::testing::Test {
protected:
    // Declared before the view, so the tables are bound when the view is constructed.
    const SuitTables tables;
    EquipAttrView view;
};

} // namespace

TEST(AttrRecord, FortyTwoIdsInEnumerationOrder)
{
    // The record is exactly 42 int32 slots with no padding.
    EXPECT_EQ(sizeof(HERO_ATTR), 42 * sizeof(int32_t));
    // The ids run in contiguous runs: 1 to 4 map to 0 to 3, and 101 to 115 to 4 to 18, so 113 maps
    // to 4 + 12 = 16. The runs continue 117 to 121, 123 to 127, 201 to 208 and 301 to 305, which
    // makes 42 in total.
    const int positions[][2] = {{1, 0},    {4, 3},    {101, 4},  {113, 16}, {114, 17}, {115, 18}, {117, 19}, {121, 23},
                                {123, 24}, {127, 28}, {201, 29}, {208, 36}, {301, 37}, {304, 40}, {305, 41}};
    for (const auto& p : positions) {
        EXPECT_EQ(HERO_ATTR::indexOf(p[0]), p[1]) << p[0];
        EXPECT_EQ(HERO_ATTR::idAt(p[1]), p[0]) << p[1];
    }
    for (int missing : {0, 5, 100, 116, 122, 128, 200, 209, 300, 306, -1}) {
        EXPECT_EQ(HERO_ATTR::indexOf(missing), -1) << missing;
    }
}

TEST_F(AttrView, AttributeValues)
{
    view.attributeValue(104, 30, false);
    view.attributeValue(104, 50, true);
    EXPECT_EQ(view.getRoleAttr().get(104), 50);
    // The recorded call sets the change to the new value minus the held one: 50 - 30 = 20.
    EXPECT_EQ(view.getChangeAttr().get(104), 20);

    view.attributeValue(304, 100, true);
    view.attributeValue(304, 9000, true);
    EXPECT_EQ(view.getRoleAttr().get(304), 9000);
    EXPECT_EQ(view.getChangeAttr().get(304), 0);

    // No id of the enumeration: nothing anywhere changes.
    const HERO_ATTR roleBefore = view.getRoleAttr();
    const HERO_ATTR changeBefore = view.getChangeAttr();
    view.attributeValue(116, 5, true);
    view.attributeValue(122, 5, true);
    for (int i = 0; i < HERO_ATTR::kCount; ++i) {
        EXPECT_EQ(view.getRoleAttr().values[i], roleBefore.values[i]) << i;
        EXPECT_EQ(view.getChangeAttr().values[i], changeBefore.values[i]) << i;
    }

    // Without recording, the change stays; a drop is negative.
    view.attributeValue(104, 80, false);
    EXPECT_EQ(view.getChangeAttr().get(104), 20);
    // The unrecorded 80 replaced the held value, so the recorded 65 gives 65 - 80 = -15.
    view.attributeValue(104, 65, true);
    EXPECT_EQ(view.getChangeAttr().get(104), -15);

    // Server values at the ends of the range: the move is held at the range's edge.
    view.attributeValue(108, INT_MIN, false);
    // From INT_MIN to INT_MAX the difference would overflow int, so it is held at INT_MAX; the way
    // back is held at INT_MIN.
    view.attributeValue(108, INT_MAX, true);
    EXPECT_EQ(view.getChangeAttr().get(108), INT_MAX);
    view.attributeValue(108, INT_MIN, true);
    EXPECT_EQ(view.getChangeAttr().get(108), INT_MIN);

    // attrChangeZero clears only the changes, so the held 65 remains; attrRoleZero then clears
    // every held value.
    view.attrChangeZero();
    EXPECT_EQ(view.getChangeAttr().get(104), 0);
    EXPECT_EQ(view.getRoleAttr().get(104), 65);
    view.attrRoleZero();
    for (int i = 0; i < HERO_ATTR::kCount; ++i) {
        EXPECT_EQ(view.getRoleAttr().values[i], 0) << i;
    }
}

TEST_F(AttrView, FourWornPieces)
{
    // Suit 3 is worn too but is not the piece's suit; a mercenary's suit-7 piece does not count.
    wear({piece(1, 7101, 10, 0, 1), piece(2, 7102, 10, 0, 1), piece(3, 7103, 10, 0, 1), piece(4, 7107, 10, 0, 1),
          piece(5, 3101, 10, 0, 1), piece(6, 7104, 10, 0, 2)});
    std::string html = "<table>";
    // Only 7101, 7102, 7103 and 7107 count toward 4/10. The status-2 7104 and the suit-3 piece do
    // not.
    view.suitAttrView(7101, 1, html, false);

    const std::string expected =
        "<table>"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#EDFB1E"></font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FF1DAD">龙鳞套装 (4/10)</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FCFF00">  龙鳞头盔</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FCFF00">  龙鳞护肩</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FCFF00">  龙鳞胸甲</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞护腿</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞之剑</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞之盾</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#FCFF00">  龙鳞战靴</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞护腕</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞项链</font></td></tr>)"
        R"(<tr><td align="left" height="28" width="100%"><font face="Font_24" color="#BBBBBB">  龙鳞戒指</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#00FF24">  (2)件套装：</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#00FF24">     血量 +350</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#00FF24">  (4)件套装：</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#00FF24">     暴击值 +3.5%</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#00FF24">     攻击吸血 +3.4%</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">  (6)件套装：</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">     血量 +1000</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">  (8)件套装：</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">     暴击值 +15.0%</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">  (10)件套装：</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">     攻击吸血 +1.0%</font></td></tr>)"
        R"(<tr><td align="left" height="26" width="100%"><font face="Font_22" color="#BBBBBB">     血量 +2000</font></td></tr>)";
    EXPECT_EQ(html, expected);
}

TEST_F(AttrView, WornLookAlikeColoursItsFamily)
{
    // 7111 is not listed (7101 is its family's lowest id) but lights the family's row.
    wear({piece(1, 7111, 10, 0, 1), piece(2, 7102, 10, 0, 1)});
    std::string html;
    // The look-alike 7111 lights part 1 and counts toward 2/10 together with 7102.
    view.suitAttrView(7102, 1, html, false);
    EXPECT_EQ(html, kSpacer + titleRow("龙鳞套装 (2/10)") + suit7Pieces({1, 2}) + suit7Blocks(2, false));
}

TEST_F(AttrView, BagPieceCountsNothing)
{
    wear({piece(1, 7101, 10, 0, 1), piece(2, 7102, 10, 0, 1), piece(3, 7104, 10, 0, 0)});
    std::string html;
    // With 0 as the second argument, even the two status-1 suit-7 pieces are not counted: the
    // title shows 0/10 and every row is grey.
    view.suitAttrView(7104, 0, html, false);
    EXPECT_EQ(html, kSpacer + titleRow("龙鳞套装 (0/10)") + suit7Pieces({}) + suit7Blocks(0, false));
}

TEST_F(AttrView, PreviewIsAllGreyWithoutCount)
{
    // Level 50: the suit's rows of levels 51 to 60 are the preview's own (five of suit 3),
    // and the pieces shown are those of levels 56 to 65.
    wear({piece(1, 3101, 10, 0, 1), piece(2, 3102, 10, 0, 1)});
    std::string html;
    // The preview shows a title without a count and only grey rows.
    view.suitAttrView(3101, -1, html, true);
    EXPECT_EQ(html, kSpacer + titleRow("战神套装") + pieceRow("#BBBBBB", "战神头盔") + pieceRow("#BBBBBB", "战神护肩") +
                        suit3Blocks(5, true));
}

TEST_F(AttrView, AnotherPlayersPieces)
{
    // The hero's own suit-7 pieces are not the other player's.
    wear({piece(1, 7101, 10, 0, 1), piece(2, 7102, 10, 0, 1)});
    std::map<int, EquipInfo> other = {{1, piece(50, 3101, 10, 0, 1)}, {2, piece(51, 3102, 10, 0, 1)}};
    view.playerInfo(other);
    // The map is cleared right after playerInfo, so the expected rows come only from what the view
    // held.
    other.clear();
    std::string html;
    view.suitAttrView(3101, 1, html, false);
    EXPECT_EQ(html, kSpacer + titleRow("战神套装 (2/10)") + pieceRow("#FCFF00", "战神头盔") +
                        pieceRow("#FCFF00", "战神护肩") + pieceRow("#BBBBBB", "战神之剑") + suit3Blocks(2, false));

    // Their suit 7 is empty: the hero's suit-7 pieces give no section.
    html.clear();
    view.suitAttrView(7101, 1, html, false);
    // Only the spacer is written for a suit the other player does not wear.
    EXPECT_EQ(html, kSpacer);
}

TEST_F(AttrView, EverySuitTheHeroWears)
{
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(55);
    wear({piece(1, 7101, 10, 0, 1), piece(2, 7110, 10, 0, 1), piece(3, 3102, 10, 0, 1)});
    std::string html;
    // Code 0 writes every worn suit in ascending suit order, 3 before 7.
    view.suitAttrView(0, 1, html, false);
    EXPECT_EQ(html, kSpacer + titleRow("战神套装 (1/10)") + pieceRow("#BBBBBB", "战神头盔") +
                        pieceRow("#FCFF00", "战神护肩") + pieceRow("#BBBBBB", "战神之剑") + suit3Blocks(1, false) +
                        titleRow("龙鳞套装 (2/10)") + suit7Pieces({1, 10}) + suit7Blocks(2, false));
}

TEST_F(AttrView, MissingSuitRecordEndsTheSection)
{
    // Suits 3, 5 and 7 in ascending order; 5 has no record, so 7 is never written.
    CDataCenter::getInstance()->getPlayerDataCenter()->setLevel(55);
    wear({piece(1, 7101, 10, 0, 1), piece(2, 5100, 10, 0, 1), piece(3, 3102, 10, 0, 1)});
    std::string html;
    view.suitAttrView(0, 1, html, false);
    // Suit 5 has no SuitAttrConfig row, so output stops after suit 3.
    EXPECT_EQ(html, kSpacer + titleRow("战神套装 (1/10)") + pieceRow("#BBBBBB", "战神头盔") +
                        pieceRow("#FCFF00", "战神护肩") + pieceRow("#BBBBBB", "战神之剑") + suit3Blocks(1, false));
}

TEST_F(AttrView, NoSuitNoRows)
{
    wear({piece(1, 8001, 10, 0, 1), piece(2, 7101, 10, 0, 1)});
    std::string html = "kept";
    view.suitAttrView(8001, 1, html, false);
    view.suitAttrView(424242, 1, html, false);
    view.suitAttrView(8001, 0, html, true);
    // None of the three calls appends anything, not even the spacer.
    EXPECT_EQ(html, "kept");
}

namespace {

class SuitList : public ::testing::Test {
protected:
    const SuitTables tables;
    // Declared after the tables, so the util is built while they are bound.
    EquipListUtil util;
};

// Suit 5's 40 pieces of level 55: parts 4 first, then parts 2, each in ascending id.
std::vector<int> suit5Pieces()
{
    std::vector<int> ids;
    for (int part : {4, 2}) {
        for (int i = 0; i < 40; ++i) {
            // The odd i (part 4) are taken first, then the even i (part 2).
            if ((i % 2 == 0 ? 2 : 4) == part) {
                ids.push_back(5100 + i);
            }
        }
    }
    return ids;
}

std::string joined(const std::vector<int>& ids)
{
    return joinIds(std::vector<int64_t>(ids.begin(), ids.end()));
}

} // namespace

TEST_F(SuitList, LevelBands)
{
    // Level 50 keeps 51 to 60: suit 3, then 5, then 7; no weapons; equal parts in ascending
    // base id (more than 16 of them in suit 5).
    std::vector<int> level50 = {3102, 3202, 3101, 3201};
    for (int id : suit5Pieces()) {
        level50.push_back(id);
    }
    for (int id : {7110, 7109, 7108, 7107, 7104, 7103, 7102, 7101, 7111}) {
        level50.push_back(id);
    }
    EXPECT_EQ(joined(util.getSuitList(50)), joined(level50));

    struct Case {
        int level;
        std::vector<int> ids;
    } const cases[] = {
        {56, {3202, 3201, 5002, 7110, 7109, 7108, 7107, 7104, 7103, 7102, 7101, 7111}},
        {110, {1204, 1201}},
        {119, {1201}},
        {120, {1202, 1201}},
        {200, {1202}},
        {251, {}},
        {INT_MAX, {}},
        {INT_MIN, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(util.getSuitList(c.level)), joined(c.ids)) << c.level;
    }
}

TEST_F(SuitList, OrderingSteps)
{
    util.getEquipMent();
    std::vector<int> ids = {7101, 7111, 4242, 7110, 7105, 3102};
    // 4242 has no row and is dropped. The rest are ordered by descending part (10, 5, 2, 1), ties
    // in ascending id, and the weapon 7105 is kept here.
    util.sreopSuitPart(ids);
    EXPECT_EQ(joined(ids), "7110,7105,3102,7101,7111");

    std::vector<EQUIPMENT> rows;
    for (int id : {7102, 3101, 7101, 3102}) {
        // Every id here has a row in the table, so the dereference has a value.
        rows.push_back(*findEquipRow(id));
    }
    std::map<int, int> suits = {{7, 7}, {3, 3}};
    // Suit 3 comes before suit 7, with descending part inside each suit.
    EXPECT_EQ(joined(util.sreopSuitType(rows, suits)), "3102,3101,7102,7101");
}

TEST_F(SuitList, BagListsAndIndexes)
{
    wear({piece(1, 7101, 10, 3), piece(2, 7102, 20, 0), piece(3, 7103, 30, 4), piece(4, 7104, 40, 0, 1)});
    // Only piece 1 is listed for argument 3, and only the plain bag piece 2 in the second list.
    std::vector<int64_t> artifacts = util.save_artifactList_Util(3);
    std::vector<int64_t> plain = util.save_noArtifaceList_Util();
    EXPECT_EQ(joinIds(artifacts), "1");
    EXPECT_EQ(joinIds(plain), "2");

    std::vector<int64_t> list = {7, 8};
    for (int index : {0, 1}) {
        EXPECT_EQ(util.getByIndex_artifact_Util(list, index), list[static_cast<size_t>(index)]);
        EXPECT_EQ(util.getByIndex_noArtifact_Util(list, index), list[static_cast<size_t>(index)]);
    }
    // Indexes from the size upward, -1 and INT_MIN each give -1.
    for (int index : {2, 3, -1, INT_MIN}) {
        EXPECT_EQ(util.getByIndex_artifact_Util(list, index), -1) << index;
        EXPECT_EQ(util.getByIndex_noArtifact_Util(list, index), -1) << index;
    }
}

TEST(SuitListUnbound, NoTableNoList)
{
    // With no tables bound, the suit list comes back empty.
    setStoreTables({});
    EquipListUtil util;
    EXPECT_TRUE(util.getSuitList(50).empty());
}
