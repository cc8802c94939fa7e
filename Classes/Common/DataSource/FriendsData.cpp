/*
 * Rebuilds a player-id map and a display index from each friend-list reply. The index holds only
 * the id and the truncated leave time, and lookups by position go through the map. Deleting a
 * friend removes it from both.
 */
#include "FriendsData.h"

#include <algorithm>

void CFriendsData::initFrom(const OPRelationGetInfoRet& reply)
{
    clear();
    for (const RelationInfo& info : reply.relationinfo()) {
        // The low 32 bits, read as signed: the index orders by what the page shows.
        const auto low = static_cast<uint32_t>(static_cast<uint64_t>(info.leavetime()));
        m_index.push_back({info.playerid(), static_cast<int32_t>(low)});
        m_friends[info.playerid()] = info;
    }
    // The stable sort lets friends with equal leave times, such as all online ones at 0, keep the
    // reply's order.
    std::stable_sort(m_index.begin(), m_index.end(), SORT_ONLINE);
}

void CFriendsData::delFriend(long long id)
{
    if (m_friends.erase(id) == 0) {
        return;
    }
    // Only the first index entry with this id is removed.
    auto it = std::find_if(m_index.begin(), m_index.end(), [id](const FRIEND_INFOR& e) { return e.playerId == id; });
    if (it != m_index.end()) {
        m_index.erase(it);
    }
}

const RelationInfo* CFriendsData::getFriendInfor(long long id) const
{
    auto it = m_friends.find(id);
    return it == m_friends.end() ? nullptr : &it->second;
}

const RelationInfo* CFriendsData::getFriendInforFromIndex(int i) const
{
    // Negative or past-the-end positions give null.
    if (i < 0 || static_cast<size_t>(i) >= m_index.size()) {
        return nullptr;
    }
    return getFriendInfor(m_index[static_cast<size_t>(i)].playerId);
}

void CFriendsData::clear()
{
    m_index.clear();
    m_friends.clear();
}

bool CFriendsData::SORT_ONLINE(const FRIEND_INFOR& first, const FRIEND_INFOR& second)
{
    return first.leaveTime < second.leaveTime;
}
