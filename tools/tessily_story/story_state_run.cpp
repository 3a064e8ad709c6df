// `tessily_story state --world N`: the frames of the scene state of world N as its switch enters it.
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

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/camera.h"
#include "engine/data_folder_lock.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/log_console.h"
#include "engine/file_reader.h"
#include "runtime/core/world_config_table_instance.h"
#include "story/npc/npc_hand_object.h"
#include "runtime/core/time_manager.h"
#include "engine/component_registry.h"
#include "engine/tween.h"
#include "tables/character_tables.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"
#include "engine/object_tree.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/scene/scene_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/render_grid/render_grid_performance4_lua.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "tables/fid_tables.h"
#include "tools/tessily_story/story_build_run.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "tools/tessily_story/story_script_reader.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_world_entry.h"
#include "story/entry/story_world_host.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/world/isometric_world.h"
#include "tools/tessily_story/story_scene_run.h"

namespace fs = std::filesystem;

namespace tools {

namespace {




// The areas changed by each applied version.
struct ChangedAreas final : storyworld::ISceneDataResponse {
    // Each call replaces the list, so after several updates only the last one's areas remain. The
    // span is copied because the list is read after the call has returned.
    void OnSceneDataUpdate(std::span<const int32_t> updated, std::span<const storyworld::FnStatePatch>, int32_t) override {
        areas.assign(updated.begin(), updated.end());
    }
    std::vector<int32_t> areas;
};

// The name must match a key exactly, case included; any other name, the empty one too, gives
// nothing, and the run turns that into exit status 2.
std::optional<storyworld::FnPropertyType> PropertyNamed(const std::string& name) {
    using T = storyworld::FnPropertyType;
    static const std::map<std::string, T> names = {{"State", T::State},   {"Style", T::Style},         {"Obstacle", T::Obstacle},
                                                   {"Click", T::Click},   {"AreaState", T::AreaState}, {"AreaAbility", T::AreaAbility},
                                                   {"Animation", T::Animation}};
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// One frame of the world per frame of the script.
constexpr float kStateFrameSeconds = 0.016f;
// The most frames one script frame may spend settling: 600 of 0.016 seconds, or 9.6 seconds of
// world time.
constexpr int kStateSettleFrames = 600;

}  // namespace

// Writes one summary line of the opened world, then one line per script frame. Returns 0 once all
// frames have played, 1 when the content folder, the data folders or the world cannot be opened,
// ReadScript's own status when that is not zero, and 2 for a patch whose type PropertyNamed does
// not know.
int RunStoryState(const StoryOrder& o) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return 1;
    }
    // World 2 without a script of its own reads state_w2.json in the content folder; a given
    // script path is used as it stands, not looked up under that folder.
    const fs::path scriptPath = o.script.empty() ? fs::path(o.assets) / ("state_w" + std::to_string(o.world) + ".json") : fs::path(o.script);
    nlohmann::json script;
    if (const int status = ReadScript(scriptPath, tools::CheckStateScript, script)) return status;
    ScratchData data;
    // The lock is declared after the scratch data, so it goes first on return and the folder's
    // owner outlives it.
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    // The world as its switch enters it; the script drives its scene's data and camera.
    StorySampleWorld sample;
    if (!sample.Open(o.assets, data.path.string(), o.world)) return 1;
    storyworld::IsometricWorld* w = sample.World();
    // A missing world makes the data null and missing data makes the grid null, so the one check
    // of gridOf below covers all three and w can be used freely after it.
    storyworld::IsometricSceneData* data_ = w ? w->Data() : nullptr;
    storyworld::IsometricRenderGridManager* gridOf = data_ ? data_->OwnRenderGridManager() : nullptr;
    engine::Camera* cam = sample.WorldHost()->Camera();
    if (gridOf == nullptr || cam == nullptr) {
        std::cerr << "tessily_story: world " << o.world << " switched without its scene\n";
        return 1;
    }
    storyworld::IsometricSceneData& scene = *data_;
    storyworld::IsometricRenderGridManager& grid = *gridOf;
    tools::LineWriter::Write(sample.Summary(o.wiring).dump());
    ChangedAreas changed;
    // The scene is handed the address of a local. The guard below takes it back on every return
    // from here on, the early one for an unknown patch type included, and before the list and the
    // world are destroyed.
    scene.SetSceneDataResponse(&changed);
    struct Unlisten {
        storyworld::IsometricSceneData& scene;
        ChangedAreas& changed;
        ~Unlisten() { scene.RemoveSceneDataResponse(&changed); }
    } unlisten{scene, changed};
    std::vector<int32_t> released;
    // Declared empty and filled on the next line because the lambda reads the replaced function
    // through this same variable. It also stands after the released list, so the hook is destroyed
    // before the list it writes to.
    std::optional<story::HookOverride<std::function<void(int32_t)>>> release;
    release.emplace(grid.ReleaseSlot, [&](int32_t slot) {
        released.push_back(slot);
        // The replaced function still runs, so recording a slot does not stop its release.
        if (const auto& real = release->real()) real(slot);
    });
    // The scripts' view of the grid's performance: a frame's "level" goes through it.
    Lua::Env lua;
    storyworld::InstallRenderGridPerformanceBindings(lua, [&grid] { return &grid.Performance(); });

