/*
 * Reads a PVR texture file with a version 2 or version 3 header, optionally wrapped in .ccz or
 * .gz, and uploads its levels to a GL texture. initWithContentsOfFile loads the bytes and tries
 * the version 2 header, then version 3. Each unpack clears the level table, maps the file's format
 * to a row of kFormatInfo and calls recordLevels, which walks the data, sizing each level with
 * levelSize and halving the dimensions. createGLTexture checks that each uncompressed level has
 * enough bytes, then uploads them all. The level addresses point into the file buffer, so the
 * upload has to happen before that buffer is freed.
 */
#include "textures/CCTexturePVR.h"

#include "CCConfiguration.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "support/zip_support/ZipUtils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

namespace engine {

namespace {

// Neither header is read from fewer bytes than this; version 2 levels start right after it, and
// version 3 metadata is measured from it.
constexpr unsigned int kHeaderLength = 52;
// Compared with the first header word, read little-endian, to recognise a version 3 file.
constexpr std::uint32_t kPVR3Version = 0x03525650;

// Row order matters: kUncompressedCodes relies on the first nine rows being uncompressed, and
// levelSize identifies the BGRA layout by the address of row 0.
const ccPVRTexturePixelFormatInfo kFormatInfo[13] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 2, true, false, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, true, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 4, true, false, kCCTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, true, kCCTexture2DPixelFormat_PVRTC4},
};

// Both kV2Formats and kV3Formats list their uncompressed entries first, so searching only this
// many entries excludes PVRTC when the device lacks it.
constexpr unsigned int kUncompressedCodes = 9;

// Version 2 format codes in search order; the compressed ones come last.
const struct {
    std::uint32_t code;
    unsigned int row;
} kV2Formats[] = {
    {0x1A, 0}, {0x12, 1}, {0x10, 2}, {0x11, 3},  {0x13, 4},  {0x15, 5},
    {0x1B, 6}, {0x16, 7}, {0x17, 8}, {0x18, 10}, {0x19, 12},
};

// Version 3 formats as their eight bytes in file order: channel letters, then channel bits.
const struct {
    unsigned char bytes[8];
    unsigned int row;
} kV3Formats[] = {
    {{'b', 'g', 'r', 'a', 8, 8, 8, 8}, 0}, {{'r', 'g', 'b', 'a', 8, 8, 8, 8}, 1}, {{'r', 'g', 'b', 'a', 4, 4, 4, 4}, 2},
    {{'r', 'g', 'b', 'a', 5, 5, 5, 1}, 3}, {{'r', 'g', 'b', 0, 5, 6, 5, 0}, 4},   {{'r', 'g', 'b', 0, 8, 8, 8, 0}, 5},
    {{'a', 0, 0, 0, 8, 0, 0, 0}, 6},       {{'l', 0, 0, 0, 8, 0, 0, 0}, 7},       {{'l', 'a', 0, 0, 8, 8, 0, 0}, 8},
    {{0, 0, 0, 0, 0, 0, 0, 0}, 9},         {{1, 0, 0, 0, 0, 0, 0, 0}, 10},        {{2, 0, 0, 0, 0, 0, 0, 0}, 11},
    {{3, 0, 0, 0, 0, 0, 0, 0}, 12},
};

// Little-endian: bytes 01 02 03 04 at the offset give 0x04030201. The caller must have at least
// four bytes from offset.
std::uint32_t readWord(const unsigned char* data, unsigned int offset)
{
    return static_cast<std::uint32_t>(data[offset]) | (static_cast<std::uint32_t>(data[offset + 1]) << 8u) |
           (static_cast<std::uint32_t>(data[offset + 2]) << 16u) |
           (static_cast<std::uint32_t>(data[offset + 3]) << 24u);
}

// Zero is excluded; 64 & 63 is 0, so 64 passes, while 48 & 47 is 32, so 48 fails.
bool isPowerOfTwo(unsigned int value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The next mip dimension, never below 1: 5 gives 2 and 1 gives 1.
unsigned int half(unsigned int value)
{
    return std::max(value / 2, 1u);
}

} // namespace

CCTexturePVR::CCTexturePVR()
    : m_asMipmaps(), m_uNumberOfMipmaps(0), m_uWidth(0), m_uHeight(0), m_uName(0), m_bRetainName(false),
      m_eFormat(kCCTexture2DPixelFormat_Default), m_pPixelFormatInfo(nullptr), m_tCapabilities()
{
    // Capabilities are read once here, so later configuration changes do not affect this object.
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    m_tCapabilities = {conf->supportsNPOT(), conf->supportsPVRTC(), conf->supportsBGRA8888()};
}

