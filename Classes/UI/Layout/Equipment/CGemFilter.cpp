/*
 * Shows the player's owned gems in a five-column grid and reports the one tapped. onEnter fetches
 * the owned-gem id list, then builds or reloads a TableGridView. The grid's data-source methods
 * read the count, row count and cell size kept here, and each visible cell gets a CItemView filled
 * from the props entry and the item and gemstone tables. A tap on a gem icon passes that entry's
 * id to the callback and leaves the scene; a touch outside the background leaves without a pick.
 * The callback is not owned, so an opener that leaves first must clear it.
 */
#include "Equipment/CGemFilter.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Extra height added to each measured cell; kIconDrop lowers the icon inside that cell.
constexpr float kCellExtraHeight = 5.0f;
constexpr float kIconDrop = 5.0f;
// Passed to setType for every gem cell.
constexpr int kItemKindProp = 3;

} // namespace

CGemFilter* CGemFilter::create()
{
    return createLayoutNode<CGemFilter>();
}

CGemFilter::~CGemFilter()
{
    // Releases the layout members that were retained when bound.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pGemViewArea);
}

void CGemFilter::importData(void* data)
{
    if (data != nullptr) {
        // A null pointer keeps the previous map, which is empty at first; otherwise the pointed-to
        // map is copied, so the opener's map may change afterwards.
        m_socketMap = *static_cast<const std::map<int, int64_t>*>(data);
    }
}

// ---- life cycle ----

void CGemFilter::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Refetched on every entry, so a reopened chooser reflects gems gained or spent in the
    // meantime.
    m_gemIds = CDataCenter::getInstance()->getPropsDataCenter()->getGemList();
    _createGemGridView();
}

void CGemFilter::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CGemFilter::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGemFilter::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CGemFilter::_close()
{
    leaveScene(this);
}

void CGemFilter::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

// ---- the grid ----

void CGemFilter::_updateGemCount()
{
    m_gemCount = CDataCenter::getInstance()->getPropsDataCenter()->gem_size();
    // Rounds up: 12 gems give 2 full rows plus 1, so 3 rows; 10 gems give exactly 2; no gems give
    // 0.
    m_rows = m_gemCount / kColumns + (m_gemCount % kColumns != 0 ? 1 : 0);
}

void CGemFilter::_createGemGridView()
{
    if (m_pGemViewArea == nullptr) {
        return;
    }
    _updateGemCount();
    // A second entry keeps the existing grid and only reloads it with the new counts.
    if (m_pGrid != nullptr) {
        m_pGrid->reloadData();
        return;
    }
    const CCSize viewSize = m_pGemViewArea->getContentSize();
    // One cell built only to be measured; it goes nowhere.
    if (auto* sample = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
        // The width splits the area into five equal columns, and the height is the measured cell
        // plus 5. If no sample can be made, the size keeps its previous value, which is zero on
        // the first build.
        m_cellSize = CCSize(viewSize.width / kColumns, sample->getFullSize().height + kCellExtraHeight);
    }
    TableGridView* grid = TableGridView::create(this, viewSize);
    if (grid == nullptr) {
        return;
    }
    grid->setDirection(kCCScrollViewDirectionVertical);
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    // -238 is lower than the chooser's -237, so the grid sees touches before the outside-touch
    // check runs.
    grid->setTouchPriority(kGridPriority);
    grid->setDelegate(this);
    grid->reloadData();
    m_pGemViewArea->addChild(grid);
    m_pGrid = grid;
}

unsigned int CGemFilter::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return kColumns;
}

unsigned int CGemFilter::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    // The row count can include a partly filled last row; its empty places are cleared in
    // _initGemGridCell.
    return static_cast<unsigned int>(m_rows);
}

CCSize CGemFilter::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return m_cellSize;
}

CCTableViewCell* CGemFilter::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    // Reuses a cell that scrolled off screen when there is one, so that cell may still carry its
    // old icon.
    CCTableViewCell* cell = view->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    cell->setIdx(x);
    _initGemGridCell(cell, x, y);
    return cell;
}

