// Runs the home world headless.
//   tessily_home [--assets DIR] [--data DIR] [--world N] [--pan X0,Y0:X1,Y1]
//                [--frames N] [--camera SIZE] [--load-half N] [--unload-half N]
//                [--game-server URL [--ca FILE] [--server-version N]
//                 [--room N [--owned CONFIG:X0,Y0,X1,Y1]...]]
// --assets: the home content folder (default assets/home); --data: the
// folder the content package and the player files go to (default a scratch
// folder removed at the end). --pan moves the view centre of the world
// (default 1) from the first logic position to the second over --frames
// frames (default 1). Each frame prints one JSON line: the centre, the
// active and kept blocks, the blocks created and recycled in the frame, the
// areas still loading and the objects in the load box; a "ready" line
// follows once the load box is filled. With --game-server the world is
// server-backed: its blocks are filled from that game server's data through
// the block cache in the data folder, the area files ("A_B_D") only where
// the server holds none (the sample script of the content folder's
// "scripts" is the script side); one JSON line per request, answer, cache
// write and upload ({"event": ...}) among the frame lines, then the ready
// line once every active block is loaded, waiting for the answers up to 30
// s on the virtual clock; --server-version is the version the sample script
// reports for every sub-block (default 1, the dev game server's; 0: the
// server holds none). --room enters that room of the home before the blocks stream
// in: the build sub-blocks are corrected against the room's owned buildings,
// which --owned places in the sample script's store first; one JSON line
// ({"owned": ...}) per room entry, corrected block and batch sync. With
// --ops FILE the world is a scene world that takes one operator call per
// line of the file once it is ready (see RunOps); the calls' answers are
// printed instead of the frames, and a line that is no call fails the run.
// With --tour FILE the world is a
// server-backed scene over its area files with the home features bound and
// the sample script as their rules; each line of the file is one step
// (see RunTour) and prints one JSON line of the events raised and what the
// scripts report. Progress goes to stderr. The same order
// gives the same lines. Every script is read and checked whole before the
// world starts (tools/home_scripts.h). Exit status: 0 done, 1 content or a
// file that cannot be loaded (a damaged home file, a data folder that is no
// folder, a missing script, a room that is not there, a failed call), 2 a
// bad order or script.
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

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tessily_home [--assets DIR] [--data DIR] [--world N] [--pan X0,Y0:X1,Y1] [--frames N]\n"
    "                    [--camera SIZE] [--load-half N] [--unload-half N] [--game-server URL [--ca FILE]\n"
    "                    [--server-version N] [--room N [--owned CONFIG:X0,Y0,X1,Y1]...]] [--ops FILE]\n"
    "                    [--tour FILE]\n"
    "       tessily_home --enter [--room N] [--friend ID] [--report] [--touches FILE] [--assets DIR] [--data DIR]\n"
    "--server-version N: the version of every sub-block the script side says the game server holds; a block\n"
    "                    whose cached copy is older is asked of the server (default 1, the dev game server's;\n"
    "                    0: the server holds none and nothing is asked).\n";
constexpr int kReadyFrameLimit = 120;
// Frames of 1/30 s on the virtual clock.
constexpr float kFrameSeconds = 1.0f / 30.0f;
// How long a server-backed world waits for the game server's answers and the
// block cache, on the virtual clock; the wait then fails naming what is missing.
constexpr float kServerWaitSeconds = 30;
constexpr int kServerWaitFrames = static_cast<int>(kServerWaitSeconds / kFrameSeconds);
// The longest real wait between two frames for an answer on its way.
constexpr auto kAnswerSlice = std::chrono::milliseconds(10);
// The block cache's file closes in the background after the run: frames it may take.
constexpr int kCacheCloseFrameLimit = 5000;

struct Order {
    std::string assets = "assets/home";
    std::string data;
    int32_t world = 1;
    std::optional<std::pair<home::float2, home::float2>> pan;
    int32_t frames = 1;
    float camera = 6;
    int32_t loadHalf = -1, unloadHalf = -1;
    std::string gameServer, caFile;
    // The version the script side reports the server holding for every
    // sub-block: the dev game server's blocks are version 1; 0 says the
    // server holds none, so nothing is asked of it.
    int32_t serverVersion = 1;
    std::optional<int32_t> room;
    struct Owned {
        uint32_t configId = 0;
        home::int4 box;
    };
    std::vector<Owned> owned;
    std::string ops;
    std::string tour;
    bool enter = false;
    bool report = false;
    std::string touches;
    int64_t friendId = 0;
};

bool ParseInt(const std::string& s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParsePoint(const std::string& s, home::float2& out) {
    const auto comma = s.find(',');
    return comma != std::string::npos && ParseFloat(s.substr(0, comma), out.x) && ParseFloat(s.substr(comma + 1), out.y);
}

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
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
            int32_t room = 0;
            if (!ParseInt(v, room) || room < 0) return error = "bad --room " + v, std::nullopt;
            o.room = room;
        } else if (a == "--owned" && value(v)) {
            const auto colon = v.find(':');
            int32_t config = 0;
            int32_t box[4] = {};
            bool ok = colon != std::string::npos && ParseInt(v.substr(0, colon), config) && config > 0;
            std::string rest = ok ? v.substr(colon + 1) : std::string();
            for (int k = 0; ok && k < 4; ++k) {
                const auto comma = rest.find(',');
                ok = (k == 3) == (comma == std::string::npos) && ParseInt(rest.substr(0, comma), box[k]);
                rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
            }
            if (!ok || box[2] <= box[0] || box[3] <= box[1]) return error = "bad --owned " + v, std::nullopt;
            o.owned.push_back({static_cast<uint32_t>(config), {box[0], box[1], box[2], box[3]}});
        } else if (a == "--enter") {
            o.enter = true;
        } else if (a == "--touches" && value(v)) {
            o.touches = v;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--friend" && value(v)) {
            char* end = nullptr;
            o.friendId = std::strtoll(v.c_str(), &end, 10);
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
    if (o.enter && o.pan) return error = "--enter starts the home at its own begin point: no --pan with it", std::nullopt;
    if (o.friendId != 0 && !o.enter) return error = "--friend needs --enter", std::nullopt;
    if (o.report && !o.enter) return error = "--report needs --enter", std::nullopt;
    if (!o.touches.empty() && !o.enter) return error = "--touches needs --enter", std::nullopt;
    return o;
}

