/*
 * Implements the recycling list. Cell positions are running sums of the cell lengths. The table is
 * its own scroll-view delegate, so each scroll turns the visible window into a range of indices.
 * Cells outside that range go to a freed array for dequeueCell, and missing ones are asked of the
 * data source. Used cells sit in an id-sorted array plus an index set. Top-down fill flips y
 * against the container height both ways. Touches track one highlighted cell until a tap, a drag,
 * a second finger or a cancel.
 */
#include "GUI/CCScrollView/CCTableView.h"

#include "touch_dispatcher/CCTouch.h"

namespace engine {
namespace extension {

namespace {

CCTableViewCell* cellAt(CCArray* cells, unsigned int index)
{
    return static_cast<CCTableViewCell*>(cells->objectAtIndex(index));
}

CCArrayForObjectSorting* newCellArray()
{
    auto* cells = new CCArrayForObjectSorting();
    cells->init();
    return cells;
}

} // namespace

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    auto* table = new CCTableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    // Positions come before the content size, which reads their last entry. The old direction is
    // still None here, so this first pass also sets the starting offset.
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

CCTableView::~CCTableView()
{
    delete m_pIndices;
    if (m_pCellsUsed != nullptr) {
        m_pCellsUsed->release();
    }
    if (m_pCellsFreed != nullptr) {
        m_pCellsFreed->release();
    }
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container)) {
        return false;
    }
    // The arrays and the index set are made only once, so a second init keeps the cells it has.
    if (m_pCellsUsed == nullptr) {
        m_pCellsUsed = newCellArray();
        m_pCellsFreed = newCellArray();
        m_pIndices = new std::set<unsigned int>();
    }
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // This uses the base class's delegate slot, not this class's setDelegate, which holds the
    // table delegate. Scroll events therefore land in scrollViewDidScroll here, and _tellScrolled
    // passes them on.
    CCScrollView::setDelegate(this);
    return true;
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder fillOrder)
{
    if (m_eVordering == fillOrder) {
        return;
    }
    m_eVordering = fillOrder;
    if (m_pCellsUsed->count() > 0) {
        reloadData();
    }
}

void CCTableView::reloadData()
{
    // Forces _updateContentSize to reset the offset to the list's start.
    m_eOldDirection = kCCScrollViewDirectionNone;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pCellsUsed, pObj)
    {
        auto* cell = static_cast<CCTableViewCell*>(pObj);
        _tellWillRecycle(cell);
        // The cell goes into the freed array before it leaves the container, and that array keeps
        // it alive.
        m_pCellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == getContainer()) {
            getContainer()->removeChild(cell, true);
        }
    }
    m_pIndices->clear();
    m_pCellsUsed->release();
    m_pCellsUsed = newCellArray();

    _updateCellPositions();
    _updateContentSize();
    if (_cellCount() > 0) {
        scrollViewDidScroll(this);
    }
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    if (m_pIndices->find(idx) == m_pIndices->end()) {
        return nullptr;
    }
    return static_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(idx));
}

void CCTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == kInvalidIndex) {
        return;
    }
    const unsigned int countOfItems = _cellCount();
    // The empty case is checked first so that count - 1 cannot wrap around.
    if (countOfItems == 0 || idx > countOfItems - 1) {
        return;
    }
    CCTableViewCell* cell = cellAtIndex(idx);
    if (cell != nullptr) {
        // The old cell is recycled first, so the data source's dequeueCell may hand it straight
        // back.
        _moveCellOutOfSight(cell);
    }
    cell = _cellFromSource(idx);
    // A data source may have nothing for an index: that slot stays empty.
    if (cell == nullptr) {
        return;
    }
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

