// The new home's start-up, from SetupWorld to WorldReady, on the sample home:
//  - the whole home: the scene world controller with the main-world and room
//    scenes, their server-backed worlds (no user, so no server and no block
//    cache: every sub-block from the area files), camera facades and late
//    steps; counters: frames to WorldReady and the main thread's time per
//    frame while it streams;
//  - the same world's configured data alone (a plain world and its renderer
//    streaming from the same begin point), the same counters.
// Aim: the home's time per frame within 1.5x of the configured world's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "home/edit/iso_world.h"
#include "home/render/testing/sample_home_package.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/testing/fake_iso_camera.h"
#include "home/world_data/asset_object.h"
#include "home/world_data/world_data.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"

namespace {

// Upper bound on the steps of one Stream call, so a world that never gets ready ends the run with
// an error instead of hanging it.
constexpr int kFrameLimit = 600;

// Answers with fixed values and drops what it is handed, so no script work enters the measured
// frames. The scenes keep a plain pointer to it, so it has to outlive them.
struct NoScriptSide final : home::INewHomeSystemDataManager {
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return "1.0.0"; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<home::HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

using Clock = std::chrono::steady_clock;

// One package for both: the content layer holds one at a time.
home::render_testing::SampleHomePackage& Package() {
    // Built on the first call, by whichever benchmark runs first, so either one can be run alone
    // through a filter. Both call this before their loops, which keeps the build out of the
    // timings.
    static home::render_testing::SampleHomePackage package("tessily_home_startup_bench", true);
    return package;
}

// One engine frame, then the task manager, then the posted continuations, so work that the first
// two post to this thread can still run in the same frame. Both benchmarks install the context on
// this thread before their first call.
void Frame() {
    engine::FrameDriver::RunFrame(1.0f / 30.0f);
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update();
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
}

// Frames and main-thread seconds until done() holds, the frames' own time only.
template <class Step, class Done>
bool Stream(Step step, Done done, int& frames, double& seconds) {
    frames = 0;
    seconds = 0;
    // The condition is tested before each step, so a world that is ready at once gives 0 frames
    // and 0 seconds.
    while (frames < kFrameLimit && !done()) {
        const auto t0 = Clock::now();
        step();
        // Only the step is summed. The sleep below stays out of this figure but falls inside the
        // benchmark's own wall time, up to at least 0.12 s over 600 frames.
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
        // The area reads finish on the file worker between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Asked again, so a world that gets ready on the 600th step still counts as a success.
    return done();
}

// Takes totals over all iterations: 200 frames and 0.4 s in 5 iterations give 40 frames and 2 ms
// per frame. The mean is therefore weighted by frames, and zero frames report 0 instead of
// dividing by zero.
void Report(benchmark::State& state, int64_t frames, double seconds) {
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    state.counters["ms_per_frame"] = benchmark::Counter(frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0);
}

void BM_HomeSetupWorldToWorldReady(benchmark::State& state) {
    if (!Package().ok) return state.SkipWithError("no sample home package with templates");
    engine::LogConsole::SetEcho(false);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    home::scene_testing::FakeWorldSwitcher switcher;
    NoScriptSide script;
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* root = engine::GameObject::Create("HomeScene");
        // The root stays inactive until the ids, cameras and scene references below are set, so
        // its activation finds the scenes fully wired.
        root->SetActive(false);
        auto make = [&](const char* name, bool mainWorld) -> home::IsometricSceneBase* {
            auto* go = engine::GameObject::Create(name);
            go->transform()->SetParent(root->transform());
            go->AddComponent<home::IsoWorld>();
            // The casts here and below give both arms of the conditional one pointer type; without
            // them the two component types would not combine.
            home::IsoCameraController* cam =
                mainWorld ? static_cast<home::IsoCameraController*>(go->AddComponent<home::MainWorldIsoCameraController>())
                          : go->AddComponent<home::IsoCameraController>();
            home::IsometricSceneBase* s = mainWorld ? static_cast<home::IsometricSceneBase*>(go->AddComponent<home::SceneWorldBehavior>())
                                                    : go->AddComponent<home::SceneRoomBehavior>();
            s->worldId = mainWorld ? 1 : 2;
            s->CameraController = cam;
            s->dataManager = &script;
            return s;
        };
        // This downcast holds only because the flag passed to make selects the matching behaviour,
        // so change the flag and the cast together.
        auto* main = static_cast<home::SceneWorldBehavior*>(make("MainWorld", true));
        auto* room = static_cast<home::SceneRoomBehavior*>(make("RoomWorld", false));
        auto* controller = root->AddComponent<home::SceneWorldController>();
        controller->MainWorld = main;
        controller->SubWorld = room;
        root->SetActive(true);
        state.ResumeTiming();
        // Inside the benchmark's timing but before Stream, so its cost shows in the iteration time
        // and not in ms_per_frame.
        Global::Singleton::GetInstance<home::SceneWorldManager>()->SetupWorld(0, 0, -1);
        int n = 0;
        double s = 0;
        const bool ready = Stream(Frame, [&] { return main->WorldReady(); }, n, s);
        state.PauseTiming();
        frames += n;
        seconds += s;
        engine::Object::DestroyImmediate(root);
        // Untimed frames that let leftover tasks and posted work run before the next iteration
        // builds its scene.
        for (int i = 0; i < 5; ++i) Frame();
        // The library expects a running timer when the loop ends, so timing resumes even though
        // nothing is left to measure.
        state.ResumeTiming();
        if (!ready) return state.SkipWithError("the home did not reach WorldReady");
    }
    Report(state, frames, seconds);
}
// Each iteration streams a whole world, so the count is fixed rather than left to the library's
// search for a run length.
BENCHMARK(BM_HomeSetupWorldToWorldReady)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConfiguredWorldAlone(benchmark::State& state) {
    if (!Package().ok) return state.SkipWithError("no sample home package with templates");
    engine::LogConsole::SetEcho(false);
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* root = engine::GameObject::Create("IsoWorld");
        auto* iso = root->AddComponent<home::IsoWorld>();
        // The step below calls ManualLateUpdate itself, which sets its place between the engine
        // frame and the late updates of the world and renderer.
        iso->ManualUpdate = true;
        home::WorldSettingData setting;
        // Read while timing is paused, so loading the settings is not part of the measured
        // start-up.
        home::IsometricSceneBase::LoadWorldSettingData(std::string(home::IsometricSceneBase::WorldSettingPath) + "1.bytes",
                                                       setting);
        state.ResumeTiming();
        home::WorldData world;
        home::WorldRenderer renderer;
        world.Init(1, 0, 0, setting);
        renderer.Init(&world, iso, nullptr, root->transform());
        // The world updates before the renderer that reads it, in both the early and the late
        // half, with the shared Frame between them. All of it counts as one frame's time.
        auto step = [&] {
            world.Update();
            renderer.Update();
            Frame();
            iso->ManualLateUpdate();
            world.LateUpdate();
            renderer.LateUpdate();
        };
        int n = 0;
        double s = 0;
        const bool ready = Stream(
            step, [&] { return world.LoadAabbReady() && renderer.StartUpState() == home::StartUpState::InsObjectReady; }, n, s);
        state.PauseTiming();
        frames += n;
        seconds += s;
        // The renderer was given pointers to the world, the component and the root's transform, so
        // it is disposed first and the root destroyed last.
        renderer.Dispose();
        world.Dispose();
        engine::Object::DestroyImmediate(root);
        for (int i = 0; i < 5; ++i) Frame();
        state.ResumeTiming();
        if (!ready)
            return state.SkipWithError(("the world was not shown: load box ready " + std::to_string(world.LoadAabbReady()) +
                                        ", state " + std::to_string(static_cast<int>(renderer.StartUpState())))
                                           .c_str());
    }
    Report(state, frames, seconds);
}
BENCHMARK(BM_ConfiguredWorldAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
