#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXTILEDMAP_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXTILEDMAP_H

#include "base_nodes/CCNode.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCTMXLayer;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

// A TMX map as a node: one CCTMXLayer child per visible layer (z-order and tag = its index
// among the visible layers), plus the object groups and properties for the caller.
class CCTMXTiledMap : public CCNode {
public:
    CCTMXTiledMap();
    ~CCTMXTiledMap() override;

    // Null when the file cannot be parsed.
    static CCTMXTiledMap* create(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);
    void buildWithMapInfo(CCTMXMapInfo* mapInfo);
    CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    // The last tileset whose first GID some tile of the layer reaches; null when none does.
    static CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    CCDictionary* getTileProperties() { return m_pTileProperties; }

private:
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation;
    CCArray* m_pObjectGroups;
    CCDictionary* m_pProperties;
    CCDictionary* m_pTileProperties;
};

} // namespace engine

#endif
