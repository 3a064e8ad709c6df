/*
 * Drives the gift shows and previews from start to end against an in-memory world, a recording
 * cut-scene player and small JSON tables. The fixture points the static hooks of the game at its
 * own recorders, and the tests then close views, finish cut-scenes, apply patches and step frames
 * by hand. Results are read from the open view, the chosen styles and the recorded logs and
 * events. Since the hooks and singletons outlive a test, teardown has to reset them. The last test
 * runs without the fixture, to see how the script bridge behaves before a manager exists.
 */
#include <gtest/gtest.h>

#include <any>
#include <tuple>

#include "content/requests/testing/requests_fixture.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/asset_bundle.h"
#include "storyworld/camera/base_camera_controller.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "engine/testing/recording_cutscene_player.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/furniture/gift_furniture_manager4_lua.h"
#include "storyworld/world/long_tap_furniture_helper.h"
#include "storyworld/furniture/gift_furniture_timeline_controller.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/memory_world.h"

namespace storyworld {
namespace {
namespace gift_furniture_manager_presentation_test {

using storyworld::ThreeInOneFinishReason;
using storyworld::ThreeInOneManager;
using engine::CutscenePlayer;
using testing::MemoryWorld;
using Ev = Core::Event::GameEventDef;

// Stands in for the character manager and for a single character at once, with one shared log, so
// the order of calls between the two can be compared.
struct NpcRecorder final : storyworld::IWorldNpcManager, storyworld::IWorldNpc {
    void StopAllNpc() override { log.push_back("stop all"); }
    void StopAllNpcs(const std::vector<int32_t>& ids) override { log.push_back("stop " + std::to_string(ids.size())); }
    void NpcIdle() override { log.push_back("idle"); }
    std::vector<std::string> log;
};

// Holds the furniture highlighted at the moment, so an empty group means either not yet opened or
// closed again.
struct HighlightRecorder final : IFurnitureHighlights {
    void OpenFurnitureGroupTwinkle(std::span<const int64_t> fids) override { group.assign(fids.begin(), fids.end()); }
    void CloseFurnitureGroupTwinkle() override { group.clear(); }
    void CloseFurnitureTwinkle() override { ++singleCloses; }
    std::vector<int64_t> group;
    int singleCloses = 0;
};

// Builds a world with one area and four gifts, each gift set up for a different path through the
// manager.
class GiftShowTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        engine::LogConsole::SetEcho(false);
        storage::UserDataFolder::Set("/acct");
        ThreeInOneManager::Reset4Tests();
        player_ = std::make_unique<engine::testing::RecordingCutscenePlayer>();
        // Area 4 has nodes 0 to 3, and the table rows below use the styles 2, 3, 5 and 6 given
        // here.
        IsometricAreaTable& area = world.AddArea(4, 4, {2, 3, 5, 6});
        // Without this the area would count as locked and CantPreviewThreeInOne would refuse every
        // preview of its nodes.
        world.openForTasks = {4};
        package.AddBundle("gifts", std::vector<std::tuple<std::string, std::string, std::string>>{
                                       {"1_build", CutscenePlayer::AssetKind, R"({"npcs": [7]})"},
                                       {"2_build", CutscenePlayer::AssetKind, "{}"},
                                       {"Assets/Rewards/sofa.png", "sprite", "png"}});
        Open();
        // Group 7 upgrades node 3 from style 2 to style 3; gift 40 refers to it.
        testing::PutTable(folder, "FurnitureUpgradeTable", GiftFurnitureManager::GiftFurnitureUpgradeTableName,
                          "{ \"FurnitureUpgradeGroupID\": 7, \"FurnitureID\": [" + F(4, 3, 2) + "," + F(4, 3, 3) + "] }");
        // Gift 30 has two furniture, two cut-scenes and a camera target. Gift 31 names a cut-scene
        // that is in no bundle and has no camera values. Gift 40 has only an upgrade group and two
        // camera values, one too few to be used. Gift 41 has two furniture for the group preview
        // and a tip id.
        testing::PutTable(folder, "GiftFurnitureTable", GiftFurnitureManager::GiftFurnitureTableName,
                          Gift(30, "[" + F(4, 0, 3) + "," + F(4, 1, 3) + "]", "[\"1_build\", \"2_build\"]", "[1, 2, 6]") + "," +
                              Gift(31, "[" + F(4, 2, 5) + "]", "[\"1_missing\"]", "[]") + "," +
                              Gift(40, "[]", "[]", "[1, 2]", "\"FurnitureUpgradeGroupIDs\": [7], \"FurnitureUpgradeLevels\": [1],") +
                              "," + Gift(41, "[" + F(4, 0, 5) + "," + F(4, 1, 5) + "]", "[]", "[3, 4, 6]", "\"ThreeInOneUnlockTipsID\": 88,"));
        std::string groups;
        // Dividing and multiplying by 100000 sets the last five decimal digits of the id to zero;
        // 123456789 would become 123400000.
        for (int32_t node = 0; node < 4; ++node)
            groups += std::string(node ? "," : "") + "{ \"FNId\": " + std::to_string(world.Fid(4, node, 0) / 100000 * 100000) +
                      ", \"FId\": [" + F(4, node, 2) + "," + F(4, node, 3) + "," + F(4, node, 5) + "," + F(4, node, 6) +
                      "], \"IconPath\": [\"i2\", \"i3\", \"i5\", \"i6\"], \"GivingType\": [0, 0, 0, 0] }";
        testing::PutTable(folder, "RunTimeFnInfo", "Fn/w1a4.bin", groups, "FnGroupInfos");
        area.SetFnIconTable(tables::KeptTable<FIDConfig::RunTimeFnInfo>::Open(folder.manager, "Fn/w1a4.bin"));
        manager = Global::Singleton::GetInstance<GiftFurnitureManager>();
        // The tables must be in the folder by now, since the manager is initialized from it.
        manager->Initialize(false, folder.manager);
        ASSERT_TRUE(manager->IsInitialized());
        selection.Init(world, false, manager.get());

