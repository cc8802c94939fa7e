/*
 * Decodes WebP bytes with libwebp straight into a new[] RGBA buffer. The header gives the size,
 * the size is checked, and the decoder writes into memory supplied by the caller.
 */
#include "platform/linux/CCImageDecoders.h"

#include "platform/CCImage.h"

#include <webp/decode.h>

#include <new>

namespace engine {

bool ccDecodeWebp(const unsigned char* data, std::size_t length, ccDecodedPixels& out)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    // Only the header features are read here, so an unacceptable size is refused before any pixel
    // memory is allocated.
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0 ||
        !CCImage::isAcceptableSize(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4u;
    const std::size_t size = stride * static_cast<std::size_t>(height);
    unsigned char* pixels = new (std::nothrow) unsigned char[size];
    if (pixels == nullptr) {
        return false;
    }
    // MODE_RGBA is libwebp's non-premultiplied layout, which is why out.premultiplied is false.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(data, length, &config);
    // WebPFreeDecBuffer releases only memory libwebp allocated itself, so the external pixels
    // buffer survives it on both outcomes.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        delete[] pixels;
        return false;
    }
    out.pixels = pixels;
    out.width = static_cast<unsigned>(width);
    out.height = static_cast<unsigned>(height);
    out.premultiplied = false;
    return true;
}

} // namespace engine
