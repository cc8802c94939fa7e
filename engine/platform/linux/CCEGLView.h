#ifndef ENGINE_PLATFORM_LINUX_CCEGLVIEW_H
#define ENGINE_PLATFORM_LINUX_CCEGLVIEW_H

#include "platform/CCEGLViewProtocol.h"

#include <EGL/egl.h>

namespace engine {

// The headless GL view: a pbuffer of the frame size (RGBA8888, depth 24, stencil 8) drawn
// with the process's EGL context. Framebuffer 0 is the screen; pixels are read back after
// drawScene. The context belongs to whoever made it (the test harness or the tool): ending
// the view leaves it alone.
//
// Ownership: a view handed to CCDirector::setOpenGLView belongs to the director, which
// destroys it when it is replaced, at the purge and with the director. Until then it belongs
// to whoever made it; for the shared view that is the process, and purgeSharedOpenGLView is
// its one reset. Nobody else deletes a view.
class CCEGLView : public CCEGLViewProtocol {
public:
    // Frame size until setFrameSize: 640 x 960 pixels.
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 960;

    CCEGLView();
    ~CCEGLView() override;

    // The view of the process, created on first use; destroying it (by its owner) clears it,
    // so the next call makes a new one.
    static CCEGLView* sharedOpenGLView();
    // Destroys the shared view, if any: through the director when the director holds it.
    static void purgeSharedOpenGLView();

    bool isOpenGLReady() override;
    // Stops the frame driver; the pbuffer and the context stay.
    void end() override;
    void swapBuffers() override;
    // There is no keyboard here: the state is only kept, for checks.
    void setIMEKeyboardState(bool bOpen) override;
    bool isIMEKeyboardOpen() const { return m_bIMEKeyboardOpen; }
    // A new size recreates the pbuffer, then sets frame and design size.
    void setFrameSize(float width, float height) override;

    // Only while no design resolution was set: the assertion
    // "m_eResolutionPolicy == kResolutionUnKnown" stops the process otherwise.
    bool setContentScaleFactor(float contentScaleFactor);

    // Makes the context current on this view's pbuffer.
    bool makeCurrent();
    EGLSurface surface() const { return m_surface; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

private:
    bool createSurface(int width, int height);

    EGLSurface m_surface;
    int m_width;
    int m_height;
    bool m_bIMEKeyboardOpen = false;
};

} // namespace engine

#endif
