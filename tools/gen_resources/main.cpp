// gen_resources: writes the client's packaged resources from the recipes in resources/:
// images (PNG, or JPEG for a ".jpg" name) drawn as size, colour and shape, a stand-in with the
// name of what it stands for written across it; sprite sheets (a property list and its page);
// tones written as sound files; the fonts and the sample tables copied. The same recipes always
// give the same bytes.
// jpeglib.h needs FILE and size_t first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <sndfile.h>

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit status for a bad command line; recipe and file failures return 1 instead.
constexpr int kExitUsage = 2;
// Upper bound on each side of a drawn image, so one picture's RGBA buffer stays at or below 4096 ×
// 4096 × 4 bytes.
constexpr int kMaxSide = 4096;
// main counts every line read, blank and '#' lines included, and stops with status 1 on the line
// after this many.
constexpr size_t kMaxRecipeLines = 4096;

// Straight (not premultiplied) RGBA, four bytes per pixel, rows top to bottom with no padding;
// once drawn, rgba holds width × height × 4 bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// One sprite of a sheet; name becomes the frame's key in the property list.
struct Frame {
    std::string name;
    Image image;
};

// Rejects an empty name, a leading '/', anything over 255 characters and any "." or ".."
// component: "ui/a.png" passes, "ui/../a.png" and "./a.png" fail.
bool isPlainRelative(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.size() > 255) {
        return false;
    }
    for (const auto& part : fs::path(name)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

bool parseColour(const std::string& text, unsigned char rgba[4])
{
    // Exactly eight hex digits, read as RRGGBBAA; a sign or "0x" prefix fails this test before
    // strtoul sees it.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    // Worked example: "ff800040" gives 0xff800040, so red 255, green 128, blue 0, alpha 64.
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 16);
    rgba[0] = static_cast<unsigned char>(value >> 24);
    rgba[1] = static_cast<unsigned char>(value >> 16);
    rgba[2] = static_cast<unsigned char>(value >> 8);
    rgba[3] = static_cast<unsigned char>(value);
    return true;
}

// rect: filled; circle: a disc on clear; frame: a 3-pixel border around a darker fill.
bool drawImage(int width, int height, const std::string& colour, const std::string& shape, Image& image)
{
    unsigned char c[4];
    // All checks run before image is touched, so on failure it keeps whatever it held.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !parseColour(colour, c)) {
        return false;
    }
    if (shape != "rect" && shape != "circle" && shape != "frame") {
        return false;
    }
    image.width = width;
    image.height = height;
    // The buffer starts all zero, so pixels skipped outside a circle stay fully transparent black.
    image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // The centre lies on pixel centres: width 5 gives cx 2, width 6 gives 2.5.
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    // Half the shorter side: a 10 × 6 image gets radius 3, so the disc touches the top and bottom
    // rows only.
    const double radius = std::min(width, height) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p =
                &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            bool on = true;
            double shade = 1.0;
            if (shape == "circle") {
                on = std::hypot(x - cx, y - cy) <= radius;
            } else if (shape == "frame") {
                // The border is three pixels wide, so a side of 6 or less is all border; the
                // inside is drawn at half strength.
                const bool border = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
                shade = border ? 1.0 : 0.5;
            }
            // A soft vertical gradient so a picture is never one colour.
            shade *= 0.75 + 0.25 * (height > 1 ? static_cast<double>(height - 1 - y) / (height - 1) : 1.0);
            if (!on) {
                continue;
            }
            // Worked example: channel 200 on the bottom row of a rect gets shade 0.75, so 150;
            // inside a frame it gets 0.5 × 0.75, so 75.
            p[0] = static_cast<unsigned char>(std::lround(c[0] * shade));
            p[1] = static_cast<unsigned char>(std::lround(c[1] * shade));
            p[2] = static_cast<unsigned char>(std::lround(c[2] * shade));
            // Alpha is copied unshaded; only the colour darkens.
            p[3] = c[3];
        }
    }
    return true;
}

