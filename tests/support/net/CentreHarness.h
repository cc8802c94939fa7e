/*
 * Test doubles for driving the network centre by hand: a clock moved explicitly, a host that
 * records overlay, toast and status calls, a thread-safe log of connection statuses, and a
 * scheduler ticked on demand. pumpFrames ties them together. It stamps the HostRecorder with the
 * coming frame number, ticks the scheduler so the centre's scheduled selectors run, and then
 * checks a condition. The clock and the status log hand out callables that capture this, so each
 * must outlive whatever holds those callables.
 */
#ifndef TESTS_SUPPORT_NET_CENTREHARNESS_H
#define TESTS_SUPPORT_NET_CENTREHARNESS_H

// Test doubles around the network centre: a fake clock, recorders of what it shows and
// reports, and a frame pump that runs its per-frame selectors.

#include "CCScheduler.h"
#include "NetworkCenter.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Whole-second time for the network centre's request time-outs, moved by hand.
class FakeCentreClock {
public:
    engine::cc_timeval now() const
    {
        engine::cc_timeval tv;
        tv.tv_sec = m_seconds;
        tv.tv_usec = m_micros;
        return tv;
    }
    // Whole seconds are carried out of the microseconds: with m_micros at 900000, advance(0,
    // 250000) gives 1150000, which leaves 150000 and adds one second.
    void advance(int seconds, int micros = 0)
    {
        m_seconds += seconds;
        m_micros += micros;
        while (m_micros >= 1000000) {
            m_micros -= 1000000;
            ++m_seconds;
        }
    }
    CNetworkCenter::Clock function()
    {
        // Captures this, so the clock must outlive the returned function.
        return [this] { return now(); };
    }

private:
    int64_t m_seconds = 1000;
    int32_t m_micros = 0;
};

struct RecordedToast {
    std::string text;
    float seconds;
    engine::ccColor3B color;
    // The scheduler tick during which the toast was raised, copied from HostRecorder::frame at
    // call time.
    int frame;
};

// Overlay, toasts and statuses as the centre reports them, with the frame they happened in.
class HostRecorder : public CNetworkCenterHost {
public:
    void showLoading() override
    {
        overlayVisible = true;
        ++showCalls;
        events.push_back("show");
    }
    void hideLoading() override
    {
        overlayVisible = false;
        ++hideCalls;
        events.push_back("hide");
    }
    void toast(const std::string& text, float seconds, const engine::ccColor3B& color) override
    {
        toasts.push_back(RecordedToast{text, seconds, color, frame});
        events.push_back("toast:" + text);
    }
    void statusChanged(NETWORK_STATUS status) override
    {
        statuses.push_back(status);
        events.push_back("status:" + std::to_string(status));
    }

    // pumpFrames sets this before each tick, so every call made during that tick is stamped with
    // the tick's number.
    int frame = 0;
    bool overlayVisible = false;
    int showCalls = 0;
    int hideCalls = 0;
    std::vector<RecordedToast> toasts;
    std::vector<NETWORK_STATUS> statuses;
    // A single ordered log across all four callbacks, for checking the relative order of shows,
    // hides, toasts and statuses.
    std::vector<std::string> events;
};

// Every status the connection writes, from whichever thread writes it.
class StatusLog {
public:
    CNetworkComunication::StatusObserver observer()
    {
        // May be called from the connection's own thread, hence the lock; it captures this, so the
        // log must outlive the observer.
        return [this](NETWORK_STATUS s) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_statuses.push_back(s);
        };
    }
    std::vector<NETWORK_STATUS> statuses() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, so the caller can inspect it while other threads keep appending.
        return m_statuses;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<NETWORK_STATUS> m_statuses;
};

// The engine scheduler, ticked by hand, with a record of what the centre has scheduled.
class ManualFrameScheduler : public CNetworkFrameScheduler {
public:
    // m_scheduler is declared before m_driver, so it is fully constructed before the driver
    // receives its address.
    ManualFrameScheduler() : m_driver(&m_scheduler) {}
    // Drops every selector still registered before the scheduler and driver members are destroyed.
    ~ManualFrameScheduler() override { m_scheduler.unscheduleAll(); }

    void scheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override
    {
        m_driver.scheduleSelector(selector, target);
        // Forwarded on every call but recorded once per selector and target pair, so scheduling
        // the same pair twice leaves scheduledCount unchanged.
        if (!isScheduled(selector, target)) {
            m_entries.push_back(Entry{selector, target});
        }
    }
    void unscheduleSelector(engine::SEL_SCHEDULE selector, engine::CCObject* target) override
    {
        m_driver.unscheduleSelector(selector, target);
        // At most one entry per pair exists, so erasing the first match and returning is enough.
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->selector == selector && it->target == target) {
                m_entries.erase(it);
                return;
            }
        }
    }
    bool isScheduled(engine::SEL_SCHEDULE selector, engine::CCObject* target) const
    {
        for (const auto& e : m_entries) {
            if (e.selector == selector && e.target == target) {
                return true;
            }
        }
        return false;
    }
    size_t scheduledCount() const { return m_entries.size(); }
    void tick(float dt = 1.0f / 60.0f)
    {
        // m_tick counts calls; pumpFrames reads it to number frames.
        ++m_tick;
        m_scheduler.update(dt);
    }
    int ticks() const { return m_tick; }

private:
    struct Entry {
        engine::SEL_SCHEDULE selector;
        engine::CCObject* target;
    };
    engine::CCScheduler m_scheduler;
    CSchedulerFrameDriver m_driver;
    std::vector<Entry> m_entries;
    int m_tick = 0;
};

// Ticks until pred holds or the time runs out; true when pred held.
inline bool pumpFrames(ManualFrameScheduler& scheduler, const std::function<bool()>& pred,
                       std::chrono::milliseconds timeout, HostRecorder* host = nullptr)
{
    // The timeout is measured in wall-clock time, not in the dt values handed to the scheduler.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (host) {
            // Stamped before the tick, so a toast raised during the first pump of a fresh
            // scheduler records frame 1.
            host->frame = scheduler.ticks() + 1;
        }
        scheduler.tick();
        // The condition is checked only after a tick, so at least one tick always runs, even with
        // a zero timeout.
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // The pause gives other threads time to make progress between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace testsupport

#endif
