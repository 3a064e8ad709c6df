// Runs the story world's tables headless.
//   tessily_story [--assets DIR] [--data DIR] worlds N
//   tessily_story [--assets DIR] [--data DIR] walk
//   tessily_story [--assets DIR] [--data DIR] walk --npc N --to X,Y   (or: npc --npc N --to X,Y)
// --assets: the story's source folder (default assets/story of the source
// tree); its built files come from the build (tools/story_content.h);
// --data: the player data folder (default a scratch folder removed at the end).
// worlds N loads world N's task and character tables in one batch and prints
// one JSON line per table a holder keeps: world, holder, table, rows, ready
// and native bytes; then the world behaviour switches into world N (one
// "switchStep" line per step, the answer, the end of loading, then the
// choice, plate, task, transition and cover steps of tools/story_scene_run.h); then, when
// the sample home scene is there, it loads the
// stored "HomeSceneQuor" template (home_scene/ of the content folder, with
// "CloudRoot" and "VirtualWorldPublic") through the scene registry, the
// camera taking each loaded world's settings from the camera map, and plays
// its scripted camera walk, one JSON line per step (world, camera, events).
// Progress goes to stderr. The same order gives the same lines. Exit status: 0 done, 1 content that cannot be loaded (each missing
// table named on stderr), 2 a bad order.
// walk loads the baked navigation maps of the sample world
// (navigation/walk_w2.json names its tables, areas, furniture and walker)
// and the covers of the world's area tables,
// prints one "path" line for the walker's whole way, then walks it leg by leg
// (planning again at each link point) while the sample's furniture changes
// land, one JSON line per 0.5 s step, with its draw order behind the
// furniture, its balloons and the hand props it is shown and puts away
// ("prop" lines, from the templates Props/*.prefab).
// walk --npc N --to X,Y loads the same maps and character N of the sample
// tables, walks it from the walker's start to the point through its
// controller (its speed from AnimationLoad/MoveSpeed.bin), turns it, plays an
// action and gives it a prop: one JSON line every 10 frames and one per event
// (tools/story_npc_run.cpp).
// --wiring prints first what the story world's entry installed
// ({"wiring":[{"name","set"},...]}; story/entry/story_world_entry.h).
// dialog ID plays every dialog an area, task or dialog id names, in id
// order, through the dialog viewer (tools/story_dialog_run.cpp): one JSON
// line per line said and a "dialog_finish" line per dialog.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <any>
#include <map>
#include <span>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <fstream>
#include <lua.hpp>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/camera.h"
#include "engine/data_folder_lock.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/log_console.h"
#include "engine/file_reader.h"
#include "runtime/core/world_config_table_instance.h"
#include "storyworld/navigation/bezier_path.h"
#include "story/npc/npc_hand_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "engine/component_registry.h"
#include "engine/tween.h"
#include "tables/character_tables.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "runtime/input/gesture.h"
#include "services/lua/binding/lua_env.h"
#include "engine/layer_mask.h"
#include "engine/object_tree.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/camera/home_touch.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/world/npc_talk_balloon.h"
#include "storyworld/scene/scene_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/world/home_scene_kinds.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/render_grid/render_grid_performance4_lua.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "tables/fid_tables.h"
#include "tools/story_build_run.h"
#include "tools/story_content.h"
#include "tools/story_cutscene_run.h"
#include "tools/story_dialog_run.h"
#include "tools/story_npc_run.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "tools/story_scene_run.h"
#include "tools/story_script_reader.h"
#include "tools/story_tasks_run.h"
#include "story/entry/story_world_entry.h"
#include "tools/program_switches.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tessily_story [--assets DIR] [--data DIR] worlds N\n"
    "       tessily_story [--assets DIR] [--data DIR] walk\n"
    "       tessily_story [--assets DIR] [--data DIR] walk --npc N --to X,Y\n"
    "       tessily_story [--assets DIR] [--data DIR] state --world N [--script FILE]\n"
    "       tessily_story [--assets DIR] [--data DIR] [--budget N] tasks\n"
    "       tessily_story [--assets DIR] [--data DIR] [--frames N] scene --world N\n"
    "       tessily_story [--assets DIR] [--data DIR] [--skip-at SECONDS] cutscene NAME\n"
    "       tessily_story [--assets DIR] [--data DIR] dialog ID\n"
    "       (--wiring before any of them: the story world entry's report first)\n";

struct Order {
    std::string assets = TESSILY_STORY_SOURCE_ASSETS_DIR;  // after the start: the built files' folder
    std::string source;  // the source folder --assets names
    std::string data;
    int32_t world = 0;
    bool walk = false;
    // The character run: a character id and its target.
    int32_t npc = 0;
    std::optional<engine::Vector2> to;
    bool state = false;
    std::string script;  // the state run's frames; default: state_w<N>.json of the content
    bool tasks = false;
    int budget = 0;
    bool scene = false;
    int frames = 8;  // the scene run's camera steps
    std::string cutscene;
    double skipAt = -1;  // the cut-scene's skip time (negative: none)
    int64_t dialog = 0;  // an area, task or dialog id
    bool wiring = false;  // the story world entry's report first
};

