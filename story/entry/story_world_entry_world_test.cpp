// The story world switched through the entry alone: the worlds table names
// each world's tables, the world switched to gets its task tables, and the
// characters' placement asks the content modules and the tutorial.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <filesystem>
#include <any>
#include <functional>
#include <string_view>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "engine/layer_mask.h"
#include "engine/physics.h"
#include "runtime/input/gesture_picking.h"
#include "runtime/input/skivan.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "storyworld/scene/scene_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/platform/sys_config.h"
#include "services/gm/gm_behaviour.h"
#include "content/modules/testing/dlc_fixture.h"
#include "content/modules/ab_dlc_lua.h"
#include "content/modules/dlc_status_button.h"
#include "engine/frame_driver.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/resources.h"
#include "startup/config/app_config.h"
#include "startup/testing/startup_fixture.h"
#include "engine/testing/scratch_dir.h"

#include "engine/log_console.h"
#include "data/storage/player_archive_table.h"
#include "data/storage/testing/archive_fixture.h"
#include "engine/application.h"
#include "engine/player_prefs.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "runtime/core/task.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "services/files/user_data_path_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/dialogs/dialog_module.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/fade_effect_clip.h"
#include "story/timeline/language_clip.h"
#include "story/timeline/timeline_language.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/lua_manager.h"
#include "ui/framework/ui_manager.h"
#include "engine/timeline.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/world/virtual_world.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/boot/function_unlock_bindings.h"
#include "storyworld/camera/base_camera_controller.h"
#include "tables/function_unlock.h"
#include "tables/table_samples.h"
#include "tables/fid_math.h"
#include "tables/section_packs.h"
#include "tables/story_table_samples.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"
#include "engine/particle_system.h"
#include "story/tasks/preview_furniture_controller.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/home_shell/activity_furniture_controller.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/testing/counting_playable.h"
#include "storyworld/testing/world_host_fixture.h"
#include "storyworld/world/i_npc_world_manager.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/effects/story_twinkle_world.h"

namespace {
namespace story_world_entry_world_test {

using storyworld::IsometricWorldBehavior;
using storyworld::testing::PutTable;
using storyworld::testing::TapEars;

class EntryWorldTest : public storyworld::testing::WorldHostTest {
protected:
    void SetUp() override {
        WorldHostTest::SetUp();
        story::StoryWorldEntry::Install({});
        story::StoryWorldEntry::WorldParts parts;
        parts.tables = &folder.manager;
        parts.sections = &manager;
        story::StoryWorldEntry::AttachWorld(World(), std::move(parts));
    }
    void TearDown() override {
        WorldHostTest::TearDown();
        story::StoryWorldEntry::Uninstall();
        Global::Singleton::ResetForTests();
    }
    // The content modules of world 2's two areas; the second's bundle is built, not on the device.
    static void ModulesWithoutAreaTwo(dlc_testing::ContentFolder& content) {
        content.Bundle("w2a2", "area two");
        content.Pack("W2A2", {"w2a2"});
        content.Build();
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        std::string error;
        ASSERT_TRUE(modules->LoadDLCData(dlc_testing::ModuleTable({{"W2A1"}, {"W2A2"}}), &error)) << error;
        modules->InitFilePathDLCMap();
        ASSERT_TRUE(modules->InitAreaDownloaded());
        modules->Initialize();
    }
    void PutWorlds() {
        PutTable(folder, "WorldConfigTable", "Worlds.bin",
                 R"({"WorldID": 2, "AreaLocation": "Area/World2", "NavLinkPoint": "Link_W2", "NpcToNavType": "NpcNav_W2",
                     "NavTypeToRegion": "Region_W2"},
                    {"WorldID": 3, "AreaLocation": "Area/World3", "NavLinkPoint": "Link_W3"})");
    }
};

// Every switch reads its world's row: the area tables at its location and the
// navigation tables it names; a world the table does not list does not switch.
TEST_F(EntryWorldTest, TheWorldsTableNamesEachSwitchsLocationAndNavigation) {
    PutWorlds();
    engine::ScopedLogCapture log;
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    const storyworld::NavigationMapManager* nav = World().NavigationManager();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->IsValid());
    EXPECT_EQ(nav->WorldLinkPointLocation(), "Link_W2.bin");
    EXPECT_EQ(nav->RegionBaseId, 10200);
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    EXPECT_EQ(World().NavigationManager()->WorldLinkPointLocation(), "Link_W3.bin");
    EXPECT_EQ(World().NavigationManager()->RegionBaseId, 10300);
    EXPECT_FALSE(IsometricWorldBehavior::SwitchWorldAsync(4, false, 0)) << "world 4 has no row";
    EXPECT_EQ(World().WorldId, 3);
    EXPECT_FALSE(log.Contains("SetLocation failed"));
}

// The gifts reach the world switched to: its scene data (the style icons'
// control-post filter reads it), choices, slot mutexes, solo downloads and
// characters (the build cut-scene stops and shows them), and the host's
// camera; a world that goes takes them along.
TEST_F(EntryWorldTest, TheGiftsReachTheWorldSwitchedToAndLetItGo) {
    PutWorlds();
    using storyworld::GiftFurnitureManager;
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    const storyworld::GiftWorldContext& c = GiftFurnitureManager::currentWorld;
    ASSERT_NE(World().SceneData, nullptr);
    EXPECT_EQ(c.world, World().SceneData);
    EXPECT_EQ(c.selection, World().FurnitureSelectedDataMgr);
    EXPECT_EQ(c.slotMutex, World().FurnitureSlotMutexExtendMgr());
    EXPECT_EQ(c.solo, World().SoloFurnitureDLCExtendMgr());
    EXPECT_EQ(c.npcs, World().NpcControllerManager());
    EXPECT_EQ(c.camera, host->CameraController());
    EXPECT_TRUE(c.showAllNpc);
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    EXPECT_EQ(c.world, World().SceneData) << "the next world's";
    World().ReleaseCurScene();
    EXPECT_EQ(c.world, nullptr);
}

// The world switched to holds its own task tables (loaded once, from the
// world's tables) and its characters' placement waits on no content here.
TEST_F(EntryWorldTest, TheWorldSwitchedToHoldsItsTaskTables) {
    PutWorlds();
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
             R"({"TaskAreaId":0,"PostTaskAreaId":10201},{"TaskAreaId":10201,"PostTaskAreaId":0,"TaskHeadId":1})");
    PutTable(folder, "TaskIDMappingDataTable", "TaskData/TaskIDMapping_W2.bin", R"({"TaskID":1,"TaskFurnitureArea":20101})");
    const std::string fid = std::to_string(storyworld::testing::StyleFid(1, 0, 1));
    PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A01.bin",
             R"({"TaskId":1,"Records":[{"FnType":2,"Value":)" + fid + R"(,"FnIndex":0}]})", "TaskRecords");
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    storyworld::TaskTableManager* tasks = World().TaskTable;
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(tasks->TaskRecordManager(), nullptr);
    int32_t index = -1;
    EXPECT_TRUE(tasks->TaskRecordManager()->TryGetRecordIndex(1, index));
    EXPECT_EQ(World().services.currentTaskTable(), tasks);

    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    EXPECT_EQ(World().TaskTable, nullptr) << "world 3 has no task tables";
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(World().TaskTable, tasks) << "loaded once";

    // No module manager yet: every area's content counts as on the device.
    ASSERT_TRUE(storyworld::SoloFurnitureDLCExtend::DlcManager);
    EXPECT_FALSE(World().AreaNeedsWait(10201));
    ASSERT_TRUE(World().services.npcPlacement.inForcedBlackMaskGuide);
    EXPECT_FALSE(World().services.npcPlacement.inForcedBlackMaskGuide());
}

// World 2's second area with a second node its table lists nothing for: only
// the defaults give that node a style and a state.
class EntryWaitingAreaTest : public EntryWorldTest {
protected:
    void SetUp() override {
        areaTwoNodes = 2;
        EntryWorldTest::SetUp();
    }
};

// The content modules decide which areas wait: with world 2's second area
// not on the device its characters wait and its nodes take the default style;
// an area no module holds waits for nothing.
TEST_F(EntryWaitingAreaTest, AnAreaWhoseModuleIsMissingWaitsForItsContent) {
    PutWorlds();
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_modules_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        ASSERT_NO_FATAL_FAILURE(ModulesWithoutAreaTwo(content));
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        ASSERT_FALSE(modules->IsAreaDownloaded(2, 2));
        ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
        EXPECT_TRUE(World().AreaNeedsWait(10202));
        EXPECT_FALSE(World().AreaNeedsWait(10201));
        EXPECT_FALSE(World().AreaNeedsWait(10203)) << "no module has the area: nothing to wait for";
        EXPECT_EQ(World().Data()->GetFnProperty(2, 0, storyworld::FnPropertyType::Style), storyworld::testing::StyleFid(2, 0, 1));
        // The waiting area shows its defaults, even those its table does not
        // list: the area's state (a listed-only state would be none, 0), its
        // nodes' states and the second node's style.
        EXPECT_EQ(World().Data()->GetAreaState(2), storyworld::IsometricSceneUtility::CreateFid(2, 2, 3, 0, 1, 0));
        EXPECT_EQ(World().Data()->GetFnProperty(2, 0, storyworld::FnPropertyType::State), storyworld::testing::StateFid(2, 0, 0));
        EXPECT_EQ(World().Data()->GetFnProperty(2, 1, storyworld::FnPropertyType::Style), storyworld::testing::StyleFid(2, 1, 1));
        EXPECT_EQ(World().Data()->GetFnProperty(2, 1, storyworld::FnPropertyType::State), storyworld::testing::StateFid(2, 1, 0));
        // The module arrives: nothing waits.
        content.Download("w2a2");
        modules->AddToCompleteList(10202);
        EXPECT_FALSE(World().AreaNeedsWait(10202));
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
}

