/*
 * Drives the growth-plan page. On entering, it subscribes to the info, buy and claim replies and
 * to the enter-game event. If the player holds a plan, it marks the plan bought and asks the
 * server which steps are claimed; otherwise it builds the reward list right away. The list is a
 * table view whose data source is this page: each cell gets a newly built row, filled from the
 * plan's reward records, the bought flag and m_vecClaimed. A row's claim button calls
 * activityPlanGrow, which remembers the step in m_nPendingClaim so the claim reply can record it.
 * Buying goes through a confirmation box whose dialog id is kept.
 */
#include "Activities/CActivityGrownPlan.h"

#include "CCBFactory.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TableGridView.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "Common/ResActivity.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Activity.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCString.h"
#include "pb/ParseBody.h"
#include "platform/CCCommon.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter subscribes to these reply ids and onExit withdraws them; doWithNetworkData has a branch
// for each.
const int kReplies[] = {CActivityGrownPlan::kInfoReply, CActivityGrownPlan::kBuyReply, CActivityGrownPlan::kClaimReply};
// NOTIFY_ENTER_GAME re-runs _isNetworkView, so the page refreshes from the player data after it.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME};

// tableCellAtIndex adds the row to its cell under this tag, and rowAt uses the tag to find the row
// again.
const int kRowTag = 1;
// The first row is 12 points shorter than the others; tableCellSizeForIndex picks between the two
// sizes.
const CCSize kFirstRowSize(516, 148);
const CCSize kRowSize(516, 160);
const ccColor3B kWhite = {255, 255, 255};
const int kOkCancel = 3;
const int kOk = 1;
// The recharge popup's recharge tab.
const intptr_t kRechargeTab = 1;

CResActivity* activities()
{
    return CResourceControl::getInstance()->getResActivity();
}

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Linear search over the ids; an empty vector contains nothing.
bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CActivityGrownPlan* CActivityGrownPlan::create()
{
    return createLayoutNode<CActivityGrownPlan>();
}

CActivityGrownPlan::~CActivityGrownPlan()
{
    // Both members were retained when bound in onAssignCCBMemberVariable, so they are released
    // here. m_pTableView is not released, because it hangs under the list area's parent.
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pBuyPlanGrow);
}

// ---- life cycle ----

void CActivityGrownPlan::onEnter()
{
    CCLayer::onEnter();
    // Subscribing comes before _isNetworkView, so the info request it may send finds this page
    // registered when the reply arrives.
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    _isNetworkView();
}

void CActivityGrownPlan::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    // Detaches this page from message boxes, matching the delegate that _onBuyPlan passes to
    // createMessageBox.
    CMessageBox::detachDelegate(this);
}

void CActivityGrownPlan::_isNetworkView()
{
    // A non-zero plan flag means bought. The buy button is disabled, and the list is not built
    // here: the info reply fills m_vecClaimed and builds the table.
    if (player()->getPlanGrow() != 0) {
        _showBought();
        OPActivityGetInfo request;
        request.set_type(kActivityPlan);
        CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, true);
        return;
    }
    // Nothing can have been claimed before the purchase: no request.
    m_bBought = false;
    // Without a purchase the rows are built at once. Each row gets bought = false, so every claim
    // button is disabled.
    m_pTableView = replaceActivityList(m_pccbPosTable, this);
}

void CActivityGrownPlan::_showBought()
{
    m_bBought = true;
    if (m_pBuyPlanGrow != nullptr) {
        // The title is set for the disabled state because the next line disables the button, and
        // that is the state it then shows.
        m_pBuyPlanGrow->setTitleForState(CCString::create("已购买"), CONTROL_STATE_DISABLED);
        m_pBuyPlanGrow->setEnabled(false);
    }
}

void CActivityGrownPlan::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_ENTER_GAME) {
        _isNetworkView();
    }
}

// ---- replies ----

void CActivityGrownPlan::doWithNetworkData(int commandId, const std::string& body)
{
    // The claimed ids are replaced, not merged. The table is then rebuilt so each row is filled
    // with the new set.
    if (commandId == kInfoReply) {
        OPActivityGetInfoRet reply;
        parseBody(reply, body);
        m_vecClaimed.assign(reply.activityids().begin(), reply.activityids().end());
        m_pTableView = replaceActivityList(m_pccbPosTable, this);
    } else if (commandId == kBuyReply) {
        // Any reply is a purchase; a result the server sends is only logged.
        OPBuyPlanGrowRet reply;
        parseBody(reply, body);
        if (reply.has_result()) {
            CCLog("growth plan: purchase answered %d", reply.result());
        }
        // Setting the player's plan flag makes a later _isNetworkView, for example after
        // NOTIFY_ENTER_GAME, take the bought branch.
        player()->setPlanGrow(1);
        _showBought();
        // A fresh purchase has no claims. Clearing and reloading makes the rows get bought = true,
        // so each one is enabled by level.
        m_vecClaimed.clear();
        // The table exists only after replaceActivityList has run; before that, the reload is
        // skipped.
        if (m_pTableView != nullptr) {
            m_pTableView->reloadData();
        }
    } else if (commandId == kClaimReply) {
        OPActivityRewardsRet reply;
        parseBody(reply, body);
        if (reply.has_result()) {
            CCLog("growth plan: claim of step %d answered %d", m_nPendingClaim, reply.result());
        }
        // The id comes from m_nPendingClaim, the step last sent by activityPlanGrow, and not from
        // the reply. The row's own handler has already marked its button claimed.
        m_vecClaimed.push_back(m_nPendingClaim);
        showActivityAward(kActivityPlan, m_nPendingClaim);
        // The plan bubble is hidden only when no unclaimed step at or below the player's level
        // remains.
        if (!isRewardAvailable()) {
            CBubbleCenter::getInstance()->setPlanVisible(false);
        }
    }
}