CCTexturePVR::~CCTexturePVR()
{
    if (m_uName != 0 && !m_bRetainName) {
        ccGLDeleteTexture(m_uName);
    }
}

const ccPVRTexturePixelFormatInfo* CCTexturePVR::formatInfoTable()
{
    return kFormatInfo;
}

bool CCTexturePVR::levelSize(const ccPVRTexturePixelFormatInfo* info, unsigned int width, unsigned int height,
                             bool bgraSupported, std::uint64_t* size)
{
    // An uncompressed texel counts as a block of bpp / 8 bytes; PVRTC counts 8x4 or 4x4 blocks.
    // For example, a 256x256 PVRTC4 level is 64x64 blocks of 16 * 4 / 8 = 8 bytes, which is 32768
    // bytes.
    std::uint64_t blockSize = 1;
    std::uint64_t widthBlocks = width;
    std::uint64_t heightBlocks = height;
    if (info->ccPixelFormat == kCCTexture2DPixelFormat_PVRTC2) {
        blockSize = 32;
        widthBlocks = width / 8;
        heightBlocks = height / 4;
    } else if (info->ccPixelFormat == kCCTexture2DPixelFormat_PVRTC4) {
        blockSize = 16;
        widthBlocks = width / 4;
        heightBlocks = height / 4;
    } else if (info == &kFormatInfo[0] && !bgraSupported) {
        return false;
    }
    // At least two blocks each way: a 4x4 PVRTC4 level counts as 2x2 blocks, or 32 bytes, and a
    // 1x1 RGBA8888 level as 4 texels, or 16 bytes.
    widthBlocks = std::max<std::uint64_t>(widthBlocks, 2);
    heightBlocks = std::max<std::uint64_t>(heightBlocks, 2);
    // Both are below 2^32, so their product fits; the byte count saturates instead of wrapping.
    const std::uint64_t blocks = widthBlocks * heightBlocks;
    // This is never zero, since the smallest is 1 byte for the 8-bit formats, so the division
    // below is defined.
    const std::uint64_t blockBytes = blockSize * info->bpp / 8;
    *size = blocks > std::numeric_limits<std::uint64_t>::max() / blockBytes ? std::numeric_limits<std::uint64_t>::max()
                                                                            : blocks * blockBytes;
    return true;
}

void CCTexturePVR::resetLevels()
{
    // Clears every slot, so a rejected parse leaves no stale address behind.
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    m_uNumberOfMipmaps = 0;
}

bool CCTexturePVR::recordLevels(unsigned char* data, std::uint64_t dataLength, std::uint64_t firstOffset,
                                unsigned int levels, bool countFromData)
{
    std::uint64_t offset = firstOffset;
    unsigned int width = m_uWidth;
    unsigned int height = m_uHeight;
    // Version 2 gives no level count, so the walk runs until the data is used up; version 3 gives
    // a count and stops there.
    while (countFromData ? offset < dataLength : m_uNumberOfMipmaps < levels) {
        // Checked before writing, so m_asMipmaps never overflows; the partly filled table is
        // cleared.
        if (m_uNumberOfMipmaps == CC_PVRMIPMAP_MAX) {
            CCLog("PVR: more than %d levels; refused", CC_PVRMIPMAP_MAX);
            resetLevels();
            return false;
        }
        std::uint64_t size = 0;
        if (!levelSize(m_pPixelFormatInfo, width, height, m_tCapabilities.bgra8888, &size)) {
            resetLevels();
            return false;
        }
        // offset never passes dataLength, so the subtraction does not wrap. The last level takes
        // whatever remains, and version 3 levels past the data get length 0.
        const std::uint64_t length = std::min(size, dataLength - offset);
        // The cast holds because both callers keep dataLength within an unsigned int file length.
        m_asMipmaps[m_uNumberOfMipmaps] = {data + offset, static_cast<unsigned int>(length)};
        ++m_uNumberOfMipmaps;
        offset += length;
        width = half(width);
        height = half(height);
    }
    return true;
}

