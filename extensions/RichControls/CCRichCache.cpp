/*
 * Implements the two layout caches: a line cache that flows elements into wrapped, aligned lines,
 * and a table cache that sizes columns and rows and then places cells. Elements are appended
 * during compositing. flush lays them out, returns their bounding box and clears the list, so each
 * batch is laid out once. The line cache makes two passes: the first places elements relative to
 * each line's top and records where each line starts and how wide it is, and the second adds the
 * alignment offset and the container's pen. The table cache likewise measures every row before it
 * positions any.
 */
#include "RichControls/CCRichCache.h"

#include "RichControls/CCRichElement.h"

#include "platform/CCCommon.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace extension {

void RLineCache::appendElement(IRichElement* element)
{
    if (element == nullptr) {
        return;
    }
    m_elements.push_back(element);
    // Starts at 0, so it only goes down, to the lowest baseline seen; elements that ask for
    // baseline correction are shifted by it.
    m_minBaseline = std::min(m_minBaseline, element->getBaseline());
}

void RLineCache::clear()
{
    m_elements.clear();
    m_minBaseline = 0;
}

RRect RLineCache::flush(IRichCompositor* compositor)
{
    RRect result;
    if (m_elements.empty()) {
        return result;
    }
    RMetricsState* state = compositor->getMetricsState();
    const RRect zone = state->zone;
    // A zone width of 0 means no limit, so wrapping is off in that case even when enabled.
    const bool wrap = isWrapline() && zone.size.w != 0;
    const int padding = getPadding();
    const int spacing = getSpacing();

    RPos pen;
    RRect lineBox;
    // The last element always ends a line, so lineStarts always holds one more entry than
    // lineWidths, and its final entry is never matched.
    std::vector<size_t> lineStarts{0};
    std::vector<int> lineWidths;
    size_t lineFirst = 0;
    const size_t count = m_elements.size();
    for (size_t i = 0; i < count; ++i) {
        IRichElement* e = m_elements[i];
        IRichElement* n = i + 1 < count ? m_elements[i + 1] : nullptr;
        const RMetrics m = *e->getMetrics();
        e->onCachedCompositBegin(this, pen);
        const short b = e->needBaselineCorrect() ? m_minBaseline : 0;
        // At a line start the pen moves right by the negative left bearing, so the box begins at x
        // 0: a box at pos.x -2 puts the pen at 2.
        if (pen.x == 0) {
            pen.x = rich_saturate(-static_cast<int>(m.rect.pos.x));
        }
        e->setLocalPosition(RPos(pen.x, rich_saturate(static_cast<int>(pen.y) + b)));
        lineBox.extend(RRect(rich_saturate(static_cast<int>(m.rect.pos.x) + pen.x),
                             rich_saturate(static_cast<int>(m.rect.pos.y) + b), m.rect.size.w, m.rect.size.h));

        bool lineBreak = n == nullptr || n->isNewlineBefore() || e->isNewlineFollow();
        // Wrapping is tested only when the line already holds something and the next element
        // allows a break. For example, with padding 4, pen 90, advance 10, and a next box at 0
        // that is 12 wide, 8+90+10+0+12 = 120, which exceeds a zone 110 wide and breaks the line.
        if (!lineBreak && wrap && pen.x != 0 && n->canLinewrap()) {
            const RRect& nb = n->getMetrics()->rect;
            const int right = 2 * padding + pen.x + m.advance.x + nb.pos.x + nb.size.w;
            lineBreak = right > zone.size.w;
        }
        if (!lineBreak) {
            pen.x = rich_saturate(static_cast<int>(pen.x) + m.advance.x);
        } else {
            // The line box did not include pen.y, so subtracting its top moves the line's highest
            // point to exactly pen.y.
            const int top = lineBox.max_y();
            for (size_t k = lineFirst; k <= i; ++k) {
                IRichElement* placed = m_elements[k];
                placed->setLocalPositionY(rich_saturate(static_cast<int>(placed->getLocalPosition().y) - top));
            }
            // The line box is re-anchored at the pen before it joins the result.
            lineBox.pos.y = pen.y;
            result.extend(lineBox);
            // The next line starts below this one by its height plus the spacing.
            pen.y = rich_saturate(static_cast<int>(pen.y) - lineBox.size.h - spacing);
            pen.x = 0;
            lineFirst = i + 1;
            lineStarts.push_back(i + 1);
            lineWidths.push_back(lineBox.size.w);
            lineBox = RRect();
        }
        e->onCachedCompositEnd(this, pen);
    }

    int width = result.size.w;
    if (getHAlign() == e_align_left) {
        width += 2 * padding;
    } else {
        width = zone.size.w > width + 2 * padding ? zone.size.w : width + 2 * padding;
    }
    result.size.w = rich_saturate(width);

    const RPos containerPen = state->pen;
    int offset = 0;
    size_t line = 0;
    for (size_t i = 0; i < count; ++i) {
        IRichElement* e = m_elements[i];
        e->onCachedCompositBegin(this, pen);
        // The offset is chosen at each line's first element and kept for the rest of that line;
        // any other alignment keeps the previous offset, which starts at 0.
        if (line < lineWidths.size() && lineStarts[line] == i) {
            const int lw = lineWidths[line];
            switch (getHAlign()) {
            case e_align_center:
                offset = (result.size.w - lw) / 2;
                break;
            case e_align_right:
                offset = result.size.w - lw - padding;
                break;
            case e_align_left:
                offset = padding;
                break;
            default:
                break;
            }
            ++line;
        }
        const RPos local = e->getLocalPosition();
        e->setLocalPosition(RPos(rich_saturate(static_cast<int>(containerPen.x) + local.x + offset),
                                 rich_saturate(static_cast<int>(containerPen.y) + local.y)));
        e->onCachedCompositEnd(this, pen);
    }

    result.pos.y = containerPen.y;
    // The container's pen moves below the whole block plus spacing and back to x 0, ready for
    // whatever is laid out next.
    state->pen.y = rich_saturate(static_cast<int>(state->pen.y) - result.size.h - spacing);
    state->pen.x = 0;
    clear();
    return result;
}

