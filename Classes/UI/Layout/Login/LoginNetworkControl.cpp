/*
 * Runs the connect-and-login flow against a game server and the data chain that follows it. login
 * and createCharacter close any open link, set the mode and connect. On CONNECTED the mode picks
 * the login or the create request, each guarded by a time-out. A successful reply starts the
 * heartbeat and asks in turn for props, equipment, job points and, from kPetLevel on, mercenaries,
 * each reply sending the next request, until _enterGame swaps the login pages for the main scene.
 * Lost links are retried silently up to kSilentReconnects times before a box asks; a kick-out, a
 * failure or a cancel ends in logOff, which tears the session down and pushes the login page
 * again.
 */
#include "Login/LoginNetworkControl.h"

#include "Battle/BattleControl.h"
#include "SceneHosts.h"
#include "SceneManager.h"

#include "BubbleCenter.h"
#include "CommonNetworkCenter.h"
#include "DataCenter.h"
#include "Main/CMainScene.h"
#include "Recharge/RechargeControl.h"

#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "pb/ParseBody.h"

#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Props.pb.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCTime.h"
#include "sprite_nodes/CCSpriteBatchNode.h"

#include <cstdint>
#include <map>
#include <tuple>

using namespace engine;

const char* const CLoginNetworkControl::kDefaultServicePhone = "400-000-0000";

namespace {

// Each reply id is its request id plus one; for example, kLogin 20001 is answered by kLoginRet
// 20002.
enum : int {
    kLogin = 20001,
    kLoginRet = 20002,
    kCreate = 20003,
    kCreateRet = 20004,
    kHeart = 20009,
    kHeartRet = 20010,
    kJobPoint = 20011,
    kJobPointRet = 20012,
    kProps = 40001,
    kPropsRet = 40002,
    kPet = 50001,
    kPetRet = 50002,
    kEquip = 60001,
    kEquipRet = 60002,
};

// The replies the control receives for its whole life.
const int kReplies[] = {kLoginRet, kCreateRet, kEquipRet, kPropsRet, kHeartRet, kJobPointRet, kPetRet};

const char* const kTextRetry = "网络连接异常，是否重新连接？";
const char* const kTextVersion = "版本更新，请重新启动游戏";
const char* const kTextLockedHead = "您的帐号已被锁！请联系客服（手机：";
const char* const kTextDeletedHead = "您的帐号已被删除！请联系客服（手机：";
const char* const kTextAccountTail = "）或者进论坛反映情况！";
const char* const kTextServerFull = "注册人数已达到上限，请选择其它游戏服务器！";
const char* const kTextInvalid = "无效指令";
const char* const kTextUpdate = "请更新版本或联系客服";
const char* const kTextNameTaken = "名字已存在，请重新起名！";
const char* const kTextNameRefused = "角色名存在不合法词汇！";
const char* const kTextKicked = "您的账号已在其它地方登录";

const char* const kEdgeImage = "biankuang.jpg";
constexpr int kEdgeType = 2;

// The director's scheduler runs both the heartbeat and the time-out selectors of this control.
CCScheduler* scheduler()
{
    return CCDirector::sharedDirector()->getScheduler();
}

} // namespace

CLoginNetworkControl* CLoginNetworkControl::getInstance()
{
    // Lives until the process ends.
    static CLoginNetworkControl* s_instance = new CLoginNetworkControl();
    return s_instance;
}

CLoginNetworkControl::CLoginNetworkControl()
{
    CNetworkCenter* centre = CNetworkCenter::getInstance();
    // Registers once for each reply id. The destructor unregisters the same list.
    for (int id : kReplies) {
        centre->registerDataDelegate(id, this);
    }
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_KICKED_OUT, this);
    // The lambda captures this. The destructor clears the listener first, so no status reaches a
    // deleted control.
    CSceneNetworkCenterHost::sharedHost()->setStatusListener(
        [this](NETWORK_STATUS status) { notifyNetworkStatus(status); });
}

CLoginNetworkControl::~CLoginNetworkControl()
{
    CSceneNetworkCenterHost::sharedHost()->setStatusListener(nullptr);
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_KICKED_OUT, this);
    CNetworkCenter* centre = CNetworkCenter::getInstance();
    for (int id : kReplies) {
        centre->unregisterDataDelegate(id, this);
    }
}

