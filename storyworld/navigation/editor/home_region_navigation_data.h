#pragma once
// The export containers of the navigation authoring tools and their JSON
// form: objects keyed by field name, points as {"x", "y"}, polygons as
// {"polyUV": [...]}.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "storyworld/navigation/home_main_map_data.h"

namespace Core::home {

struct HomeRegionNavigationData {
    std::vector<HomeMainMapData> HomeMainMapDatas;
    std::vector<HomeObstacleMapData> HomeObstacleMapDatas;
    void Add(HomeMainMapData d) { HomeMainMapDatas.push_back(std::move(d)); }
    void Add(HomeObstacleMapData d) { HomeObstacleMapDatas.push_back(std::move(d)); }
};

struct HomeWorldLinkPointData {
    std::vector<HomeLinkPointData> HomeLinkPointDatas;
    void Add(HomeLinkPointData d) { HomeLinkPointDatas.push_back(std::move(d)); }
};

// A character's navigation types (the per-world character table's source).
struct NpcToNavType {
    int32_t NpcID = 0;
    std::vector<int32_t> NavTypes;
};

struct HomeNavTypeData {
    std::vector<HomeNavigationType> HomeNavigationTypes;
    std::vector<NpcToNavType> NpcToNavTypes;
    // Unless an equal record is already listed.
    void Add(const HomeNavigationType& t);
};

// Throw nlohmann::json::exception on a bad shape.
void to_json(nlohmann::json& j, const HomeMainMapData& d);
void from_json(const nlohmann::json& j, HomeMainMapData& d);
void to_json(nlohmann::json& j, const HomeObstacleMapData& d);
void from_json(const nlohmann::json& j, HomeObstacleMapData& d);
void to_json(nlohmann::json& j, const HomeLinkPointData& d);
void from_json(const nlohmann::json& j, HomeLinkPointData& d);
void to_json(nlohmann::json& j, const HomeNavigationType& d);
void from_json(const nlohmann::json& j, HomeNavigationType& d);
void to_json(nlohmann::json& j, const NpcToNavType& d);
void from_json(const nlohmann::json& j, NpcToNavType& d);
void to_json(nlohmann::json& j, const HomeRegionNavigationData& d);
void from_json(const nlohmann::json& j, HomeRegionNavigationData& d);
void to_json(nlohmann::json& j, const HomeWorldLinkPointData& d);
void from_json(const nlohmann::json& j, HomeWorldLinkPointData& d);
void to_json(nlohmann::json& j, const HomeNavTypeData& d);
void from_json(const nlohmann::json& j, HomeNavTypeData& d);

}  // namespace Core::home