CCTableViewCell* CCTableView::dequeueCell()
{
    if (m_pCellsFreed->count() == 0) {
        return nullptr;
    }
    // Retained before removal so the array's release cannot free it; the autorelease then gives
    // the caller a cell that lives until the pool drains. Cells come out in the order they were
    // freed.
    CCTableViewCell* cell = cellAt(m_pCellsFreed, 0);
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

void CCTableView::_addCellIfNecessary(CCTableViewCell* cell)
{
    if (cell->getParent() != getContainer()) {
        getContainer()->addChild(cell);
    }
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices->insert(cell->getIdx());
}

void CCTableView::_updateContentSize()
{
    CCSize size(0, 0);
    const unsigned int cellsCount = _cellCount();
    // The last position entry is the total length: heights 40 and 60 give positions 0, 40, 100 and
    // a content height of 100. Without a position for every cell, the size is zero.
    if (cellsCount > 0 && m_vCellsPositions.size() > cellsCount) {
        const float maxPosition = m_vCellsPositions[cellsCount];
        if (getDirection() == kCCScrollViewDirectionHorizontal) {
            size = CCSize(maxPosition, m_tViewSize.height);
        } else {
            size = CCSize(m_tViewSize.width, maxPosition);
        }
    }
    setContentSize(size);
    // The offset resets only after a direction change or reloadData: horizontal lists go to 0,
    // others to the minimum container offset on y.
    if (m_eOldDirection != getDirection()) {
        if (getDirection() == kCCScrollViewDirectionHorizontal) {
            setContentOffset(CCPoint(0, 0));
        } else {
            setContentOffset(CCPoint(0, minContainerOffset().y));
        }
        m_eOldDirection = getDirection();
    }
}

unsigned int CCTableView::numberOfCells()
{
    return _cellCount();
}

CCRect CCTableView::cellRectAtIndex(unsigned int index)
{
    if (index >= _cellCount() || !_isPlaced(index)) {
        return CCRect();
    }
    const CCSize size = _cellSize(index);
    const CCPoint origin = _offsetFromIndex(index);
    return CCRect(origin.x, origin.y, size.width, size.height);
}

CCPoint CCTableView::__offsetFromIndex(unsigned int index)
{
    if (index >= m_vCellsPositions.size()) {
        return CCPoint(0, 0);
    }
    if (getDirection() == kCCScrollViewDirectionHorizontal) {
        return CCPoint(m_vCellsPositions[index], 0.0f);
    }
    return CCPoint(0.0f, m_vCellsPositions[index]);
}

CCPoint CCTableView::_offsetFromIndex(unsigned int index)
{
    CCPoint offset = __offsetFromIndex(index);
    if (m_eVordering == kCCTableViewFillTopDown) {
        const CCSize cellSize = _cellSize(index);
        // Top-down flips y: in a container 100 high, cell 0, 40 high and starting at 0, is placed
        // at y 60, so index 0 sits at the top.
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

int CCTableView::__indexFromOffset(CCPoint offset, unsigned int count)
{
    const int cellsCount = static_cast<int>(count);
    if (cellsCount <= 0 || m_vCellsPositions.size() < static_cast<size_t>(cellsCount) + 1) {
        return -1;
    }
    int low = 0;
    int high = cellsCount - 1;
    const float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    // Binary search over the spans [start, end]. Ends are inclusive, so a point on a border goes
    // to whichever neighbour is probed first. With positions 0, 40, 100, a search for 50 probes
    // cell 0, then finds cell 1.
    while (high >= low) {
        const int index = low + (high - low) / 2;
        const float cellStart = m_vCellsPositions[static_cast<size_t>(index)];
        const float cellEnd = m_vCellsPositions[static_cast<size_t>(index) + 1];
        if (search >= cellStart && search <= cellEnd) {
            return index;
        }
        if (search < cellStart) {
            high = index - 1;
        } else {
            low = index + 1;
        }
    }
    // A miss before the first cell (low still 0, e.g. -10) clamps to 0; a miss past the end gives
    // -1.
    return low <= 0 ? 0 : -1;
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset, unsigned int cellsCount)
{
    if (m_eVordering == kCCTableViewFillTopDown) {
        // Top-down turns y into a distance from the container top, the frame the positions are
        // measured in.
        offset.y = getContainer()->getContentSize().height - offset.y;
    }
    int index = __indexFromOffset(offset, cellsCount);
    if (index == -1) {
        return kInvalidIndex;
    }
    const int maxIdx = static_cast<int>(cellsCount) - 1;
    if (index < 0) {
        index = 0;
    }
    if (index > maxIdx) {
        return kInvalidIndex;
    }
    return static_cast<unsigned int>(index);
}

void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    _tellWillRecycle(cell);
    // Into the freed array first: its retain keeps the cell alive through the removals.
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices->erase(cell->getIdx());
    // Reset comes after the sorted array and the index set are updated, since both removals read
    // the cell's id or index.
    cell->reset();
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell, true);
    }
}

