/*
 * Does the longer arithmetic for vectors, rotations, affine matrices and rectangles. Rotations
 * start as axis and angle, are combined by the quaternion product, and are then applied to a
 * vector directly or turned into a matrix by TRS. Euler and eulerAngles rely on the same axis
 * order and have to change together. Zero-length vectors, zero quaternions and singular matrices
 * fall back to zero or identity instead of being divided by. The functions keep no state between
 * calls.
 */
#include "engine/vector.h"

#include <algorithm>

#include "engine/mathf.h"

namespace engine {

Vector2 Vector2::normalized() const {
    float len = magnitude();
    if (len > 1e-5f) return {x / len, y / len};
    return zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

// Clamping t keeps the result between a and b: t = 1.5 gives the same as t = 1.
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Points less than about 1e-5 apart are equal, so equality does not carry over: x values 0, 8e-6
// and 1.6e-5 match their neighbours, but the first does not match the last.
bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

Vector3 Vector3::normalized() const {
    float len = magnitude();
    if (len > 1e-5f) return {x / len, y / len, z / len};
    return zero();
}

Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Steps along the line to target without overshooting: from (0,0,0) to (10,0,0), a step of 3 gives
// (3,0,0) and a step of 12 gives target itself.
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float len = d.magnitude();
    // The zero test matters when maxDistanceDelta is negative: the first test then fails for equal
    // points and the division below would be by zero.
    if (len <= maxDistanceDelta || len == 0.0f) return target;
    return current + d / len * maxDistanceDelta;
}

bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() returns exact zero for a too short axis, so comparing with 0 is reliable here.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the angle: 90 degrees about z gives sin 45 and cos 45, about (0, 0,
    // 0.707, 0.707).
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    // The rightmost factor acts first, so swapping factors changes the rotation and breaks the
    // formulas in eulerAngles.
    return qy * qx * qz;
}

// The conjugate divided by the squared length, which also inverts quaternions that are not of unit
// length.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps rounding errors out of the range where acos gives NaN.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // acos is very sensitive near 1, so angles below about 0.16 degrees are reported as 0.
    if (d > 0.999999f) return 0.0f;
    return std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-5f) return identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

namespace {
// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270. A tiny negative such as
// -1e-9 rounds to 360 when 360 is added, and the last test brings it to 0.
float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

// Reads the angles off the rotation matrix. Pitch comes from asin and so lies within 90 degrees of
// level; (100, 0, 0) reads back as the equal rotation (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix entries for R = Ry * Rx * Rz.
    float r02 = 2.0f * (x * z + w * y);
    float r10 = 2.0f * (x * y + w * z);
    float r11 = 1.0f - 2.0f * (x * x + z * z);
    float r12 = 2.0f * (y * z - w * x);
    float r22 = 1.0f - 2.0f * (x * x + y * y);
    float r00 = 1.0f - 2.0f * (y * y + z * z);
    float r20 = 2.0f * (x * z - w * y);
    // In this axis order -r12 is the sine of the x angle; rounding can push it just past 1, where
    // asin gives NaN.
    float sp = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sp);
    float ey, ez;
    // Beyond about 89.2 degrees of pitch the cosine of x nearly vanishes, and with it both
    // arguments of each atan2 here. The other branch gives only the combined turn: (90, 30, 10)
    // reads back as about (90, 20, 0).
    if (std::fabs(sp) < 0.9999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: roll folded into yaw.
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

// The product a * b turns by b first and then by a, so the order of operands matters.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    Vector3 u{q.x, q.y, q.z};
    // The doubled cross product is used in both terms of the sum. The formula holds for a unit q;
    // other lengths distort v.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 0.999999f; }

// Scales, then rotates, then moves. With scale 2, 90 degrees about z and pos (5,0,0), the point
// (1,0,0) goes to (2,0,0), (0,2,0) and finally (5,2,0). Expects a unit q; the bottom row keeps its
// default 0, 0, 0, 1.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
    r.m[0][1] = 2.0f * (xy - wz) * s.y;
    r.m[0][2] = 2.0f * (xz + wy) * s.z;
    r.m[1][0] = 2.0f * (xy + wz) * s.x;
    r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
    r.m[1][2] = 2.0f * (yz - wx) * s.z;
    r.m[2][0] = 2.0f * (xz - wy) * s.x;
    r.m[2][1] = 2.0f * (yz + wx) * s.y;
    r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
    r.m[0][3] = pos.x;
    r.m[1][3] = pos.y;
    r.m[2][3] = pos.z;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, as fits directions and offsets; use MultiplyPoint3x4 for
// positions.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    const auto& a = m;
    // Cofactors of the first row serve twice: for the determinant and, times 1/det, as the first
    // column of the inverse.
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // Only an exact zero or a non-finite determinant counts as singular; a tiny one is still
    // inverted.
    if (det == 0.0f || !std::isfinite(det)) return identity();
    float id = 1.0f / det;
    Matrix4x4 r;
    r.m[0][0] = c00 * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = c01 * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = c02 * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    Vector3 t{a[0][3], a[1][3], a[2][3]};
    // Undoing y = A x + t gives x = A^-1 y - A^-1 t, so the new translation is the old one through
    // the inverted 3x3 part, negated. Scale 2 with translation 4 on x gives 0.5 and -2.
    Vector3 it = r.MultiplyVector(t);
    r.m[0][3] = -it.x;
    r.m[1][3] = -it.y;
    r.m[2][3] = -it.z;
    return r;
}

// The result applies b first, then a, as for quaternions.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

bool Rect::Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")";
}

}  // namespace engine
