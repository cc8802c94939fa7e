/*
 * Runs the turntable lottery page and the ranking row it lists. On enter it subscribes to the info
 * and lottery replies and the diamond event, builds the ranking table once, fills the wheel slots
 * and rank-band labels from the resource tables, and asks the server for info. A lottery reply
 * gives won slot ids: the wheel spins to each in turn through startRotateWheel, stopRotateWheel
 * and __startRotateWheelFunc, or jumps to the end through onSkipClick. Then __showRewardLayer lays
 * out the won items, and closeRewardLayer re-enables the spin buttons. m_bWheelRuning blocks new
 * spins, confirms and closing while a spin plays, and the navigation layer's touch is switched off
 * for that time.
 */
#include "Activities/CActivityTurntable.h"

#include "Backpack/GoodsInfoPopUp.h"
#include "CCBFactory.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TableGridView.h"

#include "BubbleCenter.h"
#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResTurnTableRank.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"
#include "pb/ParseBody.h"
#include "pb/rules/ProtoRules.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

using namespace engine;
using namespace engine::extension;

namespace {

// The replies this page subscribes to in onEnter and withdraws in onExit.
const int kReplies[] = {CActivityTurntable::kInfoReply, CActivityTurntable::kLotteryReply};
// Only the diamond change is listened for; it refreshes the diamond label.
const NOTIFY_TYPE kEvents[] = {NOTIFY_GOLDEN_CHANGED};

// The reward.type values this page can show; _getWheelItemInfor rejects any other type.
enum RewardKind {
    kPlayerAttribute = 1,
    kItem = 3,
    kEquipment = 4,
};
// Attribute ids under kPlayerAttribute; any other attribute id has no icon and is rejected.
const int kDiamonds = 1001;
const int kCoins = 1002;

// Message box modes and the button value that onClickMessageBox treats as a confirm.
const int kOkOnly = 1;
const int kOkCancel = 3;
const int kOk = 1;

// The main scene's navigation layer: child 1 of the main scene's child 2.
const int kBannerHolderTag = 2;
const int kBannerTag = 1;

// The icon cell in a wheel slot holder.
const int kItemTag = 1;
// A dedicated tag, so stopPulse removes only the pulse and leaves any other action on the node
// running.
const int kPulseTag = 77;
// Each half of the pulse takes 0.7 s, so one shrink to 80% and back takes 1.4 s.
const float kPulseSeconds = 0.7f;
const float kPulseScale = 0.8f;
// Also the stagger between result cells: result i waits i × 0.2 s before it flies.
const float kFlySeconds = 0.2f;
const float kResultNameSize = 16.0f;

// Parallel arrays: kBandIds[i] is looked up in the rank table, and its text starts with
// kBandPrefixes[i] and goes to the label bound as "ranklvreward" i+1.
const int kBandIds[CActivityTurntable::kBands] = {1, 2, 3, 4, 11};
const char* const kBandPrefixes[CActivityTurntable::kBands] = {
    "第1名: ", "第2名: ", "第3名: ", "第4-10名: ", "第11-20名: "};

CResourceControl* tables()
{
    return CResourceControl::getInstance();
}

// Slot records are keyed from 1; the result is null when the table lacks the id.
const TURNTABLE_INFOR* slotRecord(int id)
{
    return tables()->getResTurnTable()->getTurntable(id);
}

// Builds a fresh action on every call: an endless shrink-and-restore loop tagged kPulseTag so that
// stopPulse can find it.
CCAction* pulse()
{
    CCAction* action = CCRepeatForever::create(CCSequence::create(CCScaleTo::create(kPulseSeconds, kPulseScale),
                                                                  CCScaleTo::create(kPulseSeconds, 1.0f), nullptr));
    action->setTag(kPulseTag);
    return action;
}

// Stops only the tagged pulse and resets the scale, so a node stopped mid-shrink is not left
// smaller; a null node is ignored.
void stopPulse(CCNode* node)
{
    if (node == nullptr) {
        return;
    }
    if (CCAction* running = node->getActionByTag(kPulseTag)) {
        node->stopAction(running);
    }
    node->setScale(1.0f);
}

// A table picture on an icon cell; names that are not plain relative ones are refused.
void showIcon(CItemView* cell, const std::string& icon)
{
    // An empty or refused name leaves the cell's current frame as it is.
    if (!icon.empty() && CCFileUtils::sharedFileUtils()->isPlainRelativeName(icon)) {
        cell->setFrame(icon.c_str());
    }
}

} // namespace

CActivityTurntable* CActivityTurntable::create()
{
    return createLayoutNode<CActivityTurntable>();
}

// The vectors are sized before the layout loads, because onAssignCCBMemberVariable binds into them
// by index; unbound entries stay null.
CActivityTurntable::CActivityTurntable()
    : m_vecRewardItem(kSlots, nullptr), m_vecRewardItemNum(kSlots, nullptr), m_vecGotItem(kGotHolders, nullptr),
      m_pRankLvRewardDescList(kBands, nullptr)
{}

