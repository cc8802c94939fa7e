/*
 * Shared gtest fixture and helpers for CNetworkCenter tests. Before each test, CentreTest wires
 * the centre to a host recorder, a manually ticked frame scheduler, a fake clock and a status log,
 * and it disconnects the centre after the test. Nothing runs unless a test drives frames through
 * pump or frames. RecordingDelegate stores every delivery and failure and can run a hook inside
 * the callback. probe builds a NetProbeMessage for sending.
 */
#ifndef TESTS_NET_CENTREFIXTURE_H
#define TESTS_NET_CENTREFIXTURE_H

#include "CentreHarness.h"
#include "FakeGameServer.h"
#include "NetTestUtil.h"
#include "net_probe.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace nettest {

// A receiver that logs what it gets and may act inside the callback.
class RecordingDelegate : public CNetworkDataDelegate {
public:
    void doWithNetworkData(int commandId, const std::string& body) override
    {
        // The entry is stored before the hook runs, so the hook already sees its own delivery in
        // received.
        received.emplace_back(commandId, body);
        if (onData) {
            onData(commandId, body);
        }
    }
    void sendNeworkDataFailed(int commandId) override
    {
        failed.push_back(commandId);
        if (onFailed) {
            onFailed(commandId);
        }
    }

    std::vector<std::pair<int, std::string>> received;
    std::vector<int> failed;
    std::function<void(int, const std::string&)> onData;
    std::function<void(int)> onFailed;
};

// An empty payload leaves the field unset rather than setting it to an empty string.
inline NetProbeMessage probe(int value, const std::string& payload = std::string())
{
    NetProbeMessage m;
    m.set_value(value);
    if (!payload.empty()) {
        m.set_payload(payload);
    }
    return m;
}

// A centre wired to recorders, a fake clock and a manual frame pump, with a fake server.
class CentreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All four are set in SetUp, before any test calls connect.
        centre.setHost(&host);
        centre.setFrameScheduler(&scheduler);
        centre.setClock(clock.function());
        centre.setConnectionStatusObserver(statusLog.observer());
    }
    // Ends any connection before the members, the fake server included, are destroyed.
    void TearDown() override { centre.disconnect(); }

    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = testsupport::kWaitLimit)
    {
        return testsupport::pumpFrames(scheduler, pred, timeout, &host);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The host is given the number this tick is about to become, so whatever it records
            // during the tick carries that frame.
            host.frame = scheduler.ticks() + 1;
            scheduler.tick();
        }
    }
    void connectAndWait()
    {
        centre.connect("127.0.0.1", server.port());
        // A fatal failure here only leaves this helper, so the calling test goes on unless it
        // checks for failure itself.
        ASSERT_TRUE(pump([&] { return centre.getStatus() == NETWORK_STATUS_CONNECTED; }));
    }

    // Declared first, so the fake server is destroyed after the centre that connects to it.
    fakenet::FakeGameServer server;
    testsupport::HostRecorder host;
    testsupport::ManualFrameScheduler scheduler;
    testsupport::FakeCentreClock clock;
    testsupport::StatusLog statusLog;
    CNetworkCenter centre;
};

} // namespace nettest

#endif
