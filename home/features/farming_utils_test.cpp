/*
 * Checks the field and camera helpers against hand-worked numbers, first with plain values, then
 * with a recording camera, and last with fields and ground laid out by the fixtures.
 * RecordingIsoCamera turns calls into text lines, and the camera tests reach it either through the
 * installed world switcher or through a room's controller. Some cases put the same question from a
 * Lua environment, so that the bindings are covered too. The switcher, the screen size and the
 * singletons are shared by the whole process, so the tests that change them put them back.
 */
#include "home/features/farming_utils.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "engine/testing/engine_fixture.h"
#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "engine/screen.h"
#include "home/features/subsystem_utils.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/features/feature_utils_bindings.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/testing/scene_world_fixture.h"
#include "home/terrain/terrain_surface_builder.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"

namespace home {
namespace {
namespace farming_utils_test {

TEST(FarmingUtils, QuadrantPriorities) {
    const int2 t{10, 10};
    // Positions around (10, 10) with y growing upwards: the four straight directions rank before
    // the diagonals, and a lower number wins a tie. The straight ones run right, up, left, down,
    // but the diagonals run up-right, down-right, down-left, up-left, so the order can't be
    // computed as one turn around the target. The target's own cell gives -1.
    const std::vector<std::pair<int2, int32_t>> cases = {
        {{12, 10}, 0}, {{10, 12}, 1}, {{8, 10}, 2}, {{10, 8}, 3}, {{12, 12}, 4},
        {{12, 8}, 5},  {{8, 8}, 6},   {{8, 12}, 7}, {{10, 10}, -1},
    };
    for (const auto& [p, priority] : cases) EXPECT_EQ(FarmingUtils::GetQuadrantPriority(p, t), priority) << p.x << "," << p.y;
}

TEST(FarmingUtils, TheCameraIsNudgedNearAnEdgeOnly) {
    const engine::Vector2 screen{1000, 500};
    EXPECT_FALSE(FarmingUtils::EdgeNudgeDirection({500, 250}, screen));
    // The pair at 960 and 980 brackets the margin on the x axis: 40 of 1000 units from the edge is
    // still inside, 20 of 1000 is near enough to nudge.
    EXPECT_FALSE(FarmingUtils::EdgeNudgeDirection({960, 250}, screen));  // 4 % from the right edge
    const auto right = FarmingUtils::EdgeNudgeDirection({980, 250}, screen);  // 2 %
    ASSERT_TRUE(right);
    EXPECT_FLOAT_EQ(right->x, 1);
    EXPECT_FLOAT_EQ(right->y, 0);
    // 5 of 500 units is 1 % from the edge where y is 0; just the presence of a direction is
    // checked here, not its sign.
    EXPECT_TRUE(FarmingUtils::EdgeNudgeDirection({500, 5}, screen));
}

// The home camera as the utilities see it: moves and nudges recorded.
struct RecordingIsoCamera final : IIsoBaseCamera {
    // Moves by speed measure their distance from this position, and doMove leaves it unchanged, so
    // a test knows the start of each move without running any frames.
    engine::Vector3 pos{0, 0, -10};
    // Calls in the order they came, as text, so that one comparison checks order, arguments and
    // count together.
    std::vector<std::string> calls;
    engine::Vector3 CameraPos() const override { return pos; }
    void CameraPos(engine::Vector3 v) override { pos = v; }
    float CameraOrthographicSize() const override { return 5; }
    void SetCameraOrthographicSize(float) override {}
    void SetZoomLimits(float, float, float, float) override {}
    void pauseCameraController() override { calls.push_back("pause"); }
    void resumeCameraController() override { calls.push_back("resume"); }
    bool canCameraController() const override { return true; }
    void UseNewBoundsDetection(std::function<engine::Vector3(engine::Vector3)>) override {}
    void ResumeBoundsDetection() override {}
    bool UseBoundsDetection() const override { return false; }
    void SyncCameraMaskAndFlags(int, engine::CameraClearFlags, engine::Color) override {}
    void KillDragInertiaTweener() override {}
    void KillAllTweens() override {}
    int AddCameraPosEventCallback(PositionListener) override { return 0; }
    void RemoveCameraPosEventCallback(int) override {}
    // The callback runs at once, inside the call, which lets the tests count completions without
    // ticking a tween. The x is cut to a whole number, while std::to_string writes the duration
    // with six decimals, hence "5.000000" in the expected lists.
    void doMove(engine::Vector3 p, float duration, std::function<void()> done, bool killDrag) override {
        calls.push_back("move " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(duration) +
                        (killDrag ? " kill" : " keep"));
        if (done) done();
    }
    // The size callback is dropped, so a test can't count its completion through this recorder.
    float DoOrthoSize(float size, float duration, engine::Ease, std::function<void()>) override {
        calls.push_back("size " + std::to_string(static_cast<int>(size)));
        return duration;
    }
    void ModifyCameraPosByDirection(engine::Vector3 dir, float speed) override {
        calls.push_back("nudge " + std::to_string(static_cast<int>(dir.x)) + " " + std::to_string(static_cast<int>(speed)));
    }
};
struct RecordingSwitcher final : IIsoWorldSwitcher {
    // Null stands for a home scene that is up but has no camera yet.
    RecordingIsoCamera* cam = nullptr;
    IIsoBaseCamera* BaseCamera() const override { return cam; }
    engine::Camera* HomeCamera() const override { return nullptr; }
    void NeedCheckCamera(bool) override {}
    void ResetRoomId() override {}
};

TEST(FarmingUtils, CameraMovesGoToTheHomeCameraAndNothingWithoutOne) {
    RecordingIsoCamera cam;
    RecordingSwitcher switcher;
    EXPECT_EQ(SubsystemUtils::MainWorldCameraDoMoveBySpeed({30, 40, -10}, 10, nullptr), 0.0f);  // no home scene
    FarmingUtils::TryMoveIsoCameraWhenOutScreen({0, 0});
    // From here a switcher is installed but its camera is still null; the two calls above ran with
    // no switcher at all and had to return quietly.
    SetCurrentIsoWorldSwitcher(&switcher);
    EXPECT_TRUE(cam.calls.empty());
    switcher.cam = &cam;
    int done = 0;
    // 50 units at 10 a second: 5 s, the drag stopped.
    EXPECT_FLOAT_EQ(SubsystemUtils::MainWorldCameraDoMoveBySpeed({30, 40, -10}, 10, [&] { ++done; }), 5.0f);
    // The duration is handed on as given, in contrast to the speed form, which works it out from
    // the distance.
    SubsystemUtils::MainWorldCameraDoMoveByDuration({7, 0, -10}, 1.5f, [&] { ++done; });
    SubsystemUtils::MainWorldCameraDoOrthoSize(8, 0.8f, nullptr);
    SubsystemUtils::MainWorldApplyCameraController(false);
    SubsystemUtils::MainWorldApplyCameraController(true);
    // The screen size is global, so it is saved here and put back after the two nudge calls;
    // otherwise later tests would run with 1000 x 500.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Screen::SetResolution(1000, 500);
    FarmingUtils::TryMoveIsoCameraWhenOutScreen({500, 250});  // the middle: nothing
    // 10 of 1000 units from the right edge is 1 %, so the direction is (1, 0), recorded as "nudge
    // 1 1": x of the direction, then the speed.
    FarmingUtils::TryMoveIsoCameraWhenOutScreen({990, 250});
    engine::Screen::SetResolution(w, h);
    // The switcher is a local variable, so the global pointer has to be cleared before the test
    // returns or it would dangle.
    SetCurrentIsoWorldSwitcher(nullptr);
    // Two of the calls carried a counting callback, the move by speed and the move by duration;
    // the zoom got a null one.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"move 30 5.000000 kill", "move 7 1.500000 kill", "size 8", "pause",
                                                    "resume", "nudge 1 1"}));
}

