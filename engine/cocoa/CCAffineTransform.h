#ifndef ENGINE_COCOA_CCAFFINETRANSFORM_H
#define ENGINE_COCOA_CCAFFINETRANSFORM_H

#include "cocoa/CCGeometry.h"

namespace engine {

// (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct CCAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
CCAffineTransform CCAffineTransformMakeIdentity();

// Evaluated in double from the float inputs, rounded to float once.
CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
// Axis-aligned bounds of the four transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform);

// The translation is applied in the transform's own space first.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
// Radians, counter-clockwise.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& aTransform, float anAngle);
// t1 applied first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// Fills a column-major 4×4 matrix (16 floats).
void CGAffineToGL(const CCAffineTransform* t, float* m);

} // namespace engine

#endif
