/*
 * Generates PVR texture and TMX tile-map fixtures, plus seed copies of them, as name and bytes
 * pairs. Helpers write big- and little-endian integers, base64, and zlib, gzip or CCZ-wrapped
 * deflate streams. pvrPixels fills a level with one packed texel, and pvrV2 and pvrV3 prepend
 * headers whose length fields can differ from the data that follows. tmxData, tmxLayer and tmxMap
 * nest to build map XML around base64 GID arrays. tileFixtureFiles assembles every file, and
 * writeTileFixtures puts them under a directory.
 */
#include "TileFixtures.h"

#include "ImageFixtures.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Compresses in a single deflate call with Z_FINISH, so the output buffer is sized from
// deflateBound up front, plus slack; any result but Z_STREAM_END throws. windowBits 15 gives a
// zlib wrapper and 15 + 16 a gzip one.
std::string deflateWith(const std::string& bytes, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is the compressed length, so the buffer shrinks to it before deflateEnd.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

// High byte first: 0x1234 gives bytes 0x12, 0x34.
std::string be16(std::uint16_t value)
{
    return std::string{static_cast<char>(value >> 8u), static_cast<char>(value & 0xFFu)};
}

std::string be32(std::uint32_t value)
{
    return be16(static_cast<std::uint16_t>(value >> 16u)) + be16(static_cast<std::uint16_t>(value & 0xFFFFu));
}

// Low byte first; only the low 16 bits of value are used.
std::string le16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFFu), static_cast<char>((value >> 8u) & 0xFFu)};
}

// One row per PVR format: its enum value, the name used in fixture file names, the version-2
// format code and the eight bytes written into the version-3 format field.
struct FormatFacts {
    PvrFormat format;
    const char* name;
    std::uint32_t v2Code;
    unsigned char v3[8];
};

const FormatFacts kFormats[] = {
    {PvrFormat::RGBA8888, "rgba8888", 0x12, {'r', 'g', 'b', 'a', 8, 8, 8, 8}},
    {PvrFormat::RGBA4444, "rgba4444", 0x10, {'r', 'g', 'b', 'a', 4, 4, 4, 4}},
    {PvrFormat::RGB5A1, "rgb5a1", 0x11, {'r', 'g', 'b', 'a', 5, 5, 5, 1}},
    {PvrFormat::RGB565, "rgb565", 0x13, {'r', 'g', 'b', 0, 5, 6, 5, 0}},
    {PvrFormat::RGB888, "rgb888", 0x15, {'r', 'g', 'b', 0, 8, 8, 8, 0}},
    {PvrFormat::A8, "a8", 0x1B, {'a', 0, 0, 0, 8, 0, 0, 0}},
    {PvrFormat::I8, "i8", 0x16, {'l', 0, 0, 0, 8, 0, 0, 0}},
    {PvrFormat::AI88, "ai88", 0x17, {'l', 'a', 0, 0, 8, 8, 0, 0}},
    {PvrFormat::BGRA8888, "bgra8888", 0x1A, {'b', 'g', 'r', 'a', 8, 8, 8, 8}},
    {PvrFormat::PVRTC2, "pvrtc2", 0x18, {1, 0, 0, 0, 0, 0, 0, 0}},
    {PvrFormat::PVRTC4, "pvrtc4", 0x19, {3, 0, 0, 0, 0, 0, 0, 0}},
};

// Linear search of kFormats; a format without a row throws std::invalid_argument.
const FormatFacts& facts(PvrFormat format)
{
    for (const FormatFacts& f : kFormats) {
        if (f.format == format) {
            return f;
        }
    }
    throw std::invalid_argument("unknown PVR format");
}

// Each GID becomes four little-endian bytes, so n GIDs give 4n bytes.
std::string gidBytes(const std::vector<std::uint32_t>& gids)
{
    std::string bytes;
    for (std::uint32_t gid : gids) {
        bytes += le32(gid);
    }
    return bytes;
}

