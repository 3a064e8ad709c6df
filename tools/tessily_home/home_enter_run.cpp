// The entered home: the entry script starts the home as the game does.
#include "tools/tessily_home/home_run.h"
#include "tools/tessily_home/home_touches_run.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/storage/data_access_manager.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "home/entry/home_frame.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/remote/i_owned_build_data_manager.h"
#include "home/scene_world/home_statistics.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "tools/tessily_home/home_scripts.h"
#include "tools/shared/line_writer.h"

namespace home_run {

namespace {


// Nothing asked of the script side beyond the entry: no login, so no block
// is held on the server and every sub-block comes from the area files.
struct OfflineScriptSide final : home::INewHomeSystemDataManager {
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return "1.0.0"; }
    // Stays 0 even when the order names a friend; that id reaches the home through the
    // EnterIsometricScene call in RunEnter.
    int64_t GetCurFriendUserId() override { return 0; }
    // Changed blocks handed over here are dropped, so this object keeps no state between calls.
    void AddModifySceneDataToMsgQueue(const std::vector<home::HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

// nlohmann turns a brace list into an object only when each element is a pair starting with a
// string. The outer list therefore becomes an object, while the four box numbers become an array
// in the order min x, min y, max x, max y, such as [0, 0, 3, 2].
nlohmann::json DetailJson(const home::BuildObjectDetailStruct& d) {
    return {{"objectConfigId", d.objectConfigId}, {"roomId", d.roomId}, {"box", {d.minX, d.minY, d.maxX, d.maxY}},
            {"warehouse", d.warehouse}, {"functionId", d.functionId}, {"flipType", d.flipType}};
}

// The object report with its building records, or the locked-zone report.
nlohmann::json ReportJson(const home::StatisticalData& d, const home::BuildingSummaryDataList* list) {
    nlohmann::json out;
    // The list pointer picks the form of the report: the object report passes its building
    // records, the locked-zone report passes null. Only the matching part of d is read.
    if (list != nullptr) {
        // Made as arrays from the start so that a home without objects prints []. A default json
        // value is null and would stay null if nothing were pushed.
        nlohmann::json objects = nlohmann::json::array(), funcs = nlohmann::json::array(), records = nlohmann::json::array();
        for (const auto& [config, o] : d.objResults) objects.push_back({{"objectId", config}, {"count", o.count()}});
        for (const auto& [config, f] : d.funResults) funcs.push_back({{"objectId", config}, {"funcInsIds", f.funcInsIds()}});
        for (const home::BuildObjectDetailStruct& b : list->buildings) records.push_back(DetailJson(b));
        out = {{"step", "report"}, {"report", "objects"}, {"objResults", objects}, {"funResults", funcs}, {"buildings", records}};
    } else {
        nlohmann::json zones = nlohmann::json::array();
        // The box comes from the map's key, the position and state from the entry stored under it.
        for (const auto& [rect, ins] : d.forbiddenZoneResults.zones)
            zones.push_back({{"x", ins.zone.x}, {"y", ins.zone.y}, {"state", ins.zone.state}, {"box", rect}});
        out = {{"step", "report"}, {"report", "forbiddenZones"}, {"errorCount", d.forbiddenZoneResults.errorCount()},
               {"zones", zones}};
    }
    return out;
}

const char* StepName(home::IsometricSceneBase::InitStep s) {
    using S = home::IsometricSceneBase::InitStep;
    // There is no default case, so a compiler can warn when a new step is added without a name
    // here.
    switch (s) {
        case S::None: return "None";
        case S::WorldSetting: return "WorldSetting";
        case S::World: return "World";
        case S::Camera: return "Camera";
        case S::SubSystem: return "SubSystem";
        case S::Done: return "Done";
    }
    // Reached only by a value outside the cases above; the caller still gets a printable string,
    // never null.
    return "?";
}

}  // namespace

// The home as the game starts it: the entry script loads the scene
// description and starts the home; one line per start-up step and room
// switch, then "WorldReady" once the current scene's first blocks are shown.
int RunEnter(const Order& o, storyworld::HomeWorldEntry& homeEntry) {
    // The touch script is read and checked whole before the home starts.
    std::vector<home_scripts::TouchStep> touchSteps;
    // Without a touch script touchSteps stays empty, and the same test further down skips the
    // playing.
    if (!o.touches.empty()) {
        std::string text, error;
        if (const auto read = engine::FileReader::ReadAll(o.touches, text); !read) {
            std::cerr << "tessily_home: cannot read the touch script " << o.touches << ": " << read.reason << "\n";
            return 1;
        }
        auto steps = home_scripts::ReadTouchScript(text, error);
        // A script that cannot be parsed ends with 2, one that cannot be read with 1, so the
        // caller can tell them apart by exit code.
        if (!steps) {
            std::cerr << "tessily_home: " << o.touches << ": " << error << "\n";
            return 2;
        }
        touchSteps = std::move(*steps);
    }
    ScratchFolder data;
    std::optional<home::WorldSettingData> setting;
    // A non-zero status can leave at once, as no script is loaded and no scene started yet. From
    // the next steps on, failures are kept in status instead, so that the teardown at the end
    // still runs.
    if (const int status = PrepareContent(o, homeEntry.Home(), data, setting)) return status;
    // The edit modes read the farm tables (what may move, stand where, turn how).
    const ContentTables contentTables(o);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    int status = 0;
    {
        // The scene loader is given this object's address, so it has to live until scene.Destroy()
        // at the end of this block.
        OfflineScriptSide script;
        home::HomeSceneLoader& scene = homeEntry.Home().Scenes();
        Lua::Env& env = homeEntry.Home().Env();
        const std::string entry = o.assets + "/scripts/home_entry.lua";
        std::string text;
        // Prints the reason and sets status, but does not leave the function. Each later stage
        // tests status == 0 first, so after a failure control falls through to the teardown.
        auto fail = [&](const std::string& why) {
            std::cerr << "tessily_home: " << why << "\n";
            status = 1;
        };
        // The scripts' data manager: the block versions and saved bytes the
        // blocks are loaded from and the reports read.
        {
            try {
                // LoadScripts reports trouble as returned text, empty for success. Throwing it
                // sends it through the same catch as the errors raised by the calls below.
                if (std::string error = homeEntry.Home().LoadScripts(o.assets); !error.empty())
                    throw std::runtime_error(error);
                // Offline: the scenes load their blocks from the area files.
                scene.SetSource(o.assets, &script);
                // What an earlier touch run saved is the server's copy now.
                if (!o.data.empty()) {
                    // Has to come after LoadScripts, since the table is looked up among the script
                    // globals, and before the entry script runs, so the home starts with the saved
                    // blocks in place.
                    home::KeptHomeBlocks::Restore(
                        ReadSavedBlocks(o.data), env.Global().Get<Lua::LuaTable>(std::string("NewHomeSystemDataManager")));
                }
            } catch (const std::exception& e) {
                fail(e.what());
            }
        }
        // The file is read only if the scripts loaded; on success this test has also filled text
        // for the branch below. After an earlier failure neither branch runs.
        if (status == 0 && !engine::FileReader::ReadAll(entry, text)) {
            fail("cannot read " + entry);
        } else if (status == 0) {
            tools::LineWriter::Write(nlohmann::json{{"step", "entry"}, {"script", "scripts/home_entry.lua"}}.dump());
            // -1 stands for no room asked for, both in the script call and in the SetupWorld line.
            const int32_t room = o.room.value_or(-1);
            try {
                env.DoString(text, "home_entry.lua");
                // Assigning a field raises a Lua error if HomeEntry is not a table yet, so the
                // entry script runs first. The user id is set before the scene is entered.
                env.DoString("HomeEntry.userId = " + std::to_string(kLocalUserId));
                // Friend 7 with no room gives VirtualWorld:EnterIsometricScene(7, -1, nil).
                env.DoString("VirtualWorld:EnterIsometricScene(" + std::to_string(o.friendId) + ", " + std::to_string(room) +
                             ", nil)");
            } catch (const std::exception& e) {
                fail(entry + ": " + e.what());
            }
            // The controller is dereferenced further down, so a script that ran without error but
            // made no scene has to stop here.
            if (status == 0 && scene.controller == nullptr) fail("the entry script made no home scene");
            if (status == 0)
                tools::LineWriter::Write(nlohmann::json{{"step", "scene"}, {"root", scene.root->name()}, {"scenes", scene.names}}.dump());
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
            // The chunk returns a list of values and the first is taken; nil is printed as JSON
            // null, as is an unset begin point.
            const Lua::LuaValue guideFix = env.DoString("return HomeEntry.guideFix").at(0);
            tools::LineWriter::Write(nlohmann::json{{"step", "SetupWorld"},
                                                    {"friend", o.friendId},
                                                    {"room", o.room.value_or(-1)},
                                                    {"guideFix", guideFix.IsNil() ? nlohmann::json() : nlohmann::json(guideFix.AsString())},
                                                    {"beginPoint", manager.MainWorldBeginPoint
                                                                       ? nlohmann::json{manager.MainWorldBeginPoint->x,
                                                                                        manager.MainWorldBeginPoint->y}
                                                                       : nlohmann::json()}}
                                         .dump());
            // The casts give both pointers one type, which the brace list needs. Either may be
            // null and is then skipped; the main scene is reported before the room scene.
            for (home::IsometricSceneBase* s : {static_cast<home::IsometricSceneBase*>(scene.main),
                                                static_cast<home::IsometricSceneBase*>(scene.room)})
                if (s != nullptr)
                    tools::LineWriter::Write(nlohmann::json{{"step", "init"}, {"scene", s->gameObject()->name()}, {"world", s->worldId},
                                                            {"reached", StepName(s->ReachedStep())}, {"friendAccess", s->FriendAccess()}}
                                                 .dump());
            home::SceneWorldController& c = *scene.controller;
            tools::LineWriter::Write(nlohmann::json{{"step", "switch"}, {"room", c.CurRoomId()}, {"mainWorld", c.CurMainWorld()},
                                                    {"needCheckCamera", homeEntry.Switcher().NeedsCameraCheck()}}
                                         .dump());
            // Taken once, after the entry has run; the wait, the WorldReady line and the touches
            // all use this same scene.
            home::IsometricSceneBase* current = manager.GetCurrentWorld();
            int32_t frame = 0;
            // A failed start also ends the wait, so it is reported without running out the bounds.
            // With no current scene this stays false and the wait runs to its end.
            auto shown = [&] { return current != nullptr && (current->WorldReady() || current->StartFailed()); };
            // The block cache answers from the pool: on a loaded machine the
            // frames go on past their count until the wait's real-time bound.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(kServerWaitSeconds));
            // The wait gives up only when both bounds are passed, the frame count and the real
            // time. Each frame is told 1/30 s but sleeps just 1 ms, so the count alone could run
            // out long before the background work is done.
            for (; (frame < kReadyFrameLimit * 4 || std::chrono::steady_clock::now() < until) && !shown(); ++frame) {
                RunHomeFrame(1.0f / 30.0f);
                ::usleep(1000);
            }
            // Readiness is tested again because the loop also ends on a failed start or on its
            // bounds; both arrive here as a failure.
            if (current == nullptr || !current->WorldReady()) {
                fail("the home's first blocks were not shown");
            } else {
                const home::WorldData& w = *current->DynamicWorld()->WorldData();
                tools::LineWriter::Write(nlohmann::json{{"step", "WorldReady"},
                                                        {"scene", current->gameObject()->name()},
                                                        {"world", current->worldId},
                                                        {"room", c.CurRoomId()},
                                                        {"load", Box(w.LoadAABB())},
                                                        {"blocks", w.StreamingDataOperator().ActivatedCount()}}
                                             .dump());
                // The inner quotes make this line a JSON string by itself, so the output stays one
                // JSON value per line.
                tools::LineWriter::Write("\"WorldReady\"");
                if (!o.touches.empty()) {
                    // The last argument lets the player advance the home by one frame whenever it
                    // needs to, at the same pace as the wait above.
                    const int played = PlayTouches(o, homeEntry, touchSteps, *current, c, [&] {
                        RunHomeFrame(1.0f / 30.0f);
                        ::usleep(1000);
                    });
                    // The player's own code becomes the exit code and also holds back the report.
                    if (played != 0) status = played;
                }
                // Comes after the touches, so the report covers the home as they left it.
                if (o.report && status == 0) {
                    // Runs home frames until the task ends, and none if it has already ended.
                    // Unlike the first wait it is bounded by frames alone; false means the count
                    // ran out. The auto parameter lets it serve both report task types.
                    auto pump = [&](auto& task) {
                        for (int i = 0; i < kReadyFrameLimit * 4 && !task.IsCompleted(); ++i) {
                            RunHomeFrame(1.0f / 30.0f);
                            ::usleep(1000);
                        }
                        return task.IsCompleted();
                    };
                    try {
                        auto objects = manager.StatisticalObjectData(kLocalUserId, o.friendId);
                        if (!pump(objects)) throw std::runtime_error("the object report did not end");
                        // The building records are read only once the object task has completed,
                        // and written before the second report is started.
                        tools::LineWriter::Write(ReportJson(objects.Result(), &manager.GetSceneBuildingSummaryData()).dump());
                        auto zones = manager.StatisticalForbiddenZone(kLocalUserId, o.friendId);
                        if (!pump(zones)) throw std::runtime_error("the locked-zone report did not end");
                        tools::LineWriter::Write(ReportJson(zones.Result(), nullptr).dump());
                    } catch (const std::exception& e) {
                        fail(std::string("report: ") + e.what());
                    }
                }
            }
        }
        // Runs after failures as well, and while the script object above is still alive.
        scene.Destroy();
    }
    // The block cache opens and closes its file in the background: let it end.
    auto dataAccess = Global::Singleton::GetInstance<storage::DataAccessManager>();
    // At least five passes run, even with the cache idle from the start. After those it goes on
    // only while the cache is busy and the limit is not reached; a cache that goes idle during
    // pass 8 ends the loop after that pass.
    for (int i = 0; i < 5 || (dataAccess->Busy() && i < kCacheCloseFrameLimit); ++i) {
        tasks->Update();
        // With the scene gone no home frame runs any more, so queued main-thread work is carried
        // out here by hand. Coming after Update, it can also pick up what Update has just posted.
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        // The first five passes do not sleep, so an idle cache adds no delay to the exit.
        if (i >= 5) ::usleep(2000);
    }
    // The shared assets are let go last, after the scene is destroyed and the closing passes have
    // run.
    home::TerrainConfigAsset::Destroy();
    engine::AssetPackage::Shutdown();
    return status;
}

}  // namespace home_run
