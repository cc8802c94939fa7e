/*
 * Implements value arithmetic and tests for points, sizes and rectangles in single precision.
 * Equality compares each component against an absolute epsilon. Rectangles derive their edges from
 * origin and size, and containment and intersection work on those edges with inclusive bounds.
 */
#include "cocoa/CCGeometry.h"

#include <cfloat>
#include <cmath>

namespace engine {

namespace {
bool nearlyEqual(float a, float b)
{
    // FLT_EPSILON is about 1.2e-7. Near magnitudes of 1000, where neighbouring floats are about
    // 6e-5 apart, this test therefore means exact equality.
    return std::fabs(a - b) < FLT_EPSILON;
}
} // namespace

void CCPoint::setPoint(float newX, float newY)
{
    x = newX;
    y = newY;
}

CCPoint CCPoint::operator+(const CCPoint& right) const
{
    return CCPoint(x + right.x, y + right.y);
}

CCPoint CCPoint::operator-(const CCPoint& right) const
{
    return CCPoint(x - right.x, y - right.y);
}

CCPoint CCPoint::operator-() const
{
    return CCPoint(-x, -y);
}

CCPoint CCPoint::operator*(float a) const
{
    return CCPoint(x * a, y * a);
}

CCPoint CCPoint::operator/(float a) const
{
    // Follows IEEE float division: dividing by zero gives infinities or NaN, not an error.
    return CCPoint(x / a, y / a);
}

bool CCPoint::equals(const CCPoint& target) const
{
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

CCPoint CCPoint::rotateByAngle(const CCPoint& pivot, float angle) const
{
    const float s = sinf(angle);
    const float c = cosf(angle);
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    // Applies the rotation matrix to the offset from the pivot; (1,0) turned about the origin by
    // pi/2 gives about (0,1).
    return CCPoint(pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy);
}

void CCSize::setSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
}

CCSize CCSize::operator-(const CCSize& right) const
{
    return CCSize(width - right.width, height - right.height);
}

bool CCSize::equals(const CCSize& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

void CCRect::setRect(float x, float y, float width, float height)
{
    origin.setPoint(x, y);
    size.setSize(width, height);
}

float CCRect::getMinX() const
{
    return origin.x;
}

float CCRect::getMaxX() const
{
    return origin.x + size.width;
}

float CCRect::getMinY() const
{
    return origin.y;
}

float CCRect::getMaxY() const
{
    return origin.y + size.height;
}

bool CCRect::equals(const CCRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool CCRect::containsPoint(const CCPoint& point) const
{
    // With a negative width or height the minimum exceeds the maximum, so no point is contained.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const
{
    // A separating-axis test: a gap on either axis rules out overlap. For (0,0,10,10) and
    // (10,0,5,5), maxX 10 is not below minX 10, so the two intersect.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

} // namespace engine