// A screen point made local to a user-interface rectangle and put on its
// plane; a missing or flat rectangle, or a field not shown, gives zero, from
// C++ and from the scripts.
class FieldUI : public engine::testing::EngineTest {};

TEST_F(FieldUI, RectangleConversionsAndFieldUIPositions) {
    engine::GameObject* go = engine::GameObject::Create("Panel");
    auto* rect = go->AddComponent<engine::RectTransform>();
    go->transform()->SetLocalPosition({100, 50, 3});
    go->transform()->SetLocalScale({2, 2, 1});
    struct Case {
        const engine::RectTransform* rect;
        engine::Vector2 screen;
        engine::Vector2 local;
        engine::Vector3 world;
    };
    // With the rectangle at (100, 50, 3) and scale 2, the screen point (120, 60) becomes ((120 -
    // 100) / 2, (60 - 50) / 2) = (10, 5) locally. In the world it keeps x and y and takes the
    // rectangle's z, 3.
    for (const Case& c : {Case{rect, {120, 60}, {10, 5}, {120, 60, 3}}, Case{rect, {100, 50}, {0, 0}, {100, 50, 3}},
                          Case{nullptr, {120, 60}, {0, 0}, {0, 0, 0}}}) {
        const engine::Vector2 local = FarmingUtils::ScreenPointToLocalPointInRectangle(c.rect, c.screen);
        EXPECT_FLOAT_EQ(local.x, c.local.x);
        EXPECT_FLOAT_EQ(local.y, c.local.y);
        const engine::Vector3 world = FarmingUtils::ScreenPointToWorldPointInRectangle(c.rect, c.screen);
        EXPECT_FLOAT_EQ(world.x, c.world.x);
        EXPECT_FLOAT_EQ(world.y, c.world.y);
        EXPECT_FLOAT_EQ(world.z, c.world.z);
    }
    // A scale of 0 in x flattens the rectangle, so there is no local x to divide out; the answer
    // has to be zero, not infinity or NaN.
    go->transform()->SetLocalScale({0, 2, 1});
    EXPECT_FLOAT_EQ(FarmingUtils::ScreenPointToWorldPointInRectangle(rect, {120, 60}).x, 0);
    // No main world: no field.
    EXPECT_FLOAT_EQ(FarmingUtils::GetFieldUIPosByFieldId(7, rect).x, 0);
    EXPECT_FLOAT_EQ(FarmingUtils::GetFieldUIWorldPosByFieldId(7, rect).z, 0);
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // The second returned value is the one compared. Adding p[1] to p[3] would raise a Lua error
    // if an element were nil, so the sum also proves that a nil rectangle still gives three
    // numbers.
    EXPECT_EQ(env.DoString("local p = CS.FarmingUtils.GetFieldUIPosByFieldId(7, nil) "
                           "local w = CS.FarmingUtils.GetFieldUIWorldPosByFieldId(7, nil) "
                           "return #p + #w, p[1] + p[2] + p[3] + w[1]")
                  .at(1)
                  .AsNumber(),
              0);
    engine::Object::DestroyImmediate(go);
}

