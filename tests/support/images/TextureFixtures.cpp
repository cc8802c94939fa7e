/*
 * Generates the image, sprite-sheet and animation fixtures of the texture checks in memory and can
 * write them to a directory. Images come from the ImageFixtures encoders. Sheet and animation
 * files are PlistValue trees written by plistXml, one builder per file. Their keys and values
 * cover particular cases: rotated or trimmed frames, entries that are not dictionaries, repeated
 * names, unknown frame names, and texture or sheet paths outside the sheet folder.
 * textureFixtureFiles collects everything as name and bytes pairs, and writeTextureFixtures puts
 * them on disk.
 */
#include "TextureFixtures.h"

#include "ImageFixtures.h"
#include "Plist.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// Metadata dictionary naming the sheet's format number and its texture file.
PlistValue sheetMetadata(int format, const std::string& texture)
{
    return pDict({{"format", pInt(format)}, {"textureFileName", pString(texture)}});
}

std::string sheet0()
{
    // Format 0 has no metadata: its texture is sheet0.png beside it.
    return plistXml(pDict({{"frames", pDict({{"f0_a", pDict({{"x", pReal(0)},
                                                             {"y", pReal(0)},
                                                             {"width", pReal(32)},
                                                             {"height", pReal(16)},
                                                             {"offsetX", pReal(1)},
                                                             {"offsetY", pReal(-2)},
                                                             {"originalWidth", pInt(-40)},
                                                             {"originalHeight", pInt(20)}})}})}}));
}

// Format 1 keys: one rotated 64 × 32 frame, with its rectangle, offset and size given as brace
// strings.
std::string sheet1()
{
    return plistXml(pDict({{"frames", pDict({{"f1_a", pDict({{"frame", pString("{{0,0},{64,32}}")},
                                                             {"offset", pString("{0,0}")},
                                                             {"sourceSize", pString("{64,32}")},
                                                             {"rotated", pBool(true)}})}})},
                           {"metadata", sheetMetadata(1, "sheet.png")}}));
}

// Format 2: a rotated frame whose source size exceeds its rectangle, a trimmed frame with an
// offset, and a plain string entry among the frames.
std::string sheet2()
{
    return plistXml(pDict({{"frames", pDict({{"f2_rot", pDict({{"frame", pString("{{64,0},{32,64}}")},
                                                               {"offset", pString("{2,-3}")},
                                                               {"sourceSize", pString("{40,70}")},
                                                               {"rotated", pBool(true)}})},
                                             {"f2_trim", pDict({{"frame", pString("{{0,64},{30,20}}")},
                                                                {"offset", pString("{1,1}")},
                                                                {"sourceSize", pString("{32,24}")},
                                                                {"rotated", pBool(false)}})},
                                             {"not_a_dict", pString("skipped")}})},
                           {"metadata", sheetMetadata(2, "sheet.png")}}));
}

// Format 3 uses sprite-prefixed keys. The alias list of f3_a holds a dictionary besides two names,
// and alias_b is listed by both f3_a and f3_b.
std::string sheet3()
{
    return plistXml(pDict(
        {{"frames",
          pDict({{"f3_a", pDict({{"spriteSize", pString("{10,20}")},
                                 {"spriteOffset", pString("{1,2}")},
                                 {"spriteSourceSize", pString("{12,24}")},
                                 {"textureRect", pString("{{2,4},{99,99}}")},
                                 {"textureRotated", pBool(false)},
                                 {"aliases", pArray({pString("alias_a"), pString("alias_b"), pDict({})})}})},
                 {"f3_b", pDict({{"spriteSize", pString("{16,16}")},
                                 {"spriteOffset", pString("{0,0}")},
                                 {"spriteSourceSize", pString("{16,16}")},
                                 {"textureRect", pString("{{64,64},{16,16}}")},
                                 {"textureRotated", pBool(true)},
                                 {"aliases", pArray({pString("alias_b")})}})},
                 // The same name as in sheet 2: the file loaded first keeps it.
                 {"f2_trim", pDict({{"spriteSize", pString("{1,1}")}, {"textureRect", pString("{{0,0},{1,1}}")}})}})},
         {"metadata", sheetMetadata(3, "sheet.png")}}));
}

// One 8 × 8 frame, in a sheet whose metadata points at the given texture path.
std::string badTexture(const std::string& texture)
{
    return plistXml(pDict({{"frames", pDict({{"evil", pDict({{"frame", pString("{{0,0},{8,8}}")}})}})},
                           {"metadata", sheetMetadata(2, texture)}}));
}

// Frame lists by name: walk mixes two frames of sheet 2 with a name that no sheet here defines,
// and every frame of ghost is unknown.
std::string anims1()
{
    return plistXml(
        pDict({{"animations",
                pDict({{"walk", pDict({{"frames", pArray({pString("f2_rot"), pString("missing"), pString("f2_trim")})},
                                       {"delay", pReal(0.1)}})},
                       {"ghost", pDict({{"frames", pArray({pString("nope")})}, {"delay", pReal(0.1)}})}})}}));
}

