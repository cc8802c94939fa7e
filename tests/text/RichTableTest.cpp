// Rich-text tables, inline images and embedded layouts: the table cache's numbers from markup
// (cells of fixed sizes need no fonts), cell alignment, frame and rules keywords, decorations and
// images read back from a drawn frame, and embedded layouts read from the generated fixtures.
#include "GLTest.h"
#include "Pixels.h"
#include "RichFixtures.h"
#include "RichResources.h"
#include "TempRoots.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBSequence.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichNode.h"
#include "RichControls/CCRichOverlay.h"
#include "RichControls/CCRichParser.h"
#include "cocoa/CCArray.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "textures/CCTextureCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace richtest;

namespace {

// ---- laying out parsed markup on a recording rich node ----

struct Laid {
    // Members are destroyed in reverse order, so the parsed roots go first, then the compositor,
    // and the recording node that both were built on lives longest.
    std::unique_ptr<FakeRichNode> node;
    std::unique_ptr<RSimpleHTMLCompositor> compositor;
    // Each parsed root is adopted here, so the elements stay alive exactly as long as this Laid;
    // find and first search them in parse order.
    std::vector<std::unique_ptr<IRichElement>> roots;

    // Asks each root in turn for the id and returns the first hit, or null when no root has it; an
    // id repeated across roots resolves to the earliest root.
    IRichElement* find(int id) const
    {
        for (const auto& root : roots) {
            if (IRichElement* found = root->findChildByID(id)) {
                return found;
            }
        }
        return nullptr;
    }
    // Depth-first, pre-order search across all roots in parse order for the first element whose
    // dynamic type is T or derives from it; null when nothing matches or there are no roots.
    template <typename T>
    T* first() const
    {
        for (const auto& root : roots) {
            if (T* found = firstIn<T>(root.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // The element itself is tested before its children, and children are walked in list order, so
    // an outer table is found before any nested one. A leaf may report no child list, which ends
    // that branch.
    template <typename T>
    static T* firstIn(IRichElement* e)
    {
        if (auto* hit = dynamic_cast<T*>(e)) {
            return hit;
        }
        if (element_list_t* children = e->getChildren()) {
            for (IRichElement* c : *children) {
                if (T* found = firstIn<T>(c)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
};

// Content planted into elements by id before the layout: synthetic boxes of the given widths.
using Plants = std::map<int, std::vector<SyntheticShape>>;

// Parses markup against a fake node whose zone is zone wide and 0 high, plants synthetic content
// by id, then composits every root in order. A failed parse returns a Laid with no roots and no
// compositor, so first() and find() then give null.
Laid layoutMarkup(const std::string& markup, short zone, const Plants& plants = {}, engine::CCNode* layer = nullptr)
{
    Laid laid;
    laid.node = std::make_unique<FakeRichNode>(RSize(zone, 0), layer);
    RSimpleHTMLParser parser(laid.node.get());
    std::unique_ptr<element_list_t> list(parser.parseString(markup.c_str()));
    // Every caller feeds markup, so any other outcome is reported against the offending string
    // while the layout still goes on.
    EXPECT_EQ(parser.lastOutcome(), RSimpleHTMLParser::e_outcome_markup) << markup;
    if (!list) {
        return laid;
    }
    // Wrapping each element pointer in a unique_ptr makes the Laid its owner from here on.
    for (IRichElement* e : *list) {
        laid.roots.emplace_back(e);
    }
    // Planting happens before composit so the synthetic boxes are measured like real content; a
    // missing id is reported and its shapes are dropped instead of being added to null.
    for (const auto& plant : plants) {
        IRichElement* target = laid.find(plant.first);
        EXPECT_NE(target, nullptr) << plant.first;
        for (const SyntheticShape& shape : plant.second) {
            if (target != nullptr) {
                add(target, new SyntheticElement(shape));
            }
        }
    }
    // reset() clears the compositor's state before the roots are laid out one after another in
    // parse order.
    laid.compositor = std::make_unique<RSimpleHTMLCompositor>(laid.node.get());
    laid.compositor->reset();
    for (const auto& root : laid.roots) {
        laid.compositor->composit(root.get());
    }
    return laid;
}

// Zone widths of a row's cells in order; an auto cell in a table without a width reports 0 here.
std::vector<short> cellWidths(REleHTMLRow* row)
{
    std::vector<short> widths;
    for (REleHTMLCell* cell : row->getCells()) {
        widths.push_back(cell->getZoneWidth());
    }
    return widths;
}

// Each cell's x inside its row, in order: the column widths plus spacing, e.g. 0 and 26 + 2 = 28
// for columns of 26 and 36 with spacing 2.
std::vector<short> cellXs(REleHTMLRow* row)
{
    std::vector<short> xs;
    for (REleHTMLCell* cell : row->getCells()) {
        xs.push_back(cell->getLocalPosition().x);
    }
    return xs;
}

using V = std::vector<short>;

// Each case checks the table's size, zone width, the cache's columns and rows, and its first row.
// In the first case the columns are the fixed widths plus 2 x 3 padding (26, 36), the width is 26
// + 36 + one spacing of 2 + 2 x 1 border = 66, the height 10 + 6 + 2 = 18, and the row starts at
// (1, -1), inside the border.
TEST(RichTableCache, WidthsColumnsAndPlaces)
{
    const char* const kFixed2030 = "<tr><td width=\"20\" height=\"10\"></td><td width=\"30\" height=\"10\"></td></tr>";
    // firstRowCells are zone widths, columns are the cache's column widths including padding,
    // secondCellX holds the x of every first-row cell in order, and firstRow is that row's local
    // position.
    struct Case {
        const char* name;
        std::string markup;
        short zone;
        Plants plants;
        short width, height, zoneWidth;
        V firstRowCells, columns, rowHeights, secondCellX;
        RPos firstRow;
    };
    // With 100% of 300, spacing 3, padding 2 and border 1, three cells leave 300 - 2 x 3 - 2 x 1 -
    // 3 x 2 x 2 = 280 to share: 93, 93 and 94 with the remainder last; columns add 4 and each x
    // adds 3 of spacing. A fixed 100 leaves 180, so 90 each; 50% is of the 280, giving 140 and 40
    // left. A table of 50% of 301 truncates to 150.
    const std::vector<Case> cases = {
        {"two fixed cells",
         std::string("<table cellspacing=\"2\" cellpadding=\"3\" border=\"1\">") + kFixed2030 + "</table>",
         300,
         {},
         66,
         18,
         0,
         V{20, 30},
         V{26, 36},
         V{16},
         V{0, 28},
         RPos(1, -1)},
        {"three shared cells",
         "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"3\" border=\"1\"><tr><td></td><td></td><td></td></tr>"
         "</table>",
         300,
         {},
         300,
         6,
         280,
         V{93, 93, 94},
         V{97, 97, 98},
         V{4},
         V{0, 100, 200},
         RPos(1, -1)},
        {"a fixed first cell, the rest shared",
         "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"3\" border=\"1\"><tr><td width=\"100\"></td><td></td>"
         "<td></td></tr></table>",
         300,
         {},
         300,
         6,
         280,
         V{100, 90, 90},
         V{104, 94, 94},
         V{4},
         V{0, 107, 204},
         RPos(1, -1)},
        // Half of the zone width (280), not of what the cells before it left.
        {"a percentage of the zone",
         "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"3\" border=\"1\"><tr><td width=\"100\"></td>"
         "<td width=\"50%\"></td><td></td></tr></table>",
         300,
         {},
         300,
         6,
         280,
         V{100, 140, 40},
         V{104, 144, 44},
         V{4},
         V{0, 107, 254},
         RPos(1, -1)},
        {"a percentage of the table width",
         "<table width=\"50%\"><tr><td></td><td></td></tr></table>",
         301,
         {},
         150,
         0,
         150,
         V{75, 75},
         V{75, 75},
         V{0},
         V{0, 75},
         RPos(0, 0)},
        // A later auto cell wider than the column overflows it; a later fixed cell fixes it.
        {"a wider later auto cell keeps the column",
         "<table cellpadding=\"1\"><tr><td id=\"1\"></td><td id=\"2\"></td></tr><tr><td id=\"3\"></td><td width=\"40\">"
         "</td></tr></table>",
         300,
         {{1, {glyphShape(20, 5)}}, {2, {glyphShape(10, 5)}}, {3, {glyphShape(50, 5)}}},
         64,
         14,
         0,
         V{0, 0},
         V{22, 42},
         V{7, 7},
         V{0, 22},
         RPos(0, 0)},
        {"fixed columns take the widest fixed cell",
         "<table><tr><td width=\"20\"></td></tr><tr><td width=\"35\"></td></tr><tr><td width=\"25\"></td></tr></table>",
         300,
         {},
         35,
         0,
         0,
         V{20},
         V{35},
         V{0, 0, 0},
         V{0},
         RPos(0, 0)},
        {"more cells than the first row add columns",
         "<table cellspacing=\"2\"><tr><td width=\"10\" height=\"4\"></td></tr><tr><td width=\"10\"></td>"
         "<td width=\"15\" height=\"6\"></td></tr></table>",
         300,
         {},
         27,
         12,
         0,
         V{10},
         V{10, 15},
         V{4, 6},
         V{0},
         RPos(0, 0)},
        // Without a table width the cells are as wide as their content and do not wrap.
        {"no table width: content width, no wrapping",
         "<table><tr><td id=\"1\"></td><td width=\"5\"></td></tr></table>",
         60,
         {{1, {glyphShape(30, 8), glyphShape(30, 8), glyphShape(30, 8)}}},
         95,
         8,
         0,
         V{0, 5},
         V{90, 5},
         V{8},
         V{0, 90},
         RPos(0, 0)},
        {"rows without cells",
         "<table cellspacing=\"1\" border=\"3\"><tr></tr><tr></tr></table>",
         300,
         {},
         5,
         7,
         0,
         V{},
         V{},
         V{0, 0},
         V{},
         RPos(3, -3)},
        {"no rows", "<table border=\"3\"></table>", 300, {}, 0, 0, 0, V{}, V{}, V{}, V{}, RPos(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plants give the auto cells their widths: in the wider-later case the first row's 20 and
        // 10 plus 2 x 1 padding set columns 22 and 12, the 50-wide box below does not widen the
        // 22, and the fixed 40 makes the second 42, so the table is 64 wide. With no table width,
        // three 30-wide boxes make a 90 column even in a 60 zone.
        Laid laid = layoutMarkup(c.markup, c.zone, c.plants);
        auto* table = laid.first<REleHTMLTable>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getMetrics()->rect.size.w, c.width);
        EXPECT_EQ(table->getMetrics()->rect.size.h, c.height);
        EXPECT_EQ(table->getMetrics()->rect.pos.y, c.height); // hangs down from the top of its line
        EXPECT_EQ(table->getMetrics()->advance.x, c.width);
        // The zone width is the room left for auto cells after spacing, padding and border; it
        // stays 0 in every case without a table width.
        EXPECT_EQ(table->getZoneWidth(), c.zoneWidth);
        EXPECT_EQ(table->getTableCache()->getColumnWidths(), c.columns);
        EXPECT_EQ(table->getTableCache()->getRowHeights(), c.rowHeights);
        // A table without rows has no first row; its size and the cache's vectors were still
        // checked above, and the case expects 0 x 0 even with a border of 3.
        if (table->getRows().empty()) {
            continue;
        }
        REleHTMLRow* row = table->getRows().front();
        EXPECT_EQ(cellWidths(row), c.firstRowCells);
        EXPECT_EQ(cellXs(row), c.secondCellX);
        // The first row sits inside the border, (1, -1) for border 1 and (3, -3) for border 3;
        // going down is negative y.
        EXPECT_EQ(row->getLocalPosition().x, c.firstRow.x);
        EXPECT_EQ(row->getLocalPosition().y, c.firstRow.y);
    }
}

TEST(RichTableCache, RowsStackWithSpacingAndEveryRowSharesAfresh)
{
    Laid laid = layoutMarkup("<table width=\"100\" cellspacing=\"4\" border=\"2\"><tr><td height=\"10\"></td>"
                             "<td></td></tr><tr><td height=\"20\"></td><td width=\"30\"></td></tr></table>",
                             300);
    auto* table = laid.first<REleHTMLTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getRows().size(), 2u);
    // Zone 100 - (1 x 4 + 2 x 2) = 92: the first row shares it 46/46; the second starts again
    // with 92, so its auto cell takes 92 / 2 before the fixed one.
    EXPECT_EQ(table->getZoneWidth(), 92);
    EXPECT_EQ(cellWidths(table->getRows()[0]), (V{46, 46}));
    EXPECT_EQ(cellWidths(table->getRows()[1]), (V{46, 30}));
    // Rows start one border (2) below the table's top; the second follows the first row's 10 and
    // one spacing of 4.
    EXPECT_EQ(table->getRows()[0]->getLocalPosition().y, -2);
    EXPECT_EQ(table->getRows()[1]->getLocalPosition().y, -2 - 10 - 4);
    EXPECT_EQ(table->getRows()[1]->getMetrics()->rect.size.w, 46 + 30 + 4); // without the border
    // Two row heights, one spacing gap, and the border at top and bottom: 10 + 20 + 4 + 4 = 38.
    EXPECT_EQ(table->getMetrics()->rect.size.h, 10 + 20 + 4 + 2 * 2);
    // Each cell is stretched to its row's height, so the first row's auto cell is 10 high and the
    // second row's fixed-width cell is 20.
    for (REleHTMLRow* row : table->getRows()) {
        for (REleHTMLCell* cell : row->getCells()) {
            EXPECT_EQ(cell->getMetrics()->rect.size.h, row->getMetrics()->rect.size.h);
        }
    }
}

TEST(RichTableCache, HugeNumbersSaturateInsteadOfWrapping)
{
    std::string cells;
    for (int i = 0; i < 300; ++i) {
        cells += "<td></td>";
    }
    // 300 cells x 2 x 30000 wraps a 16-bit value many times over; the zone is simply 0.
    Laid laid = layoutMarkup("<table width=\"100%\" cellpadding=\"30000\" cellspacing=\"30000\" border=\"32767\"><tr>" +
                                 cells + "</tr></table>",
                             300);
    auto* table = laid.first<REleHTMLTable>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getZoneWidth(), 0);
    // Sizes saturate at 32767, the largest short, instead of wrapping to a negative value; each
    // column does the same.
    EXPECT_EQ(table->getMetrics()->rect.size.w, 32767);
    EXPECT_EQ(table->getMetrics()->rect.size.h, 32767);
    for (short column : table->getTableCache()->getColumnWidths()) {
        EXPECT_EQ(column, 32767);
    }
    // Negative lengths count as none.
    Laid negative =
        layoutMarkup("<table width=\"100\" border=\"-5\" cellpadding=\"-3\" cellspacing=\"-2\"><tr><td width=\"-50%\">"
                     "</td><td width=\"10\" height=\"4\"></td></tr></table>",
                     300);
    auto* small = negative.first<REleHTMLTable>();
    ASSERT_NE(small, nullptr);
    // The -5 border reads as 0; the -50% cell gets a 0 column and the fixed one 10, so the table
    // is just that cell, 10 x 4, with no padding or spacing added.
    EXPECT_EQ(small->getBorder(), 0);
    EXPECT_EQ(small->getTableCache()->getColumnWidths(), (V{0, 10}));
    EXPECT_EQ(small->getMetrics()->rect.size.w, 10);
    EXPECT_EQ(small->getMetrics()->rect.size.h, 4);
}

TEST(RichTableCache, CellAlignmentFromCellRowOrCache)
{
    // Column 40 + 2 x 3 = 46, row 20 + 6 = 26; content 11 x 7 leaves 35 and 19 (odd: the centre
    // and middle offsets truncate toward zero).
    struct Case {
        const char* cell;
        const char* row;
        int dx, dy;
    };
    // Horizontally, left is the padding (3), right is 46 - 11 - 3 = 32, and centre is (46 - 11) /
    // 2 = 17 without padding. Vertically, as the content's top: top -3, middle -(26 - 7) / 2 = -9,
    // bottom -(26 - 7 - 3) = -16. Absent or unknown values mean left and bottom. A cell's own
    // value beats its row's, but values in other letter case are not recognised, so the row's
    // apply.
    const Case cases[] = {
        {"", "", 3, 3 - 19},
        {"align=\"right\"", "", 46 - 11 - 3, 3 - 19},
        {"align=\"center\"", "", 17, 3 - 19},
        {"valign=\"top\"", "", 3, -3},
        {"valign=\"middle\"", "", 3, -9},
        {"", "align=\"right\" valign=\"top\"", 32, -3},
        {"", "align=\"center\" valign=\"middle\"", 17, -9},
        {"align=\"left\" valign=\"bottom\"", "align=\"right\" valign=\"top\"", 3, 3 - 19},
        {"align=\"Center\" valign=\"Top\"", "align=\"right\" valign=\"top\"", 32, -3}, // not words: the row's
        {"align=\"nonsense\"", "", 3, 3 - 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " / " + c.row);
        const std::string markup = std::string("<table cellpadding=\"3\"><tr ") + c.row +
                                   "><td id=\"1\" width=\"40\" "
                                   "height=\"20\" " +
                                   c.cell + "><font id=\"2\"></font></td></tr></table>";
        // The planted 11 x 7 box is the font's only child, so its position is the content's.
        Laid laid = layoutMarkup(markup, 300, {{2, {glyphShape(11, 7)}}});
        auto* font = laid.find(2);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->getChildren(), nullptr);
        IRichElement* content = (*font->getChildren())[0];
        // Laid out in the cell, the content's top-left corner was (0, 0); inline containers move too.
        EXPECT_EQ(content->getLocalPosition().x, c.dx);
        // Local y plus the box's top edge gives where the content's top ended up inside the cell.
        EXPECT_EQ(content->getLocalPosition().y + content->getMetrics()->rect.max_y(), c.dy);
        EXPECT_EQ(font->getLocalPosition().x, c.dx);
        auto* cell = dynamic_cast<REleHTMLCell*>(laid.find(1));
        ASSERT_NE(cell, nullptr);
        // The cell records its content's extent, independent of where alignment put it.
        EXPECT_EQ(cell->getContentBox().size.w, 11);
        EXPECT_EQ(cell->getContentBox().size.h, 7);
    }
}

TEST(RichTableCache, NestedStatesMoveAsAWhole)
{
    // Column 60 + 2 x 4 = 68; right alignment leaves the padding of 4 after the 10-wide content,
    // so the paragraph lands at 68 - 10 - 4 = 54.
    Laid laid = layoutMarkup("<table cellpadding=\"4\"><tr><td width=\"60\" height=\"30\" align=\"right\"><p id=\"1\">"
                             "<font id=\"2\"></font></p></td></tr></table>",
                             300, {{2, {glyphShape(10, 6)}}});
    IRichElement* p = laid.find(1);
    IRichElement* font = laid.find(2);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(font, nullptr);
    // The paragraph moves; its content stays where it was relative to it.
    EXPECT_EQ(p->getLocalPosition().x, 68 - 10 - 4);
    EXPECT_EQ((*font->getChildren())[0]->getLocalPosition().x, 0);
}

TEST(RichTableCache, ForeignElementsAreLoggedTwicePerFlushAndSkipped)
{
    testing::internal::CaptureStderr();
    // A synthetic box is planted straight into the table and into the row, neither of which is a
    // cell, so the cache meets two elements it cannot place.
    Laid laid = layoutMarkup("<table id=\"1\"><tr id=\"2\"><td width=\"20\" height=\"10\"></td></tr></table>", 300,
                             {{1, {glyphShape(8, 8)}}, {2, {glyphShape(8, 8)}}});
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "[CCRich] Table cache can only accept 'REleHTMLRow' element!";
    size_t count = 0;
    // Counts every occurrence of the message; the search restarts one past each hit, which cannot
    // double-count because the message does not overlap itself.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 4u) << log; // two stray elements, once per pass each
    auto* table = laid.first<REleHTMLTable>();
    ASSERT_NE(table, nullptr);
    // The stray boxes are skipped, so the size is the lone 20 x 10 cell and the row list still
    // holds only the real row.
    EXPECT_EQ(table->getMetrics()->rect.size.w, 20);
    EXPECT_EQ(table->getMetrics()->rect.size.h, 10);
    EXPECT_EQ(table->getRows().size(), 1u);
}

TEST(RichTableCache, TableAlignmentRulesItsOwnLineOnly)
{
    // A centred paragraph fills the zone, so the block is 300 wide and the table can go right.
    Laid laid = layoutMarkup("<p id=\"1\" style=\"text-align: center\"></p><table align=\"right\"><tr><td width=\"40\" "
                             "height=\"5\"></td></tr>"
                             "</table><p id=\"2\"></p>",
                             300, {{1, {glyphShape(10, 10)}}, {2, {glyphShape(10, 10)}}});
    auto* table = laid.first<REleHTMLTable>();
    ASSERT_NE(table, nullptr);
    const RRect* box = laid.compositor->getRect();
    EXPECT_EQ(box->size.w, 300); // the root's own alignment stays left, so the root keeps its width
    // Right-aligned, the 40-wide table ends at the zone's right edge, 300 - 40 = 260; the
    // paragraph after it goes back to x 0.
    EXPECT_EQ(table->getLocalPosition().x, 300 - 40);
    EXPECT_EQ(laid.find(2)->getLocalPosition().x, 0);
    EXPECT_EQ(laid.compositor->getRootCache()->getHAlign(), e_align_left);
}

TEST(RichTableKeywords, FrameAndRules)
{
    struct Case {
        const char* attrs;
        int frame, rules;
    };
    // No attribute gives void and none; an empty value gives box and all. Keywords map to 0..8 and
    // 0..4 in the listed order, matched without regard to letter case; words not in the lists,
    // such as sides or row, fall back to box and all like an empty value.
    const Case cases[] = {
        {"", REleHTMLTable::e_frame_void, REleHTMLTable::e_rules_none},
        {"frame=\"\" rules=\"\"", REleHTMLTable::e_frame_box, REleHTMLTable::e_rules_all},
        {"frame=\"void\" rules=\"none\"", 0, 0},
        {"frame=\"above\" rules=\"groups\"", 1, 1},
        {"frame=\"below\" rules=\"rows\"", 2, 2},
        {"frame=\"hsides\" rules=\"cols\"", 3, 3},
        {"frame=\"lhs\" rules=\"all\"", 4, 4},
        {"frame=\"rhs\"", 5, 0},
        {"frame=\"vsides\"", 6, 0},
        {"frame=\"box\"", 7, 0},
        {"frame=\"border\"", 8, 0},
        {"frame=\"Box\" rules=\"ALL\"", 7, 4},
        {"frame=\"sides\" rules=\"row\"", 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        // Each table is empty, so frame and rules come from the attributes alone.
        Laid laid = layoutMarkup(std::string("<table ") + c.attrs + "></table>", 300);
        auto* table = laid.first<REleHTMLTable>();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getFrame(), c.frame);
        EXPECT_EQ(table->getRules(), c.rules);
    }
    // A malformed colour (#12) gives 0, whereas no attribute gives opaque black 0xFF000000; the
    // second table is reached as the second child of the first root.
    Laid colours = layoutMarkup("<table bordercolor=\"#12\"></table><table></table>", 300);
    auto* malformed = colours.first<REleHTMLTable>();
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->getBorderColor(), 0u);
    EXPECT_EQ(dynamic_cast<REleHTMLTable*>((*colours.roots[0]->getChildren())[1])->getBorderColor(), 0xFF000000u);
}

// ---- drawn tables, images and embedded layouts on a stage ----

class RichTableStage : public testsupport::GLTest {
protected:
    // Fonts are installed and registered and the fixture resources written before any label is
    // made; a failed write stops SetUp. The scene is run and one frame drawn, so place() has a
    // running scene to add labels to.
    void SetUp() override
    {
        GLTest::SetUp();
        roots.installPackagedFonts();
        registerStartupFonts();
        std::string error;
        ASSERT_TRUE(writeRichResources(roots.res(), &error)) << error;
        scene = CCScene::create();
        CCDirector::sharedDirector()->runWithScene(scene);
        CCDirector::sharedDirector()->drawScene();
    }

    // A label with its top-left corner at (x, top); one frame drawn.
    CCHTMLLabel* place(const std::string& markup, CCSize size = CCSize(300, 0), float x = 20, float top = 900)
    {
        // Clearing the scene first keeps only this label on screen, so captures see nothing left
        // from earlier cases.
        scene->removeAllChildren();
        CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), size, "Font_24");
        EXPECT_NE(label, nullptr);
        scene->addChild(label);
        // The height is known only after creation, so the position is set afterwards from top
        // minus that height.
        label->setPosition(CCPoint(x, top - label->getContentSize().height));
        frame();
        return label;
    }

    static void frame() { CCDirector::sharedDirector()->drawScene(); }

    // Same search as Laid::firstIn, over the roots of the label's rich node.
    template <typename T>
    static T* first(CCHTMLLabel* label)
    {
        for (IRichElement* root : label->getRichNode()->getRootElements()) {
            if (T* found = Laid::firstIn<T>(root)) {
                return found;
            }
        }
        return nullptr;
    }

    // The pixel at a point of the rich node's space.
    static testsupport::RGBA at(CCHTMLLabel* label, float x, float y)
    {
        // World coordinates are truncated to a pixel index; the tests pass half points so each
        // sample sits inside a pixel rather than on its edge.
        const CCPoint world = label->getRichNode()->convertToWorldSpace(CCPoint(x, y));
        return testsupport::readPixel(static_cast<int>(world.x), static_cast<int>(world.y));
    }

    testsupport::TempRoots roots;
    CCScene* scene = nullptr;
};

const testsupport::RGBA kBlack{0, 0, 0, 255};
const testsupport::RGBA kBlue{0, 0, 255, 255};
const testsupport::RGBA kRed{255, 0, 0, 255};
const testsupport::RGBA kGreen{0, 255, 0, 255};
const testsupport::RGBA kWhite{255, 255, 255, 255};
const testsupport::RGBA kMagenta{255, 0, 255, 255};

TEST_F(RichTableStage, FrameStripsOnlyWithTheFrameAttribute)
{
    for (bool withFrame : {true, false}) {
        SCOPED_TRACE(withFrame);
        CCHTMLLabel* label =
            place(std::string("<table border=\"2\" bgcolor=\"#0000FF\"") + (withFrame ? " frame=\"box\"" : "") +
                  "><tr><td width=\"40\" height=\"20\"></td></tr></table>");
        auto* table = first<REleHTMLTable>(label);
        ASSERT_NE(table, nullptr);
        const RPos g = table->getGlobalPosition();
        const RSize size = table->getMetrics()->rect.size;
        // Content 40 x 20 plus the 2-point border on each side.
        ASSERT_EQ(size.w, 44);
        ASSERT_EQ(size.h, 24);
        const float midX = g.x + size.w / 2.0f;
        const float midY = g.y - size.h / 2.0f;
        const float bottom = g.y - size.h - 1; // one point below the box
        // The border colour defaults to opaque black, so with the frame the strips are black;
        // without it the blue background reaches the edge.
        const testsupport::RGBA edge = withFrame ? kBlack : kBlue;
        // Each strip 2 points deep: inside it the border colour, past it (beyond the draw node's
        // softened edge) the background.
        EXPECT_TRUE(at(label, midX, g.y - 1.5f).near(edge, 8)) << at(label, midX, g.y - 1.5f).str();
        EXPECT_TRUE(at(label, midX, g.y - 3.5f).near(kBlue, 8));
        EXPECT_TRUE(at(label, midX, bottom + 1.5f).near(edge, 8));
        EXPECT_TRUE(at(label, midX, bottom + 3.5f).near(kBlue, 8));
        EXPECT_TRUE(at(label, g.x + 1.5f, midY).near(edge, 8));
        EXPECT_TRUE(at(label, g.x + 3.5f, midY).near(kBlue, 8));
        EXPECT_TRUE(at(label, g.x + size.w - 1.5f, midY).near(edge, 8));
        EXPECT_TRUE(at(label, g.x + size.w - 3.5f, midY).near(kBlue, 8));
        EXPECT_TRUE(at(label, midX, midY).near(kBlue, 8));
        // Past the right edge nothing is drawn, so the pixel is expected black.
        EXPECT_TRUE(at(label, g.x + size.w + 2.5f, midY).near(kBlack, 8)); // nothing outside
        // The frame adds four overlay children to the one present without it.
        EXPECT_EQ(label->getRichNode()->getOverlay()->getChildrenCount(), withFrame ? 5u : 1u);
    }
}

TEST_F(RichTableStage, RulesLieOverTheSpacingGaps)
{
    for (int spacing : {0, 3}) {
        SCOPED_TRACE(spacing);
        CCHTMLLabel* label =
            place("<table rules=\"all\" bordercolor=\"#FF0000\" cellspacing=\"" + std::to_string(spacing) +
                  "\"><tr><td width=\"30\" height=\"12\" bgcolor=\"#0000FF\"></td><td width=\"30\" "
                  "bgcolor=\"#0000FF\"></td></tr><tr><td height=\"12\" bgcolor=\"#0000FF\"></td>"
                  "<td bgcolor=\"#0000FF\"></td></tr></table>");
        auto* table = first<REleHTMLTable>(label);
        ASSERT_NE(table, nullptr);
        const testsupport::Image image = testsupport::capture();
        // Counts red pixels over the whole captured frame, not just the table.
        int red = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                red += image.at(x, y).near(kRed, 8) ? 1 : 0;
            }
        }
        // Without spacing there is no gap for the rules to cover, so no red pixel appears
        // anywhere.
        if (spacing == 0) {
            EXPECT_EQ(red, 0);
            continue;
        }
        EXPECT_GT(red, 0);
        const RPos g = table->getGlobalPosition();
        const RSize size = table->getMetrics()->rect.size;
        // 30 + 30 + 3 wide and 12 + 12 + 3 high; with spacing 0 the test never reaches these
        // checks.
        ASSERT_EQ(size.w, 63);
        ASSERT_EQ(size.h, 27);
        // The column gap from x 30 to 33 and the row gap from 12 to 15 below the top are red; the
        // cells are blue.
        EXPECT_TRUE(at(label, g.x + 31.5f, g.y - 5.5f).near(kRed, 8));
        EXPECT_TRUE(at(label, g.x + 10.5f, g.y - 13.5f).near(kRed, 8));
        EXPECT_TRUE(at(label, g.x + 10.5f, g.y - 5.5f).near(kBlue, 8));
        EXPECT_TRUE(at(label, g.x + 45.5f, g.y - 20.5f).near(kBlue, 8));
    }
}

TEST_F(RichTableStage, CellFillsUnderTheTextAndTintedBackgroundImages)
{
    // A fill under white text: the text draws over it.
    CCHTMLLabel* filled = place("<table><tr><td width=\"60\" height=\"40\" bgcolor=\"#00FF00\" align=\"center\" "
                                "valign=\"middle\"><font face=\"Font_40\">一</font></td></tr></table>");
    auto* cell = first<REleHTMLCell>(filled);
    ASSERT_NE(cell, nullptr);
    RPos g = cell->getGlobalPosition();
    // 2.5 points in from the cell's top-left corner, clear of the centred glyph.
    EXPECT_TRUE(at(filled, g.x + 2.5f, g.y - 2.5f).near(kGreen, 8));
    const testsupport::Image image = testsupport::capture();
    // Counting white pixels over the frame shows the glyph drew above the green fill.
    int white = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            white += image.at(x, y).near(kWhite, 8) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20);

