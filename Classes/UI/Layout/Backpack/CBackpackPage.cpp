/*
 * Shows the bag as two grids sharing one view area: equipment, filtered by the process-wide
 * g_FilterEquipInfo that the filter popup writes, and items. _categorizeEquip groups bag ids per
 * quality and per part. getFilterEquipCount and _filteredEquipId read those groups to size and
 * fill the equipment grid, and the data-source callbacks tell the grids apart by pointer. Sales
 * and bag expansion send requests whose replies return through doWithNetworkData. Equipment and
 * item change events rebuild the matching grid.
 */
#include "Backpack/CBackpackPage.h"

#include "Backpack/GoodsInfoPopUp.h"
#include "CCBFactory.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResVIP.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Equip.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// These are the replies and notifications subscribed in onEnter and withdrawn in onExit. Both
// calls use the same tables, so what is subscribed is always what is withdrawn.
const int kBackpackPageReplies[] = {CBackpackPage::kSellReply, CBackpackPage::kExpandReply};
const NOTIFY_TYPE kBackpackPageEvents[] = {NOTIFY_EQUIP_CHANGED, NOTIFY_PROPS_CHANGED};

const ccColor3B kBackpackPageGreen = {0, 255, 0};
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kWhite = {255, 255, 255};

const char* const kBackpackPageQualityTitles[] = {"白色装备", "绿色装备", "蓝色装备", "紫色装备", "橙色装备"};

EquipData* backpackPageEquipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

PropsData* propsStore()
{
    return CDataCenter::getInstance()->getPropsDataCenter();
}

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

const EQUIPMENT* equipRow(int baseId)
{
    return CResourceControl::getInstance()->getResEquipment()->getEquitment(baseId);
}

int rowsFor(int count, int columns)
{
    // Rounds up: 23 pieces in 5 columns give 4 + 1 = 5 rows, 20 give exactly 4, and 0 give 0. The
    // column count must not be zero.
    return count / columns + (count % columns != 0 ? 1 : 0);
}

CTextOverLapped* addLine(CTextOverLapped* texts, const std::string& text, const ccColor3B& colour)
{
    // Creates the overlapped text on first use, so callers can start a chain from nullptr. Each
    // call's result must be passed into the next call.
    if (texts == nullptr) {
        texts = CTextOverLapped::create();
    }
    texts->addText(text, colour);
    return texts;
}

} // namespace

// This filter is shared by every backpack page and outlives each one, so a reopened page shows the
// last choice. It starts as the whole bag.
std::pair<_FilterEquipType, int> CBackpackPage::g_FilterEquipInfo(FILTER_EQUIP_ALL, 0);

void CBackpackPage::setFilterEquipInfo(_FilterEquipType type, int value)
{
    g_FilterEquipInfo = std::make_pair(type, value);
}

CBackpackPage* CBackpackPage::create()
{
    return createLayoutNode<CBackpackPage>();
}

CBackpackPage::~CBackpackPage()
{
    releaseLayoutMember(m_pItemViewArea);
    releaseLayoutMember(m_pChildViewRootNode);
    releaseLayoutMember(m_pBackpackageCountLabel);
    releaseLayoutMember(m_pTabEquipBtn);
    releaseLayoutMember(m_pTabItemBtn);
    releaseLayoutMember(m_pTabhostEquipView);
    releaseLayoutMember(m_pTitleItemType);
}

// ---- life cycle ----

void CBackpackPage::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The page subscribes on every entry and withdraws on every exit, so a page that is off the
    // scene receives no replies or events.
    registerPageReplies(kBackpackPageReplies, this);
    registerPageEvents(kBackpackPageEvents, this);
    _onInit();
}

void CBackpackPage::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kBackpackPageReplies, this);
    withdrawPageEvents(kBackpackPageEvents, this);
    // Detaching from message boxes keeps a box that is still open from answering into a page that
    // has left.
    CMessageBox::detachDelegate(this);
}

