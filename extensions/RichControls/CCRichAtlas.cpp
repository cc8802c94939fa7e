/*
 * Batches the quads of rich elements that share one texture into one CCAtlasNode. The rich node
 * appends elements with appendRichElement; each append adds one quad to draw and marks the atlas
 * dirty, and resetRichElements empties both the list and the texture atlas. draw rebuilds the
 * quads only while dirty, through updateRichRenderData and updateAtlasValues, then lets
 * CCAtlasNode draw m_uQuadsToDraw quads.
 */
#include "RichControls/CCRichAtlas.h"

#include "platform/CCCommon.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

#include <algorithm>

namespace engine {
namespace extension {

CCRichAtlas* CCRichAtlas::create(IRichNode* node, CCTexture2D* texture, unsigned long capacity)
{
    auto* atlas = new CCRichAtlas(node);
    if (!atlas->initWithTexture(texture, capacity)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

CCRichAtlas::~CCRichAtlas() = default;

bool CCRichAtlas::initWithTexture(CCTexture2D* texture, unsigned long capacity)
{
    // The capacity is capped before it is narrowed to unsigned int, so a request of 100000
    // reserves 16384.
    const auto reserved = static_cast<unsigned int>(std::min<unsigned long>(capacity, kMaxQuads));
    // Tile width and height are 0 because each quad is built from its element's texture rect, not
    // from a tile grid.
    if (!CCAtlasNode::initWithTexture(texture, 0, 0, reserved)) {
        return false;
    }
    // The reservation is only a guess: nothing is drawn until elements are appended.
    m_uQuadsToDraw = 0;
    return true;
}

void CCRichAtlas::appendRichElement(IRichElement* element)
{
    if (element == nullptr) {
        return;
    }
    // Past the cap the element is dropped; the log line is written once, until a reset clears
    // m_overflowLogged.
    if (m_elements.size() >= kMaxQuads) {
        if (!m_overflowLogged) {
            CCLog("[CCRich] atlas full at %u quads: further elements are not drawn", kMaxQuads);
            m_overflowLogged = true;
        }
        return;
    }
    m_elements.push_back(element);
    // The quad count follows the element list one to one, so quad i is built from element i.
    ++m_uQuadsToDraw;
    m_dirty = true;
}

void CCRichAtlas::resetRichElements()
{
    m_elements.clear();
    m_uQuadsToDraw = 0;
    m_dirty = true;
    m_overflowLogged = false;
    if (m_pTextureAtlas != nullptr) {
        m_pTextureAtlas->removeAllQuads();
    }
}

void CCRichAtlas::updateRichRenderData()
{
    updateAtlasValues();
}

void CCRichAtlas::draw()
{
    if (m_dirty) {
        updateRichRenderData();
    }
    CCAtlasNode::draw();
}

void CCRichAtlas::updateAtlasValues()
{
    if (!m_dirty || m_pTextureAtlas == nullptr) {
        return;
    }
    // Dirty is cleared before the early returns below, so a failed resize or an empty texture is
    // not retried until the next append or reset.
    m_dirty = false;
    // The store grows only when the quads outnumber it; if growth fails, nothing is drawn.
    if (m_pTextureAtlas->getCapacity() < m_uQuadsToDraw && !m_pTextureAtlas->resizeCapacity(m_uQuadsToDraw)) {
        m_uQuadsToDraw = 0;
        return;
    }
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureW = static_cast<float>(texture->getPixelsWide());
    const float textureH = static_cast<float>(texture->getPixelsHigh());
    // A zero-size texture would divide by zero in the texture coordinates.
    if (textureW <= 0.0f || textureH <= 0.0f) {
        m_uQuadsToDraw = 0;
        return;
    }
    const ccColor3B& color = getDisplayedColor();
    // Every quad gets the node's displayed colour and opacity, so tinting the atlas node tints all
    // its elements at once.
    const ccColor4B tint = {color.r, color.g, color.b, getDisplayedOpacity()};

    unsigned int index = 0;
    for (IRichElement* element : m_elements) {
        // Texture coordinates are the source rect divided by the texture size. For example, a
        // 32x16 rect at (64,0) in a 256x128 texture spans u 0.25 to 0.375 and v 0 to 0.125.
        const RRect source = element->getTexture()->rect;
        const float left = source.pos.x / textureW;
        const float right = left + source.size.w / textureW;
        const float top = source.pos.y / textureH;
        const float bottom = top + source.size.h / textureH;

        const RPos pos = element->getGlobalPosition();
        // Scaled elements stretch the texture rect over their metrics box; the others are drawn at
        // the rect's own pixel size.
        const RSize size = element->scaleToElementSize() ? element->getMetrics()->rect.size : source.size;
        const float px = pos.x;
        const float py = pos.y;
        const float qw = size.w;
        const float qh = size.h;

        ccV3F_C4B_T2F_Quad quad;
        // The global position is the top-left corner and y grows upward, so the bottom edge lies
        // at py - qh.
        quad.tl = {{px, py, 0.0f}, tint, {left, top}};
        quad.bl = {{px, py - qh, 0.0f}, tint, {left, bottom}};
        quad.tr = {{px + qw, py, 0.0f}, tint, {right, top}};
        quad.br = {{px + qw, py - qh, 0.0f}, tint, {right, bottom}};
        m_pTextureAtlas->updateQuad(&quad, index++);
    }
}

} // namespace extension
} // namespace engine
