#ifndef TESTS_TEXT_TEXTFONTS_H
#define TESTS_TEXT_TEXTFONTS_H

#include "dfont/dfont_render.h"

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace texttest {

// Full paths of the build tree's packaged fonts.
std::string droidPath();
std::string dejavuPath();

// A FreeType library of the test's own, for fonts opened outside the registry and for
// measuring glyphs independently of the code under test.
FT_Library testLibrary();

struct FontDeleter {
    void operator()(dfont::FontInfo* font) const { delete font; }
};
using FontPtr = std::unique_ptr<dfont::FontInfo, FontDeleter>;

// A font at `size` with the passes of a registry style: 0 fill, 2 stroke then fill, 3 shadow
// then fill. White fill, black stroke.
FontPtr openFont(const std::string& path, unsigned size, int style = 0, float stroke = 1.0f);

// One render of a code into a fresh record; the bitmap is the caller's.
struct Rendered {
    unsigned index = 0;
    dfont::GlyphBitmap record;
    ~Rendered();
};
std::unique_ptr<Rendered> render(dfont::FontInfo& font, unsigned long code, unsigned prevGlyph = 0);

} // namespace texttest

#endif
