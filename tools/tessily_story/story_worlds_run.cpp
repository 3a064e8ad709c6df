// `tessily_story worlds N`: the world's table batch, the world switch and the home scene walk.
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_order.h"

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

#include "content/modules/ab_dlc_lua.h"
#include "content/modules/dlc_status_button.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/camera.h"
#include "engine/data_folder_lock.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "engine/log_console.h"
#include "engine/file_reader.h"
#include "runtime/core/world_config_table_instance.h"
#include "story/npc/npc_hand_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "engine/tween.h"
#include "tables/character_tables.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "runtime/input/gesture.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/runtime_bindings.h"
#include "engine/layer_mask.h"
#include "engine/template_check.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/camera/home_touch.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/scene/scene_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/world/home_scene_kinds.h"
#include "storyworld/world/cloud_mask.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/render_grid/render_grid_performance4_lua.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "tables/fid_tables.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "tools/tessily_story/story_scene_run.h"
#include "tools/tessily_story/story_script_reader.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

// Writes one JSON record for a table. The ordered JSON type keeps the keys in the order they are
// assigned, so the assignments below set the layout of the line; the plain json type would sort
// them by name.
void Line(int32_t world, const char* holder, const std::string& table, int32_t rows, bool ready, int32_t bytes) {
    nlohmann::ordered_json j;
    j["world"] = world;
    j["holder"] = holder;
    j["table"] = table;
    j["rows"] = rows;
    j["ready"] = ready;
    j["nativeBytes"] = bytes;
    tools::LineWriter::Write(j.dump());
}


// ---- the home scene walk ----

using nlohmann::json;

// State shared by the walk, the scene wiring and the Lua callbacks. The raw pointers own nothing:
// tables belongs to RunStoryWorlds, while vw, camera and cam point into the loaded scene. Several
// callbacks hold a reference to the run, so it must outlive them; HomeWalk detaches them before it
// returns.
struct HomeRun {
    json scene;
    Lua::Env lua;
    fs::path sceneDir, templateDir;
    config::FlatbufferObjManager* tables = nullptr;
    // Stays null until WireHomeScene finds the switcher, and is set back to null when the camera
    // is lacking. HomeWalk and LuaSetCurrentWorld read null as "no usable scene".
    storyworld::VirtualWorld* vw = nullptr;
    storyworld::BaseCameraController* camera = nullptr;
    engine::Camera* cam = nullptr;
    // Event texts gathered by the observers since the last HomeLine, which prints and then clears
    // them.
    std::vector<std::string> events;
    std::unique_ptr<storyworld::HomeClickMgr> clicks;
    // The loaded world's tables and covers; the covers ask the clicks for their areas.
    std::unique_ptr<storyworld::IsometricSceneTable> sceneTable;
    // Initialised with a raw pointer to sceneTable, so it has to be disposed before that table is
    // reset.
    storyworld::UnsafeNewCoverManager covers;
    storyworld::CoverWorldHost host;
    std::vector<engine::ObjectRef<engine::GameObject>> characters;
    // The scene's HUD, which the switcher's script fades in, and its area
    // status buttons, which the script sets up and shows.
    engine::ObjectRef<engine::GameObject> hud;
    engine::ObjectRef<engine::GameObject> statusButtons;
};

// The bridge functions are plain C functions pushed without upvalues, so LuaSetCurrentWorld has no
// other way to reach the run.
HomeRun* gHome = nullptr;

// The box is centre x, centre y, width, height in world units: [2, 1, 4, 3] puts the object at (2,
// 1) with a collider of 4 by 3. Callers that have corners must convert them first.
engine::GameObject* ClickBox(const std::string& name, int layer, const json& box) {
    auto* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition({engine::JsonAs<float>(box[0]), engine::JsonAs<float>(box[1]), 0});
    go->AddComponent<engine::BoxCollider2D>()->size = {engine::JsonAs<float>(box[2]), engine::JsonAs<float>(box[3])};
    return go;
}

