#include "story/entry/story_world_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_draw_parts.h"
#include "home/terrain/iso_world_recorder.h"
#include "storyworld/home_shell/home_world_entry.h"
#include "runtime/core/singleton.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "story/timeline/dialog_clip.h"
#include "runtime/diagnostics/timeline_helpers.h"
#include "runtime/core/task.h"
#include "services/files/testing/scratch_user_data.h"
#include "services/lua/lua_manager.h"
#include "startup/boot/function_unlock_bindings.h"
#include "story/dialogs/dialog_module.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_manager.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_manager.h"
#include "story/tasks/task_manager_lua.h"
#include "story/tasks/task_timeline_module.h"
#include "engine/component_registry.h"
#include "engine/layer_mask.h"
#include "runtime/input/gesture_picking.h"
#include "storyworld/world/virtual_world.h"
#include "engine/game_object.h"
#include "engine/timeline.h"
#include "engine/ui_graphics.h"
#include "storyworld/attachments/attachment_component.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/loading/loader_type_base.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/virtual_world.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_bake.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/world_host_fixture.h"
#include "story/npc/load_animation_manager.h"
#include "tables/character_tables.h"
#include "tables/table_test_support.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "engine/file_reader.h"
#include "services/lua/archive_bindings.h"
#include "data/storage/archive.h"
#include "data/storage/player_archive_table.h"
#include "storyworld/testing/task_area_tables.h"
#include <cstdlib>
#include "ui/localisation/language_manager.h"
#include "ui/localisation/testing/localisation_fixture.h"

