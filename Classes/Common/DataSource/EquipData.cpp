/*
 * Keeps the owned equipment in an id-ordered map and derives worn and bag id lists and a part list
 * from it. Mutators change the map, and most then call sreopQuality, which splits the map by
 * status through saveListData and reorders the bag into eight quality groups sorted by score.
 * After that they publish NOTIFY_EQUIP_CHANGED with an EQUIP_CHANGED payload or with null. Ids in
 * the bag and worn lists are keys of the map, since every path that erases also rebuilds or
 * empties the lists. A rebuild empties the part list until setBackListPart or
 * sreopScoreForInhertGodly fills it.
 */
#include "EquipData.h"

#include "Common/NotificaitonCenter.h"
#include "StoreTables.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Update paths pass null here, so observers of this event get no payload from them.
void sendEquipChanged(EQUIP_CHANGED* changed)
{
    CNotificationCenter::getInstance()->notify(NOTIFY_EQUIP_CHANGED, changed);
}

// The bag group of a piece (0 to 7 for G1 to G8), or -1 when it leaves the bag list.
int bagGroup(const EquipInfo& info, const EQUIPMENT& row)
{
    // Quality 5 splits four ways: a godly suit piece goes to 0, godly non-suit to 1, plain suit to
    // 2 and plain to 3. Qualities 4 down to 1 map to groups 4 to 7, so a quality 3 piece lands in
    // 5. Any other quality gives -1, and sreopQuality then leaves the piece out of the bag list
    // while it stays in the store.
    switch (row.quality) {
    case 5:
        if (info.godlyattrid() != 0) {
            return row.isSuit != 0 ? 0 : 1;
        }
        return row.isSuit != 0 ? 2 : 3;
    case 4:
        return 4;
    case 3:
        return 5;
    case 2:
        return 6;
    case 1:
        return 7;
    default:
        return -1;
    }
}

int32_t low32(int64_t value)
{
    // Keeps the low 32 bits, read as signed: 0x100000005 gives 5 and 0xFFFFFFFF gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The attribute id that change_strengLv gives minValue; every other grade-1 line gets maxValue.
constexpr int kAttrMinDamage = 101;
constexpr int kAttrMaxDamage = 102;

} // namespace

bool hasInlaidGem(const EquipInfo& info)
{
    // Sockets padded by change_gemInfo carry -1, so they count as empty.
    for (const GemInfo& gem : info.geminfos()) {
        if (gem.gemitemid() >= 1) {
            return true;
        }
    }
    return false;
}

bool equipSproe(const _equip_Spreo& a, const _equip_Spreo& b)
{
    // Strict greater-than gives the strict weak order stable_sort needs; equal keys compare false
    // both ways.
    return a.key > b.key;
}

void EquipData::copyFrom(const google::protobuf::RepeatedPtrField<EquipInfo>& infos)
{
    // clear also empties the derived lists, so an empty reply leaves everything empty and returns
    // before any rebuild or event.
    clear();
    EQUIP_CHANGED changed{true, {}};
    for (const EquipInfo& info : infos) {
        // emplace keeps the first record of an id repeated in the reply, while the event lists
        // that id once per occurrence.
        m_equips.emplace(info.equipid(), info);
        changed.ids.push_back(info.equipid());
    }
    if (infos.empty()) {
        return;
    }
    sreopQuality();
    sendEquipChanged(&changed);
}

void EquipData::addByID(int64_t id, EquipInfo info)
{
    m_equips.emplace(id, std::move(info));
    // Rebuilding before the notify lets observers find the new piece in the bag or worn list.
    sreopQuality();
    EQUIP_CHANGED changed{true, {id}};
    sendEquipChanged(&changed);
}

template <typename Infos>
void EquipData::storeAll(const Infos& infos)
{
    EQUIP_CHANGED changed{true, {}};
    for (const EquipInfo& info : infos) {
        // Assignment keeps the node, so pointers handed out before stay valid.
        m_equips[info.equipid()] = info;
        changed.ids.push_back(info.equipid());
    }
    // Unlike copyFrom, an empty input still rebuilds and sends an added event with no ids.
    sreopQuality();
    sendEquipChanged(&changed);
}