// The name a stand-in picture carries, centred in white, at the largest even size up to 48 that
// leaves a margin on every side, with a dark outline from size 20 (below it the outline would
// swallow the strokes); the game's own font draws it, read from --fonts. False when the text
// cannot be drawn or does not fit even at the smallest size.
bool drawCaption(Image& image, const std::string& text)
{
    // No caption counts as success and leaves the picture untouched.
    if (text.empty()) {
        return true;
    }
    // Margin is a tenth of the shorter side, at least 2: a 64 × 32 image gets 3.
    const int margin = std::max(2, std::min(image.width, image.height) / 10);
    // The first size is the smaller of 48 and 70% of the height, rounded down to even by clearing
    // the low bit. Height 32 gives 22, then 20, 18 and so on down to 8. Below height 12 the start
    // is under 8, so the loop never runs.
    for (int size = std::min(48, image.height * 7 / 10) & ~1; size >= 8; size -= 2) {
        engine::CCImage caption;
        const bool outline = size >= 20;
        // A failed render returns false at once instead of trying a smaller size.
        if (!caption.initWithStringShadowStroke(text.c_str(), 0, 0, engine::kAlignCenter, "DroidSansFallback.ttf", size,
                                                1, 1, 1, false, 0, 0, 0, 0, outline, 0.1f, 0.1f, 0.1f,
                                                outline ? 2.0f : 0.0f)) {
            return false;
        }
        const int w = caption.getWidth();
        const int h = caption.getHeight();
        // Only the width must leave the margin; the height need only fit. Too large moves on to
        // the next size down.
        if (w + 2 * margin > image.width || h > image.height) {
            continue;
        }
        // Centred; an odd leftover rounds toward the top-left.
        const int x0 = (image.width - w) / 2;
        const int y0 = (image.height - h) / 2;
        const unsigned char* src = caption.getData();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* s =
                    &src[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                unsigned char* d = &image.rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(image.width) +
                                                static_cast<size_t>(x0 + x)) *
                                               4];
                // The caption is premultiplied, the picture straight: over, then straight again.
                const double sa = s[3] / 255.0;
                const double da = d[3] / 255.0;
                // Source-over alpha: a half-transparent caption pixel over an opaque picture still
                // gives oa 1.
                const double oa = sa + da * (1.0 - sa);
                for (int c = 0; c < 3; ++c) {
                    // The source colour is already premultiplied, so it is not scaled by sa;
                    // dividing by oa makes it straight again. Worked example: caption
                    // (128,128,128,128) over opaque blue gives red 128 and blue 128/255 + 127/255,
                    // so 255.
                    const double premultiplied = s[c] / 255.0 + (d[c] / 255.0) * da * (1.0 - sa);
                    // oa is zero only when both pixels are fully transparent; the colour is then
                    // set to zero.
                    d[c] = static_cast<unsigned char>(oa > 0 ? std::lround(255.0 * premultiplied / oa) : 0);
                }
                d[3] = static_cast<unsigned char>(std::lround(255.0 * oa));
            }
        }
        return true;
    }
    // Reached when no even size from the start down to 8 fits inside the margins.
    return false;
}

