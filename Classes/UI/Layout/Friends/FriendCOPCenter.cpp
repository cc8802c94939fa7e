/*
 * Sends friend applications and deletions and handles their replies from one object that lives for
 * the whole process. Each send stores the player id together with the current link generation. A
 * reply reads that id back only while the link is unchanged, checks the result, then tells
 * observers through NOTIFY_FRIEND_COP.
 */
#include "Friends/FriendCOPCenter.h"

#include "TSToast.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "RelationShip.pb.h"

#include "platform/CCCommon.h"

using namespace engine;

namespace {

// The colour of the success toast.
const ccColor3B kWhite = {255, 255, 255};

// Requests of another link (before a log-off or a reconnect) get no answer on this one.
unsigned int linkNow()
{
    return CNetworkCenter::getInstance()->getLinkGeneration();
}

void notifyFriendCop(int kind, int64_t playerId)
{
    FRIEND_COP_INFOR infor;
    infor.kind = kind;
    infor.playerId = playerId;
    CNotificationCenter::getInstance()->notify(NOTIFY_FRIEND_COP, &infor);
}

// The result of a reply, or 0 for a body that is not whole.
template <typename Reply>
int resultOf(const std::string& body)
{
    Reply reply;
    // A damaged body or one with no result gives 0, which never counts as success, as only 1 does.
    if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_result()) {
        return 0;
    }
    return reply.result();
}

} // namespace

CFriendCOPCenter* CFriendCOPCenter::getInstance()
{
    // Never destroyed: the network centre keeps the pointer for the rest of the process.
    static CFriendCOPCenter* s_instance = [] {
        // _init registers for both replies before the pointer is ever handed out.
        auto* centre = new CFriendCOPCenter();
        centre->_init();
        return centre;
    }();
    return s_instance;
}

int64_t CFriendCOPCenter::getLastAppliedId() const
{
    // Once the link changes the stored id reads as 0, though the member still holds it.
    return m_applyLink == linkNow() ? m_applyPlayerId : 0;
}

int64_t CFriendCOPCenter::getLastDeletedId() const
{
    return m_delLink == linkNow() ? m_delPlayerId : 0;
}

void CFriendCOPCenter::_init()
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    network->registerDataDelegate(kApplyReply, this);
    network->registerDataDelegate(kDeleteReply, this);
}

void CFriendCOPCenter::applyForFriend(int64_t playerId)
{
    // A second application before the reply overwrites the first, so that reply is credited to the
    // later player.
    m_applyPlayerId = playerId;
    m_applyLink = linkNow();
    OPRelationAdd request;
    request.set_playerid(playerId);
    request.set_type(1);
    CNetworkCenter::getInstance()->send(kApplyRequest, &request, true, false);
}

void CFriendCOPCenter::delFriend(int64_t playerId)
{
    m_delPlayerId = playerId;
    m_delLink = linkNow();
    OPRelationDelete request;
    request.set_playerid(playerId);
    request.set_type(1);
    CNetworkCenter::getInstance()->send(kDeleteRequest, &request, true, false);
}

void CFriendCOPCenter::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kApplyReply) {
        const int64_t applied = getLastAppliedId();
        // No id remembered on this link means no toast, no notification and no change.
        if (applied == 0) {
            CCLog("CFriendCOPCenter: an application reply with no application on this link; ignored");
            return;
        }
        if (resultOf<OPRelationAddRet>(body) != 1) {
            return;
        }
        // Only result 1 shows the toast and notifies; any other result is dropped silently.
        TSToast::showToast("添加好友请求已成功发送", kToastSeconds, kWhite);
        notifyFriendCop(kKindApplied, applied);
    } else if (commandId == kDeleteReply) {
        // Same link check as for applications, so a stray deletion reply never touches the friend
        // store.
        const int64_t deleted = getLastDeletedId();
        if (deleted == 0) {
            CCLog("CFriendCOPCenter: a deletion reply with no deletion on this link; ignored");
            return;
        }
        if (resultOf<OPRelationDeleteRet>(body) != 1) {
            return;
        }
        // The store first: observers count friends in their handlers.
        CDataCenter::getInstance()->getFriendsData()->delFriend(deleted);
        notifyFriendCop(kKindDeleted, deleted);
    }
}