void CLoginNetworkControl::login(int serverId)
{
    // The mercenary page takes 50002 while it is open.
    CNetworkCenter::getInstance()->registerDataDelegate(kPetRet, this);
    // Any link that is not closed is dropped first, which also stops the heartbeat, so the new
    // server starts from a closed state.
    if (m_eNetworkStatus != NETWORK_STATUS_CLOSED) {
        _disconnect();
    }
    m_eLoginMode = LOGIN_MODE_LOGIN;
    _connectServer(serverId);
}

void CLoginNetworkControl::createCharacter(const OPPlayerCreate& request)
{
    if (m_eNetworkStatus != NETWORK_STATUS_CLOSED) {
        _disconnect();
    }
    // The request is kept so it can be sent once the link is up, and sent again on any later
    // connect in creation mode.
    m_createRequest.CopyFrom(request);
    m_eLoginMode = LOGIN_MODE_CREATE_ROLE;
    // Connects again to the server of the last successful address check.
    _connectServer(m_nServerId);
}

void CLoginNetworkControl::_connectServer(int serverId)
{
    // A missing entry or an unusable address only logs. m_nServerId keeps the previous server, and
    // no status change follows.
    const GAME_SEVER_INFOR* server = CGameRuntimeInfor::getInstance()->getServer(serverId);
    if (server == nullptr) {
        CCLog("login: server %d is not in the server list; no connect", serverId);
        return;
    }
    // The list is downloaded: a bad entry must not reach the socket layer.
    if (server->ip.empty() || server->port < 1 || server->port > 65535) {
        CCLog("login: server %d has no usable address; no connect", serverId);
        return;
    }
    // Stored only after the checks pass. A port of 0 or 70000, for instance, never reaches here,
    // so retries reuse a server that had an address.
    m_nServerId = serverId;
    CNetworkCenter::getInstance()->connect(server->ip, server->port);
}

void CLoginNetworkControl::_disconnect()
{
    CNetworkCenter::getInstance()->disconnect();
    // Stops the heartbeat along with the link. The login time-out is left for the callers to
    // handle.
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this);
    m_eNetworkStatus = NETWORK_STATUS_CLOSED;
}

void CLoginNetworkControl::notifyNetworkStatus(NETWORK_STATUS status)
{
    // Ignored while kicked out or logged off, so neither of those states leads to a reconnect or a
    // retry box.
    if (m_bKickedOut || m_eLoginMode == LOGIN_MODE_LOG_OFF) {
        return;
    }
    // Any status ends the pending time-out. The request sent below arms a new one.
    _disarmTimeOut();
    m_eNetworkStatus = status;
    if (status == NETWORK_STATUS_CONNECTED) {
        // The reconnect count is not cleared here: a server that accepts and drops at once
        // would otherwise be retried for ever behind the overlay. A reply clears it.
        m_bHeartBeatAnswered = true;
        if (m_eLoginMode == LOGIN_MODE_LOGIN) {
            _sendLogin();
        } else if (m_eLoginMode == LOGIN_MODE_CREATE_ROLE) {
            _sendCreateCharacter();
        }
    } else if (status == NETWORK_STATUS_LOST) {
        scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this);
        // Each loss below kSilentReconnects adds one to the count and reconnects without a box.
        // Once the count reaches the limit, the retry box is shown instead, and its OK resets the
        // count.
        if (m_nReconnectCount < kSilentReconnects) {
            ++m_nReconnectCount;
            CNetworkCenter::getInstance()->reconnect();
        } else {
            // The id is kept so that onClickMessageBox can tell this box from the time-out box,
            // which shows the same text.
            m_lRetryDialogId = _showBox(kTextRetry, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, true);
        }
    }
}

void CLoginNetworkControl::_sendLogin()
{
    CGameRuntimeInfor* runtime = CGameRuntimeInfor::getInstance();
    OPLogin request;
    request.set_puid(runtime->getAccountId());
    request.set_deviceid(runtime->getDeviceId());
    request.set_model(runtime->getDeviceMode());
    request.set_platform(runtime->getPlatform());
    request.set_version(runtime->getVersion());
    CNetworkCenter::getInstance()->send(kLogin, &request, true, false);
    // Armed after the send, so a reply that never comes ends in _LoginTimeOut.
    _armTimeOut();
}

