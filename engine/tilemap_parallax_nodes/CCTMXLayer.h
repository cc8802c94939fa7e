#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXLAYER_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXLAYER_H

#include "sprite_nodes/CCSpriteBatchNode.h"

#include <string>
#include <vector>

namespace engine {

class CCDictionary;
class CCSprite;
class CCString;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

// One tile layer of a map: a batch node holding one quad per non-empty tile, all cut from the
// tileset image. Tiles are laid once; only removeChild of a tile's sprite changes the layer.
// A layer without tiles, tileset or tileset image is an empty node: no texture, no quads.
class CCTMXLayer : public CCSpriteBatchNode {
public:
    CCTMXLayer();
    ~CCTMXLayer() override;

    // Null when the batch node cannot be initialised.
    static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    // Lays every non-zero tile; nothing for an empty layer.
    void setupTiles();
    CCSprite* appendTileForGID(unsigned int gid, const CCPoint& position);
    void setupTileSprite(CCSprite* sprite, CCPoint position, unsigned int gid);
    CCSprite* reusedTileWithRect(CCRect rect);

    // In points, for a tile position (x, y) counted from the top-left tile.
    CCPoint positionAt(const CCPoint& position);
    CCPoint positionForOrthoAt(const CCPoint& position);
    CCPoint positionForIsoAt(const CCPoint& position);
    CCPoint positionForHexAt(const CCPoint& position);
    int vertexZForPos(const CCPoint& position);
    // In pixels, for an offset in tiles.
    CCPoint calculateLayerOffset(const CCPoint& offset);
    void parseInternalProperties();

    // The same sums without a node (pixels): what positionAt and automatic vertex Z compute.
    static CCPoint tilePositionInPixels(int orientation, const CCSize& layerSize, const CCSize& tileSize,
                                        const CCPoint& position);
    static int automaticVertexZ(int orientation, const CCSize& layerSize, const CCPoint& position);

    CCString* propertyNamed(const char* propertyName);

    // Children are not added to a tile layer.
    using CCSpriteBatchNode::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    // Clears the tile whose quad the sprite's atlas index names, then removes the quad.
    using CCSpriteBatchNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    // Width × height GIDs, or null for an empty layer. Owned by the layer.
    virtual unsigned int* getTiles() { return m_pTiles; }
    virtual void setTiles(unsigned int* tiles);
    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* tileset);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    const char* getLayerName() const { return m_sLayerName.c_str(); }
    unsigned char getLayerOpacity() const { return m_cOpacity; }
    bool usesAutomaticVertexZ() const { return m_bUseAutomaticVertexZ; }
    int getVertexZValue() const { return m_nVertexZvalue; }
    // Entry i: the tile position index (x + y × width) of quad i.
    const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }
    CCSprite* getReusedTile() { return m_pReusedTile; }

private:
    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    unsigned int* m_pTiles;
    CCTMXTilesetInfo* m_pTileSet;
    unsigned int m_uLayerOrientation;
    CCDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    CCSprite* m_pReusedTile;
    std::vector<unsigned int> m_atlasIndexArray;
};

} // namespace engine

#endif
