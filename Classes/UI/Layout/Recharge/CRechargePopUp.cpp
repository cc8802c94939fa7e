/*
 * Builds and drives a modal popup with two tabs: a grid of products to buy with the player's VIP
 * progress above it, and a pager of per-level VIP privileges. Loading the layout binds named nodes
 * in onAssignCCBMemberVariable and resolves button handlers by name; onNodeLoaded then sets touch
 * priorities, reads the VIP level count and creates the privilege label. onEnter creates the
 * next-level label, fills the progress texts, builds or reloads the grid and registers with the
 * recharge control, and onExit withdraws the touch and control registrations. The grid asks this
 * class for its size and cells, cells send buy taps on to the recharge control, and a credited pay
 * result refreshes grid and progress. The arrow buttons, the horizontal swipe and showTabview
 * share one VIP page index, which wraps at both ends.
 */
#include "Recharge/CRechargePopUp.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResProduct.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Pay.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace engine;
using namespace engine::extension;

namespace {

const char* const kFontAlias = "default";
const char* const kWhite = "#FFFFFF";
const char* const kOrange = "#FFA500";
const char* const kGreen = "#00FF00";
// The grid's cells are a little taller than their layout, as spacing between rows.
const float kCellHeightScale = 1.05f;
// Marks a cell's product layout; set in _initGridCell and looked up again in cellAt.
const int kCellContentTag = 1;

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Null until the resource tables are loaded, so each caller must handle a missing table;
// productTable below works the same way.
const CResVIP* vipTable()
{
    CResourceControl* tables = CResourceControl::getInstance();
    return tables->isLoaded() ? tables->getResVIP() : nullptr;
}

const CResProduct* productTable()
{
    CResourceControl* tables = CResourceControl::getInstance();
    return tables->isLoaded() ? tables->getResProduct() : nullptr;
}

// One run of the markup: the fixed text or number in its colour.
std::string run(const char* colour, const std::string& text)
{
    // Example: run(kOrange, "VIP3") wraps the text in a font element with face Font_24 and colour
    // #FFA500, which the HTML labels render.
    return "<font face = \"Font_24\" color = \"" + std::string(colour) + "\">" + text + "</font>";
}

} // namespace

CRechargePopUp* CRechargePopUp::create()
{
    return createLayoutNode<CRechargePopUp>();
}

CRechargePopUp::~CRechargePopUp()
{
    // Every layout member that onAssignCCBMemberVariable can bind is given back here; the labels
    // and grid made later are children of layout nodes and are not released here.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pCloseBtn);
    releaseLayoutMember(m_pRechargeBtn);
    releaseLayoutMember(m_pVIPBtn);
    releaseLayoutMember(m_pChoosePreVipBtn);
    releaseLayoutMember(m_pChooseNextVipBtn);
    releaseLayoutMember(m_pTitle);
    releaseLayoutMember(m_pNext_level_gold);
    releaseLayoutMember(m_pVip_level_title);
    releaseLayoutMember(m_pCurLevel);
    releaseLayoutMember(m_pNextLevel);
    releaseLayoutMember(m_pScrollVipContent);
    releaseLayoutMember(m_pccbPosTableList);
    releaseLayoutMember(m_pccbChargeChildViewRoot);
    releaseLayoutMember(m_pccbVIPChildViewRoot);
    releaseLayoutMember(m_pMoneybar);
    releaseLayoutMember(m_pProgressbarRoot);
}

// ---- life cycle ----

void CRechargePopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Made only once, so a re-entry adds no second label; the placeholder must already have a
    // parent, since the new label takes its anchor and position beside it, one placeholder font
    // size high.
    if (m_pNextLevelLabel == nullptr && m_pNext_level_gold != nullptr && m_pNext_level_gold->getParent() != nullptr) {
        const CCSize box(m_pNext_level_gold->getDimensions().width, m_pNext_level_gold->getFontSize());
        m_pNextLevelLabel = CCHTMLLabel::createWithString("", box, kFontAlias);
        if (m_pNextLevelLabel != nullptr) {
            m_pNextLevelLabel->setAnchorPoint(m_pNext_level_gold->getAnchorPoint());
            m_pNextLevelLabel->setPosition(m_pNext_level_gold->getPosition());
            m_pNext_level_gold->getParent()->addChild(m_pNextLevelLabel);
        }
    }
    // Redone on every entry because a payment may have changed the level while the popup was away.
    _updateNextLevelHtmlLabel();
    _updateMyVipProgress();
    _createTableGridView();
    // From here until onExit, processPayResult receives credited payments.
    CRechargeControl::getInstance()->registerDelegate(this);
}

void CRechargePopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // Cancels a pending disarm so it cannot fire after leaving, and a re-entered popup starts with
    // no swipe armed.
    unschedule(schedule_selector(CRechargePopUp::_disarmSwipe));
    m_bSwipeArmed = false;
    // Leaving after a log-off purged the control: nothing to withdraw from.
    if (CRechargeControl* control = CRechargeControl::existingInstance()) {
        control->unregisterDelegate(this);
    }
}

void CRechargePopUp::importData(void* data)
{
    // The tab arrives as an integer carried in the pointer: 0 opens VIP, 1 opens recharge; any
    // other value leaves the current tab unchanged.
    const auto value = reinterpret_cast<intptr_t>(data);
    if (value == RECHARGE_TAB_VIEW_CHARGE || value == RECHARGE_TAB_VIEW_VIP) {
        showTabview(static_cast<ReChargeTabView>(value));
    }
}

void CRechargePopUp::showTabview(ReChargeTabView view)
{
    // Both helpers set the two tab buttons identically for a given tab, so only the button that
    // switches to the other view stays visible.
    if (view == RECHARGE_TAB_VIEW_CHARGE) {
        _setChargeViewVisible(true);
        _setVIPViewVisible(false);
    } else if (view == RECHARGE_TAB_VIEW_VIP) {
        _setChargeViewVisible(false);
        _setVIPViewVisible(true);
        // The arrows and the title start again from level 0 with its privileges.
        _showVipPage(0);
    }
}

void CRechargePopUp::_setChargeViewVisible(bool visible)
{
    if (visible && m_pTitle != nullptr) {
        m_pTitle->setString("充值");
    }
    setVisibleIf(m_pRechargeBtn, !visible);
    setVisibleIf(m_pVIPBtn, visible);
    setVisibleIf(m_pccbChargeChildViewRoot, visible);
}

void CRechargePopUp::_setVIPViewVisible(bool visible)
{
    if (visible && m_pTitle != nullptr) {
        m_pTitle->setString("VIP");
    }
    setVisibleIf(m_pRechargeBtn, visible);
    setVisibleIf(m_pVIPBtn, !visible);
    setVisibleIf(m_pccbVIPChildViewRoot, visible);
}

// ---- buttons ----

void CRechargePopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CRechargePopUp::onCharge(CCObject* /*sender*/, unsigned int /*event*/)
{
    showTabview(RECHARGE_TAB_VIEW_CHARGE);
}

void CRechargePopUp::onVipRight(CCObject* /*sender*/, unsigned int /*event*/)
{
    showTabview(RECHARGE_TAB_VIEW_VIP);
}

void CRechargePopUp::onChoosePreVIP(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Wraps from the first page to the last: with 10 pages, index 0 goes to 9.
    _showVipPage(m_nVipPageIndex - 1 < 0 ? m_nVipPageCount - 1 : m_nVipPageIndex - 1);
}

void CRechargePopUp::onChooseNextVIP(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Wraps from the last page to the first: with 10 pages, index 9 goes to 0.
    _showVipPage(m_nVipPageIndex + 1 >= m_nVipPageCount ? 0 : m_nVipPageIndex + 1);
}

void CRechargePopUp::_showVipPage(int index)
{
    // Stored first, so the arrows and the swipe page on from this index next time.
    m_nVipPageIndex = index;
    if (m_pVip_level_title != nullptr) {
        m_pVip_level_title->setString(FormatString("VIP%d等级特权", index).c_str());
    }
    showVIPLevelInfoView(index);
}

// ---- the swipe ----

bool CRechargePopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Every touch is claimed, so with the swallowing registration nothing behind the popup
    // receives it; a second touch while one is armed is claimed but not tracked.
    if (m_bSwipeArmed) {
        return true;
    }
    m_bSwipeArmed = true;
    m_nSwipeTouchId = pTouch->getID();
    m_swipeStart = pTouch->getLocation();
    // The swipe must end within m_fSwipeSeconds (0.5 s) or _disarmSwipe drops it, so a slow drag
    // never pages.
    scheduleOnce(schedule_selector(CRechargePopUp::_disarmSwipe), m_fSwipeSeconds);
    return true;
}

