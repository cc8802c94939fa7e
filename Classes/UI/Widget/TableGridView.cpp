/*
 * A grid of cells built on the table view. It answers the table's placement, count, size and
 * notification hooks from a grid data source and delegate, mapping each linear index to a column
 * and a row. _updateCellPositions stores each cell's bottom-left corner plus a closing entry with
 * the whole grid's width and height. _updateContentSize, __offsetFromIndex and __indexFromOffset
 * all read those two vectors. A touch on a cell arms a one-shot long-press timer, which any move,
 * end or cancel disarms.
 */
#include "TableGridView.h"

#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

TableGridView* TableGridView::create(CCTableGridViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

TableGridView* TableGridView::create(CCTableGridViewDataSource* dataSource, CCSize size, CCNode* container)
{
    auto* grid = new TableGridView();
    // On failure the grid is deleted before any autorelease, and null is returned.
    if (!grid->initWithViewSize(size, container)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    grid->setDataSource(dataSource);
    // Unlike the table: no content size and no offset until the first reloadData.
    grid->_updateCellPositions();
    return grid;
}

unsigned int TableGridView::getNumberOfCellsX()
{
    return m_pGridDataSource != nullptr ? m_pGridDataSource->numberOfCellsXInGridView(this) : 0;
}

unsigned int TableGridView::getNumberOfCellsY()
{
    return m_pGridDataSource != nullptr ? m_pGridDataSource->numberOfCellsYInGridView(this) : 0;
}

unsigned int TableGridView::getNumberOfCells()
{
    return getNumberOfCellsX() * getNumberOfCellsY();
}

unsigned int TableGridView::getCellIdX(int index)
{
    // With no columns every index maps to 0. With 4 columns, index 10 is column 2 (10 % 4) and row
    // 2 (10 / 4).
    const unsigned int x = getNumberOfCellsX();
    return x == 0 ? 0 : static_cast<unsigned int>(index) % x;
}

unsigned int TableGridView::getCellIdY(int index)
{
    const unsigned int x = getNumberOfCellsX();
    return x == 0 ? 0 : static_cast<unsigned int>(index) / x;
}

unsigned int TableGridView::_cellCount()
{
    // The product is taken in 64 bits so that 70000 × 70000 cannot wrap below the cap. Past 65536
    // cells the table sees an empty grid.
    const unsigned long long count =
        static_cast<unsigned long long>(getNumberOfCellsX()) * static_cast<unsigned long long>(getNumberOfCellsY());
    if (count > kMaxCells) {
        return 0;
    }
    return static_cast<unsigned int>(count);
}

CCSize TableGridView::_cellSize(unsigned int index)
{
    return m_pGridDataSource->tableCellSizeForIndex(this, getCellIdX(static_cast<int>(index)),
                                                    getCellIdY(static_cast<int>(index)));
}

CCTableViewCell* TableGridView::_cellFromSource(unsigned int index)
{
    return m_pGridDataSource->tableCellAtIndex(this, getCellIdX(static_cast<int>(index)),
                                               getCellIdY(static_cast<int>(index)));
}

void TableGridView::_updateCellPositions()
{
    const unsigned long long asked =
        static_cast<unsigned long long>(getNumberOfCellsX()) * static_cast<unsigned long long>(getNumberOfCellsY());
    // When there are too many cells, the vectors keep their earlier contents and sizes.
    if (asked > kMaxCells) {
        CCLog("alloc is not enough\n");
        return;
    }
    const auto cellsCount = static_cast<unsigned int>(asked);
    // One slot per cell, plus the closing totals at index cellsCount.
    m_vColumnPositions.resize(static_cast<size_t>(cellsCount) + 1, 0.0f);
    m_vRowPositions.resize(static_cast<size_t>(cellsCount) + 1, 0.0f);
    if (cellsCount == 0) {
        return;
    }
    float widthSum = 0.0f;
    float heightSum = 0.0f;
    for (unsigned int i = 0; i < cellsCount; ++i) {
        const unsigned int x = getCellIdX(static_cast<int>(i));
        const unsigned int y = getCellIdY(static_cast<int>(i));
        const CCSize cellSize = m_pGridDataSource->tableCellSizeForIndex(this, x, y);
        // Every cell is placed by its own size: the grid assumes one size for all.
        m_vColumnPositions[i] = cellSize.width * static_cast<float>(x);
        m_vRowPositions[i] = cellSize.height * static_cast<float>(y);
        widthSum += cellSize.width;
        heightSum += cellSize.height;
    }
    // For X columns and Y rows of w × h cells the sums are X·Y·w and X·Y·h. Dividing by Y and X
    // gives the grid's width X·w and height Y·h, and cellsCount > 0 keeps both divisors nonzero.
    m_vColumnPositions[cellsCount] = widthSum / static_cast<float>(getNumberOfCellsY());
    m_vRowPositions[cellsCount] = heightSum / static_cast<float>(getNumberOfCellsX());
}

void TableGridView::_updateContentSize()
{
    CCSize size(0, 0);
    const unsigned int cellsCount = _cellCount();
    // The totals are read only when the closing entry exists; otherwise the content has zero size.
    if (cellsCount > 0 && m_vColumnPositions.size() > cellsCount && m_vRowPositions.size() > cellsCount) {
        size = CCSize(m_vColumnPositions[cellsCount], m_vRowPositions[cellsCount]);
    }
    setContentSize(size);
    // The offset resets to the minimum container offset only when the scroll direction has changed
    // since the last update.
    if (m_eOldDirection != getDirection()) {
        setContentOffset(minContainerOffset());
        m_eOldDirection = getDirection();
    }
}

CCPoint TableGridView::__offsetFromIndex(unsigned int index)
{
    // An index with no stored place, as after a refused count, falls back to the origin.
    if (index >= m_vColumnPositions.size() || index >= m_vRowPositions.size()) {
        return CCPoint(0, 0);
    }
    return CCPoint(m_vColumnPositions[index], m_vRowPositions[index]);
}

int TableGridView::__indexFromOffset(CCPoint offset, unsigned int cellsCount)
{
    if (cellsCount == 0 || m_vColumnPositions.size() <= cellsCount || m_vRowPositions.size() <= cellsCount) {
        return -1;
    }
    // The column count once for the walk, not twice a cell: this runs twice a scrolled frame.
    const unsigned int columns = getNumberOfCellsX();
    // A linear scan that asks the data source for each cell's size. The first cell whose rectangle
    // holds the offset wins, so a shared edge goes to the lower index.
    for (unsigned int i = 0; i < cellsCount; ++i) {
        const CCSize cellSize = m_pGridDataSource->tableCellSizeForIndex(this, i % columns, i / columns);
        const float left = m_vColumnPositions[i];
        const float bottom = m_vRowPositions[i];
        if (offset.x >= left && offset.x <= left + cellSize.width && offset.y >= bottom &&
            offset.y <= bottom + cellSize.height) {
            return static_cast<int>(i);
        }
    }
    // Empty space maps to an end of the grid, as the pages expect.
    const int containerHeight = static_cast<int>(getContainer()->getContentSize().height);
    // An offset above the container's height gives the last cell; anything else gives the first.
    return offset.y > static_cast<float>(containerHeight) ? static_cast<int>(cellsCount) - 1 : 0;
}

void TableGridView::_tellWillRecycle(CCTableViewCell* cell)
{
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellWillRecycle(this, cell);
    }
}

void TableGridView::_tellHighlight(CCTableViewCell* cell)
{
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellHighlight(this, cell);
    }
}