// ---- table cache ----

namespace {

const char* const kNotARow = "[CCRich] Table cache can only accept 'REleHTMLRow' element!";

} // namespace

void RHTMLTableCache::appendElement(IRichElement* element)
{
    if (element != nullptr) {
        m_elements.push_back(element);
    }
}

void RHTMLTableCache::clear()
{
    m_elements.clear();
}

RRect RHTMLTableCache::flush(IRichCompositor*)
{
    RRect result;
    // The last flush's sizes are dropped first, so an empty batch leaves them empty.
    m_columns.clear();
    m_rowHeights.clear();
    if (m_elements.empty()) {
        return result;
    }
    // Markup numbers are multiplied here (hundreds of cells, a huge border): sums are made in
    // 64 bits and saturate only where a 16-bit field stores them.
    const long long p = getPadding();
    const long long s = getSpacing();
    const long long border = m_table != nullptr ? m_table->getBorder() : 0;

    std::vector<long long> columns;
    std::vector<bool> fixed;
    long long height = 0;
    for (IRichElement* element : m_elements) {
        // Non-row elements are logged and skipped in both passes, and k counts only rows, so
        // m_rowHeights stays indexed by row.
        auto* row = dynamic_cast<REleHTMLRow*>(element);
        if (row == nullptr) {
            CCLog("%s", kNotARow);
            continue;
        }
        const std::vector<REleHTMLCell*>& cells = row->getCells();
        long long tallest = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            const RSize box = cells[i]->getMetrics()->rect.size;
            const long long w = box.w + 2 * p;
            const bool cellFixed = cells[i]->isWidthSet();
            // A row with more cells than any before it adds a column. The first fixed cell sets an
            // unfixed column, and fixed cells then widen it. For example, cells of 50 (unfixed),
            // 70, 90 (fixed) and 120 (unfixed) give 50, 70, 90, 90.
            if (i == columns.size()) {
                columns.push_back(w);
                fixed.push_back(cellFixed);
            } else if (!fixed[i]) {
                // An unfixed column keeps the width of the cell that made it.
                if (cellFixed) {
                    columns[i] = w;
                    fixed[i] = true;
                }
            } else if (cellFixed) {
                columns[i] = std::max(columns[i], w);
            }
            tallest = std::max<long long>(tallest, box.h);
        }
        // Row height is the tallest cell plus padding at top and bottom.
        m_rowHeights.push_back(rich_saturate(tallest + 2 * p));
        height += m_rowHeights.back();
    }
    long long width = 0;
    for (long long w : columns) {
        m_columns.push_back(rich_saturate(w));
        width += m_columns.back();
    }
    // Spacing lies only between columns: 3 columns with spacing 4 add 8.
    const long long gapsX = s * (static_cast<long long>(m_columns.size()) - 1);

    // Rows go downward from -border, as y falls with each row.
    long long y = -border;
    size_t k = 0;
    for (IRichElement* element : m_elements) {
        auto* row = dynamic_cast<REleHTMLRow*>(element);
        if (row == nullptr) {
            CCLog("%s", kNotARow);
            continue;
        }
        const short rowHeight = m_rowHeights[k];
        row->setLocalPosition(RPos(rich_saturate(border), rich_saturate(y)));
        RRect& rowBox = row->getMetrics()->rect;
        // Every row is as wide as all the columns and gaps, whether or not it has a cell in each
        // column.
        rowBox.size.w = rich_saturate(std::max(0LL, width + gapsX));
        rowBox.size.h = rowHeight;
        long long x = 0;
        const std::vector<REleHTMLCell*>& cells = row->getCells();
        for (size_t i = 0; i < cells.size(); ++i) {
            REleHTMLCell* cell = cells[i];
            cell->setLocalPosition(RPos(rich_saturate(x), 0));
            RRect& cellBox = cell->getMetrics()->rect;
            // Cells are stretched to their column width and row height before their content is
            // realigned inside them.
            cellBox.size.w = m_columns[i];
            cellBox.size.h = rowHeight;
            recompositCell(cell);
            x += m_columns[i] + s;
        }
        y -= rowHeight + s;
        ++k;
    }
    if (k > 0) {
        // Without cells the gaps would make a negative width; a box is never narrower than 0.
        result.size.h = rich_saturate(std::max(0LL, height + s * (static_cast<long long>(k) - 1) + 2 * border));
        result.size.w = rich_saturate(std::max(0LL, width + gapsX + 2 * border));
    }
    clear();
    return result;
}

