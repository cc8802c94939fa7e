#ifndef ENGINE_TEXTURES_CCTEXTUREPVR_H
#define ENGINE_TEXTURES_CCTEXTUREPVR_H

#include "cocoa/CCObject.h"
#include "textures/CCTexture2D.h"

#include <cstdint>

namespace engine {

// One row of the format table: how a PVR pixel format uploads.
struct ccPVRTexturePixelFormatInfo {
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
    unsigned int bpp;
    bool compressed;
    bool alpha;
    CCTexture2DPixelFormat ccPixelFormat;
};

// One level: a view into the loaded file data.
struct ccPVRMipmap {
    unsigned char* address;
    unsigned int len;
};

enum {
    CC_PVRMIPMAP_MAX = 16,
};

// What the GL offers the loader; taken from CCConfiguration unless set.
struct ccPVRCapabilities {
    bool npot;
    bool pvrtc;
    bool bgra8888;
};

// Reads a PowerVR container (version 2 or 3, plain, ".ccz" or ".gz") and uploads its levels.
// Lives only while a texture is made; the level table points into data freed after the load.
class CCTexturePVR : public CCObject {
public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    // On false the loader has released itself: the caller must not touch it again.
    bool initWithContentsOfFile(const char* path);

    // The file's bytes, inflated by its lower-cased name (".ccz", ".gz", else plain). Null on
    // any failure; the caller frees with delete[].
    static unsigned char* readFileData(const char* path, unsigned long* length);

    // Fill the level table from a whole file; false on a bad or unsupported header.
    bool unpackPVRv2Data(unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(unsigned char* data, unsigned int len);
    // Uploads the levels; true without a GL texture when there are none.
    bool createGLTexture();

    void setCapabilities(const ccPVRCapabilities& capabilities) { m_tCapabilities = capabilities; }

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    const ccPVRMipmap& getMipmap(unsigned int index) const { return m_asMipmaps[index]; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    const ccPVRTexturePixelFormatInfo* getFormatInfo() const { return m_pPixelFormatInfo; }
    bool hasAlpha() const { return m_pPixelFormatInfo != nullptr && m_pPixelFormatInfo->alpha; }
    bool isRetainName() const { return m_bRetainName; }
    // Set by the texture that takes the GL name over.
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

    // The 13 rows of the format table.
    static const ccPVRTexturePixelFormatInfo* formatInfoTable();
    // Level size in bytes of a format at w × h: blocks raised to at least 2 on each side. Does
    // not wrap; false for BGRA8888 without the GL's support.
    static bool levelSize(const ccPVRTexturePixelFormatInfo* info, unsigned int width, unsigned int height,
                          bool bgraSupported, std::uint64_t* size);

private:
    void resetLevels();
    bool recordLevels(unsigned char* data, std::uint64_t dataLength, std::uint64_t firstOffset, unsigned int levels,
                      bool countFromData);

    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    unsigned int m_uName;
    bool m_bRetainName;
    CCTexture2DPixelFormat m_eFormat;
    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
    ccPVRCapabilities m_tCapabilities;

    CCTexturePVR(const CCTexturePVR&) = delete;
    CCTexturePVR& operator=(const CCTexturePVR&) = delete;
};

// ETC (".pkm") files: this platform has no ETC decoder, so every file is refused.
class CCTextureETC : public CCObject {
public:
    CCTextureETC();

    bool initWithFile(const char* path);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    unsigned int m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

} // namespace engine

#endif
