#pragma once
// The calling thread's CPU time, and percentiles of such times as benchmark counters: on a
// shared machine CPU time moves less with the load than wall time does.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace benchsupport {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Counters <prefix>_mean_ms, _p50_ms and _p95_ms of the times given.
inline void addPercentiles(benchmark::State& state, std::vector<double> ms, const char* prefix)
{
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) {
        sum += v;
    }
    const std::string name(prefix);
    state.counters[name + "_mean_ms"] = sum / static_cast<double>(ms.size());
    state.counters[name + "_p50_ms"] = ms[ms.size() / 2];
    state.counters[name + "_p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

} // namespace benchsupport
