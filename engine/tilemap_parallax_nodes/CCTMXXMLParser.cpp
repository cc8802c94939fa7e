/*
 * SAX delegate that fills the map record. startElement dispatches on the element name and uses the
 * last tileset, layer, group and object as parents for nested elements, while m_nParentElement
 * routes "property" elements to the right dictionary. Between the start and end of a base64 "data"
 * element, textHandler collects text, and endElement then calls decodeLayerData to turn it into
 * the last layer's GID array. An external tileset is parsed by a nested parseXMLFile that shares
 * this object's state. File names must pass acceptName and are resolved against the map file's
 * folder. Numbers are read through the saturating tmx helpers.
 */
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXNumbers.h"
#include "tilemap_parallax_nodes/CCTMXObjectGroup.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

namespace {

using tmx::readInt;
using tmx::toFloat;
using tmx::truncateToInt;
using tmx::wholeTiles;

using Attributes = std::map<std::string, std::string>;

// The list is name, value, name, value and so on, ending at a null name. A null value is stored as
// empty.
Attributes attributesOf(const char** atts)
{
    Attributes map;
    for (int i = 0; atts != nullptr && atts[i] != nullptr; i += 2) {
        // A repeated name keeps its first value.
        map.emplace(atts[i], atts[i + 1] != nullptr ? atts[i + 1] : "");
    }
    return map;
}

// A missing attribute reads as empty, which readInt and strtod then turn into 0.
std::string valueOf(const Attributes& attributes, const char* name)
{
    auto it = attributes.find(name);
    return it != attributes.end() ? it->second : std::string();
}

// Object fields are stored as decimal texts. Their long long sums of two int-range values cannot
// overflow.
CCString* decimal(long long value)
{
    return CCString::createWithFormat("%lld", value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layer and tileset records

CCTMXLayerInfo::CCTMXLayerInfo()
    : m_tLayerSize(0.0f, 0.0f), m_bVisible(true), m_cOpacity(255), m_bOwnTiles(true), m_tOffset(0.0f, 0.0f),
      m_pProperties(new CCDictionary()), m_pTiles(nullptr)
{}

// The tile array is freed only while this record still owns it; parseLayer clears the flag once a
// layer takes the array.
CCTMXLayerInfo::~CCTMXLayerInfo()
{
    CC_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles) {
        delete[] m_pTiles;
    }
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties)
{
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Setting an array always makes the record its owner again. The old array is freed only if it was
// owned and is not the same pointer.
void CCTMXLayerInfo::setTiles(unsigned int* tiles)
{
    if (m_bOwnTiles && tiles != m_pTiles) {
        delete[] m_pTiles;
    }
    m_pTiles = tiles;
    m_bOwnTiles = true;
}

// Sizes below 1, negative or NaN give 0 tiles, and fractions are dropped; for example, 10.7 gives
// 10.
unsigned int CCTMXLayerInfo::widthInTiles() const
{
    return wholeTiles(m_tLayerSize.width);
}

unsigned int CCTMXLayerInfo::heightInTiles() const
{
    return wholeTiles(m_tLayerSize.height);
}

CCTMXTilesetInfo::CCTMXTilesetInfo()
    : m_uFirstGid(0), m_tTileSize(0.0f, 0.0f), m_uSpacing(0), m_uMargin(0), m_tImageSize(0.0f, 0.0f)
{}

// Computes (image width − 2 × margin + spacing) / (tile width + spacing), whole tiles only. For
// example, a 100-pixel image with margin 2, spacing 2 and 30-pixel tiles gives 98 / 32, which is
// 3. A stride that is not positive, or an image width not yet set, gives 0.
unsigned int CCTMXTilesetInfo::tilesPerRow() const
{
    const float stride = m_tTileSize.width + static_cast<float>(m_uSpacing);
    if (!(stride > 0.0f)) {
        return 0;
    }
    const float usable = m_tImageSize.width - 2.0f * static_cast<float>(m_uMargin) + static_cast<float>(m_uSpacing);
    return wholeTiles(usable / stride);
}

// Flip bits are masked off and the first GID is subtracted, then the local id is laid out row by
// row in pixels from the image's top-left. For example, with 3 tiles per row, margin 2, spacing 2
// and 30 × 30 tiles, id 4 is column 1, row 1, giving (34, 34, 30, 30).
CCRect CCTMXTilesetInfo::rectForGID(unsigned int gid)
{
    const unsigned int perRow = tilesPerRow();
    if (perRow == 0) {
        return CCRect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const unsigned int id = (gid & kCCFlippedMask) - m_uFirstGid;
    const float x = static_cast<float>(m_uMargin) +
                    static_cast<float>(id % perRow) * (m_tTileSize.width + static_cast<float>(m_uSpacing));
    const float y = static_cast<float>(m_uMargin) +
                    static_cast<float>(id / perRow) * (m_tTileSize.height + static_cast<float>(m_uSpacing));
    return CCRect(x, y, m_tTileSize.width, m_tTileSize.height);
}

// ---------------------------------------------------------------------------------------------
// Map

CCTMXMapInfo::CCTMXMapInfo()
    : m_nOrientation(CCTMXOrientationOrtho), m_tMapSize(0.0f, 0.0f), m_tTileSize(0.0f, 0.0f), m_pLayers(nullptr),
      m_pTilesets(nullptr), m_pObjectGroups(nullptr), m_nParentElement(TMXPropertyNone), m_uParentGID(0),
      m_nLayerAttribs(TMXLayerAttribNone), m_bStoringCharacters(false), m_pProperties(nullptr),
      m_pTileProperties(nullptr), m_uCurrentFirstGID(0), m_bInExternalTileset(false), m_uRefusedNames(0)
{}

CCTMXMapInfo::~CCTMXMapInfo()
{
    CC_SAFE_RELEASE(m_pTilesets);
    CC_SAFE_RELEASE(m_pLayers);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    CCTMXMapInfo* info = new CCTMXMapInfo();
    if (!info->initWithTMXFile(tmxFile)) {
        // The object still has its creation reference, so releasing it frees it.
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    // Resets all parse state and resolves the full path before parsing begins.
    internalInit(tmxFile, nullptr);
    return parseXMLFile(m_sTMXFileName.c_str());
}

// Leaves every collection fresh and every piece of per-parse state cleared, so each parse starts
// clean.
void CCTMXMapInfo::internalInit(const char* tmxFile, const char* resourcePath)
{
    setTilesets(CCArray::create());
    setLayers(CCArray::create());
    setObjectGroups(CCArray::createWithCapacity(4));
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = new CCDictionary();
    CC_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = new CCDictionary();
    if (tmxFile != nullptr) {
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    }
    if (resourcePath != nullptr) {
        m_sResources = resourcePath;
    }
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_bInExternalTileset = false;
    m_uRefusedNames = 0;
}

// Each call builds its own SAX parser with this object as the delegate, so a nested call for an
// external tileset writes into the same record.
bool CCTMXMapInfo::parseXMLFile(const char* xmlFile)
{
    CCSAXParser parser;
    if (!parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    return parser.parse(CCFileUtils::sharedFileUtils()->fullPathForFilename(xmlFile).c_str());
}

void CCTMXMapInfo::setLayers(CCArray* layers)
{
    CC_SAFE_RETAIN(layers);
    CC_SAFE_RELEASE(m_pLayers);
    m_pLayers = layers;
}

void CCTMXMapInfo::setTilesets(CCArray* tilesets)
{
    CC_SAFE_RETAIN(tilesets);
    CC_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = tilesets;
}

void CCTMXMapInfo::setObjectGroups(CCArray* groups)
{
    CC_SAFE_RETAIN(groups);
    CC_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = groups;
}

void CCTMXMapInfo::setProperties(CCDictionary* properties)
{
    CC_SAFE_RETAIN(properties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = properties;
}

// Each refused name is counted in m_uRefusedNames and logged, and the element that named it is
// then ignored.
bool CCTMXMapInfo::acceptName(const std::string& name, const char* what)
{
    if (CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        return true;
    }
    ++m_uRefusedNames;
    CCLog("TMX: %s name \"%s\" is not a plain relative name; refused", what, name.c_str());
    return false;
}

// The name is placed in the map file's folder when the path has a slash; for example, "maps/a.tmx"
// and "t.png" give "maps/t.png". Otherwise it goes under the resources folder when one is set, and
// is returned bare when none is.
std::string CCTMXMapInfo::resolveName(const std::string& name, bool useResourcesAlone) const
{
    const size_t slash = m_sTMXFileName.rfind('/');
    if (slash != std::string::npos) {
        return m_sTMXFileName.substr(0, slash + 1) + name;
    }
    if (!m_sResources.empty() || !useResourcesAlone) {
        // With no resources folder a leading "/" would make the name absolute.
        return m_sResources.empty() ? name : m_sResources + "/" + name;
    }
    return name;
}

void CCTMXMapInfo::startElement(void* ctx, const char* name, const char** atts)
{
    (void)ctx;
    const Attributes a = attributesOf(atts);
    const std::string element = name != nullptr ? name : "";
    // Parents are looked up afresh on every element, so nested elements attach to the most
    // recently added tileset, layer, group or object.
    CCTMXTilesetInfo* lastTileset =
        m_pTilesets->count() > 0 ? static_cast<CCTMXTilesetInfo*>(m_pTilesets->lastObject()) : nullptr;
    CCTMXLayerInfo* lastLayer =
        m_pLayers->count() > 0 ? static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject()) : nullptr;
    CCTMXObjectGroup* lastGroup =
        m_pObjectGroups->count() > 0 ? static_cast<CCTMXObjectGroup*>(m_pObjectGroups->lastObject()) : nullptr;
    CCDictionary* lastObject = lastGroup != nullptr && lastGroup->getObjects()->count() > 0
                                   ? static_cast<CCDictionary*>(lastGroup->getObjects()->lastObject())
                                   : nullptr;

    // An unknown orientation leaves the earlier value in place, orthogonal by default.
    if (element == "map") {
        const std::string orientation = valueOf(a, "orientation");
        if (orientation == "orthogonal") {
            m_nOrientation = CCTMXOrientationOrtho;
        } else if (orientation == "hexagonal") {
            m_nOrientation = CCTMXOrientationHex;
        } else if (orientation == "isometric") {
            m_nOrientation = CCTMXOrientationIso;
        }
        m_tMapSize =
            CCSize(static_cast<float>(readInt(valueOf(a, "width"))), static_cast<float>(readInt(valueOf(a, "height"))));
        m_tTileSize = CCSize(static_cast<float>(readInt(valueOf(a, "tilewidth"))),
                             static_cast<float>(readInt(valueOf(a, "tileheight"))));
        m_nParentElement = TMXPropertyMap;
    } else if (element == "tileset") {
        const std::string source = valueOf(a, "source");
        if (!source.empty()) {
            // An external tileset names no further file, so a file naming itself cannot recurse.
            if (m_bInExternalTileset) {
                CCLog("TMX: external tileset \"%s\" names another tileset file; ignored", source.c_str());
                return;
            }
            if (!acceptName(source, "tileset")) {
                return;
            }
            // The first GID comes from the referencing element and is held until the external
            // file's own tileset element reads it.
            m_uCurrentFirstGID = static_cast<unsigned int>(readInt(valueOf(a, "firstgid")));
            m_bInExternalTileset = true;
            parseXMLFile(
                CCFileUtils::sharedFileUtils()->fullPathForFilename(resolveName(source, false).c_str()).c_str());
            m_bInExternalTileset = false;
            return;
        }
        CCTMXTilesetInfo* tileset = new CCTMXTilesetInfo();
        tileset->m_sName = valueOf(a, "name");
        // Zero means an inline tileset, which reads its own "firstgid". Otherwise the external
        // tileset takes the held value, and the reset lets the next inline tileset read its own
        // again.
        if (m_uCurrentFirstGID == 0) {
            tileset->m_uFirstGid = static_cast<unsigned int>(readInt(valueOf(a, "firstgid")));
        } else {
            tileset->m_uFirstGid = m_uCurrentFirstGID;
            m_uCurrentFirstGID = 0;
        }
        tileset->m_uSpacing = static_cast<unsigned int>(readInt(valueOf(a, "spacing")));
        tileset->m_uMargin = static_cast<unsigned int>(readInt(valueOf(a, "margin")));
        tileset->m_tTileSize = CCSize(static_cast<float>(readInt(valueOf(a, "tilewidth"))),
                                      static_cast<float>(readInt(valueOf(a, "tileheight"))));
        m_pTilesets->addObject(tileset);
        // The array now holds a reference, so the creation reference is dropped.
        tileset->release();
    } else if (element == "tile") {
        if (lastTileset == nullptr) {
            return;
        }
        // A tile's GID is its tileset's first GID plus its local id; for example, first GID 101
        // and id 5 give 106. A fresh dictionary is stored under that GID for the property elements
        // that follow.
        m_uParentGID = lastTileset->m_uFirstGid + static_cast<unsigned int>(readInt(valueOf(a, "id")));
        m_pTileProperties->setObject(CCDictionary::create(), static_cast<long>(m_uParentGID));
        m_nParentElement = TMXPropertyTile;
    } else if (element == "layer") {
        CCTMXLayerInfo* layer = new CCTMXLayerInfo();
        layer->m_sName = valueOf(a, "name");
        layer->m_tLayerSize =
            CCSize(static_cast<float>(readInt(valueOf(a, "width"))), static_cast<float>(readInt(valueOf(a, "height"))));
        // A layer is visible unless the attribute is exactly "0".
        layer->m_bVisible = valueOf(a, "visible") != "0";
        const std::string opacity = valueOf(a, "opacity");
        if (opacity.empty()) {
            layer->m_cOpacity = 255;
        } else {
            // Opacity is a fraction scaled to 0..255 and clamped. For example, "0.5" gives 127 and
            // "2" gives 255.
            const int value = truncateToInt(255.0 * std::strtod(opacity.c_str(), nullptr));
            layer->m_cOpacity = static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
        }
        layer->m_tOffset =
            CCPoint(static_cast<float>(readInt(valueOf(a, "x"))), static_cast<float>(readInt(valueOf(a, "y"))));
        m_pLayers->addObject(layer);
        layer->release();
        m_nParentElement = TMXPropertyLayer;
    } else if (element == "objectgroup") {
        CCTMXObjectGroup* group = new CCTMXObjectGroup();
        group->setGroupName(valueOf(a, "name").c_str());
        // The group offset is in tiles and is scaled by the map's tile size, which is 0 until the
        // map element has been read. For example, x = 2 with 32-pixel tiles gives 64.
        group->setPositionOffset(CCPoint(toFloat(std::strtod(valueOf(a, "x").c_str(), nullptr)) * m_tTileSize.width,
                                         toFloat(std::strtod(valueOf(a, "y").c_str(), nullptr)) * m_tTileSize.height));
        m_pObjectGroups->addObject(group);
        group->release();
        m_nParentElement = TMXPropertyObjectGroup;
    } else if (element == "image") {
        if (lastTileset == nullptr) {
            return;
        }
        const std::string source = valueOf(a, "source");
        // A refused name leaves the tileset with no image, so its layer gets no texture and lays
        // no tiles.
        if (!acceptName(source, "image")) {
            return;
        }
        lastTileset->m_sSourceImage = resolveName(source, true);
    } else if (element == "data") {
        // Other encodings start no text collection, so such a layer keeps a null tile array.
        if (valueOf(a, "encoding") != "base64") {
            return;
        }
        m_nLayerAttribs |= TMXLayerAttribBase64;
        m_bStoringCharacters = true;
        const std::string compression = valueOf(a, "compression");
        if (compression == "gzip") {
            m_nLayerAttribs |= TMXLayerAttribGzip;
        } else if (compression == "zlib") {
            m_nLayerAttribs |= TMXLayerAttribZlib;
        }
    } else if (element == "object") {
        if (lastGroup == nullptr) {
            return;
        }
        CCDictionary* object = new CCDictionary();
        // These fields are copied as texts, with empty text for any that are absent.
        for (const char* key : {"name", "type", "width", "height", "gid"}) {
            object->setObject(CCString::create(valueOf(a, key)), key);
        }
        const CCPoint& offset = lastGroup->getPositionOffset();
        object->setObject(decimal(static_cast<long long>(readInt(valueOf(a, "x"))) + truncateToInt(offset.x)), "x");
        // Y is flipped so that it counts from the map's bottom edge to the object's bottom. For
        // example, a map 10 rows high with 32-pixel tiles gives top = 320, and y 40 with height 20
        // gives 320 − 40 − 20 = 260.
        const long long top = truncateToInt(static_cast<double>(m_tMapSize.height * m_tTileSize.height));
        const long long y = static_cast<long long>(readInt(valueOf(a, "y"))) + truncateToInt(offset.y);
        object->setObject(decimal(top - y - readInt(valueOf(a, "height"))), "y");
        lastGroup->getObjects()->addObject(object);
        object->release();
        m_nParentElement = TMXPropertyObject;
    } else if (element == "property") {
        CCDictionary* target = nullptr;
        switch (m_nParentElement) {
        case TMXPropertyMap:
            target = m_pProperties;
            break;
        case TMXPropertyLayer:
            target = lastLayer != nullptr ? lastLayer->getProperties() : nullptr;
            break;
        case TMXPropertyObjectGroup:
            target = lastGroup != nullptr ? lastGroup->getProperties() : nullptr;
            break;
        case TMXPropertyObject:
            target = lastObject;
            break;
        case TMXPropertyTile:
            target = dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(static_cast<long>(m_uParentGID)));
            break;
        default:
            break;
        }
        // A property whose parent is unset or missing is dropped.
        if (target != nullptr) {
            target->setObject(CCString::create(valueOf(a, "value")), valueOf(a, "name"));
        }
    } else if (element == "polygon") {
        // Reads "x,y" pairs separated by single spaces. Empty pieces from repeated spaces are
        // skipped, and a pair without a comma gets y = 0. The group offset is added to each point
        // but y is not flipped; for example, "0,0 10,-5" with offset (64, 0) gives (64, 0) and
        // (74, −5).
        if (lastObject == nullptr) {
            return;
        }
        const CCPoint& offset = lastGroup->getPositionOffset();
        CCArray* points = CCArray::create();
        const std::string text = valueOf(a, "points");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string pair = text.substr(start, end - start);
            start = end + 1;
            if (pair.empty()) {
                continue;
            }
            const size_t comma = pair.find(',');
            const std::string xs = pair.substr(0, comma);
            const std::string ys = comma == std::string::npos ? std::string() : pair.substr(comma + 1);
            CCDictionary* point = CCDictionary::create();
            point->setObject(decimal(static_cast<long long>(readInt(xs)) + truncateToInt(offset.x)), "x");
            point->setObject(decimal(static_cast<long long>(readInt(ys)) + truncateToInt(offset.y)), "y");
            points->addObject(point);
        }
        lastObject->setObject(points, "points");
    }
}

void CCTMXMapInfo::endElement(void* ctx, const char* name)
{
    (void)ctx;
    const std::string element = name != nullptr ? name : "";
    // Decoding waits for the end tag because the text may arrive over several textHandler calls.
    if (element == "data") {
        if ((m_nLayerAttribs & TMXLayerAttribBase64) != 0) {
            decodeLayerData();
        }
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // Leaving one of these parents clears the routing, so a later property with no open parent
        // is dropped.
        m_nParentElement = TMXPropertyNone;
    }
}

void CCTMXMapInfo::textHandler(void* ctx, const char* text, int len)
{
    (void)ctx;
    // Text is kept only inside a base64 data element; the SAX parser may split it into several
    // chunks, which are appended in order.
    if (m_bStoringCharacters && text != nullptr && len > 0) {
        m_sCurrentString.append(text, static_cast<size_t>(len));
    }
}

void CCTMXMapInfo::decodeLayerData()
{
    // Swapping empties the collected text, so the next data element starts from nothing even when
    // decoding stops early.
    m_bStoringCharacters = false;
    std::string text;
    text.swap(m_sCurrentString);
    CCTMXLayerInfo* layer = m_pLayers->count() > 0 ? static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject()) : nullptr;
    // base64Decode takes its length as an unsigned int, so longer text is refused before the cast.
    if (layer == nullptr || text.size() > UINT_MAX) {
        return;
    }
    unsigned char* buffer = nullptr;
    const int decoded = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<unsigned int>(text.size()), &buffer);
    if (buffer == nullptr || decoded < 0) {
        delete[] buffer;
        return;
    }
    std::uint64_t length = static_cast<std::uint64_t>(decoded);

    // Sizes are at most 2^31 each, so the product fits 64 bits. They are checked before the
    // inflater sees a hint, so that a declared size cannot make it allocate.
    const std::uint64_t width = layer->widthInTiles();
    const std::uint64_t height = layer->heightInTiles();
    const std::uint64_t count = width * height;
    if (count == 0 || count > kMaxLayerTiles) {
        if (count == 0) {
            CCLog("TMX: layer \"%s\" has no positive size; no tiles", layer->m_sName.c_str());
        } else {
            CCLog("TMX: layer \"%s\" has %llu tiles, more than %u; no tiles", layer->m_sName.c_str(),
                  static_cast<unsigned long long>(count), kMaxLayerTiles);
        }
        delete[] buffer;
        return;
    }
    if ((m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) != 0) {
        unsigned char* inflated = nullptr;
        // The hint is the expected number of bytes, four per GID; for example, a 100 × 100 layer
        // gives 40000.
        length = ZipUtils::ccInflateMemoryWithHint(buffer, static_cast<unsigned int>(decoded), &inflated,
                                                   static_cast<unsigned int>(count * 4));
        delete[] buffer;
        buffer = inflated;
        if (buffer == nullptr) {
            return;
        }
    }

    // Data short of one GID per tile leaves the layer with no tiles. Extra data beyond count GIDs
    // is ignored.
    if (length / 4 < count) {
        CCLog("TMX: layer \"%s\" holds %llu tiles of %llu; no tiles", layer->m_sName.c_str(),
              static_cast<unsigned long long>(length / 4), static_cast<unsigned long long>(count));
    } else {
        unsigned int* tiles = new unsigned int[count];
        // Little-endian GIDs, as the machine reads them.
        std::memcpy(tiles, buffer, count * 4);
        // The layer record takes ownership of the new array.
        layer->setTiles(tiles);
    }
    // Frees whichever buffer survived, the decoded one or the inflated one.
    delete[] buffer;
}

} // namespace engine
