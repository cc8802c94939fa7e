#ifndef CLASSES_UI_LAYOUT_LAYOUTMEMBERS_H
#define CLASSES_UI_LAYOUT_LAYOUTMEMBERS_H

#include "base_nodes/CCNode.h"
#include "platform/CCCommon.h"

// A new T, initialised and autoreleased; null when its init fails.
template <typename T>
T* CreateLayoutNode()
{
    auto* node = new T();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Binds `node` to `member` when it is of kind K, retaining it; a node of another kind is a broken
// layout: one log line naming the member, which stays as it was.
template <typename K>
void BindLayoutMember(K*& member, engine::CCNode* node, const char* memberName)
{
    auto* typed = dynamic_cast<K*>(node);
    if (typed == nullptr) {
        engine::CCLog("layout member %s is of the wrong kind", memberName);
        return;
    }
    typed->retain();
    if (member != nullptr) {
        member->release();
    }
    member = typed;
}

template <typename K>
void ReleaseLayoutMember(K*& member)
{
    if (member != nullptr) {
        member->release();
        member = nullptr;
    }
}

#endif