void CRechargePopUp::ccTouchMoved(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CRechargePopUp::ccTouchEnded(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch that began while another was armed ends without paging.
    if (!m_bSwipeArmed || pTouch->getID() != m_nSwipeTouchId) {
        return;
    }
    m_bSwipeArmed = false;
    unschedule(schedule_selector(CRechargePopUp::_disarmSwipe));
    m_swipeEnd = pTouch->getLocation();
    // Only horizontal travel counts: start x 300 and end x 250 give 50, at least the 40 needed,
    // and because the end is left of the start the next page shows.
    const int distance = std::abs(static_cast<int>(m_swipeEnd.x - m_swipeStart.x));
    if (distance < m_nSwipeDistance) {
        return;
    }
    if (m_swipeEnd.x < m_swipeStart.x) {
        onChooseNextVIP(nullptr, 0);
    } else {
        onChoosePreVIP(nullptr, 0);
    }
}

void CRechargePopUp::ccTouchCancelled(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (m_bSwipeArmed && pTouch->getID() == m_nSwipeTouchId) {
        // A cancelled tracked touch disarms at once instead of waiting for the timer.
        _disarmSwipe(0);
    }
}

void CRechargePopUp::registerWithTouchDispatcher()
{
    // Priority -229 with swallowing: controls at -230 get touches first, and what lies beneath
    // never does.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void CRechargePopUp::_disarmSwipe(float /*dt*/)
{
    // Also the timer's target; unscheduling here covers the call from ccTouchCancelled while the
    // timer is still pending.
    unschedule(schedule_selector(CRechargePopUp::_disarmSwipe));
    m_bSwipeArmed = false;
}

// ---- progress and texts ----

void CRechargePopUp::_updateNextLevelHtmlLabel()
{
    if (m_pNextLevelLabel == nullptr) {
        return;
    }
    const CResVIP* vip = vipTable();
    const int level = player()->getVipLevel();
    std::string markup;
    // The last level in the table (count minus one) is the top: the label says so and the progress
    // bar's root is hidden.
    if (vip != nullptr && level == vip->getVipLevelCount() - 1) {
        markup = "<p>" + run(kWhite, FormatString("你已经是最高等级VIP%d", level)) + "</p>";
        setVisibleIf(m_pProgressbarRoot, false);
    } else if (const VIPINFOR* record = vip != nullptr ? vip->getVipInfor(level) : nullptr) {
        // A player whose pay passed the threshold before the server's level push has nothing left
        // to pay; 64 bits, as the server's amount may be anything.
        const int64_t left = (static_cast<int64_t>(record->payRmb) - player()->getPayUpAmount()) / 10;
        const int diamonds = static_cast<int>(std::max<int64_t>(0, left));
        markup = "<p>" + run(kWhite, "再充值") + run(kOrange, FormatString("%d钻石", diamonds)) +
                 run(kWhite, "即可成为") + run(kOrange, FormatString("VIP%d", level + 1)) + "</p>";
    }
    // With no VIP table or no record for the level, the markup stays empty and clears the label.
    m_pNextLevelLabel->setString(markup.c_str());
}

void CRechargePopUp::_updateMyVipProgress()
{
    const int level = player()->getVipLevel();
    if (m_pCurLevel != nullptr) {
        m_pCurLevel->setString(FormatString("%d", level).c_str());
    }
    if (m_pNextLevel != nullptr) {
        m_pNextLevel->setString(FormatString("%d", level + 1).c_str());
    }
    float fraction = 0.0f;
    const CResVIP* vip = vipTable();
    // At the top level, or before the tables load, the fraction stays 0 and the bar is hidden.
    if (vip != nullptr && level < vip->getVipLevelCount() - 1) {
        const VIPINFOR* record = vip->getVipInfor(level);
        // The payRmb check keeps the division off zero; 250 paid of 1000 gives 0.25.
        if (record != nullptr && record->payRmb >= 1) {
            fraction = static_cast<float>(player()->getPayUpAmount()) / static_cast<float>(record->payRmb);
        }
    }
    setMoneyPercent(fraction);
}

void CRechargePopUp::setMoneyPercent(float fraction)
{
    if (m_pMoneybar == nullptr) {
        return;
    }
    // Written as not-greater so that zero, negatives and NaN all hide the bar.
    if (!(fraction > 0.0f)) {
        m_pMoneybar->setVisible(false);
        return;
    }
    if (!m_pMoneybar->isVisible()) {
        m_pMoneybar->setVisible(true);
    }
    CCNode* parent = m_pMoneybar->getParent();
    if (parent == nullptr) {
        return;
    }
    const CCSize full = parent->getContentSize();
    // Width is the parent's width times the fraction, capped at full: 0.25 of a 400-wide parent
    // gives 100, and 1.5 gives 400.
    m_pMoneybar->setPreferredSize(CCSize(full.width * std::min(fraction, 1.0f), full.height));
}

void CRechargePopUp::showVIPLevelInfoView(int level)
{
    if (m_pPrivilegeLabel == nullptr) {
        return;
    }
    const CResVIP* vip = vipTable();
    const VIPINFOR* r = vip != nullptr ? vip->getVipInfor(level) : nullptr;
    if (r == nullptr) {
        // Another level's privileges must not stay under this level's title.
        m_pPrivilegeLabel->setString("");
        return;
    }
    int accumulated = 0;
    // The price of all lower levels, each term divided by 10 separately: payRmb 100 and 500 for
    // levels 0 and 1 make 60 for level 2, while level 0 needs 0.
    for (int i = 0; i < level; ++i) {
        accumulated += vip->getPayRmb(i) / 10;
    }
    const auto yesNo = [](int value) { return value != 0 ? "是" : "否"; };
    const struct {
        const char* words;
        std::string value;
    } rows[] = {
        {"每天可以购买快速战斗 ", FormatString("%d", r->fastBattleCount)},
        {"每天可以购买挑战BOSS次数 ", FormatString("%d", r->bossCount)},
        {"每天可以购买金币次数 ", FormatString("%d", r->buySilverCount)},
        {"每天可以购买奖券次数 ", FormatString("%d", r->buyCouponCount)},
        {"每天可以鼓舞次数 ", FormatString("%d", r->encouraged)},
        {"是否可以自动参战 ", yesNo(r->automaticWar)},
        {"是否可以扫荡BOSS ", yesNo(r->sweepBOSS)},
        {"是否有成长计划 ", yesNo(r->growthPlan)},
        {"可以扩充背包次数上限 ", FormatString("%d", r->backpackExpansion)},
    };
    std::string markup = "<p>" + run(kWhite, "累计充值") + run(kGreen, FormatString("%d钻石", accumulated)) +
                         run(kWhite, "即可以享受该特权") + "</p>";
    for (const auto& row : rows) {
        // Each privilege is its own paragraph after two line breaks, the words in white and the
        // value in green.
        markup += "<p><br></br><br></br>" + run(kWhite, row.words) + run(kGreen, row.value) + "</p>";
    }
    m_pPrivilegeLabel->setString(markup.c_str());
}

// ---- the product grid ----

void CRechargePopUp::_createTableGridView()
{
    const CResProduct* products = productTable();
    // Refreshed on every call so a re-entry's reload sees the current table; a negative count
    // becomes 0.
    m_nProductCount = products != nullptr ? std::max(0, products->getProductCount()) : 0;
    if (m_pGridView != nullptr) {
        // Entering again: the products and the player's level may have changed.
        m_pGridView->reloadData();
        return;
    }
    // The grid is placed at the placeholder's position under the placeholder's parent, so both
    // must exist.
    if (m_pccbPosTableList == nullptr || m_pccbPosTableList->getParent() == nullptr) {
        return;
    }
    const CCSize area = m_pccbPosTableList->getContentSize();
    // Three columns across the placeholder's width; the height comes from a throwaway cell layout
    // times 1.05 and stays 0 if that layout cannot be made.
    m_cellSize = CCSize(area.width / static_cast<float>(m_nGridColumns), 0.0f);
    if (CCNode* measure = CCCBFactory::getInstance()->createCCB(CCB_ID_RECHARGE_CONTENT, nullptr, nullptr)) {
        m_cellSize.height = measure->getContentSize().height * kCellHeightScale;
    }
    TableGridView* grid = TableGridView::create(this, area);
    if (grid == nullptr) {
        return;
    }
    grid->setDirection(kCCScrollViewDirectionVertical);
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setDelegate(this);
    // Same priority as the buttons, ahead of the popup's swallowing handler, so the grid can still
    // scroll and take taps.
    grid->setTouchPriority(kControlPriority);
    grid->setPosition(m_pccbPosTableList->getPosition());
    // Z order -1 puts the grid behind its siblings under that parent.
    m_pccbPosTableList->getParent()->addChild(grid, -1);
    // Kept before the first reload so cellAt and later reloads find it; a failed create leaves it
    // null and the next entry tries again.
    m_pGridView = grid;
    grid->reloadData();
}

unsigned int CRechargePopUp::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return m_nGridColumns;
}

unsigned int CRechargePopUp::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    const auto count = static_cast<unsigned int>(m_nProductCount);
    // Rows round up: 8 products in 3 columns make 2 full rows plus 1 partial row, so 3.
    return count / m_nGridColumns + (count % m_nGridColumns != 0 ? 1 : 0);
}

