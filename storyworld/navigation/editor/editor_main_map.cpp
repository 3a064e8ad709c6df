/*
 * Converts authored polygon colliders and link objects into navigation records in world space.
 * Both map markers find their collider on first use, pass it through WorldRings and hand the rings
 * to Poly::handle, then add their own id.
 */
#include "storyworld/navigation/editor/editor_main_map.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace storyworld {

using engine::Vector2;

namespace {
// No collider gives no rings, not an error.
std::vector<std::vector<Vector2>> WorldRings(engine::PolygonCollider2D* c) {
    std::vector<std::vector<Vector2>> out;
    if (c == nullptr) return out;
    const engine::Transform* t = c->transform();
    for (int i = 0; i < c->pathCount(); ++i) {
        std::vector<Vector2> ring;
        for (Vector2 p : c->GetPath(i)) {
            // Path points are local to the object, so moving, rotating or scaling the marker
            // changes the exported ring; z is dropped.
            const engine::Vector3 w = t->TransformPoint(engine::Vector3(p.x, p.y, 0));
            ring.emplace_back(w.x, w.y);
        }
        out.push_back(std::move(ring));
    }
    return out;
}
}  // namespace

engine::PolygonCollider2D* EditorMainMap::Map() {
    // A missing collider is not remembered: the pointer stays null and the next call looks again.
    if (_map == nullptr) _map = GetComponent<engine::PolygonCollider2D>();
    return _map;
}

std::vector<std::vector<Vector2>> EditorMainMap::MapData() { return WorldRings(Map()); }

Core::home::HomeMainMapData EditorMainMap::GetHomeMainMapData() { return {Poly::handle(MapData()), regionId}; }

engine::PolygonCollider2D* EditorObstaclesMap::Map() {
    if (_map == nullptr) _map = GetComponent<engine::PolygonCollider2D>();
    return _map;
}

std::vector<Core::home::Poly> EditorObstaclesMap::MapData() { return Poly::handle(WorldRings(Map())); }

Core::home::HomeObstacleMapData EditorObstaclesMap::GetHomeObstacleMapData() {
    // The record takes the flag as a number, 1 or 0.
    return {MapData(), obstaclesId, isDefaultExist ? 1 : 0};
}

Vector2 EditorLinkPoint::LinkPoint() const {
    const engine::Vector3 p = transform()->position();
    return {p.x, p.y};
}

Core::home::HomeLinkPointData EditorLinkPoint::GetHomeLinkNodeData() const { return {LinkPoint(), linkPointId, regionMapIds}; }

}  // namespace storyworld
