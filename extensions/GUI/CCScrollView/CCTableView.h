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
// must be ready before create, which already asks it for the count and sizes.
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
    // The data source's count (0 without one), and where cell `index` lies in the container as
    // the last reload placed it (an empty rectangle past the end).
    unsigned int numberOfCells();
    CCRect cellRectAtIndex(unsigned int index);
    unsigned int getFreedCellCount() const { return m_pCellsFreed->count(); }

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override { (void)view; }

    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

protected:
    int __indexFromOffset(CCPoint offset);
    unsigned int _indexFromOffset(CCPoint offset);
    CCPoint __offsetFromIndex(unsigned int index);
    CCPoint _offsetFromIndex(unsigned int index);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    void _updateContentSize();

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
