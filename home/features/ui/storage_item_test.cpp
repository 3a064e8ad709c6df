/*
 * Drives a StorageItem by calling its pointer handlers directly with chosen screen positions. The
 * cell's callbacks and the list's callbacks write to one shared log, so a test can compare both
 * which route a drag took and the order of its events. The camera's pause state, the touch
 * system's flag and the ids held by the edit controller show the side effects.
 */
#include "home/features/ui/storage_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/edit/iso_edit_controller.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/testing/fake_iso_camera.h"
#include "runtime/input/skivan.h"

namespace home {
namespace {
namespace storage_item_test {

using Core::TouchSystem::Skivan;

// A cell in a sideways list, bound to an edit controller over a recording
// camera; the interface ends at y = 200 on screen.
class StorageCell : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The bound is strict: y = 180 is over the interface, while 200 and 260 are outside it.
        Skivan::Instance()->overUiTest = [](engine::Vector2 p) { return p.y < 200; };
        root = engine::GameObject::Create("Storage");
        cameraController = root->AddComponent<IsoCameraController>();
        cameraController->baseCameraController = &camera;
        edit = root->AddComponent<IsoEditController>();
        edit->Init(cameraController, nullptr, true);
        engine::GameObject* list = engine::GameObject::Create("List");
        // Everything hangs below root, so destroying root in TearDown takes the list, its content
        // and the cell along.
        list->transform()->SetParent(root->transform());
        list->AddComponent<engine::RectTransform>();
        scroll = list->AddComponent<::ReuseScrollRect>();
        scroll->content = engine::GameObject::Create("Content")->AddComponent<engine::RectTransform>();
        scroll->content->transform()->SetParent(list->transform());
        scroll->onBeginDrag = [this] { log.push_back("list begin"); };
        scroll->onDrag = [this] { log.push_back("list drag"); };
        scroll->onEndDrag = [this] { log.push_back("list end"); };
        engine::GameObject* cell = engine::GameObject::Create("Cell");
        cell->transform()->SetParent(list->transform());
        cell->AddComponent<engine::RectTransform>();
        item = cell->AddComponent<StorageItem>();
        // The id pair and the count differ from the controller's {0, 0} that stands for nothing
        // created, so a creation is visible.
        item->SetIds(1100001010u, 77, 3);
        item->ScrollRect(scroll);
        item->IsoEditController(edit);
        item->onBeginDrag = [this] { log.push_back("begin"); };
        item->onDrag = [this](engine::Vector3) { log.push_back("drag"); };
        item->onCreateObject = [this] { log.push_back("create"); };
        item->onEndDrag = [this] { log.push_back("end"); };
    }
    void TearDown() override {
        // The cell goes first, since its OnDestroy may still write the touch flag; the shared
        // instance is reset after that, so nothing carries over to the next test.
        engine::Object::DestroyImmediate(root);
        Skivan::Instance()->overUiTest = nullptr;
        Skivan::Instance()->needFrameUpdateOverUI = false;
        EngineTest::TearDown();
    }
    engine::PointerEventData At(engine::Vector2 p) {
        engine::PointerEventData e;
        e.position = p;
        return e;
    }
    // Down at (100, 100), the drag begins at `start` and passes `path`.
    void Drag(engine::Vector2 start, const std::vector<engine::Vector2>& path) {
        // This press sets the point that the drag's start is measured from, so `start` alone
        // decides the axis.
        engine::PointerEventData e = At({100, 100});
        item->OnPointerDown(e);
        e = At(start);
        item->OnBeginDrag(e);
        for (engine::Vector2 p : path) {
            e = At(p);
            item->OnDrag(e);
        }
    }
    void Release() {
        // The cell's own handlers do not read the release position, so any point will do.
        engine::PointerEventData e = At({0, 0});
        item->OnEndDrag(e);
        item->OnPointerUp(e);
    }

