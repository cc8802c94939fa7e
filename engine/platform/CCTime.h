#ifndef ENGINE_PLATFORM_CCTIME_H
#define ENGINE_PLATFORM_CCTIME_H

#include <cstdint>

namespace engine {

// 64-bit seconds: safe beyond 2038.
struct cc_timeval {
    int64_t tv_sec;
    int32_t tv_usec;
};

class CCTime {
public:
    // Fills tv with the current time of day when tv is not null; tz is ignored. Always 0.
    static int getTimeOfDay(cc_timeval* tv, void* tz);

    // Replaces the clock behind getTimeOfDay (tests and tools drive time themselves); null
    // restores the system clock.
    typedef void (*Clock)(cc_timeval* tv);
    static void setClock(Clock clock);
};

} // namespace engine

#endif
