/*
 * Creates GL textures from raw pixel data, decoded images, rendered strings and PVR or ETC files,
 * and records the size, format, texture-coordinate limits and opacity the engine needs to draw
 * from them. An image goes through initWithImage's size check to
 * initPremultipliedATextureWithImage, which picks a format, pads the pixels to the requested texel
 * size when needed, converts them with convertImagePixels and uploads them through initWithData.
 * initWithString renders text into a CCImage and then takes that image route. Two file-level
 * statics, the default alpha format and the PVR premultiplied flag, are shared by all textures.
 */
#include "textures/CCTexture2D.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCLiveObjects.h"
#include "textures/CCTexturePVR.h"
#include "textures/CCTextTextureCache.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Read by initPremultipliedATextureWithImage for images with alpha and folded into text cache
// keys. Changing it therefore makes later text renders miss the cache rather than reuse textures
// uploaded in the old format.
CCTexture2DPixelFormat s_eDefaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
bool s_bPVRHaveAlphaPremultiplied = false;

struct UploadFormat {
    GLenum format;
    GLenum type;
};

// Formats 0 to 7 upload with these; the GL internal format equals the format.
bool uploadFormatFor(CCTexture2DPixelFormat pixelFormat, UploadFormat& out)
{
    switch (pixelFormat) {
    case kCCTexture2DPixelFormat_RGBA8888:
        out = {GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case kCCTexture2DPixelFormat_RGB888:
        out = {GL_RGB, GL_UNSIGNED_BYTE};
        return true;
    case kCCTexture2DPixelFormat_RGB565:
        out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case kCCTexture2DPixelFormat_A8:
        out = {GL_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case kCCTexture2DPixelFormat_I8:
        out = {GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case kCCTexture2DPixelFormat_AI88:
        out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case kCCTexture2DPixelFormat_RGBA4444:
        out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        return true;
    case kCCTexture2DPixelFormat_RGB5A1:
        out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    // PVRTC and unknown formats return false, and initWithData then makes no glTexImage2D call.
    default:
        return false;
    }
}

// index counts 16-bit texels, so texel i goes to bytes 2i and 2i+1.
void store16(unsigned char* out, std::size_t index, unsigned value)
{
    // Native byte order, as GL reads the packed types.
    const std::uint16_t v = static_cast<std::uint16_t>(value);
    std::memcpy(out + index * 2, &v, sizeof(v));
}

} // namespace

CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Default), m_uPixelsWide(0), m_uPixelsHigh(0), m_uName(0), m_fMaxS(0.0f),
      m_fMaxT(0.0f), m_tContentSize(0.0f, 0.0f), m_bHasPremultipliedAlpha(false), m_bHasMipmaps(false),
      m_pShaderProgram(nullptr)
{
    ccLiveObjectAdd(kCCLiveTexture, 1);
}

// The texture leaves the text cache before its GL name is deleted, so find never hands out a
// texture that is being destroyed.
CCTexture2D::~CCTexture2D()
{
    ccLiveObjectAdd(kCCLiveTexture, -1);
    CCTextTextureCache::forget(this);
    CC_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
    }
}

unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888:
    case kCCTexture2DPixelFormat_RGB888:
        return 32;
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_AI88:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1:
        return 16;
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_I8:
        return 8;
    case kCCTexture2DPixelFormat_PVRTC4:
        return 4;
    case kCCTexture2DPixelFormat_PVRTC2:
        return 2;
    default:
        return static_cast<unsigned int>(-1);
    }
}

