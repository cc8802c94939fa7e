// Costs of the data model on the main thread. Budgets: notify of one number to 17 observers
// within 1 us (the busiest number has seventeen observer classes); pushBattleInfo of a
// 10-fighter, 100-action record within 100 us including the trim, so that a five-record
// battle push stays well inside 1 ms from body to queue.
#include "BattleData.h"
#include "BenchBattle.h"
#include "Common/NotificaitonCenter.h"
#include "PlayerData.h"

#include "Const.pb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void perItem(benchmark::State& state, const char* name, int64_t itemsPerIteration)
{
    state.counters[name] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class Counting : public CNotificationDelegate {
public:
    void notifyEvent(NOTIFY_TYPE, void* data) override
    {
        ++calls;
        benchmark::DoNotOptimize(data);
    }
    long calls = 0;
};

// Sends one nested event of another number from its handler.
class Forwarding : public CNotificationDelegate {
public:
    explicit Forwarding(CNotificationCenter* bus) : m_bus(bus) {}
    void notifyEvent(NOTIFY_TYPE, void*) override { m_bus->notify(NOTIFY_BEST_EQUIP_BUBBLE, nullptr); }

private:
    CNotificationCenter* m_bus;
};

// Registers and unregisters other observers from its handler, as pages do when they open
// and close in reaction to an event.
class Churning : public CNotificationDelegate {
public:
    Churning(CNotificationCenter* bus, std::vector<Counting>* others) : m_bus(bus), m_others(others) {}
    void notifyEvent(NOTIFY_TYPE, void*) override
    {
        for (Counting& other : *m_others) {
            m_bus->registerNotification(NOTIFY_ENTER_GAME, &other);
            m_bus->unregisterNotification(NOTIFY_ENTER_GAME, &other);
        }
    }

private:
    CNotificationCenter* m_bus;
    std::vector<Counting>* m_others;
};

void BM_Notify17Observers(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> observers(17);
    for (Counting& o : observers) {
        bus.registerNotification(NOTIFY_ENTER_GAME, &o);
    }
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_GAME, nullptr);
    }
    perItem(state, "per_event", 1);
}
BENCHMARK(BM_Notify17Observers);

void BM_Notify17ObserversOneNested(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> observers(16);
    Forwarding forwarding(&bus);
    Counting nested;
    bus.registerNotification(NOTIFY_ENTER_GAME, &forwarding);
    for (Counting& o : observers) {
        bus.registerNotification(NOTIFY_ENTER_GAME, &o);
    }
    bus.registerNotification(NOTIFY_BEST_EQUIP_BUBBLE, &nested);
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_GAME, nullptr);
    }
    perItem(state, "per_event", 1);
}
BENCHMARK(BM_Notify17ObserversOneNested);

void BM_RegisterUnregisterInDispatch(benchmark::State& state)
{
    CNotificationCenter bus;
    std::vector<Counting> others(static_cast<size_t>(state.range(0)));
    Churning churning(&bus, &others);
    bus.registerNotification(NOTIFY_ENTER_FOREGROUND, &churning);
    for (auto _ : state) {
        bus.notify(NOTIFY_ENTER_FOREGROUND, nullptr);
    }
    perItem(state, "per_pair", state.range(0));
}
BENCHMARK(BM_RegisterUnregisterInDispatch)->Arg(1)->Arg(17);

void BM_PushBattleInfo(benchmark::State& state)
{
    const BattleInfo record = makeBattle(1);
    BattleData store;
    for (auto _ : state) {
        // The copy stands for the parse that produced the record; the push moves it in.
        store.pushBattleInfo(BattleInfo(record));
    }
    perItem(state, "per_push", 1);
}
BENCHMARK(BM_PushBattleInfo);

void BM_PushBattleInfoMovedIn(benchmark::State& state)
{
    const BattleInfo record = makeBattle(1);
    BattleData store;
    for (auto _ : state) {
        state.PauseTiming();
        BattleInfo copy(record);
        state.ResumeTiming();
        store.pushBattleInfo(std::move(copy));
    }
    perItem(state, "per_push", 1);
}
BENCHMARK(BM_PushBattleInfoMovedIn);

void BM_ChangeAttr42(benchmark::State& state)
{
    // The 42 ids of the attribute enumeration.
    std::vector<int> ids = {1, 2, 3, 4};
    for (int id = 101; id <= 127; ++id) {
        if (id != 116 && id != 122) {
            ids.push_back(id);
        }
    }
    for (int id = 201; id <= 208; ++id) {
        ids.push_back(id);
    }
    for (int id = 301; id <= 305; ++id) {
        ids.push_back(id);
    }
    AttrInfo info;
    int value = 0;
    for (int id : ids) {
        Attr* a = info.add_attribute();
        a->set_attrid(id);
        a->set_attrvalue(++value * 10);
    }
    CPlayerData player;
    Counting observer;
    CNotificationCenter::getInstance()->registerNotification(NOTIFY_ATTR_CHANGED, &observer);
    for (auto _ : state) {
        player.changeAttr(info);
    }
    CNotificationCenter::getInstance()->unregisterNotification(NOTIFY_ATTR_CHANGED, &observer);
    state.counters["attributes"] = static_cast<double>(info.attribute_size());
    perItem(state, "per_call", 1);
}
BENCHMARK(BM_ChangeAttr42);

} // namespace

BENCHMARK_MAIN();
