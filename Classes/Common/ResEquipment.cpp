/*
 * Loads equipment rows into a map keyed by id, then copies the keys in map order into m_ids so
 * getEquitment can binary-search plain ints and turn the found position back into a map entry. The
 * view methods walk the whole map and filter by a level window whose top, level + 10, windowTop
 * computes in 64 bits. They return artifacts (non-empty godlyAttr) sorted by level, suit pieces
 * grouped by suit id, and one piece per suitSameName of one suit. m_ids is only right while it
 * matches the map position for position, so initRes rebuilds it after every load.
 */
#include "Common/ResEquipment.h"

#include "Common/ResTableLoad.h"

#include <algorithm>
#include <cstdint>

namespace {

// Levels come from the server: the window's upper bound is computed in 64 bits.
int64_t windowTop(int level)
{
    // At level INT_MAX the sum INT_MAX + 10 fits in int64_t, where in int it would overflow; int
    // levels are promoted when compared against it.
    return static_cast<int64_t>(level) + 10;
}

// The equipment table's column names, resolved once per load.
struct EquipmentColumns {
    // Each member holds one column's resolved name, so the per-row lambda passes these instead of
    // string literals.
    explicit EquipmentColumns(const CParserResFile& file)
        : id(file.column("id")), part(file.column("part")), name(file.column("name")), icon(file.column("icon")),
          job(file.column("job")), type(file.column("type")), level(file.column("level")),
          quality(file.column("quality")), sellPrice(file.column("sellPrice")), smeltGain(file.column("smeltGain")),
          strengthAdd(file.column("strengthAdd")), forgeSmeltNeed(file.column("forgeSmeltNeed")),
          washCoinCost(file.column("washCoinCost")), maxMainAttr(file.column("maxMainAttr")),
          minMainAttr(file.column("minMainAttr")), attrValue(file.column("attrValue")),
          godlyAttr(file.column("godlyAttr")), punchCost(file.column("punchCost")), isSuit(file.column("isSuit")),
          honorValue(file.column("honorValue")), gainCommonChip(file.column("gainCommonChip")),
          gainHigherChip(file.column("gainHigherChip")), gainSuitChip(file.column("gainSuitChip")),
          gainSuperChip(file.column("gainSuperChip")), makeNeedCommon(file.column("makeNeedCommon")),
          makeNeedHigher(file.column("makeNeedHigher")), makeNeedSuit(file.column("makeNeedSuit")),
          makeNeedSuper(file.column("makeNeedSuper")), suitSameName(file.column("suitSameName"))
    {}
    const CParserResFile::ColumnName id;
    const CParserResFile::ColumnName part;
    const CParserResFile::ColumnName name;
    const CParserResFile::ColumnName icon;
    const CParserResFile::ColumnName job;
    const CParserResFile::ColumnName type;
    const CParserResFile::ColumnName level;
    const CParserResFile::ColumnName quality;
    const CParserResFile::ColumnName sellPrice;
    const CParserResFile::ColumnName smeltGain;
    const CParserResFile::ColumnName strengthAdd;
    const CParserResFile::ColumnName forgeSmeltNeed;
    const CParserResFile::ColumnName washCoinCost;
    const CParserResFile::ColumnName maxMainAttr;
    const CParserResFile::ColumnName minMainAttr;
    const CParserResFile::ColumnName attrValue;
    const CParserResFile::ColumnName godlyAttr;
    const CParserResFile::ColumnName punchCost;
    const CParserResFile::ColumnName isSuit;
    const CParserResFile::ColumnName honorValue;
    const CParserResFile::ColumnName gainCommonChip;
    const CParserResFile::ColumnName gainHigherChip;
    const CParserResFile::ColumnName gainSuitChip;
    const CParserResFile::ColumnName gainSuperChip;
    const CParserResFile::ColumnName makeNeedCommon;
    const CParserResFile::ColumnName makeNeedHigher;
    const CParserResFile::ColumnName makeNeedSuit;
    const CParserResFile::ColumnName makeNeedSuper;
    const CParserResFile::ColumnName suitSameName;
};

} // namespace

