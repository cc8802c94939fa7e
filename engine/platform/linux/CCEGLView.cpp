/*
 * Provides the GL view in two forms: headless, drawing into an EGL pbuffer from the shared
 * headless context, and windowed, backed by an SDL window with a GLES 2 context. A file-static
 * pointer holds the shared view. sharedOpenGLView lazily makes a headless one, and
 * createSharedWindowView replaces it with a window. Window events become touches through
 * m_touches, which calls back into forwardTouches and the protocol's handlers, or text edits on
 * m_keyboard. swapBuffers presents each frame, fencing pbuffer frames so driver work cannot pile
 * up.
 */
#include "platform/linux/CCEGLView.h"

#include "CCDirector.h"

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/EGLHeadlessContext.h"
#include "platform/CCCommon.h"
#include "platform/CCDevice.h"
#include "platform/CCGL.h"
#include "platform/CCPlatformMacros.h"

#include <SDL.h>

#include <chrono>
#include <cstring>

namespace engine {

namespace {
CCEGLView* s_pEglView = nullptr;
} // namespace

// Headless: a default-sized pbuffer; if it cannot be made, the protocol's frame size is left unset
// and isOpenGLReady answers false.
CCEGLView::CCEGLView()
    : m_surface(EGL_NO_SURFACE), m_width(0), m_height(0),
      m_touches([this](ccTouchPhase phase, int num, int ids[], float xs[], float ys[]) {
          forwardTouches(phase, num, ids, xs, ys);
      })
{
    if (createSurface(kDefaultWidth, kDefaultHeight)) {
        CCEGLViewProtocol::setFrameSize(static_cast<float>(m_width), static_cast<float>(m_height));
    }
}

CCEGLView::CCEGLView(const CCWindowOptions& options)
    : m_surface(EGL_NO_SURFACE), m_width(0), m_height(0),
      m_touches([this](ccTouchPhase phase, int num, int ids[], float xs[], float ys[]) {
          forwardTouches(phase, num, ids, xs, ys);
      })
{
    createWindow(options);
}

CCEGLView::~CCEGLView()
{
    // Window teardown releases and deletes the context before destroying the window.
    if (m_window != nullptr) {
        if (m_glContext != nullptr) {
            SDL_GL_MakeCurrent(m_window, nullptr);
            SDL_GL_DeleteContext(m_glContext);
        }
        SDL_DestroyWindow(m_window);
        SDL_StopTextInput();
        // The video subsystem stays: ending it unloads the GL driver, whose leak reports
        // could then no longer be told apart from ours by library name.
    }
    // The fence and the pbuffer go back to the shared headless context only if that context still
    // exists.
    if (m_frameFence != EGL_NO_SYNC) {
        if (EGLHeadlessContext* context = EGLHeadlessContext::shared()) {
            eglDestroySync(context->display(), m_frameFence);
        }
    }
    if (m_surface != EGL_NO_SURFACE) {
        if (EGLHeadlessContext* context = EGLHeadlessContext::shared()) {
            context->destroySurface(m_surface);
        }
    }
    // Clears the shared pointer only for the shared view, so deleting any other view leaves it
    // alone.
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
    // When the director holds the view, it is handed back through setOpenGLView(nullptr) instead
    // of being deleted here.
    if (CCDirector::hasSharedDirector() && CCDirector::sharedDirector()->getOpenGLView() == s_pEglView) {
        CCDirector::sharedDirector()->setOpenGLView(nullptr);
        return;
    }
    // The destructor clears s_pEglView.
    delete s_pEglView;
}

CCEGLView* CCEGLView::createSharedWindowView(const CCWindowOptions& options)
{
    // Any existing shared view is purged before the window view takes the shared pointer.
    purgeSharedOpenGLView();
    s_pEglView = new CCEGLView(options);
    return s_pEglView;
}

void CCEGLView::createWindow(const CCWindowOptions& options)
{
    // EGL under X11 too, so the context is the same kind as the headless one.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        CCLog("window: %s", SDL_GetError());
        CCAssert(false, "OpenGL ES 2.O is required.");
    }
    // Loaded once for the process and kept: a window closing does not unload the GL driver.
    static const bool s_glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!s_glLoaded) {
        CCLog("window: %s", SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Least sizes: whatever the server offers at or above them is taken.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int width = options.width;
    int height = options.height;
    // With no size given, the default is used unless the usable display height is below
    // kDefaultHeight: 720 or more gives 480x720, less gives 320x480.
    if (width <= 0 || height <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < kDefaultHeight) {
            width = usable.h >= 720 ? 480 : 320;
            height = usable.h >= 720 ? 720 : 480;
        }
    }
    m_window = SDL_CreateWindow(options.title != nullptr ? options.title : "engine", SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window != nullptr) {
        m_glContext = SDL_GL_CreateContext(m_window);
    }
    // A failed window, context or make-current is logged with SDL's error and then asserted.
    if (m_window == nullptr || m_glContext == nullptr || SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        CCLog("window: %s", SDL_GetError());
        CCAssert(false, "OpenGL ES 2.O is required.");
    }
    // The frame loop paces itself.
    SDL_GL_SetSwapInterval(0);
    // SDL starts with text input on; the keyboard opens only when asked.
    SDL_StopTextInput();

    int drawableWidth = 0;
    int drawableHeight = 0;
    // The frame size comes from the drawable, which with ALLOW_HIGHDPI can be larger than the
    // window's size in points.
    readWindowSizes(drawableWidth, drawableHeight);
    CCEGLViewProtocol::setFrameSize(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
}

void CCEGLView::readWindowSizes(int& drawableWidth, int& drawableHeight)
{
    SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);
    m_width = drawableWidth;
    m_height = drawableHeight;
    // Example: a 480-point-wide window with a 960-pixel drawable gives scale 2, which goes to the
    // touches, the device DPI and, through geometry, the keyboard.
    m_contentScale = m_windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(m_windowWidth) : 1.0f;
    if (m_contentScale <= 0.0f) {
        m_contentScale = 1.0f;
    }
    m_touches.setScale(m_contentScale);
    CCDevice::setScreenScale(m_contentScale);
    // The keyboard frame is in window points, not drawable pixels.
    m_keyboard.setOriginalFrame(
        CCRect(0.0f, 0.0f, static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight)));
}

