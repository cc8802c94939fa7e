// The HTTP client's idle per-frame cost: the dispatcher runs every frame, also with nothing queued.
#include "HttpClient.h"

#include <benchmark/benchmark.h>

namespace {

using engine::extension::CCHttpClient;

// Budget: 1 µs per frame.
void BM_IdleDispatch(benchmark::State& state)
{
    CCHttpClient client;
    for (auto _ : state) {
        client.dispatchResponseCallbacks(1.0f / 60);
    }
    state.counters["budget_ns"] = 1000;
}
BENCHMARK(BM_IdleDispatch);

} // namespace

BENCHMARK_MAIN();
