#pragma once
// A polygon of the navigation data: its vertices in order, closed from the
// last vertex back to the first. Outlines run counter-clockwise, holes
// clockwise; nothing else tells them apart.

#include <memory>
#include <optional>
#include <vector>

#include "engine/vector.h"

namespace storyworld {

using engine::Vector2;

class Poly {
public:
    Poly() = default;
    explicit Poly(std::vector<Vector2> polyUV) : polyUV(std::move(polyUV)) {}

    std::vector<Vector2> polyUV;

    // Point-by-point equality of two polygon arrays, in order. Two absent
    // arrays, or the same array object, are the same.
    static bool Same(const std::vector<Poly>* a, const std::vector<Poly>* b);
    static std::vector<Poly> handle(const std::vector<std::vector<Vector2>>& points);
    static std::optional<std::vector<Poly>> handleList(const std::optional<std::vector<std::vector<Vector2>>>& points);
    static std::vector<Poly> offset(const std::vector<Poly>& polys, float dx, float dy);
};

}  // namespace storyworld
