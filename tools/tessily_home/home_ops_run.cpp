// The operator run: one operator call per line of the call file.
#include "tools/tessily_home/home_run.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "home/edit/iso_world.h"
#include "home/entry/home_frame.h"
#include "home/remote/remote_block_manager.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/edit_error.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/world_data/block_data.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/object_block.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "tools/shared/game_server_session.h"
#include "tools/tessily_home/home_scripts.h"
#include "tools/shared/line_writer.h"

namespace home_run {

// One operator call per line of the call file, against the scene world once
// it is ready: {"op": NAME, ...} with "type" (0 terrain, 1 wall, 2 build),
// "cell" [x, y], "box" [x0, y0, x1, y1], "at" a logic position [x, y] whose
// scene position the call takes, "state", "force", "water" and
// "wallpaperId". Each call is printed with its answer ({"call", "answer"},
// or "editError" and "code" for a ground check) and, after a change, one
// {"save"} line per changed block; a server-backed world then runs until the
// save is uploaded, its events printed among the lines. A line that is no
// call (home_scripts reads them) is printed as {"line", "error"} and the run
// goes on, to end with exit status 1.
class OpsRunner {
public:
    OpsRunner(home::SceneWorld& scene, bool remote) : _scene(scene), _remote(remote) {}

    // The answer to a call the reader checked: its fields are there and in range.
    nlohmann::json Call(const home_scripts::OpsCall& c) {
        home::SceneWorldOperator& op = *_scene.Operator();
        const std::string& name = c.op;
        const auto type = static_cast<home::ObjectBlockType>(c.type.value_or(0));
        std::optional<engine::Vector3> at;
        if (c.at) at = _scene.Renderer()->LogicPosToScreenPos({c.at->x, c.at->y});
        const home::int2 p = c.cell ? home::int2{c.cell->x, c.cell->y} : home::int2{};
        const home::int4 b = c.box ? home::int4{c.box->x0, c.box->y0, c.box->x1, c.box->y1} : home::int4{};
        if (name == "QueryPoint") {
            const auto r = op.QueryPoint(type, p);
            return r ? Records(*r) : nlohmann::json(nullptr);
        }
        if (name == "QueryArea") return Records(op.QueryArea(type, b));
        if (name == "QueryForbiddenZone") {
            if (c.cell) {
                const auto r = op.QueryForbiddenZone(p);
                return r ? Zones(*r) : nlohmann::json(nullptr);
            }
            return Zones(op.QueryForbiddenZone(b));
        }
        if (name == "QueryTerrainSurfaceType") {
            nlohmann::json out = nlohmann::json::array();
            for (auto t : op.QueryTerrainSurfaceType(b)) out.push_back(static_cast<int>(t));
            return out;
        }
        if (name == "IsoQtSelect") {
            home::InstanceObject* io = op.IsoQtSelect(type, *at, c.filter);
            return io != nullptr ? Record(io->Data()) : nlohmann::json(nullptr);
        }
        if (name == "Select") {
            const auto r = op.Select(type, *at);
            if (!r) return nlohmann::json(nullptr);
            nlohmann::json out = nlohmann::json::array();
            for (home::InstanceObject* io : *r) out.push_back(Record(io->Data()));
            return out;
        }
        if (name == "CheckValidityOfEditing4Terrain") {
            const home::EditError e =
                c.cell ? op.CheckValidityOfEditing4Terrain(p, c.water) : op.CheckValidityOfEditing4Terrain(b, c.water);
            return nlohmann::json{{"editError", EditErrorName(e)}, {"code", static_cast<int>(e)}};
        }
        if (name == "ChangeForbiddenZoneState") {
            const auto state = static_cast<home::ForbiddenZoneState>(*c.state);
            return at ? op.ChangeForbiddenZoneState(*at, state, c.force) : op.ChangeForbiddenZoneState(p, state, c.force);
        }
        if (name == "ForceForbiddenZoneUnlock") return at ? op.ForceForbiddenZoneUnlock(*at) : op.ForceForbiddenZoneUnlock(p);
        return op.ChangeWallpaper(*at, *c.wallpaperId);  // the reader knows no other op
    }