// A host that gives no download of its own: the task line's one-click build
// starts the content manager's download of what waits in its queue.
TEST_F(EntryWorldTest, TheOneClickBuildStartsTheContentManagersDownload) {
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_download_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        ASSERT_NO_FATAL_FAILURE(ModulesWithoutAreaTwo(content));
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        ASSERT_TRUE(modules->AddToWaitQueue("W2A2", 0, false));
        ASSERT_FALSE(modules->IsDownloading());
        story::TaskManager tasks(&folder.manager);
        tasks.Init();
        ASSERT_TRUE(tasks.StartDownload);
        tasks.StartDownload();
        EXPECT_TRUE(modules->IsDownloading()) << "the queue's download loop started";
        modules->EndDownload(false);
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
}

// The home's area status buttons over a world the entry switched to: the
// shown world's buttons reach the module manager once the configuration is
// read, each then shows its area's download (the area on the device as
// downloaded, the queued one as downloading, another world's as nothing),
// and the report the home's view waits for shows the queued area arriving.
TEST_F(EntryWorldTest, TheStatusButtonsShowTheShownWorldsAreaDownloads) {
    PutWorlds();
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_buttons_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        ASSERT_NO_FATAL_FAILURE(ModulesWithoutAreaTwo(content));
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        ASSERT_TRUE(modules->AddToWaitQueue("W2A2", 0, false));
        ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
        ASSERT_TRUE(World().SwitchWorldAsyncOK);

        AssetBundleMgr::RegisterDlcStatusButtonKinds();
        nlohmann::json buttons = nlohmann::json::array();
        for (const char* name : {"Btn_10201", "Btn_10202", "Btn_10101"}) {
            const std::string at = name;
            buttons.push_back({{"name", name},
                               {"components", {"DLCStatusButtonItem"}},
                               {"fields", {{"DLCStatusButtonItem", {{"DownLoading", at + "/DownLoading"}, {"DownLoaded", at + "/DownLoaded"}}}}},
                               {"children",
                                {{{"name", "DownLoading"}, {"active", false}, {"children", {{{"name", "canvas_1"}}, {{"name", "canvas_2"}}}}},
                                 {{"name", "DownLoaded"}, {"active", false}}}}});
        }
        nlohmann::json tree = {{"name", "StatusButtons"},
                               {"components", {"DLCStatusButtonController", "DLCStatusButtonManager"}},
                               {"children", buttons}};
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        engine::GameObject* hud = engine::BuildObjectTree(tree, nullptr);
        auto look = [hud](const char* name) -> std::string {
            auto* item = hud->transform()->Find(name)->gameObject()->GetComponent<AssetBundleMgr::DLCStatusButtonItem>();
            if (item->DownLoaded->activeSelf()) return "downloaded";
            if (item->DownLoading->activeSelf()) return item->canvas_1()->activeSelf() ? "downloading 1" : "downloading 2";
            return "none";
        };

        // The home's script sets the buttons up when the start-up component says so.
        Lua::Env lua;
        AssetBundleMgr::InstallAbDlcBindings(lua);
        std::string script;
        const char* source = std::getenv("TESSILY_SOURCE_DIR");
        ASSERT_TRUE(engine::FileReader::ReadAll(std::string(source ? source : ".") + "/assets/story/home_scene/VirtualWorld.lua", script));
        lua.DoString(script);
        lua.Global().Set("HomeStatusButtons", hud->GetComponent<AssetBundleMgr::DLCStatusButtonController>());
        const uint32_t setup = Core::Event::EventManager::Instance()->RegisterObserver(
            Core::Event::GameEventDef::SetupDLCStatusButton, [&lua](Core::Event::GameEvent&) { lua.DoString("VirtualWorld:SetupStatusButtons()"); });

        const std::string resources = engine::Resources::root();
        std::filesystem::create_directories(dir / "resources");
        std::ofstream(dir / "resources" / "AppConfig.json") << startup_testing::kPackaged;
        engine::Resources::SetRoot((dir / "resources").string());
        AppConfig::ResetForTests();
        for (int i = 0; i < 3; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_EQ(look("Btn_10202"), "none") << "set up only once the configuration is read";
        AppConfig::Instance().IsInited = true;
        engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_EQ(modules->ItemList, (std::vector<int32_t>{10201, 10202}));
        EXPECT_EQ(look("Btn_10201"), "downloaded");
        EXPECT_EQ(look("Btn_10202"), "downloading 2");
        EXPECT_EQ(look("Btn_10101"), "none");

        // The area arrives; the report after the home's view (125) is up shows it.
        content.Download("w2a2");
        modules->AddToCompleteList(10202);
        std::unique_ptr<Lua::Env> scripts = std::exchange(LuaManager::Instance()->lua, std::make_unique<Lua::Env>());
        LuaManager::Instance()->lua->DoString(
            "ViewUp = false UIManagerCSWrapper = {} function UIManagerCSWrapper:IsViewOpen(id, done) return ViewUp and id == 125 and done end");
        Global::Singleton::GetInstance<UIManager>();
        engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_EQ(look("Btn_10202"), "downloading 2") << "no report before the view is up";
        LuaManager::Instance()->lua->DoString("ViewUp = true");
        engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_EQ(look("Btn_10202"), "downloaded");
        EXPECT_EQ(look("Btn_10101"), "none");

        Core::Event::EventManager::Instance()->UnRegisterObserver(setup);
        Global::Singleton::RemoveInstance<UIManager>();
        LuaManager::Instance()->lua = std::move(scripts);
        AppConfig::ResetForTests();
        engine::Resources::SetRoot(resources);
        engine::Object::DestroyImmediate(hud);
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
}

// World 2's task line as the game keeps it: the areas 10201 (tasks 10201001
// to 10201003) and 10202 (10202001 to 10202004), the progress in the stored
// task archive, the game's task manager reading both from the shared tables.
class EntryTaskLineTest : public EntryWorldTest {
protected:
    void SetUp() override {
        EntryWorldTest::SetUp();
        data = engine::testing::ScratchDir("tessily_entry_task_line_");
        std::filesystem::remove_all(data);
        engine::Application::SetDataRoot(data.string());
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        storage::ArchiveFileAccess::Install(storage::testing::EngineFileAccess());
        // The save files are read as files at their paths.
        storage::ArchiveManager::Instance().AddByteContentHandler(
            [](const std::string& p, bool, const storage::ByteCheckFunc*) -> std::optional<std::vector<uint8_t>> {
                std::vector<uint8_t> out;
                if (engine::FileReader::ReadAll(p, out)) return out;
                return std::nullopt;
            });
        config::FlatbufferObjManager& shared = config::FlatbufferObjManager::Instance();
        sharedLoader = shared.assetLoader();
        shared.SetAssetLoader(folder.manager.assetLoader());
        PutWorlds();
        PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
                 R"({"TaskAreaId":0,"PostTaskAreaId":10201},
                    {"TaskAreaId":10201,"PostTaskAreaId":10202,"TaskHeadId":10201001,"TaskEndId":10201003},
                    {"TaskAreaId":10202,"PostTaskAreaId":0,"TaskHeadId":10202001,"TaskEndId":10202004})");
        PutTable(folder, "TaskIDMappingDataTable", "TaskData/TaskIDMapping_W2.bin",
                 R"({"TaskID":10201001,"TaskFurnitureArea":20101},{"TaskID":10201002,"TaskFurnitureArea":20101})");
    }
    // An area's tasks, each followed by the next one.
    void PutTaskChain(int32_t area, int32_t count) {
        std::string rows;
        for (int32_t t = 1; t <= count; ++t) {
            const int32_t id = area * 1000 + t;
            rows += std::string(rows.empty() ? "" : ",") + R"({"TaskId":)" + std::to_string(id) + R"(,"PostTasks":[)" +
                    (t == count ? "" : std::to_string(id + 1)) + "]}";
        }
        PutTasks(area, rows);
    }
    void PutTasks(int32_t area, const std::string& rows) {
        std::string name;
        ASSERT_TRUE(story::TaskManager::TryGetAreaName(area, name));
        PutTable(folder, "TaskDataTable", story::TaskManager::TaskTablePath(name), rows);
    }
    void TearDown() override {
        config::FlatbufferObjManager::Instance().SetAssetLoader(sharedLoader);
        EntryWorldTest::TearDown();
        storage::PlayerArchive::Dispose();
        storage::ArchiveManager::Instance().RemoveAllByteContentHandlers();
        storage::ArchiveFileAccess::Install({});
        // The preferences read from the run's folder are written there now, not at the next read.
        engine::PlayerPrefs::Save();
        engine::Application::SetDataRoot("");
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        std::filesystem::remove_all(data);
    }
    // World 2 switched to again (by way of world 3) and loaded; its characters' manager.
    story::NpcControllerManager* SwitchedAgain() {
        EXPECT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
        EXPECT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
        UntilLoaded();
        return story::NpcControllerManager::Current();
    }
    // A fresh task line over the stored progress (lists by state).
    story::TaskManager& LoadTaskLine(const std::vector<std::pair<story::TaskState, std::vector<int32_t>>>& lists) {
        Global::Singleton::RemoveInstance<story::TaskManager>();
        storage::PlayerArchive::Dispose();
        storage::PlayerArchiveTable stored(false);
        for (const auto& [state, ids] : lists) stored.SetInt(static_cast<int32_t>(state), &ids);
        const std::string path = UserDataPathManager::NewTaskStateDataPath();
        const std::vector<uint8_t> bytes = stored.SerializeArchive();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(engine::AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
        tasks->Init();
        auto load = tasks->LoadTaskAsync(path);
        for (int i = 0; i < 1000 && !load.IsCompleted(); ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
        EXPECT_TRUE(load.IsCompleted() && load.Result());
        return *tasks;
    }
    // World 2's area 1 also lists node 1's second and third styles (tables of
    // their own: the fixture's scene already holds the first ones).
    void PutNodeOnesOtherStyles() {
        using storyworld::testing::StyleFid;
        PutTable(folder, "WorldConfigTable", "Worlds.bin",
                 R"({"WorldID": 2, "AreaLocation": "Area/World2Styles", "NavLinkPoint": "Link_W2", "NpcToNavType": "NpcNav_W2",
                     "NavTypeToRegion": "Region_W2"},
                    {"WorldID": 3, "AreaLocation": "Area/World3", "NavLinkPoint": "Link_W3"})");
        PutTable(folder, "AreaConfigTable", "Area/World2Styles.bin",
                 R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01S"}, {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A02"})");
        std::vector<int64_t> listed;
        for (int32_t n = 0; n < 2; ++n)
            for (int64_t f : {StyleFid(1, n, 1), storyworld::testing::StateFid(1, n, 0), storyworld::testing::StateFid(1, n, 1)})
                listed.push_back(f);
        listed.push_back(StyleFid(1, 1, 2));
        listed.push_back(StyleFid(1, 1, 3));
        storyworld::testing::PutArea(folder, "FIDConfig/W02A01S", 2, 1, 2, listed);
    }
    std::filesystem::path data;
    std::shared_ptr<config::ITableAssetLoader> sharedLoader;
};