// Alignment falls back from the cell to its row to the cache defaults. The content is shifted by
// the room it leaves. For example, with a box 40 high, content 20 high and padding 2, top gives dy
// -2, middle gives -10 and bottom gives -18, leaving 2 below the content.
void RHTMLTableCache::recompositCell(REleHTMLCell* cell)
{
    const RSize box = cell->getMetrics()->rect.size;
    const RRect& content = cell->getContentBox();
    const REleHTMLRow* row = cell->getRow();
    const EAlignment h = cell->isAlignSet()                    ? cell->getAlign()
                         : row != nullptr && row->isAlignSet() ? row->getAlign()
                                                               : getHAlign();
    const EAlignment v = cell->isVAlignSet()                    ? cell->getVAlign()
                         : row != nullptr && row->isVAlignSet() ? row->getVAlign()
                                                                : getVAlign();
    const int p = getPadding();
    const int freeW = static_cast<int>(box.w) - content.size.w;
    const int freeH = static_cast<int>(box.h) - content.size.h;
    int dx = p;
    if (h == e_align_right) {
        dx = freeW - p;
    } else if (h == e_align_center) {
        dx = freeW / 2;
    }
    int dy = p - freeH;
    if (v == e_align_top) {
        dy = -p;
    } else if (v == e_align_middle) {
        dy = -(freeH / 2);
    }
    travesalRecompositChildren(cell->getChildren(), rich_saturate(dx), rich_saturate(dy));
}

void RHTMLTableCache::travesalRecompositChildren(element_list_t* children, short dx, short dy)
{
    // A null list ends the recursion.
    if (children == nullptr) {
        return;
    }
    for (IRichElement* child : *children) {
        // Content of an element with its own metrics state is relative to it: it moves as a whole.
        if (!child->pushMetricsState()) {
            travesalRecompositChildren(child->getChildren(), dx, dy);
        }
        RPos pos = child->getLocalPosition();
        child->setLocalPosition(pos.add(RPos(dx, dy)));
    }
}

} // namespace extension
} // namespace engine
