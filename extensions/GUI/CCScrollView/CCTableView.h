#ifndef EXTENSIONS_GUI_CCSCROLLVIEW_CCTABLEVIEW_H
#define EXTENSIONS_GUI_CCSCROLLVIEW_CCTABLEVIEW_H

#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCSorting.h"
#include "GUI/CCScrollView/CCTableViewCell.h"

#include <set>
#include <vector>

namespace engine {
namespace extension {

class CCTableView;

using CCTableViewVerticalFillOrder = int;
// Index 0 at the top.
constexpr CCTableViewVerticalFillOrder kCCTableViewFillTopDown = 0;
// Index 0 at the bottom.
constexpr CCTableViewVerticalFillOrder kCCTableViewFillBottomUp = 1;

class CCTableViewDelegate : public CCScrollViewDelegate {
public:
    ~CCTableViewDelegate() override = default;
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
    {
        (void)table;
        (void)cell;
    }
};

class CCTableViewDataSource {
public:
    virtual ~CCTableViewDataSource() = default;
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx)
    {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual CCSize cellSizeForTable(CCTableView* table)
    {
        (void)table;
        return CCSize(0, 0);
    }
    // Ask dequeueCell first; make a new cell only when it answers null.
    virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

// A one-column (or one-row) list over the scroll view that makes only the cells on screen and
// recycles the others. Data source and delegate are not owned and not retained; the data source
// must be ready before create, which already asks it for the count and sizes. The game's grid
// view keeps its cells with this code: it answers the protected hooks from its own data source
// and delegate and lays its cells out in rows and columns.
class CCTableView : public CCScrollView, public CCScrollViewDelegate {
public:
    CCTableView() = default;
    ~CCTableView() override;

    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size);
    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container);

    bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

    CCTableViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
    void setDelegate(CCTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }

    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() const { return m_eVordering; }

    void updateCellAtIndex(unsigned int idx);
    // Recycles every cell, lays the list out again and returns it to its start.
    void reloadData();
    // The first recycled cell, autoreleased; null when none waits.
    CCTableViewCell* dequeueCell();
    CCTableViewCell* cellAtIndex(unsigned int idx);
    // Cells now on screen and waiting for reuse.
    unsigned int getUsedCellCount() const { return m_pCellsUsed->count(); }
    unsigned int getFreedCellCount() const { return m_pCellsFreed->count(); }
    // The cell count (a grid's too; 0 without a data source), and where cell `index` lies in the container as
    // the last reload placed it (an empty rectangle past the end or before a reload).
    unsigned int numberOfCells();
    CCRect cellRectAtIndex(unsigned int index);

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override { (void)view; }

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    // The index of the cell place at an offset of the container among `cellsCount` cells (fill
    // order applied by the caller), or -1 when none can be. The count is asked once per scroll.
    virtual int __indexFromOffset(CCPoint offset, unsigned int cellsCount);
    unsigned int _indexFromOffset(CCPoint offset, unsigned int cellsCount);
    virtual CCPoint __offsetFromIndex(unsigned int index);
    CCPoint _offsetFromIndex(unsigned int index);
    // Whether the last reload gave cell `index` a place.
    virtual bool _isPlaced(unsigned int index) const { return index + 1 < m_vCellsPositions.size(); }
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    virtual void _updateCellPositions();
    virtual void _updateContentSize();

    // What the cells come from and whom they are told to: the data source and the delegate.
    virtual unsigned int _cellCount();
    virtual CCSize _cellSize(unsigned int index);
    virtual CCTableViewCell* _cellFromSource(unsigned int index);
    virtual void _tellWillRecycle(CCTableViewCell* cell);
    virtual void _tellHighlight(CCTableViewCell* cell);
    virtual void _tellUnhighlight(CCTableViewCell* cell);
    // A cell tapped and released inside the view: unhighlighted, then touched.
    virtual void _tellTapped(CCTableViewCell* cell, CCTouch* touch);
    virtual void _tellScrolled();
    // A single touch began over a cell place (kInvalidIndex: over none).
    virtual void _touchBeganAt(unsigned int index) { (void)index; }
    // After the cell's own handling of each move, end and cancel of a touch.
    virtual void _afterTouchBegan() {}

    // Not retained.
    CCTableViewCell* m_pTouchedCell = nullptr;
    CCTableViewVerticalFillOrder m_eVordering = kCCTableViewFillBottomUp;
    std::set<unsigned int>* m_pIndices = nullptr;
    std::vector<float> m_vCellsPositions;
    CCArrayForObjectSorting* m_pCellsUsed = nullptr;
    CCArrayForObjectSorting* m_pCellsFreed = nullptr;
    CCTableViewDataSource* m_pDataSource = nullptr;
    CCTableViewDelegate* m_pTableViewDelegate = nullptr;
    CCScrollViewDirection m_eOldDirection = kCCScrollViewDirectionNone;
};

} // namespace extension
} // namespace engine

#endif
