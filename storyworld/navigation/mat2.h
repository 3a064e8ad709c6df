#pragma once
// A 2 by 2 matrix (first digit row, second column).

#include <optional>

#include "engine/vector.h"

namespace storyworld {

struct Vector4f {
    float x = 0, y = 0, z = 0, w = 0;
};

class Mat2 {
public:
    Mat2() = default;
    Mat2(float m11, float m12, float m21, float m22) : m11(m11), m12(m12), m21(m21), m22(m22) {}

    float m11 = 0, m12 = 0, m21 = 0, m22 = 0;

    // None when the determinant is exactly 0.
    std::optional<Mat2> invert() const {
        const float det = m11 * m22 - m12 * m21;
        if (det == 0.0f) return std::nullopt;
        const float r = 1.0f / det;
        return Mat2(m22 * r, -m12 * r, -m21 * r, m11 * r);
    }
    engine::Vector2 apply(engine::Vector2 v) const { return {v.x * m11 + v.y * m12, v.x * m21 + v.y * m22}; }
    Vector4f data() const { return {m11, m12, m21, m22}; }
};

}  // namespace storyworld
