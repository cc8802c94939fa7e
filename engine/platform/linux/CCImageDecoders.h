#ifndef ENGINE_PLATFORM_LINUX_CCIMAGEDECODERS_H
#define ENGINE_PLATFORM_LINUX_CCIMAGEDECODERS_H

#include <cstddef>

namespace engine {

// What a decoder hands back: a new[] buffer of width × height × 4 bytes, R, G, B, A, rows from
// the top. On failure every field stays empty and nothing is left allocated.
struct ccDecodedPixels {
    unsigned char* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    bool premultiplied = false;
};

enum ccImageKind { kCCImageKindNone, kCCImageKindPng, kCCImageKindJpeg, kCCImageKindTiff };

// Recognises the data by its first bytes.
ccImageKind ccSniffImageKind(const unsigned char* data, std::size_t length);

bool ccDecodePng(const unsigned char* data, std::size_t length, ccDecodedPixels& out);
bool ccDecodeJpeg(const unsigned char* data, std::size_t length, ccDecodedPixels& out);
bool ccDecodeTiff(const unsigned char* data, std::size_t length, ccDecodedPixels& out);
// Straight (not premultiplied) RGBA.
bool ccDecodeWebp(const unsigned char* data, std::size_t length, ccDecodedPixels& out);

// Colour bytes times alpha, rounded: (c × a + 127) / 255.
void ccPremultiplyRGBA(unsigned char* pixels, std::size_t pixelCount);

} // namespace engine

#endif