    // The script's lens on the world's camera; its controller keeps the size.
    const nlohmann::json& c = script.value("camera", nlohmann::json::object());
    // Without a camera entry, or without one of its fields, the lens is size 2 on a target of 300
    // by 200.
    cam->orthographicSize = c.value("size", 2.0f);
    if (storyworld::BaseCameraController* controller = sample.WorldHost()->CameraController())
        controller->SetCameraOrthographicSize(cam->orthographicSize);
    cam->targetWidth = c.value("width", 300);
    cam->targetHeight = c.value("height", 200);
    const auto& frames = script.at("frames");

    int frameNo = 0;
    for (const nlohmann::json& f : frames) {
        // A frame without patches changes no data. The patches go in before the level, the camera
        // move and the world's frame, so that frame already sees them.
        for (const nlohmann::json& p : f.value("patches", nlohmann::json::array())) {
            auto type = PropertyNamed(p.value("type", std::string()));
            if (!type) {
                // The index counts from 0 and equals the "frame" value this step's line would have
                // had; patches before the faulty one have already been handed to the scene.
                std::cerr << "tessily_story: " << scriptPath.string() << ": frames[" << frameNo << "]: field \"type\": no property "
                          << p.value("type", std::string()) << "\n";
                return 2;
            }
            scene.ChangeFnProperty({p.at("area").get<int32_t>(), p.at("node").get<int32_t>(), *type, p.at("value").get<int64_t>(), 0},
                                   false, false);
        }
        // Only a converted integer enters the Lua text, so 3 becomes SetLevel(3). A frame without
        // a level makes no call.
        if (f.contains("level")) lua.DoString("CS.RenderGridPerformance.SetLevel(" + std::to_string(f.at("level").get<int32_t>()) + ")");
        // A camera move: the grid follows the view from the move's start and loads at its end.
        const auto& at = f.at("camera");
        // The script gives x and y only; the camera keeps its depth.
        const engine::Vector3 target{at[0].get<float>(), at[1].get<float>(), cam->transform()->position().z};
        cam->transform()->SetPosition(target);
        // The camera already stands at the target when the move starts, and no world frame runs
        // between start and end, so a script frame is a jump and not a glide.
        grid.OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, target);
        grid.OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
        // Cleared right before the world's frame, so "changed" leaves out the updates reported
        // while the previous script frame settled.
        changed.areas.clear();
        sample.Frame(kStateFrameSeconds);
        nlohmann::ordered_json line;
        line["frame"] = frameNo++;
        line["version"] = scene.CurVersion();
        line["changed"] = changed.areas;
        line["cells"] = {{grid.CacheStartCoords().x, grid.CacheStartCoords().y}, {grid.CacheEndCoords().x, grid.CacheEndCoords().y}};
        // Read back through Lua rather than from the grid, so the line shows the level as scripts
        // see it.
        line["level"] = lua.DoString("return CS.RenderGridPerformance.GetLevel()").at(0).AsInteger();
        // Indexed by the numeric value of the render state: 0 goes to Nil, 1 to Loading, 2 to
        // Ready. Another state value would need a larger array and its own key below.
        std::vector<int32_t> states[3];
        // Slots are visited in rising order, so each list comes out sorted.
        for (int32_t slot = 0; slot < scene.TotalFnStateCount(); ++slot)
            states[static_cast<int>(grid.FRenderStateMgr().GetRenderState(slot))].push_back(slot);
        line["Loading"] = states[1];
        line["Ready"] = states[2];
        line["Nil"] = states[0];
        // Unlike the changed areas, this list is emptied only after it is written, so it holds the
        // slots let go since the previous line, those of the settling frames included.
        line["released"] = released;
        released.clear();
        tools::LineWriter::Write(line.dump());
        // The frame's loads run on until the world's scene has placed and let go of what it asked for.
        storyworld::IsometricScene* shown = w->Scene();
        // The states are tested before a frame is run, so a scene already finished costs none.
        // When the frames run out the run goes on to the next script frame without a message, and
        // without a scene there is no settling at all.
        for (int i = 0; i < kStateSettleFrames && shown != nullptr; ++i) {
            if (shown->PatchState() == storyworld::LoadingState::Finish && shown->StreamState() == storyworld::LoadingState::Finish) break;
            sample.Frame(kStateFrameSeconds);
        }
    }
    return 0;
}

}  // namespace tools
