/*
 * Converts layout-file positions and scales into node-space values: getAbsolutePosition maps each
 * position type against the container size, and setRelativeScale applies a scale to a node, both
 * drawing on the one resolution scale from getCCBResolutionScale.
 */
#include "CCBReader/CCBRelativePositioning.h"

#include "base_nodes/CCNode.h"

#include <cmath>

namespace engine {
namespace extension {

float wholePoints(float value)
{
    // Adding zero turns the -0 of a small negative value into 0.
    return std::trunc(value) + 0.0f;
}

float getCCBResolutionScale()
{
    // Fixed at 1, so every multiply-resolution position or scale comes through unchanged.
    return 1.0f;
}

CCPoint getAbsolutePosition(const CCPoint& pt, int nType, const CCSize& containerSize, const char* pPropName)
{
    (void)pPropName;
    switch (nType) {
    case kCCBPositionTypeRelativeBottomLeft:
        return pt;
    case kCCBPositionTypeRelativeTopLeft:
        // Corner types measure inward from that corner: y 30 in a container 100 high lands at 70.
        return CCPoint(pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeTopRight:
        return CCPoint(containerSize.width - pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeBottomRight:
        return CCPoint(containerSize.width - pt.x, pt.y);
    case kCCBPositionTypePercent:
        // A percentage of the container size: 50 percent of width 101 is 50.5, kept as 50.
        return CCPoint(wholePoints(containerSize.width * pt.x / 100.0f),
                       wholePoints(containerSize.height * pt.y / 100.0f));
    case kCCBPositionTypeMultiplyResolution: {
        const float scale = getCCBResolutionScale();
        return CCPoint(pt.x * scale, pt.y * scale);
    }
    default:
        return CCPoint(0.0f, 0.0f);
    }
}

void setRelativeScale(CCNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName)
{
    (void)pPropName;
    // A null node is ignored rather than scaled.
    if (pNode == nullptr) {
        return;
    }
    if (nType == kCCBScaleTypeMultiplyResolution) {
        const float scale = getCCBResolutionScale();
        fScaleX *= scale;
        fScaleY *= scale;
    }
    pNode->setScaleX(fScaleX);
    pNode->setScaleY(fScaleY);
}

} // namespace extension
} // namespace engine