// A switch into world 2 places the characters of the archive's last completed
// task; an area whose archive holds no completed task yet shows the end of the
// area before it, and the world's first area shows its first task.
TEST_F(EntryTaskLineTest, ASwitchPlacesTheCharactersOfTheTaskLinesLastCompletedTask) {
    using story::TaskState;
    struct Case {
        const char* what;
        std::vector<std::pair<TaskState, std::vector<int32_t>>> lists;
        int32_t area;
        int32_t placed;
    };
    PutTaskChain(10201, 3);
    PutTaskChain(10202, 4);
    const Case cases[] = {
        {"the Completed list's last", {{TaskState::CompletedAndConfirm, {10202001}}, {TaskState::Completed, {10202002, 10202003}},
                                       {TaskState::Current, {10202004}}}, 10202, 10202003},
        {"nothing completed in the second area", {{TaskState::New, {10202001}}}, 10202, 10201003},
        {"nothing completed in the first area", {{TaskState::New, {10201001}}}, 10201, 10201001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story::TaskManager& tasks = LoadTaskLine(c.lists);
        ASSERT_TRUE(tasks.IsInitialized());
        ASSERT_EQ(tasks.TaskWorldAreaId(), c.area);
        story::NpcControllerManager* npcs = SwitchedAgain();
        ASSERT_NE(npcs, nullptr);
        npcs->CalTask(2);
        EXPECT_EQ(npcs->CacheTaskId(), c.placed);
    }

    // The second area's content is not on the device: its characters wait,
    // and the world's first task stands in, for a switch and for a task.
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_placement_modules_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        ASSERT_NO_FATAL_FAILURE(ModulesWithoutAreaTwo(content));
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        LoadTaskLine(cases[0].lists);
        story::NpcControllerManager* npcs = SwitchedAgain();
        ASSERT_NE(npcs, nullptr);
        npcs->CalTask(2);
        EXPECT_EQ(npcs->CacheTaskId(), 10201001) << "area 10202 waits for its content";
        content.Download("w2a2");
        modules->AddToCompleteList(10202);
        npcs->CalTask(2);
        EXPECT_EQ(npcs->CacheTaskId(), 10202003);
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
}

// The home-side switcher's story-progress gate over the game's task line: the
// main line's current task (read from the stored task archive) is in world 1,
// so world 1 may be entered, world 2 is refused with tip 316 and the new home
// is never held back; without a task line no world is.
TEST_F(EntryTaskLineTest, TheSwitchersGateRefusesAWorldPastTheMainLinesTask) {
    PutTaskChain(10101, 3);
    Lua::Env lua;
    auto* go = engine::GameObject::Create("VirtualWorld");
    auto* home = go->AddComponent<storyworld::VirtualWorld>();
    story::StoryWorldEntry::VirtualWorldParts parts;
    parts.lua = &lua;
    parts.uiText = [](int32_t id, const std::vector<std::string>&) { return "text " + std::to_string(id); };
    story::StoryWorldEntry::AttachVirtualWorld(*home, std::move(parts));
    std::vector<std::string> tips;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t ear = bus->RegisterObserver(Core::Event::GameEventDef::ShowTipText, [&tips](Core::Event::GameEvent& e) {
        tips.push_back(std::any_cast<std::string>(e.Data()[0]));
    });

    EXPECT_TRUE(home->CheckCurHomeQuorWorldValid(2, true)) << "no task line yet: nothing is held back";
    ASSERT_TRUE(LoadTaskLine({{story::TaskState::CompletedAndConfirm, {10101001, 10101002}}, {story::TaskState::Current, {10101003}}})
                    .IsInitialized());
    EXPECT_TRUE(home->CheckCurHomeQuorWorldValid(1, false));
    EXPECT_TRUE(tips.empty());
    EXPECT_FALSE(home->CheckCurHomeQuorWorldValid(2, true));
    EXPECT_EQ(tips, std::vector<std::string>{"text 316"});
    EXPECT_TRUE(home->CheckCurHomeQuorWorldValid(storyworld::VirtualWorld::SceneWorldId, false)) << "the new home";
    EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find("VirtualWorld.services.currentMainTaskWorldId")->set);
    bus->UnRegisterObserver(ear);
    engine::Object::DestroyImmediate(go);
}

// The content modules' update check asks the loaded task line: a module
// whose pre-download task the line has completed is queued, one whose task
// is still open is not.
TEST_F(EntryTaskLineTest, TheModulesUpdateCheckQueuesWhatTheTaskLineHasCompleted) {
    using story::TaskState;
    PutTaskChain(10201, 3);
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_module_tasks_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        content.Bundle("w2a2", "area two");
        content.Pack("W2A2", {"w2a2"});
        content.Build();
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        dlc_testing::ModuleRow due{"W2A2"};
        due.preTask = 10201002;
        std::string error;
        ASSERT_TRUE(modules->LoadDLCData(dlc_testing::ModuleTable({{"W2A1"}, due}), &error)) << error;
        modules->InitFilePathDLCMap();
        ASSERT_TRUE(modules->InitAreaDownloaded());
        modules->Initialize();
        ASSERT_TRUE(LoadTaskLine({{TaskState::CompletedAndConfirm, {10201001}}, {TaskState::Current, {10201002}}}).IsInitialized());
        EXPECT_FALSE(modules->NeedUpdate(0));
        EXPECT_FALSE(modules->IsAreaDownloading(10202));
        ASSERT_TRUE(LoadTaskLine({{TaskState::CompletedAndConfirm, {10201001, 10201002}}, {TaskState::Current, {10201003}}})
                        .IsInitialized());
        EXPECT_TRUE(modules->NeedUpdate(0));
        EXPECT_TRUE(modules->IsAreaDownloading(10202));
        EXPECT_FALSE(modules->ForceUpdate()) << "a pre-download is a background download";
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
}

// A dialog of the loaded task line reads the line's current chapter, and
// the icon of a pop task whose tip may show: none for a task that is itself
// a pre-cut-scene task, nor for one the line does not hold; a task whose
// next one plays a cut-scene first still shows its own.
TEST_F(EntryTaskLineTest, DialogsReadTheLoadedLinesChapterAndPopTaskIcons) {
    PutTasks(10101, R"({"TaskId":10101001,"PostTasks":[10101002],"TaskIcon":"icon_sweep"},
                       {"TaskId":10101002,"PostTasks":[10101003],"TaskIcon":"icon_bench","PreCutscene":1},
                       {"TaskId":10101003,"PostTasks":[],"TaskIcon":"icon_lamp"})");
    PutTable(folder, "ChapterDataTable", story::TaskChapterModule::kTablePath,
             R"({"ChapterId":10101001,"Index":1,"FirstTask":10101001,"LastTask":10101003})");
    story::TaskManager& line = LoadTaskLine({{story::TaskState::CompletedAndConfirm, {10101001}}, {story::TaskState::Current, {10101002}}});
    ASSERT_TRUE(line.IsInitialized());
    story::DialogModule module;
    ASSERT_TRUE(module.services.currentChapterId && module.services.popTaskIcon);
    EXPECT_EQ(module.services.currentChapterId(), 10101001);
    EXPECT_EQ(module.services.popTaskIcon(10101001), std::optional<std::string>("icon_sweep"));
    EXPECT_EQ(module.services.popTaskIcon(10101002), std::nullopt) << "a pre-cut-scene task";
    EXPECT_EQ(module.services.popTaskIcon(10109999), std::nullopt);
}

