#ifndef ENGINE_PLATFORM_CCIMAGE_H
#define ENGINE_PLATFORM_CCIMAGE_H

#include "cocoa/CCObject.h"

#include <cstddef>

namespace engine {

// Low nibble horizontal (1 left, 2 right, 3 centre), high nibble vertical (1 top, 2 bottom, 3 centre).
enum ETextAlign {
    kAlignCenter = 0x33,
    kAlignTop = 0x13,
    kAlignTopRight = 0x12,
    kAlignRight = 0x32,
    kAlignBottomRight = 0x22,
    kAlignBottom = 0x23,
    kAlignBottomLeft = 0x21,
    kAlignLeft = 0x31,
    kAlignTopLeft = 0x11
};

enum EImageFormat {
    kImageFormatJpg = 0,
    kImageFormatPng = 1,
    kImageFormatTiff = 2,
    kImageFormatWebp = 3,
    kImageFormatRawData = 4,
    kImageFormatUnknown = 5
};

// A decoded bitmap: rows from the top, four bytes per pixel in the order R, G, B, A.
class CCImage : public CCObject {
public:
    // Width and height are 16-bit fields.
    static constexpr unsigned kMaxSide = 65535;
    // Images come from the content server: a header may claim any size, so anything over this
    // many pixels (256 MiB decoded) is refused before a byte is allocated.
    static constexpr unsigned long kMaxPixels = 1ul << 26;

    CCImage();
    ~CCImage() override;

    // Reads the file through the file utilities and decodes it.
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kImageFormatPng);
    // WebP and raw pixels pick their own decoders; any other kind is recognised by content
    // (PNG, JPEG, TIFF). Raw data must hold at least width × height × 4 bytes.
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kImageFormatUnknown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);

    // Renders UTF-8 text into premultiplied RGBA. A width or height of 0 takes the measured
    // text's; colours run from 0 to 1. The shadow opacity is accepted and has no effect.
    bool initWithStringShadowStroke(const char* pText, int nWidth = 0, int nHeight = 0,
                                    ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr,
                                    int nSize = 0, float textTintR = 1, float textTintG = 1, float textTintB = 1,
                                    bool shadow = false, float shadowOffsetX = 0, float shadowOffsetY = 0,
                                    float shadowOpacity = 0, float shadowBlur = 0, bool stroke = false,
                                    float strokeR = 1, float strokeG = 1, float strokeB = 1, float strokeSize = 1);

    virtual unsigned short getWidth() { return m_nWidth; }
    virtual unsigned short getHeight() { return m_nHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }

    unsigned char* getData() { return m_pData; }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

    // True when a width × height image of four bytes per pixel may be allocated.
    static bool isAcceptableSize(unsigned long width, unsigned long height);

protected:
    // Decoders hand over a new[] buffer of width × height × 4 bytes; the image owns it.
    void adoptPixels(unsigned char* pixels, unsigned width, unsigned height, bool premultiplied);
    // The platform's decoders, recognising PNG, JPEG and TIFF by content, and libwebp.
    bool initWithPlatformData(const unsigned char* data, std::size_t length);
    bool initWithWebpData(const unsigned char* data, std::size_t length);
    bool initWithRawData(const unsigned char* data, std::size_t length, int width, int height, int bitsPerComponent);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;

private:
    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;
};

} // namespace engine

#endif
