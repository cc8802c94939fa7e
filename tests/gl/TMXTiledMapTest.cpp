/*
 * Checks how TMX tile maps load, lay out and draw, against fixture maps that each test reads or
 * writes under the resource root. Each test builds a map with CCTMXTiledMap::create, finds its
 * layers by child tag, and checks both computed values (positions, vertex Z, atlas quads, tileset
 * choice, properties) and pixels read back after drawing. tileColour turns a tile coordinate into
 * a GL pixel, so expected colours are given per tile or per tile quadrant.
 */
#include "SpriteSupport.h"
#include "TextureStage.h"
#include "TileFixtures.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureAtlas.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Short aliases for the TMX flip bits, combined with a GID by OR in the flip cases.
constexpr std::uint32_t kH = kCCTMXTileHorizontalFlag;
constexpr std::uint32_t kV = kCCTMXTileVerticalFlag;
constexpr std::uint32_t kD = kCCTMXTileDiagonalFlag;

// Fixture whose SetUp writes the TMX files and their images before any test opens them. The
// helpers draw the map alone and sample pixels for 32 × 32 tiles.
class TMXTiledMapTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // Must follow the base SetUp, which provides `roots`; without these files every
        // CCTMXTiledMap::create below returns null.
        writeTileFixtures(roots->res());
    }

    static CCTMXLayer* layerTagged(CCTMXTiledMap* map, int tag)
    {
        // Yields null both for a missing tag and for a child that is not a layer, so the callers'
        // ASSERT_NE covers both.
        return dynamic_cast<CCTMXLayer*>(map->getChildByTag(tag));
    }

    // The map drawn at the origin, alone on the stage.
    static void draw(CCTMXTiledMap* map)
    {
        stageShow(map);
        stageDraw();
    }

    // Centre of tile (x, y) of a map `rows` tall, in GL pixels, nudged into a quarter.
    static RGBA tileColour(int x, int y, int rows, int dx = 0, int dy = 0)
    {
        // Tile rows count down from the top while GL pixels count up, hence rows - 1 - y. Example:
        // tile (2, 3) of a 10-row map samples (80, 208), and dx/dy of ±8 pick its quadrants.
        return readPixel(x * 32 + 16 + dx, (rows - 1 - y) * 32 + 16 + dy);
    }

    void expectNear(const RGBA& actual, const RGBA& expected, const std::string& what)
    {
        // A tolerance of 2 absorbs rounding in blending and filtering.
        EXPECT_TRUE(actual.near(expected, 2)) << what << ": " << actual.str() << " expected " << expected.str();
    }
};

} // namespace

TEST_F(TMXTiledMapTest, OrthogonalMapLayersPositionsAndVertexZ)
{
    CCTMXTiledMap* map = CCTMXTiledMap::create("tmx/ortho.tmx");
    ASSERT_NE(map, nullptr);
    // Three layers, the second hidden: two children, tags 0 and 1.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    CCTMXLayer* ground = layerTagged(map, 0);
    CCTMXLayer* top = layerTagged(map, 1);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(ground->getLayerName(), "ground");
    EXPECT_STREQ(top->getLayerName(), "top");
    EXPECT_EQ(ground->getZOrder(), 0);
    EXPECT_EQ(top->getZOrder(), 1);
    EXPECT_FLOAT_EQ(map->getContentSize().width, 320.0f);
    EXPECT_FLOAT_EQ(map->getContentSize().height, 320.0f);

    // Orthogonal: x = 2 × 32 = 64, y = (10 - 1 - 3) × 32 = 192, the tile's lower-left corner in
    // layer space.
    const CCPoint at = ground->positionAt(CCPoint(2, 3));
    EXPECT_FLOAT_EQ(at.x, 64.0f);
    EXPECT_FLOAT_EQ(at.y, 192.0f);
    EXPECT_TRUE(ground->usesAutomaticVertexZ());
    // The expected -7 equals -(10 - 3), the row count minus the tile's y. The top layer has no
    // automatic vertex Z and gives 0.
    EXPECT_EQ(ground->vertexZForPos(CCPoint(2, 3)), -7);
    EXPECT_FALSE(top->usesAutomaticVertexZ());
    EXPECT_EQ(top->vertexZForPos(CCPoint(2, 3)), 0);

    // One quad per non-empty tile; the top layer chose the external tileset (first GID 5).
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 100u);
    EXPECT_EQ(top->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(top->getTileSet()->m_uFirstGid, 5u);
    EXPECT_EQ(ground->getTileSet()->m_uFirstGid, 1u);
    // Atlas indexes are tile indexes x + y × width (32 and 77), kept in ascending order.
    EXPECT_EQ(top->getAtlasIndexArray(), (std::vector<unsigned int>{2 + 3 * 10, 7 + 7 * 10}));
    EXPECT_EQ(map->getObjectGroups()->count(), 1u);
    EXPECT_NE(map->getProperties()->objectForKey("music"), nullptr);
    // The tile properties are looked up by GID, as a long key.
    EXPECT_NE(map->getTileProperties()->objectForKey(6L), nullptr);

    // Tiles read back where they were computed; the hidden layer's red shows nowhere.
    draw(map);
    expectNear(tileColour(5, 5, 10), rgb(0, 255, 0), "ground (5,5)");
    expectNear(tileColour(4, 5, 10), rgb(0, 0, 255), "ground (4,5)");
    expectNear(tileColour(2, 3, 10), rgb(255, 255, 0), "top (2,3)");
    expectNear(tileColour(7, 7, 10), rgb(255, 0, 255), "top (7,7)");
    expectNear(tileColour(0, 0, 10), rgb(0, 255, 0), "ground (0,0)");
}