// Growing fields at given corners; the one handled sits at (10, 10).
class NextField : public engine::testing::EngineTest {
protected:
    // Puts one growing field on the map: its record runs from now to now + 100, so the crop isn't
    // ripe, and its box spans two cells from the corner in both directions. The object must be
    // streamed in and loaded before GetBuildByFuncId can find its field to tick.
    void Add(int32_t id, int2 corner) {
        host.fields.fields[id] = {11, static_cast<int32_t>(host.now), static_cast<int32_t>(host.now + 100)};
        auto o = std::make_unique<testing::TestInstanceObject>(FuncUnpackData{4, 1, id}, 0,
                                                               int4{corner.x, corner.y, corner.x + 2, corner.y + 2});
        o->StreamIn(production);
        o->Load(nullptr);
        production.FieldManager()->GetBuildByFuncId(id)->Tick(1, 1);  // Seed from now on
        plots.push_back(std::move(o));
    }
    // Asks for the field after field 1, which a test therefore has to add first. The selection is
    // cleared beforehand so that an earlier answer can't pass for a new one, and -1 means that
    // nothing was chosen.
    int32_t Next() {
        host.fields.selected = 0;
        const uint64_t handled = Utility::PackFuncId({4, 1, 1});
        if (!FarmingUtils::TrySelectNextWaitAcceleratePlant(*production.FieldManager(), handled)) return -1;
        return host.fields.selected;
    }
    // Members are destroyed in reverse order, so the plots go first, while the adapter they were
    // streamed into and the host are still alive. Keep this order.
    testing::RecordingFeatureHost host;
    ProductionManagerFuncDataAdapter production;
    std::vector<std::unique_ptr<testing::TestInstanceObject>> plots;
};

