/*
 * Exercises the table view, its id-sorted cell array and the grid view, through the recording data
 * sources from the list fixtures. Each fixture helper sets the view's position, top-down fill and
 * the source as delegate, reloads, puts the view in a scene and draws one frame. Tests then check
 * content sizes, offsets, visible indices, cell positions and the order cells are recycled and
 * handed out. They also check the highlight, touch and long-press events that the sources record
 * from injected touches and pumped frames.
 */
#include "FramePump.h"
#include "ListFixtures.h"
#include "TouchInjector.h"
#include "UiGLTest.h"

#include "GUI/CCScrollView/CCSorting.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "TableGridView.h"
#include "cocoa/CCAutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Length of one pumped frame in seconds: 90 frames cover 1.5 s, and pumpFor(0.6f) steps in frames
// of this length.
constexpr float kTableViewFrame = 1.0f / 60.0f;

class TableViewTest : public UiGLTest {
protected:
    // The table at (100, 100) in a running scene, fill order 0 as the pages set it, reloaded.
    CCTableView* placedTable(RecordingTableSource& source, CCSize size)
    {
        CCScene* scene = CCScene::create();
        CCTableView* table = CCTableView::create(&source, size);
        table->setPosition(CCPoint(100, 100));
        // The fill order is set before reloadData, so the first layout already places index 0 at
        // the top.
        table->setVerticalFillOrder(kCCTableViewFillTopDown);
        // The same source serves as delegate, so recycling and touch events are recorded next to
        // its data requests.
        table->setDelegate(&source);
        table->reloadData();
        scene->addChild(table);
        // One frame is drawn with the table in the scene before the test inspects it.
        drawFrame(scene);
        return table;
    }
};

TEST_F(TableViewTest, FortySixtyEightyInAHundredPointView)
{
    RecordingTableSource source({40, 60, 80});
    CCTableView* table = placedTable(source, CCSize(100, 100));
    // 40 + 60 + 80 = 180.
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 180.0f);
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 0.0f);
    // 100 - 180 = -80 shows the top of the list. The window then covers container y 80..180, which
    // holds cell 0 (140..180) and cell 1 (80..140).
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -80.0f);
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1");
    // Index 0 at the top of the container.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPosition().y, 140.0f);
    EXPECT_FLOAT_EQ(table->cellAtIndex(1)->getPosition().y, 80.0f);

    table->setContentOffset(CCPoint(0, 0));
    // At offset 0 the window covers 0..100, which holds cell 2 (0..80) and cell 1 (80..140). Cell
    // 0 has left it.
    EXPECT_EQ(RecordingTableSource::visible(table), "1,2");
    EXPECT_FLOAT_EQ(table->cellAtIndex(2)->getPosition().y, 0.0f);
    // Only two cells were ever made, because cell 0's cell was recycled and reused for index 2.
    EXPECT_EQ(source.created, 2);
}

TEST_F(TableViewTest, InitialStateBeforeAnyReload)
{
    RecordingTableSource source({30, 30});
    CCTableView* table = CCTableView::create(&source, CCSize(100, 100));
    // The defaults before any setter are bottom-up fill and vertical scrolling.
    EXPECT_EQ(table->getVerticalFillOrder(), kCCTableViewFillBottomUp);
    EXPECT_EQ(table->getDirection(), kCCScrollViewDirectionVertical);
    // create already laid the list out and showed its top.
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 60.0f);
    // 100 - 60 = 40, a positive offset that puts the short list's top at the view's top.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 40.0f);
    // Setting that offset told the table itself, which filled the view (index 0 at the bottom).
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1");
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPosition().y, 0.0f);
    CCTableViewCell cell;
    cell.setIdx(4);
    // reset drops the index 4, leaving the all-ones value.
    cell.reset();
    EXPECT_EQ(cell.getIdx(), 0xFFFFFFFFu);
}

