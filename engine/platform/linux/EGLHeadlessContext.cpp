#include "platform/linux/EGLHeadlessContext.h"

#include "platform/CCGL.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

#include <malloc.h>

namespace engine {

namespace {
EGLHeadlessContext* s_sharedContext = nullptr;
std::string s_lastError;

std::string eglErrorText(const char* what)
{
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

EGLint configAttrib(EGLDisplay display, EGLConfig config, EGLint attribute)
{
    EGLint value = 0;
    if (!eglGetConfigAttrib(display, config, attribute, &value)) {
        return -1;
    }
    return value;
}

// eglChooseConfig may answer a deeper config first (10-bit colour when alpha is not asked
// for): walk every config and take the first that has exactly the sizes asked for.
EGLConfig findExactConfig(EGLDisplay display)
{
    EGLint count = 0;
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglGetConfigs(display, configs.data(), count, &count)) {
        return nullptr;
    }
    configs.resize(static_cast<size_t>(count));
    for (EGLConfig config : configs) {
        if (configAttrib(display, config, EGL_RED_SIZE) == 8 && configAttrib(display, config, EGL_GREEN_SIZE) == 8 &&
            configAttrib(display, config, EGL_BLUE_SIZE) == 8 && configAttrib(display, config, EGL_ALPHA_SIZE) == 8 &&
            configAttrib(display, config, EGL_DEPTH_SIZE) == 24 &&
            configAttrib(display, config, EGL_STENCIL_SIZE) == 8 && configAttrib(display, config, EGL_SAMPLES) == 0 &&
            (configAttrib(display, config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) != 0 &&
            (configAttrib(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_ES2_BIT) != 0) {
            return config;
        }
    }
    return nullptr;
}

// Mesa's software rasteriser streams client-side vertex arrays through upload buffers larger
// than glibc's default mapping threshold, and zeroes each one it makes. Under glibc's default thresholds each one is a fresh
// mapping (or a heap top given back and taken again), faulted in page by page on every refill:
// a frame of separate sprite draws paid more for that than for its own work. The thresholds
// otherwise rise only once the process happens to free a block that large.
void keepStreamBuffersOnTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
}

} // namespace

EGLHeadlessContext* EGLHeadlessContext::shared()
{
    if (s_sharedContext == nullptr) {
        auto* context = new EGLHeadlessContext();
        std::string error;
        if (!context->init(error)) {
            delete context;
            s_lastError = error;
            return nullptr;
        }
        s_lastError.clear();
        s_sharedContext = context;
    }
    return s_sharedContext;
}

void EGLHeadlessContext::destroy()
{
    delete s_sharedContext;
    s_sharedContext = nullptr;
}

const std::string& EGLHeadlessContext::lastError()
{
    return s_lastError;
}

bool EGLHeadlessContext::init(std::string& error)
{
    keepStreamBuffersOnTheHeap();
    m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY) {
        error = eglErrorText("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(m_display, &major, &minor)) {
        error = eglErrorText("eglInitialize");
        m_display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI");
        return false;
    }
    m_config = findExactConfig(m_display);
    if (m_config == nullptr) {
        error = "no EGL config with RGBA8888, depth 24, stencil 8, pbuffer and ES 2";
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext");
        return false;
    }
    if (!makeCurrent(EGL_NO_SURFACE)) {
        error = eglErrorText("eglMakeCurrent");
        return false;
    }
    return true;
}

EGLHeadlessContext::~EGLHeadlessContext()
{
    if (m_display != EGL_NO_DISPLAY) {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT) {
            eglDestroyContext(m_display, m_context);
        }
        eglTerminate(m_display);
        eglReleaseThread();
    }
}

EGLSurface EGLHeadlessContext::createPbuffer(int width, int height)
{
    const EGLint attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(m_display, m_config, attribs);
}

void EGLHeadlessContext::destroySurface(EGLSurface surface)
{
    if (surface == EGL_NO_SURFACE) {
        return;
    }
    if (surface == m_current) {
        makeCurrent(EGL_NO_SURFACE);
    }
    eglDestroySurface(m_display, surface);
}

bool EGLHeadlessContext::makeCurrent(EGLSurface surface)
{
    if (!eglMakeCurrent(m_display, surface, surface, m_context)) {
        return false;
    }
    m_current = surface;
    return true;
}

void* ccGLGetProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace engine