void CCEGLView::onSurfaceResized()
{
    if (m_window == nullptr) {
        return;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    readWindowSizes(drawableWidth, drawableHeight);
    // A zero-sized drawable, as when minimised, keeps the last frame size.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        return;
    }
    CCLog("engine: surface size: %dx%d", drawableWidth, drawableHeight);
    CCEGLViewProtocol::setFrameSize(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    // The last design size asked for is applied again, so the policy is recomputed for the new
    // frame.
    if (m_hasAskedDesign) {
        setDesignResolutionSize(m_askedDesignSize.width, m_askedDesignSize.height, m_askedPolicy);
    }
    // The resized surface never shows an empty frame.
    if (CCDirector::hasSharedDirector() && CCDirector::sharedDirector()->getOpenGLView() == this) {
        makeCurrent();
        CCDirector::sharedDirector()->drawScene();
    }
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // A zero width or height still goes to the protocol but is not remembered for later resizes.
    if (width != 0.0f && height != 0.0f) {
        m_hasAskedDesign = true;
        m_askedDesignSize = CCSize(width, height);
        m_askedPolicy = resolutionPolicy;
    }
    CCEGLViewProtocol::setDesignResolutionSize(width, height, resolutionPolicy);
}

void CCEGLView::forwardTouches(ccTouchPhase phase, int num, int ids[], float xs[], float ys[])
{
    switch (phase) {
    case ccTouchPhase::kBegan:
        handleTouchesBegin(num, ids, xs, ys);
        break;
    case ccTouchPhase::kMoved:
        handleTouchesMove(num, ids, xs, ys);
        break;
    case ccTouchPhase::kEnded:
        handleTouchesEnd(num, ids, xs, ys);
        break;
    case ccTouchPhase::kCancelled:
        handleTouchesCancel(num, ids, xs, ys);
        break;
    }
}

void CCEGLView::handleEvent(const SDL_Event& event)
{
    if (m_window == nullptr) {
        return;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Fingers come as finger events; their mouse copies are skipped.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            // m_mouseDown pairs each down with one up: a second down or an unmatched up is
            // dropped.
            if (m_mouseDown) {
                return;
            }
            m_mouseDown = true;
        } else {
            if (!m_mouseDown) {
                return;
            }
            m_mouseDown = false;
        }
        {
            // The mouse is one touch with the fixed id kMouseTouchId, placed in window points;
            // m_touches holds the content scale from readWindowSizes.
            const CCPlatformTouch touch{kMouseTouchId, static_cast<float>(event.button.x),
                                        static_cast<float>(event.button.y)};
            m_touches.forward(event.type == SDL_MOUSEBUTTONDOWN ? ccTouchPhase::kBegan : ccTouchPhase::kEnded, &touch,
                              1);
        }
        return;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) {
            return;
        }
        {
            const CCPlatformTouch touch{kMouseTouchId, static_cast<float>(event.motion.x),
                                        static_cast<float>(event.motion.y)};
            m_touches.forward(ccTouchPhase::kMoved, &touch, 1);
        }
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // Fingers come normalised to the window.
        const CCPlatformTouch touch{static_cast<int64_t>(event.tfinger.fingerId),
                                    event.tfinger.x * static_cast<float>(m_windowWidth),
                                    event.tfinger.y * static_cast<float>(m_windowHeight)};
        const ccTouchPhase phase = event.type == SDL_FINGERDOWN ? ccTouchPhase::kBegan
                                   : event.type == SDL_FINGERUP ? ccTouchPhase::kEnded
                                                                : ccTouchPhase::kMoved;
        m_touches.forward(phase, &touch, 1);
        return;
    }
    case SDL_WINDOWEVENT:
        // Losing focus with the button held cancels the touch at the current mouse position, so no
        // touch stays down.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_mouseDown) {
            m_mouseDown = false;
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            const CCPlatformTouch touch{kMouseTouchId, static_cast<float>(x), static_cast<float>(y)};
            m_touches.forward(ccTouchPhase::kCancelled, &touch, 1);
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            onSurfaceResized();
        }
        return;
    case SDL_TEXTINPUT:
        if (m_keyboard.isOpen()) {
            // strnlen bounds the length by SDL's fixed-size text buffer.
            m_keyboard.insertText(event.text.text, static_cast<int>(strnlen(event.text.text, sizeof(event.text.text))));
        }
        return;
    case SDL_TEXTEDITING:
        if (m_keyboard.isOpen()) {
            m_keyboard.setMarkedText(event.edit.text,
                                     static_cast<int>(strnlen(event.edit.text, sizeof(event.edit.text))));
        }
        return;
    case SDL_KEYDOWN:
        // Keys edit only while the keyboard is open, and only Backspace and the two Enter keys
        // act; typed characters arrive as SDL_TEXTINPUT.
        if (!m_keyboard.isOpen()) {
            return;
        }
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            m_keyboard.deleteBackward();
        } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            m_keyboard.insertText("\n", 1);
        }
        return;
    default:
        return;
    }
}