TEST_F(TableViewTest, RecyclesFirstInFirstOutAndCreatesNoMoreThanFit)
{
    RecordingTableSource source(std::vector<float>(20, 50.0f));
    // Twenty 50-point cells make a 1000-point container. The top offset of -900 shows container y
    // 900..1000.
    CCTableView* table = placedTable(source, CCSize(100, 100));
    // A border between two cells belongs to the upper one: exactly two cells fill the view.
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1");
    // Scrolls to the bottom in 10-point steps, so cells are freed and reused many times on the
    // way.
    for (float y = -900; y <= 0; y += 10) {
        table->setContentOffset(CCPoint(0, y));
    }
    // Here the search meets the border from the other side and keeps the cell above it.
    EXPECT_EQ(RecordingTableSource::visible(table), "17,18,19");
    // At most three cells show at once, and one more may be made while cells trade places.
    EXPECT_LE(source.created, 4);

    // The freed array hands cells out in the order they were recycled.
    std::vector<CCTableViewCell*> waiting;
    // Recycled cells that now have no parent are the ones waiting in the freed array, each counted
    // once.
    for (CCTableViewCell* c : source.recycled) {
        if (c->getParent() == nullptr && std::find(waiting.begin(), waiting.end(), c) == waiting.end()) {
            waiting.push_back(c);
        }
    }
    ASSERT_EQ(table->getFreedCellCount(), static_cast<unsigned int>(waiting.size()));
    std::vector<CCTableViewCell*> dequeued;
    // dequeueCell takes cells from the front until the array is empty, then returns null.
    while (CCTableViewCell* c = table->dequeueCell()) {
        dequeued.push_back(c);
    }
    EXPECT_EQ(table->dequeueCell(), nullptr);
    ASSERT_FALSE(dequeued.empty());
    // Each freed cell went in at the back; the last recycle of each is its place in the queue.
    std::vector<CCTableViewCell*> lastOrder;
    // Walks the recycle log backwards, keeping each waiting cell's last recycle, and builds them
    // up in forward order.
    for (auto it = source.recycled.rbegin(); it != source.recycled.rend(); ++it) {
        if ((*it)->getParent() == nullptr && std::find(lastOrder.begin(), lastOrder.end(), *it) == lastOrder.end()) {
            lastOrder.insert(lastOrder.begin(), *it);
        }
    }
    EXPECT_EQ(dequeued, lastOrder);

    // Several cells waiting at once: emptying the list frees the cells on screen in index order,
    // and they come back in that order.
    RecordingTableSource many(std::vector<float>(6, 25.0f));
    CCTableView* list = placedTable(many, CCSize(100, 100));
    std::vector<CCTableViewCell*> onScreen;
    for (unsigned int i = 0; i < 4; ++i) {
        onScreen.push_back(list->cellAtIndex(i));
        ASSERT_NE(onScreen.back(), nullptr) << i;
    }
    // With the lengths cleared the source reports no cells, so the reload frees all four cells on
    // screen.
    many.lengths.clear();
    list->reloadData();
    std::vector<CCTableViewCell*> handedOut;
    while (CCTableViewCell* c = list->dequeueCell()) {
        handedOut.push_back(c);
    }
    ASSERT_GE(handedOut.size(), onScreen.size());
    // Only the first four handed-out cells are compared; any freed earlier than that are ignored.
    handedOut.resize(onScreen.size());
    EXPECT_EQ(handedOut, onScreen);
}

TEST_F(TableViewTest, ReloadAfterScrollingReturnsToTheStartAndRecyclesEveryCell)
{
    RecordingTableSource source(std::vector<float>(10, 50.0f));
    CCTableView* table = placedTable(source, CCSize(100, 100));
    // Ten 50-point cells make 500 points with a top offset of -400. At -200 the window covers
    // 200..300: cell 4 (250..300) and cell 5 (200..250).
    table->setContentOffset(CCPoint(0, -200));
    const std::string shown = RecordingTableSource::visible(table);
    ASSERT_EQ(shown, "4,5");
    source.events.clear();
    table->reloadData();
    // Reload recycles the shown cells in index order, then goes back to the top offset.
    EXPECT_EQ(joinEvents(source.events), "recycle:4,recycle:5");
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -400.0f);
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1");
}