void CBackpackPage::registerWithTouchDispatcher()
{
    // Passing false for swallowing lets the touch go on to other targeted handlers, such as the
    // grids and icons, even though the page claims it in ccTouchBegan.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

bool CBackpackPage::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

void CBackpackPage::ccTouchMoved(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CBackpackPage::ccTouchEnded(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/) {}

void CBackpackPage::_onInit()
{
    // The lists are rebuilt on every entry, because the bag may have changed while the page was
    // away.
    _categorizeEquip();
    // Entering again keeps the grids built the first time and reloads them.
    if (m_pEquipGridView == nullptr) {
        _createEquipGridView();
    } else {
        m_nFilterEquipCount = getFilterEquipCount();
        updateEquipCount();
        _reloadEquipGrid();
    }
    if (m_pItemGridView == nullptr) {
        _createItemGridView();
    } else {
        updateItemCount();
        m_pItemGridView->reloadData();
    }
}

// ---- lists and counts ----

void CBackpackPage::_categorizeEquip()
{
    // Both maps are cleared first, so repeated calls on entry and on each equipment change never
    // duplicate ids.
    m_mapQualityEquip.clear();
    m_mapPartEquip.clear();
    EquipData* store = backpackPageEquipStore();
    for (int i = 0; i < store->bag_size(); ++i) {
        const long long id = store->getByIndex_bag(i);
        const EquipInfo* piece = store->getByID(id);
        const EQUIPMENT* row = piece != nullptr ? equipRow(piece->baseid()) : nullptr;
        // A piece without a table row is in neither map. It counts under the whole-bag filter but
        // under no quality or part filter.
        if (row == nullptr) {
            continue;
        }
        m_mapQualityEquip[row->quality].push_back(id);
        m_mapPartEquip[row->part].push_back(id);
        // An artifact is listed twice, once under its own quality and once under kArtifactKey, so
        // the quality counts and the artifact count overlap.
        if (piece->godlyattrid() > 0) {
            m_mapQualityEquip[kArtifactKey].push_back(id);
        }
    }
}

int CBackpackPage::getFilterEquipCount() const
{
    const std::map<int, std::vector<long long>>* lists = nullptr;
    switch (g_FilterEquipInfo.first) {
    case FILTER_EQUIP_ALL:
        // The whole-bag filter counts from the store, not from the maps, so it includes the pieces
        // that _categorizeEquip skipped.
        return backpackPageEquipStore()->bag_size();
    case FILTER_EQUIP_QUALITY:
        lists = &m_mapQualityEquip;
        break;
    case FILTER_EQUIP_PART:
        lists = &m_mapPartEquip;
        break;
    default:
        return 0;
    }
    // A filter value with no list, such as a part the bag holds none of, gives a count of 0.
    auto found = lists->find(g_FilterEquipInfo.second);
    return found != lists->end() ? static_cast<int>(found->second.size()) : 0;
}

long long CBackpackPage::_filteredEquipId(int index) const
{
    const std::map<int, std::vector<long long>>* lists = nullptr;
    switch (g_FilterEquipInfo.first) {
    case FILTER_EQUIP_ALL:
        return backpackPageEquipStore()->getByIndex_bag(index);
    case FILTER_EQUIP_QUALITY:
        lists = &m_mapQualityEquip;
        break;
    case FILTER_EQUIP_PART:
        lists = &m_mapPartEquip;
        break;
    default:
        return -1;
    }
    auto found = lists->find(g_FilterEquipInfo.second);
    // An unknown key or an index outside the list gives -1 instead of reading past the vector.
    if (found == lists->end() || index < 0 || index >= static_cast<int>(found->second.size())) {
        return -1;
    }
    return found->second[static_cast<size_t>(index)];
}

void CBackpackPage::updateEquipCount()
{
    if (m_pBackpackageCountLabel != nullptr) {
        // The label shows the filtered count over the pocket size. A quality filter with 12 pieces
        // in a 50-slot bag reads "12/50", whatever the full bag holds.
        m_pBackpackageCountLabel->setString(
            FormatString("%d/%d", m_nFilterEquipCount, player()->getPocketSize()).c_str());
    }
    // The grid has rows only for the filtered pieces; it picks up these values on its next
    // reloadData.
    m_nEquipRows = rowsFor(m_nFilterEquipCount, kColumns);
    m_nEquipColumns = kColumns;
}

void CBackpackPage::updateItemCount()
{
    m_nItemCount = propsStore()->bag_size();
    m_nItemRows = rowsFor(m_nItemCount, kColumns);
    m_nItemColumns = kColumns;
}

void CBackpackPage::updateEquipGridViewTitle()
{
    if (m_pTitleItemType == nullptr) {
        return;
    }
    const int value = g_FilterEquipInfo.second;
    switch (g_FilterEquipInfo.first) {
    case FILTER_EQUIP_ALL:
        m_pTitleItemType->setString("所有装备");
        break;
    case FILTER_EQUIP_QUALITY:
        // Qualities 1 to 5 index the title table at value - 1, and the artifact key has its own
        // title. Any other value leaves the previous title in place.
        if (value >= 1 && value <= 5) {
            m_pTitleItemType->setString(kBackpackPageQualityTitles[value - 1]);
        } else if (value == kArtifactKey) {
            m_pTitleItemType->setString("神器");
        }
        break;
    case FILTER_EQUIP_PART:
        m_pTitleItemType->setString(CDataCenter::getInstance()->getChineseCenter()->equipName(value).c_str());
        break;
    default:
        break;
    }
}

// ---- grids ----

void CBackpackPage::_createGrid(TableGridView*& slot)
{
    const CCSize viewSize = m_pItemViewArea->getContentSize();
    if (auto* probe =
            dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr))) {
        // The cell width splits the view evenly across kColumns, and the height comes from a probe
        // icon's full size. If no probe can be made, m_cellSize keeps its earlier value.
        m_cellSize = CCSize(viewSize.width / kColumns, probe->getFullSize().height);
    }
    TableGridView* grid = TableGridView::create(this, viewSize);
    if (grid == nullptr) {
        return;
    }
    // The data source tells the grids apart by pointer: the member is set before the grid asks.
    slot = grid;
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setDelegate(this);
    // The grid is loaded before it is added to the view area; its counts come from the update
    // calls its creator made just before.
    grid->reloadData();
    m_pItemViewArea->addChild(grid);
}