    // The changed blocks as the save takes them; a server-backed world then
    // runs until the uploads are acknowledged. Empty, or what was still
    // missing when the wait ran out.
    std::string PrintSaves(const std::function<void()>& frame) {
        home::WorldData& world = *_scene.WorldData();
        for (uint64_t id : world.ChangeBlockIds()) {
            nlohmann::json line = {{"block", id}};
            if (home::BlockData* block = world.GetCacheBlockData(id))
                for (auto t : {home::ObjectBlockType::Terrain, home::ObjectBlockType::Wall, home::ObjectBlockType::Build})
                    if (home::ObjectBlock* sub = block->GetBlock(t))
                        line[t == home::ObjectBlockType::Terrain ? "terrain" : t == home::ObjectBlockType::Wall ? "wall" : "build"] =
                            sub->Version();
            tools::LineWriter::Write(nlohmann::json{{"save", line}}.dump());
        }
        auto* dynamic = dynamic_cast<home::DynamicWorldData*>(&world);
        if (!_remote || dynamic == nullptr) {
            world.ClearChangeBlockIds();
            return {};
        }
        // The save runs at the frame's end; the uploads it starts are answered later.
        auto waiting = [&] {
            if (!world.ChangeBlockIds().empty()) return std::string("the save of the changed blocks");
            return RemoteMissing(*dynamic, true);
        };
        for (int i = 0; i < kServerWaitFrames && !waiting().empty(); ++i) frame();
        return waiting();
    }

private:
    static const char* EditErrorName(home::EditError e) {
        static const char* const names[] = {"None",           "UnopenedAreas",         "SpaceOccupied",
                                            "PurchaseExtension", "WaitingExtension",   "CannotBePlacedOnWater",
                                            "CanntPlaceWaterOnOccupied", "OnlyPlaceOnWater", "CanntDemolitionWithoutRoad"};
        const auto i = static_cast<size_t>(e);
        return i < std::size(names) ? names[i] : "?";
    }
    static nlohmann::json Record(const home::InstanceObjData& r) {
        return {{"instanceId", r.instanceId}, {"objectId", r.data.objectId}, {"aabb", Box(r.data.aabb)}};
    }
    static nlohmann::json Records(const std::vector<home::InstanceObjData>& rs) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : rs) out.push_back(Record(r));
        return out;
    }
    static nlohmann::json Zones(const std::vector<home::ForbiddenZoneInstance>& zs) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& z : zs)
            out.push_back({{"x", z.zone.x}, {"y", z.zone.y}, {"state", z.zone.state}, {"aabb", Box(z.aabb)}, {"instanceId", z.instanceId}});
        return out;
    }

    home::SceneWorld& _scene;
    bool _remote;
};

