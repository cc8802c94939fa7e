#ifndef CLASSES_UI_WIDGET_TABLEGRIDVIEW_H
#define CLASSES_UI_WIDGET_TABLEGRIDVIEW_H

#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCSorting.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"

#include <set>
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
// and a long press (0.5 s) on a cell. Linear index = row × X + column. Data source and delegate
// are not owned and not retained.
class TableGridView : public CCScrollView, public CCScrollViewDelegate {
public:
    TableGridView() = default;
    ~TableGridView() override;

    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;
    // Grids hold a few hundred cells; a data source answering more is refused with a log line.
    static constexpr unsigned long long kMaxCells = 1u << 16;
    static constexpr float kLongPressSeconds = 0.5f;

    static TableGridView* create(CCTableGridViewDataSource* dataSource, CCSize size);
    static TableGridView* create(CCTableGridViewDataSource* dataSource, CCSize size, CCNode* container);

    bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

    CCTableGridViewDataSource* getDataSource() { return m_pDataSource; }
    void setDataSource(CCTableGridViewDataSource* source) { m_pDataSource = source; }
    CCTableGridViewDelegate* getDelegate() { return m_pGridDelegate; }
    void setDelegate(CCTableGridViewDelegate* pDelegate) { m_pGridDelegate = pDelegate; }

    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() const { return m_eVordering; }

    unsigned int getNumberOfCellsX();
    unsigned int getNumberOfCellsY();
    unsigned int getNumberOfCells();
    unsigned int getCellIdX(int index);
    unsigned int getCellIdY(int index);
    // Where the last tap that reached tableCellTouched was released, in the grid's space.
    CCPoint getLastTapPoint() const { return m_tLastTapPoint; }

    void updateCellAtIndex(unsigned int index);
    void reloadData();
    CCTableViewCell* dequeueCell();
    CCTableViewCell* cellAtIndex(unsigned int index);
    // Where cell `index` lies in the container as the last reload placed it (an empty
    // rectangle past the end).
    CCRect cellRectAtIndex(unsigned int index);
    unsigned int getUsedCellCount() const { return m_pCellsUsed->count(); }
    unsigned int getFreedCellCount() const { return m_pCellsFreed->count(); }

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override { (void)view; }

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    // The count, or 0 with a log line past kMaxCells.
    unsigned int checkedCellCount();
    int __indexFromOffset(CCPoint offset);
    unsigned int _indexFromOffset(CCPoint offset);
    CCPoint _offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    void _updateContentSize();
    void _onLongPress(float dt);
    void _unregisterLongPress();

    CCTableGridViewDelegate* m_pGridDelegate = nullptr;
    CCTableGridViewDataSource* m_pDataSource = nullptr;
    CCPoint m_tLastTapPoint;
    // Not retained.
    CCTableViewCell* m_pTouchedCell = nullptr;
    CCTableViewVerticalFillOrder m_eVordering = kCCTableViewFillBottomUp;
    std::set<unsigned int>* m_pIndices = nullptr;
    std::vector<float> m_vColumnPositions;
    std::vector<float> m_vRowPositions;
    CCArrayForObjectSorting* m_pCellsUsed = nullptr;
    CCArrayForObjectSorting* m_pCellsFreed = nullptr;
    CCScrollViewDirection m_eOldDirection = kCCScrollViewDirectionNone;
    bool m_bLongPressArmed = false;
};

} // namespace extension
} // namespace engine

#endif