    scene_testing::FakeBaseCamera camera;
    engine::GameObject* root = nullptr;
    IsoCameraController* cameraController = nullptr;
    IsoEditController* edit = nullptr;
    ::ReuseScrollRect* scroll = nullptr;
    StorageItem* item = nullptr;
    std::vector<std::string> log;
};

TEST_F(StorageCell, TheDragStartDecidesBetweenScrollingAndPullingOut) {
    struct Case {
        bool horizontalMode;
        engine::Vector2 start;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> scrolled{"list begin", "list drag", "list end"};
    const Case cases[] = {
        {true, {110, 130}, {"begin", "drag", "end"}},  // 10 right, 30 up: pulled out
        {true, {130, 110}, scrolled},                  // 30 right, 10 up
        {false, {110, 130}, scrolled},                 // an upright list scrolls every drag
        {false, {130, 110}, scrolled},
    };
    // One cell serves all four cases, so each pass also relies on the previous Release having
    // cleared the drag state.
    for (const Case& c : cases) {
        log.clear();
        item->HorizontalMode(c.horizontalMode);
        // The single step at y = 150 stays over the interface, so a pull-out reports a drag and
        // creates nothing.
        Drag(c.start, {{c.start.x, 150}});
        // Only the pull-out case expects "begin" first, and only a pull-out raises the flag.
        EXPECT_EQ(Skivan::Instance()->needFrameUpdateOverUI, c.expected[0] == "begin");
        EXPECT_TRUE(item->Dragged());
        // OnDrag pauses the camera before it looks at the route, so this holds for scrolling as
        // well.
        EXPECT_TRUE(camera.paused);
        Release();
        EXPECT_EQ(log, c.expected) << c.start.x << "," << c.start.y << " horizontal " << c.horizontalMode;
        EXPECT_FALSE(Skivan::Instance()->needFrameUpdateOverUI);
        EXPECT_FALSE(item->Dragged());
        EXPECT_FALSE(camera.paused);
        EXPECT_EQ(edit->CreateObjectIds(), (IsoEditController::IdPair{0, 0}));
    }
}

TEST_F(StorageCell, LeavingTheInterfaceCreatesTheStoredObjectOnceAndMovingBackRaisesNothing) {
    // The step to 180 is over the interface and logs "drag"; 260 is outside and logs "create". The
    // steps to 300 and back to 150 find the drag already stopped and log nothing.
    Drag({110, 130}, {{110, 180}, {110, 260}, {110, 300}, {110, 150}});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "create"}));
    EXPECT_EQ(edit->CreateObjectIds(), (IsoEditController::IdPair{1100001010u, 77}));
    EXPECT_EQ(edit->CreateNum(), 3);
    EXPECT_TRUE(edit->Dragging());
    Release();
    // A pull-out that has created its object still reports its end.
    EXPECT_EQ(log.back(), "end");
    // The next pull-out may create again.
    log.clear();
    // The first step is already outside the interface, so "create" follows "begin" with no "drag"
    // between them. It can only happen because the last release cleared the stop flag.
    Drag({110, 130}, {{110, 260}});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "create"}));
    Release();
}

TEST_F(StorageCell, WithoutScreenMovesAPulledCellNeitherDragsNorCreates) {
    // OnBeginDrag, OnDrag and OnEndDrag each ask for this permission on the pull-out route, so
    // none of the cell's callbacks is raised.
    edit->AllowScreenMove(false);
    Drag({110, 130}, {{110, 180}, {110, 260}});
    Release();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Skivan::Instance()->needFrameUpdateOverUI);
    EXPECT_EQ(edit->CreateObjectIds(), (IsoEditController::IdPair{0, 0}));
}

TEST_F(StorageCell, AnInactiveCellIgnoresDragsButStillSetsTheListMovement) {
    item->Active = false;
    engine::PointerEventData e = At({100, 100});
    // The count is compared with its value just before the press, so calls made during setup do
    // not matter.
    const int kills = camera.dragKills;
    item->OnPointerDown(e);
    EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Elastic);
    EXPECT_EQ(camera.dragKills, kills + 1);
    // This point is upright from the press and outside the interface, so an active cell would
    // create its object here.
    e = At({110, 260});
    item->OnBeginDrag(e);
    item->OnDrag(e);
    EXPECT_FALSE(item->Dragged());
    EXPECT_FALSE(camera.paused);
    // OnEndDrag returns early for an inactive cell, but OnPointerUp still clamps the list.
    Release();
    EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
    EXPECT_TRUE(log.empty());
}

}  // namespace storage_item_test
}  // namespace
}  // namespace home
