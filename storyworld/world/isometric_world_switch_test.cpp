// Switching the world and the behaviour host over the small world 2 (and a
// one-area world 3), its section packs loaded from a real package.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "runtime/core/async_upload_controller.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/story_world_bindings.h"
#include "storyworld/world/isometric_world_behavior_lua.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/cover_tables.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/navigation/navigation_bake.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/world_host_fixture.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace storyworld {
namespace {

using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;
using testing::CountingNpcManager;
using testing::TapEars;
using testing::WorldHostTest;
using testing::WorldSwitchTest;

// One world object goes through a good switch, a repeat, two early failures, a late failure and a
// recovery. The order matters, because each part checks the state the previous one left behind.
TEST_F(WorldSwitchTest, SwitchLoadsOnceAndFailuresKeepOrDropTheWorldCleanly) {
    IsometricWorld w;
    Wire(w);
    ASSERT_TRUE(w.SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(w.WorldId, 2);
    EXPECT_TRUE(w.SwitchWorldAsyncOK);
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(switchOk, 1);
    EXPECT_EQ(okWorld, &w);
    EXPECT_EQ(npcManagers, 1);
    // The last number in most of these messages is the step reached. Step 8 clears the old world
    // and step 9 creates the new one, which is what separates an early failure from a late one
    // further down.
    for (const char* step : {"SwitchWorldAsync -- 23 -- 1 id:=2, worldId =-1", "加载World Table -- 23 -- 2",
                             "worldLocation == null:False", "BatchLoadingTables Result:True", "清理旧世界 -- 23 -- 8 ",
                             "创建新世界对象 -- 23 -- 9 ", "获取新世界的数据来驱动资源加载 -- 23 -- 10 "})
        EXPECT_TRUE(log_.Contains(step)) << step;
    // Taken after the first switch, so that the repeat below can be seen to return true without
    // starting a new switch: both this id and the scene pointer must stay the same.
    const int32_t switches = IsometricWorld::SwitchWorldInstanceId;
    IsometricScene* scene2 = w.Scene();

    EXPECT_TRUE(w.SwitchWorldAsync(2, false, 0)) << "the loaded world";
    EXPECT_EQ(w.Scene(), scene2);
    EXPECT_EQ(IsometricWorld::SwitchWorldInstanceId, switches);

    struct Failure {
        int32_t id;
        const char* why;
    };
    // Both ids fail before the old world is cleared at step 8, so world 2 must keep its id, its
    // scene and its enabled state.
    for (const Failure& f : {Failure{9, "no location"}, Failure{4, "a table missing from the batch"}}) {
        EXPECT_FALSE(w.SwitchWorldAsync(f.id, false, 0)) << f.why;
        EXPECT_EQ(w.WorldId, 2) << f.why << ": the old world stays";
        EXPECT_EQ(w.Scene(), scene2) << f.why;
        EXPECT_TRUE(w.Enabled()) << f.why;
    }
    EXPECT_EQ(switchOk, 1);

    // A step past the release throws: no half world stays, and the next switch runs.
    w.services.currentTaskTable = []() -> TaskTableManager* { throw std::runtime_error("task tables gone"); };
    EXPECT_FALSE(w.SwitchWorldAsync(3, false, 0));
    // Step 9 comes after the old world was cleared at step 8, so there is no world to fall back
    // to. The exception does not leave SwitchWorldAsync: it is logged with its text and turned
    // into false.
    EXPECT_TRUE(log_.Contains("switching to world 3 failed at step 9: task tables gone"));
    EXPECT_EQ(w.WorldId, -1);
    EXPECT_EQ(w.Scene(), nullptr);
    EXPECT_EQ(w.SceneTable(), nullptr);
    EXPECT_EQ(w.Data(), nullptr);
    EXPECT_FALSE(w.SwitchWorldAsyncOK);
    EXPECT_FALSE(w.Enabled());
    EXPECT_EQ(switchOk, 1);
    w.services.currentTaskTable = nullptr;
    ASSERT_TRUE(w.SwitchWorldAsync(3, false, 0));
    EXPECT_EQ(w.WorldId, 3);
    // The counter moves for completed switches only: 1 after world 2, still 1 after the repeat and
    // the three failures, and 2 now.
    EXPECT_EQ(switchOk, 2);
    EXPECT_EQ(npcManagers, 1) << "the character manager lives as long as the world object";
}

// A failed switch tells the switcher again which world is current: the old
// one while it is still loaded, none once the old world was released.
TEST_F(WorldSwitchTest, AFailedSwitchTellsTheSwitcherWhatIsCurrentAgain) {
    struct Case {
        // Printed with each failed check, since all cases share the same expectations and the line
        // number alone would not tell them apart.
        const char* why;
        bool firstIsBranchRoom;
        std::function<void(IsometricWorld&)> breakIt;
        int32_t current;
    };
    // The second case starts in a branch room because that makes no character manager. The maker
    // is then first called by the second switch, where it throws. After a plain first switch the
    // manager would already exist, and the broken maker would not be reached.
    const Case cases[] = {
        {"past the release", false,
         [](IsometricWorld& w) { w.services.currentTaskTable = []() -> TaskTableManager* { throw std::runtime_error("gone"); }; },
         -1},
        {"before the release", true,
         [](IsometricWorld& w) {
             w.services.createNpcManager = []() -> std::unique_ptr<storyworld::IWorldNpcManager> {
                 throw std::runtime_error("no characters");
             };
         },
         2},
    };
    for (const Case& c : cases) {
        IsometricWorld w;
        Wire(w);
        std::vector<int32_t> told;
        w.services.setCurrentWorld = [&](int32_t id) { told.push_back(id); };
        ASSERT_TRUE(w.SwitchWorldAsync(2, c.firstIsBranchRoom, 1)) << c.why;
        // Applied after the first switch has succeeded, so that only the switch to world 3 can
        // fail.
        c.breakIt(w);
        EXPECT_FALSE(w.SwitchWorldAsync(3, false, 0)) << c.why;
        // The switcher hears 2 from the first switch, 3 when the second one starts, and then a
        // correction: -1 if the old world was already released, or 2 if it is still loaded.
        EXPECT_EQ(told, (std::vector<int32_t>{2, 3, c.current})) << c.why;
        EXPECT_EQ(w.WorldId, c.current) << c.why;
    }
}

// A manager that records what the world asks of it through both of its faces.
struct RecordingNpcWorldManager final : INpcWorldManager, storyworld::IWorldNpcManager {
    // The list belongs to the test and is held by reference. It must outlive the manager, which
    // writes to it even in Dispose. In the initialiser the first name is the member and the second
    // the parameter.
    explicit RecordingNpcWorldManager(std::vector<std::string>& calls) : calls(calls) {}
    void StopAllNpc() override {}
    void StopAllNpcs(const std::vector<int32_t>&) override {}
    void Update() override { calls.push_back("update"); }
    void LateUpdate() override { calls.push_back("late"); }
    void Dispose() override { calls.push_back("dispose"); }
    // The callback runs before the call returns, so the world sees its characters as placed at
    // once and the test needs no frames to pass.
    void SwitchWorld(int32_t worldId, std::function<void()> done) override {
        calls.push_back("switch " + std::to_string(worldId));
        done();
    }
    // A flag adds its word only when set, so the plain "task 7" expected below also proves that
    // both flags arrived as false.
    void SetupNpc4Task(int32_t taskId, bool skip, bool preCutScene, std::function<void()> done) override {
        calls.push_back("task " + std::to_string(taskId) + (skip ? " skip" : "") + (preCutScene ? " pre" : ""));
        done();
    }
    // std::to_string prints 0.2 as "0.200000"; the first three characters give "0.2". A fade of 10
    // or more would be cut to something misleading.
    void DisappearAllNpc(double fade) override { calls.push_back("out " + std::to_string(fade).substr(0, 3)); }
    void AppearAllNpc(double fade) override { calls.push_back("in " + std::to_string(fade).substr(0, 3)); }
    void HideAllNpcFast() override { calls.push_back("hide"); }
    void ShowAllNpcFast() override { calls.push_back("show"); }
    // Only the number of ids is recorded, and they arrive as a set, so duplicates count once: the
    // host call with 3 and 4 becomes "all but 2".
    void ShowAllNPCButHide(const std::set<int32_t>& ids, double) override {
        calls.push_back("all but " + std::to_string(ids.size()));
    }
    // Returns a fixed, non-empty answer and records nothing, so an empty result from the host
    // shows that the manager was not the one answering.
    std::vector<bool> GetCurrentNpcState() const override { return {true, false}; }
    void SetBackNpcState(const std::vector<bool>& earlier) override { calls.push_back("back " + std::to_string(earlier.size())); }
    std::vector<std::string>& calls;
};

TEST_F(WorldHostTest, TheFactorysManagerIsMadeOncePlacedDrivenAndDisposed) {
    std::vector<std::string> calls;
    NpcWorldSetup seen;
    // Installed before the switch, since that is when the world gets its manager. The setup is
    // copied into seen so it can still be examined afterwards.
    NpcWorldManagerFactory::Install([&](const NpcWorldSetup& setup) {
        seen = setup;
        return std::make_unique<RecordingNpcWorldManager>(calls);
    });
    IsometricWorld& w = World();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(npcManagers, 0) << "no stand-in while a factory is installed";
    ASSERT_NE(w.NpcControllerManager(), nullptr);
    EXPECT_FALSE(seen.isBranchRoom);
    // The placement holds callables and not plain values. They are checked for being set first,
    // and the assertion stops the test before an empty one could be called.
    ASSERT_TRUE(seen.placement.worldId && seen.placement.targetTaskWorldAreaId);
    EXPECT_EQ(seen.placement.worldId(), 2);
    EXPECT_EQ(seen.placement.targetTaskWorldAreaId(), w.TargetTaskWorldAreaId);

    w.SwitchWorldNPC(2);
    w.OnJumpTask(7, true);
    // Updates may have been recorded any number of times by now, so they are dropped before
    // comparing. std::remove only moves the kept entries forward; erase then cuts off the tail.
    calls.erase(std::remove(calls.begin(), calls.end(), "update"), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"switch 2", "task 7"}));
    calls.clear();
    host->Update();
    host->LateUpdate();
    host->HideAllNPC();
    host->ShowAllNPC();
    host->HideAllNPCFast();
    host->ShowAllNPCFast();
    host->ShowAllNPCButHide(std::vector<int32_t>{3, 4});
    EXPECT_EQ(host->GetCurrentNpcState(), (std::vector<bool>{true, false}));
    host->SetBackNpcState({true});
    // One entry per host call, in call order. GetCurrentNpcState leaves none, so "back 1" follows
    // "all but 2" directly. The two slow calls were given no fade, so 0.2 is what the host passes
    // by itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "late", "out 0.2", "in 0.2", "hide", "show", "all but 2", "back 1"}));

