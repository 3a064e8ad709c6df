#pragma once
// The navigation export of the authoring scene: one JSON file per area
// ("Navdata_W<w>A<a>.json") and one per world ("LinkPoint_W<w>.json") below
// the data folder's "CodeGenData/NavigationDatas/Json/". And a loader that
// builds an authoring scene from JSON for the command-line export.

#include <string>
#include <vector>

#include "engine/game_object.h"

namespace storyworld {

class ImportNavigationDataTool {
public:
    static inline std::vector<std::string> RegionNavDataList;
    static inline std::vector<std::string> WorldLinkPointList;
    // The project's data folder (default: the application's data path).
    static void SetDataPath(std::string path) { dataPath_ = std::move(path); }
    static void ImportNavData();

private:
    static inline std::string dataPath_;
};

// Objects of an authoring scene, made in the active scene and destroyed with
// the loader. JSON: {"objects": [{"name", "position": {"x","y"}, "active",
// "mainMap": {"regionId", "paths"}, "obstacle": {"obstaclesId",
// "isDefaultExist", "paths"}, "linkPoint": {"linkPointId", "regionMapIds"}}]}
// with paths as arrays of {"x","y"} points in the object's local space.
class NavigationAuthoringScene {
public:
    NavigationAuthoringScene() = default;
    ~NavigationAuthoringScene();
    NavigationAuthoringScene(const NavigationAuthoringScene&) = delete;
    NavigationAuthoringScene& operator=(const NavigationAuthoringScene&) = delete;
    bool Load(const std::string& json, std::string& error);

private:
    std::vector<engine::GameObject*> objects_;
};

}  // namespace storyworld
