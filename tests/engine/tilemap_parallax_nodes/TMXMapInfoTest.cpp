/*
 * Checks how CCTMXMapInfo turns TMX map text into layers, tilesets, properties and object groups.
 * Each test writes the map through TempRoots with parse(), reads the result back through the
 * fixture's helpers, and compares it with hand-worked values. The helpers cast array entries back
 * to layer or tileset info, read string properties with a "(none)" fallback, and copy a layer's
 * grid into a vector. The cases cover layer attributes, tile encodings and the compression flags
 * they leave, external tilesets and tile rectangles, object coordinates, orientations, refused or
 * oversized input, and elements found outside their parents.
 */
#include "EngineTest.h"
#include "TempRoots.h"
#include "TileFixtures.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

class TMXMapInfoTest : public EngineTest {
protected:
    // Writes the text under the temporary roots first, so paths inside the map (external tilesets,
    // images) resolve against the written file's directory. It returns whatever formatWithTMXFile
    // returns, which is nullptr for an unreadable file.
    CCTMXMapInfo* parse(const std::string& name, const std::string& text)
    {
        roots.write(name, text);
        return CCTMXMapInfo::formatWithTMXFile(name.c_str());
    }

    static CCTMXLayerInfo* layer(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
    }
    static CCTMXTilesetInfo* tileset(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
    }
    // A null dictionary, an absent key and a value that is not a CCString all read as "(none)".
    // That keeps a missing property apart from an empty one, which reads as "".
    static std::string text(CCDictionary* dict, const char* key)
    {
        auto* value = dynamic_cast<CCString*>(dict != nullptr ? dict->objectForKey(key) : nullptr);
        return value != nullptr ? value->getCString() : "(none)";
    }
    // Copies width × height entries, so a 3 by 2 layer gives six GIDs. An empty vector stands for
    // a layer without tiles, and a non-null grid must hold at least that many entries.
    static std::vector<unsigned int> tiles(CCTMXLayerInfo* layerInfo)
    {
        const unsigned int* t = layerInfo->getTiles();
        if (t == nullptr) {
            return {};
        }
        return std::vector<unsigned int>(t, t + layerInfo->widthInTiles() * layerInfo->heightInTiles());
    }

    TempRoots roots;
};

// Six GIDs, one per cell of the 3 by 2 layers used throughout. The third has its high bit set, and
// the tests expect it stored unchanged.
const std::vector<std::uint32_t> kGids = {1, 2, 0x80000003u, 4, 0, 6};

} // namespace

TEST_F(TMXMapInfoTest, LayerAttributes)
{
    // All seven layers share the same grid and differ only in their extra attributes, so any
    // difference in the results comes from those attributes.
    const std::string body =
        tmxLayer("half", 3, 2, kGids, "", " opacity=\"0.5\" x=\"1\" y=\"2\"") + tmxLayer("plain", 3, 2, kGids, "") +
        tmxLayer("false", 3, 2, kGids, "", " visible=\"false\" opacity=\"1\"") +
        tmxLayer("zero", 3, 2, kGids, "", " visible=\"0\" opacity=\"0\"") +
        tmxLayer("huge", 3, 2, kGids, "", " opacity=\"1e308\"") + tmxLayer("nan", 3, 2, kGids, "", " opacity=\"nan\"") +
        tmxLayer("negative", 3, 2, kGids, "", " opacity=\"-2\"");
    CCTMXMapInfo* info = parse("m.tmx", tmxMap("orthogonal", 3, 2, 32, 32, body));
    ASSERT_NE(info, nullptr);
    struct Case {
        const char* name;
        unsigned opacity;
        bool visible;
    } cases[] = {
        {"half", 127, true}, {"plain", 255, true}, {"false", 255, true},  {"zero", 0, false},
        {"huge", 255, true}, {"nan", 0, true},     {"negative", 0, true},
    };
    // Asserting the count first keeps the loop below from reading cases[] past its end.
    ASSERT_EQ(info->getLayers()->count(), sizeof(cases) / sizeof(cases[0]));
    for (unsigned i = 0; i < info->getLayers()->count(); ++i) {
        CCTMXLayerInfo* l = layer(info, i);
        EXPECT_EQ(l->m_sName, cases[i].name);
        EXPECT_EQ(l->m_cOpacity, cases[i].opacity) << cases[i].name;
        EXPECT_EQ(l->m_bVisible, cases[i].visible) << cases[i].name;
        EXPECT_EQ(tiles(l), std::vector<unsigned int>(kGids.begin(), kGids.end())) << cases[i].name;
    }
    // Only the first layer carries x and y, and its offset keeps the raw attribute values.
    EXPECT_FLOAT_EQ(layer(info, 0)->m_tOffset.x, 1.0f);
    EXPECT_FLOAT_EQ(layer(info, 0)->m_tOffset.y, 2.0f);
    EXPECT_EQ(info->getOrientation(), CCTMXOrientationOrtho);
    EXPECT_FLOAT_EQ(info->getMapSize().width, 3.0f);
    EXPECT_FLOAT_EQ(info->getTileSize().height, 32.0f);
}

