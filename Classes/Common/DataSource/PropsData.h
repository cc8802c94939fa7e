#ifndef CLASSES_COMMON_DATASOURCE_PROPSDATA_H
#define CLASSES_COMMON_DATASOURCE_PROPSDATA_H

#include "Props.pb.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// One count change of a prop stack, keyed by the stack's instance id.
struct TOOLREWARD_CONSUME {
    // The item table id (propsId).
    int32_t baseId = 0;
    int32_t count = 0;
    // Carried, never read.
    int32_t gemStatus = 0;
};

// Sort record of the child-type and level orders: a key and an instance id.
struct PROPSCHILDTYPE_INFO_SPROE {
    int key;
    int64_t id;
};

// Ascending key; used with stable sorts.
bool TypeSproe(const PROPSCHILDTYPE_INFO_SPROE& a, const PROPSCHILDTYPE_INFO_SPROE& b);

// A gem's description for display.
struct GEM_INFO_VIEW {
    // Socket position, or whatever value the caller passes.
    int pos = 0;
    int level = 0;
    std::string attrName;
    int value = 0;
};

// Every prop stack the player owns, with the bag list and the gem list derived from it. Main
// thread only; every change publishes NOTIFY_PROPS_CHANGED (null payload) on
// CNotificationCenter::getInstance() after the store has finished it.
class PropsData {
public:
    void copyFrom(const google::protobuf::RepeatedPtrField<PropsInfo>& infos);
    // An owned id gains the message's count; a new id is stored as given.
    void addByList(const std::list<PropsInfo>& infos);
    // Additions create stacks for ids not owned; consumptions of ids not owned are passed over.
    void changeCountById(std::map<int64_t, TOOLREWARD_CONSUME>& changes, bool add);
    // Leaves both lists as they are.
    void updateByID(int64_t id, PropsInfo info);
    // No event.
    void clear();

    const PropsInfo* getByID(int64_t id) const;
    // -1 for an index outside the bag list.
    int64_t getByIndex_bag(int index) const;
    int bag_size() const { return static_cast<int>(m_bag.size()); }
    const PropsInfo* getByType(int type, int childType) const;
    // A total, clamped to the int range.
    int getCountByType(int type) const;
    // The first matching stack's count, not a total.
    int getGemCountById(int propsId) const;

    void saveGemList();
    const std::vector<int64_t>& getGemList() const { return m_gems; }
    int gem_size() const { return static_cast<int>(m_gems.size()); }

    // Leaves the view unchanged for an id the gemstone table does not hold.
    void gemInfoView(GEM_INFO_VIEW& view, int gemId, int tag) const;

private:
    void _seropByType();
    void _propsView();
    // Orders one type group in place; members that leave it are dropped.
    void _memberSproe(std::vector<int64_t>& group) const;
    void _seropByChildType(std::vector<int64_t>& group) const;
    void _seropPropsLevel(std::vector<int64_t>& group) const;
    int itemType(const PropsInfo& info) const;

    std::map<int64_t, PropsInfo> m_props;
    std::vector<int64_t> m_bag;
    std::vector<int64_t> m_gems;
};

#endif
