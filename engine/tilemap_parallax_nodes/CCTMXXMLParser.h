#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXXMLPARSER_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXXMLPARSER_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCSAXParser.h"

#include <string>

namespace engine {

class CCArray;
class CCDictionary;

enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

enum {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

enum : unsigned int {
    kCCTMXTileHorizontalFlag = 0x80000000u,
    kCCTMXTileVerticalFlag = 0x40000000u,
    kCCTMXTileDiagonalFlag = 0x20000000u,
    kCCFlipedAll = kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag | kCCTMXTileDiagonalFlag,
    kCCFlippedMask = ~kCCFlipedAll,
};

// One tile layer as read: its GIDs, row 0 being the map's top row.
class CCTMXLayerInfo : public CCObject {
public:
    CCTMXLayerInfo();
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // Null unless the layer's data decoded to at least width × height GIDs (width and height
    // both positive); then it holds exactly that many.
    unsigned int* getTiles() const { return m_pTiles; }
    // Takes `tiles` (new[] of width × height) over, freeing what was held.
    void setTiles(unsigned int* tiles);
    // Width and height in tiles as whole numbers; 0 for sizes that are not positive.
    unsigned int widthInTiles() const;
    unsigned int heightInTiles() const;

    std::string m_sName;
    CCSize m_tLayerSize;
    bool m_bVisible;
    unsigned char m_cOpacity;
    // While true the record frees the tiles; the tile layer clears it when it takes them.
    bool m_bOwnTiles;
    CCPoint m_tOffset;

private:
    CCDictionary* m_pProperties;
    unsigned int* m_pTiles;
};

// One tileset: where each GID's picture lies in the tileset image.
class CCTMXTilesetInfo : public CCObject {
public:
    CCTMXTilesetInfo();

    // Pixels of the GID's picture in the image; an empty rectangle when the tileset maps no
    // GID (tile width + spacing not positive, or less than one tile per row).
    CCRect rectForGID(unsigned int gid);
    // Whole tiles in one row of the image; 0 when the sizes leave none.
    unsigned int tilesPerRow() const;

    std::string m_sName;
    unsigned int m_uFirstGid;
    CCSize m_tTileSize;
    unsigned int m_uSpacing;
    unsigned int m_uMargin;
    std::string m_sSourceImage;
    CCSize m_tImageSize;
};

// Reads a TMX map through the SAX parser into layers, tilesets, object groups and properties.
// Names the map gives (tileset files, images) must be plain relative names.
class CCTMXMapInfo : public CCObject, public CCSAXDelegator {
public:
    CCTMXMapInfo();
    ~CCTMXMapInfo() override;

    // Null when the file cannot be parsed.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile);
    void internalInit(const char* tmxFile, const char* resourcePath);
    bool parseXMLFile(const char* xmlFile);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int len) override;

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* layers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* tilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    CCDictionary* getTileProperties() { return m_pTileProperties; }
    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    // Tileset and image names refused as not plain relative names.
    unsigned int getRefusedNames() const { return m_uRefusedNames; }

    // Layers larger than this many tiles get no tile array: a few kilobytes of zlib can
    // otherwise ask for gigabytes of quads.
    static constexpr unsigned int kMaxLayerTiles = 1u << 20;

private:
    void decodeLayerData();
    // The folder part of the map's name, or the resources folder; empty when neither.
    std::string resolveName(const std::string& name, bool useResourcesAlone) const;
    bool acceptName(const std::string& name, const char* what);

    int m_nOrientation;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCArray* m_pLayers;
    CCArray* m_pTilesets;
    CCArray* m_pObjectGroups;
    int m_nParentElement;
    unsigned int m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    CCDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    CCDictionary* m_pTileProperties;
    unsigned int m_uCurrentFirstGID;
    // True while an external tileset file is read: it may not name another file.
    bool m_bInExternalTileset;
    unsigned int m_uRefusedNames;
};

} // namespace engine

#endif