namespace {

TEST(StoryWorldEntry, EveryTaskManagerStartedGetsTheHostsServices) {
    files::testing::ScratchUserData userData;  // the area texts' language is the test account's
    int downloads = 0;
    std::vector<int32_t> cutScenesEnded;
    story::StoryWorldEntry::Options options;
    options.startDownload = [&downloads] { ++downloads; };
    story::StoryWorldEntry::Install(std::move(options));
    story::TaskTimelineModule::ScriptsCutsceneEnded = [&cutScenesEnded](int32_t id) { cutScenesEnded.push_back(id); };

    story::TaskManager m(nullptr);
    m.Init();
    ASSERT_TRUE(m.StartDownload && m.PlayTimeline && m.GMJumpTaskChange && m.LoadLanguageByArea);
    m.StartDownload();
    EXPECT_EQ(downloads, 1);
    // A task the task table does not hold ends its cut-scene as it starts.
    m.PlayTimeline(10101002);
    EXPECT_EQ(cutScenesEnded, std::vector<int32_t>{10101002});
    m.GMJumpTaskChange(10101, 10101);  // no int-array data open: nothing to mark, no fault
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    auto texts = m.LoadLanguageByArea(10101);
    for (int i = 0; i < 100 && !texts.IsCompleted(); ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(texts.IsCompleted());

    story::StoryWorldEntry::Uninstall();
    story::TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    Global::Singleton::ResetForTests();
}


// A feature that waits for a story task opens once the game's task line has
// completed it: the sample's piggy bank (Or: level 20, task 10101003) at level 5.
TEST(StoryWorldEntry, FeatureUnlocksWaitForTheTaskLinesTask) {
    files::testing::ScratchUserData userData;
    tables::testing::TableFolder folder;
    folder.Put(tables::FunctionUnlockData::kTableName,
               tables::testing::TableBytesFromRows("FunctionUnlockTable",
                                                   R"({"FunctionName": "PiggyBank", "Type": 2, "Level": [20], "TaskId": 10101003},
                                                      {"FunctionName": "Safe", "Type": 1, "Level": [2], "TaskId": 10101003})"));
    folder.PutLocal(story::TaskManager::TaskTablePath("W1A1"),
                    tables::testing::TableBytesFromRows("TaskDataTable", R"({"TaskId": 10101002}, {"TaskId": 10101003})"));
    tables::FunctionUnlockManager kept = std::move(FunctionUnlocks());
    FunctionUnlocks() = tables::FunctionUnlockManager(folder.manager);
    FunctionUnlocks().SetLevelProvider([] { return 5; });
    FunctionUnlocks().LoadConfig(tables::FunctionUnlockData::kTableName);
    story::StoryWorldEntry::Install({});
    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    {
        // The player's task progress as stored: nothing done yet.
        const std::vector<uint8_t> empty = storage::PlayerArchiveTable(false).SerializeArchive();
        ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(folder.root() + "/TaskState",
                                                        std::string_view(reinterpret_cast<const char*>(empty.data()), empty.size())));
    }
    ASSERT_TRUE(tasks->LoadArchive(folder.root() + "/TaskState"));
    config::FlatbufferObjManager::Instance().SetApplicationDataPath(folder.root() + "/app");
    ASSERT_TRUE(tasks->LoadTaskDataInEditor(10101));
    config::FlatbufferObjManager::Instance().SetApplicationDataPath(std::nullopt);
    EXPECT_FALSE(FunctionUnlocks().CheckFunctionUnlock(tables::FunctionName::PiggyBank));
    EXPECT_FALSE(FunctionUnlocks().CheckFunctionUnlock(tables::FunctionName::Safe));
    std::vector<int32_t> completed{10101003};
    tasks->Archive()->SetInt(static_cast<int32_t>(story::TaskState::Completed), &completed);
    EXPECT_TRUE(FunctionUnlocks().CheckFunctionUnlock(tables::FunctionName::PiggyBank));
    EXPECT_TRUE(FunctionUnlocks().CheckFunctionUnlock(tables::FunctionName::Safe));

    story::StoryWorldEntry::Uninstall();
    tasks.reset();
    Global::Singleton::ResetForTests();
    FunctionUnlocks() = std::move(kept);
}

// The task's cut-scene goes through the task cut-scene module: a task without
// an asset (reported under task 0) and one whose asset cannot be played each
// end once, and a handler never outlives its cut-scene.
TEST(StoryWorldEntry, TaskCutscenesEndThroughTheModuleOnce) {
    std::vector<int32_t> ended;
    story::StoryWorldEntry::Install({});
    story::TaskTimelineModule::ScriptsCutsceneEnded = [&ended](int32_t id) { ended.push_back(id); };
    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    module.hooks.taskRow = [](int32_t taskId) -> std::optional<story::TaskCutsceneRow> {
        story::TaskCutsceneRow row;
        row.TaskName = std::to_string(taskId);
        if (taskId % 2 == 0) row.Animation = "Cutscenes/missing";
        return row;
    };
    module.hooks.loadAsset = [](const std::string&) { return std::shared_ptr<engine::TimelineAsset>(); };
    module.hooks.after = [](float, std::function<void()> fn) { fn(); };
    story::TaskManager m(nullptr);
    m.Init();
    for (int32_t task : {11, 12, 13, 14}) m.PlayTimeline(task);
    EXPECT_EQ(ended, (std::vector<int32_t>{11, 12, 13, 14}));
    EXPECT_FALSE(module.IsInTask());

    story::StoryWorldEntry::Uninstall();
    story::TaskTimelineModule::ScriptsCutsceneEnded = nullptr;
    Global::Singleton::ResetForTests();
}

// The entry's report: every process-wide hook set after Install and taken
// back by Uninstall; a world behaviour's services set once it is attached,
// the characters' tables following the world switched to.
namespace {
bool WorldItem(const std::string& name) { return name.rfind("IsometricWorld.", 0) == 0; }
// The characters' and the home-side switcher's items, attached apart from a world.
bool CharactersItem(const std::string& name) {
    return name.rfind("NpcControllerManager.", 0) == 0 || name.rfind("NPCBehaviorManager.", 0) == 0 ||
           name.rfind("VirtualWorld.", 0) == 0 || name.rfind("HomeScene.", 0) == 0;
}
}  // namespace

TEST(StoryWorldEntry, WiringReportsWhatInstallAndAttachSet) {
    story::StoryWorldEntry::Install({});
    story::StoryWorldWiring before = story::StoryWorldEntry::Wiring();
    ASSERT_NE(before.Find("TaskManager.HostHooks"), nullptr);
    for (const auto& item : before.items)
        EXPECT_EQ(item.set, !WorldItem(item.name) && !CharactersItem(item.name)) << item.name;

    auto* root = engine::GameObject::Create("IsometricWorld");
    root->AddComponent<storyworld::IsometricWorldBehavior>();
    storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
    ASSERT_NE(world, nullptr);
    config::FlatbufferObjManager tables;
    storyworld::SectionInfoManager sections(nullptr);
    storyworld::HomeClickMgr clicks;
    storyworld::TableBatchNpcData npcs(tables);
    std::vector<int32_t> asked;
    story::StoryWorldEntry::AttachWorld(
        *world, {.tables = &tables,
                 .sections = &sections,
                 .clicks = &clicks,
                 .npcTable = [&](int32_t id) -> storyworld::TableBatchNpcData* {
                     asked.push_back(id);
                     return id == 2 ? &npcs : nullptr;
                 },
                 .npcRoot = [root] { return root->transform(); }});
    const story::StoryWorldWiring after = story::StoryWorldEntry::Wiring();
    // The world's root is where the behaviour cut-scenes' directors stand too.
    for (const auto& item : after.items)
        EXPECT_EQ(item.set, !CharactersItem(item.name) || item.name == "NPCBehaviorManager.worldRoot") << item.name;
    EXPECT_EQ(after.items.size(), before.items.size());
    const auto& s = world->services;
    EXPECT_EQ(s.currentNpcTable(), nullptr);  // no world switched to yet
    s.setCurrentWorld(2);
    EXPECT_EQ(s.currentNpcTable(), &npcs);
    s.setCurrentWorld(3);
    EXPECT_EQ(s.currentNpcTable(), nullptr);
    EXPECT_EQ(asked, (std::vector<int32_t>{2, 3}));
    // The characters' placement reads the task line (none here) and the
    // player's level the scripts report.
    EXPECT_EQ(s.npcPlacement.lastCompletedTask(), -1);
    EXPECT_FALSE(s.npcPlacement.isTaskCompleted(10101001));
    EXPECT_EQ(s.npcPlacement.taskWorldAreaId(), 0);
    LuaManager::Instance()->getUserLevel = [] { return 2; };
    EXPECT_EQ(s.npcPlacement.userLevel(), 2);
    LuaManager::Instance()->getUserLevel = nullptr;
    // No area table of this world records a camera position or a gift preview.
    EXPECT_EQ(storyworld::BaseCameraController::fidCameraPos(100101001), std::nullopt);
    EXPECT_EQ(storyworld::BaseCameraController::previewCameraPos(1), std::nullopt);
    // Without a worlds table the content's own names stand.
    EXPECT_EQ(s.worldLocation(2), "AreaConfig/AreaConfig_W02");
    EXPECT_EQ(s.worldRow(12)->NpcToNavType, "NpcToNavType_W12");

    // Detached before it goes, the world's neighbours let go of it.
    story::StoryWorldEntry::DetachWorld(*world);
    EXPECT_FALSE(story::StoryWorldEntry::Wiring().Find("NPCBehaviorManager.worldRoot")->set);
    EXPECT_FALSE(story::StoryWorldEntry::Wiring().Find("IsometricWorld.activityFurniture")->set);
    engine::Object::DestroyImmediate(root);
    clicks.Dispose();
    story::StoryWorldEntry::Uninstall();
    for (const auto& item : story::StoryWorldEntry::Wiring().items) EXPECT_FALSE(item.set) << item.name;
    Global::Singleton::ResetForTests();
}

// A character manager made outside a world switch stands in the world it is
// given and reads that world's task records; the behaviour cut-scenes load
// from the folder given and refuse a key that is not one file name.
TEST(StoryWorldEntry, AttachCharactersGivesThePlacementAndTheBehaviourLoads) {
    story::StoryWorldEntry::Install({});
    config::FlatbufferObjManager tables;
    storyworld::TableBatchNpcData npcTable(tables);
    auto* root = engine::GameObject::Create("NpcRoot");
    {
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &npcTable;
        setup.root = [root] { return root->transform(); };
        story::NpcControllerManager manager(setup);
        manager.MakeCurrent();
        // No task tables here: the records do not load, the world stands.
        story::StoryWorldEntry::UseStoredCutscenes("/nonexistent");
        EXPECT_FALSE(story::StoryWorldEntry::AttachCharacters(
            manager, {.tables = &tables, .worldId = 3, .worldRoot = [root] { return root->transform(); }}));
        ASSERT_TRUE(manager.placement.worldId);
        EXPECT_EQ(manager.placement.worldId(), 3);
        EXPECT_FALSE(manager.placement.records);
        story::NPCBehaviorManager& behaviour = story::NPCBehaviorManager::Instance();
        ASSERT_TRUE(behaviour.loadTimeline && behaviour.worldRoot);
        EXPECT_EQ(behaviour.worldRoot(), root->transform());
        for (const char* key : {"../secret", "a/b", "", "missing"}) {
            auto load = behaviour.loadTimeline(key);
            EXPECT_EQ(load.Result().timeline, nullptr) << key;
        }
        const story::StoryWorldWiring w = story::StoryWorldEntry::Wiring();
        EXPECT_TRUE(w.Find("NpcControllerManager.placement.worldId")->set);
        EXPECT_FALSE(w.Find("NpcControllerManager.placement.records")->set);
        EXPECT_TRUE(w.Find("NPCBehaviorManager.loadTimeline")->set);
        // Stored cut-scenes load only the world's sections their build steps use: with no world, no pack;
        // the package's loads come back after.
        EXPECT_EQ(story::TimelineManager::LoadPack({"a"}), nullptr);
        story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
        EXPECT_EQ(module.hooks.loadAsset("../secret"), nullptr);
        EXPECT_EQ(module.hooks.loadAsset("missing.v2"), nullptr);
        story::StoryWorldEntry::UseStoredCutscenes("");
        const auto* packaged = module.hooks.loadAsset.target<decltype(&story::TaskTimelineModule::LoadPackagedAsset)>();
        ASSERT_NE(packaged, nullptr);
        EXPECT_EQ(*packaged, &story::TaskTimelineModule::LoadPackagedAsset);
        manager.Dispose();
    }
    story::NPCBehaviorManager::Instance().Reset();
    engine::Object::DestroyImmediate(root);
    story::StoryWorldEntry::Uninstall();
    Global::Singleton::ResetForTests();
}

// The home-side switcher gets the Lua machine, the tables with their task
// areas and the camera; the report reads the switcher attached last, and
// none once it is removed.
TEST(StoryWorldEntry, AttachVirtualWorldGivesTheSwitcherItsServices) {
    config::FlatbufferObjManager tables;
    Lua::Env lua;
    auto* go = engine::GameObject::Create("VirtualWorld");
    auto* world = go->AddComponent<storyworld::VirtualWorld>();
    story::StoryWorldEntry::VirtualWorldParts parts;
    parts.lua = &lua;
    parts.tables = &tables;
    parts.uiText = [](int32_t id, const std::vector<std::string>&) { return "text " + std::to_string(id); };
    story::StoryWorldEntry::AttachVirtualWorld(*world, std::move(parts));
    EXPECT_EQ(world->services.lua, &lua);
    EXPECT_EQ(world->services.tables, &tables);
    EXPECT_TRUE(world->services.taskAreas.adjacency && world->services.taskAreas.records);
    EXPECT_EQ(world->services.uiText(7, {}), "text 7");
    EXPECT_FALSE(world->services.moduleDownloaded) << "the game's download check stays";
    EXPECT_EQ(world->services.unlocks, &FunctionUnlocks()) << "the feature unlocks the scripts load";
    // The new home's gate asks the home scripts' hooks at each check: unset,
    // the home may be entered and its text is shown.
    EXPECT_EQ(world->services.newHomeErrorCode(), 0);
    EXPECT_TRUE(world->services.needShowNewHomeTip());
    home::NewHomeSystemDataManager::InstallBindings(lua);
    lua.DoString(R"(local m = CS.NewHomeSystemDataManager.Instance
        m._CheckNewHomeValid = function() return 4765 end
        m._NeedShowNewHomeTip = function() return false end)");
    EXPECT_EQ(world->services.newHomeErrorCode(), 4765);
    EXPECT_FALSE(world->services.needShowNewHomeTip());
    lua.DoString("CS.NewHomeSystemDataManager.Instance._CheckNewHomeValid = function() error('broken') end");
    EXPECT_EQ(world->services.newHomeErrorCode(), 0);  // a failing hook is logged and keeps nobody out
    home::NewHomeSystemDataManager::Instance()._CheckNewHomeValid = nullptr;
    home::NewHomeSystemDataManager::Instance()._NeedShowNewHomeTip = nullptr;
    auto report = story::StoryWorldEntry::Wiring();
    EXPECT_TRUE(report.Find("VirtualWorld.services.taskAreas")->set);
    EXPECT_FALSE(report.Find("VirtualWorld.homeCamera")->set);
    engine::Object::DestroyImmediate(go);
    report = story::StoryWorldEntry::Wiring();
    EXPECT_FALSE(report.Find("VirtualWorld.services.lua")->set);
}

// Every dialog module made after Install asks the game for its chapter, its
// pop tasks' icons and the line actions' looping: without a task line there
// is no chapter and no tip; a next page stops the line's loop on the
// cut-scene's playable.
TEST(StoryWorldEntry, DialogModulesGetTheGamesServices) {
    story::StoryWorldEntry::Install({});
    {
        story::DialogModule module;
        ASSERT_TRUE(module.services.currentChapterId && module.services.popTaskIcon && module.services.setStopLoop);
        EXPECT_EQ(module.services.currentChapterId(), 0);
        EXPECT_EQ(module.services.popTaskIcon(10101001), std::nullopt);
        module.services.setStopLoop(3, true);
        EXPECT_TRUE(story::FreedomTimelinePlayable::Instance().playableStateDic.at(3));
    }
    story::StoryWorldEntry::Uninstall();
    story::DialogModule bare;
    EXPECT_FALSE(bare.services.setStopLoop);
    Global::Singleton::ResetForTests();
}

// The editor's hand-stepped cut-scene numbers and stops at the story's own
// pausing dialog clips, in end-time order.
TEST(StoryWorldEntry, TheEditorPauseStopsAtTheStorysDialogClips) {
    engine::LogConsole::SetEcho(false);
    story::StoryWorldEntry::Install({});
    auto ts = std::make_shared<engine::TimelineAsset>();
    auto track = std::make_shared<story::DialogTrack>();
    std::vector<std::shared_ptr<story::DialogClip>> clips;
    for (double end : {6.0, 2.0, 4.0}) {
        auto c = std::make_shared<story::DialogClip>();
        c->template_.isEndPause = end != 4.0;
        clips.push_back(c);
        track->clips.push_back({end - 1, end, "dialog", c});
    }
    ts->rootTracks = {track};
    auto* go = engine::GameObject::Create("cut");
    auto* pd = go->AddComponent<engine::PlayableDirector>();
    pd->playableAsset = ts;
    Global::EditorTimeLimePause pause;
    pause.Init(pd);
    pause.StopDirector(pd);
    EXPECT_EQ(pause.endTime, (std::vector<float>{2.0f, 6.0f}));
    EXPECT_EQ(clips[1]->template_._pausedId, 0);
    EXPECT_EQ(clips[0]->template_._pausedId, 1);
    EXPECT_EQ(clips[2]->template_._pausedId, -1) << "a clip that does not pause is not numbered";
    pause.isPlay = true;
    pause.setCurDialog(0);
    pd->time = 1.95;
    pause.UpdateScene();
    EXPECT_FALSE(pause.isPlay) << "stopped at the first pausing clip's end";
    pause.setCurDialogEnd(0);
    pause.isPlay = true;
    pause.setCurDialog(1);
    pd->time = 5.95;
    pause.UpdateScene();
    EXPECT_FALSE(pause.isPlay) << "and at the second's";
    engine::Object::DestroyImmediate(go);
    story::StoryWorldEntry::Uninstall();
    Global::Singleton::ResetForTests();
}

// The story world's home-side scene objects are built of the cloud mask,
// the fading pieces and the characters' shadows once the entry is installed.
TEST(StoryWorldEntry, TheHomeScenesCloudFadesAndShadowsAreKinds) {
    story::StoryWorldEntry::Install({});
    auto* go = engine::GameObject::Create("Scene");
    for (const char* kind : {"CloudMask", "CloudFadeController", "CloudMaskCamera", "CanvasGroupFade", "ImageFade", "TextFade",
                             "NpcSAOShadow"}) {
        engine::Component* c = engine::ComponentRegistry::Add(go, kind);
        ASSERT_NE(c, nullptr) << kind;
        EXPECT_EQ(engine::ComponentRegistry::KindOf(*c), kind);
    }
    engine::Object::DestroyImmediate(go);
    // Without a task line there is no main-line task to hold the home back.
    auto* home = engine::GameObject::Create("VirtualWorld");
    auto* switcher = home->AddComponent<storyworld::VirtualWorld>();
    story::StoryWorldEntry::AttachVirtualWorld(*switcher, {});
    ASSERT_TRUE(switcher->services.currentMainTaskWorldId);
    EXPECT_EQ(switcher->services.currentMainTaskWorldId(), storyworld::VirtualWorld::kNoMainTask);
    engine::Object::DestroyImmediate(home);
    story::StoryWorldEntry::Uninstall();
    Global::Singleton::ResetForTests();
}

// Every home started after Install gets the screens' widgets (their kinds
// and Lua classes, on its own machine and on the Lua manager's) and scenes
// that make their foundation plates and selection outline; Uninstall takes
// the classes and the scenes' maker back.
TEST(StoryWorldEntry, TheHomeItStartsHasTheScreenWidgetsAndTheScenesOutline) {
    story::StoryWorldEntry::Install({});
    EXPECT_TRUE(home::HasSceneDrawPartsMaker());
    auto* go = engine::GameObject::Create("Widgets");
    for (const char* kind : {"FarmLockedSeedItem", "ExtendProgressItem", "WarehouseHud", "MonopolyPieceCatCom"})
        EXPECT_NE(engine::ComponentRegistry::Add(go, kind), nullptr) << kind;
    engine::Object::DestroyImmediate(go);
    const char* classes = "return CS.FarmSeedItem ~= nil and CS.FarmLockedSeedItem ~= nil and CS.ExtendProgressItem ~= nil "
                          "and CS.MonopolyPieceCatCom ~= nil and CS.MonopolyFundCom ~= nil";
    {
        storyworld::HomeWorldEntry homeEntry;
        EXPECT_TRUE(homeEntry.Home().Env().DoString(classes).at(0).AsBool());
    }
    Lua::Env lua;
    story::StoryWorldEntry::InstallBindings(lua);
    EXPECT_TRUE(lua.DoString(classes).at(0).AsBool());

    story::StoryWorldEntry::Uninstall();
    EXPECT_FALSE(home::HasSceneDrawPartsMaker());
    {
        storyworld::HomeWorldEntry homeEntry;
        EXPECT_FALSE(homeEntry.Home().Env().DoString("return CS.FarmSeedItem ~= nil").at(0).AsBool());
    }
    home::IsoWorldRecorder::SetEnabled(false);
    Global::Singleton::ResetForTests();
}

// The game names the layers its tap router picks on before any click manager
// reads them, and the Lua manager's own machine reaches the switcher, the
// scene manager and the world behaviour through the entry's classes.
TEST(StoryWorldEntry, TheGamesLuaHostReachesTheSwitcherAndTheTapLayersAreNamed) {
    engine::LayerMask::ResetNames();
    Core::TouchSystem::GesturePicking::SetPickableLayers2D(0);
    story::StoryWorldEntry::Install({});
    EXPECT_EQ(engine::LayerMask::NameToLayer("ClickArea"), story::StoryWorldEntry::kClickAreaLayer);
    EXPECT_EQ(engine::LayerMask::NameToLayer("ClickFurniture"), story::StoryWorldEntry::kClickFurnitureLayer);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Role"), story::StoryWorldEntry::kRoleLayer);
    EXPECT_EQ(Core::TouchSystem::GesturePicking::pickableLayers2D(), engine::LayerMask::GetMask({"ClickFurniture", "Role"}));
    const storyworld::HomeClickMgr clicks;
    EXPECT_EQ(clicks.clickFurnitureLayerMask, 1 << story::StoryWorldEntry::kClickFurnitureLayer);

    LuaManager* manager = LuaManager::Instance();
    try {
        manager->Init();  // no main script here: the machine stands with its classes
    } catch (const std::exception&) {
    }
    ASSERT_TRUE(manager->lua);
    auto* home = engine::GameObject::Create("VirtualWorld");
    auto* switcher = home->AddComponent<storyworld::VirtualWorld>();
    switcher->_worldConfigs.resize(1);
    switcher->_worldConfigs[0].worldId = 1;
    switcher->StartUp();
    const auto r = manager->lua->DoString(R"(
        CS.VirtualWorld.Root:SetConfig(1, {x = 5, y = 0, z = 0}, {}, {})
        return CS.SceneManager.Instance:HasScene('nowhere'), CS.IsometricWorldBehavior.SwitchWorldAsync(1, false, 0)
    )");
    EXPECT_EQ(switcher->Config(1)->worldPosition.x, 5);
    EXPECT_FALSE(r.at(0).AsBool());
    EXPECT_FALSE(r.at(1).AsBool()) << "no world to switch";
    engine::Object::DestroyImmediate(home);
    story::StoryWorldEntry::Uninstall();
    engine::LayerMask::ResetNames();
    Global::Singleton::ResetForTests();
}

// The scripts set the story world's split load through the entry's classes.
TEST(StoryWorldEntry, ScriptsSetTheSplitLoadOfTheWorldsSections) {
    Lua::Env lua;
    story::StoryWorldEntry::InstallBindings(lua);
    lua.DoString("CS.SceneManager.IsometricWorldSplitLoad(10, true)", "split");
    EXPECT_EQ(storyworld::LoaderTypeBase::SplitLoadMaxCount, 10);
    EXPECT_TRUE(storyworld::LoaderTypeBase::SplitSyncMode);
    lua.DoString("CS.SceneManager.IsometricWorldSplitLoad(0, false)", "none");
    EXPECT_EQ(storyworld::LoaderTypeBase::SplitLoadMaxCount, 0);
    EXPECT_FALSE(storyworld::LoaderTypeBase::SplitSyncMode);
    // The style choice's view answers through the same classes.
    EXPECT_TRUE(lua.DoString("return CS.ThreeInOneManager.OnCancel ~= nil and CS.ThreeInOneManager.OnThreeInOneOk ~= nil",
                             "choice")[0].AsBool());
    // And the flow scripts' interface fades.
    EXPECT_TRUE(lua.DoString("return CS.CanvasGroupFade.Get ~= nil and CS.ImageFade.Get ~= nil and CS.TextFade.Get ~= nil",
                             "fades")[0].AsBool());
}

namespace story_world_characters_test {

using storyworld::IsometricWorldBehavior;
using storyworld::Poly;
using storyworld::testing::PutTable;

Poly Room(float x0, float y0, float x1, float y1) { return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// World 2 switched to through the entry: its character manager comes from
// the entry's factory and walks the world's own maps at the speeds and with
// the props of the world's tables.
class StoryWorldCharacters : public storyworld::testing::WorldHostTest {
protected:
    void SetUp() override {
        WorldHostTest::SetUp();
        PutTable(folder, "MoveSpeedTable", story::LoadAnimationManager::kMoveSpeedLocation,
                 R"({"Character": "Pella", "WalkingType": 1, "Speed": 2.5},
                    {"Character": "Pella", "WalkingType": 2, "Speed": 4})");
        PutTable(folder, "HandObjectConfigTable", tables::HandObjectIndex::kTableName,
                 R"({"HandObjectID": 5, "HandObjectName": "Broom", "HandType": 1})");
        story::StoryWorldEntry::Install({});
    }
    void TearDown() override {
        story::StoryWorldEntry::Uninstall();
        WorldHostTest::TearDown();
        Global::Singleton::ResetForTests();
    }
    // The world's maps: one room from x 0 to 10 and a wall across most of it.
    void LoadMaps(storyworld::NavigationMapManager& nav) {
        using namespace Core::home;
        constexpr int32_t kRoom = 1020101;
        HomeRegionNavigationData area;
        area.Add(HomeMainMapData{{Room(0, 0, 10, 10)}, kRoom});
        area.Add(HomeObstacleMapData{{Room(4, 0, 6, 8)}, 102010101, 0});
        HomeNavTypeData types;
        types.Add({1, {kRoom}, {}});
        types.NpcToNavTypes = {{11, {1}}};
        folder.Put("Navdata_W2A1.bin", storyworld::NavigationBake::Area(area).bytes);
        folder.Put("LinkPoint_W2.bin", storyworld::NavigationBake::LinkPoints(HomeWorldLinkPointData{}).bytes);
        folder.Put("NpcToNavType_W2.bin", storyworld::NavigationBake::NpcToNavType(types).bytes);
        folder.Put("NavTypeToRegion_W2.bin", storyworld::NavigationBake::NavTypeToRegion(types).bytes);
        ASSERT_TRUE(areas.LoadArea(1, "Navdata_W2A1"));
        areas.SetFidObstacles(1, 201000000005, {102010101});
        nav.SetLocation("LinkPoint_W2", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
        nav.PrepareLinkPointTable().get();
        nav.AreaNavIsDefaultExist = {{10201, true}};
        nav.SceneToMainMapRelation = {{10201, {kRoom}}};
        nav.InitNavigationMapManager(&areas, &abilities);
        nav.OnSettingFnAttchment(10201, 201000000005, 5);
        nav.InitNavigationMap();
    }
    struct NoAbilities : storyworld::INavigationSceneData {
        int32_t GetAreaAbility(int32_t) const override { return 0; }
    } abilities;
    storyworld::NavigationAreaTables areas{folder.manager};
};

TEST_F(StoryWorldCharacters, TheWorldsCharactersWalkItsMapsAtItsSpeedsWithItsProps) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(npcManagers, 0) << "the entry's factory made the manager";
    auto* npcs = dynamic_cast<story::NpcControllerManager*>(World().NpcControllerManager());
    ASSERT_NE(npcs, nullptr);
    EXPECT_EQ(story::NpcControllerManager::Current(), npcs);
    const story::NpcWorldServices s = npcs->Services();
    ASSERT_TRUE(s.findPath && s.animationTable && s.handObjects);
    EXPECT_EQ(s.animationTable->FindSpeed("Pella", 2), 4.0f);
    EXPECT_EQ(s.animationTable->FindSpeed("Pella", 3), std::nullopt);
    const auto* broom = s.handObjects->GetHandObject(5);
    ASSERT_NE(broom, nullptr);
    EXPECT_EQ(broom->HandObjectName()->str(), "Broom");
    // The scripts read and reload the same speeds.
    Lua::Env lua;
    story::StoryWorldEntry::InstallBindings(lua);
    EXPECT_TRUE(lua.DoString(R"(
        local speeds = CS.NpcControllerManager.Current.AnimationTable
        speeds:Release()
        local none = speeds:FindSpeed("Pella", 2) == nil
        speeds:InitializeAsync()
        return none and speeds:FindSpeed("Pella", 1) == 2.5)",
                             "speeds")[0].AsBool());
    // The speed rows by character, read in table order and written by the scripts.
    const auto rows = lua.DoString(R"(
        local speeds = CS.NpcControllerManager.Current.AnimationTable
        local dic = speeds.MoveSpeedDic
        local pella = dic:Get("Pella")
        local read = {}
        for _, r in ipairs(pella) do read[#read + 1] = r.wlakSpeed .. ":" .. r.Speed end
        dic:Set("Pella", {{wlakSpeed = 3, Speed = 6.5}})
        return table.concat(read, ","), dic:ContainsKey("Pella"), dic:Get("Nobody") == nil,
               speeds:FindSpeed("Pella", 3), speeds:FindSpeed("Pella", 2) == nil)",
                                   "speed rows");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].AsString(), "1:2.5,2:4.0");
    EXPECT_TRUE(rows[1].AsBool());
    EXPECT_TRUE(rows[2].AsBool());
    EXPECT_EQ(rows[3].AsNumber(), 6.5);
    EXPECT_TRUE(rows[4].AsBool());
    for (const char* item : {"NpcControllerManager.services.findPath", "NpcControllerManager.services.animationTable",
                             "NpcControllerManager.services.handObjects"})
        EXPECT_TRUE(story::StoryWorldEntry::Wiring().Find(item)->set) << item;

    // The path goes round the wall the world's furniture stands for.
    ASSERT_NE(World().NavigationManager(), nullptr);
    LoadMaps(*World().NavigationManager());
    const auto path = s.findPath({2, 2}, {8, 2}, 11);
    ASSERT_TRUE(path);
    EXPECT_NEAR(path->back().x, 8, 0.01f);
    EXPECT_NEAR(path->back().y, 2, 0.01f);
    float highest = 0;
    for (const auto& p : *path) highest = std::max(highest, p.y);
    EXPECT_GE(highest, 8.0f) << "the way leads above the wall";
    // A world without maps answers no way.
    World().Dispose();
    EXPECT_FALSE(s.findPath({2, 2}, {8, 2}, 11));
}

// The world's taps, skip and camera through the entry: a long tap waits for
// the style choice's icons, the choice's end stops the highlight the UI
// installed, the world's camera is the home switcher's.
class StoryWorldTaps : public storyworld::testing::WorldHostTest {
protected:
    void SetUp() override {
        WorldHostTest::SetUp();
        story::StoryWorldEntry::Install({});
    }
    void TearDown() override {
        story::StoryWorldEntry::Uninstall();
        WorldHostTest::TearDown();
        Global::Singleton::ResetForTests();
    }
};

struct CountingHighlights : storyworld::IFurnitureHighlights {
    void OpenFurnitureGroupTwinkle(std::span<const int64_t>) override {}
    void CloseFurnitureGroupTwinkle() override {}
    void CloseFurnitureTwinkle() override { ++closed; }
    int closed = 0;
};

TEST_F(StoryWorldTaps, TapsWaitForTheChoicesIconsAndItsEndStopsTheBlink) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    host->EnableTapInteract();
    std::vector<int32_t> exits;
    auto* bus = Core::Event::EventManager::Instance();
    const uint32_t ear = bus->RegisterObserver(Core::Event::GameEventDef::ThreeInOneLongTouchExit, [&exits](Core::Event::GameEvent& e) {
        exits.push_back(e.Data().size() > 1 ? std::any_cast<int32_t>(e.Data()[1]) : 0);
    });
    const int64_t fid = storyworld::testing::StyleFid(1, 0, 2);
    auto longTap = [&] {
        bus->DispatchEvent(Core::Event::GameEventDef::LongTapStartFur, engine::Vector2{}, fid, int32_t{1}, engine::Vector3{}, int32_t{0});
    };
    storyworld::ThreeInOneManager& choice = storyworld::ThreeInOneManager::Instance();
    choice.isLoadingState(true);
    longTap();
    EXPECT_TRUE(exits.empty()) << "ignored while the icons load";
    choice.isLoadingState(false);
    longTap();
    EXPECT_EQ(exits, std::vector<int32_t>{316}) << "no task line has opened the area yet";
    bus->UnRegisterObserver(ear);

