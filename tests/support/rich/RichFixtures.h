#ifndef TESTS_SUPPORT_RICH_RICHFIXTURES_H
#define TESTS_SUPPORT_RICH_RICHFIXTURES_H

#include "RichControls/CCRichElement.h"

#include <string>
#include <vector>

namespace engine {
class CCNode;
}

namespace richtest {

using namespace engine::extension;

// An element with a preset box, advance, baseline and layout flags, placed by the cache.
struct SyntheticShape {
    RRect box;
    RPos advance;
    short baseline = 0;
    bool cached = true;
    bool newlineBefore = false;
    bool newlineFollow = false;
    bool baselineCorrect = false;
    bool linewrap = true;
    const char* fontAlias = nullptr; // a character when set
    unsigned color = 0xFFFFFFFFu;
};

class SyntheticElement : public REleBase {
public:
    explicit SyntheticElement(const SyntheticShape& shape);

    const char* getFontAlias() override { return m_shape.fontAlias; }
    bool isCachedComposit() override { return m_shape.cached; }
    bool canLinewrap() override { return m_shape.linewrap; }
    bool isNewlineBefore() override { return m_shape.newlineBefore; }
    bool isNewlineFollow() override { return m_shape.newlineFollow; }
    short getBaseline() override { return m_shape.baseline; }
    bool needBaselineCorrect() override { return m_shape.baselineCorrect; }
    bool onCompositFinish(IRichCompositor*) override { return true; }

private:
    SyntheticShape m_shape;
};

// A glyph-like element: box from x 0 to `advance`, from `top` down to `bottom` (baseline =
// bottom when negative), advancing by `advance`.
SyntheticShape glyphShape(short advance, short top, short bottom = 0, const char* alias = "syn");

// What the recording atlas was handed.
struct AtlasCall {
    engine::CCTexture2D* texture = nullptr;
    unsigned color = 0;
    int zOrder = 0;
    std::vector<IRichElement*> elements;
};

// The rich node's part the elements use: preferred size, atlases by (texture, colour, z-order)
// that record their elements, overlays, and engine nodes put into `layer` when one is given.
class FakeRichNode : public IRichNode {
public:
    explicit FakeRichNode(RSize preferred = RSize(), engine::CCNode* layer = nullptr);
    ~FakeRichNode() override;

    IRichParser* getParser() override { return nullptr; }
    IRichCompositor* getCompositor() override { return nullptr; }
    RSize getActualSize() override { return RSize(); }
    RSize getPreferredSize() override { return m_preferred; }
    void setPreferredSize(RSize size) override { m_preferred = size; }
    void setStringUTF8(const char*) override {}
    void appendStringUTF8(const char*) override {}
    const char* getStringUTF8() override { return ""; }
    void addOverlay(IRichElement* element) override { overlays.push_back(element); }
    void addCCNode(engine::CCNode* node) override;
    void removeCCNode(engine::CCNode* node) override;
    IRichAtlas* findAtlas(engine::CCTexture2D* texture, unsigned color, int zOrder) override;

    std::vector<AtlasCall*> atlases;
    std::vector<IRichElement*> overlays;
    std::vector<engine::CCNode*> nodes; // retained

private:
    RSize m_preferred;
    engine::CCNode* m_layer;
    std::vector<IRichAtlas*> m_atlasObjects;
};

// Builds a markup-like tree: `parse` with name/value pairs, then `addChildren` under `parent`.
template <typename T>
T* add(IRichElement* parent, T* child, std::vector<const char*> attrs = {})
{
    attrs.push_back(nullptr);
    child->parse(nullptr, attrs.data());
    if (parent != nullptr) {
        parent->addChildren(child);
    }
    return child;
}

} // namespace richtest

#endif

namespace richtest {
// Registers "Font_18" to "Font_50" (even sizes) from the packaged face as start-up does; the
// resource root must hold "DroidSansFallback.ttf".
void registerStartupFonts();
} // namespace richtest