ccKeyboardViewGeometry CCEGLView::keyboardGeometry() const
{
    ccKeyboardViewGeometry geometry;
    const float scale = m_contentScale > 0.0f ? m_contentScale : 1.0f;
    // Windowed views use the window size in points; a headless view divides the screen size by the
    // scale.
    geometry.width = m_window != nullptr ? static_cast<float>(m_windowWidth) : m_obScreenSize.width / scale;
    geometry.height = m_window != nullptr ? static_cast<float>(m_windowHeight) : m_obScreenSize.height / scale;
    geometry.contentScaleFactor = m_contentScale;
    geometry.viewportY = m_obDesignArea.origin.y;
    geometry.scaleX = m_fPointScaleX;
    geometry.scaleY = m_fPointScaleY;
    geometry.orientation = 1;
    return geometry;
}

void CCEGLView::deliverKeyboardNotifications()
{
    // With nothing pending, the touches and the IME rectangle stay unchanged.
    if (!m_keyboard.hasPending()) {
        return;
    }
    m_keyboard.deliverPending(keyboardGeometry());
    m_touches.setKeyboardShown(m_keyboard.isKeyboardShown());
    if (m_window != nullptr && m_keyboard.isOpen()) {
        const CCRect& caret = m_keyboard.getCaretRect();
        SDL_Rect rect{static_cast<int>(caret.origin.x), static_cast<int>(caret.origin.y),
                      static_cast<int>(caret.size.width), static_cast<int>(caret.size.height)};
        // Keeps the IME candidate window placed at the caret.
        SDL_SetTextInputRect(&rect);
    }
}

void CCEGLView::setKeyboardDismissCallback(std::function<void()> callback)
{
    m_touches.setDismissCallback(std::move(callback));
}

void CCEGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    m_keyboard.doAnimationWhenKeyboardMoveWithDuration(duration, distance, keyboardGeometry());
}

void CCEGLView::doAnimationWhenAnotherEditBeClicked()
{
    m_keyboard.doAnimationWhenAnotherEditBeClicked(keyboardGeometry());
}

