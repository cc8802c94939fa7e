#include "TableGridView.h"

#include "platform/CCCommon.h"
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

TableGridView* TableGridView::create(CCTableGridViewDataSource* dataSource, CCSize size)
{
    return create(dataSource, size, nullptr);
}

TableGridView* TableGridView::create(CCTableGridViewDataSource* dataSource, CCSize size, CCNode* container)
{
    auto* grid = new TableGridView();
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

TableGridView::~TableGridView()
{
    delete m_pIndices;
    if (m_pCellsUsed != nullptr) {
        m_pCellsUsed->release();
    }
    if (m_pCellsFreed != nullptr) {
        m_pCellsFreed->release();
    }
}

bool TableGridView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container)) {
        return false;
    }
    if (m_pCellsUsed == nullptr) {
        m_pCellsUsed = newCellArray();
        m_pCellsFreed = newCellArray();
        m_pIndices = new std::set<unsigned int>();
    }
    m_eVordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    CCScrollView::setDelegate(this);
    return true;
}

void TableGridView::setVerticalFillOrder(CCTableViewVerticalFillOrder fillOrder)
{
    if (m_eVordering == fillOrder) {
        return;
    }
    m_eVordering = fillOrder;
    if (m_pCellsUsed->count() > 0) {
        reloadData();
    }
}

unsigned int TableGridView::getNumberOfCellsX()
{
    return m_pDataSource != nullptr ? m_pDataSource->numberOfCellsXInGridView(this) : 0;
}

unsigned int TableGridView::getNumberOfCellsY()
{
    return m_pDataSource != nullptr ? m_pDataSource->numberOfCellsYInGridView(this) : 0;
}

unsigned int TableGridView::getNumberOfCells()
{
    return getNumberOfCellsX() * getNumberOfCellsY();
}

unsigned int TableGridView::getCellIdX(int index)
{
    const unsigned int x = getNumberOfCellsX();
    return x == 0 ? 0 : static_cast<unsigned int>(index) % x;
}

unsigned int TableGridView::getCellIdY(int index)
{
    const unsigned int x = getNumberOfCellsX();
    return x == 0 ? 0 : static_cast<unsigned int>(index) / x;
}

unsigned int TableGridView::checkedCellCount()
{
    const unsigned long long count =
        static_cast<unsigned long long>(getNumberOfCellsX()) * static_cast<unsigned long long>(getNumberOfCellsY());
    if (count > kMaxCells) {
        return 0;
    }
    return static_cast<unsigned int>(count);
}

void TableGridView::_updateCellPositions()
{
    const unsigned long long asked =
        static_cast<unsigned long long>(getNumberOfCellsX()) * static_cast<unsigned long long>(getNumberOfCellsY());
    if (asked > kMaxCells) {
        CCLog("alloc is not enough\n");
        return;
    }
    const auto cellsCount = static_cast<unsigned int>(asked);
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
        const CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, x, y);
        // Every cell is placed by its own size: the grid assumes one size for all.
        m_vColumnPositions[i] = cellSize.width * static_cast<float>(x);
        m_vRowPositions[i] = cellSize.height * static_cast<float>(y);
        widthSum += cellSize.width;
        heightSum += cellSize.height;
    }
    m_vColumnPositions[cellsCount] = widthSum / static_cast<float>(getNumberOfCellsY());
    m_vRowPositions[cellsCount] = heightSum / static_cast<float>(getNumberOfCellsX());
}

void TableGridView::_updateContentSize()
{
    CCSize size(0, 0);
    const unsigned int cellsCount = checkedCellCount();
    if (cellsCount > 0 && m_vColumnPositions.size() > cellsCount && m_vRowPositions.size() > cellsCount) {
        size = CCSize(m_vColumnPositions[cellsCount], m_vRowPositions[cellsCount]);
    }
    setContentSize(size);
    if (m_eOldDirection != getDirection()) {
        setContentOffset(minContainerOffset());
        m_eOldDirection = getDirection();
    }
}

CCRect TableGridView::cellRectAtIndex(unsigned int index)
{
    if (m_pDataSource == nullptr || index >= checkedCellCount() || index >= m_vColumnPositions.size() ||
        index >= m_vRowPositions.size()) {
        return CCRect();
    }
    const CCSize size = m_pDataSource->tableCellSizeForIndex(this, getCellIdX(static_cast<int>(index)),
                                                             getCellIdY(static_cast<int>(index)));
    const CCPoint origin = _offsetFromIndex(index);
    return CCRect(origin.x, origin.y, size.width, size.height);
}

