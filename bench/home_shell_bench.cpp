// The home shell's world switcher: one fixed step over five worlds (the view
// centre, every load polygon, the HUD polygon) against a bare loop of the
// polygon test over the same five load polygons, and that loop with the HUD
// polygon test the step also makes, the step's own floor (goal: within 1.5x
// of it). Every step over a loaded world tests its HUD polygon (a world no
// cloud covers is ready once loaded, as world 1 here), so the loop without it
// does one full polygon test where the step must do two; the step also reads
// the view centre from the camera, which neither loop does.
//
// Median of 3, one run: before, step 183 ns, loop 77.3, loop with HUD 152
// (2.36x the loop, 1.21x the floor; 2,441 / 1,038 / 1,952 instructions). The
// step made a scratch list of hits and walked it again, looked the loaded
// world up in its map and its cloud twice. After: one pass over the load
// polygons finds the loaded world's polygons on the way, one cloud look-up:
// 173 / 77.3 / 151 ns (2.24x, 1.15x; 2,206 instructions a step).
//
// And a tap pick over 200 click objects
// (furniture point query, furniture ray, character ray and the sorting
// decision) against the same three bare physics queries (goal: within 1.5x).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "home/click/collision_click_asset.h"
#include "home/click/polygon_collision_toolkit.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/world/virtual_world.h"

