// The world state over real tables: set-up from the tables, batches applied
// at the next update as one version, locked nodes, reload markers, the render
// grid's reports, patches naming no node, slices and area patches.

#include "storyworld/scene/isometric_scene_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/scene/area_patch.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {
namespace scene_data_test {

using U = IsometricSceneUtility;

int64_t Style(int32_t area, int32_t fn, int32_t style, int32_t state = 0) { return U::CreateFid(2, area, 1, fn, style, state); }
int64_t State(int32_t area, int32_t fn, int32_t state) { return U::CreateFid(2, area, 2, fn, 1, state); }

struct Received final : ISceneDataResponse {
    void OnSceneDataUpdate(std::span<const int32_t> updated, std::span<const FnStatePatch> patches, int32_t version) override {
        areas.assign(updated.begin(), updated.end());
        this->patches.assign(patches.begin(), patches.end());
        versions.push_back(version);
    }
    std::vector<int32_t> areas;
    std::vector<FnStatePatch> patches;
    std::vector<int32_t> versions;
};

struct Grid final : ISceneRenderGrid {
    void BeginGridUpdate() override { ++begins; }
    void EndGridUpdate() override { ++ends; }
    bool IsFidInView(int64_t fid) const override { return fid != outOfView; }
    void OnStyleChange(int32_t area, int32_t fn, int64_t oldFid, int64_t newFid, bool fromGrid) override {
        reports.push_back({area, fn, oldFid, newFid, fromGrid});
    }
    void BindFid(int32_t area, int32_t fn, int64_t fid) override { bound.push_back({area, fn, 0, fid, false}); }
    void Update() override { ++updates; }
    void ResetAndBind() override { ++resets; }
    struct Report {
        int32_t area, fn;
        int64_t oldFid, newFid;
        bool fromGrid;
    };
    std::vector<Report> reports, bound;
    int64_t outOfView = 0;
    int begins = 0, ends = 0, updates = 0, resets = 0;
};

// World 2: area 1 with four nodes, area 2 with three; styles 1 and 2 listed,
// area 1's states, and style 1 of node 0 in its 12 variant.
class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::PutTable(folder, "AreaConfigTable", "Area/World2.bin",
                          R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01"},
                              {"AreaID": 10202, "FurnitureLocation": "FIDConfig/W02A02"})");
        std::vector<int64_t> a1 = {U::CreateFid(2, 1, 3, 0, 1, 0), Style(1, 0, 1, 12)};
        for (int32_t n = 0; n < 4; ++n)
            for (int64_t f : {Style(1, n, 1), Style(1, n, 2), State(1, n, 0)}) a1.push_back(f);
        std::vector<int64_t> a2;
        for (int32_t n = 0; n < 3; ++n) a2.push_back(Style(2, n, 1));
        testing::PutArea(folder, "FIDConfig/W02A01", 2, 1, 4, a1);
        testing::PutArea(folder, "FIDConfig/W02A02", 2, 2, 3, a2);
        table = std::make_unique<IsometricSceneTable>(2, 0, false, nullptr, folder.manager, "Area/World2");
        ASSERT_TRUE(testing::LoadBatch({table.get()}));
        data = std::make_unique<IsometricSceneData>(*table, nullptr, nullptr);
        data->RenderGridManager = &grid;
        data->SetSceneDataResponse(&received);
    }
    void Queue(int32_t area, int32_t fn, FnPropertyType type, int64_t value, int32_t rg = 0) {
        data->ChangeFnProperty(FnStatePatch{area, fn, type, value, rg}, false, false);
    }

    tables::testing::TableFolder folder;
    std::unique_ptr<IsometricSceneTable> table;
    std::unique_ptr<IsometricSceneData> data;
    Grid grid;
    Received received;
};