// "X,Y" as two finite numbers; nothing for anything else.
std::optional<engine::Vector2> ParsePoint(const std::string& v) {
    const size_t comma = v.find(',');
    if (comma == std::string::npos) return std::nullopt;
    float xy[2];
    const std::string parts[2] = {v.substr(0, comma), v.substr(comma + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::string& t = parts[k];
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), xy[k]);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(xy[k])) return std::nullopt;
    }
    return engine::Vector2(xy[0], xy[1]);
}

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--budget" || a == "--frames") && i + 1 < argc) {
            const std::string v = argv[++i];
            int& n = a == "--budget" ? o.budget : o.frames;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                error = "bad " + a + " " + v;
                return std::nullopt;
            }
        } else if ((a == "--assets" || a == "--data" || a == "--script") && i + 1 < argc) {
            (a == "--assets" ? o.assets : a == "--data" ? o.data : o.script) = argv[++i];
        } else if (a == "--skip-at" && i + 1 < argc) {
            const std::string v = argv[++i];
            double t = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), t);
            if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(t) || t < 0) {
                error = "--skip-at must be a time in seconds, not \"" + v + "\"";
                return std::nullopt;
            }
            o.skipAt = t;
        } else if (a == "--npc" && i + 1 < argc) {
            const std::string v = argv[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.npc);
            if (ec != std::errc() || end != v.data() + v.size() || o.npc < 1 || o.npc > 999) {
                error = "--npc must be a character id from 1 to 999, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--to" && i + 1 < argc) {
            const std::string v = argv[++i];
            o.to = ParsePoint(v);
            if (!o.to) {
                error = "--to must be X,Y, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--world" && i + 1 < argc) {
            words.push_back("--world");
            words.push_back(argv[++i]);
        } else if (a == "--wiring") {
            o.wiring = true;
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown or incomplete option " + a;
            return std::nullopt;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() == 2 && words[0] == "cutscene") {
        o.cutscene = words[1];
        // The name becomes a file of the cut-scene folder: a plain name only.
        const bool plain = !o.cutscene.empty() && o.cutscene.size() <= 64 &&
                           std::all_of(o.cutscene.begin(), o.cutscene.end(),
                                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
        if (!plain) {
            error = "cutscene needs a cut-scene name (letters, digits, '_' and '-'), not \"" + o.cutscene + "\"";
            return std::nullopt;
        }
        return o;
    }
    if (words.size() == 2 && words[0] == "dialog") {
        const std::string& v = words[1];
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.dialog);
        if (ec != std::errc() || end != v.data() + v.size() || o.dialog < 1) {
            error = "dialog needs an area, task or dialog id, not \"" + v + "\"";
            return std::nullopt;
        }
        return o;
    }
    if (words.size() == 1 && words[0] == "tasks") {
        o.tasks = true;
        return o;
    }
    if (words.size() == 1 && (words[0] == "walk" || words[0] == "npc")) {
        o.walk = true;
        if ((o.npc != 0) != o.to.has_value() || (words[0] == "npc" && o.npc == 0)) {
            error = "the character run needs both --npc N and --to X,Y";
            return std::nullopt;
        }
        return o;
    }
    if (o.npc != 0 || o.to) {
        error = "--npc and --to belong to walk";
        return std::nullopt;
    }
    if (words.size() == 3 && (words[0] == "state" || words[0] == "scene") && words[1] == "--world") {
        (words[0] == "state" ? o.state : o.scene) = true;
        words.erase(words.begin());
    } else if (words.size() != 2 || words[0] != "worlds") {
        error = words.empty() ? "no subcommand" : "expected: worlds N, walk, npc, state --world N, scene --world N, tasks, cutscene NAME or dialog ID";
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

// The content folder checked and the data folder taken (a scratch folder,
// removed with data, when none is named); none, the reason on stderr, when
// either fails.
std::unique_ptr<engine::DataFolderLock> OpenFolders(const Order& o, ScratchData& data) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return nullptr;
    }
    if (o.data.empty()) {
        data.path = fs::temp_directory_path() / ("tessily_story_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    auto lock = std::make_unique<engine::DataFolderLock>(data.path.string());
    if (!lock->ok()) {
        std::cerr << "tessily_story: " << lock->error() << "\n";
        return nullptr;
    }
    return lock;
}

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


// A world's area configuration, as the world configuration names it.
std::string AreaConfigLocation(int32_t world) {
    char location[32];
    std::snprintf(location, sizeof location, "AreaConfig/AreaConfig_W%02d", world);
    return location;
}

// Prepare, collect, load, process and ready, as the world's batch loader runs them.
void LoadBatch(const std::vector<storyworld::ISceneTableBatchLoading*>& members, storyworld::BatchTableList& list) {
    for (auto* m : members) m->PrepareTable().get();
    for (auto* m : members) m->CollectTablePaths(list);
    for (auto* m : members) m->ProcessTable(list);
    for (auto* m : members) m->TableReadyAndClearTmp();
}

// A script of the run, read and checked: 0, or 1 (the file cannot be read)
// or 2 (it is no JSON or a step's field is wrong), the reason on stderr.
int ReadScript(const fs::path& path, bool (*check)(const nlohmann::json&, std::string&), nlohmann::json& script) {
    std::string text;
    if (!engine::FileReader::ReadAll(path.string(), text)) {
        std::cerr << "tessily_story: cannot read " << path.string() << "\n";
        return 1;
    }
    std::string error;
    std::optional<nlohmann::json> read = tools::ReadStoryScript(text, path.string(), check, error);
    if (!read) {
        std::cerr << "tessily_story: " << error << "\n";
        return 2;
    }
    script = std::move(*read);
    return 0;
}

// ---- the home scene walk ----

using nlohmann::json;

struct HomeRun {
    json scene;
    Lua::Env lua;
    fs::path sceneDir, templateDir;
    config::FlatbufferObjManager* tables = nullptr;
    storyworld::VirtualWorld* vw = nullptr;
    storyworld::BaseCameraController* camera = nullptr;
    engine::Camera* cam = nullptr;
    std::vector<std::string> events;
    std::unique_ptr<storyworld::HomeClickMgr> clicks;
    // The loaded world's tables and covers; the covers ask the clicks for their areas.
    std::unique_ptr<storyworld::IsometricSceneTable> sceneTable;
    storyworld::UnsafeNewCoverManager covers;
    storyworld::CoverWorldHost host;
    std::vector<engine::ObjectRef<engine::GameObject>> characters;
};

HomeRun* gHome = nullptr;

engine::GameObject* ClickBox(const std::string& name, int layer, const json& box) {
    auto* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition({box[0].get<float>(), box[1].get<float>(), 0});
    go->AddComponent<engine::BoxCollider2D>()->size = {box[2].get<float>(), box[3].get<float>()};
    return go;
}

// A story world's taps once it has loaded: its click templates go under the
// switcher's click root, its characters into the scene.
void LoadWorldTaps(HomeRun& run, int32_t worldId) {
    run.clicks->Dispose();
    for (auto& c : run.characters)
        if (c) engine::Object::DestroyImmediate(c.get());
    run.characters.clear();
    run.covers.Dispose();
    run.sceneTable.reset();
    if (worldId != run.scene.value("clickWorld", 0)) return;
    // The click templates' area ids are the tables' area indexes.
    run.sceneTable = std::make_unique<storyworld::IsometricSceneTable>(worldId, 0, false, nullptr, *run.tables,
                                                                       AreaConfigLocation(worldId));
    storyworld::BatchTableList list;
    LoadBatch({run.sceneTable.get()}, list);
    run.covers.SetTapRouter(storyworld::CoverTapRouter::Of(*run.clicks));
    run.covers.Init(run.sceneTable.get());
    for (const json& file : run.scene.value("clickAreas", json::array())) {
        std::ifstream in(run.sceneDir / file.get<std::string>());
        json t = json::parse(in);
        auto* tmpl = engine::GameObject::Create(t["name"].get<std::string>());
        tmpl->SetActive(false);
        const json& cover = t["cover"];
        auto* info = tmpl->AddComponent<storyworld::CoverInfo>();
        for (int i = 0; i < 4; ++i) info->minMax[i] = cover[i].get<float>();
        const float x0 = info->minMax[0], y0 = info->minMax[1], x1 = info->minMax[2], y1 = info->minMax[3];
        auto* area = ClickBox("area", 8, json::array({(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0}));
        area->transform()->SetParent(tmpl->transform());
        area->AddComponent<storyworld::ClickAreaIDValue>()->AreaID = t["area"].get<int32_t>();
        for (const json& f : t["furniture"]) {
            auto* go = ClickBox(f["name"].get<std::string>(), 9, f["box"]);
            go->transform()->SetParent(tmpl->transform());
            auto* v = go->AddComponent<storyworld::ClickFurIDValue>();
            v->FurnitureID = f.value("fid", int64_t{0});
            v->FnID = f.value("fnId", 0);
            v->SetSortingValue(engine::SortingLayer::NameToID(f["layer"].get<std::string>()), f["order"].get<int32_t>());
            go->SetActive(false);
        }
        const int32_t areaId = t["area"].get<int32_t>();
        run.clicks->AddClickArea(areaId, tmpl);
        engine::Object::DestroyImmediate(tmpl);
        for (const json& n : t["nodes"]) {
            run.clicks->OnSettingFnAttchment(areaId, n[1].get<int64_t>(), n[0].get<int32_t>());
            run.host.OnSettingFnAttchment(areaId, n[1].get<int64_t>(), n[0].get<int32_t>());
        }
    }
    for (const json& c : run.scene.value("characters", json::array())) {
        auto* go = engine::GameObject::Create("npc" + std::to_string(c["npcId"].get<int32_t>()));
        go->SetLayer(10);
        go->transform()->SetPosition({c["position"][0].get<float>(), c["position"][1].get<float>(), 0});
        go->AddComponent<engine::BoxCollider>();
        auto* g = go->AddComponent<engine::SortingGroup>();
        g->SetSortingLayerName(c["layer"].get<std::string>());
        g->sortingOrder = c["order"].get<int32_t>();
        go->AddComponent<storyworld::HomeNPCCover>()->NpcID = c["npcId"].get<int32_t>();
        run.characters.emplace_back(go);
    }
    // The world's furniture has streamed in: its characters sort against the covers.
    run.host.EndStreamLoadAsset();
}

// What the story-world loader does when a world has loaded: it becomes the
// loaded world, the camera takes that world's settings, its taps come in.
int LuaSetCurrentWorld(lua_State* L) {
    const auto worldId = static_cast<int32_t>(luaL_checkinteger(L, 1));
    if (!gHome || !gHome->vw) return 0;
    gHome->vw->SetCurrentWorld(worldId);
    if (worldId != storyworld::VirtualWorld::SceneWorldId) {
        gHome->camera->InitCamera(worldId, false);
        LoadWorldTaps(*gHome, worldId);
    }
    return 0;
}

int LuaRaiseEvent(lua_State* L) {
    Core::Event::EventManager::Instance()->DispatchEvent(static_cast<uint32_t>(luaL_checkinteger(L, 1)));
    return 0;
}

// A stored object template of the scene folder by asset key; none (told on
// stderr) when it is missing or does not check.
engine::GameObject* InstantiateTemplate(const HomeRun& run, const std::string& key) {
    const fs::path file = run.templateDir / key;
    std::string text;
    if (!engine::FileReader::ReadAll(file.string(), text)) {
        std::cerr << "tessily_story: no template " << file.string() << "\n";
        return nullptr;
    }
    try {
        json tree = json::parse(text);
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        for (const std::string& e : errors) std::cerr << "tessily_story: " << key << ": " << e << "\n";
        return engine::BuildObjectTree(tree, nullptr);
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: " << key << ": " << e.what() << "\n";
        return nullptr;
    }
}

// The loaded "HomeSceneQuor": its camera and switcher wired to this run
// before they start.
void WireHomeScene(HomeRun& run, engine::GameObject* root) {
    const json& s = run.scene;
    run.vw = root->GetComponentInChildren<storyworld::VirtualWorld>();
    run.camera = root->GetComponentInChildren<storyworld::BaseCameraController>();
    run.cam = run.camera ? run.camera->GetComponent<engine::Camera>() : nullptr;
    if (!run.vw || !run.cam) {
        std::cerr << "tessily_story: \"HomeSceneQuor\" lacks its camera or world switcher\n";
        run.vw = nullptr;
        return;
    }
    run.camera->SetCamOrthographicSize(run.cam->orthographicSize);
    run.vw->homeCamera = run.cam;
    run.vw->_baseCameraController = run.camera;
    run.vw->services.lua = &run.lua;
    run.vw->services.tables = run.tables;
    run.vw->services.taskAreas = storyworld::TaskAreaFactory::FromTables(*run.tables);
    std::vector<std::string> modules = s["downloadedModules"].get<std::vector<std::string>>();
    run.vw->services.moduleDownloaded = [modules](const std::string& m) {
        return std::find(modules.begin(), modules.end(), m) != modules.end();
    };
    json texts = s["texts"];
    run.vw->services.uiText = [texts](int32_t id, const std::vector<std::string>&) {
        auto it = texts.find(std::to_string(id));
        return it != texts.end() ? it->get<std::string>() : std::to_string(id);
    };
    run.vw->services.instantiateTemplate = [&run](const std::string& key, std::function<void(engine::GameObject*)> done) {
        done(InstantiateTemplate(run, key));
    };
    run.vw->StartUp();
    engine::LayerMask::SetLayerName(8, "ClickArea");
    engine::LayerMask::SetLayerName(9, "ClickFurniture");
    engine::LayerMask::SetLayerName(10, "Role");
    engine::SortingLayer::SetLayers({"Default", "Front"});
    run.clicks = std::make_unique<storyworld::HomeClickMgr>();
    storyworld::HomeTouch::StoryWorld = run.clicks.get();
    run.host.coverManager = &run.covers;
    storyworld::CoverWorldHost::SetRoot(&run.host);
}

void HomeFrame(HomeRun& run) {
    engine::FrameDriver::RunFrame(0.02f);
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    run.lua.DoString("HomeFinishLoads()");
}

std::vector<std::string> TakeLuaLog(HomeRun& run) {
    std::vector<std::string> out;
    auto r = run.lua.DoString("local t = HomeLog; HomeLog = {}; return table.concat(t, '\\n')");
    std::string all = r.empty() ? std::string() : r[0].AsString();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        out.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

void HomeLine(HomeRun& run, const std::string& step) {
    nlohmann::ordered_json j;
    j["step"] = step;
    j["world"] = run.vw->LoadedWorldId();
    j["viewWorld"] = run.vw->GetCurrentWorldId();
    engine::Vector3 p = run.camera->CameraPos();
    j["camera"] = {Round(p.x), Round(p.y), Round(run.cam->orthographicSize)};
    j["targetSize"] = Round(run.camera->CameraOrthographicSize());
    j["clouded"] = nlohmann::json::array();
    for (const auto& e : run.vw->cloudSetting.cloudSubWorlds)
        if (!e.readyState) j["clouded"].push_back(e.SceneWorldId);
    j["hud"] = run.vw->IsShowUI();
    j["events"] = run.events;
    j["lua"] = TakeLuaLog(run);
    std::cout << j.dump() << "\n";
    run.events.clear();
}

int HomeWalk(const fs::path& sceneDir, const fs::path& templateDir, config::FlatbufferObjManager& tables) {
    HomeRun run;
    if (const int status = ReadScript(sceneDir / "home_scene.json", tools::CheckHomeSceneScript, run.scene)) return status;
    gHome = &run;
    run.sceneDir = sceneDir;
    run.templateDir = templateDir;
    run.tables = &tables;
    storyworld::RegisterHomeSceneKinds();
    storyworld::BaseCameraController::tables = &tables;
    engine::FrameDriver::Reset();
    engine::Screen::SetResolution(1920, 1080);
    Framework::Tasks::SynchronizationContext* previous = Framework::Tasks::SynchronizationContext::Current();
    Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());

    lua_State* L = run.lua.L();
    lua_newtable(L);
    lua_pushcfunction(L, LuaSetCurrentWorld);
    lua_setfield(L, -2, "SetCurrentWorld");
    lua_pushcfunction(L, LuaRaiseEvent);
    lua_setfield(L, -2, "RaiseEvent");
    lua_setglobal(L, "HomeBridge");
    std::string path = (sceneDir / "?.lua").string();
    run.lua.DoString("package.path = '" + path + "'");
    std::ifstream script(sceneDir / "VirtualWorld.lua");
    run.lua.DoString(std::string(std::istreambuf_iterator<char>(script), {}), "VirtualWorld.lua");

    std::vector<uint32_t> observers;
    for (uint32_t id : {17u, 18u, 1031u, 1034u, 1035u, 1036u})
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [&run](Core::Event::GameEvent& e) {
            std::string s = std::to_string(e.ID());
            if (e.ID() == 1031 && !e.Data().empty()) s += " " + std::any_cast<std::string>(e.Data()[0]);
            run.events.push_back(s);
        }));
    for (uint32_t id = 4001; id <= 4007; ++id)
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [&run](Core::Event::GameEvent& e) {
            std::string s = std::to_string(e.ID());
            // The character id or fid: the second datum of the short records, the second of the furniture one.
            const auto& d = e.Data();
            if (d.size() >= 2 && d[1].type() == typeid(int32_t)) s += " " + std::to_string(std::any_cast<int32_t>(d[1]));
            if (d.size() >= 2 && d[1].type() == typeid(int64_t)) s += " " + std::to_string(std::any_cast<int64_t>(d[1]));
            run.events.push_back(s);
        }));

    storyworld::SceneManager::templateLoader = [&run](const std::string& key, std::function<void(engine::GameObject*)> done) {
        engine::GameObject* root = InstantiateTemplate(run, key);
        if (root) WireHomeScene(run, root);
        done(root);
    };
    auto manager = Global::Singleton::GetInstance<storyworld::SceneManager>();
    auto load = manager->LoadSceneAsync("HomeSceneQuor", true);
    for (int i = 0; i < 10 && !load.IsCompleted(); ++i) HomeFrame(run);
    int status = 0;
    if (!load.IsCompleted() || load.IsFaulted() || !run.vw) {
        std::cerr << "tessily_story: \"HomeSceneQuor\" did not load\n";
        status = 1;
    } else {
        run.lua.DoString("VirtualWorld:Start(" + std::to_string(run.scene.value("startWorld", 1)) + ")");
        for (const json& w : run.scene["walk"]) {
            using Core::TouchSystem::Gesture;
            if (w.contains("look")) run.camera->SetCameraPosition({w["look"][0].get<float>(), w["look"][1].get<float>(), 0});
            if (w.contains("pinch")) {
                Gesture g;
                g.fingerCount = 2;
                g.startPosition = {960, 540};
                g.twoFingerDistance = w["pinch"][0].get<float>();
                run.camera->On_Pinch(g);
                g.twoFingerDistance = w["pinch"][1].get<float>();
                run.camera->On_Pinch(g);
            }
            if (w.contains("pinchEnd")) run.camera->On_PinchEnd(Gesture{});
            if (w.contains("doubleTap")) run.camera->OnDoubleTap(Gesture{});
            if (w.contains("drag")) {
                Gesture g;
                g.fingerCount = 1;
                g.deltaPosition = {w["drag"][0].get<float>(), w["drag"][1].get<float>()};
                run.camera->On_DragStart(g);
                run.camera->On_Drag(g);
                run.camera->On_DragEnd(g);
            }
            auto at = [&run](const json& p) {
                Gesture g;
                engine::Vector3 sp = run.cam->WorldToScreenPoint({p[0].get<float>(), p[1].get<float>(), 0});
                g.position = {sp.x, sp.y};
                return g;
            };
            storyworld::HomeTouch* touch = run.vw->GetHomeTouch();
            if (w.contains("tap") && touch) touch->OnSimpleTap(at(w["tap"]));
            if (w.contains("longTap") && touch) {
                touch->On_LongTapStart(at(w["longTap"]));
                touch->On_LongTapEnd(at(w["longTap"]));
            }
            float seconds = w.value("seconds", 0.04f);
            for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) HomeFrame(run);
            HomeLine(run, w["step"].get<std::string>());
        }
    }
    for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
    storyworld::SceneManager::templateLoader = nullptr;
    storyworld::HomeTouch::StoryWorld = nullptr;
    storyworld::BaseCameraController::tables = nullptr;
    for (auto& c : run.characters)
        if (c) engine::Object::DestroyImmediate(c.get());
    run.characters.clear();
    storyworld::CoverWorldHost::SetRoot(nullptr);
    run.covers.Dispose();
    run.sceneTable.reset();
    run.clicks.reset();
    manager.reset();
    Global::Singleton::ResetForTests();
    engine::FrameDriver::Reset();
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    Framework::Tasks::SynchronizationContext::SetCurrent(previous);
    gHome = nullptr;
    return status;
}

