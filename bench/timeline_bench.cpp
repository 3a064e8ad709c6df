// One frame of a 40-track, 400-clip cut-scene against a plain loop over the
// same clip intervals, a held cut-scene's frame against a bare flag test, and
// a frame of a cut-scene with 20 running build transitions against the same
// transitions started directly through the animation module.
// The allocs counter reports heap allocations per frame (expected 0).

// The counting operator new of allocation_count.h hands out malloc's memory, which the
// library's operator delete frees; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/allocation_count.h"
#include "content/bundles/asset_bundle_utility.h"
#include "content/requests/asset_request_pack.h"
#include "runtime/core/singleton.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/package_writer.h"
#include "engine/timeline.h"
#include "runtime/core/task.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/testing/memory_world.h"
#include "storyworld/transitions/slice_translator.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/build_clip.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_manager.h"

namespace {

// 40 tracks of 10 clips make the 400 clips; both the scene and the plain loop take their sizes
// from these two numbers.
constexpr int kTimelineBenchTracks = 40;
constexpr int kTimelineBenchClipsPerTrack = 10;
// Where the benches wrap their clock. The assets are given a fixed duration 10 longer, 110, so the
// clock turns back before a scene reaches its end; at 30 frames a second that is about every 3,000
// frames.
constexpr double kTimelineBenchLength = 100;
constexpr double kTimelineBenchFrame = 1.0 / 30;

// Does next to nothing in its frame, so the time measured is the director's own work and not that
// of the clips.
struct TimelineBenchBehaviour : engine::PlayableBehaviour {
    int frames = 0;
    void ProcessFrame(engine::Playable&, const engine::FrameData&) override { ++frames; }
};

struct TimelineBenchClip : engine::PlayableAsset {
    // Makes a new behaviour on each call, so playables made from the one shared clip asset still
    // count their frames apart.
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<TimelineBenchBehaviour>());
    }
};

// Builds the scene and appends each clip's start and end to intervals, track by track, so the
// plain loop tests exactly the times the director plays.
std::shared_ptr<engine::TimelineAsset> TimelineBenchScene(std::vector<std::pair<double, double>>& intervals) {
    auto tl = std::make_shared<engine::TimelineAsset>();
    tl->fixedDuration = kTimelineBenchLength + 10;
    auto clip = std::make_shared<TimelineBenchClip>();
    for (int t = 0; t < kTimelineBenchTracks; ++t) {
        auto track = std::make_shared<engine::TrackAsset>();
        for (int c = 0; c < kTimelineBenchClipsPerTrack; ++c) {
            // Clips of a track start 10 apart and last 6, leaving a gap of 4; each track starts
            // 0.2 after the one before. Track 39's last clip starts at 90 + 7.8 = 97.8 and ends at
            // 103.8. The stagger spreads the starts and ends over many frames instead of having
            // all 40 tracks change in the same one.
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
    // Read after Play, so what building and starting the scene allocates stays out of the
    // per-frame figure.
    const size_t before = BenchAllocations();
    for (auto _ : state) {
        // Tested before the step, so a frame may pass 100 slightly and the next one starts again
        // from 0. The plain loop wraps its clock in the same way.
        if (director->time > kTimelineBenchLength) director->time = 0;
        director->Evaluate(kTimelineBenchFrame);
    }
    // kAvgIterations divides the difference by the number of iterations, giving allocations per
    // frame. It is taken before the object is destroyed, which keeps the teardown out of the
    // count.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchAllocations() - before),
                                                  benchmark::Counter::kAvgIterations);
    engine::Object::DestroyImmediate(go);
}
BENCHMARK(BM_CutsceneFrame);

// The floor for the scene's frame: all 400 intervals are tested each time, with no graph, no
// behaviours and no virtual calls.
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
            // Half-open interval: the first clip, 0 to 6, counts at time 0 and no longer at 6.
            const bool inside = time >= intervals[i].first && time < intervals[i].second;
            if (inside) ++frames[i];
            active[i] = inside;
        }
        // Together with the clobber below, this makes the compiler treat the counts as read after
        // each frame, so it can't drop or merge the increments across iterations.
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutsceneFramePlainLoop);

void BM_HeldCutsceneFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    std::vector<std::pair<double, double>> intervals;
    auto tl = TimelineBenchScene(intervals);
    // A player local to this bench, not the shared one from Get, so it is set up and torn down by
    // hand with Init, Stop and OnDestroy.
    story::TimelineManager player;
    player.Init();
    player.Play(tl, nullptr, nullptr);
    // Called with an argument this sets the state rather than asking for it. It comes after Play,
    // so the scene is loaded and started but held while the loop steps it.
    player.IsPlaying(false);
    const size_t before = BenchAllocations();
    for (auto _ : state) player.Step(kTimelineBenchFrame);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchAllocations() - before),
                                                  benchmark::Counter::kAvgIterations);
    player.Stop();
    player.OnDestroy();
}
BENCHMARK(BM_HeldCutsceneFrame);

