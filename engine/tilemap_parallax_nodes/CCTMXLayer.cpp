/*
 * Builds one tile layer as a sprite batch. initWithTilesetInfo sizes the batch, loads the tileset
 * image and takes over the record's size, tile array, opacity, properties and tileset. setupTiles
 * then walks the GID grid row by row and, for each non-zero GID, configures a single reused sprite
 * and copies its quad into the atlas. m_atlasIndexArray is kept in step with the atlas, entry i
 * holding the tile position index of quad i, so that removeChild can find and zero the tile behind
 * a sprite. Pixel positions and vertex Z come from static per-orientation formulas and are then
 * converted to points.
 */
#include "tilemap_parallax_nodes/CCTMXLayer.h"

#include "CCDirector.h"
#include "ccMacros.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"
#include "tilemap_parallax_nodes/CCTMXNumbers.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

CCTMXLayer::CCTMXLayer()
    : m_tLayerSize(0.0f, 0.0f), m_tMapTileSize(0.0f, 0.0f), m_pTiles(nullptr), m_pTileSet(nullptr),
      m_uLayerOrientation(CCTMXOrientationOrtho), m_pProperties(nullptr), m_cOpacity(255), m_nVertexZvalue(0),
      m_bUseAutomaticVertexZ(false), m_pReusedTile(nullptr)
{}

// The layer owns its tile array (see parseLayer), so it deletes it here; the tileset, reused
// sprite and properties were retained and are released.
CCTMXLayer::~CCTMXLayer()
{
    CC_SAFE_RELEASE(m_pTileSet);
    CC_SAFE_RELEASE(m_pReusedTile);
    CC_SAFE_RELEASE(m_pProperties);
    delete[] m_pTiles;
}

// On a failed init the layer is deleted directly instead of autoreleased, and the caller gets
// null.
CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCTMXLayer* layer = new CCTMXLayer();
    if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    // The product is taken in 64 bits so that two large whole-tile counts cannot wrap before they
    // are compared with kMaxLayerTiles.
    const std::uint64_t count = std::uint64_t{layerInfo->widthInTiles()} * layerInfo->heightInTiles();
    CCTexture2D* texture = nullptr;
    // The texture is loaded only when there is a tileset, a tile array and an image name;
    // otherwise the batch is initialised with a null texture and the layer stays empty.
    if (tilesetInfo != nullptr && layerInfo->getTiles() != nullptr && !tilesetInfo->m_sSourceImage.empty()) {
        texture = CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
    }
    // Only a layer with tiles has a bounded size; an empty one needs no room.
    unsigned int capacity = 1;
    // Starting room is about a third of the tile count, because the atlas can grow later. For
    // example, a 10 × 10 layer gives 100 × 0.35 + 1 = 36 quads. A layer with no tiles, or more
    // than kMaxLayerTiles, keeps room for 1.
    if (layerInfo->getTiles() != nullptr && count <= CCTMXMapInfo::kMaxLayerTiles) {
        capacity =
            static_cast<unsigned int>(layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height * 0.35f + 1);
    }
    // Failing here leaves m_pTiles null, so the delete in create does not free the record's array.
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = layerInfo->m_tLayerSize;
    // From here the array is shared with the layer record, which keeps deleting it in its own
    // destructor until parseLayer clears m_bOwnTiles.
    m_pTiles = layerInfo->getTiles();
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    setTileSet(tilesetInfo);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // The record's offset is in tiles; calculateLayerOffset gives pixels, which are then converted
    // to points.
    setPosition(CC_POINT_PIXELS_TO_POINTS(calculateLayerOffset(layerInfo->m_tOffset)));
    if (m_pTiles != nullptr) {
        // Reserve one entry per tile, since each quad has one entry and there is at most one quad
        // per tile.
        m_atlasIndexArray.reserve(static_cast<size_t>(count));
    }
    // Content size is tiles times map tile size. For example, 20 × 15 tiles of 32 × 32 pixels give
    // 640 × 480 pixels before the conversion to points.
    setContentSize(CC_SIZE_PIXELS_TO_POINTS(
        CCSize(m_tLayerSize.width * m_tMapTileSize.width, m_tLayerSize.height * m_tMapTileSize.height)));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