    CountingHighlights highlights;
    storyworld::IFurnitureHighlights::Installed = &highlights;
    // A choice whose icons cannot load ends at once, and its blink with it.
    host->GetLongTapFurnitureHelper()->Open4ThreeInOneView(fid);
    EXPECT_EQ(highlights.closed, 1);
    storyworld::IFurnitureHighlights::Installed = nullptr;

    // Nothing plays: the world's skip leaves the cut-scenes alone.
    story::TimelineManager& timelines = story::TimelineManager::Get();
    host->SkipCurTask();
    EXPECT_EQ(timelines.stopReason, story::TimelineStopReason::None);

    auto* home = engine::GameObject::Create("VirtualWorld");
    auto* controller = home->AddComponent<storyworld::BaseCameraController>();
    story::StoryWorldEntry::VirtualWorldParts parts;
    parts.cameraController = controller;
    story::StoryWorldEntry::AttachVirtualWorld(*home->AddComponent<storyworld::VirtualWorld>(), std::move(parts));
    EXPECT_EQ(storyworld::IsometricWorldBehavior::switcherCamera(), controller);
    engine::Object::DestroyImmediate(home);
    EXPECT_EQ(storyworld::IsometricWorldBehavior::switcherCamera(), nullptr);
}

}  // namespace story_world_characters_test

