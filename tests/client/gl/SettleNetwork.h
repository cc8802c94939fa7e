#pragma once

#include "FakeGameServer.h"
#include "WaitLimit.h"

#include "Network/NetworkCenter.h"

#include <chrono>
#include <thread>

namespace clienttest {

// What a frame loop on the virtual clock does before the clock moves on: the client's writer
// has written every request it was handed, and every fake server has handled what reached it
// and the client has read its answers. However slowly a thread is scheduled, the virtual clock
// does not time a request out that a loaded machine has merely not sent or answered yet.
inline void settleNetwork()
{
    CNetworkCenter* centre = CNetworkCenter::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kWaitLimit;
    while (centre->hasUnsentFrames() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    fakenet::FakeGameServer::settleAll();
}

} // namespace clienttest
