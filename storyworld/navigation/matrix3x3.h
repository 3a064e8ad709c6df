/*
 * Provides float 3 by 3 matrices with determinant, inverse, matrix product and point transform.
 * The point transform uses row vectors, so in a product a * b the effect of a comes first and that
 * of b second, and a translation sits in the third row.
 */
#pragma once
// A 3 by 3 matrix (first digit row, second column). A point times a matrix
// takes the point as a row.

#include <optional>

#include "engine/vector.h"

namespace storyworld {

class Matrix3x3 {
public:
    // The default is all zeros, not the identity, so inverting it gives none.
    Matrix3x3() = default;
    // Column k fills m0k, m1k, m2k.
    Matrix3x3(engine::Vector3 c0, engine::Vector3 c1, engine::Vector3 c2)
        : m00(c0.x), m01(c1.x), m02(c2.x), m10(c0.y), m11(c1.y), m12(c2.y), m20(c0.z), m21(c1.z), m22(c2.z) {}

    float m00 = 0, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 0, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 0;

    // Expands along the first column; the minus sign belongs to the middle cofactor.
    float determinant() const {
        return m00 * (m11 * m22 - m12 * m21) - m10 * (m01 * m22 - m02 * m21) + m20 * (m01 * m12 - m02 * m11);
    }
    // None when the determinant is exactly 0.
    std::optional<Matrix3x3> invert() const {
        const float det = determinant();
        if (det == 0.0f) return std::nullopt;
        const float r = 1.0f / det;
        Matrix3x3 o;
        // Each entry is a cofactor of the transposed position divided by the determinant, which is
        // why m01 is built from the cofactor of m10. Swapping the indices would return the
        // transpose of the inverse.
        o.m00 = (m11 * m22 - m12 * m21) * r;
        o.m01 = (m02 * m21 - m01 * m22) * r;
        o.m02 = (m01 * m12 - m02 * m11) * r;
        o.m10 = (m12 * m20 - m10 * m22) * r;
        o.m11 = (m00 * m22 - m02 * m20) * r;
        o.m12 = (m02 * m10 - m00 * m12) * r;
        o.m20 = (m10 * m21 - m11 * m20) * r;
        o.m21 = (m01 * m20 - m00 * m21) * r;
        o.m22 = (m00 * m11 - m01 * m10) * r;
        return o;
    }
};

inline Matrix3x3 operator*(const Matrix3x3& a, const Matrix3x3& b) {
    Matrix3x3 o;
    o.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
    o.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
    o.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
    o.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
    o.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
    o.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
    o.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
    o.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
    o.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
    return o;
}

// Although the matrix is written on the left, each result component is the dot product of v with
// one column. With v = (x, y, 1), m20 and m21 are added to x and y as an offset.
inline engine::Vector3 operator*(const Matrix3x3& m, engine::Vector3 v) {
    return {m.m00 * v.x + m.m10 * v.y + m.m20 * v.z, m.m01 * v.x + m.m11 * v.y + m.m21 * v.z,
            m.m02 * v.x + m.m12 * v.y + m.m22 * v.z};
}

}  // namespace storyworld
