#ifndef ENGINE_KAZMATH_GL_MATRIX_H
#define ENGINE_KAZMATH_GL_MATRIX_H

#include "kazmath/mat4.h"

namespace engine {

typedef unsigned int kmGLEnum;

// The OpenGL matrix-mode numbers.
constexpr kmGLEnum KM_GL_MODELVIEW = 0x1700;
constexpr kmGLEnum KM_GL_PROJECTION = 0x1701;
constexpr kmGLEnum KM_GL_TEXTURE = 0x1702;

// Process-wide stacks, main thread only. Operations other than pop and translate start
// them on first use, each holding one identity matrix, with the modelview stack current.
void kmGLMatrixMode(kmGLEnum mode);
void kmGLPushMatrix();
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLMultMatrix(const kmMat4* pIn);
// The same product for a node transform: pIn's third column is (0, 0, 1, 0) and its first two
// rows' z and w entries are 0, so the product skips the terms those zeros would add.
void kmGLMultAffineMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// Any mode other than the three writes nothing.
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);
// Frees the three stacks; the next operation with start-up builds fresh ones.
void kmGLFreeAll();

} // namespace engine

#endif
