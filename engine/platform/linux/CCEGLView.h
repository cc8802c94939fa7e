#ifndef ENGINE_PLATFORM_LINUX_CCEGLVIEW_H
#define ENGINE_PLATFORM_LINUX_CCEGLVIEW_H

#include "platform/CCEGLViewKeyboard.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCTouchForwarder.h"

#include <EGL/egl.h>

#include <functional>

struct SDL_Window;
union SDL_Event;

namespace engine {

// How a window view is made. A zero size picks 640 x 960, or 480 x 720 or 320 x 480 on a
// smaller display.
struct CCWindowOptions {
    int width = 0;
    int height = 0;
    const char* title = "engine";
};

// The GL view, with one of two backings chosen when it is made. The window backing is an SDL2
// window with an OpenGL ES 2 context of its own (framebuffer 0 is the window); it takes the
// platform's touches, text and resizes through handleEvent. The headless backing is
// a pbuffer of the frame size (RGBA8888, depth 24, stencil 8) drawn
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

    // The headless backing.
    CCEGLView();
    // The window backing. A window or context that cannot be made stops the process with
    // "OpenGL ES 2.O is required.".
    explicit CCEGLView(const CCWindowOptions& options);
    ~CCEGLView() override;

    // Makes a window view the shared one (replacing any shared view).
    static CCEGLView* createSharedWindowView(const CCWindowOptions& options);

    // The view of the process, created on first use; destroying it (by its owner) clears it,
    // so the next call makes a new one.
    static CCEGLView* sharedOpenGLView();
    // Destroys the shared view, if any: through the director when the director holds it.
    static void purgeSharedOpenGLView();

    bool isOpenGLReady() override;
    // Stops the frame driver; the pbuffer and the context stay.
    void end() override;
    void swapBuffers() override;
    // Wall seconds the window's last swap took (0 headless): a frame's own time is the rest.
    double getLastSwapSeconds() const { return m_lastSwapSeconds; }
    // Opens or closes the keyboard (a window starts or stops text input); its notifications
    // arrive later, from deliverKeyboardNotifications.
    void setIMEKeyboardState(bool bOpen) override;
    // Headless: a new size recreates the pbuffer, then sets frame and design size.
    void setFrameSize(float width, float height) override;
    // Kept as asked, so a resize can apply it again.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;

    // Only while no design resolution was set: the assertion
    // "m_eResolutionPolicy == kResolutionUnKnown" stops the process otherwise.
    bool setContentScaleFactor(float contentScaleFactor);

    // Makes the context current on this view's surface.
    bool makeCurrent();
    EGLSurface surface() const { return m_surface; }
    // The surface in pixels.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    bool isWindow() const { return m_window != nullptr; }
    SDL_Window* getWindow() const { return m_window; }
    // Drawable pixels per window point (1 headless).
    float getContentScaleFactor() const { return m_contentScale; }

    // Window: one platform event (touches, text, focus, resize); others are ignored.
    void handleEvent(const SDL_Event& event);
    // Re-reads the drawable size, logs it, sets the frame, applies the asked design size and
    // policy again and draws one frame at once.
    void onSurfaceResized();
    // Runs the keyboard notifications queued since the last call (the event loop calls this).
    void deliverKeyboardNotifications();
    ccKeyboardViewGeometry keyboardGeometry() const;
    CCEGLViewKeyboard& keyboard() { return m_keyboard; }
    CCTouchForwarder& touchForwarder() { return m_touches; }
    // Called for a touch that begins while the keyboard is shown (the edit box registers it).
    void setKeyboardDismissCallback(std::function<void()> callback);
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Runs the kept keyboard-will-show notification again for a newly focused field.
    void doAnimationWhenAnotherEditBeClicked();

    // Fixed platform id of the left mouse button's touch.
    static constexpr int64_t kMouseTouchId = INT64_MIN;

private:
    bool createSurface(int width, int height);
    // Headless: hands the frame to the driver and waits for the one before it.
    void endHeadlessFrame(EGLDisplay display);
    void createWindow(const CCWindowOptions& options);
    void readWindowSizes(int& drawableWidth, int& drawableHeight);
    void forwardTouches(ccTouchPhase phase, int num, int ids[], float xs[], float ys[]);

    EGLSurface m_surface;
    // Headless: signalled once the last frame handed over has been drawn.
    EGLSync m_frameFence = EGL_NO_SYNC;
    int m_width;
    int m_height;
    SDL_Window* m_window = nullptr;
    double m_lastSwapSeconds = 0.0;
    void* m_glContext = nullptr;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    float m_contentScale = 1.0f;
    bool m_mouseDown = false;
    bool m_hasAskedDesign = false;
    CCSize m_askedDesignSize;
    ResolutionPolicy m_askedPolicy = kResolutionUnKnown;
    CCEGLViewKeyboard m_keyboard;
    CCTouchForwarder m_touches;
};

} // namespace engine

#endif
