#ifndef ENGINE_SUPPORT_CCPOINTEXTENSION_H
#define ENGINE_SUPPORT_CCPOINTEXTENSION_H

#include "cocoa/CCGeometry.h"

namespace engine {

float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& v1, const CCPoint& v2);
// (1, 0) for the zero vector.
CCPoint ccpNormalize(const CCPoint& v);
float ccpToAngle(const CCPoint& v);
// alpha is not clamped.
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
// Reversed bounds are swapped first.
float clampf(float value, float min_inclusive, float max_inclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive);
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

// Intersection of the infinite lines AB and CD. On success the meeting point is
// A + S·(B − A) = C + T·(D − C). Parallel lines that coincide also succeed, with S and T
// holding the undivided numerators. When A == B or C == D, S and T are not written.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T);

} // namespace engine

#endif
