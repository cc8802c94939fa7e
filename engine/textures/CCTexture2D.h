#ifndef ENGINE_TEXTURES_CCTEXTURE2D_H
#define ENGINE_TEXTURES_CCTEXTURE2D_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "ccTypes.h"

#include <string>

namespace engine {

class CCImage;
class CCGLProgram;

typedef enum {
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888 = 1,
    kCCTexture2DPixelFormat_RGB565 = 2,
    kCCTexture2DPixelFormat_A8 = 3,
    kCCTexture2DPixelFormat_I8 = 4,
    kCCTexture2DPixelFormat_AI88 = 5,
    kCCTexture2DPixelFormat_RGBA4444 = 6,
    kCCTexture2DPixelFormat_RGB5A1 = 7,
    kCCTexture2DPixelFormat_PVRTC4 = 8,
    kCCTexture2DPixelFormat_PVRTC2 = 9,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

enum CCTextAlignment : int { kCCTextAlignmentLeft = 0, kCCTextAlignmentCenter = 1, kCCTextAlignmentRight = 2 };

enum CCVerticalTextAlignment : int {
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2
};

struct _ccFontShadow {
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    // Handed to the text renderer as its blur and its (ignored) opacity.
    float m_shadowBlur = 0;
    float m_shadowOpacity = 0;
};

struct _ccFontStroke {
    bool m_strokeEnabled = false;
    _ccColor3B m_strokeColor{0, 0, 0};
    float m_strokeSize = 0;
};

// What TrueType labels hand to initWithString. The font size is in pixels.
struct _ccFontDefinition {
    std::string m_fontName;
    int m_fontSize = 0;
    CCTextAlignment m_alignment = kCCTextAlignmentCenter;
    CCVerticalTextAlignment m_vertAlignment = kCCVerticalTextAlignmentTop;
    CCSize m_dimensions;
    _ccColor3B m_fontFillColor{255, 255, 255};
    _ccFontShadow m_shadow;
    _ccFontStroke m_stroke;
};
typedef _ccFontDefinition ccFontDefinition;

// A size in the font definition's integer pixels: truncated; values past the int range saturate,
// NaN gives 0. Sizes may come from downloaded layouts and must not wrap around.
inline int ccFontPixelsFromFloat(float v)
{
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0f) {
        return 2147483647;
    }
    if (v <= -2147483648.0f) {
        return -2147483647 - 1;
    }
    return static_cast<int>(v);
}

// One GL 2D texture and what the engine needs to draw from it.
class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    // Bits per texel of a format: 32 for RGB888 (24 is used for upload rows), all ones above 9.
    static unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

    // Uploads `data` (null: an empty texture of that size) as level 0. Always true.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // False for a null image or one larger than the GL maximum texture size.
    bool initWithImage(CCImage* uiImage);
    bool initPremultipliedATextureWithImage(CCImage* image, unsigned int width, unsigned int height);
    // A PVR container (plain, ".ccz" or ".gz"); premultiplied as PVRImagesHavePremultipliedAlpha says.
    bool initWithPVRFile(const char* path);
    // ETC files are refused on this platform: always false.
    bool initWithETCFile(const char* path);
    // Renders the text through the platform image; false when that fails or the vertical
    // alignment is out of range.
    bool initWithString(const char* text, _ccFontDefinition* textDefinition);

    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual unsigned int getName() { return m_uName; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    // In points: pixels divided by the director's content scale factor.
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CCGLProgram* program);

    const CCSize& getContentSizeInPixels() { return m_tContentSize; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() { return m_bHasMipmaps; }
    // Every texel's alpha is full: a format without alpha, or an image whose alpha is all 255
    // filling the whole texture. Such a texture at full opacity hides what is drawn under it.
    bool isOpaque() const { return m_bOpaque; }

    // The format given to textures made from images with alpha; the director sets it at start-up.
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    // Textures made from PVR files take their premultiplied state from this.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlphaSetting();

    // The GL unpack alignment for rows of that many bytes: 8, 4, 2 or 1.
    static int unpackAlignmentForRowBytes(unsigned int bytesPerRow);
    // The buffer initPremultipliedATextureWithImage uploads for `format`, or null when the
    // image's own data goes up unchanged. Owned by the caller (delete[]).
    static unsigned char* convertImagePixels(const unsigned char* data, unsigned int width, unsigned int height,
                                             bool hasAlpha, CCTexture2DPixelFormat format);

protected:
    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    unsigned int m_uName;
    float m_fMaxS;
    float m_fMaxT;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    bool m_bOpaque = false;
    CCGLProgram* m_pShaderProgram;

private:
    CCTexture2D(const CCTexture2D&) = delete;
    CCTexture2D& operator=(const CCTexture2D&) = delete;
};

} // namespace engine

#endif
