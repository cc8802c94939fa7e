/*
 * Runs the VIP welfare page. onEnter makes or refreshes the VIP label, registers the page's events
 * and replies, and asks the server for the VIP activity state. The info reply builds the reward
 * list, or reloads it if it already exists, and enables the claim button only for a player above
 * VIP 0 whose reward the server reports as not yet taken. Tapping claim stores the activity id
 * matching the player's current VIP level in m_nPendingClaim and sends it; the claim reply
 * disables the button and shows that stored activity's award. onExit withdraws the same events and
 * replies that onEnter registered.
 */
#include "Activities/CActivityVIP.h"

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

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelBMFont.h"
#include "pb/ParseBody.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The same arrays go to both registration and withdrawal, which keeps onEnter and onExit
// symmetric.
const int kReplies[] = {CActivityVIP::kInfoReply, CActivityVIP::kClaimReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_VIP_LEVEL_CHANGED};

// tableCellAtIndex tags each row with this value and rowAt looks it up by the same value, so
// changing one without the other breaks rowAt.
const int kRowTag = 1;
// The size of each row, which is also the table cell size when the list area node is not bound.
const CCSize kRowSize(516, 225);
// The recharge popup's tabs.
const intptr_t kRechargeTab = 1;
// The tab index travels as the void* payload of pushUIById, which is why these constants are
// intptr_t.
const intptr_t kVipTab = 0;

CResActivity* activities()
{
    return CResourceControl::getInstance()->getResActivity();
}

} // namespace

CActivityVIP* CActivityVIP::create()
{
    return createLayoutNode<CActivityVIP>();
}

// Releases only the three nodes retained at binding time. The VIP label and the table belong to
// the node tree and are not released here.
CActivityVIP::~CActivityVIP()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbPosVIP);
    releaseLayoutMember(m_pSighVip);
}

// ---- life cycle ----

void CActivityVIP::onEnter()
{
    // The base onEnter runs first, so the node is active before labels are touched and the request
    // is sent.
    CCLayer::onEnter();
    // Entered again (a parent moved): one label is enough.
    if (m_pVipLabel == nullptr) {
        m_pVipLabel = createPlayerVipLabel(m_pccbPosVIP);
    } else {
        m_pVipLabel->setString(playerVipText().c_str());
    }
    registerPageEvents(kEvents, this);
    registerPageReplies(kReplies, this);
    OPActivityGetInfo request;
    request.set_type(kActivityVip);
    // The answer arrives as kInfoReply in doWithNetworkData, which is registered just above.
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CActivityVIP::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kEvents, this);
    withdrawPageReplies(kReplies, this);
}

void CActivityVIP::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Only the number: the claim button waits for the next state from the server.
    if ((type == NOTIFY_ENTER_GAME || type == NOTIFY_VIP_LEVEL_CHANGED) && m_pVipLabel != nullptr) {
        m_pVipLabel->setString(playerVipText().c_str());
    }
}

// The page opens no dialogs of its own, so it ignores every answer.
void CActivityVIP::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

// ---- replies ----

void CActivityVIP::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPActivityGetInfoRet reply;
        parseBody(reply, body);
        _createTableView();
        if (m_pSighVip != nullptr) {
            // The button is disabled first and re-enabled only when both conditions hold. For
            // example, at VIP 0 it stays off, and at VIP 3 with issignvip() equal to 1 it also
            // stays off.
            m_pSighVip->setEnabled(false);
            if (CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel() != 0 && reply.issignvip() == 0) {
                m_pSighVip->setEnabled(true);
            }
        }
    } else if (commandId == kClaimReply) {
        // Any reply is a claim: a refusal comes as the error push instead.
        if (m_pSighVip != nullptr) {
            m_pSighVip->setEnabled(false);
        }
        // Uses the id stored by _onClickGetAward, so the award shown belongs to the activity that
        // was actually sent.
        showActivityAward(kActivityVip, m_nPendingClaim);
        CBubbleCenter::getInstance()->setVIPVisible(false);
    }
}

void CActivityVIP::_createTableView()
{
    // A state asked again after a re-login reloads the list rather than stacking another.
    const bool made = m_pTableView != nullptr;
    showActivityList(m_pTableView, this, m_pccbPosTable);
    if (!made && m_pTableView != nullptr) {
        // The first record at the bottom, the last at the top.
        m_pTableView->setVerticalFillOrder(kCCTableViewFillBottomUp);
    }
}

// ---- buttons ----

void CActivityVIP::_onClickGetAward(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int vip = CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel();
    // The id is looked up from the VIP level at tap time, and the claim reply later reads the same
    // stored value.
    m_nPendingClaim = activities()->getActivityInforByLimit(kActivityVip, vip);
    OPActivityRewards request;
    request.set_activityid(m_nPendingClaim);
    CNetworkCenter::getInstance()->send(kClaimRequest, &request, true, false);
}

void CActivityVIP::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The close notice goes out first because removeFromParentAndCleanup may release this page, so
    // nothing may follow it.
    _notifyCloseActivity(ACTIVITY_TYPE_VIP);
    removeFromParentAndCleanup(true);
}

// Bound to the layout's help button but does nothing.
void CActivityVIP::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivityVIP::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

void CActivityVIP::_onClickVIPDetail(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kVipTab));
}

// ---- the list ----

unsigned int CActivityVIP::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // Clamped at 0, so a negative count yields an empty list instead of wrapping to a huge
    // unsigned value.
    return static_cast<unsigned int>(std::max(0, activities()->getActivityCount(kActivityVip)));
}

CCSize CActivityVIP::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return kRowSize;
}

// Unlike tableCellSizeForIndex, this returns the whole list area's size when it is bound.
CCSize CActivityVIP::cellSizeForTable(CCTableView* /*table*/)
{
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : kRowSize;
}

CCTableViewCell* CActivityVIP::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivityVIPContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_VIP_WELFARE_CONTENT, nullptr, nullptr));
    // If the row layout fails to load or is not a CActivityVIPContent, the empty cell is returned,
    // so the list keeps its count.
    if (row == nullptr) {
        return cell;
    }
    // The table index doubles as the activity's index within the VIP type, so row 0 holds the
    // first record.
    row->setContent(activities()->getActivityInforByIndex(kActivityVip, static_cast<int>(idx)));
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivityVIPContent* CActivityVIP::rowAt(unsigned int index) const
{
    // Returns null when there is no table, when the cell at index is not currently built, or when
    // the tagged child is not a row.
    CCTableViewCell* cell = m_pTableView != nullptr ? m_pTableView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivityVIPContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivityVIP::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityVIP::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers aimed at this page are resolved, and other targets get null.
    if (pTarget != this) {
        return nullptr;
    }
    // Function-local static, so the name table is built once and shared by every VIP page.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivityVIP::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivityVIP::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivityVIP::_onClickPayment)},
        {"onClickVIPDetail", cccontrol_selector(CActivityVIP::_onClickVIPDetail)},
        {"onClickGetAward", cccontrol_selector(CActivityVIP::_onClickGetAward)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivityVIP::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityVIP";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that binds and returns false when none matches.
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP) ||
           bindLayoutMember(page, "sighVip", n, pNode, m_pSighVip);
}

// Nothing is needed after loading, because the label and list are made in onEnter and on the info
// reply.
void CActivityVIP::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