CActivityTurntable::~CActivityTurntable()
{
    // Every bound member is released, the vector entries included; the loops take references so
    // each stored pointer itself is passed.
    releaseLayoutMember(m_pWheel);
    releaseLayoutMember(m_pActivity_bubble);
    releaseLayoutMember(m_pDiamond);
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pScore);
    releaseLayoutMember(m_pFreeTime);
    releaseLayoutMember(m_pEndTime);
    releaseLayoutMember(m_pRewardItemLayerContinueTTF);
    releaseLayoutMember(m_pRankListViewRoot);
    releaseLayoutMember(m_pFreeBtn);
    releaseLayoutMember(m_pCloseBtn);
    releaseLayoutMember(m_pSkipBtn);
    releaseLayoutMember(m_pRewardlayer);
    releaseLayoutMember(m_pBtnHelp);
    releaseLayoutMember(m_pBtnDiamondLottery);
    releaseLayoutMember(m_pBtnTenLottery);
    for (auto& node : m_vecRewardItem) {
        releaseLayoutMember(node);
    }
    for (auto& label : m_vecRewardItemNum) {
        releaseLayoutMember(label);
    }
    for (auto& node : m_vecGotItem) {
        releaseLayoutMember(node);
    }
    for (auto& label : m_pRankLvRewardDescList) {
        releaseLayoutMember(label);
    }
}

// ---- life cycle ----

void CActivityTurntable::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // Guarded inside, so entering again does not add a second table.
    _createRankTableView();
    updateDiamond();
    updateWheelItem();
    updateRankRewardDesc();
    // The info request is sent last, after the labels are filled from the tables, so its reply
    // overwrites rank, score and the times.
    sendGetInfoRequest();
}

void CActivityTurntable::onExit()
{
    // Leaving in the middle of a spin (the frame emptied under it, a log-off) must not keep the
    // navigation switched off.
    if (m_bWheelRuning) {
        _setNavigationTouch(true);
        m_bWheelRuning = false;
    }
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    // A confirm box still open after the page leaves no longer reports to it.
    CMessageBox::detachDelegate(this);
}

void CActivityTurntable::_createRankTableView()
{
    // The table needs its holder, and one is built only once.
    if (m_pRankListViewRoot == nullptr || m_pRankTableView != nullptr) {
        return;
    }
    // The row size is read from a separate instance of the row layout; if that fails,
    // m_rankCellSize keeps its current value.
    if (CCNode* probe = CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_TURNTABLE_CONTENT, nullptr, nullptr)) {
        m_rankCellSize = probe->getContentSize();
    }
    // The table takes the full size of its holder.
    m_pRankTableView = CCTableView::create(this, m_pRankListViewRoot->getContentSize());
    if (m_pRankTableView == nullptr) {
        return;
    }
    m_pRankTableView->setDirection(kCCScrollViewDirectionVertical);
    m_pRankTableView->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_pRankTableView->setDelegate(this);
    m_pRankListViewRoot->addChild(m_pRankTableView);
}

void CActivityTurntable::updateDiamond()
{
    setDiamond(CDataCenter::getInstance()->getPlayerDataCenter()->getGolden());
}

void CActivityTurntable::setDiamond(int value)
{
    setLabelText(m_pDiamond, FormatString("%d", value));
}

void CActivityTurntable::setRank(int value)
{
    setLabelText(m_pRank, FormatString("%d", value));
}

void CActivityTurntable::setScore(int value)
{
    setLabelText(m_pScore, FormatString("%d", value));
}

void CActivityTurntable::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_GOLDEN_CHANGED) {
        updateDiamond();
    }
}

// ---- slots and bands ----

