#include "support/ccUtils.h"

#include <cstdint>

namespace engine {

unsigned long ccNextPOT(unsigned long x)
{
    // Texture sizes are 32-bit quantities; unsigned long is wider here.
    uint32_t v = static_cast<uint32_t>(x);
    if (static_cast<unsigned long>(v) != x) {
        return 0;
    }
    v = v - 1;
    v = v | (v >> 1);
    v = v | (v >> 2);
    v = v | (v >> 4);
    v = v | (v >> 8);
    v = v | (v >> 16);
    return static_cast<unsigned long>(v + 1);
}

} // namespace engine
