/*
 * Drives the festival panel from server replies. onEnter registers for replies and events and asks
 * for festival info, or closes itself if the player has no festival. Each info reply refills the
 * festival map and the claimed ids, then rebuilds the picture, the buffs, the countdown and the
 * reward table. The rows call activityFestival to claim a step, and the claim reply marks it as
 * claimed. A one-second tick reads the time from the wall clock, and when the time runs out it
 * ends the festival and asks for info again.
 */
#include "Activities/CActivityFestival.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TableGridView.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/ResFesticalInfoConfig.h"
#include "Common/ResFestivalRewardConfig.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "label_nodes/CCLabelTTF.h"
#include "pb/ParseBody.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers these same arrays and onExit withdraws them, so the two always match.
const int kReplies[] = {CActivityFestival::kClaimReply, CActivityFestival::kInfoReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_PAY_INFO_CHANGED, NOTIFY_ENTER_GAME};

// Each row is added to its cell under this tag, and rowAt looks it up by the same tag.
const int kRowTag = 1;
// The first row is 10 points shorter than the rest; tableCellSizeForIndex picks between the two
// sizes.
const CCSize kFirstRowSize(516, 148);
const CCSize kRowSize(516, 158);
const ccColor3B kWhite = {255, 255, 255};
// The recharge popup's recharge tab.
const intptr_t kRechargeTab = 1;

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

CResFestivalRewardConfig* rewards()
{
    return CResourceControl::getInstance()->getResFestivalReward();
}

// A frame name from the tables; an unknown one leaves the sprite as the layout has it.
bool showFrame(CCSprite* sprite, const std::string& name)
{
    // An empty name skips the cache lookup. The result is true only when both the sprite and the
    // frame exist and the frame was set, and _createFestivalIcon shows the icon only on true.
    CCSpriteFrame* frame =
        name.empty() ? nullptr : CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    if (sprite == nullptr || frame == nullptr) {
        return false;
    }
    sprite->setDisplayFrame(frame);
    return true;
}

} // namespace

CActivityFestival* CActivityFestival::create()
{
    return createLayoutNode<CActivityFestival>();
}

CActivityFestival::~CActivityFestival()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbFestivalTime);
    releaseLayoutMember(m_pccbFestivalIcon);
    releaseLayoutMember(m_pccbBuffNode1);
    releaseLayoutMember(m_pccbBuffNode2);
    releaseLayoutMember(m_pccbBuff1);
    releaseLayoutMember(m_pccbBuff2);
    releaseLayoutMember(m_pccbBuff3);
}

// ---- life cycle ----

void CActivityFestival::onEnter()
{
    CCLayer::onEnter();
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // This is a copy of the player's festival list. An empty list means there is nothing to show,
    // so nothing is sent.
    const std::vector<int> festivals = *player()->getFestivalList();
    if (!festivals.empty()) {
        _sendFestivalInfo();
        return;
    }
    // With no festival the panel tells the callback, then schedules its own close.
    TSToast::showToast("活动已结束！", kToastSeconds, kWhite);
    if (m_pCallback != nullptr) {
        m_pCallback->festivalOver();
    }
    // Closed as the next frame starts: the opener is still inside its addChild and sets itself
    // up around the panel after it.
    scheduleOnce(schedule_selector(CActivityFestival::_closeEmpty), 0);
}

void CActivityFestival::_closeEmpty(float /*dt*/)
{
    // Closes through the same path as the close button, with no sender.
    _onClickClose(nullptr, 0);
}

void CActivityFestival::onExit()
{
    CCLayer::onExit();
    // Withdrawn on exit, so replies and events that arrive after leaving no longer reach the
    // panel.
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
}

void CActivityFestival::_sendFestivalInfo()
{
    OPFestivalInfo request;
    request.set_version(1);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CActivityFestival::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // A payment change or re-entering the game can change the amounts, so both ask for the full
    // info again.
    if (type == NOTIFY_PAY_INFO_CHANGED || type == NOTIFY_ENTER_GAME) {
        _sendFestivalInfo();
    }
}

// ---- replies ----