TEST_F(SceneDataTest, SetUpFromTablesSizesAndFillsTheNodes) {
    EXPECT_EQ(data->TotalFnStateCount(), 7);
    EXPECT_EQ(data->Item(1).x, 0);
    EXPECT_EQ(data->Item(1).y, 4);
    EXPECT_EQ(data->Item(2).x, 4);
    EXPECT_EQ(data->Item(0).y, 0);  // no default tables for this world
    EXPECT_EQ(data->Item(9).x, -1);
    data->SetFnPermission(1, 3, 1);
    data->InitSceneFnState();
    EXPECT_EQ(data->GetAreaState(1), U::CreateFid(2, 1, 3, 0, 1, 0));
    EXPECT_EQ(data->GetFnProperty(1, 1, FnPropertyType::Style), Style(1, 1, 1));
    EXPECT_EQ(data->GetFnProperty(1, 1, FnPropertyType::State), State(1, 1, 0));
    EXPECT_EQ(data->GetFnProperty(1, 3, FnPropertyType::Style), 0);  // locked: left as it was
    EXPECT_EQ(data->GetFnProperty(2, 2, FnPropertyType::Style), Style(2, 2, 1));
    EXPECT_EQ(data->GetFnProperty(5, FnPropertyType::Style), data->GetFnProperty(2, 1, FnPropertyType::Style));
    EXPECT_EQ(grid.bound.size(), 6u);  // a locked node with a state is skipped entirely
    // Area values read through any non-negative node number.
    EXPECT_EQ(data->GetFnProperty(1, 99, FnPropertyType::AreaState), data->GetAreaState(1));
    EXPECT_EQ(data->GetFnProperty(1, -1, FnPropertyType::AreaState), -1);
    EXPECT_EQ(data->GetFnProperty(1, 4, FnPropertyType::Style), -1);
    EXPECT_TRUE(data->IsLockFn(1, 3));
    EXPECT_TRUE(data->IsLockFn(1, 4));
    EXPECT_FALSE(data->IsLockFn(1, 2));
}

TEST_F(SceneDataTest, StoredChoicesOnTheRealWorldReplaceTheDefaults) {
    Global::Singleton::ResetForTests();
    storage::UserDataFolder::Set("/acct");
    FurnitureSelectedDataManager sel;
    sel.Init(*data, false);
    sel.ForceApply(Style(1, 2, 2));
    IsometricSceneData withChoices(*table, nullptr, &sel);
    withChoices.InitSceneFnState();
    EXPECT_EQ(withChoices.GetFnProperty(1, 2, FnPropertyType::Style), Style(1, 2, 2));
    EXPECT_EQ(withChoices.GetFnProperty(1, 1, FnPropertyType::Style), Style(1, 1, 1));
    sel.Dispose();
    Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
    Global::Singleton::ResetForTests();
}

