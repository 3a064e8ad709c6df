#include "story/npc/npc_behavior_manager.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/npc_behavior_manager_lua.h"
#include "story/npc/npc_hand_object.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/tasks/task_timeline_module.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/character_tables.h"
#include "tables/npc_data_table_generated.h"
#include "tables/npc_timeline_position_table_generated.h"
#include "tables/table_samples.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace story {
namespace {

using Line = NPCBehaviorManager::LineConfigData;

// Owns the table folder that the manager loads from and resets the shared state after each test.
// The furniture fixture derives from it, so its members can be built from this folder's manager.
class NpcBehaviorPositionTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, when locals captured by the lambdas are already gone.
    // The reset therefore has to come before anything else uses the manager.
    void TearDown() override {
        NPCBehaviorManager::Instance().Reset();
        storyworld::NpcBehaviourHooks::Reset();
    }
    // Wraps the rows in a Data array, converts them to the table's binary form and stores them
    // where the manager looks. ASSERT_TRUE leaves just this helper, so after a malformed row the
    // test body still goes on, without the table.
    void Put(const std::string& rows) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find("NPCTimelinePositionTable"),
                                                 "{\"Data\": [" + rows + "]}", bytes, error))
            << error;
        folder.Put(NPCBehaviorManager::kPositionTableLocation, bytes);
    }
    // The reference points into the manager's own config, so read it before the next load or
    // reset. An unknown id throws from at() and fails the test instead of giving a default row.
    const Line& Row(const std::string& id) { return NPCBehaviorManager::Instance().timelineNpcPositionConfig().at(id); }
    tables::testing::TableFolder folder;
};

// Positions are read as triples of id, x and y, rotations as pairs of id and angle.
// "2$1$2$3$-4.5$6$9" gives character 2 at (1, 2) and character 3 at (-4.5, 6), and the 9 is left
// over. "2$90$3$180.5$7" gives 2 at 90 and 3 at 180.5, and the 7 is left over.
TEST_F(NpcBehaviorPositionTest, DollarStringsParseIntoPositionsRotationsAndCamera) {
    Put(R"({"TimeLineID": "walk", "CameraPosition": "1.5$-2", "NpcPosition": "2$1$2$3$-4.5$6$9", "NpcRotation": "2$90$3$180.5$7"},
           {"TimeLineID": "short", "CameraPosition": "3", "NpcPosition": "2$1", "NpcRotation": "2"},
           {"TimeLineID": "bad", "CameraPosition": "x$1", "NpcPosition": "2$1$oops", "NpcRotation": "2$45"},
           {"TimeLineID": "empty"})");
    // The capture has to exist before the load, because the warnings checked at the end are
    // written while the rows are parsed.
    engine::ScopedLogCapture log;
    NPCBehaviorManager& b = NPCBehaviorManager::Instance();
    b.LoadTimelineNpcPositionConfig(folder.manager);

    const Line& walk = Row("walk");
    EXPECT_TRUE(walk.setCameraPosition);
    EXPECT_EQ(walk.cameraPosition, (engine::Vector2{1.5f, -2}));
    ASSERT_TRUE(walk.npcPosition);
    EXPECT_EQ(*walk.npcPosition, (std::vector<std::pair<int32_t, engine::Vector2>>{{2, {1, 2}}, {3, {-4.5f, 6}}}))
        << "the incomplete last triple is ignored";
    ASSERT_TRUE(walk.npcRotation);
    EXPECT_EQ(*walk.npcRotation, (std::vector<std::pair<int32_t, float>>{{2, 90}, {3, 180.5f}}));

    // Too few parts count as no value: one number is no camera position, two are no position
    // triple and one is no rotation pair. The lists stay unset rather than becoming empty, the
    // same as for a row without the columns.
    for (const char* id : {"short", "empty"}) {
        EXPECT_FALSE(Row(id).setCameraPosition) << id;
        EXPECT_FALSE(Row(id).npcPosition) << id;
        EXPECT_FALSE(Row(id).npcRotation) << id;
    }
    // A part that is not a number drops that list only, with a warning naming the row.
    const Line& bad = Row("bad");
    EXPECT_FALSE(bad.setCameraPosition);
    EXPECT_FALSE(bad.npcPosition);
    ASSERT_TRUE(bad.npcRotation);
    EXPECT_TRUE(log.Contains("NpcPosition of bad"));
    EXPECT_TRUE(log.Contains("CameraPosition of bad"));
}