TEST_F(NextField, TheNearestWinsAndTiesGoByQuadrant) {
    Add(1, {10, 10});
    // The handled field itself is no candidate, so a map with field 1 alone has no next one.
    EXPECT_EQ(Next(), -1);  // no other field
    Add(2, {12, 12});        // diagonal up-right, distance 8
    // Distances are squared: 6 x 6 = 36 here against 2 x 2 + 2 x 2 = 8 for field 2, so the nearer
    // diagonal beats a straight direction. The quadrant counts just for equal distances.
    Add(3, {10, 16});        // farther
    EXPECT_EQ(Next(), 2);
    Add(4, {12, 10});        // same row, distance 4: nearest
    Add(5, {8, 10});         // same row left, distance 4: lower priority than the right
    EXPECT_EQ(Next(), 4);
}

TEST_F(NextField, EqualQuadrantsGoByDistanceAlongTheAxis) {
    Add(1, {10, 10});
    Add(2, {13, 12});  // up-right, squared distance 13
    Add(3, {12, 13});  // up-right, squared distance 13, nearer in x
    // Both lie up-right at 9 + 4 = 13, so distance and quadrant tie. Field 3 is 2 cells away in x
    // and field 2 is 3, and field 3 wins although it was added later.
    EXPECT_EQ(Next(), 3);
}

// The room's camera is driven through the room's own controller, from C++
// and from the scripts alike; with no room up nothing moves.
class SubWorldCamera : public engine::testing::EngineTest {
protected:
    // The room hangs under the root and is destroyed with it. The singletons are reset next, so
    // that the world manager doesn't keep a controller that is gone, and the base teardown comes
    // last. The root is null when a test stopped before building it.
    void TearDown() override {
        if (root) engine::Object::DestroyImmediate(root);
        Global::Singleton::ResetForTests();
        EngineTest::TearDown();
    }
    engine::GameObject* root = nullptr;
};