int Worlds(const Order& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;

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
    const int switchStatus = missing.empty() ? RunStoryWorldSwitch(o.assets, data.path.string(), o.world) : 0;
    int homeStatus = 0;
    // The home scene's description from the source folder; a folder read as
    // it stands without one walks the sample's.
    std::error_code ec;
    const fs::path ownScene = fs::path(o.source) / "home_scene";
    const fs::path sceneDir = fs::exists(ownScene / "home_scene.json", ec) ? ownScene : fs::path(TESSILY_HOME_SCENE_DIR);
    if (fs::exists(sceneDir / "home_scene.json", ec)) {
        try {
            homeStatus = HomeWalk(sceneDir, fs::path(o.assets) / "home_scene", manager);
        } catch (const std::exception& e) {
            std::cerr << "tessily_story: home scene walk failed: " << e.what() << "\n";
            homeStatus = 1;
        }
    }
    if (homeStatus == 2) return 2;
    return missing.empty() && switchStatus == 0 && homeStatus == 0 ? 0 : 1;
}


double Round4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

struct NoAbilities final : storyworld::INavigationSceneData {
    int32_t GetAreaAbility(int32_t) const override { return 0; }
};

// The sample's main map at a point (-1 outside every main map).
int32_t MapAt(const storyworld::NavigationMapManager& nav, engine::Vector2 p) { return nav.GetPointRegionId(p); }


