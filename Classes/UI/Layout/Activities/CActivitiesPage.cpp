/*
 * Shows the activities list: one row per kRows entry, in that order, each with its icon and a
 * badge read from the bubble center. The page is both the table's data source and its delegate. A
 * touched row builds its panel from panelPageOf's page and adds it beside the page in the same
 * parent. It then turns the list's touches off and keeps one retained reference to the panel until
 * the panel calls closeActivity or the page ends. Festival and lucky wheel rows open only while
 * the player's festival list allows them; in that case, or when no panel can be built, a toast
 * explains instead. Badge events refresh one row's flag, and re-entering the scene refreshes them
 * all.
 */
#include "Activities/CActivitiesPage.h"

#include "Activities/CActivityContent.h"
#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "BubbleCenter.h"
#include "DataCenter.h"

#include <algorithm>
#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Only badge changes are heard, and only while the page is in the scene.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ACTIVITY_BUBBLE};

// The colour of the toast shown when a row has no panel to open.
const ccColor3B kGreen = {0, 255, 0};

// One list row: the panel type it opens, its icon picture, and the bubble center getter for its
// badge.
struct ActivityRow {
    ACTIVITY_TYPE type;
    const char* icon;
    // The row index is the badge index of event 33, so one table serves both.
    bool (CBubbleCenter::*badge)() const;
};

// The order here is the list order, so the lucky wheel sits third even though its type is 8. The
// seven-day sign-in has no row.
const ActivityRow kRows[CActivitiesPage::kRowCount] = {
    {ACTIVITY_TYPE_PAY_IN_LIMIT_TIME, "img_803.png", &CBubbleCenter::isOpenServerVisible},
    {ACTIVITY_TYPE_PAY_AWARD, "img_804.png", &CBubbleCenter::isPayVisible},
    {ACTIVITY_TYPE_TURNTABLE, "img_810.png", &CBubbleCenter::isRoundWheelVisible},
    {ACTIVITY_TYPE_GROWN_PLAN, "img_805.png", &CBubbleCenter::isPlanVisible},
    {ACTIVITY_TYPE_VIP_PACKAGE, "img_809.png", &CBubbleCenter::isVIPGrowVisible},
    {ACTIVITY_TYPE_VIP, "img_806.png", &CBubbleCenter::isVIPVisible},
    {ACTIVITY_TYPE_FESTIVAL, "img_807.png", &CBubbleCenter::isFestival},
    {ACTIVITY_TYPE_MONTH_CARD, "img_808.png", &CBubbleCenter::isMonthCardVisible},
    {ACTIVITY_TYPE_EXTREME_CARD, "img_811.png", &CBubbleCenter::isSuperCardVisible},
};

// No bounds check is done here: every caller keeps the index inside kRows, either through its loop
// or by checking the index first.
bool badgeOf(int index)
{
    // Taken out of the table before the call: GCC 12's array-bounds check, wrapped around an
    // indexed member-function pointer in the call itself, reads a stale index on one branch.
    const auto badge = kRows[index].badge;
    return (CBubbleCenter::getInstance()->*badge)();
}

} // namespace

CActivitiesPage* CActivitiesPage::create()
{
    return createLayoutNode<CActivitiesPage>();
}

// Releasing the open panel also detaches the page as that panel's listener, so a panel left on
// screen does not call back into this page.
CActivitiesPage::~CActivitiesPage()
{
    releaseLayoutMember(m_pccbPosTable);
    _releaseOpenPanel();
}

// ---- life cycle ----

void CActivitiesPage::onEnter()
{
    CCLayer::onEnter();
    // The rows are filled before the list is created, so the new table finds them.
    _initActivityInfor();
    _createTableView();
    registerPageEvents(kEvents, this);
}

void CActivitiesPage::onExit()
{
    CCLayer::onExit();
    withdrawPageEvents(kEvents, this);
}

// The first entry fills the rows from kRows with their current badges; later entries only re-read
// the badges.
void CActivitiesPage::_initActivityInfor()
{
    if (!m_activities.empty()) {
        // Back in the scene: the badges may have changed while the page was away.
        for (int i = 0; i < kRowCount; ++i) {
            _refreshBubble(i);
        }
        return;
    }
    m_activities.reserve(kRowCount);
    for (int i = 0; i < kRowCount; ++i) {
        m_activities.push_back({kRows[i].type, kRows[i].icon, badgeOf(i)});
    }
}

