// View-driven loading over real tables: the view's cells with their margin,
// reference counts of remembered cells, render states, the timed release and
// its cancellation, the first view, levels, and a world without grid rows.

#include "storyworld/render_grid/isometric_render_grid_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/core/async_upload_controller.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/scene_tables.h"
#include "storyworld/testing/task_area_tables.h"

namespace storyworld {
namespace {
namespace render_grid_manager_test {

using Framework::Tasks::MainThreadContext;
using U = IsometricSceneUtility;

int64_t Style(int32_t fn) { return U::CreateFid(2, 1, 1, fn, 1, 0); }

// Area 1 of world 2: node n shows Style(n) on one cell; step 2.
const GridCell kCells[] = {{0, 0}, {4, 3}, {6, 5}, {10, 10}, {-1, -1}, {2, 1}};

class GridManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MainThreadContext::Instance().InstallOnThisThread();
        Load(true);
        auto* go = engine::GameObject::Create("HomeCamera");
        cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 2;
        cam->targetWidth = 300;
        cam->targetHeight = 200;
        go->transform()->SetPosition({3, 2, -10});
    }
    void TearDown() override {
        manager.reset();
        while (MainThreadContext::Instance().Pending()) MainThreadContext::Instance().RunPosted();
        Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
        EngineTest::TearDown();
    }
    void Load(bool withGrid, int32_t branchRoom = 0) {
        manager.reset();
        data.reset();
        const std::string location = withGrid ? "Area/World2" : "Area/World2Plain";
        testing::PutTable(folder, "AreaConfigTable", location + ".bin",
                          std::string(R"({"AreaID": 10201, "FurnitureLocation": "FIDConfig/W02A01")") +
                              (withGrid ? R"(, "FurnitureRG": "RG/W02A01"})" : "}"));
        std::vector<int64_t> fids;
        std::string infos, coords;
        for (int32_t n = 0; n < 6; ++n) {
            fids.push_back(Style(n));
            const float x = static_cast<float>(kCells[n].x) * 2, y = static_cast<float>(kCells[n].y) * 2;
            infos += std::string(n ? "," : "") + "{\"Fid\":" + std::to_string(Style(n)) + ",\"MinMax\":{\"X\":" + std::to_string(x) +
                     ",\"Y\":" + std::to_string(y) + ",\"Z\":" + std::to_string(x) + ",\"W\":" + std::to_string(y) +
                     "},\"GridCoords\":[" + std::to_string(n) + "]}";
            coords += std::string(n ? "," : "") + "{\"X\":" + std::to_string(kCells[n].x) + ",\"Y\":" + std::to_string(kCells[n].y) + "}";
        }
        testing::PutArea(folder, "FIDConfig/W02A01", 2, 1, 6, fids);
        testing::PutJson(folder, "AreaRenderGrid", "RG/W02A01.bin",
                         "{\"GridStep\":2.0,\"GridInfos\":[" + infos + "],\"Coords\":[" + coords + "]}");
        table = std::make_unique<IsometricSceneTable>(2, branchRoom, branchRoom > 0, nullptr, folder.manager, location);
        ASSERT_TRUE(testing::LoadBatch({table.get()}));
        data = std::make_unique<IsometricSceneData>(*table, nullptr, nullptr);
        manager = std::make_unique<IsometricRenderGridManager>(*data, *table);
        data->RenderGridManager = manager.get();
        data->InitSceneFnState();
        ASSERT_NE(data->OwnRenderGridManager(), nullptr);
    }
    int32_t Slot(int32_t n) const { return manager->SlotOf(Style(n)); }
    std::vector<int32_t> QueuedNodes() const {
        std::vector<int32_t> v;
        for (const FnStatePatch& p : data->Patches()) {
            EXPECT_EQ(p.RGTag, 1);
            v.push_back(p.FnIndex);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // The scene's part: every Loading slot becomes Ready once its load ends.
    void LoadAll() {
        data->Update();
        for (int32_t n = 0; n < 6; ++n)
            if (manager->FRenderStateMgr().GetRenderState(Slot(n)) == FurnitureRenderState::Nil &&
                std::count(loaded.begin(), loaded.end(), n) == 0 && InPatches(n)) {
                EXPECT_TRUE(manager->UpdateFurnitureRenderState(Style(n), FurnitureRenderState::Loading));
                EXPECT_TRUE(manager->UpdateFurnitureRenderState(Style(n), FurnitureRenderState::Ready));
                loaded.push_back(n);
            }
    }
    bool InPatches(int32_t n) const {
        for (const FnStatePatch& p : data->Patches())
            if (p.FnIndex == n) return true;
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) MainThreadContext::Instance().RunPosted();
    }

    tables::testing::TableFolder folder;
    std::unique_ptr<IsometricSceneTable> table;
    std::unique_ptr<IsometricSceneData> data;
    std::unique_ptr<IsometricRenderGridManager> manager;
    engine::Camera* cam = nullptr;
    std::vector<int32_t> loaded;
};

TEST_F(GridManagerTest, ViewCellsWithMarginQueueTheNilSlotsInThem) {
    ASSERT_TRUE(manager->Enabled());
    cam->transform()->SetPosition({40, 40, -10});
    manager->BindCamera(cam);  // nothing there: no load
    EXPECT_TRUE(data->Patches().empty());
    manager->OnMoveStart(CameraMoveEndType::MoveCameraEnd, engine::Vector3{3, 2, -10});
    // View (0,0)-(3,2) and one cell of margin at level 1.
    EXPECT_EQ(manager->CacheStartCoords(), (GridCell{-1, -1}));
    EXPECT_EQ(manager->CacheEndCoords(), (GridCell{4, 3}));
    EXPECT_EQ(QueuedNodes(), (std::vector<int32_t>{0, 1, 4, 5}));
    EXPECT_EQ(manager->BindCamSceneVersion(), data->CurVersion());
    EXPECT_EQ(manager->FRenderStateMgr().GetRefCount(Slot(0)), 1u);
    EXPECT_EQ(manager->FRenderStateMgr().GetRefCount(Slot(2)), 0u);
    // While that load runs the view is not evaluated again.
    manager->OnMoveStart(CameraMoveEndType::MoveCameraEnd, engine::Vector3{30, 30, -10});
    EXPECT_EQ(manager->CacheEndCoords(), (GridCell{4, 3}));
    EXPECT_EQ(data->Patches().size(), 4u);
    LoadAll();
    // Ready never goes back to Loading for the same furniture.
    EXPECT_FALSE(manager->UpdateFurnitureRenderState(Style(0), FurnitureRenderState::Loading));
    EXPECT_FALSE(manager->UpdateFurnitureRenderState(Style(0), FurnitureRenderState::Ready));
    EXPECT_EQ(manager->FRenderStateMgr().GetRenderState(Slot(0)), FurnitureRenderState::Ready);
    EXPECT_TRUE(manager->FRGInView(Style(1)));
    EXPECT_FALSE(manager->FRGInView(Style(3)));
}

// A view skips cells it saw fully loaded; one whose slot is unloaded since must ask again.
TEST_F(GridManagerTest, ASeenCellAsksAgainOnceItsSlotIsUnloaded) {
    ASSERT_TRUE(manager->UpdateViewFrustumGrid({-1, -1}, {4, 3}));
    LoadAll();
    EXPECT_FALSE(manager->UpdateViewFrustumGrid({-1, -1}, {4, 3}));
    EXPECT_TRUE(manager->UpdateFurnitureRenderState(Style(1), FurnitureRenderState::Nil));
    ASSERT_TRUE(manager->UpdateViewFrustumGrid({-1, -1}, {4, 3}));
    EXPECT_EQ(QueuedNodes(), std::vector<int32_t>{1});
    EXPECT_EQ(manager->FRenderStateMgr().GetRefCount(Slot(1)), 1u);  // still the one remembered cell's reference
    data->Update();
    manager->FRenderStateMgr().Reset();
    ASSERT_TRUE(manager->UpdateViewFrustumGrid({-1, -1}, {4, 3}));
    EXPECT_EQ(QueuedNodes(), (std::vector<int32_t>{0, 1, 4, 5}));
}

// Only the style shown moves a slot's render state: the node's state fid (placed
// outside the grid) marked loading would keep the slot from ever being queued.
TEST_F(GridManagerTest, AStateFidOfANodeLeavesItsSlotsRenderState) {
    const int64_t state = U::CreateFid(2, 1, 2, 1, 1, 1);
    for (FurnitureRenderState s : {FurnitureRenderState::Ready, FurnitureRenderState::Nil, FurnitureRenderState::Loading})
        EXPECT_TRUE(manager->UpdateFurnitureRenderState(state, s)) << "allowed, as the grid does not track it";
    EXPECT_EQ(manager->FRenderStateMgr().GetRenderState(Slot(1)), FurnitureRenderState::Nil);
    ASSERT_TRUE(manager->UpdateViewFrustumGrid({-1, -1}, {4, 3}));
    EXPECT_EQ(QueuedNodes(), (std::vector<int32_t>{0, 1, 4, 5}));
}

TEST_F(GridManagerTest, OlderCellsStayWithinTheViewWidenedByBothMargins) {
    cam->transform()->SetPosition({40, 40, -10});
    manager->BindCamera(cam);
    manager->UpdateViewFrustumGrid({-8, -8}, {12, 12});
    manager->OnMoveStart(CameraMoveEndType::MoveCameraEnd, engine::Vector3{3, 2, -10});
    manager->RefreshInvalidGrid();
    // View (0,0)-(3,2); load margin 1 and keep margin 2 at level 1: (-3,-3)-(6,5),
    // of which the rows' cells (-1,-1)-(10,10) hold (-1,-1)-(6,5).
    EXPECT_EQ(manager->RememberedCells(), 8u * 7u);
    for (GridCell c : {GridCell{-1, -1}, GridCell{6, 5}, GridCell{0, 0}}) EXPECT_TRUE(manager->IsRemembered(c)) << c.x << "," << c.y;
    for (GridCell c : {GridCell{-3, -3}, GridCell{7, 5}, GridCell{0, 6}, GridCell{10, 10}}) EXPECT_FALSE(manager->IsRemembered(c)) << c.x << "," << c.y;
    // Forgotten cells gave back their slots' references: the far node's only cell is gone.
    EXPECT_EQ(manager->FRenderStateMgr().GetRefCount(Slot(3)), 0u);
    EXPECT_EQ(manager->FRenderStateMgr().GetRefCount(Slot(2)), 1u);
}

TEST_F(GridManagerTest, ReleaseForgetsOldCellsOutsideTheKeptRectangleWithinTheBudget) {
    manager->BindCamera(cam);
    LoadAll();
    EXPECT_EQ(manager->BindCamSceneVersion(), 1);
    data->RaiseEndPatchLoadAsset(1);  // the bound view's load ended
    EXPECT_EQ(manager->BindCamSceneVersion(), -1);
    // Move far away: nothing there, so no load; the cells of the first view grow old.
    manager->OnMoveStart(CameraMoveEndType::MoveCameraEnd, engine::Vector3{40, 40, -10});
    EXPECT_EQ(manager->BindCamSceneVersion(), -1);
    manager->Performance().ChangeCurLevelParam(2, 1, 8, 4, 1);
    std::vector<int32_t> released;
    manager->ReleaseSlot = [&](int32_t slot) {
        released.push_back(slot);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // over the 1 ms budget
    };
    auto task = manager->ReleaseAllInvalidFn();
    EXPECT_EQ(released.size(), 1u);  // the budget is spent: the rest waits for the next frame
    Frames(1);
    EXPECT_EQ(released.size(), 2u);
    Frames(5);
    EXPECT_TRUE(task.IsCompleted());
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released.size(), loaded.size());
    for (int32_t s : released) EXPECT_EQ(manager->FRenderStateMgr().GetRenderState(s), FurnitureRenderState::Nil);
    EXPECT_EQ(manager->RememberedCells(), 0u);  // the far view lists no cells; the old ones are gone
}

TEST_F(GridManagerTest, DisposeDuringAYieldedReleaseEndsIt) {
    manager->BindCamera(cam);
    LoadAll();
    data->RaiseEndPatchLoadAsset(1);
    manager->OnMoveStart(CameraMoveEndType::MoveCameraEnd, engine::Vector3{40, 40, -10});
    manager->Performance().ChangeCurLevelParam(2, 1, 8, 4, 1);
    int released = 0;
    manager->ReleaseSlot = [&](int32_t) {
        ++released;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    auto task = manager->ReleaseAllInvalidFn();
    ASSERT_EQ(released, 1);
    data->RenderGridManager = nullptr;
    manager.reset();  // disposed and freed while the release waits for its frame
    data.reset();
    Frames(3);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(GridManagerTest, FirstViewIsBoundAndAWaitEndsOnDispose) {
    manager->StartBindCamera(cam);
    EXPECT_EQ(manager->BindCamSceneVersion(), 1);
    std::vector<int64_t> first = manager->GetBindCameraFids();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int64_t>{Style(0), Style(5)}));  // the view itself, no margin
    EXPECT_TRUE(manager->ContainsBindCameraFid(Style(5)));
    EXPECT_FALSE(manager->ContainsBindCameraFid(Style(1)));
    EXPECT_TRUE(manager->ContainsBindCameraFid(0));
    manager->UpdateScene(engine::Vector3{9, 9, 0});
    EXPECT_TRUE(data->Patches().empty());  // held while the first load runs
    auto wait = manager->AwaitBindCameraFinish();
    Frames(2);
    EXPECT_FALSE(wait.IsCompleted());
    manager->Dispose();
    Frames(2);
    EXPECT_TRUE(wait.IsCompleted());
    // A branch room binds no first view.
    Load(true, 1);
    ASSERT_NE(table->Item(1), nullptr);
    manager->StartBindCamera(cam);
    EXPECT_EQ(manager->BindCamSceneVersion(), -1);
    EXPECT_TRUE(manager->GetBindCameraFids().empty());
}

// A view bound after a reload loads with the high upload budget; its own
// load's end (no other) turns the loaders' split off and the budget down once.
TEST_F(GridManagerTest, ABoundViewRaisesTheUploadBudgetUntilItsLoadEnds) {
    using Global::AsyncUploadController;
    using Global::AsyncUploadMode;
    AsyncUploadController::ResetForTests();
    int resets = 0;
    manager->ResetLoaderSplit = [&] { ++resets; };
    manager->BindCamera(cam);
    EXPECT_EQ(AsyncUploadController::mode(), AsyncUploadMode::High);
    LoadAll();
    data->RaiseEndPatchLoadAsset(7);
    EXPECT_EQ(AsyncUploadController::mode(), AsyncUploadMode::High);
    EXPECT_EQ(resets, 0);
    data->RaiseEndPatchLoadAsset(1);
    EXPECT_EQ(AsyncUploadController::mode(), AsyncUploadMode::Low);
    EXPECT_EQ(resets, 1);
    data->RaiseEndPatchLoadAsset(1);
    EXPECT_EQ(resets, 1);
    // Freed while such a load runs, the manager hands the budget back.
    manager->Reset();
    manager->BindCamera(cam);
    EXPECT_EQ(AsyncUploadController::mode(), AsyncUploadMode::High);
    data->RenderGridManager = nullptr;
    manager.reset();
    EXPECT_EQ(AsyncUploadController::mode(), AsyncUploadMode::Low);
    EXPECT_EQ(resets, 1);
}

TEST_F(GridManagerTest, LevelsAndAWorldWithoutGridRows) {
    RenderGridPerformance p;
    EXPECT_EQ(p.GetLevel(), 0);  // first use sets level 0
    p.SetLevel(2);
    p.SetLevel(3);
    p.SetLevel(-1);
    EXPECT_EQ(p.GetLevel(), 2);
    EXPECT_EQ(p.GetParam().AsyncReleaseCount, 32);
    EXPECT_EQ(manager->Performance().GetLevel(), 1);

    Load(false);
    EXPECT_FALSE(manager->Enabled());
    EXPECT_TRUE(manager->UpdateFurnitureRenderState(Style(0), FurnitureRenderState::Loading));
    EXPECT_TRUE(manager->UpdateFurnitureRenderState(Style(0), FurnitureRenderState::Loading));
    EXPECT_TRUE(manager->FRGInView(Style(3)));
    manager->BindCamera(cam);
    manager->UpdateScene(engine::Vector3{3, 2, 0});
    EXPECT_TRUE(data->Patches().empty());
}

}  // namespace render_grid_manager_test
}  // namespace
}  // namespace storyworld
