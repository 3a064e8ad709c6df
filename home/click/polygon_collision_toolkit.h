#pragma once
// Point-in-polygon tests of click assets: even-odd rule along a horizontal
// segment from the point leftwards; a point on an edge is inside. Main
// thread; no state.

#include <vector>

#include "engine/vector.h"
#include "home/click/collision_click_asset.h"

namespace home {

class PolygonCollisionToolkit {
public:
    // p0 on the segment p1-p2, ends included (the cross product must be exactly 0).
    static bool IsPointOnLine(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2);
    // Segment p1-p2 meets segment p3-p4.
    static bool IsIntersect(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3, engine::Vector2 p4);
    static bool Point_In_Polygon_2D(engine::Vector2 point, engine::Vector2 pos, float minX, bool flip,
                                    const PolygonClickData& data);
    // The point lies in one outline of the asset placed at curPos (mirrored
    // with flip); false for a null asset.
    static bool InOrOutPolygon(const CollisionClickAsset* asset, engine::Vector2 curPos, engine::Vector2 clickPoint,
                               bool flip);

    // The largest float for an empty list.
    static float GetMinX(const std::vector<engine::Vector2>& points);
    static std::vector<engine::Vector2> Flip(const std::vector<engine::Vector2>& points);
    static int Flip(bool flip) { return flip ? -1 : 1; }
};

}  // namespace home