// Nothing is put in the folder, so the load finds no file. It has to leave an empty config and
// name the file in the log, not throw.
TEST_F(NpcBehaviorPositionTest, AMissingTableLeavesNoRows) {
    engine::ScopedLogCapture log;
    NPCBehaviorManager::Instance().LoadTimelineNpcPositionConfig(folder.manager);
    EXPECT_TRUE(NPCBehaviorManager::Instance().timelineNpcPositionConfig().empty());
    EXPECT_TRUE(log.Contains("NPCBehavior/TimeLineNpcPosition.bin"));
}

// Follows a row from the table into the character manager's caches and out again. The cached name
// acts as the key: a clear request for another row, even one that exists in the table, leaves the
// caches alone.
TEST_F(NpcBehaviorPositionTest, CachingFillsTheManagersCachesAndOnlyItsOwnNameClearsThem) {
    Put(R"({"TimeLineID": "walk", "CameraPosition": "1$2", "NpcPosition": "2$1$2", "NpcRotation": "2$90"},
           {"TimeLineID": "still", "NpcPosition": "3$4$4"})");
    NPCBehaviorManager& b = NPCBehaviorManager::Instance();
    b.LoadTimelineNpcPositionConfig(folder.manager);
    // The setup is empty and no character is adopted, so every id in the rows counts as not
    // loaded. That is what sends the positions to the caches below.
    NpcControllerManager m(storyworld::NpcWorldSetup{});
    b.npcManager = [&] { return &m; };
    std::vector<engine::Vector2> camera;
    b.setCameraPosition = [&](float x, float y) { camera.push_back({x, y}); };

    // A name without a row answers false. The camera list checked after the next call holds one
    // entry, so this call moved no camera either.
    EXPECT_FALSE(b.CacheTimelineNpcPosition("nothing"));
    EXPECT_TRUE(b.CacheTimelineNpcPosition("walk"));
    EXPECT_EQ(camera, (std::vector<engine::Vector2>{{1, 2}}));
    EXPECT_EQ(m.cacheTimelineNpcPosition.at(2), (engine::Vector2{1, 2}));
    EXPECT_EQ(m.cacheTimelineNpcRotation.at(2), 90.0f);
    b.ClearCacheTimelineNpcPosition(std::string("still"));
    EXPECT_FALSE(m.cacheTimelineNpcPosition.empty()) << "another name leaves them";
    b.ClearCacheTimelineNpcPosition(std::string("walk"));
    EXPECT_TRUE(m.cacheTimelineNpcPosition.empty());
    // Clearing also forgets the name, so the manager no longer regards any row as cached.
    EXPECT_FALSE(b.cacheTimelineName());

    // Characters that are not loaded go to the caches only when asked to.
    b.SetTimelineNpcPosition("still", false);
    EXPECT_TRUE(m.cacheTimelineNpcPosition.empty());
    // The row "3$4$4" puts character 3 at (4, 4). With the flag false the same call left the cache
    // empty.
    b.SetTimelineNpcPosition("still", true);
    EXPECT_EQ(m.cacheTimelineNpcPosition.at(3), (engine::Vector2{4, 4}));
}

// Sends taps over the event bus and records what reaches the two script callbacks, before, during
// and after a main-line task's cut-scene.
TEST_F(NpcBehaviorPositionTest, TapsReachTheScriptsOutsideMainTaskCutscenes) {
    auto& b = NPCBehaviorManager::Instance();
    b.initialize();
    // The second call must not subscribe again. If it did, every tap would be recorded twice and
    // the exact lists and counts below would fail.
    b.initialize();
    std::vector<std::string> taps;
    b.onNPCBeClicked = [&](int32_t id) { taps.push_back("npc " + std::to_string(id)); };
    b.onFurnitureClicked = [&](const std::string& fid, engine::Vector3 at) {
        // The position is cut to a whole number to keep the text simple, so x = 5 is recorded as
        // "5".
        taps.push_back("fur " + fid + " " + std::to_string(static_cast<int>(at.x)));
    };
    auto* bus = Core::Event::EventManager::Instance();
    const engine::Vector3 at{5, 6, 0};
    // Sends five events of which two should be heard: the character tap with an integer id and the
    // furniture tap with click area 3. The payload types are spelled out because the listener goes
    // by them, as the string "7" shows.
    auto tapAll = [&] {
        bus->DispatchEvent(NPCBehaviorManager::kSimpleTapNpc, at, int32_t{7});
        bus->DispatchEvent(NPCBehaviorManager::kSimpleTapFur, engine::Vector2{}, int64_t{10101000123}, int32_t{3}, at, int32_t{0});
        // No click area under the tap, and an item of another type: dropped.
        bus->DispatchEvent(NPCBehaviorManager::kSimpleTapFur, engine::Vector2{}, int64_t{1}, int32_t{-1}, at, int32_t{0});
        bus->DispatchEvent(NPCBehaviorManager::kSimpleTapNpc, at, std::string("7"));
        // The end of a touch is no tap, so it adds nothing to the list.
        bus->DispatchEvent(NPCBehaviorManager::kTouchEndFur, engine::Vector2{});
    };
    tapAll();
    EXPECT_EQ(taps, (std::vector<std::string>{"npc 7", "fur 10101000123 5"}));
    // A main-line task's cut-scene silences taps until its real end.
    TaskTimelineModule::Get().MarkTaskCutscene(101, true);
    tapAll();
    // The count stays at 2 while the task is marked, and the next round after the mark is lifted
    // brings it to 4. The silenced taps are dropped, not delivered late.
    EXPECT_EQ(taps.size(), 2u);
    TaskTimelineModule::Get().MarkTaskCutscene(101, false);
    tapAll();
    EXPECT_EQ(taps.size(), 4u);
    // The task module is a singleton of its own that the fixture does not reset, so it is removed
    // here to keep its marks out of later tests.
    Global::Singleton::RemoveInstance<TaskTimelineModule>();
}

