/*
 * Records what table and grid views ask of their data sources and which touch events they report,
 * so tests can compare them as short comma-separated strings. Each source answers sizes from its
 * own settings, reuses dequeued cells or makes autoreleased ones, and returns null for indices
 * listed in nullCells. It counts both the requests and the new cells. visible asks the view about
 * each index, and touchEvents drops recycle events.
 */
#include "ListFixtures.h"

using namespace engine;
using namespace engine::extension;

namespace testsupport {

namespace {

std::string cellName(CCTableViewCell* cell)
{
    // A null cell shows as -1, so a touch reported without a cell still appears in the log.
    return cell == nullptr ? "-1" : std::to_string(cell->getIdx());
}

std::string joinTouchEvents(const std::vector<std::string>& events)
{
    std::vector<std::string> kept;
    for (const std::string& e : events) {
        // rfind at position 0 matches only a prefix, so this keeps every event that does not start
        // with "recycle:".
        if (e.rfind("recycle:", 0) != 0) {
            kept.push_back(e);
        }
    }
    return joinEvents(kept);
}

} // namespace

std::string joinEvents(const std::vector<std::string>& events)
{
    std::string out;
    for (const std::string& e : events) {
        // There is no comma before the first item: {"a","b"} gives "a,b", and an empty list gives
        // "".
        out += (out.empty() ? "" : ",") + e;
    }
    return out;
}

void ScrollRecorder::scrollViewDidScroll(CCScrollView* view)
{
    ++scrolls;
    // Each scroll keeps the offset at that moment, in order.
    offsets.push_back(view->getContentOffset());
}

void ScrollRecorder::scrollViewDidZoom(CCScrollView* /*view*/)
{
    ++zooms;
}

RecordingTableSource::RecordingTableSource(std::vector<float> cellLengths, float cellBreadth)
    : lengths(std::move(cellLengths)), breadth(cellBreadth)
{}

CCSize RecordingTableSource::tableCellSizeForIndex(CCTableView* table, unsigned int idx)
{
    // An index past the end of lengths gets length 0 rather than a read out of range.
    const float length = idx < lengths.size() ? lengths[idx] : 0.0f;
    // The length runs along the scroll direction: lengths {40, 60} and breadth 100 give 100 x 60
    // for index 1 when vertical, and 60 x 100 when horizontal.
    return table->getDirection() == kCCScrollViewDirectionHorizontal ? CCSize(length, breadth)
                                                                     : CCSize(breadth, length);
}

CCTableViewCell* RecordingTableSource::tableCellAtIndex(CCTableView* table, unsigned int idx)
{
    ++asked;
    // A listed index gets no cell, so tests can drive the view with a source that returns null;
    // asked has already been counted.
    if (nullCells.count(idx) != 0) {
        return nullptr;
    }
    // A cell from the view's reuse queue is reused; only a new cell counts in created, and
    // autorelease means it survives only if something retains it.
    CCTableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = new CCTableViewCell();
        cell->autorelease();
        ++created;
    }
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    return cell;
}

unsigned int RecordingTableSource::numberOfCellsInTableView(CCTableView* /*table*/)
{
    return static_cast<unsigned int>(lengths.size());
}

void RecordingTableSource::scrollViewDidScroll(CCScrollView* /*view*/) {}

void RecordingTableSource::scrollViewDidZoom(CCScrollView* /*view*/) {}

void RecordingTableSource::tableCellTouched(CCTableView* /*table*/, CCTableViewCell* cell)
{
    events.push_back("touched:" + cellName(cell));
}

void RecordingTableSource::tableCellHighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    events.push_back("highlight:" + cellName(cell));
}

void RecordingTableSource::tableCellUnhighlight(CCTableView* /*table*/, CCTableViewCell* cell)
{
    events.push_back("unhighlight:" + cellName(cell));
}

void RecordingTableSource::tableCellWillRecycle(CCTableView* /*table*/, CCTableViewCell* cell)
{
    events.push_back("recycle:" + cellName(cell));
    // Cells are also kept as pointers, so tests can check which cell objects were recycled, not
    // just their indices.
    recycled.push_back(cell);
}

std::string RecordingTableSource::visible(CCTableView* table)
{
    std::vector<std::string> shown;
    // The count comes from the table's own data source, which may be a different object from this
    // one.
    const unsigned int count = table->getDataSource()->numberOfCellsInTableView(table);
    for (unsigned int i = 0; i < count; ++i) {
        // An index whose cell the table does not currently hold gives null and is left out.
        if (table->cellAtIndex(i) != nullptr) {
            shown.push_back(std::to_string(i));
        }
    }
    return joinEvents(shown);
}

std::string RecordingTableSource::touchEvents() const
{
    return joinTouchEvents(events);
}

RecordingGridSource::RecordingGridSource(unsigned int x, unsigned int y, CCSize size) : columns(x), rows(y), cell(size)
{}

CCTableViewCell* RecordingGridSource::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    ++asked;
    // Grid cells are numbered row by row: with 3 columns, x 1 and y 2 is index 7.
    if (nullCells.count(y * columns + x) != 0) {
        return nullptr;
    }
    CCTableViewCell* made = view->dequeueCell();
    if (made == nullptr) {
        made = new CCTableViewCell();
        made->autorelease();
        ++created;
    }
    made->setContentSize(cell);
    return made;
}

unsigned int RecordingGridSource::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return columns;
}

unsigned int RecordingGridSource::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    return rows;
}

CCSize RecordingGridSource::cellSizeForTable(TableGridView* /*view*/)
{
    return cell;
}

void RecordingGridSource::scrollViewDidScroll(CCScrollView* /*view*/) {}

void RecordingGridSource::scrollViewDidZoom(CCScrollView* /*view*/) {}

void RecordingGridSource::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* touched)
{
    events.push_back("touched:" + cellName(touched));
}

void RecordingGridSource::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* touched)
{
    events.push_back("longpress:" + cellName(touched));
}

void RecordingGridSource::tableScrollViewDidScroll(TableGridView* /*view*/) {}

void RecordingGridSource::tableCellHighlight(TableGridView* /*view*/, CCTableViewCell* touched)
{
    events.push_back("highlight:" + cellName(touched));
}

void RecordingGridSource::tableCellUnhighlight(TableGridView* /*view*/, CCTableViewCell* touched)
{
    events.push_back("unhighlight:" + cellName(touched));
}

void RecordingGridSource::tableCellWillRecycle(TableGridView* /*view*/, CCTableViewCell* recycledCell)
{
    events.push_back("recycle:" + cellName(recycledCell));
}

std::string RecordingGridSource::visible(TableGridView* grid)
{
    std::string out;
    const unsigned int count = grid->getNumberOfCells();
    unsigned int i = 0;
    while (i < count) {
        // Hidden cells are skipped one by one until a shown cell starts a run.
        if (grid->cellAtIndex(i) == nullptr) {
            ++i;
            continue;
        }
        unsigned int last = i;
        while (last + 1 < count && grid->cellAtIndex(last + 1) != nullptr) {
            ++last;
        }
        // Runs of shown cells collapse into ranges: cells 0, 1, 2 and 5 give "0-2,5".
        out += (out.empty() ? "" : ",") + std::to_string(i) + (last == i ? "" : "-" + std::to_string(last));
        i = last + 1;
    }
    return out;
}

std::string RecordingGridSource::touchEvents() const
{
    return joinTouchEvents(events);
}

} // namespace testsupport