bool CActivityTurntable::_getWheelItemInfor(const TURNTABLE_REWARD_INFOR& reward, std::string& icon, int& count,
                                            std::string& name)
{
    // Fills the outputs only on success; an unknown type, an unknown attribute id or a missing
    // table record returns false and leaves icon, count and name untouched.
    switch (reward.type) {
    case kPlayerAttribute:
        if (reward.id == kDiamonds) {
            icon = "2.png";
            name = "钻石";
        } else if (reward.id == kCoins) {
            icon = "1.png";
            name = "金币";
        } else {
            return false;
        }
        count = reward.count;
        return true;
    case kItem:
        if (const ITEM_INFOR* item = tables()->getResItem()->getItem(reward.id)) {
            icon = item->picture;
            name = item->name;
            count = reward.count;
            return true;
        }
        return false;
    case kEquipment:
        if (const EQUIPMENT* equipment = tables()->getResEquipment()->getEquitment(reward.id)) {
            icon = equipment->icon;
            name = equipment->name;
            count = reward.count;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Slot ids run from 1 to kSlots and map to index n-1: slot 1 uses m_vecRewardItem[0] and
// m_vecRewardItemNum[0].
void CActivityTurntable::updateWheelItem()
{
    for (int n = 1; n <= kSlots; ++n) {
        CCNode* holder = m_vecRewardItem[static_cast<size_t>(n - 1)];
        const TURNTABLE_INFOR* slot = slotRecord(n);
        // A missing slot record skips both the icon and the count, so that count label keeps its
        // previous text.
        if (slot == nullptr) {
            CCLog("turntable: wheel slot %d is not in the table", n);
            continue;
        }
        if (holder != nullptr) {
            // The previous icon is removed first, so refreshing the wheel does not stack icons.
            holder->removeChildByTag(kItemTag, true);
            if (auto* cell = dynamic_cast<CItemView*>(
                    CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr))) {
                _updateWheelItemView(cell, slot->rewardInfor);
                cell->setTag(kItemTag);
                holder->addChild(cell);
            }
        }
        // The count is written even when the slot has no icon holder.
        setLabelText(m_vecRewardItemNum[static_cast<size_t>(n - 1)], FormatString("%d", slot->rewardInfor.count));
    }
}

// Sets up a wheel icon: it shows no name, and item and equipment icons get this page as delegate
// so that a tap opens their details. Attribute icons get no delegate. The border is 1 unless the
// equipment record gives a quality.
void CActivityTurntable::_updateWheelItemView(CItemView* cell, const TURNTABLE_REWARD_INFOR& reward)
{
    std::string icon;
    std::string name;
    int count = 0;
    // The return value is not checked; on failure the icon stays empty and showIcon leaves the
    // frame alone.
    _getWheelItemInfor(reward, icon, count, name);
    int border = 1;
    switch (reward.type) {
    case kPlayerAttribute:
        cell->setLevelView(false);
        break;
    case kItem:
        cell->setBaseId(reward.id);
        cell->setLevelView(false);
        cell->setDelegate(this);
        break;
    case kEquipment:
        if (const EQUIPMENT* equipment = tables()->getResEquipment()->getEquitment(reward.id)) {
            border = equipment->quality;
            cell->setStrengthLevel(0);
            if (!equipment->godlyAttr.empty()) {
                // Passes a local copy of the equipment's godly attributes.
                std::vector<REWARD_INFOR_D> godly = equipment->godlyAttr;
                cell->setEquipIsGod(godly);
                cell->setGodlyAction();
            } else {
                cell->setGodlyActionStop();
            }
            if (equipment->isSuit != 0) {
                cell->setSuitAction(equipment->isSuit);
            } else {
                cell->setSuitActionStop();
            }
        }
        cell->setBaseId(reward.id);
        cell->setDelegate(this);
        break;
    default:
        break;
    }
    cell->setType(reward.type);
    showIcon(cell, icon);
    cell->setNameView(false);
    cell->setBorder(border);
}

// Sets up a result cell. Unlike a wheel icon it gets no base id and no delegate, and it shows a
// name line in the result font size.
void CActivityTurntable::_updateRewardItemView(CItemView* cell, const TURNTABLE_REWARD_INFOR& reward)
{
    std::string icon;
    std::string name;
    int count = 0;
    _getWheelItemInfor(reward, icon, count, name);
    int border = 1;
    switch (reward.type) {
    case kPlayerAttribute:
    case kItem:
        cell->setLevelView(false);
        break;
    case kEquipment:
        if (const EQUIPMENT* equipment = tables()->getResEquipment()->getEquitment(reward.id)) {
            border = equipment->quality;
            cell->setStrengthLevel(0);
            if (!equipment->godlyAttr.empty()) {
                cell->setGodlyAction();
            } else {
                cell->setGodlyActionStop();
            }
            if (equipment->isSuit != 0) {
                cell->setSuitAction(equipment->isSuit);
            } else {
                cell->setSuitActionStop();
            }
        }
        break;
    default:
        break;
    }
    cell->setNameFontSize(kResultNameSize);
    showIcon(cell, icon);
    // The name line joins the name and the count with an x: a name "Potion" and a count of 5 give
    // "Potionx5".
    cell->setName(FormatString("%sx%d", name.c_str(), reward.count).c_str());
    cell->setBorder(border);
}

// Joins a band's rewards as name*count pieces separated by "+" after the prefix: rewards A×2 and
// B×1 give prefix + "A*2+B*1". Entries the tables cannot name are skipped, and if all are skipped
// only the prefix is left.
std::string CActivityTurntable::rankBandText(const char* prefix, const std::vector<TURNTABLE_RANKREWARD_INFOR>& rewards)
{
    std::string band;
    bool first = true;
    for (const TURNTABLE_RANKREWARD_INFOR& entry : rewards) {
        TURNTABLE_REWARD_INFOR reward;
        reward.type = entry.type;
        reward.id = entry.id;
        reward.count = entry.count;
        std::string icon;
        std::string name;
        int count = 0;
        if (!_getWheelItemInfor(reward, icon, count, name) || name.empty()) {
            CCLog("turntable: a band reward (%d, %d) that the tables cannot name is left out", entry.type, entry.id);
            continue;
        }
        const std::string text = FormatString("%s*%d", name.c_str(), entry.count);
        // The first flag keeps a "+" from leading the text.
        band += first ? text : FormatString("+%s", text.c_str());
        first = false;
    }
    return FormatString("%s%s", prefix, band.c_str());
}

void CActivityTurntable::updateRankRewardDesc()
{
    for (int i = 0; i < kBands; ++i) {
        const TURNTABLE_RANKINFOR* band = tables()->getResTurnTableRank()->getTurntableRank(kBandIds[i]);
        // A band missing from the table leaves its label as it was.
        if (band == nullptr) {
            CCLog("turntable: rank band %d is not in the table", kBandIds[i]);
            continue;
        }
        setLabelText(m_pRankLvRewardDescList[static_cast<size_t>(i)],
                     rankBandText(kBandPrefixes[i], band->rewardInfors));
    }
}

// ---- requests and replies ----

void CActivityTurntable::sendGetInfoRequest()
{
    OPTurnTableGetInfo request;
    // The request carries a fixed version of 1.
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CActivityTurntable::sendLotteryRequest(int type)
{
    OPTurnTableLottery request;
    request.set_type(type);
    // Records the send result together with the spin type; _processLotteryInfoCommand takes the
    // pair back through m_awaitedSpins.take before it reads a reply.
    m_awaitedSpins.sent(CNetworkCenter::getInstance()->send(kLotteryRequest, &request, true, false), type);
}

void CActivityTurntable::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        _processRankInfoCommand(body);
    } else if (commandId == kLotteryReply) {
        _processLotteryInfoCommand(body);
    }
}

// Shared by the info and lottery replies, which expose the same rank, score and time fields; only
// the info path and a lottery reply outside a spin take the ranking.
template <typename Reply>
void CActivityTurntable::_takeInfo(const Reply& reply, bool withRanking)
{
    setRank(reply.myrank());
    setScore(reply.score());
    // Each time value restarts its countdown through _updateFreeTime or _updateEndTime.
    m_lFreeTime = reply.nextfreelotterytime();
    _updateFreeTime();
    m_lEndTime = reply.activityovertime();
    _updateEndTime();
    if (!withRanking) {
        return;
    }
    m_nRankCount = reply.turntablerankinfo_size();
    // A non-empty ranking replaces the stored rows and reloads the table.
    if (m_nRankCount >= 1) {
        __copyRankInfoList(reply.turntablerankinfo());
        if (m_pRankTableView != nullptr) {
            m_pRankTableView->reloadData();
        }
    } else {
        // An empty ranking keeps the rows on screen.
        m_nRankCount = static_cast<int32_t>(m_vecRankInfo.size());
    }
}

void CActivityTurntable::_processRankInfoCommand(const std::string& body)
{
    OPTurnTableGetInfoRet reply;
    parseBody(reply, body);
    _takeInfo(reply, true);
}

void CActivityTurntable::_processLotteryInfoCommand(const std::string& body)
{
    // Each spin of this panel is shown once, and only from a whole body.
    long long spin = 0;
    // A reply with no recorded spin of this page is dropped before it is parsed.
    if (!m_awaitedSpins.take(&spin)) {
        return;
    }
    OPTurnTableLotteryRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("turntable: a damaged spin reply; ignored");
        return;
    }
    if (spin == kFreeSpin) {
        // The free spin's own answer: a refused one, or a paid spin's answer, leaves the badge.
        CBubbleCenter::getInstance()->setRoundWheelVisible(false);
        setVisibleIf(m_pActivity_bubble, false);
    }
    // During a spin only rank, score and times are taken: a second chain on the wheel would
    // double or lose results, so the running spin goes on.
    _takeInfo(reply, !m_bWheelRuning);
    if (m_bWheelRuning) {
        CCLog("turntable: a lottery reply during a spin; its %d results are not animated",
              reply.turntablebaseid_size());
        return;
    }
    // Keeps only valid slot ids, capped at the number of result places.
    __copyRewardIDList(reply.turntablebaseid());
    // With no valid result nothing spins, and the buttons stay enabled.
    if (m_vecRewardID.empty()) {
        return;
    }
    disableLotteryBtn();
    // The skip button only appears, pulsing, when a reply has two or more results.
    if (m_vecRewardID.size() >= 2 && m_pSkipBtn != nullptr) {
        stopPulse(m_pSkipBtn);
        m_pSkipBtn->setVisible(true);
        m_pSkipBtn->runAction(pulse());
    }
    m_nRotateIndex = 0;
    startRotateWheel(m_vecRewardID.front());
    // Navigation stays off until __showRewardLayer or onExit turns it back on.
    _setNavigationTouch(false);
}