TEST_F(TMXMapInfoTest, EncodingsAndAccumulatingFlags)
{
    // The second layer says nothing of compression, but the flags of the first still hold: its
    // zlib bytes are inflated. The third's plain bytes then fail to inflate: no tiles.
    const std::string zlibUnmarked = "<data encoding=\"base64\">" + base64Encode(zlibBytes([] {
                                         std::string b;
                                         for (std::uint32_t g : kGids) {
                                             b += le32(g);
                                         }
                                         return b;
                                     }())) +
                                     "</data>";
    const std::string body = tmxLayer("plain", 3, 2, kGids, "") + tmxLayer("gzip", 3, 2, kGids, "gzip") +
                             tmxLayer("zlib", 3, 2, kGids, "zlib") +
                             " <layer name=\"unmarked\" width=\"3\" height=\"2\">" + zlibUnmarked + "</layer>\n" +
                             tmxLayer("plain after", 3, 2, kGids, "") +
                             " <layer name=\"csv\" width=\"3\" height=\"2\"><data encoding=\"csv\">1,2,3,4,5,6</data>"
                             "</layer>\n";
    CCTMXMapInfo* info = parse("m.tmx", tmxMap("orthogonal", 3, 2, 32, 32, body));
    ASSERT_NE(info, nullptr);
    const std::vector<unsigned int> expected(kGids.begin(), kGids.end());
    EXPECT_EQ(tiles(layer(info, 0)), expected);
    EXPECT_EQ(tiles(layer(info, 1)), expected);
    EXPECT_EQ(tiles(layer(info, 2)), expected);
    EXPECT_EQ(tiles(layer(info, 3)), expected);
    // Index 4 is "plain after" and index 5 is the CSV layer; the expectations leave both without
    // tiles.
    EXPECT_EQ(layer(info, 4)->getTiles(), nullptr);
    EXPECT_EQ(layer(info, 5)->getTiles(), nullptr);
    // The map's attributes gather every flag seen across its layers, so zlib and gzip both stay
    // set after the plain and unmarked layers.
    EXPECT_EQ(info->getLayerAttribs(),
              TMXLayerAttribNone | TMXLayerAttribBase64 | TMXLayerAttribGzip | TMXLayerAttribZlib);
}

