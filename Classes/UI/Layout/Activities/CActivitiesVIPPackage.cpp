/*
 * Shows the VIP packages and handles buying them. Each onEnter creates or refreshes the VIP label,
 * subscribes to two events and two replies, and sends the info request for activity type
 * kActivityVipPlan. The info reply replaces m_vecBought with the ids already bought and shows the
 * list through showActivityList. A row's buy press comes back through activityVIPGrow, which
 * stores the id in m_nPendingPurchase and sends the buy request. The buy reply credits that stored
 * id, shows its award and updates the VIP-grow badge, while a level change reloads the list so the
 * buy buttons follow the new level.
 */
#include "Activities/CActivitiesVIPPackage.h"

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

#include "label_nodes/CCLabelBMFont.h"
#include "pb/ParseBody.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The replies the page receives between onEnter and onExit.
const int kReplies[] = {CActivitiesVIPPackage::kInfoReply, CActivitiesVIPPackage::kBuyReply};
// The events that refresh the VIP label and reload the list.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_VIP_LEVEL_CHANGED};

// tableCellAtIndex adds each row node under this tag, and rowAt looks it up by the same tag.
const int kRowTag = 1;
// Every row reports this fixed size. cellSizeForTable also falls back to it when no list area is
// bound.
const CCSize kRowSize(516, 225);
// The recharge popup's tabs.
const intptr_t kRechargeTab = 1;
const intptr_t kVipTab = 0;

CResActivity* activities()
{
    return CResourceControl::getInstance()->getResActivity();
}

int vipLevel()
{
    return CDataCenter::getInstance()->getPlayerDataCenter()->getVipLevel();
}

} // namespace

CActivitiesVIPPackage* CActivitiesVIPPackage::create()
{
    return createLayoutNode<CActivitiesVIPPackage>();
}

CActivitiesVIPPackage::~CActivitiesVIPPackage()
{
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbPosVIP);
}

// ---- life cycle ----

void CActivitiesVIPPackage::onEnter()
{
    CCLayer::onEnter();
    // The first enter creates the label beside posVIP. Later enters only reset its text, so one
    // label is kept across exits and re-entries.
    if (m_pVipLabel == nullptr) {
        m_pVipLabel = createPlayerVipLabel(m_pccbPosVIP);
    } else {
        m_pVipLabel->setString(playerVipText().c_str());
    }
    registerPageEvents(kEvents, this);
    registerPageReplies(kReplies, this);
    // Every enter asks the server again for the bought ids. The list is therefore rebuilt from
    // that reply rather than from state kept while the page was away.
    OPActivityGetInfo request;
    request.set_type(kActivityVipPlan);
    CNetworkCenter::getInstance()->send(kInfoRequest, &request, true, false);
}

void CActivitiesVIPPackage::onExit()
{
    // Withdraws the same two arrays that onEnter registered, so the registrations stay paired.
    CCLayer::onExit();
    withdrawPageEvents(kEvents, this);
    withdrawPageReplies(kReplies, this);
}

void CActivitiesVIPPackage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Any other event is ignored.
    if (type != NOTIFY_ENTER_GAME && type != NOTIFY_VIP_LEVEL_CHANGED) {
        return;
    }
    if (m_pVipLabel != nullptr) {
        m_pVipLabel->setString(playerVipText().c_str());
    }
    // The buy buttons follow the new level; before the first state there is no list yet.
    if (m_pTableView != nullptr) {
        m_pTableView->reloadData();
    }
}

// Message box answers need no action here.
void CActivitiesVIPPackage::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

// ---- replies ----

void CActivitiesVIPPackage::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kInfoReply) {
        OPActivityGetInfoRet reply;
        parseBody(reply, body);
        // assign replaces the whole list rather than adding to it. For example, a reply with ids
        // {3, 5} leaves exactly {3, 5}, whatever earlier buy replies appended.
        m_vecBought.assign(reply.activityids().begin(), reply.activityids().end());
        showActivityList(m_pTableView, this, m_pccbPosTable);
    } else if (commandId == kBuyReply) {
        // Any reply is a purchase: a refusal comes as the error push instead.
        m_vecBought.push_back(m_nPendingPurchase);
        // The badge stays visible while fewer packages are bought than the player's level allows.
        // For example, with 4 allowed and 3 bought it shows; after the fourth purchase it hides.
        showActivityAward(kActivityVipPlan, m_nPendingPurchase);
        const int allowed = activities()->getActivityCountByLimit(kActivityVipPlan, vipLevel());
        CBubbleCenter::getInstance()->setVIPGrowVisible(static_cast<int>(m_vecBought.size()) < allowed);
    }
}