// The GM screen's commands reach the story the entry installed: the open
// area's tasks by name and id, and a jump that moves the task line past the
// task named (debug mode only).
TEST_F(EntryTaskLineTest, GmCommandsListTheOpenAreasTasksAndJumpToOne) {
    PutTasks(10101, R"({"TaskId":10101001,"TaskName":"Sweep","PostTasks":[10101002]},
                       {"TaskId":10101002,"TaskName":"Bench","PostTasks":[10101003]},
                       {"TaskId":10101003,"TaskName":"Lamp","PostTasks":[]})");
    story::TaskManager& line = LoadTaskLine({{story::TaskState::Current, {10101001}}});
    ASSERT_TRUE(line.IsInitialized());
    GmBehaviour& gm = GmBehaviour::Instance();
    EXPECT_EQ(gm.getAllTask(), (std::vector<std::string>{"Sweep-10101001", "Bench-10101002", "Lamp-10101003"}));

    std::filesystem::create_directories(Core::SysConfig::AppDir());
    std::ofstream(Core::SysConfig::DebugFilePath()) << "";
    // At the jump's event the task named and the ones before it are done, the next one is new.
    std::vector<std::vector<int32_t>> told;
    const uint32_t observer = Core::Event::EventManager::Instance()->RegisterObserver(
        Core::Event::GameEventDef::GMTaskJump, [&](Core::Event::GameEvent&) {
            told.push_back(line.List(story::TaskState::New));
            told.push_back(line.List(story::TaskState::CompletedAndConfirm));
        });
    gm.jumpTask("Bench-10101002");
    for (int i = 0; i < 1000 && told.empty(); ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    Core::Event::EventManager::Instance()->UnRegisterObserver(observer);
    std::filesystem::remove(Core::SysConfig::DebugFilePath());
    Core::SysConfig::ResetCacheForTests();
    ASSERT_EQ(told.size(), 2u) << "the jump was told once";
    EXPECT_EQ(told[0], (std::vector<int32_t>{10101003}));
    std::sort(told[1].begin(), told[1].end());
    EXPECT_EQ(told[1], (std::vector<int32_t>{10101001, 10101002}));
}

// The switcher's task point follows the live story world's protagonist: a
// switch asks the world's characters where the protagonist stands in the main
// line's world at the archive's last completed task, and the camera sent to
// that world's task looks there.
TEST_F(EntryTaskLineTest, TheSwitchersTaskPointIsTheProtagonistsPlaceAtTheLastCompletedTask) {
    using story::TaskState;
    PutTaskChain(10201, 3);
    PutTaskChain(10202, 4);
    PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A02.bin",
             R"({"TaskId":10202003,"NpcRecords":[{"NpcId":1,"Position":{"X":5,"Y":6}}]})", "TaskRecords");
    ASSERT_TRUE(LoadTaskLine({{TaskState::Completed, {10202002, 10202003}}, {TaskState::Current, {10202004}}})
                    .IsInitialized());
    ASSERT_NE(SwitchedAgain(), nullptr);

    Lua::Env lua;
    auto* camGo = engine::GameObject::Create("HomeCamera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    auto* controller = camGo->AddComponent<storyworld::BaseCameraController>();
    controller->leftBottom = {-1000, -1000};
    controller->rightTop = {1000, 1000};
    auto* go = engine::GameObject::Create("VirtualWorld");
    auto* home = go->AddComponent<storyworld::VirtualWorld>();
    storyworld::VirtualWorldConfig two;
    two.worldId = 2;
    two.worldPosition = {200, 0, 0};
    storyworld::VirtualWorldConfig three;
    three.worldId = 3;
    three.worldPosition = {400, 0, 0};
    home->_worldConfigs = {two, three};
    story::StoryWorldEntry::VirtualWorldParts parts;
    parts.lua = &lua;
    parts.camera = camera;
    parts.cameraController = controller;
    story::StoryWorldEntry::AttachVirtualWorld(*home, std::move(parts));
    home->StartUp();

    home->PreSwitchWorld(2);
    ASSERT_EQ(home->LoadedWorldId(), 2);
    home->SetCameraWorldToTask();
    const engine::Vector3 at = controller->CameraPos();
    ASSERT_NE(home->Config(2), nullptr);
    EXPECT_FLOAT_EQ(at.x, home->Config(2)->worldPosition.x + 5);
    EXPECT_FLOAT_EQ(at.y, home->Config(2)->worldPosition.y + 6);
    // A jump into the main line's world (as the switcher makes when a world
    // is entered) looks at the task too; a jump into another world at its origin.
    for (const auto& [world, task] : {std::pair{2, engine::Vector3{5, 6, 0}}, std::pair{3, engine::Vector3{}}}) {
        SCOPED_TRACE(world);
        controller->SetCameraPosition({-500, -500, 0});
        home->SetCameraWorld(world, 0, false, 0, nullptr);
        const engine::Vector3 origin = home->Config(world)->worldPosition;
        EXPECT_FLOAT_EQ(controller->CameraPos().x, origin.x + task.x);
        EXPECT_FLOAT_EQ(controller->CameraPos().y, origin.y + task.y);
    }

    engine::Object::DestroyImmediate(go);
    engine::Object::DestroyImmediate(camGo);
}

// Panning into the new home (world 100) through the entry's switcher reports
// "home" to the game's analytics once the feature-unlock table opens "NewHome"
// to the player's level: at level 2 (the row asks for more than 3) nothing is
// sent; at level 4 the event is.
TEST_F(EntryTaskLineTest, PanningIntoTheNewHomeReportsItToAnalyticsOnceItsFeatureIsOpen) {
    folder.Put(tables::FunctionUnlockData::kTableName, tables::samples::FunctionUnlocks({{"NewHome", 1, std::vector<int32_t>{3}}}));
    FunctionUnlocks().LoadConfig(tables::FunctionUnlockData::kTableName);
    int32_t level = 2;
    LuaManager::Instance()->getUserLevel = [&level] { return level; };
    DataCollectManager::Init();
    std::vector<std::string> sent;
    DataCollectManager::Instance()->SetSendCommonEvent(
        [&sent](const std::string& name, const DataCollectManager::Record& r, bool account, const DataCollectManager::Record*,
                const DataCollectManager::Record*) { sent.push_back(name + " " + r.dump() + (account ? " +account" : "")); });

    Lua::Env lua;
    lua.DoString(R"(package.preload['Home.Lua.HomeSceneLoader'] = function()
          local L = {} L.__index = L
          function L.new(params) return setmetatable({}, L) end
          function L:switchWorld() end
          return L
        end)");
    auto* camGo = engine::GameObject::Create("HomeCamera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographicSize = 4;
    auto* controller = camGo->AddComponent<storyworld::BaseCameraController>();
    controller->leftBottom = {-1000, -1000};
    controller->rightTop = {1000, 1000};
    auto* go = engine::GameObject::Create("VirtualWorld");
    auto* home = go->AddComponent<storyworld::VirtualWorld>();
    auto square = [](int32_t id, float x) {
        storyworld::VirtualWorldConfig c;
        c.worldId = id;
        c.worldPosition = {x, 0, 0};
        c.vectors = {{x - 50, -50}, {x + 50, -50}, {x + 50, 50}, {x - 50, 50}};
        c.uiVectors = {{x - 25, -25}, {x + 25, -25}, {x + 25, 25}, {x - 25, 25}};
        return c;
    };
    home->_worldConfigs = {square(1, 0), square(storyworld::VirtualWorld::SceneWorldId, 300)};
    story::StoryWorldEntry::VirtualWorldParts parts;
    parts.lua = &lua;
    parts.camera = camera;
    parts.cameraController = controller;
    parts.uiText = [](int32_t id, const std::vector<std::string>&) { return "text " + std::to_string(id); };
    story::StoryWorldEntry::AttachVirtualWorld(*home, std::move(parts));
    home->StartUp();
    auto* bus = Core::Event::EventManager::Instance();
    bus->DispatchEvent(Core::Event::GameEventDef::InitWorldOffset);
    auto lookAt = [&](float x) {
        controller->SetCameraPosition({x, 0, 0});
        home->FixedStep();
    };
    auto newHome = [&] { return home->Config(storyworld::VirtualWorld::SceneWorldId)->worldPosition.x; };

    lookAt(newHome());
    EXPECT_EQ(home->LoadedWorldId(), storyworld::VirtualWorld::SceneWorldId);
    EXPECT_TRUE(sent.empty()) << "the new home is not open at level 2";
    bus->DispatchEvent(Core::Event::GameEventDef::SwitchWorldEnd);
    lookAt(home->Config(1)->worldPosition.x);
    bus->DispatchEvent(Core::Event::GameEventDef::SwitchWorldEnd);
    ASSERT_EQ(home->LoadedWorldId(), 1);
    level = 4;
    home->needDataCollect = true;  // as a switch by another way leaves it
    lookAt(newHome());
    EXPECT_EQ(sent, std::vector<std::string>{R"(home {"action":"open","ftue_or_not":0,"open_type":"map"} +account)"});

    engine::Object::DestroyImmediate(go);
    engine::Object::DestroyImmediate(camGo);
    LuaManager::Instance()->getUserLevel = nullptr;
}

// A completed task's furniture shows when the world is switched to: task
// 10201002 (beside 10201003, after 10201001) puts node 1 of area 1 in its
// second style; the world shows it once the task line has the task completed,
// and the node's first style while it is not.
TEST_F(EntryTaskLineTest, ACompletedTasksStyleShowsInTheWorldSwitchedTo) {
    using story::TaskState;
    using storyworld::testing::StyleFid;
    PutTasks(10201, R"({"TaskId":10201001,"PostTasks":[10201002,10201003]},{"TaskId":10201002,"PostTasks":[10201004]},
                       {"TaskId":10201003,"PostTasks":[10201004]},{"TaskId":10201004,"PostTasks":[]})");
    PutTaskChain(10202, 4);
    const std::string chosen = std::to_string(StyleFid(1, 1, 2));
    PutTable(folder, "AreaTaskFnRecord", "TFNS_W02A01.bin",
             R"({"TaskId":10201002,"Records":[{"FnType":2,"Value":)" + chosen + R"(,"FnIndex":1}]})", "TaskRecords");
    PutNodeOnesOtherStyles();
    struct Case {
        const char* what;
        std::vector<std::pair<TaskState, std::vector<int32_t>>> lists;
        int64_t shown;
    };
    const Case cases[] = {
        {"completed", {{TaskState::CompletedAndConfirm, {10201001}}, {TaskState::Completed, {10201002}}, {TaskState::Current, {10201003}}},
         StyleFid(1, 1, 2)},
        {"not yet", {{TaskState::CompletedAndConfirm, {10201001}}, {TaskState::Current, {10201002, 10201003}}}, StyleFid(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadTaskLine(c.lists).IsInitialized());
        SwitchedAgain();
        ASSERT_TRUE(World().SwitchWorldAsyncOK);
        EXPECT_EQ(World().Data()->GetFnProperty(1, 1, storyworld::FnPropertyType::Style), c.shown);
        EXPECT_EQ(World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style), StyleFid(1, 0, 1)) << "no task records it";
    }
}

// A finished area shows the furniture of the last task area finished: in the
// task line's own world the area before the current one, in an earlier world
// (world 2 while the task line is in world 3) that world's last area. Scene
// area 1's snapshots put node 1 in its second style once 10201 is finished and
// in its third once 10202 is.
TEST_F(EntryTaskLineTest, AnEarlierWorldShowsItsLastAreasFinishedFurniture) {
    using story::TaskState;
    using storyworld::testing::StyleFid;
    PutNodeOnesOtherStyles();
    PutTaskChain(10201, 3);
    PutTaskChain(10202, 4);
    PutTaskChain(10301, 2);
    // World 3 has a task line of its own: a visit there sets the area states to its area.
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W3.bin",
             R"({"TaskAreaId":0,"PostTaskAreaId":10301},{"TaskAreaId":10301,"PostTaskAreaId":0,"TaskHeadId":10301001,"TaskEndId":10301002})");
    PutTable(folder, "TaskIDMappingDataTable", "TaskData/TaskIDMapping_W3.bin", R"({"TaskID":10301001,"TaskFurnitureArea":30101})");
    auto snapshot = [](int32_t taskArea, int32_t tagTask, int64_t nodeOneStyle) {
        return R"({"TaskWorldAreaId":)" + std::to_string(taskArea) + R"(,"TaskFragments":[{"FragmentTagTaskId":)" +
               std::to_string(tagTask) + R"(,"AreaState":-1,"AreaAbility":-1,"FnStates":[{"State":-1,"Style":-1},{"State":-1,"Style":)" +
               std::to_string(nodeOneStyle) + "}]}]}";
    };
    PutTable(folder, "AreaFragment", "ASF_W02A01.bin",
             snapshot(10201, 10201003, StyleFid(1, 1, 2)) + "," + snapshot(10202, 10202004, StyleFid(1, 1, 3)), "TaskAreaFragments");
    struct Case {
        const char* what;
        std::vector<std::pair<TaskState, std::vector<int32_t>>> lists;
        int32_t target;
        int64_t shown;
    };
    const Case cases[] = {
        {"the task line in world 2's first area: nothing finished", {{TaskState::Current, {10201001}}}, 10201, StyleFid(1, 1, 1)},
        {"the task line in world 2's second area", {{TaskState::CompletedAndConfirm, {10202001}}, {TaskState::Current, {10202002}}},
         10202, StyleFid(1, 1, 2)},
        {"the task line in world 3", {{TaskState::Current, {10301001}}}, 10202, StyleFid(1, 1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadTaskLine(c.lists).IsInitialized());
        SwitchedAgain();
        ASSERT_TRUE(World().SwitchWorldAsyncOK);
        EXPECT_EQ(World().TargetTaskWorldAreaId, c.target);
        EXPECT_EQ(World().Data()->GetFnProperty(1, 1, storyworld::FnPropertyType::Style), c.shown);
    }
}

// The furniture blink and the cut-scenes' building clips reach the loaded world: a node's shown style blinks
// through a twinkle component, and closing the blink gives the materials back.
TEST_F(EntryWorldTest, TheBlinkFollowsTheLoadedWorldsFurniture) {
    PutWorlds();
    storyworld::IFurnitureHighlights* highlights = storyworld::IFurnitureHighlights::Installed;
    ASSERT_NE(highlights, nullptr);
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    const int64_t fid = World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style);
    storyworld::Attachment* shown = World().Scene()->GetFssAttachmentById(fid);
    ASSERT_NE(shown, nullptr);
    auto* r = shown->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(r, nullptr);
    auto wood = std::make_shared<engine::Material>("wood");
    r->SetSharedMaterial(wood);
    // The cut-scenes' building clips reach the same world.
    story::IAnimationWorld* building = story::AnimationWorld::Get();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->SceneData(), World().Data());
    EXPECT_EQ(building->GetFssAttachmentById(fid), shown);
    EXPECT_EQ(building->GetFssAttachment(1, 0), shown);
    EXPECT_EQ(building->Translator(), &World().Scene()->Translator());
    EXPECT_TRUE(building->HasSections());
    // A stopped cut-scene gives its temporary sections back to this world's section manager.
    ASSERT_NE(story::TimelineManager::World(), nullptr);
    EXPECT_TRUE(story::TimelineManager::World()->HasSectionManager());

    highlights->OpenFurnitureTwinkle(fid);
    EXPECT_NE(shown->gameObject()->GetComponent<StoryTwinkleAttachment>(), nullptr);
    EXPECT_TRUE(r->sharedMaterial()->IsKeywordEnabled(storyworld::TwinkleAttachment::TwinkleKeyword));
    highlights->CloseFurnitureTwinkle();
    EXPECT_EQ(r->sharedMaterial(), wood);
    // Once the world is gone the blink reads nothing.
    World().ReleaseCurScene();
    highlights->OpenFurnitureTwinkle(fid);
    EXPECT_FALSE(FurnitureTwinkleControl::World->IsRunning());
    EXPECT_EQ(building->SceneData(), nullptr);
}

