#include "platform/linux/CCEGLView.h"

#include "CCDirector.h"

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/EGLHeadlessContext.h"
#include "platform/CCCommon.h"

namespace engine {

namespace {
CCEGLView* s_pEglView = nullptr;
} // namespace

CCEGLView::CCEGLView() : m_surface(EGL_NO_SURFACE), m_width(0), m_height(0)
{
    if (createSurface(kDefaultWidth, kDefaultHeight)) {
        CCEGLViewProtocol::setFrameSize(static_cast<float>(m_width), static_cast<float>(m_height));
    }
}

CCEGLView::~CCEGLView()
{
    if (m_surface != EGL_NO_SURFACE) {
        if (EGLHeadlessContext* context = EGLHeadlessContext::shared()) {
            context->destroySurface(m_surface);
        }
    }
    if (s_pEglView == this) {
        s_pEglView = nullptr;
    }
}

CCEGLView* CCEGLView::sharedOpenGLView()
{
    if (s_pEglView == nullptr) {
        s_pEglView = new CCEGLView();
    }
    return s_pEglView;
}

void CCEGLView::purgeSharedOpenGLView()
{
    if (s_pEglView == nullptr) {
        return;
    }
    if (CCDirector::hasSharedDirector() && CCDirector::sharedDirector()->getOpenGLView() == s_pEglView) {
        CCDirector::sharedDirector()->setOpenGLView(nullptr);
        return;
    }
    delete s_pEglView;
}

bool CCEGLView::createSurface(int width, int height)
{
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context == nullptr) {
        CCLog("headless GL: %s", EGLHeadlessContext::lastError().c_str());
        return false;
    }
    EGLSurface surface = context->createPbuffer(width, height);
    if (surface == EGL_NO_SURFACE) {
        CCLog("headless GL: cannot make a %dx%d pbuffer", width, height);
        return false;
    }
    if (m_surface != EGL_NO_SURFACE) {
        context->destroySurface(m_surface);
    }
    m_surface = surface;
    m_width = width;
    m_height = height;
    return context->makeCurrent(m_surface);
}

bool CCEGLView::makeCurrent()
{
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context == nullptr || m_surface == EGL_NO_SURFACE) {
        return false;
    }
    return context->currentSurface() == m_surface || context->makeCurrent(m_surface);
}

bool CCEGLView::isOpenGLReady()
{
    return m_surface != EGL_NO_SURFACE;
}

void CCEGLView::end()
{
    CCDirectorCaller::destroy();
}

void CCEGLView::swapBuffers()
{
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context != nullptr && m_surface != EGL_NO_SURFACE) {
        eglSwapBuffers(context->display(), m_surface);
    }
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    m_bIMEKeyboardOpen = bOpen;
}

void CCEGLView::setFrameSize(float width, float height)
{
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w <= 0 || h <= 0) {
        return;
    }
    if ((w != m_width || h != m_height || m_surface == EGL_NO_SURFACE) && !createSurface(w, h)) {
        return;
    }
    CCEGLViewProtocol::setFrameSize(width, height);
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor)
{
    CCAssert(m_eResolutionPolicy == kResolutionUnKnown, "m_eResolutionPolicy == kResolutionUnKnown");
    m_fPointScaleX = contentScaleFactor;
    m_fPointScaleY = contentScaleFactor;
    return true;
}

} // namespace engine
