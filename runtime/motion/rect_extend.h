#pragma once
// Rectangle tests with an explicit empty rectangle (negative width).

#include <limits>

#include "engine/vector.h"

class RectExtend {
public:
    static engine::Rect Empty() { return CreateEmptyRect(); }
    static engine::Rect CreateEmptyRect() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, -inf, -inf};
    }
    static bool IsEmpty(const engine::Rect& r) { return r.width < 0; }
    // rect2 wholly inside rect1, edges included; false when either is empty.
    static bool Contains(const engine::Rect& r1, const engine::Rect& r2) {
        if (IsEmpty(r1) || IsEmpty(r2)) return false;
        return r1.x <= r2.x && r1.y <= r2.y && r1.x + r1.width >= r2.x + r2.width &&
               r1.y + r1.height >= r2.y + r2.height;
    }
    // Overlapping or touching; false when either is empty.
    static bool IntersectsWith(const engine::Rect& r1, const engine::Rect& r2) {
        if (IsEmpty(r1) || IsEmpty(r2)) return false;
        return r2.x <= r1.x + r1.width && r1.x <= r2.x + r2.width && r2.y <= r1.y + r1.height &&
               r1.y <= r2.y + r2.height;
    }
};
