/*
 * Dispatches server pushes and error answers to per-command handlers through one constant table
 * that pairs each command id with a member function. attachCommonCommands and detachCommonCommands
 * register and withdraw this object for every id in that table, and doWithNetworkData finds the
 * row for an incoming id and calls its handler with the raw body. Each handler parses its message
 * and applies it at once to the data-centre stores, the badge centre, the notification bus or the
 * installed host, keeping nothing afterwards. The network centre and resource registry fall back
 * to the process-wide instances when none is injected, and screen work is skipped when no host is
 * set.
 */
#include "CommonNetworkCenter.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/GameRuntimeInfor.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "StoreTables.h"
#include "pb/ParseBody.h"

#include "Attribute.pb.h"
#include "Battle.pb.h"
#include "CommonProto.pb.h"
#include "Const.pb.h"
#include "Consume.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "Reward.pb.h"

#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"

#include <algorithm>
#include <limits>
#include <list>
#include <map>
#include <utility>

using engine::CCLog;

namespace {

// Item table type of a gem.
constexpr int kPropsTypeGem = 2;
// Team-fight badges are for players who can take part.
constexpr int kTeamFightMinimumFight = 1500;

// The gemstone level of a gem item; 0 for anything else and for a missing row.
int rewardGemLevel(int baseId)
{
    // Only an item row of the gem type is looked up in the gemstone table, so a non-gem base id
    // returns 0 without touching that table.
    const ITEM_INFOR* item = findItemRow(baseId);
    if (item == nullptr || item->type != kPropsTypeGem) {
        return 0;
    }
    const GEMSTONE* gem = findGemRow(baseId);
    return gem != nullptr ? gem->level : 0;
}

// Folds one line of a push into the changes by stack: a stack named twice gets both counts,
// as if the lines were applied one after another (the first line's item id stays).
void foldChange(std::map<int64_t, TOOLREWARD_CONSUME>& changes, int64_t id, const TOOLREWARD_CONSUME& line)
{
    // For a new id the first line is copied in whole; for a repeated id the map is left as it is
    // and `added` is false.
    auto [it, added] = changes.emplace(id, line);
    if (!added) {
        // The sum is taken in 64 bits and clamped to the int32 range: two lines of 2,000,000,000
        // each store 2147483647 instead of wrapping to a negative count.
        const int64_t sum = int64_t{it->second.count} + line.count;
        it->second.count = static_cast<int32_t>(std::max<int64_t>(
            std::numeric_limits<int32_t>::min(), std::min<int64_t>(std::numeric_limits<int32_t>::max(), sum)));
    }
}

} // namespace

// Set by the first getInstance call and not reset anywhere in this file.
CCommonNetworkCenter* CCommonNetworkCenter::m_pCommonNetworkCenter = nullptr;

// Row order is the registration, detaching and lookup order, and ids need not be sorted;
// kCommandCount must match the row count, since a missing row would be value-initialised to id 0
// with a null handler.
const std::array<CCommonNetworkCenter::PushHandler, CCommonNetworkCenter::kCommandCount>
    CCommonNetworkCenter::s_handlers = {{
        {10001, &CCommonNetworkCenter::_dealWithErrorCommand},
        {10002, &CCommonNetworkCenter::_dealWithKickoutCommand},
        {10005, &CCommonNetworkCenter::_dealWithConsumeCommand},
        {10007, &CCommonNetworkCenter::_dealWithAttrCommand},
        {10006, &CCommonNetworkCenter::_dealWithAwardCommand},
        {10004, &CCommonNetworkCenter::_dealWithBattleSyncCommand},
        {10009, &CCommonNetworkCenter::_dealWithCommonDataCommand},
        {30010, &CCommonNetworkCenter::_dealWithOfflineFightCommand},
        {10010, &CCommonNetworkCenter::_dealWithToolCommand},
        {10011, &CCommonNetworkCenter::_dealWithRedSignCommand},
        {10008, &CCommonNetworkCenter::_dealWithPetAttrCommand},
        {10012, &CCommonNetworkCenter::_dealWithPayRetCommand},
        {10013, &CCommonNetworkCenter::_dealWithFullServiceAnnoucement},
    }};

