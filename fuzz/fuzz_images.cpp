// fuzz_images: the decoders behind CCImage. The first byte picks the way in: recognised by content
// (PNG, JPEG, TIFF), WebP, or raw pixels with a size from the next four bytes. A decoded image has
// a size the pixel cap allows and every byte of its pixels readable; a refused one holds nothing.
#include "FuzzSupport.h"
#include "ImageFixtures.h"

#include "platform/CCImage.h"

#include <cstdint>
#include <string>

using namespace engine;

namespace {

const char* const kTarget = "fuzz_images";

// The pixel sum is stored in a volatile so the sampling reads are not dropped as dead code, and
// each sampled byte is actually touched.
volatile unsigned g_sink = 0;

// Each seed starts with its selector byte: 0 for content-recognised formats, 1 for WebP, 2 for
// raw.
bool writeSeeds(const std::string& dir)
{
    using namespace testsupport;
    const RgbaImage image = gradientNoiseImage(24, 17, 3);
    const RgbaImage quadrants = quadrantImage(16, 16);
    fuzzsupport::writeSeed(dir, "rgba.png", std::string(1, '\0') + encodePng(image));
    fuzzsupport::writeSeed(dir, "gray.png", std::string(1, '\0') + encodePng(quadrants, PngKind::Grey));
    fuzzsupport::writeSeed(dir, "palette.png", std::string(1, '\0') + encodePng(quadrants, PngKind::PaletteTrns));
    fuzzsupport::writeSeed(dir, "rgb.jpg", std::string(1, '\0') + encodeJpeg(image, 80));
    fuzzsupport::writeSeed(dir, "progressive.jpg", std::string(1, '\0') + encodeJpeg(image, 70, JpegKind::Progressive));
    fuzzsupport::writeSeed(dir, "rgba16.png", std::string(1, '\0') + encodePng(image, PngKind::Rgba16));
    fuzzsupport::writeSeed(dir, "cmyk.jpg", std::string(1, '\0') + encodeJpeg(quadrants, 90, JpegKind::Cmyk));
    fuzzsupport::writeSeed(dir, "gray.jpg", std::string(1, '\0') + encodeJpeg(quadrants, 90, JpegKind::Grey));
    fuzzsupport::writeSeed(dir, "alpha.tiff", std::string(1, '\0') + encodeTiff(image, TiffAlpha::Unassociated));
    fuzzsupport::writeSeed(dir, "lossy.webp", std::string(1, '\1') + encodeWebp(image, false, 60.0f));
    fuzzsupport::writeSeed(dir, "lossless.webp", std::string(1, '\1') + encodeWebp(quadrants, true));
    // The raw seed reads as selector 2, width 0x0004 = 4 and height 0x0003 = 3, followed by 4 * 3
    // * 4 = 48 pixel bytes.
    fuzzsupport::writeSeed(dir, "raw", std::string("\2\0\4\0\3", 5) + std::string(4 * 3 * 4, '\x7f'));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // At least the selector and one byte of image data are needed.
    if (size < 2) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* image = new CCImage();
    bool decoded = false;
    // The modulus lets every first-byte value select a path, for example 0x05 goes to the raw
    // case.
    switch (data[0] % 3) {
    case 0:
        decoded = image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()));
        break;
    case 1:
        decoded = image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), kImageFormatWebp);
        break;
    default:
        // The raw path needs the four size bytes and at least one data byte. A shorter input
        // leaves decoded false, and the image must then be empty.
        if (bytes.size() > 4) {
            // Width and height are big-endian 16-bit values, 0 to 65535. Whether they are allowed
            // is left to the decoder and the check at 434.
            const int width = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
            const int height = (static_cast<unsigned char>(bytes[2]) << 8) | static_cast<unsigned char>(bytes[3]);
            bytes.erase(0, 4);
            decoded = image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), kImageFormatRawData, width,
                                               height);
        }
        break;
    }
    if (decoded) {
        const unsigned width = image->getWidth();
        const unsigned height = image->getHeight();
        if (image->getData() == nullptr || !CCImage::isAcceptableSize(width, height)) {
            fuzzsupport::fail(kTarget, "a decoded image without pixels or past the pixel cap");
        }
        const unsigned char* pixels = image->getData();
        unsigned sum = 0;
        // The product is formed in size_t so large sizes do not wrap in unsigned arithmetic. For
        // example, 4 by 3 gives 48 bytes.
        const size_t count = static_cast<size_t>(width) * height * 4u;
        // Every 61st byte is read, and the last byte is read at 443. Reading the last byte shows
        // the buffer really reaches width * height * 4 without reading all of it.
        for (size_t i = 0; i < count; i += 61) {
            sum += pixels[i];
        }
        g_sink = sum + pixels[count - 1];
    } else if (image->getData() != nullptr || image->getWidth() != 0 || image->getHeight() != 0) {
        fuzzsupport::fail(kTarget, "a refused image kept pixels or a size");
    }
    // The image came from new with its own reference and is given back through release.
    image->release();
    return 0;
}
