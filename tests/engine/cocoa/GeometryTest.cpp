/*
 * Checks the engine's 2D value types and free geometry helpers: epsilon equality of points, sizes
 * and rects, point arithmetic and rotation, rect containment and overlap, vector length, lerp and
 * clamping, power-of-two rounding, infinite-line intersection, and parsing of "{x,y}" and
 * "{{x,y},{w,h}}" text. Each test stands alone on the EngineTest fixture. Most feed a table of
 * cases through one assertion and stream the case into the failure message, so a failing row can
 * be found.
 */
#include "EngineTest.h"

#include "cocoa/CCGeometry.h"
#include "cocoa/CCNS.h"
#include "support/CCPointExtension.h"
#include "support/ccUtils.h"

#include <cmath>
#include <string>

using namespace engine;
using testsupport::EngineTest;

namespace {

class GeometryTest : public EngineTest {};

// Chosen so the offsets stay exact: float spacing is 2^-24 near 0.5 and 2^-25 near 0.25, so 0.5 +
// kEps and 0.25 + kHalfEps need no rounding and the tests measure the comparison, not the
// addition.
constexpr float kEps = 1.0f / 8388608.0f; // 2^-23
constexpr float kHalfEps = kEps / 2.0f;   // 2^-24

TEST_F(GeometryTest, EqualityUsesAnAbsoluteEpsilon)
{
    // Together these rows pin the tolerance: a difference of kHalfEps on each axis compares equal
    // and a difference of kEps does not, on either axis and around zero too.
    EXPECT_FALSE(CCPoint(0.5f, 0.0f).equals(CCPoint(0.5f + kEps, 0.0f)));
    EXPECT_TRUE(CCPoint(0.25f, 0.25f).equals(CCPoint(0.25f + kHalfEps, 0.25f + kHalfEps)));
    EXPECT_TRUE(CCPoint(0.0f, 0.0f).equals(CCPoint(kHalfEps, -kHalfEps)));
    EXPECT_FALSE(CCPoint(0.0f, 0.0f).equals(CCPoint(0.0f, kEps)));

    // Absolute, not relative: neighbouring large floats are never equal.
    const float big = 1000000.0f;
    // Near 1e6 the float spacing is 2^-4, so the neighbour differs by 0.0625, far above the
    // absolute tolerance.
    EXPECT_FALSE(CCPoint(big, 0.0f).equals(CCPoint(std::nextafter(big, 2.0f * big), 0.0f)));

    EXPECT_TRUE(CCSize(1.0f, 2.0f).equals(CCSize(1.0f, 2.0f)));
    EXPECT_FALSE(CCSize(0.0f, 2.0f).equals(CCSize(kEps, 2.0f)));
    EXPECT_TRUE(CCRect(0, 0, 1, 1).equals(CCRect(kHalfEps, 0, 1, 1)));
    EXPECT_FALSE(CCRect(0, 0, 0, 1).equals(CCRect(0, 0, kEps, 1)));
}

TEST_F(GeometryTest, PointArithmeticAndRotation)
{
    const CCPoint a(1.0f, 2.0f);
    const CCPoint b(3.0f, -4.0f);
    EXPECT_TRUE((a + b).equals(CCPoint(4, -2)));
    EXPECT_TRUE((a - b).equals(CCPoint(-2, 6)));
    EXPECT_TRUE((-a).equals(CCPoint(-1, -2)));
    EXPECT_TRUE((a * 3.0f).equals(CCPoint(3, 6)));
    EXPECT_TRUE((a / 2.0f).equals(CCPoint(0.5f, 1)));
    // Division by zero is not guarded; IEEE rules give 1 / 0 = +inf in x.
    EXPECT_TRUE(std::isinf((a / 0.0f).x));
    EXPECT_TRUE((CCSize(5, 6) - CCSize(1, 2)).equals(CCSize(4, 4)));

    // A quarter turn about (1, 1), counter-clockwise.
    const CCPoint r = CCPoint(1.0f, 0.0f).rotateByAngle(CCPoint(1.0f, 1.0f), static_cast<float>(M_PI / 2));
    // The offset from the pivot, (0,-1), turned a quarter counter-clockwise becomes (1,0); adding
    // the pivot back gives (2,1).
    EXPECT_NEAR(r.x, 2.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    const CCPoint r2 = ccpRotateByAngle(CCPoint(1.0f, 0.0f), CCPointZero, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r2.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r2.y, 1.0f, 1e-6f);

    CCPoint p;
    p.setPoint(7, 8);
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.y, 8.0f);
}

TEST_F(GeometryTest, RectangleContainmentAndOverlap)
{
    struct Case {
        CCRect rect;
        CCPoint point;
        bool contained;
    };
    // Both edges are inclusive: a point passes when origin <= p <= origin + size on each axis.
    // With width -10 that range is 0..-10, which is empty, so even the origin is outside.
    const Case cases[] = {
        {CCRect(0, 0, 10, 20), CCPoint(5, 5), true},
        {CCRect(0, 0, 10, 20), CCPoint(10, 20), true}, // right and top edges belong
        {CCRect(0, 0, 10, 20), CCPoint(0, 0), true},
        {CCRect(0, 0, 10, 20), CCPoint(10.001f, 5), false},
        {CCRect(0, 0, 10, 20), CCPoint(5, -0.001f), false},
        {CCRect(3, 4, 0, 0), CCPoint(3, 4), true},      // zero size holds its origin
        {CCRect(0, 0, -10, 20), CCPoint(-5, 5), false}, // negative width holds nothing
        {CCRect(0, 0, -10, 20), CCPoint(0, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.containsPoint(c.point), c.contained)
            << c.rect.origin.x << "," << c.rect.origin.y << "," << c.rect.size.width << "," << c.rect.size.height
            << " point " << c.point.x << "," << c.point.y;
    }

    const CCRect r(0, 0, 10, 10);
    // Overlap is inclusive as well, so rects that only touch at an edge or a corner count; a gap
    // of 0.001 on either axis does not.
    EXPECT_TRUE(r.intersectsRect(CCRect(10, 0, 5, 5)));  // shared edge
    EXPECT_TRUE(r.intersectsRect(CCRect(10, 10, 5, 5))); // shared corner
    EXPECT_TRUE(r.intersectsRect(CCRect(-5, -5, 6, 6)));
    EXPECT_TRUE(r.intersectsRect(CCRect(2, 2, 1, 1))); // inside
    EXPECT_FALSE(r.intersectsRect(CCRect(10.001f, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(CCRect(0, -5.001f, 5, 5)));
    EXPECT_EQ(r.getMaxX(), 10.0f);
    EXPECT_EQ(CCRect(1, 2, 3, 4).getMaxY(), 6.0f);
}

TEST_F(GeometryTest, VectorFunctions)
{
    // The zero vector has no direction; the expected (1,0) shows the helper returns a fixed unit
    // vector instead of dividing by zero.
    EXPECT_TRUE(ccpNormalize(CCPointZero).equals(CCPoint(1, 0)));
    const CCPoint n = ccpNormalize(CCPoint(3, 4));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(ccpLength(CCPoint(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(ccpDistance(CCPoint(1, 1), CCPoint(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(ccpToAngle(CCPoint(0, 2)), static_cast<float>(M_PI / 2));
    // alpha is not clamped
    EXPECT_TRUE(ccpLerp(CCPoint(0, 0), CCPoint(10, 20), 0.5f).equals(CCPoint(5, 10)));
    // (0,0) + ((10,20) - (0,0)) * 2 = (20,40): extrapolation past the end point.
    EXPECT_TRUE(ccpLerp(CCPoint(0, 0), CCPoint(10, 20), 2.0f).equals(CCPoint(20, 40)));

    struct Clamp {
        float value, a, b, expected;
    };
    // Bounds may come in either order; 10 itself stays 10, so the upper bound is inclusive.
    const Clamp clamps[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {10, 0, 10, 10},
        {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, // reversed bounds are swapped
    };
    for (const Clamp& c : clamps) {
        EXPECT_EQ(clampf(c.value, c.a, c.b), c.expected) << c.value << " in " << c.a << ".." << c.b;
    }
    // Each axis is clamped on its own: x -3 rises to 0, y 30 drops to 20.
    EXPECT_TRUE(ccpClamp(CCPoint(-3, 30), CCPoint(0, 0), CCPoint(10, 20)).equals(CCPoint(0, 20)));
}

TEST_F(GeometryTest, NextPowerOfTwoIn32Bits)
{
    struct Case {
        unsigned long in, out;
    };
    // Zero maps to zero, exact powers map to themselves and others round up; any input whose next
    // power would not fit in 32 bits gives 0, including inputs that already use more than 32 bits.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {64, 64},
        {65, 128},
        {1000, 1024},
        {0x80000000ul, 0x80000000ul},
        {0x80000001ul, 0}, // above 2^31 overflows to 0
        {0xFFFFFFFFul, 0},
        {0x100000001ul, 0}, // wider than 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ccNextPOT(c.in), c.out) << c.in;
    }
}

TEST_F(GeometryTest, LineIntersection)
{
    // Sentinels: these values show whether the degenerate calls below write to the outputs.
    float s = 42.0f;
    float t = 43.0f;
    // A == B: false, S and T untouched.
    EXPECT_FALSE(ccpLineIntersect(CCPoint(1, 1), CCPoint(1, 1), CCPoint(0, 0), CCPoint(1, 0), &s, &t));
    // A degenerate second segment (C == D) is refused the same way as A == B.
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(2, 2), CCPoint(2, 2), &s, &t));
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(t, 43.0f);

    // Crossing lines: the meeting point from both parameters.
    const CCPoint A(0, 0), B(4, 4), C(0, 4), D(4, 0);
    // Solving A + (B-A)s = C + (D-C)t: (4s,4s) = (4t, 4-4t) gives s = t and 8s = 4, so s = t =
    // 0.5.
    ASSERT_TRUE(ccpLineIntersect(A, B, C, D, &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE((A + (B - A) * s).equals(CCPoint(2, 2)));
    EXPECT_TRUE((C + (D - C) * t).equals(CCPoint(2, 2)));

    // Parameters outside 0..1: the lines are infinite.
    ASSERT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(5, 1), CCPoint(5, 2), &s, &t));
    // (s, 0) = (5, 1 + t) gives s = 5 and t = -1, both outside the segments, yet the call returned
    // true.
    EXPECT_FLOAT_EQ(s, 5.0f);
    EXPECT_FLOAT_EQ(t, -1.0f);

    // Parallel and distinct.
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(0, 1), CCPoint(1, 1), &s, &t));

    // The same line twice: true with the undivided numerators (both 0 here).
    s = t = 9.0f;
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 0), CCPoint(2, 2), &s, &t));
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // Collinear but shifted along the line: still the same line.
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(5, 0), CCPoint(7, 0), &s, &t));
}

TEST_F(GeometryTest, PointAndSizeText)
{
    struct Case {
        const char* text;
        float x, y;
    };
    // Parsing needs exactly one "{a,b}" pair: surrounding text is skipped, and each part is read
    // as by atof, so "3px" gives 3 and "-1.5e2" gives -150. An extra or missing part, nested or
    // reversed braces, or an unclosed brace gives zero.
    const Case cases[] = {
        {"{3,4}", 3, 4},
        {"{ 3 , 4 }", 3, 4},
        {"{12.5,40}", 12.5f, 40},
        {"{-1.5e2,0.25}", -150, 0.25f},
        {"{3px,4}", 3, 4},
        {"{a,b}", 0, 0},           // parses, and atof reads 0
        {"junk {3,4} tail", 3, 4}, // text around the braces is ignored
        {"{3,4,5}", 0, 0},
        {"{3}", 0, 0},
        {"{,4}", 0, 0},
        {"{3,}", 0, 0},
        {"{}", 0, 0},
        {"{{3,4}}", 0, 0},
        {"3,4", 0, 0},
        {"}3,4{", 0, 0},
        {"{3,4", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Points and sizes follow the same text rules, so one table checks both.
        const CCPoint p = CCPointFromString(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        const CCSize s = CCSizeFromString(c.text);
        EXPECT_EQ(s.width, c.x) << c.text;
        EXPECT_EQ(s.height, c.y) << c.text;
    }
    // A null pointer is accepted and gives zero.
    EXPECT_TRUE(CCPointFromString(nullptr).equals(CCPointZero));
    EXPECT_TRUE(CCSizeFromString(nullptr).equals(CCSizeZero));
}

TEST_F(GeometryTest, RectText)
{
    struct Case {
        const char* text;
        CCRect rect;
    };
    // The origin pair must be followed by a comma and a size pair, all inside an outer brace pair;
    // text after the final closing brace is ignored, and any other layout gives CCRectZero.
    const Case cases[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{{1,2}, {3,4}}", CCRect(1, 2, 3, 4)},
        {"{{1,2},{3,4}} and more}", CCRect(1, 2, 3, 4)},
        {"{{0,0},{64,32}}", CCRect(0, 0, 64, 32)},
        {"{{-1.5,2},{3.25,4}}", CCRect(-1.5f, 2, 3.25f, 4)},
        {"{{1,2},{3,4}", CCRectZero}, // third closing brace missing
        {"{1,2,3,4}", CCRectZero},
        {"{{1,2}{3,4}}", CCRectZero}, // no comma after the origin
        {"{{1,2},{3}}", CCRectZero},
        {"{{1},{3,4}}", CCRectZero},
        {"}}}{", CCRectZero}, // braces in the wrong order
        {"{}}}", CCRectZero},
        {"", CCRectZero},
        {"no braces at all", CCRectZero},
    };
    for (const Case& c : cases) {
        const CCRect r = CCRectFromString(c.text);
        EXPECT_EQ(r.origin.x, c.rect.origin.x) << c.text;
        EXPECT_EQ(r.origin.y, c.rect.origin.y) << c.text;
        EXPECT_EQ(r.size.width, c.rect.size.width) << c.text;
        EXPECT_EQ(r.size.height, c.rect.size.height) << c.text;
    }
    EXPECT_TRUE(CCRectFromString(nullptr).equals(CCRectZero));

    // A long text without braces is read to its terminator and no further.
    const std::string longText(100000, ',');
    // 100000 commas and no braces: both parsers must return zero.
    EXPECT_TRUE(CCRectFromString(longText.c_str()).equals(CCRectZero));
    EXPECT_TRUE(CCPointFromString(longText.c_str()).equals(CCPointZero));
}

} // namespace