// The areas changed by each applied version.
struct ChangedAreas final : storyworld::ISceneDataResponse {
    void OnSceneDataUpdate(std::span<const int32_t> updated, std::span<const storyworld::FnStatePatch>, int32_t) override {
        areas.assign(updated.begin(), updated.end());
    }
    std::vector<int32_t> areas;
};

std::optional<storyworld::FnPropertyType> PropertyNamed(const std::string& name) {
    using T = storyworld::FnPropertyType;
    static const std::map<std::string, T> names = {{"State", T::State},   {"Style", T::Style},         {"Obstacle", T::Obstacle},
                                                   {"Click", T::Click},   {"AreaState", T::AreaState}, {"AreaAbility", T::AreaAbility},
                                                   {"Animation", T::Animation}};
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// Loads the world's tables in one batch, sets its state up, then per frame
// applies the script's patches as one version and pans the camera; the scene
// loads each requested furniture in one frame and releases after each load.
int State(const Order& o) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return 1;
    }
    const fs::path scriptPath = o.script.empty() ? fs::path(o.assets) / ("state_w" + std::to_string(o.world) + ".json") : fs::path(o.script);
    nlohmann::json script;
    if (const int status = ReadScript(scriptPath, tools::CheckStateScript, script)) return status;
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
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();

    const std::string location = AreaConfigLocation(o.world);
    storyworld::IsometricSceneTable table(o.world, 0, false, nullptr, manager, location);
    storyworld::TaskIdMappingTable mapping(o.world, manager);
    storyworld::BatchTableList list;
    LoadBatch({&table, &mapping}, list);
    if (!table.Initialized()) {
        std::cerr << "tessily_story: world " << o.world << ": cannot load " << location << ".bin\n";
        return 1;
    }
    std::cerr << "tessily_story: world " << o.world << ": " << list.size() << " tables in the batch\n";

    storyworld::IsometricSceneData scene(table, nullptr, nullptr);
    storyworld::IsometricRenderGridManager& grid = *scene.OwnRenderGridManager();
    ChangedAreas changed;
    scene.SetSceneDataResponse(&changed);
    scene.InitSceneFnState();
    std::vector<int32_t> released;
    grid.ReleaseSlot = [&](int32_t slot) { released.push_back(slot); };
    // The scripts' view of the grid's performance: a frame's "level" goes through it.
    Lua::Env lua;
    storyworld::InstallRenderGridPerformanceBindings(lua, [&grid] { return &grid.Performance(); });

    auto* camGo = engine::GameObject::Create("HomeCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    const nlohmann::json& c = script.value("camera", nlohmann::json::object());
    cam->orthographicSize = c.value("size", 2.0f);
    cam->targetWidth = c.value("width", 300);
    cam->targetHeight = c.value("height", 200);
    const auto& frames = script.at("frames");
    const auto& first = frames.empty() ? nlohmann::json::array({0, 0}) : frames[0].at("camera");
    camGo->transform()->SetPosition({first[0].get<float>(), first[1].get<float>(), -10});
    grid.BindCamera(cam);

    std::vector<int64_t> loading;  // placed by the scene one frame after their request
    int32_t lastVersion = -1;        // the version whose load ends at the next frame
    int frameNo = 0;
    for (const nlohmann::json& f : frames) {
        for (int64_t fid : loading) grid.UpdateFurnitureRenderState(fid, storyworld::FurnitureRenderState::Ready);
        loading.clear();
        if (lastVersion >= 0) {
            auto release = grid.OnCameraLoadEnd(lastVersion);
            while (!release.IsCompleted()) Framework::Tasks::MainThreadContext::Instance().RunPosted();
            scene.RaiseEndPatchLoadAsset(lastVersion);
            lastVersion = -1;
        }
        for (const nlohmann::json& p : f.value("patches", nlohmann::json::array())) {
            auto type = PropertyNamed(p.value("type", std::string()));
            if (!type) {
                std::cerr << "tessily_story: " << scriptPath.string() << ": frames[" << frameNo << "]: field \"type\": no property "
                          << p.value("type", std::string()) << "\n";
                return 2;
            }
            scene.ChangeFnProperty({p.at("area").get<int32_t>(), p.at("node").get<int32_t>(), *type, p.at("value").get<int64_t>(), 0},
                                   false, false);
        }
        if (f.contains("level")) lua.DoString("CS.RenderGridPerformance.SetLevel(" + std::to_string(f.at("level").get<int32_t>()) + ")");
        const auto& at = f.at("camera");
        const engine::Vector3 target{at[0].get<float>(), at[1].get<float>(), -10};
        camGo->transform()->SetPosition(target);
        grid.OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, target);
        grid.OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
        changed.areas.clear();
        const bool applied = scene.NeedUpdate();
        const int32_t version = scene.CurVersion();
        scene.Update();
        if (applied) {
            grid.OnCameraLoadStart(version);
            for (const storyworld::FnStatePatch& p : scene.Patches())
                if (p.Type == storyworld::FnPropertyType::Style && p.NewValue > 0 &&
                    grid.UpdateFurnitureRenderState(p.NewValue, storyworld::FurnitureRenderState::Loading))
                    loading.push_back(p.NewValue);
            lastVersion = version;
        }
        nlohmann::ordered_json line;
        line["frame"] = frameNo++;
        line["version"] = scene.CurVersion();
        line["changed"] = changed.areas;
        line["cells"] = {{grid.CacheStartCoords().x, grid.CacheStartCoords().y}, {grid.CacheEndCoords().x, grid.CacheEndCoords().y}};
        line["level"] = lua.DoString("return CS.RenderGridPerformance.GetLevel()").at(0).AsInteger();
        std::vector<int32_t> states[3];
        for (int32_t slot = 0; slot < scene.TotalFnStateCount(); ++slot)
            states[static_cast<int>(grid.FRenderStateMgr().GetRenderState(slot))].push_back(slot);
        line["Loading"] = states[1];
        line["Ready"] = states[2];
        line["Nil"] = states[0];
        line["released"] = released;
        released.clear();
        std::cout << line.dump() << "\n";
    }
    scene.Dispose();
    return 0;
}