void CActivityTurntable::__copyRankInfoList(const google::protobuf::RepeatedPtrField<TurnTableRankInfo>& rows)
{
    m_vecRankInfo.assign(rows.begin(), rows.end());
}

// Filters the won ids: any id outside 1..kSlots is dropped, and the list stops growing at
// kGotHolders. For example, {3, 0, 7} gives {3, 7}, and the 0 is logged as result 2.
void CActivityTurntable::__copyRewardIDList(const google::protobuf::RepeatedField<int32_t>& ids)
{
    m_vecRewardID.clear();
    for (int i = 0; i < ids.size(); ++i) {
        const int32_t id = ids.Get(i);
        if (id < 1 || id > kSlots) {
            CCLog("turntable: won slot id %d (result %d) is not a wheel slot; ignored", id, i + 1);
            continue;
        }
        if (m_vecRewardID.size() >= static_cast<size_t>(kGotHolders)) {
            CCLog("turntable: result %d (slot %d) is beyond the %d result places; ignored", i + 1, id, kGotHolders);
            continue;
        }
        m_vecRewardID.push_back(id);
    }
}

// ---- countdowns ----

void CActivityTurntable::_updateFreeTime()
{
    // A positive wait disables the free button and ticks the clock once a second.
    if (m_lFreeTime > 0) {
        if (m_pFreeBtn != nullptr) {
            m_pFreeBtn->setEnabled(false);
        }
        m_freeCountdown.setSeconds(m_lFreeTime);
        schedule(schedule_selector(CActivityTurntable::_freeTimeSchedule), 1.0f);
        return;
    }
    // No wait: the free button is enabled, the clock shows zeros, the badge follows the bubble
    // center, and the ticking stops.
    if (m_pFreeBtn != nullptr) {
        m_pFreeBtn->setEnabled(true);
    }
    setLabelText(m_pFreeTime, "00:00:00");
    if (CBubbleCenter::getInstance()->isRoundWheelVisible()) {
        setVisibleIf(m_pActivity_bubble, true);
    }
    unschedule(schedule_selector(CActivityTurntable::_freeTimeSchedule));
}

