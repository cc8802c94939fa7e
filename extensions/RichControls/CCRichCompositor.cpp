/*
 * Implements the layout state shared by compositors: a base metrics state and a base render state,
 * each with a stack of copies above it, a font catalog cached by alias, and the overall box. The
 * getters return the top of their stack, or the base when the stack is empty, and each push starts
 * from a copy of the current top. reset prepares a new layout from the container's preferred size;
 * composit then walks the root, flushes the current cache into the box and uploads pending glyphs.
 */
#include "RichControls/CCRichCompositor.h"

#include "dfont/dfont_manager.h"

namespace engine {
namespace extension {

RBaseCompositor::RBaseCompositor(IRichNode* container) : m_container(container) {}

RMetricsState* RBaseCompositor::getMetricsState()
{
    return m_metricsStack.empty() ? &m_baseMetrics : &m_metricsStack.back();
}

RMetricsState* RBaseCompositor::pushMetricsState()
{
    const RMetricsState copy = *getMetricsState();
    m_metricsStack.push_back(copy);
    return &m_metricsStack.back();
}

void RBaseCompositor::popMetricsState()
{
    // Popping an empty stack is ignored, so the base state is never removed.
    if (!m_metricsStack.empty()) {
        m_metricsStack.pop_back();
    }
}

RMetricsState* RBaseCompositor::initMetricsState(const RMetricsState* state)
{
    if (state != nullptr) {
        m_baseMetrics = *state;
    }
    m_metricsStack.clear();
    // Whatever state is passed in, the base always writes into the root cache with the pen at the
    // origin.
    m_baseMetrics.cache = getRootCache();
    m_baseMetrics.pen = RPos();
    return &m_baseMetrics;
}

RRenderState* RBaseCompositor::getRenderState()
{
    return m_renderStack.empty() ? &m_baseRender : &m_renderStack.back();
}

RRenderState* RBaseCompositor::pushRenderState()
{
    const RRenderState copy = *getRenderState();
    m_renderStack.push_back(copy);
    return &m_renderStack.back();
}

void RBaseCompositor::popRenderState()
{
    if (!m_renderStack.empty()) {
        m_renderStack.pop_back();
    }
}

RRenderState* RBaseCompositor::initRenderState(const RRenderState* state)
{
    if (state != nullptr) {
        m_baseRender = *state;
    }
    m_renderStack.clear();
    return &m_baseRender;
}

dfont::FontCatalog* RBaseCompositor::getFont()
{
    const char* alias = getRenderState()->font_alias;
    if (alias == nullptr) {
        alias = "default";
    }
    // A new lookup happens only when the alias changes, and the previous catalog is flushed before
    // it is replaced.
    if (m_hasCachedAlias && m_cachedAlias == alias) {
        return m_cachedFont;
    }
    flushCachedFont();
    m_hasCachedAlias = true;
    m_cachedAlias = alias;
    m_cachedFont = dfont::FontFactory::instance()->find_font(alias, true);
    return m_cachedFont;
}

void RBaseCompositor::flushCachedFont()
{
    if (m_cachedFont != nullptr) {
        m_cachedFont->flush();
    }
}

void RBaseCompositor::reset()
{
    initMetricsState(nullptr);
    initRenderState(nullptr);
    const RSize preferred = m_container != nullptr ? m_container->getPreferredSize() : RSize();
    getMetricsState()->zone = RRect(0, 0, preferred.w, preferred.h);
    if (ICompositCache* root = getRootCache()) {
        root->clear();
    }
    m_rect = RRect();
    m_hasCachedAlias = false;
    m_cachedAlias.clear();
    m_cachedFont = nullptr;
}

RSimpleHTMLCompositor::RSimpleHTMLCompositor(IRichNode* container) : RBaseCompositor(container)
{
    m_rootCache.setWrapline(true);
    initMetricsState(nullptr);
}

bool RSimpleHTMLCompositor::composit(IRichElement* root)
{
    if (root == nullptr) {
        return false;
    }
    root->composit(this);
    if (ICompositCache* cache = getMetricsState()->cache) {
        getRect()->extend(cache->flush(this));
    }
    flushCachedFont();
    return true;
}

} // namespace extension
} // namespace engine