void EquipData::addByList(const std::list<EquipInfo>& infos)
{
    storeAll(infos);
}

void EquipData::addByList(const google::protobuf::RepeatedPtrField<EquipInfo>& infos)
{
    storeAll(infos);
}

void EquipData::removeByID(int64_t id)
{
    m_equips.erase(id);
    sreopQuality();
    EQUIP_CHANGED changed{false, {id}};
    sendEquipChanged(&changed);
}

void EquipData::removeByID(const std::list<int64_t>& ids)
{
    for (int64_t id : ids) {
        m_equips.erase(id);
    }
    sreopQuality();
    // The payload is the input list as given, with duplicates and ids that were not owned.
    EQUIP_CHANGED changed{false, ids};
    sendEquipChanged(&changed);
}

void EquipData::updateByID(int64_t id, EquipInfo info)
{
    // Replaces the record in place without rebuilding the lists; an absent id sends nothing.
    auto it = m_equips.find(id);
    if (it == m_equips.end()) {
        return;
    }
    it->second = std::move(info);
    sendEquipChanged(nullptr);
}

void EquipData::updateGodlyByID(int64_t idA, int starA, int expA, int godlyA, int64_t idB, int starB, int expB,
                                int godlyB)
{
    auto setGodly = [this](int64_t id, int star, int exp, int godly) {
        auto it = m_equips.find(id);
        // Absent ids are skipped without notice.
        if (it == m_equips.end()) {
            return;
        }
        it->second.set_starlevel(star);
        it->second.set_starexp(exp);
        it->second.set_godlyattrid(godly);
    };
    // B first: when both ids are one piece, A's values are the ones that stay.
    setGodly(idB, starB, expB, godlyB);
    setGodly(idA, starA, expA, godlyA);
    // The godly attribute decides the quality-5 group in bagGroup, hence the rebuild.
    sreopQuality();
    sendEquipChanged(nullptr);
}

void EquipData::updataSource(int64_t newId, int newStatus, int64_t oldId, int oldStatus, int64_t petId)
{
    auto setSource = [this](int64_t id, int status, int64_t pet) {
        auto it = m_equips.find(id);
        if (it == m_equips.end()) {
            return;
        }
        it->second.set_status(status);
        it->second.set_petid(pet);
    };
    // Old before new, so when both ids name one piece the new status stays; both pieces get the
    // same pet id.
    setSource(oldId, oldStatus, petId);
    setSource(newId, newStatus, petId);
    // Status decides bag or worn in saveListData, hence the rebuild.
    sreopQuality();
}

void EquipData::change_strengLv(int64_t id, int minValue, int maxValue, std::optional<int> score)
{
    auto it = m_equips.find(id);
    if (it != m_equips.end()) {
        // Edits a copy and assigns it back whole.
        EquipInfo copy = it->second;
        int strength = copy.strength();
        // Strength stops at the int maximum instead of overflowing.
        copy.set_strength(strength < std::numeric_limits<int>::max() ? strength + 1 : strength);
        if (score) {
            copy.set_score(*score);
        }
        for (EquipAttr& line : *copy.mutable_attrinfos()) {
            if (line.attrgrade() != 1) {
                continue;
            }
            Attr* attr = line.mutable_attrdata();
            attr->set_attrvalue(attr->attrid() == kAttrMinDamage ? minValue : maxValue);
        }
        it->second = std::move(copy);
    }
    // Sent even for an absent id; without a rebuild, a new score reorders the bag only on the next
    // rebuild.
    sendEquipChanged(nullptr);
}

void EquipData::change_sec_attr(int64_t id, std::map<int, int>& values)
{
    auto it = m_equips.find(id);
    if (it == m_equips.end()) {
        return;
    }
    EquipInfo copy = it->second;
    copy.clear_attrinfos();
    for (const EquipAttr& line : it->second.attrinfos()) {
        int attrId = line.attrdata().attrid();
        if (attrId < 1 || attrId > 4) {
            *copy.add_attrinfos() = line;
            continue;
        }
        auto value = values.find(attrId);
        if (value == values.end()) {
            continue;
        }
        EquipAttr* washed = copy.add_attrinfos();
        *washed = line;
        washed->mutable_attrdata()->set_attrvalue(value->second);
    }
    // No rebuild and no event follow.
    it->second = std::move(copy);
}

