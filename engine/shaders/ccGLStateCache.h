#ifndef ENGINE_SHADERS_CCGLSTATECACHE_H
#define ENGINE_SHADERS_CCGLSTATECACHE_H

#include "ccTypes.h"

namespace engine {

// Vertex attribute slots every program binds by name before linking.
enum { kCCVertexAttrib_Position = 0, kCCVertexAttrib_Color = 1, kCCVertexAttrib_TexCoords = 2, kCCVertexAttrib_MAX };

// Flags of ccGLEnableVertexAttribs.
enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// The GL state the engine changes, remembered so that requests that would change nothing make
// no GL call. All engine code binds programs, textures and VAOs and sets blending through these;
// after anything else touches that state, ccGLInvalidateStateCache must run. Main thread only.

// Frees the matrix stacks and forgets every cached state; makes no GL call.
void ccGLInvalidateStateCache();
void ccGLUseProgram(unsigned int program);
void ccGLDeleteProgram(unsigned int program);
// (GL_ONE, GL_ZERO) switches blending off and sets no function.
void ccGLBlendFunc(unsigned int sfactor, unsigned int dfactor);
void ccGLBindTexture2D(unsigned int textureId);
// Leaves `textureUnit` (below 16) the active unit when it binds.
void ccGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId);
// Only unit 0's entry is forgotten.
void ccGLDeleteTexture(unsigned int textureId);
void ccGLBindVAO(unsigned int vaoId);
void ccGLEnableVertexAttribs(unsigned int flags);
// Server state is handled by ccGLBlendFunc; kept for the nodes that ask.
void ccGLEnable(ccGLServerState flags);
// The projection matrix changed; nothing is cached for it.
void ccSetProjectionMatrixDirty();

} // namespace engine

#endif
