#ifndef ENGINE_COCOA_CCGEOMETRY_H
#define ENGINE_COCOA_CCGEOMETRY_H

namespace engine {

// Positions and vectors in points. Plain values: copied, never shared.
class CCPoint {
public:
    float x;
    float y;

    constexpr CCPoint() : x(0.0f), y(0.0f) {}
    constexpr CCPoint(float x, float y) : x(x), y(y) {}
    constexpr CCPoint(const CCPoint& other) = default;
    CCPoint& operator=(const CCPoint& other) = default;

    void setPoint(float x, float y);

    CCPoint operator+(const CCPoint& right) const;
    CCPoint operator-(const CCPoint& right) const;
    CCPoint operator-() const;
    CCPoint operator*(float a) const;
    CCPoint operator/(float a) const;

    // Both coordinates within the single-precision epsilon (absolute bound).
    bool equals(const CCPoint& target) const;
    // This point turned about the pivot by the angle (radians, counter-clockwise).
    CCPoint rotateByAngle(const CCPoint& pivot, float angle) const;
};

class CCSize {
public:
    float width;
    float height;

    constexpr CCSize() : width(0.0f), height(0.0f) {}
    constexpr CCSize(float width, float height) : width(width), height(height) {}
    constexpr CCSize(const CCSize& other) = default;
    CCSize& operator=(const CCSize& other) = default;

    void setSize(float width, float height);

    CCSize operator-(const CCSize& right) const;
    bool equals(const CCSize& target) const;
};

// Sizes are stored as given: a negative width or height is not normalised.
class CCRect {
public:
    CCPoint origin;
    CCSize size;

    constexpr CCRect() = default;
    constexpr CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;

    void setRect(float x, float y, float width, float height);

    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;

    bool equals(const CCRect& rect) const;
    // All four edges belong to the rectangle.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only share an edge or a corner intersect.
    bool intersectsRect(const CCRect& rect) const;
};

inline constexpr CCPoint CCPointZero{};
inline constexpr CCSize CCSizeZero{};
inline constexpr CCRect CCRectZero{};

} // namespace engine

#endif
