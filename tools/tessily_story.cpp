// Runs the story world's tables headless.
//   tessily_story [--assets DIR] [--data DIR] worlds N
//   tessily_story [--assets DIR] [--data DIR] walk
// --assets: the built story content folder (default <build>/assets/story);
// --data: the player data folder (default a scratch folder removed at the end).
// worlds N loads world N's task and character tables in one batch and prints
// one JSON line per table a holder keeps: world, holder, table, rows, ready
// and native bytes. Progress goes to stderr. The same order gives the same
// lines. Exit status: 0 done, 1 content that cannot be loaded (each missing
// table named on stderr), 2 a bad order.
// walk loads the baked navigation maps of the sample world
// (navigation/walk_w2.json names its tables, areas, furniture and walker),
// prints one "path" line for the walker's whole way, then walks it leg by leg
// (planning again at each link point) while the sample's furniture changes
// land, one JSON line per 0.5 s step.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/data_folder_lock.h"
#include "engine/log_console.h"
#include "engine/file_reader.h"
#include "runtime/core/world_config_table_instance.h"
#include "storyworld/navigation/bezier_path.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/scenes/table_batch_npc_data.h"
#include "storyworld/story/task_id_mapping_table.h"
#include "tables/fid_tables.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tessily_story [--assets DIR] [--data DIR] worlds N\n"
    "       tessily_story [--assets DIR] [--data DIR] walk\n";

struct Order {
    std::string assets = TESSILY_STORY_ASSETS_DIR;
    std::string data;
    int32_t world = 0;
    bool walk = false;
};

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--data") && i + 1 < argc) {
            (a == "--assets" ? o.assets : o.data) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown or incomplete option " + a;
            return std::nullopt;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() == 1 && words[0] == "walk") {
        o.walk = true;
        return o;
    }
    if (words.size() != 2 || words[0] != "worlds") {
        error = words.empty() ? "no subcommand" : "expected: worlds N or walk";
        return std::nullopt;
    }
    const std::string& n = words[1];
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.world);
    if (ec != std::errc() || p != n.data() + n.size() || o.world < 1 || o.world > 99) {
        error = "world must be a number from 1 to 99, not \"" + n + "\"";
        return std::nullopt;
    }
    return o;
}

struct ScratchData {
    fs::path path;
    bool owned = false;
    ~ScratchData() {
        std::error_code ec;
        if (owned) fs::remove_all(path, ec);
    }
};

void Line(int32_t world, const char* holder, const std::string& table, int32_t rows, bool ready, int32_t bytes) {
    nlohmann::ordered_json j;
    j["world"] = world;
    j["holder"] = holder;
    j["table"] = table;
    j["rows"] = rows;
    j["ready"] = ready;
    j["nativeBytes"] = bytes;
    std::cout << j.dump() << "\n";
}

int Worlds(const Order& o) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return 1;
    }
    ScratchData data;
    if (o.data.empty()) {
        data.path = fs::temp_directory_path() / ("tessily_story_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    engine::DataFolderLock lock(data.path.string());
    if (!lock.ok()) {
        std::cerr << "tessily_story: " << lock.error() << "\n";
        return 1;
    }

    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(o.assets)));
    manager.SetApplicationDataPath(data.path.string());

    storyworld::TaskIdMappingTable mapping(o.world, manager);
    storyworld::TableBatchNpcData npcs(manager);
    npcs.SetTaskNpcWorldId(o.world, false);
    std::cerr << "tessily_story: world " << o.world << " of " << o.assets << "\n";

    // Prepare, collect, load, process and ready, as the world's batch loader runs them.
    std::vector<storyworld::ISceneTableBatchLoading*> members = {&mapping, &npcs};
    for (auto* m : members) m->PrepareTable().get();
    storyworld::BatchTableList list;
    for (auto* m : members) m->CollectTablePaths(list);
    std::cerr << "tessily_story: " << list.size() << " tables in the batch\n";
    for (auto* m : members) m->ProcessTable(list);
    for (auto* m : members) m->TableReadyAndClearTmp();

    tables::AreaColorMap colours;
    colours.Init(manager);

    std::vector<std::string> missing;
    const std::string mappingName = storyworld::TaskIdMappingTable::TablePath(o.world);
    Line(o.world, "TaskIdMappingTable", mappingName, mapping.Count(), mapping.Initialized(), mapping.CalNativeSize());
    if (!mapping.Initialized()) missing.push_back(mappingName);
    for (const auto& t : npcs.Tables()) {
        Line(o.world, "TableBatchNpcData", t.table, t.rows, t.ready, t.nativeBytes);
        if (!t.ready) missing.push_back(t.table);
    }
    const bool coloursReady = colours.Count() > 0;
    Line(o.world, "FurnitureColorManager", tables::AreaColorMap::kTableName, static_cast<int32_t>(colours.Count()),
         coloursReady, 0);
    if (!coloursReady) missing.push_back(tables::AreaColorMap::kTableName);

    for (const std::string& m : missing) std::cerr << "tessily_story: world " << o.world << ": cannot load " << m << "\n";
    return missing.empty() ? 0 : 1;
}


