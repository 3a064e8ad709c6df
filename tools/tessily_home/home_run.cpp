/*
 * Turns the command line into an Order and provides the setup, waiting and reporting helpers that
 * the headless home's runs share. A run calls PrepareContent first, which claims the data folder,
 * writes and opens the asset package and reads the world setting; then it creates the iso world
 * and, when a game server is named, logs in and loads the scripts. During the frames RunHomeFrame
 * and AwaitAnswer hold the loop back for background work and server answers, with RemoteMissing
 * telling what is still outstanding. The remaining functions read a world's blocks, walls,
 * buildings and bubbles into JSON. Several steps change process-wide state such as the asset
 * package, the table loader and the resource root, so their order and their cleanup matter.
 */
#include "tools/tessily_home/home_run.h"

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

#include "content/loading/fly_path_asset_loader.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/atomic_file_writer.h"
#include "engine/data_folder_lock.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/time.h"
#include "home/edit/iso_world.h"
#include "home/edit/iso_object_flipper.h"
#include "home/features/func_build_unlock_renderer.h"
#include "home/render/wallpaper_style_controller.h"
#include "home/render/wall_instance_object.h"
#include "home/render/instance_object_group.h"
#include "home/entry/home_frame.h"
#include "home/entry/home_scene_loader.h"
#include "engine/graphics.h"
#include "engine/object_tree.h"
#include "engine/layer_mask.h"
#include "engine/physics.h"
#include "engine/log_console.h"
#include "engine/package_writer.h"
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
#include "home/world_data/dynamic_world_data.h"
#include "runtime/platform/base64.h"
#include "home/world_data/world_data.h"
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
#include "tools/tessily_home/tour_widgets.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_manager_bindings.h"
#include "storyworld/camera/base_camera_controller.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/thread_pool.h"
#include "data/storage/data_access_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/fly_path_names.h"
#include "tools/shared/game_server_session.h"
#include "tools/shared/home_content_check.h"
#include "tools/shared/home_package.h"
#include "tools/tessily_home/home_scripts.h"
#include "tools/shared/program_switches.h"