const std::array<int, CCommonNetworkCenter::kCommandCount>& CCommonNetworkCenter::commandIds()
{
    // Built once from s_handlers on the first call, under the language's one-time static
    // initialisation, so the ids follow the table row for row.
    static const std::array<int, kCommandCount> ids = [] {
        std::array<int, kCommandCount> list{};
        for (int i = 0; i < kCommandCount; ++i) {
            list[i] = s_handlers[i].commandId;
        }
        return list;
    }();
    return ids;
}

// The first call constructs the instance, and the constructor subscribes it to the announcement
// event, so the object joins the bus from then on.
CCommonNetworkCenter* CCommonNetworkCenter::getInstance()
{
    if (m_pCommonNetworkCenter == nullptr) {
        m_pCommonNetworkCenter = new CCommonNetworkCenter();
    }
    return m_pCommonNetworkCenter;
}

CCommonNetworkCenter::CCommonNetworkCenter()
{
    // The subscription lasts the object's whole life; notifyEvent discards whatever arrives.
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
}

CCommonNetworkCenter::~CCommonNetworkCenter()
{
    // Mirrors the constructor so that the bus keeps no pointer to a destroyed handler.
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_FULL_SERVICE_ANNOUCEMENT, this);
}

CNetworkCenter* CCommonNetworkCenter::_centre() const
{
    // An injected centre wins; without one, each call resolves the process-wide instance anew, so
    // attach and detach reach the same centre only if the injection does not change between them.
    return m_centre != nullptr ? m_centre : CNetworkCenter::getInstance();
}

CCommonNetworkHost* CCommonNetworkCenter::_host(const char* action) const
{
    // Logs once per dropped action, naming it (e.g. "error toast"), and hands back the null host
    // so the caller tests the result.
    if (m_host == nullptr) {
        CCLog("push handler: no screen host; %s skipped", action);
    }
    return m_host;
}

void CCommonNetworkCenter::attachCommonCommands()
{
    // Resolved the same way as in detachCommonCommands, so both walk the identical ids on the same
    // centre.
    CNetworkCenter* centre = _centre();
    for (const PushHandler& entry : s_handlers) {
        centre->registerDataDelegate(entry.commandId, this);
    }
}

void CCommonNetworkCenter::detachCommonCommands()
{
    CNetworkCenter* centre = _centre();
    // Withdraws this object's registration for each id, in table order.
    for (const PushHandler& entry : s_handlers) {
        centre->unregisterDataDelegate(entry.commandId, this);
    }
}

void CCommonNetworkCenter::doWithNetworkData(int commandId, const std::string& body)
{
    // Linear scan of the thirteen rows; the first matching id wins, and an id that is not in the
    // table is ignored without a log line.
    for (const PushHandler& entry : s_handlers) {
        if (entry.commandId == commandId) {
            (this->*entry.handler)(body);
            return;
        }
    }
}

void CCommonNetworkCenter::notifyEvent(NOTIFY_TYPE type, void* data)
{
    (void)type;
    (void)data;
}

std::string CCommonNetworkCenter::_convertErrorCodeToString(int code) const
{
    // An injected registry wins over the global one, so a test can supply its own error-code
    // table.
    CResourceControl* registry = m_registry != nullptr ? m_registry : CResourceControl::getInstance();
    std::string text = registry->getResErrorCode()->convertToString(code);
    // An empty result means the code has no text in the table; the fallback carries the number
    // instead, e.g. code 123 gives a text ending in "Code = 123".
    if (text.empty()) {
        text = FormatString("未知错误码。Code = %d", code);
    }
    return text;
}

// Every handler reads its body with parseBody and ignores the outcome: a damaged or short
// body is applied with the fields read before the fault, and absent fields read as absent.

void CCommonNetworkCenter::_dealWithErrorCommand(const std::string& body)
{
    OPErrorCodeInfo info;
    parseBody(info, body);
    // Every error answer ends its request, code 0 included; an id with nothing pending is a no-op.
    _centre()->removeCommand(info.opcode());
    // The host is used directly, not through _host, so a missing host logs nothing here; the
    // refusal is reported before the code check, so an answer with code 0 also reaches it.
    if (m_host != nullptr) {
        m_host->requestRefused(info.opcode());
    }
    // A zero code ends the request without a toast.
    if (info.errcode() == 0) {
        return;
    }
    if (CCommonNetworkHost* host = _host("error toast")) {
        // White text for two seconds.
        host->toast(_convertErrorCodeToString(info.errcode()), 2.0f, engine::ccc3(255, 255, 255));
    }
}