bool writePng(const fs::path& path, const Image& image)
{
    // libpng's simplified API wants the struct zeroed, with only version and the image fields set.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Stride 0 means tightly packed rows of width × 4 bytes, which matches Image; the call returns
    // nonzero on success.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

bool writeJpeg(const fs::path& path, const Image& image)
{
    // The alpha channel is dropped, since JPEG has none.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // With libjpeg's standard error manager, a fatal encoder error ends the process instead of
    // returning false.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
    // Each scanline takes the first three bytes of each RGBA pixel, so transparent pixels
    // (zero-filled) come out black.
    while (info.next_scanline < info.image_height) {
        const size_t y = info.next_scanline;
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = &image.rgba[(y * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
            std::memcpy(&row[static_cast<size_t>(x) * 3], p, 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress has already written everything into file, so the fclose result decides
    // the return value.
    return std::fclose(file) == 0;
}

bool writeImage(const fs::path& path, const Image& image)
{
    fs::create_directories(path.parent_path());
    // Only the exact ending ".jpg" picks JPEG; ".jpeg" or ".JPG" are written as PNG.
    return path.extension() == ".jpg" ? writeJpeg(path, image) : writePng(path, image);
}

// A sine tone with a short fade in and out, 16-bit mono at 22050 Hz (read by content, not by
// the name's ending).
bool writeTone(const fs::path& path, double hertz, double seconds)
{
    // The tests are written as negations so that NaN fails them too.
    if (!(hertz > 20 && hertz < 20000) || !(seconds > 0 && seconds <= 30)) {
        return false;
    }
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    // The count is truncated: 0.5 s gives 11025 frames.
    const auto frames = static_cast<size_t>(seconds * info.samplerate);
    std::vector<short> samples(frames);
    // 20 ms, which is 441 samples at 22050 Hz.
    const double fade = info.samplerate * 0.02;
    for (size_t i = 0; i < frames; ++i) {
        double gain = 0.4;
        // Gain rises linearly over the first 441 samples and falls over the last 441, so the first
        // and last samples are silent; the peak is 0.4 × 32767, about 13107.
        gain *= std::min(1.0, std::min(static_cast<double>(i), static_cast<double>(frames - 1 - i)) / fade);
        samples[i] = static_cast<short>(
            std::lround(gain * 32767.0 * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / info.samplerate)));
    }
    const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(frames));
    // The file must close cleanly and the full count must have been written.
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(frames);
}

// Frames in rows on one page; the property list in the engine's sheet format 2.
bool writeSheet(const fs::path& plistPath, const std::string& pageName, const std::vector<Frame>& frames)
{
    int pageWidth = 0;
    int pageHeight = 0;
    int x = 0;
    int rowHeight = 0;
    constexpr int kPageLimit = 1024;
    std::vector<std::pair<int, int>> places;
    for (const auto& f : frames) {
        // Shelf packing: frames go left to right with a 2-pixel gap and wrap to a new row when the
        // next one would pass 1024. Frames 600 and 500 wide go to (0,0) and then (0, h+2), because
        // 602 + 500 > 1024.
        if (x + f.image.width > kPageLimit) {
            x = 0;
            pageHeight += rowHeight + 2;
            rowHeight = 0;
        }
        places.emplace_back(x, pageHeight);
        x += f.image.width + 2;
        rowHeight = std::max(rowHeight, f.image.height);
        // The width includes the trailing gap: one 100-pixel frame gives a page 102 wide.
        pageWidth = std::max(pageWidth, x);
    }
    // The last row is added without a gap below it.
    pageHeight += rowHeight;
    Image page;
    // At least 1 × 1, so a sheet with no frames still writes a valid PNG.
    page.width = std::max(pageWidth, 1);
    page.height = std::max(pageHeight, 1);
    page.rgba.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4, 0);
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Image& image = frames[i].image;
        const auto [fx, fy] = places[i];
        for (int row = 0; row < image.height; ++row) {
            // Placement never overlaps frames, so a row-by-row copy is enough.
            std::memcpy(
                &page.rgba[(static_cast<size_t>(fy + row) * static_cast<size_t>(page.width) + static_cast<size_t>(fx)) *
                           4],
                &image.rgba[static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4],
                static_cast<size_t>(image.width) * 4);
        }
        // Frames are untrimmed: offset {0,0}, a colour rect covering the whole frame, and a source
        // size equal to the frame size.
        plist << "<key>" << frames[i].name << "</key>\n<dict>\n"
              << "<key>frame</key><string>{{" << fx << "," << fy << "},{" << image.width << "," << image.height
              << "}}</string>\n<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
              << "<key>sourceColorRect</key><string>{{0,0},{" << image.width << "," << image.height
              << "}}</string>\n<key>sourceSize</key><string>{" << image.width << "," << image.height << "}</string>\n"
              << "</dict>\n";
    }
    // textureFileName is the bare page name, which resolves because the page is written next to
    // the property list.
    plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
          << "<key>textureFileName</key><string>" << pageName << "</string>\n"
          << "<key>size</key><string>{" << page.width << "," << page.height << "}</string>\n"
          << "</dict>\n</dict>\n</plist>\n";
    fs::create_directories(plistPath.parent_path());
    // The page goes first; if it fails, no property list is written.
    if (!writePng(plistPath.parent_path() / pageName, page)) {
        return false;
    }
    std::ofstream out(plistPath, std::ios::binary);
    out << plist.str();
    // The stream state after the write carries any write failure.
    return static_cast<bool>(out);
}

// 3 x 5 pixel shapes of the characters a bitmap-font recipe may ask for ('#' lit).
struct GlyphShape {
    char code;
    // Five rows of three characters each.
    const char* rows[5];
};
const GlyphShape kGlyphShapes[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", "###", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", "..#", "..#", "..#"}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'-', {"...", "...", "###", "...", "..."}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'W', {"#.#", "#.#", "###", "###", "#.#"}},
    {' ', {"...", "...", "...", "...", "..."}},
};

// Linear lookup; nullptr for a character not in the table, which makes writeBitmapFont fail.
const GlyphShape* glyphShape(char code)
{
    for (const GlyphShape& shape : kGlyphShapes) {
        if (shape.code == code) {
            return &shape;
        }
    }
    return nullptr;
}

// A bitmap font: one cell per character in a row on one page, each shape scaled to the cell
// (3 x 5 pixels of the shape per cell width and height), and its .fnt text beside it.
bool writeBitmapFont(const fs::path& fntPath, const std::string& pageName, int cellW, int cellH,
                     const std::string& colour, const std::string& chars)
{
    // Cells of at least 3 × 5 map every shape pixel to one or more cell pixels; 64 characters of
    // 256 pixels cap the page at 16384 wide.
    unsigned char c[4];
    if (cellW < 3 || cellH < 5 || cellW > 256 || cellH > 256 || chars.empty() || chars.size() > 64 ||
        !parseColour(colour, c)) {
        return false;
    }
    Image page;
    page.width = cellW * static_cast<int>(chars.size());
    page.height = cellH;
    page.rgba.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4, 0);
    std::ostringstream fnt;
    // Text-format font description; base is three quarters of the cell height, so cell height 16
    // gives base 12.
    fnt << "info face=\"" << fntPath.stem().string() << "\" size=" << cellH
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        << "common lineHeight=" << cellH << " base=" << cellH * 3 / 4 << " scaleW=" << page.width
        << " scaleH=" << page.height << " pages=1 packed=0\n"
        << "page id=0 file=\"" << pageName << "\"\n"
        << "chars count=" << chars.size() << "\n";
    for (size_t i = 0; i < chars.size(); ++i) {
        const GlyphShape* shape = glyphShape(chars[i]);
        // An unknown character fails before any file is written.
        if (shape == nullptr) {
            return false;
        }
        const int x0 = cellW * static_cast<int>(i);
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                // Nearest-neighbour scaling: with cell 6 × 10, columns 0–5 map to shape columns
                // 0,0,1,1,2,2 and rows 0–9 to 0,0,1,1,…,4,4. y < cellH keeps the row index at or
                // below 4.
                if (shape->rows[y * 5 / cellH][x * 3 / cellW] != '#') {
                    continue;
                }
                unsigned char* p = &page.rgba[(static_cast<size_t>(y) * static_cast<size_t>(page.width) +
                                               static_cast<size_t>(x0 + x)) *
                                              4];
                // Lit pixels get the exact recipe colour, alpha included, with no gradient.
                std::memcpy(p, c, 4);
            }
        }
        // The id is the byte value, so a '_' turned into a space gets id 32; advancing cellW + 2
        // leaves a 2-pixel gap between characters.
        fnt << "char id=" << static_cast<int>(static_cast<unsigned char>(chars[i])) << " x=" << x0
            << " y=0 width=" << cellW << " height=" << cellH << " xoffset=0 yoffset=0 xadvance=" << cellW + 2
            << " page=0 chnl=15\n";
    }
    fs::create_directories(fntPath.parent_path());
    if (!writePng(fntPath.parent_path() / pageName, page)) {
        return false;
    }
    std::ofstream out(fntPath, std::ios::binary);
    out << fnt.str();
    return static_cast<bool>(out);
}