void EquipData::change_gemInfo(int64_t id, std::map<int, int64_t>& gems)
{
    auto it = m_equips.find(id);
    if (it != m_equips.end()) {
        EquipInfo copy = it->second;
        // Taken before the clear so that the socket count never shrinks.
        const int oldCount = copy.geminfos_size();
        copy.clear_geminfos();
        // The map yields sockets in ascending position order.
        for (const auto& gem : gems) {
            GemInfo* socket = copy.add_geminfos();
            socket->set_pos(gem.first);
            socket->set_gemitemid(low32(gem.second));
        }
        // Pads up to the old count with empty sockets numbered after the filled ones. Example:
        // three old sockets and gems {1: 500} give positions 1 (500), 2 (-1) and 3 (-1).
        for (int k = static_cast<int>(gems.size()); k < oldCount; ++k) {
            GemInfo* socket = copy.add_geminfos();
            socket->set_pos(k + 1);
            socket->set_gemitemid(-1);
        }
        it->second = std::move(copy);
    }
    sendEquipChanged(nullptr);
}

void EquipData::clear()
{
    m_equips.clear();
    m_worn.clear();
    m_bag.clear();
    m_part.clear();
}

const EquipInfo* EquipData::getByID(int64_t id) const
{
    auto it = m_equips.find(id);
    return it == m_equips.end() ? nullptr : &it->second;
}

bool EquipData::searchEuiq(int64_t id) const
{
    return m_equips.count(id) != 0;
}

int64_t EquipData::at(const std::vector<int64_t>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        return -1;
    }
    return list[static_cast<size_t>(index)];
}

int64_t EquipData::getByIndex_bag(int index) const
{
    return at(m_bag, index);
}

int64_t EquipData::getByIndex_yeoman(int index) const
{
    return at(m_worn, index);
}

int64_t EquipData::getByIndex_part(int index) const
{
    return at(m_part, index);
}

void EquipData::saveListData()
{
    // Emptying all three first means a rebuild also discards the part list.
    m_worn.clear();
    m_bag.clear();
    m_part.clear();
    // The map walks in ascending id, so both lists start id-ordered; status 0 means bag and any
    // other value means worn.
    for (const auto& entry : m_equips) {
        (entry.second.status() == 0 ? m_bag : m_worn).push_back(entry.first);
    }
}

void EquipData::sreopQuality()
{
    saveListData();
    // Sorting by quality first and then splitting into groups that each hold one quality is
    // the same as splitting the ascending-id walk at once: the stable sort keeps ids
    // ascending inside a quality. Each group then gets the score sort.
    std::vector<_equip_Spreo> groups[8];
    for (int64_t id : m_bag) {
        // This find cannot miss, since the bag list was just filled from the map.
        const EquipInfo& info = m_equips.find(id)->second;
        const EQUIPMENT* row = findEquipRow(info.baseid());
        // A base id missing from the equipment table drops the piece from the bag list.
        if (row == nullptr) {
            continue;
        }
        int group = bagGroup(info, *row);
        if (group >= 0) {
            groups[group].push_back({info.score(), id});
        }
    }
    m_bag.clear();
    // Groups are appended G1 to G8, each by descending score. Example: bag ids 3 (quality 5,
    // godly, not suit), 7 (quality 4, score 50) and 9 (quality 4, score 80) end as 3, 9, 7.
    for (auto& group : groups) {
        std::stable_sort(group.begin(), group.end(), equipSproe);
        for (const _equip_Spreo& record : group) {
            m_bag.push_back(record.id);
        }
    }
}

void EquipData::sreopScoreType(std::vector<int64_t>& ids) const
{
    std::vector<_equip_Spreo> records;
    records.reserve(ids.size());
    for (int64_t id : ids) {
        const EquipInfo* info = getByID(id);
        // An id no longer stored sorts with score 0.
        records.push_back({info != nullptr ? info->score() : 0, id});
    }
    std::stable_sort(records.begin(), records.end(), equipSproe);
    for (size_t i = 0; i < records.size(); ++i) {
        ids[i] = records[i].id;
    }
}