void CActivitiesPage::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The main frame shows its main view again on this event.
    CNotificationCenter::getInstance()->notify(NOTIFY_PAGE_CLOSED, nullptr);
    removeFromParentAndCleanup(true);
}

// ---- the list ----

void CActivitiesPage::_createTableView()
{
    // Creates the table once, and only when the placeholder is in the tree; the placeholder's
    // parent takes the table.
    if (m_pTableView != nullptr || m_pccbPosTable == nullptr || m_pccbPosTable->getParent() == nullptr) {
        return;
    }
    CCTableView* table = CCTableView::create(this, m_pccbPosTable->getContentSize());
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionVertical);
    table->setDelegate(this);
    // Turning the fill order refills the rows already made.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->setAnchorPoint(m_pccbPosTable->getAnchorPoint());
    table->setPosition(m_pccbPosTable->getPosition());
    m_pccbPosTable->getParent()->addChild(table);
    m_pTableView = table;
}

unsigned int CActivitiesPage::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_activities.size());
}

CCSize CActivitiesPage::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return CCSize(kCellWidth, kCellHeight);
}

// A reused cell is emptied and gets a fresh row built from the page layout each time. An index
// past the list, or a row that cannot be built, leaves the cell empty.
CCTableViewCell* CActivitiesPage::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    if (idx >= m_activities.size()) {
        return cell;
    }
    auto* row = dynamic_cast<CActivityContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_ACTIVITIES_CONTENT, nullptr, nullptr));
    if (row == nullptr) {
        return cell;
    }
    const ACTIVITYINFOR& info = m_activities[idx];
    row->setContent(info.icon);
    row->setBubbleVisible(info.bubble);
    // The row is centred across the area: for an area 600 wide and a row 500 wide, x is 50.
    const float areaWidth = m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize().width : kCellWidth;
    row->setPosition(CCPoint((areaWidth - row->getContentSize().width) / 2, 0));
    row->setTag(kRowTag);
    cell->addChild(row);
    return cell;
}

// Null when there is no table, or when the table holds no cell for that index right now.
CActivityContent* CActivitiesPage::rowAt(unsigned int index) const
{
    if (m_pTableView == nullptr) {
        return nullptr;
    }
    CCTableViewCell* cell = m_pTableView->cellAtIndex(index);
    return cell != nullptr ? dynamic_cast<CActivityContent*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void CActivitiesPage::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* cell)
{
    const unsigned int index = cell->getIdx();
    if (index < m_activities.size()) {
        _invokeActivity(m_activities[index].type);
    }
}

// Scales every child of the cell while it is pressed; unhighlighting sets them back to 1.
void CActivitiesPage::tableCellHighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(cell->getChildren(), child)
    {
        static_cast<CCNode*>(child)->setScale(kHighlightScale);
    }
}

void CActivitiesPage::tableCellUnhighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(cell->getChildren(), child)
    {
        static_cast<CCNode*>(child)->setScale(1.0f);
    }
}

void CActivitiesPage::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CActivitiesPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- panels ----

int CActivitiesPage::panelPageOf(ACTIVITY_TYPE type)
{
    switch (type) {
    case ACTIVITY_TYPE_PAY_IN_LIMIT_TIME:
        return CCB_ID_ACTIVITIES_LIMITED_REBATE;
    case ACTIVITY_TYPE_PAY_AWARD:
        return CCB_ID_ACTIVITIES_SUFFICIENT_INCENTIVES;
    case ACTIVITY_TYPE_GROWN_PLAN:
        return CCB_ID_ACTIVITIES_GROWTH_PLAN;
    case ACTIVITY_TYPE_VIP_PACKAGE:
        return CCB_ID_ACTIVITIES_VIP_PACKAGE;
    case ACTIVITY_TYPE_VIP:
        return CCB_ID_ACTIVITIES_VIP_WELFARE;
    case ACTIVITY_TYPE_FESTIVAL:
        return CCB_ID_ACTIVITY_FESTIVAL;
    case ACTIVITY_TYPE_MONTH_CARD:
        return CCB_ID_ACTIVITIES_MONTHLY_WELFARE;
    case ACTIVITY_TYPE_TURNTABLE:
        return CCB_ID_ACTIVITIES_TURNTABLE;
    case ACTIVITY_TYPE_EXTREME_CARD:
        return CCB_ID_ACTIVITIES_SUPREME_WELFARE;
    case ACTIVITY_TYPE_SIGN_CONTINOUSLY: // the main frame's own button opens it
        return 0;
    }
    return 0;
}