TEST_F(SubWorldCamera, MovesGoThroughTheRoomsControllerAndNothingWithoutARoom) {
    RecordingIsoCamera cam;
    int done = 0;
    // Without a room the callback is dropped, not run, so a script can't take its call for a
    // finished move.
    SubsystemUtils::SubWorldCameraDoMoveByDuration({3, 0, -10}, 1, [&] { ++done; }, true);
    EXPECT_EQ(SubsystemUtils::SubWorldCameraDoOrthoSize(6, 0.5f, nullptr), 0.0f);
    EXPECT_EQ(done, 0);

    root = engine::GameObject::Create("Home");
    auto* controller = root->AddComponent<SceneWorldController>();
    auto* roomObject = engine::GameObject::Create("Room");
    roomObject->transform()->SetParent(root->transform());
    auto* room = roomObject->AddComponent<SceneRoomBehavior>();
    auto* roomCamera = roomObject->AddComponent<IsoCameraController>();
    // The room's camera controller forwards to this base controller, so the recorder sees what
    // reaches the room's camera.
    roomCamera->baseCameraController = &cam;
    room->CameraController = roomCamera;
    controller->SubWorld = room;
    // Handing the controller to the manager is what makes the room reachable for SubsystemUtils,
    // so the room and its camera are wired up before it.
    Global::Singleton::GetInstance<SceneWorldManager>()->SetupInterface(controller);

    // The position is set by hand because the recorder doesn't move; from here to (0, 0, -10) is
    // again 50 units.
    cam.pos = {30, 40, -10};
    EXPECT_FLOAT_EQ(SubsystemUtils::SubWorldGetCameraPosition().y, 40);
    EXPECT_FLOAT_EQ(SubsystemUtils::SubWorldGetCameraOrthographicSize(), 5);
    // 50 units at 10 a second, a running drag left alone.
    EXPECT_FLOAT_EQ(SubsystemUtils::SubWorldCameraDoMoveBySpeed({0, 0, -10}, 10, [&] { ++done; }), 5.0f);
    SubsystemUtils::SubWorldCameraDoMoveByDuration({3, 0, -10}, 1, [&] { ++done; }, true);
    SubsystemUtils::SubWorldCameraDoOrthoSize(6, 0.5f, nullptr);

    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // The first call passes nil for the callback and the second a function; both the nil and the
    // drag flag have to get through the binding. The recorder answers at once, so moved is already
    // 1 when it is read.
    env.DoString("CS.SubsystemUtils.SubWorldCameraDoMoveByDuration(7, 0, -10, 2, nil, false)\n"
                 "moved = 0\n"
                 "CS.SubsystemUtils.SubWorldCameraDoMoveByDuration(8, 0, -10, 2, function() moved = moved + 1 end, true)");
    EXPECT_EQ(env.DoString("return moved").at(0).AsInteger(), 1);
    // The move made before the room existed isn't counted.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"move 0 5.000000 keep", "move 3 1.000000 kill", "size 6",
                                                    "move 7 2.000000 keep", "move 8 2.000000 kill"}));
}

// A new field's plot: 2 x 2, free, on open zones, on ground its rule
// allows. The search goes right, down, up, left from the start, within the
// radius; with radius 0 only the start is examined.
class FieldPlots : public scene_testing::SceneWorldTest {
protected:
    // Four open zones, 8 cells apart, cover the cells 16 to 31 both ways, and each of those cells
    // gets ground. The host needs the scene as its main world because the search takes no world
    // argument.
    void SetUp() override {
        SceneWorldTest::SetUp();
        Start();
        Zones({16, 16}, {{16, 16, 5}, {24, 16, 5}, {16, 24, 5}, {24, 24, 5}});
        for (int32_t x = 16; x < 32; ++x)
            for (int32_t y = 16; y < 32; ++y) Surface({x, y}, TerrainSurfaceType::Ground);
        host.mainWorld = scene.get();
    }
    // The position expected for a plot at a cell: half a unit is added to the cell's world
    // position in x and y before the isometric projection, and z is 0.
    engine::Vector3 PlotPosition(int2 cell) {
        const float2 w = Data().Setting().LogicGridToWorldPos(float2{static_cast<float>(cell.x), static_cast<float>(cell.y)});
        const engine::Vector2 s = iso->IsoToScreen({w.x + 0.5f, w.y + 0.5f, 0});
        return {s.x, s.y, 0};
    }
    testing::RecordingFeatureHost host;
};

