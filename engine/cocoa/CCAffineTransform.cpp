/*
 * Implements the 2D affine transform helpers: building, applying to points and rectangles,
 * composing with translation, rotation or another transform, inverting, and exporting to a GL
 * matrix. Transforms are plain values, so each function returns a new one and leaves its inputs
 * untouched.
 */
#include "cocoa/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return CCAffineTransform{a, b, c, d, tx, ty};
}

CCAffineTransform CCAffineTransformMakeIdentity()
{
    return __CCAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    // Example: with a = 2, d = 3, tx = 5 and the other fields 0, the point (1, 2) maps to (7, 6).
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return CCPoint(static_cast<float>(x), static_cast<float>(y));
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform)
{
    // Top here is the smaller y; the names do not matter, because all four corners are transformed
    // and their extremes taken.
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    const CCPoint topLeft = __CCPointApplyAffineTransform(CCPoint(left, top), anAffineTransform);
    const CCPoint topRight = __CCPointApplyAffineTransform(CCPoint(right, top), anAffineTransform);
    const CCPoint bottomLeft = __CCPointApplyAffineTransform(CCPoint(left, bottom), anAffineTransform);
    const CCPoint bottomRight = __CCPointApplyAffineTransform(CCPoint(right, bottom), anAffineTransform);

    // Under rotation any corner can be the extreme, so all four enter each bound: a 90° turn of a
    // 2×1 rect at the origin gives a 1×2 box at (-1, 0).
    const float minX = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float maxX = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
    const float minY = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
    const float maxY = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});

    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty)
{
    // The offset passes through the linear part first: with a = 2, translating by (1, 0) adds 2 to
    // tx.
    return __CCAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float anAngle)
{
    // The new columns mix the old ones, so the rotation acts before t; the translation is left as
    // it was.
    const float fSin = static_cast<float>(std::sin(static_cast<double>(anAngle)));
    const float fCos = static_cast<float>(std::cos(static_cast<double>(anAngle)));
    return __CCAffineTransformMake(t.a * fCos + t.c * fSin, t.b * fCos + t.d * fSin, t.c * fCos - t.a * fSin,
                                   t.d * fCos - t.b * fSin, t.tx, t.ty);
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Example: t1 translating by (1, 0) and t2 scaling by 2 give tx = 1·2 = 2, the translation
    // scaled afterwards.
    return __CCAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                                   t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                                   t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    // A determinant of 0 gives infinite or NaN components; callers never invert such a transform.
    const float determinant = 1.0f / (t.a * t.d - t.b * t.c);
    // The linear part is 1/det times [d -c; -b a], and the offset is the original offset negated
    // and mapped through it. Example: scale 2 with tx 4 inverts to scale 0.5 with tx -2.
    return __CCAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                                   determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
}

void CGAffineToGL(const CCAffineTransform* t, float* m)
{
    // All 16 entries are zeroed first so that the z and perspective entries are exact; the 2D part
    // goes into columns 0, 1 and 3.
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[10] = 1.0f;
    m[12] = t->tx;
    m[13] = t->ty;
    m[15] = 1.0f;
}

} // namespace engine