    // With an image the colour tints it and nothing is filled: the white block shows green, the
    // magenta rest black (the fill would make it green).
    CCHTMLLabel* tinted = place("<table><tr><td width=\"64\" height=\"40\" bgcolor=\"#00FF00\" "
                                "bg-image=\"img32x20.png\"></td></tr></table>");
    cell = first<REleHTMLCell>(tinted);
    ASSERT_NE(cell, nullptr);
    // The fill colour moves to the image as a tint: the cell's own colour becomes 0 and the image
    // carries 0xFF00FF00.
    EXPECT_EQ(cell->getColor(), 0u);
    EXPECT_EQ(cell->getBackgroundImage()->getColor(), 0xFF00FF00u);
    g = cell->getGlobalPosition();
    // The 32 x 20 image is stretched to the 64 x 40 cell; the sample near the top-left lands in
    // its white block.
    EXPECT_TRUE(at(tinted, g.x + 4.5f, g.y - 4.5f).near(kGreen, 8)) << at(tinted, g.x + 4.5f, g.y - 4.5f).str();
    EXPECT_TRUE(at(tinted, g.x + 60.5f, g.y - 36.5f).near(kBlack, 8)) << at(tinted, g.x + 60.5f, g.y - 36.5f).str();
    EXPECT_TRUE(at(tinted, g.x + 60.5f, g.y - 4.5f).near(kBlack, 8));