// A story world's taps once it has loaded: its click templates go under the
// switcher's click root, its characters into the scene.
void LoadWorldTaps(HomeRun& run, int32_t worldId) {
    // The old world's taps are cleared on each call, before the world is even compared, so a world
    // without click areas ends up with none. The covers go before the scene table because they
    // were given its raw pointer.
    run.clicks->Dispose();
    for (auto& c : run.characters)
        if (c) engine::Object::DestroyImmediate(c.get());
    run.characters.clear();
    run.covers.Dispose();
    run.sceneTable.reset();
    // Just one world of the script has taps. With no "clickWorld" key the default of 0 is
    // compared, so any world with another id returns here with everything cleared.
    if (worldId != engine::JsonAt<int>(run.scene, "clickWorld", 0)) return;
    // The click templates' area ids are the tables' area indexes.
    run.sceneTable = std::make_unique<storyworld::IsometricSceneTable>(worldId, 0, false, nullptr, *run.tables,
                                                                       AreaConfigLocation(worldId));
    storyworld::BatchTableList list;
    // The table goes through the batch before the covers are initialised with it, and the covers
    // get their tap router before Init as well; keep these three steps in order.
    LoadBatch({run.sceneTable.get()}, list);
    run.covers.SetTapRouter(storyworld::CoverTapRouter::Of(*run.clicks));
    run.covers.Init(run.sceneTable.get());
    for (const json& file : run.scene.value("clickAreas", json::array())) {
        const std::filesystem::path path = run.sceneDir / file.get<std::string>();
        std::string text;
        if (!engine::FileReader::ReadAll(path.string(), text)) throw std::runtime_error("cannot read " + path.string());
        json t;
        if (std::string why; !engine::ParseJson(text, t, why)) throw std::runtime_error(path.string() + " is not JSON: " + why);
        try {
            auto* tmpl = engine::GameObject::Create(t["name"].get<std::string>());
            tmpl->SetActive(false);
            const json& cover = t["cover"];
            auto* info = tmpl->AddComponent<storyworld::CoverInfo>();
            // The cover is two corners, x0, y0, x1, y1, kept in that order in minMax. ClickBox
            // wants a centre and a size, so [-2, 1, 6, 4] becomes a box at (2, 2.5) that is 8 wide
            // and 3 high.
            for (int i = 0; i < 4; ++i) info->minMax[i] = engine::JsonAs<float>(cover[i]);
            const float x0 = info->minMax[0], y0 = info->minMax[1], x1 = info->minMax[2], y1 = info->minMax[3];
            auto* area = ClickBox("area", 8, json::array({(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0}));
            area->transform()->SetParent(tmpl->transform());
            area->AddComponent<storyworld::ClickAreaIDValue>()->AreaID = engine::JsonAs<int32_t>(t["area"]);
            // Since t is not const, a missing "furniture" key turns into null here and the loop
            // runs zero times; the same holds for "nodes" below.
            for (const json& f : t["furniture"]) {
                auto* go = ClickBox(f["name"].get<std::string>(), 9, f["box"]);
                go->transform()->SetParent(tmpl->transform());
                auto* v = go->AddComponent<storyworld::ClickFurIDValue>();
                // A piece may carry either id or both; a key that is absent is stored as 0.
                v->FurnitureID = engine::JsonAt<int64_t>(f, "fid", 0);
                v->FnID = engine::JsonAt<int>(f, "fnId", 0);
                // The script names the sorting layer, and the name is resolved against the list
                // WireHomeScene sets, so that list has to be in place before the first world
                // loads.
                v->SetSortingValue(engine::SortingLayer::NameToID(f["layer"].get<std::string>()), engine::JsonAs<int32_t>(f["order"]));
                go->SetActive(false);
            }
            const int32_t areaId = engine::JsonAs<int32_t>(t["area"]);
            run.clicks->AddClickArea(areaId, tmpl);
            // The template lives only until AddClickArea has returned. From here on neither tmpl
            // nor its children may be used, which is why the area id was read into a local
            // beforehand.
            engine::Object::DestroyImmediate(tmpl);
            for (const json& n : t["nodes"]) {
                // Each node is a pair with the 32-bit number first and the 64-bit one second, and
                // the call takes them the other way round: [12, 5000] is passed as (areaId, 5000,
                // 12). The clicks and the cover host get the same pairs so that both agree on what
                // is attached where.
                run.clicks->OnSettingFnAttchment(areaId, engine::JsonAs<int64_t>(n[1]), engine::JsonAs<int32_t>(n[0]));
                run.host.OnSettingFnAttchment(areaId, engine::JsonAs<int64_t>(n[1]), engine::JsonAs<int32_t>(n[0]));
            }
        } catch (const nlohmann::json::exception& e) {
            // The JSON library's message tells the key or type at fault but not the file, so the
            // path is put in front before the error goes on.
            throw std::runtime_error(path.string() + ": " + e.what());
        }
    }
    for (const json& c : run.scene.value("characters", json::array())) {
        auto* go = engine::GameObject::Create("npc" + std::to_string(engine::JsonAs<int32_t>(c["npcId"])));
        // Layer 10 is the number HomeWalk names "Role"; the two have to change together.
        go->SetLayer(10);
        go->transform()->SetPosition({engine::JsonAs<float>(c["position"][0]), engine::JsonAs<float>(c["position"][1]), 0});
        go->AddComponent<engine::BoxCollider>();
        auto* g = go->AddComponent<engine::SortingGroup>();
        g->SetSortingLayerName(c["layer"].get<std::string>());
        g->sortingOrder = engine::JsonAs<int32_t>(c["order"]);
        go->AddComponent<storyworld::HomeNPCCover>()->NpcID = engine::JsonAs<int32_t>(c["npcId"]);
        // Kept so that the next world load, or the end of the walk, can destroy the character.
        run.characters.emplace_back(go);
    }
    // The world's furniture has streamed in: its characters sort against the covers.
    run.host.EndStreamLoadAsset();
}

// What the story-world loader does when a world has loaded: it becomes the
// loaded world, the camera takes that world's settings, its taps come in.
int LuaSetCurrentWorld(lua_State* L) {
    // Raises a Lua error when the argument is not an integer. The function hands no values back to
    // the script, whether or not a scene is there.
    const auto worldId = static_cast<int32_t>(luaL_checkinteger(L, 1));
    if (!gHome || !gHome->vw) return 0;
    gHome->vw->SetCurrentWorld(worldId);
    // For SceneWorldId only the loaded world changes: the camera keeps its settings and the taps
    // of the world before stay in place.
    if (worldId != storyworld::VirtualWorld::SceneWorldId) {
        gHome->camera->InitCamera(worldId, false);
        LoadWorldTaps(*gHome, worldId);
    }
    return 0;
}

// Sends the event with its id alone. An observer of an id that scripts can raise must therefore
// cope with having no data, as the one for 1031 does.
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
    return engine::BuildTemplateText(
        text, [&key](const std::string& fault) { std::cerr << "tessily_story: " << key << ": " << fault << "\n"; });
}

