#ifndef ENGINE_PLATFORM_CCGL_H
#define ENGINE_PLATFORM_CCGL_H

// The one road from engine code to GL. Engine code includes this header and calls the GL
// entry points unqualified from inside namespace engine; the functions below shadow the
// global ones, so every call can be counted. Code outside the namespace (tests, tools) names
// them engine::glUseProgram and so on: with `using namespace engine` a bare name is ambiguous. The OES extension entry points are resolved
// at their first call through the platform.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {

enum ccGLEntryPoint : unsigned {
    kCCGL_glActiveTexture,
    kCCGL_glAttachShader,
    kCCGL_glBindAttribLocation,
    kCCGL_glBindBuffer,
    kCCGL_glBindFramebuffer,
    kCCGL_glBindRenderbuffer,
    kCCGL_glBindTexture,
    kCCGL_glBlendColor,
    kCCGL_glBlendEquation,
    kCCGL_glBlendEquationSeparate,
    kCCGL_glBlendFunc,
    kCCGL_glBlendFuncSeparate,
    kCCGL_glBufferData,
    kCCGL_glBufferSubData,
    kCCGL_glCheckFramebufferStatus,
    kCCGL_glClear,
    kCCGL_glClearColor,
    kCCGL_glClearDepthf,
    kCCGL_glClearStencil,
    kCCGL_glColorMask,
    kCCGL_glCompileShader,
    kCCGL_glCompressedTexImage2D,
    kCCGL_glCompressedTexSubImage2D,
    kCCGL_glCopyTexImage2D,
    kCCGL_glCopyTexSubImage2D,
    kCCGL_glCreateProgram,
    kCCGL_glCreateShader,
    kCCGL_glCullFace,
    kCCGL_glDeleteBuffers,
    kCCGL_glDeleteFramebuffers,
    kCCGL_glDeleteProgram,
    kCCGL_glDeleteRenderbuffers,
    kCCGL_glDeleteShader,
    kCCGL_glDeleteTextures,
    kCCGL_glDepthFunc,
    kCCGL_glDepthMask,
    kCCGL_glDepthRangef,
    kCCGL_glDetachShader,
    kCCGL_glDisable,
    kCCGL_glDisableVertexAttribArray,
    kCCGL_glDrawArrays,
    kCCGL_glDrawElements,
    kCCGL_glEnable,
    kCCGL_glEnableVertexAttribArray,
    kCCGL_glFinish,
    kCCGL_glFlush,
    kCCGL_glFramebufferRenderbuffer,
    kCCGL_glFramebufferTexture2D,
    kCCGL_glFrontFace,
    kCCGL_glGenBuffers,
    kCCGL_glGenerateMipmap,
    kCCGL_glGenFramebuffers,
    kCCGL_glGenRenderbuffers,
    kCCGL_glGenTextures,
    kCCGL_glGetActiveAttrib,
    kCCGL_glGetActiveUniform,
    kCCGL_glGetAttachedShaders,
    kCCGL_glGetAttribLocation,
    kCCGL_glGetBooleanv,
    kCCGL_glGetBufferParameteriv,
    kCCGL_glGetError,
    kCCGL_glGetFloatv,
    kCCGL_glGetFramebufferAttachmentParameteriv,
    kCCGL_glGetIntegerv,
    kCCGL_glGetProgramiv,
    kCCGL_glGetProgramInfoLog,
    kCCGL_glGetRenderbufferParameteriv,
    kCCGL_glGetShaderiv,
    kCCGL_glGetShaderInfoLog,
    kCCGL_glGetShaderPrecisionFormat,
    kCCGL_glGetShaderSource,
    kCCGL_glGetTexParameterfv,
    kCCGL_glGetTexParameteriv,
    kCCGL_glGetUniformfv,
    kCCGL_glGetUniformiv,
    kCCGL_glGetUniformLocation,
    kCCGL_glGetVertexAttribfv,
    kCCGL_glGetVertexAttribiv,
    kCCGL_glGetVertexAttribPointerv,
    kCCGL_glHint,
    kCCGL_glIsBuffer,
    kCCGL_glIsEnabled,
    kCCGL_glIsFramebuffer,
    kCCGL_glIsProgram,
    kCCGL_glIsRenderbuffer,
    kCCGL_glIsShader,
    kCCGL_glIsTexture,
    kCCGL_glLineWidth,
    kCCGL_glLinkProgram,
    kCCGL_glPixelStorei,
    kCCGL_glPolygonOffset,
    kCCGL_glReadPixels,
    kCCGL_glReleaseShaderCompiler,
    kCCGL_glRenderbufferStorage,
    kCCGL_glSampleCoverage,
    kCCGL_glScissor,
    kCCGL_glShaderBinary,
    kCCGL_glShaderSource,
    kCCGL_glStencilFunc,
    kCCGL_glStencilFuncSeparate,
    kCCGL_glStencilMask,
    kCCGL_glStencilMaskSeparate,
    kCCGL_glStencilOp,
    kCCGL_glStencilOpSeparate,
    kCCGL_glTexImage2D,
    kCCGL_glTexParameterf,
    kCCGL_glTexParameterfv,
    kCCGL_glTexParameteri,
    kCCGL_glTexParameteriv,
    kCCGL_glTexSubImage2D,
    kCCGL_glUniform1f,
    kCCGL_glUniform1fv,
    kCCGL_glUniform1i,
    kCCGL_glUniform1iv,
    kCCGL_glUniform2f,
    kCCGL_glUniform2fv,
    kCCGL_glUniform2i,
    kCCGL_glUniform2iv,
    kCCGL_glUniform3f,
    kCCGL_glUniform3fv,
    kCCGL_glUniform3i,
    kCCGL_glUniform3iv,
    kCCGL_glUniform4f,
    kCCGL_glUniform4fv,
    kCCGL_glUniform4i,
    kCCGL_glUniform4iv,
    kCCGL_glUniformMatrix2fv,
    kCCGL_glUniformMatrix3fv,
    kCCGL_glUniformMatrix4fv,
    kCCGL_glUseProgram,
    kCCGL_glValidateProgram,
    kCCGL_glVertexAttrib1f,
    kCCGL_glVertexAttrib1fv,
    kCCGL_glVertexAttrib2f,
    kCCGL_glVertexAttrib2fv,
    kCCGL_glVertexAttrib3f,
    kCCGL_glVertexAttrib3fv,
    kCCGL_glVertexAttrib4f,
    kCCGL_glVertexAttrib4fv,
    kCCGL_glVertexAttribPointer,
    kCCGL_glViewport,
    kCCGL_glBindVertexArrayOES,
    kCCGL_glDeleteVertexArraysOES,
    kCCGL_glGenVertexArraysOES,
    kCCGL_glIsVertexArrayOES,
    kCCGL_glMapBufferOES,
    kCCGL_glUnmapBufferOES,
    kCCGL_glGetBufferPointervOES,
    kCCGLEntryPointCount
};