// kH, kV and kD set bits 31, 30 and 29; the flips map ORs them onto a GID.
constexpr std::uint32_t kH = 0x80000000u;
constexpr std::uint32_t kV = 0x40000000u;
constexpr std::uint32_t kD = 0x20000000u;

} // namespace

// Low half first: 0x01020304 gives bytes 04 03 02 01.
std::string le32(std::uint32_t value)
{
    return le16(value & 0xFFFFu) + le16(value >> 16u);
}

// Encodes whole 3-byte groups as four characters each, then pads a 1- or 2-byte tail with == or =.
// The single byte 'M' becomes TQ==.
std::string base64Encode(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // The i + 2 < size test stops before a partial group, leaving i at the start of the 0, 1 or 2
    // leftover bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16u) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8u) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18u) & 63u];
        out += kAlphabet[(v >> 12u) & 63u];
        out += kAlphabet[(v >> 6u) & 63u];
        out += kAlphabet[v & 63u];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16u;
        out += kAlphabet[(v >> 18u) & 63u];
        out += kAlphabet[(v >> 12u) & 63u];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16u) | (static_cast<unsigned char>(bytes[i + 1]) << 8u);
        out += kAlphabet[(v >> 18u) & 63u];
        out += kAlphabet[(v >> 12u) & 63u];
        out += kAlphabet[(v >> 6u) & 63u];
        out += '=';
    }
    return out;
}

std::string zlibBytes(const std::string& bytes)
{
    return deflateWith(bytes, 15);
}

std::string gzipBytes(const std::string& bytes)
{
    return deflateWith(bytes, 15 + 16);
}

// A CCZ wrapper: the tag, two fixed 16-bit fields and one fixed 32-bit field, the uncompressed
// length as big-endian 32-bit, then a zlib stream of the data.
std::string cczBytes(const std::string& bytes)
{
    return std::string("CCZ!") + be16(0) + be16(2) + be32(0) + be32(static_cast<std::uint32_t>(bytes.size())) +
           zlibBytes(bytes);
}

const char* pvrFormatName(PvrFormat format)
{
    return facts(format).name;
}

// The eight uncompressed formats used by the v2_ and v3_ loop; BGRA8888 and PVRTC4 get their own
// fixtures.
std::vector<PvrFormat> workingPvrFormats()
{
    return {PvrFormat::RGBA8888, PvrFormat::RGBA4444, PvrFormat::RGB5A1, PvrFormat::RGB565,
            PvrFormat::RGB888,   PvrFormat::A8,       PvrFormat::I8,     PvrFormat::AI88};
}