TEST_F(TableViewTest, TouchesOnCells)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, CCPoint>> steps; // b(egin), m(ove), e(nd), 2 = second finger begins
        std::string events;
    };
    // Three 30-point cells in a 100-point view (fill order 0): cell 0 at world y 170..200,
    // cell 2 at 110..140; below that is empty space.
    const std::vector<Case> cases = {
        {"tap", {{'b', {150, 185}}, {'e', {150, 185}}}, "highlight:0,unhighlight:0,touched:0"},
        {"small wobble is still a tap",
         {{'b', {150, 125}}, {'m', {152, 129}}, {'e', {152, 129}}},
         "highlight:2,unhighlight:2,touched:2"},
        {"drag", {{'b', {150, 185}}, {'m', {150, 160}}, {'e', {150, 160}}}, "highlight:0,unhighlight:0"},
        {"second finger", {{'b', {150, 185}}, {'2', {120, 150}}, {'e', {150, 185}}}, "highlight:0,unhighlight:0"},
        {"empty space", {{'b', {150, 105}}, {'e', {150, 105}}}, ""},
        // Released outside: the cell is dropped without an unhighlight.
        {"released outside the table", {{'b', {150, 185}}, {'e', {400, 500}}}, "highlight:0"},
    };
    // Each case gets a fresh source and table, so no events or touch state carry over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTableSource source({30, 30, 30});
        CCTableView* table = placedTable(source, CCSize(100, 100));
        (void)table;
        source.events.clear();
        for (const auto& [kind, at] : c.steps) {
            if (kind == 'b') {
                TouchInjector::begin(1, at.x, at.y);
            } else if (kind == '2') {
                TouchInjector::begin(2, at.x, at.y);
            } else if (kind == 'm') {
                TouchInjector::move(1, at.x, at.y);
            } else {
                TouchInjector::end(1, at.x, at.y);
            }
        }
        // Finger 2 is ended in every case, so the second-finger case leaves no touch down for the
        // next one.
        TouchInjector::end(2, 120, 150);
        EXPECT_EQ(source.touchEvents(), c.events);
    }
}

TEST_F(TableViewTest, UpdateCellAtIndex)
{
    RecordingTableSource source({30, 30, 30});
    CCTableView* table = placedTable(source, CCSize(100, 100));
    const int asked = source.asked;
    // Index 3 is past the last of the three cells. Neither it nor the all-ones index asks the
    // source for a cell.
    table->updateCellAtIndex(3);
    table->updateCellAtIndex(0xFFFFFFFFu);
    EXPECT_EQ(source.asked, asked);
    CCTableViewCell* before = table->cellAtIndex(1);
    source.events.clear();
    // A valid index recycles the current cell and then asks the source exactly once.
    table->updateCellAtIndex(1);
    EXPECT_EQ(source.asked, asked + 1);
    EXPECT_EQ(joinEvents(source.events), "recycle:1");
    // The recycled cell came straight back through dequeueCell.
    EXPECT_EQ(table->cellAtIndex(1), before);
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1,2");
}

// A data source with nothing for an index leaves the slot empty instead of crashing.
TEST_F(TableViewTest, NullCellLeavesTheSlotEmpty)
{
    RecordingTableSource source({30, 30, 30});
    source.nullCells = {1};
    CCTableView* table = placedTable(source, CCSize(100, 100));
    EXPECT_EQ(RecordingTableSource::visible(table), "0,2");
    EXPECT_EQ(table->cellAtIndex(1), nullptr);
    // y 155 lies in cell 1's band, world 140..170, which holds no cell, so no events are recorded.
    TouchInjector::begin(1, 150, 155);
    TouchInjector::end(1, 150, 155);
    EXPECT_EQ(source.touchEvents(), "");
}

TEST_F(TableViewTest, FillOrderChange)
{
    RecordingTableSource source({30, 30, 30});
    CCTableView* table = placedTable(source, CCSize(100, 100));
    source.events.clear();
    // Setting the fill order already in force records nothing.
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    EXPECT_TRUE(source.events.empty());
    table->setVerticalFillOrder(kCCTableViewFillBottomUp);
    // A real change recycles all three cells and lays them out again bottom-up: index 0 at 0 and
    // index 2 at 2 x 30 = 60.
    EXPECT_EQ(joinEvents(source.events), "recycle:0,recycle:1,recycle:2");
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(table->cellAtIndex(2)->getPosition().y, 60.0f);
}

TEST_F(TableViewTest, HorizontalListLaysOutAlongX)
{
    RecordingTableSource source({40, 60, 80}, 50.0f);
    CCTableView* table = CCTableView::create(&source, CCSize(100, 50));
    // The direction is set before the reload, so the lengths are laid out as widths along x.
    table->setDirection(kCCScrollViewDirectionHorizontal);
    table->reloadData();
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().width, 180.0f);
    // A horizontal list starts at offset 0, with its first cell at the left.
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 0.0f);
    EXPECT_EQ(RecordingTableSource::visible(table), "0,1");
    // Cell 1 starts where cell 0's 40 points end.
    EXPECT_FLOAT_EQ(table->cellAtIndex(1)->getPosition().x, 40.0f);
}