// Counting is off until switched on; then every call that reaches GL adds one to its entry.
extern bool g_bGLCallCounting;
extern unsigned long g_uGLCallCounts[kCCGLEntryPointCount];

void ccGLSetCallCounting(bool on);
bool ccGLIsCallCounting();
void ccGLResetCallCounts();
// The count of one entry point by its GL name ("glUseProgram"); 0 for a name not known.
unsigned long ccGLCallCount(const char* name);
// The GL name of an entry point ("glUseProgram").
const char* ccGLEntryPointName(unsigned entry);
// Sum over every entry point.
unsigned long ccGLTotalCallCount();

// Extension entry points come from the platform (eglGetProcAddress on Linux); null when absent.
void* ccGLGetProcAddress(const char* name);

#define CC_GL_COUNT_CALL(entry)                                                                                        \
    do {                                                                                                               \
        if (g_bGLCallCounting) {                                                                                       \
            ++g_uGLCallCounts[entry];                                                                                  \
        }                                                                                                              \
    } while (0)

inline void glActiveTexture(GLenum texture)
{
    CC_GL_COUNT_CALL(kCCGL_glActiveTexture);
    ::glActiveTexture(texture);
}
inline void glAttachShader(GLuint program, GLuint shader)
{
    CC_GL_COUNT_CALL(kCCGL_glAttachShader);
    ::glAttachShader(program, shader);
}
inline void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    CC_GL_COUNT_CALL(kCCGL_glBindAttribLocation);
    ::glBindAttribLocation(program, index, name);
}
inline void glBindBuffer(GLenum target, GLuint buffer)
{
    CC_GL_COUNT_CALL(kCCGL_glBindBuffer);
    ::glBindBuffer(target, buffer);
}
inline void glBindFramebuffer(GLenum target, GLuint framebuffer)
{
    CC_GL_COUNT_CALL(kCCGL_glBindFramebuffer);
    ::glBindFramebuffer(target, framebuffer);
}
inline void glBindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    CC_GL_COUNT_CALL(kCCGL_glBindRenderbuffer);
    ::glBindRenderbuffer(target, renderbuffer);
}
inline void glBindTexture(GLenum target, GLuint texture)
{
    CC_GL_COUNT_CALL(kCCGL_glBindTexture);
    ::glBindTexture(target, texture);
}
inline void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    CC_GL_COUNT_CALL(kCCGL_glBlendColor);
    ::glBlendColor(red, green, blue, alpha);
}
inline void glBlendEquation(GLenum mode)
{
    CC_GL_COUNT_CALL(kCCGL_glBlendEquation);
    ::glBlendEquation(mode);
}
inline void glBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha)
{
    CC_GL_COUNT_CALL(kCCGL_glBlendEquationSeparate);
    ::glBlendEquationSeparate(modeRGB, modeAlpha);
}
inline void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    CC_GL_COUNT_CALL(kCCGL_glBlendFunc);
    ::glBlendFunc(sfactor, dfactor);
}
inline void glBlendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha)
{
    CC_GL_COUNT_CALL(kCCGL_glBlendFuncSeparate);
    ::glBlendFuncSeparate(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
}
inline void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    CC_GL_COUNT_CALL(kCCGL_glBufferData);
    ::glBufferData(target, size, data, usage);
}
inline void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    CC_GL_COUNT_CALL(kCCGL_glBufferSubData);
    ::glBufferSubData(target, offset, size, data);
}
inline GLenum glCheckFramebufferStatus(GLenum target)
{
    CC_GL_COUNT_CALL(kCCGL_glCheckFramebufferStatus);
    return ::glCheckFramebufferStatus(target);
}
inline void glClear(GLbitfield mask)
{
    CC_GL_COUNT_CALL(kCCGL_glClear);
    ::glClear(mask);
}
inline void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    CC_GL_COUNT_CALL(kCCGL_glClearColor);
    ::glClearColor(red, green, blue, alpha);
}
inline void glClearDepthf(GLfloat d)
{
    CC_GL_COUNT_CALL(kCCGL_glClearDepthf);
    ::glClearDepthf(d);
}
inline void glClearStencil(GLint s)
{
    CC_GL_COUNT_CALL(kCCGL_glClearStencil);
    ::glClearStencil(s);
}
inline void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    CC_GL_COUNT_CALL(kCCGL_glColorMask);
    ::glColorMask(red, green, blue, alpha);
}
inline void glCompileShader(GLuint shader)
{
    CC_GL_COUNT_CALL(kCCGL_glCompileShader);
    ::glCompileShader(shader);
}
inline void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                                   GLint border, GLsizei imageSize, const void* data)
{
    CC_GL_COUNT_CALL(kCCGL_glCompressedTexImage2D);
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}
inline void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                      GLsizei height, GLenum format, GLsizei imageSize, const void* data)
{
    CC_GL_COUNT_CALL(kCCGL_glCompressedTexSubImage2D);
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}
inline void glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                             GLsizei height, GLint border)
{
    CC_GL_COUNT_CALL(kCCGL_glCopyTexImage2D);
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}
inline void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                GLsizei width, GLsizei height)
{
    CC_GL_COUNT_CALL(kCCGL_glCopyTexSubImage2D);
    ::glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}