namespace story_text_hooks_test {

using Localisation::testing::UITable;

// The home sign over the real language manager: the default board text comes
// from the UI table of the current language, and an Arabic name is shaped
// exactly once, however it reached the sign.
class StoryTextHooks : public Localisation::testing::LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        Put("Language/UI/3.bin", UITable({{"3116", "Home of {0}"}}));
        Put("Language/UI/15.bin", UITable({{"3116", "\u0628\u064A\u062A"}}));
        manager = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        auto init = manager->InitAsync();
        RunUntil(init);
        story::StoryWorldEntry::Install({});
        sign = engine::GameObject::Create("HomeSign");
        engine::GameObject::Create("Label")->transform()->SetParent(sign->transform());
        sign->transform()->GetChild(0)->gameObject()->AddComponent<engine::Text>();
        board = sign->AddComponent<storyworld::TMPAttachmentComponent>();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(sign);
        story::StoryWorldEntry::Uninstall();
        manager.reset();
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
        LocalisationTest::TearDown();
    }
    void Switch(Localisation::Language language) {
        auto t = manager->SetLanguageAsync(static_cast<int32_t>(language));
        RunUntil(t);
    }
    std::shared_ptr<Localisation::LanguageManager> manager;
    engine::GameObject* sign = nullptr;
    storyworld::TMPAttachmentComponent* board = nullptr;
};