        auto* go = engine::GameObject::Create("WorldCamera");
        go->AddComponent<engine::Camera>();
        camera = go->AddComponent<BaseCameraController>();
        camera->CameraMotion(&moves);
        // The world is a static holding raw pointers to members of this fixture, which is why
        // TearDown empties it.
        GiftFurnitureManager::currentWorld = {&world, &selection, nullptr, nullptr, camera, &npcs, [this] { npcs.log.push_back("show all"); }};
        choice.context = GiftFurnitureManager::currentWorld;
        ThreeInOneData::Current = &choice;
        // Logs the number of character ids passed, so "pause 0" is a call with an empty list.
        storyworld::NpcBehaviourHooks::pauseAIFunc = [this](bool p, const std::vector<int32_t>& ids) {
            aiPauses.push_back((p ? "pause " : "resume ") + std::to_string(ids.size()));
        };
        // Only id 7 is known, the one character named in the cut-scene 1_build.
        storyworld::NpcBehaviourHooks::npcLookup = [this](int32_t id) -> storyworld::IWorldNpc* { return id == 7 ? &npcs : nullptr; };
        IFurnitureHighlights::Installed = &highlights;
        // Only these four events are recorded, in order of arrival. The data is overwritten each
        // time, so it belongs to the latest event alone.
        for (uint32_t id : {Ev::HideInQueueUIAndHUD, Ev::CancelHideInQueueUIAndHUD, Ev::ThreeInOneLongTouchExit, Ev::ThreeInOneEnter})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                events.push_back(e.ID());
                lastEventData = e.Data();
            }));
        InstallGiftFurnitureBindings(env);
    }
    // Each static that points into the fixture is cleared here, or the next test would call into
    // destroyed members.
    void TearDown() override {
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        selection.Dispose();
        manager.reset();
        // The stored data sits in a singleton and would otherwise carry over into the next test.
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        GiftFurnitureManager::currentWorld = {};
        ThreeInOneData::Current = nullptr;
        storyworld::NpcBehaviourHooks::Reset();
        IFurnitureHighlights::Installed = nullptr;
        player_.reset();
        ThreeInOneManager::Reset4Tests();
        LongTapFurnitureHelper::ActiveLongTapFurniture = true;
        // One test lowers this static limit to 5, so it is set back for the others.
        GiftFurnitureManager::RealCloseWaitFrameLimit = 300;
        RequestsTest::TearDown();
    }
    // The furniture id as text, ready to be pasted into the JSON rows.
    std::string F(int32_t area, int32_t node, int32_t style) const { return std::to_string(world.Fid(area, node, style)); }
    // Builds one JSON row. The extra text is placed in the middle of the row, so it must end with
    // a comma when it is not empty. Every row allows the preview, so a refusal in these tests has
    // another cause.
    static std::string Gift(int32_t id, const std::string& fids, const std::string& names, const std::string& camera,
                            const std::string& extra = "") {
        return "{ \"FurnitureGiftID\": " + std::to_string(id) + ", \"FurnitureIDs\": " + fids + ", \"GiftBuildTimeline\": " + names +
               ", \"PreviewCameraPos\": " + camera + ", " + extra +
               " \"ThreeInOnePreview\": 1, \"Res_furniture\": \"sofa\", \"FurnitureRewardPath\": \"Rewards\" }";
    }
    ThreeInOneManager& view() { return ThreeInOneManager::Instance(); }
    engine::testing::RecordingCutscenePlayer& cuts() { return *player_; }
    std::unique_ptr<engine::testing::RecordingCutscenePlayer> player_;
    // The selected style index of a node in area 4; 0 is what the tests see before anything is
    // chosen.
    int32_t Chosen(int32_t node) { return selection.GetOperator(4)->GetSelectedIndex(node); }
    bool ViewOpenFor(int64_t fid) { return view().openView() && view().openView()->fid == fid; }

    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    std::shared_ptr<GiftFurnitureManager> manager;
    FurnitureSelectedDataManager selection;
    ThreeInOneData choice;
    BaseCameraController* camera = nullptr;
    // Counts started camera moves, to prove that a preview without a usable target leaves the
    // camera alone.
    struct MoveCount : ICameraMotion {
        int starts = 0;
        void OnMoveEnd(CameraMoveEndType) override {}
        void OnMoveStart(CameraMoveEndType, std::optional<engine::Vector3>) override { ++starts; }
    } moves;
    NpcRecorder npcs;
    HighlightRecorder highlights;
    std::vector<std::string> aiPauses;
    std::vector<uint32_t> observers;
    std::vector<uint32_t> events;
    std::vector<std::any> lastEventData;
    Lua::Env env;
};

