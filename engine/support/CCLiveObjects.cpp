/*
 * Keeps one atomic counter per object kind; updates are relaxed because only the totals matter,
 * and a count that dips below zero reads as 0.
 */
#include "support/CCLiveObjects.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> s_live[kCCLiveObjectKindCount];
} // namespace

void ccLiveObjectAdd(ccLiveObjectKind kind, int delta)
{
    s_live[kind].fetch_add(delta, std::memory_order_relaxed);
}

unsigned int ccLiveObjectCount(ccLiveObjectKind kind)
{
    const int count = s_live[kind].load(std::memory_order_relaxed);
    return count > 0 ? static_cast<unsigned int>(count) : 0u;
}

} // namespace engine