// A furniture's transition still playing when a task cut-scene ends is
// finished by the task line's own cut-scene module: the furniture it brings
// in shows at once, before the task's changes land.
TEST_F(EntryWorldTest, ATaskCutscenesEndFinishesTheLoadedWorldsRunningTransitions) {
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    storyworld::SliceTranslator& translator = World().Scene()->Translator();
    auto* transition = engine::GameObject::Create("Transition");
    // A transition that plays until it is finished from outside.
    transition->AddComponent<storyworld::testing::CountingPlayable>();
    const engine::ObjectRef<engine::GameObject> kept = transition;
    auto* section = engine::GameObject::Create("Section");
    auto* coming = section->AddComponent<storyworld::NormalRenderAttachment>();
    coming->Fid = storyworld::testing::StyleFid(1, 0, 2);
    translator.Translate(nullptr, coming, transition, nullptr, true, storyworld::FurnitureDestroyOpp::StartTransition, nullptr);
    translator.UpdateTransitionGroups();
    ASSERT_EQ(translator.ActiveCount(), 1u);
    ASSERT_FALSE(section->activeSelf()) << "hidden while its transition plays";

    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    ASSERT_TRUE(module.hooks.clearTranslatorAssets);
    module.hooks.clearTranslatorAssets();
    translator.UpdateTransitionGroups();
    EXPECT_TRUE(section->activeSelf()) << "the furniture shows without its transition's end";
    EXPECT_EQ(translator.ActiveCount(), 0u);
    Global::Singleton::RemoveInstance<story::TaskTimelineModule>();
    // The finished transition may have destroyed its own object.
    if (auto* left = kept.get(); left != nullptr && !left->destroyRequested()) engine::Object::DestroyImmediate(left);
    engine::Object::DestroyImmediate(section);
}

// The furniture taps with only the entry's hooks: a simple tap raises the
// furniture's interaction with its click type, none while the style choice's
// icons load; in a branch room the tap is the choice's own (a furniture the
// world's choice data gives one style is refused), and a choice that cannot
// open stops the blink the world shows.
TEST_F(EntryWorldTest, TapsRaiseTheFurnituresInteractionOrTheChoiceThroughTheEntrysHooks) {
    using Core::Event::GameEventDef;
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    auto* bus = Core::Event::EventManager::Instance();
    auto tap = [bus](int64_t fid, int32_t area) {
        bus->DispatchEvent(GameEventDef::SimpleTapFur, engine::Vector2{1, 2}, fid, area, engine::Vector3{3, 4, 0});
    };
    const int64_t known = storyworld::testing::StyleFid(1, 0, 1), single = storyworld::testing::StyleFid(1, 1, 1);
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    host->EnableTapInteract();
    {
        TapEars ears{GameEventDef::InteractiveFur, GameEventDef::ThreeInOneLongTouch, GameEventDef::ThreeInOneLongTouchExit};
        tap(known, 1);
        EXPECT_EQ(ears.Take(), (std::vector<std::string>{"4015 fid" + std::to_string(known) + " 1"}));
        choice.isLoadingState(true);
        tap(known, 1);
        EXPECT_TRUE(ears.Take().empty()) << "the choice's icons are loading";
        choice.isLoadingState(false);
    }

    host->isBranchRoom = true;
    host->EnableTapInteract();
    TapEars ears{GameEventDef::InteractiveFur, GameEventDef::ThreeInOneLongTouch, GameEventDef::ThreeInOneLongTouchExit};
    tap(single, -1);
    EXPECT_TRUE(ears.Take().empty()) << "no area";
    tap(single, 1);
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"1022 315"})) << "one style: nothing to choose";
    choice.isLoadingState(true);
    tap(single, 1);
    EXPECT_TRUE(ears.Take().empty());
    choice.isLoadingState(false);
    {
        // A screen open over the world (the UI manager's view 0) refuses the choice first.
        std::unique_ptr<Lua::Env> scripts = std::exchange(LuaManager::Instance()->lua, std::make_unique<Lua::Env>());
        LuaManager::Instance()->lua->DoString("UIManagerCSWrapper = {} function UIManagerCSWrapper:IsViewOpen(id, done) return id == 0 end");
        Global::Singleton::GetInstance<UIManager>();
        engine::ScopedLogCapture log;
        tap(single, 1);
        EXPECT_EQ(ears.Take(), (std::vector<std::string>{"1022 315"}));
        EXPECT_TRUE(log.Contains("CheckLongTap4ThreeInOneValid  UIManager IsViewOpen"));
        Global::Singleton::RemoveInstance<UIManager>();
        LuaManager::Instance()->lua = std::move(scripts);
    }

    // The world shows the blink on a furniture; a choice whose icons cannot load ends at once and stops it.
    storyworld::Attachment* shown = World().Scene()->GetFssAttachmentById(known);
    ASSERT_NE(shown, nullptr);
    auto* r = shown->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(r, nullptr);
    auto wood = std::make_shared<engine::Material>("wood");
    r->SetSharedMaterial(wood);
    storyworld::IFurnitureHighlights::Installed->OpenFurnitureTwinkle(known);
    ASSERT_NE(r->sharedMaterial(), wood);
    host->GetLongTapFurnitureHelper()->Open4ThreeInOneView(known);
    EXPECT_FALSE(choice.IsViewOpened());
    EXPECT_EQ(r->sharedMaterial(), wood) << "the choice's end stops the blink";
    EXPECT_FALSE(host->GetLongTapFurnitureHelper()->IsInThreeInOneState());
    host->DisableTapInteract();
}