void CActivityTurntable::_freeTimeSchedule(float /*dt*/)
{
    // Reads the remaining time from the countdown on each tick instead of subtracting dt.
    m_lFreeTime = m_freeCountdown.remainingSeconds();
    setLabelText(m_pFreeTime, wheelClockText(m_lFreeTime));
    if (m_lFreeTime <= 0) {
        // The button waits for a reply that reports no waiting time.
        m_lFreeTime = 0;
        unschedule(schedule_selector(CActivityTurntable::_freeTimeSchedule));
    }
}

void CActivityTurntable::_updateEndTime()
{
    if (m_lEndTime > 0) {
        m_endCountdown.setSeconds(m_lEndTime);
        schedule(schedule_selector(CActivityTurntable::_endTimeSchedule), 1.0f);
        return;
    }
    setLabelText(m_pEndTime, "00:00:00");
    unschedule(schedule_selector(CActivityTurntable::_endTimeSchedule));
}

void CActivityTurntable::_endTimeSchedule(float /*dt*/)
{
    m_lEndTime = m_endCountdown.remainingSeconds();
    setLabelText(m_pEndTime, wheelClockText(m_lEndTime));
    // Stops at zero and clamps the value, as the free clock does.
    if (m_lEndTime <= 0) {
        m_lEndTime = 0;
        unschedule(schedule_selector(CActivityTurntable::_endTimeSchedule));
    }
}

// ---- spin buttons ----

bool CActivityTurntable::isBagFull()
{
    // The bag is full once the equipment count reaches the pocket size. With a pocket of 50 and 50
    // pieces, a box is shown and the spin is refused.
    const int pieces = CDataCenter::getInstance()->getEquipDataCenter()->bag_size();
    if (pieces < CDataCenter::getInstance()->getPlayerDataCenter()->getPocketSize()) {
        return false;
    }
    // The box has no delegate, so its answer is not reported back.
    if (CMessageBox* box = CMessageBox::createMessageBox("背包已满", kOkOnly, nullptr, false)) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
    return true;
}

void CActivityTurntable::onFreeClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // A spin is being shown: a second one would start another chain on the wheel.
    if (m_bWheelRuning || isBagFull()) {
        return;
    }
    sendLotteryRequest(kFreeSpin);
}

void CActivityTurntable::onDiamondClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_bWheelRuning || isBagFull()) {
        return;
    }
    // The dialog id is read right after the box is created, so that onClickMessageBox can tell
    // which confirm was answered; it is 0 if the box was not created.
    CMessageBox* box = CMessageBox::createMessageBox("您需要花费300钻石，确定继续么？", kOkCancel, this, false);
    m_lDiamondDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CActivityTurntable::onTenCombClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_bWheelRuning || isBagFull()) {
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("您需要花费2800钻石，确定继续么？", kOkCancel, this, false);
    m_lTenDialogId = box != nullptr ? CDialog::getDialogId() : 0;
}

void CActivityTurntable::onClickMessageBox(unsigned long dialogId, int button)
{
    // Id 0 never matches, any button but OK is ignored, and a confirm during a spin sends nothing
    // and leaves the stored id set.
    if (dialogId == 0 || button != kOk || m_bWheelRuning) {
        return;
    }
    // The stored id is cleared before sending, so a second OK from the same box sends nothing.
    if (dialogId == m_lDiamondDialogId) {
        m_lDiamondDialogId = 0;
        sendLotteryRequest(kOneSpin);
    } else if (dialogId == m_lTenDialogId) {
        m_lTenDialogId = 0;
        sendLotteryRequest(kTenSpins);
    }
}

// Touch on the help and both paid spin buttons is toggled together; a null button is skipped.
void CActivityTurntable::_setLotteryTouch(bool enabled)
{
    CCControlButton* const buttons[] = {m_pBtnHelp, m_pBtnDiamondLottery, m_pBtnTenLottery};
    for (CCControlButton* button : buttons) {
        if (button != nullptr) {
            button->setTouchEnabled(enabled);
        }
    }
}

void CActivityTurntable::disableLotteryBtn()
{
    _setLotteryTouch(false);
}

void CActivityTurntable::enableLotteryBtn()
{
    _setLotteryTouch(true);
}

void CActivityTurntable::_setNavigationTouch(bool enabled)
{
    // Follows the main scene, then child kBannerHolderTag, then child kBannerTag as a layer; if
    // any link is missing or of another type, nothing changes.
    CCNode* scene = CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE);
    CCNode* holder = scene != nullptr ? scene->getChildByTag(kBannerHolderTag) : nullptr;
    auto* banner = holder != nullptr ? dynamic_cast<CCLayer*>(holder->getChildByTag(kBannerTag)) : nullptr;
    if (banner != nullptr) {
        banner->setTouchEnabled(enabled);
    }
}

