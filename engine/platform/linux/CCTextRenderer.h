#ifndef ENGINE_PLATFORM_LINUX_CCTEXTRENDERER_H
#define ENGINE_PLATFORM_LINUX_CCTEXTRENDERER_H

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

// One text render: the parameters of CCImage::initWithStringShadowStroke.
struct ccTextRequest {
    const char* text = nullptr;
    int width = 0;
    int height = 0;
    unsigned align = 0x33;
    const char* fontName = nullptr;
    int fontSize = 0;
    float r = 1, g = 1, b = 1;
    bool shadow = false;
    float shadowOffsetX = 0, shadowOffsetY = 0, shadowBlur = 0;
    bool stroke = false;
    float strokeR = 1, strokeG = 1, strokeB = 1, strokeSize = 0;
};

// Where the last successful render put things, in pixels from the top left.
struct ccTextGeometry {
    int textWidth = 0;
    int textHeight = 0;
    int lineHeight = 0;
    int lines = 0;
    int verticalStart = 0;
    int marginX = 0;
    int marginY = 0;
    int originX = 0; // left of the text rectangle
    int originY = 0; // top of the text rectangle
    unsigned align = 0;
    int fontSize = 0;
    float shadowBlur = 0;
};

// What a font name resolves to, for probes and tests.
struct ccFontFacts {
    bool loaded = false;
    std::string resolvedName;   // file name of the primary face, without folders
    std::string fallbackFamily; // family of the Latin fallback face
    int lineHeight = 0;
    int missingGlyphs = 0; // code points of the text that neither face has
};

// FreeType text to bitmap. One library and one face per font file for the process, read
// through the file utilities; rendered glyphs are cached per face, size, stroke and glyph.
// Main thread only.
class CCTextRenderer {
public:
    static constexpr int kMaxFontSize = 1024;
    static constexpr std::size_t kMaxCachedGlyphs = 8192;
    static constexpr std::size_t kMaxFaces = 16;
    static constexpr const char* kSystemFont = "DroidSansFallback.ttf";
    static constexpr const char* kLatinFallbackFont = "DejaVuSans.ttf";

    static CCTextRenderer* getInstance();
    // Frees every face and cached glyph; the next render loads again.
    static void purge();

    // On success *pixels is a new[] buffer of width × height × 4 premultiplied RGBA bytes.
    bool render(const ccTextRequest& request, unsigned char** pixels, unsigned* width, unsigned* height);

    const ccTextGeometry& lastGeometry() const { return m_lastGeometry; }
    ccFontFacts describe(const char* fontName, int fontSize, const char* text);

    // The bare font name (last path component without extension) resolved to a full path, or the
    // system font's when no file of that name exists.
    static std::string resolveFontPath(const char* fontName);

    unsigned long cacheHits() const { return m_hits; }
    unsigned long cacheMisses() const { return m_misses; }
    std::size_t cachedGlyphs() const;

    ~CCTextRenderer();

private:
    CCTextRenderer();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    ccTextGeometry m_lastGeometry;
    unsigned long m_hits = 0;
    unsigned long m_misses = 0;
};

} // namespace engine

#endif
