/*
 * Shared preprocessor helpers for engine code. There are macros that open and close namespace
 * engine, and macros that free, release or retain a pointer. There is also a loop-exit shorthand
 * and an assertion that hands failures to ccAssertFailed. The pointer macros are wrapped in do { }
 * while (0), so each one reads as a single statement, even after an unbraced if followed by else.
 */
#ifndef ENGINE_PLATFORM_CCPLATFORMMACROS_H
#define ENGINE_PLATFORM_CCPLATFORMMACROS_H

#include <cassert>

// Opens a namespace block, so every use must be matched by NS_CC_END.
#define NS_CC_BEGIN namespace engine {
#define NS_CC_END }
// Carries no semicolon, so the caller writes it.
#define USING_NS_CC using namespace engine

// p is assigned, so it must be an lvalue, and it is evaluated twice; an argument with side effects
// such as *it++ runs them twice. Deleting null does nothing, so no check is needed.
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For buffers from new[]; pairing it with memory from plain new is undefined.
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For memory from malloc; a null pointer is left as it is and free is not called.
#define CC_SAFE_FREE(p)                                                                                                \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            free(p);                                                                                                   \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// The pointer keeps its old address after the release. Use the _NULL form when the variable may be
// read again.
#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
        }                                                                                                              \
    } while (0)
// Nulling after the release makes a second use of the macro on the same variable do nothing.
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// Each retain here must be balanced by one release.
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->retain();                                                                                             \
        }                                                                                                              \
    } while (0)
// Expands to a bare if with no wrapper, so it is valid only inside a loop or switch. An else
// written after it attaches to the macro's own if.
#define CC_BREAK_IF(cond)                                                                                              \
    if (cond)                                                                                                          \
    break

// The void cast silences unused warnings but still evaluates the expression.
#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

// Consistency checks that stop the process with a message.
#define CCAssert(cond, msg)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            ::engine::ccAssertFailed(#cond, msg, __FILE__, __LINE__);                                                  \
        }                                                                                                              \
    } while (0)

namespace engine {
// CCAssert passes it the stringified condition, the message, the file and the line. Being
// noreturn, it never comes back to the failing check. CCAssert does not test NDEBUG, so the checks
// stay in every build.
[[noreturn]] void ccAssertFailed(const char* cond, const char* msg, const char* file, int line);
}

#endif
