// The object edit mode's frame during a drag against an idle frame of the
// same sample home (aim: within 1.3x), and the terrain overlay rebuilt for a
// 100-cell stroke, one rebuild per frame. Both frames run with the build's
// log switch closed (log:0, as a released game ships) and open (log:1, as
// development builds, the tools and the tests run).
//
// Instructions per frame (callgrind, inside Frame only, marginal over two
// run lengths): idle 36.1k; drag 57.5k with the gesture log's stamp printed
// by snprintf, 53.7k written by hand (1.49x). Of that drag's extra 17.6k
// about 4.6k were its two log lines a frame, 1.8k the finger rebuild, the
// rest the drag's own cell and box work, above all the preview's placement
// check (8.5k a move: three scene queries each allocating and finding the
// box's blocks through a set, and one road lookup a cell).
//
// Now: idle 35.7k to 36.1k (it moves a little with the camera the drag
// scrolls); drag 45.8k with the log closed (1.27x: the lines are not put
// together at all) and 48.8k open (1.37x). The placement check is 4.7k a
// move: the queries fill kept vectors, share one block lookup per box, and
// the roads of a box are read per block. Timed medians (3 repetitions, on
// the loaded machine): idle 4.9 us, drag 5.2 us closed and 5.6 us open.
//
// What is left of the drag's extra 10k (closed): the placement check 4.7k,
// the cell under the finger 0.5k, the touch system's two gestures and their
// delivery 1.3k, the preview's three draws 0.5k, and the edge scroll with
// its second follow of the finger 1.9k, which every frame here takes because
// the bench's finger stands past the screen's edge zone. With
// the log open its two lines cost another 3.0k (stamp, prefix, console and
// the test capture); they are the touch system's own lines, kept as they are.
#include <benchmark/benchmark.h>

#include "engine/frame_driver.h"
#include "engine/graphics.h"
#include "home/edit/iso_terrain_edit_handlers.h"
#include "home/edit/testing/edit_scene_fixture.h"
#include "runtime/core/config.h"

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

// The argument is the build's log switch: closed as a released game ships,
// open as the development builds, the tools and the tests run.
void BM_IdleFrame(benchmark::State& state) {
    EditBenchHome& h = Home();
    Config::IsLogOpen(state.range(0) != 0);
    for (auto _ : state) h.Frame();
}
BENCHMARK(BM_IdleFrame)->ArgName("log")->Arg(0)->Arg(1);

void BM_DragFrame(benchmark::State& state) {
    EditBenchHome& h = Home();
    Config::IsLogOpen(state.range(0) != 0);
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
BENCHMARK(BM_DragFrame)->ArgName("log")->Arg(0)->Arg(1);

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