// A finger going down on a furniture of the world the entry switched to
// picks it for the scripts once they switch 2D picking on with the world's
// layers; a finger on the empty ground picks nothing.
TEST_F(EntryWorldTest, AFingerOnAWorldsFurniturePicksItForTheScripts) {
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    engine::LayerMask::SetLayerName(9, "ClickFurniture");
    engine::LayerMask::SetLayerName(10, "Role");
    storyworld::Attachment* sofa = World().Scene()->GetFssAttachmentById(storyworld::testing::StyleFid(1, 0, 1));
    ASSERT_NE(sofa, nullptr);
    engine::GameObject* target = sofa->gameObject();
    ASSERT_FALSE(target->name().empty());
    target->SetLayer(9);
    target->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    auto* cameraObject = engine::GameObject::Create("WorldCamera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    const engine::Vector3 at = target->transform()->position();
    cameraObject->transform()->SetPosition({at.x + 2, at.y + 2, -10});
    Core::TouchSystem::Skivan::Instance();

    const engine::Vector3 onSofa = camera->WorldToScreenPoint(at);
    const engine::Vector3 offSofa = camera->WorldToScreenPoint({at.x + 3, at.y + 3, 0});
    auto touch = [](engine::Vector3 p) {
        engine::Touch t;
        t.fingerId = 0;
        t.position = {p.x, p.y};
        t.phase = engine::TouchPhase::Began;
        engine::FrameDriver::SetTouches({t});
        engine::FrameDriver::RunFrame(0.016f);
        t.phase = engine::TouchPhase::Ended;
        engine::FrameDriver::SetTouches({t});
        engine::FrameDriver::RunFrame(0.016f);
        engine::FrameDriver::SetTouches({});
        engine::FrameDriver::RunFrame(0.016f);
    };
    std::unique_ptr<Lua::Env> kept = std::exchange(LuaManager::Instance()->lua, nullptr);
    auto made = LuaManager::Instance()->InitAsync(false, "");
    ASSERT_TRUE(made.IsCompleted());
    Lua::Env& lua = *LuaManager::Instance()->lua;
    auto picked = [&lua] {
        return lua.DoString("local o = CS.Engine.Utility.GetCurrentPickedObject() return o and o.name or ''")[0].AsString();
    };
    touch(onSofa);
    EXPECT_EQ(picked(), "") << "2D picking is off";
    lua.DoString("CS.Engine.Utility.SetEnable2DCollider(true) CS.Engine.Utility.SetPickableLayer()");
    touch(onSofa);
    EXPECT_EQ(picked(), target->name());
    touch(offSofa);
    EXPECT_EQ(picked(), "");
    EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find("GesturePicking.worldPicker")->set);
    Core::TouchSystem::GesturePicking::Reset();
    engine::LayerMask::ResetNames();
    LuaManager::Instance()->lua = std::move(kept);
}

// An open style choice moves to the furniture tapped next: world 2's area 1
// offers two styles on each of its nodes (the area's icon table names them);
// a long tap opens the choice on node 0, and a tap on node 1 moves the open
// choice to node 1's styles through the entry's hooks alone.
TEST_F(EntryWorldTest, ATapMovesTheOpenChoiceToTheFurnitureTapped) {
    using Core::Event::GameEventDef;
    using storyworld::testing::StyleFid;
    PutTable(folder, "WorldConfigTable", "Worlds.bin",
             R"({"WorldID": 2, "AreaLocation": "Area/World2Choice", "NavLinkPoint": "Link_W2", "NpcToNavType": "NpcNav_W2",
                 "NavTypeToRegion": "Region_W2"})");
    PutTable(folder, "AreaConfigTable", "Area/World2Choice.bin",
             R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01C", "FurnitureIcon": "Fn/W02A01"},
                {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A02"})");
    std::vector<int64_t> listed;
    std::string groups;
    for (int32_t n = 0; n < 2; ++n) {
        for (int64_t f : {StyleFid(1, n, 1), StyleFid(1, n, 2), storyworld::testing::StateFid(1, n, 0)}) listed.push_back(f);
        groups += std::string(n ? "," : "") + "{\"FNId\": " + std::to_string(tables::fid::NodeFid(StyleFid(1, n, 1))) +
                  ", \"FId\": [" + std::to_string(StyleFid(1, n, 1)) + ", " + std::to_string(StyleFid(1, n, 2)) +
                  "], \"IconPath\": [\"icon/" + std::to_string(n) + "a\", \"icon/" + std::to_string(n) +
                  "b\"], \"GivingType\": [0, 0]}";
    }
    storyworld::testing::PutArea(folder, "FIDConfig/W02A01C", 2, 1, 2, listed);
    PutTable(folder, "RunTimeFnInfo", "Fn/W02A01.bin", groups, "FnGroupInfos");
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();

    std::vector<storyworld::ThreeInOneEnterData> entered;
    std::vector<std::vector<int64_t>> offered;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t ear = bus->RegisterObserver(GameEventDef::ThreeInOneEnter, [&](Core::Event::GameEvent& e) {
        entered.push_back(std::any_cast<storyworld::ThreeInOneEnterData>(e.Data().at(0)));
        offered.push_back(*entered.back().fIds);
    });
    const int64_t first = StyleFid(1, 0, 2), second = StyleFid(1, 1, 2);
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    host->EnableTapInteract();
    {
        TapEars ears{GameEventDef::ThreeInOneLongTouchEnter, GameEventDef::ThreeInOneLongTouchExit};
        bus->DispatchEvent(GameEventDef::LongTapStartFur, engine::Vector2{1, 2}, first, 1, engine::Vector3{});
        ASSERT_EQ(ears.Take(), (std::vector<std::string>{"1021 fid" + std::to_string(first)}))
            << "node 0 has two styles to choose from";
    }
    host->GetLongTapFurnitureHelper()->Open4ThreeInOneView(first);
    ASSERT_TRUE(choice.IsViewOpened());
    ASSERT_EQ(offered, (std::vector<std::vector<int64_t>>{{StyleFid(1, 0, 1), first}}));
    EXPECT_EQ(choice.FnId(), tables::fid::NodeFid(first));
    bus->DispatchEvent(GameEventDef::SimpleTapFur, engine::Vector2{1, 2}, second, 1, engine::Vector3{});
    EXPECT_EQ(entered.size(), 1u) << "taps wait while the view loads its icons";

    // The view, once its icons show, clears the loading flag through the entry's classes.
    Lua::Env view;
    story::StoryWorldEntry::InstallBindings(view);
    ASSERT_TRUE(view.DoString("local was = CS.ThreeInOneManager.isLoadingState CS.ThreeInOneManager.isLoadingState = false "
                              "return was",
                              "view")[0]
                    .AsBool());
    ASSERT_FALSE(choice.isLoadingState());

    bus->DispatchEvent(GameEventDef::SimpleTapFur, engine::Vector2{1, 2}, second, 1, engine::Vector3{});
    ASSERT_EQ(entered.size(), 2u) << "the open choice changes its icons";
    EXPECT_EQ(entered.back().enterType, storyworld::ThreeInOneEnterType::ChangeIcons);
    EXPECT_EQ(offered.back(), (std::vector<int64_t>{StyleFid(1, 1, 1), second}));
    EXPECT_EQ(entered.back().selectIndex, 1) << "the tapped style is the one shown selected";
    EXPECT_EQ(choice.FnId(), tables::fid::NodeFid(second));
    EXPECT_TRUE(choice.IsViewOpened());
    EXPECT_TRUE(host->GetLongTapFurnitureHelper()->IsInThreeInOneState());

    choice.Close(storyworld::ThreeInOneFinishReason::Cancel);
    bus->UnRegisterObserver(ear);
    host->DisableTapInteract();
}

// A cut-scene's effect section is held by the world's section manager while
// the cut-scene is prepared and plays, and let go when the world's skip stops it.
class EntryCutsceneTest : public EntryWorldTest {
protected:
    // World 2 loaded, and a cut-scene whose fade-effect clip names the effect section.
    void SetUp() override {
        EntryWorldTest::SetUp();
        PutWorlds();
        packs->Put(std::string(tables::SectionPacks::kPackFolder) + *tables::SectionPacks::PackFileName(effect),
                   tables::samples::Pack({{effect, tables::samples::Section({0, std::nullopt, {}, {}})}}));
        ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
        UntilLoaded();
        auto clip = std::make_shared<story::FadeEffectPlayClip>();
        clip->template_.effectPrefabNames = {effect};
        clip->template_.effectId = {storyworld::testing::StyleFid(1, 0, 1)};
        auto track = std::make_shared<engine::TrackAsset>();
        track->clips.push_back({0, 1, "effect", clip});
        timeline->rootTracks.push_back(track);
        Player().Init();
    }
    bool HoldsTheWorldsOwnSections() {
        return manager.HasSectionPack(*tables::SectionPacks::PackName(storyworld::testing::KeyOf(storyworld::testing::StyleFid(1, 0, 1))));
    }
    const std::string effect = std::to_string(storyworld::testing::StyleFid(1, 0, 9)) + ".bytes";
    const std::string pack = *tables::SectionPacks::PackName(effect);
    std::shared_ptr<engine::TimelineAsset> timeline = std::make_shared<engine::TimelineAsset>();
    static story::TimelineManager& Player() { return story::TimelineManager::Get(); }
};

TEST_F(EntryCutsceneTest, AStoppedCutsceneLetsGoOfTheSectionsItHeldForAWhile) {
    auto prepared = Player().PrepareAssetsAsync(timeline);
    ASSERT_TRUE(FramesUntil([&] { return prepared.IsCompleted(); }, 100));
    ASSERT_FALSE(prepared.IsFaulted());
    EXPECT_TRUE(manager.HasSectionPack(pack)) << "held for the cut-scene";
    Player().Play(timeline, nullptr, nullptr);
    ASSERT_TRUE(Player().IsPlaying());
    // The world's skip stops the playing cut-scene.
    host->SkipCurTask();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().stopReason, story::TimelineStopReason::Skip);
    EXPECT_FALSE(manager.HasSectionPack(pack)) << "let go at the stop";
    EXPECT_TRUE(HoldsTheWorldsOwnSections()) << "the world's own furniture sections stay";
}

