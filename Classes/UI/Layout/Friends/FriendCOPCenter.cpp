#include "Friends/FriendCOPCenter.h"

#include "TSToast.h"

#include "Common/NotificaitonCenter.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "RelationShip.pb.h"

#include "platform/CCCommon.h"

using namespace engine;

namespace {

const ccColor3B kWhite = {255, 255, 255};

CFriendCOPCenter* s_friendCentre = nullptr;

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
    if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_result()) {
        return 0;
    }
    return reply.result();
}

} // namespace

CFriendCOPCenter* CFriendCOPCenter::getInstance()
{
    // Never destroyed: the network centre keeps the pointer for the rest of the process.
    if (s_friendCentre == nullptr) {
        s_friendCentre = new CFriendCOPCenter();
        s_friendCentre->_init();
    }
    return s_friendCentre;
}

void CFriendCOPCenter::forgetRequests()
{
    if (s_friendCentre != nullptr) {
        s_friendCentre->m_applyPlayerId = 0;
        s_friendCentre->m_delPlayerId = 0;
    }
}

void CFriendCOPCenter::_init()
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    network->registerDataDelegate(kApplyReply, this);
    network->registerDataDelegate(kDeleteReply, this);
}

void CFriendCOPCenter::applyForFriend(int64_t playerId)
{
    m_applyPlayerId = playerId;
    OPRelationAdd request;
    request.set_playerid(playerId);
    request.set_type(1);
    CNetworkCenter::getInstance()->send(kApplyRequest, &request, true, false);
}

void CFriendCOPCenter::delFriend(int64_t playerId)
{
    m_delPlayerId = playerId;
    OPRelationDelete request;
    request.set_playerid(playerId);
    request.set_type(1);
    CNetworkCenter::getInstance()->send(kDeleteRequest, &request, true, false);
}

void CFriendCOPCenter::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kApplyReply) {
        if (m_applyPlayerId == 0) {
            CCLog("CFriendCOPCenter: an application reply with no application of this session; ignored");
            return;
        }
        if (resultOf<OPRelationAddRet>(body) != 1) {
            return;
        }
        TSToast::showToast("添加好友请求已成功发送", kToastSeconds, kWhite);
        notifyFriendCop(kKindApplied, m_applyPlayerId);
    } else if (commandId == kDeleteReply) {
        if (m_delPlayerId == 0) {
            CCLog("CFriendCOPCenter: a deletion reply with no deletion of this session; ignored");
            return;
        }
        if (resultOf<OPRelationDeleteRet>(body) != 1) {
            return;
        }
        // The store first: observers count friends in their handlers.
        CDataCenter::getInstance()->getFriendsData()->delFriend(m_delPlayerId);
        notifyFriendCop(kKindDeleted, m_delPlayerId);
    }
}