TEST_F(TMXTiledMapTest, InitialCapacityAndLayerOffsets)
{
    // Built without its tiles, a 10 × 10 layer has room for 10 × 10 × 0.35 + 1 = 36 quads.
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("tmx/ortho.tmx");
    ASSERT_NE(info, nullptr);
    auto* layerInfo = static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    CCTMXLayer* layer = CCTMXLayer::create(CCTMXTiledMap::tilesetForLayer(layerInfo, info), layerInfo, info);
    ASSERT_NE(layer, nullptr);
    // The layer was built from this layer info; clearing the flag leaves the tile array to the
    // layer and not to the info.
    layerInfo->m_bOwnTiles = false;
    EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), 36u);

    struct Case {
        const char* orientation;
        float x, y;
    } cases[] = {{"orthogonal", 32, -64}, {"isometric", -16, -48}, {"hexagonal", 0, 0}};
    for (const Case& c : cases) {
        const std::string name = std::string("tmx/offset_") + c.orientation + ".tmx";
        roots->write(name, tmxMap(c.orientation, 4, 4, 32, 32,
                                  tmxLayer("o", 4, 4, std::vector<std::uint32_t>(16, 1), "", " x=\"1\" y=\"2\"")));
        CCTMXTiledMap* map = CCTMXTiledMap::create(name.c_str());
        ASSERT_NE(map, nullptr) << name;
        EXPECT_FLOAT_EQ(layerTagged(map, 0)->getPosition().x, c.x) << name;
        EXPECT_FLOAT_EQ(layerTagged(map, 0)->getPosition().y, c.y) << name;
    }
}

TEST_F(TMXTiledMapTest, IsometricAndHexagonalPositions)
{
    CCTMXTiledMap* iso = CCTMXTiledMap::create("tmx/iso.tmx");
    ASSERT_NE(iso, nullptr);
    CCTMXLayer* isoLayer = layerTagged(iso, 0);
    // Tile (0, 0) of the isometric map sits at (288, 288).
    EXPECT_FLOAT_EQ(isoLayer->positionAt(CCPoint(0, 0)).x, 288.0f);
    EXPECT_FLOAT_EQ(isoLayer->positionAt(CCPoint(0, 0)).y, 288.0f);
    // -15 equals -(10 + 10 - (2 + 3)), width plus height minus the tile's x + y.
    EXPECT_EQ(isoLayer->vertexZForPos(CCPoint(2, 3)), -15);

    CCTMXTiledMap* hex = CCTMXTiledMap::create("tmx/hex.tmx");
    ASSERT_NE(hex, nullptr);
    CCTMXLayer* hexLayer = layerTagged(hex, 0);
    struct Case {
        float x, y, px, py;
    } cases[] = {{0, 0, 0, 288}, {1, 0, 24, 272}, {2, 0, 48, 288}, {3, 9, 72, -16}};
    for (const Case& c : cases) {
        const CCPoint at = hexLayer->positionAt(CCPoint(c.x, c.y));
        EXPECT_FLOAT_EQ(at.x, c.px) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(at.y, c.py) << c.x << "," << c.y;
    }
    // Any text but "automatic" is a fixed vertex Z.
    EXPECT_FALSE(hexLayer->usesAutomaticVertexZ());
    EXPECT_EQ(hexLayer->vertexZForPos(CCPoint(2, 3)), -3);
    // The hexagonal orientation has no automatic vertex Z, so the static helper gives 0.
    EXPECT_EQ(CCTMXLayer::automaticVertexZ(CCTMXOrientationHex, CCSize(10, 10), CCPoint(2, 3)), 0);
}