// ---- the wheel ----

void CActivityTurntable::startRotateWheel(int slotId)
{
    // Total turn is first + 750 over 8 s, then 1 s of rest before stopRotateWheel. Landing on slot
    // s always leaves the wheel at -30(s-1) mod 360. For example, a first spin to slot 3 uses
    // first = 990 and turns 1740, which is 300 or -60 degrees. A later spin from slot l turns 1800
    // + 30(l-s).
    if (m_pWheel == nullptr) {
        return;
    }
    _setWheelRuning(true);
    const float p = m_nLastRewardId >= 1 ? 30.0f * static_cast<float>(m_nLastRewardId - 1) : 0.0f;
    const float first = (390.0f - 30.0f * static_cast<float>(slotId)) + p + 720.0f - 30.0f;
    m_pWheel->runAction(CCSequence::create(
        CCRotateBy::create(1.0f, first), CCRotateBy::create(1.0f, 360.0f), CCRotateBy::create(1.0f, 180.0f),
        CCRotateBy::create(1.0f, 90.0f), CCRotateBy::create(1.0f, 60.0f), CCRotateBy::create(1.0f, 30.0f),
        CCRotateBy::create(2.0f, 30.0f), CCDelayTime::create(1.0f),
        CCCallFunc::create(this, callfunc_selector(CActivityTurntable::stopRotateWheel)), nullptr));
    // The landing slot becomes the starting point of the next spin's angle.
    m_nLastRewardId = slotId;
}

void CActivityTurntable::stopRotateWheel()
{
    // While results remain, the next spin starts through __startRotateWheelFunc after a 1 s pause.
    ++m_nRotateIndex;
    if (m_nRotateIndex < static_cast<int32_t>(m_vecRewardID.size())) {
        if (m_pWheel != nullptr) {
            m_pWheel->runAction(CCSequence::create(
                CCDelayTime::create(1.0f),
                CCCallFunc::create(this, callfunc_selector(CActivityTurntable::__startRotateWheelFunc)), nullptr));
        }
        return;
    }
    // After the last result: the index is reset, the skip button hidden, the running flag cleared
    // and the results shown.
    m_nRotateIndex = 0;
    _stopSkipPulse();
    _setWheelRuning(false);
    __showRewardLayer();
}

void CActivityTurntable::__startRotateWheelFunc()
{
    // Guards the index before reading m_vecRewardID.
    if (m_nRotateIndex >= 0 && m_nRotateIndex < static_cast<int32_t>(m_vecRewardID.size())) {
        startRotateWheel(m_vecRewardID[static_cast<size_t>(m_nRotateIndex)]);
    }
}

void CActivityTurntable::_stopSkipPulse()
{
    if (m_pSkipBtn != nullptr) {
        stopPulse(m_pSkipBtn);
        m_pSkipBtn->setVisible(false);
    }
}

void CActivityTurntable::onSkipClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Without a running spin there is nothing to skip.
    if (!m_bWheelRuning) {
        return;
    }
    if (m_pWheel != nullptr) {
        // Stopping all actions also cancels a pending stopRotateWheel or next-spin callback.
        // Rotation 0 together with m_nLastRewardId 0 is the state the next spin's angle math
        // starts from.
        m_pWheel->stopAllActions();
        m_pWheel->setRotation(0.0f);
    }
    m_nRotateIndex = 0;
    m_nLastRewardId = 0;
    _stopSkipPulse();
    _setWheelRuning(false);
    __showRewardLayer();
}

// ---- the result layer ----

void CActivityTurntable::__showRewardLayer()
{
    const CCSize size = getContentSize();
    // Cells fly in from the horizontal centre at three quarters of the page height.
    const CCPoint start(size.width / 2, size.height / 2 + size.height / 4);
    // Results of the previous spin are cleared from every holder first.
    for (CCNode* holder : m_vecGotItem) {
        if (holder != nullptr) {
            holder->removeAllChildren();
        }
    }
    // A single result goes straight into m_vecGotItem[2] without flying, so the layer is ready at
    // once.
    if (m_vecRewardID.size() == 1) {
        const TURNTABLE_INFOR* slot = slotRecord(m_vecRewardID.front());
        CCNode* holder = m_vecGotItem[2];
        auto* cell =
            slot != nullptr && holder != nullptr
                ? dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr))
                : nullptr;
        if (cell != nullptr) {
            _updateRewardItemView(cell, slot->rewardInfor);
            holder->addChild(cell);
        }
        m_bRewardLayerReady = true;
    } else {
        // The last cell that flies in makes the layer ready; with none it is ready at once.
        std::vector<std::pair<CItemView*, int>> cells;
        for (size_t i = 0; i < m_vecRewardID.size() && i < m_vecGotItem.size(); ++i) {
            const TURNTABLE_INFOR* slot = slotRecord(m_vecRewardID[i]);
            CCNode* holder = m_vecGotItem[i];
            if (slot == nullptr || holder == nullptr) {
                continue;
            }
            auto* cell =
                dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
            if (cell == nullptr) {
                continue;
            }
            _updateRewardItemView(cell, slot->rewardInfor);
            holder->addChild(cell);
            cells.emplace_back(cell, static_cast<int>(i));
        }
        for (size_t k = 0; k < cells.size(); ++k) {
            CCNode* holder = m_vecGotItem[static_cast<size_t>(cells[k].second)];
            // Each cell starts at the start point minus its holder's position and flies to the
            // holder's origin; only the last one built reports completion.
            __playRewardItemAni(cells[k].first, start - holder->getPosition(), cells[k].second, k + 1 == cells.size());
        }
        if (cells.empty()) {
            m_bRewardLayerReady = true;
        }
    }
    // The continue label pulses while the layer is shown.
    if (m_pRewardlayer != nullptr) {
        if (m_pRewardItemLayerContinueTTF != nullptr) {
            stopPulse(m_pRewardItemLayerContinueTTF);
            m_pRewardItemLayerContinueTTF->runAction(pulse());
        }
        m_pRewardlayer->setVisible(true);
    }
    // Navigation comes back as soon as the results appear, before the player closes the layer.
    _setNavigationTouch(true);
}