    // "bg-rect" selects the white block alone, stretched over the cell; untinted.
    CCHTMLLabel* part = place("<table><tr><td width=\"64\" height=\"40\" bg-image=\"img32x20.png\" "
                              "bg-rect=\"0 16 16 0\"></td></tr></table>");
    cell = first<REleHTMLCell>(part);
    ASSERT_NE(cell, nullptr);
    g = cell->getGlobalPosition();
    // Both the far corner and the near corner are white, so the 16 x 16 block covers the whole 64
    // x 40 cell.
    EXPECT_TRUE(at(part, g.x + 60.5f, g.y - 36.5f).near(kWhite, 8));
    EXPECT_TRUE(at(part, g.x + 2.5f, g.y - 2.5f).near(kWhite, 8));

    // A refused or missing image leaves the fill.
    for (const char* name : {"../img32x20.png", "missing.png", "/img32x20.png"}) {
        SCOPED_TRACE(name);
        CCHTMLLabel* fallback = place(std::string("<table><tr><td width=\"20\" height=\"20\" bgcolor=\"#0000FF\" "
                                                  "bg-image=\"") +
                                      name + "\"></td></tr></table>");
        cell = first<REleHTMLCell>(fallback);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isBackgroundNameRefused(), std::string(name) != "missing.png");
        EXPECT_EQ(cell->getBackgroundImage()->getTexture()->texture, nullptr);
        g = cell->getGlobalPosition();
        EXPECT_TRUE(at(fallback, g.x + 10.5f, g.y - 10.5f).near(kBlue, 8));
    }
}