void CBackpackPage::_createEquipGridView()
{
    if (m_pItemViewArea == nullptr) {
        return;
    }
    m_nFilterEquipCount = getFilterEquipCount();
    updateEquipCount();
    _createGrid(m_pEquipGridView);
    if (m_pEquipGridView != nullptr) {
        // m_nEquipReloads counts each load of the equipment grid, the first build included.
        ++m_nEquipReloads;
    }
}

void CBackpackPage::_createItemGridView()
{
    if (m_pItemViewArea == nullptr) {
        return;
    }
    updateItemCount();
    _createGrid(m_pItemGridView);
    if (m_pItemGridView != nullptr) {
        // The page opens on the equipment tab.
        m_pItemGridView->setVisible(false);
    }
}

void CBackpackPage::_reloadEquipGrid()
{
    if (m_pEquipGridView != nullptr) {
        m_pEquipGridView->reloadData();
        ++m_nEquipReloads;
    }
}

unsigned int CBackpackPage::numberOfCellsXInGridView(TableGridView* view)
{
    // An unknown grid gets zero cells in both directions.
    if (view == m_pEquipGridView) {
        return static_cast<unsigned int>(m_nEquipColumns);
    }
    return view == m_pItemGridView ? static_cast<unsigned int>(m_nItemColumns) : 0;
}

unsigned int CBackpackPage::numberOfCellsYInGridView(TableGridView* view)
{
    if (view == m_pEquipGridView) {
        return static_cast<unsigned int>(m_nEquipRows);
    }
    return view == m_pItemGridView ? static_cast<unsigned int>(m_nItemRows) : 0;
}

CCSize CBackpackPage::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return m_cellSize;
}

