/*
 * Implements the padded 32-bit bitmap, the three shared pixel blenders, the 26.6 box helpers, the
 * set of codes 0 to 255 and the platform's font defaults. Bitmap accessors take inner coordinates
 * and shift them by the padding before indexing the row-major buffer. Reads outside the buffer
 * give 0, and writes there are dropped.
 */
#include "dfont/dfont_utility.h"

#include <algorithm>
#include <cstdlib>

namespace dfont {

Bitmap_32bits::Bitmap_32bits(int realWidth, int realHeight, int padding)
    : m_realWidth(std::max(realWidth, 0)), m_realHeight(std::max(realHeight, 0)), m_padding(std::max(padding, 0)),
      m_buffer(nullptr)
{
    const size_t count = static_cast<size_t>(m_realWidth) * static_cast<size_t>(m_realHeight);
    // Asks for at least one pixel, so an empty bitmap never requests zero bytes.
    m_buffer = static_cast<uint32_t*>(std::calloc(count > 0 ? count : 1, sizeof(uint32_t)));
}

Bitmap_32bits::~Bitmap_32bits()
{
    std::free(m_buffer);
}

uint32_t Bitmap_32bits::get_unit_at(int x, int y) const
{
    if (!check_contains(x, y)) {
        return 0;
    }
    // Example: with padding 2 and real width 10, inner (0, 0) is buffer index (0+2)*10 + (0+2) =
    // 22.
    return m_buffer[static_cast<size_t>(y + m_padding) * m_realWidth + static_cast<size_t>(x + m_padding)];
}

void Bitmap_32bits::set_unit_at(uint32_t value, int x, int y)
{
    if (!check_contains(x, y)) {
        return;
    }
    m_buffer[static_cast<size_t>(y + m_padding) * m_realWidth + static_cast<size_t>(x + m_padding)] = value;
}

bool Bitmap_32bits::check_contains(int x, int y) const
{
    const int bx = x + m_padding;
    const int by = y + m_padding;
    // The test is on the padded position, so inner coordinates down to −padding pass. For padding
    // 2, x = −2 gives bx = 0, which is inside.
    return bx >= 0 && by >= 0 && bx < m_realWidth && by < m_realHeight;
}

namespace {

const ReplaceBlender s_replace;
const AdditiveBlender s_additive;
const AlphaBlender s_alpha;

} // namespace

// Indexed by EBlenderType, so the order must stay replace 0, additive 1, alpha 2.
const IPixelBlender* const PixelBlenders[3] = {&s_replace, &s_additive, &s_alpha};

ColorRGBA ReplaceBlender::blend(const ColorRGBA& source, const ColorRGBA&) const
{
    return source;
}

ColorRGBA AdditiveBlender::blend(const ColorRGBA& source, const ColorRGBA& destination) const
{
    return blend_additive(source, destination);
}

ColorRGBA AlphaBlender::blend(const ColorRGBA& source, const ColorRGBA& destination) const
{
    return blend_alpha(source, destination);
}

void intersect_bbox(FT_BBox& a, const FT_BBox& b)
{
    a.xMin = std::min(a.xMin, b.xMin);
    a.yMin = std::min(a.yMin, b.yMin);
    a.xMax = std::max(a.xMax, b.xMax);
    a.yMax = std::max(a.yMax, b.yMax);
}

void align_bbox(FT_BBox& b)
{
    // Example: xMin 70 floors to 64, and xMax 130 ceils to 192. Both are whole pixels.
    b.xMin = floor_26dot6(b.xMin);
    b.yMin = floor_26dot6(b.yMin);
    b.xMax = ceiling_26dot6(b.xMax);
    b.yMax = ceiling_26dot6(b.yMax);
}

const std::set<unsigned long>* latin_charset()
{
    // Built once on the first call and never freed, so every caller shares one pointer that stays
    // valid.
    static const std::set<unsigned long>* const s_latin = [] {
        auto* codes = new std::set<unsigned long>();
        for (unsigned long code = 0; code < 256; ++code) {
            codes->insert(code);
        }
        return codes;
    }();
    return s_latin;
}

// The packaged fonts lie in the resource root, which the search paths already hold: the
// font folder is that root.
const char* get_systemfont_path()
{
    return "";
}

unsigned get_system_default_ppi()
{
    return 0;
}

const char* get_system_default_fontfile()
{
    return "DroidSansFallback.ttf";
}

const char* get_system_fallback_fontfile()
{
    return "DejaVuSans.ttf";
}

int get_prefered_default_fontsize()
{
    return 18;
}

const char* get_system_default_hacklatin_fontfile()
{
    return "DejaVuSans.ttf";
}

unsigned get_system_default_hacklatin_fontshifty()
{
    return 0;
}

} // namespace dfont