void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    cell->setAnchorPoint(CCPoint(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void CCTableView::_updateCellPositions()
{
    const unsigned int cellsCount = _cellCount();
    // There is one more entry than there are cells: entry i is where cell i starts, and the last
    // entry is where the list ends. An empty list keeps a single entry, so no cell counts as
    // placed.
    m_vCellsPositions.resize(static_cast<size_t>(cellsCount) + 1, 0.0f);
    if (cellsCount == 0) {
        return;
    }
    float currentPos = 0;
    for (unsigned int i = 0; i < cellsCount; ++i) {
        m_vCellsPositions[i] = currentPos;
        const CCSize cellSize = _cellSize(i);
        currentPos += getDirection() == kCCScrollViewDirectionHorizontal ? cellSize.width : cellSize.height;
    }
    m_vCellsPositions[cellsCount] = currentPos;
}

void CCTableView::scrollViewDidScroll(CCScrollView* /*view*/)
{
    const unsigned int uCountOfItems = _cellCount();
    if (uCountOfItems == 0) {
        return;
    }
    _tellScrolled();
    // Asked again: the delegate may have changed the data.
    const unsigned int cellsCount = _cellCount();
    const unsigned int maxIdx = uCountOfItems - 1;
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    const CCPoint contentOffset = getContentOffset();
    // At scale 1, the negated container position is the container point under the view's
    // lower-left corner.
    CCPoint offset(-contentOffset.x, -contentOffset.y);

    if (m_eVordering == kCCTableViewFillTopDown) {
        // View lengths are divided by the container scale to get container units. Top-down starts
        // from the view's top edge, which the flip in _indexFromOffset turns into the first
        // visible row.
        offset.y += m_tViewSize.height / scaleY;
    }
    unsigned int startIdx = _indexFromOffset(offset, cellsCount);
    if (startIdx == kInvalidIndex) {
        startIdx = uCountOfItems - 1;
    }

    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y -= m_tViewSize.height / scaleY;
    } else {
        // Moves to the far edge: down again for top-down, up for bottom-up. Bottom-up example:
        // positions 0, 40, 100, 160, a view 80 high and offset y -50 give start 1 (holding 50) and
        // end 2 (holding 130).
        offset.y += m_tViewSize.height / scaleY;
    }
    offset.x += m_tViewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset, cellsCount);
    if (endIdx == kInvalidIndex) {
        endIdx = uCountOfItems - 1;
    }

    // Because used cells are sorted by id, those before the range are trimmed from the front and
    // those after it from the back. Each loop stops at the first cell inside.
    while (m_pCellsUsed->count() > 0) {
        CCTableViewCell* cell = cellAt(m_pCellsUsed, 0);
        if (cell->getIdx() >= startIdx) {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    while (m_pCellsUsed->count() > 0) {
        auto* cell = static_cast<CCTableViewCell*>(m_pCellsUsed->lastObject());
        const unsigned int idx = cell->getIdx();
        if (!(idx <= maxIdx && idx > endIdx)) {
            break;
        }
        _moveCellOutOfSight(cell);
    }
    // Only indices not already shown are asked of the data source; when start is above end,
    // nothing is added.
    for (unsigned int i = startIdx; i <= endIdx; ++i) {
        if (m_pIndices->find(i) != m_pIndices->end()) {
            continue;
        }
        updateCellAtIndex(i);
    }
}

bool CCTableView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible()) {
        return false;
    }
    const bool touchResult = CCScrollView::ccTouchBegan(pTouch, pEvent);
    // Only a single finger can pick a cell, using the point in container space where the cell
    // offsets live. A second finger drops the highlight.
    if (m_pTouches->count() == 1) {
        const CCPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point, _cellCount());
        m_pTouchedCell = index == kInvalidIndex ? nullptr : cellAtIndex(index);
        _touchBeganAt(index);
        if (m_pTouchedCell != nullptr) {
            _tellHighlight(m_pTouchedCell);
        }
    } else if (m_pTouchedCell != nullptr) {
        _tellUnhighlight(m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void CCTableView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchMoved(pTouch, pEvent);
    // Once the drag passes the threshold, the highlight is dropped, so the release will not tap.
    if (m_pTouchedCell != nullptr && isTouchMoved()) {
        _tellUnhighlight(m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    _afterTouchBegan();
}

void CCTableView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible()) {
        return;
    }
    if (m_pTouchedCell != nullptr) {
        // The box origin is moved into world space to compare with the touch location. A release
        // outside the view ends without a tap.
        CCRect bb = boundingBox();
        if (m_pParent != nullptr) {
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        }
        if (bb.containsPoint(pTouch->getLocation())) {
            _tellTapped(m_pTouchedCell, pTouch);
        }
        m_pTouchedCell = nullptr;
    }
    _afterTouchBegan();
    CCScrollView::ccTouchEnded(pTouch, pEvent);
}

void CCTableView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchCancelled(pTouch, pEvent);
    if (m_pTouchedCell != nullptr) {
        _tellUnhighlight(m_pTouchedCell);
        m_pTouchedCell = nullptr;
    }
    _afterTouchBegan();
}

