#pragma once
// The plane geometry that keeps a balloon's body inside its allowed area:
// the even-odd point test, segment intersection, and where a line from the
// canvas centre leaves the area. Pure; any thread.

#include <span>

#include "engine/vector.h"

namespace story {

class BalloonGeometry {
public:
    // Even-odd crossing test; a point on an edge is inside or outside by the
    // crossing rule only. An empty polygon contains nothing.
    static bool Pnpoly(std::span<const engine::Vector2> poly, engine::Vector2 point);
    // Segment p0-p1 against p2-p3, both ends included; parallel segments
    // give false. p is (0, 0) when they do not meet.
    static bool get_line_intersection(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3,
                                      engine::Vector2& p);
    // The crossing of start-end with the polygon's edges closest to end; the
    // earlier edge wins a tie. (0, 0) when no edge is crossed.
    static engine::Vector2 GetCloserEdgePoint(engine::Vector2 start, engine::Vector2 end,
                                              std::span<const engine::Vector2> poly);
};

}  // namespace story