CCTableViewCell* CBackpackPage::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    // A reused cell still holds its icon, which _cellIcon finds by tag instead of adding another.
    CCTableViewCell* cell = view->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    if (view == m_pEquipGridView) {
        _initEquipGridCell(cell, static_cast<int>(x), static_cast<int>(y));
    } else if (view == m_pItemGridView) {
        _initItemGridCell(cell, static_cast<int>(x), static_cast<int>(y));
    }
    return cell;
}

void CBackpackPage::_placeIcon(CItemView* icon) const
{
    // The cell's full area fills the grid cell: the icon cell is placed by its centre, which is
    // its full area's centre.
    const CCSize full = icon->getFullSize();
    const CCPoint anchor = icon->getAnchorPointInPoints();
    // The icon's anchor lands at the cell centre shifted by the full area's offset. For a 100 x
    // 120 cell and an 80 x 80 full size, an anchor at (40, 40) gives a position of (50, 60). An
    // anchor at (0, 0) gives (10, 20), so the full area's centre still falls on (50, 60).
    icon->setPosition(
        CCPoint(m_cellSize.width / 2 + anchor.x - full.width / 2, m_cellSize.height / 2 + anchor.y - full.height / 2));
}

CItemView* CBackpackPage::_cellIcon(CCTableViewCell* cell)
{
    // Any child is taken to be the icon. A cell emptied by removeAllChildrenWithCleanup gets a
    // fresh icon.
    if (cell->getChildrenCount() > 0) {
        return dynamic_cast<CItemView*>(cell->getChildByTag(kCellIconTag));
    }
    auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
    if (icon != nullptr) {
        icon->setTag(kCellIconTag);
        cell->addChild(icon);
    }
    return icon;
}

void CBackpackPage::_initEquipGridCell(CCTableViewCell* cell, int x, int y)
{
    // Cells fill row by row: with 5 columns, cell (2, 3) is index 17. Cells past the filtered
    // count, in the last partial row, are emptied so a reused cell shows no stale icon.
    const int index = x + kColumns * y;
    if (index >= m_nFilterEquipCount) {
        cell->removeAllChildrenWithCleanup(true);
        return;
    }
    const long long equipId = _filteredEquipId(index);
    const EquipInfo* piece = backpackPageEquipStore()->getByID(equipId);
    const EQUIPMENT* row = piece != nullptr ? equipRow(piece->baseid()) : nullptr;
    if (row == nullptr) {
        // A piece missing from the store or from the table leaves the cell as it was.
        return;
    }
    CItemView* icon = _cellIcon(cell);
    if (icon == nullptr) {
        return;
    }
    icon->setFrame(row->icon.c_str());
    icon->setBorder(row->quality);
    // Each effect is set either on or off, because the icon may be reused from a cell that showed
    // another piece.
    if (piece->godlyattrid() != 0) {
        icon->setGodlyAction();
    } else {
        icon->setGodlyActionStop();
    }
    if (row->isSuit != 0) {
        icon->setSuitAction(row->isSuit);
    } else {
        icon->setSuitActionStop();
    }
    icon->setName(FormatString("Lv.%d", row->level).c_str());
    icon->setId(equipId);
    icon->setType(kEquipType);
    icon->setStrengthLevel(piece->strength());
    icon->setGemStone(piece->geminfos());
    _placeIcon(icon);
    icon->setDelegate(this);
    // The icon's touches belong to the equipment grid, and kIconTouchPriority sets when the icon
    // is served among the grid's handlers and the page's.
    icon->setTouchEventOwner(m_pEquipGridView);
    icon->setTouchPriority(kIconTouchPriority);
}