// Example: a 30-texel RGB565 row is 60 bytes, which is not a multiple of 8 but is a multiple of 4,
// so the result is 4. A 25-texel RGB888 row is 75 bytes and gets 1.
int CCTexture2D::unpackAlignmentForRowBytes(unsigned int bytesPerRow)
{
    if (bytesPerRow % 8 == 0) {
        return 8;
    }
    if (bytesPerRow % 4 == 0) {
        return 4;
    }
    if (bytesPerRow % 2 == 0) {
        return 2;
    }
    return 1;
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize)
{
    // RGB888 data arrives packed at 3 bytes per texel, so rows are sized with 24 bits instead of
    // the 32 from the table. The alignment set next must divide the real row size, or GL would
    // read each row at the wrong stride.
    const unsigned int bitsPerPixel =
        pixelFormat == kCCTexture2DPixelFormat_RGB888 ? 24 : bitsPerPixelForFormat(pixelFormat);
    const unsigned int bytesPerRow = pixelsWide * bitsPerPixel / 8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRowBytes(bytesPerRow));

    // The new texture is bound before the parameter calls, because glTexParameteri acts on the
    // bound texture.
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    UploadFormat upload;
    if (uploadFormatFor(pixelFormat, upload)) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, data);
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // Example: content 100 wide in a 128-texel texture gives maxS 0.78125, the share of the
    // texture the content covers.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    // Only formats without alpha are marked opaque here; initPremultipliedATextureWithImage may
    // set the flag afterwards for an image whose alpha is all 255.
    m_bOpaque = pixelFormat == kCCTexture2DPixelFormat_RGB888 || pixelFormat == kCCTexture2DPixelFormat_RGB565 ||
                pixelFormat == kCCTexture2DPixelFormat_I8;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithImage(CCImage* uiImage)
{
    if (uiImage == nullptr) {
        return false;
    }
    const unsigned int imageWidth = uiImage->getWidth();
    const unsigned int imageHeight = uiImage->getHeight();
    // The image goes up at its own size, so checking both image dimensions against the GL limit
    // also checks the texture's.
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (imageWidth > static_cast<unsigned int>(maxTextureSize) ||
        imageHeight > static_cast<unsigned int>(maxTextureSize)) {
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, imageWidth, imageHeight);
}

bool CCTexture2D::initWithString(const char* text, _ccFontDefinition* textDefinition)
{
    if (textDefinition == nullptr) {
        return false;
    }
    const _ccFontDefinition& def = *textDefinition;
    // Example: centred both ways gives 0x30 | 0x3 = 0x33, and top-left gives 0x11. Any horizontal
    // alignment other than left or centre, right included, maps to 0x2.
    unsigned vertical = 0;
    switch (def.m_vertAlignment) {
    case kCCVerticalTextAlignmentTop:
        vertical = 0x10;
        break;
    case kCCVerticalTextAlignmentCenter:
        vertical = 0x30;
        break;
    case kCCVerticalTextAlignmentBottom:
        vertical = 0x20;
        break;
    default:
        return false;
    }
    const unsigned horizontal = def.m_alignment == kCCTextAlignmentLeft     ? 0x1
                                : def.m_alignment == kCCTextAlignmentCenter ? 0x3
                                                                            : 0x2;
    const ETextAlign align = static_cast<ETextAlign>(vertical | horizontal);

    // When stroke or shadow is off, its colour, size and offsets are passed as zero.
    const bool stroke = def.m_stroke.m_strokeEnabled;
    const float strokeR = stroke ? def.m_stroke.m_strokeColor.r / 255.0f : 0.0f;
    const float strokeG = stroke ? def.m_stroke.m_strokeColor.g / 255.0f : 0.0f;
    const float strokeB = stroke ? def.m_stroke.m_strokeColor.b / 255.0f : 0.0f;
    const float strokeSize = stroke ? def.m_stroke.m_strokeSize : 0.0f;
    const bool shadow = def.m_shadow.m_shadowEnabled;
    const float shadowX = shadow ? def.m_shadow.m_shadowOffset.width : 0.0f;
    const float shadowY = shadow ? def.m_shadow.m_shadowOffset.height : 0.0f;
    // The renderer takes opacity before blur: the value stored last goes first.
    const float shadowOpacity = shadow ? def.m_shadow.m_shadowOpacity : 0.0f;
    const float shadowBlur = shadow ? def.m_shadow.m_shadowBlur : 0.0f;

    CCImage* image = new CCImage();
    bool ok = image->initWithStringShadowStroke(
        text, ccFontPixelsFromFloat(def.m_dimensions.width), ccFontPixelsFromFloat(def.m_dimensions.height), align,
        def.m_fontName.c_str(), def.m_fontSize, def.m_fontFillColor.r / 255.0f, def.m_fontFillColor.g / 255.0f,
        def.m_fontFillColor.b / 255.0f, shadow, shadowX, shadowY, shadowOpacity, shadowBlur, stroke, strokeR, strokeG,
        strokeB, strokeSize);
    if (ok) {
        ok = initWithImage(image);
    }
    // Released on every path once its pixels have been uploaded or rejected; the texture keeps no
    // reference to the image.
    image->release();
    return ok;
}