// The loaded "HomeSceneQuor": its camera and switcher wired to this run
// before they start.
void WireHomeScene(HomeRun& run, engine::GameObject* root) {
    const json& s = run.scene;
    run.vw = root->GetComponentInChildren<storyworld::VirtualWorld>();
    run.camera = root->GetComponentInChildren<storyworld::BaseCameraController>();
    run.cam = run.camera ? run.camera->GetComponent<engine::Camera>() : nullptr;
    // cam is also null when the camera controller was not found, so these two tests cover all
    // three lookups. Clearing vw makes HomeWalk report the load as failed, even though the
    // template itself was built.
    if (!run.vw || !run.cam) {
        std::cerr << "tessily_story: \"HomeSceneQuor\" lacks its camera or world switcher\n";
        run.vw = nullptr;
        return;
    }
    run.camera->SetCamOrthographicSize(run.cam->orthographicSize);
    // The sample's own modules, texts and templates; the rest is the game's.
    std::vector<std::string> modules = s["downloadedModules"].get<std::vector<std::string>>();
    json texts = s["texts"];
    // The module list and the texts are copied into their callbacks, but the template callback,
    // the Lua state and the tables are held by reference or pointer and must stay alive as long as
    // the switcher uses them.
    story::StoryWorldEntry::AttachVirtualWorld(
        *run.vw, {.lua = &run.lua,
                  .tables = run.tables,
                  .camera = run.cam,
                  .cameraController = run.camera,
                  .moduleDownloaded = [modules](const std::string& m) {
                      return std::find(modules.begin(), modules.end(), m) != modules.end();
                  },
                  .uiText = [texts](int32_t id, const std::vector<std::string>&) {
                      auto it = texts.find(std::to_string(id));
                      // An id without a text shows as its own number, so a missing entry 1204
                      // appears as "1204" and does not stop the walk.
                      return it != texts.end() ? it->get<std::string>() : std::to_string(id);
                  },
                  .instantiateTemplate = [&run](const std::string& key, std::function<void(engine::GameObject*)> done) {
                      done(InstantiateTemplate(run, key));
                  }});
    // The switcher's script fades the scene's HUD through its own fade.
    if (engine::Transform* hud = root->transform()->Find("Hud")) {
        run.hud = hud->gameObject();
        Lua::Class<engine::GameObject>(run.lua, "GameObject")
            .Property("name", [](engine::GameObject* g) { return g->name(); })
            .Method("SetActive", [](engine::GameObject* g, bool on) { g->SetActive(on); });
        // These globals appear during the scene load, after VirtualWorld.lua has already run. The
        // script can read them inside functions called later, but not at the top level of its
        // chunk.
        run.lua.Global().Set("HomeHud", hud->gameObject());
        for (const auto& [name, global] : {std::pair{"Title", "HomeHudTitle"}, std::pair{"Banner", "HomeHudBanner"}})
            if (engine::Transform* t = hud->Find(name)) run.lua.Global().Set(global, t->gameObject());
        // Without the child or its controller, statusButtons stays empty, the script's global is
        // not set, and HomeLine leaves the "statusButtons" key out.
        if (engine::Transform* b = hud->Find("StatusButtons"))
            if (auto* c = b->gameObject()->GetComponent<AssetBundleMgr::DLCStatusButtonController>()) {
                run.statusButtons = b->gameObject();
                AssetBundleMgr::InstallAbDlcBindings(run.lua);
                run.lua.Global().Set("HomeStatusButtons", c);
            }
    }
    run.vw->StartUp();
    engine::SortingLayer::SetLayers({"Default", "Front"});
    // The host is made the global root here and points into the run, so HomeWalk has to clear the
    // root before the run goes away.
    run.host.coverManager = &run.covers;
    storyworld::CoverWorldHost::SetRoot(&run.host);
}

