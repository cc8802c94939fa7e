#include "cocoa/CCAutoreleasePool.h"

#include <benchmark/benchmark.h>

using namespace engine;

static void BM_RetainRelease(benchmark::State& state)
{
    CCObject* obj = new CCObject();
    for (auto _ : state) {
        obj->retain();
        obj->release();
        benchmark::ClobberMemory();
    }
    obj->release();
}
BENCHMARK(BM_RetainRelease);

BENCHMARK_MAIN();
