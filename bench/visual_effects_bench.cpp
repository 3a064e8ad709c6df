// Visual effects: drawing the foundation plates and icons of 2,000 buildings
// against recording 4,000 plain mesh draws in the same run (the goal: within
// 1.5 times); the twinkle control's frame with a group of 200 blinking
// objects and a single highlight against its frame with nothing to do.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/graphics.h"
#include "engine/log_console.h"
#include "ui/effects/foundation_renderer.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/effects/testing/home_world_fixture.h"
#include "ui/effects/testing/twinkle_world.h"

namespace {

// The plain version draws twice this many meshes, a plate and an icon for each building.
constexpr int kBuildings = 2000;

// The renderer is given the addresses of tables and modifier, so it is declared after them and
// destroyed first.
struct Foundations {
    effects_testing::FoundationTables tables;
    effects_testing::Group group;
    MeshModifier modifier;
    FoundationRenderer renderer;
    Foundations() {
        // Keys 0 to 39 get icon values 0 to 4, eight keys each. Only 1, 2 and 3 have a path entry,
        // so the 16 keys with value 0 or 4 have none.
        for (int i = 0; i < 40; ++i) tables.icons[static_cast<uint32_t>(i)] = i % 5;
        tables.paths = {{1, "Icons/a"}, {2, "Icons/b"}, {3, ""}};
        renderer.InitMesh(std::make_shared<engine::Material>("plate"), std::make_shared<engine::Material>("icon"),
                          FoundationRenderer::CreateRectMesh());
        renderer.Init(nullptr, &tables);
        renderer.SetMeshModifier(&modifier);
        // The id carries an icon key in its upper digits: i = 41 gives 100000041, key 1. Since i
        // stays below 2,000 it cannot spill into the key. Positions form a grid 50 wide, so i =
        // 123 lies at (23, 2).
        for (int i = 0; i < kBuildings; ++i)
            group.Add(static_cast<uint64_t>(i % 40) * 100000000ull + static_cast<uint64_t>(i), 1 + i % 4, 1 + i % 3,
                      {static_cast<float>(i % 50), static_cast<float>(i / 50), 0});
        renderer.DrawFoundation(group.objects);  // meshes and materials cached, as after the first frame
        engine::Graphics::ClearRecords();
    }
};

void BM_DrawFoundation2000(benchmark::State& state) {
    // Keeps console output out of the timing. The setting is not restored, so it also holds for
    // benchmarks that run later in the process.
    engine::LogConsole::SetEcho(false);
    Foundations f;
    for (auto _ : state) {
        f.renderer.DrawFoundation(f.group.objects);
        benchmark::DoNotOptimize(engine::Graphics::meshDraws().data());
        // Without this the records would grow with each round. The clearing is timed, but the
        // plain version does the same, so the ratio stays fair.
        engine::Graphics::ClearRecords();
    }
}
BENCHMARK(BM_DrawFoundation2000);

void BM_PlainMeshDraws4000(benchmark::State& state) {
    auto mesh = FoundationRenderer::CreateRectMesh();
    engine::Material m("plate");
    for (auto _ : state) {
        for (int i = 0; i < 2 * kBuildings; ++i)
            engine::Graphics::DrawMesh(mesh.get(), {static_cast<float>(i), 0, 0}, engine::Quaternion::identity(), &m, 0);
        benchmark::DoNotOptimize(engine::Graphics::meshDraws().data());
        engine::Graphics::ClearRecords();
    }
}
BENCHMARK(BM_PlainMeshDraws4000);

void BM_TwinkleUpdateGroup200(benchmark::State& state) {
    effects_testing::TwinkleWorld world;
    // Set before the control is built, and cleared at the end because world is a local. The
    // control is destroyed after that, with World already null.
    FurnitureTwinkleControl::World = &world;
    FurnitureTwinkleControl control;
    std::vector<int64_t> fids;
    for (int n = 0; n < 200; ++n) {
        // Ids lie 100,000 apart: n = 7 gives 10103000700100. The 3 and the n in the sum are also
        // the key under which the id goes into styles.
        const int64_t fid = 10000000000000 + 100000000000 + 3000000000ll + static_cast<int64_t>(n) * 100000 + 100;
        world.styles[{3, n}] = fid;
        world.objects.insert(fid);
        world.tableFids.insert(fid);
        fids.push_back(fid);
    }
    control.OpenFurnitureGroupTwinkle(fids);
    // The single highlight is also a member of the group, so one object is under both effects at
    // once.
    control.OpenFurnitureTwinkle(fids[7]);
    for (auto _ : state) {
        control.Update();
        benchmark::DoNotOptimize(control._time);
    }
    world.journal.clear();
    FurnitureTwinkleControl::World = nullptr;
}
BENCHMARK(BM_TwinkleUpdateGroup200);

// The baseline: the same world and control with nothing opened, so only the idle cost of Update is
// left.
void BM_TwinkleUpdateEmpty(benchmark::State& state) {
    effects_testing::TwinkleWorld world;
    FurnitureTwinkleControl::World = &world;
    FurnitureTwinkleControl control;
    for (auto _ : state) {
        control.Update();
        benchmark::DoNotOptimize(control._time);
    }
    FurnitureTwinkleControl::World = nullptr;
}
BENCHMARK(BM_TwinkleUpdateEmpty);

}  // namespace

BENCHMARK_MAIN();