CCSize CRechargePopUp::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return m_cellSize;
}

CCSize CRechargePopUp::cellSizeForTable(TableGridView* /*view*/)
{
    return m_cellSize;
}

CCTableViewCell* CRechargePopUp::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    CCTableViewCell* cell = view->dequeueCell();
    if (cell != nullptr) {
        // A reused cell still holds its previous product layout, so it is emptied before
        // refilling.
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // Row-major: x 2, y 1 gives index 5.
    const unsigned int index = y * m_nGridColumns + x;
    const auto count = static_cast<unsigned int>(m_nProductCount);
    // Cells past the last product, and the last product's cell below VIP 7, are returned empty.
    if (index < count && (player()->getVipLevel() >= kLastProductVipLevel || index != count - 1)) {
        _initGridCell(cell, index);
    }
    return cell;
}

void CRechargePopUp::_initGridCell(CCTableViewCell* cell, unsigned int index)
{
    const CResProduct* products = productTable();
    // The grid index is passed straight in as the product id.
    const PRODUCTINFOR* product = products != nullptr ? products->getInfoFromId(static_cast<int>(index)) : nullptr;
    if (product == nullptr) {
        return;
    }
    auto* content = dynamic_cast<CRechargeContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_RECHARGE_CONTENT, nullptr, nullptr));
    if (content == nullptr) {
        return;
    }
    // Counted only once a layout exists, so empty cells and failed lookups are left out.
    ++m_nBuiltCells;
    content->setProductId(product->productId);
    // Products with id 1 or 8 show their name; all others show their gold amount as digits.
    const bool named = product->productId == 1 || product->productId == 8;
    content->setName(named ? product->name.c_str() : FormatString("%d", product->gold).c_str());
    // Integer division by 100: a payAmount of 600 gives 6, and so does 650.
    content->setPrice(product->payAmount / 100);
    content->setIcon(product->iconid.c_str());
    // Buy taps on this cell come back through onClickCRechargeContentCallBack.
    content->setDelegate(this);
    content->updateFistPayTip();
    content->setTag(kCellContentTag);
    cell->addChild(content);
}

