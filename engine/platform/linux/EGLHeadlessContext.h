#ifndef ENGINE_PLATFORM_LINUX_EGLHEADLESSCONTEXT_H
#define ENGINE_PLATFORM_LINUX_EGLHEADLESSCONTEXT_H

#include <EGL/egl.h>

#include <string>

namespace engine {

// An OpenGL ES 2 context on Mesa's surfaceless platform: no display server needed. The process
// keeps one; the test harness or the tool that made it ends it. Views draw into pbuffers made
// from its config and make them current with it.
class EGLHeadlessContext {
public:
    // The process's context, created on first use. Null (with `lastError()` set) when EGL
    // offers no display or no config of exactly RGBA8888, depth 24, stencil 8 for pbuffers
    // and ES 2.
    static EGLHeadlessContext* shared();
    // Ends the context, if one was made. Views must be gone or done with it first.
    static void destroy();
    // Why the last `shared()` failed.
    static const std::string& lastError();

    EGLDisplay display() const { return m_display; }
    EGLConfig config() const { return m_config; }
    EGLContext context() const { return m_context; }

    // A pbuffer of the given size in pixels from the context's config; EGL_NO_SURFACE on failure.
    EGLSurface createPbuffer(int width, int height);
    void destroySurface(EGLSurface surface);
    // Makes the context current on `surface` (EGL_NO_SURFACE: current without a framebuffer 0).
    bool makeCurrent(EGLSurface surface);
    EGLSurface currentSurface() const { return m_current; }

    EGLHeadlessContext(const EGLHeadlessContext&) = delete;
    EGLHeadlessContext& operator=(const EGLHeadlessContext&) = delete;

private:
    EGLHeadlessContext() = default;
    ~EGLHeadlessContext();
    bool init(std::string& error);

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_current = EGL_NO_SURFACE;
};

} // namespace engine

#endif