// Packs r, g, b, a into one texel for the format and repeats it width × height times, so 4 × 4
// RGBA4444 gives 32 bytes. Compressed formats throw.
std::string pvrPixels(PvrFormat format, unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a)
{
    std::string texel;
    switch (format) {
    case PvrFormat::RGBA8888:
        texel = {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
        break;
    case PvrFormat::BGRA8888:
        texel = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
        break;
    case PvrFormat::RGBA4444:
        // Takes the top four bits of each channel: (255, 136, 0, 255) packs to 0xF80F, stored as
        // 0F F8.
        texel = le16(((r >> 4u) << 12u) | ((g >> 4u) << 8u) | ((b >> 4u) << 4u) | (a >> 4u));
        break;
    case PvrFormat::RGB5A1:
        // 5 bits per colour plus alpha's top bit: (255, 136, 0, 255) gives 0xFC41.
        texel = le16(((r >> 3u) << 11u) | ((g >> 3u) << 6u) | ((b >> 3u) << 1u) | (a >> 7u));
        break;
    case PvrFormat::RGB565:
        // 5, 6 and 5 bits: (255, 136, 0) gives 0xFC40.
        texel = le16(((r >> 3u) << 11u) | ((g >> 2u) << 5u) | (b >> 3u));
        break;
    case PvrFormat::RGB888:
        texel = {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
        break;
    case PvrFormat::A8:
        texel = {static_cast<char>(a)};
        break;
    case PvrFormat::I8:
        // I8 takes the red byte; AI88 stores red, then alpha.
        texel = {static_cast<char>(r)};
        break;
    case PvrFormat::AI88:
        texel = {static_cast<char>(r), static_cast<char>(a)};
        break;
    default:
        throw std::invalid_argument("compressed formats have no texels here");
    }
    std::string out;
    for (unsigned i = 0; i < width * height; ++i) {
        out += texel;
    }
    return out;
}

// Thirteen little-endian 32-bit fields make a 52-byte header whose first field is that same
// length. Height comes before width, and dataLength is written as given even when it disagrees
// with levels.
std::string pvrV2(PvrFormat format, unsigned width, unsigned height, const std::string& levels,
                  std::uint32_t dataLength)
{
    std::string header = le32(52) + le32(height) + le32(width) + le32(0) + le32(facts(format).v2Code) +
                         le32(dataLength) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + "PVR!" + le32(1);
    return header + levels;
}

// Uses the real byte count of levels as the data length.
std::string pvrV2(PvrFormat format, unsigned width, unsigned height, const std::string& levels)
{
    return pvrV2(format, width, height, levels, static_cast<std::uint32_t>(levels.size()));
}

// Also a 52-byte header: the 8-byte format field from kFormats, height, width, three fields of 1,
// the mipmap count and metadataLength. Like dataLength, metadataLength need not match the metadata
// or levels that follow.
std::string pvrV3(PvrFormat format, unsigned width, unsigned height, std::uint32_t mipmaps, const std::string& metadata,
                  const std::string& levels, std::uint32_t metadataLength)
{
    const FormatFacts& f = facts(format);
    std::string header = le32(0x03525650) + le32(0) + std::string(reinterpret_cast<const char*>(f.v3), 8) + le32(0) +
                         le32(0) + le32(height) + le32(width) + le32(1) + le32(1) + le32(1) + le32(mipmaps) +
                         le32(metadataLength);
    return header + metadata + levels;
}

std::string pvrV3(PvrFormat format, unsigned width, unsigned height, std::uint32_t mipmaps, const std::string& levels)
{
    return pvrV3(format, width, height, mipmaps, "", levels, 0);
}

// Turns the GIDs into little-endian bytes, compresses them when zlib or gzip is named, then wraps
// the base64 in a data element. An empty compression omits the attribute; any other name is
// written into the attribute while the bytes stay uncompressed.
std::string tmxData(const std::vector<std::uint32_t>& gids, const std::string& compression)
{
    std::string bytes = gidBytes(gids);
    if (compression == "zlib") {
        bytes = zlibBytes(bytes);
    } else if (compression == "gzip") {
        bytes = gzipBytes(bytes);
    }
    const std::string compressionAttribute = compression.empty() ? "" : " compression=\"" + compression + "\"";
    return "<data encoding=\"base64\"" + compressionAttribute + ">\n   " + base64Encode(bytes) + "\n  </data>";
}

// attributes is pasted raw into the layer's start tag, so it has to begin with a space.
// properties, when not empty, is wrapped in a properties element ahead of the data.
std::string tmxLayer(const std::string& name, unsigned width, unsigned height, const std::vector<std::uint32_t>& gids,
                     const std::string& compression, const std::string& attributes, const std::string& properties)
{
    std::string text = " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                       std::to_string(height) + "\"" + attributes + ">\n";
    if (!properties.empty()) {
        text += "  <properties>" + properties + "</properties>\n";
    }
    return text + "  " + tmxData(gids, compression) + "\n </layer>\n";
}

// Every map carries a tileset with first GID 1 and 32 × 32 tiles cut from a 128 × 64 image named
// by tilesetImage; body follows that tileset.
std::string tmxMap(const std::string& orientation, unsigned width, unsigned height, unsigned tileWidth,
                   unsigned tileHeight, const std::string& body, const std::string& tilesetImage)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">\n" +
           " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\">\n  <image source=\"" +
           tilesetImage + "\" width=\"128\" height=\"64\"/>\n </tileset>\n" + body + "</map>\n";
}

// Lays out 8 tiles of 32 × 32 in four columns and two rows. Tiles 0 to 5 are opaque solid colours,
// tile 6 is white at alpha 64, and tile 7 copies quadrantImage(32, 32). With first GID 1, GID 8 is
// the quadrant tile, whose distinct corners make any flip visible.
RgbaImage tilesetImage()
{
    static const std::uint8_t kColours[7][4] = {
        {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},    {255, 255, 0, 255},
        {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 64},
    };
    RgbaImage image = solidImage(128, 64, 0, 0, 0, 0);
    const RgbaImage quadrants = quadrantImage(32, 32);
    for (unsigned id = 0; id < 8; ++id) {
        // Tile 5, for example, starts at left 32, top 32.
        const unsigned left = (id % 4) * 32;
        const unsigned top = (id / 4) * 32;
        for (unsigned y = 0; y < 32; ++y) {
            for (unsigned x = 0; x < 32; ++x) {
                const std::uint8_t* colour = id < 7 ? kColours[id] : quadrants.at(x, y);
                std::memcpy(image.at(left + x, top + y), colour, 4);
            }
        }
    }
    return image;
}

std::string externalTileset()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<tileset name=\"ext\" firstgid=\"99\" tilewidth=\"32\" tileheight=\"32\">\n"
           " <image source=\"tiles.png\" width=\"128\" height=\"64\"/>\n"
           " <tile id=\"1\"><properties><property name=\"kind\" value=\"ext\"/></properties></tile>\n"
           "</tileset>\n";
}

