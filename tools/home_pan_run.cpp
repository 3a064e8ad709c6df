// The streaming run: the world panned over its blocks, one line a frame.
#include "tools/home_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/atomic_file_writer.h"
#include "engine/data_folder_lock.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/object_tree.h"
#include "engine/layer_mask.h"
#include "engine/physics.h"
#include "engine/log_console.h"
#include "engine/testing/package_writer.h"
#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/touch_script.h"
#include "home/edit/iso_edit_bindings.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_object.h"
#include "runtime/input/skivan.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/func_obj_click_manager.h"
#include "home/features/feature_utils_bindings.h"
#include "home/features/lua_home_feature_host.h"
#include "home/features/monopoly_manager.h"
#include "home/features/monopoly_single_thing.h"
#include "home/edit/iso_world.h"
#include "storyworld/home_shell/edit_object.h"
#include "storyworld/home_shell/home_features_steps.h"
#include "storyworld/home_shell/iso_edit_mode2.h"
#include "home/format/world_setting_file.h"
#include "home/render/render_kinds.h"
#include "home/render/terrain_forbidden_zone_instance_object.h"
#include "home/render/terrain_road_instance_object.h"
#include "home/render/terrain_surface_instance_object.h"
#include "home/render/world_renderer.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/home_asset_bytes.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/world/dynamic_world_data.h"
#include "runtime/platform/base64.h"
#include "home/world/world_data.h"
#include "home/remote/remote_block_manager.h"
#include "home/remote/remote_block_data_handle.h"
#include "net/bh_network_manager.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "runtime/core/event_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/features/scene_func_obj_click_scene.h"
#include "tools/tour_widgets.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_manager_bindings.h"
#include "storyworld/camera/base_camera_controller.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/thread_pool.h"
#include "data/storage/data_access_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "tools/game_server_session.h"
#include "tools/home_content_check.h"
#include "tools/home_scripts.h"
#include "tools/program_switches.h"

