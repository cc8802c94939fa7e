#ifndef EXTENSIONS_RICHCONTROLS_CCRICHCOMPOSITOR_H
#define EXTENSIONS_RICHCONTROLS_CCRICHCOMPOSITOR_H

#include "RichControls/CCRichCache.h"
#include "RichControls/CCRichProtocols.h"

#include <deque>
#include <string>

namespace engine {
namespace extension {

// The two state stacks of a layout, the font of the current alias and the overall box.
class RBaseCompositor : public IRichCompositor {
public:
    explicit RBaseCompositor(IRichNode* container);

    RRect* getRect() const override { return &m_rect; }
    void reset() override;
    RMetricsState* getMetricsState() override;
    RMetricsState* pushMetricsState() override;
    void popMetricsState() override;
    RMetricsState* initMetricsState(const RMetricsState* state) override;
    RRenderState* getRenderState() override;
    RRenderState* pushRenderState() override;
    void popRenderState() override;
    RRenderState* initRenderState(const RRenderState* state) override;
    dfont::FontCatalog* getFont() override;
    IRichNode* getContainer() override { return m_container; }

protected:
    // Uploads the cached catalog's pending glyphs, when one is cached.
    void flushCachedFont();

private:
    IRichNode* m_container;
    RMetricsState m_baseMetrics;
    // A deque keeps references to lower states valid while states are pushed above them.
    std::deque<RMetricsState> m_metricsStack;
    RRenderState m_baseRender;
    std::deque<RRenderState> m_renderStack;
    mutable RRect m_rect;
    bool m_hasCachedAlias = false;
    std::string m_cachedAlias; // a copy: the state's alias points into elements
    dfont::FontCatalog* m_cachedFont = nullptr;
};

// Lays out root elements one below the other in its root line cache.
class RSimpleHTMLCompositor : public RBaseCompositor {
public:
    explicit RSimpleHTMLCompositor(IRichNode* container);

    bool composit(IRichElement* root) override;
    ICompositCache* getRootCache() override { return &m_rootCache; }

private:
    RLineCache m_rootCache;
};

} // namespace extension
} // namespace engine

#endif