// Covers both directions of the binding: Lua functions stored in the manager's callback fields and
// called from C++, and the character manager reached from Lua.
TEST_F(NpcBehaviorPositionTest, TheScriptsFillTheCallbacksAndAreRefusedOutsideTheHomeScene) {
    Lua::Env lua;
    InstallNPCBehaviorBindings(lua);
    auto& b = NPCBehaviorManager::Instance();
    b.initialize();
    // The callbacks append to the global table "heard", which is read back as one string further
    // down. PlayTimeline is called without a home scene, so it has to return the invalid handle
    // and leave its result callback uncalled: "result" is missing from the expected text.
    lua.DoString(R"(
        local B = CS.NPCBehaviorManager
        heard = {}
        B.onNPCBeClicked = function(id) heard[#heard + 1] = "npc " .. id end
        B.onFurnitureClicked = function(fid, at) heard[#heard + 1] = "fur " .. fid .. " " .. at.x end
        B._pauseAI = function(p, ids) heard[#heard + 1] = "pause " .. tostring(p) .. " " .. (ids and #ids or "all") end
        B._onTaskOver = function(task, skipped) heard[#heard + 1] = "over " .. task .. " " .. tostring(skipped) end
        handle = B.PlayTimeline("NPCBehavior/Wave", function() heard[#heard + 1] = "result" end, nil)
    )");
    auto* bus = Core::Event::EventManager::Instance();
    bus->DispatchEvent(NPCBehaviorManager::kSimpleTapNpc, engine::Vector3{}, int32_t{7});
    bus->DispatchEvent(NPCBehaviorManager::kSimpleTapFur, engine::Vector2{}, int64_t{42}, int32_t{3},
                       engine::Vector3{2.5f, 0, 0}, int32_t{0});
    // Without a list the script gets nil and records "all". With {3, 4} it gets a Lua array whose
    // length is 2.
    b.pauseAI(true);
    b.pauseAI(false, {3, 4});
    b.OnTaskOver(101, true);
    auto r = lua.DoString("return table.concat(heard, \",\"), handle");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "npc 7,fur 42 2.5,pause true all,pause false 2,over 101 true");
    EXPECT_EQ(r[1].AsInteger(), NPCBehaviorManager::INVALID_HANDLE);
    // Assigning nil has to empty the C++ function itself, so that a plain check of the field tells
    // whether a script is listening.
    lua.DoString("CS.NPCBehaviorManager.onNPCBeClicked = nil");
    EXPECT_FALSE(b.onNPCBeClicked);

    // The running world's character manager, as the scripts reach it.
    EXPECT_TRUE(lua.DoString("return CS.NpcControllerManager.Current == nil")[0].AsBool());
    NpcControllerManager m(storyworld::NpcWorldSetup{});
    m.MakeCurrent();
    // Forcing character 3 to stay is remembered although no such character is loaded, which is why
    // GetNpcInfo is nil while IsNpcForceStay is true. Stopping ids without a character must not
    // raise a Lua error, or the return would not be reached.
    auto got = lua.DoString(R"(
        local m = CS.NpcControllerManager.Current
        m:ForceNpcStay(3, true)
        m:StopNpcImm({0, -1, 99999})
        return m:IsNpcForceStay(3), m:GetNpcInfo(3) == nil, m.isDisposed
    )");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].AsBool());
    EXPECT_TRUE(got[1].AsBool());
    EXPECT_FALSE(got[2].AsBool());
    // Reads the flag from the C++ side to prove that the script worked on this very manager and
    // not on a copy.
    EXPECT_TRUE(m.IsNpcForceStay(3));
}

// A hand-object clip for the clean-up walk: KindClip gives its kind, and IHandObjectClip gives the
// character, the prop and the action. It needs both bases, because the walk receives a general
// clip and has to get at the prop data.
class NpcBehaviorHandClip : public testing::KindClip, public IHandObjectClip {
public:
    NpcBehaviorHandClip(int32_t npc, int32_t prop, HandObjectActionType action)
        : KindClip(CutsceneKind::HandObjectClip), npc_(npc), prop_(prop), action_(action) {}
    int32_t npcId() const override { return npc_; }
    int32_t handObjectId() const override { return prop_; }
    int32_t handObjectActionType() const override { return static_cast<int32_t>(action_); }

private:
    int32_t npc_, prop_;
    HandObjectActionType action_;
};

// Builds a cut-scene with nested and stray clips and checks whom the walk collects. It calls a
// static function on local data, so it needs neither the manager instance nor the fixture.
TEST(NpcBehaviorCleanUp, StoppingUndoesTheNamedCharactersAndOnlyThePropsShown) {
    using namespace story::testing;
    using A = HandObjectActionType;
    auto npc = [](int32_t id) { return std::make_shared<KindClip>(CutsceneKind::NpcClip, id); };
    auto hand = [](int32_t id, int32_t prop, A a) { return std::make_shared<NpcBehaviorHandClip>(id, prop, a); };
    auto npcTrack = [] { return std::make_shared<KindTrack>(CutsceneKind::NpcTrack); };
    auto handTrack = [] { return std::make_shared<KindTrack>(CutsceneKind::HandObjectTrack); };
    // Wraps a timeline as a nested one. With source set to false the walk must not enter it, which
    // the test shows with character 8.
    auto nestedOf = [](std::shared_ptr<engine::TimelineAsset> tl, bool source = true) {
        auto c = std::make_shared<engine::ControlPlayableAsset>();
        c->timeline = std::move(tl);
        c->hasSourceObject = source;
        return c;
    };
    // Character 3 and prop 30 appear nowhere else, so finding them proves that the walk goes into
    // nested timelines.
    auto inner = TimelineOf({TrackOf(npcTrack(), {{0, 1, "n", npc(3)}}),
                             TrackOf(handTrack(), {{0, 1, "h", hand(3, 30, A::ScriptShow)}})});
    // Character 1 has two clips but should be collected once, hence the set. On a control track,
    // character and prop clips placed directly count as well, which brings in character 4 and prop
    // 40.
    auto tl = TimelineOf({
        TrackOf(npcTrack(), {{0, 1, "a", npc(1)}, {1, 2, "b", npc(2)}, {2, 3, "again", npc(1)}}),
        // A character clip off a character track names nobody.
        TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 1, "stray", npc(9)}}),
        TrackOf(std::make_shared<engine::ControlTrack>(),
                {{0, 1, "nested", nestedOf(inner)},
                 {0, 1, "no source", nestedOf(TimelineOf({TrackOf(npcTrack(), {{0, 1, "x", npc(8)}})}), false)},
                 {1, 2, "direct", npc(4)},
                 {1, 2, "prop", hand(4, 40, A::FadeIn)}}),
        TrackOf(handTrack(), {{0, 1, "in", hand(1, 10, A::FadeIn)},
                              {1, 2, "out", hand(1, 11, A::FadeOut)},
                              {2, 3, "show", hand(2, 20, A::ScriptShow)},
                              {3, 4, "hide", hand(2, 21, A::ScriptHide)}}),
    });
    std::set<int32_t> npcs;
    std::vector<HandObjectParam> props;
    NPCBehaviorManager::CleanUpWalk(tl.get(), npcs, props);
    // Character 9 is missing because its clip sits on a plain track, and character 8 because its
    // nested timeline has no source object.
    EXPECT_EQ(npcs, (std::set<int32_t>{1, 2, 3, 4}));
    std::vector<std::string> got;
    for (const auto& p : props)
        got.push_back(std::to_string(p.NpcName) + "/" + std::to_string(p.HandObjId) + "/" + std::to_string(p.ActionType) +
                      (p.IsImmediately ? " now" : ""));
    // Each entry reads character/prop/action, in track order with the nested timeline taken in
    // place, so 3/30 comes first. Props 11 and 21 are missing: they were faded out or hidden, so
    // nothing is left to undo. The "now" shows that the entries ask for immediate removal.
    EXPECT_EQ(got, (std::vector<std::string>{"3/30/4 now", "4/40/1 now", "1/10/1 now", "2/20/4 now"}));
}

// A world area id joins world and area: 10203 is world 2, area 3. The queries take an area, a
// world area, a position or a furniture id, and all lead to the same ability bits.
TEST_F(NpcBehaviorPositionTest, AreaQueriesReadTheWorldAreaIdAndItsNavigationBit) {
    auto& b = NPCBehaviorManager::Instance();
    // World 2: area 3 walkable (bits 2|4), area 4 clickable only, area 5 missing.
    b.worldId = [] { return std::optional<int32_t>(2); };
    // The missing area answers -1, in which all bits are set. It has to be recognised as missing
    // before the walk bit 2 is tested, or area 5 would pass as walkable.
    b.areaAbility = [](int32_t area) -> int64_t { return area == 3 ? 6 : area == 4 ? 4 : -1; };
    // Cuts x to a whole number and uses it as the area, so the point (3, 0) lies in area 3. A
    // negative x lies in no area.
    b.clickAreaAt = [](float x, float) { return x < 0 ? -1 : static_cast<int32_t>(x); };
    b.nodeStyle = [](int32_t area, int32_t node) -> int64_t { return area == 3 && node == 0 ? 10203000001 : -1; };
    EXPECT_EQ(b.GetAreaIdByPos(3, 0), 3);
    EXPECT_EQ(b.GetWorldAreaIdByPos(3, 0), 10203);
    // Holds the query as a function so that it runs inside the loop, where a failure is reported
    // under the case's name and the remaining cases still run.
    struct Case {
        const char* name;
        std::function<bool()> query;
        bool expected;
    };
    // World area 10303 also ends in area 3, which is walkable, but it belongs to world 3 and must
    // be refused. For furniture ids the first five digits decide: 10203000000123 leads to area 3,
    // and 10204000000123 to area 4, which can just be clicked.
    const std::vector<Case> cases = {
        {"walkable area", [&] { return b.CheckAreaNavAbilityOnlyAreaId(3); }, true},
        {"click-only area", [&] { return b.CheckAreaNavAbilityOnlyAreaId(4); }, false},
        {"missing area", [&] { return b.CheckAreaNavAbilityOnlyAreaId(5); }, false},
        {"world area of this world", [&] { return b.CheckAreaNavAbility(10203); }, true},
        {"world area of another world", [&] { return b.CheckAreaNavAbility(10303); }, false},
        {"by position", [&] { return b.CheckAreaNavAbilityByPos(3, 0); }, true},
        {"by position off the areas", [&] { return b.CheckAreaNavAbilityByPos(-1, 0); }, false},
        {"furniture id of 14 digits", [&] { return b.CheckAreaNavAbilityByFid(10203000000123); }, true},
        {"furniture id of another area", [&] { return b.CheckAreaNavAbilityByFid(10204000000123); }, false},
        {"furniture id below 10000", [&] { return b.CheckAreaNavAbilityByFid(9999); }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.query(), c.expected) << c.name;
    // The style id comes back as text. A node without a style gives the text "-1", not an empty
    // string.
    EXPECT_EQ(b.GetFID(3, 0), "10203000001");
    EXPECT_EQ(b.GetFID(3, 9), "-1");
    // Without a world every query answers none.
    b.Reset();
    EXPECT_EQ(b.GetAreaIdByPos(3, 0), -1);
    EXPECT_FALSE(b.CheckAreaNavAbility(10203));
    EXPECT_EQ(b.GetFID(3, 0), "-1");
}

// The hooks are installed before any callback is set, so they have to look up the manager's fields
// when they are called, not when they are installed.
TEST_F(NpcBehaviorPositionTest, TheEnginePauseReachesTheScriptsCallback) {
    NPCBehaviorManager::InstallEngineHooks();
    std::vector<std::pair<bool, size_t>> calls;
    // The list arrives as a pointer that is null when no ids were given, so it is checked before
    // its size is read. A recorded 0 stands for that case here.
    NPCBehaviorManager::Instance()._pauseAI = [&](bool p, const std::vector<int32_t>* ids) {
        calls.push_back({p, ids ? ids->size() : 0});
    };
    storyworld::NpcBehaviourHooks::pauseAI(true);
    storyworld::NpcBehaviourHooks::pauseAI(false, {3, 4});
    EXPECT_EQ(calls, (std::vector<std::pair<bool, size_t>>{{true, 0}, {false, 2}}));
    // The world's task hooks reach the scripts' callbacks.
    std::vector<std::string> tasks;
    NPCBehaviorManager::Instance()._onTaskBegin = [&](int32_t id) { tasks.push_back("begin " + std::to_string(id)); };
    NPCBehaviorManager::Instance()._onTaskOver = [&](int32_t id, bool skipped) {
        tasks.push_back("over " + std::to_string(id) + (skipped ? " skipped" : ""));
    };
    storyworld::NpcBehaviourHooks::OnTaskBegin(7);
    storyworld::NpcBehaviourHooks::OnTaskOver(7, true);
    EXPECT_EQ(tasks, (std::vector<std::string>{"begin 7", "over 7 skipped"}));
    // Both lambdas write to the local list, so they are dropped while it still exists.
    NPCBehaviorManager::Instance()._onTaskBegin = nullptr;
    NPCBehaviorManager::Instance()._onTaskOver = nullptr;
    storyworld::NpcBehaviourHooks::Reset();
}

// The world has its own listener on the camera controller. A move must report its end both to that
// listener and to the caller's callback, and leave the listener registered.
TEST_F(NpcBehaviorPositionTest, MoveCameraCallsBackAtTheCamerasEndReportAndKeepsItsListener) {
    // Counts the end reports. The start is ignored because the test makes no claim about it.
    struct Listener : storyworld::ICameraMotion {
        void OnMoveEnd(storyworld::CameraMoveEndType) override { ++ends; }
        void OnMoveStart(storyworld::CameraMoveEndType, std::optional<engine::Vector3>) override {}
        int ends = 0;
    } listener;
    auto* go = engine::GameObject::Create("HomeCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    auto* controller = go->AddComponent<storyworld::BaseCameraController>();
    controller->homeCamera = cam;
    controller->CameraMotion(&listener);
    NPCBehaviorManager& b = NPCBehaviorManager::Instance();
    b.cameraController = [&] { return controller; };
    int calls = 0;
    b.MoveCamera({1, 2}, 0.5f, [&] { ++calls; });
    // No frame is run between the call and this check, so in this setup the end report arrives
    // before MoveCamera returns. The count also proves that the callback ran once, not twice.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(listener.ends, 1) << "the world's listener still hears the move";
    EXPECT_EQ(controller->CameraMotion(), &listener);
    engine::Object::DestroyImmediate(go);
}


// Clickable furniture and a pet house in a small world seen by the main
// camera (300 x 200, size 5: x -7.5 to 7.5, y -5 to 5); character 1 stands at (3, -2).
class NpcBehaviorFurnitureTest : public NpcBehaviorPositionTest {
protected:
    // The order matters: the tables go into the folder before they are loaded, the character table
    // is loaded before the manager that points to it, and the manager's fields are filled before
    // initialize.
    void SetUp() override {
        engine::LayerMask::SetLayerName(9, "ClickFurniture");
        flatbuffers::FlatBufferBuilder b;
        // The string is built as an argument, so it is finished before the row table is started.
        // FlatBuffers does not allow a string to be created while a table is open.
        auto row = NPCData::CreateNpcConfig(b, 1, b.CreateString("NPC1"));
        b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(std::vector{row})));
        folder.Put(storyworld::TableBatchNpcData::NpcConfigLocation,
                   std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        folder.Put(tables::FurnitureTypeData::kTableName, tables::samples::FurnitureTypes({{1, "Chair"}, {2, "Bed"}}));
        table.SetTaskNpcWorldId(1, false);
        ASSERT_TRUE(storyworld::testing::LoadBatch({&table}));
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        npcs = std::make_unique<NpcControllerManager>(setup);
        // Character 1 is placed by hand at (3, -2), the same spot where the pet house test puts
        // its house.
        ASSERT_TRUE(npcs->AdoptNpc(1, engine::GameObject::Create("NPC1"), 3, -2, 0));
        camera = engine::GameObject::Create("Camera");
        // The view queries take no camera argument, so the tag is what makes this one the main
        // camera. It stands at z = -10, which keeps objects at z = 0 in front of it.
        camera->SetTag("MainCamera");
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        cam->targetWidth = 300;
        cam->targetHeight = 200;
        camera->transform()->SetPosition({0, 0, -10});
        b_().npcManager = [this] { return npcs.get(); };
        b_().clickManager = [this] { return &clicks; };
        b_().furTypeData = &types;
        b_().initialize();
    }
    // Works backwards: the character manager goes before the table it points to, and the scene
    // objects before the layer names. The base call comes last and resets the manager, whose
    // lambdas still refer to this fixture, so nothing may query it in between.
    void TearDown() override {
        npcs->Dispose();
        npcs.reset();
        table.Dispose();
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
        engine::Object::DestroyImmediate(camera);
        clicks.Dispose();
        engine::LayerMask::ResetNames();
        NpcBehaviorPositionTest::TearDown();
    }
    static NPCBehaviorManager& b_() { return NPCBehaviorManager::Instance(); }
    // A unit-square collider at (x, y, z); touch points make it clickable furniture.
    engine::GameObject* Furniture(const std::string& name, engine::Vector3 at, std::optional<std::vector<engine::Vector3>> touch,
                                  int layer = 9) {
        // No touch list means no furniture component at all, while an empty list gives a component
        // without points. The queries have to turn down both, for different reasons. The object
        // joins "made", which TearDown destroys.
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::PolygonCollider2D>();
        if (touch) go->AddComponent<storyworld::ClickFurIDValue>()->TouchPositions = *touch;
        made.push_back(go);
        return go;
    }
    // Both tables are built from the base fixture's folder, which exists by then because base
    // classes are constructed first. The character manager is declared after the table it uses, so
    // it would also be destroyed before it.
    tables::FurnitureTypeData types{folder.manager};
    storyworld::TableBatchNpcData table{folder.manager};
    std::unique_ptr<NpcControllerManager> npcs;
    storyworld::HomeClickMgr clicks;
    engine::GameObject* camera = nullptr;
    std::vector<engine::GameObject*> made;
};

// Every object but two fails one condition, named beside it. An object passes when its collider is
// in the box, on the furniture layer and within the depth range, and at least one touch point is
// in view.
TEST_F(NpcBehaviorFurnitureTest, FurnitureInViewKeepsWhatTheCameraSeesInTheQueryOrder) {
    Furniture("sofa", {1, 1, 0}, {{{9, 9, 0}, {1, 1, 0}}});         // its second touch point is in view
    Furniture("lamp", {2, 1, 0}, {{{2, 4.9f, 0}}});                 // inside the top margin
    Furniture("chair", {-2, 0, 0}, {{{-7.4f, 0, 0}}});              // inside the side margin
    Furniture("stool", {-1, 0, 0}, {{{-7.2f, -4.9f, 0}}});          // no margin at the bottom
    Furniture("rug", {1.5f, 0.5f, 20000}, {{{1, 1, 0}}});           // below the depth range
    Furniture("table", {0, 0, 0}, {{}});                            // no touch points
    Furniture("plain", {0, 1, 0}, std::nullopt);                    // no furniture component
    Furniture("shadow", {0.5f, 0.5f, 0}, {{{1, 1, 0}}}, 0);         // another layer
    Furniture("far", {30, 30, 0}, {{{1, 1, 0}}});                   // outside the box
    auto names = [&] {
        std::vector<std::string> out;
        for (engine::GameObject* go : b_().GetFurnitureInRangeView()) out.push_back(go->name());
        return out;
    };
    // The count query runs the search, and the list query then returns what it found. "far" at
    // (30, 30) lies outside this box.
    EXPECT_EQ(b_().GetFurnitureCountInRangeView({0, 0}, {10, 10}), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"sofa", "stool"}));
    // The caller gets a reference to a list that the manager reuses, so its content changes with
    // the next query. Copy it to keep it.
    EXPECT_EQ(&b_().GetFurnitureInRangeView(), &b_().GetFurnitureInRangeView()) << "one list, refilled";
    EXPECT_EQ(b_().GetFurnitureCountInRangeView({1, 1}, {0.5f, 0.5f}), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"sofa"}));
    // Destroys an object after it was found but before the list is read again. It is also taken
    // out of "made", so that TearDown does not destroy it a second time.
    engine::Object::DestroyImmediate(made.front());
    made.erase(made.begin());
    EXPECT_TRUE(names().empty()) << "a destroyed collider reads as none";

    struct Case {
        engine::Vector3 point;
        bool camera;
        bool in;
    };
    // The margins are 0.25 at the sides and 1.48 at the top. The side limit is 7.5 - 0.25 = 7.25,
    // so 7.24 is in and 7.26 is out. The top limit is 5 - 1.48 = 3.52, so 3.5 is in and 3.55 is
    // out. The bottom has no margin and ends at -5, and without a camera nothing is in view.
    const std::vector<Case> views = {
        {{0, 0, 0}, true, true},       {{-7.24f, 0, 0}, true, true},  {{-7.26f, 0, 0}, true, false},
        {{7.24f, 0, 0}, true, true},   {{7.26f, 0, 0}, true, false},  {{0, 3.5f, 0}, true, true},
        {{0, 3.55f, 0}, true, false},
        {{0, -4.99f, 0}, true, true},  {{0, -5.01f, 0}, true, false}, {{0, 0, 0}, false, false},
    };
    const auto* cam = camera->GetComponent<engine::Camera>();
    for (const Case& c : views)
        EXPECT_EQ(NPCBehaviorManager::IsInCameraViewRange(c.point, c.camera ? cam : nullptr, 0.25f, 1.48f), c.in)
            << c.point.x << ", " << c.point.y;
}