TEST_F(RichTableStage, ImageBoxesAdvancesAndRectangles)
{
    struct Case {
        const char* attrs;
        short w, h;
        RRect texture;
    };
    // texture-rect reads top, right, bottom, left: "4 30 20 10" gives x 10, y 4, width 30 - 10 =
    // 20 and height 20 - 4 = 16, while "0 16 16 0" selects 16 x 16 at the origin.
    const Case cases[] = {
        {"", 32, 20, RRect(0, 0, 32, 20)},
        {"texture-rect=\"0 16 16 0\"", 16, 16, RRect(0, 0, 16, 16)},
        {"texture-rect=\"4 30 20 10\"", 20, 16, RRect(10, 4, 20, 16)},
        {"texture-rect=\"0 0 16 0\"", 32, 16, RRect(0, 0, 32, 16)},   // width 0: the pixel width
        {"texture-rect=\"0 0 16 16\"", 32, 16, RRect(16, 0, 32, 16)}, // turned inside out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        CCHTMLLabel* label =
            place(std::string("<font face=\"Font_24\">a<img src=\"img32x20.png\" ") + c.attrs + "/>b</font>");
        auto* img = first<REleHTMLImg>(label);
        ASSERT_NE(img, nullptr);
        const RMetrics* m = img->getMetrics();
        // The box takes the rectangle's size, hangs from the line top (pos.y equals its height)
        // and advances by its width.
        EXPECT_EQ(m->rect.size.w, c.w);
        EXPECT_EQ(m->rect.size.h, c.h);
        EXPECT_EQ(m->rect.pos.y, c.texture.size.h);
        EXPECT_EQ(m->advance.x, c.w);
        EXPECT_EQ(img->getTexture()->rect.pos.x, c.texture.pos.x);
        EXPECT_EQ(img->getTexture()->rect.pos.y, c.texture.pos.y);
        EXPECT_EQ(img->getTexture()->rect.size.w, c.texture.size.w);
        EXPECT_EQ(img->getTexture()->rect.size.h, c.texture.size.h);
        // The next character starts one advance further.
        IRichElement* b = (*img->getParent()->getChildren())[2];
        EXPECT_EQ(b->getLocalPosition().x, img->getLocalPosition().x + c.w);
    }
}

