/*
 * A label made of fixed-size cells in a texture atlas, one quad per byte of the text. setString
 * first makes sure the atlas has a quad for every byte, then stores the text. updateAtlasValues
 * then maps each byte to a cell of the character map and writes that cell's texture coordinates,
 * position and colour into the quad. Finally the content size and the number of quads to draw
 * follow the text length.
 */
#include "label_nodes/CCLabelAtlas.h"

#include "ccMacros.h"
#include "platform/CCCommon.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include <cstring>

namespace engine {

CCLabelAtlas::CCLabelAtlas() : m_uMapStartChar(0) {}

CCLabelAtlas::~CCLabelAtlas()
{
    m_sString.clear();
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    auto* pRet = new CCLabelAtlas();
    // On success the label is autoreleased; on failure it is deleted here.
    if (pRet->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    // The character map is loaded through the shared texture cache. Whether a null texture is
    // accepted is up to CCAtlasNode::initWithTexture.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    if (string == nullptr) {
        string = "";
    }
    // The initial quad capacity is the byte length of the text.
    if (!CCAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(std::strlen(string)))) {
        return false;
    }
    // This must be set before setString, because updateAtlasValues subtracts it from every byte.
    m_uMapStartChar = startCharMap;
    setString(string);
    return true;
}

void CCLabelAtlas::updateAtlasValues()
{
    const unsigned int n = static_cast<unsigned int>(m_sString.length());
    const auto* s = reinterpret_cast<const unsigned char*>(m_sString.c_str());

    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates are measured in texture pixels, so item sizes are scaled by the content
    // scale factor unless the node ignores it.
    float itemWidthInPixels = m_uItemWidth * CC_CONTENT_SCALE_FACTOR();
    float itemHeightInPixels = m_uItemHeight * CC_CONTENT_SCALE_FACTOR();
    if (m_bIgnoreContentScaleFactor) {
        itemWidthInPixels = static_cast<float>(m_uItemWidth);
        itemHeightInPixels = static_cast<float>(m_uItemHeight);
    }

    if (n == 0) {
        return;
    }
    // setString made room for every byte of the text.
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    const ccColor4B c = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    for (unsigned int i = 0; i < n; ++i) {
        // The cell index is the byte minus the start character, wrapped to 8 bits. Example: start
        // 48 ('0') and byte 55 ('7') give 7; with 10 items per row that is row 0, column 7. A byte
        // below the start wraps, so a space (32) gives 240.
        const unsigned char a = static_cast<unsigned char>(s[i] - m_uMapStartChar);
        // With zero items per row, every byte uses cell 0 instead of dividing by zero.
        const unsigned int row = m_uItemsPerRow != 0 ? a / m_uItemsPerRow : 0;
        const unsigned int col = m_uItemsPerRow != 0 ? a % m_uItemsPerRow : 0;

        // Coordinates are normalised to the texture. Example: 16-pixel cells in a 256-pixel-wide
        // texture, column 7: left 112/256 = 0.4375, right 0.5.
        const float left = col * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        // Row 0 is at v = 0, so rows go down the image.
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        ccV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.texCoords = {left, top};
        q.tr.texCoords = {right, top};
        q.bl.texCoords = {left, bottom};
        q.br.texCoords = {right, bottom};

        // Vertices are in unscaled item units, laid one cell after another from x = 0. The base is
        // at y = 0 and the top at the item height.
        const float x0 = static_cast<float>(i * m_uItemWidth);
        const float x1 = static_cast<float>(i * m_uItemWidth + m_uItemWidth);
        const float h = static_cast<float>(m_uItemHeight);
        q.bl.vertices = vertex3(x0, 0, 0);
        q.br.vertices = vertex3(x1, 0, 0);
        q.tl.vertices = vertex3(x0, h, 0);
        q.tr.vertices = vertex3(x1, h, 0);
        q.tl.colors = c;
        q.tr.colors = c;
        q.bl.colors = c;
        q.br.colors = c;
    }
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    // The atlas's quad count is raised to cover the text, so every written quad takes part.
    if (n > total) {
        m_pTextureAtlas->increaseTotalQuadsWith(n - total);
    }
}

void CCLabelAtlas::setString(const char* label)
{
    if (label == nullptr) {
        label = "";
    }
    const unsigned int len = static_cast<unsigned int>(std::strlen(label));
    // Capacity is only grown, never shrunk; a shorter text reuses the existing quads.
    if (len > m_pTextureAtlas->getTotalQuads()) {
        // Growing must succeed: the quads are written for every byte of the text.
        if (!m_pTextureAtlas->resizeCapacity(len)) {
            CCLog("label atlas: no room for a text of %u characters; the previous text stays", len);
            return;
        }
    }
    // The text is stored only once there is room for all of it.
    m_sString = label;
    updateAtlasValues();

    // Example: 5 bytes with 16-by-24 items give a content size of 80 by 24.
    setContentSize(CCSize(static_cast<float>(len * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = len;
}

const char* CCLabelAtlas::getString()
{
    return m_sString.c_str();
}

} // namespace engine