// Takes ownership of the new array. The old one is freed unless it is the same pointer, so setting
// the current array again does not free it.
void CCTMXLayer::setTiles(unsigned int* tiles)
{
    if (tiles != m_pTiles) {
        delete[] m_pTiles;
    }
    m_pTiles = tiles;
}

// Retaining before releasing keeps an object alive when the current tileset is passed in again.
void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileset)
{
    CC_SAFE_RETAIN(tileset);
    CC_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = tileset;
}

void CCTMXLayer::setProperties(CCDictionary* properties)
{
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Returns null for a missing dictionary, a null name, or a value stored under the name that is not
// a CCString.
CCString* CCTMXLayer::propertyNamed(const char* propertyName)
{
    if (m_pProperties == nullptr || propertyName == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(propertyName));
}

// Reads the "cc_vertexz" property. A number sets one fixed Z for every tile, saturated by readInt,
// and a non-number reads as 0. The text "automatic" switches to per-position Z and to the
// alpha-test shader, whose threshold comes from "cc_alpha_func" (0 when absent).
void CCTMXLayer::parseInternalProperties()
{
    CCString* vertexZ = propertyNamed("cc_vertexz");
    if (vertexZ == nullptr) {
        return;
    }
    if (std::strcmp(vertexZ->getCString(), "automatic") != 0) {
        m_nVertexZvalue = tmx::readInt(vertexZ->getCString());
        return;
    }
    m_bUseAutomaticVertexZ = true;
    CCString* alphaFunc = propertyNamed("cc_alpha_func");
    const float alphaValue = alphaFunc != nullptr ? tmx::readFloat(alphaFunc->getCString()) : 0.0f;
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    setShaderProgram(program);
    if (program == nullptr) {
        return;
    }
    const GLint location = glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue);
    // The program is made current before the uniform is set, since the uniform call writes to the
    // program in use.
    program->use();
    program->setUniformLocationWith1f(location, alphaValue);
}

// Must follow a successful init. The properties are parsed first so that the vertex Z mode is
// settled before any tile sprite is placed.
void CCTMXLayer::setupTiles()
{
    parseInternalProperties();
    CCTexture2D* texture = getTexture();
    if (texture == nullptr || m_pTiles == nullptr || m_pTileSet == nullptr) {
        return;
    }
    // rectForGID counts tiles per row from this width; until it is set, that count is 0 and every
    // rect is empty.
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    // Nearest filtering, so that neighbouring tiles in the atlas image do not bleed into each
    // other.
    texture->setAliasTexParameters();

    // These are the same wholeTiles values that sized the array in decodeLayerData, so x + width ×
    // y stays inside it. The walk is row-major, so quads are appended in tile order.
    const unsigned int width = tmx::wholeTiles(m_tLayerSize.width);
    const unsigned int height = tmx::wholeTiles(m_tLayerSize.height);
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned int gid = m_pTiles[x + width * y];
            if (gid != 0) {
                appendTileForGID(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)));
            }
        }
    }
}

// The result is the shared reused sprite, which the next append reconfigures. It is null when the
// atlas took no quad. The tile index z is x + y × width; for example, (3, 2) in a 10-wide layer
// gives 23. Negative coordinates count as 0.
CCSprite* CCTMXLayer::appendTileForGID(unsigned int gid, const CCPoint& position)
{
    const CCRect rect = CC_RECT_PIXELS_TO_POINTS(m_pTileSet->rectForGID(gid));
    const auto column = [](float value) { return static_cast<unsigned int>(std::max(tmx::truncateToInt(value), 0)); };
    const unsigned int z = column(position.x) + column(position.y) * tmx::wholeTiles(m_tLayerSize.width);
    CCSprite* tile = reusedTileWithRect(rect);
    setupTileSprite(tile, position, gid);

    // Appending at the end makes the new quad's atlas index equal the current number of entries.
    const unsigned int index = static_cast<unsigned int>(m_atlasIndexArray.size());
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    insertQuadFromSprite(tile, index);
    // An atlas that could not grow took no quad: the index array must stay in step with it.
    if (m_pobTextureAtlas->getTotalQuads() != before + 1) {
        return nullptr;
    }
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
    return tile;
}

