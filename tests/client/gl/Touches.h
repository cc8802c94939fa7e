#pragma once
// Fingers on the headless view, in design coordinates, through the real touch dispatch.

#include "ClientDriver.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCGeometry.h"
#include "platform/linux/CCEGLView.h"

namespace clienttest {

// A finger on VIEW at a world point: phase 0 down, 1 moved, 2 up.
inline void touchView(engine::CCEGLView* view, int phase, const engine::CCPoint& world)
{
    ClientDriver::touchDesignPoint(view, phase, world);
}

// The world point at the middle of a node's content.
inline engine::CCPoint centreOf(engine::CCNode* node)
{
    return driverscene::centreOf(node);
}

} // namespace clienttest
