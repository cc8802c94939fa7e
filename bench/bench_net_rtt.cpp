// Round trips through the network centre and the fake game server: p50/p99 with a 60 Hz
// frame pump and unthrottled. Loopback only; bounded in count and time.
#include "CentreHarness.h"
#include "FakeGameServer.h"
#include "NetworkCenter.h"
#include "net_probe.pb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

// Counts every frame delivered to it. run() registers it only for 20010, so it counts replies.
class Counter : public CNetworkDataDelegate {
public:
    void doWithNetworkData(int, const std::string&) override { ++replies; }
    int replies = 0;
};

void run(const char* name, bool paced, int rounds)
{
    fakenet::FakeGameServer server(std::chrono::seconds(120));
    // The fake server is given 20009 and 20010 with an empty body, matching the request sent below
    // and the code the counter is registered for.
    server.replyBody(20009, 20010, std::string());
    testsupport::ManualFrameScheduler scheduler;
    testsupport::HostRecorder host;
    Counter counter;
    CNetworkCenter centre;
    centre.setHost(&host);
    centre.setFrameScheduler(&scheduler);
    centre.registerDataDelegate(20010, &counter);
    centre.connect("127.0.0.1", server.port());
    testsupport::pumpFrames(
        scheduler, [&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }, std::chrono::seconds(5));
    NetProbeMessage heartbeat;
    heartbeat.set_value(0);
    // 16667 µs is one frame at 60 Hz.
    const auto frame = std::chrono::microseconds(16667);
    auto nextFrame = Clock::now();
    std::vector<double> ms;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    // A run stops after rounds round trips or once 60 s have passed, whichever comes first.
    for (int i = 0; i < rounds && Clock::now() < deadline; ++i) {
        int before = counter.replies;
        auto start = Clock::now();
        centre.send(20009, &heartbeat, false, false);
        // Ticks until the reply counter moves past its value before the send. In paced mode
        // nextFrame advances by a fixed step from its own previous value, not from now, so a late
        // tick does not shift later frames.
        while (counter.replies == before && Clock::now() < deadline) {
            if (paced) {
                nextFrame += frame;
                std::this_thread::sleep_until(nextFrame);
            }
            scheduler.tick();
        }
        // The time includes the waits for frame ticks, so the paced figures include up to a frame
        // of pump delay.
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    centre.disconnect();
    std::sort(ms.begin(), ms.end());
    // Empty only when no round ran, for example when rounds is zero, and then there is nothing to
    // index.
    if (ms.empty()) {
        return;
    }
    // The p50 index is size/2 and the p99 index is size*99/100, capped at size-1. With 1000 rounds
    // these read ms[500] and ms[990].
    std::printf("%-12s rounds %zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", name, ms.size(), ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back());
}

} // namespace

int main()
{
    run("60 Hz pump", true, 1000);
    run("unthrottled", false, 1000);
    return 0;
}