void CLoginNetworkControl::_sendCreateCharacter()
{
    CNetworkCenter::getInstance()->send(kCreate, &m_createRequest, true, false);
    _armTimeOut();
}

void CLoginNetworkControl::_armTimeOut()
{
    // Unscheduled first, so arming again restarts the full kLoginTimeOutSeconds countdown.
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_LoginTimeOut), this);
    scheduler()->scheduleSelector(schedule_selector(CLoginNetworkControl::_LoginTimeOut), this, kLoginTimeOutSeconds,
                                  false);
}

void CLoginNetworkControl::_disarmTimeOut()
{
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_LoginTimeOut), this);
}

void CLoginNetworkControl::_LoginTimeOut(float /*dt*/)
{
    _disarmTimeOut();
    // The link is closed before the box appears, so OK on this box connects afresh through
    // _connectServer instead of calling reconnect.
    _disconnect();
    m_lTimeOutDialogId = _showBox(kTextRetry, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, true);
}

void CLoginNetworkControl::_heartBeat(float /*dt*/)
{
    // Each tick sends a beat only if the previous one was answered. A tick that finds no answer
    // stops the heartbeat and reconnects, and the next CONNECTED sets the flag again.
    if (m_bHeartBeatAnswered) {
        OPHeart beat;
        beat.set_version(0);
        CNetworkCenter::getInstance()->send(kHeart, &beat, false, false);
        // Stays false until kHeartRet sets it back in doWithNetworkData.
        m_bHeartBeatAnswered = false;
        return;
    }
    // Not counted among the silent reconnects.
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this);
    CNetworkCenter::getInstance()->reconnect();
}

void CLoginNetworkControl::doWithNetworkData(int commandId, const std::string& body)
{
    // Ids other than the seven replies fall through and are ignored.
    switch (commandId) {
    case kLoginRet:
        _dealwithLoginCommand(body);
        break;
    case kCreateRet:
        _dealwithCreateCharacter(body);
        break;
    case kHeartRet:
        m_bHeartBeatAnswered = true;
        break;
    case kPropsRet:
        _dealwithPropsCommand(body);
        break;
    case kEquipRet:
        _dealwithEquipCommand(body);
        break;
    case kJobPointRet:
        _dealwithJobPointCommand(body);
        break;
    case kPetRet:
        _dealwithPetInfoCommand(body);
        break;
    default:
        break;
    }
}

bool CLoginNetworkControl::_serverVersionIsNewer(const std::string& client, const std::string& server)
{
    // As one ordered number: a client at 1.1.0 is not behind a server at 1.0.3.
    const VERSION_INFOR mine = convertVersion(client);
    const VERSION_INFOR theirs = convertVersion(server);
    // For example, a client at 1.0.3 and a server at 1.1.0 compare as (1,1,0) > (1,0,3), so the
    // server counts as newer.
    return std::tie(theirs.major, theirs.minor, theirs.patch) > std::tie(mine.major, mine.minor, mine.patch);
}