namespace home_run {

namespace {

// The whole string has to be a number that fits: "12" passes, while "", "12x", "+12" and
// "99999999999" fail. `out` may already hold the leading digits when a trailing character makes it
// return false.
bool ParseInt(const std::string& s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    // strtof consumes nothing from an empty string, so `end` would equal the end of the text and
    // the value would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The finite check turns away "inf" and "nan", which strtof accepts, and values too large for
    // a float, which it returns as infinity.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParsePoint(const std::string& s, home::float2& out) {
    // Splits at the first comma, so "3,4.5" gives (3, 4.5). In "1,2,3" the second part is "2,3",
    // which ParseFloat refuses.
    const auto comma = s.find(',');
    return comma != std::string::npos && ParseFloat(s.substr(0, comma), out.x) && ParseFloat(s.substr(comma + 1), out.y);
}


const char* SubBlockName(home::ObjectBlockType t) {
    // Whatever is neither terrain nor wall is named "build", so a further block type would need a
    // case of its own here.
    return t == home::ObjectBlockType::Terrain ? "terrain" : t == home::ObjectBlockType::Wall ? "wall" : "build";
}

}  // namespace

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the switch's value and moves the loop past it. For a switch
        // at the end of the line it returns false, no branch matches, and the argument is reported
        // as unknown or incomplete. The value is not inspected, so text starting with dashes is
        // taken as well.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--assets" && value(v)) {
            o.assets = v;
        } else if (a == "--data" && value(v)) {
            o.data = v;
        } else if (a == "--world" && value(v)) {
            // The comma expression stores the message first and then yields nullopt as the result;
            // the other checks use the same form.
            if (!ParseInt(v, o.world) || o.world < 0) return error = "bad --world " + v, std::nullopt;
        } else if (a == "--frames" && value(v)) {
            if (!ParseInt(v, o.frames) || o.frames < 1 || o.frames > 100000) return error = "bad --frames " + v, std::nullopt;
        } else if (a == "--camera" && value(v)) {
            if (!ParseFloat(v, o.camera) || o.camera <= 0) return error = "bad --camera " + v, std::nullopt;
        } else if (a == "--load-half" && value(v)) {
            if (!ParseInt(v, o.loadHalf) || o.loadHalf < 0) return error = "bad --load-half " + v, std::nullopt;
        } else if (a == "--unload-half" && value(v)) {
            if (!ParseInt(v, o.unloadHalf) || o.unloadHalf < 0) return error = "bad --unload-half " + v, std::nullopt;
        } else if (a == "--game-server" && value(v)) {
            o.gameServer = v;
        } else if (a == "--server-version" && value(v)) {
            if (!ParseInt(v, o.serverVersion) || o.serverVersion < 0) return error = "bad --server-version " + v, std::nullopt;
        } else if (a == "--room" && value(v)) {
            // Parsed into a local so that o.room is set only by a valid number. Being optional, it
            // keeps room 0 apart from no room given.
            int32_t room = 0;
            if (!ParseInt(v, room) || room < 0) return error = "bad --room " + v, std::nullopt;
            o.room = room;
        } else if (a == "--owned" && value(v)) {
            // The form is CONFIG:X0,Y0,X1,Y1 with a config id above 0. The switch may be repeated,
            // and each use appends one building.
            const auto colon = v.find(':');
            int32_t config = 0;
            int32_t box[4] = {};
            bool ok = colon != std::string::npos && ParseInt(v.substr(0, colon), config) && config > 0;
            std::string rest = ok ? v.substr(colon + 1) : std::string();
            for (int k = 0; ok && k < 4; ++k) {
                const auto comma = rest.find(',');
                // The first three numbers must be followed by a comma and the fourth must not.
                // With "7:1,2,3" the third number has no comma and fails, and with "7:1,2,3,4,5"
                // the fourth still has one and fails too.
                ok = (k == 3) == (comma == std::string::npos) && ParseInt(rest.substr(0, comma), box[k]);
                rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
            }
            // The box must have a positive width and height, so a corner pair that is equal or
            // reversed on either axis is refused.
            if (!ok || box[2] <= box[0] || box[3] <= box[1]) return error = "bad --owned " + v, std::nullopt;
            o.owned.push_back({static_cast<uint32_t>(config), {box[0], box[1], box[2], box[3]}});
        } else if (a == "--enter") {
            o.enter = true;
        } else if (a == "--touches" && value(v)) {
            o.touches = v;
        } else if (a == "--wiring") {
            o.wiring = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--friend" && value(v)) {
            char* end = nullptr;
            o.friendId = std::strtoll(v.c_str(), &end, 10);
            // strtoll reports no error for an empty string or for trailing text, so both are
            // checked by hand. An id of 0 is accepted but means the same as leaving the switch
            // out, as the check after the loop shows.
            if (v.empty() || end != v.c_str() + v.size() || o.friendId < 0) return error = "bad --friend " + v, std::nullopt;
        } else if (a == "--ops" && value(v)) {
            o.ops = v;
        } else if (a == "--tour" && value(v)) {
            o.tour = v;
        } else if (a == "--ca" && value(v)) {
            o.caFile = v;
        } else if (a == "--pan" && value(v)) {
            const auto colon = v.find(':');
            home::float2 from, to;
            if (colon == std::string::npos || !ParsePoint(v.substr(0, colon), from) || !ParsePoint(v.substr(colon + 1), to))
                return error = "bad --pan " + v + " (want X0,Y0:X1,Y1)", std::nullopt;
            o.pan = {from, to};
        } else {
            return error = "unknown or incomplete argument " + a, std::nullopt;
        }
    }
    // Rules between switches are checked after the loop so that their order on the command line
    // does not matter.
    if (o.enter && o.pan) return error = "--enter starts the home at its own begin point: no --pan with it", std::nullopt;
    if (o.friendId != 0 && !o.enter) return error = "--friend needs --enter", std::nullopt;
    if (o.report && !o.enter) return error = "--report needs --enter", std::nullopt;
    if (!o.touches.empty() && !o.enter) return error = "--touches needs --enter", std::nullopt;
    return o;
}