// One sprite serves every tile, and only its quad is copied into the atlas. It is created on first
// use and released by the destructor. On later calls it is detached while its rect changes, then
// attached to this layer so that insertQuadFromSprite can take its quad.
CCSprite* CCTMXLayer::reusedTileWithRect(CCRect rect)
{
    if (m_pReusedTile == nullptr) {
        m_pReusedTile = new CCSprite();
        m_pReusedTile->initWithTexture(getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

// Flips, rotation and anchor are reset on every call, because the sprite still carries the
// previous tile's settings.
void CCTMXLayer::setupTileSprite(CCSprite* sprite, CCPoint position, unsigned int gid)
{
    sprite->setPosition(positionAt(position));
    sprite->setVertexZ(static_cast<float>(vertexZForPos(position)));
    sprite->setAnchorPoint(CCPoint(0.0f, 0.0f));
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);

    // Without the diagonal flag, the horizontal and vertical flags map directly onto X and Y
    // flips.
    if ((gid & kCCTMXTileDiagonalFlag) == 0) {
        if ((gid & kCCTMXTileHorizontalFlag) != 0) {
            sprite->setFlipX(true);
        }
        if ((gid & kCCTMXTileVerticalFlag) != 0) {
            sprite->setFlipY(true);
        }
        return;
    }
    // A diagonal flip is a turn about the tile's centre, mirrored when the flags say so.
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const CCPoint at = positionAt(position);
    const CCSize size = sprite->getContentSize();
    // Width and height trade places under a 90° or 270° turn. For example, a 32 × 16 tile placed
    // at (64, 0) gets its centre at (64 + 8, 0 + 16) = (72, 16).
    sprite->setPosition(CCPoint(at.x + size.height / 2, at.y + size.width / 2));
    // Diagonal plus horizontal gives 90°. Diagonal plus vertical gives 270°. Diagonal with both
    // gives 90° and an X flip. Diagonal alone gives 270° and an X flip.
    const unsigned int flags = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
    if (flags == kCCTMXTileHorizontalFlag) {
        sprite->setRotation(90.0f);
    } else if (flags == kCCTMXTileVerticalFlag) {
        sprite->setRotation(270.0f);
    } else if (flags == (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag)) {
        sprite->setRotation(90.0f);
        sprite->setFlipX(true);
    } else {
        sprite->setRotation(270.0f);
        sprite->setFlipX(true);
    }
}

// Tile rows count down from the top while pixel y counts up, so rows are mirrored. For an
// orthogonal layer 10 rows high with 32-pixel tiles, (2, 0) gives (64, 288). For an isometric 10 ×
// 10 layer with 64 × 32 tiles, (0, 0) gives (32 × 9, 16 × 18) = (288, 288).
CCPoint CCTMXLayer::tilePositionInPixels(int orientation, const CCSize& layerSize, const CCSize& tileSize,
                                         const CCPoint& position)
{
    const float x = position.x;
    const float y = position.y;
    const float w = tileSize.width;
    const float h = tileSize.height;
    switch (orientation) {
    case CCTMXOrientationIso:
        return CCPoint(w / 2 * (layerSize.width + x - y - 1), h / 2 * ((layerSize.height * 2 - x - y) - 2));
    case CCTMXOrientationHex: {
        // Odd columns sit half a tile lower.
        const float diffY = tmx::truncateToInt(x) % 2 == 1 ? -h / 2 : 0.0f;
        // Hex columns step by three quarters of a tile width; for example, column 2 with 32-pixel
        // tiles starts at 48.
        return CCPoint(x * w * 3 / 4, (layerSize.height - y - 1) * h + diffY);
    }
    default:
        return CCPoint(x * w, h * (layerSize.height - y - 1));
    }
}

// Tiles further down the map get a larger Z. In an isometric 10 × 10 layer, (3, 4) gives −(20 − 7)
// = −13. In an orthogonal layer 10 rows high, y = 4 gives −6. Hex and other orientations give 0.
int CCTMXLayer::automaticVertexZ(int orientation, const CCSize& layerSize, const CCPoint& position)
{
    switch (orientation) {
    case CCTMXOrientationIso: {
        const int maxValue = tmx::truncateToInt(static_cast<double>(layerSize.width + layerSize.height));
        return tmx::truncateToInt(-(static_cast<double>(maxValue) - (position.x + position.y)));
    }
    case CCTMXOrientationOrtho:
        return tmx::truncateToInt(-(static_cast<double>(layerSize.height) - position.y));
    default:
        return 0;
    }
}

CCPoint CCTMXLayer::positionAt(const CCPoint& position)
{
    const CCPoint pixels =
        tilePositionInPixels(static_cast<int>(m_uLayerOrientation), m_tLayerSize, m_tMapTileSize, position);
    return CC_POINT_PIXELS_TO_POINTS(pixels);
}

// This and the two methods below return pixels with no conversion to points, whatever the layer's
// own orientation.
CCPoint CCTMXLayer::positionForOrthoAt(const CCPoint& position)
{
    return tilePositionInPixels(CCTMXOrientationOrtho, m_tLayerSize, m_tMapTileSize, position);
}

CCPoint CCTMXLayer::positionForIsoAt(const CCPoint& position)
{
    return tilePositionInPixels(CCTMXOrientationIso, m_tLayerSize, m_tMapTileSize, position);
}

CCPoint CCTMXLayer::positionForHexAt(const CCPoint& position)
{
    return tilePositionInPixels(CCTMXOrientationHex, m_tLayerSize, m_tMapTileSize, position);
}

// Every tile gets the fixed value unless parseInternalProperties chose automatic Z.
int CCTMXLayer::vertexZForPos(const CCPoint& position)
{
    if (!m_bUseAutomaticVertexZ) {
        return m_nVertexZvalue;
    }
    return automaticVertexZ(static_cast<int>(m_uLayerOrientation), m_tLayerSize, position);
}

// TMX offsets grow downwards, so y is negated. Orthogonal (2, 1) with 32 × 32 tiles gives (64,
// −32). Isometric (2, 1) with 64 × 32 tiles gives (1 × 32, −3 × 16) = (32, −48). Hex gives no
// offset.
CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& offset)
{
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        return CCPoint(offset.x * m_tMapTileSize.width, -(m_tMapTileSize.height * offset.y));
    case CCTMXOrientationIso:
        return CCPoint((offset.x - offset.y) * m_tMapTileSize.width / 2,
                       (-offset.x - offset.y) * m_tMapTileSize.height / 2);
    default:
        return CCPoint(0.0f, 0.0f);
    }
}

