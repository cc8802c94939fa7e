#pragma once
// What the page tests over a game session look up alike: a node of a class in a tree, and the
// last request of a command the fake game server received.

#include "FakeGameServer.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

#include <gtest/gtest.h>

namespace clienttest {

// The first node of class T in NODE's tree, NODE included, depth first; null if none.
template <typename T>
T* findIn(engine::CCNode* node)
{
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    engine::CCArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        if (T* found = findIn<T>(static_cast<engine::CCNode*>(children->objectAtIndex(i)))) {
            return found;
        }
    }
    return nullptr;
}

// The body of the last frame of COMMAND the server received, read as a Request (empty if none).
template <typename Request>
Request lastRequest(fakenet::FakeGameServer& server, int command)
{
    Request request;
    for (const auto& f : server.frames()) {
        if (f.commandId == command) {
            EXPECT_TRUE(request.ParseFromString(f.body));
        }
    }
    return request;
}

} // namespace clienttest