namespace home_run {

// Moves a home world's load centre in a straight line over the ordered frames, printing one JSON
// line a frame, then steps on at the end point until the load box is filled and prints a ready
// line. The world streams blocks around the centre, the renderer shows them, and the step lambda
// drives both with the engine frame and the main-thread tasks. With a script side the world also
// takes data from a game server, and being ready includes that side having settled. Progress and
// faults go to stderr. Once the lambdas exist, both exits go through finish, which takes
// everything down in order.
int RunPan(const Order& o, storyworld::HomeWorldEntry& entry) {
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    // A nonzero status ends the run before any world exists. The setting is dereferenced below
    // without a test, so a zero status has to mean that it was filled.
    if (const int status = PrepareContent(o, entry.Home(), data, setting)) return status;
    std::cerr << "tessily_home: world " << o.world << " of " << o.assets << "\n";

    // The cache's reads and writes resume on this thread.
    if (!o.gameServer.empty()) Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    // Without a pan order both ends are the setting's begin point, so the centre stands still
    // while the ordered frames run.
    const home::float2 from = o.pan ? o.pan->first : setting->defaultBeginPoint;
    const home::float2 to = o.pan ? o.pan->second : from;
    std::optional<ScriptSide> script;
    // Success can still leave the optional empty. Whether it is set decides between the two kinds
    // of world below and the extra work in each step.
    if (!ScriptSide::OpenForServer(o, entry.Home(), script)) return 1;
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    std::unique_ptr<home::WorldData> owned;
    // A second, non-owning view of the world held in owned. It stays null for the plain world, so
    // the null tests below also ask whether there is a server side.
    home::DynamicWorldData* dynamic = nullptr;
    home::FMBuildManager builds;
    if (script) {
        auto d = std::make_unique<home::DynamicWorldData>(&scriptData);
        builds.Init();
        d->SetBuildManager(&builds);
        // Taken before the move, which leaves d empty.
        dynamic = d.get();
        owned = std::move(d);
    } else {
        owned = std::make_unique<home::WorldData>();
    }
    home::WorldData& world = *owned;
    world.SetStreamHalfSize(o.loadHalf, o.unloadHalf);
    // Without a script side the user id is 0. The streaming starts around the first point of the
    // pan.
    world.Init(o.world, script ? script->userId : 0, 0, *setting, from);
    tasks->Update();
    if (dynamic != nullptr && dynamic->RemoteSystemOwnedBuildManager() != nullptr) {
        dynamic->RemoteSystemOwnedBuildManager()->SetObserver(
            [](std::string_view text) { std::cout << nlohmann::json{{"owned", text}}.dump() << "\n"; });
        if (o.room) {
            // The placements run before the room is entered. Each becomes one Lua call with the
            // config id, the room and the box in x, y, z, w order: id 5 in room 2 with box 1, 2,
            // 3, 4 gives Place(5, 2, 1, 2, 3, 4).
            for (const Order::Owned& b : o.owned)
                entry.Home().Env().DoString("NewHomeSystemDataManager.buildObjectDetailManager:Place(" + std::to_string(b.configId) +
                                     ", " + std::to_string(*o.room) + ", " + std::to_string(b.box.x) + ", " +
                                     std::to_string(b.box.y) + ", " + std::to_string(b.box.z) + ", " +
                                     std::to_string(b.box.w) + ")");
            dynamic->OnSwitchRoomEnter(*o.room);
        }
    }
    engine::GameObject* isoRoot = engine::GameObject::Create("IsoWorld");
    home::WorldRenderer renderer;
    renderer.Init(&world, isoRoot->AddComponent<home::IsoWorld>(), nullptr, isoRoot->transform());
    // Surface mesh rebuilds, as the renderers announce them.
    int64_t rebuilds = 0;
    auto* bus = Core::Event::EventManager::Instance();
    // The observer holds a reference to the local counter, so it has to be unregistered before
    // this function returns; finish does that. Rebuilds announced before the first step are
    // dropped, because step sets the counter to zero when it begins.
    const uint32_t rebuildObserver =
        bus->RegisterObserver(Core::Event::GameEventDef::RenderBlockTerrain, [&](Core::Event::GameEvent&) { ++rebuilds; });
    auto groupJson = [&](home::ObjectBlockType t) {
        const home::InstanceObjectGroup& g = *renderer.GetInstanceObjectGroup(t);
        int32_t ready = 0;
        // Only activated objects are visited, so Ready can't exceed shown; the two are equal once
        // the whole group has finished loading.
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
                // A road mesh may sit on a surface object or on a road object of its own, so both
                // branches add to roads. An object enters at most one branch and is not counted
                // twice.
                if (const auto* s = dynamic_cast<const home::TerrainSurfaceInstanceObject*>(io)) {
                    // A surface counts as soon as it has a renderer, while a road also needs its
                    // mesh, so surfaces can run ahead of roads.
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
        // The script data manager is reached through Instance and outlives this run's world, so
        // finish sets this pointer back to null.
        scriptData.SetRemoteBlockManager(dynamic->RemoteBlockManager());
        dynamic->RemoteBlockManager()->SetObserver(
            [](std::string_view text) { std::cout << nlohmann::json{{"event", text}}.dump() << "\n"; });
    }
    auto finish = [&] {
        // The renderer goes before the world, since it was given a pointer to it. The observer
        // stays on until the renderer is disposed of, and the shared terrain configuration and the
        // asset package go last.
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
    auto ready = [&] {
        // The load box, the renderer's start-up state and, for a server world, the remote data
        // must all be done in the same frame. A plain world skips the last test.
        return world.LoadAabbReady() && renderer.StartUpState() == home::StartUpState::InsObjectReady &&
               (dynamic == nullptr || RemoteSettled(*dynamic));
    };

    // The world's counters are running totals, and these baselines turn them into counts per
    // frame. Blocks made before the first step are left out; totals of 12 and then 15 print as
    // created 3.
    int64_t created = world.CreatedBlocks(), recycled = world.RecycledBlocks();
    auto step = [&](int32_t frame, home::float2 centre) {
        rebuilds = 0;
        // The centre is set before the world updates, so the blocks are chosen for this frame's
        // point and the renderer then sees that choice.
        world.SetCenterPoint(centre, o.camera);
        // Cleared ahead of the updates, so that the draws figure covers this step alone.
        engine::Graphics::ClearRecords();
        world.Update();
        renderer.Update();
        // The engine advances a fixed thirtieth of a second whatever the real time taken: 30 steps
        // are one second of engine time.
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        tasks->Update();
        if (script) {
            Global::Singleton::Update();
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            world.LateUpdate();
            // Called only while the remote side is unsettled; after that the frames run on without
            // it.
            if (!RemoteSettled(*dynamic)) AwaitAnswer();
        }
        renderer.LateUpdate();
        // Built after the late updates, so the line shows the state the frame ended in.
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
        // Moved up only after the line is built, or its differences would come out as zero.
        created = world.CreatedBlocks();
        recycled = world.RecycledBlocks();
        std::cout << line.dump() << "\n";
    };
    for (int32_t f = 0; f < o.frames; ++f) {
        // Both ends are included: 5 frames give 0, 0.25, 0.5, 0.75 and 1. A single frame goes
        // straight to the end point, which also avoids dividing by zero.
        const float t = o.frames > 1 ? static_cast<float>(f) / static_cast<float>(o.frames - 1) : 1.0f;
        step(f, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // The numbering goes on from the pan, whose last line was frames - 1. The waiting allowance is
    // added to the pan's length, so a long pan does not use it up.
    int32_t frame = o.frames;
    const int32_t limit = o.frames + (script ? kServerWaitFrames : kReadyFrameLimit);
    while (!ready() && frame < limit) step(frame++, to);
    // The loop also ends at the limit, so the state is asked again to tell the two endings apart.
    if (!ready()) {
        // Read before finish, which disposes of the world this asks about.
        const std::string missing = dynamic != nullptr ? RemoteMissing(*dynamic) : std::string();
        std::cerr << "tessily_home: the load box of world " << o.world << " did not fill";
        if (dynamic != nullptr)
            std::cerr << " from the game server " << o.gameServer << " in " << kServerWaitSeconds << " s"
                      << (missing.empty() ? std::string() : ", waiting for " + missing);
        std::cerr << "\n";
        finish();
        return 1;
    }
    // The counter is already one past the last printed frame: after 10 pan frames and 3 waiting
    // ones it is 13, this line names frame 12, and stderr reports 13 frames. The figures are
    // gathered before finish takes the world and renderer down.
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
    std::cout << readyLine.dump() << "\n";
    std::cerr << "tessily_home: ready after " << frame << " frames\n";
    finish();
    return 0;
}

}  // namespace home_run
