#ifndef ENGINE_KAZMATH_GL_MAT4STACK_H
#define ENGINE_KAZMATH_GL_MAT4STACK_H

#include "kazmath/mat4.h"

namespace engine {

// A growable stack of matrices; after every push item_count is below capacity.
struct km_mat4_stack {
    int capacity;
    int item_count;
    kmMat4* top;
    kmMat4* stack;
};

// Capacity 30, nothing on it.
void km_mat4_stack_initialize(km_mat4_stack* stack);
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
void km_mat4_stack_pop(km_mat4_stack* stack);
void km_mat4_stack_release(km_mat4_stack* stack);

} // namespace engine

#endif