    // A branch room keeps the manager but its characters are left alone.
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, true, 1));
    // Discards whatever the switch itself recorded, so that the list can prove the host calls
    // below never reach the manager.
    calls.clear();
    host->HideAllNPC();
    host->ShowAllNPCFast();
    EXPECT_TRUE(host->GetCurrentNpcState().empty());
    EXPECT_TRUE(calls.empty());
    // The manager was kept through the branch room, so it is the world's disposal that ends it,
    // exactly once.
    w.Dispose();
    EXPECT_EQ(calls, (std::vector<std::string>{"dispose"}));
    EXPECT_EQ(w.NpcControllerManager(), nullptr);
    // The installed maker captures this test's locals by reference and is held globally. Left in
    // place, it would be called by a later test after those locals are gone.
    NpcWorldManagerFactory::Install(nullptr);
}

// A switched world's characters walk the maps its areas name: the scene gives
// the world's map manager its area tables and abilities, and the maps are
// built once the stream loader has set the areas up.
TEST_F(WorldHostTest, TheWorldSwitchedToBuildsTheMapsItsAreasName) {
    using namespace Core::home;
    constexpr int32_t kRoom = 1030101;
    constexpr int32_t kWalker = 11;
    HomeRegionNavigationData area;
    // The floor is a square from -5 to 5 on both axes. The wall added next covers x from -0.5 to
    // 0.5 and y from -5 to 3, so the only way across is the strip above y 3.
    area.Add(HomeMainMapData{{Poly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}})}, kRoom});
    // A wall across the middle, standing from the start.
    area.Add(HomeObstacleMapData{{Poly({{-0.5f, -5}, {0.5f, -5}, {0.5f, 3}, {-0.5f, 3}})}, 103010101, 1});
    HomeWorldLinkPointData links;
    HomeNavTypeData types;
    // Ties the walker to the room in two steps: character 11 has navigation type 1, and type 1
    // covers kRoom. Without both links the path request for this walker would have no map to use.
    types.Add({1, {kRoom}, {}});
    types.NpcToNavTypes = {{kWalker, {1}}};
    // The files are stored with a .bin ending, while the area row and the world row below name
    // them without it. Apart from that ending the names must match.
    folder.Put("Navdata_W3A1.bin", NavigationBake::Area(area).bytes);
    folder.Put("LinkPoint_W3.bin", NavigationBake::LinkPoints(links).bytes);
    folder.Put("NpcToNavType_W3.bin", NavigationBake::NpcToNavType(types).bytes);
    folder.Put("NavTypeToRegion_W3.bin", NavigationBake::NavTypeToRegion(types).bytes);
    // The row is raw text, so kRoom is not substituted into it. If the constant changes, the id in
    // MainMapIDs has to be changed by hand as well.
    testing::PutTable(folder, "AreaConfigTable", "Area/World3.bin",
             R"({"AreaID": 10301, "FurnitureLocation": "FIDConfig/W03A01", "Navigation": "Navdata_W3A1",
                 "MainMapIDs": [1030101], "IsNavDefaultExist": true})");
    World().services.worldRow = [](int32_t) -> std::optional<IsometricWorldNavigation> {
        return IsometricWorldNavigation{"LinkPoint_W3", "NpcToNavType_W3", "NavTypeToRegion_W3"};
    };
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    // The switch returns before the stream load is finished, so the maps may be looked at only
    // after this wait.
    UntilLoaded();
    NavigationMapManager* maps = World().NavigationManager();
    ASSERT_NE(maps, nullptr);
    EXPECT_TRUE(maps->NavMapReadyed);
    EXPECT_EQ(maps->ActiveMainMapIds(), (std::vector<int32_t>{kRoom}));
    const NavPath path = maps->FindPath({-3, 0}, {3, 0}, kWalker);
    ASSERT_TRUE(path.has_value());
    // Round the wall's free end, not through it.
    EXPECT_GT(path->size(), 2u);
    // A direct path would need just its two ends and would cross the wall at y 0. Points on the
    // wall's edge, such as a corner at x 0.5 and y 3, are allowed because the comparisons are
    // strict.
    for (const engine::Vector2& p : *path) EXPECT_FALSE(p.x > -0.5f && p.x < 0.5f && p.y < 3) << p.x << "," << p.y;
}

