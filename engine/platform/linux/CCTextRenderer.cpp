/*
 * Turns a UTF-8 string into a premultiplied RGBA bitmap with FreeType, behind CCImage's string
 * entry point. A process-wide CCTextRenderer owns an Impl that keeps the FreeType library, a
 * stroker, a most-recently-used list of faces loaded from font files, and maps of rendered glyph
 * coverage and pen advances keyed by face id. A render resolves the font name to a file, loads the
 * primary face and a Latin fallback, and maps code points to glyphs. It then measures advances and
 * kerning, splits and wraps lines, draws fill and optional stroke coverage planes, and composes
 * them, with an optional blurred shadow, into the output bytes. describe runs the same resolution
 * and glyph mapping to report facts without drawing, and each successful render records its layout
 * in m_lastGeometry.
 */
#include "platform/linux/CCTextRenderer.h"

#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFontFileBytes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <new>
#include <tuple>
#include <vector>

namespace engine {

namespace {

// A dimension of 0 or less means unbounded: as wide as 2147483648 pixels.
constexpr std::int64_t kUnbounded = 2147483648LL;
// Blur radii beyond this cost time and change nothing visible.
constexpr int kMaxBlurRadius = 64;

// One loaded font file; the list node holding it stays put, so a Face* stays valid until dropFace
// erases that node.
struct Face {
    std::string path;
    std::shared_ptr<const std::vector<unsigned char>> bytes; // FreeType reads the face from these for its whole life
    FT_Face face = nullptr;
    int id = 0;
};

// Grey coverage of one rendered glyph, width × rows bytes row by row; left and top place the
// bitmap relative to the pen and the baseline, with top counted upward.
struct Glyph {
    std::vector<unsigned char> coverage;
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
};

using GlyphKey = std::tuple<int, int, int, unsigned>; // face id, pixel size, stroke radius 26.6, glyph

// One decoded code point with the face and glyph index that draw it; advance and kern are filled
// in by render before layout.
struct Unit {
    char32_t code = 0;
    Face* face = nullptr;
    unsigned glyph = 0;
    std::int64_t advance = 0; // 26.6
    std::int64_t kern = 0;    // 26.6, against the previous unit of the same face
};

// A half-open range [begin, end) of units drawn on one row.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t width = 0; // 26.6, trailing spaces excluded
};

bool isSpace(char32_t c)
{
    // U+3000 counts as a space, so it never extends a line's ink width and is skipped at the start
    // of a wrapped line.
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Ideographs, kana, Hangul and full-width forms: a line may break before and after each.
bool isBreakableWide(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Strict UTF-8; bytes that decode to nothing are skipped.
std::vector<char32_t> decodeUtf8(const char* text)
{
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Stops at the NUL terminator, so the input must be NUL-terminated.
    while (*p != 0) {
        unsigned c = *p;
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++p;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            ++p;
            continue;
        }
        // A NUL is not a continuation byte, so a sequence cut short by the terminator breaks out
        // here and never reads past the end.
        int i = 1;
        for (; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (i <= extra) {
            ++p; // a broken sequence: skip its lead byte and resynchronise
            continue;
        }
        p += extra + 1;
        // The whole sequence is consumed before rejecting it: for example C0 80 decodes to 0,
        // below its minimum of 0x80, and yields nothing.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            continue;
        }
        out.push_back(cp);
    }
    return out;
}

// "fonts/Title.ttf" gives "Title"; a null name gives "".
std::string bareName(const char* fontName)
{
    std::string name = fontName != nullptr ? fontName : "";
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::size_t dot = name.find_last_of('.');
    // dot > 0 keeps a name that only starts with a dot, such as ".fnt", whole.
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

std::string fileNameOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

unsigned char toByte(float v)
{
    // Negative values and NaN give 0; for example 0.5 gives lround(127.5) = 128.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<unsigned char>(std::lround(v * 255.0f));
}

float unit(float v)
{
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Box blur along rows then columns, in place.
void boxBlur(std::vector<float>& plane, int width, int height, int radius)
{
    if (radius <= 0) {
        return;
    }
    // One scratch buffer, long enough for either a row or a column, holds results so a pass never
    // reads values it has already blurred.
    std::vector<float> line(static_cast<std::size_t>(std::max(width, height)));
    // Positions outside the plane add nothing but the divisor stays the full window: with radius
    // 1, an edge pixel of a row of 1.0s becomes 2/3.
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        float* row = &plane[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                int xx = x + k;
                if (xx >= 0 && xx < width) {
                    sum += row[xx];
                }
            }
            line[x] = sum * scale;
        }
        std::copy(line.begin(), line.begin() + width, row);
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                int yy = y + k;
                if (yy >= 0 && yy < height) {
                    sum += plane[static_cast<std::size_t>(yy) * width + x];
                }
            }
            line[y] = sum * scale;
        }
        for (int y = 0; y < height; ++y) {
            plane[static_cast<std::size_t>(y) * width + x] = line[y];
        }
    }
}

} // namespace