TEST_F(FieldPlots, AWaterCellRefusesOnlyGroundAndTheSearchGoesRightFirst) {
    // A plot at (20, 20) covers (20, 20) to (21, 21), so one of its four cells is water and three
    // are ground: too wet for OnlyGround, too dry for OnlyWater, fine for Any.
    Surface({21, 21}, TerrainSurfaceType::Water);
    struct Case {
        SupportSurfaceType rule;
        bool fits;
    };
    for (const Case c : {Case{SupportSurfaceType::OnlyGround, false}, Case{SupportSurfaceType::Any, true},
                         Case{SupportSurfaceType::OnlyWater, false}})
        EXPECT_EQ(FarmingUtils::CheckGridPosCanPutField(*scene, {20, 20}, c.rule, true), c.fits) << static_cast<int>(c.rule);
    EXPECT_TRUE(FarmingUtils::CheckGridPosCanPutField(*scene, {24, 24}, SupportSurfaceType::OnlyGround, true));
    // The rule is Any here, so the refusal can come from the zone alone. The zones are opened
    // again right after, for the searches below.
    Zones({16, 16}, {{16, 16, 5}, {24, 16, 5}, {16, 24, 5}, {24, 24, 1}});  // a locked zone under the plot
    EXPECT_FALSE(FarmingUtils::CheckGridPosCanPutField(*scene, {24, 24}, SupportSurfaceType::Any, true));
    Zones({16, 16}, {{16, 16, 5}, {24, 16, 5}, {16, 24, 5}, {24, 24, 5}});

    // No ground under the start: radius 0 finds nothing, radius 2 the cell
    // to the right (up first would give (20, 21)).
    Surface({20, 20}, TerrainSurfaceType::None);
    EXPECT_FALSE(FarmingUtils::SearchOnePosCanPutField(20, 20, 0).first);
    // The plot at (21, 20) covers the water cell and is still accepted, since the field's own rule
    // here takes any surface. The one at (20, 21) would fit as well, so the result really shows
    // the order; those to the left and below touch the bare cell (20, 20).
    const auto [found, at] = FarmingUtils::SearchOnePosCanPutField(20, 20, 2);
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(at.x, PlotPosition({21, 20}).x);
    EXPECT_FLOAT_EQ(at.y, PlotPosition({21, 20}).y);
    Surface({20, 20}, TerrainSurfaceType::Ground);
    const auto start = FarmingUtils::SearchOnePosCanPutField(20, 20, 0);
    EXPECT_TRUE(start.first);
    EXPECT_FLOAT_EQ(start.second.x, PlotPosition({20, 20}).x);

    // The scripts ask the same of the main world.
    Lua::Env env;
    InstallFeatureUtilsBindings(env);
    // Same cells, rules as numbers: 0 fails on the water cell, 2 accepts it, 7 is out of range,
    // and with no number the field's own rule is used.
    const auto r = env.DoString(
        "local F = CS.FarmingUtils local s = F.SearchOnePosCanPutField(20, 20, 0) "
        "return s.found, s.pos[1], F.CheckGridPosCanPutField(20, 20, 0), F.CheckGridPosCanPutField(20, 20, 2, true), "
        "F.CheckGridPosCanPutField(20, 20, 7), F.CheckGridPosCanPutField(24, 24)");
    EXPECT_TRUE(r.at(0).AsBool());
    EXPECT_FLOAT_EQ(static_cast<float>(r.at(1).AsNumber()), PlotPosition({20, 20}).x);
    EXPECT_FALSE(r.at(2).AsBool());
    EXPECT_TRUE(r.at(3).AsBool());
    EXPECT_FALSE(r.at(4).AsBool());  // no such rule
    EXPECT_TRUE(r.at(5).AsBool());   // the field's own rule: no table, any ground
    // With no main world both the search and the binding answer no, even for the plot at (24, 24)
    // that fitted a moment ago.
    host.mainWorld = nullptr;
    EXPECT_FALSE(FarmingUtils::SearchOnePosCanPutField(20, 20, 2).first);
    EXPECT_FALSE(env.DoString("return CS.FarmingUtils.CheckGridPosCanPutField(24, 24)").at(0).AsBool());
}

}  // namespace farming_utils_test
}  // namespace
}  // namespace home
