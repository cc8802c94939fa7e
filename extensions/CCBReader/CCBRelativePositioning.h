#ifndef EXTENSIONS_CCBREADER_CCBRELATIVEPOSITIONING_H
#define EXTENSIONS_CCBREADER_CCBRELATIVEPOSITIONING_H

#include "cocoa/CCGeometry.h"

namespace engine {

class CCNode;

namespace extension {

// How a layout position is measured against its container.
enum {
    kCCBPositionTypeRelativeBottomLeft = 0,
    kCCBPositionTypeRelativeTopLeft = 1,
    kCCBPositionTypeRelativeTopRight = 2,
    kCCBPositionTypeRelativeBottomRight = 3,
    kCCBPositionTypePercent = 4,
    kCCBPositionTypeMultiplyResolution = 5,
};

// Scale type 1 multiplies by the resolution scale; any other leaves the value alone.
enum {
    kCCBScaleTypeAbsolute = 0,
    kCCBScaleTypeMultiplyResolution = 1,
};

// The resolution scale of layouts on this client.
float getCCBResolutionScale();

// The point in the container's space; an unknown type gives (0, 0).
// A percentage's result in whole points, truncated toward zero as the layout editor placed them.
// Not through an int: a layout may hold a percentage far past its range.
float wholePoints(float value);

CCPoint getAbsolutePosition(const CCPoint& pt, int nType, const CCSize& containerSize, const char* pPropName);

// Scales the node, first multiplying both factors by the resolution scale for type 1.
void setRelativeScale(CCNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName);

} // namespace extension
} // namespace engine

#endif