TEST_F(WorldSwitchTest, TheWorldsOwnDataLivesWithItAndTheStyleChoiceFollowsTheLoadedScene) {
    // The playing flag is set before the world is constructed, as the constructor decides on the
    // cut-scene data. The style choice's global pointer is set and cleared the same way in both
    // states.
    for (bool playing : {true, false}) {
        engine::Application::SetIsPlaying(playing);
        IsometricWorld w;
        EXPECT_EQ(w.CustomData() != nullptr, playing) << "the cut-scene data only while the game plays";
        EXPECT_EQ(ThreeInOneData::Current, w.ThreeInOne());
        w.Dispose();
        EXPECT_EQ(ThreeInOneData::Current, nullptr);
    }
    // The loop leaves the flag false, and it is global, so it is set back before the next world is
    // made.
    engine::Application::SetIsPlaying(true);

    IsometricWorld w;
    Wire(w);
    std::map<int32_t, int32_t> areas;
    EXPECT_FALSE(w.GetNeedDownloadDLCList(areas)) << "no world loaded";
    // The lookup works from the world id alone, with no world loaded. World 9 has no entry, which
    // is also why switching to it fails.
    EXPECT_EQ(w.Item(2), "Area/World2");
    EXPECT_EQ(w.Item(9), std::nullopt);
    ASSERT_TRUE(w.SwitchWorldAsync(2, false, 0));
    // The choice data borrows these pointers from the world. The switch fills them in, and the
    // release further down must clear the one to the scene's data.
    EXPECT_EQ(w.ThreeInOne()->context.world, w.Data());
    EXPECT_EQ(w.ThreeInOne()->context.selection, w.FurnitureSelectedDataMgr);
    EXPECT_EQ(w.ThreeInOne()->context.solo, w.SoloFurnitureDLCExtendMgr());
    EXPECT_EQ(w.FurnitureSlotMutexExtendMgr()->Solo(), w.SoloFurnitureDLCExtendMgr()) << "the slot rules see missing modules";
    EXPECT_FALSE(w.GetNeedDownloadDLCList(areas)) << "the sample has no solo furniture to download";
    EXPECT_TRUE(areas.empty());
    w.ReleaseCurScene();
    EXPECT_EQ(w.ThreeInOne()->context.world, nullptr) << "no pointer into a released scene";

    // The style choice service, once made, is reset with the world (its exit heard once).
    ThreeInOneManager::Instance();
    int exits = 0;
    const uint32_t o = EventManager::Instance()->RegisterObserver(GameEventDef::ThreeInOneExit, [&](GameEvent&) { ++exits; });
    // The second call checks that disposing twice is harmless: the observer must still have heard
    // a single exit.
    w.Dispose();
    w.Dispose();
    // The observer writes to a local by reference, so it is removed from the global event manager
    // before that local ends.
    EventManager::Instance()->UnRegisterObserver(o);
    ThreeInOneManager::Reset4Tests();
    EXPECT_EQ(exits, 1);
}

