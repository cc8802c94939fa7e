#ifndef ENGINE_BASE_NODES_CCNODE_H
#define ENGINE_BASE_NODES_CCNODE_H

#include "cocoa/CCObject.h"

namespace engine {

// The scene-graph node. For now only a counted object, so that actions and components can
// name it as their target and owner.
class CCNode : public CCObject {
public:
    CCNode() = default;
    ~CCNode() override = default;

    // Stops the node's per-frame update. The node has no scheduler yet, so there is
    // nothing to stop; the node's own body forwards this to its scheduler.
    void unscheduleUpdate() {}
};

} // namespace engine

#endif