void BM_HeldCutsceneBareFlag(benchmark::State& state) {
    // Volatile forces a real read of the flag in each iteration; a plain constant false would let
    // the compiler remove the test being measured.
    volatile bool playing = false;
    int frames = 0;
    for (auto _ : state) {
        if (playing) ++frames;
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_HeldCutsceneBareFlag);

}  // namespace


namespace {

constexpr int kTimelineBenchBuilds = 20;
constexpr const char* kTimelineBenchAnim = "Assets/Bench/Build.txt";

// A transition that never finishes, so every group stays running.
class TimelineBenchTransition : public engine::Component, public storyworld::IPlayableRenderAttachment {
public:
    void Play(storyworld::ActionType) override {}
    void Play() override {}
    bool PlayComplete() const override { return false; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override { engine::Object::Destroy(gameObject()); }
    float GetDuration() const override { return 100; }
};

// A story world of one area whose sections are made at once.
class TimelineBenchWorld final : public story::IAnimationWorld {
public:
    TimelineBenchWorld() { data.AddArea(1, kTimelineBenchBuilds + 1, {1, 2, 3}); }
    // The translator is disposed while the section objects still exist, since its running groups
    // work on the transitions they carry. An object already asked to go, as DestroySelf does, is
    // left to the engine instead of being destroyed a second time.
    ~TimelineBenchWorld() override {
        translator.Dispose();
        for (auto* go : made)
            if (!go->destroyRequested()) engine::Object::DestroyImmediate(go);
    }
    storyworld::IFurnitureWorld* SceneData() override { return &data; }
    storyworld::Attachment* GetFssAttachment(int32_t, int32_t) override { return nullptr; }
    storyworld::Attachment* GetFssAttachmentById(int64_t) override { return nullptr; }
    storyworld::SliceTranslator* Translator() override { return &translator; }
    // This and the section queries below answer yes at once, so no section data has to be loaded
    // before a build can start.
    bool HasSections() override { return true; }
    bool GetAndLoadSectionInfo(const std::string&) override { return true; }
    void AddTempSectionInfo(const std::string&) override {}
    bool HasSectionInfoData(const std::string&) override { return true; }
    // Ignores the asset getter and makes a bare object named after the key, carrying the endless
    // transition. The pointer is kept in made so that the destructor can remove it.
    engine::GameObject* InstantiateSectionPrefab(const std::string& key, storyworld::sections::ISectionAssetGetter*) override {
        auto* go = engine::GameObject::Create(key);
        go->AddComponent<TimelineBenchTransition>();
        made.push_back(go);
        return go;
    }
    storyworld::UnsafeNewCoverManager* Covers() override { return nullptr; }
    storyworld::OldFurnitureData* OldFurniture() override { return nullptr; }
    storyworld::ThreeInOneData* ThreeInOne() override { return nullptr; }
    bool IsBranchRoom() override { return false; }