// A character table batch of a known native size.
struct SizedNpcTables final : TableBatchNpcData {
    explicit SizedNpcTables(config::FlatbufferObjManager& m) : TableBatchNpcData(m) {}
    // A fixed figure lets the cases below check exact sums without loading any character tables.
    int32_t CalNativeSize() const override { return 4096; }
};

// The world's native memory adds the switcher's character tables and the
// cover manager to its own tables, state and maps.
TEST_F(WorldSwitchTest, NativeSizeCountsTheCharacterTablesAndTheCovers) {
    IsometricWorld w;
    Wire(w);
    ASSERT_TRUE(w.SwitchWorldAsync(2, false, 0));
    // The base figure, measured before either contributor is attached. Each case must come to this
    // plus its own extra.
    const int32_t own = w.CalNativeSize();
    EXPECT_GT(own, 0);

    testing::CoverScene coverScene;
    // The cover and the fid that points to it must agree: fid 201000000001 lists cover 1, and the
    // same fid is set on the manager below so that it has something to count.
    ASSERT_TRUE(coverScene.LoadCoverBytes(0, testing::CoverListBytes({testing::BoxCover(1, 0, 0, 4, 2, 10, 0)})));
    ASSERT_TRUE(coverScene.LoadFidToCoverBytes(0, testing::FidToCoverBytes({{201000000001, {1}}})));
    UnsafeNewCoverManager covers;
    covers.Init(&coverScene);
    covers.OnSettingFnAttchment(0, 201000000001, 1);
    // If the covers took no memory, the cases with and without them would expect the same number
    // and prove nothing.
    ASSERT_GT(covers.CalNativeSize(), 0);
    CoverWorldHost coverHost;
    SizedNpcTables npcs(folder.manager);

    struct Case {
        const char* why;
        bool withNpcs, withCovers, withManager;
        int32_t extra;
    };
    // A cover host whose manager is null must add nothing, and must not be followed as if it had
    // one. With everything attached the total is the base plus 4096 plus the size of the covers.
    for (const Case& c : {Case{"neither", false, false, false, 0}, Case{"character tables", true, false, false, 4096},
                          Case{"a cover host without its manager", false, true, false, 0},
                          Case{"covers", false, true, true, covers.CalNativeSize()},
                          Case{"both", true, true, true, 4096 + covers.CalNativeSize()}}) {
        w.services.currentNpcTable = [&]() -> TableBatchNpcData* { return c.withNpcs ? &npcs : nullptr; };
        coverHost.coverManager = c.withManager ? &covers : nullptr;
        w.services.covers = c.withCovers ? &coverHost : nullptr;
        EXPECT_EQ(w.CalNativeSize(), own + c.extra) << c.why;
    }
    // The world is declared first and therefore destroyed last, after the local cover host, so its
    // pointer to that host is cleared here.
    w.services.covers = nullptr;
    w.Dispose();
    covers.Dispose();
}

TEST_F(WorldSwitchTest, TheLoadedWorldOwnsTheChoiceDataAndThePlayingWorldTheCutScenesSharedData) {
    // The playing flag is shared by the whole process, so its value is kept and put back at the
    // end for the tests that follow.
    const bool wasPlaying = engine::Application::isPlaying();
    engine::Application::SetIsPlaying(false);
    {
        IsometricWorld idle;  // not playing: no cut-scene data, no hook
        EXPECT_EQ(idle.CustomData(), nullptr);
        EXPECT_FALSE(SliceTranslator::OldFurnitureRemove);
    }
    engine::Application::SetIsPlaying(true);
    {
        IsometricWorld w;
        Wire(w);
        ASSERT_NE(w.CustomData(), nullptr);
        OldFurnitureData* old = w.CustomData()->OldFurnitureData();
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(ThreeInOneData::Current, w.ThreeInOne());
        ASSERT_TRUE(w.SwitchWorldAsync(2, false, 0));
        ASSERT_EQ(ThreeInOneData::Current, w.ThreeInOne());
        EXPECT_EQ(ThreeInOneData::Current->context.world, w.SceneData);
        EXPECT_EQ(ThreeInOneData::Current->context.selection, w.FurnitureSelectedDataMgr);

        // A furniture the translator takes over leaves the record; the other stays.
        auto* kept = engine::GameObject::Create("kept")->AddComponent<NormalRenderAttachment>();
        auto* taken = engine::GameObject::Create("taken")->AddComponent<NormalRenderAttachment>();
        // Two records go in under 7 and 8, so that taking one out leaves a count of 1 and shows
        // that the other was not touched.
        old->Add(kept, 7, &w);
        old->Add(taken, 8, &w);
        // Checked before use, as the translator's hook is empty unless a playing world has set it.
        ASSERT_TRUE(SliceTranslator::OldFurnitureRemove);
        SliceTranslator::OldFurnitureRemove(taken);
        EXPECT_EQ(old->Count(), 1);
        // This furniture has left the record, so the test destroys its object itself. The other
        // stays in the record until the world is disposed.
        engine::Object::DestroyImmediate(taken->gameObject());

        w.ReleaseCurScene();
        EXPECT_EQ(ThreeInOneData::Current->context.world, nullptr);
        w.Dispose();
        EXPECT_EQ(ThreeInOneData::Current, nullptr);
        // Disposal empties the shared cut-scene data but leaves its holder reachable, so
        // CustomData() can still be called here.
        EXPECT_EQ(w.CustomData()->OldFurnitureData(), nullptr);
    }
    // The hook is static and works on a world's own records, so it must not remain set once that
    // world is gone. The inner scope ends the world before this check.
    EXPECT_FALSE(SliceTranslator::OldFurnitureRemove);
    engine::Application::SetIsPlaying(wasPlaying);
}