void CLoginNetworkControl::_dealwithLoginCommand(const std::string& body)
{
    // The server is recorded as the current one before the reply is parsed, whatever status the
    // reply carries.
    CGameRuntimeInfor::getInstance()->setCurretLoginServer(m_nServerId);
    _disarmTimeOut();
    // Any reply shows the link works, so the silent reconnect count starts again from zero.
    m_nReconnectCount = 0;
    OPLoginRet reply;
    parseBody(reply, body);
    // A reply without a version skips the check. A newer server version shows a box whose OK exits
    // the application, and the link stays open.
    if (reply.has_version() && _serverVersionIsNewer(CGameRuntimeInfor::getInstance()->getVersion(), reply.version())) {
        m_lVersionDialogId = _showBox(kTextVersion, CMessageBox::BUTTON_OK, this, true);
        return;
    }
    // Status 0 opens the role page and closes the link. 1 enters play. 2 and 3 show the account
    // box with the service phone. 4 and any other value close the link and show a box.
    switch (reply.status()) {
    case 0: {
        CScenseManager* scene = CScenseManager::getInstance();
        if (scene->getChildByTag(SCENSE_NODE_TAG_LOGIN) == nullptr) {
            // A re-login after a reconnect: the account is in the game already.
            return;
        }
        // The link is closed here. The role page's createCharacter later connects again in
        // creation mode.
        _disconnect();
        scene->pushUI(CCB_ID_CHOICE_ROLE_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_CREATE_ROLE, nullptr, nullptr);
        scene->removeUI(SCENSE_NODE_TAG_LOGIN);
        break;
    }
    case 1:
        _startPlaying(nullptr, &reply);
        break;
    case 2:
    case 3:
        _disconnect();
        // Status 2 picks the locked head and 3 the deleted head. The box is left-aligned, and its
        // OK logs off.
        m_lAccountDialogId = _showBox(std::string(reply.status() == 2 ? kTextLockedHead : kTextDeletedHead) +
                                          m_servicePhone + kTextAccountTail,
                                      CMessageBox::BUTTON_OK, this, false);
        break;
    case 4:
        _disconnect();
        // The id of this box is not stored, so it matches none of the ids that onClickMessageBox
        // compares against.
        _showBox(kTextServerFull, CMessageBox::BUTTON_OK, this, true);
        break;
    default:
        _disconnect();
        _showBox(kTextInvalid, CMessageBox::BUTTON_OK, this, true);
        break;
    }
}

void CLoginNetworkControl::_dealwithCreateCharacter(const std::string& body)
{
    _disarmTimeOut();
    m_nReconnectCount = 0;
    OPPlayerCreateRet reply;
    parseBody(reply, body);
    switch (reply.status()) {
    case 0:
        // Enters play and then runs the creation step. Statuses 1 and 2 close the link instead, so
        // the player can send another createCharacter.
        _startPlaying(&reply, nullptr);
        _processCreateRole();
        break;
    case 1:
        _disconnect();
        _showBox(kTextNameTaken, CMessageBox::BUTTON_OK, nullptr, true);
        break;
    case 2:
        _disconnect();
        _showBox(kTextNameRefused, CMessageBox::BUTTON_OK, nullptr, true);
        break;
    default:
        // Left open in the creation mode.
        break;
    }
}

void CLoginNetworkControl::_startPlaying(const OPPlayerCreateRet* created, const OPLoginRet* login)
{
    // Callers pass exactly one non-null reply. The player is read from whichever reply arrived.
    const bool hasPlayer = created != nullptr ? created->has_playerinfo() : login->has_playerinfo();
    if (hasPlayer) {
        const PlayerInfo& player = created != nullptr ? created->playerinfo() : login->playerinfo();
        CDataCenter::getInstance()->getPlayerDataCenter()->copyFrom(player);
        // onlinestep is in minutes, and _onLineTime turns it into an absolute time in seconds.
        _onLineTime(player.onlinestep());
    }
    CCommonNetworkCenter::getInstance()->attachCommonCommands();
    if (created != nullptr) {
        // After a creation the mode goes back to login, so a reconnect logs in instead of creating
        // again.
        m_eLoginMode = LOGIN_MODE_LOGIN;
    }
    // Unscheduled first, so a repeated start restarts the interval rather than adding a second
    // timer.
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this);
    scheduler()->scheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this, kHeartBeatSeconds, false);
    // Starts the data chain. Each reply handler below sends the next request.
    _sendPropsRequest();
}

void CLoginNetworkControl::_onLineTime(int minutes)
{
    // Zero is stored as zero. Otherwise, for example, 30 minutes at tv_sec 1000 stores 1000 + 1800
    // = 2800.
    if (minutes == 0) {
        CGameRuntimeInfor::getInstance()->setOnlineStep(0);
        return;
    }
    cc_timeval now{};
    CCTime::getTimeOfDay(&now, nullptr);
    // The product is taken in 64 bits, so a large minute count cannot overflow int before the add.
    CGameRuntimeInfor::getInstance()->setOnlineStep(static_cast<long>(now.tv_sec + static_cast<int64_t>(minutes) * 60));
}

