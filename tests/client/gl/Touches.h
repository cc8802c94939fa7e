#pragma once
// Fingers on the headless view, in design coordinates, through the real touch dispatch.

#include "base_nodes/CCNode.h"
#include "cocoa/CCGeometry.h"
#include "platform/linux/CCEGLView.h"

namespace clienttest {

// A finger on VIEW at a world point: phase 0 down, 1 moved, 2 up.
inline void touchView(engine::CCEGLView* view, int phase, const engine::CCPoint& world)
{
    const engine::CCRect& area = view->getViewPortRect();
    const float designHeight = view->getDesignResolutionSize().height;
    float x = world.x * view->getScaleX() + area.origin.x;
    float y = (designHeight - world.y) * view->getScaleY() + area.origin.y;
    int id = 0;
    if (phase == 0) {
        view->handleTouchesBegin(1, &id, &x, &y);
    } else if (phase == 1) {
        view->handleTouchesMove(1, &id, &x, &y);
    } else {
        view->handleTouchesEnd(1, &id, &x, &y);
    }
}

// The world point at the middle of a node's content.
inline engine::CCPoint centreOf(engine::CCNode* node)
{
    const engine::CCSize size = node->getContentSize();
    return node->convertToWorldSpace(engine::CCPoint(size.width / 2, size.height / 2));
}

} // namespace clienttest
