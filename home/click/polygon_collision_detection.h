#pragma once
// The click polygons on plain lists of outlines, for the authoring tools and
// the world switcher's range test: the same outline extraction,
// simplification, mirroring and point test as PolygonCollisionToolkit, whose
// code it uses, except the world-range test, which has its own ray rule.
// Main thread; no state.

#include <cstdint>
#include <vector>

#include "engine/vector.h"

namespace home {

class PolygonCollisionDetection {
public:
    using Outline = std::vector<engine::Vector2>;

    // The closed outlines of a triangle mesh; a chain that does not close
    // is logged ("GetMeshOuterFrame Error:FindNextIndex") and the outlines
    // closed before it are kept.
    static std::vector<Outline> GetMeshOuterFrame(const std::vector<engine::Vector2>& vertices,
                                                  const std::vector<uint16_t>& triangles);
    // Each outline without the points closer than radius to the last kept.
    static std::vector<Outline> OptimizationPointSet(const std::vector<Outline>& outlines, float optimizeRadius);
    // Mirrors every point across x = 0, in place.
    static void Flip(std::vector<Outline>& outlines);
    // The target lies in one of the outlines placed at pos.
    static bool InOrOutPolygon(const std::vector<Outline>& outlines, engine::Vector2 pos, engine::Vector2 target);
    // (x, y) lies in the outline moved by pos; a point on an edge is inside.
    // Even-odd over every edge that is not horizontal, a vertex on the ray
    // counting for each edge it ends, with the segments' own intersection.
    static bool Point_In_Polygon_2D(float x, float y, engine::Vector2 pos, const Outline& points);
    // Segment p1-p2 meets segment p3-p4 (no widening of a short p1-p2).
    static bool IsIntersect(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3, engine::Vector2 p4);
    static bool Point_In_Polygon_2D(float x, float y, float offsetX, float offsetY, const Outline& points) {
        return Point_In_Polygon_2D(x, y, {offsetX, offsetY}, points);
    }
};

}  // namespace home
