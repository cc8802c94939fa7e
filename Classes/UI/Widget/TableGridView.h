#ifndef CLASSES_UI_WIDGET_TABLEGRIDVIEW_H
#define CLASSES_UI_WIDGET_TABLEGRIDVIEW_H

#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"

#include <vector>

namespace engine {
namespace extension {

class TableGridView;

class CCTableGridViewDataSource {
public:
    virtual ~CCTableGridViewDataSource() = default;
    virtual CCSize tableCellSizeForIndex(TableGridView* view, unsigned int x, unsigned int y)
    {
        (void)x;
        (void)y;
        return cellSizeForTable(view);
    }
    // Ask dequeueCell first. Null leaves that place of the grid empty.
    virtual CCTableViewCell* tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y) = 0;
    virtual unsigned int numberOfCellsXInGridView(TableGridView* view) = 0;
    virtual unsigned int numberOfCellsYInGridView(TableGridView* view) = 0;
    virtual CCSize cellSizeForTable(TableGridView* view)
    {
        (void)view;
        return CCSize(0, 0);
    }
};

class CCTableGridViewDelegate : public CCScrollViewDelegate {
public:
    ~CCTableGridViewDelegate() override = default;
    virtual void tableCellTouched(TableGridView* view, CCTableViewCell* cell) = 0;
    // The cell may be null: a press on empty space that maps to no cell on screen.
    virtual void tableCellTouchedLongPressed(TableGridView* view, CCTableViewCell* cell) = 0;
    // Never sent by the grid itself.
    virtual void tableScrollViewDidScroll(TableGridView* view) = 0;
    virtual void tableCellHighlight(TableGridView* view, CCTableViewCell* cell)
    {
        (void)view;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableGridView* view, CCTableViewCell* cell)
    {
        (void)view;
        (void)cell;
    }
    virtual void tableCellWillRecycle(TableGridView* view, CCTableViewCell* cell)
    {
        (void)view;
        (void)cell;
    }
};

// X columns by Y rows of cells of one size over the scroll view, with the table view's recycling
// (its code: the grid answers the table's hooks from its own data source and delegate) and a
// long press (0.5 s) on a cell. Linear index = row × X + column. Data source and delegate are not
// owned and not retained.
class TableGridView : public CCTableView {
public:
    TableGridView() = default;

    // Grids hold a few hundred cells; a data source answering more is refused with a log line.
    static constexpr unsigned long long kMaxCells = 1u << 16;
    static constexpr float kLongPressSeconds = 0.5f;

    static TableGridView* create(CCTableGridViewDataSource* dataSource, CCSize size);
    static TableGridView* create(CCTableGridViewDataSource* dataSource, CCSize size, CCNode* container);

    CCTableGridViewDataSource* getDataSource() { return m_pGridDataSource; }
    void setDataSource(CCTableGridViewDataSource* source) { m_pGridDataSource = source; }
    CCTableGridViewDelegate* getDelegate() { return m_pGridDelegate; }
    void setDelegate(CCTableGridViewDelegate* pDelegate) { m_pGridDelegate = pDelegate; }

    unsigned int getNumberOfCellsX();
    unsigned int getNumberOfCellsY();
    unsigned int getNumberOfCells();
    unsigned int getCellIdX(int index);
    unsigned int getCellIdY(int index);
    // Where the last tap that reached tableCellTouched was released, in the grid's space.
    CCPoint getLastTapPoint() const { return m_tLastTapPoint; }

protected:
    int __indexFromOffset(CCPoint offset, unsigned int cellsCount) override;
    CCPoint __offsetFromIndex(unsigned int index) override;
    bool _isPlaced(unsigned int index) const override
    {
        return index < m_vColumnPositions.size() && index < m_vRowPositions.size();
    }
    void _updateCellPositions() override;
    void _updateContentSize() override;

    // The count, or 0 past kMaxCells.
    unsigned int _cellCount() override;
    CCSize _cellSize(unsigned int index) override;
    CCTableViewCell* _cellFromSource(unsigned int index) override;
    void _tellWillRecycle(CCTableViewCell* cell) override;
    void _tellHighlight(CCTableViewCell* cell) override;
    void _tellUnhighlight(CCTableViewCell* cell) override;
    void _tellTapped(CCTableViewCell* cell, CCTouch* touch) override;
    void _tellScrolled() override;
    void _touchBeganAt(unsigned int index) override;
    void _afterTouchBegan() override;

    void _onLongPress(float dt);

    CCTableGridViewDelegate* m_pGridDelegate = nullptr;
    CCTableGridViewDataSource* m_pGridDataSource = nullptr;
    CCPoint m_tLastTapPoint;
    std::vector<float> m_vColumnPositions;
    std::vector<float> m_vRowPositions;
    bool m_bLongPressArmed = false;
};

} // namespace extension
} // namespace engine

// The table's recycled cell emptied of its last row page, or a new one: every row is built anew.
engine::extension::CCTableViewCell* emptiedTableCell(engine::extension::CCTableView* table);

#endif
