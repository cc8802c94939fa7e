#include "RichControls/CCRichCache.h"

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
    const bool wrap = isWrapline() && zone.size.w != 0;
    const int padding = getPadding();
    const int spacing = getSpacing();

    RPos pen;
    RRect lineBox;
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
        if (pen.x == 0) {
            pen.x = rich_saturate(-static_cast<int>(m.rect.pos.x));
        }
        e->setLocalPosition(RPos(pen.x, rich_saturate(static_cast<int>(pen.y) + b)));
        lineBox.extend(RRect(rich_saturate(static_cast<int>(m.rect.pos.x) + pen.x),
                             rich_saturate(static_cast<int>(m.rect.pos.y) + b), m.rect.size.w, m.rect.size.h));

        bool lineBreak = n == nullptr || n->isNewlineBefore() || e->isNewlineFollow();
        if (!lineBreak && wrap && pen.x != 0 && n->canLinewrap()) {
            const RRect& nb = n->getMetrics()->rect;
            const int right = 2 * padding + pen.x + m.advance.x + nb.pos.x + nb.size.w;
            lineBreak = right > zone.size.w;
        }
        if (!lineBreak) {
            pen.x = rich_saturate(static_cast<int>(pen.x) + m.advance.x);
        } else {
            const int top = lineBox.max_y();
            for (size_t k = lineFirst; k <= i; ++k) {
                IRichElement* placed = m_elements[k];
                placed->setLocalPositionY(rich_saturate(static_cast<int>(placed->getLocalPosition().y) - top));
            }
            lineBox.pos.y = pen.y;
            result.extend(lineBox);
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
    state->pen.y = rich_saturate(static_cast<int>(state->pen.y) - result.size.h - spacing);
    state->pen.x = 0;
    clear();
    return result;
}

} // namespace extension
} // namespace engine