TEST_F(TMXTiledMapTest, FlipFlagsTurnAndMirrorTiles)
{
    CCTMXTiledMap* map = CCTMXTiledMap::create("tmx/flips.tmx");
    ASSERT_NE(map, nullptr);
    CCTMXLayer* layer = layerTagged(map, 0);
    // The diagonal bit turns the sprite 90 or 270 degrees, and the remaining bits decide whether
    // flipX or flipY is added. The table lists what setupTileSprite makes of each combination.
    struct Case {
        const char* name;
        std::uint32_t flags;
        float rotation;
        bool flipX;
        bool flipY;
    } cases[] = {
        {"d+h", kD | kH, 90, false, false},
        {"d+v", kD | kV, 270, false, false},
        {"d+h+v", kD | kH | kV, 90, true, false},
        {"d", kD, 270, true, false},
        {"h", kH, 0, true, false},
        {"v", kV, 0, false, true},
        {"none", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::createWithTexture(layer->getTexture());
        sprite->setTextureRect(CCRect(0, 0, 32, 32));
        // GID 8 carrying the case's flip bits, placed at tile (1, 0) of a two-row map, whose
        // corner is (32, 32).
        layer->setupTileSprite(sprite, CCPoint(1, 0), 8 | c.flags);
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation) << c.name;
        EXPECT_EQ(sprite->isFlipX(), c.flipX) << c.name;
        EXPECT_EQ(sprite->isFlipY(), c.flipY) << c.name;
        // Turned tiles turn about their centre, which stays on the tile's centre.
        const bool turned = (c.flags & kD) != 0;
        // A turned tile uses a centred anchor, so its position is the corner plus half a tile: 32
        // + 16 = 48.
        EXPECT_FLOAT_EQ(sprite->getPosition().x, turned ? 48.0f : 32.0f) << c.name;
        EXPECT_FLOAT_EQ(sprite->getPosition().y, turned ? 48.0f : 32.0f) << c.name;
    }

    // The quadrant tile (red, green / blue, white) drawn mirrored and turned.
    draw(map);
    const RGBA red = rgb(255, 0, 0), green = rgb(0, 255, 0), blue = rgb(0, 0, 255), white = rgb(255, 255, 255);
    struct Drawn {
        int x;
        const char* name;
        RGBA tl, tr, bl, br;
    } drawn[] = {
        {0, "d+h: turned 90", blue, red, white, green},
        {4, "h: mirrored left to right", green, red, white, blue},
        {5, "v: mirrored top to bottom", blue, white, red, green},
    };
    for (const Drawn& d : drawn) {
        expectNear(tileColour(d.x, 0, 2, -8, 8), d.tl, std::string(d.name) + " tl");
        expectNear(tileColour(d.x, 0, 2, 8, 8), d.tr, std::string(d.name) + " tr");
        expectNear(tileColour(d.x, 0, 2, -8, -8), d.bl, std::string(d.name) + " bl");
        expectNear(tileColour(d.x, 0, 2, 8, -8), d.br, std::string(d.name) + " br");
    }
}

TEST_F(TMXTiledMapTest, AlphaTestFromLayerProperties)
{
    // Tile id 6 is white at alpha 64: the alpha test at 0.5 discards it, a plain layer blends it.
    roots->write("tmx/alpha.tmx", tmxMap("orthogonal", 2, 1, 32, 32,
                                         tmxLayer("tested", 2, 1, {7, 0}, "", "",
                                                  "<property name=\"cc_vertexz\" value=\"automatic\"/>"
                                                  "<property name=\"cc_alpha_func\" value=\"0.5\"/>") +
                                             tmxLayer("plain", 2, 1, {0, 7}, "")));
    CCTMXTiledMap* map = CCTMXTiledMap::create("tmx/alpha.tmx");
    ASSERT_NE(map, nullptr);
    CCTMXLayer* tested = layerTagged(map, 0);
    // The cc_alpha_func property makes the layer use the alpha-test program from the shared cache,
    // and its value goes into that program's alpha-test uniform.
    CCGLProgram* alphaTest = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    EXPECT_EQ(tested->getShaderProgram(), alphaTest);
    EXPECT_NE(layerTagged(map, 1)->getShaderProgram(), alphaTest);
    GLfloat value = -1.0f;
    engine::glGetUniformfv(alphaTest->getProgram(),
                           engine::glGetUniformLocation(alphaTest->getProgram(), kCCUniformAlphaTestValue), &value);
    EXPECT_FLOAT_EQ(value, 0.5f);

    draw(map);
    // The discarded fragment leaves the black background.
    expectNear(tileColour(0, 0, 1), rgb(0, 0, 0), "alpha-tested tile");
    const RGBA blended = tileColour(1, 0, 1);
    // White at alpha 64 over black blends to about 64 in red, and the bounds allow for rounding.
    EXPECT_GT(blended.r, 40) << blended.str();
    EXPECT_LT(blended.r, 90) << blended.str();
}

