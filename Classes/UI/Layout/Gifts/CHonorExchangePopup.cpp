/*
 * Shows the suit pieces the player can buy with honor, with the player's current honor above them.
 * onEnter subscribes to the events and to reply 90012, writes the honor label and fills a table
 * from the suit list for the player's level. Each cell builds a CHonorExchangeContent row whose
 * delegate is this popup. A row's exchange call stores the price and piece id and sends the
 * request; a successful reply then updates the player's honor, the label and the award line from
 * those stored values. onExit undoes the subscriptions and the touch registration.
 */
#include "Gifts/CHonorExchangePopup.h"

#include "CCBFactory.h"
#include "EquipListUtil.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Arena.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers this array and onExit withdraws the same array, so both always cover the same
// replies.
const int kHonorExchangePopupReplies[] = {CHonorExchangePopup::kReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_HONOR_CHANGED};

const ccColor3B kHonorExchangePopupWhite = {255, 255, 255};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kCyan = {0, 255, 255};
// rowAt finds a row by this tag, so tableCellAtIndex must set it on every row it adds.
const int kRowTag = 1;

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

CHonorExchangePopup* CHonorExchangePopup::create()
{
    return createLayoutNode<CHonorExchangePopup>();
}

CHonorExchangePopup::~CHonorExchangePopup()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_honorValue);
    releaseLayoutMember(m_noEquipTip);
    releaseLayoutMember(m_honorList);
}

// ---- life cycle ----

void CHonorExchangePopup::onEnter()
{
    CCLayer::onEnter();
    // Touch registration goes through the registerWithTouchDispatcher override: a swallowing,
    // targeted delegate at kTouchPriority.
    setTouchEnabled(true);
    registerPageEvents(kEvents, this);
    registerPageReplies(kHonorExchangePopupReplies, this);
    // The label is filled before the list is built, so a popup with no fitting pieces still shows
    // the player's honor.
    _myHonorValueView();
    _showSuitList();
}

void CHonorExchangePopup::onExit()
{
    CCLayer::onExit();
    // Removes the targeted delegate added in registerWithTouchDispatcher, so the dispatcher does
    // not keep a pointer to a popup that has left the stage.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
    withdrawPageReplies(kHonorExchangePopupReplies, this);
}

void CHonorExchangePopup::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CHonorExchangePopup::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        // The dispatcher is still in this call when the popup leaves.
        retain();
        removeFromParentAndCleanup(true);
        // Balances the retain above, so the popup is freed only after the dispatcher has returned
        // from this call.
        autorelease();
    }
    // Claims every touch, inside the panel or out, so with swallowing on, nothing under the modal
    // receives it.
    return true;
}

void CHonorExchangePopup::_myHonorValueView()
{
    // The label is bound from the layout and stays null if the layout lacks it.
    if (m_honorValue != nullptr) {
        m_honorValue->setString(FormatString("%d", player()->getHonorValue()).c_str());
    }
}

void CHonorExchangePopup::_showSuitList()
{
    // Read afresh from the current level on each call. The table counts rows from m_suitList, so
    // any reload must come after this assignment.
    m_suitList = EquipListUtil().getSuitList(player()->getLevel());
    if (!m_suitList.empty()) {
        setVisibleIf(m_noEquipTip, false);
        // The table is built once. If _createTableView bails out because the frame has no parent,
        // the pointer stays null and the next call tries again.
        if (m_pTableView == nullptr) {
            _createTableView();
        } else {
            m_pTableView->reloadData();
        }
    } else {
        setVisibleIf(m_noEquipTip, true);
        if (m_pTableView != nullptr) {
            // Rows of the old level must not stay under the tip.
            m_pTableView->reloadData();
        }
    }
}

// ---- buttons ----

