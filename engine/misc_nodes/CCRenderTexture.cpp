/*
 * Renders into a texture through a GL frame buffer and shows the result with a sprite. Creation
 * builds the texture, the frame buffer and an optional depth or stencil buffer, checks that the
 * frame buffer is complete and restores the earlier bindings. begin and end must be called in
 * pairs: begin pushes both matrices and binds the frame buffer, and end restores the earlier frame
 * buffer, viewport and matrices. Any drawing between them lands in the texture. With auto draw on,
 * draw wraps begin and end around an optional clear and a visit of every child except the sprite.
 */
#include "misc_nodes/CCRenderTexture.h"

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "ccMacros.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUtils.h"

#include <cstdlib>

namespace engine {

CCRenderTexture::CCRenderTexture()
    : m_pSprite(nullptr), m_uFBO(0), m_uDepthRenderBufffer(0), m_nOldFBO(0), m_pTexture(nullptr),
      m_pTextureCopy(nullptr), m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888), m_uClearFlags(0),
      m_sClearColor(ccc4f(0, 0, 0, 0)), m_fClearDepth(0.0f), m_nClearStencil(0), m_bAutoDraw(false)
{}

// The main texture is not released here; init already released the reference it made with new.
CCRenderTexture::~CCRenderTexture()
{
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTextureCopy);
    releaseGLObjects();
}

// A zero id means there is no object, so a second call deletes nothing.
void CCRenderTexture::releaseGLObjects()
{
    if (m_uFBO != 0) {
        glDeleteFramebuffers(1, &m_uFBO);
        m_uFBO = 0;
    }
    if (m_uDepthRenderBufffer != 0) {
        glDeleteRenderbuffers(1, &m_uDepthRenderBufffer);
        m_uDepthRenderBufffer = 0;
    }
}

CCRenderTexture* CCRenderTexture::create(int w, int h)
{
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return create(w, h, eFormat, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat, unsigned int uDepthStencilFormat)
{
    auto* pRet = new CCRenderTexture();
    if (pRet->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return initWithWidthAndHeight(w, h, eFormat, 0);
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat,
                                             unsigned int uDepthStencilFormat)
{
    // Sizes arrive in points and become pixels. Example: 100 x 60 at a scale factor of 2 gives 200
    // x 120.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float fw = static_cast<float>(w) * scale;
    const float fh = static_cast<float>(h) * scale;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Sizes the GL cannot hold would only overflow the zero buffer below.
    if (!(fw >= 0.0f && fh >= 0.0f && fw <= static_cast<float>(maxSize) && fh <= static_cast<float>(maxSize))) {
        CCLog("render texture: size %d x %d out of range", w, h);
        return false;
    }
    w = static_cast<int>(fw);
    h = static_cast<int>(fh);

    // The current frame buffer is saved so it can be bound again when setup is done.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    unsigned int powW = static_cast<unsigned int>(w);
    unsigned int powH = static_cast<unsigned int>(h);
    // Without non-power-of-two support the storage rounds up: 200 x 120 becomes 256 x 128, while
    // the content size stays 200 x 120.
    if (!CCConfiguration::sharedConfiguration()->supportsNPOT()) {
        powW = static_cast<unsigned int>(ccNextPOT(powW));
        powH = static_cast<unsigned int>(ccNextPOT(powH));
    }
    // A zeroed buffer of four bytes per pixel starts the texture cleared; 256 x 128 needs 131072
    // bytes. A null result is accepted only for a zero-sized texture.
    void* data = std::calloc(static_cast<size_t>(powW) * powH, 4);
    if (data == nullptr && powW != 0 && powH != 0) {
        return false;
    }
    m_ePixelFormat = eFormat;
    const CCSize pixelSize(static_cast<float>(w), static_cast<float>(h));

    m_pTexture = new CCTexture2D();
    m_pTexture->initWithData(data, m_ePixelFormat, powW, powH, pixelSize);

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    // When the configuration reports this extension, a second texture of the same size is made,
    // and begin clears it on each call.
    if (CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        m_pTextureCopy = new CCTexture2D();
        m_pTextureCopy->initWithData(data, m_ePixelFormat, powW, powH, pixelSize);
    }
    std::free(data);

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);

    // A non-zero format adds one render buffer as the depth attachment. The same buffer is also
    // attached as stencil when the format is the combined depth-stencil one.
    if (uDepthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBufffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBufffer);
        glRenderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(powW),
                              static_cast<GLsizei>(powH));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBufffer);
        if (uDepthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBufffer);
        }
    }

    // A frame buffer the GL cannot draw into (zero size, a format it cannot render) would take
    // every draw silently: refuse it.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("render texture: frame buffer incomplete (0x%x) for %d x %d", status, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
        releaseGLObjects();
        CC_SAFE_RELEASE_NULL(m_pTexture);
        CC_SAFE_RELEASE_NULL(m_pTextureCopy);
        return false;
    }

    m_pTexture->setAliasTexParameters();

    setSprite(CCSprite::createWithTexture(m_pTexture));
    // Balances the new above. The sprite is then flipped vertically and blended as premultiplied
    // alpha.
    m_pTexture->release();
    m_pSprite->setScaleY(-1);
    m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));

    m_bAutoDraw = false;
    // The sprite is also a child, which is why draw skips it when visiting children.
    addChild(m_pSprite);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite)
{
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
}