nlohmann::json Ids(const home::StreamingDataOperator<uint64_t, home::BlockData>& s, bool activated) {
    std::vector<uint64_t> ids;
    auto add = [&](uint64_t id, home::BlockData*) { ids.push_back(id); };
    if (activated)
        s.ForEachActivated(add);
    else
        s.ForEachUnactivated(add);
    // Sorted so that the printed list does not depend on the order in which the streaming operator
    // visits its blocks.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Adds up the objects found in the box for the three block types. The version map is an argument
// the lookup needs; it starts empty for each type and is thrown away.
size_t ObjectsIn(home::WorldData& w, home::int4 view) {
    size_t n = 0;
    for (auto t : {home::ObjectBlockType::Terrain, home::ObjectBlockType::Wall, home::ObjectBlockType::Build}) {
        std::unordered_map<uint64_t, int64_t> versions;
        n += w.FindViewInstanceObjects(view, t, versions).size();
    }
    return n;
}

// `node` receives the object that carries the returned component, so the two live and die
// together. A content folder without the scene file is not an error: the iso world is returned
// without tiles applied. Null means that the tiles could not be applied.
home::IsoWorld* CreateSceneIsoWorld(const Order& o, int32_t worldId, engine::GameObject*& node) {
    node = engine::GameObject::Create("IsoWorld");
    auto* iso = node->AddComponent<home::IsoWorld>();
    if (!fs::exists(fs::path(o.assets) / home::HomeSceneLoader::SceneFile)) return iso;
    if (const std::string error = home::HomeSceneLoader::ApplyTiles(o.assets, worldId, *iso); !error.empty()) {
        std::cerr << "tessily_home: " << error << "\n";
        // Destroying the node takes the component with it, so `iso` must not be used after this
        // and both pointers handed to the caller become null.
        engine::Object::DestroyImmediate(node);
        node = nullptr;
        return nullptr;
    }
    return iso;
}

nlohmann::json Box(home::int4 b) { return {b.x, b.y, b.z, b.w}; }

// Reports every wall found at the given cells once, in the order the cells are listed. The result
// is an empty array when the world has no wall group or the cells hold no wall.
nlohmann::json ShownWallpapers(home::SceneWorld& world, const std::vector<home::int2>& cells) {
    nlohmann::json out = nlohmann::json::array();
    home::InstanceObjectGroup* walls = world.Renderer()->GetInstanceObjectGroup(home::ObjectBlockType::Wall);
    std::set<uint64_t> seen;
    for (const home::int2 c : cells) {
        const auto records = world.Operator()->QueryPoint(home::ObjectBlockType::Wall, c);
        if (!records || walls == nullptr) continue;
        for (const home::InstanceObjData& r : *records) {
            // A wall can cover several of the cells and then comes back from more than one query;
            // only its first appearance is printed.
            if (!seen.insert(r.instanceId).second) continue;
            // The record can exist while its instance is absent or of another type. The cast then
            // gives null and the wall is still listed, with wallpaper -1, a null material and held
            // false.
            const auto* wall = dynamic_cast<const home::WallInstanceObject*>(walls->GetInstanceObject(r.instanceId));
            const home::WallpaperStyleController* style = wall != nullptr ? wall->StyleController() : nullptr;
            nlohmann::json material = nullptr;
            if (style != nullptr && !style->wallpaperRenderers.empty() && style->wallpaperRenderers[0] != nullptr &&
                style->wallpaperRenderers[0]->sharedMaterial() != nullptr)
                material = style->wallpaperRenderers[0]->sharedMaterial()->name;
            out.push_back({{"wall", Box(r.data.aabb)},
                           {"wallpaper", style != nullptr ? style->CurWallpaperId() : -1},
                           {"material", material},
                           {"held", style != nullptr && style->HoldsRequest()}});
        }
    }
    return out;
}

// Collects the activated buildings that have a flipper with at least one item and an iso object,
// keyed by id so that the output is ordered. Other buildings are left out, and "mesh" is null when
// the shown item is missing or has no mesh name.
std::map<uint64_t, nlohmann::json> ShownFlips(home::SceneWorld& world) {
    std::map<uint64_t, nlohmann::json> out;
    home::InstanceObjectGroup* builds = world.Renderer()->GetInstanceObjectGroup(home::ObjectBlockType::Build);
    if (builds == nullptr) return out;
    builds->Streaming().ForEachActivated([&out](uint64_t id, const home::InstanceObject* o) {
        engine::GameObject* go = o != nullptr ? o->Instance() : nullptr;
        const auto* flipper = go != nullptr ? go->GetComponent<home::IsoObjectFlipper>() : nullptr;
        if (flipper == nullptr || flipper->GetItemsCount() == 0 || o->IsoObject() == nullptr) return;
        const home::IsoObjectFlipperItem* shown = flipper->ShownItem();
        out[id] = {{"box", Box(o->Data().data.aabb)},
                   {"direction", static_cast<int32_t>(flipper->currentDirection())},
                   {"mesh", shown != nullptr && !shown->meshName.empty() ? nlohmann::json(shown->meshName) : nlohmann::json()},
                   {"clickAreas", flipper->ClickAreasInUse()},
                   {"outlines", o->IsoObject()->clickAssets.size()},
                   {"flipX", o->IsoObject()->FlipX()}};
    });
    return out;
}

nlohmann::json DrawnBubbles(home::SceneWorld& world) {
    // Keyed by the box's four numbers, which sorts the result by position instead of by streaming
    // order. Should two bubbles share a box, the one visited later replaces the earlier.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, nlohmann::json> drawn;
    home::InstanceObjectGroup* builds = world.Renderer()->GetInstanceObjectGroup(home::ObjectBlockType::Build);
    if (builds == nullptr) return nlohmann::json::array();
    const std::vector<engine::DrawMeshRecord>& draws = engine::Graphics::meshDraws();
    builds->Streaming().ForEachActivated([&](uint64_t, const home::InstanceObject* o) {
        engine::GameObject* go = o != nullptr ? o->Instance() : nullptr;
        const auto* bubble = go != nullptr ? go->GetComponent<home::FuncBuildUnlockRenderer>() : nullptr;
        if (bubble == nullptr || bubble->_meshTemplate == nullptr) return;
        // The records are walked from the newest back and the walk stops at the first one from
        // another frame. A bubble is therefore listed only if its mesh was drawn in the current
        // frame, with the material of its latest draw.
        for (auto d = draws.rbegin(); d != draws.rend() && d->frame == engine::Time::frameCount(); ++d) {
            if (d->mesh != bubble->_meshTemplate.get()) continue;
            const home::int4 b = o->Data().data.aabb;
            drawn[{b.x, b.y, b.z, b.w}] = {{"box", Box(b)},
                                           {"state", static_cast<int32_t>(bubble->State())},
                                           {"mesh", bubble->_meshTemplateName},
                                           {"material", d->material != nullptr ? nlohmann::json(d->material->name) : nullptr}};
            break;
        }
    });
    nlohmann::json out = nlohmann::json::array();
    for (auto& [box, line] : drawn) out.push_back(std::move(line));
    return out;
}

// An offline run succeeds with `side` left empty, and callers use that to tell the two kinds of
// run apart. After a failure the package is already shut down, so the caller only has to return.
bool ScriptSide::OpenForServer(const Order& o, home::HomeEntry& home, std::optional<ScriptSide>& side) {
    if (o.gameServer.empty()) return true;
    side.emplace();
    if (side->Open(o, home)) return true;
    engine::AssetPackage::Shutdown();
    return false;
}

// Logs in, loads the home's scripts and then sets the default block version, stopping at the first
// step that fails with its reason on stderr. userId is filled right after the login, and the runs
// pass it to the world's Init.
bool ScriptSide::Open(const Order& o, home::HomeEntry& home) {
    const host::LoginOutcome login = host::LogIn({o.gameServer, o.caFile, 10000});
    if (!login.ok) {
        std::cerr << "tessily_home: game server: " << login.error << "\n";
        return false;
    }
    userId = login.userId;
    if (const std::string error = home.LoadScripts(o.assets); !error.empty()) {
        std::cerr << "tessily_home: " << error << "\n";
        return false;
    }
    // A script error arrives as an exception; catching it here turns it into an ordinary failed
    // start. The assignment must follow LoadScripts, because it reaches into the tables of the
    // home's data script.
    try {
        home.Env().DoString("NewHomeSystemDataManager.worldBlockVersionDataManager.defaultVersion = " +
                            std::to_string(o.serverVersion));
    } catch (const std::exception& e) {
        std::cerr << "tessily_home: " << o.assets << "/" << home::HomeEntry::kDataScript << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

// Describes outstanding work as text, and an empty result means nothing is pending. Two waiting
// blocks could read "block 12: terrain cache read, wall server answer; block 15: build cache
// read". Only activated blocks are examined, and uploads count only when `uploads` is true.
std::string RemoteMissing(const home::DynamicWorldData& world, bool uploads) {
    const home::RemoteBlockManager* remote = world.RemoteBlockManager();
    if (remote == nullptr) return "no block manager";
    std::string missing;
    auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
    if (!remote->Valid()) add("the block manager is not set up");
    world.StreamingDataOperator().ForEachActivated([&](uint64_t id, home::BlockData*) {
        const home::RemoteBlockDataHandle* h = remote->GetBlockData(id);
        // Without a handle there are no states to ask for, so the block is reported as a whole and
        // the visit moves on to the next one.
        if (h == nullptr) return add("block " + std::to_string(id) + ": no handle");
        std::string parts;
        for (home::ObjectBlockType t : home::RemoteBlockDataHandle::kSubBlockTypes) {
            std::string why;
            // At most one reason is given per sub-block, the earliest stage first: a sub-block
            // whose cache read is unfinished is not also listed for its server answer or upload.
            if (h->GetLocalDataState(t) != home::LocalDataState::Finish) why = "cache read";
            else if (h->GetRemoteDataState(t) == home::RemoteDataState::Requesting) why = "server answer";
            else if (uploads && h->GetSyncDataState(t) != home::SyncDataState::Nil &&
                     h->GetSyncDataState(t) != home::SyncDataState::Finish)
                why = "upload";
            if (!why.empty()) parts += std::string(parts.empty() ? "" : ", ") + SubBlockName(t) + " " + why;
        }
        if (!parts.empty()) add("block " + std::to_string(id) + ": " + parts);
    });
    // This count belongs to the manager as a whole and not to a block, so a write still pending
    // for a block that is no longer active keeps the result non-empty.
    if (remote->PendingCacheWrites() != 0) add(std::to_string(remote->PendingCacheWrites()) + " cache writes");
    return missing;
}


// Between two frames of a world waiting on the game server or the block
// cache: sleeps until an answer is there for the next frame to take (a
// response received, or a finished cache read or write posted to this
// thread), at most one slice. The world's clock is virtual, so the frames do
// not run ahead of answers that are on their way.
void AwaitAnswer() {
    const auto until = std::chrono::steady_clock::now() + kAnswerSlice;
    auto* network = QuorNetwork::BH_NetworkManager::Instance();
    // The loop looks only at how many answers are queued and takes none of them. It returns at
    // once if one is already there, so calling it between frames costs nothing when work is ready.
    while (std::chrono::steady_clock::now() < until && network->PendingResponses() == 0 &&
           Framework::Tasks::MainThreadContext::Instance().Pending() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RunHomeFrame(float delta) {
    // Lets the thread pool finish before the frame, so that results of background work are there
    // for it to use. The wait is bounded: if the pool is still busy after kBackgroundWait, the
    // frame runs anyway.
    const auto until = std::chrono::steady_clock::now() + kBackgroundWait;
    while (!Framework::Tasks::ThreadPool::Quiet() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    home::HomeFrame::Run(delta);
}

ContentTables::ContentTables(const Order& o) {
    // Table loading is redirected for the whole process for as long as this object lives, so a run
    // keeps it as a local until it returns. The paths are made absolute so that a later change of
    // working directory does not break them.
    config::FlatbufferObjManager::Instance().SetAssetLoader(
        std::make_shared<config::FolderTableAssetLoader>(fs::absolute(fs::path(o.assets)) / "Tables"));
    engine::Resources::SetRoot((fs::absolute(fs::path(o.assets)) / "Resources").string());
}

ContentTables::~ContentTables() {
    // Puts back the packaged-content loader, whichever loader was set before. The resource root
    // set by the constructor is left as it is.
    config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
}

// Returns 0 with `setting` filled, or 1 after printing the reason. Nothing is written into the
// data folder until its lock is held, and the package is written before it is opened. On success
// the package stays initialised and the caller must shut it down.
int PrepareContent(const Order& o, home::HomeEntry& home, ScratchFolder& data,
                   std::optional<home::WorldSettingData>& setting) {
    if (o.data.empty()) {
        // The process id in the name keeps runs that go on at the same time out of each other's
        // temporary folders. A folder named with --data is not marked as owned.
        data.path = fs::temp_directory_path() / ("tessily_home_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    // The folder is made when missing and held for this run; a file, or a
    // folder another run holds, is refused naming it.
    data.lock = std::make_unique<engine::DataFolderLock>(data.path.string());
    if (!data.lock->ok()) {
        std::cerr << "tessily_home: " << data.lock->error() << "\n";
        return 1;
    }
    std::error_code ec;
    home.OpenDataFolder(data.path.string());
    std::string error;
    const fs::path packaged = data.path / "home_package";
    if (!WritePackage(o.assets, packaged, error)) {
        std::cerr << "tessily_home: " << error << "\n";
        return 1;
    }
    // The error code overload keeps a failure from throwing, and the code itself is not looked at:
    // Initialize on the next line decides whether the run can go on.
    fs::create_directories(data.path / "home_download", ec);
    if (!engine::AssetPackage::Initialize(packaged.string(), (data.path / "home_download").string())) {
        std::cerr << "tessily_home: " << engine::AssetPackage::lastError() << "\n";
        return 1;
    }
    // Without the game's boot the home's flights take their curves from this
    // package, and the curves to preload from the home's tables.
    AssetBundleMgr::FlyPathAssetLoader::Install();
    tables::InstallTableHooks();
    const auto settingBytes = home::LoadHomeAssetBytes(home::WorldSettingFile::Path(o.world));
    setting = settingBytes ? home::WorldSettingFile::Read(*settingBytes, &error) : std::nullopt;
    // Covers both a setting that could not be loaded and one that could not be read; the reason is
    // appended only when there is one.
    if (!setting) {
        std::cerr << "tessily_home: no world setting for world " << o.world << " (" << home::WorldSettingFile::Path(o.world)
                  << ")" << (error.empty() ? "" : ": " + error) << "\n";
        // Earlier failures return before the package is open. This one comes after Initialize, so
        // it has to close the package itself, since callers just pass the status on.
        engine::AssetPackage::Shutdown();
        return 1;
    }
    return 0;
}

}  // namespace home_run