void CHonorExchangePopup::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CHonorExchangePopup::onOk(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CHonorExchangePopup::onGoldFuse(CCObject* /*sender*/, unsigned int /*event*/)
{
    TSToast::showToast("该功能暂未开启，敬请期待！", kToastSeconds, kHonorExchangePopupWhite);
}

void CHonorExchangePopup::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

// ---- exchanges ----

void CHonorExchangePopup::onSuitExchangeCallBack(int equipId, int honorCost)
{
    // The reply handler reads these stored values, not the reply. A second exchange sent before
    // the first reply arrives overwrites them.
    m_exchangeCost = honorCost;
    m_exchangeEquipId = equipId;
    HonorExchangeEquip request;
    request.set_equipid(equipId);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CHonorExchangePopup::doWithNetworkData(int commandId, const std::string& body)
{
    // Every registered reply arrives here; only kReply is handled.
    if (commandId != kReply) {
        return;
    }
    HonorExchangeEquipRet reply;
    parseBody(reply, body);
    // Absent reads as 0: a refusal.
    if (reply.result() == 0) {
        TSToast::showToast("兑换套装失败！", kToastSeconds, kHonorExchangePopupWhite);
        return;
    }
    // The stored price of the last request goes to the player data, and the label is then
    // rewritten from that data.
    player()->setHonorValue(m_exchangeCost, false);
    _myHonorValueView();
    showHonorAward(m_exchangeEquipId);
}

void CHonorExchangePopup::showHonorAward(int equipId)
{
    CTextOverLapped* burst = CTextOverLapped::create();
    if (burst == nullptr) {
        return;
    }
    // A piece missing from the equipment resource still gets a line, shown empty.
    const EQUIPMENT* piece = CResourceControl::getInstance()->getResEquipment()->getEquitment(equipId);
    if (piece == nullptr) {
        burst->addText("", kCyan);
    } else {
        // For example, a level-30 piece reads "获得 Lv.30 " followed by its name. A non-empty
        // godlyAttr turns the line red; otherwise it is cyan.
        burst->addText(FormatString("获得 Lv.%d %s", piece->level, piece->name.c_str()),
                       piece->godlyAttr.empty() ? kCyan : kRed);
    }
    burst->display(true);
}

void CHonorExchangePopup::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // NOTIFY_HONOR_CHANGED refreshes only the label. NOTIFY_ENTER_GAME rebuilds the list and the
    // label. Other types are ignored.
    if (type == NOTIFY_HONOR_CHANGED) {
        _myHonorValueView();
        return;
    }
    if (type != NOTIFY_ENTER_GAME) {
        return;
    }
    _showSuitList();
    _myHonorValueView();
}

// ---- the list ----

void CHonorExchangePopup::_createTableView()
{
    // Does nothing if a table already exists, if no list frame is bound, or if the frame is not
    // attached to a parent.
    if (m_pTableView != nullptr || m_honorList == nullptr || m_honorList->getParent() == nullptr) {
        return;
    }
    // The table takes the frame's size, anchor and position and is added to the frame's parent, so
    // it covers the frame exactly.
    CCTableView* table = CCTableView::create(this, m_honorList->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    // Row 0 at the bottom of the scrolled content.
    table->setVerticalFillOrder(kCCTableViewFillBottomUp);
    table->setAnchorPoint(m_honorList->getAnchorPoint());
    table->setPosition(m_honorList->getPosition());
    // -231 comes before the popup's swallowing handler at -230, so drags reach the table before
    // the modal claims them.
    table->setTouchPriority(kControlPriority);
    m_honorList->getParent()->addChild(table);
    m_pTableView = table;
}

unsigned int CHonorExchangePopup::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_suitList.size());
}

CCSize CHonorExchangePopup::cellSizeForTable(CCTableView* /*table*/)
{
    // Falls back to the fixed row size when no list frame is bound.
    return m_honorList != nullptr ? m_honorList->getContentSize() : CCSize(kRowWidth, kRowHeight);
}

CCSize CHonorExchangePopup::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kRowWidth, kRowHeight);
}

CCTableViewCell* CHonorExchangePopup::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    // A reused cell is emptied first so the old row does not stay under the new one. A new cell is
    // autoreleased, leaving ownership to the table.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // A new row is built from the layout for every cell. The cast gives null if the layout is not
    // a CHonorExchangeContent.
    auto* row = dynamic_cast<CHonorExchangeContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_HONOR_EXCHANGE_CONTENT, nullptr, nullptr));
    // An index past the list yields no record instead of reading out of range.
    const EQUIPMENT* record = idx < m_suitList.size()
                                  ? CResourceControl::getInstance()->getResEquipment()->getEquitment(m_suitList[idx])
                                  : nullptr;
    // If either the row or the record is missing, the cell is returned empty.
    if (row != nullptr && record != nullptr) {
        row->setContent(record, this);
        row->setTag(kRowTag);
        cell->addChild(row);
    }
    return cell;
}

CHonorExchangeContent* CHonorExchangePopup::rowAt(unsigned int index) const
{
    if (m_pTableView == nullptr) {
        return nullptr;
    }
    // cellAtIndex gives only cells currently on screen, so rows scrolled away read as null.
    CCTableViewCell* cell = m_pTableView->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CHonorExchangeContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

// ---- layout ----

SEL_MenuHandler CHonorExchangePopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CHonorExchangePopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Selectors are resolved only for this popup itself, not for nested layouts.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CHonorExchangePopup::onClose)},
        {"onOk", cccontrol_selector(CHonorExchangePopup::onOk)},
        {"onGoldFuse", cccontrol_selector(CHonorExchangePopup::onGoldFuse)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CHonorExchangePopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CHonorExchangePopup";
    const char* n = pMemberVariableName;
    // The first matching name binds and stops the chain; a name that matches none returns false.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "honorValue", n, pNode, m_honorValue) ||
           bindLayoutMember(page, "noEquipTip", n, pNode, m_noEquipTip) ||
           bindLayoutMember(page, "honorList", n, pNode, m_honorList);
}

void CHonorExchangePopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    CCObject* child = nullptr;
    // Covers direct children only: each button among them moves to -231, ahead of the popup's -230
    // handler, so buttons get their taps.
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