TEST_F(GiftShowTest, EachConfirmedFurniturePlaysItsBuildCutSceneAndIsStored) {
    ASSERT_TRUE(manager->Acquired(30));
    int finished = 0;
    auto shown = manager->ReceiveShow(30, [&] { ++finished; });
    ASSERT_TRUE(shown.Result());
    EXPECT_FALSE(manager->IsIdleState);
    EXPECT_EQ(aiPauses, std::vector<std::string>{"pause 0"});

    // The camera travels to the gift's position first.
    EXPECT_FALSE(view().openView());
    // The row's [1, 2, 6] makes the camera travel first, so the view needs some frames to appear
    // and the camera then rests at x 1 with size 6.
    ASSERT_TRUE(FramesUntil([&] { return ViewOpenFor(world.Fid(4, 0, 3)); }, 100));
    EXPECT_NEAR(camera->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(camera->CameraOrthographicSize(), 6, 1e-4);
    EXPECT_EQ(view().openView()->curSelectIndex, 1);
    EXPECT_EQ(view().openView()->previewGiftCount, 2);
    EXPECT_TRUE(view().openView()->open4ReceiveShow);
    EXPECT_FALSE(LongTapFurnitureHelper::ActiveLongTapFurniture);
    EXPECT_FALSE(camera->canCameraController());

    // Closing runs the request's onFinish, which releases the locks and enters _WheelShowImpl with
    // index 0.
    view().Close(ThreeInOneFinishReason::Confirm);
    ASSERT_TRUE(FramesUntil([&] { return cuts().isPlaying(); }));
    EXPECT_EQ(cuts().PreviewTimelineType, 0);
    EXPECT_EQ(npcs.log, std::vector<std::string>{"stop 1"});  // the cut-scene's own characters
    // The style is applied after the cut-scene has started, so it may take further frames. The
    // second node must still be untouched.
    ASSERT_TRUE(FramesUntil([&] { return Chosen(0) == 3; }));
    EXPECT_EQ(Chosen(1), 0);
    EXPECT_TRUE(camera->canCameraController());

    // Finishing the cut-scene leads to the next view within the same call, because the second
    // preview passes size 0 and no camera move comes between. That is why no frames are stepped
    // before the view is checked.
    cuts().Finish();
    EXPECT_EQ(npcs.log, (std::vector<std::string>{"stop 1", "idle", "show all"}));
    ASSERT_TRUE(ViewOpenFor(world.Fid(4, 1, 3)));
    EXPECT_EQ(view().openView()->curSelectIndex, 2);
    view().Close(ThreeInOneFinishReason::Confirm);
    ASSERT_TRUE(FramesUntil([&] { return cuts().isPlaying() && Chosen(1) == 3; }));
    EXPECT_EQ(cuts().PreviewTimelineType, 1);
    EXPECT_EQ(npcs.log.back(), "stop all");  // a cut-scene without characters stops them all
    // The last cut-scene is running and the lists are already dropped, yet onFinish must wait for
    // its end.
    EXPECT_EQ(finished, 0);

    cuts().Finish();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager->IsIdleState);
    EXPECT_FALSE(view().openView());
    EXPECT_EQ(aiPauses.back(), "resume 0");
    EXPECT_EQ(cuts().playCount(), 2);
}