// Holds all FreeType state; a face's glyph and advance entries are keyed by its id so they can be
// dropped together with it.
struct CCTextRenderer::Impl {
    FT_Library library = nullptr;
    std::list<Face> faces; // most recently used first
    // Ids only grow, so keys left over from a dropped face never match a later face.
    int nextFaceId = 1;
    std::map<GlyphKey, Glyph> glyphs;
    // Pen advances in 26.6 per face, pixel size and glyph: loading the glyph for its advance
    // costs as much as rendering it.
    std::map<std::tuple<int, int, unsigned>, std::int64_t> advances;
    FT_Stroker stroker = nullptr;

    // Cached glyphs and faces go first, and faces and stroker are released before the library they
    // were created from.
    ~Impl()
    {
        glyphs.clear();
        advances.clear();
        for (Face& f : faces) {
            FT_Done_Face(f.face);
        }
        faces.clear();
        if (stroker != nullptr) {
            FT_Stroker_Done(stroker);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    bool ensureLibrary()
    {
        if (library != nullptr) {
            return true;
        }
        // On failure library stays null, so the next call tries again.
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return false;
        }
        // A stroker that cannot be made leaves stroker null; stroked glyphs then render as plain
        // outlines.
        if (FT_Stroker_New(library, &stroker) != 0) {
            stroker = nullptr;
        }
        return true;
    }

    Face* faceFor(const std::string& path)
    {
        // An empty path is what resolveFontPath returns when no font exists at all.
        if (path.empty() || !ensureLibrary()) {
            return nullptr;
        }
        for (auto it = faces.begin(); it != faces.end(); ++it) {
            if (it->path == path) {
                // A hit moves the face to the front so eviction takes the least recently used one.
                faces.splice(faces.begin(), faces, it);
                return &faces.front();
            }
        }
        Face entry;
        entry.path = path;
        entry.bytes = readFace(path);
        if (entry.bytes == nullptr) {
            return nullptr;
        }
        // FreeType reads the face straight from entry.bytes; moving the shared_ptr into the list
        // keeps that same vector alive for the face's whole life.
        if (FT_New_Memory_Face(library, entry.bytes->data(), static_cast<FT_Long>(entry.bytes->size()), 0,
                               &entry.face) != 0) {
            return nullptr;
        }
        // Ids are handed out only to faces that opened.
        entry.id = nextFaceId++;
        // At kMaxFaces faces the back of the list, the least recently used, goes with all its
        // cached glyphs.
        if (faces.size() >= kMaxFaces) {
            dropFace(std::prev(faces.end()));
        }
        faces.push_front(std::move(entry));
        return &faces.front();
    }

    // The glyph pages hold the same font files: a found file (a full path) is read through the
    // shared copies, so each font is in memory once.
    static std::shared_ptr<const std::vector<unsigned char>> readFace(const std::string& path)
    {
        // path is never empty here because faceFor checks it first; an absolute path is read
        // through the shared font copies.
        if (path[0] == '/') {
            return ccSharedFontFile(path);
        }
        unsigned long size = 0;
        unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
        // The upper bound keeps the size within a 32-bit FT_Long for the cast in faceFor.
        if (data == nullptr || size == 0 || size > 0x7fffffffUL) {
            delete[] data;
            return nullptr;
        }
        auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
        delete[] data;
        return bytes;
    }

    // Scans both caches whole, since their keys are ordered by face id but erasing by id is
    // simpler as a full pass.
    void dropFace(std::list<Face>::iterator it)
    {
        const int id = it->id;
        for (auto g = glyphs.begin(); g != glyphs.end();) {
            g = std::get<0>(g->first) == id ? glyphs.erase(g) : std::next(g);
        }
        for (auto a = advances.begin(); a != advances.end();) {
            a = std::get<0>(a->first) == id ? advances.erase(a) : std::next(a);
        }
        FT_Done_Face(it->face);
        faces.erase(it);
    }

    // Loading the fallback can evict the least recently used face, never the one just moved to the
    // front.
    Face* latinFallback()
    {
        std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(kLatinFallbackFont);
        return faceFor(path);
    }

    // resolveFontPath without touching the disk when the name's file is already a loaded face:
    // the face holds the file's bytes, so whether the file is still there changes nothing.
    std::string resolveLoaded(const char* fontName)
    {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        const std::string bare = bareName(fontName);
        if (!bare.empty()) {
            // Only the .ttf form is checked against loaded faces; any other case falls through to
            // the disk search.
            const std::string full = files->fullPathForFilename((bare + ".ttf").c_str());
            for (const Face& f : faces) {
                if (f.path == full) {
                    return full;
                }
            }
        }
        return resolveFontPath(fontName);
    }

    // Advances are cached apart from glyph bitmaps, so layout never renders a glyph it may not
    // draw.
    std::int64_t advanceOf(Face* face, int size, unsigned glyph)
    {
        const auto key = std::make_tuple(face->id, size, glyph);
        auto found = advances.find(key);
        if (found != advances.end()) {
            return found->second;
        }
        std::int64_t advance = 0;
        // A glyph that fails to load is cached with advance 0 and not tried again.
        if (FT_Load_Glyph(face->face, glyph, FT_LOAD_NO_BITMAP) == 0) {
            advance = face->face->glyph->advance.x;
        }
        // The cache is emptied whole when full, not trimmed.
        if (advances.size() >= kMaxCachedGlyphs) {
            advances.clear();
        }
        advances.emplace(key, advance);
        return advance;
    }
};

CCTextRenderer* s_textRenderer = nullptr;

// Created on first use and kept until purge.
CCTextRenderer* CCTextRenderer::getInstance()
{
    if (s_textRenderer == nullptr) {
        s_textRenderer = new CCTextRenderer();
    }
    return s_textRenderer;
}

// Deleting the renderer destroys Impl, releasing faces, caches and the library; the next
// getInstance starts empty.
void CCTextRenderer::purge()
{
    delete s_textRenderer;
    s_textRenderer = nullptr;
}

CCTextRenderer::CCTextRenderer() : m_impl(new Impl()) {}

CCTextRenderer::~CCTextRenderer() = default;

// Counts glyph bitmaps only, not cached advances.
std::size_t CCTextRenderer::cachedGlyphs() const
{
    return m_impl->glyphs.size();
}

std::string CCTextRenderer::resolveFontPath(const char* fontName)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string bare = bareName(fontName);
    if (!bare.empty()) {
        // Extensions are tried in this order; the first absolute path that exists wins.
        for (const char* ext : {".ttf", ".ttc", ".otf"}) {
            std::string full = files->fullPathForFilename((bare + ext).c_str());
            if (files->isAbsolutePath(full) && files->isFileExist(full)) {
                return full;
            }
        }
    }
    // When even the system font is absent the result is "", which makes faceFor return null and
    // the render fail.
    std::string system = files->fullPathForFilename(kSystemFont);
    return files->isFileExist(system) ? system : std::string();
}