TEST_F(TMXMapInfoTest, TilesetsExternalFilesAndTileRectangles)
{
    // The external file sits in maps/ beside the map, so the map's source="ext.tsx" has to resolve
    // relative to the map's own directory.
    roots.write("maps/ext.tsx", externalTileset());
    const std::string body =
        " <tileset firstgid=\"5\" source=\"ext.tsx\"/>\n"
        " <tileset firstgid=\"20\" name=\"spaced\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\""
        " margin=\"2\"><image source=\"sub/spaced.png\"/></tileset>\n";
    CCTMXMapInfo* info = parse("maps/m.tmx", tmxMap("orthogonal", 3, 2, 32, 32, body));
    ASSERT_NE(info, nullptr);
    // The map template contributes its own tileset at index 0, so the two declared here are
    // indices 1 and 2.
    ASSERT_EQ(info->getTilesets()->count(), 3u);
    // The map's first GID, whatever the external file says; its image beside the map.
    CCTMXTilesetInfo* ext = tileset(info, 1);
    EXPECT_EQ(ext->m_sName, "ext");
    EXPECT_EQ(ext->m_uFirstGid, 5u);
    EXPECT_EQ(ext->m_sSourceImage, roots.res() + "maps/tiles.png");
    // Tile property keys are global GIDs, that is the tileset's firstgid plus the tile id, as the
    // firstgid 10, id 2 → 12 case further down also shows.
    EXPECT_EQ(text(dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(6L)), "kind"), "ext");
    EXPECT_EQ(tileset(info, 2)->m_sSourceImage, roots.res() + "maps/sub/spaced.png");

    // 32-pixel tiles, margin 2, spacing 1: 2 + 3 × 32 + 2 × 1 + 2 = 102 pixels hold 3 per row,
    // 101 only 2.
    CCTMXTilesetInfo* spaced = tileset(info, 2);
    spaced->m_tImageSize = CCSize(101, 101);
    EXPECT_EQ(spaced->tilesPerRow(), 2u);
    // 100 pixels: (100 − 4 + 1) ÷ 33 = 2.94, so 2 per row and the fifth tile starts the third row.
    spaced->m_tImageSize = CCSize(100, 100);
    EXPECT_EQ(spaced->tilesPerRow(), 2u);
    // GID 24 is index 24 − 20 = 4. At 2 per row that is column 0, row 2, so x = margin 2 and y = 2
    // + 2 × (32 + 1) = 68.
    EXPECT_FLOAT_EQ(spaced->rectForGID(24).origin.x, 2.0f);
    EXPECT_FLOAT_EQ(spaced->rectForGID(24).origin.y, 68.0f);
    spaced->m_tImageSize = CCSize(102, 102);
    EXPECT_EQ(spaced->tilesPerRow(), 3u);
    struct Case {
        unsigned gid;
        float x, y;
    } cases[] = {{20, 2, 2}, {21, 35, 2}, {22, 68, 2}, {24, 35, 35}, {0xE0000018u, 35, 35}};
    for (const Case& c : cases) {
        const CCRect r = spaced->rectForGID(c.gid);
        EXPECT_FLOAT_EQ(r.origin.x, c.x) << c.gid;
        EXPECT_FLOAT_EQ(r.origin.y, c.y) << c.gid;
        EXPECT_FLOAT_EQ(r.size.width, 32.0f);
    }
    // Narrower than one tile, or tiles of no width: no GID maps.
    spaced->m_tImageSize = CCSize(30, 30);
    EXPECT_EQ(spaced->tilesPerRow(), 0u);
    // A GID with no place in the image maps to an empty rect.
    EXPECT_FLOAT_EQ(spaced->rectForGID(21).size.width, 0.0f);
    // A default-constructed tileset keeps its default tile size, and with that size the
    // expectations demand 0 per row even though the image is 128 wide.
    CCTMXTilesetInfo* flat = new CCTMXTilesetInfo();
    flat->m_tImageSize = CCSize(128, 64);
    EXPECT_EQ(flat->tilesPerRow(), 0u);
    EXPECT_FLOAT_EQ(flat->rectForGID(3).size.height, 0.0f);
    // A width of −1 plus a spacing of 1 makes a step of 0 between tiles, and that still has to
    // give 0 per row.
    flat->m_tTileSize = CCSize(-1, 32);
    flat->m_uSpacing = 1;
    EXPECT_EQ(flat->tilesPerRow(), 0u);
    // Made with new and placed in no array, so it is released here by hand.
    flat->release();
}

