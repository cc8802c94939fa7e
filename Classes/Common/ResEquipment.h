#ifndef CLASSES_COMMON_RESEQUIPMENT_H
#define CLASSES_COMMON_RESEQUIPMENT_H

#include "Common/ResCommonFunc.h"
#include "Common/ResTableMap.h"

#include <map>
#include <string>
#include <vector>

// One row of "EquipConfig.txt": the static record of an equipment base id.
struct EQUIPMENT {
    int id = 0;
    int part = 0;
    std::string name;
    std::string icon;
    int job = 0;
    int type = 0;
    int level = 0;
    int quality = 0;
    int sellPrice = 0;
    int smeltGain = 0;
    int strengthAdd = 0;
    int forgeSmeltNeed = 0;
    int washCoinCost = 0;
    std::string maxMainAttr;
    std::string minMainAttr;
    std::string attrValue;
    // Pairs of (godly id, value); a piece with any is an artifact.
    std::vector<REWARD_INFOR_D> godlyAttr;
    int punchCost = 0;
    // Suit id; 0 for a piece of no suit.
    int isSuit = 0;
    int honorValue = 0;
    int gainCommonChip = 0;
    int gainHigherChip = 0;
    int gainSuitChip = 0;
    int gainSuperChip = 0;
    int makeNeedCommon = 0;
    int makeNeedHigher = 0;
    int makeNeedSuit = 0;
    int makeNeedSuper = 0;
    // Equal values within one suit are the same piece at different levels.
    int suitSameName = 0;
};

// A sort entry: the sort key (a level here) and an equipment id.
struct SUIT_SPREO {
    int key = 0;
    int id = 0;
};

// Lower key first; among equal keys the higher id first. Strict, as std::sort requires.
bool equipBaseIdSproe(const SUIT_SPREO& first, const SUIT_SPREO& second);

// The equipment records by id, in ascending id.
using EquipmentMap = ResTableMap<int, EQUIPMENT>;

// Equipment base records by id, and the artifact and suit lists around a level.
class CResEquipment {
public:
    CResEquipment();
    ~CResEquipment();

    bool initRes();

    // Null when the id has no row.
    const EQUIPMENT* getEquitment(int id) const;
    const EquipmentMap& getEquipMentMap() const;

    // Artifacts with L <= level <= L + 10, by level, higher id first among equals.
    std::vector<int> getArtEquipView(int level) const;
    // getSuitMapView(L, 0) flattened in ascending suit id.
    std::vector<int> getSuitView(int level) const;
    // Suit pieces with L < level <= L + 10 by suit id: one suit with every part, or with
    // suitId 0 every suit without its weapons (parts 5 and 6).
    std::map<int, std::vector<int>> getSuitMapView(int level, int suitId) const;
    // One piece per suitSameName (its lowest id), in ascending suitSameName, with
    // L < level <= L + 10 when preview is true, L <= level < L + 10 when it is false.
    std::vector<int> getSuitViewBySuitId(int suitId, int level, bool preview) const;
    // Appends id unless ids holds it already; returns a copy of ids after the change.
    static std::vector<int> insertEquipId(int id, std::vector<int>& ids);

private:
    EquipmentMap m_equipments;
    // getEquitment is the game's hottest lookup: the ids alone in one sorted array (position i
    // is record i of the map) find a record without touching a record per step.
    std::vector<int> m_ids;
};

#endif
