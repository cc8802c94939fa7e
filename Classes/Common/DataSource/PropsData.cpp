/*
 * Stores prop stacks by instance id in m_props and rebuilds the bag order from them after bulk
 * changes. _propsView picks the ids to show, and _seropByType buckets them by item type 0 to 12 in
 * type order. _memberSproe then orders each bucket by child type and, within a child type, by gem
 * level. Item and gem rows come from the StoreTables find functions, so a stack whose row is
 * missing falls out of the bag. The gem list is rebuilt only when saveGemList is called.
 */
#include "PropsData.h"

#include "ChineseTextView.h"
#include "Common/NotificaitonCenter.h"
#include "StoreTables.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kTypeGem = 2;
constexpr int kTypeCount = 13;
// An item type outside 0 to 12, or a prop without an item row.
constexpr int kNoType = -1;

void sendPropsChanged()
{
    CNotificationCenter::getInstance()->notify(NOTIFY_PROPS_CHANGED, nullptr);
}

// Counts come from server pushes: a hostile one must not overflow the field.
int32_t clampedCount(int64_t value)
{
    // Saturates instead of wrapping: 2147483647 + 5 stays 2147483647.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int gemLevel(int propsId)
{
    const GEMSTONE* gem = findGemRow(propsId);
    // A prop with no gemstone row counts as level 0.
    return gem != nullptr ? gem->level : 0;
}

} // namespace

bool TypeSproe(const PROPSCHILDTYPE_INFO_SPROE& a, const PROPSCHILDTYPE_INFO_SPROE& b)
{
    // Strict less-than, so the stable sorts keep equal keys in their incoming order.
    return a.key < b.key;
}

int PropsData::itemType(const PropsInfo& info) const
{
    const ITEM_INFOR* row = findItemRow(info.propsid());
    if (row == nullptr || row->type < 0 || row->type >= kTypeCount) {
        return kNoType;
    }
    return row->type;
}

void PropsData::copyFrom(const google::protobuf::RepeatedPtrField<PropsInfo>& infos)
{
    // Clearing first drops every stack of the previous snapshot. A duplicate id in the message
    // keeps its first entry, because emplace does not overwrite.
    clear();
    for (const PropsInfo& info : infos) {
        m_props.emplace(info.id(), info);
    }
    // An empty snapshot leaves empty lists and sends no event.
    if (infos.empty()) {
        return;
    }
    _seropByType();
    sendPropsChanged();
}

void PropsData::addByList(const std::list<PropsInfo>& infos)
{
    for (const PropsInfo& info : infos) {
        auto it = m_props.find(info.id());
        if (it == m_props.end()) {
            m_props.emplace(info.id(), info);
            continue;
        }
        // Only the count merges, summed in 64 bits and then clamped. The other fields of the
        // incoming message are ignored for an owned id.
        it->second.set_count(clampedCount(int64_t{it->second.count()} + info.count()));
    }
    _seropByType();
    sendPropsChanged();
}

void PropsData::changeCountById(std::map<int64_t, TOOLREWARD_CONSUME>& changes, bool add)
{
    for (const auto& change : changes) {
        const int64_t id = change.first;
        const TOOLREWARD_CONSUME& entry = change.second;
        auto it = m_props.find(id);
        if (it == m_props.end()) {
            // A consumption of a stack the store does not hold must not create one.
            if (!add) {
                continue;
            }
            PropsInfo info;
            info.set_id(id);
            info.set_propsid(entry.baseId);
            // The new stack takes the change's count as given. Gems get their level from the
            // gemstone table, and every other type gets 0.
            info.set_count(entry.count);
            const ITEM_INFOR* item = findItemRow(entry.baseId);
            info.set_level(item != nullptr && item->type == kTypeGem ? gemLevel(entry.baseId) : 0);
            info.set_status(0);
            info.set_lucky(0);
            m_props.emplace(id, std::move(info));
            continue;
        }
        // A stack of 3 consuming 3 reaches 0 and is erased, unless it is a gem: gem stacks are
        // kept even at 0 or below.
        const int64_t count = int64_t{it->second.count()} + (add ? int64_t{entry.count} : -int64_t{entry.count});
        if (count >= 1 || itemType(it->second) == kTypeGem) {
            it->second.set_count(clampedCount(count));
        } else {
            m_props.erase(it);
        }
    }
    // Rebuilds and notifies even when every change was passed over.
    _seropByType();
    sendPropsChanged();
}

void PropsData::updateByID(int64_t id, PropsInfo info)
{
    auto it = m_props.find(id);
    if (it == m_props.end()) {
        return;
    }
    // Replaces the whole message without re-sorting. An id not owned is never created here.
    it->second = std::move(info);
    sendPropsChanged();
}

void PropsData::clear()
{
    m_props.clear();
    // The derived lists are emptied too, so no index can outlive its stack.
    m_bag.clear();
    m_gems.clear();
}

const PropsInfo* PropsData::getByID(int64_t id) const
{
    auto it = m_props.find(id);
    return it == m_props.end() ? nullptr : &it->second;
}

