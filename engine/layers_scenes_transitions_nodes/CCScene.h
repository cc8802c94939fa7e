#ifndef ENGINE_LAYERS_SCENES_TRANSITIONS_NODES_CCSCENE_H
#define ENGINE_LAYERS_SCENES_TRANSITIONS_NODES_CCSCENE_H

#include "base_nodes/CCNode.h"

namespace engine {

// The root node the director runs: window-sized, anchored at its centre, placed by its corner.
class CCScene : public CCNode {
public:
    CCScene();
    ~CCScene() override;

    bool init() override;
    static CCScene* create();
};

} // namespace engine

#endif