void CActivityFestival::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPFestivalInfoRet reply;
        parseBody(reply, body);
        // Each info reply replaces the map and the claimed ids as a whole, with nothing merged
        // from earlier replies.
        m_mapFestivalInfo.clear();
        m_vecGotRewardId.clear();
        for (const FestivalInfo& info : reply.festivalinfos()) {
            // This is set only while it is still 0, so the first festival of the first reply stays
            // shown. For example, after a reply listing 7 then 9 the panel shows 7, and a later
            // reply listing only 9 still leaves it at 7, which makes _shownFestival null and the
            // table empty.
            if (m_nFestivalId == 0) {
                m_nFestivalId = info.festivalid();
            }
            // An id listed twice keeps its first entry; the claims of both count.
            m_mapFestivalInfo.emplace(info.festivalid(), info);
            // The claimed ids of every listed festival go into one vector, and that vector is
            // searched by step id.
            m_vecGotRewardId.insert(m_vecGotRewardId.end(), info.rewardid().begin(), info.rewardid().end());
        }
        // m_bFestivalOver is only ever set, never cleared, so after the festival ended here every
        // later info reply stores each listed id with the player and calls festivalStart.
        if (m_bFestivalOver && m_pCallback != nullptr) {
            for (const FestivalInfo& info : reply.festivalinfos()) {
                player()->setFestivalList(info.festivalid());
            }
            m_pCallback->festivalStart();
        }
        _createFestivalIcon();
        _createFestivalTime();
        // The table is rebuilt on every info reply, and its pointer is kept for rowAt.
        m_pFestivalTableView = replaceActivityList(m_pccbPosTable, this, kTablePriority);
    } else if (commandId == kClaimReply) {
        OPFestivalRewardsRet reply;
        parseBody(reply, body);
        // A nonzero result counts as success and 0 as refused. On success the step is recorded
        // locally, so rows and isRewardAvailable see it at once, and the bubble is cleared once no
        // step is left to claim.
        if (reply.result() != 0) {
            // The claimed step is the one from the latest activityFestival call; the reply itself
            // is not read for it.
            m_vecGotRewardId.push_back(m_nRewardId);
            showFestivalAward(m_nFestivalId, m_nRewardId);
            if (!isRewardAvailable()) {
                CBubbleCenter::getInstance()->setFestival(false);
            }
        } else {
            CCLog("festival: claim of step %d refused (result %d)", m_nRewardId, reply.result());
            TSToast::showToast("领取失败！", kToastSeconds, kWhite);
        }
    }
}

const FestivalInfo* CActivityFestival::_shownFestival() const
{
    auto found = m_mapFestivalInfo.find(m_nFestivalId);
    // Null before any reply, and when the shown id is missing from the latest reply.
    return found != m_mapFestivalInfo.end() ? &found->second : nullptr;
}

bool CActivityFestival::isRewardAvailable() const
{
    const FestivalInfo* shown = _shownFestival();
    if (shown == nullptr) {
        return false;
    }
    const int count = rewards()->getFestivalRewardByIdCount(m_nFestivalId);
    for (int i = 0; i < count; ++i) {
        const FESTIVALREWARD* step = rewards()->getFestivalInforByIndex(m_nFestivalId, i);
        // A step counts as claimable when it is unclaimed and its limit is reached. For example,
        // with addamount 500 and limits 300 (claimed) and 1000, neither step qualifies and the
        // result is false.
        if (step != nullptr &&
            std::find(m_vecGotRewardId.begin(), m_vecGotRewardId.end(), step->id) == m_vecGotRewardId.end() &&
            shown->addamount() >= step->limit) {
            return true;
        }
    }
    return false;
}

void CActivityFestival::activityFestival(int rewardId)
{
    // Kept so that the claim reply knows which step to record.
    m_nRewardId = rewardId;
    OPFestivalRewards request;
    request.set_rewardid(rewardId);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

// ---- picture, buffs and time ----

void CActivityFestival::_createFestivalIcon()
{
    const FESTIVALINFO* festival =
        CResourceControl::getInstance()->getResFestivalInfo()->getFestivalInforById(m_nFestivalId);
    // With no config entry for the id, the icon and buffs stay as the layout has them.
    if (festival == nullptr) {
        return;
    }
    if (showFrame(m_pccbFestivalIcon, festival->picture)) {
        m_pccbFestivalIcon->setVisible(true);
    }
    CFestivalInfoData* icons = CDataCenter::getInstance()->getFestivalData();
    const std::vector<REWARD_INFOR_D>& buffs = festival->rewardInfo;
    // One buff fills group 1, and two buffs fill group 2 through buff2 and buff3. Any other count
    // shows neither group.
    if (buffs.size() == 1) {
        showFrame(m_pccbBuff1, icons->_getFestivalInfoContentIconPath(buffs[0].id));
        setVisibleIf(m_pccbBuffNode1, true);
    } else if (buffs.size() == 2) {
        showFrame(m_pccbBuff2, icons->_getFestivalInfoContentIconPath(buffs[0].id));
        showFrame(m_pccbBuff3, icons->_getFestivalInfoContentIconPath(buffs[1].id));
        setVisibleIf(m_pccbBuffNode2, true);
    }
}

void CActivityFestival::_createFestivalTime()
{
    const FestivalInfo* shown = _shownFestival();
    // With no shown festival, or no time left, no countdown starts.
    if (shown == nullptr || shown->remaintime() <= 0) {
        return;
    }
    // remaintime is in milliseconds and is turned into whole seconds, capped at INT32_MAX. For
    // example, 90500 ms gives 90 s.
    const int64_t seconds = std::min<int64_t>(shown->remaintime() / 1000, INT32_MAX);
    m_nRemainSecond = static_cast<int32_t>(seconds);
    m_remain.setSeconds(seconds);
    // The end countdown gets one extra second, so _festivalTimeSchedule ends the festival once it
    // runs out.
    m_endSteps.setSeconds(seconds + 1);
    _timeView();
    // The countdown text is refreshed and checked once a second.
    schedule(schedule_selector(CActivityFestival::_festivalTimeSchedule), 1.0f);
}

void CActivityFestival::_timeView()
{
    if (m_pccbFestivalTime == nullptr) {
        return;
    }
    m_pccbFestivalTime->setString(activityCountdownText(m_nRemainSecond, false).c_str());
    m_pccbFestivalTime->setVisible(true);
}

void CActivityFestival::_festivalTimeSchedule(float /*dt*/)
{
    // The wall clock decides: a count that ran out in the background ends at the first tick.
    if (m_nRemainSecond <= 0 || m_endSteps.isOver()) {
        _festivalEnded();
        return;
    }
    // The count is read from the wall clock instead of being decremented, so time spent in the
    // background is counted.
    m_nRemainSecond = static_cast<int32_t>(m_remain.remainingSeconds());
    auto found = m_mapFestivalInfo.find(m_nFestivalId);
    if (found != m_mapFestivalInfo.end()) {
        // The remaining time is written back in milliseconds, so the stored info matches the
        // label.
        found->second.set_remaintime(static_cast<int64_t>(m_nRemainSecond) * 1000);
    }
    _timeView();
}

void CActivityFestival::_festivalEnded()
{
    TSToast::showToast("活动已结束！", kToastSeconds, kWhite);
    // Ticking stops before the new request; the next info reply starts it again only if the
    // festival still has time left.
    unschedule(schedule_selector(CActivityFestival::_festivalTimeSchedule));
    // The ended id is removed from the player, and the flag set below makes the coming reply
    // report the festivals that are still listed.
    player()->removeFestivalId(m_nFestivalId);
    if (m_pCallback != nullptr) {
        m_pCallback->festivalOver();
    }
    m_bFestivalOver = true;
    _sendFestivalInfo();
}

// ---- buttons ----

void CActivityFestival::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // removeFromParentAndCleanup(true) also stops this node's scheduled selectors, the countdown
    // tick included.
    _notifyCloseActivity(ACTIVITY_TYPE_FESTIVAL);
    if (m_pCallback != nullptr) {
        m_pCallback->activityFestivalClose();
    }
    removeFromParentAndCleanup(true);
}

