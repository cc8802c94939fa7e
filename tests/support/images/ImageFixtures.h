#ifndef TESTS_SUPPORT_IMAGEFIXTURES_H
#define TESTS_SUPPORT_IMAGEFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Straight (not premultiplied) RGBA, rows from the top.
struct RgbaImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* at(unsigned x, unsigned y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(unsigned x, unsigned y) const
    {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

RgbaImage solidImage(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a = 255);
// Red top-left, green top-right, blue bottom-left, white bottom-right.
RgbaImage quadrantImage(unsigned width, unsigned height);
// A smooth gradient with noise from a fixed seed, opaque; compresses like a photo.
RgbaImage gradientNoiseImage(unsigned width, unsigned height, unsigned seed = 1);

// Encoders of the image libraries themselves. Each returns the file bytes.
enum class PngKind { Rgba, Rgb, PaletteTrns, Grey, Rgba16 };
std::string encodePng(const RgbaImage& image, PngKind kind = PngKind::Rgba);
// A valid PNG signature and header that claim the given size, followed by no image data.
std::string pngHeaderOnly(unsigned width, unsigned height);
// Grey keeps the red channel; CMYK takes the four bytes of each pixel as C, M, Y, K.
enum class JpegKind { Rgb, Grey, Cmyk };
std::string encodeJpeg(const RgbaImage& image, int quality = 95, JpegKind kind = JpegKind::Rgb);
enum class TiffAlpha { None, Associated, Unassociated };
std::string encodeTiff(const RgbaImage& image, TiffAlpha alpha);
std::string encodeWebp(const RgbaImage& image, bool lossless, float quality = 90.0f);

// The first half of the bytes.
std::string truncated(const std::string& bytes);

} // namespace testsupport

#endif
