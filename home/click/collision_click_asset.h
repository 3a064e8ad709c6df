#pragma once
// Click polygons of an object's picture: outlines in the sprite's local
// coordinates, tested against a touch by PolygonCollisionToolkit.

#include <vector>

#include "engine/transform.h"
#include "engine/vector.h"

namespace home {

struct PolygonClickData {
    // One closed outline; the last point joins the first.
    std::vector<engine::Vector2> points;
    // x: the smallest x of the points; y: the smallest x of the mirrored points.
    engine::Vector2 minXValue;
};

class CollisionClickAsset {
public:
    std::vector<PolygonClickData> clickData;
    // The node the polygons follow; set when an iso object collects its
    // assets, never saved.
    engine::Transform* _transform = nullptr;

    void SetTransform(engine::Transform* t) { _transform = t; }
    // The node's world position, zero without a node.
    engine::Vector3 GetPosition() const { return _transform ? _transform->position() : engine::Vector3{}; }
};

}  // namespace home