TEST_F(TableViewTest, EmptyDataSource)
{
    RecordingTableSource source({});
    CCTableView* table = placedTable(source, CCSize(100, 100));
    // With no cells the container has zero height, no cells are in use, and a touch in the view
    // records nothing.
    EXPECT_FLOAT_EQ(table->getContainer()->getContentSize().height, 0.0f);
    EXPECT_EQ(table->getUsedCellCount(), 0u);
    TouchInjector::begin(1, 150, 150);
    TouchInjector::end(1, 150, 150);
    EXPECT_EQ(source.touchEvents(), "");
}

// A list shorter than its view is pulled back with its first cell at the top.
TEST_F(TableViewTest, ShortListPulledBackToTheTop)
{
    RecordingTableSource source({30, 30});
    CCTableView* table = placedTable(source, CCSize(100, 100));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 40.0f);
    TouchInjector::begin(1, 150, 150);
    // Drags down 40 points in two moves. The 90 pumped frames, 1.5 s, let the offset settle back
    // at 40 = 100 - 60.
    TouchInjector::move(1, 150, 130);
    TouchInjector::move(1, 150, 110);
    TouchInjector::end(1, 150, 110);
    pumpFrames(90, kTableViewFrame);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 40.0f);
}

// Ids to insert, ids to remove afterwards, and the order expected after both.
struct SortingCase {
    std::vector<unsigned int> inserted;
    std::vector<unsigned int> removed;
    std::vector<unsigned int> expected;
};

// Reads the object ids in array order. Each element is cast to CCSortableObject to get its id.
std::vector<unsigned int> ids(CCArrayForObjectSorting* array)
{
    std::vector<unsigned int> out;
    for (unsigned int i = 0; i < array->count(); ++i) {
        out.push_back(dynamic_cast<CCSortableObject*>(array->objectAtIndex(i))->getObjectID());
    }
    return out;
}

TEST(ArrayForObjectSorting, KeepsIdsAscending)
{
    // The cases cover unsorted input, the largest ids, removing a present and an absent id,
    // removing both ends, removing from an empty array, and id 0 arriving after larger ids.
    const std::vector<SortingCase> cases = {
        {{5, 1, 3}, {}, {1, 3, 5}},
        {{0, 0xFFFFFFFEu, 7}, {}, {0, 7, 0xFFFFFFFEu}},
        {{2, 4, 6}, {4}, {2, 6}},
        {{2, 4, 6}, {5}, {2, 4, 6}},
        {{9, 8, 7, 6, 5}, {9, 5}, {6, 7, 8}},
        {{}, {1}, {}},
        // Id 0 after larger ids: the scan starts with a previous id of 0, so 0 goes to the front.
        {{3, 1, 0}, {}, {0, 1, 3}},
        {{4, 0, 2}, {0}, {2, 4}},
    };
    for (const SortingCase& c : cases) {
        auto* array = new CCArrayForObjectSorting();
        array->init();
        for (unsigned int id : c.inserted) {
            // Table cells serve as the sortable objects. Each local reference is released right
            // after insertion, and the array is read afterwards.
            auto* cell = new CCTableViewCell();
            cell->setObjectID(id);
            array->insertSortedObject(cell);
            cell->release();
        }
        for (unsigned int id : c.removed) {
            // Removal goes by id: a bare CCSortedObject carrying the same id finds the stored
            // cell.
            CCSortedObject probe;
            probe.setObjectID(id);
            array->removeSortedObject(&probe);
        }
        EXPECT_EQ(ids(array), c.expected);
        for (unsigned int id : c.expected) {
            ASSERT_NE(array->objectWithObjectID(id), nullptr);
            EXPECT_EQ(array->objectWithObjectID(id)->getObjectID(), id);
        }
        EXPECT_EQ(array->objectWithObjectID(1234), nullptr);
        // A null object has no index and yields the all-ones value.
        EXPECT_EQ(array->indexOfSortedObject(nullptr), 0xFFFFFFFFu);
        array->release();
    }
}

// ---------------------------------------------------------------------------------------------