void CCommonNetworkCenter::_dealWithKickoutCommand(const std::string& body)
{
    PushKillPlayer info;
    parseBody(info, body);
    // The parsed message is not passed on: observers get a null payload and learn only that the
    // kick happened.
    CNotificationCenter::getInstance()->notify(NOTIFY_KICKED_OUT, nullptr);
}

void CCommonNetworkCenter::_dealWithBattleSyncCommand(const std::string& body)
{
    OPBattleInfoSync info;
    parseBody(info, body);
    BattleData* battles = CDataCenter::getInstance()->getBattleDataCenter();
    // The message is dropped afterwards: its records move into the queue uncopied.
    for (BattleInfo& battle : *info.mutable_battleinfo()) {
        // Records are queued in the order the message lists them.
        battles->pushBattleInfo(std::move(battle));
    }
}

void CCommonNetworkCenter::_dealWithConsumeCommand(const std::string& body)
{
    OPConsumeInfo info;
    parseBody(info, body);
    CDataCenter* data = CDataCenter::getInstance();
    // Each balance is decreased only when its field is present; an absent field leaves it alone,
    // while a present zero is still applied.
    if (info.has_attrinfo()) {
        const SyncAttrInfo& spent = info.attrinfo();
        CPlayerData* player = data->getPlayerDataCenter();
        if (spent.has_golden()) {
            player->decreaseGolden(spent.golden());
        }
        if (spent.has_coin()) {
            player->decreaseSilver(spent.coin());
        }
        if (spent.has_smeltvalue()) {
            player->decreaseSmeltValue(spent.smeltvalue());
        }
        if (spent.has_contribution()) {
            // Contribution is held by the guild store, not the player store.
            data->getGuildData()->decreaseContributionForOwnAlliance(spent.contribution());
        }
    }

    // Every kind present is applied, equipment first. Skill ids belong to no store here, and
    // never to the equipment store, whose ids they are not.
    std::list<int64_t> equipIds;
    // Keyed by stack id so that repeated lines for one stack merge through foldChange before the
    // store sees them, e.g. lines of 3 and 2 for stack 7 become one change of 5.
    std::map<int64_t, TOOLREWARD_CONSUME> propsChanges;
    for (const ConsumeItem& item : info.consumeitem()) {
        // Only EQUIP and TOOL lines are used; a line of any other type is dropped here.
        if (item.type() == EQUIP) {
            equipIds.push_back(item.id());
        } else if (item.type() == TOOL) {
            TOOLREWARD_CONSUME change;
            change.count = item.count();
            foldChange(propsChanges, item.id(), change);
        }
    }
    // An empty collection skips its store call, so a push with no items of a kind causes nothing
    // in that store.
    if (!equipIds.empty()) {
        data->getEquipDataCenter()->removeByID(equipIds);
    }
    if (!propsChanges.empty()) {
        // The flag is false here and true in the tool push; the store decides what each value
        // means.
        data->getPropsDataCenter()->changeCountById(propsChanges, false);
    }
}

