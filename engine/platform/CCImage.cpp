#include "platform/CCImage.h"

#include "platform/CCFileUtils.h"

#include <cstring>
#include <string>

namespace engine {

CCImage::CCImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false), m_bPreMulti(false)
{}

CCImage::~CCImage()
{
    delete[] m_pData;
}

bool CCImage::isAcceptableSize(unsigned long width, unsigned long height)
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    // Both sides fit 16 bits, so the product cannot overflow.
    return width * height <= kMaxPixels;
}

void CCImage::adoptPixels(unsigned char* pixels, unsigned width, unsigned height, bool premultiplied)
{
    delete[] m_pData;
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType)
{
    if (strPath == nullptr) {
        return false;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    std::string fullPath = fileUtils->fullPathForFilename(strPath);
    unsigned long size = 0;
    unsigned char* buffer = fileUtils->getFileData(fullPath.c_str(), "rb", &size);
    bool ok = false;
    // Larger files than an int can describe are far past any image we accept.
    if (buffer != nullptr && size > 0 && size <= 0x7fffffffUL) {
        ok = initWithImageData(buffer, static_cast<int>(size), imageType, 0, 0, 8);
    }
    delete[] buffer;
    return ok;
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent)
{
    if (pData == nullptr || nDataLen <= 0) {
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(pData);
    const std::size_t length = static_cast<std::size_t>(nDataLen);
    switch (eFmt) {
    case kImageFormatWebp:
        return initWithWebpData(bytes, length);
    case kImageFormatRawData:
        return initWithRawData(bytes, length, nWidth, nHeight, nBitsPerComponent);
    default:
        // The name's kind is only a hint: the platform decoder looks at the content.
        return initWithPlatformData(bytes, length);
    }
}

bool CCImage::initWithRawData(const unsigned char* data, std::size_t length, int width, int height,
                              int bitsPerComponent)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (!isAcceptableSize(static_cast<unsigned long>(width), static_cast<unsigned long>(height))) {
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    // The caller's length is the only bound on what may be read.
    if (length < bytes) {
        return false;
    }
    unsigned char* pixels = new unsigned char[bytes];
    std::memcpy(pixels, data, bytes);
    delete[] m_pData;
    m_pData = pixels;
    m_nBitsPerComponent = bitsPerComponent;
    m_nHeight = static_cast<unsigned short>(height);
    m_nWidth = static_cast<unsigned short>(width);
    m_bHasAlpha = true;
    // Raw pixels are taken as they are: nothing of an earlier decode describes them.
    m_bPreMulti = false;
    return true;
}

} // namespace engine