// The walker's draw order against the furniture covers of the world's areas
// (the area configuration names their tables), and its balloons: the
// fixture's "covers" give each area's click rectangle and cover bounds;
// "talk" lists what the walker says ("say"), thinks ("think": an expression) and when.
class WalkCovers {
public:
    WalkCovers(const nlohmann::json& fx, config::FlatbufferObjManager& manager, std::vector<std::string>& missing) {
        const nlohmann::json covers = fx.value("covers", nlohmann::json::object());
        engine::SortingLayer::SetLayers(covers.value("layers", std::vector<std::string>{"Default", "TopLayer"}));
        // The covers are the world's, as its area configuration names them.
        const int32_t world = fx.at("world").get<int32_t>();
        const std::string location = AreaConfigLocation(world);
        table_ = std::make_unique<storyworld::IsometricSceneTable>(world, 0, false, nullptr, manager, location);
        storyworld::BatchTableList list;
        LoadBatch({table_.get()}, list);
        if (!table_->Initialized()) missing.push_back(location + ".bin");
        for (const auto& a : covers.value("areas", nlohmann::json::array())) {
            const int32_t area = a.at("area").get<int32_t>();
            if (const storyworld::IsometricAreaTable* t = table_->Item(area); !table_->Initialized()) {
                // The configuration is named above.
            } else if (t == nullptr || t->OtherTables().cover.empty() || t->OtherTables().fidToCover.empty()) {
                missing.push_back("the cover tables of area " + std::to_string(area));
            } else {
                if (!t->Cover) missing.push_back(t->OtherTables().cover);
                if (!t->FidToCover) missing.push_back(t->OtherTables().fidToCover);
            }
            const auto r = a.at("clickArea").get<std::vector<float>>();
            if (r.size() == 4) clickAreas_.push_back({area, r[0], r[1], r[2], r[3]});
            if (a.contains("coverInfo")) {
                auto* go = engine::GameObject::Create("cover info " + std::to_string(area));
                const auto p = a.at("coverInfo").at("position").get<std::vector<float>>();
                go->transform()->SetPosition({p.at(0), p.at(1), 0});
                auto* info = go->AddComponent<storyworld::CoverInfo>();
                const auto mm = a.at("coverInfo").at("minMax").get<std::vector<float>>();
                for (int i = 0; i < 4 && i < static_cast<int>(mm.size()); ++i) info->minMax[i] = mm[static_cast<size_t>(i)];
                infos_[area] = info;
                objects_.emplace_back(go);
            }
        }
        storyworld::CoverTapRouter router;
        router.GetClickArea = [this](engine::Vector3 p) {
            for (const ClickRect& c : clickAreas_)
                if (p.x >= c.x0 && p.x < c.x1 && p.y >= c.y0 && p.y < c.y1) return c.area;
            return -1;
        };
        router.GetAreaCoverInfo = [this](int32_t area) -> const storyworld::CoverInfo* {
            auto it = infos_.find(area);
            return it == infos_.end() ? nullptr : it->second;
        };
        covers_.SetTapRouter(router);
        covers_.Init(table_.get());
        host_.coverManager = &covers_;
        storyworld::CoverWorldHost::SetRoot(&host_);
        talk_ = fx.value("talk", nlohmann::json::array());
        for (uint32_t id = Core::Event::GameEventDef::ShowBalloon; id <= Core::Event::GameEventDef::ResumeBalloon; ++id)
            observers_.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this](Core::Event::GameEvent& e) { OnBalloon(e); }));
    }
    ~WalkCovers() {
        for (uint32_t o : observers_) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        storyworld::CoverWorldHost::SetRoot(nullptr);
        for (auto& o : objects_)
            if (o) engine::Object::DestroyImmediate(o.get());
        covers_.Dispose();
    }
    WalkCovers(const WalkCovers&) = delete;
    WalkCovers& operator=(const WalkCovers&) = delete;

    void SetNode(int32_t area, int64_t fid, int32_t node) { host_.OnSettingFnAttchment(area, fid, node); }

    void PlaceWalker(int32_t npc, engine::Vector2 at) {
        auto* go = engine::GameObject::Create("npc" + std::to_string(npc));
        go->transform()->SetPosition({at.x, at.y, 0});
        group_ = go->AddComponent<engine::SortingGroup>();
        walker_ = go->AddComponent<storyworld::HomeNPCCover>();
        walker_->NpcID = npc;
        balloon_.root = go->transform();
        npc_ = npc;
        objects_.emplace_back(go);
    }

    // Says what is due by t; the balloon lines are printed as the events arrive.
    void Talk(float t) {
        now_ = t;
        while (nextTalk_ < talk_.size() && talk_[nextTalk_].at("t").get<float>() <= t + 1e-4f) {
            const auto& l = talk_[nextTalk_++];
            const bool quit = l.value("quit", false);
            if (l.contains("ellipsis"))
                balloon_.talkEllipsis(l.at("ellipsis").get<float>(), quit);
            else if (l.contains("think"))
                balloon_.homeNpcExpression(l.at("think").get<std::string>(), l.value("duration", 0.0f), true, quit);
            else
                balloon_.homeNpcTalk(npc_, l.value("say", std::string()), l.value("duration", 0.0f), false, 0, 0, quit, false);
        }
    }

    engine::Transform* Walker() const { return walker_ ? walker_->transform() : nullptr; }

    // The walker moved: its draw order after the periodic re-sort.
    void Sort(engine::Vector2 at, nlohmann::ordered_json& line) {
        walker_->transform()->SetPosition({at.x, at.y, 0});
        walker_->UpdateSortingOrder(false);
        line["layer"] = engine::SortingLayer::IDToName(group_->sortingLayerID);
        line["order"] = group_->sortingOrder;
        if (!storyworld::UnsafeNewCoverManager::IsOnTop(group_->sortingOrder, group_->sortingLayerID)) line["covered"] = true;
    }

