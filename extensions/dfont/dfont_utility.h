#ifndef EXTENSIONS_DFONT_DFONT_UTILITY_H
#define EXTENSIONS_DFONT_DFONT_UTILITY_H

#include <cstdint>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_IMAGE_H

namespace dfont {

// A colour as four bytes in memory order red, green, blue, alpha: as a 32-bit value red is the
// least significant byte, so a buffer of these uploads as RGBA unchanged.
struct ColorRGBA {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorRGBA() = default;
    // Implicit: a 32-bit colour and its four bytes are one value.
    ColorRGBA(uint32_t value)
        : r(static_cast<uint8_t>(value)), g(static_cast<uint8_t>(value >> 8)), b(static_cast<uint8_t>(value >> 16)),
          a(static_cast<uint8_t>(value >> 24))
    {}
    ColorRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}

    uint32_t to_uint32() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }
    bool operator==(const ColorRGBA& o) const { return to_uint32() == o.to_uint32(); }
    bool operator!=(const ColorRGBA& o) const { return !(*this == o); }
};

// A picture of 32-bit pixels with a transparent ring of `padding` pixels around the inner part.
class IBitmap {
public:
    virtual ~IBitmap() = default;
    // Deletes the bitmap.
    virtual void release() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int padding() const = 0;
    virtual int real_width() const = 0;
    virtual int real_height() const = 0;
    virtual int numbits() const = 0;
    virtual void* get_buffer() = 0;
    virtual bool is_managed() const = 0;
    // Inner coordinates: (0, 0) is the first pixel inside the padding.
    virtual uint32_t get_unit_at(int x, int y) const = 0;
    virtual void set_unit_at(uint32_t value, int x, int y) = 0;
    // True when the pixel lies in the buffer, padding ring included.
    virtual bool check_contains(int x, int y) const = 0;
};

class Bitmap_32bits : public IBitmap {
public:
    // A zero-filled buffer of realWidth × realHeight pixels; sizes below 0 count as 0.
    Bitmap_32bits(int realWidth, int realHeight, int padding);
    ~Bitmap_32bits() override;
    Bitmap_32bits(const Bitmap_32bits&) = delete;
    Bitmap_32bits& operator=(const Bitmap_32bits&) = delete;

    void release() override { delete this; }
    int width() const override { return m_realWidth - 2 * m_padding; }
    int height() const override { return m_realHeight - 2 * m_padding; }
    int padding() const override { return m_padding; }
    int real_width() const override { return m_realWidth; }
    int real_height() const override { return m_realHeight; }
    int numbits() const override { return 32; }
    void* get_buffer() override { return m_buffer; }
    bool is_managed() const override { return true; }
    uint32_t get_unit_at(int x, int y) const override;
    void set_unit_at(uint32_t value, int x, int y) override;
    bool check_contains(int x, int y) const override;

private:
    int m_realWidth;
    int m_realHeight;
    int m_padding;
    uint32_t* m_buffer;
};

enum EBlenderType { BLENDER_REPLACE = 0, BLENDER_ADDITIVE = 1, BLENDER_ALPHA = 2 };

// The blends themselves, inline for the loops that paint a span of pixels with one blender.
// Integer division truncates as the float quotient did: a quotient of n / 255 (|n| <= 65025)
// that is not whole lies at least 1/255 from a whole number, far beyond a float's error.
// destination + (source − destination) × alpha ÷ 255, modulo 256.
inline uint8_t mix_byte(uint8_t source, uint8_t destination, uint8_t alpha)
{
    return static_cast<uint8_t>(destination + (static_cast<int>(source) - destination) * alpha / 255);
}
inline uint8_t over_byte(uint8_t source, uint8_t destination, uint8_t alpha)
{
    return static_cast<uint8_t>((source * alpha + destination * (255 - alpha)) / 255);
}
inline ColorRGBA blend_additive(const ColorRGBA& source, const ColorRGBA& destination)
{
    if (destination.to_uint32() == 0) {
        return source;
    }
    const int alpha = source.a + destination.a;
    return ColorRGBA(mix_byte(source.r, destination.r, source.a), mix_byte(source.g, destination.g, source.a),
                     mix_byte(source.b, destination.b, source.a), static_cast<uint8_t>(alpha < 255 ? alpha : 255));
}
inline ColorRGBA blend_alpha(const ColorRGBA& source, const ColorRGBA& destination)
{
    return ColorRGBA(over_byte(source.r, destination.r, source.a), over_byte(source.g, destination.g, source.a),
                     over_byte(source.b, destination.b, source.a), source.a);
}

class IPixelBlender {
public:
    virtual ~IPixelBlender() = default;
    virtual ColorRGBA blend(const ColorRGBA& source, const ColorRGBA& destination) const = 0;
};

class ReplaceBlender : public IPixelBlender {
public:
    ColorRGBA blend(const ColorRGBA& source, const ColorRGBA& destination) const override;
};

// A fill over a border: the colours mix by the fill's alpha, the alphas add up.
class AdditiveBlender : public IPixelBlender {
public:
    ColorRGBA blend(const ColorRGBA& source, const ColorRGBA& destination) const override;
};

class AlphaBlender : public IPixelBlender {
public:
    ColorRGBA blend(const ColorRGBA& source, const ColorRGBA& destination) const override;
};

// One blender per EBlenderType, in the order of its values; they live until the process ends.
extern const IPixelBlender* const PixelBlenders[3];

// 26.6 fixed point.
inline FT_Pos round_26dot6(FT_Pos v)
{
    return (v + 32) & ~static_cast<FT_Pos>(63);
}
inline FT_Pos floor_26dot6(FT_Pos v)
{
    return v & ~static_cast<FT_Pos>(63);
}
inline FT_Pos ceiling_26dot6(FT_Pos v)
{
    return (v + 63) & ~static_cast<FT_Pos>(63);
}
// Widens `a` to include `b` (the union, whatever the name says).
void intersect_bbox(FT_BBox& a, const FT_BBox& b);
// Minima down and maxima up to whole pixels.
void align_bbox(FT_BBox& b);

// The codes 0 to 255.
const std::set<unsigned long>* latin_charset();

// What the platform offers the registry's default font.
const char* get_systemfont_path();
unsigned get_system_default_ppi();
const char* get_system_default_fontfile();
const char* get_system_fallback_fontfile();
int get_prefered_default_fontsize();
// The face that serves Latin letters, digits and common symbols to every font; null for none.
const char* get_system_default_hacklatin_fontfile();
unsigned get_system_default_hacklatin_fontshifty();

} // namespace dfont

#endif