// A cut-scene whose asset pack cannot load is not prepared, and lets go at
// once of the sections it took for a while and of its texts; the world's own
// sections stay.
TEST_F(EntryCutsceneTest, ACutsceneWhosePackFailsLetsGoOfTheSectionsItHeldForAWhile) {
    auto texts = std::make_shared<story::LanguageClip>();
    texts->behaviourTemplate.AddLanguageAsset(story::TimelineLanguage::CurrentLanguage(),
                                              std::make_shared<story::TimelineTextAsset>(story::TimelineTextAsset{"texts", "1\r\nhi##Hi\r\n"}));
    auto track = std::make_shared<story::LanguageTrack>();
    track->clips.push_back({0, 1, "texts", texts});
    timeline->rootTracks.push_back(track);
    timeline->name = "effect";
    const story::HookOverride refused(story::TimelineManager::LoadPack,
                                      story::TimelineManager::PackLoader([](const std::vector<std::string>&) -> AssetBundleMgr::AssetRequestPack* {
                                          throw std::runtime_error("the pack is refused");
                                      }));
    auto prepared = Player().PrepareAssetsAsync(timeline);
    ASSERT_TRUE(FramesUntil([&] { return prepared.IsCompleted(); }, 100));
    EXPECT_TRUE(prepared.IsFaulted());
    EXPECT_FALSE(Player().IsReady);
    EXPECT_FALSE(manager.HasSectionPack(pack)) << "let go when the pack failed";
    EXPECT_TRUE(HoldsTheWorldsOwnSections());
    EXPECT_EQ(&story::TimelineLanguageManager::GetTimelineLanguage("effect"), &story::TimelineLanguage::Empty())
        << "its texts given back";
}

// The story world's frame is the game's: the services the game updates each
// frame are updated on it. Work handed to the main thread runs, and the blink
// of a node lets go once its world is gone; neither happens without a frame.
// The frame-rate controller the boot's root carries registers with the
// story's scene manager as it wakes; the scripts reach it there and switch
// it off, and the home's first pop-up then leaves the cap at 60.
TEST_F(EntryWorldTest, TheFrameRateControllerIsTheScenesManagersAndTheScriptsSwitchItOff) {
    engine::GameObject* o = engine::GameObject::Create("Root");
    auto* root = o->AddComponent<Global::DynamicFrameRoot>();
    auto scenes = Global::Singleton::GetInstance<storyworld::SceneManager>();
    EXPECT_EQ(scenes->DynamicFrameRoot(), root);
    std::unique_ptr<Lua::Env> kept = std::exchange(LuaManager::Instance()->lua, nullptr);
    auto made = LuaManager::Instance()->InitAsync(false, "");
    ASSERT_TRUE(made.IsCompleted());
    auto r = LuaManager::Instance()->doString(R"(
        local root = CS.SceneManager.Instance.DynamicFrameRoot
        root:SetEnable(false)
        return root.enableDynamic
    )");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].AsBool());
    engine::Application::SetTargetFrameRate(30);
    Core::Event::EventManager::Instance()->DispatchEvent(
        static_cast<uint32_t>(Core::Event::GameEventDef::HomeSceneStartPopupDialog));
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    engine::Component* strategy = root->frameTestA ? static_cast<engine::Component*>(root->frameTestA) : root->frameTestB;
    ASSERT_NE(strategy, nullptr);
    EXPECT_FALSE(strategy->enabled()) << "the strategy the pop-up attached stays off";
    engine::Object::DestroyImmediate(o);
    EXPECT_EQ(scenes->DynamicFrameRoot(), nullptr) << "a controller that went is no longer the manager's";
    LuaManager::Instance()->lua = std::move(kept);
}

TEST_F(EntryWorldTest, TheStoryFrameUpdatesTheServicesTheGameUpdatesEachFrame) {
    PutWorlds();
    EXPECT_TRUE(Global::Singleton::IsCreateInstance<Global::TimerUpdateEnv>());
    EXPECT_TRUE(Global::Singleton::IsCreateInstance<Global::EventUpdateEnv>());
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    auto* blink = dynamic_cast<FurnitureTwinkleControl*>(storyworld::IFurnitureHighlights::Installed);
    ASSERT_NE(blink, nullptr);
    const int64_t fid = World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style);
    blink->OpenFurnitureTwinkle(fid);
    ASSERT_EQ(blink->_curFId, fid);
    bool ran = false;
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread([&ran] { ran = true; });
    World().ReleaseCurScene();
    EXPECT_FALSE(ran);
    EXPECT_EQ(blink->_curFId, fid);
    story::StoryFrame::Step(1.0f / 30);
    EXPECT_TRUE(ran);
    EXPECT_EQ(blink->_curFId, 0) << "the blink closes once its world no longer runs";
}

// The world behaviour is one of the frame's components: a story frame moves
// the world (and its characters) once, not once more by hand.
TEST_F(EntryWorldTest, TheStoryFrameMovesTheWorldOncePerFrame) {
    PutWorlds();
    storyworld::NpcWorldManagerFactory::Install(nullptr);  // the fixture's counting stand-in instead
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    auto* npcs = dynamic_cast<storyworld::testing::CountingNpcManager*>(World().NpcControllerManager());
    ASSERT_NE(npcs, nullptr);
    const int before = npcs->updates;
    for (int i = 0; i < 3; ++i) story::StoryFrame::Step(1.0f / 30);
    EXPECT_EQ(npcs->updates - before, 3);
}

// A furniture preview changes the loaded world's node; with no world loaded
// it says so and changes nothing.
TEST_F(EntryWorldTest, AFurniturePreviewChangesTheLoadedWorld) {
    PutWorlds();
    auto preview = Global::Singleton::GetInstance<story::PreviewFurnitureController>();
    const int64_t fid = storyworld::testing::StyleFid(1, 0, 1);
    {
        engine::ScopedLogCapture log;
        preview->DestroyFurniture(fid);
        EXPECT_TRUE(log.Contains("no story world is loaded"));
    }
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    ASSERT_EQ(World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style), fid);
    preview->OnDestroy();  // forget the first request
    engine::ScopedLogCapture log;
    preview->DestroyFurniture(fid);
    EXPECT_FALSE(log.Contains("no story world is loaded"));
    EXPECT_TRUE(FramesUntil(
        [&] {
            host->Update();
            return World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style) == 0;
        },
        50));
}

// The activity furniture switches in the attached world only while that
// world stands: once it is detached, or its object is gone, a request finds
// no world and touches nothing.
TEST_F(EntryWorldTest, TheActivityFurnitureLetsGoOfTheWorldItWasGivenWhenTheWorldGoes) {
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    const int64_t fid = storyworld::testing::StyleFid(1, 0, 1);
    ASSERT_EQ(World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style), fid);
    storyworld::ActivityFurnitureController activity;
    activity.Init();
    EXPECT_EQ(storyworld::ActivityFurnitureController::CurrentWorld().world, &World());
    EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find("IsometricWorld.activityFurniture")->set);

    story::StoryWorldEntry::DetachWorld(World());
    EXPECT_FALSE(activity.HaveWorld());
    activity.DestroyFurniture(fid, false);
    host->Update();
    EXPECT_EQ(World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style), fid);

    // Attached again, then gone with its object: the requests after it find no world.
    story::StoryWorldEntry::WorldParts parts;
    parts.tables = &folder.manager;
    parts.sections = &manager;
    story::StoryWorldEntry::AttachWorld(World(), std::move(parts));
    ASSERT_TRUE(activity.HaveWorld());
    engine::Object::DestroyImmediate(root);
    root = nullptr;
    EXPECT_FALSE(activity.HaveWorld());
    activity.DestroyFurniture(fid, true);
    activity.ShowFurniture(fid, false, 0);
    activity.ChangeFurnitureState(fid, false);
    EXPECT_FALSE(activity.IsFurnitureInView(fid));
    EXPECT_FALSE(story::StoryWorldEntry::Wiring().Find("IsometricWorld.activityFurniture")->set);
}

// The world's covers are bound to each scene table it loads before the scene
// reports its first node: they hear the fid every shown node holds, the
// characters sort against them while the world is loaded, and they let go of
// the table with the scene.
TEST_F(EntryWorldTest, TheCoversFollowTheLoadedWorldsNodes) {
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    storyworld::CoverWorldHost* covers = World().services.covers;
    ASSERT_NE(covers, nullptr);
    ASSERT_NE(covers->coverManager, nullptr);
    EXPECT_EQ(storyworld::CoverWorldHost::Root(), covers);
    const int64_t fid = World().Data()->GetFnProperty(1, 0, storyworld::FnPropertyType::Style);
    ASSERT_GT(fid, 0);
    EXPECT_EQ(covers->coverManager->NodeFid(1, 0), fid);
    EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find("IsometricWorld.services.covers")->set);
    World().ReleaseCurScene();
    EXPECT_EQ(covers->coverManager->NodeFid(1, 0), 0);
    EXPECT_EQ(storyworld::CoverWorldHost::Root(), nullptr);
    // The next load binds them again.
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    EXPECT_EQ(covers->coverManager->NodeFid(1, 0), fid);
}

// The world's gift furniture is the game's manager, read from the world's
// tables when the world is attached; without the tables it stays unread.
TEST_F(EntryWorldTest, TheWorldsGiftsComeFromItsTables) {
    auto* gifts = World().services.gifts;
    ASSERT_NE(gifts, nullptr);
    EXPECT_FALSE(gifts->IsInitialized()) << "no gift tables yet";
    PutTable(folder, "GiftFurnitureTable", storyworld::GiftFurnitureManager::GiftFurnitureTableName,
             R"({"FurnitureGiftID": 7, "FurnitureIDs": [10201100000101], "ThreeInOnePreview": 1})");
    PutTable(folder, "FurnitureUpgradeTable", storyworld::GiftFurnitureManager::GiftFurnitureUpgradeTableName, "");
    story::StoryWorldEntry::WorldParts parts;
    parts.tables = &folder.manager;
    parts.sections = &manager;
    story::StoryWorldEntry::AttachWorld(World(), std::move(parts));
    EXPECT_EQ(World().services.gifts, gifts);
    ASSERT_TRUE(gifts->IsInitialized());
    EXPECT_EQ(gifts->GetGetGiftFurnitureIndex(7), 0);
    EXPECT_TRUE(gifts->IsCanPreview(7));
    EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find("IsometricWorld.services.gifts")->set);
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    EXPECT_FALSE(gifts->IsAcquired(7));
    EXPECT_TRUE(gifts->Acquired(7));
    EXPECT_TRUE(gifts->IsAcquired(7));
}