CRechargeContent* CRechargePopUp::cellAt(unsigned int index) const
{
    if (m_pGridView == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pGridView->cellAtIndex(index);
    // Null for a cell that is not on screen; the content is found by the tag set in _initGridCell.
    return cell != nullptr ? dynamic_cast<CRechargeContent*>(cell->getChildByTag(kCellContentTag)) : nullptr;
}

void CRechargePopUp::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
void CRechargePopUp::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
void CRechargePopUp::tableScrollViewDidScroll(TableGridView* /*view*/) {}
void CRechargePopUp::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CRechargePopUp::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- purchases ----

void CRechargePopUp::onClickCRechargeContentCallBack(int productId)
{
    // The purchase itself is left to the recharge control; the popup only reacts later in
    // processPayResult.
    CRechargeControl::getInstance()->showCreatePay(productId);
}

void CRechargePopUp::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CRechargePopUp::processPayResult(const std::string& body)
{
    OPPaymentResultRet reply;
    parseBody(reply, body);
    // Result 1 means the payment was credited: cells, next-level text and progress are rebuilt
    // from the player's updated data.
    if (reply.result() == 1) {
        if (m_pGridView != nullptr) {
            m_pGridView->reloadData();
        }
        _updateNextLevelHtmlLabel();
        _updateMyVipProgress();
    }
    // The last product opens at VIP 7.
    if (player()->getVipLevel() >= kLastProductVipLevel && m_pGridView != nullptr) {
        m_pGridView->reloadData();
    }
}

// ---- layout ----

SEL_MenuHandler CRechargePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu items are wired; every handler belongs to a control button.
    return nullptr;
}