// Returns true as soon as one step is unclaimed and its limit is at or below the player's level;
// null records are skipped. Example: at level 30, with limits 10, 20 and 40 and only the first
// step claimed, the step with limit 20 qualifies, so the result is true.
bool CActivityGrownPlan::isRewardAvailable() const
{
    const int level = player()->getLevel();
    const int count = activities()->getActivityCount(kActivityPlan);
    for (int i = 0; i < count; ++i) {
        const ACTIVITY_INFOR* step = activities()->getActivityInforByIndex(kActivityPlan, i);
        if (step != nullptr && !contains(m_vecClaimed, step->id) && step->limit <= level) {
            return true;
        }
    }
    return false;
}

void CActivityGrownPlan::activityPlanGrow(int recordId)
{
    // Stored before the request is sent, so the claim reply can add this id to m_vecClaimed.
    m_nPendingClaim = recordId;
    OPActivityRewards request;
    request.set_activityid(recordId);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

// ---- buttons ----

void CActivityGrownPlan::_onBuyPlan(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The price is text only: the server checks the balance.
    if (player()->getVipLevel() < kVipToBuy) {
        // Players below kVipToBuy get a toast, and no confirmation box is opened.
        TSToast::showToast("您还不是VIP2，不能购买成长计划！", kToastSeconds, kWhite);
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("需要花费998钻石购买成长计划，继续么？", kOkCancel, this, false);
    // The dialog id is read right after the box is created, so it is taken as this box's id.
    // Without a box it is 0, which onClickMessageBox always ignores.
    m_nBuyDialogId = box != nullptr ? CDialog::getDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CActivityGrownPlan::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK on the box opened by _onBuyPlan sends the purchase. Other boxes, other buttons and a
    // zero id return here.
    if (dialogId == 0 || dialogId != m_nBuyDialogId || button != kOk) {
        return;
    }
    OPBuyPlanGrow request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false);
}

void CActivityGrownPlan::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The activities page is told about the close before this node is removed and cleaned up.
    _notifyCloseActivity(ACTIVITY_TYPE_GROWN_PLAN);
    removeFromParentAndCleanup(true);
}

void CActivityGrownPlan::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityGrownPlan::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab index travels as the pointer value itself, not as a pointer to data.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

// ---- the list ----

unsigned int CActivityGrownPlan::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // A negative count is clamped to zero before the unsigned conversion, so the list shows no
    // rows instead of a huge count.
    return static_cast<unsigned int>(std::max(0, activities()->getActivityCount(kActivityPlan)));
}

CCSize CActivityGrownPlan::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int idx)
{
    return idx == 0 ? kFirstRowSize : kRowSize;
}

CCSize CActivityGrownPlan::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to kRowSize until the list area has been bound.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : kRowSize;
}

CCTableViewCell* CActivityGrownPlan::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A new row is built for every call and added to the cell returned by emptiedTableCell.
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivityGrownPlanContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_GROWTH_PLAN_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        // If the row layout fails to build, the bare cell is still returned for this index.
        return cell;
    }
    const ACTIVITY_INFOR* step = activities()->getActivityInforByIndex(kActivityPlan, static_cast<int>(idx));
    // A null record still reaches setContent, with isClaimed false; setContent then only stores
    // the listener.
    row->setContent(step, m_bBought, step != nullptr && contains(m_vecClaimed, step->id), this);
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivityGrownPlanContent* CActivityGrownPlan::rowAt(unsigned int index) const
{
    // Returns null when there is no table or no cell at that index.
    CCTableViewCell* cell = m_pTableView != nullptr ? m_pTableView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivityGrownPlanContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivityGrownPlan::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityGrownPlan::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Resolves only this page's callbacks; the names in the table must match the layout's callback
    // names.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityGrownPlan::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityGrownPlan::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivityGrownPlan::_onClickPayment)},
        {"onBuyPlan", cccontrol_selector(CActivityGrownPlan::_onBuyPlan)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityGrownPlan::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityGrownPlan";
    // Each bind checks the member name, and the first match wins. The destructor releases what is
    // bound here.
    return bindLayoutMember(page, "posTable", pMemberVariableName, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "buyPlanGrow", pMemberVariableName, pNode, m_pBuyPlanGrow);
}

void CActivityGrownPlan::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
