#ifndef ENGINE_PLATFORM_CCGL_H
#define ENGINE_PLATFORM_CCGL_H

// The one road from engine code to GL. Engine code includes this header and calls the GL
// entry points unqualified from inside namespace engine; the functions below shadow the
// global ones, so every call can be counted. Code outside the namespace (tests, tools) names
// them engine::glUseProgram and so on: with `using namespace engine` a bare name is ambiguous.
// The OES extension entry points are resolved at their first call through the platform.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "platform/CCGLEntryPoints.h"

namespace engine {

enum ccGLEntryPoint : unsigned {
#define CC_GL_ENTRY_ENUM(ret, name, params, args, ...) kCCGL_##name,
    CC_GL_CORE_ENTRY_POINTS(CC_GL_ENTRY_ENUM) CC_GL_OES_ENTRY_POINTS(CC_GL_ENTRY_ENUM)
#undef CC_GL_ENTRY_ENUM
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

#define CC_GL_CORE_WRAPPER(ret, name, params, args)                                                                    \
    inline ret name params                                                                                             \
    {                                                                                                                  \
        CC_GL_COUNT_CALL(kCCGL_##name);                                                                                \
        return ::name args;                                                                                            \
    }
CC_GL_CORE_ENTRY_POINTS(CC_GL_CORE_WRAPPER)
#undef CC_GL_CORE_WRAPPER

// OES extensions: a missing entry point makes the call do nothing and answer zero.
#define CC_GL_OES_DECLARATION(ret, name, params, args, pfn) ret name params;
CC_GL_OES_ENTRY_POINTS(CC_GL_OES_DECLARATION)
#undef CC_GL_OES_DECLARATION

} // namespace engine

#endif