inline GLuint glCreateProgram()
{
    CC_GL_COUNT_CALL(kCCGL_glCreateProgram);
    return ::glCreateProgram();
}
inline GLuint glCreateShader(GLenum type)
{
    CC_GL_COUNT_CALL(kCCGL_glCreateShader);
    return ::glCreateShader(type);
}
inline void glCullFace(GLenum mode)
{
    CC_GL_COUNT_CALL(kCCGL_glCullFace);
    ::glCullFace(mode);
}
inline void glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteBuffers);
    ::glDeleteBuffers(n, buffers);
}
inline void glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteFramebuffers);
    ::glDeleteFramebuffers(n, framebuffers);
}
inline void glDeleteProgram(GLuint program)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteProgram);
    ::glDeleteProgram(program);
}
inline void glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteRenderbuffers);
    ::glDeleteRenderbuffers(n, renderbuffers);
}
inline void glDeleteShader(GLuint shader)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteShader);
    ::glDeleteShader(shader);
}
inline void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    CC_GL_COUNT_CALL(kCCGL_glDeleteTextures);
    ::glDeleteTextures(n, textures);
}
inline void glDepthFunc(GLenum func)
{
    CC_GL_COUNT_CALL(kCCGL_glDepthFunc);
    ::glDepthFunc(func);
}
inline void glDepthMask(GLboolean flag)
{
    CC_GL_COUNT_CALL(kCCGL_glDepthMask);
    ::glDepthMask(flag);
}
inline void glDepthRangef(GLfloat n, GLfloat f)
{
    CC_GL_COUNT_CALL(kCCGL_glDepthRangef);
    ::glDepthRangef(n, f);
}
inline void glDetachShader(GLuint program, GLuint shader)
{
    CC_GL_COUNT_CALL(kCCGL_glDetachShader);
    ::glDetachShader(program, shader);
}
inline void glDisable(GLenum cap)
{
    CC_GL_COUNT_CALL(kCCGL_glDisable);
    ::glDisable(cap);
}
inline void glDisableVertexAttribArray(GLuint index)
{
    CC_GL_COUNT_CALL(kCCGL_glDisableVertexAttribArray);
    ::glDisableVertexAttribArray(index);
}
inline void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    CC_GL_COUNT_CALL(kCCGL_glDrawArrays);
    ::glDrawArrays(mode, first, count);
}
inline void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    CC_GL_COUNT_CALL(kCCGL_glDrawElements);
    ::glDrawElements(mode, count, type, indices);
}
inline void glEnable(GLenum cap)
{
    CC_GL_COUNT_CALL(kCCGL_glEnable);
    ::glEnable(cap);
}
inline void glEnableVertexAttribArray(GLuint index)
{
    CC_GL_COUNT_CALL(kCCGL_glEnableVertexAttribArray);
    ::glEnableVertexAttribArray(index);
}
inline void glFinish()
{
    CC_GL_COUNT_CALL(kCCGL_glFinish);
    ::glFinish();
}
inline void glFlush()
{
    CC_GL_COUNT_CALL(kCCGL_glFlush);
    ::glFlush();
}
inline void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer)
{
    CC_GL_COUNT_CALL(kCCGL_glFramebufferRenderbuffer);
    ::glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}
