#include "RichFixtures.h"

#include "base_nodes/CCNode.h"

#include <algorithm>

namespace richtest {

SyntheticElement::SyntheticElement(const SyntheticShape& shape) : m_shape(shape)
{
    m_metrics.rect = shape.box;
    m_metrics.advance = shape.advance;
    m_color = shape.color;
}

SyntheticShape glyphShape(short advance, short top, short bottom, const char* alias)
{
    SyntheticShape shape;
    // The height is top - bottom: top 20 and bottom -5 give a box 25 tall with baseline -5, while
    // bottom 3 gives baseline 0.
    shape.box = RRect(0, top, advance, static_cast<short>(top - bottom));
    shape.advance = RPos(advance, 0);
    shape.baseline = bottom < 0 ? bottom : 0;
    shape.fontAlias = alias;
    return shape;
}

namespace {

class RecordingAtlas : public IRichAtlas {
public:
    // Writes into the AtlasCall held by the node, which outlives it because the node deletes
    // atlases before calls.
    explicit RecordingAtlas(AtlasCall* call) : m_call(call) {}
    void appendRichElement(IRichElement* element) override { m_call->elements.push_back(element); }
    void resetRichElements() override { m_call->elements.clear(); }
    void updateRichRenderData() override {}

private:
    AtlasCall* m_call;
};

} // namespace

FakeRichNode::FakeRichNode(RSize preferred, engine::CCNode* layer) : m_preferred(preferred), m_layer(layer) {}

FakeRichNode::~FakeRichNode()
{
    // Each node was retained in addCCNode, so this release balances that retain.
    for (engine::CCNode* node : nodes) {
        node->release();
    }
    for (IRichAtlas* atlas : m_atlasObjects) {
        delete atlas;
    }
    for (AtlasCall* call : atlases) {
        delete call;
    }
}

void FakeRichNode::addCCNode(engine::CCNode* node)
{
    node->retain();
    nodes.push_back(node);
    // The node's own z-order is passed on, so the layer sorts the node by it.
    if (m_layer != nullptr) {
        m_layer->addChild(node, node->getZOrder());
    }
}

void FakeRichNode::removeCCNode(engine::CCNode* node)
{
    auto it = std::find(nodes.begin(), nodes.end(), node);
    // A node that was never added is ignored, so it is not released without a matching retain.
    if (it == nodes.end()) {
        return;
    }
    if (m_layer != nullptr) {
        m_layer->removeChild(node, true);
    }
    node->release();
    nodes.erase(it);
}

IRichAtlas* FakeRichNode::findAtlas(engine::CCTexture2D* texture, unsigned color, int zOrder)
{
    // atlases and m_atlasObjects are index-aligned, so a match at i returns the atlas that records
    // into atlases[i].
    for (size_t i = 0; i < atlases.size(); ++i) {
        if (atlases[i]->texture == texture && atlases[i]->color == color && atlases[i]->zOrder == zOrder) {
            return m_atlasObjects[i];
        }
    }
    auto* call = new AtlasCall;
    call->texture = texture;
    call->color = color;
    call->zOrder = zOrder;
    atlases.push_back(call);
    m_atlasObjects.push_back(new RecordingAtlas(call));
    return m_atlasObjects.back();
}

} // namespace richtest

#include "dfont/dfont_manager.h"

namespace richtest {

void registerStartupFonts()
{
    // Even sizes from 18 through 50 give 17 aliases, Font_18 to Font_50.
    for (int size = 18; size <= 50; size += 2) {
        const std::string alias = "Font_" + std::to_string(size);
        dfont::FontFactory::instance()->create_font(alias.c_str(), "DroidSansFallback.ttf", 0xFFFFFFFFu, size,
                                                    dfont::FONT_STYLE_NORMAL, 1.0f, 0xFF000000u, 0, 0);
    }
}

} // namespace richtest
