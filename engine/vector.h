/*
 * Declares small value types that are passed and copied freely, with the short operations inline
 * and the longer ones in vector.cpp. Vectors feed the rotations, and position, rotation and scale
 * meet in Matrix4x4::TRS. Fields are public and constructors store what they are given, so rules
 * such as unit length are up to the caller. Division by a scalar is not guarded: a zero divisor
 * yields infinities or NaN.
 */
#pragma once
// Engine math types: 2D/3D vectors, rotations, affine matrices and rectangles.
// Single precision throughout; == on vectors and rotations is approximate
// (as game code written against the engine expects), use Equals for exact.

#include <cmath>
#include <ostream>

namespace engine {

// Default construction gives the zero vector.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // Avoids the square root; to compare with a distance d, compare this with d * d.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors of length 1e-5 or less.
    Vector2 normalized() const;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);  // t clamped to [0, 1]
    // t outside [0, 1] goes past the end points: from 0 to 10, t = 1.5 gives 15.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    // Multiplies component by component, unlike Dot, which sums the products.
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    // Exact comparison of each component, for cases where the tolerance of == would hide a small
    // change.
    bool Equals(Vector2 o) const { return x == o.x && y == o.y; }

    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Approximate: the squared length of the difference is below 1e-10.
bool operator==(Vector2 a, Vector2 b);
// Negates the approximate ==, so two vectors that differ by a few millionths are not "different"
// here.
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// Uses y as up and z as forward, with right x up = forward under Cross.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z may be left out, so a flat position can be written with two values.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so that a 2D value becomes 3D only where the code asks for it; z becomes 0.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Gives zero for a length of 1e-5 or less, so a caller that needs a direction must handle a
    // zero result.
    Vector3 normalized() const;
    // Drops z.
    Vector2 xy() const { return {x, y}; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs and dependent on their order: (1,0,0) with (0,1,0) gives
    // (0,0,1), swapped it gives (0,0,-1). Parallel inputs give zero.
    static Vector3 Cross(Vector3 a, Vector3 b);
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to [0, 1]
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Returns target itself once it is within maxDistanceDelta, so repeated calls arrive exactly
    // instead of circling it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

    bool Equals(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }

    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
bool operator==(Vector3 a, Vector3 b);
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// Unit rotation. Euler angles are in degrees and apply z first, then x,
// then y (roll, pitch, yaw).
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Exact, in contrast to the tolerant == of Vector2, Vector3 and Quaternion.
    constexpr bool operator==(const Vector4&) const = default;
};

// x, y, z hold the axis times the sine of half the angle and w the cosine of that half. The
// operations that rotate vectors or build matrices assume unit length.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // w starts at 1 so that a default rotation is the identity; four zeros would be no rotation at
    // all.
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // Positive angles follow the right-hand rule: 90 degrees about z takes (1,0,0) to (0,1,0). An
    // axis too short to normalize gives the identity.
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    static Quaternion Inverse(Quaternion q);
    // For unit rotations this is the cosine of half the angle between them, up to sign, which
    // Angle and == build on.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Brings the length back to 1, for example after many products have gathered rounding errors;
    // lengths below 1e-5 give the identity.
    static Quaternion Normalize(Quaternion q);

    // Each angle in [0, 360).
    Vector3 eulerAngles() const;

    bool Equals(Quaternion o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Combines two rotations, with the right operand applied first: (a * b) * v matches a * (b * v).
Quaternion operator*(Quaternion a, Quaternion b);
Vector3 operator*(Quaternion q, Vector3 v);
// Approximate: the two rotations are the same to within about 0.16 degrees.
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

// Affine 4x4 matrix, m[row][col], points as column vectors.
struct Matrix4x4 {
    // Starts as the identity; TRS and inverse fill the upper three rows and depend on the last row
    // being 0, 0, 0, 1.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);

    // Applies the upper three rows including translation, without a perspective divide.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // Inverse of an affine matrix; identity when the linear part is singular.
    Matrix4x4 inverse() const;
    // The last column, which is where the matrix sends the origin.
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

// An axis-aligned rectangle stored as a corner and a size. Width and height may be negative, so
// use the min and max functions rather than x and y as bounds.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    // Taking the smaller of both ends handles negative sizes: x = 10 with width -4 spans 6 to 10.
    float xMin() const { return std::fmin(x, x + width); }
    float xMax() const { return std::fmax(x, x + width); }
    float yMin() const { return std::fmin(y, y + height); }
    float yMax() const { return std::fmax(y, y + height); }
    // Right for negative sizes too, since half the signed size is added.
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }

    // Half-open: the min edges are inside, the max edges are not.
    bool Contains(Vector2 p) const;
    bool Overlaps(const Rect& o) const;

    // Compares the stored fields exactly, so (0, 0, 10, 10) and (10, 10, -10, -10) differ although
    // they cover the same area.
    bool operator==(const Rect& o) const = default;
};

// These print at the stream's current precision, by default six significant digits, so unequal
// values can print alike.
std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Quaternion q);
std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