bool CCTexturePVR::unpackPVRv2Data(unsigned char* data, unsigned int len)
{
    resetLevels();
    // The tag sits at byte 44; the fields below are read from fixed offsets in the 52-byte header.
    if (data == nullptr || len < kHeaderLength || std::memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    const unsigned int height = readWord(data, 4);
    const unsigned int width = readWord(data, 8);
    // Only the low byte selects the format, and higher bits are ignored.
    const std::uint32_t formatCode = readWord(data, 16) & 0xFFu;
    const std::uint64_t dataLength = readWord(data, 20);
    // Without NPOT support both sides must be powers of two: 256x128 passes, while 100x64 does
    // not.
    if (!m_tCapabilities.npot && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        return false;
    }
    const unsigned int searched =
        m_tCapabilities.pvrtc ? sizeof(kV2Formats) / sizeof(kV2Formats[0]) : kUncompressedCodes;
    const ccPVRTexturePixelFormatInfo* info = nullptr;
    for (unsigned int i = 0; i < searched; ++i) {
        if (kV2Formats[i].code == formatCode) {
            info = &kFormatInfo[kV2Formats[i].row];
            break;
        }
    }
    if (info == nullptr) {
        return false;
    }
    // len is at least kHeaderLength here, so the subtraction cannot wrap; this check keeps every
    // level inside the buffer.
    if (dataLength > len - kHeaderLength) {
        CCLog("PVR: data length %llu passes the %u bytes after the header; refused",
              static_cast<unsigned long long>(dataLength), len - kHeaderLength);
        return false;
    }
    m_pPixelFormatInfo = info;
    m_eFormat = info->ccPixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    // The end passed is the header plus the declared length, so bytes after it are never taken as
    // levels.
    return recordLevels(data, kHeaderLength + dataLength, kHeaderLength, 0, true);
}

bool CCTexturePVR::unpackPVRv3Data(unsigned char* data, unsigned int len)
{
    resetLevels();
    if (data == nullptr || len < kHeaderLength || readWord(data, 0) != kPVR3Version) {
        return false;
    }
    const unsigned int searched =
        m_tCapabilities.pvrtc ? sizeof(kV3Formats) / sizeof(kV3Formats[0]) : kUncompressedCodes;
    const ccPVRTexturePixelFormatInfo* info = nullptr;
    for (unsigned int i = 0; i < searched; ++i) {
        // The eight format bytes at offset 8 are compared with each entry; compressed entries use
        // only their first byte, followed by zeros.
        if (std::memcmp(kV3Formats[i].bytes, data + 8, 8) == 0) {
            info = &kFormatInfo[kV3Formats[i].row];
            break;
        }
    }
    if (info == nullptr) {
        return false;
    }
    const unsigned int mipmaps = readWord(data, 44);
    // The metadata size at offset 48 is added in 64 bits, so a large value cannot wrap past the
    // length check below.
    const std::uint64_t firstLevel = std::uint64_t{kHeaderLength} + readWord(data, 48);
    if (mipmaps > CC_PVRMIPMAP_MAX) {
        CCLog("PVR: %u levels, more than %d; refused", mipmaps, CC_PVRMIPMAP_MAX);
        return false;
    }
    if (firstLevel > len) {
        CCLog("PVR: metadata ends at byte %llu, past the %u bytes of the file; refused",
              static_cast<unsigned long long>(firstLevel), len);
        return false;
    }
    m_pPixelFormatInfo = info;
    m_eFormat = info->ccPixelFormat;
    m_uHeight = readWord(data, 24);
    m_uWidth = readWord(data, 28);
    return recordLevels(data, len, firstLevel, mipmaps, false);
}

bool CCTexturePVR::createGLTexture()
{
    // With no levels there is nothing to upload, so this reports success; initWithContentsOfFile
    // refuses that case before calling.
    if (m_uNumberOfMipmaps == 0) {
        return true;
    }
    const ccPVRTexturePixelFormatInfo* info = m_pPixelFormatInfo;
    if (info->compressed && !m_tCapabilities.pvrtc) {
        return false;
    }
    // GL reads width × height texels of an uncompressed level, whatever the file holds.
    unsigned int width = m_uWidth;
    unsigned int height = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        // 64x32 RGBA4444 needs 64 * 32 * 2 = 4096 bytes; compressed levels skip this test.
        const std::uint64_t needed = std::uint64_t{width} * height * (info->bpp / 8);
        if (!info->compressed && m_asMipmaps[i].len < needed) {
            CCLog("PVR: level %u holds %u bytes, %u x %u needs %llu; refused", i, m_asMipmaps[i].len, width, height,
                  static_cast<unsigned long long>(needed));
            return false;
        }
        width = half(width);
        height = half(height);
    }

    // A previous name is deleted first, so repeated calls do not pile up GL textures.
    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // An alignment of 1 lets rows of 3-byte and 1-byte formats with odd widths be read tightly
    // packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    // Through the state cache, so that it knows which texture is bound.
    ccGLBindTexture2D(m_uName);
    // Mipmap filtering is used only when the file holds more than one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Clears errors queued by earlier GL calls, so the check after each upload sees only that
    // upload's error.
    while (glGetError() != GL_NO_ERROR) {
    }

    width = m_uWidth;
    height = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        const GLint level = static_cast<GLint>(i);
        // Clamped so that a width above GLsizei's range does not become negative in the cast.
        const GLsizei w = static_cast<GLsizei>(std::min<unsigned int>(width, std::numeric_limits<GLsizei>::max()));
        const GLsizei h = static_cast<GLsizei>(std::min<unsigned int>(height, std::numeric_limits<GLsizei>::max()));
        if (info->compressed) {
            // Compressed levels upload their recorded byte count as it is.
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info->internalFormat, w, h, 0,
                                   static_cast<GLsizei>(m_asMipmaps[i].len), m_asMipmaps[i].address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info->internalFormat), w, h, 0, info->format,
                         info->type, m_asMipmaps[i].address);
        }
        const GLenum error = glGetError();
        // The first failing level stops the upload; the name stays in m_uName for the destructor.
        if (error != GL_NO_ERROR) {
            CCLog("PVR: level %u of %u x %u failed to upload (GL error 0x%04X)", i, width, height, error);
            return false;
        }
        width = half(width);
        height = half(height);
    }
    return true;
}

