#pragma once
// Authoring markers of the navigation data: a main map or an obstacle drawn
// as the polygon collider on the same object, and a link point placed as an
// object. The export turns them into the records of the navigation data.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/physics.h"
#include "storyworld/navigation/home_main_map_data.h"

namespace storyworld {

class EditorMainMap final : public engine::Component {
public:
    int32_t regionId = 0;
    // The collider on this object, looked up once.
    engine::PolygonCollider2D* Map();
    // One world-space ring per collider path, in path order.
    std::vector<std::vector<engine::Vector2>> MapData();
    Core::home::HomeMainMapData GetHomeMainMapData();

private:
    engine::PolygonCollider2D* _map = nullptr;
};

class EditorObstaclesMap final : public engine::Component {
public:
    int64_t obstaclesId = 0;
    bool isDefaultExist = false;
    engine::PolygonCollider2D* Map();
    std::vector<Core::home::Poly> MapData();
    Core::home::HomeObstacleMapData GetHomeObstacleMapData();

private:
    engine::PolygonCollider2D* _map = nullptr;
};

class EditorLinkPoint final : public engine::Component {
public:
    int32_t linkPointId = 0;
    std::vector<int32_t> regionMapIds;
    engine::Vector2 LinkPoint() const;
    Core::home::HomeLinkPointData GetHomeLinkNodeData() const;
};

}  // namespace storyworld