// Format 2 animations list frames as dictionaries with delay units. run has an unknown frame at 7
// units and a notification on f3_a. idle has only an unknown frame and gives loops as a string.
// spin uses alias_a from sheet 3.
std::string anims2()
{
    PlistValue run = pDict({{"frames", pArray({pDict({{"spriteframe", pString("f2_rot")}, {"delayUnits", pReal(2)}}),
                                               pDict({{"spriteframe", pString("f3_a")},
                                                      {"delayUnits", pReal(3)},
                                                      {"notification", pDict({{"event", pString("step")}})}}),
                                               pDict({{"spriteframe", pString("nope")}, {"delayUnits", pReal(7)}})})},
                            {"delayPerUnit", pReal(0.05)},
                            {"restoreOriginalFrame", pBool(true)}});
    PlistValue idle = pDict({{"frames", pArray({pDict({{"spriteframe", pString("nope")}, {"delayUnits", pReal(1)}})})},
                             {"delayPerUnit", pReal(0.1)},
                             {"loops", pString("0")}});
    PlistValue spin =
        pDict({{"frames", pArray({pDict({{"spriteframe", pString("alias_a")}, {"delayUnits", pReal(1)}})})},
               {"delayPerUnit", pReal(0.5)},
               {"loops", pString("3")}});
    // The properties name sheet2 and sheet3 as the sheets these frames come from.
    return plistXml(
        pDict({{"animations", pDict({{"run", run}, {"idle", idle}, {"spin", spin}})},
               {"properties", pDict({{"format", pInt(2)},
                                     {"spritesheets", pArray({pString("sheet2.plist"), pString("sheet3.plist")})}})}}));
}

// Same layout as anims2, but without a format key and with a frame list lacking any delay.
std::string animsNoFormat()
{
    return plistXml(pDict({{"animations", pDict({{"walk", pDict({{"frames", pArray({pString("f2_rot")})}})}})},
                           {"properties", pDict({{"spritesheets", pArray({pString("sheet2.plist")})}})}}));
}

// One animation with no frames, and a sheet path that climbs above the sheets folder.
std::string animsBad()
{
    return plistXml(
        pDict({{"animations", pDict({{"x", pDict({{"frames", pArray({})}})}})},
               {"properties", pDict({{"format", pInt(2)}, {"spritesheets", pArray({pString("../evil.plist")})}})}}));
}

} // namespace

// half is red at alpha 128 and feeds the PNG, the lossless WebP and the associated-alpha TIFF. One
// PNG's bytes are also stored under three cache names whose case or extension differs from a plain
// .png.
std::vector<FixtureFile> textureFixtureFiles()
{
    const RgbaImage half = solidImage(16, 16, 255, 0, 0, 128);
    const RgbaImage red = solidImage(16, 16, 255, 0, 0);
    const std::string png = encodePng(half);
    const std::string quadrants = encodePng(quadrantImage(128, 128));
    // huge_header.png claims 100000 × 100000 with no pixel data, truncated.png is the first half
    // of a noise PNG, and tex.pkm is eight bytes: the text PKM 10 and two zeros.
    return {
        {"a.png", png},
        {"a.webp", encodeWebp(half, true)},
        {"a.tiff", encodeTiff(half, TiffAlpha::Associated)},
        {"a.jpg", encodeJpeg(red)},
        {"formats/patch.png", encodePng(solidImage(16, 16, 255, 128, 16))},
        {"quadrants.png", encodePng(quadrantImage(64, 64))},
        {"cache/A.PNG", png},
        {"cache/photo.jpg", png},
        {"cache/pic.png.jpg", png},
        {"cache/truncated.png", truncated(encodePng(gradientNoiseImage(64, 64)))},
        {"cache/huge_header.png", pngHeaderOnly(100000, 100000)},
        {"cache/tex.pkm", std::string("PKM 10\0\0", 8)},
        {"sheets/sheet.png", quadrants},
        {"sheets/sheet0.png", quadrants},
        {"sheets/sheet0.plist", sheet0()},
        {"sheets/sheet1.plist", sheet1()},
        {"sheets/sheet2.plist", sheet2()},
        {"sheets/sheet3.plist", sheet3()},
        {"sheets/bad_texture.plist", badTexture("../x.png")},
        {"sheets/abs_texture.plist", badTexture("/etc/x.png")},
        {"sheets/anims1.plist", anims1()},
        {"sheets/anims2.plist", anims2()},
        {"sheets/anims_noformat.plist", animsNoFormat()},
        {"sheets/anims_bad.plist", animsBad()},
    };
}

// Writes each fixture to dir joined with its name, creating subfolders first and replacing
// existing files. Throws std::runtime_error when a write leaves the stream failed, and returns the
// names in fixture order.
std::vector<std::string> writeTextureFixtures(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const FixtureFile& file : textureFixtureFiles()) {
        const fs::path path = fs::path(dir) / file.name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
        names.push_back(file.name);
    }
    return names;
}

// Places 8 × 8 frames 64 per row: frame i sits at x = (i % 64) × 8, y = (i / 64) × 8, so frame 65
// is at (8, 8). Odd frames are marked rotated.
std::string bigSheetPlist(unsigned frames)
{
    std::vector<std::pair<std::string, PlistValue>> entries;
    entries.reserve(frames);
    for (unsigned i = 0; i < frames; ++i) {
        const unsigned x = (i % 64) * 8;
        const unsigned y = (i / 64) * 8;
        entries.emplace_back("frame_" + std::to_string(i) + ".png",
                             pDict({{"frame", pString("{{" + std::to_string(x) + "," + std::to_string(y) + "},{8,8}}")},
                                    {"offset", pString("{0,0}")},
                                    {"sourceSize", pString("{8,8}")},
                                    {"rotated", pBool(i % 2 == 1)}}));
    }
    return plistXml(pDict({{"frames", pDict(std::move(entries))}, {"metadata", sheetMetadata(2, "big_sheet.png")}}));
}

} // namespace testsupport