TEST_F(TMXMapInfoTest, ObjectsPolygonsAndPropertyParents)
{
    // A loose property inside the tileset but before any tile lands on the map ("early"). One
    // after a tile lands on that tile ("late", GID 10 + 2 = 12). One after the layer has closed
    // reaches neither the map nor the layer.
    const std::string body =
        " <properties><property name=\"music\" value=\"field\"/></properties>\n"
        " <tileset firstgid=\"10\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <property name=\"early\" value=\"map\"/>\n"
        "  <tile id=\"2\"/><property name=\"late\" value=\"tile\"/>\n"
        " </tileset>\n" +
        tmxLayer("l", 3, 2, kGids, "", "", "<property name=\"p\" value=\"layer\"/>") +
        " <property name=\"after layer\" value=\"lost\"/>\n"
        " <objectgroup name=\"g\" x=\"1\" y=\"0.5\">\n"
        "  <properties><property name=\"team\" value=\"blue\"/></properties>\n"
        "  <object name=\"hero\" type=\"start\" x=\"32\" y=\"32\" width=\"16\" height=\"16\" gid=\"3\">\n"
        "   <properties><property name=\"hp\" value=\"10\"/></properties>\n"
        "  </object>\n"
        "  <object name=\"zone\" x=\"64\" y=\"64\"><polygon points=\"0,0 32,-5 7\"/></object>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"plain\"><object x=\"0\" y=\"32\" height=\"16\"/></objectgroup>\n";
    // Ten rows of 32 pixels.
    CCTMXMapInfo* info = parse("m.tmx", tmxMap("orthogonal", 3, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getProperties(), "music"), "field");
    EXPECT_EQ(text(info->getProperties(), "early"), "map");
    EXPECT_EQ(text(info->getProperties(), "late"), "(none)");
    EXPECT_EQ(text(dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(12L)), "late"), "tile");
    EXPECT_EQ(text(layer(info, 0)->getProperties(), "p"), "layer");
    EXPECT_EQ(layer(info, 0)->getProperties()->count(), 1u);
    // Only "music" and "early": "after layer" was dropped.
    EXPECT_EQ(info->getProperties()->count(), 2u);

    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_STREQ(group->getGroupName(), "g");
    // The group's x = 1 and y = 0.5 are in tiles, so with 32-pixel tiles the offset is 32,16.
    EXPECT_FLOAT_EQ(group->getPositionOffset().x, 32.0f);
    EXPECT_FLOAT_EQ(group->getPositionOffset().y, 16.0f);
    EXPECT_EQ(text(group->getProperties(), "team"), "blue");
    auto* hero = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
    EXPECT_EQ(text(hero, "name"), "hero");
    EXPECT_EQ(text(hero, "type"), "start");
    EXPECT_EQ(text(hero, "gid"), "3");
    EXPECT_EQ(text(hero, "hp"), "10");
    // The object's x of 32 plus the group's offset of 32.
    EXPECT_EQ(text(hero, "x"), "64");
    // 320 − (32 + 16) − 16.
    EXPECT_EQ(text(hero, "y"), "256");
    auto* zone = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(1));
    auto* points = dynamic_cast<CCArray*>(zone->objectForKey("points"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    // Each point is its own coordinate plus the group's pixel offset (32,16), with no vertical
    // flip. (0,0) gives 32,16 and (32,−5) gives 64,11. The lone "7" counts as (7,0) and gives
    // 39,16.
    const char* expected[3][2] = {{"32", "16"}, {"64", "11"}, {"39", "16"}};
    for (unsigned i = 0; i < 3; ++i) {
        auto* p = static_cast<CCDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(text(p, "x"), expected[i][0]) << i;
        EXPECT_EQ(text(p, "y"), expected[i][1]) << i;
    }
    // Without an offset: 320 − 32 − 16 = 272.
    auto* plain = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    EXPECT_EQ(text(static_cast<CCDictionary*>(plain->getObjects()->objectAtIndex(0)), "y"), "272");
    // A missing name reads as an empty string, not as absent.
    EXPECT_EQ(text(static_cast<CCDictionary*>(plain->getObjects()->objectAtIndex(0)), "name"), "");
}

TEST_F(TMXMapInfoTest, OrientationsAndUnparsableFiles)
{
    struct Case {
        const char* orientation;
        int expected;
    } cases[] = {{"orthogonal", 0}, {"hexagonal", 1}, {"isometric", 2}, {"staggered", 0}};
    for (const Case& c : cases) {
        CCTMXMapInfo* info = parse("o.tmx", tmxMap(c.orientation, 1, 1, 8, 8, ""));
        ASSERT_NE(info, nullptr) << c.orientation;
        EXPECT_EQ(info->getOrientation(), c.expected) << c.orientation;
    }
    // A file that was never written gives nullptr, not an empty map info.
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile("missing.tmx"), nullptr);
}

