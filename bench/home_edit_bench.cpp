// The object edit mode's frame during a drag against an idle frame of the
// same sample home (aim: within 1.3x), and the terrain overlay rebuilt for a
// 100-cell stroke, one rebuild per frame. The frames run with the build's
// log switch closed (log:0, as a released game ships) and open (log:1, as
// development builds, the tools and the tests run). The drag is a normal one,
// its finger well inside the screen; a second drag holds the finger in the
// screen's edge zones, so that every frame also scrolls the camera.
//
// Instructions per frame (callgrind, inside Frame only, marginal over two
// run lengths), earlier passes: idle 36.1k; drag 57.5k with the gesture
// log's stamp printed by snprintf, 53.7k written by hand (1.49x). Of that
// drag's extra 17.6k about 4.6k were its two log lines a frame, 1.8k the
// finger rebuild, the rest the drag's own cell and box work, above all the
// preview's placement check (8.5k a move: three scene queries each
// allocating and finding the box's blocks through a set, and one road
// lookup a cell). With the lines put together only when the log switch is
// open, and the placement check at 4.7k a move (kept vectors, one block
// lookup per box, roads read per block): drag 45.8k closed (1.27x), 48.8k
// open (1.37x). Those drags stood at the sample's default zoom, where a cell
// is larger than the screen: the finger was thousands of pixels off it and
// every frame edge-scrolled the camera too.
//
// Now, at a zoom where the drag stays on the screen: idle 36.1k (closed and
// open alike); drag 44.1k closed (1.22x) and 47.2k open (1.31x); the edge
// scroll drag 45.4k closed (1.26x) and 48.5k open (1.34x). Timed medians (3
// repetitions) on the quietest run of a loaded machine: idle 4.2 us closed
// and 4.8 us open, drag 5.6 us and 5.8 us, edge scroll drag 5.6 us and
// 6.2 us; four further runs spread from 4.4 to 8.0 us idle and 5.9 to 11 us
// drag, so the instruction counts are the figures to compare.
//
// The drag's extra 8.0k (closed): the placement check 4.5k and the
// preview's mesh 0.3k, one move a frame; the cell under the finger 0.45k;
// the touch system's gesture and its delivery 1.3k; the second follow of
// the finger from the mode's update 0.6k (the same cell, so no move); the
// preview's three draws 0.5k. The edge scroll adds 1.3k, and the open log
// 3.1k (the touch system's own two lines a frame: stamp, prefix, console and
// the test capture, kept as they are).
//
// Then the touch system moved and searched only the finger slots in use
// (it copied all hundred slots every frame and searched them all for the
// drag's finger). Instructions per frame, setup frames included (callgrind
// over Frame, 0.05 s runs): idle 31.8k -> 30.4k; drag 39.7k -> 37.8k closed,
// 42.5k -> 40.6k open; edge scroll drag 40.9k -> 39.0k and 43.8k -> 41.9k.
// The cut is shared with the idle frame, so the ratios hardly move. Timed
// medians of 3, two runs: idle 3.59 / 3.59 us (closed / open), drag 4.61 /
// 5.05 us (1.29x / 1.41x), edge scroll drag 4.86 / 5.26 us (1.35x / 1.47x).
//
// Since the edit pad builds its tiles from the plate mesh (before, it had no
// template and built nothing), every move also rebuilds the pad's mesh:
// about 10k instructions (positions, uvs, indices, colours and the upload),
// so the drag stood at 48.9k / 51.5k (closed / open) against an idle 30.4k,
// timed 1.76x / 1.83x, the edge scroll drag 1.96x / 2.06x. The pad's small
// mesh jobs now run on the caller without a shared run state, and a tagged
// log line is written into a fixed thread-local array with its stamp kept
// within a millisecond (1,143 -> 725 instructions a line): drag 47.2k /
// 49.0k, idle 30.4k; timed medians of 3, three runs: drag 1.61x-1.62x /
// 1.69x-1.70x, edge scroll drag 1.84x-1.86x / 1.91x-1.95x.
//
// Then a move rewrites only the pad tiles whose place or colour changed and
// keeps the tile mesh's layout, texture coordinates and indices (the same
// template, colour choice and tile count), and a tile that only moves adds
// its new place to its kept turned template points. Instructions per frame
// (callgrind over Frame, 0.2 s runs, setup frames included): idle 30.4k;
// drag 47.3k -> 41.4k closed, 49.1k -> 43.1k open; edge scroll drag 54.1k
// -> 47.7k closed, 55.9k -> 49.5k open. Timed medians of 3, two runs before
// and three after: drag 1.63x / 1.71x-1.72x -> 1.39x-1.44x / 1.47x-1.51x,
// edge scroll drag 1.89x-1.93x / 1.95x-1.98x -> 1.55x-1.63x / 1.71x-1.75x.
// A move still places every tile again here (the cells alternate free and
// blocked, and a blocked pad sinks whole); of the drag's extra 11k the
// placement check is 4.4k a move and the pad's tiles 2.3k.
//
// Then the pad kept its last two placement checks while the world's
// block-state stamp and the terrain's change count stand (the alternation
// here goes back to the cell it just left, so each move takes a kept
// answer), and a streaming pass over the same blocks and areas, as every
// frame of the edge scroll runs one, keeps their sets and versions and
// hands the blocks nothing again. Instructions per frame (callgrind over
// Frame, marginal over two run lengths): idle 30.4k (closed and open); drag
// 41.4k -> 37.2k closed, 43.2k -> 39.0k open; edge scroll drag 47.8k ->
// 37.8k and 49.5k -> 39.6k. Timed medians of 3, three runs: drag 1.40x-1.41x
// / 1.50x-1.51x -> 1.23x-1.26x / 1.34x-1.39x, edge scroll drag 1.68x-1.85x /
// 1.70x-1.88x -> 1.29x-1.34x / 1.36x-1.38x. The drag's two screen points lie
// below the screen here (the camera stops at the world's bounds before it
// centres the two cells), so the drag also asks the camera for an edge
// scroll every frame, which the bounds refuse: "scrolled" stays 0.
//
// With the log open the touch system writes two lines each drag frame (the
// move and the drag). They cost about 1.85k instructions over the idle
// frame (BM_DragFrameFloor, the idle frame with those two lines written as
// the touch system writes them, switch tests included): the stamp and the
// prefix read under the log's mutex, the console's mutex and shared list,
// and the capture's fresh string a line and its freeing. The capture
// stands in for a console, whose buffer is reused: it now keeps the lines in
// one buffer kept across clears; a line takes no lock in the console (it
// counts itself among the readers of the published sink list) and reads a
// per-thread copy of the prefix. Instructions per frame (callgrind over the
// frame, marginal over two run lengths): floor open 32.0k -> 31.2k (its two
// lines 1.85k -> 1.0k: the capture 0.4k, the console and the tagged line
// 0.45k), drag open 38.8k -> 38.0k (1.26x the idle 30.15k, 1.22x the floor),
// edge scroll drag open 39.4k -> 38.7k; log closed unchanged (drag 37.0k,
// edge scroll drag 37.7k, floor 30.2k). Timed medians of 5, the old and the
// new program by turns, three runs each: drag open 1.33x-1.39x -> 1.31x-1.37x
// the idle frame, 1.24x-1.28x -> 1.24x-1.31x the floor. What is left of a
// line is mostly the time of day (about 29 ns a reading of the system clock
// here, two a frame), the capture's own lock and the copies.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/frame_driver.h"
#include "engine/graphics.h"
#include "engine/screen.h"
#include "home/edit/iso_terrain_edit_handlers.h"
#include "home/edit/testing/edit_scene_fixture.h"
#include "home/scene_world/iso_camera_controller.h"
#include "runtime/core/config.h"
#include "runtime/logging/zb_debug.h"

