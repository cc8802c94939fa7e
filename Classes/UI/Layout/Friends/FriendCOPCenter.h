#ifndef CLASSES_UI_LAYOUT_FRIENDS_FRIENDCOPCENTER_H
#define CLASSES_UI_LAYOUT_FRIENDS_FRIENDCOPCENTER_H

#include "Network/NetworkCenter.h"

#include <cstdint>
#include <string>

// The data of NOTIFY_FRIEND_COP (31): kind 0 = an application was delivered, 1 = a friend was
// deleted. It lives only for the notify call.
struct FRIEND_COP_INFOR {
    int32_t kind = 0;
    int64_t playerId = 0;
};

// The one sender of the two friend operations several pages start (apply, delete), and the
// handler of their replies, so that a reply is heard after the page that asked has gone. The
// replies carry no id: each reports the id of the latest request of its kind sent on the current
// link. A new link (a log-off, a reconnect) forgets those ids, as no answer to them can come on
// it, so that a stray reply cannot act on the next session's friends; a reply with no id
// remembered changes nothing. Created on the first getInstance() and registered for good. Main
// thread only.
class CFriendCOPCenter : public CNetworkDataDelegate {
public:
    static constexpr int kApplyRequest = 190005;
    static constexpr int kApplyReply = 190006;
    static constexpr int kDeleteRequest = 190011;
    static constexpr int kDeleteReply = 190012;
    static constexpr int kKindApplied = 0;
    static constexpr int kKindDeleted = 1;
    static constexpr float kToastSeconds = 2.0f;

    static CFriendCOPCenter* getInstance();

    void applyForFriend(int64_t playerId);
    void delFriend(int64_t playerId);
    void doWithNetworkData(int commandId, const std::string& body) override;

    // The player of the latest request of its kind sent on the current link, or 0.
    int64_t getLastAppliedId() const;
    int64_t getLastDeletedId() const;

private:
    CFriendCOPCenter() = default;
    void _init();

    int64_t m_applyPlayerId = 0;
    int64_t m_delPlayerId = 0;
    // The network centre's link each was asked on.
    unsigned int m_applyLink = 0;
    unsigned int m_delLink = 0;
};

#endif