namespace {

// Sets the pixel size of a face; false when FreeType refuses it.
bool setSize(Face* face, int size)
{
    // A null face counts as failure, so callers can pass faceFor's result straight in.
    return face != nullptr && FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(size)) == 0;
}

// Code points become glyphs of the primary face, or of the Latin fallback where the primary lacks them.
std::vector<Unit> shape(const std::vector<char32_t>& codes, Face* primary, Face* fallback, int* missing)
{
    std::vector<Unit> units;
    units.reserve(codes.size());
    for (char32_t c : codes) {
        Unit u;
        u.code = c;
        u.face = primary;
        // Glyph index 0 means the face has no glyph for c.
        u.glyph = FT_Get_Char_Index(primary->face, c);
        if (u.glyph == 0 && fallback != nullptr) {
            unsigned g = FT_Get_Char_Index(fallback->face, c);
            if (g != 0) {
                u.face = fallback;
                u.glyph = g;
            }
        }
        // A unit that neither face can draw keeps glyph 0 of the primary face; line feeds are not
        // counted because layout consumes them.
        if (u.glyph == 0 && c != '\n' && missing != nullptr) {
            ++*missing;
        }
        units.push_back(u);
    }
    return units;
}

} // namespace

// Resolves through the disk each time, unlike render, which first looks among loaded faces.
ccFontFacts CCTextRenderer::describe(const char* fontName, int fontSize, const char* text)
{
    ccFontFacts facts;
    std::string path = resolveFontPath(fontName);
    Face* primary = m_impl->faceFor(path);
    // Any failure returns facts with loaded false and every other field empty or zero.
    if (primary == nullptr || fontSize <= 0 || fontSize > kMaxFontSize || !setSize(primary, fontSize)) {
        return facts;
    }
    facts.loaded = true;
    facts.resolvedName = fileNameOf(path);
    // Line height in 26.6 rounded up: 1250 gives (1250 + 63) / 64 = 20 pixels.
    facts.lineHeight = static_cast<int>((primary->face->size->metrics.height + 63) / 64);
    Face* fallback = m_impl->latinFallback();
    if (fallback != nullptr && fallback->face->family_name != nullptr) {
        facts.fallbackFamily = fallback->face->family_name;
    }
    std::string copy = text != nullptr ? text : "";
    std::vector<char32_t> codes = decodeUtf8(copy.c_str());
    // Control characters, line feeds among them, are removed before counting missing glyphs.
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](char32_t c) { return c < 0x20; }), codes.end());
    shape(codes, primary, fallback, &facts.missingGlyphs);
    return facts;
}

