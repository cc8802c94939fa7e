/*
 * Times two kazmath paths. The first is one 4x4 multiply of a translation by an orthographic
 * projection. The second is the modelview stack's push, multiply and pop that a node does around
 * its drawing, and for that path the heap allocations made while it runs are counted.
 */
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"

#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace engine;

static void BM_kmMat4Multiply(benchmark::State& state)
{
    kmMat4 a;
    kmMat4 b;
    kmMat4 out;
    kmMat4Translation(&a, 1, 2, 3);
    kmMat4OrthographicProjection(&b, 0, 640, 0, 960, -1024, 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kmMat4Multiply(&out, &a, &b));
        // Makes the write to out count as observed, so the compiler cannot drop the multiply even
        // though out is never read.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kmMat4Multiply);

// What every node does around its drawing: push, multiply its transform in, pop.
static void BM_ModelviewPushMultiplyPop(benchmark::State& state)
{
    kmMat4 transform;
    kmMat4Translation(&transform, 10, 20, 0);
    kmGLFreeAll();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    // Warm-up: a scene tree deeper than the first growth step.
    for (int i = 0; i < 100; ++i) {
        kmGLPushMatrix();
    }
    for (int i = 0; i < 100; ++i) {
        kmGLPopMatrix();
    }

    // Counted only after the warm-up, so the stack growth from the 100 pushes is excluded. A
    // nonzero counter means the steady push/multiply/pop cycle itself still allocates.
    const long before = allocationCount();
    for (auto _ : state) {
        kmGLPushMatrix();
        kmGLMultMatrix(&transform);
        kmGLPopMatrix();
    }
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
    kmGLFreeAll();
}
BENCHMARK(BM_ModelviewPushMultiplyPop);

BENCHMARK_MAIN();
