/*
 * Keeps the source text, turns it into root elements with a parser, lays each one out with a
 * compositor, and draws by walking the roots with a canvas. Glyphs and images draw through atlases
 * hung on a lazily made overlay child, found by colour and then by texture. A setter that changes
 * a layout input calls updateAll, which clears the compositor, roots, atlases and overlay and then
 * parses the whole text again. appendStringUTF8 parses only the new piece on top of the current
 * state. CCHTMLNode provides the HTML parser and compositor.
 */
#include "RichControls/CCRichNode.h"

#include "RichControls/CCRichAtlas.h"
#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichOverlay.h"
#include "RichControls/CCRichParser.h"

#include "textures/CCTexture2D.h"

#include <cstring>

namespace engine {
namespace extension {

CCRichNode::~CCRichNode()
{
    // The container may be half destroyed (it releases this node from its own destructor).
    m_container = nullptr;
    // With m_container already null, the updateContentSize at the end of clearStates returns early
    // and does not touch the container.
    clearStates();
    // The overlay is released only after clearStates, which still removes atlases from it and
    // resets it.
    if (m_overlay != nullptr) {
        m_overlay->release();
        m_overlay = nullptr;
    }
    // Parser and compositor go last because clearStates still calls the compositor's reset.
    delete m_parser;
    delete m_compositor;
}

RSize CCRichNode::getActualSize()
{
    return m_compositor != nullptr ? m_compositor->getRect()->size : RSize();
}

void CCRichNode::setPreferredSize(RSize size)
{
    // An unchanged size skips a full re-layout.
    if (size.w == m_preferredSize.w && size.h == m_preferredSize.h) {
        return;
    }
    m_preferredSize = size;
    updateAll();
}

void CCRichNode::setStringUTF8(const char* utf8)
{
    // Null counts as empty text, so updateAll clears everything and parses nothing.
    m_text = utf8 != nullptr ? utf8 : "";
    updateAll();
}

void CCRichNode::appendStringUTF8(const char* utf8)
{
    if (utf8 == nullptr) {
        return;
    }
    // The whole text is kept so a later updateAll can parse it again. Only the new piece is parsed
    // now, and the compositor is not reset, so layout carries on from where it stopped.
    m_text += utf8;
    processRichString(utf8);
}

void CCRichNode::updateAll()
{
    clearStates();
    ++m_layouts;
    if (!m_text.empty()) {
        processRichString(m_text.c_str());
    }
}

void CCRichNode::clearStates()
{
    if (m_compositor != nullptr) {
        m_compositor->reset();
    }
    // The roots are owned here and deleted with their subtrees.
    for (IRichElement* root : m_roots) {
        delete root;
    }
    m_roots.clear();
    // Each atlas holds two references from findAtlas, one for this map and one for m_atlases, and
    // each container releases its own. The overlay's child reference is dropped by removeChild.
    for (auto& byColor : m_atlasesByColor) {
        for (auto& byTexture : byColor.second) {
            byTexture.second->release();
        }
    }
    m_atlasesByColor.clear();
    for (CCRichAtlas* atlas : m_atlases) {
        if (m_overlay != nullptr) {
            m_overlay->removeChild(atlas, true);
        }
        atlas->release();
    }
    m_atlases.clear();
    if (m_overlay != nullptr) {
        m_overlay->reset();
    }
    updateContentSize();
}

void CCRichNode::processRichString(const char* utf8)
{
    // Without a parser or compositor, parsing does nothing.
    if (utf8 == nullptr || m_parser == nullptr || m_compositor == nullptr) {
        return;
    }
    element_list_t* parsed = m_parser->parseString(utf8);
    if (parsed == nullptr) {
        return;
    }
    // Roots are laid out in parse order, then handed to m_roots. Only the list is deleted, never
    // its elements.
    for (IRichElement* element : *parsed) {
        m_compositor->composit(element);
    }
    m_roots.insert(m_roots.end(), parsed->begin(), parsed->end());
    delete parsed;
    updateContentSize();
}

void CCRichNode::updateContentSize()
{
    if (m_container == nullptr || m_compositor == nullptr) {
        return;
    }
    const RRect* rect = m_compositor->getRect();
    m_container->setContentSize(CCSize(rect->size.w, rect->size.h));
    // The Y position follows the content height; for example, a 120-high layout sets Y to 120.
    setPositionY(rect->size.h);
}

CCRichOverlay* CCRichNode::getOverlay()
{
    // This reference is held apart from the overlay's child reference and is released in the
    // destructor.
    if (m_overlay == nullptr) {
        m_overlay = CCRichOverlay::create();
        m_overlay->retain();
        addChild(m_overlay);
    }
    return m_overlay;
}

IRichAtlas* CCRichNode::findAtlas(CCTexture2D* texture, unsigned color, int zOrder)
{
    // A null texture or colour 0 gives no atlas.
    if (texture == nullptr || color == 0) {
        return nullptr;
    }
    CCRichOverlay* overlay = getOverlay();
    auto& byTexture = m_atlasesByColor[color];
    auto found = byTexture.find(texture);
    if (found != byTexture.end()) {
        return found->second;
    }
    CCRichAtlas* atlas = CCRichAtlas::create(this, texture, m_roots.size());
    if (atlas == nullptr) {
        return nullptr;
    }
    // The colour is packed with red in the low byte, then green, then blue, with alpha on top. For
    // example, 0xFF0000FF gives tint (255, 0, 0) and opacity 255.
    const ccColor3B tint = {static_cast<unsigned char>(color & 0xFFu), static_cast<unsigned char>((color >> 8) & 0xFFu),
                            static_cast<unsigned char>((color >> 16) & 0xFFu)};
    atlas->setColor(tint);
    atlas->setOpacity(static_cast<unsigned char>((color >> 24) & 0xFFu));
    atlas->retain();
    byTexture[texture] = atlas;
    atlas->retain();
    m_atlases.push_back(atlas);
    // Batched elements use z 100 and cell background images use -100, so backgrounds sit under the
    // text.
    overlay->addChild(atlas, zOrder);
    return atlas;
}

void CCRichNode::addOverlay(IRichElement* element)
{
    getOverlay()->append(element);
}

void CCRichNode::addCCNode(CCNode* node)
{
    if (node != nullptr) {
        getOverlay()->addChild(node);
    }
}

void CCRichNode::removeCCNode(CCNode* node)
{
    if (node != nullptr) {
        getOverlay()->removeChild(node, true);
    }
}

void CCRichNode::setPlainMode(bool on)
{
    if (m_parser == nullptr || m_parser->isPlainMode() == on) {
        return;
    }
    m_parser->setPlainMode(on);
    updateAll();
}

bool CCRichNode::isPlainMode()
{
    return m_parser != nullptr && m_parser->isPlainMode();
}

void CCRichNode::setDefaultFontAlias(const char* alias)
{
    // A null alias means "default", and an unchanged alias returns early.
    const std::string text = alias != nullptr ? alias : "default";
    if (m_compositor == nullptr || text == m_defaultFontAlias) {
        return;
    }
    m_defaultFontAlias = text;
    // Only the font alias of a copy of the current state changes. font_alias points into
    // m_defaultFontAlias, which outlives the state.
    RRenderState state = *m_compositor->getRenderState();
    state.font_alias = m_defaultFontAlias.c_str();
    m_compositor->initRenderState(&state);
    updateAll();
}

const char* CCRichNode::getDefaultFontAlias()
{
    return m_defaultFontAlias.c_str();
}

void CCRichNode::setDefaultColor(unsigned color)
{
    if (m_compositor == nullptr || m_compositor->getRenderState()->color == color) {
        return;
    }
    RRenderState state = *m_compositor->getRenderState();
    state.color = color;
    m_compositor->initRenderState(&state);
    updateAll();
}

unsigned CCRichNode::getDefaultColor()
{
    return m_compositor != nullptr ? m_compositor->getRenderState()->color : 0xFFFFFFFFu;
}

void CCRichNode::setDefaultAlignment(EAlignment align)
{
    // The alignment, wrapping, spacing and padding defaults live on the compositor's root cache.
    // Each setter re-lays out only when its value actually changes.
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    if (cache == nullptr || cache->getHAlign() == align) {
        return;
    }
    cache->setHAlign(align);
    updateAll();
}

EAlignment CCRichNode::getDefaultAlignment()
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    return cache != nullptr ? cache->getHAlign() : e_align_left;
}

bool CCRichNode::isDefaultWrapline()
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    return cache != nullptr && cache->isWrapline();
}

