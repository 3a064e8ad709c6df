/*
 * Builds rectangles from two independent ranges, one per axis, and answers each rectangle test by
 * asking both. Nothing orders min and max, so callers must pass them the right way round.
 */
#pragma once
// Screen rectangles of iso objects, in 2D scene coordinates.

#include <cmath>

#include "engine/vector.h"

namespace home {

struct IsoMinMax {
    float min = 0.0f;
    float max = 0.0f;

    constexpr IsoMinMax() = default;
    constexpr IsoMinMax(float min_, float max_) : min(min_), max(max_) {}

    float size() const { return max - min; }
    float center() const { return (min + max) * 0.5f; }
    // Strict: ranges that only touch do not overlap.
    bool Overlaps(const IsoMinMax& o) const { return max > o.min && min < o.max; }
    // Inclusive, unlike Overlaps: a range contains itself and one that shares its edge.
    bool Contains(const IsoMinMax& o) const { return min <= o.min && max >= o.max; }
    // A range with NaN is unequal even to itself, so an equality check never takes it as
    // unchanged.
    constexpr bool operator==(const IsoMinMax&) const = default;
};

struct IsoRect {
    IsoMinMax x;
    IsoMinMax y;

    constexpr IsoRect() = default;
    constexpr IsoRect(IsoMinMax x_, IsoMinMax y_) : x(x_), y(y_) {}
    // From the min corner and the max corner.
    constexpr IsoRect(engine::Vector2 minCorner, engine::Vector2 maxCorner)
        : x(minCorner.x, maxCorner.x), y(minCorner.y, maxCorner.y) {}
    // Takes two corners, not a corner and a size: {10, 0, 20, 10} is 10 wide.
    constexpr IsoRect(float minX, float minY, float maxX, float maxY) : x(minX, maxX), y(minY, maxY) {}

    bool Overlaps(const IsoRect& o) const { return x.Overlaps(o.x) && y.Overlaps(o.y); }
    bool Contains(const IsoRect& o) const { return x.Contains(o.x) && y.Contains(o.y); }
    bool IsFinite() const {
        return std::isfinite(x.min) && std::isfinite(x.max) && std::isfinite(y.min) && std::isfinite(y.max);
    }
    constexpr bool operator==(const IsoRect&) const = default;
};

}  // namespace home
