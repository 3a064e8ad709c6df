/*
 * Converts the navigation export containers to and from JSON through the to_json and from_json
 * overloads that nlohmann::json finds by argument type. The outer containers rely on the overloads
 * of their element types, while polygons and points go through the local Polys and Point helpers.
 * Reading throws when a required key is absent; optional keys fall back to an empty list or 0.
 * Adding a navigation type also drops repeats.
 */
#include "storyworld/navigation/editor/home_region_navigation_data.h"

#include <algorithm>

#include "engine/json_read.h"

namespace Core::home {

using nlohmann::json;

namespace {
json Point(engine::Vector2 v) { return json{{"x", v.x}, {"y", v.y}}; }
engine::Vector2 Point(const json& j) { return {engine::JsonAs<float>(j.at("x")), engine::JsonAs<float>(j.at("y"))}; }
json Polys(const std::vector<Poly>& polys) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    json a = json::array();
    for (const Poly& p : polys) {
        json pts = json::array();
        for (engine::Vector2 v : p.polyUV) pts.push_back(Point(v));
        a.push_back(json{{"polyUV", pts}});
    }
    return a;
}
std::vector<Poly> Polys(const json& j) {
    std::vector<Poly> out;
    for (const json& p : j) {
        Poly poly;
        for (const json& v : p.at("polyUV")) poly.polyUV.push_back(Point(v));
        out.push_back(std::move(poly));
    }
    return out;
}
}  // namespace

// Records are equal when the type and both lists match, and the lists are compared in order.
// Adding type 2 with regions {1, 2} twice keeps one record, but {2, 1} counts as different and is
// appended.
void HomeNavTypeData::Add(const HomeNavigationType& t) {
    auto same = [&t](const HomeNavigationType& o) {
        return o.NavType == t.NavType && o.WalkingRegionIds == t.WalkingRegionIds && o.LimitLinkPoints == t.LimitLinkPoints;
    };
    if (std::none_of(HomeNavigationTypes.begin(), HomeNavigationTypes.end(), same)) HomeNavigationTypes.push_back(t);
}

void to_json(json& j, const HomeMainMapData& d) { j = json{{"map", Polys(d.map)}, {"regionMapID", d.regionMapID}}; }
// Fields are filled one after another, so if regionMapID is absent the exception leaves d with its
// new map and its old id.
void from_json(const json& j, HomeMainMapData& d) {
    d.map = Polys(j.at("map"));
    d.regionMapID = engine::JsonAs<int32_t>(j.at("regionMapID"));
}
void to_json(json& j, const HomeObstacleMapData& d) {
    // The default nlohmann::json object sorts its keys, so the text lists isDefaultExist, map,
    // obstacleMapID whatever the order here.
    j = json{{"map", Polys(d.map)}, {"obstacleMapID", d.obstacleMapID}, {"isDefaultExist", d.isDefaultExist}};
}
void from_json(const json& j, HomeObstacleMapData& d) {
    d.map = Polys(j.at("map"));
    d.obstacleMapID = engine::JsonAs<int64_t>(j.at("obstacleMapID"));
    // Optional, unlike the two keys above: a record without it reads as 0.
    d.isDefaultExist = engine::JsonAt<int>(j, "isDefaultExist", 0);
}
void to_json(json& j, const HomeLinkPointData& d) {
    j = json{{"linkPoint", Point(d.linkPoint)}, {"linkPointID", d.linkPointID}, {"regionMapIDs", d.regionMapIDs}};
}
void from_json(const json& j, HomeLinkPointData& d) {
    d.linkPoint = Point(j.at("linkPoint"));
    d.linkPointID = engine::JsonAs<int32_t>(j.at("linkPointID"));
    // The key is required, though its list may be empty; the lists of a navigation type below may
    // be left out altogether.
    d.regionMapIDs = engine::JsonAs<std::vector<int32_t>>(j.at("regionMapIDs"));
}
void to_json(json& j, const HomeNavigationType& d) {
    j = json{{"NavType", d.NavType}, {"WalkingRegionIds", d.WalkingRegionIds}, {"LimitLinkPoints", d.LimitLinkPoints}};
}
void from_json(const json& j, HomeNavigationType& d) {
    d.NavType = engine::JsonAs<int32_t>(j.at("NavType"));
    d.WalkingRegionIds = engine::JsonAt<std::vector<int32_t>>(j, "WalkingRegionIds", std::vector<int32_t>{});
    d.LimitLinkPoints = engine::JsonAt<std::vector<int32_t>>(j, "LimitLinkPoints", std::vector<int32_t>{});
}
void to_json(json& j, const NpcToNavType& d) { j = json{{"NpcID", d.NpcID}, {"NavTypes", d.NavTypes}}; }
void from_json(const json& j, NpcToNavType& d) {
    d.NpcID = engine::JsonAs<int32_t>(j.at("NpcID"));
    d.NavTypes = engine::JsonAt<std::vector<int32_t>>(j, "NavTypes", std::vector<int32_t>{});
}
void to_json(json& j, const HomeRegionNavigationData& d) {
    j = json{{"HomeMainMapDatas", d.HomeMainMapDatas}, {"HomeObstacleMapDatas", d.HomeObstacleMapDatas}};
}
void from_json(const json& j, HomeRegionNavigationData& d) {
    d.HomeMainMapDatas = j.at("HomeMainMapDatas").get<std::vector<HomeMainMapData>>();
    // The fallback covers only an absent key. A key that is present but null still throws, because
    // null does not convert to a vector.
    d.HomeObstacleMapDatas = j.value("HomeObstacleMapDatas", std::vector<HomeObstacleMapData>{});
}
void to_json(json& j, const HomeWorldLinkPointData& d) { j = json{{"HomeLinkPointDatas", d.HomeLinkPointDatas}}; }
void from_json(const json& j, HomeWorldLinkPointData& d) {
    d.HomeLinkPointDatas = j.at("HomeLinkPointDatas").get<std::vector<HomeLinkPointData>>();
}
void to_json(json& j, const HomeNavTypeData& d) {
    j = json{{"HomeNavigationTypes", d.HomeNavigationTypes}, {"NpcToNavTypes", d.NpcToNavTypes}};
}
void from_json(const json& j, HomeNavTypeData& d) {
    // The list is taken as it stands, without going through Add, so repeated records in the JSON
    // are kept.
    d.HomeNavigationTypes = j.at("HomeNavigationTypes").get<std::vector<HomeNavigationType>>();
    d.NpcToNavTypes = j.value("NpcToNavTypes", std::vector<NpcToNavType>{});
}

}  // namespace Core::home