void CBackpackPage::_initItemGridCell(CCTableViewCell* cell, int x, int y)
{
    const int index = x + kColumns * y;
    if (index >= m_nItemCount) {
        cell->removeAllChildrenWithCleanup(true);
        return;
    }
    const PropsInfo* info = propsStore()->getByID(propsStore()->getByIndex_bag(index));
    const ITEM_INFOR* row =
        info != nullptr ? CResourceControl::getInstance()->getResItem()->getItem(info->propsid()) : nullptr;
    if (row == nullptr) {
        return;
    }
    CItemView* icon = _cellIcon(cell);
    if (icon == nullptr) {
        return;
    }
    icon->setFrame(row->picture.c_str());
    // A quality of 0 in the item table is drawn with the quality-1 border.
    icon->setBorder(row->quality != 0 ? row->quality : 1);
    if (row->type == CGoodsInfoPopUp::kGemKind) {
        // A gem is named from its level and gem type. A missing gem row shows level 0.
        const GEMSTONE* gem = CResourceControl::getInstance()->getResGemstone()->getGemStoneInfo(info->propsid());
        icon->setName(FormatString("%d级%s宝石", gem != nullptr ? gem->level : 0,
                                   CDataCenter::getInstance()->getChineseCenter()->gemType(row->childType).c_str())
                          .c_str());
    } else {
        icon->setName(row->name.c_str());
    }
    icon->setId(info->id());
    icon->setBaseId(row->id);
    icon->setLevelView(false);
    icon->setCountView(true);
    icon->setItemCount(info->count());
    icon->setType(kItemType);
    _placeIcon(icon);
    icon->setDelegate(this);
    icon->setTouchEventOwner(m_pItemGridView);
    icon->setTouchPriority(kIconTouchPriority);
}

CItemView* CBackpackPage::equipIconAt(unsigned int x, unsigned int y) const
{
    // Reads the cell at the same row-major index the data source used. It gives nullptr when the
    // grid holds no cell there or the cell has no icon.
    CCTableViewCell* cell = m_pEquipGridView != nullptr ? m_pEquipGridView->cellAtIndex(y * kColumns + x) : nullptr;
    return cell != nullptr ? dynamic_cast<CItemView*>(cell->getChildByTag(kCellIconTag)) : nullptr;
}

CItemView* CBackpackPage::itemIconAt(unsigned int x, unsigned int y) const
{
    CCTableViewCell* cell = m_pItemGridView != nullptr ? m_pItemGridView->cellAtIndex(y * kColumns + x) : nullptr;
    return cell != nullptr ? dynamic_cast<CItemView*>(cell->getChildByTag(kCellIconTag)) : nullptr;
}

// Taps reach the page through the icons.
void CBackpackPage::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
void CBackpackPage::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
void CBackpackPage::tableScrollViewDidScroll(TableGridView* /*view*/) {}
void CBackpackPage::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CBackpackPage::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- tabs and popups ----

void CBackpackPage::__updateTabHostBtnState(CCControlButton* sender)
{
    if (m_pTabEquipBtn != nullptr) {
        // The active tab's button is disabled so it cannot be tapped again, and the other button
        // is enabled.
        m_pTabEquipBtn->setEnabled(sender != m_pTabEquipBtn);
    }
    if (m_pTabItemBtn != nullptr) {
        m_pTabItemBtn->setEnabled(sender != m_pTabItemBtn);
    }
    const bool equip = sender != nullptr && sender == m_pTabEquipBtn;
    setVisibleIf(m_pTabhostEquipView, equip);
    setVisibleIf(m_pEquipGridView, equip);
    // A sender that is neither tab hides both grids and the equipment header view.
    setVisibleIf(m_pItemGridView, sender != nullptr && sender == m_pTabItemBtn);
}

void CBackpackPage::onEquipClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The title is recomputed from the stored filter, because showing the item tab overwrote it.
    updateEquipGridViewTitle();
    __updateTabHostBtnState(m_pTabEquipBtn);
}

void CBackpackPage::onItemClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pTitleItemType != nullptr) {
        m_pTitleItemType->setString("所有物品");
    }
    __updateTabHostBtnState(m_pTabItemBtn);
}

void CBackpackPage::_addChildPopup(CCNode* popup)
{
    if (m_pChildViewRootNode != nullptr) {
        // Popups are attached under the page's popup root. If that node is not bound, the popup is
        // never attached.
        m_pChildViewRootNode->addChild(popup);
    }
}