unsigned int CCTableView::_cellCount()
{
    return m_pDataSource != nullptr ? m_pDataSource->numberOfCellsInTableView(this) : 0;
}

CCSize CCTableView::_cellSize(unsigned int index)
{
    // Unlike _cellCount, these ask the data source with no null check, so one must be set before
    // any layout or scroll.
    return m_pDataSource->tableCellSizeForIndex(this, index);
}

CCTableViewCell* CCTableView::_cellFromSource(unsigned int index)
{
    return m_pDataSource->tableCellAtIndex(this, index);
}

void CCTableView::_tellWillRecycle(CCTableViewCell* cell)
{
    if (m_pTableViewDelegate != nullptr) {
        m_pTableViewDelegate->tableCellWillRecycle(this, cell);
    }
}

void CCTableView::_tellHighlight(CCTableViewCell* cell)
{
    if (m_pTableViewDelegate != nullptr) {
        m_pTableViewDelegate->tableCellHighlight(this, cell);
    }
}

void CCTableView::_tellUnhighlight(CCTableViewCell* cell)
{
    if (m_pTableViewDelegate != nullptr) {
        m_pTableViewDelegate->tableCellUnhighlight(this, cell);
    }
}

void CCTableView::_tellTapped(CCTableViewCell* cell, CCTouch* /*touch*/)
{
    if (m_pTableViewDelegate != nullptr) {
        m_pTableViewDelegate->tableCellUnhighlight(this, cell);
        m_pTableViewDelegate->tableCellTouched(this, cell);
    }
}

void CCTableView::_tellScrolled()
{
    if (m_pTableViewDelegate != nullptr) {
        // Forwards the scroll view's callback, which the table takes for itself, to the table
        // delegate.
        m_pTableViewDelegate->scrollViewDidScroll(this);
    }
}

} // namespace extension
} // namespace engine
