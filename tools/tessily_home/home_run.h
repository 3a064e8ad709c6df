#pragma once
// What the modes of tessily_home share: the order, the content package and
// data folder every mode starts from, and the waits of a server-backed world.
// Each mode is a file of its own (home_*_run.cpp); all start the home
// through storyworld::HomeWorldEntry.

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_folder_lock.h"
#include "home/format/world_setting_file.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/world_data.h"
#include "storyworld/home_shell/home_world_entry.h"

namespace engine {
class GameObject;
}
namespace home {
class IsoWorld;
class SceneWorld;
}

namespace home_run {

namespace fs = std::filesystem;

inline constexpr const char* kUsage =
    "usage: tessily_home [--assets DIR] [--data DIR] [--world N] [--pan X0,Y0:X1,Y1] [--frames N]\n"
    "                    [--camera SIZE] [--load-half N] [--unload-half N] [--game-server URL [--ca FILE]\n"
    "                    [--server-version N] [--room N [--owned CONFIG:X0,Y0,X1,Y1]...]] [--ops FILE]\n"
    "                    [--tour FILE] [--wiring]\n"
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
constexpr auto kBackgroundWait = std::chrono::seconds(10);
// The block cache's file closes in the background after the run: frames it may take.
constexpr int kCacheCloseFrameLimit = 5000;
// No login in the offline modes: the home is the local player's own, under
// this id, so that its block cache has an owner.
constexpr int64_t kLocalUserId = 1;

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
    bool wiring = false;
    std::string touches;
    int64_t friendId = 0;
};

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error);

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
// the data manager's script loaded into the home's scripts.
struct ScriptSide {
    int64_t userId = 0;
    bool Open(const Order& o, home::HomeEntry& home);
    // With a game server in the order, the side opened into `side`; false
    // (the content package shut) when it could not be.
    static bool OpenForServer(const Order& o, home::HomeEntry& home, std::optional<ScriptSide>& side);
};

nlohmann::json Ids(const home::StreamingDataOperator<uint64_t, home::BlockData>& s, bool activated);
size_t ObjectsIn(home::WorldData& w, home::int4 view);
nlohmann::json Box(home::int4 b);
// What each wall under the cells shows, each wall once: its style (-1: the
// template's own look), its paper's material (null: none) and whether it
// holds the style's material request.
nlohmann::json ShownWallpapers(home::SceneWorld& world, const std::vector<home::int2>& cells);
// How each placed building with facing meshes shows, by instance id: its
// box, facing, the mesh shown, the click list picked with ("front", "back",
// or "none" while it keeps its own outline), its outlines and _flipX.
std::map<uint64_t, nlohmann::json> ShownFlips(home::SceneWorld& world);
// The unlock bubbles the last frame drew over placed buildings, in box
// order: the building's box, its state, the bubble's mesh and material.
nlohmann::json DrawnBubbles(home::SceneWorld& world);

// What a server-backed world still waits for, as text: the active blocks'
// sub-blocks not read from the cache or not answered by the game server,
// with uploads the saves that are not acknowledged, and the cache writes
// still running; empty when nothing.
std::string RemoteMissing(const home::DynamicWorldData& world, bool uploads = false);
// Every active block's server data is in: each handle holds its three
// sub-blocks and no cache write is still running.
inline bool RemoteSettled(const home::DynamicWorldData& world) { return RemoteMissing(world).empty(); }
// Between two frames of a world waiting on the game server or the block
// cache: sleeps until an answer is there for the next frame to take, at most
// one slice.
void AwaitAnswer();
// One frame of the home on the virtual clock. The background work posted
// before it (the block cache's reads and writes) has run first, so what the
// frame takes in, and the requests that follow from it, do not depend on the
// machine's speed. Work that stays busy holds the frame at most kBackgroundWait.
void RunHomeFrame(float delta);

// The entered home reads the farm and sound tables of the content's "Tables"
// and the mixer of its "Resources"; the packaged loader comes back after.
struct ContentTables {
    explicit ContentTables(const Order& o);
    ~ContentTables();
    ContentTables(const ContentTables&) = delete;
    ContentTables& operator=(const ContentTables&) = delete;
};

// The data folder, the packaged content and the world's setting; 0, or the
// exit status.
int PrepareContent(const Order& o, home::HomeEntry& home, ScratchFolder& data,
                   std::optional<home::WorldSettingData>& setting);

// A node "IsoWorld" with an iso world in the tiles of world `worldId`'s scene
// in the content's scene description (the iso world's defaults when the
// content has none); nullptr and no node, with the reason on stderr, when the
// description is unusable.
home::IsoWorld* CreateSceneIsoWorld(const Order& o, int32_t worldId, engine::GameObject*& node);

// The modes.
int RunPan(const Order& o, storyworld::HomeWorldEntry& entry);
int RunOps(const Order& o, storyworld::HomeWorldEntry& entry);
int RunTour(const Order& o, storyworld::HomeWorldEntry& entry);
int RunEnter(const Order& o, storyworld::HomeWorldEntry& entry);

}  // namespace home_run
