#ifndef CLASSES_COMMON_DATASOURCE_EQUIPDATA_H
#define CLASSES_COMMON_DATASOURCE_EQUIPDATA_H

#include "Equip.pb.h"

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <vector>

// Payload of NOTIFY_EQUIP_CHANGED from copies, additions and removals. Lives on the sender's
// stack during the notify call only.
struct EQUIP_CHANGED {
    // True for pieces added or replaced, false for removals. Every sender sets it.
    bool added;
    // In the order of the operation's input.
    std::list<int64_t> ids;
};

// Sort record of the list rebuild: a key (quality or score) and an equipment id.
struct _equip_Spreo {
    int key;
    int64_t id;
};

// Descending key; used with stable sorts, so equal keys keep their earlier order.
bool equipSproe(const _equip_Spreo& a, const _equip_Spreo& b);

// True when any socket of the piece holds a gem (a gem item id of 1 or more).
bool hasInlaidGem(const EquipInfo& info);

// Every piece of equipment the player owns, with the worn, bag and part lists derived from
// it. Main thread only. Batch changes rebuild the lists once and then publish event 10 on
// CNotificationCenter::getInstance(); observers read the new lists back from the store.
class EquipData {
public:
    void copyFrom(const google::protobuf::RepeatedPtrField<EquipInfo>& infos);
    // Keeps a piece already under the id, yet rebuilds and sends {added, [id]}.
    void addByID(int64_t id, EquipInfo info);
    void addByList(const std::list<EquipInfo>& infos);
    void addByList(const google::protobuf::RepeatedPtrField<EquipInfo>& infos);
    // Sends the removal also for ids that were not owned.
    void removeByID(int64_t id);
    void removeByID(const std::list<int64_t>& ids);
    void updateByID(int64_t id, EquipInfo info);
    void updateGodlyByID(int64_t idA, int starA, int expA, int godlyA, int64_t idB, int starB, int expB, int godlyB);
    // Wearing: the old piece takes oldStatus, then the new one newStatus; no event.
    void updataSource(int64_t newId, int newStatus, int64_t oldId, int oldStatus, int64_t petId);
    // One strength level up with the new primary values; SCORE, when given, is the piece's new
    // score (the server's, as its strengthening answer carries it).
    void change_strengLv(int64_t id, int minValue, int maxValue, std::optional<int> score = std::nullopt);
    void change_sec_attr(int64_t id, std::map<int, int>& values);
    void change_gemInfo(int64_t id, std::map<int, int64_t>& gems);
    // Keeps the viewed part; no event.
    void clear();

    // Points into the store until that entry is erased or the store cleared.
    const EquipInfo* getByID(int64_t id) const;
    bool searchEuiq(int64_t id) const;

    // -1 for an index outside the list.
    int64_t getByIndex_bag(int index) const;
    int64_t getByIndex_yeoman(int index) const;
    int64_t getByIndex_part(int index) const;
    int bag_size() const { return static_cast<int>(m_bag.size()); }
    int yeoman_size() const { return static_cast<int>(m_worn.size()); }
    int part_size() const { return static_cast<int>(m_part.size()); }

    // Part 0 keeps the part list as it is.
    void setBackListPart(int part);
    void sreopScoreForInhertGodly(int64_t excludeId, int part);
    void partView(int part) { m_viewedPart = part; }
    int getPartView() const { return m_viewedPart; }

    std::vector<int64_t> save_artifact_list(int64_t excludeId) const;
    std::vector<int64_t> save_noArtiface_list() const;
    bool isHasWhiteEquipBag() const;

    std::map<int, std::vector<int>> getSuitViewMap(int status) const;
    std::map<int, std::vector<int>> playerSuitMap(std::map<int, EquipInfo>& worn) const;

private:
    void sreopQuality();
    void saveListData();
    void sreopScoreType(std::vector<int64_t>& ids) const;
    void _suit_view_list(const EquipInfo* info, int status, std::map<int, std::vector<int>>& result) const;
    static void insertEquipBaseId(std::vector<int>& baseIds, int baseId);
    static int64_t at(const std::vector<int64_t>& list, int index);
    template <typename Infos>
    void storeAll(const Infos& infos);

    std::map<int64_t, EquipInfo> m_equips;
    std::vector<int64_t> m_worn;
    std::vector<int64_t> m_bag;
    std::vector<int64_t> m_part;
    int m_viewedPart = 0;
};

#endif