void EquipData::setBackListPart(int part)
{
    // The viewed part is recorded even for part 0, which then returns before touching the list.
    partView(part);
    if (part == 0) {
        return;
    }
    m_part.clear();
    // Filters the bag list, so worn pieces and pieces dropped by the rebuild never appear; ties
    // keep bag order.
    for (int64_t id : m_bag) {
        const EQUIPMENT* row = findEquipRow(m_equips.find(id)->second.baseid());
        if (row != nullptr && row->part == part) {
            m_part.push_back(id);
        }
    }
    sreopScoreType(m_part);
}

void EquipData::sreopScoreForInhertGodly(int64_t excludeId, int part)
{
    partView(part);
    if (part == 0) {
        return;
    }
    m_part.clear();
    // Walks the whole store, worn pieces included, in ascending id. It skips the excluded piece
    // and every godly piece, and keeps the quality-5 pieces of the part.
    for (const auto& entry : m_equips) {
        if (entry.first == excludeId || entry.second.godlyattrid() != 0) {
            continue;
        }
        const EQUIPMENT* row = findEquipRow(entry.second.baseid());
        if (row != nullptr && row->part == part && row->quality == 5) {
            m_part.push_back(entry.first);
        }
    }
    sreopScoreType(m_part);
}

std::vector<int64_t> EquipData::save_artifact_list(int64_t excludeId) const
{
    std::vector<int64_t> result;
    for (int64_t id : m_bag) {
        const EquipInfo& info = m_equips.find(id)->second;
        // Needs a godly id of 1 or more, so a negative godly id puts a piece in neither this list
        // nor save_noArtiface_list.
        if (info.godlyattrid() >= 1 && id != excludeId && !hasInlaidGem(info)) {
            result.push_back(id);
        }
    }
    return result;
}

std::vector<int64_t> EquipData::save_noArtiface_list() const
{
    std::vector<int64_t> result;
    for (int64_t id : m_bag) {
        const EquipInfo& info = m_equips.find(id)->second;
        if (info.godlyattrid() == 0 && !hasInlaidGem(info)) {
            result.push_back(id);
        }
    }
    return result;
}

bool EquipData::isHasWhiteEquipBag() const
{
    for (int64_t id : m_bag) {
        const EQUIPMENT* row = findEquipRow(m_equips.find(id)->second.baseid());
        if (row != nullptr && row->quality == 1) {
            return true;
        }
    }
    return false;
}

void EquipData::insertEquipBaseId(std::vector<int>& baseIds, int baseId)
{
    // Linear search keeps each base id once, in first-seen order.
    if (std::find(baseIds.begin(), baseIds.end(), baseId) == baseIds.end()) {
        baseIds.push_back(baseId);
    }
}

void EquipData::_suit_view_list(const EquipInfo* info, int status, std::map<int, std::vector<int>>& result) const
{
    if (info == nullptr || info->status() != status) {
        return;
    }
    const EQUIPMENT* row = findEquipRow(info->baseid());
    if (row == nullptr || row->isSuit == 0) {
        return;
    }
    // operator[] creates the suit key even when status is 0, so a bag query maps suit ids to empty
    // lists; base ids are added only for a nonzero status.
    std::vector<int>& baseIds = result[row->isSuit];
    if (status != 0) {
        insertEquipBaseId(baseIds, info->baseid());
    }
}

std::map<int, std::vector<int>> EquipData::getSuitViewMap(int status) const
{
    std::map<int, std::vector<int>> result;
    // A nonzero status walks the worn list but keeps only pieces whose status equals it exactly.
    for (int64_t id : status != 0 ? m_worn : m_bag) {
        _suit_view_list(getByID(id), status, result);
    }
    return result;
}

std::map<int, std::vector<int>> EquipData::playerSuitMap(std::map<int, EquipInfo>& worn) const
{
    std::map<int, std::vector<int>> result;
    for (const auto& entry : worn) {
        // Pieces in the given map count only when their status is 1.
        _suit_view_list(&entry.second, 1, result);
    }
    return result;
}