// One simulated frame of 0.02 seconds: first the game's step, then the tasks posted to the main
// thread, then the loads the scene script has pending. HomeWalk divides a step's seconds by the
// same 0.02, so the two numbers must stay equal.
void HomeFrame(HomeRun& run) {
    // The game's frame: its timers too, which the scripts' fades wait on.
    story::StoryFrame::Step(0.02f);
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    run.lua.DoString("HomeFinishLoads()");
}

// Swaps the script's log for an empty one and splits the joined text at line breaks. An empty log
// gives an empty list, "a\nb" gives two entries, and one log entry that itself holds a line break
// comes back as two.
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

// Keeps three decimals, so 1.23456 is written as 1.235 and small float differences do not alter
// the output. The value is widened to double first so that the result prints short.
double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// Prints the state after a step. It uses vw, camera and cam unchecked, so it may be called only
// after HomeWalk has found the scene usable. Events and log are drained here, so the first line
// also holds what the load and the script's start produced.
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
    if (engine::GameObject* hud = run.hud.get()) {
        if (auto* group = hud->GetComponent<engine::CanvasGroup>()) j["hudAlpha"] = Round(group->alpha);
        engine::Transform* title = hud->transform()->Find("Title");
        if (const auto* text = title ? title->gameObject()->GetComponent<engine::Text>() : nullptr) j["titleAlpha"] = Round(text->color.a);
        engine::Transform* banner = hud->transform()->Find("Banner");
        // A banner that is switched off leaves "bannerAlpha" out altogether, whereas the title's
        // alpha is written even if the title is inactive.
        if (const auto* image = banner && banner->gameObject()->activeSelf() ? banner->gameObject()->GetComponent<engine::Image>() : nullptr)
            j["bannerAlpha"] = Round(image->color.a);
    }
    // The clouds' mask camera: open while a cloud mesh is shown.
    const auto masks = Global::Singleton::GetInstance<storyworld::CloudMaskCameraManager>();
    j["cloudMask"] = {{"open", masks->MaskCamera() != nullptr && masks->MaskCamera()->IsOpen()}, {"clouds", masks->CloudCount()}};
    // What each area's status button shows: its downloading look (and which
    // of its two), its downloaded look, or nothing.
    if (engine::GameObject* buttons = run.statusButtons.get()) {
        nlohmann::ordered_json shown = nlohmann::ordered_json::object();
        for (int i = 0; i < buttons->transform()->childCount(); ++i) {
            engine::GameObject* b = buttons->transform()->GetChild(i)->gameObject();
            auto* item = b->GetComponent<AssetBundleMgr::DLCStatusButtonItem>();
            if (!item) continue;
            std::string look = "none";
            if (item->DownLoaded && item->DownLoaded->activeSelf()) look = "downloaded";
            // Tested last on purpose of precedence: when both looks are active, the downloading
            // one replaces "downloaded". Which of the two it is depends on canvas_1 being active.
            if (item->DownLoading && item->DownLoading->activeSelf())
                look = item->canvas_1() && item->canvas_1()->activeSelf() ? "downloading 1" : "downloading 2";
            // Keyed by the object's name, so of two buttons with the same name only the later
            // child would show.
            shown[b->name()] = look;
        }
        j["statusButtons"] = shown;
    }
    j["events"] = run.events;
    j["lua"] = TakeLuaLog(run);
    tools::LineWriter::Write(j.dump());
    run.events.clear();
}