class GridViewTest : public UiGLTest {
protected:
    // Passing reload as false leaves the grid as create made it, so its state before any layout
    // can be checked.
    TableGridView* placedGrid(RecordingGridSource& source, CCSize size, bool reload = true)
    {
        CCScene* scene = CCScene::create();
        TableGridView* grid = TableGridView::create(&source, size);
        grid->setPosition(CCPoint(50, 50));
        grid->setVerticalFillOrder(kCCTableViewFillTopDown);
        grid->setDelegate(&source);
        if (reload) {
            grid->reloadData();
        }
        scene->addChild(grid);
        drawFrame(scene);
        return grid;
    }
};

TEST_F(GridViewTest, FiveByFourOfHundredByHundredTwenty)
{
    // 5 columns and 4 rows of 100 x 120 cells.
    RecordingGridSource source(5, 4, CCSize(100, 120));
    TableGridView* grid = placedGrid(source, CCSize(500, 300), false);
    // create alone: nothing laid out (the container keeps a layer's own size), nothing shown.
    EXPECT_FLOAT_EQ(grid->getContainer()->getContentSize().height, 960.0f);
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, 0.0f);
    EXPECT_EQ(grid->getUsedCellCount(), 0u);

    grid->reloadData();
    EXPECT_FLOAT_EQ(grid->getContainer()->getContentSize().width, 500.0f);
    // 4 rows x 120 = 480 high and 5 x 100 = 500 wide. The offset 300 - 480 = -180 shows the top.
    EXPECT_FLOAT_EQ(grid->getContainer()->getContentSize().height, 480.0f);
    EXPECT_FLOAT_EQ(grid->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, -180.0f);
    // The window covers y 180..480, which holds row 0 (360..480), row 1 (240..360) and part of row
    // 2 (120..240): indices 0 to 14.
    EXPECT_EQ(RecordingGridSource::visible(grid), "0-14");
    // Row 0 at the top.
    EXPECT_FLOAT_EQ(grid->cellAtIndex(0)->getPosition().y, 360.0f);
    // Index 7 = row 1 x 5 + column 2. Its x is 2 x 100 = 200 and its y is 480 - 2 x 120 = 240.
    EXPECT_FLOAT_EQ(grid->cellAtIndex(7)->getPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(grid->cellAtIndex(7)->getPosition().y, 240.0f);
    EXPECT_EQ(grid->getCellIdX(7), 2u);
    EXPECT_EQ(grid->getCellIdY(7), 1u);
    EXPECT_EQ(grid->getNumberOfCells(), 20u);

    grid->setContentOffset(CCPoint(0, 0));
    EXPECT_EQ(RecordingGridSource::visible(grid), "5-19");
    // At offset 0 rows 1 to 3 show. Row 0's five cells were reused for row 3, so 15 were made in
    // all.
    EXPECT_EQ(source.created, 15);
}

TEST_F(GridViewTest, TouchesAndLongPress)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, CCPoint>> steps; // b(egin), m(ove), w(ait 0.6 s), e(nd)
        std::string events;
    };
    // 5 x 4 grid at (50, 50), fill order 0, offset (0, -180): cell 7 (column 2, row 1) spans
    // world x 250..350, y 110..230.
    const std::vector<Case> cases = {
        {"tap", {{'b', {300, 170}}, {'e', {300, 170}}}, "highlight:7,unhighlight:7,touched:7"},
        {"held", {{'b', {300, 170}}, {'w', {}}, {'e', {300, 170}}}, "highlight:7,longpress:7,unhighlight:7,touched:7"},
        {"small move cancels the long press",
         {{'b', {300, 170}}, {'m', {301, 171}}, {'w', {}}, {'e', {301, 171}}},
         "highlight:7,unhighlight:7,touched:7"},
        {"drag", {{'b', {300, 170}}, {'m', {300, 200}}, {'w', {}}, {'e', {300, 200}}}, "highlight:7,unhighlight:7"},
    };
    // Each case gets a new source and grid, so events from one case never reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGridSource source(5, 4, CCSize(100, 120));
        placedGrid(source, CCSize(500, 300));
        for (const auto& [kind, at] : c.steps) {
            if (kind == 'b') {
                TouchInjector::begin(1, at.x, at.y);
            } else if (kind == 'm') {
                TouchInjector::move(1, at.x, at.y);
            } else if (kind == 'w') {
                pumpFor(0.6f, kTableViewFrame);
            } else {
                TouchInjector::end(1, at.x, at.y);
            }
        }
        EXPECT_EQ(source.touchEvents(), c.events);
        // Pumps another 0.6 s after the touch ends; no late long press or other event may appear.
        pumpFor(0.6f, kTableViewFrame);
        EXPECT_EQ(source.touchEvents(), c.events);
    }
}

