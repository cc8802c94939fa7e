/*
 * Implements a node that draws a set number of equal tiles from one texture atlas. initWithTexture
 * builds and keeps the atlas. It sets blending and the opacity-modifies-colour mode from whether
 * the texture has premultiplied alpha, counts how many tiles fit and looks up the colour uniform.
 * The colour setters keep the caller's colour apart from the one passed to the base, which is
 * scaled by opacity while that mode is on. draw sends the displayed colour and opacity to the
 * shader and draws the quads in one call.
 */
#include "base_nodes/CCAtlasNode.h"

#include "ccMacros.h"
#include "platform/CCGL.h"
#include "shaders/CCShaderCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {

CCAtlasNode::CCAtlasNode()
    : m_uItemsPerRow(0), m_uItemsPerColumn(0), m_uItemWidth(0), m_uItemHeight(0), m_tColorUnmodified(ccWHITE),
      m_pTextureAtlas(nullptr), m_bIsOpacityModifyRGB(false), m_tBlendFunc{CC_BLEND_SRC, CC_BLEND_DST},
      m_uQuadsToDraw(0), m_nUniformColor(0), m_bIgnoreContentScaleFactor(false)
{}

CCAtlasNode::~CCAtlasNode()
{
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    if (texture == nullptr) {
        return false;
    }
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = ccWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc.src = CC_BLEND_SRC;
    m_tBlendFunc.dst = CC_BLEND_DST;

    auto* atlas = new CCTextureAtlas();
    const bool made = atlas->initWithTexture(texture, itemsToRender);
    // setTextureAtlas takes its own reference before the local one is released; the atlas is
    // stored even when its init failed.
    setTextureAtlas(atlas);
    atlas->release();
    if (!made) {
        return false;
    }

    // These read the atlas's texture, so they must come after setTextureAtlas.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor);
    setShaderProgram(program);
    // -1 when no program is found.
    m_nUniformColor = program != nullptr ? program->getUniformLocationForName("u_color") : -1;
    return true;
}

void CCAtlasNode::calculateMaxItems()
{
    // Example: a 256x128 texture with 32x32 tiles gives 8 per row and 4 per column; sizes are
    // truncated, so 100 wide with 32-wide tiles gives 3.
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    CCSize s = texture->getContentSize();
    if (m_bIgnoreContentScaleFactor) {
        s = texture->getContentSizeInPixels();
    }
    // A zero tile size would divide by zero: no tile fits.
    m_uItemsPerColumn = m_uItemHeight != 0 ? static_cast<unsigned int>(s.height / m_uItemHeight) : 0;
    m_uItemsPerRow = m_uItemWidth != 0 ? static_cast<unsigned int>(s.width / m_uItemWidth) : 0;
}

void CCAtlasNode::updateAtlasValues() {}

void CCAtlasNode::draw()
{
    CC_NODE_DRAW_SETUP();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Displayed values are scaled to 0..1; opacity 128 sends about 0.502.
    GLfloat colors[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         _displayedOpacity / 255.0f};
    getShaderProgram()->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

const ccColor3B& CCAtlasNode::getColor()
{
    // In this mode the base holds the scaled colour, so the caller's unscaled colour is returned.
    if (m_bIsOpacityModifyRGB) {
        return m_tColorUnmodified;
    }
    return CCNodeRGBA::getColor();
}

void CCAtlasNode::setColor(const ccColor3B& color3)
{
    ccColor3B tmp = color3;
    m_tColorUnmodified = color3;
    if (m_bIsOpacityModifyRGB) {
        // Integer scaling. Example: (200, 100, 50) at opacity 128 becomes (100, 50, 25).
        tmp.r = static_cast<GLubyte>(tmp.r * _displayedOpacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * _displayedOpacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * _displayedOpacity / 255);
    }
    CCNodeRGBA::setColor(tmp);
}

void CCAtlasNode::setOpacity(unsigned char opacity)
{
    // The base is updated first; setting the unscaled colour again then scales the channels by the
    // displayed opacity.
    CCNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB) {
        setColor(m_tColorUnmodified);
    }
}

void CCAtlasNode::setOpacityModifyRGB(bool bValue)
{
    // Read under the old mode, so the caller's unscaled colour survives the switch.
    const ccColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool CCAtlasNode::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCAtlasNode::updateOpacityModifyRGB()
{
    // Scaling the colour by opacity is tied to textures with premultiplied alpha.
    m_bIsOpacityModifyRGB = m_pTextureAtlas->getTexture()->hasPremultipliedAlpha();
}

void CCAtlasNode::updateBlendFunc()
{
    // Premultiplied textures keep the blend function set earlier.
    if (!m_pTextureAtlas->getTexture()->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

ccBlendFunc CCAtlasNode::getBlendFunc()
{
    return m_tBlendFunc;
}

void CCAtlasNode::setBlendFunc(ccBlendFunc blendFunc)
{
    m_tBlendFunc = blendFunc;
}

CCTexture2D* CCAtlasNode::getTexture()
{
    return m_pTextureAtlas != nullptr ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    // Ignored without an atlas or with a null texture; the tile counts are not worked out again.
    if (m_pTextureAtlas == nullptr || texture == nullptr) {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

CCTextureAtlas* CCAtlasNode::getTextureAtlas()
{
    return m_pTextureAtlas;
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    // Retaining before releasing keeps the atlas alive when the current one is passed in again.
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

unsigned int CCAtlasNode::getQuadsToDraw()
{
    return m_uQuadsToDraw;
}

void CCAtlasNode::setQuadsToDraw(unsigned int uQuadsToDraw)
{
    m_uQuadsToDraw = uQuadsToDraw;
}

void CCAtlasNode::setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor)
{
    m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
}

} // namespace engine