void TableGridView::_tellUnhighlight(CCTableViewCell* cell)
{
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellUnhighlight(this, cell);
    }
}

void TableGridView::_tellTapped(CCTableViewCell* cell, CCTouch* touch)
{
    if (m_pGridDelegate != nullptr) {
        // Stored before the delegate hears of the tap, so tableCellTouched can read
        // getLastTapPoint. With no delegate the point is not updated.
        m_tLastTapPoint = convertTouchToNodeSpace(touch);
        m_pGridDelegate->tableCellUnhighlight(this, cell);
        m_pGridDelegate->tableCellTouched(this, cell);
    }
}

void TableGridView::_tellScrolled()
{
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->scrollViewDidScroll(this);
    }
}

void TableGridView::_touchBeganAt(unsigned int index)
{
    // A touch on no cell arms no timer.
    if (index == kInvalidIndex) {
        return;
    }
    scheduleOnce(schedule_selector(TableGridView::_onLongPress), kLongPressSeconds);
    m_bLongPressArmed = true;
}

void TableGridView::_onLongPress(float /*dt*/)
{
    // Firing clears the flag, so a later move does not unschedule a timer already spent. The cell
    // passed is the table's touched cell, which may be null.
    if (!m_bLongPressArmed) {
        return;
    }
    m_bLongPressArmed = false;
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellTouchedLongPressed(this, m_pTouchedCell);
    }
}

// Any move, also one below the drag threshold, ends a pending long press; so do the end and the
// cancel of the touch.
void TableGridView::_afterTouchBegan()
{
    if (!m_bLongPressArmed) {
        return;
    }
    m_bLongPressArmed = false;
    unschedule(schedule_selector(TableGridView::_onLongPress));
}

} // namespace extension
} // namespace engine

engine::extension::CCTableViewCell* emptiedTableCell(engine::extension::CCTableView* table)
{
    // A recycled cell loses its children with cleanup, which stops their actions, before reuse.
    // With no table, or nothing to dequeue, a new autoreleased cell is made.
    engine::extension::CCTableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
        return cell;
    }
    cell = new engine::extension::CCTableViewCell();
    cell->autorelease();
    return cell;
}
