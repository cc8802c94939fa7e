/*
 * Runs the coupon draw's prize-list popup. Each entry reads the artifact and suit id lists for the
 * player's current level, then either reloads the two grids or, on the first entry, sizes a cell
 * from a sample item view and builds both grids inside the positioning node. The grids pull their
 * sizes and cells from this layer, and _listOf tells them apart by pointer, so a grid must sit in
 * its slot before its first reloadData. Tab buttons choose which grid and which suit-only buttons
 * show. Icons report taps back here to open the equipment card, and a touch outside the background
 * closes the popup.
 */
#include "Shop/CDrawList.h"

#include "Equipment/CEquipmentShow.h"
#include "LayoutMember.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResSuitAttr.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

CDrawList* CDrawList::create()
{
    return createLayoutNode<CDrawList>();
}

CDrawList::~CDrawList()
{
    // The grids are not released here; they are held as children of the positioning node.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbPosTable);
    releaseLayoutMember(m_pccbArtButton);
    releaseLayoutMember(m_pccbSuitButton);
    releaseLayoutMember(m_noEquipTip);
    releaseLayoutMember(m_pccbGotoChange);
    releaseLayoutMember(m_pccbGotoBuild);
}

void CDrawList::importData(void* /*data*/) {}

// ---- life cycle ----

void CDrawList::onEnter()
{
    CCLayer::onEnter();
    // Turning touch on goes through registerWithTouchDispatcher below, so the popup claims touches
    // at kTouchPriority.
    setTouchEnabled(true);
    // The lists follow the level of this entry, not later changes.
    const int level = CDataCenter::getInstance()->getPlayerDataCenter()->getLevel();
    const CResEquipment* equipment = CResourceControl::getInstance()->getResEquipment();
    m_artList = equipment->getArtEquipView(level);
    m_suitList = equipment->getSuitView(level);
    // Grids that already exist were built on an earlier entry: reloading them shows the fresh
    // lists without adding second copies.
    if (m_pArtGrid != nullptr || m_pSuitGrid != nullptr) {
        for (TableGridView* grid : {m_pArtGrid, m_pSuitGrid}) {
            if (grid != nullptr) {
                grid->reloadData();
            }
        }
    } else if (m_pccbPosTable != nullptr) {
        if (CItemView* sample = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            // Width splits the table across the columns, for example 480 wide gives 120 per cell.
            // Height is one item view's full height. If the sample can't be made, m_cellSize keeps
            // its default.
            m_cellSize = CCSize(m_pccbPosTable->getContentSize().width / kColumns, sample->getFullSize().height);
        }
        _createGrid(m_pArtGrid);
        _createGrid(m_pSuitGrid);
    }
    // Every entry opens on the artifact tab.
    _updateTabHostBtnState(m_pccbArtButton);
}

void CDrawList::onExit()
{
    CCLayer::onExit();
    // Undoes the targeted registration made in registerWithTouchDispatcher.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CDrawList::registerWithTouchDispatcher()
{
    // Swallowing keeps touches away from handlers at later priorities. The grids and buttons at
    // -230 still answer before this layer's -229.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CDrawList::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        // The dispatcher is still in this call when the popup leaves.
        retain();
        removeFromParentAndCleanup(true);
        autorelease();
    }
    // A touch inside the panel is claimed too, so nothing under the popup gets it.
    return true;
}

// ---- grids ----

void CDrawList::_createGrid(TableGridView*& slot)
{
    TableGridView* grid = TableGridView::create(this, m_pccbPosTable->getContentSize());
    if (grid == nullptr) {
        // The slot stays null, and _updateTabHostBtnState then leaves grid visibility alone.
        return;
    }
    // Known as this list's grid before it asks for its cells.
    slot = grid;
    grid->setDirection(kCCScrollViewDirectionVertical);
    // Row 0 is laid out at the top.
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setDelegate(this);
    grid->setTouchPriority(kGridPriority);
    grid->reloadData();
    m_pccbPosTable->addChild(grid);
}

const std::vector<int>* CDrawList::_listOf(TableGridView* view) const
{
    if (view == nullptr) {
        return nullptr;
    }
    if (view == m_pArtGrid) {
        return &m_artList;
    }
    return view == m_pSuitGrid ? &m_suitList : nullptr;
}