TEST_F(RichTableStage, ImagesDrawUntintedOnTheLowestDescent)
{
    // "g" descends below the baseline; the image's bottom goes down to it.
    CCHTMLLabel* label =
        place("<font face=\"Font_40\" color=\"#FF0000\">g<img src=\"img32x20.png\"/>x</font>", CCSize(300, 0));
    auto* img = first<REleHTMLImg>(label);
    ASSERT_NE(img, nullptr);
    auto* g = dynamic_cast<REleGlyph*>((*img->getParent()->getChildren())[0]);
    auto* x = dynamic_cast<REleGlyph*>((*img->getParent()->getChildren())[2]);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(x, nullptr);
    // min_y is the box's lowest edge, so these compare bottoms in the parent's space; the g
    // reaches below the baseline that the x sits on.
    const int imageBottom = img->getLocalPosition().y + img->getMetrics()->rect.min_y();
    const int descent = g->getLocalPosition().y + g->getMetrics()->rect.min_y();
    const int baseline = x->getLocalPosition().y;
    ASSERT_LT(descent, baseline);
    EXPECT_EQ(imageBottom, descent);
    EXPECT_EQ(img->getColor(), 0xFFFFFFFFu); // the font's colour does not tint it

    // Drawn: the top-left block white, the rest magenta.
    const RPos at0 = img->getGlobalPosition();
    EXPECT_TRUE(at(label, at0.x + 2.5f, at0.y - 2.5f).near(kWhite, 8)) << at(label, at0.x + 2.5f, at0.y - 2.5f).str();
    EXPECT_TRUE(at(label, at0.x + 28.5f, at0.y - 17.5f).near(kMagenta, 8));
}