int64_t PropsData::getByIndex_bag(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_bag.size()) {
        return -1;
    }
    return m_bag[static_cast<size_t>(index)];
}

const PropsInfo* PropsData::getByType(int type, int childType) const
{
    // The map is ordered by instance id, so the first match is the lowest id with that type and
    // child type.
    for (const auto& entry : m_props) {
        const ITEM_INFOR* row = findItemRow(entry.second.propsid());
        if (row != nullptr && row->type == type && row->childType == childType) {
            return &entry.second;
        }
    }
    return nullptr;
}

int PropsData::getCountByType(int type) const
{
    int64_t total = 0;
    for (const auto& entry : m_props) {
        const ITEM_INFOR* row = findItemRow(entry.second.propsid());
        if (row != nullptr && row->type == type) {
            // Summed in 64 bits, so the clamp happens once at the end.
            total += entry.second.count();
        }
    }
    return clampedCount(total);
}

int PropsData::getGemCountById(int propsId) const
{
    // Walks ids in ascending order and returns on the first stack with that props id.
    for (const auto& entry : m_props) {
        if (entry.second.propsid() == propsId) {
            return entry.second.count();
        }
    }
    return 0;
}

void PropsData::saveGemList()
{
    m_gems.clear();
    for (const auto& entry : m_props) {
        // Only gems with a positive count enter, then they get the bag's child-type and level
        // order.
        if (itemType(entry.second) == kTypeGem && entry.second.count() > 0) {
            m_gems.push_back(entry.first);
        }
    }
    _memberSproe(m_gems);
}

void PropsData::gemInfoView(GEM_INFO_VIEW& view, int gemId, int tag) const
{
    const GEMSTONE* gem = findGemRow(gemId);
    if (gem == nullptr) {
        return;
    }
    view.pos = tag;
    view.level = gem->level;
    view.attrName = ChineseTextView().equipAttribute(gem->property);
    view.value = gem->value;
}

void PropsData::_propsView()
{
    m_bag.clear();
    for (const auto& entry : m_props) {
        // Gems at zero or below stay out of the bag. Other types with such counts are still
        // listed.
        if (entry.second.count() < 1 && itemType(entry.second) == kTypeGem) {
            continue;
        }
        m_bag.push_back(entry.first);
    }
}

void PropsData::_seropByType()
{
    _propsView();
    // One bucket per item type 0 to 12. Ids whose type is kNoType join no bucket and so leave the
    // bag.
    std::vector<int64_t> groups[kTypeCount];
    for (int64_t id : m_bag) {
        // find always succeeds here, because m_bag was just built from m_props.
        int type = itemType(m_props.find(id)->second);
        if (type != kNoType) {
            groups[type].push_back(id);
        }
    }
    m_bag.clear();
    for (auto& group : groups) {
        _memberSproe(group);
        m_bag.insert(m_bag.end(), group.begin(), group.end());
    }
}

void PropsData::_memberSproe(std::vector<int64_t>& group) const
{
    const bool hasChildType = std::any_of(group.begin(), group.end(), [this](int64_t id) {
        const ITEM_INFOR* row = findItemRow(m_props.find(id)->second.propsid());
        return row != nullptr && row->childType != 0;
    });
    // A bucket where every member has child type 0 or no row keeps its ascending-id order.
    if (!hasChildType) {
        return;
    }
    _seropByChildType(group);
}

void PropsData::_seropByChildType(std::vector<int64_t>& group) const
{
    std::vector<PROPSCHILDTYPE_INFO_SPROE> records;
    for (int64_t id : group) {
        const ITEM_INFOR* row = findItemRow(m_props.find(id)->second.propsid());
        const int childType = row != nullptr ? row->childType : 0;
        // Members with a child type outside 1 to 4 are dropped. A group with child types {0, 2, 1}
        // keeps only the 1 and the 2 members, in that order.
        if (childType >= 1 && childType <= 4) {
            records.push_back({childType, id});
        }
    }
    std::stable_sort(records.begin(), records.end(), TypeSproe);
    group.clear();
    // Each child type then by ascending gem level.
    size_t begin = 0;
    while (begin < records.size()) {
        size_t end = begin;
        std::vector<int64_t> run;
        // Collects one run of equal child types. The records are sorted, so each run is
        // contiguous.
        while (end < records.size() && records[end].key == records[begin].key) {
            run.push_back(records[end].id);
            ++end;
        }
        _seropPropsLevel(run);
        group.insert(group.end(), run.begin(), run.end());
        begin = end;
    }
}

void PropsData::_seropPropsLevel(std::vector<int64_t>& group) const
{
    std::vector<PROPSCHILDTYPE_INFO_SPROE> records;
    records.reserve(group.size());
    for (int64_t id : group) {
        // Non-gem props have level 0, so they sort first and keep id order among themselves.
        records.push_back({gemLevel(m_props.find(id)->second.propsid()), id});
    }
    std::stable_sort(records.begin(), records.end(), TypeSproe);
    // Writes back in place, because records has exactly one entry per group member.
    for (size_t i = 0; i < records.size(); ++i) {
        group[i] = records[i].id;
    }
}