TEST_F(TMXTiledMapTest, RemovingATileSpriteClearsItsTile)
{
    CCTMXTiledMap* map = CCTMXTiledMap::create("tmx/ortho.tmx");
    ASSERT_NE(map, nullptr);
    CCTMXLayer* top = layerTagged(map, 1);
    ASSERT_EQ(top->getAtlasIndexArray().size(), 2u);
    // A sprite reused for the layer's tiles that belongs to the layer as its batch node. Setting
    // its atlas index below makes it stand for one tile.
    CCSprite* tile = top->getReusedTile();
    ASSERT_EQ(tile->getBatchNode(), top);

    // Removing null and adding a plain sprite both leave the layer's children untouched, as the
    // zero count shows.
    top->removeChild(nullptr, true);
    top->addChild(CCSprite::create(), 0, 0);
    EXPECT_EQ(top->getChildrenCount(), 0u);

    // The sprite of atlas index 0 is tile (2, 3).
    tile->setAtlasIndex(0);
    top->removeChild(tile, true);
    // The removed tile's GID becomes 0 and its quad leaves the atlas. The other tile keeps GID 9
    // and its index.
    EXPECT_EQ(top->getTiles()[2 + 3 * 10], 0u);
    EXPECT_EQ(top->getTiles()[7 + 7 * 10], 9u);
    EXPECT_EQ(top->getAtlasIndexArray(), std::vector<unsigned int>{7 + 7 * 10});
    EXPECT_EQ(top->getTextureAtlas()->getTotalQuads(), 1u);
    // A sprite that no longer holds a quad of the layer changes nothing.
    top->removeChild(tile, true);
    EXPECT_EQ(top->getTextureAtlas()->getTotalQuads(), 1u);

    draw(map);
    expectNear(tileColour(2, 3, 10), rgb(0, 0, 255), "ground under the removed tile");
    expectNear(tileColour(7, 7, 10), rgb(255, 0, 255), "kept tile");
}

TEST_F(TMXTiledMapTest, LayersWithoutTilesOrTilesetAreEmptyNodes)
{
    // In this map layer "b" has no usable tile data or tileset. It still becomes a child with tag
    // 1, sized 4 × 32 = 128 wide, but has no texture, no tile array and no quads.
    CCTMXTiledMap* map = CCTMXTiledMap::create("tmx/short.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 3u);
    CCTMXLayer* shortLayer = layerTagged(map, 1);
    EXPECT_STREQ(shortLayer->getLayerName(), "b");
    EXPECT_EQ(shortLayer->getTexture(), nullptr);
    EXPECT_EQ(shortLayer->getTiles(), nullptr);
    EXPECT_EQ(shortLayer->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_FLOAT_EQ(shortLayer->getContentSize().width, 128.0f);
    EXPECT_STREQ(layerTagged(map, 2)->getLayerName(), "c");
    // Layer "c" fills all 4 × 4 tiles with one quad each.
    EXPECT_EQ(layerTagged(map, 2)->getTextureAtlas()->getTotalQuads(), 16u);
    draw(map);
    expectNear(tileColour(0, 0, 4), rgb(0, 0, 255), "layer c (0,0)");
    expectNear(tileColour(1, 1, 4), rgb(0, 255, 0), "layer c (1,1)");

    // An image name that leaves the map's folder is refused: the layer has no texture.
    CCTMXTiledMap* escape = CCTMXTiledMap::create("tmx/escape.tmx");
    ASSERT_NE(escape, nullptr);
    ASSERT_EQ(escape->getChildrenCount(), 1u);
    EXPECT_EQ(layerTagged(escape, 0)->getTexture(), nullptr);
    EXPECT_EQ(layerTagged(escape, 0)->getTextureAtlas()->getTotalQuads(), 0u);
}