    // Declared before the translator, so it is destroyed after it.
    storyworld::testing::MemoryWorld data{1, 2};
    storyworld::SliceTranslator translator{kTimelineBenchBuilds};
    std::vector<engine::GameObject*> made;
};

// A package holding the build animation, opened under a scratch data root.
struct TimelineBenchPackage {
    TimelineBenchPackage() {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        // Both build benches use this same path one after the other, each clearing it first and
        // removing it at the end.
        root = std::filesystem::temp_directory_path() / ("tessily_timeline_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // The root is set and the paths reset before any path is asked for below, so the package
        // files land in the scratch folder.
        engine::Application::SetDataRoot(root.string());
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
        std::filesystem::create_directories(engine::Application::streamingAssetsPath());
        engine::testing::PackageWriter package;
        package.AddBundle("bench", {{kTimelineBenchAnim, "build"}});
        package.Write((root / "packaged").string());
        std::filesystem::create_directories(AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
        ok = engine::AssetPackage::Initialize((root / "packaged").string(), AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath());
        // Makes this thread the one that posted continuations come back to; the benches run them
        // with RunPosted while they wait for a load.
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    }
    ~TimelineBenchPackage() {
        engine::AssetPackage::Shutdown();
        // With an error code remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    bool ok = false;
};

std::shared_ptr<engine::TimelineAsset> TimelineBenchBuilds(const storyworld::testing::MemoryWorld& data) {
    auto track = std::make_shared<story::BuildTrack>();
    for (int i = 0; i < kTimelineBenchBuilds; ++i) {
        auto clip = std::make_shared<story::BuildClip>();
        clip->template_.AnimationName = kTimelineBenchAnim;
        // Each clip gets its own target, with i + 1 running from 1 to 20, so there are 20 separate
        // builds to run.
        clip->template_.TargetId = data.Fid(1, i + 1, 2);
        clip->template_.IsCut = false;  // plays at once, no waiting for the node
        // All 20 clips lie on one track and span 0 to 105. They start together, and the wrap at
        // 100 comes before their end, so no clip is left during the measurement.
        track->clips.push_back({0, kTimelineBenchLength + 5, "build", clip});
    }
    auto tl = std::make_shared<engine::TimelineAsset>();
    tl->fixedDuration = kTimelineBenchLength + 10;
    tl->rootTracks.push_back(track);
    return tl;
}

void BM_BuildCutsceneFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    // Declared before the world, so it is destroyed after it and the package stays open while the
    // world's objects go.
    TimelineBenchPackage package;
    TimelineBenchWorld world;
    story::AnimationWorld::Set(&world);
    engine::Application::SetIsPlaying(true);
    auto tl = TimelineBenchBuilds(world.data);
    story::TimelineManager& player = story::TimelineManager::Get();
    auto prepared = player.PrepareAssetsAsync(tl);
    // Each turn runs an engine frame, then the continuations posted to this thread. The wait gives
    // up after 100 turns, and the check on the running count below then catches a load that did
    // not finish.
    for (int i = 0; i < 100 && !prepared.IsCompleted(); ++i) {
        engine::FrameDriver::RunFrame(0.016f);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    }
    player.Play(tl, nullptr, nullptr);
    // The first step enters the clips and starts the builds, so their start-up cost falls outside
    // the timed loop.
    player.Step(kTimelineBenchFrame);
    if (!package.ok || world.translator.ActiveCount() != static_cast<size_t>(kTimelineBenchBuilds))
        state.SkipWithError("the build transitions did not start");
    for (auto _ : state) {
        // Goes back to 1, not 0, which is well inside every clip's span, so the wrap itself
        // neither leaves nor enters a clip.
        if (player.Director()->time > kTimelineBenchLength) player.Director()->time = 1;
        player.Step(kTimelineBenchFrame);
        // The direct bench times this same call alone, so the difference between the two is the
        // cost of the player's step.
        world.translator.UpdateTransitionGroups();
    }
    state.counters["running"] = static_cast<double>(world.translator.ActiveCount());
    // Stopped while the world is still set and alive. The world pointer is then cleared because it
    // refers to a local, and the shared player and the analyzer's entries are dropped so the next
    // bench starts without them.
    player.Stop();
    story::AnimationWorld::Set(nullptr);
    Global::Singleton::RemoveInstance<story::TimelineManager>();
    story::TimelineAnalyzer::Clear();
}
BENCHMARK(BM_BuildCutsceneFrame);

void BM_BuildTransitionsFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    TimelineBenchPackage package;
    TimelineBenchWorld world;
    story::AnimationWorld::Set(&world);
    engine::Application::SetIsPlaying(true);
    // Links the behaviours to their loaded assets: the request pack is registered under this id
    // and each behaviour is given the same one.
    constexpr int32_t id = 7;
    auto* pack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync({kTimelineBenchAnim});
    for (int i = 0; i < 100 && !pack->IsDone(); ++i) {
        engine::FrameDriver::RunFrame(0.016f);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    }
    story::TimelineAnalyzer::AddRequestPack(id, pack);
    story::AnimationModule module;
    // Holds the behaviours until the function ends, because the module is handed only a raw
    // pointer to each.
    std::vector<std::shared_ptr<story::BuildBehaviour>> behaviours;
    for (int i = 0; i < kTimelineBenchBuilds; ++i) {
        auto b = std::make_shared<story::BuildBehaviour>();
        b->AnimationName = kTimelineBenchAnim;
        b->TargetId = world.data.Fid(1, i + 1, 2);
        b->IsCut = false;
        b->SetTimelineInstanceId(id);
        // Enters the clip by hand with no director or asset involved, after the id, name and
        // target are set. The pack has been waited for above, so the build can start at once.
        module.OnEnterClip(b.get(), storyworld::FnPropertyType::Style, nullptr, false,
                           storyworld::FurnitureDestroyOpp::StartTransition);
        behaviours.push_back(b);
    }
    if (!package.ok || world.translator.ActiveCount() != static_cast<size_t>(kTimelineBenchBuilds))
        state.SkipWithError("the build transitions did not start");
    for (auto _ : state) world.translator.UpdateTransitionGroups();
    // Read after the loop, so it shows whether all 20 builds were still running at the last timed
    // frame.
    state.counters["running"] = static_cast<double>(world.translator.ActiveCount());
    story::AnimationWorld::Set(nullptr);
    story::TimelineAnalyzer::Clear();
}
BENCHMARK(BM_BuildTransitionsFrame);

}  // namespace

BENCHMARK_MAIN();
