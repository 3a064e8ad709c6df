#pragma once
// The in-memory navigation records the manager and the export tool copy the
// baked tables into.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"
#include "storyworld/navigation/poly.h"

namespace Core::home {

using storyworld::Poly;

struct HomeMainMapData {
    std::vector<Poly> map;
    int32_t regionMapID = 0;
};

struct HomeObstacleMapData {
    std::vector<Poly> map;
    int64_t obstacleMapID = 0;
    int32_t isDefaultExist = 0;
};

struct HomeLinkPointData {
    engine::Vector2 linkPoint;
    int32_t linkPointID = 0;
    std::vector<int32_t> regionMapIDs;

    bool PointInRegion(int32_t regionId) const {
        for (int32_t id : regionMapIDs)
            if (id == regionId) return true;
        return false;
    }
    // The two points share a main map.
    bool TowPointInOneRegion(const HomeLinkPointData& otherPoint) const {
        for (int32_t id : regionMapIDs)
            if (otherPoint.PointInRegion(id)) return true;
        return false;
    }
};

struct HomeNavigationType {
    int32_t NavType = 0;
    std::vector<int32_t> WalkingRegionIds;
    std::vector<int32_t> LimitLinkPoints;
};

// The scene component that marks a navigation authoring root; no behaviour.
class NavigationDataManager final : public engine::Component {};

}  // namespace Core::home
