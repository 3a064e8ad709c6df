// One frame of a 40-track, 400-clip cut-scene against a plain loop over the
// same clip intervals, and a held cut-scene's frame against a bare flag test.
// The allocs counter reports heap allocations per frame (expected 0).

// The counting operator new below hands out malloc's memory, which the
// library's operator delete frees; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/timeline.h"
#include "story/timeline/timeline_manager.h"

namespace {

std::atomic<size_t> g_timelineBenchAllocs{0};

}  // namespace

void* operator new(size_t n) {
    g_timelineBenchAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

namespace {

constexpr int kTimelineBenchTracks = 40;
constexpr int kTimelineBenchClipsPerTrack = 10;
constexpr double kTimelineBenchLength = 100;
constexpr double kTimelineBenchFrame = 1.0 / 30;

struct TimelineBenchBehaviour : engine::PlayableBehaviour {
    int frames = 0;
    void ProcessFrame(engine::Playable&, const engine::FrameData&) override { ++frames; }
};

struct TimelineBenchClip : engine::PlayableAsset {
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<TimelineBenchBehaviour>());
    }
};

std::shared_ptr<engine::TimelineAsset> TimelineBenchScene(std::vector<std::pair<double, double>>& intervals) {
    auto tl = std::make_shared<engine::TimelineAsset>();
    tl->fixedDuration = kTimelineBenchLength + 10;
    auto clip = std::make_shared<TimelineBenchClip>();
    for (int t = 0; t < kTimelineBenchTracks; ++t) {
        auto track = std::make_shared<engine::TrackAsset>();
        for (int c = 0; c < kTimelineBenchClipsPerTrack; ++c) {
            const double start = c * 10.0 + t * 0.2;
            track->clips.push_back({start, start + 6.0, "c", clip});
            intervals.emplace_back(start, start + 6.0);
        }
        tl->rootTracks.push_back(track);
    }
    return tl;
}

void BM_CutsceneFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    std::vector<std::pair<double, double>> intervals;
    auto tl = TimelineBenchScene(intervals);
    auto* go = engine::GameObject::Create("bench");
    auto* director = go->AddComponent<engine::PlayableDirector>();
    director->playableAsset = tl;
    director->Play();
    const size_t before = g_timelineBenchAllocs.load();
    for (auto _ : state) {
        if (director->time > kTimelineBenchLength) director->time = 0;
        director->Evaluate(kTimelineBenchFrame);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_timelineBenchAllocs.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_CutsceneFrame);

void BM_CutsceneFramePlainLoop(benchmark::State& state) {
    std::vector<std::pair<double, double>> intervals;
    auto tl = TimelineBenchScene(intervals);
    std::vector<char> active(intervals.size(), 0);
    std::vector<int> frames(intervals.size(), 0);
    double time = 0;
    for (auto _ : state) {
        if (time > kTimelineBenchLength) time = 0;
        time += kTimelineBenchFrame;
        for (size_t i = 0; i < intervals.size(); ++i) {
            const bool inside = time >= intervals[i].first && time < intervals[i].second;
            if (inside) ++frames[i];
            active[i] = inside;
        }
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutsceneFramePlainLoop);

void BM_HeldCutsceneFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    std::vector<std::pair<double, double>> intervals;
    auto tl = TimelineBenchScene(intervals);
    story::TimelineManager player;
    player.Init();
    player.Play(tl, nullptr, nullptr);
    player.IsPlaying(false);
    const size_t before = g_timelineBenchAllocs.load();
    for (auto _ : state) player.Step(kTimelineBenchFrame);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_timelineBenchAllocs.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    player.Stop();
    player.OnDestroy();
}
BENCHMARK(BM_HeldCutsceneFrame);

void BM_HeldCutsceneBareFlag(benchmark::State& state) {
    volatile bool playing = false;
    int frames = 0;
    for (auto _ : state) {
        if (playing) ++frames;
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_HeldCutsceneBareFlag);

}  // namespace

BENCHMARK_MAIN();