// Checks the lookups that go by scene path or by id, and then asks the same questions from Lua.
TEST_F(NpcBehaviorFurnitureTest, PetHousesClickObjectsAndFurnitureTypes) {
    auto* home = engine::GameObject::Create("Home");
    made.push_back(home);
    auto* house = engine::GameObject::Create("PetHouse");
    // The house and the bed hang under Home, so putting Home in "made" is enough to have them
    // destroyed as well. The bed stands on the same spot and differs in its collider type.
    house->transform()->SetParent(home->transform(), false);
    house->transform()->SetPosition({3, -2, 0});
    house->AddComponent<engine::PolygonCollider2D>();
    auto* bed = engine::GameObject::Create("Bed");
    bed->transform()->SetParent(home->transform(), false);
    bed->transform()->SetPosition({3, -2, 0});
    bed->AddComponent<engine::BoxCollider2D>();
    struct House {
        int32_t npc;
        const char* path;
        bool in;
    };
    for (const House& c : std::vector<House>{{1, "Home/PetHouse", true},
                                             {1, "Home/Bed", false},  // no polygon collider
                                             {1, "Home/Nothing", false},
                                             {1, "", false},
                                             {2, "Home/PetHouse", false}})  // not loaded
        EXPECT_EQ(b_().IsInPetHouse(c.npc, c.path), c.in) << c.npc << " " << c.path;
    // The house is a unit square around (3, -2), so it reaches from x = 2.5 to 3.5, and x = 4 is
    // outside.
    npcs->GetNpcInfo(1)->NpcController->set_position({4, -2, 0});
    EXPECT_FALSE(b_().IsInPetHouse(1, "Home/PetHouse")) << "the character walked out";

    // Area 2, node 1: a chosen style's object by fid, else the node's basic object.
    auto* chosen = Furniture("sofa", {0, 0, 0}, {{}});
    auto* basic = Furniture("node", {0, 0, 0}, {{}});
    clicks.FIDToClickObj[10202000100101] = engine::ObjectRef<storyworld::ClickFurIDValue>(chosen->GetComponent<storyworld::ClickFurIDValue>());
    // The basic object's key joins area and node: 2001 is area 2, node 1. An id with an unknown
    // style, such as 10202000100999, falls back to it. The id with 10203 points to area 3, which
    // has no entry, and gives null.
    clicks.AFNIDToBasicClickObj[2001] = engine::ObjectRef<storyworld::ClickFurIDValue>(basic->GetComponent<storyworld::ClickFurIDValue>());
    engine::ScopedLogCapture log;
    struct Click {
        const char* fid;
        engine::GameObject* object;
    };
    // The last three are no usable ids: plain text, an empty string and a number too large for 64
    // bits. They have to answer null and must not throw.
    for (const Click& c : std::vector<Click>{{"10202000100101", chosen}, {"10202000100999", basic}, {"10203000100101", nullptr},
                                             {"sofa", nullptr}, {"", nullptr}, {"99999999999999999999", nullptr}})
        EXPECT_EQ(b_().GetFurnitureClickObj(c.fid), c.object) << c.fid;
    EXPECT_TRUE(log.Contains("\"sofa\" is no furniture id"));

    AppModules::Furniture::FurnitureTypeList* list = b_().GetFurTypeData();
    ASSERT_EQ(list->data.size(), 2u);
    EXPECT_EQ(list->data[1].TypeName, "Bed");
    // The second call returns the same pointer and the list has not grown, so the rows were not
    // read in again.
    EXPECT_EQ(b_().GetFurTypeData(), list);
    EXPECT_EQ(list->data.size(), 2u) << "read once";

    // The scripts reach the same answers.
    Lua::Env lua;
    // The class is registered here so that the script can read the name of the objects it gets
    // back.
    Lua::Class<engine::GameObject>(lua, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
    InstallNPCBehaviorBindings(lua);
    Furniture("desk", {1, 1, 0}, {{{1, 1, 0}}});
    // The vectors are passed as plain Lua tables with x and y, and the returned list starts at 1
    // as Lua arrays do. The house query answers false because the character was moved to x = 4
    // above.
    auto r = lua.DoString(R"(
        local B = CS.NPCBehaviorManager
        local n = B.GetFurnitureCountInRangeView({x = 1, y = 1}, {x = 1, y = 1})
        local objs = B.GetFurnitureInRangeView()
        return n, objs[1].name, B.IsInPetHouse(1, "Home/PetHouse"), B.GetFurnitureClickObj("10202000100999").name,
               B.GetFurnitureClickObj("x") == nil
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsString(), "desk");
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "node");
    EXPECT_TRUE(r[4].AsBool());
}

}  // namespace
}  // namespace story