SEL_CCControlHandler CRechargePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this popup's own selectors are resolved; any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CRechargePopUp::onClose)},
        {"onCharge", cccontrol_selector(CRechargePopUp::onCharge)},
        {"onVipRight", cccontrol_selector(CRechargePopUp::onVipRight)},
        {"onChoosePreVIP", cccontrol_selector(CRechargePopUp::onChoosePreVIP)},
        {"onChooseNextVIP", cccontrol_selector(CRechargePopUp::onChooseNextVIP)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRechargePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRechargePopUp";
    const char* n = pMemberVariableName;
    // The || chain stops at the first binding that reports success; false means no member took the
    // node.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "btn_close", n, pNode, m_pCloseBtn) ||
           bindLayoutMember(page, "btn_recharge", n, pNode, m_pRechargeBtn) ||
           bindLayoutMember(page, "btn_vip", n, pNode, m_pVIPBtn) ||
           bindLayoutMember(page, "btn_vip_left_arrow", n, pNode, m_pChoosePreVipBtn) ||
           bindLayoutMember(page, "btn_vip_right_arrow", n, pNode, m_pChooseNextVipBtn) ||
           bindLayoutMember(page, "title", n, pNode, m_pTitle) ||
           bindLayoutMember(page, "next_level_gold", n, pNode, m_pNext_level_gold) ||
           bindLayoutMember(page, "label_vip_level_title", n, pNode, m_pVip_level_title) ||
           bindLayoutMember(page, "cur_level", n, pNode, m_pCurLevel) ||
           bindLayoutMember(page, "next_level", n, pNode, m_pNextLevel) ||
           bindLayoutMember(page, "scroll_vip_content", n, pNode, m_pScrollVipContent) ||
           bindLayoutMember(page, "recharge_gridview_root", n, pNode, m_pccbPosTableList) ||
           bindLayoutMember(page, "recharge_childview_root", n, pNode, m_pccbChargeChildViewRoot) ||
           bindLayoutMember(page, "vip_childview_root", n, pNode, m_pccbVIPChildViewRoot) ||
           bindLayoutMember(page, "moneybar", n, pNode, m_pMoneybar) ||
           bindLayoutMember(page, "progressbar_root", n, pNode, m_pProgressbarRoot);
}

void CRechargePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // All five buttons and the privilege scroll view take -230, ahead of the popup's -229 handler,
    // so they still get touches.
    for (CCControlButton* button : {m_pCloseBtn, m_pRechargeBtn, m_pVIPBtn, m_pChoosePreVipBtn, m_pChooseNextVipBtn}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    if (m_pScrollVipContent != nullptr) {
        m_pScrollVipContent->setTouchPriority(kControlPriority);
    }
    if (const CResVIP* vip = vipTable()) {
        // At least one page, which keeps the arrows' wrap from reaching -1; it stays 1 when the
        // tables are not loaded.
        m_nVipPageCount = std::max(1, vip->getVipLevelCount());
    }
    if (m_pPrivilegeLabel == nullptr && m_pScrollVipContent != nullptr && m_pccbVIPChildViewRoot != nullptr) {
        const CCSize view = m_pScrollVipContent->getViewSize();
        // One line high and as wide as the scroll view; anchored top-left at the top of the scroll
        // view's area, it goes into the VIP view root, not into the scroll view.
        m_pPrivilegeLabel = CCHTMLLabel::createWithString("", CCSize(view.width, m_fPrivilegeLabelHeight), kFontAlias);
        if (m_pPrivilegeLabel != nullptr) {
            m_pPrivilegeLabel->setAnchorPoint(CCPoint(0.0f, 1.0f));
            const CCPoint at = m_pScrollVipContent->getPosition();
            m_pPrivilegeLabel->setPosition(CCPoint(at.x, at.y + view.height));
            m_pccbVIPChildViewRoot->addChild(m_pPrivilegeLabel);
        }
    }
}