private:
    struct ClickRect {
        int32_t area;
        float x0, y0, x1, y1;
    };
    void OnBalloon(Core::Event::GameEvent& e) {
        nlohmann::ordered_json line;
        line["t"] = Round4(now_);
        nlohmann::ordered_json b;
        b["event"] = e.ID();
        const auto& d = e.Data();
        if (!d.empty()) b["kind"] = std::any_cast<std::string>(d[0]);
        b["items"] = d.size();
        if (d.size() > 5 && d[5].type() == typeid(std::string)) b["text"] = std::any_cast<std::string>(d[5]);
        if (d.size() > 4 && d[4].type() == typeid(std::string)) b["expression"] = std::any_cast<std::string>(d[4]);
        line["balloon"] = b;
        std::cout << line.dump() << "\n";
    }

    std::unique_ptr<storyworld::IsometricSceneTable> table_;
    storyworld::UnsafeNewCoverManager covers_;
    storyworld::CoverWorldHost host_;
    storyworld::NPCTalkBalloon balloon_;
    std::vector<ClickRect> clickAreas_;
    std::map<int32_t, storyworld::CoverInfo*> infos_;
    std::vector<engine::ObjectRef<engine::GameObject>> objects_;
    std::vector<uint32_t> observers_;
    storyworld::HomeNPCCover* walker_ = nullptr;
    engine::SortingGroup* group_ = nullptr;
    nlohmann::json talk_;
    size_t nextTalk_ = 0;
    int32_t npc_ = 0;
    float now_ = 0;
};