// Example: {key 25, id 5}, {key 25, id 8}, {key 30, id 3} sort as id 8, id 5, id 3; two entries
// with equal key and id compare false both ways.
bool equipBaseIdSproe(const SUIT_SPREO& first, const SUIT_SPREO& second)
{
    if (first.key != second.key) {
        return first.key < second.key;
    }
    return first.id > second.id;
}

CResEquipment::CResEquipment() = default;
CResEquipment::~CResEquipment() = default;

bool CResEquipment::initRes()
{
    // Cleared before the load so ids from a previous load do not remain ahead of the new ones.
    m_ids.clear();
    const bool loaded = LoadResMapByNames<EquipmentColumns>(
        "EquipConfig.txt", m_equipments,
        [](const CParserResFile& file, const EquipmentColumns& names, int row, EQUIPMENT& e) {
            e.id = file.getIntValue(row, names.id);
            e.part = file.getIntValue(row, names.part);
            file.getStringValue(row, names.name, e.name);
            file.getStringValue(row, names.icon, e.icon);
            e.job = file.getIntValue(row, names.job);
            e.type = file.getIntValue(row, names.type);
            e.level = file.getIntValue(row, names.level);
            e.quality = file.getIntValue(row, names.quality);
            e.sellPrice = file.getIntValue(row, names.sellPrice);
            e.smeltGain = file.getIntValue(row, names.smeltGain);
            e.strengthAdd = file.getIntValue(row, names.strengthAdd);
            e.forgeSmeltNeed = file.getIntValue(row, names.forgeSmeltNeed);
            e.washCoinCost = file.getIntValue(row, names.washCoinCost);
            file.getStringValue(row, names.maxMainAttr, e.maxMainAttr);
            file.getStringValue(row, names.minMainAttr, e.minMainAttr);
            file.getStringValue(row, names.attrValue, e.attrValue);
            // A non-empty result here is what getArtEquipView treats as an artifact.
            parserFestivalInforFromResource(file.getStringValue(row, names.godlyAttr), e.godlyAttr);
            e.punchCost = file.getIntValue(row, names.punchCost);
            e.isSuit = file.getIntValue(row, names.isSuit);
            e.honorValue = file.getIntValue(row, names.honorValue);
            e.gainCommonChip = file.getIntValue(row, names.gainCommonChip);
            e.gainHigherChip = file.getIntValue(row, names.gainHigherChip);
            e.gainSuitChip = file.getIntValue(row, names.gainSuitChip);
            e.gainSuperChip = file.getIntValue(row, names.gainSuperChip);
            e.makeNeedCommon = file.getIntValue(row, names.makeNeedCommon);
            e.makeNeedHigher = file.getIntValue(row, names.makeNeedHigher);
            e.makeNeedSuit = file.getIntValue(row, names.makeNeedSuit);
            e.makeNeedSuper = file.getIntValue(row, names.makeNeedSuper);
            e.suitSameName = file.getIntValue(row, names.suitSameName);
            return e.id;
        });
    // Filled from the map's own walk after the load, so m_ids[i] is the key of the map's record i
    // and stays ascending.
    m_ids.reserve(m_equipments.size());
    for (const auto& entry : m_equipments) {
        m_ids.push_back(entry.first);
    }
    return loaded;
}