TEST_F(TMXMapInfoTest, UnsafeMapsAreRefusedOrEmptied)
{
    // A tileset file that names itself, and one whose nested tileset points to the parent
    // directory.
    roots.write("self.tsx", "<tileset name=\"self\"><tileset source=\"self.tsx\"/></tileset>");
    roots.write("inner.tsx", "<tileset name=\"inner\" tilewidth=\"8\" tileheight=\"8\"><tileset source=\"../x.tsx\"/>"
                             "</tileset>");
    const std::string body =
        " <tileset firstgid=\"50\" source=\"../evil.tsx\"/>\n"
        " <tileset firstgid=\"60\" source=\"/etc/evil.tsx\"/>\n"
        " <tileset firstgid=\"70\" source=\"self.tsx\"/>\n"
        " <tileset firstgid=\"80\" source=\"inner.tsx\"/>\n"
        " <tileset firstgid=\"90\" name=\"bad image\"><image source=\"../x.png\"/></tileset>\n" +
        tmxLayer("short", 3, 2, std::vector<std::uint32_t>(5, 1), "zlib") + tmxLayer("zero width", 0, 2, kGids, "") +
        tmxLayer("negative", -3, 2, kGids, "") + tmxLayer("vast", 100000, 100000, kGids, "zlib") +
        tmxLayer("over the bound", 2048, 1024, kGids, "gzip") +
        " <layer name=\"bad base64\" width=\"1\" height=\"1\"><data encoding=\"base64\">=</data></layer>\n" +
        " <layer name=\"bad zlib\" width=\"1\" height=\"1\"><data encoding=\"base64\" compression=\"zlib\">" +
        base64Encode("not zlib at all") + "</data></layer>\n" +
        " <objectgroup name=\"g\"><object x=\"99999999999\" y=\"-99999999999\" height=\"2147483647\"/></objectgroup>\n";
    CCTMXMapInfo* info = parse("m.tmx", tmxMap("orthogonal", 3, 2, 32, 32, body));
    ASSERT_NE(info, nullptr);
    // The map's own tileset, then "self" and "inner" (the files themselves, their nested
    // names ignored), then "bad image" without its image.
    ASSERT_EQ(info->getTilesets()->count(), 4u);
    EXPECT_EQ(tileset(info, 1)->m_sName, "self");
    EXPECT_EQ(tileset(info, 1)->m_uFirstGid, 70u);
    EXPECT_EQ(tileset(info, 2)->m_sName, "inner");
    EXPECT_EQ(tileset(info, 2)->m_uFirstGid, 80u);
    EXPECT_EQ(tileset(info, 3)->m_sName, "bad image");
    EXPECT_EQ(tileset(info, 3)->m_sSourceImage, "");
    // Three names refused in all, per the expectation, while self and inner survive as plain
    // tilesets.
    EXPECT_EQ(info->getRefusedNames(), 3u);
    ASSERT_EQ(info->getLayers()->count(), 7u);
    for (unsigned i = 0; i < 7; ++i) {
        EXPECT_EQ(layer(info, i)->getTiles(), nullptr) << layer(info, i)->m_sName;
    }
    auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    auto* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
    // An x beyond the int range is clamped to the int maximum.
    EXPECT_EQ(text(object, "x"), "2147483647");
    // 64 − (−2147483648) − 2147483647, without overflow.
    EXPECT_EQ(text(object, "y"), "65");
}

TEST_F(TMXMapInfoTest, DeclaredLayerSizesAreCheckedBeforeInflating)
{
    // A successful inflate leaves no error behind on this thread.
    std::string small = zlibBytes("tiles");
    // The inflater allocates the output buffer and the caller frees it with delete[].
    unsigned char* out = nullptr;
    ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(&small[0]), static_cast<unsigned>(small.size()), &out);
    delete[] out;
    // lastError is per-thread state. A good inflate first sets it to kNone, so the check at the
    // end can only see an error left by parsing.
    ASSERT_EQ(ZipUtils::lastError(), ZipError::kNone);

    // Sizes that leave no tiles never reach the inflater, whose hint they would set.
    const std::string garbage = base64Encode("not zlib at all");
    // 100000 × 100000 tiles is too many and 0 × 3 is none. If either layer still reached
    // ccInflateMemory, its garbage would leave an error that the last check would catch.
    const std::string body = " <layer name=\"vast\" width=\"100000\" height=\"100000\"><data encoding=\"base64\""
                             " compression=\"zlib\">" +
                             garbage +
                             "</data></layer>\n <layer name=\"flat\" width=\"0\" height=\"3\"><data "
                             "encoding=\"base64\" compression=\"gzip\">" +
                             garbage + "</data></layer>\n";
    CCTMXMapInfo* info = parse("m.tmx", tmxMap("orthogonal", 3, 2, 32, 32, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layer(info, 0)->getTiles(), nullptr);
    EXPECT_EQ(layer(info, 1)->getTiles(), nullptr);
    EXPECT_EQ(ZipUtils::lastError(), ZipError::kNone);
}

TEST_F(TMXMapInfoTest, ElementsBeforeTheirParentsAreIgnored)
{
    // Tile, image, object, polygon and data appear straight under the map, and a polygon appears
    // in a group with no object. All of them must be ignored, while the property inside the group
    // is still kept.
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tile id=\"1\"/><image source=\"a.png\"/><object x=\"1\"/><polygon points=\"1,1\"/>"
        "<data encoding=\"base64\">AQAAAA==</data>"
        "<objectgroup name=\"g\"><polygon points=\"1,1\"/><property name=\"a\" value=\"b\"/>"
        "</objectgroup></map>";
    CCTMXMapInfo* info = parse("m.tmx", text);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getLayers()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_EQ(group->getObjects()->count(), 0u);
    EXPECT_EQ(group->getProperties()->count(), 1u);
}
