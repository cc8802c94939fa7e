/*
 * Builds lists of equipment ids for the equipment pages. The artifact lists come straight from the
 * equipment store, and ids are read from those lists by index, with -1 for any index outside the
 * list. getSuitList refreshes the cached pointer to the equipment table's map, which _row then
 * reads. It collects suit pieces outside parts 5 and 6 within a level band, ordered by ascending
 * suit id and, within a suit, by descending part.
 */
#include "EquipListUtil.h"

#include "DataCenter.h"
#include "StoreTables.h"

#include <algorithm>

namespace {

// From level 120 on, any row at or above the level qualifies; below it the band is (level, level +
// 10], e.g. level 30 takes rows 31 to 40 but not 30.
const int kNoLimitLevel = 120;
const int kBandWidth = 10;

bool isWeaponPart(int part)
{
    return part == 5 || part == 6;
}

int64_t idAt(const std::vector<int64_t>& list, int index)
{
    // A negative index is as much outside the list as one past its end.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        // Returns -1 for any index outside the list.
        return -1;
    }
    return list[static_cast<size_t>(index)];
}

bool inBand(int level, int rowLevel)
{
    // In 64 bits: level + 10 must not wrap for a level near the top of int.
    const int64_t wide = rowLevel;
    return (level >= kNoLimitLevel && wide >= level) || (wide > level && wide <= int64_t{level} + kBandWidth);
}

} // namespace

bool suitType(const SUIT_SPREO& a, const SUIT_SPREO& b)
{
    // Orders records by key (the piece's part) descending; used with stable_sort, so equal parts
    // keep their prior order.
    return a.key > b.key;
}

std::vector<int64_t> EquipListUtil::save_artifactList_Util(int64_t excludeId)
{
    return CDataCenter::getInstance()->getEquipDataCenter()->save_artifact_list(excludeId);
}

std::vector<int64_t> EquipListUtil::save_noArtifaceList_Util()
{
    return CDataCenter::getInstance()->getEquipDataCenter()->save_noArtiface_list();
}

int64_t EquipListUtil::getByIndex_artifact_Util(std::vector<int64_t>& list, int index)
{
    return idAt(list, index);
}

int64_t EquipListUtil::getByIndex_noArtifact_Util(std::vector<int64_t>& list, int index)
{
    return idAt(list, index);
}

void EquipListUtil::getEquipMent()
{
    const CResEquipment* table = getStoreTables().equipment;
    // Without a table, m_equipments becomes null, so _row answers null and getSuitList returns an
    // empty list.
    m_equipments = table == nullptr ? nullptr : &table->getEquipMentMap();
}

const EQUIPMENT* EquipListUtil::_row(int id) const
{
    if (m_equipments == nullptr) {
        return nullptr;
    }
    auto it = m_equipments->find(id);
    return it == m_equipments->end() ? nullptr : &it->second;
}

std::vector<int> EquipListUtil::getSuitList(int level)
{
    getEquipMent();
    std::vector<EQUIPMENT> rows;
    std::map<int, int> suits;
    if (m_equipments == nullptr) {
        return {};
    }
    for (const auto& entry : *m_equipments) {
        const EQUIPMENT& row = entry.second;
        if (row.isSuit == 0 || isWeaponPart(row.part) || !inBand(level, row.level)) {
            continue;
        }
        rows.push_back(row);
        // The map collapses duplicate suits and yields them in ascending id order; the value
        // itself is not read.
        suits[row.isSuit] = row.isSuit;
    }
    return sreopSuitType(rows, suits);
}

std::vector<int> EquipListUtil::sreopSuitType(std::vector<EQUIPMENT>& rows, std::map<int, int>& suits)
{
    std::vector<int> result;
    for (const auto& suit : suits) {
        std::vector<int> ids;
        for (const EQUIPMENT& row : rows) {
            if (row.isSuit == suit.first) {
                ids.push_back(row.id);
            }
        }
        // Example: ids 7 (part 2), 3 (part 4) and 5 (part 2) sort to 3, 5, 7 and then become 3, 5,
        // 7 by part, with 5 before 7 because the part sort is stable.
        std::sort(ids.begin(), ids.end());
        sreopSuitPart(ids);
        result.insert(result.end(), ids.begin(), ids.end());
    }
    return result;
}

void EquipListUtil::sreopSuitPart(std::vector<int>& ids)
{
    std::vector<SUIT_SPREO> records;
    records.reserve(ids.size());
    for (int id : ids) {
        const EQUIPMENT* row = _row(id);
        // Ids with no row in the table are dropped from the list.
        if (row != nullptr) {
            records.push_back({row->part, id});
        }
    }
    std::stable_sort(records.begin(), records.end(), suitType);
    ids.clear();
    for (const SUIT_SPREO& record : records) {
        ids.push_back(record.id);
    }
}