// Both matrices are pushed here and popped only in end, so each begin needs its end.
void CCRenderTexture::begin()
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CCDirector* director = CCDirector::sharedDirector();
    // Resets the projection to the director's current mode before the viewport is narrowed to the
    // texture's pixel size.
    director->setProjection(director->getProjection());

    const CCSize texSize = m_pTexture->getContentSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    // Maps the window onto the texture.
    const CCSize size = director->getWinSizeInPixels();
    // The ratios make up for the viewport having the texture's size rather than the window's. For
    // example, a window 960 pixels wide and a texture 480 pixels wide give a ratio of 2, and the
    // added projection scales by it.
    const float widthRatio = size.width / texSize.width;
    const float heightRatio = size.height / texSize.height;
    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    // Saved again on each begin, so end returns to whatever frame buffer was bound when drawing
    // started.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // Attaches the copy just long enough to clear its colour and depth, then puts the main texture
    // back.
    if (m_pTextureCopy != nullptr) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

// Undoes begin in reverse order: the old frame buffer, the director's viewport, then both
// matrices.
void CCRenderTexture::end()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    CCDirector::sharedDirector()->setViewport();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

// Draws only the sprite, which shows the texture, and then draw. Other children reach the screen
// only inside the texture, when auto draw is on. An active grid is retained from its before-draw
// to its after-draw.
void CCRenderTexture::visit()
{
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();
    CCGridBase* grid = m_pGrid != nullptr && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid != nullptr) {
        grid->retain();
        grid->beforeDraw();
        transformAncestors();
    }
    transform();
    if (m_pSprite != nullptr) {
        m_pSprite->visit();
    }
    draw();
    if (grid != nullptr) {
        grid->afterDraw(this);
        grid->release();
    }
    kmGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void CCRenderTexture::draw()
{
    // Off by default; the texture then keeps only what explicit begin and end calls drew.
    if (!m_bAutoDraw) {
        return;
    }
    begin();

    // Each requested buffer is cleared with this node's own clear value. The GL's previous clear
    // value is read first and put back afterwards, so later clears elsewhere still use it.
    if (m_uClearFlags != 0) {
        GLfloat oldClearColor[4] = {0, 0, 0, 0};
        GLfloat oldDepthClearValue = 0;
        GLint oldStencilClearValue = 0;
        if ((m_uClearFlags & GL_COLOR_BUFFER_BIT) != 0) {
            glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
            glClearColor(m_sClearColor.r, m_sClearColor.g, m_sClearColor.b, m_sClearColor.a);
        }
        if ((m_uClearFlags & GL_DEPTH_BUFFER_BIT) != 0) {
            glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
            glClearDepthf(m_fClearDepth);
        }
        if ((m_uClearFlags & GL_STENCIL_BUFFER_BIT) != 0) {
            glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
            glClearStencil(m_nClearStencil);
        }
        glClear(m_uClearFlags);
        if ((m_uClearFlags & GL_COLOR_BUFFER_BIT) != 0) {
            glClearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2], oldClearColor[3]);
        }
        if ((m_uClearFlags & GL_DEPTH_BUFFER_BIT) != 0) {
            glClearDepthf(oldDepthClearValue);
        }
        if ((m_uClearFlags & GL_STENCIL_BUFFER_BIT) != 0) {
            glClearStencil(oldStencilClearValue);
        }
    }

    // Children are sorted and drawn into the texture. The sprite is left out, since it shows this
    // very texture.
    sortAllChildren();
    if (m_pChildren != nullptr) {
        ccArray* arrayData = m_pChildren->data;
        for (unsigned int i = 0; i < arrayData->num; ++i) {
            auto* child = static_cast<CCNode*>(arrayData->arr[i]);
            if (child != nullptr && child != m_pSprite) {
                child->visit();
            }
        }
    }
    end();
}

} // namespace engine