void CActivityTurntable::__playRewardItemAni(CItemView* cell, const CCPoint& offset, int index, bool last)
{
    // Cell at index 2, for example, waits 0.4 s, then grows from scale 0 while moving for 0.2 s;
    // the last cell has the longest wait, so its callback fires last.
    cell->setPosition(offset);
    cell->setScale(0.0f);
    CCFiniteTimeAction* fly =
        CCSpawn::create(CCScaleTo::create(kFlySeconds, 1.0f), CCMoveTo::create(kFlySeconds, CCPoint(0, 0)), nullptr);
    CCDelayTime* wait = CCDelayTime::create(static_cast<float>(index) * kFlySeconds);
    if (last) {
        cell->runAction(CCSequence::create(
            wait, fly, CCCallFunc::create(this, callfunc_selector(CActivityTurntable::_playRewardItemAniCompleted)),
            nullptr));
    } else {
        cell->runAction(CCSequence::create(wait, fly, nullptr));
    }
}

void CActivityTurntable::_playRewardItemAniCompleted()
{
    m_bRewardLayerReady = true;
}

void CActivityTurntable::closeRewardLayer(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Taps before the last cell lands are ignored.
    if (!m_bRewardLayerReady) {
        return;
    }
    // The spin buttons are re-enabled even when no result layer is bound; the ready flag is
    // cleared only together with hiding the layer.
    enableLotteryBtn();
    if (m_pRewardlayer != nullptr) {
        m_bRewardLayerReady = false;
        m_pRewardlayer->setVisible(false);
        stopPulse(m_pRewardItemLayerContinueTTF);
    }
}

// ---- slot taps, help, closing ----

void CActivityTurntable::onClickItemViewCallBack(CItemView* cell)
{
    // Wheel icon taps are ignored while the result layer covers the wheel.
    if (cell == nullptr || (m_pRewardlayer != nullptr && m_pRewardlayer->isVisible())) {
        return;
    }
    if (cell->getType() == kEquipment) {
        openRewardEquipmentCard(cell);
    } else if (cell->getType() == kItem) {
        // The popup copies the record while it is built.
        GOODS_INFO_POPUP record;
        record.baseId = cell->getBaseId();
        record.showOperate = false;
        CScenseManager::getInstance()->pushUI(CCB_ID_GOODS_INFO_POP_UP, ZORDER_INSCENSE_TIPS,
                                              SCENSE_NODE_TAG_GOODS_INFO, &record, nullptr);
    }
}

void CActivityTurntable::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CActivityTurntable::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Closing is refused during a spin, so onExit only restores navigation when the page is
    // removed in some other way.
    if (m_bWheelRuning) {
        return;
    }
    _notifyCloseActivity(ACTIVITY_TYPE_TURNTABLE);
    if (m_pCallback != nullptr) {
        m_pCallback->activityTurntableClose();
    }
    // The page removes itself last, after the notice and the callback.
    removeFromParentAndCleanup(true);
}

// ---- the ranking ----

unsigned int CActivityTurntable::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Clamps to the range 0 to min(reported count, stored rows): a count of 20 with 15 rows gives
    // 15, and a negative count gives 0.
    return static_cast<unsigned int>(
        std::max<int32_t>(0, std::min<int32_t>(m_nRankCount, static_cast<int32_t>(m_vecRankInfo.size()))));
}

CCSize CActivityTurntable::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    // Every row uses the size read from the separate row instance.
    return m_rankCellSize;
}

CCTableViewCell* CActivityTurntable::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    // A new row layout is built into the cell on each call.
    _initRankCell(cell, idx);
    return cell;
}

void CActivityTurntable::_initRankCell(CCTableViewCell* cell, unsigned int idx)
{
    // An index past the stored rows leaves the cell empty.
    if (idx >= m_vecRankInfo.size()) {
        return;
    }
    auto* row = dynamic_cast<CActivityTurntableContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_TURNTABLE_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return;
    }
    const TurnTableRankInfo& info = m_vecRankInfo[idx];
    row->setRank(info.rank());
    row->setName(info.name());
    row->setScore(info.score());
    cell->addChild(row);
}