const EQUIPMENT* CResEquipment::getEquitment(int id) const
{
    if (m_ids.empty()) {
        return nullptr;
    }
    // A binary search whose step is a conditional move, not a branch the random ids of a page
    // would mispredict half the time.
    const int* base = m_ids.data();
    size_t n = m_ids.size();
    // Each step keeps base on the last element known to be <= id and halves n. Example: m_ids {3,
    // 7, 9, 12}, id 9: half 2, base[2] = 9 moves base to index 2, n = 2; half 1, base[1] = 12 > 9
    // keeps it, n = 1; found at index 2. An id below every key never moves base.
    while (n > 1) {
        const size_t half = n / 2;
        base = base[half] <= id ? base + half : base;
        n -= half;
    }
    // The loop only narrows; this compare decides a hit, so an id falling between two keys returns
    // null.
    if (*base != id) {
        return nullptr;
    }
    // The offset of base in m_ids is the same offset into the map, which is why m_ids must match
    // the map position for position.
    return &(m_equipments.begin() + (base - m_ids.data()))->second;
}

const EquipmentMap& CResEquipment::getEquipMentMap() const
{
    return m_equipments;
}

std::vector<int> CResEquipment::getArtEquipView(int level) const
{
    std::vector<SUIT_SPREO> entries;
    for (const auto& [id, e] : m_equipments) {
        // Kept only with a non-empty godlyAttr and L <= level <= L + 10; e.level is promoted to 64
        // bits for the upper compare.
        if (e.godlyAttr.empty() || e.level < level || e.level > windowTop(level)) {
            continue;
        }
        entries.push_back(SUIT_SPREO{e.level, id});
    }
    // Sorted by level ascending, ties by higher id first; with no artifact in range the result is
    // empty.
    std::sort(entries.begin(), entries.end(), equipBaseIdSproe);
    std::vector<int> ids;
    ids.reserve(entries.size());
    for (const SUIT_SPREO& entry : entries) {
        ids.push_back(entry.id);
    }
    return ids;
}

std::vector<int> CResEquipment::getSuitView(int level) const
{
    std::vector<int> ids;
    // std::map keys ascend, so pieces come out grouped by suit id and, inside a suit, in ascending
    // equipment id.
    for (const auto& [suit, pieces] : getSuitMapView(level, 0)) {
        ids.insert(ids.end(), pieces.begin(), pieces.end());
    }
    return ids;
}

std::map<int, std::vector<int>> CResEquipment::getSuitMapView(int level, int suitId) const
{
    std::map<int, std::vector<int>> suits;
    for (const auto& [id, e] : m_equipments) {
        // Pieces of no suit are dropped, and the window excludes level L itself: for L = 20 it
        // keeps levels 21 to 30.
        if (e.isSuit == 0 || e.level <= level || e.level > windowTop(level)) {
            continue;
        }
        // suitId 0 takes every suit but drops parts 5 and 6; a non-zero suitId keeps every part of
        // that suit only.
        const bool accepted = e.isSuit == suitId || (suitId == 0 && e.part != 5 && e.part != 6);
        if (!accepted) {
            continue;
        }
        // The walk meets each id once, so insertEquipId's check (and its copy) is not needed.
        suits[e.isSuit].push_back(id);
    }
    return suits;
}

std::vector<int> CResEquipment::getSuitViewBySuitId(int suitId, int level, bool preview) const
{
    const int64_t top = windowTop(level);
    std::map<int, int> bySameName;
    for (const auto& [id, e] : m_equipments) {
        if (e.isSuit != suitId) {
            continue;
        }
        // For L = 20, preview keeps levels 21 to 30 and non-preview keeps 20 to 29.
        const bool inside = preview ? (e.level > level && e.level <= top) : (e.level >= level && e.level < top);
        if (inside) {
            // Ids ascend, so the first one kept per value is its lowest.
            bySameName.emplace(e.suitSameName, id);
        }
    }
    std::vector<int> ids;
    ids.reserve(bySameName.size());
    // Values come out in ascending suitSameName; the keys themselves are discarded.
    for (const auto& [sameName, id] : bySameName) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<int> CResEquipment::insertEquipId(int id, std::vector<int>& ids)
{
    // A linear search, so each call costs the length of ids; the result is returned by value.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
    return ids;
}
