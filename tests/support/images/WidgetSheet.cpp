/*
 * Builds a 256 × 256 sheet that starts fully transparent, paints each entry of kWidgetFrames onto
 * it as an opaque solid rectangle, and records each one as a plist frame dictionary with zero
 * offset, no rotation and a source rect of its own size. The frames go under "frames", next to a
 * format-2 metadata dictionary that names ui_common.png. The PNG and then the plist are written
 * into the given folder.
 */
#include "WidgetSheet.h"

#include "ImageFixtures.h"
#include "Plist.h"

#include <fstream>

namespace testsupport {

// Each entry is name, x, y, width, height, then r, g, b; every rectangle lies inside 256 × 256,
// none overlaps, and neighbours are 4 pixels apart (btn_104 ends at x 120, btn_102 starts at 124).
const WidgetFrame kWidgetFrames[6] = {
    {"btn_104.png", 0, 0, 120, 48, 0, 160, 0},     {"btn_102.png", 124, 0, 120, 48, 160, 0, 0},
    {"btn_close.png", 0, 52, 40, 40, 255, 128, 0}, {"panel_bg.png", 44, 52, 30, 30, 64, 64, 64},
    {"title_bg.png", 0, 96, 200, 40, 0, 0, 160},   {"loading_wheel.png", 204, 96, 40, 40, 255, 255, 255},
};

namespace {

// Plist rectangle text, e.g. (124, 0, 120, 48) gives "{{124,0},{120,48}}".
std::string rectText(unsigned x, unsigned y, unsigned w, unsigned h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

bool writeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    // The stream state checked after the write covers both a failed open and a failed write;
    // `error` may be null, in which case only false is returned.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error != nullptr) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

} // namespace

bool writeWidgetSheet(const std::string& folder, std::string* error)
{
    std::string dir = folder;
    // A slash is added only to a non-empty folder that lacks one, so "" writes into the current
    // directory.
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    RgbaImage sheet = solidImage(256, 256, 0, 0, 0, 0);
    std::vector<std::pair<std::string, PlistValue>> frames;
    for (const WidgetFrame& f : kWidgetFrames) {
        for (unsigned y = f.y; y < f.y + f.height; ++y) {
            for (unsigned x = f.x; x < f.x + f.width; ++x) {
                std::uint8_t* p = sheet.at(x, y);
                p[0] = f.r;
                p[1] = f.g;
                p[2] = f.b;
                p[3] = 255;
            }
        }
        // The plain size text, e.g. "{120,48}" for btn_104.
        const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
        frames.emplace_back(f.name, pDict({{"frame", pString(rectText(f.x, f.y, f.width, f.height))},
                                           {"offset", pString("{0,0}")},
                                           {"rotated", pBool(false)},
                                           {"sourceColorRect", pString(rectText(0, 0, f.width, f.height))},
                                           {"sourceSize", pString(size)}}));
    }
    const PlistValue root = pDict({{"frames", pDict(frames)},
                                   {"metadata", pDict({{"format", pInt(2)},
                                                       {"textureFileName", pString("ui_common.png")},
                                                       {"size", pString("{256,256}")}})}});
    // The && stops after a failed PNG write, so the plist is then not written and `error` names
    // the PNG path.
    return writeFile(dir + "ui_common.png", encodePng(sheet), error) &&
           writeFile(dir + "ui_common.plist", plistXml(root), error);
}

} // namespace testsupport
