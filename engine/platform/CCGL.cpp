#include "platform/CCGL.h"

#include <cstring>

namespace engine {

bool g_bGLCallCounting = false;
unsigned long g_uGLCallCounts[kCCGLEntryPointCount] = {};

namespace {
const char* const s_entryPointNames[kCCGLEntryPointCount] = {
    "glActiveTexture",
    "glAttachShader",
    "glBindAttribLocation",
    "glBindBuffer",
    "glBindFramebuffer",
    "glBindRenderbuffer",
    "glBindTexture",
    "glBlendColor",
    "glBlendEquation",
    "glBlendEquationSeparate",
    "glBlendFunc",
    "glBlendFuncSeparate",
    "glBufferData",
    "glBufferSubData",
    "glCheckFramebufferStatus",
    "glClear",
    "glClearColor",
    "glClearDepthf",
    "glClearStencil",
    "glColorMask",
    "glCompileShader",
    "glCompressedTexImage2D",
    "glCompressedTexSubImage2D",
    "glCopyTexImage2D",
    "glCopyTexSubImage2D",
    "glCreateProgram",
    "glCreateShader",
    "glCullFace",
    "glDeleteBuffers",
    "glDeleteFramebuffers",
    "glDeleteProgram",
    "glDeleteRenderbuffers",
    "glDeleteShader",
    "glDeleteTextures",
    "glDepthFunc",
    "glDepthMask",
    "glDepthRangef",
    "glDetachShader",
    "glDisable",
    "glDisableVertexAttribArray",
    "glDrawArrays",
    "glDrawElements",
    "glEnable",
    "glEnableVertexAttribArray",
    "glFinish",
    "glFlush",
    "glFramebufferRenderbuffer",
    "glFramebufferTexture2D",
    "glFrontFace",
    "glGenBuffers",
    "glGenerateMipmap",
    "glGenFramebuffers",
    "glGenRenderbuffers",
    "glGenTextures",
    "glGetActiveAttrib",
    "glGetActiveUniform",
    "glGetAttachedShaders",
    "glGetAttribLocation",
    "glGetBooleanv",
    "glGetBufferParameteriv",
    "glGetError",
    "glGetFloatv",
    "glGetFramebufferAttachmentParameteriv",
    "glGetIntegerv",
    "glGetProgramiv",
    "glGetProgramInfoLog",
    "glGetRenderbufferParameteriv",
    "glGetShaderiv",
    "glGetShaderInfoLog",
    "glGetShaderPrecisionFormat",
    "glGetShaderSource",
    "glGetTexParameterfv",
    "glGetTexParameteriv",
    "glGetUniformfv",
    "glGetUniformiv",
    "glGetUniformLocation",
    "glGetVertexAttribfv",
    "glGetVertexAttribiv",
    "glGetVertexAttribPointerv",
    "glHint",
    "glIsBuffer",
    "glIsEnabled",
    "glIsFramebuffer",
    "glIsProgram",
    "glIsRenderbuffer",
    "glIsShader",
    "glIsTexture",
    "glLineWidth",
    "glLinkProgram",
    "glPixelStorei",
    "glPolygonOffset",
    "glReadPixels",
    "glReleaseShaderCompiler",
    "glRenderbufferStorage",
    "glSampleCoverage",
    "glScissor",
    "glShaderBinary",
    "glShaderSource",
    "glStencilFunc",
    "glStencilFuncSeparate",
    "glStencilMask",
    "glStencilMaskSeparate",
    "glStencilOp",
    "glStencilOpSeparate",
    "glTexImage2D",
    "glTexParameterf",
    "glTexParameterfv",
    "glTexParameteri",
    "glTexParameteriv",
    "glTexSubImage2D",
    "glUniform1f",
    "glUniform1fv",
    "glUniform1i",
    "glUniform1iv",
    "glUniform2f",
    "glUniform2fv",
    "glUniform2i",
    "glUniform2iv",
    "glUniform3f",
    "glUniform3fv",
    "glUniform3i",
    "glUniform3iv",
    "glUniform4f",
    "glUniform4fv",
    "glUniform4i",
    "glUniform4iv",
    "glUniformMatrix2fv",
    "glUniformMatrix3fv",
    "glUniformMatrix4fv",
    "glUseProgram",
    "glValidateProgram",
    "glVertexAttrib1f",
    "glVertexAttrib1fv",
    "glVertexAttrib2f",
    "glVertexAttrib2fv",
    "glVertexAttrib3f",
    "glVertexAttrib3fv",
    "glVertexAttrib4f",
    "glVertexAttrib4fv",
    "glVertexAttribPointer",
    "glViewport",
    "glBindVertexArrayOES",
    "glDeleteVertexArraysOES",
    "glGenVertexArraysOES",
    "glIsVertexArrayOES",
    "glMapBufferOES",
    "glUnmapBufferOES",
    "glGetBufferPointervOES",
};

// Looked up again on every call until found: a context made later may offer what an
// earlier lookup did not.
template <typename T>
void resolve(T& fn, const char* name)
{
    if (fn == nullptr) {
        fn = reinterpret_cast<T>(ccGLGetProcAddress(name));
    }
}
} // namespace

void ccGLSetCallCounting(bool on)
{
    g_bGLCallCounting = on;
}

bool ccGLIsCallCounting()
{
    return g_bGLCallCounting;
}

void ccGLResetCallCounts()
{
    std::memset(g_uGLCallCounts, 0, sizeof(g_uGLCallCounts));
}

unsigned long ccGLCallCount(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    for (unsigned i = 0; i < kCCGLEntryPointCount; ++i) {
        if (std::strcmp(s_entryPointNames[i], name) == 0) {
            return g_uGLCallCounts[i];
        }
    }
    return 0;
}

const char* ccGLEntryPointName(unsigned entry)
{
    return entry < kCCGLEntryPointCount ? s_entryPointNames[entry] : "";
}

unsigned long ccGLTotalCallCount()
{
    unsigned long total = 0;
    for (unsigned long n : g_uGLCallCounts) {
        total += n;
    }
    return total;
}

void glBindVertexArrayOES(GLuint array)
{
    static PFNGLBINDVERTEXARRAYOESPROC fn = nullptr;
    resolve(fn, "glBindVertexArrayOES");
    if (fn != nullptr) {
        CC_GL_COUNT_CALL(kCCGL_glBindVertexArrayOES);
        fn(array);
    }
}

void glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays)
{
    static PFNGLDELETEVERTEXARRAYSOESPROC fn = nullptr;
    resolve(fn, "glDeleteVertexArraysOES");
    if (fn != nullptr) {
        CC_GL_COUNT_CALL(kCCGL_glDeleteVertexArraysOES);
        fn(n, arrays);
    }
}

