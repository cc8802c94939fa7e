#ifndef TESTS_DATAMODEL_STOREFIXTURES_H
#define TESTS_DATAMODEL_STOREFIXTURES_H

// Small rule tables for the equipment and props stores, builders of server records, and the
// badge centre's seen-equipment keys as stored.

#include "Common/ResEquipment.h"
#include "Common/ResGemstone.h"
#include "Common/ResItem.h"
#include "Equip.pb.h"
#include "Props.pb.h"
#include "TempRoots.h"

#include <cstdint>
#include <string>
#include <vector>

namespace storefixtures {

// Equipment base ids (quality, suit, part).
enum EquipBase {
    kSuit1Artifact = 1001, // 5, suit 1, part 1
    kSuit1Part5 = 1002,    // 5, suit 1, part 5
    kSuit1Part6 = 1003,    // 5, suit 1, part 6
    kSuit2Part2 = 1004,    // 5, suit 2, part 2
    kSuit2Part5 = 1005,    // 5, suit 2, part 5
    kSuit2Part6 = 1006,    // 5, suit 2, part 6
    kOrange1 = 1010,       // 5, part 1
    kOrange2 = 1011,       // 5, part 2
    kOrange3 = 1070,       // 5, part 3
    kPurple1 = 1020,       // 4, part 1
    kPurple2 = 1021,       // 4, part 2
    kPurpleSuit = 1071,    // 4, suit 2, part 3
    kBlue1 = 1030,         // 3, part 1
    kBlue3 = 1031,         // 3, part 3
    kGreen1 = 1040,        // 2, part 1
    kGreen4 = 1041,        // 2, part 4
    kWhite1 = 1050,        // 1, part 1
    kWhite7 = 1051,        // 1, part 7
    kQuality0 = 1060,      // 0, part 1
    kQuality6 = 1061,      // 6, part 1
    kNoRow = 9999,
};

// Item ids: (type, child type); gems with a gemstone row of that level.
enum ItemId {
    kNormalA = 100,    // 0, 0
    kNormalB = 101,    // 0, 0
    kFragmentA = 110,  // 1, 0
    kFragmentB = 112,  // 1, 0
    kFragmentC = 113,  // 1, 2
    kRed1 = 120,       // 2, 1, level 1
    kRed2 = 121,       // 2, 1, level 2
    kRed3 = 122,       // 2, 1, level 3
    kGreen1Gem = 123,  // 2, 2, level 1
    kGreen2Gem = 124,  // 2, 2, level 2
    kGreen3Gem = 125,  // 2, 2, level 3
    kGemChild3 = 126,  // 2, 3, no gemstone row
    kGemChild4 = 127,  // 2, 4, no gemstone row
    kGemChild0 = 128,  // 2, 0
    kHammer = 130,     // 3; types 4 to 12 follow at 140, 150 ... 220
    kOutOfRange = 230, // 13
    kNoItemRow = 999,
};

// "EquipConfig.txt", "ItemConfig.txt" and "GemstoneConfig.txt" of the ids above, written
// into a temporary resource root, loaded through the rule-table classes and bound for the
// stores while it lives; unbound again at the end.
class LoadedStoreTables {
public:
    LoadedStoreTables();
    ~LoadedStoreTables();
    LoadedStoreTables(const LoadedStoreTables&) = delete;
    LoadedStoreTables& operator=(const LoadedStoreTables&) = delete;

    const testsupport::TempRoots& roots() const { return m_roots; }

private:
    testsupport::TempRoots m_roots;
    CResEquipment m_equipment;
    CResItem m_items;
    CResGemstone m_gems;
};

EquipInfo piece(int64_t id, int baseId, int score, int godly = 0, int status = 0);
PropsInfo prop(int64_t id, int propsId, int count, int level = 0);

std::string joinIds(const std::vector<int64_t>& ids);

// The badge centre's seen-equipment keys in "user.db", in insertion order, read straight from
// the file; empty when it cannot be opened.
std::vector<std::string> storedSeenKeys();

} // namespace storefixtures

#endif