// Every file under the content folder's "Assets" becomes a text asset of one
// bundle, named by its path inside the folder.
bool WritePackage(const fs::path& assets, const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(assets / "Assets", ec)) return error = "no Assets folder under " + assets.string(), false;
    // Templates and textures by their file names; everything else is read as bytes.
    std::vector<std::tuple<std::string, std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(assets / "Assets", ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        if (!in) return error = "cannot read " + e.path().string(), false;
        const std::string ext = e.path().extension().string();
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        const std::string relative = fs::relative(e.path(), assets).generic_string();
        // Every mode loads from these files: each is checked here, so a
        // damaged one fails the run naming it instead of leaving holes.
        if (const tables::TableRoot* root = tools::HomeContentCheck::RootOfPath(relative)) {
            const std::string fault = tools::HomeContentCheck::Check(
                *root, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            if (!fault.empty()) return error = e.path().string() + ": " + fault, false;
        }
        const char* kind = ext == ".prefab" ? engine::AssetBundle::kTemplateKind : ext == ".png" ? "texture" : "text";
        if (ext == ".prefab" && !nlohmann::json::accept(bytes)) return error = e.path().string() + ": not a template", false;
        files.emplace_back(relative, kind, std::move(bytes));
    }
    if (ec) return error = "cannot list " + assets.string() + ": " + ec.message(), false;
    std::sort(files.begin(), files.end());
    engine::testing::PackageWriter package;
    package.AddBundle("home", files).Version("1.0.0");
    // The home's assets are loaded by path, never by key: the key table the
    // asset system opens at start is there, and empty.
    {
        flatbuffers::FlatBufferBuilder b;
        const auto none = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
        b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, none, none));
        package.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                       std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
    }
    // The object templates the world shows, when the folder has them.
    const fs::path templatesFile = assets / home::InstanceObject::DisplayTemplatesFile;
    if (fs::exists(templatesFile, ec)) {
        std::string text;
        if (!engine::FileReader::ReadAll(templatesFile.string(), text)) return error = "cannot read " + templatesFile.string(), false;
        std::vector<std::pair<std::string, nlohmann::json>> templates;
        try {
            const nlohmann::json doc = nlohmann::json::parse(text);
            for (const auto& t : doc.at("templates")) {
                engine::CheckObjectTree(t.at("tree"));
                templates.emplace_back(t.at("path").get<std::string>(), t.at("tree"));
            }
        } catch (const std::exception& e) {
            return error = templatesFile.string() + ": " + e.what(), false;
        }
        std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        package.AddTemplates("home_objects", templates);
    }
    package.Write(folder);
    return true;
}

nlohmann::json Ids(const home::StreamingDataOperator<uint64_t, home::BlockData>& s, bool activated) {
    std::vector<uint64_t> ids;
    auto add = [&](uint64_t id, home::BlockData*) { ids.push_back(id); };
    if (activated)
        s.ForEachActivated(add);
    else
        s.ForEachUnactivated(add);
    std::sort(ids.begin(), ids.end());
    return ids;
}

size_t ObjectsIn(home::WorldData& w, home::int4 view) {
    size_t n = 0;
    for (auto t : {home::ObjectBlockType::Terrain, home::ObjectBlockType::Wall, home::ObjectBlockType::Build}) {
        std::unordered_map<uint64_t, int64_t> versions;
        n += w.FindViewInstanceObjects(view, t, versions).size();
    }
    return n;
}

nlohmann::json Box(home::int4 b) { return {b.x, b.y, b.z, b.w}; }

struct ScratchFolder {
    fs::path path;
    bool owned = false;
    std::unique_ptr<engine::DataFolderLock> lock;
    ~ScratchFolder() {
        lock.reset();
        std::error_code ec;
        if (owned) fs::remove_all(path, ec);
    }
};

// The script side of a server-backed home: logged in to the game server,
// the sample script loaded into its own Lua host.
struct ScriptSide {
    Lua::Env env;
    int64_t userId = 0;

    bool Open(const Order& o) {
        const host::LoginOutcome login = host::LogIn({o.gameServer, o.caFile, 10000});
        if (!login.ok) {
            std::cerr << "tessily_home: game server: " << login.error << "\n";
            return false;
        }
        userId = login.userId;
        std::string script;
        const std::string scriptPath = o.assets + "/scripts/new_home_data_manager.lua";
        if (!engine::FileReader::ReadAll(scriptPath, script)) {
            std::cerr << "tessily_home: cannot read " << scriptPath << "\n";
            return false;
        }
        home::NewHomeSystemDataManager::InstallBindings(env);
        try {
            env.DoString(script, "new_home_data_manager.lua");
            env.DoString("NewHomeSystemDataManager.worldBlockVersionDataManager.defaultVersion = " +
                         std::to_string(o.serverVersion));
        } catch (const std::exception& e) {
            std::cerr << "tessily_home: " << scriptPath << ": " << e.what() << "\n";
            return false;
        }
        return home::NewHomeSystemDataManager::Instance().Init(env);
    }
};

const char* SubBlockName(home::ObjectBlockType t) {
    return t == home::ObjectBlockType::Terrain ? "terrain" : t == home::ObjectBlockType::Wall ? "wall" : "build";
}