bool CCTextRenderer::render(const ccTextRequest& rq, unsigned char** pixels, unsigned* outWidth, unsigned* outHeight)
{
    *pixels = nullptr;
    // *pixels is already null, so every false return leaves the caller with no buffer.
    if (rq.text == nullptr || rq.fontSize <= 0 || rq.fontSize > kMaxFontSize) {
        return false;
    }
    // The inclusive comparisons also reject a NaN stroke size.
    if (rq.stroke && !(rq.strokeSize >= 0.0f && rq.strokeSize <= static_cast<float>(kMaxFontSize))) {
        return false;
    }
    // Offsets beyond ±65535 or NaN are refused before they are cast to int for margins.
    if (rq.shadow && !(std::fabs(rq.shadowOffsetX) <= 65535.0f && std::fabs(rq.shadowOffsetY) <= 65535.0f)) {
        return false;
    }
    Impl& impl = *m_impl;
    // A null face from an unresolvable name is caught by setSize just below.
    Face* primary = impl.faceFor(impl.resolveLoaded(rq.fontName));
    if (!setSize(primary, rq.fontSize)) {
        return false;
    }
    Face* fallback = impl.latinFallback();
    // When the fallback is the primary file, shape must not look in the same face twice, so
    // fallback is dropped.
    if (fallback == primary || !setSize(fallback, rq.fontSize)) {
        fallback = nullptr;
    }
    // Both faces hold their size for the rest of this render.
    setSize(primary, rq.fontSize);
    const FT_Size_Metrics& metrics = primary->face->size->metrics;
    // The line height rounds up and the ascender rounds to nearest: an ascender of 950 in 26.6
    // gives (950 + 32) / 64 = 15.
    const int lineHeight = static_cast<int>((metrics.height + 63) / 64);
    const int ascender = static_cast<int>((metrics.ascender + 32) / 64);

    std::vector<char32_t> codes = decodeUtf8(rq.text);
    std::vector<Unit> units = shape(codes, primary, fallback, nullptr);
    // Returns a pointer into impl.glyphs; a later miss may clear the map, so each result is used
    // before the next lookup.
    auto glyphAt = [&](const Unit& u, int strokeRadius) -> const Glyph* {
        GlyphKey key{u.face->id, rq.fontSize, strokeRadius, u.glyph};
        auto found = impl.glyphs.find(key);
        if (found != impl.glyphs.end()) {
            // Hits and misses count glyph bitmap lookups only.
            ++m_hits;
            return &found->second;
        }
        ++m_misses;
        // The face's size is set again so the bitmap matches fontSize whichever size the face last
        // held.
        FT_Set_Pixel_Sizes(u.face->face, 0, static_cast<FT_UInt>(rq.fontSize));
        if (FT_Load_Glyph(u.face->face, u.glyph, FT_LOAD_NO_BITMAP) != 0) {
            return nullptr;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(u.face->face->glyph, &glyph) != 0) {
            return nullptr;
        }
        // strokeRadius is in 26.6 units; bitmap-only glyphs cannot be stroked and are drawn
        // unstroked.
        if (strokeRadius > 0 && impl.stroker != nullptr && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Stroker_Set(impl.stroker, strokeRadius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            if (FT_Glyph_Stroke(&glyph, impl.stroker, 1) != 0) {
                FT_Done_Glyph(glyph);
                return nullptr;
            }
        }
        // With destroy set, FreeType replaces glyph by its bitmap form, so the single
        // FT_Done_Glyph below frees whichever form is held.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            return nullptr;
        }
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        Glyph g;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.left = bitmapGlyph->left;
        g.top = bitmapGlyph->top;
        // Only 8-bit grey bitmaps are copied, row by row to drop the pitch padding.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
            g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                std::memcpy(&g.coverage[static_cast<std::size_t>(y) * g.width], bitmap.buffer + y * bitmap.pitch,
                            static_cast<std::size_t>(g.width));
            }
        } else {
            // Any other pixel mode is cached as an empty glyph, so it is not rendered again.
            g.width = g.rows = 0;
        }
        FT_Done_Glyph(glyph);
        // Clearing here drops bitmaps from earlier lookups, which blit has already drawn.
        if (impl.glyphs.size() >= kMaxCachedGlyphs) {
            impl.glyphs.clear();
        }
        return &impl.glyphs.emplace(key, std::move(g)).first->second;
    };

    // Advances and kerning, in 26.6.
    for (std::size_t i = 0; i < units.size(); ++i) {
        Unit& u = units[i];
        // Line feeds keep advance 0 and only separate paragraphs.
        if (u.code == '\n') {
            continue;
        }
        u.advance = impl.advanceOf(u.face, rq.fontSize, u.glyph);
        // Kerning applies only between neighbours drawn by the same face, never across a line
        // feed.
        if (i > 0 && units[i - 1].face == u.face && units[i - 1].code != '\n' && FT_HAS_KERNING(u.face->face)) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(u.face->face, units[i - 1].glyph, u.glyph, FT_KERNING_DEFAULT, &delta) == 0) {
                u.kern = delta.x;
            }
        }
    }

    // Lines: split at line feeds, then wrapped to the width.
    const std::int64_t maxWidth = (rq.width > 0 ? rq.width : kUnbounded) * 64;
    // maxWidth is in 26.6 and maxHeight in pixels: a width of 100 allows 6400 units per line.
    const std::int64_t maxHeight = rq.height > 0 ? rq.height : kUnbounded;
    std::vector<Line> lines;
    std::size_t paraStart = 0;
    // Using <= yields one more paragraph after a final line feed: "a\n" makes two lines, and empty
    // text makes one empty line.
    while (paraStart <= units.size()) {
        std::size_t paraEnd = paraStart;
        while (paraEnd < units.size() && units[paraEnd].code != '\n') {
            ++paraEnd;
        }
        std::size_t start = paraStart;
        // Runs at least once, so an empty paragraph still gives a line of width 0.
        do {
            std::int64_t x = 0;
            std::int64_t inkWidth = 0;
            std::size_t breakAt = std::string::npos;
            std::int64_t breakWidth = 0;
            std::size_t j = start;
            for (; j < paraEnd; ++j) {
                const Unit& u = units[j];
                // A line's first unit takes no kerning, matching the drawing loop.
                const std::int64_t step = u.advance + (j > start ? u.kern : 0);
                // Spaces never break a line nor trigger overflow, so trailing spaces may run past
                // the width without wrapping.
                if (j > start && !isSpace(u.code)) {
                    const char32_t prev = units[j - 1].code;
                    if (isBreakableWide(u.code) || isBreakableWide(prev) || isSpace(prev)) {
                        breakAt = j;
                        breakWidth = inkWidth;
                    }
                    // The check needs j > start, so each line takes at least one unit and wrapping
                    // always moves on, even for a glyph wider than the line.
                    if (x + step > maxWidth) {
                        break;
                    }
                }
                x += step;
                // inkWidth stops at the last non-space, so trailing spaces are excluded from the
                // line width.
                if (!isSpace(u.code)) {
                    inkWidth = x;
                }
            }
            Line line;
            line.begin = start;
            // With no break opportunity the line is cut at the unit that overflowed, splitting a
            // word.
            if (j >= paraEnd || breakAt == std::string::npos || breakAt <= start) {
                line.end = j;
                line.width = inkWidth;
            } else {
                line.end = breakAt;
                line.width = breakWidth;
            }
            lines.push_back(line);
            start = line.end;
            // Spaces at a wrap point start no line; they are skipped.
            while (start < paraEnd && isSpace(units[start].code)) {
                ++start;
            }
        } while (start < paraEnd);
        // Steps over the line feed that ended this paragraph.
        paraStart = paraEnd + 1;
    }
    // Lines that do not fit the requested height are dropped whole.
    while (!lines.empty() && static_cast<std::int64_t>(lines.size()) * lineHeight > maxHeight) {
        // With a line height of 20 and a height of 50, two lines stay.
        lines.pop_back();
    }

    std::int64_t widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    // Rounded up: 6401 in 26.6 gives 101 pixels.
    const std::int64_t textWidth = (widest + 63) / 64;
    const std::int64_t textHeight = static_cast<std::int64_t>(lines.size()) * lineHeight;

    std::int64_t verticalStart = 0;
    // Vertical value 1 keeps text at the top, 3 centres it, any other puts it at the bottom;
    // horizontal 2 aligns right, 3 centres, any other aligns left.
    const unsigned vertical = (rq.align >> 4) & 0x0F;
    const unsigned horizontal = rq.align & 0x0F;
    if (rq.height > textHeight) {
        const std::int64_t diff = rq.height - textHeight;
        // Only a requested height taller than the text leaves room to place it.
        verticalStart = vertical == 1 ? 0 : (vertical == 3 ? diff / 2 : diff);
    }
    int marginX = 0;
    int marginY = 0;
    if (rq.stroke) {
        // A stroke size of 2.5 reserves 3 pixels.
        marginX = marginY = static_cast<int>(std::ceil(rq.strokeSize));
    }
    // Offsets are truncated toward zero: 2.9 gives 2.
    const int shadowX = rq.shadow ? static_cast<int>(rq.shadowOffsetX) : 0;
    const int shadowY = rq.shadow ? static_cast<int>(rq.shadowOffsetY) : 0;
    if (rq.shadow) {
        // One margin per axis covers both stroke and shadow, whichever is larger.
        marginX = std::max(marginX, std::abs(shadowX));
        marginY = std::max(marginY, std::abs(shadowY));
    }
    // The bitmap is the requested size or the text's, whichever is larger, plus the margin.
    const std::int64_t width64 = (rq.width > 0 && rq.width > textWidth ? rq.width : textWidth) + marginX;
    const std::int64_t height64 = (rq.height > 0 && rq.height > textHeight ? rq.height : textHeight) + marginY;
    // Size checks run before any plane is allocated.
    if (width64 <= 0 || height64 <= 0 || width64 > CCImage::kMaxSide || height64 > CCImage::kMaxSide ||
        !CCImage::isAcceptableSize(static_cast<unsigned long>(width64), static_cast<unsigned long>(height64))) {
        return false;
    }
    const int width = static_cast<int>(width64);
    const int height = static_cast<int>(height64);
    const std::size_t area = static_cast<std::size_t>(width) * height;

    // The text rectangle, from the top left of the bitmap.
    const int originX = rq.shadow && rq.shadowOffsetX < 0 ? marginX : 0;
    // Text moves right when the shadow goes left and down when the shadow goes up, leaving the
    // margin to the shadow.
    const int originY = static_cast<int>(verticalStart) + (rq.shadow && rq.shadowOffsetY > 0 ? marginY : 0);
    // Alignment uses the width without the margin.
    const int rectWidth = width - marginX;

    // The stroker radius is in 26.6: a stroke size of 2 gives 64, one pixel.
    const int strokeRadius = rq.stroke ? static_cast<int>(std::lround(rq.strokeSize * 32.0f)) : 0;
    std::vector<unsigned char> fill(area, 0);
    // The stroke plane stays empty when there is no stroke.
    std::vector<unsigned char> strokeCoverage(strokeRadius > 0 ? area : 0, 0);
    // Draws one glyph into a coverage plane, clipped to the bitmap.
    auto blit = [&](std::vector<unsigned char>& plane, const Glyph* g, int penX, int baseline) {
        if (g == nullptr) {
            return;
        }
        // The glyph's rows and columns that land inside the bitmap, found once per glyph.
        const int top = baseline - g->top;
        const int left = penX + g->left;
        // A glyph above the top or left of the bitmap starts drawing partway in.
        const int firstRow = std::max(0, -top);
        const int endRow = std::min(g->rows, height - top);
        const int firstColumn = std::max(0, -left);
        const int endColumn = std::min(g->width, width - left);
        // Rows need no such test: an empty range skips the loop.
        if (firstColumn >= endColumn) {
            return;
        }
        for (int gy = firstRow; gy < endRow; ++gy) {
            unsigned char* dst = plane.data() + static_cast<std::size_t>(top + gy) * width;
            const unsigned char* src = g->coverage.data() + static_cast<std::size_t>(gy) * g->width;
            for (int gx = firstColumn; gx < endColumn; ++gx) {
                unsigned char& d = dst[left + gx];
                // Overlapping glyphs keep the stronger coverage rather than adding, so coverage
                // never exceeds 255.
                d = std::max(d, src[gx]);
            }
        }
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const std::int64_t lineWidth = (line.width + 63) / 64;
        std::int64_t left = 0;
        // Right and centre alignment can give a negative left when the line is wider than the
        // rectangle; blit clips it.
        if (horizontal == 2) {
            left = rectWidth - lineWidth;
        } else if (horizontal == 3) {
            left = (rectWidth - lineWidth) / 2;
        }
        // The pen runs in 26.6 so fractional advances and kerning add up without drift.
        std::int64_t pen = (originX + left) * 64;
        // Each baseline sits an ascender below its line's top.
        const int baseline = originY + static_cast<int>(k) * lineHeight + ascender;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Unit& u = units[i];
            if (i > line.begin) {
                pen += u.kern;
            }
            if (!isSpace(u.code)) {
                // Rounded to the nearest pixel: a pen of 100 in 26.6 gives (132) >> 6 = 2.
                const int penX = static_cast<int>((pen + 32) >> 6);
                blit(fill, glyphAt(u, 0), penX, baseline);
                if (strokeRadius > 0) {
                    blit(strokeCoverage, glyphAt(u, strokeRadius), penX, baseline);
                }
            }
            // Spaces still advance the pen.
            pen += u.advance;
        }
    }

    // Compose: the stroke over the fill, then the text over its shadow. Pixel by pixel, straight
    // into the bitmap: only the shadow needs a whole plane (of the text's alpha) to read from.
    const float fr = unit(rq.r), fg = unit(rq.g), fb = unit(rq.b);
    // unit clamps each tint to [0, 1] and maps NaN to 0.
    const float sr = unit(rq.strokeR), sg = unit(rq.strokeG), sb = unit(rq.strokeB);
    // Reads one pixel's fill and stroke coverage as fractions.
    auto coverage = [&](std::size_t i, float& f, float& s) {
        f = fill[i] / 255.0f;
        s = strokeRadius > 0 ? strokeCoverage[i] / 255.0f : 0.0f;
    };
    std::vector<float> shade;
    std::vector<float> textAlpha;
    if (rq.shadow) {
        textAlpha.resize(area);
        for (std::size_t i = 0; i < area; ++i) {
            float f = 0.0f, s = 0.0f;
            coverage(i, f, s);
            // The text's own alpha, stroke over fill, exactly as compose computes it.
            textAlpha[i] = s + f * (1.0f - s);
        }
        shade.assign(area, 0.0f);
        for (int y = 0; y < height; ++y) {
            const int from = y + shadowY; // a positive offset moves the shadow up
            if (from < 0 || from >= height) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                // Reads to the left by shadowX, so a positive offset moves the shadow right.
                const int fromX = x - shadowX;
                if (fromX >= 0 && fromX < width) {
                    shade[static_cast<std::size_t>(y) * width + x] =
                        textAlpha[static_cast<std::size_t>(from) * width + fromX];
                }
            }
        }
        // A blur of 1.4 rounds to radius 1; anything above kMaxBlurRadius is held there.
        const float blur = rq.shadowBlur > 0.0f ? std::min(rq.shadowBlur, static_cast<float>(kMaxBlurRadius)) : 0.0f;
        boxBlur(shade, width, height, static_cast<int>(std::lround(blur)));
    }
    // The caller receives this new[] buffer on success.
    auto* out = new (std::nothrow) unsigned char[area * 4];
    if (out == nullptr) {
        return false;
    }
    // One pixel from its fill and stroke coverage and, with a shadow, the shade under it.
    auto compose = [&](float f, float s, const float* shadeAt, unsigned char* px) {
        // Premultiplied stroke over fill: with f = 1 and s = 0 the pixel is the fill tint at full
        // alpha.
        float alpha = s + f * (1.0f - s);
        const float red = sr * s + fr * f * (1.0f - s);
        const float green = sg * s + fg * f * (1.0f - s);
        const float blue = sb * s + fb * f * (1.0f - s);
        if (shadeAt != nullptr) {
            // The shadow adds a third of its shade where the text leaves room: a shade of 0.9
            // under an empty pixel gives alpha 0.3, byte 77, with colour 0, a black shadow.
            alpha += *shadeAt / 3.0f * (1.0f - alpha);
        }
        const unsigned char a = toByte(alpha);
        // Each channel is held to alpha so the bytes stay valid premultiplied values.
        px[0] = std::min(toByte(red), a);
        px[1] = std::min(toByte(green), a);
        px[2] = std::min(toByte(blue), a);
        px[3] = a;
    };
    if (rq.shadow) {
        // With a shadow every pixel is composed, since shade can cover pixels the text leaves
        // empty.
        for (std::size_t i = 0; i < area; ++i) {
            float f = 0.0f, s = 0.0f;
            coverage(i, f, s);
            compose(f, s, &shade[i], out + i * 4);
        }
    } else {
        // Without a shadow a pixel depends on its coverage bytes alone, and uncovered pixels
        // are transparent black: the same bytes as composing every pixel, at a fraction of the work.
        std::memset(out, 0, area * 4);
        // Pixels with neither fill nor stroke stay zero from the memset.
        if (strokeRadius > 0) {
            for (std::size_t i = 0; i < area; ++i) {
                if ((fill[i] | strokeCoverage[i]) != 0) {
                    float f = 0.0f, s = 0.0f;
                    coverage(i, f, s);
                    compose(f, s, nullptr, out + i * 4);
                }
            }
        } else {
            // Each coverage value composed once, on first sight.
            unsigned char table[256][4];
            // Without stroke or shadow a pixel depends on its fill byte alone, so at most 255
            // distinct pixels are composed.
            bool known[256] = {};
            for (std::size_t i = 0; i < area; ++i) {
                const unsigned char c = fill[i];
                if (c == 0) {
                    continue;
                }
                if (!known[c]) {
                    // table[c] is written before known[c] is set, so it is read only once filled.
                    compose(static_cast<float>(c) / 255.0f, 0.0f, nullptr, table[c]);
                    known[c] = true;
                }
                std::memcpy(out + i * 4, table[c], 4);
            }
        }
    }

    // Geometry is recorded only on success; a failed render leaves the previous values.
    m_lastGeometry.textWidth = static_cast<int>(textWidth);
    m_lastGeometry.textHeight = static_cast<int>(textHeight);
    m_lastGeometry.lineHeight = lineHeight;
    m_lastGeometry.lines = static_cast<int>(lines.size());
    m_lastGeometry.verticalStart = static_cast<int>(verticalStart);
    m_lastGeometry.marginX = marginX;
    m_lastGeometry.marginY = marginY;
    m_lastGeometry.originX = originX;
    m_lastGeometry.originY = originY;
    m_lastGeometry.align = rq.align;
    m_lastGeometry.fontSize = rq.fontSize;
    m_lastGeometry.shadowBlur = rq.shadow ? rq.shadowBlur : 0.0f;
    *pixels = out;
    *outWidth = static_cast<unsigned>(width);
    *outHeight = static_cast<unsigned>(height);
    return true;
}

