/*
 * Picks a decoder for an in-memory image by its leading signature bytes, runs it, and hands the
 * decoded RGBA buffer to the CCImage. ccSniffImageKind chooses among PNG, JPEG and TIFF in either
 * byte order, while WebP data skips sniffing and goes through initWithWebpData. ccPremultiplyRGBA
 * is the step the decoders share to scale colour by alpha.
 */
#include "platform/CCImage.h"

#include "platform/linux/CCImageDecoders.h"

#include <cstring>

namespace engine {

// Each signature is compared only when length covers it, so a 3-byte buffer can match JPEG but
// never PNG or TIFF; null data reads as no kind.
ccImageKind ccSniffImageKind(const unsigned char* data, std::size_t length)
{
    static const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47};
    static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
    static const unsigned char tiffLE[] = {'I', 'I', 0x2A, 0x00};
    static const unsigned char tiffBE[] = {'M', 'M', 0x00, 0x2A};
    if (data == nullptr) {
        return kCCImageKindNone;
    }
    if (length >= sizeof(png) && std::memcmp(data, png, sizeof(png)) == 0) {
        return kCCImageKindPng;
    }
    if (length >= sizeof(jpeg) && std::memcmp(data, jpeg, sizeof(jpeg)) == 0) {
        return kCCImageKindJpeg;
    }
    if (length >= sizeof(tiffLE) &&
        (std::memcmp(data, tiffLE, sizeof(tiffLE)) == 0 || std::memcmp(data, tiffBE, sizeof(tiffBE)) == 0)) {
        return kCCImageKindTiff;
    }
    return kCCImageKindNone;
}

void ccPremultiplyRGBA(unsigned char* pixels, std::size_t pixelCount)
{
    for (std::size_t i = 0; i < pixelCount; ++i) {
        unsigned char* p = pixels + i * 4;
        const unsigned a = p[3];
        if (a == 255) {
            continue;
        }
        // Rounded scaling: channel 200 with alpha 128 gives (25600 + 127) / 255 = 100. Alpha 0
        // zeroes the colour, and alpha 255 is skipped because it would change nothing. pixels must
        // hold pixelCount * 4 bytes.
        p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
        p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
        p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
    }
}

bool CCImage::initWithPlatformData(const unsigned char* data, std::size_t length)
{
    ccDecodedPixels decoded;
    bool ok = false;
    switch (ccSniffImageKind(data, length)) {
    case kCCImageKindPng:
        ok = ccDecodePng(data, length, decoded);
        break;
    case kCCImageKindJpeg:
        ok = ccDecodeJpeg(data, length, decoded);
        break;
    case kCCImageKindTiff:
        ok = ccDecodeTiff(data, length, decoded);
        break;
    case kCCImageKindNone:
        break;
    }
    if (!ok) {
        return false;
    }
    // Nothing here frees the new[] buffer on success; it goes to adoptPixels together with the
    // decoder's premultiplied flag.
    adoptPixels(decoded.pixels, decoded.width, decoded.height, decoded.premultiplied);
    return true;
}

bool CCImage::initWithWebpData(const unsigned char* data, std::size_t length)
{
    ccDecodedPixels decoded;
    if (!ccDecodeWebp(data, length, decoded)) {
        return false;
    }
    adoptPixels(decoded.pixels, decoded.width, decoded.height, false);
    return true;
}

} // namespace engine