TEST_F(RichTableStage, ImagesThatDoNotLoadTakeNoRoom)
{
    struct Case {
        const char* src;
        bool refused;
    };
    // Empty and missing names are not refused, only unloaded, and log nothing; names going up a
    // directory, absolute, or starting with a tilde are refused and logged.
    const Case cases[] = {
        {"missing.png", false},         {"", false},          {"../img32x20.png", true},
        {"a/../../img32x20.png", true}, {"/tmp/x.png", true}, {"~/x.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        testing::internal::CaptureStderr();
        Laid laid = layoutMarkup(std::string("<img id=\"1\" src=\"") + c.src + "\"/><img src=\"img32x20.png\"/>", 300);
        const std::string log = testing::internal::GetCapturedStderr();
        auto* img = dynamic_cast<REleHTMLImg*>(laid.find(1));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->isNameRefused(), c.refused);
        EXPECT_EQ(log.find("image refused") != std::string::npos, c.refused) << log;
        // Either way the image takes no room: no texture, zero width, zero advance, and the next
        // image starts at the same x.
        EXPECT_EQ(img->getTexture()->texture, nullptr);
        EXPECT_EQ(img->getMetrics()->rect.size.w, 0);
        EXPECT_EQ(img->getMetrics()->advance.x, 0);
        auto* next = dynamic_cast<REleHTMLImg*>((*img->getParent()->getChildren())[1]);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getLocalPosition().x, img->getLocalPosition().x);
        EXPECT_EQ(next->getMetrics()->rect.size.w, 32);
    }
}

