/*
 * Times the engine's reference counting, autorelease pool, arrays and dictionaries with Google
 * Benchmark. Key helpers build string or integer key sets, and a fixed-seed shuffle gives every
 * run the same visiting order. The set benchmarks build and release a fresh dictionary per
 * iteration. The lookup benchmarks fill one dictionary before timing and do one lookup per
 * iteration from a precomputed order. Batch benchmarks report a per-element counter through
 * perItem.
 */
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Reports the time per element of a batch, in seconds (printed with an SI prefix).
void perItem(benchmark::State& state, const char* name, int64_t itemsPerIteration)
{
    // The rate flag multiplies the count by the iterations and divides by elapsed time, and
    // kInvert turns items per second into seconds per item: a batch of 1000 taking 2 ms reports 2
    // µs.
    state.counters[name] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<std::string> stringKeys(int n)
{
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        keys.push_back("sprite_frame_" + std::to_string(i) + ".png");
    }
    return keys;
}

std::vector<long> intKeys(int n)
{
    // Node addresses are the usual integer keys: spread, 16-byte aligned.
    std::vector<long> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        keys.push_back(0x7f0000000000L + 48L * i);
    }
    return keys;
}

template <typename K>
std::vector<K> shuffled(std::vector<K> keys)
{
    // Seed 42 is fixed, so both sizes and every repeated run walk the keys in the same order.
    std::mt19937 rng(42);
    std::shuffle(keys.begin(), keys.end(), rng);
    return keys;
}

} // namespace

static void BM_RetainRelease(benchmark::State& state)
{
    // Each retain is paired with a release in the loop, so the count ends where construction left
    // it; the release after the loop is the one that ends the object.
    CCObject* obj = new CCObject();
    for (auto _ : state) {
        obj->retain();
        obj->release();
        benchmark::ClobberMemory();
    }
    obj->release();
}
BENCHMARK(BM_RetainRelease);

static void BM_CreateAutoreleaseDrain(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    // A pool is pushed before the first batch so the autoreleased objects have somewhere to go;
    // each pop drains the batch inside the timed region, so freeing counts in the time.
    manager->push();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            (new CCObject())->autorelease();
        }
        manager->pop();
    }
    // Tears the shared pool manager down after the run, so no pool outlives this benchmark.
    CCPoolManager::purgePoolManager();
    perItem(state, "per_object", n);
}
BENCHMARK(BM_CreateAutoreleaseDrain)->Arg(10000);

static void BM_ArrayAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCObject* obj = new CCObject();
    for (auto _ : state) {
        CCArray* array = new CCArray();
        for (int i = 0; i < n; ++i) {
            // The same object is added n times; a fresh array each iteration keeps the batch
            // starting from empty.
            array->addObject(obj);
        }
        array->release();
    }
    obj->release();
    perItem(state, "per_op", n);
}
BENCHMARK(BM_ArrayAppend)->Arg(1000);

static void BM_ArrayInsertAtFront(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCObject* obj = new CCObject();
    for (auto _ : state) {
        CCArray* array = new CCArray();
        for (int i = 0; i < n; ++i) {
            // Index 0 each time, so the batch inserts into arrays of length 0 up to n-1, and
            // per_op is the average over those lengths.
            array->insertObject(obj, 0);
        }
        array->release();
    }
    obj->release();
    perItem(state, "per_op", n);
}
BENCHMARK(BM_ArrayInsertAtFront)->Arg(1000);

template <typename K>
static void dictionarySet(benchmark::State& state, const std::vector<K>& keys)
{
    CCObject* value = new CCObject();
    for (auto _ : state) {
        // A new dictionary per iteration means every batch inserts into an empty table, growth
        // included.
        CCDictionary* dict = new CCDictionary();
        for (const K& key : keys) {
            dict->setObject(value, key);
        }
        dict->release();
    }
    value->release();
    perItem(state, "per_set", static_cast<int64_t>(keys.size()));
}

// hotKeys: lookups cycle through 1 000 keys spread over the whole table, so both sizes
// work on the same amount of memory and the time shows the lookup itself (a scan would grow
// a hundredfold). Otherwise every key in shuffled order: bound by memory latency once the
// table outgrows the caches.
template <typename K>
static void dictionaryLookup(benchmark::State& state, const std::vector<K>& keys, bool hotKeys)
{
    CCObject* value = new CCObject();
    CCDictionary* dict = new CCDictionary();
    for (const K& key : keys) {
        dict->setObject(value, key);
    }
    std::vector<K> order;
    if (hotKeys) {
        // With 1000 keys the step is 1 and all are used; with 100000 it is 100, taking keys 0,
        // 100, ... 99900, again 1000 keys.
        const size_t step = keys.size() / 1000;
        for (size_t i = 0; i < keys.size(); i += step) {
            order.push_back(keys[i]);
        }
        order = shuffled(order);
    } else {
        order = shuffled(keys);
    }
    // The index wraps at the end of the order, so each timed iteration does exactly one lookup.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dict->objectForKey(order[i]));
        if (++i == order.size()) {
            i = 0;
        }
    }
    dict->release();
    value->release();
}

static void BM_DictionarySetStringKeys(benchmark::State& state)
{
    dictionarySet(state, stringKeys(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DictionarySetStringKeys)->Arg(1000)->Arg(100000);

static void BM_DictionarySetIntKeys(benchmark::State& state)
{
    dictionarySet(state, intKeys(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DictionarySetIntKeys)->Arg(1000)->Arg(100000);

// Target: the time at 100 000 entries stays within twice the time at 1 000.
static void BM_DictionaryLookupStringKey(benchmark::State& state)
{
    dictionaryLookup(state, stringKeys(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_DictionaryLookupStringKey)->Arg(1000)->Arg(100000);

static void BM_DictionaryLookupIntKey(benchmark::State& state)
{
    dictionaryLookup(state, intKeys(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_DictionaryLookupIntKey)->Arg(1000)->Arg(100000);

static void BM_DictionaryLookupStringKeyCold(benchmark::State& state)
{
    dictionaryLookup(state, stringKeys(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_DictionaryLookupStringKeyCold)->Arg(1000)->Arg(100000);

static void BM_DictionaryLookupIntKeyCold(benchmark::State& state)
{
    dictionaryLookup(state, intKeys(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_DictionaryLookupIntKeyCold)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
