// The recycling scroll view crossing a list of 10,000 entries in one frame
// (a snap at once from the top to the end and back, catch-up recycling every
// cell), against moving 10,000 transforms in a plain loop in the same run.
// The goal: the scroll within 2x of the plain loop per entry.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/canvas.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "ui/framework/reuse_scroll_rect.h"

namespace {

// Sets up a canvas with a list, viewport, content and cell for the scroll view, and a flat parent
// with as many child transforms for the plain loop. Each timed round goes one way and the next
// goes back, so neither run drifts however many rounds there are. Both count 10,000 items a round,
// which makes their item rates directly comparable. FrameDriver is reset before and after each
// run, as its state is shared by the whole program.
constexpr int kEntries = 10000;

// Returns the new object so that calls can be chained, as for the content, whose RectTransform is
// fetched straight from the result.
engine::GameObject* AddUI(engine::GameObject* parent, const char* name, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::RectTransform>()->sizeDelta = size;
    return go;
}

void BM_ReuseScrollRectCrossing10000(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    engine::FrameDriver::Reset();
    engine::Screen::SetResolution(1920, 1080);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* list = AddUI(canvas, "list", {600, 1000});
    auto* scroll = list->AddComponent<ReuseScrollRect>();
    engine::GameObject* view = AddUI(list, "viewport", {0, 0});
    scroll->viewport = view->GetComponent<engine::RectTransform>();
    scroll->content = AddUI(view, "content", {0, 0})->GetComponent<engine::RectTransform>();
    scroll->horizontal = false;
    // Cell, spacing, viewport and direction are all in place before the cell count is given. A
    // cell of 180 plus 20 spacing takes 200, so three fit the list's width of 600.
    scroll->SetItem(AddUI(canvas, "cell", {180, 180}));
    scroll->m_Spacing = {20, 20};
    scroll->SetCellCount(kEntries);
    int filled = 0;
    // Added after SetCellCount, so fills made before this point are not counted. The listener
    // refers to the local filled, which must outlive every call of it.
    scroll->AddCellListener([&](ReuseScrollItem*) { ++filled; });
    bool down = true;
    for (auto _ : state) {
        // At three entries a row the 10,000 entries take 3,334 rows; counted from 0, the last is
        // 10000 / 3 = 3333, holding entry 9,999 alone.
        scroll->Snap(down ? kEntries / 3 : 0, 0, true);
        down = !down;
        benchmark::DoNotOptimize(filled);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    engine::FrameDriver::Reset();
}
BENCHMARK(BM_ReuseScrollRectCrossing10000);

void BM_PlainTransformMove10000(benchmark::State& state) {
    engine::FrameDriver::Reset();
    engine::GameObject* root = engine::GameObject::Create("root");
    std::vector<engine::Transform*> ts;
    for (int i = 0; i < kEntries; ++i) {
        engine::GameObject* go = engine::GameObject::Create("t");
        go->transform()->SetParent(root->transform(), false);
        ts.push_back(go->transform());
    }
    float d = 1;
    for (auto _ : state) {
        for (engine::Transform* t : ts) {
            engine::Vector3 p = t->localPosition();
            p.y += d;
            t->SetLocalPosition(p);
        }
        // Each y goes from 0 to 1 and back to 0, both exact in a float, so the values do not grow
        // with the round count.
        d = -d;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    engine::FrameDriver::Reset();
}
BENCHMARK(BM_PlainTransformMove10000);

}  // namespace

BENCHMARK_MAIN();
