#ifndef CLASSES_COMMON_DATASOURCE_FRIENDSDATA_H
#define CLASSES_COMMON_DATASOURCE_FRIENDSDATA_H

#include "RelationShip.pb.h"

#include <cstdint>
#include <map>
#include <vector>

// One entry of the display index.
struct FRIEND_INFOR {
    int64_t playerId = 0;
    // The low 32 bits of the friend's leave time; 0 while the friend is online.
    int32_t leaveTime = 0;
};

// The friend list of the last friend-list reply, with an index in display order: online
// friends first, then by how long ago they left. Main thread only; sends no events.
class CFriendsData {
public:
    // Rebuilds both from the reply. A repeated id keeps its last record in the map and every
    // entry in the index.
    void initFrom(const OPRelationGetInfoRet& reply);

    bool IsFriendExist(long long id) const { return m_friends.count(id) != 0; }
    // Removes the friend and its first index entry; nothing for an absent id.
    void delFriend(long long id);
    // The size of the map, not of the index.
    int getFriendCount() const { return static_cast<int>(m_friends.size()); }
    const RelationInfo* getFriendInfor(long long id) const;
    // Null outside the index, and for an entry whose friend was deleted through another
    // entry of the same id.
    const RelationInfo* getFriendInforFromIndex(int i) const;

    void clear();

    // Index order: the smaller leave time first.
    static bool SORT_ONLINE(const FRIEND_INFOR& first, const FRIEND_INFOR& second);

private:
    std::vector<FRIEND_INFOR> m_index;
    std::map<int64_t, RelationInfo> m_friends;
};

#endif