// Three zlib layers: ground cycles GIDs 1 to 6, middle has GID 3 on every third cell and top has
// GID 8 on every seventh, with 0 everywhere else.
std::string bigOrthoMap(unsigned width, unsigned height)
{
    std::vector<std::uint32_t> ground(static_cast<size_t>(width) * height);
    std::vector<std::uint32_t> middle(ground.size(), 0);
    std::vector<std::uint32_t> top(ground.size(), 0);
    for (size_t i = 0; i < ground.size(); ++i) {
        ground[i] = 1 + static_cast<std::uint32_t>(i % 6);
        middle[i] = i % 3 == 0 ? 3 : 0;
        top[i] = i % 7 == 0 ? 8 : 0;
    }
    const std::string body = tmxLayer("ground", width, height, ground, "zlib") +
                             tmxLayer("middle", width, height, middle, "zlib") +
                             tmxLayer("top", width, height, top, "zlib");
    return tmxMap("orthogonal", width, height, 32, 32, body);
}

// Collects the PVR files, the tile-map inputs and the seed copies, with the seeds appended last.
std::vector<FixtureFile> tileFixtureFiles()
{
    std::vector<FixtureFile> files;
    std::vector<FixtureFile> pvrSeeds;
    // Stores each PVR file twice: under pvr/, and as a seed with a leading zero byte.
    const auto pvr = [&](const std::string& name, const std::string& bytes) {
        files.push_back({"pvr/" + name, bytes});
        pvrSeeds.push_back({"seeds/pvr/" + name, std::string(1, '\0') + bytes});
    };

    // Three levels of 4 × 4, 2 × 2 and 1 × 1; the last two are stored as 2 × 2 blocks.
    const std::string levels = pvrPixels(PvrFormat::RGBA4444, 4, 4, 255, 0, 0, 255) +
                               pvrPixels(PvrFormat::RGBA4444, 2, 2, 0, 255, 0, 255) +
                               pvrPixels(PvrFormat::RGBA4444, 2, 2, 0, 0, 255, 255);
    const std::string levelsFile = pvrV2(PvrFormat::RGBA4444, 4, 4, levels);
    pvr("levels.pvr", levelsFile);
    files.push_back({"pvr/levels.pvr.ccz", cczBytes(levelsFile)});
    files.push_back({"pvr/levels.pvr.gz", gzipBytes(levelsFile)});
    // The seeds of the compressed copies lead with byte 1 for CCZ and 2 for gzip instead of 0.
    pvrSeeds.push_back({"seeds/pvr/levels.pvr.ccz", std::string(1, '\1') + cczBytes(levelsFile)});
    pvrSeeds.push_back({"seeds/pvr/levels.pvr.gz", std::string(1, '\2') + gzipBytes(levelsFile)});

    // Version 3 with 15 bytes of metadata, and a metadataLength of 15 to match.
    pvr("meta15.pvr", pvrV3(PvrFormat::RGBA8888, 2, 2, 1, std::string(15, 'm'),
                            pvrPixels(PvrFormat::RGBA8888, 2, 2, 0, 0, 255, 255), 15));
    for (PvrFormat format : workingPvrFormats()) {
        const std::string texels = pvrPixels(format, 4, 4, 255, 136, 0, 255);
        pvr(std::string("v2_") + pvrFormatName(format) + ".pvr", pvrV2(format, 4, 4, texels));
        pvr(std::string("v3_") + pvrFormatName(format) + ".pvr", pvrV3(format, 4, 4, 1, texels));
    }
    pvr("bgra.pvr", pvrV2(PvrFormat::BGRA8888, 4, 4, pvrPixels(PvrFormat::BGRA8888, 4, 4, 255, 136, 0, 255)));
    pvr("pvrtc4.pvr", pvrV3(PvrFormat::PVRTC4, 8, 8, 1, std::string(32, '\x55')));

    const std::string one = pvrPixels(PvrFormat::RGBA8888, 4, 4, 255, 255, 255, 255);
    // Claims 40 mipmaps while holding a single 4 × 4 level.
    pvr("mips40.pvr", pvrV3(PvrFormat::RGBA8888, 4, 4, 40, one));
    // metadataLength is 1000, but no metadata bytes are present.
    pvr("meta_past_end.pvr", pvrV3(PvrFormat::RGBA8888, 4, 4, 1, "", one, 1000));
    // dataLength is 10000, against 64 bytes of levels.
    pvr("v2_len_past_end.pvr", pvrV2(PvrFormat::RGBA8888, 4, 4, one, 10000));
    // 1 × 1 levels of 16 bytes each: 17 of them need a 17th table entry.
    pvr("v2_17_levels.pvr", pvrV2(PvrFormat::RGBA8888, 1, 1, std::string(17 * 16, '\x7f')));
    // 4 × 4 RGBA8888 needs 64 bytes; the file holds 16.
    pvr("short_level.pvr", pvrV3(PvrFormat::RGBA8888, 4, 4, 1, one.substr(0, 16)));
    // 16 bytes: the text PKM 10 and ten zero bytes.
    files.push_back({"pvr/any.pkm", std::string("PKM 10") + std::string(10, '\0')});

    // Tile maps.
    const std::string tiles = encodePng(tilesetImage());
    files.push_back({"tmx/tiles.png", tiles});
    files.push_back({"tmx/ext.tsx", externalTileset()});

    // Compression flags accumulate over a file: once a layer is compressed, all that follow are.
    std::vector<std::uint32_t> ground(100);
    std::vector<std::uint32_t> hidden(100, 1);
    std::vector<std::uint32_t> top(100, 0);
    for (unsigned i = 0; i < 100; ++i) {
        // Below the external tileset's first GID, so the ground keeps the map's own tileset.
        ground[i] = (i % 10 + i / 10) % 2 == 0 ? 2 : 3;
    }
    // Row 3 column 2 and row 7 column 7 get GIDs 8 and 9, which are 5 + 3 and 5 + 4 counted from
    // the external tileset's first GID of 5.
    top[2 + 3 * 10] = 5 + 3;
    top[7 + 7 * 10] = 5 + 4;
    // Ground carries two layer properties, hidden is gzip-compressed with visible set to 0, and
    // the object group holds one sized object with properties and one polygon.
    const std::string orthoBody =
        " <properties><property name=\"music\" value=\"field\"/></properties>\n"
        " <tileset firstgid=\"5\" source=\"ext.tsx\"/>\n" +
        tmxLayer(
            "ground", 10, 10, ground, "zlib", "",
            "<property name=\"cc_vertexz\" value=\"automatic\"/><property name=\"cc_alpha_func\" value=\"0.5\"/>") +
        tmxLayer("hidden", 10, 10, hidden, "gzip", " visible=\"0\"") + tmxLayer("top", 10, 10, top, "zlib") +
        " <objectgroup name=\"spawns\">\n"
        "  <properties><property name=\"team\" value=\"blue\"/></properties>\n"
        "  <object name=\"hero\" type=\"start\" x=\"32\" y=\"32\" width=\"16\" height=\"16\">\n"
        "   <properties><property name=\"hp\" value=\"10\"/></properties>\n"
        "  </object>\n"
        "  <object name=\"zone\" x=\"64\" y=\"64\"><polygon points=\"0,0 32,0 32,32\"/></object>\n"
        " </objectgroup>\n";
    files.push_back({"tmx/ortho.tmx", tmxMap("orthogonal", 10, 10, 32, 32, orthoBody)});

    // Isometric uses 64 × 32 tiles; the hexagonal map's layer is uncompressed.
    files.push_back({"tmx/iso.tmx", tmxMap("isometric", 10, 10, 64, 32,
                                           tmxLayer("iso", 10, 10, std::vector<std::uint32_t>(100, 1), "gzip", "",
                                                    "<property name=\"cc_vertexz\" value=\"automatic\"/>"))});
    files.push_back({"tmx/hex.tmx", tmxMap("hexagonal", 10, 10, 32, 32,
                                           tmxLayer("hex", 10, 10, std::vector<std::uint32_t>(100, 4), "", "",
                                                    "<property name=\"cc_vertexz\" value=\"-3\"/>"))});

    // The first row holds six quadrant-tile cells, each with a different set of flag bits; the
    // second row is empty.
    const std::vector<std::uint32_t> flips = {
        8 | kD | kH, 8 | kD | kV, 8 | kD | kH | kV, 8 | kD, 8 | kH, 8 | kV, 0, 0, 0, 0, 0, 0};
    files.push_back({"tmx/flips.tmx", tmxMap("orthogonal", 6, 2, 32, 32, tmxLayer("flips", 6, 2, flips, ""))});

    // The tileset image path climbs out of the tmx folder.
    files.push_back({"tmx/escape.tmx", tmxMap("orthogonal", 2, 2, 32, 32,
                                              tmxLayer("a", 2, 2, std::vector<std::uint32_t>(4, 1), ""), "../x.png")});

    // Layer b lists 5 GIDs for 16 cells; layer c, after it, starts with GID 3 and is otherwise 2.
    std::vector<std::uint32_t> last(16, 2);
    last[0] = 3;
    files.push_back({"tmx/short.tmx", tmxMap("orthogonal", 4, 4, 32, 32,
                                             tmxLayer("a", 4, 4, std::vector<std::uint32_t>(16, 1), "zlib") +
                                                 tmxLayer("b", 4, 4, std::vector<std::uint32_t>(5, 4), "zlib") +
                                                 tmxLayer("c", 4, 4, last, "zlib"))});

    // Loops over a copy, because push_back on files could reallocate while the loop runs. Every
    // tmx/ file except the PNG gets a twin under seeds/.
    for (const FixtureFile& file : std::vector<FixtureFile>(files)) {
        const size_t dot = file.name.rfind('.');
        if (file.name.compare(0, 4, "tmx/") == 0 && file.name.substr(dot) != ".png") {
            files.push_back({"seeds/" + file.name, file.bytes});
        }
    }
    files.insert(files.end(), pvrSeeds.begin(), pvrSeeds.end());
    return files;
}

// Writes each file to dir joined with its name, creating folders first, and returns the names in
// order.
std::vector<std::string> writeTileFixtures(const std::string& dir)
{
    std::vector<std::string> names;
    for (const FixtureFile& file : tileFixtureFiles()) {
        const std::filesystem::path path = std::filesystem::path(dir) / file.name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        names.push_back(file.name);
    }
    return names;
}

} // namespace testsupport