TEST_F(GiftShowTest, ACancelledViewWaitsForTheRealCloseWithinAFrameLimit) {
    ASSERT_TRUE(manager->Acquired(30));
    int finished = 0;
    auto shown = manager->ReceiveShow(30, [&] { ++finished; });
    ASSERT_TRUE(FramesUntil([&] { return ViewOpenFor(world.Fid(4, 0, 3)); }, 100));
    view().Close(ThreeInOneFinishReason::Cancel);
    // Five frames are far below the usual limit, so the show must still be waiting.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(view().openView());  // still waiting for the scripts

    // The script call sets the flag that the waiting loop checks each frame; the second view
    // follows, without a cut-scene or a stored choice for the first.
    env.DoString("CS.GiftFurnitureManager4Lua.ThreeInOneViewRealClose(true)");
    ASSERT_TRUE(FramesUntil([&] { return ViewOpenFor(world.Fid(4, 1, 3)); }));
    EXPECT_EQ(cuts().playCount(), 0);
    EXPECT_EQ(Chosen(0), 0);

    // A view that never reports its close: the show goes on after the limit.
    GiftFurnitureManager::RealCloseWaitFrameLimit = 5;
    view().Close(ThreeInOneFinishReason::Cancel);
    ASSERT_TRUE(FramesUntil([&] { return finished == 1; }));
    EXPECT_TRUE(log_.Contains("did not report its close"));
    EXPECT_TRUE(manager->IsIdleState);
    EXPECT_EQ(Chosen(1), 0);
    EXPECT_EQ(cuts().playCount(), 0);
    EXPECT_EQ(aiPauses.back(), "resume 0");
}

TEST_F(GiftShowTest, AShowThatCannotRunEndsCleanlyWithOneFinish) {
    int finished = 0;
    // Not acquired: refused at once.
    auto refused = manager->ReceiveShow(31, [&] { ++finished; });
    EXPECT_FALSE(refused.Result());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager->IsIdleState);
    EXPECT_EQ(aiPauses, (std::vector<std::string>{"pause 0", "resume 0"}));

    // A build cut-scene that does not load ends the show.
    ASSERT_TRUE(manager->Acquired(31));
    auto shown = manager->ReceiveShow(31, [&] { ++finished; });
    ASSERT_TRUE(shown.Result());
    ASSERT_TRUE(ViewOpenFor(world.Fid(4, 2, 5)));  // no camera position: the view opens at once
    view().Close(ThreeInOneFinishReason::Confirm);
    ASSERT_TRUE(FramesUntil([&] { return finished == 2; }));
    // A few more frames would reveal a second finish, since the failed start must end the show
    // only once.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(manager->IsIdleState);
    EXPECT_EQ(aiPauses.back(), "resume 0");
    EXPECT_TRUE(log_.Contains("1_missing"));
    EXPECT_TRUE(cuts().IsEmptyAssetName);
    EXPECT_EQ(Chosen(2), 5);  // the choice's confirm applied the style it previewed
    EXPECT_FALSE(view().openView());
}