// Packs the arguments into a ccTextRequest for the shared renderer.
bool CCImage::initWithStringShadowStroke(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                                         const char* pFontName, int nSize, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                         float /*shadowOpacity*/, float shadowBlur, bool stroke, float strokeR,
                                         float strokeG, float strokeB, float strokeSize)
{
    ccTextRequest rq;
    rq.text = pText;
    rq.width = nWidth;
    rq.height = nHeight;
    rq.align = static_cast<unsigned>(eAlignMask);
    rq.fontName = pFontName;
    rq.fontSize = nSize;
    rq.r = textTintR;
    rq.g = textTintG;
    rq.b = textTintB;
    rq.shadow = shadow;
    rq.shadowOffsetX = shadowOffsetX;
    rq.shadowOffsetY = shadowOffsetY;
    rq.shadowBlur = shadowBlur;
    rq.stroke = stroke;
    rq.strokeR = strokeR;
    rq.strokeG = strokeG;
    rq.strokeB = strokeB;
    rq.strokeSize = strokeSize;
    unsigned char* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    // Any failure leaves this image unchanged.
    if (!CCTextRenderer::getInstance()->render(rq, &pixels, &width, &height)) {
        return false;
    }
    // The renderer's buffer goes to adoptPixels together with its width and height.
    adoptPixels(pixels, width, height, true);
    return true;
}

} // namespace engine