bool CBackpackPage::_inGridWindow(CItemView* view) const
{
    // The grid is chosen by the icon's type; any type other than kEquipType is checked against the
    // item grid.
    auto* grid = dynamic_cast<TableGridView*>(view->getType() == kEquipType ? m_pEquipGridView : m_pItemGridView);
    CCNode* border = view->getBorder();
    if (grid == nullptr || border == nullptr || border->getParent() == nullptr) {
        return false;
    }
    // The border's position is converted from its parent's space into world space, so it can be
    // tested against the grid's view rectangle.
    const CCPoint centre = border->getParent()->convertToWorldSpace(border->getPosition());
    return grid->getViewRect().containsPoint(centre);
}

void CBackpackPage::onClickItemViewCallBack(CItemView* view)
{
    // A row scrolled out of the grid's window is not shown: its icon takes no tap.
    if (view == nullptr || !_inGridWindow(view)) {
        return;
    }
    if (view->getType() == kEquipType) {
        const EquipInfo* piece = backpackPageEquipStore()->getByID(view->getId());
        if (piece == nullptr) {
            return;
        }
        auto* popup = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(CCCBFactory::getInstance()->createCCB(
            CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, const_cast<EquipInfo*>(piece), nullptr));
        if (popup != nullptr) {
            popup->setCallback(this);
            _addChildPopup(popup);
        }
    } else if (view->getType() == kItemType) {
        GOODS_INFO_POPUP record;
        record.baseId = view->getBaseId();
        record.id = view->getId();
        const PropsInfo* info = propsStore()->getByID(view->getId());
        // An id that is no longer stored gives a count of 0.
        record.count = info != nullptr ? info->count() : 0;
        CScenseManager::getInstance()->pushUI(CCB_ID_GOODS_INFO_POP_UP, ZORDER_INSCENSE_TIPS,
                                              SCENSE_NODE_TAG_GOODS_INFO, &record, nullptr);
    }
}

void CBackpackPage::onFilterSortClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    auto* popup = dynamic_cast<CBackpackEquipFilterPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_BACKPACK_EQUIP_FILTER_POP_UP, nullptr, nullptr));
    if (popup == nullptr) {
        return;
    }
    popup->setDelegate(this);
    NS_CBackpackEquipFilterPopUp::_ST_FILTER_EQUIP_TYPE_COUNT counts;
    // A key with no list counts as 0.
    auto lengthOf = [](const std::map<int, std::vector<long long>>& lists, int key) {
        auto found = lists.find(key);
        return found != lists.end() ? static_cast<int>(found->second.size()) : 0;
    };
    for (int part = 1; part <= CBackpackEquipFilterPopUp::kPartCount; ++part) {
        counts.partCount[part - 1] = lengthOf(m_mapPartEquip, part);
    }
    for (int quality = 1; quality <= CBackpackEquipFilterPopUp::kQualityCount; ++quality) {
        counts.qualityCount[quality - 1] = lengthOf(m_mapQualityEquip, quality);
    }
    counts.godCount = lengthOf(m_mapQualityEquip, kArtifactKey);
    // The whole-bag count is the store's size, the same figure FILTER_EQUIP_ALL shows on the page.
    counts.allCount = backpackPageEquipStore()->bag_size();
    popup->updateCategorizeEquipBtn(counts);
    _addChildPopup(popup);
}

void CBackpackPage::filterEquipCallBack()
{
    // Before the equipment grid exists there is nothing to refresh; _onInit reads the stored
    // filter when it builds the grid.
    if (m_pEquipGridView == nullptr) {
        return;
    }
    m_nFilterEquipCount = getFilterEquipCount();
    updateEquipCount();
    updateEquipGridViewTitle();
    _reloadEquipGrid();
}

void CBackpackPage::onBatchSell(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The cast selects the delegate base before the pointer becomes void*, so the popup's cast
    // back in importData lands on the right subobject.
    auto* delegate = static_cast<CBackpackBatchSellOutPopUpDelegate*>(this);
    if (CCNode* popup =
            CCCBFactory::getInstance()->createCCB(CCB_ID_BACKPACK_BATCH_SELL_OUT_POP_UP, delegate, nullptr)) {
        _addChildPopup(popup);
    }
}

