/*
 * Turns a parsed map record into a node tree. initWithTMXFile parses the file through
 * CCTMXMapInfo. buildWithMapInfo copies the map's sizes, orientation, object groups and property
 * dictionaries, then handles each visible layer: it picks a tileset, creates a CCTMXLayer, hands
 * it the tile array, lays its tiles and adds it as a child. Layers that cannot be created are
 * skipped, and z-order and tag count only the layers actually added. The map's content size grows
 * to the largest layer's.
 */
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <algorithm>

namespace engine {

CCTMXTiledMap::CCTMXTiledMap()
    : m_tMapSize(0.0f, 0.0f), m_tTileSize(0.0f, 0.0f), m_nMapOrientation(CCTMXOrientationOrtho),
      m_pObjectGroups(nullptr), m_pProperties(nullptr), m_pTileProperties(nullptr)
{}

// Each of these was retained by its setter or by buildWithMapInfo.
CCTMXTiledMap::~CCTMXTiledMap()
{
    CC_SAFE_RELEASE(m_pObjectGroups);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile)
{
    CCTMXTiledMap* map = new CCTMXTiledMap();
    // A map that failed to parse is deleted directly and never autoreleased.
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    // Reset first so that the per-layer maximum in buildWithMapInfo starts from zero.
    setContentSize(CCSize(0.0f, 0.0f));
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile);
    if (mapInfo == nullptr) {
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups)
{
    CC_SAFE_RETAIN(groups);
    CC_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void CCTMXTiledMap::setProperties(CCDictionary* properties)
{
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

void CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    // Tile properties have no setter, so the same retain-then-release order is done inline.
    CCDictionary* tileProperties = mapInfo->getTileProperties();
    CC_SAFE_RETAIN(tileProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = tileProperties;

    int index = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(mapInfo->getLayers(), object)
    {
        auto* layerInfo = static_cast<CCTMXLayerInfo*>(object);
        // Hidden layers become no node at all and take no index.
        if (!layerInfo->m_bVisible) {
            continue;
        }
        CCTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (layer == nullptr) {
            continue;
        }
        // z-order and tag are both the running index. For example, with visible layers A, B and C
        // where B fails, A gets 0 and C gets 1.
        addChild(layer, index, index);
        const CCSize size = getContentSize();
        const CCSize layerSize = layer->getContentSize();
        // Width and height are maximised separately, so layers of 640 × 320 and 320 × 480 give 640
        // × 480.
        setContentSize(CCSize(std::max(size.width, layerSize.width), std::max(size.height, layerSize.height)));
        ++index;
    }
}

// Returns an autoreleased layer with its tiles laid, or null when creation fails.
CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer == nullptr) {
        return nullptr;
    }
    // The layer owns the tile array from here on.
    layerInfo->m_bOwnTiles = false;
    layer->setupTiles();
    return layer;
}

// Walks tilesets from last to first and scans the layer's non-zero GIDs, with flip bits masked,
// row by row. It returns the first tileset whose first GID some tile reaches. For example, with
// first GIDs 1 and 101 and every tile at or below 50, the second tileset is scanned through
// without a match and the first is returned. The worst case costs tilesets × tiles steps.
CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    const unsigned int* tiles = layerInfo->getTiles();
    CCArray* tilesets = mapInfo->getTilesets();
    if (tiles == nullptr || tilesets == nullptr) {
        return nullptr;
    }
    const unsigned int width = layerInfo->widthInTiles();
    const unsigned int height = layerInfo->heightInTiles();
    CCObject* object = nullptr;
    CCARRAY_FOREACH_REVERSE(tilesets, object)
    {
        auto* tileset = static_cast<CCTMXTilesetInfo*>(object);
        for (unsigned int y = 0; y < height; ++y) {
            for (unsigned int x = 0; x < width; ++x) {
                const unsigned int gid = tiles[x + width * y];
                if (gid != 0 && (gid & kCCFlippedMask) >= tileset->m_uFirstGid) {
                    return tileset;
                }
            }
        }
    }
    return nullptr;
}

} // namespace engine