void CActivitiesVIPPackage::activityVIPGrow(int recordId)
{
    // The buy reply's body is not parsed, so the id credited on that reply is the one stored here.
    m_nPendingPurchase = recordId;
    OPActivityRewards request;
    request.set_activityid(recordId);
    CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false);
}

bool CActivitiesVIPPackage::_isActivityGot(int recordId) const
{
    // A linear search over the bought ids.
    return std::find(m_vecBought.begin(), m_vecBought.end(), recordId) != m_vecBought.end();
}

// ---- buttons ----

void CActivitiesVIPPackage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The listener is told before the node leaves its parent. No member is touched after the
    // removal.
    _notifyCloseActivity(ACTIVITY_TYPE_VIP_PACKAGE);
    removeFromParentAndCleanup(true);
}

// The help button has no action.
void CActivitiesVIPPackage::_onClickHelp(CCObject* /*sender*/, unsigned int /*event*/) {}

void CActivitiesVIPPackage::_onClickPayment(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The tab number itself is passed as the pointer value, not an address: 1 for the recharge
    // tab, 0 for the VIP tab.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kRechargeTab));
}

void CActivitiesVIPPackage::_onClickVIPDetail(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, reinterpret_cast<void*>(kVipTab));
}

// ---- the list ----

unsigned int CActivitiesVIPPackage::numberOfCellsInTableView(CCTableView* /*table*/)
{
    // A negative count from the table is clamped to zero rows. For example, -1 gives 0.
    return static_cast<unsigned int>(std::max(0, activities()->getActivityCount(kActivityVipPlan)));
}

CCSize CActivitiesVIPPackage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return kRowSize;
}

CCSize CActivitiesVIPPackage::cellSizeForTable(CCTableView* /*table*/)
{
    // Unlike tableCellSizeForIndex, this uses the bound list area's size.
    return m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize() : kRowSize;
}

CCTableViewCell* CActivitiesVIPPackage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // Each call builds a fresh row node from the factory and adds it to the cell obtained from
    // emptiedTableCell.
    CCTableViewCell* cell = emptiedTableCell(table);
    auto* row = dynamic_cast<CActivitiesVIPWelfareContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_VIP_PACKAGE_CONTENT, nullptr, nullptr));
    // If the factory yields anything other than a row, the cell is returned without content.
    if (row == nullptr) {
        return cell;
    }
    // A null record for this index still reaches setContent, which then keeps only the listener;
    // bought is false in that case.
    const ACTIVITY_INFOR* record = activities()->getActivityInforByIndex(kActivityVipPlan, static_cast<int>(idx));
    row->setContent(record, record != nullptr && _isActivityGot(record->id), this);
    row->setTag(kRowTag);
    row->setPosition(CCPoint(0, 0));
    cell->addChild(row);
    return cell;
}

CActivitiesVIPWelfareContent* CActivitiesVIPPackage::rowAt(unsigned int index) const
{
    // Returns null when there is no table yet, or when cellAtIndex gives no cell for the index.
    CCTableViewCell* cell = m_pTableView != nullptr ? m_pTableView->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CActivitiesVIPWelfareContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CActivitiesVIPPackage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivitiesVIPPackage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Resolves handlers only for this node's own layout.
    if (pTarget != this) {
        return nullptr;
    }
    // Maps the handler names in the layout file to this class's click methods.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivitiesVIPPackage::_onClickClose)},
        {"onClickHelp", cccontrol_selector(CActivitiesVIPPackage::_onClickHelp)},
        {"onClickPayment", cccontrol_selector(CActivitiesVIPPackage::_onClickPayment)},
        {"onClickVIPDetail", cccontrol_selector(CActivitiesVIPPackage::_onClickVIPDetail)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivitiesVIPPackage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivitiesVIPPackage";
    const char* n = pMemberVariableName;
    // The || stops at the first name that binds.
    return bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP);
}

void CActivitiesVIPPackage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