TEST_F(StoryTextHooks, TheSignTakesTheUITextAndShapesArabicOnce) {
    const auto& text = storyworld::TMPAttachmentComponent::UIText;
    ASSERT_TRUE(text);
    Switch(Localisation::Language::EN);
    EXPECT_EQ(text(storyworld::TMPAttachmentComponent::HomeBoardDefaultTextId), "Home of {0}");
    EXPECT_EQ(text(99), "");  // no such row
    board->RefreshText("Ann\nBo");
    EXPECT_EQ(board->GetText(), "Ann\nBo");

    Switch(Localisation::Language::AR);
    const std::string arabic = "\u0628\u064A\u062A";
    EXPECT_EQ(text(storyworld::TMPAttachmentComponent::HomeBoardDefaultTextId), arabic);  // unshaped: the sign shapes it
    board->RefreshText(arabic + "\n" + arabic);
    const std::string shaped = Localisation::ShapeArabic(arabic);
    EXPECT_NE(shaped, arabic);
    EXPECT_EQ(board->GetText(), shaped + "\n" + shaped);
}

}  // namespace story_text_hooks_test

namespace story_avatar_scripts_test {

// The sample scripts' avatar side (assets/story/Lua/AvatarChanges.lua) over
// the entry's bindings: a cut-scene's change gives the avatar's character
// that look (its next load takes the avatar's asset), the return puts the
// look before back, a change that stays gets no return, and an avatar the
// world's table does not list changes nothing.
TEST(StoryWorldEntryAvatars, TheSampleScriptsGiveTheAvatarsCharacterItsLookAndTakeItBack) {
    const char* source = std::getenv("TESSILY_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TESSILY_SOURCE_DIR names the source tree";
    std::string script;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(source) + "/assets/story/Lua/AvatarChanges.lua", script));
    story::StoryWorldEntry::Install({});
    tables::testing::TableFolder folder;
    storyworld::testing::PutTable(folder, "NpcConfigTable", storyworld::TableBatchNpcData::NpcConfigLocation,
                                  R"({"NpcID": 1, "NpcName": "npc1", "AddressableName": "NPC1"},
                                     {"NpcID": 2, "NpcName": "npc2", "AddressableName": "NPC2"})");
    storyworld::testing::PutTable(folder, "AvatarConfigTable", storyworld::TableBatchNpcData::AvatarConfigLocation,
                                  R"({"AvatarID": 42, "NPC": 1, "AddressableName": "NPC1_Summer"},
                                     {"AvatarID": 43, "NPC": 1, "AddressableName": "NPC1_Winter"})");
    storyworld::TableBatchNpcData table{folder.manager};
    table.SetTaskNpcWorldId(1, false);
    ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
    {
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        story::NpcControllerManager npcs(setup);
        npcs.MakeCurrent();
        Lua::Env lua;
        story::StoryWorldEntry::InstallBindings(lua);
        InstallArchiveBindings(lua);  // as every host's machine has them
        lua.Global().Set(std::string("avatarSource"), script);
        ASSERT_TRUE(lua.DoString("package.preload.AvatarChanges = assert(load(avatarSource, '@AvatarChanges.lua')) "
                                 "require('AvatarChanges').install() require('AvatarChanges').install() return true",
                                 "avatars")[0]
                        .AsBool());
        auto* bus = Core::Event::EventManager::Instance();
        using Ev = Core::Event::GameEventDef;
        // The avatar the character's next load takes (the table reads it there).
        auto look = [] { return Global::Singleton::GetInstance<storage::CharacterDataManager>()->GetAvatarId(1); };
        bus->DispatchEvent(Ev::AvatarChange, int32_t{42}, false, false, false);
        EXPECT_EQ(look(), 42);
        bus->DispatchEvent(Ev::AvatarChangeReturn, int32_t{42});
        EXPECT_EQ(look(), 0);
        bus->DispatchEvent(Ev::AvatarChange, int32_t{43}, true, false, false);
        bus->DispatchEvent(Ev::AvatarChangeReturn, int32_t{43});
        EXPECT_EQ(look(), 43) << "a change that stays has no way back";
        bus->DispatchEvent(Ev::AvatarChange, int32_t{99}, false, false, false);
        bus->DispatchEvent(Ev::AvatarChangeReturn, int32_t{99});
        EXPECT_EQ(look(), 43);
        EXPECT_EQ(Global::Singleton::GetInstance<storage::CharacterDataManager>()->GetAvatarId(2), 0);
        lua.DoString("require('AvatarChanges').uninstall()", "avatars");
        npcs.Dispose();
    }
    table.Dispose();
    story::StoryWorldEntry::Uninstall();
    Global::Singleton::ResetForTests();
}

}  // namespace story_avatar_scripts_test
}  // namespace