void CActivityTurntable::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void CActivityTurntable::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CActivityTurntable::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CActivityTurntable::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityTurntable::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this page's own layout bindings are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    // Maps the layout's selector names to handlers; the table is built once.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickHelp", cccontrol_selector(CActivityTurntable::_onClickHelp)},
        {"onFreeClick", cccontrol_selector(CActivityTurntable::onFreeClick)},
        {"onDiamondClick", cccontrol_selector(CActivityTurntable::onDiamondClick)},
        {"onTenCombClick", cccontrol_selector(CActivityTurntable::onTenCombClick)},
        {"closeRewardLayer", cccontrol_selector(CActivityTurntable::closeRewardLayer)},
        {"onSkipClick", cccontrol_selector(CActivityTurntable::onSkipClick)},
        {"onClickClose", cccontrol_selector(CActivityTurntable::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityTurntable::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityTurntable";
    const char* n = pMemberVariableName;
    if (bindLayoutMember(page, "wheel", n, pNode, m_pWheel) ||
        bindLayoutMember(page, "activity_bubble", n, pNode, m_pActivity_bubble) ||
        bindLayoutMember(page, "diamond", n, pNode, m_pDiamond) || bindLayoutMember(page, "rank", n, pNode, m_pRank) ||
        bindLayoutMember(page, "score", n, pNode, m_pScore) || bindLayoutMember(page, "time", n, pNode, m_pFreeTime) ||
        bindLayoutMember(page, "endtime", n, pNode, m_pEndTime) ||
        bindLayoutMember(page, "rank_list_node", n, pNode, m_pRankListViewRoot) ||
        bindLayoutMember(page, "btnfree", n, pNode, m_pFreeBtn) ||
        bindLayoutMember(page, "btnSkip", n, pNode, m_pSkipBtn) ||
        bindLayoutMember(page, "rewardlayer", n, pNode, m_pRewardlayer) ||
        bindLayoutMember(page, "btnHelp", n, pNode, m_pBtnHelp) ||
        bindLayoutMember(page, "btnlottery", n, pNode, m_pBtnDiamondLottery) ||
        bindLayoutMember(page, "btntenlottery", n, pNode, m_pBtnTenLottery) ||
        bindLayoutMember(page, "btnclose", n, pNode, m_pCloseBtn) ||
        bindLayoutMember(page, "label_continue", n, pNode, m_pRewardItemLayerContinueTTF)) {
        return true;
    }
    // The numbered members: "wheel_item1" to "wheel_item12" and the like.
    struct Numbered {
        const char* prefix;
        int count;
    };
    // Each group tries its prefix followed by 1..count and stores into the vector that the prefix
    // picks: "reward_item3" binds m_vecGotItem[2].
    const Numbered numbered[] = {
        {"wheel_item", kSlots}, {"item_num", kSlots}, {"reward_item", kGotHolders}, {"ranklvreward", kBands}};
    for (const Numbered& group : numbered) {
        for (int i = 1; i <= group.count; ++i) {
            const std::string wanted = FormatString("%s%d", group.prefix, i);
            const size_t at = static_cast<size_t>(i - 1);
            if ((std::strcmp(group.prefix, "wheel_item") == 0 &&
                 bindLayoutMember(page, wanted.c_str(), n, pNode, m_vecRewardItem[at])) ||
                (std::strcmp(group.prefix, "item_num") == 0 &&
                 bindLayoutMember(page, wanted.c_str(), n, pNode, m_vecRewardItemNum[at])) ||
                (std::strcmp(group.prefix, "reward_item") == 0 &&
                 bindLayoutMember(page, wanted.c_str(), n, pNode, m_vecGotItem[at])) ||
                (std::strcmp(group.prefix, "ranklvreward") == 0 &&
                 bindLayoutMember(page, wanted.c_str(), n, pNode, m_pRankLvRewardDescList[at]))) {
                return true;
            }
        }
    }
    return false;
}

void CActivityTurntable::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The free button starts disabled until a reply reports no waiting time through
    // _updateFreeTime.
    if (m_pFreeBtn != nullptr) {
        m_pFreeBtn->setEnabled(false);
    }
    if (m_pWheel != nullptr) {
        // Rotation 0 matches m_nLastRewardId starting at 0, which the first spin's angle relies
        // on.
        m_pWheel->setRotation(0.0f);
    }
}

// ---- the ranking row ----

CActivityTurntableContent* CActivityTurntableContent::create()
{
    return createLayoutNode<CActivityTurntableContent>();
}

CActivityTurntableContent::~CActivityTurntableContent()
{
    releaseLayoutMember(m_pRank);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pScore);
}

void CActivityTurntableContent::setRank(int rank)
{
    setLabelText(m_pRank, FormatString("%d", rank));
}

void CActivityTurntableContent::setName(const std::string& name)
{
    setLabelText(m_pName, name);
}

void CActivityTurntableContent::setScore(int score)
{
    setLabelText(m_pScore, FormatString("%d", score));
}

SEL_MenuHandler CActivityTurntableContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityTurntableContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                              const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CActivityTurntableContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    // Only this row's own members are bound.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityTurntableContent";
    return bindLayoutMember(page, "rank", pMemberVariableName, pNode, m_pRank) ||
           bindLayoutMember(page, "name", pMemberVariableName, pNode, m_pName) ||
           bindLayoutMember(page, "score", pMemberVariableName, pNode, m_pScore);
}

void CActivityTurntableContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