namespace {

using engine::Vector2;

std::vector<Vector2> Octagon(float cx, float r) {
    return {{cx - r, -r / 2}, {cx - r / 2, -r}, {cx + r / 2, -r}, {cx + r, -r / 2},
            {cx + r, r / 2},  {cx + r / 2, r},  {cx - r / 2, r},  {cx - r, r / 2}};
}

struct Shell {
    Shell() {
        engine::LogConsole::SetEcho(false);
        engine::FrameDriver::Reset();
        engine::Screen::SetResolution(1920, 1080);
        auto* camGo = engine::GameObject::Create("HomeCamera");
        camera = camGo->AddComponent<engine::Camera>();
        controller = camGo->AddComponent<storyworld::BaseCameraController>();
        vw = engine::GameObject::Create("VirtualWorld")->AddComponent<storyworld::VirtualWorld>();
        int32_t ids[] = {1, 2, 3, 4, 100};
        for (int i = 0; i < 5; ++i) {
            storyworld::VirtualWorldConfig c;
            c.worldId = ids[i];
            c.worldPosition = {i * 100.0f, 0, 0};
            c.vectors = Octagon(i * 100.0f, 50);
            c.uiVectors = Octagon(i * 100.0f, 25);
            vw->_worldConfigs.push_back(c);
            polygons.push_back({c.vectors, {home::PolygonCollisionToolkit::GetMinX(c.vectors), 0}});
        }
        vw->homeCamera = camera;
        vw->_baseCameraController = controller;
        vw->StartUp();
        vw->OnInitWorldOffset();
        controller->SetCameraPosition({10, 5, 0});  // inside world 1: nothing to switch
        vw->FixedStep();
    }
    ~Shell() { engine::FrameDriver::Reset(); }
    engine::Camera* camera = nullptr;
    storyworld::BaseCameraController* controller = nullptr;
    storyworld::VirtualWorld* vw = nullptr;
    std::vector<home::PolygonClickData> polygons;
};

void BM_SwitcherFixedStep(benchmark::State& state) {
    Shell shell;
    for (auto _ : state) {
        shell.vw->FixedStep();
        benchmark::DoNotOptimize(shell.vw->GetCurrentWorldId());
    }
}
BENCHMARK(BM_SwitcherFixedStep);

// The last of the polygons holding the point (0 for none).
int32_t LastPolygonHolding(const std::vector<home::PolygonClickData>& polygons, Vector2 point) {
    int32_t last = 0;
    for (size_t i = 0; i < polygons.size(); ++i)
        if (home::PolygonCollisionToolkit::Point_In_Polygon_2D(point, {0, 0}, polygons[i].minXValue.x, false, polygons[i]))
            last = static_cast<int32_t>(i);
    return last;
}

void BM_BarePolygonLoop(benchmark::State& state) {
    Shell shell;
    Vector2 point{10, 5};
    for (auto _ : state) benchmark::DoNotOptimize(LastPolygonHolding(shell.polygons, point));
}
BENCHMARK(BM_BarePolygonLoop);

// The step's own floor: the same five load polygons and then the HUD polygon
// of the world the point is in, the sixth test every step makes.
void BM_BarePolygonLoopWithHud(benchmark::State& state) {
    Shell shell;
    std::vector<home::PolygonClickData> hud;
    for (const auto& c : shell.vw->_worldConfigs) hud.push_back({c.uiVectors, {home::PolygonCollisionToolkit::GetMinX(c.uiVectors), 0}});
    Vector2 point{10, 5};
    for (auto _ : state) {
        const int32_t last = LastPolygonHolding(shell.polygons, point);
        const auto& h = hud[static_cast<size_t>(last)];
        benchmark::DoNotOptimize(home::PolygonCollisionToolkit::Point_In_Polygon_2D(point, {0, 0}, h.minXValue.x, false, h));
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_BarePolygonLoopWithHud);

// 200 furniture click objects in a 20 x 10 grid of 2D boxes, a few 3D ones
// and one character, none of them ahead of the tapped box in the lists.
struct TapField {
    TapField() {
        engine::LogConsole::SetEcho(false);
        engine::FrameDriver::Reset();
        engine::LayerMask::SetLayerName(9, "ClickFurniture");
        engine::LayerMask::SetLayerName(10, "Role");
        mgr = std::make_unique<storyworld::HomeClickMgr>();
        for (int i = 0; i < 200; ++i) {
            auto* go = engine::GameObject::Create("fur");
            go->SetLayer(9);
            go->transform()->SetPosition({static_cast<float>(i % 20) * 3, static_cast<float>(i / 20) * 3, 0});
            go->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
            auto* v = go->AddComponent<storyworld::ClickFurIDValue>();
            v->FurnitureID = 10200000000000 + i * 100000LL + 100;
            if (i % 20 == 0) go->AddComponent<engine::BoxCollider>();
        }
        auto* role = engine::GameObject::Create("role");
        role->SetLayer(10);
        role->transform()->SetPosition({57, 27, 0});
        role->AddComponent<engine::BoxCollider>();
        role->AddComponent<engine::SortingGroup>();
    }
    ~TapField() {
        mgr.reset();
        engine::FrameDriver::Reset();
        engine::LayerMask::ResetNames();
    }
    std::unique_ptr<storyworld::HomeClickMgr> mgr;
    engine::Vector3 point{57, 27, 0};
    engine::Ray3 ray{{57, 27, -10}, {0, 0, 1}};
};

void BM_TapPick(benchmark::State& state) {
    TapField field;
    storyworld::ClickItem item;
    for (auto _ : state) {
        field.mgr->GetClickItem(field.point, field.ray, item);
        benchmark::DoNotOptimize(item.FurnitureID);
    }
}
BENCHMARK(BM_TapPick);

void BM_BarePhysicsPick(benchmark::State& state) {
    TapField field;
    const int fur = engine::LayerMask::GetMask({"ClickFurniture"}), role = engine::LayerMask::GetMask({"Role"});
    for (auto _ : state) {
        engine::RaycastHit hit3D, roleHit;
        engine::Collider2D* hit2D = engine::Physics2D::OverlapPoint({field.point.x, field.point.y}, fur);
        bool h3 = engine::Physics::Raycast(field.ray, hit3D, 1e30f, fur);
        bool hr = engine::Physics::Raycast(field.ray, roleHit, 1e30f, role);
        benchmark::DoNotOptimize(hit2D);
        benchmark::DoNotOptimize(h3);
        benchmark::DoNotOptimize(hr);
    }
}
BENCHMARK(BM_BarePhysicsPick);

}  // namespace

BENCHMARK_MAIN();