CCPoint TableGridView::_offsetFromIndex(unsigned int index)
{
    if (index >= m_vColumnPositions.size() || index >= m_vRowPositions.size()) {
        return CCPoint(0, 0);
    }
    CCPoint offset(m_vColumnPositions[index], m_vRowPositions[index]);
    if (m_eVordering == kCCTableViewFillTopDown) {
        const CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, getCellIdX(static_cast<int>(index)),
                                                                     getCellIdY(static_cast<int>(index)));
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

int TableGridView::__indexFromOffset(CCPoint offset)
{
    const unsigned int cellsCount = checkedCellCount();
    if (cellsCount == 0 || m_vColumnPositions.size() <= cellsCount || m_vRowPositions.size() <= cellsCount) {
        return -1;
    }
    for (unsigned int i = 0; i < cellsCount; ++i) {
        const CCSize cellSize = m_pDataSource->tableCellSizeForIndex(this, getCellIdX(static_cast<int>(i)),
                                                                     getCellIdY(static_cast<int>(i)));
        const float left = m_vColumnPositions[i];
        const float bottom = m_vRowPositions[i];
        if (offset.x >= left && offset.x <= left + cellSize.width && offset.y >= bottom &&
            offset.y <= bottom + cellSize.height) {
            return static_cast<int>(i);
        }
    }
    // Empty space maps to an end of the grid, as the pages expect.
    const int containerHeight = static_cast<int>(getContainer()->getContentSize().height);
    return offset.y > static_cast<float>(containerHeight) ? static_cast<int>(cellsCount) - 1 : 0;
}

unsigned int TableGridView::_indexFromOffset(CCPoint offset)
{
    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y = getContainer()->getContentSize().height - offset.y;
    }
    int index = __indexFromOffset(offset);
    if (index == -1) {
        return kInvalidIndex;
    }
    if (index < 0) {
        index = 0;
    }
    const int maxIdx = static_cast<int>(checkedCellCount()) - 1;
    if (index > maxIdx) {
        return kInvalidIndex;
    }
    return static_cast<unsigned int>(index);
}

CCTableViewCell* TableGridView::cellAtIndex(unsigned int index)
{
    if (m_pIndices->find(index) == m_pIndices->end()) {
        return nullptr;
    }
    return static_cast<CCTableViewCell*>(m_pCellsUsed->objectWithObjectID(index));
}

void TableGridView::updateCellAtIndex(unsigned int index)
{
    if (index == kInvalidIndex || m_pDataSource == nullptr) {
        return;
    }
    const unsigned int cellsCount = checkedCellCount();
    if (cellsCount == 0 || index > cellsCount - 1) {
        return;
    }
    CCTableViewCell* cell = cellAtIndex(index);
    if (cell != nullptr) {
        _moveCellOutOfSight(cell);
    }
    cell =
        m_pDataSource->tableCellAtIndex(this, getCellIdX(static_cast<int>(index)), getCellIdY(static_cast<int>(index)));
    if (cell == nullptr) {
        return;
    }
    _setIndexForCell(index, cell);
    _addCellIfNecessary(cell);
}

CCTableViewCell* TableGridView::dequeueCell()
{
    if (m_pCellsFreed->count() == 0) {
        return nullptr;
    }
    CCTableViewCell* cell = cellAt(m_pCellsFreed, 0);
    cell->retain();
    m_pCellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

void TableGridView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellWillRecycle(this, cell);
    }
    m_pCellsFreed->addObject(cell);
    m_pCellsUsed->removeSortedObject(cell);
    m_pIndices->erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell, true);
    }
}