// The walker's hand props: the fixture's "props" show a prop of the hand-prop
// table at a time ("show": id) and put it away later ("hide": id), from the
// sample's templates "<HandObjectName>.prefab". Their timers and fades run on
// a clock of their own in frames of 0.05 s; a line is printed when a prop is
// shown, when it is put away and when it is gone (at once for a kind with
// no closing of its own).
class WalkProps {
public:
    WalkProps(const nlohmann::json& fx, config::FlatbufferObjManager& manager, const fs::path& assets, std::vector<std::string>& missing)
        : rows_(manager), scope_(clock_) {
        story::RegisterNpcComponentKinds();
        plan_ = fx.value("props", nlohmann::json::array());
        if (plan_.empty()) return;
        if (!rows_.InitHandObjectIdMap()) {
            missing.push_back(tables::HandObjectIndex::kTableName);
            return;
        }
        for (const auto& p : plan_) {
            const int32_t id = p.contains("show") ? p.at("show").get<int32_t>() : p.at("hide").get<int32_t>();
            const std::optional<std::string> asset = rows_.PropAsset(id);
            if (!asset) {
                missing.push_back("the hand prop " + std::to_string(id));
                continue;
            }
            if (templates_.count(*asset)) continue;
            const fs::path file = assets / (*asset + storyworld::VirtualWorld::TemplateExtension);
            std::string text;
            nlohmann::json tree = engine::FileReader::ReadAll(file.string(), text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
            try {
                engine::CheckObjectTree(tree);
                templates_[*asset] = std::move(tree);
            } catch (const std::exception&) {
                missing.push_back(file.string());
            }
        }
    }
    ~WalkProps() {
        engine::Tweening::KillAll();
        for (auto& [id, prop] : held_)
            if (prop.go) engine::Object::DestroyImmediate(prop.go.get());
    }
    WalkProps(const WalkProps&) = delete;
    WalkProps& operator=(const WalkProps&) = delete;

    // Runs the props' frames up to t, the walker's hand at `hand`.
    void Advance(float t, engine::Transform* hand) {
        constexpr float kFrame = 0.05f;
        while (clock_.time() < t - 1e-4f) {
            clock_.Advance(kFrame);
            while (next_ < plan_.size() && plan_[next_].at("t").get<float>() <= clock_.time() + 1e-4f) Do(plan_[next_++], hand);
            Core::Manager::TimeManager::Instance()->Update();
            engine::Tweening::Update(kFrame);
        }
    }

    // When the last step is 2 s behind: every prop put away has gone by then.
    float End() const { return plan_.empty() ? 0.0f : plan_.back().at("t").get<float>() + 2.0f; }

private:
    struct Held {
        engine::ObjectRef<engine::GameObject> go;
        std::string asset;
    };
    void Print(const char* what, const std::string& asset, const std::string& kind = {}) {
        nlohmann::ordered_json line;
        line["t"] = Round4(clock_.time());
        nlohmann::ordered_json p;
        p[what] = asset;
        if (!kind.empty()) p["kind"] = kind;
        line["prop"] = p;
        std::cout << line.dump() << "\n";
    }
    void Do(const nlohmann::json& step, engine::Transform* hand) {
        const bool show = step.contains("show");
        const int32_t id = show ? step.at("show").get<int32_t>() : step.at("hide").get<int32_t>();
        const HandObject::HandObjectConfig* row = rows_.GetHandObject(id);
        const std::optional<std::string> asset = rows_.PropAsset(id);
        if (!row || !asset) return;
        if (show) {
            if (held_.count(id)) return;
            auto it = templates_.find(*asset);
            if (it == templates_.end()) return;
            engine::GameObject* go = engine::BuildObjectTree(it->second, hand);
            if (!go) return;
            held_[id] = {go, *asset};
            auto* script = go->GetComponent<story::HandObjectBase>();
            if (script)
                script->showStart();
            else
                story::ModelAnimationFunction::Fade(go, row->FadeInTime(), false, true, nullptr);
            Print("shown", *asset, script ? engine::ComponentRegistry::KindOf(*script) : std::string());
            return;
        }
        auto it = held_.find(id);
        if (it == held_.end()) return;
        Held h = std::move(it->second);
        held_.erase(it);
        engine::GameObject* go = h.go.get();
        if (!go) return;
        Print("put away", h.asset);
        auto done = [this, h] {
            Print("gone", h.asset);
            if (engine::GameObject* g = h.go.get()) engine::Object::Destroy(g);
        };
        if (auto* script = go->GetComponent<story::HandObjectBase>())
            script->showEndHandle(done);
        else
            story::ModelAnimationFunction::Fade(go, row->FadeOutTime(), false, false, done);
    }

    tables::HandObjectIndex rows_;
    Global::ManualFrameClock clock_;
    Global::ScopedFrameClock scope_;
    nlohmann::json plan_;
    size_t next_ = 0;
    std::map<std::string, nlohmann::json> templates_;
    std::map<int32_t, Held> held_;
};

fs::path WalkFixturePath(const Order& o) { return fs::path(o.assets) / "navigation" / "walk_w2.json"; }

// The sample world's navigation maps as walk_w2.json describes them, with
// the given character's region map; false, each missing table on stderr,
// when they cannot be loaded.
bool LoadSampleNavigation(const nlohmann::json& fx, int32_t npc, storyworld::NavigationAreaTables& areas,
                          storyworld::NavigationMapManager& nav, NoAbilities& abilities) {
    const int32_t world = fx.at("world").get<int32_t>();
    const int32_t regionBase = 10000 + world * 100;
    // The world's configuration row, as a story-world load hands it over.
    Global::WorldConfigRow row;
    row.WorldID = world;
    row.NavLinkPoint = fx.at("tables").at("NavLinkPoint").get<std::string>();
    row.NpcToNavType = fx.at("tables").at("NpcToNavType").get<std::string>();
    row.NavTypeToRegion = fx.at("tables").at("NavTypeToRegion").get<std::string>();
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
    if (missing.empty() && nav.RegionMap(npc) == nullptr) {
        std::cerr << "tessily_story: walk: character " << npc << " has no navigation type in " << row.NpcToNavType.value_or("") << "\n";
        return false;
    }
    for (const std::string& m : missing) std::cerr << "tessily_story: walk: cannot load " << m << "\n";
    return missing.empty();
}

int Walk(const Order& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    const fs::path fixturePath = WalkFixturePath(o);
    nlohmann::json fx;
    if (const int status = ReadScript(fixturePath, tools::CheckWalkScript, fx)) return status;

    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(o.assets)));
    manager.SetApplicationDataPath(data.path.string());
    try {
        const int32_t world = fx.at("world").get<int32_t>();
        const int32_t regionBase = 10000 + world * 100;
        storyworld::NavigationAreaTables areas(manager);
        storyworld::NavigationMapManager nav(manager);
        NoAbilities abilities;
        const auto& w = fx.at("walker");
        const int32_t npc = o.npc != 0 ? o.npc : w.at("npc").get<int32_t>();
        if (o.npc != 0 && !tools::NpcWalkKnown(manager, o.npc)) return 1;
        if (!LoadSampleNavigation(fx, npc, areas, nav, abilities)) return 1;
        if (o.npc != 0) {
            tools::NpcWalkOrder order;
            order.npc = o.npc;
            order.start = engine::Vector2(w.at("start").at("x").get<float>(), w.at("start").at("y").get<float>());
            order.to = *o.to;
            order.templates = (fs::path(o.assets) / "npcs").string();
            order.propTemplates = o.assets;
            order.packageDir = data.path.string();
            const int status = tools::RunNpcWalk(manager, nav, order, std::cout);
            nav.Dispose();
            return status;
        }
        std::vector<std::string> missing;
        WalkCovers covers(fx, manager, missing);
        WalkProps props(fx, manager, fs::path(o.assets), missing);
        for (const std::string& m : missing) std::cerr << "tessily_story: walk: cannot load " << m << "\n";
        if (!missing.empty()) return 1;
        for (const auto& a : fx.at("areas"))
            for (const auto& n : a.value("nodes", nlohmann::json::array()))
                covers.SetNode(a.at("area").get<int32_t>(), n.at("fid").get<int64_t>(), n.at("node").get<int32_t>());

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
        covers.PlaceWalker(npc, start);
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
                    covers.SetNode(c.at("area").get<int32_t>(), c.at("fid").get<int64_t>(), c.at("node").get<int32_t>());
                    nlohmann::ordered_json f;
                    f["t"] = Round4(t);
                    f["furniture"] = {{"region", region}, {"node", c.at("node").get<int32_t>()}, {"fid", c.at("fid").get<int64_t>()}};
                    std::cout << f.dump() << "\n";
                }
                walk.forward(speed, step);
                walk.isEnd();
                pos = walk.targetPoint;
                // What the props did up to this step comes before the step.
                props.Advance(t, covers.Walker());
                nlohmann::ordered_json at;
                at["t"] = Round4(t);
                at["leg"] = leg;
                at["x"] = Round4(pos.x);
                at["y"] = Round4(pos.y);
                at["facing"] = Round4(walk.targetDegrees);
                covers.Sort(pos, at);
                std::cout << at.dump() << "\n";
                covers.Talk(t);
            }
            pos = legPoints.back();
            if ((pos - end).magnitude() < 0.05f || legPoints.back().Equals(plan->back())) break;
        }
        // Props still due are shown and put away where the walker stands.
        props.Advance(std::max(t, props.End()), covers.Walker());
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