// Each request of the chain is covered by the same time-out as the login: a reply that
// never comes on a link that stays up would otherwise leave the overlay up for good.
void CLoginNetworkControl::_sendPropsRequest()
{
    OPPropsInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kProps, &request, true, false);
    _armTimeOut();
}

void CLoginNetworkControl::_sendEquipRequest()
{
    OPEquipInfoSync request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kEquip, &request, true, false);
    _armTimeOut();
}

void CLoginNetworkControl::_sendJobPointRequest()
{
    OPGetJobPointInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kJobPoint, &request, true, false);
    _armTimeOut();
}

void CLoginNetworkControl::_sendPetInfoRequest()
{
    // The mercenary page holds this reply while it is open; the chain takes it back, else a
    // reconnect with the page open would wait for an answer the page swallowed.
    CNetworkCenter::getInstance()->registerDataDelegate(kPetRet, this);
    OPPetInfo request;
    CNetworkCenter::getInstance()->send(kPet, &request, true, false);
    _armTimeOut();
}

void CLoginNetworkControl::_dealwithPropsCommand(const std::string& body)
{
    _disarmTimeOut();
    OPPropsInfoRet reply;
    parseBody(reply, body);
    CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(reply.hppropsinfosync().propsinfos());
    // Equipment is the next step of the chain.
    _sendEquipRequest();
}

void CLoginNetworkControl::_dealwithEquipCommand(const std::string& body)
{
    _disarmTimeOut();
    OPEquipInfoRet reply;
    // A reply that fails to parse ends the session through logOff, and the update box then shows
    // over the fresh login page.
    if (!parseBody(reply, body).ok()) {
        logOff();
        _showBox(kTextUpdate, CMessageBox::BUTTON_OK, nullptr, true);
        return;
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(reply.opequipinfosync().equipinfos());
    _sendJobPointRequest();
}

void CLoginNetworkControl::_dealwithJobPointCommand(const std::string& body)
{
    _disarmTimeOut();
    OPGetJobPointInfoRet reply;
    parseBody(reply, body);
    // If a job appears twice, the later entry overwrites the earlier one in the map.
    std::map<int, int> points;
    for (const JobPoint& entry : reply.jobpoint()) {
        points[entry.job()] = entry.point();
    }
    CDataCenter* data = CDataCenter::getInstance();
    data->getJobPointData()->setSurPoint(reply.surpluspoint());
    data->getJobPointData()->saveJobPoint(points);
    // The level comes from the player data copied in _startPlaying.
    const int level = data->getPlayerDataCenter()->getLevel();
    data->getJobPointData()->setRoleLv(level, true);
    // Below kPetLevel the mercenary request is skipped and the chain ends here.
    if (level < kPetLevel) {
        _enterGame();
    } else {
        _sendPetInfoRequest();
    }
}

void CLoginNetworkControl::_dealwithPetInfoCommand(const std::string& body)
{
    _disarmTimeOut();
    OPPetInfoRet reply;
    parseBody(reply, body);
    CDataCenter::getInstance()->getPetViewData()->savePetViewInfo(reply);
    _enterGame();
}

void CLoginNetworkControl::_enterGame()
{
    CBubbleCenter::getInstance()->startListener();
    CScenseManager* scene = CScenseManager::getInstance();
    // Both the login page and the role page are removed. The main scene is pushed only when
    // absent, so a re-entry after a reconnect keeps the running one.
    scene->removeUI(SCENSE_NODE_TAG_LOGIN);
    scene->removeUI(SCENSE_NODE_TAG_CREATE_ROLE);
    if (scene->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE) == nullptr) {
        CCNode* main =
            scene->pushUI(CCB_ID_MAIN_SCENE, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE, nullptr, nullptr);
        // If the pushed node is not a CMainScene, no main frame is started.
        if (auto* mainScene = dynamic_cast<CMainScene*>(main)) {
            mainScene->startLayer(CCB_ID_MAIN_FRAME, nullptr);
        }
        CCSpriteBatchNode* edge = CCSpriteBatchNode::create(kEdgeImage);
        if (edge == nullptr) {
            CCLog("login: no %s; the letterbox stays bare", kEdgeImage);
        }
        // Passed even when null, which leaves the letterbox bare as logged above.
        CCDirector::sharedDirector()->setEdgeSp(edge, kEdgeType, true);
    }
    CNetworkCenter::getInstance()->loginSuccess();
    CNotificationCenter::getInstance()->notify(NOTIFY_ENTER_GAME, nullptr);
    CGameRuntimeInfor::getInstance()->enterGame(true);
    _processSubmitExpandData();
}