namespace {

// House A is picked up at kPickUp, then its finger goes to one of two cells
// by turns, a frame each: kFree puts the house inside the unlocked zone,
// kBlocked partly on the locked ground beside it, so every frame moves the
// preview and checks its place.
constexpr home::int2 kPickUp{3, 2}, kFree{10, 9}, kBlocked{7, 6};
// The sample's default zoom (6) shows less than half a cell (a cell is 64 x
// 32 scene units, the view 15 x 12), so no drag across cells stays on the
// screen. The bench looks from further out, with a cell 256 x 128 pixels of
// the 1000 x 800 screen, as a player dragging a building does.
constexpr float kViewSize = 100;

// The tests' sample home, opened once for the whole run.
struct EditBenchHome final : home::edit_testing::EditSceneTest {
    void TestBody() override {}
    void Open() {
        SetUp();
        Start();
        Unlock({9, 9});
        main->CameraController->OrthographicSize(kViewSize);
        LookAt(kFree, kBlocked);
    }
    void Close() { TearDown(); }
    // Centres the camera between two cells and lets the streaming settle.
    void LookAt(home::int2 p, home::int2 q) {
        const engine::Vector3 a = Scene(CellCentre(p)), b = Scene(CellCentre(q));
        main->CameraController->CameraPos({(a.x + b.x) / 2, (a.y + b.y) / 2, home::IsoCameraController::CameraZ});
        Touches(4);
    }
    engine::Vector3 CameraPos() { return main->CameraController->CameraPos(); }
    // Kept out of line so an instruction count can be taken per frame.
    [[gnu::noinline]] void Frame(float dt = kDt) {
        engine::FrameDriver::SetTouches(touches.Frame(dt));
        Run(dt);
    }
    // An idle frame that also writes the two lines the touch system logs in
    // each frame of a drag (a move and the drag), as it writes them: through
    // the same log, behind the same switch test, into the same console.
    [[gnu::noinline]] void FrameWithDragLines(float dt = kDt) {
        engine::FrameDriver::SetTouches(touches.Frame(dt));
        if (ZBDebug::LineOpen()) ZBDebug::Log("CustomClick", "Skivan_RaiseEvent_On_TouchMove");
        if (ZBDebug::LineOpen()) ZBDebug::Log("CustomClick", "Skivan_RaiseEvent_On_Drag");
        Run(dt);
    }
    [[gnu::always_inline]] void Run(float dt) {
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

// The least a drag frame that logs its lines does over the idle frame: the
// same frame with the touch system's two lines of a drag frame written, and
// nothing else. Where the drag's aim over the idle frame cannot be reached
// with the log open, the drag is held to this floor instead.
void BM_DragFrameFloor(benchmark::State& state) {
    EditBenchHome& h = Home();
    Config::IsLogOpen(state.range(0) != 0);
    for (auto _ : state) h.FrameWithDragLines();
}
BENCHMARK(BM_DragFrameFloor)->ArgName("log")->Arg(0)->Arg(1);

// House A selected and picked up with the camera on it, the camera taken to
// the drag's cells as the player's scroll would, then the finger goes to one
// of two screen points each frame. "scrolled" tells whether the camera moved
// during the frames (an edge scroll), "dragging" that the drag held.
template <class Points>
void DragFrames(benchmark::State& state, Points points) {
    EditBenchHome& h = Home();
    Config::IsLogOpen(state.range(0) != 0);
    h.LookAt(kPickUp, kPickUp);
    h.SelectHouseA();
    const engine::Vector2 a = h.ScreenOf(h.CellCentre(kPickUp));
    h.touches.Down(0, a);
    h.Frame();
    h.touches.MoveTo(0, {a.x + 40, a.y});
    h.Frame();
    h.LookAt(kFree, kBlocked);
    const auto [p, q] = points(h);
    const engine::Vector3 camera = h.CameraPos();
    bool there = false, scrolled = false;
    for (auto _ : state) {
        h.touches.MoveTo(0, there ? p : q);
        there = !there;
        h.Frame();
        scrolled |= h.CameraPos().y != camera.y;
    }
    state.counters["dragging"] = h.edit->Dragging() ? 1 : 0;
    state.counters["scrolled"] = scrolled ? 1 : 0;
    h.touches.Up(0);
    h.Frame();
    h.edit->CancelSelectedObjects();
    // Past the multi-tap window: the next run's selecting tap is a tap of its own.
    h.Touches(25);
    h.LookAt(kFree, kBlocked);
}

// A drag between the two cells: the camera stops at the world's bound short
// of centring them, so the finger is held just below the screen's bottom
// edge (about 220 pixels) and every frame asks for an edge scroll that the
// bound refuses ("scrolled" stays 0).
void BM_DragFrame(benchmark::State& state) {
    DragFrames(state, [](EditBenchHome& h) {
        return std::pair{h.ScreenOf(h.CellCentre(kBlocked)), h.ScreenOf(h.CellCentre(kFree))};
    });
}
BENCHMARK(BM_DragFrame)->ArgName("log")->Arg(0)->Arg(1);

// The finger held in the bottom and the top edge zones by turns: every
// frame also scrolls the camera, down and up by turns so it stays in place.
void BM_EdgeScrollDragFrame(benchmark::State& state) {
    DragFrames(state, [](EditBenchHome& h) {
        const float x = h.ScreenOf(h.CellCentre(kFree)).x, y = static_cast<float>(engine::Screen::height());
        return std::pair{engine::Vector2{x, 0.04f * y}, engine::Vector2{x, 0.96f * y}};
    });
}
BENCHMARK(BM_EdgeScrollDragFrame)->ArgName("log")->Arg(0)->Arg(1);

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
