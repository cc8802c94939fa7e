#pragma once
// What the page tests over a game session look up alike: a node of a class in a tree.

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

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

} // namespace clienttest
