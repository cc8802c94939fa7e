#ifndef TESTS_SUPPORT_UI_LISTFIXTURES_H
#define TESTS_SUPPORT_UI_LISTFIXTURES_H

#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "TableGridView.h"

#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Joins "a", "b" into "a,b".
std::string joinEvents(const std::vector<std::string>& events);

// Counts the reports of a plain scroll view.
class ScrollRecorder : public engine::extension::CCScrollViewDelegate {
public:
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;
    int scrolls = 0;
    int zooms = 0;
    std::vector<engine::CCPoint> offsets;
};

// A list of cells with the given lengths along the scroll axis (one width for all), made through
// dequeueCell, and every delegate call as "kind:index" ("highlight:0", "touched:0", "recycle:3").
class RecordingTableSource : public engine::extension::CCTableViewDataSource,
                             public engine::extension::CCTableViewDelegate {
public:
    explicit RecordingTableSource(std::vector<float> lengths, float breadth = 100.0f);

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;

    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellHighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellWillRecycle(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;

    // The indices of the cells in use, ascending, as "0,1".
    static std::string visible(engine::extension::CCTableView* table);
    // The events other than recycling.
    std::string touchEvents() const;

    std::vector<float> lengths;
    float breadth;
    // Indices whose cell the source refuses (answers null).
    std::set<unsigned int> nullCells;
    int created = 0;
    int asked = 0;
    std::vector<std::string> events;
    // Cells in the order they were recycled.
    std::vector<engine::extension::CCTableViewCell*> recycled;
};

// A grid of X by Y cells of one size, made through dequeueCell, with its delegate calls as
// "kind:index" (index -1 for a null cell).
class RecordingGridSource : public engine::extension::CCTableGridViewDataSource,
                            public engine::extension::CCTableGridViewDelegate {
public:
    RecordingGridSource(unsigned int columns, unsigned int rows, engine::CCSize cell);

    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    engine::CCSize cellSizeForTable(engine::extension::TableGridView* view) override;

    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void tableCellHighlight(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::TableGridView* view,
                              engine::extension::CCTableViewCell* cell) override;
    void tableCellWillRecycle(engine::extension::TableGridView* view,
                              engine::extension::CCTableViewCell* cell) override;

    // The indices in use as ranges: "0-14", "0-2,4-6".
    static std::string visible(engine::extension::TableGridView* grid);
    std::string touchEvents() const;

    unsigned int columns;
    unsigned int rows;
    engine::CCSize cell;
    std::set<unsigned int> nullCells;
    int created = 0;
    int asked = 0;
    std::vector<std::string> events;
};

} // namespace testsupport

#endif