// The loaded layout's animation manager is read from its user object; the result is null when
// nothing loaded or the user object is of another type.
CCBAnimationManager* managerOf(REleCCBNode* ccb)
{
    return ccb->getNode() != nullptr ? dynamic_cast<CCBAnimationManager*>(ccb->getNode()->getUserObject()) : nullptr;
}

TEST_F(RichTableStage, EmbeddedLayoutsBoxesAndTimelines)
{
    struct Case {
        const char* attrs;
        bool loaded;
        const char* timeline;
    };
    // A timeline runs only with play exactly "auto" and a non-empty anim naming it, and the .ccbi
    // suffix may be left off. An empty, absent or missing source loads nothing but is not refused.
    const Case cases[] = {
        {"src=\"box100x40.ccbi\" play=\"auto\" anim=\"spin\"", true, "spin"},
        {"src=\"box100x40\" play=\"auto\" anim=\"spin\"", true, "spin"},
        {"src=\"box100x40.ccbi\" play=\"yes\" anim=\"spin\"", true, nullptr},
        {"src=\"box100x40.ccbi\" play=\"Auto\" anim=\"spin\"", true, nullptr},
        {"src=\"box100x40.ccbi\" play=\"auto\"", true, nullptr},
        {"src=\"box100x40.ccbi\" play=\"auto\" anim=\"\"", true, nullptr},
        {"src=\"box100x40.ccbi\" anim=\"spin\"", true, nullptr},
        {"src=\"\" play=\"auto\" anim=\"spin\"", false, nullptr},
        {"play=\"auto\" anim=\"spin\"", false, nullptr},
        {"src=\"missing.ccbi\" play=\"auto\" anim=\"spin\"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        Laid laid = layoutMarkup(std::string("<ccb id=\"1\" ") + c.attrs + "/>", 300);
        auto* ccb = dynamic_cast<REleCCBNode*>(laid.find(1));
        ASSERT_NE(ccb, nullptr); // the element stays, with or without content
        EXPECT_EQ(ccb->getNode() != nullptr, c.loaded);
        EXPECT_FALSE(ccb->isNameRefused());
        const RMetrics* m = ccb->getMetrics();
        // A loaded layout takes its fixture's 100 x 40 box, hanging from the line top; nothing
        // loaded takes no room.
        EXPECT_EQ(m->rect.size.w, c.loaded ? 100 : 0);
        EXPECT_EQ(m->rect.size.h, c.loaded ? 40 : 0);
        EXPECT_EQ(m->rect.pos.y, c.loaded ? 40 : 0);
        EXPECT_EQ(m->advance.x, c.loaded ? 100 : 0);
        if (!c.loaded) {
            continue;
        }
        CCBAnimationManager* manager = managerOf(ccb);
        ASSERT_NE(manager, nullptr);
        if (c.timeline == nullptr) {
            EXPECT_EQ(manager->getRunningSequence(), nullptr);
        } else {
            ASSERT_NE(manager->getRunningSequence(), nullptr);
            EXPECT_STREQ(manager->getRunningSequence()->getName(), c.timeline);
        }
        // The anchor is at the top and ignored for positioning, so the position set on the node
        // refers to its lower-left corner.
        EXPECT_EQ(ccb->getNode()->getAnchorPoint().y, 1.0f);
        EXPECT_TRUE(ccb->getNode()->isIgnoreAnchorPointForPosition());
    }

    testing::internal::CaptureStderr();
    // A name going up a directory is refused and logged, and leaves no node.
    Laid refused = layoutMarkup("<ccb id=\"1\" src=\"../box100x40.ccbi\" play=\"auto\" anim=\"spin\"/>", 300);
    const std::string log = testing::internal::GetCapturedStderr();
    auto* ccb = dynamic_cast<REleCCBNode*>(refused.find(1));
    ASSERT_NE(ccb, nullptr);
    EXPECT_TRUE(ccb->isNameRefused());
    EXPECT_EQ(ccb->getNode(), nullptr);
    EXPECT_NE(log.find("embedded layout refused"), std::string::npos) << log;
}

