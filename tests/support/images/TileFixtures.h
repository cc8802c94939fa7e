#ifndef TESTS_SUPPORT_IMAGES_TILEFIXTURES_H
#define TESTS_SUPPORT_IMAGES_TILEFIXTURES_H

#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Byte helpers for the containers below.
std::string le32(std::uint32_t value);
std::string base64Encode(const std::string& bytes);
std::string zlibBytes(const std::string& bytes);
std::string gzipBytes(const std::string& bytes);
// A ".ccz" file: "CCZ!", zlib, version 2, the length, then the zlib stream.
std::string cczBytes(const std::string& bytes);

// PVR pixel formats as the files name them.
enum class PvrFormat { RGBA8888, RGBA4444, RGB5A1, RGB565, RGB888, A8, I8, AI88, BGRA8888, PVRTC2, PVRTC4 };
const char* pvrFormatName(PvrFormat format);
// The formats that upload on this GL, in table order.
std::vector<PvrFormat> workingPvrFormats();
// w × h texels of one straight colour, packed as the format stores them (uncompressed only).
std::string pvrPixels(PvrFormat format, unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a);
// Version 2: the header (with `dataLength` as given) followed by `levels`.
std::string pvrV2(PvrFormat format, unsigned width, unsigned height, const std::string& levels,
                  std::uint32_t dataLength);
std::string pvrV2(PvrFormat format, unsigned width, unsigned height, const std::string& levels);
// Version 3: the header, `metadata`, then `levels`; `metadataLength` as given.
std::string pvrV3(PvrFormat format, unsigned width, unsigned height, std::uint32_t mipmaps, const std::string& metadata,
                  const std::string& levels, std::uint32_t metadataLength);
std::string pvrV3(PvrFormat format, unsigned width, unsigned height, std::uint32_t mipmaps, const std::string& levels);

// TMX pieces. `compression` is "", "zlib" or "gzip"; GIDs are written little-endian, Base64.
std::string tmxData(const std::vector<std::uint32_t>& gids, const std::string& compression);
std::string tmxLayer(const std::string& name, unsigned width, unsigned height, const std::vector<std::uint32_t>& gids,
                     const std::string& compression, const std::string& attributes = "",
                     const std::string& properties = "");
// The tileset "tiles" (first GID 1) over tiles.png, then `body`, inside a map element.
std::string tmxMap(const std::string& orientation, unsigned width, unsigned height, unsigned tileWidth,
                   unsigned tileHeight, const std::string& body, const std::string& tilesetImage = "tiles.png");

// tiles.png: 4 × 2 tiles of 32 × 32. Ids 0..5 solid red, green, blue, yellow, magenta, cyan;
// id 6 white at alpha 64; id 7 the quadrants (red, green / blue, white).
RgbaImage tilesetImage();
// ext.tsx: a tileset file over tiles.png that claims first GID 99.
std::string externalTileset();

// pvr/: levels.pvr (v2 RGBA4444 4 × 4, levels red, green, blue) and its .ccz and .gz wraps;
// meta15.pvr; v2_<format>.pvr and v3_<format>.pvr of every working format (4 × 4 of
// (255, 136, 0, 255)); bgra.pvr and pvrtc4.pvr (refused here); broken ones: mips40.pvr,
// meta_past_end.pvr, v2_len_past_end.pvr, v2_17_levels.pvr, short_level.pvr, any.pkm.
// tmx/: tiles.png, ext.tsx, ortho.tmx (with the objects, polygon and properties), iso.tmx,
// hex.tmx, flips.tmx, escape.tmx, short.tmx. seeds/pvr and seeds/tmx: the same as fuzz inputs
// (a PVR seed's first byte picks plain 0, ".ccz" 1 or ".gz" 2).
std::vector<FixtureFile> tileFixtureFiles();
std::vector<std::string> writeTileFixtures(const std::string& dir);

// A w × h orthogonal map of three zlib layers over tiles.png (benchmarks).
std::string bigOrthoMap(unsigned width, unsigned height);

} // namespace testsupport

#endif
