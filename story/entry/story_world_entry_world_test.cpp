// The story world switched through the entry alone: the worlds table names
// each world's tables, the world switched to gets its task tables, and the
// characters' placement asks the content modules and the tutorial.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include "content/modules/testing/dlc_fixture.h"
#include "engine/testing/scratch_dir.h"

#include "engine/log_console.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "story/timeline/animation_world.h"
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
#include "storyworld/testing/world_host_fixture.h"
#include "storyworld/world/i_npc_world_manager.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/effects/story_twinkle_world.h"

namespace {
namespace story_world_entry_world_test {

using storyworld::IsometricWorldBehavior;
using storyworld::testing::PutTable;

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

// The content modules decide which areas wait: with world 2's second area
// not on the device its characters wait and its nodes take the default style;
// an area no module holds waits for nothing.
TEST_F(EntryWorldTest, AnAreaWhoseModuleIsMissingWaitsForItsContent) {
    PutWorlds();
    const std::filesystem::path dir = engine::testing::ScratchDir("tessily_entry_modules_");
    std::filesystem::remove_all(dir);
    {
        dlc_testing::ContentFolder content(dir);
        content.Bundle("w2a2", "area two");
        content.Pack("W2A2", {"w2a2"});
        content.Build();
        auto modules = Global::Singleton::GetInstance<AssetBundleMgr::AbDlcManager>();
        std::string error;
        ASSERT_TRUE(modules->LoadDLCData(dlc_testing::ModuleTable({{"W2A1"}, {"W2A2"}}), &error)) << error;
        modules->InitFilePathDLCMap();
        ASSERT_TRUE(modules->InitAreaDownloaded());
        modules->Initialize();
        ASSERT_FALSE(modules->IsAreaDownloaded(2, 2));
        ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
        EXPECT_TRUE(World().AreaNeedsWait(10202));
        EXPECT_FALSE(World().AreaNeedsWait(10201));
        EXPECT_FALSE(World().AreaNeedsWait(10203)) << "no module has the area: nothing to wait for";
        EXPECT_EQ(World().Data()->GetFnProperty(2, 0, storyworld::FnPropertyType::Style), storyworld::testing::StyleFid(2, 0, 1));
        // The module arrives: nothing waits.
        content.Download("w2a2");
        modules->AddToCompleteList(10202);
        EXPECT_FALSE(World().AreaNeedsWait(10202));
    }
    AssetBundleMgr::DlcVersions::Instance().Clear();
    std::filesystem::remove_all(dir);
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

// The story world's frame is the game's: the services the game updates each
// frame are updated on it. Work handed to the main thread runs, and the blink
// of a node lets go once its world is gone; neither happens without a frame.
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