// Two worlds side by side: in the branch room the characters count as loaded at once, since there
// is no manager to wait for, while the plain world reports them loaded only after SwitchWorldNPC.
TEST_F(WorldSwitchTest, BranchRoomHasItsCharactersLoadedAndNoManager) {
    IsometricWorld w;
    Wire(w);
    ASSERT_TRUE(w.SwitchWorldAsync(2, true, 1));
    EXPECT_TRUE(w.IsBranchRoom());
    EXPECT_TRUE(w.IsNpcLoadingDone());
    EXPECT_EQ(w.NpcControllerManager(), nullptr);
    EXPECT_EQ(npcManagers, 0);

    IsometricWorld plain;
    Wire(plain);
    ASSERT_TRUE(plain.SwitchWorldAsync(2, false, 0));
    EXPECT_FALSE(plain.IsNpcLoadingDone());
    plain.SwitchWorldNPC(2);
    EXPECT_TRUE(plain.IsNpcLoadingDone());
    plain.Update();
    // The cast is unchecked and relies on the fixture wiring in a CountingNpcManager. With another
    // manager type the read would be invalid.
    EXPECT_EQ(static_cast<CountingNpcManager*>(plain.NpcControllerManager())->updates, 1);
    plain.Dispose();
    EXPECT_EQ(plain.WorldId, -1);
    EXPECT_EQ(plain.NpcControllerManager(), nullptr);
}

TEST_F(WorldSwitchTest, JumpKeepsChoicesOnlyForOneClickAndTellsTheCharacters) {
    IsometricWorld w;
    Wire(w);
    ASSERT_TRUE(w.SwitchWorldAsync(2, false, 0));
    FurnitureSelectedDataOperator* choices = w.FurnitureSelectedDataMgr->GetOperator(1);
    ASSERT_NE(choices, nullptr);
    // Index 2 is stored because it differs from 0, the value after a reset; storing 0 could not
    // show whether the choice was kept or cleared.
    choices->Store(0, 2);
    ASSERT_EQ(choices->GetSelectedIndex(0), 2);
    w.OnJumpTask(7, true);
    EXPECT_EQ(choices->GetSelectedIndex(0), 2) << "a one-click build keeps the choices";
    w.OnJumpTask(7, false);
    EXPECT_EQ(choices->GetSelectedIndex(0), 0);
    std::vector<std::string> calls;
    storyworld::NpcBehaviourHooks::taskBeginFunc = [&](int32_t t) { calls.push_back("begin " + std::to_string(t)); };
    storyworld::NpcBehaviourHooks::taskOverFunc = [&](int32_t t, bool skipped) {
        calls.push_back("over " + std::to_string(t) + (skipped ? " skipped" : ""));
    };
    w.OnJumpTask(7, true);
    // The hooks are static and capture the local list by reference, so they are cleared as soon as
    // the jump is done.
    storyworld::NpcBehaviourHooks::Reset();
    // Both hooks hear task 0, not the 7 that was jumped to. The end is reported without "
    // skipped", so that flag came as false.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin 0", "over 0"}));
}

TEST_F(WorldHostTest, EndOfLoadingRunsOncePerSwitch) {
    // The same host must be reachable through the behaviour's root and through the interface's
    // root, as scripts use the latter.
    EXPECT_EQ(IsometricWorldBehavior::Root(), host);
    EXPECT_EQ(IStoryWorldLua::Root, host);
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(host->WorldId(), 2);
    UntilLoaded();
    host->Update();
    // A further update after the load has ended must not report the end again, so the count stays
    // at 1. The next switch arms it once more and brings it to 2.
    host->Update();
    EXPECT_EQ(loadEnds, 1);
    EXPECT_TRUE(log_.Contains("OnEndStreamLoadAsset -- 23 -- 11 "));
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(3, false, 0));
    UntilLoaded();
    host->Update();
    EXPECT_EQ(loadEnds, 2);
}

// Assets upload at the high budget while the stream loader works, and at the low one once it is done.
TEST_F(WorldHostTest, TheStreamLoadRaisesTheUploadBudgetUntilItsLastPassEnds) {
    // The upload mode is static, so a value left by an earlier test could otherwise pass for one
    // set by this load.
    Global::AsyncUploadController::ResetForTests();
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    // The mode as the stream pass is first seen running, with no camera
    // bound to the world's render grid (whose own load also raises it).
    std::optional<Global::AsyncUploadMode> atStart;
    bool cameraBound = false;
    // The condition runs once per frame for at most 200 frames. It records the mode at the first
    // sight of an unfinished stream pass and keeps going until the world is ready, so later
    // changes do not overwrite the sample.
    ASSERT_TRUE(FramesUntil(
        [&] {
            host->Update();
            IsometricScene* scene = World().Scene();
            if (!atStart && scene && scene->StreamState() != LoadingState::Finish) {
                atStart = Global::AsyncUploadController::mode();
                IsometricRenderGridManager* grid = World().Data() ? World().Data()->OwnRenderGridManager() : nullptr;
                cameraBound = grid != nullptr && grid->BoundCamera() != nullptr;
            }
            return IsometricWorldBehavior::Instance()->WorldReady();
        },
        200));
    // An empty sample means that no unfinished pass was seen. The test must stop then, because
    // reading the mode below would dereference an empty optional.
    ASSERT_TRUE(atStart) << "the stream pass was never seen running";
    EXPECT_FALSE(cameraBound);
    EXPECT_EQ(*atStart, Global::AsyncUploadMode::High);
    // Readiness alone does not end the load; the update that follows reports the end once, and by
    // then the budget has to be back at the low mode.
    host->Update();
    EXPECT_EQ(loadEnds, 1);
    EXPECT_EQ(Global::AsyncUploadController::mode(), Global::AsyncUploadMode::Low);
}

// The A key skips the running cut-scene in any run: a release keyboard too.
TEST_F(WorldHostTest, TheAKeySkipsTheRunningCutScene) {
    int skips = 0;
    IsometricWorldBehavior::skipCutScene = [&] { ++skips; };
    // One tap followed by two frames: a count of 1 shows that the key acts once per press and not
    // once per frame.
    engine::FrameDriver::TapKey(engine::KeyCode::A);
    engine::FrameDriver::RunFrame(0.016f);
    engine::FrameDriver::RunFrame(0.016f);
    // The callback is static and refers to a local counter, so it is removed before the test
    // returns.
    IsometricWorldBehavior::skipCutScene = nullptr;
    EXPECT_EQ(skips, 1);
}