// The same gift is previewed with its area open and closed. Both calls return true, and both must
// leave the camera, long taps and HUD as they were.
TEST_F(GiftShowTest, AOneGroupGiftPreviewsTheFirstFurnitureOfItsChain) {
    struct Case {
        bool areaOpen;
        bool viewOpens;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.areaOpen);
        events.clear();
        // With no area open, node 3 is not among the nodes exempt from the check, so the preview
        // is refused after the HUD was hidden.
        world.openForTasks = c.areaOpen ? std::set<int32_t>{4} : std::set<int32_t>{};
        ASSERT_TRUE(manager->Preview(40, 3));
        EXPECT_EQ(moves.starts, 0);  // two camera values: the camera stays
        if (c.viewOpens) {
            // Style 2 is the first entry of the chain for group 7.
            ASSERT_TRUE(ViewOpenFor(world.Fid(4, 3, 2)));
            EXPECT_EQ(view().openView()->previewType, 3);
            EXPECT_EQ(view().openView()->curSelectIndex, 0);
            EXPECT_FALSE(view().openView()->open4ReceiveShow);
            EXPECT_EQ(events, (std::vector<uint32_t>{Ev::HideInQueueUIAndHUD, Ev::ThreeInOneEnter}));
            view().Close(ThreeInOneFinishReason::Cancel);
            EXPECT_EQ(events, (std::vector<uint32_t>{Ev::HideInQueueUIAndHUD, Ev::ThreeInOneEnter, Ev::CancelHideInQueueUIAndHUD}));
        } else {
            EXPECT_FALSE(view().openView());
            // The exit event comes before the HUD is restored, because the refusal dispatches it
            // and only then runs the finish callback.
            EXPECT_EQ(events, (std::vector<uint32_t>{Ev::HideInQueueUIAndHUD, Ev::ThreeInOneLongTouchExit, Ev::CancelHideInQueueUIAndHUD}));
        }
        EXPECT_TRUE(LongTapFurnitureHelper::ActiveLongTapFurniture);
        EXPECT_TRUE(camera->canCameraController());
    }
    // Once acquired, a gift can no longer be previewed.
    ASSERT_TRUE(manager->Acquired(40));
    EXPECT_FALSE(manager->Preview(40, 3));
}

TEST_F(GiftShowTest, AGroupPreviewShowsTheFurnitureTogetherUntilItIsRecovered) {
    // Gives node 0 an old style that differs from the previewed one, while node 1 stays at 0.
    // Recovery then has to bring back both a real style and none.
    world.ForceSetFnProperty(4, 0, FnPropertyType::Style, world.Fid(4, 0, 2));
    ASSERT_TRUE(manager->Preview(41, 0));
    // One patch for each furniture is queued, and nothing in the scene has changed yet.
    ASSERT_EQ(world.queue.size(), 2u);
    EXPECT_TRUE(highlights.group.empty());  // only once the scene has loaded the patches
    // Applying the patches reports the load to the manager's listener, which highlights the group
    // and starts the camera towards [3, 4, 6].
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 5));
    EXPECT_EQ(highlights.group, (std::vector<int64_t>{world.Fid(4, 0, 5), world.Fid(4, 1, 5)}));
    ASSERT_TRUE(FramesUntil([&] { return !events.empty() && events.back() == Ev::ThreeInOneEnter; }, 100));
    // Has to be read while ThreeInOneEnter is still the latest event, as the next one replaces the
    // data.
    auto data = std::any_cast<ThreeInOneEnterData>(lastEventData.at(0));
    EXPECT_EQ(data.enterType, ThreeInOneEnterType::Preview);
    EXPECT_EQ(data.unlockTipId, 88);
    EXPECT_FALSE(LongTapFurnitureHelper::ActiveLongTapFurniture);

    manager->RecoverPreview();
    // Recovery only queues the old styles, so they show after this second application.
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 2));
    EXPECT_EQ(world.StyleOf(4, 1), 0);
    EXPECT_TRUE(highlights.group.empty());
    EXPECT_EQ(events.back(), Ev::CancelHideInQueueUIAndHUD);
    EXPECT_TRUE(camera->canCameraController());
    // The listener was taken off when the preview loaded, and recovery must not leave another
    // behind.
    EXPECT_EQ(world.EndPatchLoadListenerCount(), 0u);
}