void CCRichNode::setDefaultWrapline(bool wrap)
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    if (cache == nullptr || cache->isWrapline() == wrap) {
        return;
    }
    cache->setWrapline(wrap);
    updateAll();
}

short CCRichNode::getDefaultSpacing()
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    return cache != nullptr ? cache->getSpacing() : 0;
}

void CCRichNode::setDefaultSpacing(short spacing)
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    if (cache == nullptr || cache->getSpacing() == spacing) {
        return;
    }
    cache->setSpacing(spacing);
    updateAll();
}

short CCRichNode::getDefaultPadding()
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    return cache != nullptr ? cache->getPadding() : 0;
}

void CCRichNode::setDefaultPadding(short padding)
{
    ICompositCache* cache = m_compositor != nullptr ? m_compositor->getRootCache() : nullptr;
    if (cache == nullptr || cache->getPadding() == padding) {
        return;
    }
    cache->setPadding(padding);
    updateAll();
}

void CCRichNode::draw()
{
    if (m_compositor == nullptr) {
        return;
    }
    // Each root renders its subtree against the same canvas, which is rooted at this node with the
    // current layout rect.
    RRichCanvas canvas;
    canvas.root = this;
    canvas.rect = *m_compositor->getRect();
    for (IRichElement* root : m_roots) {
        root->render(canvas);
    }
}

CCHTMLNode* CCHTMLNode::createWithContainer(CCNode* container)
{
    auto* node = new CCHTMLNode;
    node->m_container = container;
    // Both init steps must succeed; otherwise the node is deleted rather than autoreleased.
    if (!node->init() || !node->initialize()) {
        delete node;
        return nullptr;
    }
    // A node without children skips its children's visit, and the atlases of the first draw are
    // made inside it: with the overlay in place up front the text shows on its first frame.
    node->getOverlay();
    node->autorelease();
    return node;
}

bool CCHTMLNode::initialize()
{
    // The parser and compositor get this node, which later serves their atlas and overlay
    // requests.
    m_parser = new RSimpleHTMLParser(this);
    m_compositor = new RSimpleHTMLCompositor(this);
    return true;
}

} // namespace extension
} // namespace engine