TEST_F(WorldHostTest, TapsObserveByRoomKindAndStyleOneIsRefused) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    // The hook accepts every fid, so any refusal below comes from the helper's own rules: styles 0
    // and 1 are turned down and style 2 passes.
    LongTapFurnitureHooks::isValidFn4ThreeInOne = [](int64_t) { return true; };
    host->EnableTapInteract();
    EXPECT_TRUE(LongTapFurnitureHelper::ActiveLongTapFurniture);
    // An observer id of 0 stands for not observing, so a nonzero one shows that long taps are
    // being listened to.
    EXPECT_NE(host->GetLongTapFurnitureHelper()->ObservedLongTouchStart(), 0u);
    struct Style {
        int32_t style;
        bool valid;
    };
    for (const Style& s : {Style{1, false}, Style{0, false}, Style{2, true}}) {
        const int64_t fid = testing::StyleFid(1, 0, s.style);
        EXPECT_EQ(host->GetLongTapFurnitureHelper()->CheckLongTap4ThreeInOneValid(fid), s.valid) << fid;
    }
    EXPECT_FALSE(host->GetLongTapFurnitureHelper()->CheckLongTap4ThreeInOneValid(-1));
    EXPECT_TRUE(log_.Contains("CheckLongTap4ThreeInOneValid  fid <= 0 -1"));

    // The kind of room is read when taps are enabled, so enabling has to be repeated after the
    // change. The second call must also drop the long-tap observer set by the first, bringing its
    // id back to 0.
    host->isBranchRoom = true;
    host->EnableTapInteract();
    EXPECT_EQ(host->GetLongTapFurnitureHelper()->ObservedLongTouchStart(), 0u) << "a branch room observes only simple taps";
    host->DisableTapInteract();
    EXPECT_FALSE(host->HasLongTapFurnitureHelper());
    LongTapFurnitureHooks::Reset();
}

TEST_F(WorldHostTest, LongTapsAnswerByAreaLockAndValidity) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    LongTapFurnitureHooks::isValidFn4ThreeInOne = [](int64_t) { return true; };
    host->EnableTapInteract();
    std::vector<std::string> heard;
    auto* bus = EventManager::Instance();
    auto hear = [&](uint32_t id) {
        return bus->RegisterObserver(id, [&heard, id](GameEvent& e) {
            std::string text = std::to_string(id);
            // Starts at 1, so the first element is passed over. The pointer form of any_cast gives
            // null for another type, which lets 32-bit numbers and 64-bit fids be told apart: an
            // event reads as "1022 315" or as "1021 fid" and the fid.
            for (size_t i = 1; i < e.Data().size(); ++i) {
                if (auto* v = std::any_cast<int32_t>(&e.Data()[i])) text += " " + std::to_string(*v);
                if (auto* v = std::any_cast<int64_t>(&e.Data()[i])) text += " fid" + std::to_string(*v);
            }
            heard.push_back(text);
        });
    };
    const uint32_t observers[] = {hear(GameEventDef::ThreeInOneLongTouchEnter), hear(GameEventDef::ThreeInOneLongTouchExit),
                                  hear(GameEventDef::LongTouchNpcExit)};
    const int64_t two = testing::StyleFid(1, 0, 2), one = testing::StyleFid(1, 0, 1);
    struct Tap {
        std::any fid;
        int32_t area;
        bool unlocked;
        std::string heard;  // empty: nothing dispatched
    };
    // No fid and no area is silent, but no fid in area 1 answers 315. A locked area answers 316
    // even for a valid style. Style 1 answers 315. A fid sent as 32 bits is ignored, since the
    // type must match. The last tap is valid and opens with 1021.
    const Tap taps[] = {{int64_t{-1}, -1, true, ""},
                        {int64_t{-1}, 1, true, "1022 315"},
                        {two, -1, false, "1022 316"},
                        {one, 1, true, "1022 315"},
                        {int32_t{5}, 1, true, ""},
                        {two, 1, true, "1021 fid" + std::to_string(two)}};
    for (const Tap& t : taps) {
        heard.clear();
        // An area counts as unlocked when no chapter is returned for it, so one entry is enough to
        // lock it. The hook refers to the current case and is replaced on each round.
        World().taskProgress.chapters = [&t](int32_t) {
            return t.unlocked ? std::vector<TaskChapterGifts>{} : std::vector<TaskChapterGifts>{{1, {}}};
        };
        bus->DispatchEvent(GameEventDef::LongTapStartFur, engine::Vector2{1, 2}, t.fid, t.area, engine::Vector3{}, int32_t{0});
        EXPECT_EQ(heard, t.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{t.heard}) << t.heard;
    }
    // The last tap in the table is the one accepted, so its fid is the one remembered.
    EXPECT_EQ(host->GetLongTapFurnitureHelper()->curLongTouchFid, two);
    EXPECT_TRUE(log_.Contains("CheckLongTap4ThreeInOneValid  fid <= 0 -1"));
    heard.clear();
    // The end of a long tap depends on the character passed: 0 gives the plain exit, 1022, while
    // character 5 gives 4021 instead.
    for (int32_t npc : {0, 5}) bus->DispatchEvent(GameEventDef::LongTapEndFur, engine::Vector2{}, two, 1, engine::Vector3{}, npc);
    EXPECT_EQ(heard, (std::vector<std::string>{"1022", "4021"}));
    for (uint32_t o : observers) bus->UnRegisterObserver(o);
    LongTapFurnitureHooks::Reset();
}

