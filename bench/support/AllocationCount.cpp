/*
 * Counts every C++ heap allocation by replacing the global operators new and delete with versions
 * over malloc and free; each new adds one to an atomic counter, which allocationCount reads. Under
 * the address sanitizer the replacements are compiled out.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

long allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

#if !defined(__SANITIZE_ADDRESS__)

// Out of line, so the compiler does not pair the replaced operators with malloc and free.
__attribute__((noinline)) static void* rawAlloc(std::size_t size)
{
    // A size of 0 asks malloc for 1 byte, so new of size 0 still gets a usable pointer rather than
    // a possible null.
    return std::malloc(size == 0 ? 1 : size);
}
__attribute__((noinline)) static void rawFree(void* p)
{
    std::free(p);
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = rawAlloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Array new forwards to scalar new, so each array counts once.
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    rawFree(p);
}
void operator delete[](void* p) noexcept
{
    rawFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    rawFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    rawFree(p);
}

#endif
