/*
 * Tests CCTexture2D's static pixel helpers: converting one RGBA8888 pixel into each packed format,
 * the bits per texel of each format code, the unpack alignment chosen for a row size, and the
 * process-wide default alpha format. convertImagePixels returns a new[] buffer for the formats it
 * repacks and nullptr for those uploaded unchanged, so a caller calls delete[] only on a non-null
 * result.
 */
#include "EngineTest.h"

#include "textures/CCTexture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace engine;

class TextureConversionTest : public testsupport::EngineTest {};

TEST_F(TextureConversionTest, PackedFormatsFromOnePixel)
{
    // Channels are in RGBA order. RGBA4444 keeps the top four bits of each channel, F, 8, 1 and 7,
    // giving 0xF817. RGB565 takes 0xFF>>3, 0x80>>2 and 0x10>>3 as 31, 32 and 2, giving 0xFC02.
    const unsigned char pixel[4] = {0xFF, 0x80, 0x10, 0x7F};
    struct Case {
        CCTexture2DPixelFormat format;
        std::vector<unsigned char> bytes; // 16-bit results as native values below
        int value16;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA4444, {}, 0xF817},
        {kCCTexture2DPixelFormat_RGB5A1, {}, 0xFC04}, // alpha below 0x80: bit 0
        {kCCTexture2DPixelFormat_RGB565, {}, 0xFC02},
        {kCCTexture2DPixelFormat_A8, {0x7F}, -1},
        {kCCTexture2DPixelFormat_RGB888, {0xFF, 0x80, 0x10}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        unsigned char* out = CCTexture2D::convertImagePixels(pixel, 1, 1, true, c.format);
        ASSERT_NE(out, nullptr);
        if (c.value16 >= 0) {
            std::uint16_t v;
            // memcpy reads the 16-bit value in native byte order without an unaligned pointer
            // cast.
            std::memcpy(&v, out, sizeof(v));
            EXPECT_EQ(v, c.value16);
        } else {
            EXPECT_EQ(std::vector<unsigned char>(out, out + c.bytes.size()), c.bytes);
        }
        delete[] out;
    }
    // Everything else goes up as the image's own bytes.
    for (CCTexture2DPixelFormat f : {kCCTexture2DPixelFormat_RGBA8888, kCCTexture2DPixelFormat_I8,
                                     kCCTexture2DPixelFormat_AI88, kCCTexture2DPixelFormat_PVRTC4}) {
        EXPECT_EQ(CCTexture2D::convertImagePixels(pixel, 1, 1, true, f), nullptr) << f;
    }
}

TEST_F(TextureConversionTest, BitsPerTexelAndUnpackAlignment)
{
    const unsigned bits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
    // Format codes 0 to 9 map by index to the bits table; code 10 is out of range and yields all
    // bits set.
    for (int f = 0; f <= 9; ++f) {
        EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(f)), bits[f]) << f;
    }
    EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)), 0xFFFFFFFFu);

    const struct {
        unsigned rowBytes;
        int alignment;
    } rows[] = {{120, 8}, {90, 2}, {7, 1}, {12, 4}, {16, 8}, {6, 2}, {0, 8}};
    for (const auto& r : rows) {
        EXPECT_EQ(CCTexture2D::unpackAlignmentForRowBytes(r.rowBytes), r.alignment) << r.rowBytes;
    }
}

TEST_F(TextureConversionTest, DefaultAlphaFormatIsAProcessSetting)
{
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    // Restores the default so that later tests in the process see RGBA8888.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
}
