// The tour: the home features over a server-backed scene, one step a line.
#include "tools/tessily_home/home_run.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/storage/data_access_manager.h"
#include "engine/log_console.h"
#include "engine/asset_package.h"
#include "engine/camera.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/template_check.h"
#include "engine/physics.h"
#include "home/edit/iso_world.h"
#include "home/entry/home_frame.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/func_obj_click_manager.h"
#include "home/features/monopoly_manager.h"
#include "home/features/monopoly_single_thing.h"
#include "home/format/world_setting_file.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/tables/home_asset_bytes.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/thread_pool.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"
#include "services/lua/binding/lua_binding.h"
#include "tools/tessily_home/home_scripts.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_home/tour_widgets.h"

namespace home_run {

// The tap router's view of the tour's scene: no world manager around it,
// screen positions taken as scene positions.
struct TourClickScene final : home::IFuncObjClickScene {
    home::SceneWorld* world = nullptr;
    home::SceneWorld* SceneWorld() const override { return world; }
};

constexpr const char* kPopupsTemplate = "Assets/Home/UI/FeaturePopups.prefab";

// Taps the board's fund box where it stands: a collider on the "SubWorld"
// layer takes the tap, the scene plane seen one to one by a main camera that
// lives for the tap only.
void TapFundBox(home::FuncObjClickManager& clicks) {
    constexpr int kSubWorldLayer = 21;
    home::MonopolySingleThing* fund = home::MonopolyManager::Instance().GetFundBox();
    engine::GameObject* box = fund != nullptr && fund->InstanceObject() != nullptr ? fund->InstanceObject()->Instance() : nullptr;
    if (box == nullptr) throw std::runtime_error("the board shows no fund box");
    engine::LayerMask::SetLayerName(kSubWorldLayer, "SubWorld");
    box->SetLayer(kSubWorldLayer);
    if (box->GetComponent<engine::BoxCollider2D>() == nullptr) box->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = static_cast<float>(cam->pixelHeight()) * 0.5f;
    camObject->transform()->SetPosition(
        {static_cast<float>(cam->pixelWidth()) * 0.5f, static_cast<float>(cam->pixelHeight()) * 0.5f, -10});
    const engine::Vector3 at = box->transform()->position();
    clicks.CheckClickFuncObj({at.x, at.y});
    engine::Object::DestroyImmediate(camObject);
}

// The feature screens: their script on the home's machine, and the popups of
// their template, checked as the content's templates are; null with the
// reason when either does not load.
engine::GameObject* LoadScreens(const std::string& assets, const Lua::Env& env, std::string& error) {
    const std::string script = assets + "/scripts/feature_screens.lua";
    const std::string templates = assets + "/Templates/feature_screens.json";
    std::string text;
    if (!engine::FileReader::ReadAll(script, text)) return error = "cannot read " + script, nullptr;
    try {
        env.DoString(text, "feature_screens.lua");
    } catch (const std::exception& e) {
        return error = script + ": " + e.what(), nullptr;
    }
    if (!engine::FileReader::ReadAll(templates, text)) return error = "cannot read " + templates, nullptr;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json tree;
    if (doc.is_object() && doc.contains("templates") && doc["templates"].is_array())
        for (const auto& t : doc["templates"])
            if (t.is_object() && t.value("path", nlohmann::json()) == kPopupsTemplate && t.contains("tree")) tree = t["tree"];
    if (tree.is_null()) return error = templates + ": no template " + kPopupsTemplate, nullptr;
    if (const std::string fault = engine::CheckTemplate(tree); !fault.empty()) return error = templates + ": " + fault, nullptr;
    return engine::BuildObjectTree(tree, nullptr, kPopupsTemplate);
}

// Steps, one JSON object a line, its parts in this order: {"wait": s} runs
// frames of 1/30 s for s seconds on the virtual clock, the scripts' clock
// going with it; {"world": n} leaves the world and streams world n the same
// way (another world than the first is the board-game room);
// {"lua": "code"} runs script code; {"tap": [x, y]} taps the
// logic position through the tap router; the farming screen's widgets:
// {"seed": {"plant": id, "over": [x, y]}} drags a seed from the list over
// the logic position, {"harvest": [x, y]} drags the harvest tool over it;
// the edit mode's: {"storage": {"object": id, "func": id, "count": n,
// "at": [x, y], "move": [dx, dy]}} drags a storage cell pressed at the logic
// position by that many pixels (up out of the list creates the object);
// the board's: {"piece": {"to": [x, y], "dir": d}} jumps the cat piece,
// {"fund": [from, to]} counts the fund bubble, {"tapFund": true} taps the
// room's fund box through its collider on the "SubWorld" layer, seen by a
// main camera whose screen is the scene plane; "report" is a script
// expression whose text is printed with the step, "widgets" what the
// widgets touched so far did and show. A key no step takes, or a value out
// of its range, refuses the whole tour before it starts.
int RunTour(const Order& o, storyworld::HomeWorldEntry& entry) {
    std::string text;
    if (const auto read = engine::FileReader::ReadAll(o.tour, text); !read) {
        std::cerr << "tessily_home: cannot read the tour file " << o.tour << ": " << read.reason << "\n";
        return 1;
    }
    std::string readError;
    const auto steps = home_scripts::ReadTour(text, readError);
    if (!steps) {
        std::cerr << "tessily_home: " << o.tour << ": " << readError << "\n";
        return 2;
    }
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, entry.Home(), data, setting)) return status;
    const ContentTables contentTables(o);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    auto dataAccess = Global::Singleton::GetInstance<storage::DataAccessManager>();
    Lua::Env& env = entry.Home().Env();
    if (const std::string error = entry.Home().LoadScripts(o.assets); !error.empty()) {
        std::cerr << "tessily_home: " << error << "\n";
        engine::AssetPackage::Shutdown();
        return 1;
    }
    env.DoString("NewHomeSystemDataManager.clock.now = 1000");
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    // The tour's virtual clock is the features' valid time.
    entry.Home().FeatureHost().SetValidTimeSource(
        [&env] { return env.DoString("return NewHomeSystemDataManager.clock.now").at(0).AsInteger(); });
    std::unique_ptr<home::DynamicSceneWorld> scene;
    engine::GameObject* isoRoot = nullptr;
    home::float2 at{};
    constexpr float kStep = 1.0f / 30.0f;
    // The unlock bubbles the scene drew in the last frame: its update runs
    // before the engine's frame, which starts without the earlier draws.
    nlohmann::json drawnBubbles = nlohmann::json::array();
    auto frame = [&] {
        scene->Operator()->SetViewPosition(at, o.camera);
        scene->Update();
        drawnBubbles = DrawnBubbles(*scene);
        RunHomeFrame(kStep);
        home::MonopolyManager::Instance().Update();
        scene->LateUpdate();
    };
    auto leave = [&] {
        home::MonopolyManager::Instance().SetRoom(nullptr);
        entry.Home().SetSceneWorld(nullptr);
        if (scene) scene->Dispose();
        scene.reset();
        if (isoRoot != nullptr) engine::Object::DestroyImmediate(isoRoot);
        isoRoot = nullptr;
    };
    auto finish = [&] {
        leave();
        home::MonopolyManager::Instance().Dispose();
        entry.Home().FeatureHost().SetValidTimeSource(nullptr);
        engine::AssetPackage::Shutdown();
    };
    // Streams a world around its begin point (the order's pan for the first)
    // until its view is loaded; a world other than the first is the
    // board-game room, whose Extend adapter the board's scripts reach.
    auto enter = [&](int32_t worldId, const home::WorldSettingData& worldSetting) {
        leave();
        scene = std::make_unique<home::DynamicSceneWorld>(&scriptData);
        entry.Home().SetSceneWorld(scene.get());
        // Taps land on the outlines the scene's tiles draw.
        home::IsoWorld* iso = CreateSceneIsoWorld(o, worldId, isoRoot);
        if (iso == nullptr) return false;
        at = o.pan && worldId == o.world ? o.pan->first : worldSetting.defaultBeginPoint;
        scene->Init(worldId, kLocalUserId, 0, worldSetting, iso, nullptr, at);
        scene->WorldData()->SetStreamHalfSize(o.loadHalf, o.unloadHalf);
        tasks->Update();
        int frames = 0;
        auto ready = [&] { return scene->Ready() && scene->WorldData()->LoadAabbReady(); };
        // The block cache opens and answers on the pool: each frame of the
        // start waits in real time for that work, so how many frames the
        // start takes (and so the tour's virtual clock) does not depend on
        // the machine's speed.
        auto settle = [&] {
            for (const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                 std::chrono::steady_clock::now() < guard;) {
                tasks->Update();
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
                // A worker that has just finished may have queued its answer on
                // either main-thread queue, and a cache file may be between
                // its opening steps: all must be quiet.
                if (Framework::Tasks::ThreadPool::Idle() && Framework::Tasks::MainThreadContext::Instance().Pending() == 0 &&
                    tasks->Count() == 0 && !dataAccess->Busy())
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        for (settle(); !ready() && frames++ < kReadyFrameLimit; settle()) frame();
        if (!ready()) {
            std::cerr << "tessily_home: world " << worldId << " did not get ready for the tour\n";
            return false;
        }
        if (worldId != o.world)
            if (home::FuncDataAdapterManager* adapters = scene->WorldData()->FuncDataAdapterManager())
                home::MonopolyManager::Instance().SetRoom(
                    dynamic_cast<home::ExtendManagerFuncDataAdapter*>(adapters->GetFuncDataAdapter(home::FuncBuildType::Extend)),
                    isoRoot->transform());
        // Progress, one line a world, with --log info.
        if (engine::LogConsole::Echoes(engine::LogType::Log))
            std::cerr << "tessily_home: world " << worldId << " ready after " << frames << " frames; tour " << o.tour << "\n";
        return true;
    };
    if (!enter(o.world, *setting)) {
        finish();
        return 1;
    }
    // The events the features raise, in order, per step.
    std::vector<uint32_t> raised;
    std::vector<uint32_t> observers;
    for (uint32_t id : {12101u, 12102u, 12104u, 12106u, 12200u, 12201u, 12300u, 12400u, 12500u, 12800u, 12802u, 20001u,
                        home::ExtendManagerFuncDataAdapter::kMPCustomClick})
        observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
            id, [&raised](Core::Event::GameEvent& e) { raised.push_back(e.ID()); }));
    TourClickScene clickScene;
    clickScene.world = scene.get();
    home::FuncObjClickManager clicks;
    clicks.Init(&clickScene);
    std::unique_ptr<tour::TourWidgets> widgets;
    {
        std::string error;
        engine::GameObject* popups = LoadScreens(o.assets, env, error);
        if (popups != nullptr) {
            try {
                widgets = std::make_unique<tour::TourWidgets>([&scene]() -> home::SceneWorld* { return scene.get(); },
                                                              entry.Home().SceneWorldEditController(), std::vector<int32_t>{11, 12},
                                                              popups, env);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (!widgets) {
            std::cerr << "tessily_home: " << error << "\n";
            for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
            finish();
            return 1;
        }
    }
    bool widgetsTouched = false;
    auto scenePos = [&](home_scripts::Point p) {
        const engine::Vector3 s = scene->Renderer()->LogicPosToScreenPos({p.x, p.y});
        return engine::Vector2{s.x, s.y};
    };
    int status = 0;
    // The bubbles last printed: a step's line has them when they changed.
    nlohmann::json bubbles = nlohmann::json::array();
    for (const home_scripts::TourStep& step : *steps) {
        raised.clear();
        nlohmann::json out = {{"step", step.line}};
        try {
            if (step.wait) {
                for (double t = 0; t < *step.wait - 1e-6; t += kStep) {
                    env.DoString("local c = NewHomeSystemDataManager.clock c.exact = (c.exact or c.now) + " +
                                 std::to_string(kStep) + " c.now = math.floor(c.exact)");
                    frame();
                }
            }
            if (step.world) {
                const int32_t worldId = *step.world;
                std::string error;
                const auto bytes = home::LoadHomeAssetBytes(home::WorldSettingFile::Path(worldId));
                const auto worldSetting = bytes ? home::WorldSettingFile::Read(*bytes, &error) : std::nullopt;
                if (!worldSetting) throw std::runtime_error("no world setting for world " + std::to_string(worldId));
                if (!enter(worldId, *worldSetting)) throw std::runtime_error("world " + std::to_string(worldId) + " did not get ready");
                clickScene.world = scene.get();
                clicks.Init(&clickScene);
            }
            if (step.lua) env.DoString(*step.lua);
            if (step.tap) {
                const engine::Vector2 s = scenePos(*step.tap);
                clicks.CheckClickFuncObj({s.x, s.y});
            }
            if (step.touch) {
                Core::TouchSystem::Gesture g;
                g.position = g.startPosition = scenePos(*step.touch);
                Core::TouchSystem::Skivan::On_TouchStart.Invoke(g);
            }
            if (step.seed) {
                widgets->DragSeed(step.seed->plant, scenePos(step.seed->over));
                widgetsTouched = true;
            }
            if (step.harvest) {
                widgets->DragHarvest(scenePos(*step.harvest));
                widgetsTouched = true;
            }
            if (step.storage) {
                const auto& cell = *step.storage;
                widgets->DragStorage(cell.object, cell.func, cell.count, scenePos(cell.at), {cell.move.x, cell.move.y});
                widgetsTouched = true;
            }
            if (step.piece) {
                const engine::Vector2 to = scenePos(step.piece->to);
                widgets->JumpPiece({to.x, to.y, 0}, step.piece->dir);
                widgetsTouched = true;
            }
            if (step.fund) {
                widgets->OpenFund(step.fund->first, step.fund->second);
                widgetsTouched = true;
            }
            if (step.tapFund) TapFundBox(clicks);
            if (widgetsTouched) {
                widgets->Describe();
                if (auto lines = widgets->TakeLines(); !lines.empty()) out["widgets"] = lines;
            }
            if (step.report) out["report"] = env.DoString("return tostring(" + *step.report + ")").at(0).AsString();
            out["events"] = raised;
            if (drawnBubbles != bubbles) out["bubbles"] = bubbles = drawnBubbles;
        } catch (const std::exception& e) {
            out["error"] = e.what();
            status = 2;
        }
        tools::LineWriter::Write(out.dump());
    }
    for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
    widgets.reset();
    finish();
    return status;
}

}  // namespace home_run