void CCommonNetworkCenter::_dealWithAwardCommand(const std::string& body)
{
    RewardInfo reward;
    parseBody(reward, body);
    CDataCenter* data = CDataCenter::getInstance();
    CPlayerData* player = data->getPlayerDataCenter();
    if (reward.has_golden()) {
        player->increaseGolden(reward.golden());
    }
    if (reward.has_silver()) {
        player->increaseSilver(reward.silver());
    }
    if (reward.has_level()) {
        player->setLevel(reward.level());
        // The new level goes to the job-point store as well as the player store.
        data->getJobPointData()->setRoleLv(reward.level(), false);
    }
    if (reward.has_viplevel()) {
        player->setVipLevel(reward.viplevel());
    }
    if (reward.has_exp()) {
        player->setExperience(reward.exp());
    }
    if (reward.has_upexp()) {
        player->setUpExperience(reward.upexp());
    }
    if (reward.has_smeltvalue()) {
        player->increaseSmeltValue(reward.smeltvalue());
    }
    if (reward.has_contribution()) {
        data->getGuildData()->increaseContributionForOwnAlliance(reward.contribution());
    }
    if (reward.has_bossfighttimes()) {
        player->setBossCountForFight(reward.bossfighttimes());
    }
    if (reward.has_honor()) {
        player->setHonorValue(reward.honor(), true);
    }
    // A later line for the same job type overwrites an earlier one (type 1 to job 3, then to job
    // 5, leaves {1: 5}); the map is applied only when at least one line came.
    if (reward.jobtype_size() > 0) {
        std::map<int, int> jobs;
        for (const JobType& job : reward.jobtype()) {
            jobs[job.type()] = job.job();
        }
        player->changeJob(jobs);
    }

    std::list<EquipInfo> equips;
    std::list<PropsInfo> props;
    // Equipment arrives with a full record, while a tool is rebuilt from the line's id, base id
    // and count.
    for (const RewardItem& item : reward.showitems()) {
        if (item.itemtype() == EQUIP) {
            // A missing record, or one without its id, would be a piece under id 0, which
            // callers take for "none".
            if (!item.has_equipinfo() || item.equipinfo().equipid() == 0) {
                CCLog("push handler: reward equipment %lld has no record with an id; skipped",
                      static_cast<long long>(item.id()));
                continue;
            }
            equips.push_back(item.equipinfo());
        } else if (item.itemtype() == TOOL) {
            PropsInfo prop;
            prop.set_id(item.id());
            prop.set_propsid(item.baseid());
            prop.set_count(item.itemcount());
            // The level comes from the tables because the reward line carries none; a non-gem gets
            // 0, and status and lucky start at 0.
            prop.set_level(rewardGemLevel(item.baseid()));
            prop.set_status(0);
            prop.set_lucky(0);
            props.push_back(std::move(prop));
        }
    }
    if (!equips.empty()) {
        // Equipment is added before props, the same order as in the consume push.
        data->getEquipDataCenter()->addByList(equips);
    }
    if (!props.empty()) {
        data->getPropsDataCenter()->addByList(props);
    }
}

void CCommonNetworkCenter::_dealWithAttrCommand(const std::string& body)
{
    AttrInfo info;
    parseBody(info, body);
    // The whole message goes to the player store, which reads the fields itself.
    CDataCenter::getInstance()->getPlayerDataCenter()->changeAttr(info);
}

void CCommonNetworkCenter::_dealWithPetAttrCommand(const std::string& body)
{
    pushPetAttribute info;
    parseBody(info, body);
    // The message lives in this frame, so observers must use it during notify and must not keep
    // the pointer.
    CNotificationCenter::getInstance()->notify(NOTIFY_PET_ATTR_CHANGED, &info);
}

void CCommonNetworkCenter::_dealWithCommonDataCommand(const std::string& body)
{
    SyncCommonData info;
    parseBody(info, body);
    CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    // The event fires only when a map id came; a push with just the furthest map id updates the
    // store silently.
    if (info.has_maxmapid()) {
        player->setLastMapId(info.maxmapid());
    }
    if (info.has_mapid()) {
        player->setMapId(info.mapid());
        CNotificationCenter::getInstance()->notify(NOTIFY_COMMON_DATA, nullptr);
    }
}

void CCommonNetworkCenter::_dealWithToolCommand(const std::string& body)
{
    OPPlayerToolReward info;
    parseBody(info, body);
    std::map<int64_t, TOOLREWARD_CONSUME> changes;
    // Unlike the consume push, every line counts whatever its type, and each carries base id and
    // gem status; for a repeated id only the counts merge, and the first line's base id and status
    // stay.
    for (const RewardItem& item : info.rewarditems()) {
        TOOLREWARD_CONSUME change;
        change.baseId = item.baseid();
        change.count = item.itemcount();
        change.gemStatus = item.gemstatus();
        foldChange(changes, item.id(), change);
    }
    if (!changes.empty()) {
        CDataCenter::getInstance()->getPropsDataCenter()->changeCountById(changes, true);
    }
}

