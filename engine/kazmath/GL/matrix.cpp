/*
 * Holds three process-wide matrix stacks and a pointer to the current one; every operation acts on
 * the current stack's top matrix. lazyInitialize builds the stacks on first use, each with one
 * identity matrix. kmGLFreeAll releases them and clears the flag, so the next starting call
 * rebuilds them.
 */
#include "kazmath/GL/matrix.h"

#include "kazmath/GL/mat4stack.h"
#include "platform/CCPlatformMacros.h"

#include <cstring>

namespace engine {

namespace {

km_mat4_stack modelview_matrix_stack;
km_mat4_stack projection_matrix_stack;
km_mat4_stack texture_matrix_stack;

km_mat4_stack* current_stack = nullptr;
bool initialized = false;

void lazyInitialize()
{
    if (initialized) {
        return;
    }
    kmMat4 identity;

    km_mat4_stack_initialize(&modelview_matrix_stack);
    km_mat4_stack_initialize(&projection_matrix_stack);
    km_mat4_stack_initialize(&texture_matrix_stack);

    current_stack = &modelview_matrix_stack;
    initialized = true;

    kmMat4Identity(&identity);
    km_mat4_stack_push(&modelview_matrix_stack, &identity);
    km_mat4_stack_push(&projection_matrix_stack, &identity);
    km_mat4_stack_push(&texture_matrix_stack, &identity);
}

} // namespace

void kmGLMatrixMode(kmGLEnum mode)
{
    lazyInitialize();
    switch (mode) {
    case KM_GL_MODELVIEW:
        current_stack = &modelview_matrix_stack;
        break;
    case KM_GL_PROJECTION:
        current_stack = &projection_matrix_stack;
        break;
    case KM_GL_TEXTURE:
        current_stack = &texture_matrix_stack;
        break;
    default:
        // An unknown mode leaves the current stack unchanged.
        CCAssert(false, "Invalid matrix mode specified");
    }
}

void kmGLPushMatrix()
{
    lazyInitialize();
    // The new top starts as a copy of the old, so the next pop undoes any changes made after this
    // push.
    km_mat4_stack_push(current_stack, current_stack->top);
}

void kmGLPopMatrix()
{
    CCAssert(initialized, "Cannot Pop empty matrix stack");
    km_mat4_stack_pop(current_stack);
}

void kmGLLoadIdentity()
{
    lazyInitialize();
    kmMat4Identity(current_stack->top);
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    lazyInitialize();
    // Right-multiplies: top becomes top × pIn, so pIn acts on vertices before the transforms
    // already there.
    kmMat4Multiply(current_stack->top, current_stack->top, pIn);
}

void kmGLMultAffineMatrix(const kmMat4* pIn)
{
    lazyInitialize();
    float* m = current_stack->top->mat;
    const float* t = pIn->mat;
    // Column-major: t[0], t[1], t[4] and t[5] are the 2×2 part, and t[12] to t[14] are the
    // translation.
    const float a = t[0], b = t[1], c = t[4], d = t[5], tx = t[12], ty = t[13], tz = t[14];
    float out[16];
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * a + m[4 + r] * b;
        out[4 + r] = m[r] * c + m[4 + r] * d;
        // The third column passes through because pIn's is (0, 0, 1, 0).
        out[8 + r] = m[8 + r];
        out[12 + r] = m[r] * tx + m[4 + r] * ty + m[8 + r] * tz + m[12 + r];
    }
    // Built in a temporary, because later entries still read the old values of m.
    std::memcpy(m, out, sizeof(out));
}

void kmGLTranslatef(float x, float y, float z)
{
    // No start-up here; a call before any other matrix operation is a programming error.
    CCAssert(initialized, "Matrix stacks not started");
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    // With an identity top, translating by (5, 0, 0) maps the point (1, 1) to (6, 1).
    kmMat4Multiply(current_stack->top, current_stack->top, &translation);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut)
{
    lazyInitialize();
    switch (mode) {
    case KM_GL_MODELVIEW:
        kmMat4Assign(pOut, modelview_matrix_stack.top);
        break;
    case KM_GL_PROJECTION:
        kmMat4Assign(pOut, projection_matrix_stack.top);
        break;
    case KM_GL_TEXTURE:
        kmMat4Assign(pOut, texture_matrix_stack.top);
        break;
    default:
        break;
    }
}

void kmGLFreeAll()
{
    km_mat4_stack_release(&modelview_matrix_stack);
    km_mat4_stack_release(&projection_matrix_stack);
    km_mat4_stack_release(&texture_matrix_stack);
    initialized = false;
    // There is no current stack until the next starting call sets the modelview one.
    current_stack = nullptr;
}

} // namespace engine