// `scripts`: the story content's Lua folder, whose loader the switcher's
// chunk requires (the walk's scene script stands in for the world engine it
// hands the load to).
int HomeWalk(const fs::path& sceneDir, const fs::path& templateDir, const fs::path& scripts, config::FlatbufferObjManager& tables) {
    HomeRun run;
    // Returns the reader's own status before any global state has been touched, so there is
    // nothing to undo. RunStoryWorlds passes a 2 from here on as its exit status.
    if (const int status = ReadScript(sceneDir / "home_scene.json", tools::CheckHomeSceneScript, run.scene)) return status;
    gHome = &run;
    run.sceneDir = sceneDir;
    run.templateDir = templateDir;
    run.tables = &tables;
    storyworld::RegisterHomeSceneKinds();
    // The home scene's camera tables, touches and templates, ahead of its load
    // (the click manager reads the click layers as it is made).
    engine::LayerMask::SetLayerName(8, "ClickArea");
    // Layers 8, 9 and 10 are written as plain numbers in LoadWorldTaps too; renumbering one here
    // means changing it there.
    engine::LayerMask::SetLayerName(9, "ClickFurniture");
    engine::LayerMask::SetLayerName(10, "Role");
    run.clicks = std::make_unique<storyworld::HomeClickMgr>();
    story::StoryWorldEntry::AttachHomeScene(
        {.tables = &tables,
         .clicks = run.clicks.get(),
         .loadTemplate = [&run](const std::string& key, std::function<void(engine::GameObject*)> done) {
             // The scene is wired before done is called, so whoever waits for the template gets a
             // root whose switcher is already attached. A template that failed is still reported,
             // as null.
             engine::GameObject* root = InstantiateTemplate(run, key);
             if (root) WireHomeScene(run, root);
             done(root);
         }});
    engine::FrameDriver::Reset();
    story::StoryFrame::EnsureServices();
    engine::Screen::SetResolution(1920, 1080);
    // Remembered so the caller's context can be put back at the end; until then the main thread's
    // context is current, which HomeFrame pumps.
    Framework::Tasks::SynchronizationContext* previous = Framework::Tasks::SynchronizationContext::Current();
    Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());

    lua_State* L = run.lua.L();
    lua_newtable(L);
    lua_pushcfunction(L, LuaSetCurrentWorld);
    lua_setfield(L, -2, "SetCurrentWorld");
    lua_pushcfunction(L, LuaRaiseEvent);
    lua_setfield(L, -2, "RaiseEvent");
    lua_setglobal(L, "HomeBridge");
    // The loader tells the switch's end on the event bus, as the game's scripts do.
    InstallRuntimeBindings(run.lua);
    // Replaces the whole search path. The scene folder comes first, so a module present in both
    // folders is taken from there, and the path must be set before the switcher's chunk runs its
    // requires.
    const std::string path = (sceneDir / "?.lua").string() + ";" + (scripts / "?.lua").string();
    run.lua.DoString("package.path = '" + path + "'");
    std::ifstream script(sceneDir / "VirtualWorld.lua");
    run.lua.DoString(std::string(std::istreambuf_iterator<char>(script), {}), "VirtualWorld.lua");

    std::vector<uint32_t> observers;
    for (uint32_t id : {17u, 18u, 1031u, 1034u, 1035u, 1036u})
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [&run](Core::Event::GameEvent& e) {
            std::string s = std::to_string(e.ID());
            // When 1031 carries data, its first item must be a std::string, as any_cast throws on
            // another type. With "ui" the entry reads "1031 ui", without data just "1031".
            if (e.ID() == 1031 && !e.Data().empty()) s += " " + std::any_cast<std::string>(e.Data()[0]);
            run.events.push_back(s);
        }));
    for (uint32_t id = 4001; id <= 4007; ++id)
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [&run](Core::Event::GameEvent& e) {
            std::string s = std::to_string(e.ID());
            // The character id or fid: the second datum of the short records, the second of the furniture one.
            const auto& d = e.Data();
            // The stored type must match exactly, so at most one of these two tests adds a number:
            // 4003 with a second item of int32 205 gives "4003 205", and any other type leaves the
            // bare id.
            if (d.size() >= 2 && d[1].type() == typeid(int32_t)) s += " " + std::to_string(std::any_cast<int32_t>(d[1]));
            if (d.size() >= 2 && d[1].type() == typeid(int64_t)) s += " " + std::to_string(std::any_cast<int64_t>(d[1]));
            run.events.push_back(s);
        }));

    auto manager = Global::Singleton::GetInstance<storyworld::SceneManager>();
    auto load = manager->LoadSceneAsync("HomeSceneQuor", true);
    // The load gets at most ten frames, 0.2 simulated seconds, to complete. HomeFrame is what lets
    // it advance, as it runs the posted tasks and finishes the script's loads.
    for (int i = 0; i < 10 && !load.IsCompleted(); ++i) HomeFrame(run);
    int status = 0;
    if (!load.IsCompleted() || load.IsFaulted() || !run.vw) {
        std::cerr << "tessily_story: \"HomeSceneQuor\" did not load\n";
        status = 1;
    } else {
        run.lua.DoString("VirtualWorld:Start(" + std::to_string(engine::JsonAt<int>(run.scene, "startWorld", 1)) + ")");
        // The actions of one step run in the order of the code below, whatever the order of the
        // keys in the script. After them come the frames and then the one output line.
        for (const json& w : run.scene["walk"]) {
            using Core::TouchSystem::Gesture;
            if (w.contains("look")) run.camera->SetCameraPosition({engine::JsonAs<float>(w["look"][0]), engine::JsonAs<float>(w["look"][1]), 0});
            // Two calls with no frame between them: [200, 300] reports a finger distance of 200,
            // then 300, at the centre of the 1920 by 1080 screen. The pinch is not ended here;
            // that takes a "pinchEnd" in this or a later step.
            if (w.contains("pinch")) {
                Gesture g;
                g.fingerCount = 2;
                g.startPosition = {960, 540};
                g.twoFingerDistance = engine::JsonAs<float>(w["pinch"][0]);
                run.camera->On_Pinch(g);
                g.twoFingerDistance = engine::JsonAs<float>(w["pinch"][1]);
                run.camera->On_Pinch(g);
            }
            if (w.contains("pinchEnd")) run.camera->On_PinchEnd(Gesture{});
            if (w.contains("doubleTap")) run.camera->OnDoubleTap(Gesture{});
            if (w.contains("drag")) {
                Gesture g;
                g.fingerCount = 1;
                g.deltaPosition = {engine::JsonAs<float>(w["drag"][0]), engine::JsonAs<float>(w["drag"][1])};
                run.camera->On_DragStart(g);
                run.camera->On_Drag(g);
                run.camera->On_DragEnd(g);
            }
            // Scripts give taps as world points, converted with the camera as it stands at that
            // moment. A tap therefore aims at the same spot in the world after the view has moved
            // or zoomed.
            auto at = [&run](const json& p) {
                Gesture g;
                engine::Vector3 sp = run.cam->WorldToScreenPoint({engine::JsonAs<float>(p[0]), engine::JsonAs<float>(p[1]), 0});
                g.position = {sp.x, sp.y};
                return g;
            };
            storyworld::HomeTouch* touch = run.vw->GetHomeTouch();
            if (w.contains("tap") && touch) touch->OnSimpleTap(at(w["tap"]));
            if (w.contains("longTap") && touch) {
                touch->On_LongTapStart(at(w["longTap"]));
                touch->On_LongTapEnd(at(w["longTap"]));
            }
            if (w.contains("call")) {
                // Only a function the switcher's script defines.
                const std::string name = w["call"].get<std::string>();
                run.lua.DoString("local f = VirtualWorld['" + name + "']\n"
                                 "if type(f) ~= 'function' then error('the switcher script has no " + name + "') end\n"
                                 "f(VirtualWorld)", "walk");
            }
            if (w.contains("areaStatus")) {
                // The content modules' area report, handed to the script as the manager's listeners get it.
                auto list = [](const json& ids) {
                    // Builds a Lua table literal: [3, 5] becomes {3,5,}, where Lua accepts the
                    // trailing comma, and an empty list becomes {}. Going through int32 means that
                    // only numbers get into the chunk.
                    std::string t = "{";
                    for (const json& id : ids) t += std::to_string(engine::JsonAs<int32_t>(id)) + ",";
                    return t + "}";
                };
                // Both "downloading" and "downloaded" have to be present, because a lookup on a
                // const object cannot add a missing key.
                const json& a = w["areaStatus"];
                run.lua.DoString("VirtualWorld:ShowAreaStatus(" + list(a["downloading"]) + ", " + list(a["downloaded"]) + ")", "walk");
            }
            float seconds = engine::JsonAt<float>(w, "seconds", 0.04f);
            // Rounded rather than cut off, since a float quotient just below a whole number would
            // lose a frame. 0.5 seconds gives 25 frames and the default 0.04 gives 2; below 0.01
            // no frame runs, but the line is still printed.
            for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02f)); i < n; ++i) HomeFrame(run);
            HomeLine(run, w["step"].get<std::string>());
        }
    }
    // The observers hold a reference to the run, so they have to go before it does.
    for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
    // Detached while the click manager still exists, because the attachment was given its raw
    // pointer and a callback that refers to the run.
    story::StoryWorldEntry::DetachHomeScene();
    for (auto& c : run.characters)
        if (c) engine::Object::DestroyImmediate(c.get());
    run.characters.clear();
    storyworld::CoverWorldHost::SetRoot(nullptr);
    // Same order as in LoadWorldTaps: covers first, then the table they point to.
    run.covers.Dispose();
    run.sceneTable.reset();
    run.clicks.reset();
    // Lets go of this function's own hold on the scene manager before the singletons are reset.
    manager.reset();
    Global::Singleton::ResetForTests();
    engine::FrameDriver::Reset();
    // Runs what the teardown may have left posted while the run is still alive and its context
    // still current.
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    Framework::Tasks::SynchronizationContext::SetCurrent(previous);
    gHome = nullptr;
    return status;
}

}  // namespace

