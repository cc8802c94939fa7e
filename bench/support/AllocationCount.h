#ifndef BENCH_SUPPORT_ALLOCATIONCOUNT_H
#define BENCH_SUPPORT_ALLOCATIONCOUNT_H

// C++ heap allocations since the program started, counted by replaced global operators new in
// AllocationCount.cpp (linked as an object library into the benchmarks that show them). The
// engine's own buffers come from the C allocator and are sized at set-up; a per-step allocation
// through either road would also show in the arena. Always 0 under the address sanitizer, which
// keeps its own books of new and delete.
long allocationCount();

#endif