void CLoginNetworkControl::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type != NOTIFY_KICKED_OUT) {
        return;
    }
    // Set before any teardown, so notifyNetworkStatus ignores the drop that _disconnect causes.
    // logOff clears the flag again.
    m_bKickedOut = true;
    // Nothing runs while kicked: a time-out box would offer to connect again.
    _disarmTimeOut();
    _disconnect();
    m_lKickedDialogId = _showBox(kTextKicked, CMessageBox::BUTTON_OK, this, true);
}

void CLoginNetworkControl::onClickMessageBox(unsigned long dialogId, int button)
{
    // Zero is the id _showBox returns when no box was made. Dropping it first keeps stored ids
    // that are still zero from matching.
    if (dialogId == 0) {
        return;
    }
    // OK on the retry box resumes the same link through reconnect. OK on the time-out box, whose
    // link was closed, connects to m_nServerId again. OK resets the count first, and Cancel on
    // either box logs off.
    if (dialogId == m_lRetryDialogId || dialogId == m_lTimeOutDialogId) {
        if (button == CMessageBox::BUTTON_OK) {
            m_nReconnectCount = 0;
            if (dialogId == m_lRetryDialogId) {
                CNetworkCenter::getInstance()->reconnect();
            } else {
                _connectServer(m_nServerId);
            }
        } else if (button == CMessageBox::BUTTON_CANCEL) {
            logOff();
        }
    } else if (dialogId == m_lKickedDialogId) {
        logOff();
    } else if (dialogId == m_lVersionDialogId) {
        // OK on the version box quits the application.
        CCApplication::sharedApplication()->applicationExit();
    } else if (dialogId == m_lAccountDialogId) {
        logOff();
    }
}

void CLoginNetworkControl::logOff()
{
    CDataCenter* data = CDataCenter::getInstance();
    data->getPlayerDataCenter()->setChargeRewardShow(true);
    CCDirector::sharedDirector()->setEdgeSpEmpty();
    m_eLoginMode = LOGIN_MODE_LOG_OFF;
    // The pages leave first: leaving, the battle page stops its fight through the replay
    // controller, which must still be the live one, not one made anew after the purge below.
    CScenseManager* scene = CScenseManager::getInstance();
    scene->removeAllUIs();
    // Once the pages are gone, the common commands are detached and the link closed. Then the
    // heartbeat and the time-out stop and the counters reset.
    CCommonNetworkCenter::getInstance()->detachCommonCommands();
    CNetworkCenter::getInstance()->disconnect();
    scheduler()->unscheduleSelector(schedule_selector(CLoginNetworkControl::_heartBeat), this);
    _disarmTimeOut();
    m_nReconnectCount = 0;
    m_eNetworkStatus = NETWORK_STATUS_CLOSED;
    // Player data is cleared only after every page that might read it has left.
    data->clear();
    CGameRuntimeInfor::getInstance()->enterGame(false);
    CBubbleCenter::purgeSharedBubbleCenter();
    CRechargeControl::purgeSharedRechargeControl();
    // Last: nothing that runs after this may reach the controller and make it anew.
    CBattleControl::purgeInstance();
    // Cleared near the end, so status callbacks during the teardown stay ignored. The mode stays
    // LOG_OFF until the next login or create sets it.
    m_bKickedOut = false;
    // The new login page is pushed last, once all shared state has been reset.
    scene->pushUI(CCB_ID_LOGIN, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_LOGIN, nullptr, nullptr);
}

unsigned long CLoginNetworkControl::_showBox(const std::string& text, int flags, CMessageBoxDelegate* delegate,
                                             bool centred)
{
    CMessageBox* box = CMessageBox::createMessageBox(text, flags, delegate, false);
    if (box == nullptr) {
        // With no box the result is id 0, which onClickMessageBox drops.
        return 0;
    }
    // Only centred boxes set an alignment here. The others keep the box's own default.
    if (centred) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
    return box->getBoxDialogId();
}