// A simple tap outside the style choice raises the furniture's interaction
// with its click type; inside it, a tap on another valid furniture moves the
// choice there, a tap while its icons load does nothing.
TEST_F(WorldHostTest, SimpleTapsInteractOrMoveTheOpenChoice) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    bool loading = false;
    std::vector<int64_t> moved;
    LongTapFurnitureHooks::isValidFn4ThreeInOne = [](int64_t) { return true; };
    LongTapFurnitureHooks::isThreeInOneLoading = [&loading] { return loading; };
    LongTapFurnitureHooks::changeIcon4ThreeInOneView = [&moved](int64_t fid) { moved.push_back(fid); };
    host->EnableTapInteract();
    TapEars ears{GameEventDef::InteractiveFur, GameEventDef::ThreeInOneLongTouch};
    auto* bus = EventManager::Instance();
    // The fid is passed as std::any so that a value of the wrong type can be sent too, as one of
    // the taps below does.
    auto tap = [bus](std::any fid) {
        bus->DispatchEvent(GameEventDef::SimpleTapFur, engine::Vector2{1, 2}, fid, int32_t{1}, engine::Vector3{3, 4, 0});
    };
    const int64_t known = testing::StyleFid(1, 0, 1), chosen = testing::StyleFid(1, 1, 2);
    tap(known);
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"4015 fid" + std::to_string(known) + " 1"}));
    tap(testing::StyleFid(1, 0, 7));  // not in the area's click table
    tap(IsometricSceneUtility::CreateFid(2, 9, 1, 0, 1, 0));  // no such area
    tap(int32_t{5});                                          // no fid
    loading = true;
    tap(known);
    // A single check covers four taps: a style missing from the click table, an area that does not
    // exist, a 32-bit number in place of a fid, and a known furniture tapped while icons load.
    EXPECT_TRUE(ears.Take().empty());
    loading = false;

    // A choice whose icons cannot load ends at once: its blink stops and a tap interacts again.
    int blinkStops = 0;
    LongTapFurnitureHooks::closeFurnitureTwinkle = [&blinkStops] { ++blinkStops; };
    // No icons can be loaded here, so the choice closes again within this call. That is why the
    // blink has already stopped once and the view is not open on the lines that follow.
    host->GetLongTapFurnitureHelper()->Open4ThreeInOneView(chosen);
    EXPECT_EQ(blinkStops, 1);
    EXPECT_FALSE(ThreeInOneManager::Instance().IsViewOpened());
    tap(known);
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"4015 fid" + std::to_string(known) + " 1"}));
    EXPECT_TRUE(moved.empty());
    LongTapFurnitureHooks::Reset();
}

// In a branch room a simple tap is the choice's tap: refused for a locked
// area or an invalid furniture, opening the choice, then moving it once open.
TEST_F(WorldHostTest, BranchRoomTapsOpenTheChoiceThenMoveIt) {
    // The world is loaded as a plain one, and the host is marked as a branch room by hand further
    // down, so only the tap handling changes.
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    bool open = false, unlocked = true;
    std::vector<int64_t> moved;
    // The open state comes from a local flag, which lets the test go from opening to moving
    // without a real view.
    LongTapFurnitureHooks::isThreeInOneViewOpen = [&open] { return open; };
    LongTapFurnitureHooks::changeIcon4ThreeInOneView = [&moved](int64_t fid) { moved.push_back(fid); };
    LongTapFurnitureHooks::isValidFn4ThreeInOne = [](int64_t) { return true; };
    World().taskProgress.chapters = [&unlocked](int32_t) {
        return unlocked ? std::vector<TaskChapterGifts>{} : std::vector<TaskChapterGifts>{{1, {}}};
    };
    host->isBranchRoom = true;
    host->EnableTapInteract();
    EXPECT_EQ(host->GetLongTapFurnitureHelper()->ObservedLongTouchStart(), 0u);
    TapEars ears{GameEventDef::ThreeInOneLongTouch, GameEventDef::ThreeInOneLongTouchExit, GameEventDef::InteractiveFur};
    auto* bus = EventManager::Instance();
    auto tap = [bus](int64_t fid, int32_t area) {
        bus->DispatchEvent(GameEventDef::SimpleTapFur, engine::Vector2{1, 2}, fid, area, engine::Vector3{});
    };
    const int64_t chosen = testing::StyleFid(1, 1, 2), plain = testing::StyleFid(1, 0, 1);
    // Without an area nothing is dispatched, not even a refusal, although the furniture itself is
    // valid.
    tap(chosen, -1);
    EXPECT_TRUE(ears.Take().empty());
    unlocked = false;
    tap(chosen, 1);
    // The lock is checked before the furniture: a locked area answers 316, and once unlocked, the
    // style 1 furniture tapped next answers 315.
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"1022 316"}));
    unlocked = true;
    tap(plain, 1);
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"1022 315"}));
    tap(chosen, 1);
    EXPECT_EQ(ears.Take(), (std::vector<std::string>{"1030 fid" + std::to_string(chosen)}));
    EXPECT_TRUE(moved.empty());
    open = true;
    // A different fid is used, so the recorded move can only come from this tap and not from the
    // one that opened the choice.
    tap(chosen + 1, 1);
    EXPECT_TRUE(ears.Take().empty()) << "an open choice is moved, not opened again";
    EXPECT_EQ(moved, (std::vector<int64_t>{chosen + 1}));
    LongTapFurnitureHooks::Reset();
}

TEST_F(WorldHostTest, CameraAndPreviewRecordsComeFromTheRootsControllerAndTheLoadedScene) {
    // With no controller on the host both static calls must answer empty and not fail, which
    // scripts see as nil.
    EXPECT_EQ(IsometricWorldBehavior::GetCameraData(), std::nullopt);
    EXPECT_EQ(IsometricWorldBehavior::GetHomeCamera(), nullptr);
    const int64_t known = testing::StyleFid(1, 1, 1);
    EXPECT_EQ(host->GetFidStruct4Preview(known), std::nullopt) << "no world loaded";
    // The camera and its controller sit on the same object, and that is the camera GetHomeCamera
    // must return once the controller is set.
    auto* cam = root->AddComponent<engine::Camera>();
    auto* controller = root->AddComponent<BaseCameraController>();
    // 6.5 has an exact float form, so comparing with EXPECT_EQ is sound.
    controller->maxZoom = 6.5f;
    host->cameraController = controller;
    ASSERT_TRUE(IsometricWorldBehavior::GetCameraData());
    EXPECT_EQ(IsometricWorldBehavior::GetCameraData()->maxZoom, 6.5f);
    EXPECT_EQ(IsometricWorldBehavior::GetHomeCamera(), cam);
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    EXPECT_EQ(World().ThreeInOne()->context.camera, controller) << "the style choice moves the host's camera";
    const std::optional<FidStruct> record = host->GetFidStruct4Preview(known);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->AreaId, 1);
    EXPECT_EQ(record->FNodeId, 1);
    EXPECT_EQ(host->GetFidStruct4Preview(testing::StyleFid(1, 1, 9)), std::nullopt) << "a fid the area lacks";
    EXPECT_EQ(host->GetFidStruct4Preview(testing::StyleFid(7, 0, 1)), std::nullopt) << "no such area";
    // The host only borrows the controller, which sits on the root object, so the pointer is
    // dropped before the fixture is torn down.
    host->cameraController = nullptr;
}