namespace {

// The task line over the sample content; the archive stays in the data folder.
int Tasks(const Order& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    return RunStoryTasks(o.assets, data.path.string(), o.budget);
}

int Cutscene(const Order& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    StoryBuildRun::SkipAt = o.skipAt;
    return RunStoryCutscene(o.assets, data.path.string(), o.cutscene);
}

// The table a load failed on for damaged bytes (its file is there, its
// bytes do not verify): what the table manager logs for such a load.
std::optional<std::string> DamagedTable(std::string_view line) {
    constexpr std::string_view kLoad = "Load NativeBinaryAsset: ", kFailed = " failed, ";
    const size_t at = line.find(kLoad);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = line.substr(at + kLoad.size());
    const size_t failed = rest.find(kFailed);
    if (failed == std::string_view::npos) return std::nullopt;
    const std::string_view why = rest.substr(failed + kFailed.size());
    if (!why.starts_with("table bytes") && !why.starts_with("data too short")) return std::nullopt;
    return std::string(rest.substr(0, failed));
}

int Run(const Order& o) {
    if (o.state) return State(o);
    if (o.scene) return RunStoryScene(o.assets, o.data, o.world, o.frames);
    if (o.tasks) return Tasks(o);
    if (!o.cutscene.empty()) return Cutscene(o);
    if (o.dialog != 0) return RunStoryDialogs(o.assets, o.dialog);
    return o.walk ? Walk(o) : Worlds(o);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    std::string error;
    std::optional<Order> o = Parse(argc, argv, error);
    if (!o) {
        std::cerr << "tessily_story: " << error << "\n" << kUsage;
        return 2;
    }
    // Every subcommand takes its data folder as a folder, whether or not it writes there.
    std::error_code ec;
    if (!o->data.empty() && fs::exists(o->data, ec) && !fs::is_directory(o->data, ec)) {
        std::cerr << "tessily_story: --data " << o->data << " is not a folder\n";
        return 1;
    }
    std::string contentError;
    const std::optional<tools::StoryContent> content =
        tools::ResolveStoryContent(o->assets, TESSILY_STORY_SOURCE_ASSETS_DIR, TESSILY_STORY_ASSETS_DIR, contentError);
    if (!content) {
        std::cerr << "tessily_story: " << contentError << "\n";
        return 1;
    }
    o->source = content->source;
    o->assets = content->built;
    engine::LogConsole::SetEcho(false);
    // Warnings and errors keep the console's marks. A table whose bytes are
    // there but damaged fails the run, even where the step that met it went on.
    // Sinks run on the thread that logged.
    static std::mutex damagedMutex;
    static std::vector<std::string> damaged;
    auto print = [](engine::LogType t, std::string_view m) {
        if (!engine::LogConsole::Echoes(t)) return;
        const bool error = t == engine::LogType::Error || t == engine::LogType::Exception || t == engine::LogType::Assert;
        std::cerr << (error ? "[E] " : t == engine::LogType::Warning ? "[W] " : "") << m << "\n";
    };
    const int sink = engine::LogConsole::AddSink([print](engine::LogType t, std::string_view m) {
        print(t, m);
        if (std::optional<std::string> table = DamagedTable(m)) {
            std::lock_guard<std::mutex> lock(damagedMutex);
            if (std::find(damaged.begin(), damaged.end(), *table) == damaged.end()) damaged.push_back(*table);
        }
    });
    // Every subcommand's story world is the game's: its hooks, kinds and Lua
    // classes from the entry. Stored archives are read back as files (the
    // task run writes them whole through the atomic writer); nothing is
    // downloaded, the sample line ships whole with the assets.
    story::StoryWorldEntry::Install({.startDownload = [] { std::cerr << "tessily_story: the sample line needs no download\n"; },
                                     .archiveFiles = true});
    if (o->wiring) std::cout << story::StoryWorldEntry::Wiring().ToJsonLine() << "\n" << std::flush;
    const int status = Run(*o);
    story::StoryWorldEntry::Uninstall();
    // What is logged on the way out is printed still, without the run's list.
    engine::LogConsole::AddSink(print);
    engine::LogConsole::RemoveSink(sink);
    std::lock_guard<std::mutex> lock(damagedMutex);
    for (const std::string& table : damaged) std::cerr << "tessily_story: cannot load " << table << ": its bytes are damaged\n";
    return status == 0 && !damaged.empty() ? 1 : status;
}
