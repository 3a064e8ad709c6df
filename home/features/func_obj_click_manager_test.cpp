/*
 * Drives the tap routing against a real scene world from the fixture, with a stub scene supplying
 * the answers the checks read. Taps call CheckClickFuncObj directly, so the touch subscription is
 * not exercised here. Results are observed in three ways: captured log lines, recorded events and
 * a journal of outline calls.
 */
#include "home/features/func_obj_click_manager.h"

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "home/features/func_build_types.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/scene_world/testing/scene_world_fixture.h"

namespace home {
namespace {
namespace func_obj_click_manager_test {

// The scene and world-manager answers the routing reads; screen positions
// are taken as scene positions.
struct ClickScene final : IFuncObjClickScene {
    // The defaults describe a main world with no room entered and nothing refusing, so each test
    // changes only the answer it is about.
    bool pure = false, controller = true, editing = false, mainWorld = true, friendAccess = false;
    int32_t roomId = -1;
    home::SceneWorld* world = nullptr;
    // Must be set before a tap that can reach an outline call, since both overrides write through
    // it unchecked.
    std::vector<std::string>* journal = nullptr;
    bool PureMode() const override { return pure; }
    bool HasSceneWorldController() const override { return controller; }
    bool EditModeOrSelection() const override { return editing; }
    int32_t CurRoomId() const override { return roomId; }
    bool IsMainWorld() const override { return mainWorld; }
    bool FriendAccess() const override { return friendAccess; }
    home::SceneWorld* SceneWorld() const override { return world; }
    void ReloadBuildingOutLine(InstanceObject&) override { journal->push_back("outline reload"); }
    void DisposeBuildingOutLine() override { journal->push_back("outline dispose"); }
};

// Holds the world, the stub scene and the manager under test, wired together once per test. The
// stub keeps plain pointers to the fixture's scene and journal.
class TapRouting : public scene_testing::SceneWorldTest {
protected:
    void SetUp() override {
        SceneWorldTest::SetUp();
        // The adapters are installed before Start and the maker is cleared after it, so the static
        // setting does not stay behind for later tests. The taps below still reach adapters once
        // it is cleared.
        InstallHomeFeatureAdapters();
        Start();
        FuncDataAdapterManager::SetAdapterMaker(nullptr);
        // A locked zone at (4, 4) and an unlockable one at (12, 4).
        Zones({0, 0}, {{4, 4, 1}, {12, 4, 2}});
        sceneState.world = scene.get();
        sceneState.journal = &journal;
        clicks.Init(&sceneState);
    }
    // Takes a position in logic cells, converts it to a scene position and passes x and y as the
    // screen point, which the stub's inherited ScreenToWorld returns unchanged.
    void Tap(float2 logic) {
        const engine::Vector3 p = Scene({logic.x, logic.y});
        clicks.CheckClickFuncObj({p.x, p.y});
    }
    testing::RecordingFeatureHost host;
    ClickScene sceneState;
    std::vector<std::string> journal;
    FuncObjClickManager clicks;
};

// Runs one tap per row, each row changing a single condition or a pair. The two room rows that
// mismatch must stay silent: room 3 on the main world compares false with true and returns. Room 3
// on a room scene compares false with false and goes on.
TEST_F(TapRouting, EachRefusalStopsWithItsLog) {
    struct Case {
        const char* name;
        std::function<void(ClickScene&, FuncObjClickManager&)> set;
        const char* log;  // null: no CustomClick line at all
        bool reachesAdapters;
    };
    const std::vector<Case> cases = {
        {"pure mode", [](ClickScene& s, FuncObjClickManager&) { s.pure = true; }, nullptr, false},
        {"forbidden", [](ClickScene&, FuncObjClickManager& m) { m.SetForbiddenClick(true); },
         "CheckClickFuncObj__forbiddenClickFuncObj", false},
        {"no scene", [](ClickScene& s, FuncObjClickManager&) { s.world = nullptr; }, "CheckClickFuncObj__sceneWorldBehavior", false},
        {"no controller", [](ClickScene& s, FuncObjClickManager&) { s.controller = false; },
         "CheckClickFuncObj_sceneWorldManager.SceneWorldController", false},
        {"edit mode", [](ClickScene& s, FuncObjClickManager&) { s.editing = true; }, "CheckClickFuncObj_EditMode", false},
        {"room entered, main world", [](ClickScene& s, FuncObjClickManager&) { s.roomId = 3; }, nullptr, false},
        {"no room, room scene", [](ClickScene& s, FuncObjClickManager&) { s.mainWorld = false; }, nullptr, false},
        {"room entered, room scene", [](ClickScene& s, FuncObjClickManager&) { s.roomId = 3, s.mainWorld = false; },
         "CheckClickFuncObj_FuncDataAdapterManager_Start", true},
        {"main world", [](ClickScene&, FuncObjClickManager&) {}, "CheckClickFuncObj_FuncDataAdapterManager_Start", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each row, so a change such as clearing the world does not leak into the next
        // one. The manager is new as well, which resets the forbidden flag.
        ClickScene s = sceneState;
        FuncObjClickManager m;
        m.Init(&s);
        c.set(s, m);
        engine::ScopedLogCapture logs;
        const engine::Vector3 p = Scene({30, 30});
        m.CheckClickFuncObj({p.x, p.y});
        // Counts lines carrying the tag, so a silent refusal is told apart from one that logs a
        // different message.
        size_t tagged = 0;
        for (const auto& l : logs.Lines())
            if (l.text.find(FuncObjClickManager::Tag) != std::string::npos) ++tagged;
        if (c.log == nullptr)
            EXPECT_EQ(tagged, 0u);
        else
            EXPECT_TRUE(logs.Contains(c.log));
        // This line is not logged by the click manager's own routing, so it shows that the call
        // really arrived at the adapters.
        EXPECT_EQ(logs.Contains("CheckClickFuncObj_FuncDataAdapterManager_OnCustomClick"), c.reachesAdapters);
    }
}

TEST_F(TapRouting, ZoneTapsRaiseTheirEventWithTheZoneBox) {
    testing::EventRecorder events({FeatureEvent::OpenNewHomeExtendView, FeatureEvent::ShowLockedExtendTip});
    // The zone starts at (4, 4) and the next one at (12, 4), so 5.5 lies in the first and 13.5 in
    // the second.
    Tap({5.5f, 5.5f});    // locked
    Tap({13.5f, 5.5f});   // unlockable
    ASSERT_EQ(events.events, (std::vector<uint32_t>{FeatureEvent::ShowLockedExtendTip, FeatureEvent::OpenNewHomeExtendView}));
    ASSERT_EQ(events.data[1].size(), 3u);
    // The box is minimum corner then maximum corner: from (12, 4) to (20, 12), eight cells each
    // way.
    EXPECT_EQ(std::any_cast<int4>(events.data[1][0]), (int4{12, 4, 20, 12}));
    EXPECT_FALSE(events.data[1][1].has_value());
    EXPECT_TRUE(journal.empty());

    // No zone, or a friend's home: the outline goes and no event is raised.
    Tap({1.5f, 1.5f});
    // The same spot raised the locked tip above, so only friend access can account for the missing
    // event.
    sceneState.friendAccess = true;
    Tap({5.5f, 5.5f});
    EXPECT_EQ(events.events.size(), 2u);
    EXPECT_EQ(journal, (std::vector<std::string>{"outline dispose", "outline dispose"}));
}

// A picked building goes to its adapter; only one without a function (or a
// farm field) gets the outline.
TEST_F(TapRouting, APickedBuildingGoesToItsAdapter) {
    engine::ScopedLogCapture logs;
    testing::EventRecorder events({FeatureEvent::OpenFuncBuildUnlockView});
    Tap({2.02f, 2.02f});  // the sample's cottage, locked
    EXPECT_EQ(events.events, (std::vector<uint32_t>{FeatureEvent::OpenFuncBuildUnlockView}));
    // The cottage has a function and is no farm field, so the adapter's event is its only
    // reaction.
    EXPECT_TRUE(journal.empty());
    Tap({24.02f, 18.02f});  // a house without a function
    EXPECT_EQ(journal, (std::vector<std::string>{"outline reload"}));
    // Still the one event from the cottage: the house got an outline and raised nothing.
    EXPECT_EQ(events.events.size(), 1u);
}

// Outside debug mode the unlock cheat is logged once and taps route as usual.
// The scripts decide when the switch is on; while it is, a tap opens the zone
// under it and is routed no further.
TEST_F(TapRouting, TheUnlockSwitchOpensTheZoneUnderATap) {
    engine::ScopedLogCapture logs;
    testing::EventRecorder events({FeatureEvent::OpenNewHomeExtendView, FeatureEvent::ShowLockedExtendTip});
    clicks.DebugForceForbiddenZoneUnlock(true);
    Tap({5.5f, 5.5f});
    EXPECT_EQ(logs.Count(engine::LogType::Warning), 0u);
    // This spot lies in the locked zone and would raise the locked tip if the tap were routed on.
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(ZoneState({4, 4}, {4, 4}), 5);
    clicks.DebugForceForbiddenZoneUnlock(false);
    // Uses the other zone, which is still unlockable because the switch opened only the first.
    Tap({13.5f, 5.5f});
    EXPECT_EQ(events.events, (std::vector<uint32_t>{FeatureEvent::OpenNewHomeExtendView}));
}

}  // namespace func_obj_click_manager_test
}  // namespace
}  // namespace home
