// The streaming run: the world panned over its blocks, one line a frame.
#include "tools/tessily_home/home_run.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log_console.h"
#include "engine/asset_package.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "home/edit/iso_world.h"
#include "home/entry/home_frame.h"
#include "home/remote/remote_block_manager.h"
#include "home/render/instance_object.h"
#include "home/render/instance_object_group.h"
#include "home/render/terrain_forbidden_zone_instance_object.h"
#include "home/render/terrain_road_instance_object.h"
#include "home/render/terrain_road_renderer.h"
#include "home/render/terrain_surface_instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/remote_system_owned_build_manager.h"
#include "home/world_data/world_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "tools/shared/game_server_session.h"
#include "tools/shared/line_writer.h"

namespace home_run {

// Prepares the content, the world and its renderer, moves the view centre from `from` to `to` over
// o.frames steps, then keeps stepping at `to` until ready() holds or the frame limit is reached.
// Each step writes one JSON line, while progress and failures go to stderr. Returns 0 once ready,
// otherwise a non-zero status for the program to exit with.
int RunPan(const Order& o, storyworld::HomeWorldEntry& entry) {
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, entry.Home(), data, setting)) return status;
    // Progress with --log info; the run's one summary line is when it was ready.
    if (engine::LogConsole::Echoes(engine::LogType::Log)) std::cerr << "tessily_home: world " << o.world << " of " << o.assets << "\n";

    // The cache's reads and writes resume on this thread.
    if (!o.gameServer.empty()) Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    const home::float2 from = o.pan ? o.pan->first : setting->defaultBeginPoint;
    // Without --pan both ends are the same point, so the frames still run but the view stands
    // still.
    const home::float2 to = o.pan ? o.pan->second : from;
    // The content's tables: a server-backed world corrects the owned buildings
    // by the build table, and the walls take their wallpaper from the styles.
    const ContentTables contentTables(o);
    // The view is drawn in the scene's tiles.
    engine::GameObject* isoRoot = nullptr;
    home::IsoWorld* iso = CreateSceneIsoWorld(o, o.world, isoRoot);
    // The reason has already been printed and the iso node destroyed. PrepareContent left the
    // asset package initialised, so it has to be shut down here.
    if (iso == nullptr) {
        engine::AssetPackage::Shutdown();
        return 1;
    }
    std::optional<ScriptSide> script;
    // With no game server named this returns true and leaves script empty, so `if (script)` below
    // means a server-backed run. On failure it has already printed the reason and shut the package
    // down, which is why this exit does no cleanup.
    if (!ScriptSide::OpenForServer(o, entry.Home(), script)) return 1;
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    std::unique_ptr<home::WorldData> owned;
    // A second view of the object held by `owned`, null in an offline run. It stays valid after
    // the move below because moving a unique_ptr does not move the object it points to.
    home::DynamicWorldData* dynamic = nullptr;
    home::FMBuildManager builds;
    if (script) {
        auto d = std::make_unique<home::DynamicWorldData>(&scriptData);
        builds.Init();
        if (!builds.Loaded()) {
            std::cerr << "tessily_home: " << o.assets << "/Tables: the build table " << home::FMBuildManager::TableName
                      << " did not load\n";
            // The login has succeeded by now, so this exit must close the session as well as the
            // package. The world has not been through Init yet, and finish() does not exist at
            // this point.
            host::CloseGameServer(3000);
            engine::AssetPackage::Shutdown();
            return 1;
        }
        d->SetBuildManager(&builds);
        dynamic = d.get();
        owned = std::move(d);
    } else {
        owned = std::make_unique<home::WorldData>();
    }
    home::WorldData& world = *owned;
    world.SetStreamHalfSize(o.loadHalf, o.unloadHalf);
    world.Init(o.world, script ? script->userId : 0, 0, *setting, from);
    tasks->Update();
    if (dynamic != nullptr && dynamic->RemoteSystemOwnedBuildManager() != nullptr) {
        dynamic->RemoteSystemOwnedBuildManager()->SetObserver(
            [](std::string_view text) { tools::LineWriter::Write(nlohmann::json{{"owned", text}}.dump()); });
        if (o.room) {
            // The buildings are placed in the script's data before the room is entered. For
            // example, --room 5 with --owned 7:1,2,3,4 runs Place(7, 5, 1, 2, 3, 4). Without
            // --room the --owned entries have no effect here.
            for (const Order::Owned& b : o.owned)
                entry.Home().Env().DoString("NewHomeSystemDataManager.buildObjectDetailManager:Place(" + std::to_string(b.configId) +
                                     ", " + std::to_string(*o.room) + ", " + std::to_string(b.box.x) + ", " +
                                     std::to_string(b.box.y) + ", " + std::to_string(b.box.z) + ", " +
                                     std::to_string(b.box.w) + ")");
            dynamic->OnSwitchRoomEnter(*o.room);
        }
    }
    home::WorldRenderer renderer;
    // isoRoot is not null here: CreateSceneIsoWorld clears it only when it also returns null, and
    // that case has already left the function.
    renderer.Init(&world, iso, nullptr, isoRoot->transform());
    // Surface mesh rebuilds, as the renderers announce them.
    int64_t rebuilds = 0;
    auto* bus = Core::Event::EventManager::Instance();
    // The callback captures the local counter by reference, so it must be unregistered before this
    // function returns; finish() does that.
    const uint32_t rebuildObserver =
        bus->RegisterObserver(Core::Event::GameEventDef::RenderBlockTerrain, [&](Core::Event::GameEvent&) { ++rebuilds; });
    // Counts for one group. "Ready" covers only activated objects, so it never exceeds "shown",
    // and the gap between them is the objects that are active but not yet in the Ready state.
    auto groupJson = [&](home::ObjectBlockType t) {
        const home::InstanceObjectGroup& g = *renderer.GetInstanceObjectGroup(t);
        int32_t ready = 0;
        g.Streaming().ForEachActivated([&](uint64_t, home::InstanceObject* io) {
            if (io->ObjState() == home::StreamObjState::Ready) ++ready;
        });
        return nlohmann::json{{"Ready", ready}, {"shown", g.Streaming().ActivatedCount()},
                              {"kept", g.Streaming().UnactivatedCount()}, {"groupReady", renderer.GetGroupReadyState(t)}};
    };
    // The terrain group with its surfaces, the blocks whose road mesh is
    // built and the locked-zone objects.
    auto terrainJson = [&] {
        nlohmann::json j = groupJson(home::ObjectBlockType::Terrain);
        int32_t surfaces = 0, roads = 0, zones = 0;
        renderer.GetInstanceObjectGroup(home::ObjectBlockType::Terrain)
            ->Streaming()
            .ForEachActivated([&](uint64_t, home::InstanceObject* io) {
                // A surface object can add to both counts, since it may carry a surface renderer
                // and a road renderer of its own. A road object adds to roads alone, and only once
                // its mesh exists.
                if (const auto* s = dynamic_cast<const home::TerrainSurfaceInstanceObject*>(io)) {
                    if (s->SurfaceRenderer() != nullptr) ++surfaces;
                    if (s->RoadRenderer() != nullptr && s->RoadRenderer()->Mesh()) ++roads;
                } else if (const auto* r = dynamic_cast<const home::TerrainRoadInstanceObject*>(io)) {
                    if (r->RoadRenderer() != nullptr && r->RoadRenderer()->Mesh()) ++roads;
                } else if (dynamic_cast<const home::TerrainForbiddenZoneInstanceObject*>(io) != nullptr) {
                    ++zones;
                }
            });
        j["surfaces"] = surfaces;
        j["roads"] = roads;
        j["zones"] = zones;
        return j;
    };
    if (dynamic != nullptr && dynamic->RemoteBlockManager() != nullptr) {
        // The script data is a singleton that outlives this world, so finish() sets this pointer
        // back to null.
        scriptData.SetRemoteBlockManager(dynamic->RemoteBlockManager());
        dynamic->RemoteBlockManager()->SetObserver(
            [](std::string_view text) { tools::LineWriter::Write(nlohmann::json{{"event", text}}.dump()); });
    }
    // Shared by the exits that come after the renderer is set up. The renderer was given a pointer
    // to the world, so it is disposed first, and the asset package goes last, after everything
    // that was loaded through it.
    auto finish = [&] {
        renderer.Dispose();
        bus->UnRegisterObserver(rebuildObserver);
        world.Dispose();
        if (script) {
            scriptData.SetRemoteBlockManager(nullptr);
            host::CloseGameServer(3000);
        }
        home::TerrainConfigAsset::Destroy();
        engine::AssetPackage::Shutdown();
    };
    // Three conditions must hold together: the load box is filled, the renderer has reached
    // InsObjectReady, and a server-backed world has no remote work outstanding. An offline world
    // skips the last one.
    auto ready = [&] {
        return world.LoadAabbReady() && renderer.StartUpState() == home::StartUpState::InsObjectReady &&
               (dynamic == nullptr || RemoteSettled(*dynamic));
    };

    // The world's counters are running totals, so the previous values are kept to print
    // differences. If CreatedBlocks() goes from 12 to 15 during a step, that line says 3. Blocks
    // created before this point are not in the first line.
    int64_t created = world.CreatedBlocks(), recycled = world.RecycledBlocks();
    // Runs one frame and prints it. The world updates before the renderer so that the renderer
    // works from the blocks of the new centre, and the line is built last so that it reports the
    // state after both late updates.
    auto step = [&](int32_t frame, home::float2 centre) {
        rebuilds = 0;
        world.SetCenterPoint(centre, o.camera);
        // Draw records are dropped before the updates, so "draws" below counts this frame's meshes
        // and not those of earlier frames.
        engine::Graphics::ClearRecords();
        world.Update();
        renderer.Update();
        RunHomeFrame(1.0f / 30.0f);
        if (script) {
            world.LateUpdate();
            // Gives real time for answers to arrive while some are outstanding; without it the
            // frame limit could be used up before the server had replied.
            if (!RemoteSettled(*dynamic)) AwaitAnswer();
        }
        renderer.LateUpdate();
        nlohmann::json line = {
            {"frame", frame},
            {"centre", {world.CenterPoint().x, world.CenterPoint().y}},
            {"active", Ids(world.StreamingDataOperator(), true)},
            {"kept", Ids(world.StreamingDataOperator(), false)},
            {"created", world.CreatedBlocks() - created},
            {"recycled", world.RecycledBlocks() - recycled},
            {"areasLoading", world.AreaDataManager()->LoadingCount()},
            {"objectsInView", ObjectsIn(world, world.LoadAABB())},
            {"state", static_cast<int32_t>(renderer.StartUpState())},
            {"terrain", terrainJson()},
            {"wall", groupJson(home::ObjectBlockType::Wall)},
            {"build", groupJson(home::ObjectBlockType::Build)},
            {"loads", renderer.LastFrameLoadPasses()},
            {"rebuilds", rebuilds},
            {"draws", engine::Graphics::meshDraws().size()},
        };
        created = world.CreatedBlocks();
        recycled = world.RecycledBlocks();
        tools::LineWriter::Write(line.dump());
    };
    for (int32_t f = 0; f < o.frames; ++f) {
        // Dividing by frames - 1 puts the first frame on `from` and the last on `to`: five frames
        // give t = 0, 0.25, 0.5, 0.75 and 1. A single frame would divide by zero, so it goes
        // straight to `to`.
        const float t = o.frames > 1 ? static_cast<float>(f) / static_cast<float>(o.frames - 1) : 1.0f;
        step(f, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // Numbering runs on from the pan, so the first extra frame after a 60-frame pan is 60. The pan
    // is played to its end even if the world is ready sooner.
    int32_t frame = o.frames;
    const int32_t limit = o.frames + (script ? kServerWaitFrames : kReadyFrameLimit);
    while (!ready() && frame < limit) step(frame++, to);
    // Asked again because the extra frames may have ended at the limit, and the last of them may
    // also have been the one that finished loading.
    if (!ready()) {
        const std::string missing = dynamic != nullptr ? RemoteMissing(*dynamic) : std::string();
        std::cerr << "tessily_home: the load box of world " << o.world << " did not fill";
        if (dynamic != nullptr)
            std::cerr << " from the game server " << o.gameServer << " in " << kServerWaitSeconds << " s"
                      << (missing.empty() ? std::string() : ", waiting for " + missing);
        std::cerr << "\n";
        finish();
        return 1;
    }
    // `frame` is the number of steps taken, so the last printed step is frame - 1: after 30 steps
    // this line says 29, while the message on stderr says 30.
    nlohmann::json readyLine = {{"ready", true},
                            {"frame", frame - 1},
                            {"load", Box(world.LoadAABB())},
                            {"unload", Box(world.UnloadAABB())},
                            {"cache", Box(world.CacheAabb())},
                            {"blocks", world.StreamingDataOperator().ActivatedCount()},
                            {"state", static_cast<int32_t>(renderer.StartUpState())},
                            {"shown", renderer.GetInstanceObjectGroup(home::ObjectBlockType::Terrain)->Streaming().ActivatedCount() +
                                          renderer.GetInstanceObjectGroup(home::ObjectBlockType::Wall)->Streaming().ActivatedCount() +
                                          renderer.BuildingObjectGroups()->Streaming().ActivatedCount()}};
    tools::LineWriter::Write(readyLine.dump());
    std::cerr << "tessily_home: ready after " << frame << " frames\n";
    finish();
    return 0;
}

}  // namespace home_run