// The lucky wheel is open when the list holds kTurntableFestivalId; a festival is open when any id
// lies below it. With the list {3, kTurntableFestivalId} both are open; with a null list neither
// is.
bool CActivitiesPage::_isFestivalOpen(bool turntable) const
{
    const std::vector<int>* ids = CDataCenter::getInstance()->getPlayerDataCenter()->getFestivalList();
    if (ids == nullptr) {
        return false;
    }
    if (turntable) {
        return std::find(ids->begin(), ids->end(), kTurntableFestivalId) != ids->end();
    }
    return std::any_of(ids->begin(), ids->end(), [](int id) { return id < kTurntableFestivalId; });
}

// Falls back to a toast when the type has no page, the festival is closed, the page has no parent,
// or the built node is not an activity panel.
void CActivitiesPage::_invokeActivity(ACTIVITY_TYPE type)
{
    std::string message = "暂未开放，敬请期待！";
    int pageId = panelPageOf(type);
    if ((type == ACTIVITY_TYPE_FESTIVAL || type == ACTIVITY_TYPE_TURNTABLE) &&
        !_isFestivalOpen(type == ACTIVITY_TYPE_TURNTABLE)) {
        message = "活动时间未到，请关注游戏公告！";
        pageId = 0;
    }

    CCNode* parent = getParent();
    CCNode* node = nullptr;
    CActivityBase* panel = nullptr;
    if (pageId != 0 && parent != nullptr) {
        node = CCCBFactory::getInstance()->createCCB(static_cast<CCB_ID>(pageId), nullptr, nullptr);
        panel = dynamic_cast<CActivityBase*>(node);
    }
    if (panel == nullptr) {
        TSToast::showToast(message, kToastSeconds, kGreen);
        return;
    }
    // The panel reports its close to this page, which turns the list's touches back on.
    panel->setDelegate(this);
    // Same z-order, added later: drawn above the page and asked for touches first.
    parent->addChild(node, getZOrder());
    if (m_pTableView != nullptr) {
        m_pTableView->setTouchEnabled(false);
    }
    // Any reference to an earlier panel is dropped first, so the page holds only one.
    _releaseOpenPanel();
    node->retain();
    m_pOpenPanel = node;
}

// The type is not needed: only one panel is tracked at a time.
void CActivitiesPage::closeActivity(ACTIVITY_TYPE /*type*/)
{
    if (m_pTableView != nullptr) {
        m_pTableView->setTouchEnabled(true);
    }
    _releaseOpenPanel();
}

void CActivitiesPage::_releaseOpenPanel()
{
    if (m_pOpenPanel == nullptr) {
        // A panel that no longer names this page as its listener is left alone; only the reference
        // is dropped.
        return;
    }
    // The page may go (its close button, the slot emptied) while its panel stays up: the
    // panel must not call back into a freed page when it closes later.
    if (auto* panel = dynamic_cast<CActivityBase*>(m_pOpenPanel)) {
        if (panel->getDelegate() == this) {
            panel->setDelegate(nullptr);
        }
    }
    m_pOpenPanel->release();
    m_pOpenPanel = nullptr;
}

// ---- events ----

void CActivitiesPage::notifyEvent(NOTIFY_TYPE type, void* data)
{
    if (type != NOTIFY_ACTIVITY_BUBBLE) {
        return;
    }
    // The badge index travels as the pointer value itself.
    const intptr_t index = reinterpret_cast<intptr_t>(data);
    // Indices outside kRows are ignored.
    if (index >= 0 && index < kRowCount) {
        _refreshBubble(static_cast<int>(index));
    }
}

// Stores the badge in the row's data, so a cell built later reads it, and updates the row
// currently on screen.
void CActivitiesPage::_refreshBubble(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_activities.size()) {
        return;
    }
    const bool visible = badgeOf(index);
    m_activities[static_cast<size_t>(index)].bubble = visible;
    // A row off screen shows the flag when its cell is next built.
    if (CActivityContent* row = rowAt(static_cast<unsigned int>(index))) {
        row->setBubbleVisible(visible);
    }
}

// The page sends no requests, so it ignores any reply.
void CActivitiesPage::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

// ---- layout ----

SEL_MenuHandler CActivitiesPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivitiesPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CActivitiesPage::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CActivitiesPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // Binds the placeholder whose size, anchor point and position the list takes.
    return bindLayoutMember("CActivitiesPage", "posTable", pMemberVariableName, pNode, m_pccbPosTable);
}

void CActivitiesPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