inline void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)
{
    CC_GL_COUNT_CALL(kCCGL_glFramebufferTexture2D);
    ::glFramebufferTexture2D(target, attachment, textarget, texture, level);
}
inline void glFrontFace(GLenum mode)
{
    CC_GL_COUNT_CALL(kCCGL_glFrontFace);
    ::glFrontFace(mode);
}
inline void glGenBuffers(GLsizei n, GLuint* buffers)
{
    CC_GL_COUNT_CALL(kCCGL_glGenBuffers);
    ::glGenBuffers(n, buffers);
}
inline void glGenerateMipmap(GLenum target)
{
    CC_GL_COUNT_CALL(kCCGL_glGenerateMipmap);
    ::glGenerateMipmap(target);
}
inline void glGenFramebuffers(GLsizei n, GLuint* framebuffers)
{
    CC_GL_COUNT_CALL(kCCGL_glGenFramebuffers);
    ::glGenFramebuffers(n, framebuffers);
}
inline void glGenRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
    CC_GL_COUNT_CALL(kCCGL_glGenRenderbuffers);
    ::glGenRenderbuffers(n, renderbuffers);
}
inline void glGenTextures(GLsizei n, GLuint* textures)
{
    CC_GL_COUNT_CALL(kCCGL_glGenTextures);
    ::glGenTextures(n, textures);
}
inline void glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type,
                              GLchar* name)
{
    CC_GL_COUNT_CALL(kCCGL_glGetActiveAttrib);
    ::glGetActiveAttrib(program, index, bufSize, length, size, type, name);
}
inline void glGetActiveUniform(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                               GLenum* type, GLchar* name)
{
    CC_GL_COUNT_CALL(kCCGL_glGetActiveUniform);
    ::glGetActiveUniform(program, index, bufSize, length, size, type, name);
}
inline void glGetAttachedShaders(GLuint program, GLsizei maxCount, GLsizei* count, GLuint* shaders)
{
    CC_GL_COUNT_CALL(kCCGL_glGetAttachedShaders);
    ::glGetAttachedShaders(program, maxCount, count, shaders);
}
inline GLint glGetAttribLocation(GLuint program, const GLchar* name)
{
    CC_GL_COUNT_CALL(kCCGL_glGetAttribLocation);
    return ::glGetAttribLocation(program, name);
}
inline void glGetBooleanv(GLenum pname, GLboolean* data)
{
    CC_GL_COUNT_CALL(kCCGL_glGetBooleanv);
    ::glGetBooleanv(pname, data);
}
inline void glGetBufferParameteriv(GLenum target, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetBufferParameteriv);
    ::glGetBufferParameteriv(target, pname, params);
}
inline GLenum glGetError()
{
    CC_GL_COUNT_CALL(kCCGL_glGetError);
    return ::glGetError();
}
inline void glGetFloatv(GLenum pname, GLfloat* data)
{
    CC_GL_COUNT_CALL(kCCGL_glGetFloatv);
    ::glGetFloatv(pname, data);
}
inline void glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetFramebufferAttachmentParameteriv);
    ::glGetFramebufferAttachmentParameteriv(target, attachment, pname, params);
}
inline void glGetIntegerv(GLenum pname, GLint* data)
{
    CC_GL_COUNT_CALL(kCCGL_glGetIntegerv);
    ::glGetIntegerv(pname, data);
}
inline void glGetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetProgramiv);
    ::glGetProgramiv(program, pname, params);
}
inline void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    CC_GL_COUNT_CALL(kCCGL_glGetProgramInfoLog);
    ::glGetProgramInfoLog(program, bufSize, length, infoLog);
}
inline void glGetRenderbufferParameteriv(GLenum target, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetRenderbufferParameteriv);
    ::glGetRenderbufferParameteriv(target, pname, params);
}
inline void glGetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetShaderiv);
    ::glGetShaderiv(shader, pname, params);
}
inline void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    CC_GL_COUNT_CALL(kCCGL_glGetShaderInfoLog);
    ::glGetShaderInfoLog(shader, bufSize, length, infoLog);
}
inline void glGetShaderPrecisionFormat(GLenum shadertype, GLenum precisiontype, GLint* range, GLint* precision)
{
    CC_GL_COUNT_CALL(kCCGL_glGetShaderPrecisionFormat);
    ::glGetShaderPrecisionFormat(shadertype, precisiontype, range, precision);
}
inline void glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source)
{
    CC_GL_COUNT_CALL(kCCGL_glGetShaderSource);
    ::glGetShaderSource(shader, bufSize, length, source);
}
inline void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetTexParameterfv);
    ::glGetTexParameterfv(target, pname, params);
}
inline void glGetTexParameteriv(GLenum target, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetTexParameteriv);
    ::glGetTexParameteriv(target, pname, params);
}
inline void glGetUniformfv(GLuint program, GLint location, GLfloat* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetUniformfv);
    ::glGetUniformfv(program, location, params);
}
inline void glGetUniformiv(GLuint program, GLint location, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetUniformiv);
    ::glGetUniformiv(program, location, params);
}
inline GLint glGetUniformLocation(GLuint program, const GLchar* name)
{
    CC_GL_COUNT_CALL(kCCGL_glGetUniformLocation);
    return ::glGetUniformLocation(program, name);
}
inline void glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetVertexAttribfv);
    ::glGetVertexAttribfv(index, pname, params);
}
inline void glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glGetVertexAttribiv);
    ::glGetVertexAttribiv(index, pname, params);
}
inline void glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer)
{
    CC_GL_COUNT_CALL(kCCGL_glGetVertexAttribPointerv);
    ::glGetVertexAttribPointerv(index, pname, pointer);
}
inline void glHint(GLenum target, GLenum mode)
{
    CC_GL_COUNT_CALL(kCCGL_glHint);
    ::glHint(target, mode);
}
inline GLboolean glIsBuffer(GLuint buffer)
{
    CC_GL_COUNT_CALL(kCCGL_glIsBuffer);
    return ::glIsBuffer(buffer);
}
inline GLboolean glIsEnabled(GLenum cap)
{
    CC_GL_COUNT_CALL(kCCGL_glIsEnabled);
    return ::glIsEnabled(cap);
}
inline GLboolean glIsFramebuffer(GLuint framebuffer)
{
    CC_GL_COUNT_CALL(kCCGL_glIsFramebuffer);
    return ::glIsFramebuffer(framebuffer);
}
inline GLboolean glIsProgram(GLuint program)
{
    CC_GL_COUNT_CALL(kCCGL_glIsProgram);
    return ::glIsProgram(program);
}
inline GLboolean glIsRenderbuffer(GLuint renderbuffer)
{
    CC_GL_COUNT_CALL(kCCGL_glIsRenderbuffer);
    return ::glIsRenderbuffer(renderbuffer);
}
inline GLboolean glIsShader(GLuint shader)
{
    CC_GL_COUNT_CALL(kCCGL_glIsShader);
    return ::glIsShader(shader);
}
inline GLboolean glIsTexture(GLuint texture)
{
    CC_GL_COUNT_CALL(kCCGL_glIsTexture);
    return ::glIsTexture(texture);
}
inline void glLineWidth(GLfloat width)
{
    CC_GL_COUNT_CALL(kCCGL_glLineWidth);
    ::glLineWidth(width);
}
inline void glLinkProgram(GLuint program)
{
    CC_GL_COUNT_CALL(kCCGL_glLinkProgram);
    ::glLinkProgram(program);
}
inline void glPixelStorei(GLenum pname, GLint param)
{
    CC_GL_COUNT_CALL(kCCGL_glPixelStorei);
    ::glPixelStorei(pname, param);
}
inline void glPolygonOffset(GLfloat factor, GLfloat units)
{
    CC_GL_COUNT_CALL(kCCGL_glPolygonOffset);
    ::glPolygonOffset(factor, units);
}
inline void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    CC_GL_COUNT_CALL(kCCGL_glReadPixels);
    ::glReadPixels(x, y, width, height, format, type, pixels);
}
inline void glReleaseShaderCompiler()
{
    CC_GL_COUNT_CALL(kCCGL_glReleaseShaderCompiler);
    ::glReleaseShaderCompiler();
}
inline void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height)
{
    CC_GL_COUNT_CALL(kCCGL_glRenderbufferStorage);
    ::glRenderbufferStorage(target, internalformat, width, height);
}
inline void glSampleCoverage(GLfloat value, GLboolean invert)
{
    CC_GL_COUNT_CALL(kCCGL_glSampleCoverage);
    ::glSampleCoverage(value, invert);
}
inline void glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    CC_GL_COUNT_CALL(kCCGL_glScissor);
    ::glScissor(x, y, width, height);
}
inline void glShaderBinary(GLsizei count, const GLuint* shaders, GLenum binaryFormat, const void* binary,
                           GLsizei length)
{
    CC_GL_COUNT_CALL(kCCGL_glShaderBinary);
    ::glShaderBinary(count, shaders, binaryFormat, binary, length);
}
inline void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)
{
    CC_GL_COUNT_CALL(kCCGL_glShaderSource);
    ::glShaderSource(shader, count, string, length);
}
inline void glStencilFunc(GLenum func, GLint ref, GLuint mask)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilFunc);
    ::glStencilFunc(func, ref, mask);
}
inline void glStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilFuncSeparate);
    ::glStencilFuncSeparate(face, func, ref, mask);
}
inline void glStencilMask(GLuint mask)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilMask);
    ::glStencilMask(mask);
}
inline void glStencilMaskSeparate(GLenum face, GLuint mask)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilMaskSeparate);
    ::glStencilMaskSeparate(face, mask);
}
inline void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilOp);
    ::glStencilOp(fail, zfail, zpass);
}
inline void glStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass)
{
    CC_GL_COUNT_CALL(kCCGL_glStencilOpSeparate);
    ::glStencilOpSeparate(face, sfail, dpfail, dppass);
}
inline void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                         GLenum format, GLenum type, const void* pixels)
{
    CC_GL_COUNT_CALL(kCCGL_glTexImage2D);
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}
inline void glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
    CC_GL_COUNT_CALL(kCCGL_glTexParameterf);
    ::glTexParameterf(target, pname, param);
}
inline void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* params)
{
    CC_GL_COUNT_CALL(kCCGL_glTexParameterfv);
    ::glTexParameterfv(target, pname, params);
}
inline void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    CC_GL_COUNT_CALL(kCCGL_glTexParameteri);
    ::glTexParameteri(target, pname, param);
}
inline void glTexParameteriv(GLenum target, GLenum pname, const GLint* params)
{
    CC_GL_COUNT_CALL(kCCGL_glTexParameteriv);
    ::glTexParameteriv(target, pname, params);
}
inline void glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, const void* pixels)
{
    CC_GL_COUNT_CALL(kCCGL_glTexSubImage2D);
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
inline void glUniform1f(GLint location, GLfloat v0)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform1f);
    ::glUniform1f(location, v0);
}
inline void glUniform1fv(GLint location, GLsizei count, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform1fv);
    ::glUniform1fv(location, count, value);
}
inline void glUniform1i(GLint location, GLint v0)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform1i);
    ::glUniform1i(location, v0);
}
inline void glUniform1iv(GLint location, GLsizei count, const GLint* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform1iv);
    ::glUniform1iv(location, count, value);
}
inline void glUniform2f(GLint location, GLfloat v0, GLfloat v1)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform2f);
    ::glUniform2f(location, v0, v1);
}
inline void glUniform2fv(GLint location, GLsizei count, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform2fv);
    ::glUniform2fv(location, count, value);
}
inline void glUniform2i(GLint location, GLint v0, GLint v1)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform2i);
    ::glUniform2i(location, v0, v1);
}
inline void glUniform2iv(GLint location, GLsizei count, const GLint* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform2iv);
    ::glUniform2iv(location, count, value);
}
inline void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform3f);
    ::glUniform3f(location, v0, v1, v2);
}
inline void glUniform3fv(GLint location, GLsizei count, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform3fv);
    ::glUniform3fv(location, count, value);
}
inline void glUniform3i(GLint location, GLint v0, GLint v1, GLint v2)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform3i);
    ::glUniform3i(location, v0, v1, v2);
}
inline void glUniform3iv(GLint location, GLsizei count, const GLint* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform3iv);
    ::glUniform3iv(location, count, value);
}
inline void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform4f);
    ::glUniform4f(location, v0, v1, v2, v3);
}
inline void glUniform4fv(GLint location, GLsizei count, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform4fv);
    ::glUniform4fv(location, count, value);
}
inline void glUniform4i(GLint location, GLint v0, GLint v1, GLint v2, GLint v3)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform4i);
    ::glUniform4i(location, v0, v1, v2, v3);
}
inline void glUniform4iv(GLint location, GLsizei count, const GLint* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniform4iv);
    ::glUniform4iv(location, count, value);
}
inline void glUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniformMatrix2fv);
    ::glUniformMatrix2fv(location, count, transpose, value);
}
inline void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniformMatrix3fv);
    ::glUniformMatrix3fv(location, count, transpose, value);
}
inline void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    CC_GL_COUNT_CALL(kCCGL_glUniformMatrix4fv);
    ::glUniformMatrix4fv(location, count, transpose, value);
}
inline void glUseProgram(GLuint program)
{
    CC_GL_COUNT_CALL(kCCGL_glUseProgram);
    ::glUseProgram(program);
}
inline void glValidateProgram(GLuint program)
{
    CC_GL_COUNT_CALL(kCCGL_glValidateProgram);
    ::glValidateProgram(program);
}
inline void glVertexAttrib1f(GLuint index, GLfloat x)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib1f);
    ::glVertexAttrib1f(index, x);
}
inline void glVertexAttrib1fv(GLuint index, const GLfloat* v)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib1fv);
    ::glVertexAttrib1fv(index, v);
}
inline void glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib2f);
    ::glVertexAttrib2f(index, x, y);
}
inline void glVertexAttrib2fv(GLuint index, const GLfloat* v)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib2fv);
    ::glVertexAttrib2fv(index, v);
}
inline void glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib3f);
    ::glVertexAttrib3f(index, x, y, z);
}
inline void glVertexAttrib3fv(GLuint index, const GLfloat* v)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib3fv);
    ::glVertexAttrib3fv(index, v);
}
inline void glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib4f);
    ::glVertexAttrib4f(index, x, y, z, w);
}
inline void glVertexAttrib4fv(GLuint index, const GLfloat* v)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttrib4fv);
    ::glVertexAttrib4fv(index, v);
}
inline void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                  const void* pointer)
{
    CC_GL_COUNT_CALL(kCCGL_glVertexAttribPointer);
    ::glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}
inline void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    CC_GL_COUNT_CALL(kCCGL_glViewport);
    ::glViewport(x, y, width, height);
}

// OES extensions: a missing entry point makes the call do nothing and answer zero.
void glBindVertexArrayOES(GLuint array);
void glDeleteVertexArraysOES(GLsizei n, const GLuint* arrays);
void glGenVertexArraysOES(GLsizei n, GLuint* arrays);
GLboolean glIsVertexArrayOES(GLuint array);
void* glMapBufferOES(GLenum target, GLenum access);
GLboolean glUnmapBufferOES(GLenum target);
void glGetBufferPointervOES(GLenum target, GLenum pname, void** params);

} // namespace engine

#endif
