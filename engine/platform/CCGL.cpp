/*
 * Keeps the GL call counters, the table of entry point names, and the out-of-line bodies of the
 * OES extension wrappers. The inline core wrappers in the header and the OES bodies here share the
 * two counting globals through CC_GL_COUNT_CALL. Both the counters and the names are indexed by
 * ccGLEntryPoint. Each OES wrapper looks up its own function pointer through ccGLGetProcAddress
 * and keeps it once found.
 */
#include "platform/CCGL.h"

#include <cstring>

namespace engine {

// Read by the inline wrappers in every translation unit, so one switch governs core and OES calls
// alike.
bool g_bGLCallCounting = false;
unsigned long g_uGLCallCounts[kCCGLEntryPointCount] = {};

namespace {
// Expands the same two lists in the same order as the enum, so index kCCGL_glUseProgram holds
// "glUseProgram"; reordering one side makes name lookups return another entry's count.
const char* const s_entryPointNames[kCCGLEntryPointCount] = {
#define CC_GL_ENTRY_NAME(ret, name, params, args, ...) #name,
    CC_GL_CORE_ENTRY_POINTS(CC_GL_ENTRY_NAME) CC_GL_OES_ENTRY_POINTS(CC_GL_ENTRY_NAME)
#undef CC_GL_ENTRY_NAME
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
    // Switching off freezes the counts rather than clearing them.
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
    // Exact, case-sensitive match by linear scan: "gluseprogram" finds nothing and answers 0.
    for (unsigned i = 0; i < kCCGLEntryPointCount; ++i) {
        if (std::strcmp(s_entryPointNames[i], name) == 0) {
            return g_uGLCallCounts[i];
        }
    }
    return 0;
}

const char* ccGLEntryPointName(unsigned entry)
{
    // An out-of-range index gives an empty string, never null.
    return entry < kCCGLEntryPointCount ? s_entryPointNames[entry] : "";
}

unsigned long ccGLTotalCallCount()
{
    unsigned long total = 0;
    // Sums in unsigned long, so a total beyond its range wraps around.
    for (unsigned long n : g_uGLCallCounts) {
        total += n;
    }
    return total;
}

// A missing entry point answers the zero of its return type (nothing, GL_FALSE, null).
#define CC_GL_OES_DEFINITION(ret, name, params, args, pfn)                                                             \
    ret name params                                                                                                    \
    {                                                                                                                  \
        static pfn fn = nullptr;                                                                                       \
        resolve(fn, #name);                                                                                            \
        if (fn == nullptr) {                                                                                           \
            using Result = ret;                                                                                        \
            return Result();                                                                                           \
        }                                                                                                              \
        CC_GL_COUNT_CALL(kCCGL_##name);                                                                                \
        return fn args;                                                                                                \
    }
// Every OES entry gets its own static pointer. A call is counted only once that pointer resolves,
// so calls to an absent extension leave every counter unchanged.
CC_GL_OES_ENTRY_POINTS(CC_GL_OES_DEFINITION)
#undef CC_GL_OES_DEFINITION

} // namespace engine