unsigned int CDrawList::numberOfCellsXInGridView(TableGridView* view)
{
    return _listOf(view) != nullptr ? kColumns : 0;
}

unsigned int CDrawList::numberOfCellsYInGridView(TableGridView* view)
{
    const std::vector<int>* list = _listOf(view);
    if (list == nullptr) {
        return 0;
    }
    // Ceiling division gives the row count: 9 ids make (9 + 3) / 4 = 3 rows, and an empty list
    // makes 0.
    return static_cast<unsigned int>((list->size() + kColumns - 1) / kColumns);
}

CCSize CDrawList::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return m_cellSize;
}

CCTableViewCell* CDrawList::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    CCTableViewCell* cell = view->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // Only the column is stored as the cell's index.
    cell->setIdx(x);
    const std::vector<int>* list = _listOf(view);
    // Row-major: row 2, column 1 gives 9. The product is taken in 64 bits so it can't wrap.
    const unsigned long long index = static_cast<unsigned long long>(y) * kColumns + x;
    // With 9 ids, row 2's columns 1 to 3 map to 9, 10 and 11, all past the end.
    if (list == nullptr || index >= list->size()) {
        // The empty places of the last row.
        cell->removeAllChildrenWithCleanup(true);
        return cell;
    }
    _initGridCell(cell, (*list)[static_cast<size_t>(index)], view == m_pSuitGrid);
    if (auto* icon = dynamic_cast<CItemView*>(cell->getChildByTag(kIconTag))) {
        icon->setTouchEventOwner(view);
    }
    return cell;
}

void CDrawList::_initGridCell(CCTableViewCell* cell, int baseId, bool suitGrid)
{
    const EQUIPMENT* record = CResourceControl::getInstance()->getResEquipment()->getEquitment(baseId);
    if (record == nullptr) {
        // An id missing from the table leaves a reused cell blank instead of showing an older
        // piece.
        cell->removeAllChildrenWithCleanup(true);
        return;
    }
    auto* icon = dynamic_cast<CItemView*>(cell->getChildByTag(kIconTag));
    // A new cell, or one emptied as a blank, gets a fresh icon once any leftovers are cleared.
    if (icon == nullptr) {
        cell->removeAllChildrenWithCleanup(true);
        icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (icon == nullptr) {
            return;
        }
        icon->setTag(kIconTag);
        cell->addChild(icon);
    }
    icon->setFrame(record->icon.c_str());
    icon->setBorder(record->quality);
    std::vector<REWARD_INFOR_D> godly = record->godlyAttr;
    if (!godly.empty()) {
        icon->setGodlyAction();
    } else {
        icon->setGodlyActionStop();
    }
    // The list goes on the icon either way: a reused icon must not keep the last piece's.
    icon->setEquipIsGod(godly);
    // A nonzero isSuit is the suit id, which also keys the suit-name lookup below.
    if (record->isSuit != 0) {
        icon->setSuitAction(record->isSuit);
    } else {
        icon->setSuitActionStop();
    }
    icon->setName(FormatString("Lv.%d", record->level).c_str());
    if (suitGrid) {
        if (const SUITATTRINFO* suit =
                CResourceControl::getInstance()->getResSuitAttr()->getSuitAttrInforById(record->isSuit)) {
            icon->setSuitName(suit->equipmentName.c_str());
        } else if (CCLabelTTF* name = icon->getSuitNameLabel()) {
            // A reused icon must not show the last piece's suit.
            name->setString("");
            name->setVisible(false);
        }
    }
    icon->setBaseId(record->id);
    icon->setStrengthLevel(0);
    // Type kEquipmentKind is what onClickItemViewCallBack checks before it opens a card.
    icon->setType(kEquipmentKind);
    icon->setTouchPriority(kIconPriority);
    // The icon's full area fills the cell (the cell is its full height): centred, nothing of it
    // is clipped by the grid.
    icon->setPosition(CCPoint(m_cellSize.width / 2, m_cellSize.height / 2));
    icon->setDelegate(this);
}

CItemView* CDrawList::iconAt(TableGridView* grid, unsigned int index) const
{
    // A cell the grid isn't holding at that index yields null.
    CCTableViewCell* cell = grid != nullptr ? grid->cellAtIndex(index) : nullptr;
    return cell != nullptr ? dynamic_cast<CItemView*>(cell->getChildByTag(kIconTag)) : nullptr;
}