bool CCEGLView::createSurface(int width, int height)
{
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context == nullptr) {
        CCLog("headless GL: %s", EGLHeadlessContext::lastError().c_str());
        return false;
    }
    // The new pbuffer is made before the old one is destroyed, so a failure keeps the current
    // surface and size.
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
    // True only when the new surface was also made current.
    return context->makeCurrent(m_surface);
}

bool CCEGLView::makeCurrent()
{
    if (m_window != nullptr) {
        // Skips SDL_GL_MakeCurrent when the window's context is already current.
        return SDL_GL_GetCurrentContext() == m_glContext || SDL_GL_MakeCurrent(m_window, m_glContext) == 0;
    }
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context == nullptr || m_surface == EGL_NO_SURFACE) {
        return false;
    }
    return context->currentSurface() == m_surface || context->makeCurrent(m_surface);
}

bool CCEGLView::isOpenGLReady()
{
    return m_surface != EGL_NO_SURFACE || m_glContext != nullptr;
}

void CCEGLView::end()
{
    // With the driver gone, neither headless refreshes nor the desktop loop draw; the window is
    // only hidden.
    CCDirectorCaller::destroy();
    if (m_window != nullptr) {
        SDL_HideWindow(m_window);
    }
}

void CCEGLView::swapBuffers()
{
    if (m_window != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(m_window);
        // Measures how long the swap blocks.
        m_lastSwapSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    EGLHeadlessContext* context = EGLHeadlessContext::shared();
    if (context != nullptr && m_surface != EGL_NO_SURFACE) {
        endHeadlessFrame(context->display());
        // The fence wait in endHeadlessFrame comes before the swap.
        eglSwapBuffers(context->display(), m_surface);
    }
}

void CCEGLView::endHeadlessFrame(EGLDisplay display)
{
    // A pbuffer's swap does nothing: without this the driver would queue the draws of frame
    // after frame (hundreds of megabytes over a session). A window's swap hands the frame over
    // and, with two buffers, waits while the frame before is still being drawn; so do we.
    glFlush();
    if (m_frameFence != EGL_NO_SYNC) {
        // Waits on the previous frame's fence only, so the CPU can build one frame while the last
        // is still drawn.
        eglClientWaitSync(display, m_frameFence, 0, EGL_FOREVER);
        eglDestroySync(display, m_frameFence);
    }
    // This frame's fence, made after the hand-over, covers the whole frame. It is made only
    // once the last one is gone: made while the last was still held, its blocks left the
    // driver's per-draw allocations of the next frame splitting a larger free block each draw.
    m_frameFence = eglCreateSync(display, EGL_SYNC_FENCE, nullptr);
    if (m_frameFence == EGL_NO_SYNC) {
        // Without a fence, glFinish waits for this frame to complete instead.
        glFinish();
    }
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    // When setOpen returns false, or the view is headless, SDL's text input is left as it is.
    if (!m_keyboard.setOpen(bOpen) || m_window == nullptr) {
        return;
    }
    if (bOpen) {
        const CCRect& caret = m_keyboard.getCaretRect();
        SDL_Rect rect{static_cast<int>(caret.origin.x), static_cast<int>(caret.origin.y),
                      static_cast<int>(caret.size.width), static_cast<int>(caret.size.height)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void CCEGLView::setFrameSize(float width, float height)
{
    if (m_window != nullptr) {
        // The window's drawable decides the frame; a resize event brings it here.
        CCEGLViewProtocol::setFrameSize(width, height);
        return;
    }
    const int w = static_cast<int>(width);
    // Sizes truncate: 320.7 makes a 320-wide pbuffer while the protocol still gets 320.7.
    const int h = static_cast<int>(height);
    if (w <= 0 || h <= 0) {
        return;
    }
    // A new pbuffer is made only when the size changes or none exists; if that fails, the frame
    // size stays as it was.
    if ((w != m_width || h != m_height || m_surface == EGL_NO_SURFACE) && !createSurface(w, h)) {
        return;
    }
    CCEGLViewProtocol::setFrameSize(width, height);
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor)
{
    // Allowed only while the resolution policy is still kResolutionUnKnown.
    CCAssert(m_eResolutionPolicy == kResolutionUnKnown, "m_eResolutionPolicy == kResolutionUnKnown");
    m_fPointScaleX = contentScaleFactor;
    m_fPointScaleY = contentScaleFactor;
    return true;
}

} // namespace engine