void CCommonNetworkCenter::_dealWithRedSignCommand(const std::string& body)
{
    SyncRedSignInfo info;
    parseBody(info, body);
    CBubbleCenter* badges = CBubbleCenter::getInstance();
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    // Switches on only; the pages switch badges off. The activity and guild setters publish
    // their own events, the plain flags none.
    switch (info.type()) {
    case RED_TASK:
        badges->setGiftBubbleVisible(true);
        // Only the gift, mail and friend badges also publish an event from this handler.
        bus->notify(NOTIFY_GIFT_BUBBLE, nullptr);
        break;
    case RED_EMAIL:
        badges->setMailBubbleVisible(true);
        bus->notify(NOTIFY_MAIL_BUBBLE, nullptr);
        break;
    case RED_BATTLE_TEAM:
        // The team-fight badge needs a fight value of at least 1500; at 1499 the push leaves the
        // badge as it was.
        if (CDataCenter::getInstance()->getPlayerDataCenter()->getFight() >= kTeamFightMinimumFight) {
            badges->setTeamFightBubbleVisible(true);
        }
        break;
    case RED_SEVEN_SIGN:
        badges->setSignBubbleVisible(true);
        break;
    case RED_ACTIVITY_OPEN_SERVER:
        badges->setOpenServerVisible(true);
        break;
    case RED_ACTIVITY_PAY:
        badges->setPayVisible(true);
        break;
    case RED_ACTIVITY_PLAN:
        badges->setPlanVisible(true);
        break;
    case RED_ACTIVITY_VIP:
        badges->setVIPVisible(true);
        break;
    case RED_ACTIVITY_HOLIDAY:
        badges->setFestival(true);
        break;
    case RED_ACTIVITY_MONTH_CARD:
        badges->setMonthCardVisible(true);
        break;
    case RED_ACTIVITY_VIP_PLAN:
        badges->setVIPGrowVisible(true);
        break;
    case RED_ACTIVITY_TURN_FREE:
        badges->setRoundWheelVisible(true);
        break;
    case RED_ALLIANCE_BOSS:
        badges->setSociatyBubbleVisible(true);
        break;
    case RED_SHOP:
        badges->setShopBubbleVisible(true);
        break;
    case RED_SHOP_COUPON:
        badges->setFairBubbleVisible(true);
        break;
    case RED_FRIEND_APPLY:
        badges->setFriendBubbleVisible(true);
        bus->notify(NOTIFY_FRIEND_BUBBLE, nullptr);
        break;
    default:
        // RED_ACTIVITY, RED_ALLIANCE, RED_FRIEND and types this client does not know.
        break;
    }
}

void CCommonNetworkCenter::_dealWithPayRetCommand(const std::string& body)
{
    if (CCommonNetworkHost* host = _host("payment result")) {
        // The body is forwarded as it came, unparsed.
        host->processPayResult(body);
    }
}

void CCommonNetworkCenter::_dealWithFullServiceAnnoucement(const std::string& body)
{
    CCommonNetworkHost* host = _host("marquee popup");
    // At most one marquee popup: when one with the tag already exists, nothing is built, but the
    // event below still goes out so the existing popup receives the text.
    if (host != nullptr && !host->hasSceneChild(SCENSE_NODE_TAG_MARQUEE)) {
        engine::CCNode* popup =
            host->pushUI(CCB_ID_FULL_SERVICE_ANNOUCEMENT, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_MARQUEE);
        if (popup != nullptr) {
            // It shows itself once the event below gives it a text.
            popup->setVisible(false);
        } else {
            CCLog("push handler: the marquee popup could not be built");
        }
    }
    // Observers get the body as it came; they may not keep the pointer.
    std::string text = body;
    CNotificationCenter::getInstance()->notify(NOTIFY_FULL_SERVICE_ANNOUCEMENT, &text);
}

void CCommonNetworkCenter::_dealWithOfflineFightCommand(const std::string& body)
{
    PushOfflineResult result;
    parseBody(result, body);
    // Outside the game, or without a popup to show it in, the report waits in the store: the
    // main frame shows it when it next opens.
    CCommonNetworkHost* host = CGameRuntimeInfor::getInstance()->isInGame() ? _host("offline battle report") : nullptr;
    engine::CCNode* popup = host != nullptr ? host->pushUI(CCB_ID_BATTLE_ACCOUNT_POP_UP, ZORDER_INSCENSE_HELP,
                                                           SCENSE_NODE_TAG_BATTLE_REPORT)
                                            : nullptr;
    if (popup == nullptr) {
        // The report is stored for later display instead of being shown.
        CDataCenter::getInstance()->getBattleDataCenter()->setBattleOfflineData(result);
        return;
    }
    // host is non-null here, because a popup is only ever obtained through a host.
    host->showOfflineFightAccount(popup, result);
}
