/*
 * Free vector helpers on CCPoint, each a short formula; the clamps and the line test handle their
 * degenerate inputs explicitly.
 */
#include "support/CCPointExtension.h"

#include <cmath>

namespace engine {

float ccpLength(const CCPoint& v)
{
    return sqrtf(v.x * v.x + v.y * v.y);
}

float ccpDistance(const CCPoint& v1, const CCPoint& v2)
{
    return ccpLength(v1 - v2);
}

CCPoint ccpNormalize(const CCPoint& v)
{
    const float length = ccpLength(v);
    if (length == 0.0f) {
        return CCPoint(1.0f, 0.0f);
    }
    return v / length;
}

float ccpToAngle(const CCPoint& v)
{
    return atan2f(v.y, v.x);
}

CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    return a * (1.0f - alpha) + b * alpha;
}

float clampf(float value, float min_inclusive, float max_inclusive)
{
    // With reversed bounds, clampf(5, 3, 1) swaps them to 1..3 and returns 3.
    if (min_inclusive > max_inclusive) {
        const float tmp = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = tmp;
    }
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive)
{
    return CCPoint(clampf(p.x, min_inclusive.x, max_inclusive.x), clampf(p.y, min_inclusive.y, max_inclusive.y));
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T)
{
    // A zero-length segment defines no line, so the test fails before S and T are written.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // denom is the cross product of the two directions and is zero when they are parallel.
    // Example: A=(0,0), B=(2,0), C=(1,-1), D=(1,1) give denom 4 and numerators 2 and 2, so S=T=0.5
    // and the lines meet at (1,0).
    const float denom = BAx * DCy - BAy * DCx;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;

    if (denom == 0.0f) {
        // Parallel: they meet only when they are the same line.
        return *S == 0.0f || *T == 0.0f;
    }
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

} // namespace engine