unsigned char* CCTexturePVR::readFileData(const char* path, unsigned long* length)
{
    *length = 0;
    if (path == nullptr) {
        return nullptr;
    }
    std::string lower = path;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    unsigned char* data = nullptr;
    // ".ccz" is tested before ".gz", and either may appear anywhere in the lower-cased path.
    if (lower.find(".ccz") != std::string::npos) {
        const int inflated = ZipUtils::ccInflateCCZFile(path, &data);
        // A negative count means inflation failed; any buffer it left is freed here.
        if (inflated < 0) {
            delete[] data;
            return nullptr;
        }
        *length = static_cast<unsigned long>(inflated);
    } else if (lower.find(".gz") != std::string::npos) {
        const int inflated = ZipUtils::ccInflateGZipFile(path, &data);
        if (inflated < 0) {
            delete[] data;
            return nullptr;
        }
        *length = static_cast<unsigned long>(inflated);
    } else {
        data = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", length);
    }
    // Larger data is refused, so the later cast to unsigned int in initWithContentsOfFile keeps
    // the whole length.
    if (data != nullptr && *length > std::numeric_limits<unsigned int>::max()) {
        delete[] data;
        *length = 0;
        return nullptr;
    }
    return data;
}

bool CCTexturePVR::initWithContentsOfFile(const char* path)
{
    unsigned long length = 0;
    unsigned char* data = readFileData(path, &length);
    if (data == nullptr) {
        // Each failing path calls release() on this object before returning false.
        release();
        return false;
    }
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_uName = 0;
    m_bRetainName = false;
    m_pPixelFormatInfo = nullptr;

    const unsigned int len = static_cast<unsigned int>(length);
    // Version 2 is tried first. Each unpack starts by clearing the level table, so a failed
    // version 2 attempt leaves nothing behind for version 3.
    bool ok = unpackPVRv2Data(data, len) || unpackPVRv3Data(data, len);
    // A file of no levels would pass for a texture that has no GL name.
    if (ok && m_uNumberOfMipmaps == 0) {
        CCLog("PVR: %s holds no level; refused", path);
        ok = false;
    }
    // The upload runs only if parsing succeeded and found at least one level.
    ok = ok && createGLTexture();
    delete[] data;
    // The count stays for the texture; the addresses pointed into the freed data.
    for (ccPVRMipmap& mipmap : m_asMipmaps) {
        mipmap.address = nullptr;
    }
    if (!ok) {
        release();
        return false;
    }
    return true;
}

CCTextureETC::CCTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0) {}

bool CCTextureETC::initWithFile(const char* path)
{
    (void)path;
    return false;
}

} // namespace engine