void CGemFilter::_initGemGridCell(CCTableViewCell* cell, unsigned int x, unsigned int y)
{
    // Maps a grid place to a list index: (2, 3) gives 3 * 5 + 2 = 17. The value is widened before
    // multiplying so a large y cannot wrap.
    const unsigned long long n = static_cast<unsigned long long>(y) * kColumns + x;
    if (n >= static_cast<unsigned long long>(m_gemCount) || n >= m_gemIds.size()) {
        // Places past the gem count, or past the id list if it is shorter, are emptied so a reused
        // cell shows no stale icon.
        cell->removeAllChildrenWithCleanup(true);
        return;
    }
    const int64_t id = m_gemIds[n];
    const PropsInfo* props = CDataCenter::getInstance()->getPropsDataCenter()->getByID(id);
    CResourceControl* tables = CResourceControl::getInstance();
    const ITEM_INFOR* item = props != nullptr ? tables->getResItem()->getItem(props->propsid()) : nullptr;
    const GEMSTONE* gem = item != nullptr ? tables->getResGemstone()->getGemStoneInfo(props->propsid()) : nullptr;
    // Each lookup feeds the next one; a missing props entry, item row or gemstone row leaves the
    // cell as it came.
    if (gem == nullptr) {
        return;
    }
    CItemView* view = nullptr;
    // A reused cell already holds its CItemView under kGemCellTag; a fresh cell gets a new one
    // built and tagged.
    if (cell->getChildrenCount() > 0) {
        view = dynamic_cast<CItemView*>(cell->getChildByTag(kGemCellTag));
    } else {
        view = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (view != nullptr) {
            view->setTag(kGemCellTag);
            cell->addChild(view);
        }
    }
    if (view == nullptr) {
        return;
    }
    view->setFrame(item->picture.c_str());
    if (item->quality == 0) {
        // Items of quality 0 are given border 1.
        view->setBorder(1);
    }
    view->setName(FormatString("%d级%s宝石", gem->level,
                               CDataCenter::getInstance()->getChineseCenter()->gemType(item->childType).c_str())
                      .c_str());
    // The props entry id stored here is what a tap reports.
    view->setId(id);
    view->setLevelView(false);
    view->setCountView(true);
    view->setItemCount(props->count());
    view->setType(kItemKindProp);
    view->setTouchPriority(kGridPriority);
    // The cell is placed by its centre; the frame's offset counts from the full area's centre.
    const float frameOffset = view->getFullSizeOffsetPos().y - view->getFullSize().height / 2;
    // Example: a full height of 120 and a full-size offset y of 70 give frameOffset 10; with a
    // cell height of 125 the icon sits at y = 10 + 62.5 - 5 = 67.5.
    view->setPosition(CCPoint(m_cellSize.width / 2, frameOffset + m_cellSize.height / 2 - kIconDrop));
    view->setDelegate(this);
    view->setTouchEventOwner(m_pGrid);
}

CItemView* CGemFilter::gemCellAt(unsigned int x, unsigned int y) const
{
    if (m_pGrid == nullptr) {
        return nullptr;
    }
    // Uses the same index rule as _initGemGridCell. Returns null when no grid exists or that cell
    // is not currently built.
    CCTableViewCell* cell = m_pGrid->cellAtIndex(y * kColumns + x);
    return cell != nullptr ? dynamic_cast<CItemView*>(cell->getChildByTag(kGemCellTag)) : nullptr;
}

// Picks come through the item cells.
void CGemFilter::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CGemFilter::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CGemFilter::tableScrollViewDidScroll(TableGridView* /*view*/) {}

void CGemFilter::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CGemFilter::scrollViewDidZoom(CCScrollView* /*view*/) {}

void CGemFilter::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CGemFilter::onClickItemViewCallBack(CItemView* cell)
{
    // The opener may have left and cut itself off meanwhile.
    if (m_pCallback != nullptr) {
        // Reports the entry id that _initGemGridCell set on the cell.
        m_pCallback->onGemInsertValue(cell->getId());
    }
    // Closes whether or not any callback was told.
    _close();
}

// ---- layout ----

SEL_MenuHandler CGemFilter::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGemFilter::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CGemFilter::onClose)},
    };
    // Only onClose is bound, and only for this chooser.
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CGemFilter::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGemFilter::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGemFilter";
    // Stops at the first name that binds; other names and foreign targets return false.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "gemViewArea", pMemberVariableName, pNode, m_pGemViewArea);
}

bool CGemFilter::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                           CCBValue* /*pCCBValue*/)
{
    return false;
}

void CGemFilter::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Buttons one level down get the grid's priority, which is below the chooser's -237, so they
    // fire before the outside-touch check.
    setButtonPrioritiesBelow(this, 1, kGridPriority);
}