void TableGridView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    cell->setAnchorPoint(CCPoint(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void TableGridView::_addCellIfNecessary(CCTableViewCell* cell)
{
    if (cell->getParent() != getContainer()) {
        getContainer()->addChild(cell);
    }
    m_pCellsUsed->insertSortedObject(cell);
    m_pIndices->insert(cell->getIdx());
}

void TableGridView::reloadData()
{
    m_eOldDirection = kCCScrollViewDirectionNone;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pCellsUsed, pObj)
    {
        auto* cell = static_cast<CCTableViewCell*>(pObj);
        if (CCScrollView::getDelegate() != nullptr && m_pGridDelegate != nullptr) {
            m_pGridDelegate->tableCellWillRecycle(this, cell);
        }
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
    if (getNumberOfCellsX() != 0 && getNumberOfCellsY() != 0) {
        scrollViewDidScroll(this);
    }
}

void TableGridView::scrollViewDidScroll(CCScrollView* /*view*/)
{
    const unsigned int cellsCount = checkedCellCount();
    if (cellsCount == 0) {
        return;
    }
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->scrollViewDidScroll(this);
    }
    const unsigned int maxIdx = cellsCount - 1;
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    const CCPoint contentOffset = getContentOffset();
    CCPoint offset(-contentOffset.x, -contentOffset.y);

    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y += m_tViewSize.height / scaleY;
    }
    unsigned int startIdx = _indexFromOffset(offset);
    if (startIdx == kInvalidIndex) {
        startIdx = cellsCount - 1;
    }

    if (m_eVordering == kCCTableViewFillTopDown) {
        offset.y -= m_tViewSize.height / scaleY;
    } else {
        offset.y += m_tViewSize.height / scaleY;
    }
    offset.x += m_tViewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == kInvalidIndex) {
        endIdx = cellsCount - 1;
    }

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
    for (unsigned int i = startIdx; i <= endIdx; ++i) {
        if (m_pIndices->find(i) != m_pIndices->end()) {
            continue;
        }
        updateCellAtIndex(i);
    }
}

bool TableGridView::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible()) {
        return false;
    }
    const bool touchResult = CCScrollView::ccTouchBegan(pTouch, pEvent);
    if (m_pTouches->count() == 1) {
        const CCPoint point = getContainer()->convertTouchToNodeSpace(pTouch);
        const unsigned int index = _indexFromOffset(point);
        if (index == kInvalidIndex) {
            m_pTouchedCell = nullptr;
        } else {
            m_pTouchedCell = cellAtIndex(index);
            scheduleOnce(schedule_selector(TableGridView::_onLongPress), kLongPressSeconds);
            m_bLongPressArmed = true;
        }
        if (m_pTouchedCell != nullptr && m_pGridDelegate != nullptr) {
            m_pGridDelegate->tableCellHighlight(this, m_pTouchedCell);
        }
    } else if (m_pTouchedCell != nullptr) {
        if (m_pGridDelegate != nullptr) {
            m_pGridDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    return touchResult;
}

void TableGridView::_onLongPress(float /*dt*/)
{
    if (!m_bLongPressArmed) {
        return;
    }
    m_bLongPressArmed = false;
    if (m_pGridDelegate != nullptr) {
        m_pGridDelegate->tableCellTouchedLongPressed(this, m_pTouchedCell);
    }
}

void TableGridView::_unregisterLongPress()
{
    if (!m_bLongPressArmed) {
        return;
    }
    m_bLongPressArmed = false;
    unschedule(schedule_selector(TableGridView::_onLongPress));
}

void TableGridView::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchMoved(pTouch, pEvent);
    if (m_pTouchedCell != nullptr && isTouchMoved()) {
        if (m_pGridDelegate != nullptr) {
            m_pGridDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    // Any move, also one below the drag threshold, ends a pending long press.
    _unregisterLongPress();
}

void TableGridView::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!isVisible()) {
        return;
    }
    if (m_pTouchedCell != nullptr) {
        CCRect bb = boundingBox();
        if (m_pParent != nullptr) {
            bb.origin = m_pParent->convertToWorldSpace(bb.origin);
        }
        if (bb.containsPoint(pTouch->getLocation()) && m_pGridDelegate != nullptr) {
            m_tLastTapPoint = convertTouchToNodeSpace(pTouch);
            m_pGridDelegate->tableCellUnhighlight(this, m_pTouchedCell);
            m_pGridDelegate->tableCellTouched(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    _unregisterLongPress();
    CCScrollView::ccTouchEnded(pTouch, pEvent);
}

void TableGridView::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CCScrollView::ccTouchCancelled(pTouch, pEvent);
    if (m_pTouchedCell != nullptr) {
        if (m_pGridDelegate != nullptr) {
            m_pGridDelegate->tableCellUnhighlight(this, m_pTouchedCell);
        }
        m_pTouchedCell = nullptr;
    }
    _unregisterLongPress();
}

} // namespace extension
} // namespace engine
