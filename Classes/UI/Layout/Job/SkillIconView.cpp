/*
 * Shows one job's skills as a horizontally scrolling row of item-view icons inside a node that the
 * caller supplies. initView copies the order map and the resource skill map, then builds the
 * table, which is added to that parent node; the table calls back into this object for the cell
 * count, the cell size and each cell. A cell maps its index to an order, the order to a base id,
 * and the base id to a skill, then creates a tagged icon for that skill. A tap on an icon first
 * tells the delegate and then pushes a COccupationSkillContent card for that skill onto the scene
 * manager.
 */
#include "Job/SkillIconView.h"

#include "CCBFactory.h"
#include "Job/COccupationSkillContent.h"
#include "SceneManager.h"

#include "Common/ResourceControl.h"

using namespace engine;
using namespace engine::extension;

SkillIconView* SkillIconView::create(CCNode* parent, int job, int point, std::map<int, int>& skillOrderMap,
                                     SkillIconViewDelegate* callback)
{
    // If init fails, the object is deleted at once and never autoreleased, so a null return leaves
    // nothing behind.
    auto* view = new SkillIconView();
    if (!view->initView(parent, job, point, skillOrderMap)) {
        delete view;
        return nullptr;
    }
    // Set after initView, so no delegate is in place while the first cells are built; only taps
    // use it.
    view->setCallback(callback);
    view->autorelease();
    return view;
}

bool SkillIconView::initView(CCNode* parent, int job, int point, std::map<int, int>& skillOrderMap)
{
    if (!CCLayer::init()) {
        return false;
    }
    m_parent = parent;
    m_job = job;
    m_point = point;
    // Assigning to the member copies the caller's map, so later changes there do not reach the
    // strip.
    m_orderMap = skillOrderMap;
    m_skillMap = CResourceControl::getInstance()->getResSkill()->getSkillMapList();
    // The number of cells equals the number of order entries, not the highest order.
    m_count = static_cast<int>(m_orderMap.size());
    if (m_parent != nullptr) {
        // Drops a strip left in the same parent by an earlier view, so building again does not
        // stack two tables.
        m_parent->removeChildByTag(kStripTag);
        _createSkillGridView();
    }
    return true;
}

void SkillIconView::_createSkillGridView()
{
    const CCSize size = m_parent->getContentSize();
    // A cell is 1/3.5 of the parent's width, so three and a half icons show at once. For example,
    // a 700x200 parent gives 200x180 cells, and the table is raised (200-180)/2 = 10 to centre
    // them.
    m_cellSize = CCSize(size.width / 3.5f, size.height * 0.9f);
    CCTableView* table = CCTableView::create(this, size);
    if (table == nullptr) {
        return;
    }
    table->setDirection(kCCScrollViewDirectionHorizontal);
    table->setPosition(CCPoint(0, (size.height - m_cellSize.height) / 2));
    table->setDelegate(this);
    table->setTag(kStripTag);
    table->setBounceable(true);
    table->setTouchPriority(kStripPriority);
    m_tableView = table;
    // The data is loaded only after the delegate and priority are set; the offset reset that
    // follows starts the strip at its first cell.
    table->reloadData();
    table->setContentOffset(CCPoint(0, 0), false);
    m_parent->addChild(table);
}

unsigned int SkillIconView::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(m_count);
}

CCSize SkillIconView::tableCellSizeForIndex(CCTableView* /*table*/, unsigned int /*idx*/)
{
    return m_cellSize;
}

CCSize SkillIconView::cellSizeForTable(CCTableView* /*table*/)
{
    // With no parent, the size is zero; this is the size of the whole table, unlike the per-cell
    // m_cellSize.
    return m_parent != nullptr ? m_parent->getContentSize() : CCSize(0, 0);
}

CCTableViewCell* emptyTableCell(CCTableView* table)
{
    // A recycled cell still holds its previous icon, so it is emptied before _initSkillGridCell
    // fills it.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildren();
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    return cell;
}

CCTableViewCell* SkillIconView::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    CCTableViewCell* cell = emptyTableCell(table);
    _initSkillGridCell(cell, idx);
    return cell;
}

// Orders count from 1; a gap in the orders leaves its cell empty.
void SkillIconView::_initSkillGridCell(CCTableViewCell* cell, unsigned int idx)
{
    // Indices count from 0 and orders from 1: index 0 shows order 1. A missing order falls back to
    // id 0, which goes through the same skill lookup.
    const auto order = m_orderMap.find(static_cast<int>(idx) + 1);
    const int baseId = order != m_orderMap.end() ? order->second : 0;
    const auto skill = m_skillMap.find(baseId);
    if (skill == m_skillMap.end()) {
        return;
    }
    auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (icon == nullptr) {
        return;
    }
    icon->setFrame(skill->second.picture.c_str());
    icon->setBorder(kIconBorder);
    icon->setName(skill->second.name.c_str());
    // The icon is grey while the points are below the skill's condition: 5 points against a
    // condition of 8 is grey, and 8 points is not.
    icon->setSkillGray(m_point < skill->second.condition);
    icon->setSkillIndex(baseId);
    // The icon is centred across the cell and set slightly above its middle height.
    icon->setPosition(CCPoint(m_cellSize.width / 2, m_cellSize.height * 0.55f));
    icon->setDelegate(this);
    icon->setLevelView(false);
    icon->setScale(kIconScale);
    icon->setTouchPriority(kIconPriority);
    icon->setTouchEventOwner(m_tableView);
    icon->setTag(kIconTag);
    cell->addChild(icon);
}

CItemView* SkillIconView::iconAt(unsigned int idx) const
{
    CCTableViewCell* cell = m_tableView != nullptr ? m_tableView->cellAtIndex(idx) : nullptr;
    return cell != nullptr ? dynamic_cast<CItemView*>(cell->getChildByTag(kIconTag)) : nullptr;
}

void SkillIconView::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* /*cell*/) {}

void SkillIconView::scrollViewDidScroll(CCScrollView* /*view*/) {}

void SkillIconView::scrollViewDidZoom(CCScrollView* /*view*/) {}

void SkillIconView::onClickItemViewCallBack(CItemView* item)
{
    // The delegate hears about every tap, even one whose item is null or whose skill id is unknown
    // and so opens no card.
    if (m_callback != nullptr) {
        m_callback->onSkillViewCallBack();
    }
    const auto skill = item != nullptr ? m_skillMap.find(item->getSkillIndex()) : m_skillMap.end();
    if (skill == m_skillMap.end()) {
        return;
    }
    auto* card =
        dynamic_cast<COccupationSkillContent*>(CCCBFactory::getInstance()->createCCB(CCB_ID_OCCUPATION_SKILL_CONTENT));
    if (card == nullptr) {
        return;
    }
    // The card gets the strip's job and points, so it judges the skill against the same point
    // count as the grey state.
    card->setInfo(m_job, skill->second, m_point);
    card->setPosition(CCPoint(kCardX, kCardY));
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_SKILL_DETAIL);
}