// The task line's chapters reach the world's gift recovery: at a switch every
// chapter of an area before the current one gives its gift furniture to the
// game's gift manager; the current area's completed chapter gives nothing
// while its reward is not collected.
TEST_F(EntryWorldTest, ASwitchRecoversTheGiftsOfTheChaptersBeforeTheCurrentArea) {
    PutWorlds();
    PutTable(folder, "TaskConfigInWorldTable", "TaskData/Task_W2.bin",
             R"({"TaskAreaId":0,"PostTaskAreaId":10201},{"TaskAreaId":10201,"PostTaskAreaId":10202,"TaskHeadId":10201001},
                {"TaskAreaId":10202,"PostTaskAreaId":0,"TaskHeadId":10202001})");
    PutTable(folder, "TaskIDMappingDataTable", "TaskData/TaskIDMapping_W2.bin", R"({"TaskID":10201001,"TaskFurnitureArea":20101})");
    PutTable(folder, "ChapterDataTable", story::TaskChapterModule::kTablePath,
             R"({"ChapterId":10201001,"Index":1,"FirstTask":10201001,"LastTask":10201002,"GiftFurnitureRewards":[7,9]},
                {"ChapterId":10202001,"Index":2,"FirstTask":10202001,"LastTask":10202002,"GiftFurnitureRewards":[8]})");
    PutTable(folder, "GiftFurnitureTable", storyworld::GiftFurnitureManager::GiftFurnitureTableName,
             R"({"FurnitureGiftID": 7, "FurnitureIDs": [10201100000101]}, {"FurnitureGiftID": 8, "FurnitureIDs": [10202100000101]},
                {"FurnitureGiftID": 9, "FurnitureIDs": [10201100000201]})");
    PutTable(folder, "FurnitureUpgradeTable", storyworld::GiftFurnitureManager::GiftFurnitureUpgradeTableName, "");
    story::StoryWorldEntry::WorldParts parts;
    parts.tables = &folder.manager;
    parts.sections = &manager;
    story::StoryWorldEntry::AttachWorld(World(), std::move(parts));
    storyworld::GiftFurnitureManager* gifts = World().services.gifts;
    ASSERT_TRUE(gifts && gifts->IsInitialized());
    EXPECT_EQ(World().services.giftAcquisitions, gifts);

    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    story::TaskChapterModule& chapters = tasks->ChapterModule();
    chapters.LoadData(folder.manager);
    ASSERT_TRUE(chapters.Loaded());
    chapters.CollectChapterInArea(10202);
    chapters.CompletedChapterCount = 1;
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_TRUE(gifts->IsAcquired(7));
    EXPECT_TRUE(gifts->IsAcquired(9));
    EXPECT_FALSE(gifts->IsAcquired(8)) << "the current area's reward is not collected";
    const storyworld::IsometricWorldTaskProgress& t = World().taskProgress;
    EXPECT_EQ(t.chapterWorldAreaId(), 10202);
    EXPECT_EQ(t.completedChapterCount(10201), 0) << "counted only for the current area";
    EXPECT_FALSE(t.isChapterRewardCollected(10202001));
    const auto report = story::StoryWorldEntry::Wiring();
    for (const char* item : {"IsometricWorld.services.giftAcquisitions", "IsometricWorld.taskProgress.chapterWorldAreaId",
                             "IsometricWorld.taskProgress.chapters", "IsometricWorld.taskProgress.completedChapterCount",
                             "IsometricWorld.taskProgress.isChapterRewardCollected"})
        EXPECT_TRUE(report.Find(item)->set) << item;
}

// A cut-scene's control clips find the world's scene objects by the exposed
// names they give (an inactive one too, and a path), and a name that answers
// to nothing no longer holds what an earlier cut-scene found.
TEST_F(EntryWorldTest, ControlClipsFindTheWorldsObjectsByTheirExposedNames) {
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    engine::GameObject* smoke = engine::GameObject::Create("Smoke");
    engine::GameObject* dust = engine::GameObject::Create("Dust");
    dust->transform()->SetParent(smoke->transform(), false);
    auto* ps = dust->AddComponent<engine::ParticleSystem>();
    ps->main.loop = true;
    smoke->SetActive(false);
    auto cutscene = [](const std::string& name) {
        return story::TimelineAssetReader::Read(R"({"name": "smoke", "duration": 3, "tracks": [{"type": "NestingTimelineTrack",
            "clips": [{"type": "NestingTimelineClip", "start": 1, "end": 2, "sourceObject": ")" + name + R"(", "searchHierarchy": true}]}]})");
    };
    story::TimelineManager& player = story::TimelineManager::Get();
    player.Init();
    player.Play(cutscene("Smoke"), nullptr, nullptr);
    ASSERT_NE(player.Director(), nullptr);
    EXPECT_EQ(player.Director()->GetReferenceValue("Smoke"), smoke);
    player.Step(1.5);
    EXPECT_TRUE(smoke->activeSelf()) << "the clip shows the object it controls";
    EXPECT_TRUE(ps->isPlaying());
    player.Step(1.0);
    EXPECT_FALSE(smoke->activeSelf());
    player.Stop();

    player.Play(cutscene("Smoke/Dust"), nullptr, nullptr);
    EXPECT_EQ(player.Director()->GetReferenceValue("Smoke/Dust"), dust);
    player.Stop();

    engine::Object::DestroyImmediate(smoke);
    player.Play(cutscene("Smoke"), nullptr, nullptr);
    bool valid = true;
    EXPECT_EQ(player.Director()->GetReferenceValue("Smoke", &valid), nullptr);
    EXPECT_FALSE(valid) << "nothing answers to the name now";
    player.Stop();
    engine::GameObject* again = engine::GameObject::Create("Smoke");
    player.Play(cutscene("Smoke"), nullptr, nullptr);
    EXPECT_EQ(player.Director()->GetReferenceValue("Smoke"), again);
    player.Stop();
    engine::Object::DestroyImmediate(again);
}

// The render grid streams area 1 (node 0 on cell (0, 0), node 1 on cell
// (10, 10), step 2). A task's set-up changes node 1's state while the camera
// looks away and node 1 is released; when the camera comes to it, node 1
// streams in again and shows its new state.
class EntryGridWorldTest : public EntryWorldTest {
protected:
    EntryGridWorldTest() { withGrid = true; }
};

TEST_F(EntryGridWorldTest, AFurnitureWhoseStateChangedOutOfViewStreamsInWhenTheCameraComesToIt) {
    using storyworld::FnPropertyType;
    using storyworld::testing::StateFid;
    using storyworld::testing::StyleFid;
    PutWorlds();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    UntilLoaded();
    storyworld::IsometricSceneData& data = *World().Data();
    storyworld::IsometricRenderGridManager* grid = data.OwnRenderGridManager();
    ASSERT_NE(grid, nullptr);
    auto* go = engine::GameObject::Create("HomeCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = 2;
    cam->targetWidth = 300;
    cam->targetHeight = 200;
    const int32_t node1 = data.Item(1).x + 1;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            host->Update();
            Frame();
        }
    };
    // The camera moves as the host's does: the grid loads at the target, then releases what it left.
    auto lookAt = [&](float x, float y) {
        const engine::Vector3 at{x, y, -10};
        go->transform()->SetPosition(at);
        grid->BindCamera(cam);
        grid->OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, at);
        grid->OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
        frames(60);
    };
    lookAt(0, 0);
    ASSERT_EQ(World().Scene()->GetFssAttachment(node1), nullptr) << "node 1 is out of view and released";

    // The task's set-up: a state record for the node out of view.
    data.ChangeFnProperty(storyworld::FnStatePatch{1, 1, FnPropertyType::State, StateFid(1, 1, 1), 0}, true, false);
    frames(60);
    lookAt(20, 20);
    storyworld::Attachment* shown = World().Scene()->GetFssAttachment(node1);
    ASSERT_NE(shown, nullptr) << "node 1 streams in when the camera comes to it";
    EXPECT_EQ(shown->Fid, StyleFid(1, 1, 1));
    storyworld::Attachment* state = World().Scene()->GetStateAttachment(node1);
    ASSERT_NE(state, nullptr) << "with its new state";
    EXPECT_EQ(state->Fid, StateFid(1, 1, 1));
    engine::Object::DestroyImmediate(go);
}

// A style confirmed while a task's cut-scene plays waits for the cut-scene's
// end, and the end applies it.
TEST(StoryWorldEntryChoice, AStyleChosenDuringATaskCutsceneIsAppliedAtItsEnd) {
    story::StoryWorldEntry::Install({});
    std::vector<int32_t> ended;
    story::TaskTimelineModule::ScriptsCutsceneEnded = [&ended](int32_t id) { ended.push_back(id); };
    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    module.hooks.taskRow = [](int32_t taskId) -> std::optional<story::TaskCutsceneRow> {
        story::TaskCutsceneRow row;
        row.TaskName = std::to_string(taskId);
        return row;
    };
    module.hooks.after = [](float, std::function<void()> fn) { fn(); };
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    {
        // The choice is answered while the cut-scene still plays.
        const story::HookOverride playing(storyworld::ThreeInOneManager::IsTimelineFinished, std::function<bool()>([] { return false; }));
        EXPECT_FALSE(choice.CheckPreView(0));
    }
    ASSERT_EQ(choice.preConfirmList().size(), 1u);
    story::TaskManager tasks(nullptr);
    tasks.Init();
    tasks.PlayTimeline(11);
    EXPECT_EQ(ended, std::vector<int32_t>{11});
    EXPECT_TRUE(choice.preConfirmList().empty()) << "applied when the cut-scene ended";

    story::StoryWorldEntry::Uninstall();
    story::TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    Global::Singleton::ResetForTests();
}

}  // namespace story_world_entry_world_test
}  // namespace