double Round4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

struct NoAbilities final : storyworld::INavigationSceneData {
    int32_t GetAreaAbility(int32_t) const override { return 0; }
};

// The sample's main map at a point (-1 outside every main map).
int32_t MapAt(const storyworld::NavigationMapManager& nav, engine::Vector2 p) { return nav.GetPointRegionId(p); }

int Walk(const Order& o) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return 1;
    }
    ScratchData data;
    if (o.data.empty()) {
        data.path = fs::temp_directory_path() / ("tessily_story_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    engine::DataFolderLock lock(data.path.string());
    if (!lock.ok()) {
        std::cerr << "tessily_story: " << lock.error() << "\n";
        return 1;
    }
    const fs::path fixturePath = fs::path(o.assets) / "navigation" / "walk_w2.json";
    std::string text;
    if (!engine::FileReader::ReadAll(fixturePath.string(), text)) {
        std::cerr << "tessily_story: cannot read " << fixturePath.string() << "\n";
        return 1;
    }
    nlohmann::json fx;
    try {
        fx = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        std::cerr << "tessily_story: " << fixturePath.string() << ": " << e.what() << "\n";
        return 1;
    }

    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(o.assets)));
    manager.SetApplicationDataPath(data.path.string());
    try {
        const int32_t world = fx.at("world").get<int32_t>();
        const int32_t regionBase = 10000 + world * 100;
        // The world's configuration row, as a story-world load hands it over.
        Global::WorldConfigRow row;
        row.WorldID = world;
        row.NavLinkPoint = fx.at("tables").at("NavLinkPoint").get<std::string>();
        row.NpcToNavType = fx.at("tables").at("NpcToNavType").get<std::string>();
        row.NavTypeToRegion = fx.at("tables").at("NavTypeToRegion").get<std::string>();

        storyworld::NavigationAreaTables areas(manager);
        storyworld::NavigationMapManager nav(manager);
        NoAbilities abilities;
        nav.SetLocation(row.NavLinkPoint, row.NpcToNavType, row.NavTypeToRegion, row.WorldID);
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

        const auto& w = fx.at("walker");
        const int32_t npc = w.at("npc").get<int32_t>();
        if (nav.RegionMap(npc) == nullptr) missing.push_back("the navigation tables of world " + std::to_string(world));
        for (const std::string& m : missing) std::cerr << "tessily_story: walk: cannot load " << m << "\n";
        if (!missing.empty()) return 1;

        const engine::Vector2 start(w.at("start").at("x").get<float>(), w.at("start").at("y").get<float>());
        const engine::Vector2 end(w.at("end").at("x").get<float>(), w.at("end").at("y").get<float>());
        const float speed = w.at("speed").get<float>(), step = w.value("step", 0.5f);

        auto points = [](const std::vector<engine::Vector2>& ps) {
            nlohmann::json a = nlohmann::json::array();
            for (engine::Vector2 p : ps) a.push_back({Round4(p.x), Round4(p.y)});
            return a;
        };
        auto legsOf = [&](const std::vector<engine::Vector2>& ps) {
            int legs = 0;
            int32_t last = 0;
            for (size_t k = 0; k + 1 < ps.size(); ++k) {
                const int32_t m = MapAt(nav, (ps[k] + ps[k + 1]) * 0.5f);
                if (k == 0 || m != last) ++legs;
                last = m;
            }
            return legs;
        };
        storyworld::NavPath whole = nav.FindPath(start, end, npc);
        if (!whole) {
            std::cerr << "tessily_story: walk: no path for character " << npc << "\n";
            return 1;
        }
        nlohmann::ordered_json line;
        line["path"] = {{"npc", npc}, {"legs", legsOf(*whole)}, {"points", points(*whole)}};
        std::cout << line.dump() << "\n";

        const nlohmann::json changeList = fx.value("changes", nlohmann::json::array());
        const std::vector<nlohmann::json> changes(changeList.begin(), changeList.end());
        size_t nextChange = 0;
        auto isLinkPoint = [&](engine::Vector2 p) {
            for (const auto& [id, lp] : nav.HomeLinkPointDataDic())
                if ((lp.linkPoint - p).sqrMagnitude() < 1e-10f) return true;
            return false;
        };
        engine::Vector2 pos = start;
        float t = 0;
        int leg = 0;
        // Planning again at every link point picks up furniture that moved meanwhile.
        for (int guard = 0; guard < 64; ++guard) {
            storyworld::NavPath plan = nav.FindPath(pos, end, npc);
            if (!plan || plan->size() < 2) break;
            std::vector<engine::Vector2> legPoints = {plan->front()};
            for (size_t k = 1; k < plan->size(); ++k) {
                legPoints.push_back((*plan)[k]);
                if (isLinkPoint((*plan)[k]) && k + 1 < plan->size()) break;
            }
            ++leg;
            nlohmann::ordered_json begin;
            begin["t"] = Round4(t);
            begin["leg"] = leg;
            begin["map"] = MapAt(nav, (legPoints[0] + legPoints[1]) * 0.5f);
            begin["points"] = points(legPoints);
            std::cout << begin.dump() << "\n";
            storyworld::BezierPath walk(legPoints);
            while (!walk.isEnd()) {
                t += step;
                while (nextChange < changes.size() && changes[nextChange].at("t").get<float>() <= t + 1e-4f) {
                    const auto& c = changes[nextChange++];
                    const int32_t region = regionBase + c.at("area").get<int32_t>();
                    nav.OnSettingFnAttchment(region, c.at("fid").get<int64_t>(), c.at("node").get<int32_t>());
                    nlohmann::ordered_json f;
                    f["t"] = Round4(t);
                    f["furniture"] = {{"region", region}, {"node", c.at("node").get<int32_t>()}, {"fid", c.at("fid").get<int64_t>()}};
                    std::cout << f.dump() << "\n";
                }
                walk.forward(speed, step);
                walk.isEnd();
                pos = walk.targetPoint;
                nlohmann::ordered_json at;
                at["t"] = Round4(t);
                at["leg"] = leg;
                at["x"] = Round4(pos.x);
                at["y"] = Round4(pos.y);
                at["facing"] = Round4(walk.targetDegrees);
                std::cout << at.dump() << "\n";
            }
            pos = legPoints.back();
            if ((pos - end).magnitude() < 0.05f || legPoints.back().Equals(plan->back())) break;
        }
        nlohmann::ordered_json done;
        done["t"] = Round4(t);
        done["arrived"] = (pos - end).magnitude() < 0.05f;
        done["x"] = Round4(pos.x);
        done["y"] = Round4(pos.y);
        std::cout << done.dump() << "\n";
        nav.Dispose();
        return 0;
    } catch (const nlohmann::json::exception& e) {
        std::cerr << "tessily_story: " << fixturePath.string() << ": " << e.what() << "\n";
        return 1;
    }
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    std::string error;
    std::optional<Order> o = Parse(argc, argv, error);
    if (!o) {
        std::cerr << "tessily_story: " << error << "\n" << kUsage;
        return 2;
    }
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::AddSink([](engine::LogType, std::string_view m) { std::cerr << m << "\n"; });
    return o->walk ? Walk(*o) : Worlds(*o);
}
