/*
 * Runs the cumulative recharge panel. On entry, and on each enter-game or pay-info notification,
 * it sends an info request. The info reply replaces the claimed-step list and rebuilds the table
 * through replaceActivityList. The table asks this object for its rows; each row gets a step
 * record from the activity resource table, whether that step is claimed, and this object as its
 * claim delegate. A row's claim comes back through activityPay, which remembers the step and sends
 * the claim request. The claim reply appends that step to the claimed list, floats its rewards and
 * turns the pay badge off once isRewardAvailable finds nothing left.
 */
#include "Activities/CActivityPayAward.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TableGridView.h"

#include "BubbleCenter.h"
#include "Common/ResActivity.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Activity.pb.h"

#include "pb/ParseBody.h"
#include "platform/CCCommon.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The reply commands the panel registers in onEnter and withdraws in onExit; doWithNetworkData
// acts on these two only.
const int kReplies[] = {CActivityPayAward::kInfoReply, CActivityPayAward::kClaimReply};
// Both events lead to the same thing in notifyEvent: a fresh info request.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_PAY_INFO_CHANGED};

// The tag under which tableCellAtIndex adds the row to its cell and under which rowAt looks it up,
// so the two must stay equal.
const int kRowTag = 1;
// The first row, the first-recharge step, gets its own size; tableCellSizeForIndex picks between
// the two sizes by index alone.
const CCSize kFirstRowSize(516, 148);
const CCSize kRowSize(516, 160);
// The recharge popup's recharge tab.
const intptr_t kRechargeTab = 1;

CResActivity* activities()
{
    return CResourceControl::getInstance()->getResActivity();
}

// A linear search over the claimed step ids, shared by the badge check and the row state.
bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CActivityPayAward* CActivityPayAward::create()
{
    return createLayoutNode<CActivityPayAward>();
}

CActivityPayAward::~CActivityPayAward()
{
    // Balances the retain taken when the layout bound posTable in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pccbPosTable);
}

// ---- life cycle ----

void CActivityPayAward::onEnter()
{
    CCLayer::onEnter();
    // Replies and events are registered before the info request goes out, so its reply finds the
    // panel listening.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    _sendInfo();
}

void CActivityPayAward::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
}

void CActivityPayAward::_sendInfo()
{
    OPActivityGetInfo request;
    // The same activity type the resource table is read with, so the claimed ids and the rows
    // refer to one set of steps.
    request.set_type(kActivityPay);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CActivityPayAward::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_ENTER_GAME || type == NOTIFY_PAY_INFO_CHANGED) {
        _sendInfo();
    }
}

// ---- replies ----

void CActivityPayAward::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPActivityGetInfoRet reply;
        parseBody(reply, body);
        // The claimed ids are replaced, not merged, so a claim appended locally by a claim reply
        // is superseded by the next info reply.
        m_vecClaimed.assign(reply.activityids().begin(), reply.activityids().end());
        // The table is rebuilt only after the claimed list is set, because tableCellAtIndex reads
        // that list to mark rows as claimed.
        m_pTableView = replaceActivityList(m_pccbPosTable, this);
    } else if (commandId == kClaimReply) {
        // Any reply is a success; a result the server sends is only logged.
        OPActivityRewardsRet reply;
        parseBody(reply, body);
        if (reply.has_result()) {
            CCLog("cumulative recharge: claim of step %d answered %d", m_nPendingClaim, reply.result());
        }
        // The step recorded is whatever activityPay stored last, not an id read from the reply.
        m_vecClaimed.push_back(m_nPendingClaim);
        showActivityAward(kActivityPay, m_nPendingClaim);
        // The badge is only ever switched off here, never on.
        if (!isRewardAvailable()) {
            CBubbleCenter::getInstance()->setPayVisible(false);
        }
    }
}

// A step is claimable when it is unclaimed and its limit is at or below the pay total. For
// example, with a pay total of 600 and steps of limit 100 (claimed) and 500 (unclaimed), the
// second step returns true.
bool CActivityPayAward::isRewardAvailable() const
{
    const int payTotal = CDataCenter::getInstance()->getPlayerDataCenter()->getPayTotalAmount();
    const int count = activities()->getActivityCount(kActivityPay);
    for (int i = 0; i < count; ++i) {
        const ACTIVITY_INFOR* step = activities()->getActivityInforByIndex(kActivityPay, i);
        if (step != nullptr && !contains(m_vecClaimed, step->id) && step->limit <= payTotal) {
            return true;
        }
    }
    return false;
}

void CActivityPayAward::activityPay(int recordId)
{
    // Stored before sending, because the claim reply handler takes the step from here and not from
    // the reply.
    m_nPendingClaim = recordId;
    OPActivityRewards request;
    request.set_activityid(recordId);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

// ---- buttons ----

void CActivityPayAward::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The framework and the optional main-frame callback are told first; removing the node comes
    // last, because cleanup may end this object.
    _notifyCloseActivity(ACTIVITY_TYPE_PAY_AWARD);
    if (m_pCallback != nullptr) {
        m_pCallback->activityFristChangeClose();
    }
    removeFromParentAndCleanup(true);
}

void CActivityPayAward::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityPayAward::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab index travels as the pointer value itself, not as a pointer to data.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

// ---- the list ----

unsigned int CActivityPayAward::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Clamped at zero so that a negative count cannot wrap to a huge unsigned row count.
    return static_cast<unsigned int>(std::max(0, activities()->getActivityCount(kActivityPay)));
}

CCSize CActivityPayAward::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    return idx == 0 ? kFirstRowSize : kRowSize;
}

CCSize CActivityPayAward::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to the ordinary row size when posTable was never bound.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : kRowSize;
}

CCTableViewCell* CActivityPayAward::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivityPayAwardContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES_CONTENT, nullptr, nullptr));
    // When the row layout cannot be built, the empty cell is still returned, so the table keeps
    // its row count.
    if (row == nullptr) {
        return cell;
    }
    const ACTIVITY_INFOR* step = activities()->getActivityInforByIndex(kActivityPay, static_cast<int>(idx));
    // A missing record reaches setContent as null and is passed as not claimed; the row is then
    // left unfilled.
    row->setContent(step, idx == 0, step != nullptr && contains(m_vecClaimed, step->id), this);
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivityPayAwardContent* CActivityPayAward::rowAt(unsigned int index) const
{
    // Gives null for a row the table has no live cell for, as well as before the table exists.
    CCTableViewCell* cell = m_pTableView != nullptr ? m_pTableView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivityPayAwardContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivityPayAward::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityPayAward::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this node's own buttons are resolved; any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityPayAward::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityPayAward::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivityPayAward::_onClickPayment)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityPayAward::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Binds only posTable; any other name returns false.
    return bindLayoutMember("CActivityPayAward", "posTable", pMemberVariableName, pNode, m_pccbPosTable);
}

void CActivityPayAward::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