// The icons take their own taps.
void CDrawList::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CDrawList::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CDrawList::tableScrollViewDidScroll(TableGridView* /*view*/) {}

void CDrawList::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CDrawList::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- tabs ----

void CDrawList::_updateTabHostBtnState(CCControlButton* pressed)
{
    // The selected tab's button shows disabled.
    if (m_pccbArtButton != nullptr) {
        m_pccbArtButton->setEnabled(pressed != m_pccbArtButton);
    }
    if (m_pccbSuitButton != nullptr) {
        m_pccbSuitButton->setEnabled(pressed != m_pccbSuitButton);
    }
    // A null press, such as a sender that isn't a button, selects the artifact tab and leaves both
    // tab buttons enabled.
    const bool suitTab = pressed != nullptr && pressed == m_pccbSuitButton;
    setVisibleIf(m_pccbGotoChange, suitTab);
    setVisibleIf(m_pccbGotoBuild, suitTab);
    // Before both grids exist, only the buttons are updated.
    if (m_pArtGrid == nullptr || m_pSuitGrid == nullptr) {
        return;
    }
    m_pArtGrid->setVisible(!suitTab);
    m_pSuitGrid->setVisible(suitTab);
    // The tip appears only on the suit tab, and only when its list is empty.
    setVisibleIf(m_noEquipTip, suitTab && m_suitList.empty());
}

void CDrawList::_onDrawClick(CCObject* sender, unsigned int /*event*/)
{
    // A sender that isn't a control button casts to null, which shows the artifact tab.
    _updateTabHostBtnState(dynamic_cast<CCControlButton*>(sender));
}

// ---- buttons ----

void CDrawList::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Removal here is not wrapped in retain and autorelease as in ccTouchBegan.
    removeFromParentAndCleanup(true);
}

void CDrawList::_onGotoChange(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Opens the honor exchange popup above this one.
    CScenseManager::getInstance()->pushUI(CCB_ID_HONOR_EXCHANGE_POPUP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CDrawList::_onGotoBuild(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The value travels as the pointer itself: 1 turns the refine tutorial's prompt off.
    CScenseManager::getInstance()->pushUIById(CCB_ID_BUILDING_EQUIP_POP_UP,
                                              reinterpret_cast<void*>(static_cast<intptr_t>(kForgingData)));
}

void CDrawList::onClickItemViewCallBack(CItemView* cell)
{
    // Icons of any other type, and null, open nothing.
    if (cell == nullptr || cell->getType() != kEquipmentKind) {
        return;
    }
    // The base id travels as the pointer's value.
    auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(cell->getBaseId())), nullptr));
    if (card == nullptr) {
        return;
    }
    std::vector<REWARD_INFOR_D>& godly = cell->getEquipIsGod();
    // The card gets both a flag for a non-empty godly list and the list itself.
    card->setEquipShowIsGod(!godly.empty(), godly);
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

// ---- layout ----

SEL_MenuHandler CDrawList::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CDrawList::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Handlers are given out only when this layer is the target.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CDrawList::_onClickClose)},
        {"onDrawClick", cccontrol_selector(CDrawList::_onDrawClick)},
        {"onGotoChange", cccontrol_selector(CDrawList::_onGotoChange)},
        {"onGotoBuild", cccontrol_selector(CDrawList::_onGotoBuild)},
    };
    // A layout handler name reaches a method only through this table.
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CDrawList::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CDrawList";
    const char* name = pMemberVariableName;
    // The chain stops at the first layout name that binds. A name outside the list returns false.
    return bindLayoutMember(page, "background", name, pNode, m_pBackGround) ||
           bindLayoutMember(page, "posTable", name, pNode, m_pccbPosTable) ||
           bindLayoutMember(page, "artButton", name, pNode, m_pccbArtButton) ||
           bindLayoutMember(page, "suitButton", name, pNode, m_pccbSuitButton) ||
           bindLayoutMember(page, "noEquipTip", name, pNode, m_noEquipTip) ||
           bindLayoutMember(page, "btn_gotoChange", name, pNode, m_pccbGotoChange) ||
           bindLayoutMember(page, "btn_gotoBuild", name, pNode, m_pccbGotoBuild);
}

void CDrawList::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The buttons answer before the popup's own catch-all handler.
    CCObject* child = nullptr;
    // Only direct children are walked, so a button nested deeper keeps its own priority.
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