// Input is tightly packed RGB or RGBA at 3 or 4 bytes per texel. Null is returned for RGBA8888 and
// other unlisted formats, and for RGBA4444, RGB5A1, A8 and RGB888 when the source has no alpha;
// the caller then uploads the source unchanged.
unsigned char* CCTexture2D::convertImagePixels(const unsigned char* data, unsigned int width, unsigned int height,
                                               bool hasAlpha, CCTexture2DPixelFormat format)
{
    const std::size_t count = static_cast<std::size_t>(width) * height;
    const std::size_t srcBytes = hasAlpha ? 4 : 3;
    unsigned char* out = nullptr;
    switch (format) {
    case kCCTexture2DPixelFormat_RGB565:
        out = new unsigned char[count * 2];
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = data + i * srcBytes;
            // Keeps the top 5, 6 and 5 bits. Example: red 255, green 128, blue 0 gives 31<<11 |
            // 32<<5 | 0 = 0xFC00.
            store16(out, i, ((p[0] >> 3u) << 11u) | ((p[1] >> 2u) << 5u) | (p[2] >> 3u));
        }
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        if (!hasAlpha) {
            break;
        }
        out = new unsigned char[count * 2];
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = data + i * 4;
            store16(out, i, ((p[0] >> 4u) << 12u) | ((p[1] >> 4u) << 8u) | ((p[2] >> 4u) << 4u) | (p[3] >> 4u));
        }
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        if (!hasAlpha) {
            break;
        }
        out = new unsigned char[count * 2];
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = data + i * 4;
            // Alpha keeps only its top bit, so alpha 127 becomes 0 and 128 becomes 1.
            store16(out, i, ((p[0] >> 3u) << 11u) | ((p[1] >> 3u) << 6u) | ((p[2] >> 3u) << 1u) | (p[3] >> 7u));
        }
        break;
    case kCCTexture2DPixelFormat_A8:
        if (!hasAlpha) {
            break;
        }
        out = new unsigned char[count];
        for (std::size_t i = 0; i < count; ++i) {
            // Byte 3 of each 4-byte texel is its alpha.
            out[i] = data[i * 4 + 3];
        }
        break;
    case kCCTexture2DPixelFormat_RGB888:
        if (!hasAlpha) {
            break;
        }
        out = new unsigned char[count * 3];
        for (std::size_t i = 0; i < count; ++i) {
            // Drops the fourth byte of each texel, leaving 3-byte RGB.
            std::memcpy(out + i * 3, data + i * 4, 3);
        }
        break;
    default:
        break;
    }
    return out;
}