// Loads the world's tables and prints a line for each, then runs the world switch and the home
// walk. Returns 0 when all of it succeeded, 2 when the home walk returned 2, and 1 for any other
// failure.
int RunStoryWorlds(const StoryOrder& o) {
    ScratchData data;
    // Held in a local so that the folder stays locked until the function returns. Being declared
    // after data, the lock is released before data is destroyed.
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;

    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(o.assets)));
    manager.SetApplicationDataPath(data.path.string());

    storyworld::TaskIdMappingTable mapping(o.world, manager);
    storyworld::TableBatchNpcData npcs(manager);
    npcs.SetTaskNpcWorldId(o.world, false);
    // Progress with --log info; the run's one summary line is the batch's size.
    if (engine::LogConsole::Echoes(engine::LogType::Log)) std::cerr << "tessily_story: world " << o.world << " of " << o.assets << "\n";

    // Prepare, collect, load, process and ready, as the world's batch loader runs them.
    std::vector<storyworld::ISceneTableBatchLoading*> members = {&mapping, &npcs};
    // Each phase covers both members before the next one starts, and get() waits for a member's
    // preparation to end. Both add to the same list, so ProcessTable sees the entries of the two
    // together.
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
    // This table has no ready flag here, so having rows stands for it: an empty table counts as
    // missing and makes the run fail.
    const bool coloursReady = colours.Count() > 0;
    Line(o.world, "FurnitureColorManager", tables::AreaColorMap::kTableName, static_cast<int32_t>(colours.Count()),
         coloursReady, 0);
    if (!coloursReady) missing.push_back(tables::AreaColorMap::kTableName);

    for (const std::string& m : missing) std::cerr << "tessily_story: world " << o.world << ": cannot load " << m << "\n";
    // The switch is skipped when a table is missing. The 0 used in its place hides nothing, since
    // a non-empty missing list already makes the result 1.
    const int switchStatus = missing.empty() ? RunStoryWorldSwitch(o.assets, data.path.string(), o.world) : 0;
    int homeStatus = 0;
    // The home scene's description from the source folder; a folder read as
    // it stands without one walks the sample's.
    std::error_code ec;
    const fs::path ownScene = fs::path(o.source) / "home_scene";
    // With the error code overload a folder that cannot be examined counts as absent instead of
    // throwing. If neither folder has the description, the walk is left out and homeStatus stays
    // 0.
    const fs::path sceneDir = fs::exists(ownScene / "home_scene.json", ec) ? ownScene : fs::path(TESSILY_HOME_SCENE_DIR);
    if (fs::exists(sceneDir / "home_scene.json", ec)) {
        try {
            homeStatus = HomeWalk(sceneDir, fs::path(o.assets) / "home_scene", fs::path(o.assets) / "Lua", manager);
        } catch (const std::exception& e) {
            std::cerr << "tessily_story: home scene walk failed: " << e.what() << "\n";
            homeStatus = 1;
        }
    }
    // Checked first so that it wins over the other results: with a missing table and a home status
    // of 2, the run still returns 2.
    if (homeStatus == 2) return 2;
    return missing.empty() && switchStatus == 0 && homeStatus == 0 ? 0 : 1;
}


}  // namespace tools