TEST_F(RichTableStage, EmbeddedLayoutSitsOnItsBoxBottomAndPlays)
{
    CCHTMLLabel* label =
        place("<font face=\"Font_40\">g<ccb src=\"box100x40.ccbi\" play=\"auto\" anim=\"spin\"/></font>",
              CCSize(300, 0), 20, 900);
    auto* ccb = first<REleCCBNode>(label);
    ASSERT_NE(ccb, nullptr);
    CCNode* embedded = ccb->getNode();
    ASSERT_NE(embedded, nullptr);
    CCRichOverlay* overlay = label->getRichNode()->getOverlay();
    // The embedded node is parented to the overlay rather than the element, at its box's
    // lower-left corner: the top y minus its height of 40.
    EXPECT_EQ(embedded->getParent(), overlay);
    const RPos g = ccb->getGlobalPosition();
    EXPECT_EQ(embedded->getPosition().x, g.x);
    EXPECT_EQ(embedded->getPosition().y, g.y - 40);
    // Its bottom on the lowest descent of the line, as an image.
    auto* glyph = dynamic_cast<REleGlyph*>((*ccb->getParent()->getChildren())[0]);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(ccb->getLocalPosition().y + ccb->getMetrics()->rect.min_y(),
              glyph->getLocalPosition().y + glyph->getMetrics()->rect.min_y());

    // Something visible in it shows where the node's lower-left corner is.
    CCLayerColor* paint = CCLayerColor::create(ccc4(255, 0, 0, 255), 100, 40);
    embedded->addChild(paint);
    // Comparing the overlay's child count before and after two more frames shows that drawing does
    // not attach the node again.
    const unsigned children = overlay->getChildrenCount();
    frame();
    frame();
    EXPECT_EQ(overlay->getChildrenCount(), children); // attached once
    // Within a pixel of the corners: quads and polygons round their edges differently.
    EXPECT_TRUE(at(label, g.x + 1.5f, g.y - 38.5f).near(kRed, 8)) << at(label, g.x + 1.5f, g.y - 38.5f).str();
    EXPECT_TRUE(at(label, g.x + 98.5f, g.y - 1.5f).near(kRed, 8));
    // Just below, left of and right of the box, the red does not reach.
    EXPECT_FALSE(at(label, g.x + 50.5f, g.y - 41.5f).near(kRed, 8));
    EXPECT_FALSE(at(label, g.x - 1.5f, g.y - 20.5f).near(kRed, 8));
    EXPECT_FALSE(at(label, g.x + 101.5f, g.y - 20.5f).near(kRed, 8));

    // The timeline moves the child while frames run.
    auto* child = static_cast<CCNode*>(embedded->getChildren()->objectAtIndex(0));
    const float before = child->getPositionX();
    // 30 scheduler steps of 1/60 s run half a second of the timeline, which is expected to move
    // the child about 15 points.
    for (int i = 0; i < 30; ++i) {
        CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
    }
    EXPECT_NEAR(child->getPositionX() - before, 15.0f, 1.0f);
}

} // namespace
namespace {

// The 3D projection draws the plane about 1.0016 pixels per point, so edges away from the centre
// land a pixel off; under the flat projection the embedded node's pixels are exact.
TEST_F(RichTableStage, EmbeddedLayoutPixelsMatchItsBoxUnderTheFlatProjection)
{
    // The 2D projection maps each point to exactly one pixel, so the edge checks below can be
    // exact.
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    CCHTMLLabel* label = place("<ccb src=\"box100x40.ccbi\"/>", CCSize(300, 0), 20, 900);
    auto* ccb = first<REleCCBNode>(label);
    ASSERT_NE(ccb, nullptr);
    ASSERT_NE(ccb->getNode(), nullptr);
    ccb->getNode()->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 100, 40));
    frame();
    const RPos g = ccb->getGlobalPosition();
    // World position of the node's lower-left corner, its box top minus 40.
    const CCPoint corner = label->getRichNode()->convertToWorldSpace(CCPoint(g.x, g.y - 40));
    const int x = static_cast<int>(corner.x);
    const int y = static_cast<int>(corner.y);
    // The corner must fall on whole pixel coordinates, or the one-pixel border checks below would
    // be ambiguous.
    ASSERT_EQ(corner.x, static_cast<float>(x));
    ASSERT_EQ(corner.y, static_cast<float>(y));
    // Columns x .. x + 99 and rows y .. y + 39 are the node's, the ones around them are not.
    EXPECT_TRUE(testsupport::readPixel(x, y).near(kRed, 8)) << testsupport::readPixel(x, y).str();
    EXPECT_TRUE(testsupport::readPixel(x + 99, y + 39).near(kRed, 8));
    // One column to the left, one to the right, one row below and one above must stay free of red.
    EXPECT_FALSE(testsupport::readPixel(x - 1, y + 20).near(kRed, 8));
    EXPECT_FALSE(testsupport::readPixel(x + 100, y + 20).near(kRed, 8));
    EXPECT_FALSE(testsupport::readPixel(x + 50, y - 1).near(kRed, 8));
    EXPECT_FALSE(testsupport::readPixel(x + 50, y + 40).near(kRed, 8)) << testsupport::readPixel(x + 50, y + 40).str();
}

} // namespace