// ---- expansion ----

void CBackpackPage::onExpandClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    const int vip = player()->getVipLevel();
    const int allowed = CResourceControl::getInstance()->getResVIP()->getBackpackExpansion(vip);
    // The server decides: the prompt opens also with nothing left.
    const int remaining = (allowed * kExpandStep + kBaseBagSize - player()->getPocketSize()) / kExpandStep;
    CMessageBox* box = CMessageBox::createMessageBox(
        "购买背包",
        FormatString("购买一次可以增加10个背包空间,需要花费100钻石,是否扩充背包？(您当前是VIP%d, 还可以扩充%d次)", vip,
                     remaining),
        3, this, false);
    if (box != nullptr) {
        // The id is stored only when a box was created, and onClickMessageBox compares answers
        // against it.
        m_lExpandDialogId = CDialog::getDialogId();
    }
}

void CBackpackPage::onClickMessageBox(unsigned long dialogId, int button)
{
    // Answers from any other box, any button but OK, and any answer before the first prompt (id 0)
    // are ignored.
    if (m_lExpandDialogId == 0 || dialogId != m_lExpandDialogId || button != CMessageBox::BUTTON_OK) {
        return;
    }
    BuyPocket request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kExpandRequest, &request, true, false);
}

void CBackpackPage::_processExpandRequest(const std::string& body)
{
    BuyPocketRet reply;
    // A damaged body or a result of 0 changes nothing. Otherwise the pocket grows locally by
    // kExpandStep and the count label is rewritten.
    if (parseBody(reply, body).status == BodyParse::Damaged || reply.result() == 0) {
        return;
    }
    player()->setPocketSize(player()->getPocketSize() + kExpandStep);
    updateEquipCount();
}

// ---- sales ----

void CBackpackPage::onSellById(long long equipId)
{
    m_mapSellEquip.clear();
    const EquipInfo* piece = backpackPageEquipStore()->getByID(equipId);
    const EQUIPMENT* row = piece != nullptr ? equipRow(piece->baseid()) : nullptr;
    if (row != nullptr) {
        // The map is keyed by id, so a piece named twice is priced once.
        m_mapSellEquip[equipId] = row->sellPrice;
    }
    // A single sale never shows the gem warning, so a flag left over from an earlier batch sale is
    // cleared.
    m_bBatchSellHasGem = false;
    _sellEquip();
}

void CBackpackPage::onSellEquipList(const std::list<long long>& equipIds, bool hasGem)
{
    m_bBatchSellHasGem = hasGem;
    m_mapSellEquip.clear();
    for (long long id : equipIds) {
        const EquipInfo* piece = backpackPageEquipStore()->getByID(id);
        const EQUIPMENT* row = piece != nullptr ? equipRow(piece->baseid()) : nullptr;
        // Ids with no store entry or no table row are dropped, so a list with nothing known
        // reaches _sellEquip empty.
        if (row != nullptr) {
            m_mapSellEquip[id] = row->sellPrice;
        }
    }
    _sellEquip();
}

void CBackpackPage::_sellEquip()
{
    if (m_mapSellEquip.empty()) {
        // With nothing to sell, the only output is the gem warning, and only when the batch left
        // pieces out for their gems.
        if (m_bBatchSellHasGem) {
            addLine(nullptr, kGemWarning, kWhite)->display(true);
        }
        return;
    }
    SellEquip request;
    // m_nSentPrice is summed only over the ids actually sent, and _processSellRequest reports that
    // sum. Prices of 100 and 200 plus a gem piece at 300 report 300.
    m_nSentPrice = 0;
    for (const auto& entry : m_mapSellEquip) {
        const EquipInfo* piece = backpackPageEquipStore()->getByID(entry.first);
        // Gem pieces are dropped again here, which also covers single sales from onSellById.
        if (piece != nullptr && hasInlaidGem(*piece)) {
            continue;
        }
        request.add_equipids(entry.first);
        m_nSentPrice += entry.second;
    }
    CNetworkCenter::getInstance()->send(kSellRequest, &request, true, false);
}

