// Headless host: starts the runtime services and runs frames with their log.
// Usage: tessily_host [frames]   (default 300 frames at 60 per second)

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/runtime_loop.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/logging/zb_debug.h"

using namespace Global;
using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Core::Manager::TimeManager;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Routine;

namespace {

Routine Heartbeat(int beats) {
    for (int i = 1; i <= beats; ++i) {
        co_yield Framework::Tasks::WaitForSeconds{1.0f};
        ZBDebug::Log("host", "frame routine beat {0} at frame {1}",
                     {i, FrameClock::Current().frameCount()});
    }
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (frames <= 0) frames = 300;

    ManualFrameClock clock;
    clock.SetMaximumDeltaTime(1.0f / 3);
    FrameClock::Set(&clock);
    RuntimeLoop::Start();

    ZBDebug::Log("tessily host started");
    // The start-up order of the environment service.
    Singleton::GetInstance<TimerUpdateEnv>();
    Singleton::GetInstance<EventUpdateEnv>();
    auto queue = Singleton::GetInstance<MainThreadTaskManager>();

    int seconds = 0;
    TimeManager::Instance()->repeater(1.0f, [&] { ZBDebug::Log("host", "timer second {0}", {++seconds}); });
    EventManager::Instance()->RegisterObserver(GameEventDef::ApplicationPause, [](Core::Event::GameEvent&) {
        ZBDebug::Log("host", "application pause event");
    });
    CoScheduler::Instance()->Async(Heartbeat(frames / 60));

    // Workers hand results to the main thread.
    std::atomic<int> delivered{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([w, &delivered] {
            auto q = Singleton::GetInstance<MainThreadTaskManager>();
            for (int i = 0; i < 3; ++i) q->RunOnMainThread([w, i, &delivered] {
                ++delivered;
                ZBDebug::Log("host", "worker {0} result {1} on the main thread", {w, i});
            });
        });
    }
    for (auto& t : workers) t.join();

    for (int f = 0; f < frames; ++f) {
        clock.Advance(1.0f / 60);
        RuntimeLoop::Frame();
        if (f == frames / 2) Core::Event::SystemMessage().OnApplicationPause(true);
    }

    Singleton::OnApplicationQuit();
    Singleton::OnDestroy();
    ZBDebug::Log("host", "ran {0} frames, {1} worker results, {2} timer seconds",
                 {frames, delivered.load(), seconds});
    ZBDebug::Log("tessily host finished");
    FrameClock::Set(nullptr);
    return 0;
}
