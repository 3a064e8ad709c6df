// The object edit mode's frame during a drag against an idle frame of the
// same sample home (aim: within 1.3x), and the terrain overlay rebuilt for a
// 100-cell stroke, one rebuild per frame.
//
// Instructions per frame (callgrind, inside Frame only): idle 36.1k; drag
// 57.5k with the gesture log's stamp printed by snprintf, 53.7k written by
// hand (1.49x). Of the drag's extra 17.6k about 4.6k are its two log lines
// a frame (stamp, prefix, the console and its sink), 1.8k the finger
// rebuild, the rest the drag's own cell and box work.
#include <benchmark/benchmark.h>

#include "engine/frame_driver.h"
#include "engine/graphics.h"
#include "home/edit/iso_terrain_edit_handlers.h"
#include "home/edit/testing/edit_scene_fixture.h"

namespace {

// The tests' sample home, opened once for the whole run.
struct EditBenchHome final : home::edit_testing::EditSceneTest {
    void TestBody() override {}
    void Open() {
        SetUp();
        Start();
        Unlock({9, 9});
    }
    void Close() { TearDown(); }
    // Kept out of line so an instruction count can be taken per frame.
    [[gnu::noinline]] void Frame(float dt = kDt) {
        engine::FrameDriver::SetTouches(touches.Frame(dt));
        engine::FrameDriver::RunFrame(dt);
        Tasks();
        // A frame's draws end with the frame, as the host's do, and the
        // captured log lines go as a console's would: neither grows the run.
        engine::Graphics::ClearRecords();
        log_.Clear();
    }
};

EditBenchHome* g_editBenchHome = nullptr;

EditBenchHome& Home() {
    if (g_editBenchHome == nullptr) {
        g_editBenchHome = new EditBenchHome();
        g_editBenchHome->Open();
    }
    return *g_editBenchHome;
}

void BM_IdleFrame(benchmark::State& state) {
    EditBenchHome& h = Home();
    for (auto _ : state) h.Frame();
}
BENCHMARK(BM_IdleFrame);

void BM_DragFrame(benchmark::State& state) {
    EditBenchHome& h = Home();
    h.SelectHouseA();
    const engine::Vector2 a = h.ScreenOf(h.CellCentre({3, 2})), b = h.ScreenOf(h.CellCentre({10, 9}));
    h.touches.Down(0, a);
    h.Frame();
    h.touches.MoveTo(0, {a.x + 40, a.y});
    h.Frame();
    bool there = false;
    for (auto _ : state) {
        h.touches.MoveTo(0, there ? a : b);
        there = !there;
        h.Frame();
    }
    state.counters["dragging"] = h.edit->Dragging() ? 1 : 0;
    h.touches.Up(0);
    h.Frame();
    h.edit->CancelSelectedObjects();
}
BENCHMARK(BM_DragFrame);

void BM_OverlayStroke100(benchmark::State& state) {
    EditBenchHome& h = Home();
    home::ObjectUnpackData d;
    d.typeId = 2;
    d.objectTypeId = 1000;
    d.objectAssetId = 7;
    const uint64_t snow = home::Utility::PackObjectId(d);
    for (auto _ : state) {
        h.edit->TerrainEdit().BeginEdit(snow);
        auto* scope = h.edit->TerrainEdit().ScopeHandler();
        for (int i = 0; i < 100; ++i) {
            scope->ProcessEdit({8 + i % 8, 8 + i / 8 % 8});
            scope->Update();
        }
        h.edit->TerrainEdit().EndEdit(false);
    }
}
BENCHMARK(BM_OverlayStroke100);

}  // namespace

// The home is closed before the process ends: its scene and services go
// while the registry and engine they stand on are still there.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_editBenchHome != nullptr) {
        g_editBenchHome->Close();
        delete g_editBenchHome;
        g_editBenchHome = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