void glGenVertexArraysOES(GLsizei n, GLuint* arrays)
{
    static PFNGLGENVERTEXARRAYSOESPROC fn = nullptr;
    resolve(fn, "glGenVertexArraysOES");
    if (fn != nullptr) {
        CC_GL_COUNT_CALL(kCCGL_glGenVertexArraysOES);
        fn(n, arrays);
    }
}

GLboolean glIsVertexArrayOES(GLuint array)
{
    static PFNGLISVERTEXARRAYOESPROC fn = nullptr;
    resolve(fn, "glIsVertexArrayOES");
    if (fn == nullptr) {
        return GL_FALSE;
    }
    CC_GL_COUNT_CALL(kCCGL_glIsVertexArrayOES);
    return fn(array);
}

void* glMapBufferOES(GLenum target, GLenum access)
{
    static PFNGLMAPBUFFEROESPROC fn = nullptr;
    resolve(fn, "glMapBufferOES");
    if (fn == nullptr) {
        return nullptr;
    }
    CC_GL_COUNT_CALL(kCCGL_glMapBufferOES);
    return fn(target, access);
}

GLboolean glUnmapBufferOES(GLenum target)
{
    static PFNGLUNMAPBUFFEROESPROC fn = nullptr;
    resolve(fn, "glUnmapBufferOES");
    if (fn == nullptr) {
        return GL_FALSE;
    }
    CC_GL_COUNT_CALL(kCCGL_glUnmapBufferOES);
    return fn(target);
}

void glGetBufferPointervOES(GLenum target, GLenum pname, void** params)
{
    static PFNGLGETBUFFERPOINTERVOESPROC fn = nullptr;
    resolve(fn, "glGetBufferPointervOES");
    if (fn != nullptr) {
        CC_GL_COUNT_CALL(kCCGL_glGetBufferPointervOES);
        fn(target, pname, params);
    }
}

} // namespace engine