bool CCTexture2D::initPremultipliedATextureWithImage(CCImage* image, unsigned int width, unsigned int height)
{
    const unsigned int imageWidth = image->getWidth();
    const unsigned int imageHeight = image->getHeight();
    const bool hasAlpha = image->hasAlpha();
    const std::size_t pixelBytes = hasAlpha ? 4 : 3;

    CCTexture2DPixelFormat format;
    if (hasAlpha) {
        // Every image with alpha goes up in the shared default format. An image without alpha
        // takes RGB888 when it has 8-bit components and RGB565 below that.
        format = s_eDefaultAlphaPixelFormat;
    } else {
        format = image->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888 : kCCTexture2DPixelFormat_RGB565;
    }

    // A texel size other than the image's gets the image rows at their place, padded with
    // zeros, rather than rows read past the image's buffer at the wrong stride.
    const unsigned char* source = image->getData();
    unsigned char* placed = nullptr;
    if ((width != imageWidth || height != imageHeight) && source != nullptr) {
        const std::size_t stride = static_cast<std::size_t>(width) * pixelBytes;
        placed = new unsigned char[stride * height]();
        // Example: a 30x20 image placed in 32x32 copies 20 rows of 30 texels; the last 2 texels of
        // each row and the last 12 rows stay zero.
        const unsigned int rows = height < imageHeight ? height : imageHeight;
        const std::size_t rowBytes = static_cast<std::size_t>(width < imageWidth ? width : imageWidth) * pixelBytes;
        for (unsigned int y = 0; y < rows; ++y) {
            std::memcpy(placed + y * stride, source + static_cast<std::size_t>(y) * imageWidth * pixelBytes, rowBytes);
        }
        source = placed;
    }

    // A null image buffer skips conversion, and initWithData then receives null.
    unsigned char* converted =
        source != nullptr ? convertImagePixels(source, width, height, hasAlpha, format) : nullptr;
    initWithData(converted != nullptr ? converted : source, format, width, height,
                 CCSize(static_cast<float>(imageWidth), static_cast<float>(imageHeight)));
    // Both buffers can be freed right after the upload, because glTexImage2D has already copied
    // the pixels.
    delete[] converted;
    delete[] placed;

    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    // Decoders give every image four channels; one whose alpha is full throughout (a JPEG, a PNG
    // without alpha) is opaque in any format it goes up in. Padding texels are transparent.
    if (!m_bOpaque && hasAlpha && image->getData() != nullptr && width == imageWidth && height == imageHeight) {
        const unsigned char* pixels = image->getData();
        const std::size_t count = static_cast<std::size_t>(imageWidth) * imageHeight;
        bool full = true;
        // Stops at the first alpha below 255.
        for (std::size_t i = 0; i < count && full; ++i) {
            full = pixels[i * 4 + 3] == 255;
        }
        m_bOpaque = full;
    }
    return true;
}

bool CCTexture2D::initWithPVRFile(const char* path)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    if (!pvr->initWithContentsOfFile(path)) {
        return false;
    }
    pvr->setRetainName(true);
    // The file's GL name replaces this texture's, and any name held before is deleted first so it
    // is not lost.
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
    }
    m_uName = pvr->getName();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    // The premultiplied state comes from the shared setting, not from the file.
    m_bHasPremultipliedAlpha = s_bPVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // More than one level selects the mipmap minification filters in setAliasTexParameters and
    // setAntiAliasTexParameters.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    // A texture made again from a file may have held an opaque image before.
    m_bOpaque = false;
    pvr->release();
    return true;
}

bool CCTexture2D::initWithETCFile(const char* path)
{
    CCTextureETC* etc = new CCTextureETC();
    const bool ok = etc->initWithFile(path);
    if (ok) {
        m_uName = etc->getName();
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
        m_uPixelsWide = etc->getWidth();
        m_uPixelsHigh = etc->getHeight();
        m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        m_bHasPremultipliedAlpha = true;
        m_bOpaque = false;
    }
    etc->release();
    return ok;
}

CCSize CCTexture2D::getContentSize()
{
    // Example: a texture 200 pixels wide at scale 2 is 100 points wide.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void CCTexture2D::setShaderProgram(CCGLProgram* program)
{
    // Retaining before releasing means that setting the same program again does not free it in
    // between.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

void CCTexture2D::setAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    // A mipmapped texture needs a mipmap minification filter; nearest-mipmap-nearest picks the
    // nearest level and then the nearest texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    // Affects only textures made after the call; existing textures keep the format they were
    // uploaded in.
    s_eDefaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return s_eDefaultAlphaPixelFormat;
}

void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_bPVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool CCTexture2D::PVRImagesHavePremultipliedAlphaSetting()
{
    return s_bPVRHaveAlphaPremultiplied;
}

} // namespace engine