int RunOps(const Order& o, storyworld::HomeWorldEntry& entry) {
    std::string calls;
    if (const auto read = engine::FileReader::ReadAll(o.ops, calls); !read) {
        std::cerr << "tessily_home: cannot read the call file " << o.ops << ": " << read.reason << "\n";
        return 1;
    }
    const std::vector<home_scripts::OpsLine> lines = home_scripts::ReadOpsScript(calls);
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, entry.Home(), data, setting)) return status;
    // The walls take their wallpaper from the content's style table.
    const ContentTables contentTables(o);
    if (!o.gameServer.empty()) Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    // Calls name logic positions; the outlines they pick are drawn in the scene's tiles.
    engine::GameObject* isoRoot = nullptr;
    home::IsoWorld* iso = CreateSceneIsoWorld(o, o.world, isoRoot);
    if (iso == nullptr) {
        engine::AssetPackage::Shutdown();
        return 1;
    }
    std::optional<ScriptSide> script;
    if (!ScriptSide::OpenForServer(o, entry.Home(), script)) return 1;
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    std::unique_ptr<home::SceneWorld> scene;
    if (script)
        scene = std::make_unique<home::DynamicSceneWorld>(&scriptData);
    else
        scene = std::make_unique<home::SceneWorld>();
    const home::float2 at = o.pan ? o.pan->first : setting->defaultBeginPoint;
    entry.Home().SetSceneWorld(scene.get());
    scene->Init(o.world, script ? script->userId : 0, 0, *setting, iso, nullptr, at);
    home::WorldData& world = *scene->WorldData();
    world.SetStreamHalfSize(o.loadHalf, o.unloadHalf);
    tasks->Update();
    auto* dynamic = dynamic_cast<home::DynamicWorldData*>(&world);
    if (dynamic != nullptr && dynamic->RemoteBlockManager() != nullptr) {
        scriptData.SetRemoteBlockManager(dynamic->RemoteBlockManager());
        scriptData.SetWorldData(dynamic);
        dynamic->RemoteBlockManager()->SetObserver(
            [](std::string_view text) { tools::LineWriter::Write(nlohmann::json{{"event", text}}.dump()); });
    }
    auto frame = [&] {
        scene->Operator()->SetViewPosition(at, o.camera);
        scene->Update();
        RunHomeFrame(1.0f / 30.0f);
        scene->LateUpdate();
        if (dynamic != nullptr && !RemoteMissing(*dynamic, true).empty()) AwaitAnswer();
    };
    auto finish = [&] {
        entry.Home().SetSceneWorld(nullptr);
        scene->Dispose();
        scene.reset();
        if (script) {
            scriptData.SetWorldData(nullptr);
            scriptData.SetRemoteBlockManager(nullptr);
            host::CloseGameServer(3000);
        }
        engine::AssetPackage::Shutdown();
    };
    const int limit = script ? kServerWaitFrames : kReadyFrameLimit;
    int frames = 0;
    auto ready = [&] { return scene->Ready() && world.LoadAabbReady() && (dynamic == nullptr || RemoteSettled(*dynamic)); };
    while (!ready() && frames++ < limit) frame();
    if (!ready()) {
        const std::string missing = dynamic != nullptr ? RemoteMissing(*dynamic) : std::string();
        std::cerr << "tessily_home: world " << o.world << " did not get ready for the calls"
                  << (missing.empty() ? std::string() : " in " + std::to_string(static_cast<int>(kServerWaitSeconds)) +
                                                            " s, waiting for " + missing)
                  << "\n";
        finish();
        return 1;
    }
    std::cerr << "tessily_home: world " << o.world << " ready after " << frames << " frames; calls from " << o.ops << "\n";
    OpsRunner runner(*scene, dynamic != nullptr);
    // A line that is no call is reported and the run goes on; the run then fails.
    int status = 0;
    for (const home_scripts::OpsLine& line : lines) {
        if (!line.call) {
            tools::LineWriter::Write(nlohmann::json{{"line", line.line}, {"error", line.error}}.dump());
            status = 1;
            continue;
        }
        const nlohmann::json answer = runner.Call(*line.call);
        nlohmann::json out = {{"call", line.call->raw}};
        if (answer.is_object() && answer.contains("editError"))
            out.update(answer);
        else
            out["answer"] = answer;
        tools::LineWriter::Write(out.dump());
        if (!world.ChangeBlockIds().empty()) {
            if (const std::string missing = runner.PrintSaves(frame); !missing.empty()) {
                std::cerr << "tessily_home: line " << line.line << ": the save was not uploaded in "
                          << static_cast<int>(kServerWaitSeconds) << " s, waiting for " << missing << "\n";
                status = 1;
            }
        }
        // A changed wallpaper: what the walls at the position show after the save.
        if (line.call->op == "ChangeWallpaper" && answer == true) {
            // The wall group's next load pass re-applies the wall's data.
            for (int i = 0; i < 2; ++i) frame();
            const home::float2 p{line.call->at->x, line.call->at->y};
            tools::LineWriter::Write(nlohmann::json{{"shown", ShownWallpapers(*scene, {world.Setting().LogicPosToLogicGrid(p)})}}.dump());
        }
    }
    if (status != 0) std::cerr << "tessily_home: " << o.ops << ": a line was no call\n";
    finish();
    return status;
}

}  // namespace home_run