TEST_F(GridViewTest, EmptySpaceMapsToAnEndOfTheGrid)
{
    // Three 100 x 120 cells in one row, in a 500 x 300 view: the content sits at the view's
    // right end and top, offset (200, 180).
    RecordingGridSource source(3, 1, CCSize(100, 120));
    TableGridView* grid = placedGrid(source, CCSize(500, 300));
    // The content is 300 x 120, so the offset is 500 - 300 = 200 in x and 300 - 120 = 180 in y. It
    // covers world x 250..550 and y 230..350.
    ASSERT_FLOAT_EQ(grid->getContentOffset().x, 200.0f);
    ASSERT_FLOAT_EQ(grid->getContentOffset().y, 180.0f);
    ASSERT_EQ(RecordingGridSource::visible(grid), "0-2");

    TouchInjector::begin(1, 100, 290); // left of the first column
    TouchInjector::end(1, 100, 290);
    // A touch before the first column reaches cell 0.
    EXPECT_EQ(source.touchEvents(), "highlight:0,unhighlight:0,touched:0");
    source.events.clear();
    TouchInjector::begin(1, 400, 100); // below the only row
    TouchInjector::end(1, 400, 100);
    // A touch past the row reaches the last cell, 2.
    EXPECT_EQ(source.touchEvents(), "highlight:2,unhighlight:2,touched:2");
}

TEST_F(GridViewTest, NullCellsLeaveGapsAndAreAskedAgain)
{
    RecordingGridSource source(5, 4, CCSize(100, 120));
    source.nullCells = {3, 7};
    TableGridView* grid = placedGrid(source, CCSize(500, 300));
    // Indices 3 and 7 are null, leaving gaps in rows 0 and 1.
    EXPECT_EQ(RecordingGridSource::visible(grid), "0-2,4-6,8-14");
    const int asked = source.asked;
    // Setting the same offset again asks the source only for the two empty slots.
    grid->setContentOffset(grid->getContentOffset());
    EXPECT_EQ(source.asked, asked + 2);
    // A long press on the gap still fires, with no cell.
    TouchInjector::begin(1, 300, 170);
    pumpFor(0.6f, kTableViewFrame);
    TouchInjector::end(1, 300, 170);
    // Only the long press is recorded, with -1 for the missing cell, and no highlight or touch
    // comes with it.
    EXPECT_EQ(source.touchEvents(), "longpress:-1");
}

TEST_F(GridViewTest, CountBeyondTheBoundIsRefusedWithALogLine)
{
    // 100000 x 100000 = 10^10 cells, more than an unsigned 32-bit count holds. The grid logs the
    // line, lays nothing out and never asks the source.
    RecordingGridSource source(100000, 100000, CCSize(10, 10));
    testing::internal::CaptureStderr();
    TableGridView* grid = placedGrid(source, CCSize(500, 300));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("alloc is not enough"), std::string::npos);
    EXPECT_FLOAT_EQ(grid->getContainer()->getContentSize().height, 0.0f);
    EXPECT_EQ(grid->getUsedCellCount(), 0u);
    EXPECT_EQ(source.asked, 0);
}

TEST_F(GridViewTest, ReloadRecyclesAndFlingCreatesNoMoreThanOneExtraRow)
{
    // 5 x 100 rows of 120 points make 12000 points, with a top offset of 300 - 12000 = -11700.
    RecordingGridSource source(5, 100, CCSize(100, 120));
    TableGridView* grid = placedGrid(source, CCSize(500, 300));
    const float top = grid->getContentOffset().y;
    // Scrolls to the bottom in 37-point steps, which do not line up with the 120-point rows.
    for (float y = top; y <= 0; y += 37) {
        grid->setContentOffset(CCPoint(0, y));
    }
    // At most four rows show at once; one more row may be made while they trade places.
    EXPECT_LE(source.created, 25);
    source.events.clear();
    const unsigned int used = grid->getUsedCellCount();
    grid->reloadData();
    // One recycle event per cell that was in use.
    EXPECT_EQ(source.events.size(), used);
    // The reload goes back to the top offset recorded before scrolling.
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, top);
    EXPECT_EQ(RecordingGridSource::visible(grid), "0-14");
}

} // namespace