// Goes through the script bridge alone: asking for icons, showing a gift that is not acquired, and
// previewing. Id 999 is in no table and must not keep the display request from completing.
TEST_F(GiftShowTest, TheScriptsDriveShowsPreviewsAndIcons) {
    env.DoString(R"(
        G = CS.GiftFurnitureManager4Lua
        got = {}
        G.AddRequestAssetGiftId(30)
        G.AddRequestAssetGiftId(999)
        G.GetGiftFurnitureIcon(30, function(s) got.first = s end)
        G.GetGiftFurnitureIcon(30, function(s) got.second = s and s.name end)
        G.BeginFurnitureGiftDisplay(function() got.done = true end)
    )");
    ASSERT_TRUE(FramesUntil([&] { return env.DoString("return got.done == true")[0].AsBool(); }));
    // Gift 31 was not acquired, so both callbacks of the show run before the call returns and
    // their results can be read in the same script.
    auto r = env.DoString(R"(
        local results = {}
        G.ReceiveShow(31, function(ok) results.show = ok end, function() results.finish = true end)
        local icon = G.GetGiftFurnitureIcon(30)
        return got.first == nil, got.second, icon and icon.kind, G.GetFurnitureBigIcon(30), G.GetFurnitureBigIcon(999),
               results.show, results.finish, G.ReceiveShowAsync(31, nil), G.GetCornerMarkModuleIsDownloaded(30)
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_TRUE(r[0].AsBool());  // the later callback replaces the earlier one
    EXPECT_EQ(r[1].AsString(), "Assets/Rewards/sofa.png");
    EXPECT_EQ(r[2].AsString(), "sprite");
    EXPECT_EQ(r[3].AsString(), "Assets/Rewards/sofa.png");
    EXPECT_EQ(r[4].AsString(), "");
    EXPECT_FALSE(r[5].AsBool());  // gift 31 is not acquired
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_FALSE(r[7].AsBool());
    EXPECT_FALSE(r[8].AsBool());

    // The negative id opens the preview of gift 40, and the preview type 2 reaches the view
    // unchanged.
    env.DoString("G.EndFurnitureGiftDisplay(); G.Preview(-40, 2)");
    EXPECT_TRUE(env.DoString("return G.GetGiftFurnitureIcon(30) == nil")[0].AsBool());
    ASSERT_TRUE(ViewOpenFor(world.Fid(4, 3, 2)));
    EXPECT_EQ(view().openView()->previewType, 2);
}

// Uses no fixture, so the bridge finds no manager. Callbacks must stay uncalled and queries must
// return false or nil.
TEST(GiftFurnitureBridgeWithoutManager, CallsNoCallbackAndCreatesOnRealClose) {
    // Removes a manager that an earlier test in the same process may have left.
    Global::Singleton::ResetForTests();
    Lua::Env env;
    InstallGiftFurnitureBindings(env);
    auto r = env.DoString(R"(
        local G = CS.GiftFurnitureManager4Lua
        local called, icon = false, "unset"
        G.ReceiveShow(30, function() called = true end, function() called = true end)
        G.GetGiftFurnitureIcon(30, function(s) icon = s end)
        return called, G.ReceiveShowAsync(30, nil), icon == nil, G.GetFurnitureBigIcon(30) == nil
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    // The calls above must not have created the manager as a side effect; only the close report
    // below does.
    EXPECT_FALSE(Global::Singleton::IsCreateInstance<GiftFurnitureManager>());
    env.DoString("CS.GiftFurnitureManager4Lua.ThreeInOneViewRealClose(true)");
    ASSERT_TRUE(Global::Singleton::IsCreateInstance<GiftFurnitureManager>());
    EXPECT_TRUE(Global::Singleton::GetInstance<GiftFurnitureManager>()->_isRealClose);
    Global::Singleton::ResetForTests();
}

}  // namespace gift_furniture_manager_presentation_test
}  // namespace
}  // namespace storyworld