// The help button is bound but does nothing.
void CActivityFestival::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityFestival::onClickCharge(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab index is passed as the pointer value itself; no object is passed.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

// ---- the list ----

unsigned int CActivityFestival::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // The table stays empty until the shown festival appears in a reply.
    if (_shownFestival() == nullptr) {
        return 0;
    }
    // A negative config count is clamped to zero rows.
    return static_cast<unsigned int>(std::max(0, rewards()->getFestivalRewardByIdCount(m_nFestivalId)));
}

CCSize CActivityFestival::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    return idx == 0 ? kFirstRowSize : kRowSize;
}

CCSize CActivityFestival::cellSizeForTable(CCTableView* /*table*/)
{
    // The list area's size is used when it is bound; kRowSize is used otherwise.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : kRowSize;
}

CCTableViewCell* CActivityFestival::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    const FestivalInfo* shown = _shownFestival();
    auto* row = dynamic_cast<CActivityFestivalContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITY_FESTIVAL_CONTENT, nullptr, nullptr));
    // Without a row or a shown festival the cell is returned with no row in it.
    if (row == nullptr || shown == nullptr) {
        return cell;
    }
    // A step that is missing from the config gives a null record, and setContent then only stores
    // the delegate.
    const FESTIVALREWARD* step = rewards()->getFestivalInforByIndex(m_nFestivalId, static_cast<int>(idx));
    const bool got = step != nullptr &&
                     std::find(m_vecGotRewardId.begin(), m_vecGotRewardId.end(), step->id) != m_vecGotRewardId.end();
    row->setContent(step, shown->addamount(), got, this);
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivityFestivalContent* CActivityFestival::rowAt(unsigned int index) const
{
    // Null when the table is not built yet or has no cell for that index at the moment.
    CCTableViewCell* cell = m_pFestivalTableView != nullptr ? m_pFestivalTableView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivityFestivalContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivityFestival::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityFestival::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors asked for on this panel are resolved here.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityFestival::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityFestival::_onClickHelp)},
        {"onClickCharge", cccontrol_selector(CActivityFestival::onClickCharge)},
    };
    // The layout's selector name is looked up in the table above.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityFestival::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityFestival";
    const char* n = pMemberVariableName;
    // Binds the eight layout names, each to its own member.
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "festivalTime", n, pNode, m_pccbFestivalTime) ||
           bindLayoutMember(page, "festivalIcon", n, pNode, m_pccbFestivalIcon) ||
           bindLayoutMember(page, "buffNode1", n, pNode, m_pccbBuffNode1) ||
           bindLayoutMember(page, "buffNode2", n, pNode, m_pccbBuffNode2) ||
           bindLayoutMember(page, "buff1", n, pNode, m_pccbBuff1) ||
           bindLayoutMember(page, "buff2", n, pNode, m_pccbBuff2) ||
           bindLayoutMember(page, "buff3", n, pNode, m_pccbBuff3);
}

// The panel needs no setup after loading; it is filled by the info replies.
void CActivityFestival::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