// What a server-backed world still waits for, as text: the active blocks'
// sub-blocks not read from the cache or not answered by the game server,
// with uploads the saves that are not acknowledged, and the cache writes
// still running; empty when nothing.
std::string RemoteMissing(const home::DynamicWorldData& world, bool uploads = false) {
    const home::RemoteBlockManager* remote = world.RemoteBlockManager();
    if (remote == nullptr) return "no block manager";
    std::string missing;
    auto add = [&missing](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
    if (!remote->Valid()) add("the block manager is not set up");
    world.StreamingDataOperator().ForEachActivated([&](uint64_t id, home::BlockData*) {
        const home::RemoteBlockDataHandle* h = remote->GetBlockData(id);
        if (h == nullptr) return add("block " + std::to_string(id) + ": no handle");
        std::string parts;
        for (home::ObjectBlockType t : home::RemoteBlockDataHandle::kSubBlockTypes) {
            std::string why;
            if (h->GetLocalDataState(t) != home::LocalDataState::Finish) why = "cache read";
            else if (h->GetRemoteDataState(t) == home::RemoteDataState::Requesting) why = "server answer";
            else if (uploads && h->GetSyncDataState(t) != home::SyncDataState::Nil &&
                     h->GetSyncDataState(t) != home::SyncDataState::Finish)
                why = "upload";
            if (!why.empty()) parts += std::string(parts.empty() ? "" : ", ") + SubBlockName(t) + " " + why;
        }
        if (!parts.empty()) add("block " + std::to_string(id) + ": " + parts);
    });
    if (remote->PendingCacheWrites() != 0) add(std::to_string(remote->PendingCacheWrites()) + " cache writes");
    return missing;
}

// Every active block's server data is in: each handle holds its three
// sub-blocks and no cache write is still running.
bool RemoteSettled(const home::DynamicWorldData& world) { return RemoteMissing(world).empty(); }

// Between two frames of a world waiting on the game server or the block
// cache: sleeps until an answer is there for the next frame to take (a
// response received, or a finished cache read or write posted to this
// thread), at most one slice. The world's clock is virtual, so the frames do
// not run ahead of answers that are on their way.
void AwaitAnswer() {
    const auto until = std::chrono::steady_clock::now() + kAnswerSlice;
    auto* network = QuorNetwork::BH_NetworkManager::Instance();
    while (std::chrono::steady_clock::now() < until && network->PendingResponses() == 0 &&
           Framework::Tasks::MainThreadContext::Instance().Pending() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The data folder, the packaged content and the world's setting; 0, or the
// exit status.
// No login in the offline modes: the home is the local player's own, under
// this id, so that its block cache has an owner.
constexpr int64_t kLocalUserId = 1;

// The entered home reads the farm and sound tables of the content's "Tables"
// and the mixer of its "Resources"; the packaged loader comes back after.
struct ContentTables {
    explicit ContentTables(const Order& o) {
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(fs::absolute(fs::path(o.assets)) / "Tables"));
        engine::Resources::SetRoot((fs::absolute(fs::path(o.assets)) / "Resources").string());
    }
    ~ContentTables() {
        config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
    }
    ContentTables(const ContentTables&) = delete;
    ContentTables& operator=(const ContentTables&) = delete;
};

int PrepareContent(const Order& o, ScratchFolder& data, std::optional<home::WorldSettingData>& setting) {
    if (o.data.empty()) {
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
    engine::Application::SetDataRoot(data.path.string());
    home::RegisterIsoComponentKinds();
    home::RegisterRenderComponentKinds();
    std::string error;
    const fs::path packaged = data.path / "home_package";
    if (!WritePackage(o.assets, packaged, error)) {
        std::cerr << "tessily_home: " << error << "\n";
        return 1;
    }
    fs::create_directories(data.path / "home_download", ec);
    if (!engine::AssetPackage::Initialize(packaged.string(), (data.path / "home_download").string())) {
        std::cerr << "tessily_home: " << engine::AssetPackage::lastError() << "\n";
        return 1;
    }
    const auto settingBytes = home::LoadHomeAssetBytes(home::WorldSettingFile::Path(o.world));
    setting = settingBytes ? home::WorldSettingFile::Read(*settingBytes, &error) : std::nullopt;
    if (!setting) {
        std::cerr << "tessily_home: no world setting for world " << o.world << " (" << home::WorldSettingFile::Path(o.world)
                  << ")" << (error.empty() ? "" : ": " + error) << "\n";
        engine::AssetPackage::Shutdown();
        return 1;
    }
    return 0;
}

int Run(const Order& o) {
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, data, setting)) return status;
    std::cerr << "tessily_home: world " << o.world << " of " << o.assets << "\n";

    // The cache's reads and writes resume on this thread.
    if (!o.gameServer.empty()) Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    const home::float2 from = o.pan ? o.pan->first : setting->defaultBeginPoint;
    const home::float2 to = o.pan ? o.pan->second : from;
    std::optional<ScriptSide> script;
    if (!o.gameServer.empty()) {
        script.emplace();
        if (!script->Open(o)) {
            engine::AssetPackage::Shutdown();
            return 1;
        }
    }
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    std::unique_ptr<home::WorldData> owned;
    home::DynamicWorldData* dynamic = nullptr;
    home::FMBuildManager builds;
    if (script) {
        auto d = std::make_unique<home::DynamicWorldData>(&scriptData);
        builds.Init();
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
            [](std::string_view text) { std::cout << nlohmann::json{{"owned", text}}.dump() << "\n"; });
        if (o.room) {
            for (const Order::Owned& b : o.owned)
                script->env.DoString("NewHomeSystemDataManager.buildObjectDetailManager:Place(" + std::to_string(b.configId) +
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
    const uint32_t rebuildObserver =
        bus->RegisterObserver(Core::Event::GameEventDef::RenderBlockTerrain, [&](Core::Event::GameEvent&) { ++rebuilds; });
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
        scriptData.SetRemoteBlockManager(dynamic->RemoteBlockManager());
        dynamic->RemoteBlockManager()->SetObserver(
            [](std::string_view text) { std::cout << nlohmann::json{{"event", text}}.dump() << "\n"; });
    }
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
    auto ready = [&] {
        return world.LoadAabbReady() && renderer.StartUpState() == home::StartUpState::InsObjectReady &&
               (dynamic == nullptr || RemoteSettled(*dynamic));
    };

    int64_t created = world.CreatedBlocks(), recycled = world.RecycledBlocks();
    auto step = [&](int32_t frame, home::float2 centre) {
        rebuilds = 0;
        world.SetCenterPoint(centre, o.camera);
        engine::Graphics::ClearRecords();
        world.Update();
        renderer.Update();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        tasks->Update();
        if (script) {
            Global::Singleton::Update();
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            world.LateUpdate();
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
        std::cout << line.dump() << "\n";
    };
    for (int32_t f = 0; f < o.frames; ++f) {
        const float t = o.frames > 1 ? static_cast<float>(f) / static_cast<float>(o.frames - 1) : 1.0f;
        step(f, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    int32_t frame = o.frames;
    const int32_t limit = o.frames + (script ? kServerWaitFrames : kReadyFrameLimit);
    while (!ready() && frame < limit) step(frame++, to);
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
            std::cout << nlohmann::json{{"save", line}}.dump() << "\n";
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

int RunOps(const Order& o) {
    std::string calls;
    if (const auto read = engine::FileReader::ReadAll(o.ops, calls); !read) {
        std::cerr << "tessily_home: cannot read the call file " << o.ops << ": " << read.reason << "\n";
        return 1;
    }
    const std::vector<home_scripts::OpsLine> lines = home_scripts::ReadOpsScript(calls);
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, data, setting)) return status;
    if (!o.gameServer.empty()) Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    std::optional<ScriptSide> script;
    if (!o.gameServer.empty()) {
        script.emplace();
        if (!script->Open(o)) {
            engine::AssetPackage::Shutdown();
            return 1;
        }
    }
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    std::unique_ptr<home::SceneWorld> scene;
    if (script)
        scene = std::make_unique<home::DynamicSceneWorld>(&scriptData);
    else
        scene = std::make_unique<home::SceneWorld>();
    engine::GameObject* isoRoot = engine::GameObject::Create("IsoWorld");
    const home::float2 at = o.pan ? o.pan->first : setting->defaultBeginPoint;
    scene->Init(o.world, script ? script->userId : 0, 0, *setting, isoRoot->AddComponent<home::IsoWorld>(), nullptr, at);
    home::WorldData& world = *scene->WorldData();
    world.SetStreamHalfSize(o.loadHalf, o.unloadHalf);
    tasks->Update();
    auto* dynamic = dynamic_cast<home::DynamicWorldData*>(&world);
    if (dynamic != nullptr && dynamic->RemoteBlockManager() != nullptr) {
        scriptData.SetRemoteBlockManager(dynamic->RemoteBlockManager());
        scriptData.SetWorldData(dynamic);
        dynamic->RemoteBlockManager()->SetObserver(
            [](std::string_view text) { std::cout << nlohmann::json{{"event", text}}.dump() << "\n"; });
    }
    auto frame = [&] {
        scene->Operator()->SetViewPosition(at, o.camera);
        scene->Update();
        engine::FrameDriver::RunFrame(1.0f / 30.0f);
        tasks->Update();
        if (script) {
            Global::Singleton::Update();
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
        }
        scene->LateUpdate();
        if (dynamic != nullptr && !RemoteMissing(*dynamic, true).empty()) AwaitAnswer();
    };
    auto finish = [&] {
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
            std::cout << nlohmann::json{{"line", line.line}, {"error", line.error}}.dump() << "\n";
            status = 1;
            continue;
        }
        const nlohmann::json answer = runner.Call(*line.call);
        nlohmann::json out = {{"call", line.call->raw}};
        if (answer.is_object() && answer.contains("editError"))
            out.update(answer);
        else
            out["answer"] = answer;
        std::cout << out.dump() << "\n";
        if (world.ChangeBlockIds().empty()) continue;
        if (const std::string missing = runner.PrintSaves(frame); !missing.empty()) {
            std::cerr << "tessily_home: line " << line.line << ": the save was not uploaded in "
                      << static_cast<int>(kServerWaitSeconds) << " s, waiting for " << missing << "\n";
            status = 1;
        }
    }
    if (status != 0) std::cerr << "tessily_home: " << o.ops << ": a line was no call\n";
    finish();
    return status;
}

// The tap router's view of the tour's scene: no world manager around it,
// screen positions taken as scene positions.
struct TourClickScene final : home::IFuncObjClickScene {
    home::SceneWorld* world = nullptr;
    home::SceneWorld* SceneWorld() const override { return world; }
};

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
int RunTour(const Order& o) {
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
    if (const int status = PrepareContent(o, data, setting)) return status;
    const ContentTables contentTables(o);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    Lua::Env env;
    std::string script;
    const std::string scriptPath = o.assets + "/scripts/new_home_data_manager.lua";
    if (!engine::FileReader::ReadAll(scriptPath, script)) {
        std::cerr << "tessily_home: cannot read " << scriptPath << "\n";
        engine::AssetPackage::Shutdown();
        return 1;
    }
    home::NewHomeSystemDataManager::InstallBindings(env);
    home::InstallFeatureUtilsBindings(env);
    try {
        env.DoString(script, "new_home_data_manager.lua");
        env.DoString("NewHomeSystemDataManager.clock.now = 1000");
    } catch (const std::exception& e) {
        std::cerr << "tessily_home: " << scriptPath << ": " << e.what() << "\n";
        engine::AssetPackage::Shutdown();
        return 1;
    }
    auto& scriptData = home::NewHomeSystemDataManager::Instance();
    if (!scriptData.Init(env)) {
        engine::AssetPackage::Shutdown();
        return 1;
    }
    home::LuaHomeFeatureHost features;
    features.SetValidTimeSource([&env] { return env.DoString("return NewHomeSystemDataManager.clock.now").at(0).AsInteger(); });
    home::IHomeFeatureHost::Install(&features);
    home::InstallHomeFeatureAdapters();
    if (!home::MonopolyManager::Instance().BindBridge(env)) {
        engine::AssetPackage::Shutdown();
        return 1;
    }
    std::unique_ptr<home::DynamicSceneWorld> scene;
    engine::GameObject* isoRoot = nullptr;
    home::float2 at{};
    constexpr float kStep = 1.0f / 30.0f;
    auto frame = [&] {
        scene->Operator()->SetViewPosition(at, o.camera);
        scene->Update();
        engine::FrameDriver::RunFrame(kStep);
        tasks->Update();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        home::MonopolyManager::Instance().Update();
        scene->LateUpdate();
    };
    auto leave = [&] {
        home::MonopolyManager::Instance().SetRoom(nullptr);
        if (scene) scene->Dispose();
        scene.reset();
        if (isoRoot != nullptr) engine::Object::DestroyImmediate(isoRoot);
        isoRoot = nullptr;
    };
    auto finish = [&] {
        leave();
        home::MonopolyManager::Instance().Dispose();
        home::IHomeFeatureHost::Install(nullptr);
        home::FuncDataAdapterManager::SetAdapterMaker(nullptr);
        engine::AssetPackage::Shutdown();
    };
    // Streams a world around its begin point (the order's pan for the first)
    // until its view is loaded; a world other than the first is the
    // board-game room, whose Extend adapter the board's scripts reach.
    auto enter = [&](int32_t worldId, const home::WorldSettingData& worldSetting) {
        leave();
        scene = std::make_unique<home::DynamicSceneWorld>(&scriptData);
        features.SetMainWorld(scene.get());
        isoRoot = engine::GameObject::Create("IsoWorld");
        at = o.pan && worldId == o.world ? o.pan->first : worldSetting.defaultBeginPoint;
        scene->Init(worldId, kLocalUserId, 0, worldSetting, isoRoot->AddComponent<home::IsoWorld>(), nullptr, at);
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
                if (Framework::Tasks::ThreadPool::Idle() && Framework::Tasks::MainThreadContext::Instance().Pending() == 0)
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
                    dynamic_cast<home::ExtendManagerFuncDataAdapter*>(adapters->GetFuncDataAdapter(home::FuncBuildType::Extend)));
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
    auto widgets = std::make_unique<tour::TourWidgets>([&scene]() -> home::SceneWorld* { return scene.get(); },
                                                       std::vector<int32_t>{11, 12});
    bool widgetsTouched = false;
    auto scenePos = [&](home_scripts::Point p) {
        const engine::Vector3 s = scene->Renderer()->LogicPosToScreenPos({p.x, p.y});
        return engine::Vector2{s.x, s.y};
    };
    int status = 0;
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
        } catch (const std::exception& e) {
            out["error"] = e.what();
            status = 2;
        }
        std::cout << out.dump() << "\n";
    }
    for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
    widgets.reset();
    finish();
    return status;
}



// The home as the game starts it: the entry script loads the scene
// description and starts the home; one line per start-up step and room
// switch, then "WorldReady" once the current scene's first blocks are shown.
class EnterSwitcher final : public home::IIsoWorldSwitcher {
public:
    storyworld::BaseCameraController* base = nullptr;
    engine::Camera* camera = nullptr;
    home::IIsoBaseCamera* BaseCamera() const override { return base; }
    engine::Camera* HomeCamera() const override { return camera; }
    void NeedCheckCamera(bool v) override { needCheckCamera = v; }
    void ResetRoomId() override {}
    bool needCheckCamera = true;
};

// Builds the home scene from its description: the root with the controller,
// one child per scene with its iso world, camera controller and scene.
class EnterScene {
public:
    EnterScene(std::string assets, home::INewHomeSystemDataManager* script) : _assets(std::move(assets)), _script(script) {}

    bool Load(const std::string& path) {
        std::string text;
        const std::string file = _assets + "/" + path;
        if (path.find("..") != std::string::npos || !engine::FileReader::ReadAll(file, text)) {
            std::cerr << "tessily_home: cannot read the scene description " << file << "\n";
            return false;
        }
        const nlohmann::json d = nlohmann::json::parse(text, nullptr, false);
        if (!d.is_object() || !d.contains("scenes") || !d["scenes"].is_array()) {
            std::cerr << "tessily_home: " << file << ": not a scene description\n";
            return false;
        }
        root = engine::GameObject::Create(d.value("root", "HomeScene"));
        root->SetActive(false);
        engine::GameObject::Create(d.value("sea", "Sea"))->transform()->SetParent(root->transform());
        nlohmann::json names = nlohmann::json::array();
        for (const auto& s : d["scenes"]) {
            const std::string kind = s.value("kind", "");
            auto* go = engine::GameObject::Create(s.value("name", kind));
            go->transform()->SetParent(root->transform());
            auto* iso = go->AddComponent<home::IsoWorld>();
            if (const auto t = s.find("isoWorld"); t != s.end() && t->is_object()) {
                iso->SetTileSize(t->value("tileSize", iso->tileSize()));
                iso->SetTileRatio(t->value("tileRatio", iso->tileRatio()));
                iso->SetTileAngle(t->value("tileAngle", iso->tileAngle()));
                iso->SetTileHeight(t->value("tileHeight", iso->tileHeight()));
            }
            home::IsoCameraController* cam = kind == "main" ? static_cast<home::IsoCameraController*>(
                                                                  go->AddComponent<home::MainWorldIsoCameraController>())
                                                            : go->AddComponent<home::IsoCameraController>();
            cam->defaultOrthographicSize = s.value("defaultOrthographicSize", 4.0f);
            home::IsometricSceneBase* scene = nullptr;
            if (kind == "main")
                scene = main = go->AddComponent<home::SceneWorldBehavior>();
            else if (kind == "room")
                scene = room = go->AddComponent<home::SceneRoomBehavior>();
            else {
                std::cerr << "tessily_home: " << file << ": unknown scene kind \"" << kind << "\"\n";
                return false;
            }
            scene->worldId = s.value("worldId", 0);
            scene->CameraController = cam;
            scene->dataManager = _script;
            // Taps reach the scene's function buildings through the router.
            _clickScenes.push_back(std::make_unique<home::SceneFuncObjClickScene>(
                *Global::Singleton::GetInstance<home::SceneWorldManager>(), scene));
            go->AddComponent<home::FuncObjClickManager>()->Init(_clickScenes.back().get());
            names.push_back(go->name());
        }
        controller = root->AddComponent<home::SceneWorldController>();
        controller->MainWorld = main;
        controller->SubWorld = room;
        controller->mainCameraMask = d.value("mainCameraMask", -1);
        controller->subCameraMask = d.value("subCameraMask", -1);
        root->SetActive(true);
        std::cout << nlohmann::json{{"step", "scene"}, {"root", root->name()}, {"scenes", names}}.dump() << "\n";
        return true;
    }
    ~EnterScene() { Destroy(); }
    // Before the camera goes: the scenes' camera controllers still call it as they are switched off.
    void Destroy() {
        if (root != nullptr) engine::Object::DestroyImmediate(root);
        root = nullptr;
    }

    engine::GameObject* root = nullptr;
    home::SceneWorldBehavior* main = nullptr;
    home::SceneRoomBehavior* room = nullptr;
    home::SceneWorldController* controller = nullptr;

private:
    std::string _assets;
    home::INewHomeSystemDataManager* _script;
    std::vector<std::unique_ptr<home::SceneFuncObjClickScene>> _clickScenes;
};

// Nothing asked of the script side beyond the entry: no login, so no block
// is held on the server and every sub-block comes from the area files.
struct OfflineScriptSide final : home::INewHomeSystemDataManager {
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return "1.0.0"; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<home::HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

nlohmann::json DetailJson(const home::BuildObjectDetailStruct& d) {
    return {{"objectConfigId", d.objectConfigId}, {"roomId", d.roomId}, {"box", {d.minX, d.minY, d.maxX, d.maxY}},
            {"warehouse", d.warehouse}, {"functionId", d.functionId}, {"flipType", d.flipType}};
}

// The object report with its building records, or the locked-zone report.
nlohmann::json ReportJson(const home::StatisticalData& d, const home::BuildingSummaryDataList* list) {
    nlohmann::json out;
    if (list != nullptr) {
        nlohmann::json objects = nlohmann::json::array(), funcs = nlohmann::json::array(), records = nlohmann::json::array();
        for (const auto& [config, o] : d.objResults) objects.push_back({{"objectId", config}, {"count", o.count()}});
        for (const auto& [config, f] : d.funResults) funcs.push_back({{"objectId", config}, {"funcInsIds", f.funcInsIds()}});
        for (const home::BuildObjectDetailStruct& b : list->buildings) records.push_back(DetailJson(b));
        out = {{"step", "report"}, {"report", "objects"}, {"objResults", objects}, {"funResults", funcs}, {"buildings", records}};
    } else {
        nlohmann::json zones = nlohmann::json::array();
        for (const auto& [rect, ins] : d.forbiddenZoneResults.zones)
            zones.push_back({{"x", ins.zone.x}, {"y", ins.zone.y}, {"state", ins.zone.state}, {"box", rect}});
        out = {{"step", "report"}, {"report", "forbiddenZones"}, {"errorCount", d.forbiddenZoneResults.errorCount()},
               {"zones", zones}};
    }
    return out;
}

const char* StepName(home::IsometricSceneBase::InitStep s) {
    using S = home::IsometricSceneBase::InitStep;
    switch (s) {
        case S::None: return "None";
        case S::WorldSetting: return "WorldSetting";
        case S::World: return "World";
        case S::Camera: return "Camera";
        case S::SubSystem: return "SubSystem";
        case S::Done: return "Done";
    }
    return "?";
}

// Plays a touch script on the entered home: the object edit mode and the
// terrain edit mode bound to the shown scene, taking the script's steps as
// real touches through the touch system. One JSON line per step, event and
// record handed to the world, then what the world holds after the saves. A
// step the script cannot name is a bad order.
nlohmann::json BoxJson(home::int4 b) { return {b.x, b.y, b.z, b.w}; }


// The blocks a touch run saved, kept in the data folder for the next run's
// reports: the offline stand-in for the server's copy. One JSON object,
// {"blocks": [{"tp", "id", "version", "data" (Base64)}]}, replaced whole.
constexpr const char* kSavedBlocksFile = "home_saved_blocks.json";

struct SavedBlock {
    int32_t tp = 0;
    uint64_t id = 0;
    uint32_t version = 0;
    std::string bytes;
};

// The kept blocks; a file that is missing gives none, a bad one or a bad
// entry is reported and left out.
std::vector<SavedBlock> ReadSavedBlocks(const std::string& folder) {
    std::vector<SavedBlock> out;
    const std::string path = folder + "/" + kSavedBlocksFile;
    if (!fs::exists(path)) return out;
    std::string text;
    const nlohmann::json doc =
        engine::FileReader::ReadAll(path, text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("blocks") || !doc["blocks"].is_array()) {
        std::cerr << "tessily_home: " << path << ": not a saved-blocks file, ignored\n";
        return out;
    }
    for (const auto& b : doc["blocks"]) {
        std::optional<std::string> bytes;
        if (b.is_object() && b.value("tp", nlohmann::json()).is_number_integer() &&
            b.value("id", nlohmann::json()).is_number_unsigned() && b.value("version", nlohmann::json()).is_number_unsigned() &&
            b.value("data", nlohmann::json()).is_string())
            bytes = Core::Base64::Decode(b["data"].get<std::string>());
        if (!bytes || b["version"].get<uint64_t>() > UINT32_MAX) {
            std::cerr << "tessily_home: " << path << ": bad block entry ignored\n";
            continue;
        }
        out.push_back({b["tp"].get<int32_t>(), b["id"].get<uint64_t>(), b["version"].get<uint32_t>(), std::move(*bytes)});
    }
    return out;
}

// Adds what the world holds for the server and has not sent (there is no
// login offline) to the kept blocks, a block's newer copy replacing the older.
bool KeepSavedBlocks(const std::string& folder, home::SceneWorld& world) {
    auto* dynamic = dynamic_cast<home::DynamicWorldData*>(world.WorldData());
    home::RemoteBlockManager* remote = dynamic != nullptr ? dynamic->RemoteBlockManager() : nullptr;
    if (remote == nullptr) return true;
    std::vector<SavedBlock> kept = ReadSavedBlocks(folder);
    const home::WorldSetting& setting = world.WorldData()->Setting();
    const home::int4 load = world.WorldData()->LoadAABB();
    const int32_t size = std::max(1, setting.BlockSize());
    for (int32_t by = load.y / size; by <= load.w / size; ++by)
        for (int32_t bx = load.x / size; bx <= load.z / size; ++bx) {
            const home::RemoteBlockDataHandle* h = remote->GetBlockData(setting.LogicBlockPosToBlockId({bx, by}));
            if (h == nullptr) continue;
            for (home::ObjectBlockType type : home::RemoteBlockDataHandle::kSubBlockTypes) {
                const auto& bytes = h->GetSyncBytes(type);
                if (h->GetSyncDataState(type) != home::SyncDataState::Waiting || !bytes) continue;
                SavedBlock b{remote->Tp(), h->GetPersistentBlockId(type), h->GetVersion(type),
                             std::string(bytes->begin(), bytes->end())};
                auto same = std::find_if(kept.begin(), kept.end(), [&](const SavedBlock& k) { return k.id == b.id; });
                if (same != kept.end())
                    *same = std::move(b);
                else
                    kept.push_back(std::move(b));
            }
        }
    nlohmann::json blocks = nlohmann::json::array();
    for (const SavedBlock& b : kept)
        blocks.push_back({{"tp", b.tp}, {"id", b.id}, {"version", b.version}, {"data", Core::Base64::Encode(b.bytes)}});
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(folder + "/" + kSavedBlocksFile, nlohmann::json{{"blocks", blocks}}.dump(),
                                             &error)) {
        std::cerr << "tessily_home: cannot keep the saved blocks: " << error << "\n";
        return false;
    }
    return true;
}

int PlayTouches(const Order& o, const std::vector<home_scripts::TouchStep>& steps, home::IsometricSceneBase& scene,
                home::SceneWorldController& controller, const std::function<void()>& frame) {
    engine::Screen::SetResolution(1280, 720);
    Core::TouchSystem::Skivan::Instance()->overUiTest = [](engine::Vector2) { return false; };
    auto* edit = controller.gameObject()->AddComponent<home::IsoEditController>();
    edit->Attach(&controller);
    edit->Init(scene.CameraController, &scene, true);
    edit->DisActive(false);
    home::IsoTerrainEditController& terrain = edit->TerrainEdit();
    auto* bus = Core::Event::EventManager::Instance();
    std::vector<uint32_t> observers;
    for (uint32_t id : {12001u, 12002u, 12003u, 12004u, 12601u})
        observers.push_back(bus->RegisterObserver(id, [](Core::Event::GameEvent& e) {
            nlohmann::json line{{"event", e.ID()}};
            if (e.ID() == 12601 && e.Data().size() == 3)
                line["error"] = static_cast<int32_t>(std::any_cast<home::EditError>(e.Data()[2]));
            if (e.ID() == 12001 && !e.Data().empty())
                if (const auto* id = std::any_cast<uint64_t>(&e.Data()[0])) line["object"] = *id;
            std::cout << line.dump() << "\n";
        }));
    edit->onSubmit = [](const home::ModifyData& m) {
        std::cout << nlohmann::json{{"submit", m.ToString()}, {"wareHouse", m.wareHouseOperator}}.dump() << "\n";
    };
    edit->onSwitch = [](bool saved) { std::cout << nlohmann::json{{"switch", saved}}.dump() << "\n"; };
    engine::TouchScript touches;
    constexpr float kDt = 1.0f / 30.0f;
    auto touchFrame = [&] {
        engine::FrameDriver::SetTouches(touches.Frame(kDt));
        frame();
    };
    home::SceneWorld& world = *scene.DynamicWorld();
    auto screenOf = [&](home::int2 c) {
        const engine::Vector3 p = world.Renderer()->LogicPosToScreenPos({c.x + 0.02f, c.y + 0.02f});
        const engine::Vector3 s = scene.camera()->WorldToScreenPoint(p);
        return engine::Vector2{s.x, s.y};
    };
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) touchFrame();
    };
    // The entry's camera moves and zooms end before the first touch.
    hold(90);
    storyworld::HomeFeaturesSteps features(o.assets, [](const nlohmann::json& l) { std::cout << l.dump() << "\n"; });
    auto cellOf = [](const std::optional<home_scripts::Cell>& c) { return home::int2{c->x, c->y}; };
    for (const home_scripts::TouchStep& st : steps) {
        const std::string& op = st.op;
        nlohmann::json line{{"step", op}};
        if (storyworld::HomeFeaturesSteps::Handles(op)) {
            features.Run(st.raw, *edit, hold, line);
        } else if (op == "editMode") {
            edit->EditMode(st.on);
        } else if (op == "openZone") {
            const home::int2 c = cellOf(st.cell);
            line["opened"] = world.Operator()->DebugForceForbiddenZoneUnlock(c);
            world.Operator()->ApplyAutoSavePersistentChangeBlockInFrameEnd();
            hold(2);
        } else if (op == "tap") {
            touches.Down(0, screenOf(cellOf(st.cell)));
            touchFrame();
            touches.Up(0);
            touchFrame();
            hold(12);
        } else if (op == "longPress") {
            touches.Down(0, screenOf(cellOf(st.cell)));
            hold(1 + static_cast<int>(st.seconds / kDt));
            touches.Up(0);
            hold(2);
        } else if (op == "drag") {
            const engine::Vector2 a = screenOf(cellOf(st.from)), b = screenOf(cellOf(st.to));
            const int n = st.steps;
            touches.Down(0, a);
            touchFrame();
            for (int i = 1; i <= n; ++i)
                touches.MoveTo(0, {a.x + (b.x - a.x) * static_cast<float>(i) / static_cast<float>(n),
                                   a.y + (b.y - a.y) * static_cast<float>(i) / static_cast<float>(n)});
            for (int i = 1; i <= n; ++i) touchFrame();
            touches.Up(0);
            touchFrame();
        } else if (op == "stroke") {
            bool first = true;
            for (const home_scripts::Cell& c : st.cells) {
                const engine::Vector2 p = screenOf({c.x, c.y});
                if (first)
                    touches.Down(0, p);
                else
                    touches.MoveTo(0, p);
                first = false;
                touchFrame();
            }
            if (!first) {
                touches.Up(0);
                touchFrame();
            }
        } else if (op == "rotate") {
            edit->RotateBuilding();
        } else if (op == "confirm") {
            line["error"] = static_cast<int32_t>(edit->ConfirmSelectedObjects());
        } else if (op == "end") {
            edit->ConfirmSelectedObjectEnd();
        } else if (op == "cancel") {
            edit->CancelSelectedObjects();
        } else if (op == "store") {
            edit->StorageSelectedObjects();
        } else if (op == "create") {
            const uint64_t object = home::Utility::PackConfigObjectIdToObjectId(st.object);
            edit->CreateEditObjFromWarehouse(object, st.func, st.count, nullptr, st.bought, st.price, st.currency, false);
        } else if (op == "terrain") {
            home::ObjectUnpackData d;
            d.typeId = 2;
            d.objectTypeId = st.kind;
            d.objectAssetId = st.asset;
            line["started"] = terrain.BeginEdit(home::Utility::PackObjectId(d));
        } else if (op == "endTerrain") {
            terrain.EndEdit(st.confirm);
        } else if (op == "frames") {
            hold(std::clamp(st.frames, 1, 1000));
        }
        line["selected"] = edit->Selected();
        if (edit->Selected() && edit->GetEditObject() != nullptr) line["box"] = BoxJson(edit->GetEditObject()->PadRecord().aabb);
        if (terrain.isEditing) line["terrain"] = static_cast<int32_t>(terrain.targetTerrainTypeID);
        storyworld::HomeFeaturesSteps::Summary(*edit, line);
        std::cout << line.dump() << "\n";
    }
    hold(10);
    // What the world holds after the saves: the buildings of the first block
    // and the roads under the stroked cells.
    std::unordered_map<uint64_t, int64_t> versions;
    nlohmann::json buildings = nlohmann::json::array(), roads = nlohmann::json::array();
    for (const home::InstanceObjData& b :
         world.WorldData()->FindViewInstanceObjects({0, 0, 16, 16}, home::ObjectBlockType::Build, versions))
        buildings.push_back({{"object", home::Utility::UnpackObjectIdToConfigObjectId(b.data.objectId)},
                             {"box", BoxJson(b.data.aabb)}});
    for (const home_scripts::TouchStep& st : steps)
        if (st.op == "stroke")
            for (const home_scripts::Cell& c : st.cells)
                roads.push_back({{"cell", {c.x, c.y}}, {"road", world.TerrainDataProxy()->GetRoadID({c.x, c.y}, 0)}});
    std::cout << nlohmann::json{{"step", "saved"}, {"buildings", buildings}, {"roads", roads}}.dump() << "\n";
    if (!o.data.empty() && !KeepSavedBlocks(o.data, world)) return 1;
    for (uint32_t id : observers) bus->UnRegisterObserver(id);
    engine::Object::DestroyImmediate(edit);
    return 0;
}

