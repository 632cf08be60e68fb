// Small value types of 2D layout: points, sizes, rectangles, affine transforms and colours.
// Coordinates are design pixels with the origin at the bottom left and y pointing up.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace glimbo {

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float degrees) {
    return degrees * kPi / 180.0f;
}
inline float radiansToDegrees(float radians) {
    return radians * 180.0f / kPi;
}
// Expects low <= high; if they cross, `high` wins because it is applied last.
inline float clampf(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}
// A real number as an int, truncated toward zero; past either end of the int range it stops there,
// and NaN is 0 (a cast would be undefined for both).
inline int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // A double holds both int limits exactly, so the clamped value always fits the cast: 3e9 gives
    // 2147483647, and -2.7 gives -2.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
// The turn in degrees, -180 to 180, that takes the angle `from` to `to` the shorter way round.
inline float shortestTurn(float from, float to) {
    // fmod keeps the sign and stays within 360 either way, so one correction is enough. From 350
    // to 10 the difference is -340, which becomes 20. A half turn keeps its sign: 0 to 180 gives
    // 180, 180 to 0 gives -180.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return delta;
}

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison; use fuzzyEquals() for values that carry rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counterclockwise of this vector, negative when clockwise, 0 when they
    // are parallel: (1, 0) with (0, 1) gives 1.
    float cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float len = length();
        // A zero vector stays zero instead of dividing into NaN, so callers cannot count on length
        // 1.
        return len > 0 ? *this / len : Vec2{};
    }
    // Angle from the positive x axis, in radians.
    float angle() const { return std::atan2(y, x); }
    // Positive angles turn counterclockwise, since y points up: (1, 0) turned by kPi / 2 comes out
    // at about (0, 1).
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // `t` is not clamped, so values outside 0 to 1 run past the ends: from 0 to 10, 1.5 gives 15.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Compares each axis on its own, so points that differ by epsilon on both axes still match
    // although their distance is larger.
    bool fuzzyEquals(Vec2 o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
};
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
    constexpr Vec2 toVec2() const { return {width, height}; }
};

// The edge methods assume a width and height of at least 0. With a negative width maxX() falls
// below minX(), and containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float midX() const { return origin.x + size.width / 2; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float midY() const { return origin.y + size.height / 2; }
    float maxY() const { return origin.y + size.height; }

    // Edges count as inside, as touch tests expect of a rectangle.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Apart only if one ends strictly before the other begins, so touching edges intersect:
        // spans 0 to 10 and 10 to 20 do.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    // An empty rectangle still counts as a point: joining a default Rect with (5, 5, 10, 10) gives
    // (0, 0, 15, 15). Start a running union from a real member, not from a default one.
    Rect unionWith(const Rect& r) const {
        float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // (a, b) is where the unit x axis lands and (c, d) where the unit y axis lands; the defaults
    // leave points unchanged.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as a size has no position. The result can be negative: a quarter
    // turn (a 0, b 1, c -1, d 0) takes 10 x 20 to -20 x 10.
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect applyToRect(const Rect& r) const;

    // (*this) then `other`: the result maps p to other.apply(this->apply(p)).
    AffineTransform then(const AffineTransform& other) const {
        // Order matters. Moving by 10 and then scaling by 2 gives tx = 10 * 2 = 20, while scaling
        // first and then moving gives tx = 10.
        return {a * other.a + b * other.c,
                a * other.b + b * other.d,
                c * other.a + d * other.c,
                c * other.b + d * other.d,
                tx * other.a + ty * other.c + other.tx,
                tx * other.b + ty * other.d + other.ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A zero determinant flattens the plane onto a line or point and cannot be undone; the
        // identity comes back, which a caller cannot tell from a real inverse.
        if (det == 0) return {};
        float inv = 1.0f / det;
        // The translation is undone through the inverted matrix, not just negated: scale 2 with tx
        // 10 has det 4, so a becomes 0.5 and tx becomes -20 / 4 = -5.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    bool operator==(const AffineTransform&) const = default;
};

inline Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, because a rotation or negative scale can make any of them the
    // outermost. The result is the upright box around the moved shape: a 10 x 10 square turned 45
    // degrees gives about 14.1 x 14.1.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    // Starts from a corner rather than 0, which would stretch the box to the origin.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. Being explicit, it never converts a byte
    // colour unasked.
    constexpr explicit Color4F(Color4B c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr bool operator==(const Color4F&) const = default;
};

} // namespace glimbo
