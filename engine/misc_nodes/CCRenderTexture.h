#ifndef ENGINE_MISC_NODES_CCRENDERTEXTURE_H
#define ENGINE_MISC_NODES_CCRENDERTEXTURE_H

#include "base_nodes/CCNode.h"
#include "textures/CCTexture2D.h"

namespace engine {

class CCSprite;

// An off-screen frame buffer drawing into a texture, shown through a sprite child. Between
// begin() and end() everything visited lands in the texture. begin/end must pair and not nest.
class CCRenderTexture : public CCNode {
public:
    CCRenderTexture();
    ~CCRenderTexture() override;

    // RGBA8888 without depth or stencil; null when the frame buffer cannot be made.
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, unsigned int uDepthStencilFormat);

    // Size in points. uDepthStencilFormat is a render-buffer format (GL_DEPTH24_STENCIL8_OES
    // attaches depth and stencil) or 0. False, with everything made freed, when the GL reports
    // the frame buffer incomplete.
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, unsigned int uDepthStencilFormat);

    void begin();
    // Rebinds the frame buffer bound at begin, the director's viewport, and pops both stacks.
    void end();

    // Draws the sprite (and, with auto draw, the other children into the texture). Children
    // other than the sprite are not drawn to the screen.
    void visit() override;
    void draw() override;

    CCSprite* getSprite() const { return m_pSprite; }
    void setSprite(CCSprite* sprite);

    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ccColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ccColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(int fClearStencil) { m_nClearStencil = fClearStencil; }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    unsigned int getFBO() const { return m_uFBO; }
    unsigned int getDepthRenderBuffer() const { return m_uDepthRenderBufffer; }
    CCTexture2D* getTexture() const { return m_pTexture; }

protected:
    void releaseGLObjects();

    CCSprite* m_pSprite;
    unsigned int m_uFBO;
    unsigned int m_uDepthRenderBufffer;
    int m_nOldFBO;
    CCTexture2D* m_pTexture;
    CCTexture2D* m_pTextureCopy;
    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uClearFlags;
    ccColor4F m_sClearColor;
    float m_fClearDepth;
    int m_nClearStencil;
    bool m_bAutoDraw;
};

} // namespace engine

#endif
