/*
 * Keeps matrices in an array that grows by 50 when full, with top pointing at the last pushed one.
 * push copies the item before any growth, so the item may point into the same stack, as
 * kmGLPushMatrix's top does.
 */
#include "kazmath/GL/mat4stack.h"

#include "platform/CCPlatformMacros.h"

#include <cstring>

namespace engine {

namespace {
constexpr int kInitialStackSize = 30;
// Large steps, so pushing during a frame stops allocating after the first frames.
constexpr int kStackIncrement = 50;
} // namespace

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->stack = new kmMat4[kInitialStackSize];
    stack->capacity = kInitialStackSize;
    stack->top = nullptr;
    stack->item_count = 0;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    stack->top = &stack->stack[stack->item_count];
    *stack->top = *item;
    stack->item_count++;

    // Growing as soon as the array is full keeps a free slot: the 30th push leaves 30 items at
    // capacity 30, which becomes 80.
    if (stack->item_count >= stack->capacity) {
        const int newCapacity = stack->capacity + kStackIncrement;
        kmMat4* grown = new kmMat4[newCapacity];
        std::memcpy(grown, stack->stack, sizeof(kmMat4) * static_cast<size_t>(stack->item_count));
        delete[] stack->stack;
        stack->stack = grown;
        stack->capacity = newCapacity;
        // The old array is gone, so top is re-pointed into the new one.
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void km_mat4_stack_pop(km_mat4_stack* stack)
{
    CCAssert(stack->item_count > 0, "Cannot pop an empty stack");
    stack->item_count--;
    // Popping the bottom matrix leaves no top.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    // Zero capacity afterwards; initialize is needed before another push.
    delete[] stack->stack;
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
}

} // namespace engine