void CBackpackPage::_processSellRequest(const std::string& body)
{
    SellEquipRet reply;
    const bool read = parseBody(reply, body).status != BodyParse::Damaged;
    CTextOverLapped* texts = nullptr;
    // Success needs a readable body with result 1; anything else shows the failure line.
    if (read && reply.has_result() && reply.result() == 1) {
        // Only what was sent was sold: pieces left out for their gems are not counted.
        texts = addLine(texts, FormatString("成功卖出 %lld金币", m_nSentPrice), kBackpackPageGreen);
        if (reply.has_strengthitemcount() && reply.strengthitemcount() != 0) {
            texts = addLine(texts, FormatString("获得 %d强化精华", reply.strengthitemcount()), kBackpackPageGreen);
        }
    } else {
        texts = addLine(texts, "卖出失败", kRed);
    }
    if (m_bBatchSellHasGem) {
        texts = addLine(texts, kGemWarning, kWhite);
    }
    // texts is never null here, because each branch above adds at least one line.
    texts->display(true);
}

// Refine and strengthen callbacks from the equipment popup are accepted and ignored.
void CBackpackPage::onRefineById(long long /*equipId*/, std::map<int, int>& /*attrs*/) {}

void CBackpackPage::onStrengById(long long /*equipId*/, int /*maxValue*/, int /*minValue*/) {}

// ---- replies and events ----

void CBackpackPage::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kSellReply) {
        _processSellRequest(body);
    } else if (commandId == kExpandReply) {
        _processExpandRequest(body);
    }
}

void CBackpackPage::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_EQUIP_CHANGED) {
        // The lists are rebuilt before counting, because the count reads them; then the count and
        // rows are updated before the grid reloads. The title is left as it is.
        _categorizeEquip();
        m_nFilterEquipCount = getFilterEquipCount();
        updateEquipCount();
        _reloadEquipGrid();
    } else if (type == NOTIFY_PROPS_CHANGED) {
        // Item counts come straight from the store, so only the rows and the grid need refreshing.
        updateItemCount();
        if (m_pItemGridView != nullptr) {
            m_pItemGridView->reloadData();
        }
    }
}

// ---- layout ----

SEL_MenuHandler CBackpackPage::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBackpackPage::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onEquipClick", cccontrol_selector(CBackpackPage::onEquipClick)},
        {"onItemClick", cccontrol_selector(CBackpackPage::onItemClick)},
        {"onBatchSell", cccontrol_selector(CBackpackPage::onBatchSell)},
        {"onFilterSortClick", cccontrol_selector(CBackpackPage::onFilterSortClick)},
        {"onExpandClick", cccontrol_selector(CBackpackPage::onExpandClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CBackpackPage::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CBackpackPage::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBackpackPage";
    return bindLayoutMember(page, "item_parent_view", pMemberVariableName, pNode, m_pItemViewArea) ||
           bindLayoutMember(page, "layerView", pMemberVariableName, pNode, m_pChildViewRootNode) ||
           bindLayoutMember(page, "label_backpackage_count", pMemberVariableName, pNode, m_pBackpackageCountLabel) ||
           bindLayoutMember(page, "btn_tab_equip", pMemberVariableName, pNode, m_pTabEquipBtn) ||
           bindLayoutMember(page, "btn_tab_item", pMemberVariableName, pNode, m_pTabItemBtn) ||
           bindLayoutMember(page, "tabhost_equip_view", pMemberVariableName, pNode, m_pTabhostEquipView) ||
           bindLayoutMember(page, "title_item_type", pMemberVariableName, pNode, m_pTitleItemType);
}

void CBackpackPage::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pTabEquipBtn != nullptr) {
        // The page opens on the equipment tab, so that tab's button starts disabled, matching
        // __updateTabHostBtnState; _createItemGridView hides the item grid for the same reason.
        m_pTabEquipBtn->setEnabled(false);
    }
    updateEquipGridViewTitle();
}