int RunEnter(const Order& o) {
    // The touch script is read and checked whole before the home starts.
    std::vector<home_scripts::TouchStep> touchSteps;
    if (!o.touches.empty()) {
        std::string text, error;
        if (const auto read = engine::FileReader::ReadAll(o.touches, text); !read) {
            std::cerr << "tessily_home: cannot read the touch script " << o.touches << ": " << read.reason << "\n";
            return 1;
        }
        auto steps = home_scripts::ReadTouchScript(text, error);
        if (!steps) {
            std::cerr << "tessily_home: " << o.touches << ": " << error << "\n";
            return 2;
        }
        touchSteps = std::move(*steps);
    }
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    if (const int status = PrepareContent(o, data, setting)) return status;
    // The edit modes read the farm tables (what may move, stand where, turn how).
    const ContentTables contentTables(o);
    home::FMBuildManager warehouseBuilds;
    home::FmBuildRestrictionAttributesManager warehouseRules;
    // The slot goes back to the least form before the tables it reads go.
    struct WarehouseSlotReset {
        ~WarehouseSlotReset() {
            home::SetIsoEditMode2Factory(nullptr);
            home::SetEditObjectFactory(nullptr);
        }
    } warehouseSlotReset;
    if (!o.touches.empty()) {
        // Edit mode 2 keeps the warehouse by the same tables.
        storyworld::InstallIsoEditMode2Slot([&](storyworld::IsoEditMode2& m) {
            m.FmBuildManager(&warehouseBuilds);
            m.FmBuildRestrictionAttributesManager(&warehouseRules);
        });
        // The selected object is edited through the real model, sized by its template.
        storyworld::InstallEditObjectSlot();
    }
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    int status = 0;
    {
        auto* camObject = engine::GameObject::Create("HomeCamera");
        EnterSwitcher switcher;
        switcher.camera = camObject->AddComponent<engine::Camera>();
        switcher.base = camObject->AddComponent<storyworld::BaseCameraController>();
        home::SetCurrentIsoWorldSwitcher(&switcher);
        OfflineScriptSide script;
        EnterScene scene(o.assets, &script);
        Lua::Env env;
        home::InstallSceneWorldManagerBindings(env);
        // The edit modes of the entered home, looked up at each call.
        home::InstallIsoEditBindings(env, [&scene]() -> home::IsoEditController* {
            engine::ObjectRef<home::SceneWorldController> c(scene.controller);
            return c ? scene.controller->gameObject()->GetComponent<home::IsoEditController>() : nullptr;
        });
        Lua::Class<EnterScene>(env, "HomeScene").Static("Load", [&scene](std::string path) { return scene.Load(path); });
        const std::string entry = o.assets + "/scripts/home_entry.lua";
        std::string text;
        auto fail = [&](const std::string& why) {
            std::cerr << "tessily_home: " << why << "\n";
            status = 1;
        };
        // The scripts' data manager: the block versions and saved bytes the
        // blocks are loaded from and the reports read.
        const std::string dataScript = o.assets + "/scripts/new_home_data_manager.lua";
        std::string dataText;
        {
            home::NewHomeSystemDataManager::InstallBindings(env);
            try {
                if (!engine::FileReader::ReadAll(dataScript, dataText)) throw std::runtime_error("cannot read it");
                env.DoString(dataText, "new_home_data_manager.lua");
                if (!home::NewHomeSystemDataManager::Instance().Init(env)) throw std::runtime_error("no data manager");
                // What an earlier touch run saved is the server's copy now.
                if (!o.data.empty()) {
                    const Lua::LuaTable m = env.Global().Get<Lua::LuaTable>(std::string("NewHomeSystemDataManager"));
                    const auto versions = m.Get<Lua::LuaTable>(std::string("worldBlockVersionDataManager"));
                    const auto bytes = m.Get<Lua::LuaTable>(std::string("sceneBlockDataManager"));
                    for (const SavedBlock& b : ReadSavedBlocks(o.data)) {
                        versions.CallMethod("SetVersion", int64_t{b.tp}, static_cast<int64_t>(b.id), int64_t{b.version});
                        bytes.CallMethod("SetBlockBytes", int64_t{b.tp}, static_cast<int64_t>(b.id),
                                         Lua::Bytes(b.bytes.begin(), b.bytes.end()));
                    }
                }
            } catch (const std::exception& e) {
                fail(dataScript + ": " + e.what());
            }
        }
        if (status == 0 && !engine::FileReader::ReadAll(entry, text)) {
            fail("cannot read " + entry);
        } else if (status == 0) {
            std::cout << nlohmann::json{{"step", "entry"}, {"script", "scripts/home_entry.lua"}}.dump() << "\n";
            const int32_t room = o.room.value_or(-1);
            try {
                env.DoString(text, "home_entry.lua");
                env.DoString("HomeEntry.userId = " + std::to_string(kLocalUserId));
                env.DoString("VirtualWorld:EnterIsometricScene(" + std::to_string(o.friendId) + ", " + std::to_string(room) +
                             ", nil)");
            } catch (const std::exception& e) {
                fail(entry + ": " + e.what());
            }
            if (status == 0 && scene.controller == nullptr) fail("the entry script made no home scene");
            // A room the room world's file does not hold would start the
            // home in no room at all.
            if (status == 0 && o.room) {
                home::RoomCameraRestrictionManager rooms;
                if (scene.room == nullptr)
                    fail("no room " + std::to_string(*o.room) + ": the home scene has no room world");
                else if (!rooms.Init(scene.room->worldId) || rooms.Get(*o.room) == nullptr)
                    fail("no room " + std::to_string(*o.room) + " in the room file of world " +
                         std::to_string(scene.room->worldId));
                rooms.Dispose();
            }
        }
        if (status == 0) {
            auto& manager = *Global::Singleton::GetInstance<home::SceneWorldManager>();
            std::cout << nlohmann::json{{"step", "SetupWorld"},
                                        {"friend", o.friendId},
                                        {"room", o.room.value_or(-1)},
                                        {"beginPoint", manager.MainWorldBeginPoint
                                                           ? nlohmann::json{manager.MainWorldBeginPoint->x,
                                                                            manager.MainWorldBeginPoint->y}
                                                           : nlohmann::json()}}
                             .dump()
                      << "\n";
            for (home::IsometricSceneBase* s : {static_cast<home::IsometricSceneBase*>(scene.main),
                                                static_cast<home::IsometricSceneBase*>(scene.room)})
                if (s != nullptr)
                    std::cout << nlohmann::json{{"step", "init"}, {"scene", s->gameObject()->name()}, {"world", s->worldId},
                                                {"reached", StepName(s->ReachedStep())}, {"friendAccess", s->FriendAccess()}}
                                     .dump()
                              << "\n";
            home::SceneWorldController& c = *scene.controller;
            std::cout << nlohmann::json{{"step", "switch"}, {"room", c.CurRoomId()}, {"mainWorld", c.CurMainWorld()},
                                        {"needCheckCamera", switcher.needCheckCamera}}
                             .dump()
                      << "\n";
            home::IsometricSceneBase* current = manager.GetCurrentWorld();
            int32_t frame = 0;
            auto shown = [&] { return current != nullptr && (current->WorldReady() || current->StartFailed()); };
            for (; frame < kReadyFrameLimit * 4 && !shown(); ++frame) {
                engine::FrameDriver::RunFrame(1.0f / 30.0f);
                tasks->Update();
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
                ::usleep(1000);
            }
            if (current == nullptr || !current->WorldReady()) {
                fail("the home's first blocks were not shown");
            } else {
                const home::WorldData& w = *current->DynamicWorld()->WorldData();
                std::cout << nlohmann::json{{"step", "WorldReady"},
                                            {"scene", current->gameObject()->name()},
                                            {"world", current->worldId},
                                            {"room", c.CurRoomId()},
                                            {"load", Box(w.LoadAABB())},
                                            {"blocks", w.StreamingDataOperator().ActivatedCount()}}
                                 .dump()
                          << "\n";
                std::cout << "\"WorldReady\"\n";
                if (!o.touches.empty()) {
                    const int played = PlayTouches(o, touchSteps, *current, c, [&] {
                        engine::FrameDriver::RunFrame(1.0f / 30.0f);
                        tasks->Update();
                        Framework::Tasks::MainThreadContext::Instance().RunPosted();
                        ::usleep(1000);
                    });
                    if (played != 0) status = played;
                }
                if (o.report && status == 0) {
                    auto pump = [&](auto& task) {
                        for (int i = 0; i < kReadyFrameLimit * 4 && !task.IsCompleted(); ++i) {
                            engine::FrameDriver::RunFrame(1.0f / 30.0f);
                            tasks->Update();
                            Framework::Tasks::MainThreadContext::Instance().RunPosted();
                            ::usleep(1000);
                        }
                        return task.IsCompleted();
                    };
                    try {
                        auto objects = manager.StatisticalObjectData(0, o.friendId);
                        if (!pump(objects)) throw std::runtime_error("the object report did not end");
                        std::cout << ReportJson(objects.Result(), &manager.GetSceneBuildingSummaryData()).dump() << "\n";
                        auto zones = manager.StatisticalForbiddenZone(0, o.friendId);
                        if (!pump(zones)) throw std::runtime_error("the locked-zone report did not end");
                        std::cout << ReportJson(zones.Result(), nullptr).dump() << "\n";
                    } catch (const std::exception& e) {
                        fail(std::string("report: ") + e.what());
                    }
                }
            }
        }
        home::SetCurrentIsoWorldSwitcher(nullptr);
        scene.Destroy();
        engine::Object::DestroyImmediate(camObject);
    }
    // The block cache opens and closes its file in the background: let it end.
    auto dataAccess = Global::Singleton::GetInstance<storage::DataAccessManager>();
    for (int i = 0; i < 5 || (dataAccess->Busy() && i < kCacheCloseFrameLimit); ++i) {
        tasks->Update();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        if (i >= 5) ::usleep(2000);
    }
    home::TerrainConfigAsset::Destroy();
    engine::AssetPackage::Shutdown();
    return status;
}
}  // namespace

static int Main(int argc, char** argv);

// A fault nothing below caught still ends the run with its reason and status 1.
int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "tessily_home: " << e.what() << "\n";
        return 1;
    }
}

static int Main(int argc, char** argv) {
    std::string error;
    const auto order = Parse(argc, argv, error);
    if (!order) {
        std::cerr << "tessily_home: " << error << "\n" << kUsage;
        return 2;
    }
    // Block records decode their terrain and wall payloads into the home's own objects.
    home::InstallHomeExtendDataCreator();
    // Content kinds before any home bundle is read: its templates name them.
    home::RegisterTerrainComponentKinds();
    if (order->enter) return RunEnter(*order);
    if (!order->tour.empty()) return RunTour(*order);
    return order->ops.empty() ? Run(*order) : RunOps(*order);
}
