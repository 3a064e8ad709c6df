/*
 * Writes the navigation data of the authoring scene to JSON files and can build such a scene from
 * JSON first. The export groups main maps and obstacles by the area number inside their ids,
 * writes one file per area, then gathers the link points into one file for the world. A file's
 * name joins the public lists only after its write succeeded. The loader owns the objects it
 * creates, so it must outlive an export that is to see them.
 */
#include "storyworld/navigation/editor/import_navigation_data_tool.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/json_read.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "runtime/logging/debug.h"
#include "runtime/motion/engine_utility.h"
#include "storyworld/navigation/editor/editor_main_map.h"
#include "storyworld/navigation/editor/home_region_navigation_data.h"

namespace storyworld {

using nlohmann::json;

namespace {
// The file whole, or an error naming it; only a file in place is listed.
bool SaveNavFile(const std::string& text, const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    if (ec) {
        error = "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    } else if (engine::AtomicFileWriter::WriteFile(path.string(), text, &error)) {
        return true;
    }
    Debug::LogError("cannot write " + path.string() + ": " + error);
    return false;
}

std::string JsonFolder(const std::string& dataPath) {
    return (std::filesystem::path(dataPath.empty() ? engine::Application::dataPath() : dataPath) / "CodeGenData" /
            "NavigationDatas" / "Json")
        .string();
}
}  // namespace

void ImportNavigationDataTool::ImportNavData() {
    const std::string folder = JsonFolder(dataPath_);
    const auto mains = Engine::Utility::GetComponentsInScene<EditorMainMap>(true);
    const auto obstacles = Engine::Utility::GetComponentsInScene<EditorObstaclesMap>(true);
    std::vector<int32_t> regions;
    for (EditorMainMap* m : mains) {
        // Dropping the last two digits leaves the area number: region 1010305 gives 10103. Each
        // area is kept once, in the order first met.
        const int32_t d = m->regionId / 100;
        if (std::find(regions.begin(), regions.end(), d) == regions.end()) regions.push_back(d);
    }
    for (int32_t d : regions) {
        Core::home::HomeRegionNavigationData data;
        for (EditorMainMap* m : mains)
            if (m->regionId / 100 == d) data.Add(m->GetHomeMainMapData());
        // Obstacle ids carry four digits after the area number, so 101030007 also gives 10103.
        // Areas come from the main maps alone; an obstacle joins a file only by matching one of
        // them.
        for (EditorObstaclesMap* o : obstacles)
            if (o->obstaclesId / 10000 == d) data.Add(o->GetHomeObstacleMapData());
        // Area number 10103 splits into 101 and 03; the first part modulo 100 is the world, giving
        // "Navdata_W1A3.json".
        const std::string name = "Navdata_W" + std::to_string((d / 100) % 100) + "A" + std::to_string(d % 100) + ".json";
        std::string text;
        // A failed conversion leaves text empty, which is the sign tested below. That area is
        // logged and skipped, and the remaining areas are still exported.
        try {
            text = json(data).dump(2);
        } catch (const json::exception&) {
        }
        if (text.empty()) {
            Debug::LogError("导出" + name + " 寻路地图时出错，请检查！！");
            continue;
        }
        if (!SaveNavFile(text, std::filesystem::path(folder) / name)) continue;
        RegionNavDataList.push_back(name);
        Debug::Log("导出" + name + " 寻路地图数据成功！！");
    }

    Core::home::HomeWorldLinkPointData links;
    for (EditorLinkPoint* p : Engine::Utility::GetComponentsInScene<EditorLinkPoint>(true)) links.Add(p->GetHomeLinkNodeData());
    // A scene without link points is no error: no file is written and nothing is logged.
    if (links.HomeLinkPointDatas.empty()) return;
    // The first link point's first main map id names the file for all of them, so the link points
    // are taken to belong to one world.
    const Core::home::HomeLinkPointData& first = links.HomeLinkPointDatas.front();
    if (first.regionMapIDs.empty()) {
        // Without a main map id the world number is unknown: no file rather than a guess.
        Debug::LogError("link point " + std::to_string(first.linkPointID) +
                        " lists no main map id; the world's link-point file is not written");
        return;
    }
    // For main map id 1010305 the division gives 101 and the modulo 1, hence "LinkPoint_W1.json".
    const std::string name = "LinkPoint_W" + std::to_string((first.regionMapIDs.front() / 10000) % 100) + ".json";
    std::string text;
    try {
        text = json(links).dump(2);
    } catch (const json::exception&) {
    }
    if (text.empty()) {
        Debug::LogError("导出" + name + " 寻路地图时出错，请检查！！");
        return;
    }
    if (!SaveNavFile(text, std::filesystem::path(folder) / name)) return;
    WorldLinkPointList.push_back(name);
    Debug::Log("导出" + name + " 寻路地图数据成功！！");
}

NavigationAuthoringScene::~NavigationAuthoringScene() {
    for (engine::GameObject* g : objects_) engine::Object::DestroyImmediate(g);
}

// Any exception, from malformed text or a missing key, ends the load with its message in error.
// Objects made up to then stay in the scene until the loader is destroyed.
bool NavigationAuthoringScene::Load(const std::string& text, std::string& error) {
    try {
        const json j = engine::ParseJsonOrThrow(text);
        auto paths = [](const json& p) {
            std::vector<std::vector<engine::Vector2>> out;
            for (const json& ring : p) {
                std::vector<engine::Vector2> r;
                for (const json& v : ring) r.emplace_back(engine::JsonAs<float>(v.at("x")), engine::JsonAs<float>(v.at("y")));
                out.push_back(std::move(r));
            }
            return out;
        };
        for (const json& o : j.at("objects")) {
            engine::GameObject* g = engine::GameObject::Create(engine::JsonAt<std::string>(o, "name", std::string("navigation")));
            // Recorded right after creation, before any read that can throw, so the destructor
            // also finds half-built objects.
            objects_.push_back(g);
            // The check is needed because operator[] on a const json must not be given an absent
            // key. A position that is present needs both x and y.
            if (o.contains("position"))
                g->transform()->SetPosition(
                    {engine::JsonAs<float>(o["position"].at("x")), engine::JsonAs<float>(o["position"].at("y")), 0});
            auto collider = [&](const json& shape) {
                auto* c = g->AddComponent<engine::PolygonCollider2D>();
                const auto rings = paths(shape.at("paths"));
                // One path per ring; the count is set first so that each index filled below
                // exists.
                c->SetPathCount(static_cast<int>(rings.size()));
                for (size_t k = 0; k < rings.size(); ++k) c->SetPath(static_cast<int>(k), rings[k]);
            };
            // An object takes a single role: mainMap wins over obstacle, and obstacle over
            // linkPoint. With none of them it stays a plain object.
            if (o.contains("mainMap")) {
                collider(o["mainMap"]);
                g->AddComponent<EditorMainMap>()->regionId = engine::JsonAs<int32_t>(o["mainMap"].at("regionId"));
            } else if (o.contains("obstacle")) {
                collider(o["obstacle"]);
                auto* ob = g->AddComponent<EditorObstaclesMap>();
                // Read as 64 bits, since an area number from 214749 upward times 10000 no longer
                // fits 32.
                ob->obstaclesId = engine::JsonAs<int64_t>(o["obstacle"].at("obstaclesId"));
                ob->isDefaultExist = engine::JsonAt<bool>(o["obstacle"], "isDefaultExist", false);
            } else if (o.contains("linkPoint")) {
                auto* lp = g->AddComponent<EditorLinkPoint>();
                lp->linkPointId = engine::JsonAs<int32_t>(o["linkPoint"].at("linkPointId"));
                // May be left out, but the export needs an id on the first link point to name its
                // file.
                lp->regionMapIds = engine::JsonAt<std::vector<int32_t>>(o["linkPoint"], "regionMapIds", std::vector<int32_t>{});
            }
            // Switched off last, so the components are attached while the object is still active.
            if (!engine::JsonAt<bool>(o, "active", true)) g->SetActive(false);
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace storyworld