// Every argument is ignored; quads enter the batch only through insertQuadFromSprite.
void CCTMXLayer::addChild(CCNode* child, int zOrder, int tag)
{
    (void)child;
    (void)zOrder;
    (void)tag;
}

// Maps the sprite's atlas index to its tile index and zeroes that GID, so the tile array reads
// empty there.
void CCTMXLayer::removeChild(CCNode* child, bool cleanup)
{
    auto* sprite = dynamic_cast<CCSprite*>(child);
    // Only a sprite holding one of this layer's quads names a tile.
    if (sprite == nullptr || sprite->getBatchNode() != this) {
        return;
    }
    const unsigned int index = sprite->getAtlasIndex();
    // Both bounds checks leave an out-of-range index or tile number as a no-op instead of indexing
    // past either array.
    if (index >= m_atlasIndexArray.size()) {
        return;
    }
    const unsigned int z = m_atlasIndexArray[index];
    const std::uint64_t count =
        std::uint64_t{tmx::wholeTiles(m_tLayerSize.width)} * tmx::wholeTiles(m_tLayerSize.height);
    if (m_pTiles != nullptr && z < count) {
        m_pTiles[z] = 0;
    }
    // Erasing shifts later entries down by one, in step with the quads the base removal shifts in
    // the atlas.
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    CCSpriteBatchNode::removeChild(sprite, cleanup);
}

} // namespace engine
