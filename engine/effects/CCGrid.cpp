/*
 * Redirects a node's drawing into a texture and then draws that texture. beforeDraw saves the
 * director's projection, switches to a pixel-sized 2D projection and starts the grabber. afterDraw
 * ends the grabber, restores the saved projection, reapplies the node's camera and binds the
 * texture for blit. The two calls must be paired, since afterDraw restores what the last
 * beforeDraw saved.
 */
#include "effects/CCGrid.h"

#include "CCCamera.h"
#include "base_nodes/CCNode.h"
#include "ccMacros.h"
#include "effects/CCGrabber.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

namespace engine {

CCGridBase::CCGridBase()
    : m_bActive(false), m_pTexture(nullptr), m_pGrabber(nullptr), m_directorProjection(kCCDirectorProjectionDefault)
{}

CCGridBase::~CCGridBase()
{
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

bool CCGridBase::initWithTexture(CCTexture2D* pTexture)
{
    if (pTexture == nullptr) {
        return false;
    }
    auto* grabber = new CCGrabber();
    // On failure the grid keeps its previous texture and grabber.
    if (!grabber->grab(pTexture)) {
        grabber->release();
        return false;
    }
    // Retained before the old one is released, so passing the current texture cannot free it.
    pTexture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    CC_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = grabber;
    return true;
}

void CCGridBase::set2DProjection()
{
    CCDirector* director = CCDirector::sharedDirector();
    const CCSize size = director->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 orthoMatrix;
    // Maps pixels 0..width to −1..1; at width 960, x = 480 lands at 0.
    kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccSetProjectionMatrixDirty();
}

void CCGridBase::beforeDraw()
{
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    set2DProjection();
    if (m_pGrabber != nullptr) {
        m_pGrabber->beforeRender(m_pTexture);
    }
}

void CCGridBase::afterDraw(CCNode* pTarget)
{
    if (m_pGrabber != nullptr) {
        m_pGrabber->afterRender(m_pTexture);
    }
    CCDirector::sharedDirector()->setProjection(m_directorProjection);

    CCCamera* camera = pTarget != nullptr ? pTarget->getCamera() : nullptr;
    if (camera != nullptr && camera->isDirty()) {
        // The camera is applied about the anchor point by translating there and back.
        const CCPoint offset = pTarget->getAnchorPointInPoints();
        kmGLTranslatef(offset.x, offset.y, 0);
        camera->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }
    ccGLBindTexture2D(m_pTexture != nullptr ? m_pTexture->getName() : 0);
    blit();
}

} // namespace engine
