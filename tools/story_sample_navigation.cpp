/*
 * Fills the area tables and the map manager from one walk fixture, then reports whether the load
 * succeeded. Area data goes in first, the manager is then tied to the tables and the abilities,
 * furniture nodes are attached, and InitNavigationMap runs last over all of it. An area that fails
 * to load is noted and the loop goes on, so one run names every missing table.
 */
#include "tools/story_sample_navigation.h"

#include <iostream>
#include <string>
#include <vector>


bool LoadSampleNavigation(const nlohmann::json& fx, int32_t npc, storyworld::NavigationAreaTables& areas,
                          storyworld::NavigationMapManager& nav, tools::NoAbilities& abilities) {
    const int32_t world = fx.at("world").get<int32_t>();
    // The manager's per-area entries are keyed by this base plus the area index: world 2, area 3
    // gives 10000 + 200 + 3 = 10203. The area tables take the bare index, 3.
    const int32_t regionBase = 10000 + world * 100;
    const nlohmann::json& tables = fx.at("tables");
    const std::string npcToNavType = tables.at("NpcToNavType").get<std::string>();
    nav.SetLocation(tables.at("NavLinkPoint").get<std::string>(), npcToNavType, tables.at("NavTypeToRegion").get<std::string>(), world);
    nav.PrepareLinkPointTable().get();
    std::vector<std::string> missing;
    for (const auto& a : fx.at("areas")) {
        const int32_t index = a.at("area").get<int32_t>();
        const std::string navName = a.value("Navigation", std::string());
        if (!areas.LoadArea(index, navName)) missing.push_back(navName + ".bin");
        for (const auto& f : a.value("fids", nlohmann::json::array()))
            areas.SetFidObstacles(index, f.at("Fid").get<int64_t>(), f.at("ObstacleMapIDs").get<std::vector<int64_t>>());
        nav.AreaNavIsDefaultExist[regionBase + index] = a.value("IsNavDefaultExist", false);
        nav.SceneToMainMapRelation[regionBase + index] = a.at("MainMapIDs").get<std::vector<int32_t>>();
    }
    nav.InitNavigationMapManager(&areas, &abilities);
    for (const auto& a : fx.at("areas"))
        for (const auto& n : a.value("nodes", nlohmann::json::array()))
            nav.OnSettingFnAttchment(regionBase + a.at("area").get<int32_t>(), n.at("fid").get<int64_t>(), n.at("node").get<int32_t>());
    nav.InitNavigationMap();
    // Checked only when nothing is missing, so a failed load is reported as such below and not as
    // a character without a navigation type.
    if (npc != 0 && missing.empty() && nav.RegionMap(npc) == nullptr) {
        std::cerr << "tessily_story: walk: character " << npc << " has no navigation type in " << npcToNavType << "\n";
        return false;
    }
    for (const std::string& m : missing) std::cerr << "tessily_story: world " << world << ": cannot load " << m << "\n";
    return missing.empty();
}