TEST_F(WorldHostTest, ScriptsReachEveryOperationAndBadNodesQueueNothing) {
    ASSERT_TRUE(IsometricWorldBehavior::SwitchWorldAsync(2, false, 0));
    Lua::Env env;
    InstallIsometricWorldBehaviorBindings(env);
    const int64_t chosen = testing::StyleFid(1, 1, 2);
    // Fids are made in C++ and handed over as globals, so the script uses the same 64-bit values
    // that the checks after it compare with.
    env.Global().Set("chosen", chosen);
    env.Global().Set("known", testing::StyleFid(1, 1, 1));
    // Of the three ChangePreviewFurnitureProperty calls, area 7 and index -1 name no node and only
    // the last is good. The tap helper is nil until taps are enabled. The static active flag is
    // set back to true because it outlives the script. The closing switch asks for the world
    // already loaded, so it returns true without a reload and the patches stay readable.
    env.DoString(R"(
        local h = CS.IsometricWorldBehavior.Root
        assert(h.WorldId == 2 and h.RoomId == 0 and h.TargetTaskWorldAreaId == -1)
        assert(h:GetCurrentFidByFid(1) == -1)
        assert(h:GetCurFnPropertyForPreview(1, 0) >= 0)
        assert(h:GetCurFnPropertyForPreview(1, 99) == -1)
        h:ChangePreviewFurnitureProperty(7, 0, chosen, true)
        h:ChangePreviewFurnitureProperty(1, -1, chosen, true)
        h:ChangePreviewFurnitureProperty(1, 1, chosen, true)
        assert(h:IsLoading())
        h:ChangeFurnitureState(chosen)
        h:DeleteFurnitureState(chosen)
        h:DeleteFurnitureState(12345)
        h:ApplyFid(chosen)
        assert(not h:CheckIsMutexFur(chosen))
        assert(#h:GetMutexKeyArrayByFid(chosen) == 0)
        h:SavePreSelectResultForPreview(chosen)
        assert(not h:IsUnLock4Preview(1))
        h:EnableTapInteract()
        assert(h.HasLongTapFurnitureHelper)
        h:DisableTapInteract()
        local moved = false
        h:MoveToPreviewPos(7, function() moved = true end)
        assert(moved)
        h:HideAllNPC()
        h:ShowAllNPC()
        h:HideAllNPCFast()
        h:ShowAllNPCFast()
        h:ShowAllNPCButHide({1, 2})
        h:SkipCurTask()
        h:PlayBGM()
        -- The world's own members.
        assert(h:GetSceneAreaTable(1) ~= nil and h:GetSceneAreaTable(77) == nil)
        local record = h:GetFidStruct4Preview(known)
        assert(record.AreaId == 1 and record.FNodeId == 1)
        assert(h:GetFidStruct4Preview(12345) == nil)
        assert(#h:GetCurrentNpcState() == 0)
        h:SetBackNpcState({})
        assert(h:GetCameraData() == nil and h:GetHomeCamera() == nil and h.CameraController == nil)
        assert(h.LongTapFurnitureHelper == nil)
        h:EnableTapInteract()
        local tap = h.LongTapFurnitureHelper
        assert(tap ~= nil and CS.LongTapFurnitureHelper.ActiveLongTapFurniture)
        assert(not tap:CheckLongTap4ThreeInOneValid(0))
        tap.curLongTouchFid = chosen
        assert(tap.curLongTouchFid == chosen)
        tap:Reset()
        CS.LongTapFurnitureHelper.ActiveLongTapFurniture = false
        assert(not CS.LongTapFurnitureHelper.ActiveLongTapFurniture)
        CS.LongTapFurnitureHelper.ActiveLongTapFurniture = true
        tap:Dispose()
        h:DisableTapInteract()
        local registered, controller = CS.IsometricWorldBehavior.GetBaseCameraController()
        assert(registered == false and controller == nil)
        assert(CS.IsometricWorldBehavior.SwitchWorldAsync(2, false, 0))
    )");
    // Bad nodes are reported in the log and raise no script error, so the script runs on to its
    // end. Each message names what failed to match: node 0 in area 7, node 99 in area 1, and fid
    // 12345.
    EXPECT_TRUE(log_.Contains("IsometricWorldBehavior.ChangePreviewFurnitureProperty: no node 0 in area 7"));
    EXPECT_TRUE(log_.Contains("IsometricWorldBehavior.GetCurFnPropertyForPreview: no node 99 in area 1"));
    EXPECT_TRUE(log_.Contains("IsometricWorldBehavior.DeleteFurnitureState: fid 12345 names no node"));
    const auto patches = World().Data()->Patches();
    // The size is asserted first, because the lines below index up to 2. The first patch carries
    // the chosen fid at index 1, and the last has 0 as its new value, which is how a deletion is
    // written.
    ASSERT_EQ(patches.size(), 3u) << "only the good node's patch and the two fid patches";
    EXPECT_EQ(patches[0].FnIndex, 1);
    EXPECT_EQ(patches[0].NewValue, chosen);
    EXPECT_EQ(patches[2].NewValue, 0);
}

}  // namespace
}  // namespace storyworld