bool copyFile(const fs::path& from, const fs::path& to)
{
    // create_directories here is the throwing form; only copy errors come back through error.
    fs::create_directories(to.parent_path());
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error;
}

void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: gen_resources --recipes FILE --out DIR [--fonts DIR] [--tables DIR]\n"
                 "  recipe lines (paths under DIR):\n"
                 "    image PATH W H RRGGBBAA rect|circle|frame [CAPTION]   (the caption drawn across it)\n"
                 "    sheet PATH.plist PAGE.png   (the frame lines after it, until 'end')\n"
                 "    frame NAME W H RRGGBBAA rect|circle|frame [CAPTION]\n"
                 "    tone PATH HERTZ SECONDS\n"
                 "    bmfont PATH.fnt PAGE.png CELLW CELLH RRGGBBAA CHARS   (digits, - + M I S W and '_' for a blank)\n"
                 "    font NAME FOLDER            (copied from --fonts)\n"
                 "    tables FOLDER               (every .txt of --tables)\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string recipes;
    std::string outDir;
    std::string fontsDir;
    std::string tablesDir;
    // Every flag except --help takes the next argument as its value; --help prints to stdout and
    // exits 0 even after other flags.
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            usage(stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            usage(stderr);
            return kExitUsage;
        }
        const std::string value = argv[++i];
        if (name == "--recipes") {
            recipes = value;
        } else if (name == "--out") {
            outDir = value;
        } else if (name == "--fonts") {
            fontsDir = value;
        } else if (name == "--tables") {
            tablesDir = value;
        } else {
            usage(stderr);
            return kExitUsage;
        }
    }
    if (recipes.empty() || outDir.empty()) {
        usage(stderr);
        return kExitUsage;
    }
    if (!fontsDir.empty()) {
        // Captions are drawn in the packaged fonts, found there by name (the file utilities take a
        // relative search path from the executable's folder).
        engine::CCFileUtils::sharedFileUtils()->setSearchPaths({fs::absolute(fontsDir).string()});
    }
    std::ifstream in(recipes);
    if (!in) {
        std::fprintf(stderr, "gen_resources: cannot read %s\n", recipes.c_str());
        return 1;
    }
    const fs::path out(outDir);
    std::string line;
    size_t number = 0;
    int written = 0;
    std::string sheetPath;
    std::string sheetPage;
    std::vector<Frame> frames;
    bool inSheet = false;
    // A frame line only appends to frames; the pending sheet's files are written when its "end"
    // line arrives.
    while (std::getline(in, line)) {
        if (++number > kMaxRecipeLines) {
            std::fprintf(stderr, "gen_resources: more than %zu recipe lines\n", kMaxRecipeLines);
            return 1;
        }
        std::istringstream fields(line);
        std::string kind;
        // Extraction succeeded, so kind is non-empty and kind[0] can be read; blank lines and '#'
        // lines are skipped.
        if (!(fields >> kind) || kind[0] == '#') {
            continue;
        }
        bool ok = false;
        std::string path;
        if (kind == "image" || kind == "frame") {
            int w = 0;
            int h = 0;
            std::string colour;
            std::string shape;
            Image image;
            std::string caption;
            ok = static_cast<bool>(fields >> path >> w >> h >> colour >> shape) &&
                 drawImage(w, h, colour, shape, image) && isPlainRelative(path);
            // The rest of the line, with leading whitespace dropped, is the caption and may
            // contain spaces.
            std::getline(fields >> std::ws, caption);
            // A caption needs --fonts, since drawCaption renders with the packaged font.
            ok = ok && (caption.empty() || !fontsDir.empty()) && drawCaption(image, caption);
            if (ok && kind == "frame") {
                // A frame line outside a sheet fails the recipe; the frame's path is its name in
                // the property list.
                ok = inSheet;
                frames.push_back({path, image});
            } else if (ok) {
                ok = writeImage(out / path, image);
                written += ok ? 1 : 0;
            }
        } else if (kind == "sheet") {
            // A sheet inside an open sheet is rejected.
            ok = !inSheet && static_cast<bool>(fields >> sheetPath >> sheetPage) && isPlainRelative(sheetPath) &&
                 isPlainRelative(sheetPage);
            inSheet = true;
            frames.clear();
        } else if (kind == "end") {
            ok = inSheet && writeSheet(out / sheetPath, sheetPage, frames);
            inSheet = false;
            // A sheet produces a page and a property list, so it counts as two files.
            written += ok ? 2 : 0;
        } else if (kind == "tone") {
            double hertz = 0;
            double seconds = 0;
            ok = static_cast<bool>(fields >> path >> hertz >> seconds) && isPlainRelative(path) &&
                 writeTone(out / path, hertz, seconds);
            written += ok ? 1 : 0;
        } else if (kind == "bmfont") {
            std::string page;
            int w = 0;
            int h = 0;
            std::string colour;
            std::string chars;
            ok = static_cast<bool>(fields >> path >> page >> w >> h >> colour >> chars) && isPlainRelative(path) &&
                 isPlainRelative(page);
            // Fields are split on whitespace, so '_' is how a recipe asks for a blank cell.
            std::replace(chars.begin(), chars.end(), '_', ' ');
            ok = ok && writeBitmapFont(out / path, page, w, h, colour, chars);
            written += ok ? 2 : 0;
        } else if (kind == "font") {
            std::string folder;
            ok = static_cast<bool>(fields >> path >> folder) && isPlainRelative(path) && isPlainRelative(folder) &&
                 !fontsDir.empty() && copyFile(fs::path(fontsDir) / path, out / folder / path);
            written += ok ? 1 : 0;
        } else if (kind == "tables") {
            std::string folder;
            ok = static_cast<bool>(fields >> folder) && isPlainRelative(folder) && !tablesDir.empty();
            if (ok) {
                std::vector<fs::path> tables;
                // Files are copied in directory order; only the ".txt" ending is checked.
                for (const auto& entry : fs::directory_iterator(tablesDir)) {
                    if (entry.path().extension() == ".txt") {
                        tables.push_back(entry.path());
                    }
                }
                for (const auto& table : tables) {
                    ok = ok && copyFile(table, out / folder / table.filename());
                    written += 1;
                }
            }
        }
        // The first bad line ends the run with status 1; files already written stay in place.
        if (!ok) {
            std::fprintf(stderr, "gen_resources: %s:%zu: bad recipe: %s\n", recipes.c_str(), number, line.c_str());
            return 1;
        }
    }
    // A sheet still open at end of input never had its files written.
    if (inSheet) {
        std::fprintf(stderr, "gen_resources: %s: a sheet without 'end'\n", recipes.c_str());
        return 1;
    }
    std::printf("gen_resources: %d files in %s\n", written, outDir.c_str());
    return 0;
}