TEST_F(SceneDataTest, ABatchAppliesAtTheNextUpdateOnce) {
    EXPECT_FALSE(data->NeedUpdate()) << "nothing queued yet";
    Queue(1, 2, FnPropertyType::Style, Style(1, 2, 2));
    Queue(2, 0, FnPropertyType::Click, 5);
    EXPECT_TRUE(data->NeedUpdate());
    EXPECT_EQ(data->GetFnProperty(1, 2, FnPropertyType::Style), 0);  // not before the update
    data->Update();
    EXPECT_FALSE(data->NeedUpdate()) << "the applied batch leaves nothing waiting";
    EXPECT_EQ(data->GetFnProperty(1, 2, FnPropertyType::Style), Style(1, 2, 2));
    EXPECT_EQ(data->GetFnProperty(2, 0, FnPropertyType::Click), 5);
    EXPECT_EQ(received.areas, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(received.versions, std::vector<int32_t>{1});
    EXPECT_EQ(data->GetAreaVersion(1), 1);
    EXPECT_EQ(grid.reports.size(), 1u);
    EXPECT_EQ((std::array{grid.begins, grid.ends, grid.updates}), (std::array{1, 1, 1}));
    data->Update();  // nothing open: never applied twice
    EXPECT_FALSE(data->ApplyChange());
    EXPECT_EQ(received.versions, std::vector<int32_t>{1});
    Queue(1, 1, FnPropertyType::Style, Style(1, 1, 2));
    EXPECT_EQ(data->CurVersion(), 2);
    EXPECT_EQ(data->Patches().size(), 1u);  // the new batch dropped the applied patches
    data->Update();
    EXPECT_EQ(received.versions, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(received.areas, std::vector<int32_t>{1});
}

TEST_F(SceneDataTest, LockedNodesAndReloadMarkersDropTheirPatches) {
    data->SetFnPermission(1, 1, 1);
    const int64_t areaState = data->GetAreaState(1);
    Queue(1, 1, FnPropertyType::Style, Style(1, 1, 2));
    Queue(1, 0, FnPropertyType::State, State(1, 0, 0));
    Queue(1, 1, FnPropertyType::State, State(1, 1, 0));
    Queue(1, 1, FnPropertyType::AreaState, 777);  // an area patch through a locked node
    Queue(2, 0, FnPropertyType::Style, Style(2, 0, 1));
    Queue(2, -1, static_cast<FnPropertyType>(0), 0);  // reload marker
    Queue(2, 2, FnPropertyType::Style, Style(2, 2, 1));
    data->Update();
    EXPECT_EQ(received.areas, (std::vector<int32_t>{1, 2}));
    // Only the one patch outside the locked node and the reloaded area is kept.
    ASSERT_EQ(received.patches.size(), 1u);
    EXPECT_EQ(received.patches[0].FnIndex, 0);
    EXPECT_EQ(received.patches[0].Area, 1);
    EXPECT_EQ(data->GetFnProperty(1, 1, FnPropertyType::Style), 0);
    EXPECT_EQ(data->GetAreaState(1), areaState);
    EXPECT_EQ(data->GetFnProperty(2, 0, FnPropertyType::Style), 0);
    EXPECT_EQ(data->GetFnProperty(2, 2, FnPropertyType::Style), 0);
    EXPECT_TRUE(grid.reports.empty());  // dropped patches never reach the grid
}

// A dropped patch must not let a node's later change be written before its
// earlier one: the node keeps the value queued last, and receivers get the
// survivors in that order too.
TEST_F(SceneDataTest, ANodeKeepsItsLastQueuedValueWhenAnEarlierPatchIsDropped) {
    data->SetFnPermission(1, 0, 1);
    Queue(1, 0, FnPropertyType::Animation, 10);  // locked: dropped
    Queue(1, 1, FnPropertyType::Animation, 11);
    Queue(1, 2, FnPropertyType::Animation, 12);
    Queue(1, 1, FnPropertyType::Animation, 21);
    data->Update();
    EXPECT_EQ(data->GetFnProperty(1, 1, FnPropertyType::Animation), 21);
    std::vector<int64_t> kept;
    for (const FnStatePatch& p : received.patches) kept.push_back(p.NewValue);
    EXPECT_EQ(kept, (std::vector<int64_t>{11, 12, 21}));
}

// A batch keeps the nodes of the area its last patches named at hand: a
// patch of another area, kept or dropped, must leave the next patch of the
// first area writing its own nodes, and a reloaded area stays closed to the
// patches that follow its marker wherever they come in the batch.
TEST_F(SceneDataTest, InterleavedAreasWriteTheirOwnNodesAroundDroppedAndReloadedOnes) {
    engine::ScopedLogCapture log;
    Queue(1, 0, FnPropertyType::Animation, 10);
    Queue(2, 3, FnPropertyType::Animation, 90);  // past area 2's nodes: dropped
    Queue(1, 1, FnPropertyType::Animation, 11);
    Queue(2, 0, FnPropertyType::Animation, 20);  // before the marker, still dropped
    Queue(2, -1, static_cast<FnPropertyType>(0), 0);
    Queue(1, 2, FnPropertyType::Animation, 12);
    Queue(9, 0, FnPropertyType::Animation, 91);  // no such area
    Queue(1, 3, FnPropertyType::Animation, 13);
    Queue(2, 1, FnPropertyType::Animation, 21);
    Queue(1, 4, FnPropertyType::Animation, 14);  // past area 1's nodes
    Queue(1, 0, FnPropertyType::Animation, 15);
    data->Update();
    for (int32_t fn = 0; fn < 3; ++fn) EXPECT_EQ(data->GetFnProperty(2, fn, FnPropertyType::Animation), 0) << fn;
    EXPECT_EQ(data->GetFnProperty(1, 0, FnPropertyType::Animation), 15);
    for (int32_t fn = 1; fn < 4; ++fn) EXPECT_EQ(data->GetFnProperty(1, fn, FnPropertyType::Animation), 10 + fn) << fn;
    std::vector<int64_t> kept;
    for (const FnStatePatch& p : received.patches) kept.push_back(p.NewValue);
    EXPECT_EQ(kept, (std::vector<int64_t>{10, 11, 12, 13, 15}));
    EXPECT_EQ(received.areas, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(log.Contains("area 2, node 3, fid 90"));
    EXPECT_TRUE(log.Contains("area 9, node 0, fid 91"));
    EXPECT_TRUE(log.Contains("area 1, node 4, fid 14"));
}

TEST_F(SceneDataTest, GridHearsOfStylesUnlessTheyComeFromItsOwnViewOutOfSight) {
    grid.outOfView = Style(1, 0, 2);
    Queue(1, 0, FnPropertyType::Style, Style(1, 0, 2), 1);  // from the grid, out of view: written only
    Queue(1, 1, FnPropertyType::Style, Style(1, 1, 2), 1);  // in view: reported
    Queue(1, 2, FnPropertyType::Style, Style(1, 0, 2), 0);  // not from the grid: reported
    Queue(1, 3, FnPropertyType::Style, 0, 1);                // emptied: reported
    data->Update();
    EXPECT_EQ(data->GetFnProperty(1, 0, FnPropertyType::Style), Style(1, 0, 2));
    std::vector<int32_t> told;
    for (const auto& r : grid.reports) told.push_back(r.fn);
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SceneDataTest, PatchesNamingNoNodeAreDroppedAndLogged) {
    engine::ScopedLogCapture log;
    Queue(1, 4, FnPropertyType::Style, Style(1, 3, 1));  // one past area 1's nodes: area 2's first
    Queue(7, 0, FnPropertyType::Style, Style(1, 0, 1));  // no such area
    Queue(-2, 0, FnPropertyType::Style, Style(1, 0, 1));
    Queue(0, 0, FnPropertyType::Style, Style(1, 0, 1));  // an area without nodes
    Queue(1, 0, FnPropertyType::Cover, 5);               // not writable
    Queue(1, 1, FnPropertyType::Style, Style(1, 1, 1));
    data->Update();
    EXPECT_EQ(data->GetFnProperty(2, 0, FnPropertyType::Style), 0);
    EXPECT_EQ(received.patches.size(), 1u);
    EXPECT_EQ(received.areas, std::vector<int32_t>{1});
    EXPECT_TRUE(log.Contains("area 1, node 4, fid " + std::to_string(Style(1, 3, 1))));
    EXPECT_TRUE(log.Contains("area 7, node 0"));
    EXPECT_TRUE(log.Contains("area 0, node 0"));
    log.Clear();
    data->ForceSetFnProperty(1, 4, FnPropertyType::Style, 9);
    EXPECT_TRUE(log.Contains("[ForceSetFnProperty] out of range : 4 in 4"));
    EXPECT_EQ(data->GetFnProperty(2, 0, FnPropertyType::Style), 0);
    data->ForceSetFnProperty(1, 2, FnPropertyType::Style, 9);
    EXPECT_EQ(data->GetFnProperty(1, 2, FnPropertyType::Style), 9);
    EXPECT_EQ(received.versions.size(), 1u);  // direct writes tell nobody
}

TEST_F(SceneDataTest, ReloadRewritesAtOnceAndReportsTheAreaNext) {
    data->InitSceneFnState();
    data->ForceSetFnProperty(2, 1, FnPropertyType::Style, 0);
    const int32_t areas[] = {2, 8};
    data->ReloadAreasFnState(areas);
    EXPECT_EQ(data->GetFnProperty(2, 1, FnPropertyType::Style), Style(2, 1, 1));
    EXPECT_EQ(grid.resets, 1);
    data->Update();
    EXPECT_EQ(received.areas, std::vector<int32_t>{2});
    EXPECT_TRUE(received.patches.empty());
}

TEST_F(SceneDataTest, SlicesAreCheckedWindows) {
    const NativeFnSlice s = data->GetReadOnlyFnStatesSlice(2);
    EXPECT_EQ(s.Length, 3);
    EXPECT_EQ(s.Style(2), 0);
    EXPECT_THROW(s.Style(3), std::out_of_range);  // index = Length
    EXPECT_THROW(s.Click(-1), std::out_of_range);
    try {
        s.State(3);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index: State index 3 < 0. or >3");
    }
    EXPECT_EQ(data->GetReadOnlyFnStatesSlice(Int2Range{5, 3}).Length, 0);  // past the nodes: empty
    std::vector<FnState> nodes(4);
    const NativeFnSlice end(nodes, 4, 0);
    EXPECT_THROW(end.Style(0), std::out_of_range);
    EXPECT_THROW(NativeFnSlice(nodes, -1, 1), std::out_of_range);
    EXPECT_THROW(NativeFnSlice(nodes, 0, -1), std::out_of_range);
    EXPECT_THROW(NativeFnSlice(nodes, 2, 3), std::invalid_argument);
    std::vector<FnState> wrong(2);
    EXPECT_THROW(s.CopyTo(wrong), std::invalid_argument);
    EXPECT_EQ(NativeFnSliceDebugView(s).Items.size(), 3u);
}

TEST_F(SceneDataTest, AreaPatchTakesTheVariantOfNewDigits) {
    // Area state tens digit 1; node 0 shows style 1 in its 10 variant; the patch sets state digit 2.
    data->SetAreaState(1, U::CreateFid(2, 1, 3, 0, 1, 10));
    data->ForceSetFnProperty(1, 0, FnPropertyType::Style, Style(1, 0, 1, 10));
    data->ForceSetFnProperty(1, 1, FnPropertyType::Style, Style(1, 1, 1, 10));
    AreaPatch p(1, *data);
    p.Add(FnStatePatch{1, 0, FnPropertyType::State, State(1, 0, 2), 0});
    p.Add(FnStatePatch{1, 1, FnPropertyType::State, State(1, 1, 2), 0});
    p.Add(FnStatePatch{1, 1, FnPropertyType::Click, 3, 0});
    EXPECT_THROW(p.Add(FnStatePatch{1, 1, FnPropertyType::Cover, 3, 0}), std::out_of_range);
    p.RefreshAreaPatch4ControlPost();
    ASSERT_EQ(p.FidStatesLength(), 2);
    EXPECT_EQ(p.GetFidStates(0).Style, Style(1, 0, 1, 12));  // listed
    EXPECT_EQ(p.GetFidStates(1).Style, Style(1, 1, 1, 0));   // not listed: the 00 variant
    EXPECT_EQ(p.GetFidStates(1).Click, 3);
    EXPECT_EQ(p.GetFidStates(1).Obstacle, -1);
    EXPECT_EQ(p.AreaState, -1);
    p.Clear();
    EXPECT_EQ(p.FidStatesLength(), 0);
}

TEST_F(SceneDataTest, DisposeLeavesNothingReadable) {
    data->Dispose();
    EXPECT_EQ(data->TotalFnStateCount(), 0);
    EXPECT_EQ(data->CurVersion(), 0);
    EXPECT_EQ(data->GetFnProperty(1, 0, FnPropertyType::Style), -1);
    Queue(1, 0, FnPropertyType::Style, 1);
    data->Update();  // an area outside the emptied state: dropped
    EXPECT_TRUE(received.versions.empty());
}

}  // namespace scene_data_test
}  // namespace
}  // namespace storyworld
