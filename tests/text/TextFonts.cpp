/*
 * Test helpers that build the packaged fonts' full paths, share one FreeType library, open dfont
 * fonts with the passes a style asks for, and render one code into a record the test owns. Every
 * font opened here uses testLibrary(). Each Rendered releases its bitmap when destroyed, so the
 * caller keeps that pointer alive only through the Rendered.
 */
#include "TextFonts.h"

namespace texttest {

std::string droidPath()
{
    return std::string(PROJECT_PACKAGED_RESOURCES_DIR) + "/DroidSansFallback.ttf";
}

std::string dejavuPath()
{
    return std::string(PROJECT_PACKAGED_RESOURCES_DIR) + "/DejaVuSans.ttf";
}

FT_Library testLibrary()
{
    // Lives until the process ends, like the registry's.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // A failed init makes the static null, and every later call returns that same null.
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

FontPtr openFont(const std::string& path, unsigned size, int style, float stroke)
{
    FontPtr font(dfont::FontInfo::create_font(testLibrary(), path.c_str(), 0, size, size, 0));
    if (!font) {
        return font;
    }
    // The stroke is truncated, so 1.9 gives 1 and 0.5 gives 0, which makes a zero border radius or
    // shadow offset.
    const long whole = static_cast<long>(stroke);
    dfont::RenderPassParam fill;
    fill.color = dfont::ColorRGBA(0xFFFFFFFFu);
    if (style == 2) {
        dfont::RenderPassParam border;
        border.color = dfont::ColorRGBA(0xFF000000u);
        border.border = true;
        // Scaled by 64, so a stroke of 2 gives a radius of 128.
        border.border_radius = whole * 64;
        font->add_pass(border);
        fill.blender = dfont::BLENDER_ADDITIVE;
    } else if (style == 3) {
        dfont::RenderPassParam shadow;
        shadow.color = dfont::ColorRGBA(0xFF000000u);
        shadow.offset_x = static_cast<int>(whole);
        shadow.offset_y = -static_cast<int>(whole);
        font->add_pass(shadow);
        fill.blender = dfont::BLENDER_ADDITIVE;
    }
    // The fill pass is always added last, after any border or shadow pass; styles other than 2 and
    // 3 get the fill alone.
    font->add_pass(fill);
    return font;
}

Rendered::~Rendered()
{
    if (record.bitmap != nullptr) {
        record.bitmap->release();
    }
}

std::unique_ptr<Rendered> render(dfont::FontInfo& font, unsigned long code, unsigned prevGlyph)
{
    auto out = std::make_unique<Rendered>();
    out->index = font.render_charcode(code, &out->record, prevGlyph);
    return out;
}

} // namespace texttest
