// Headless host: sets up the engine layer, hooks the runtime services onto it
// and runs frames on the virtual clock with their log.
// Usage: tessily_host [frames]   (1 to 1000000, default 300 frames at 60 per
// second); any other argument is a usage error (exit status 2).

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/time.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/logging/zb_debug.h"
#include "data/storage/archive_data_manager.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/tracking/local_databases.h"

using namespace Global;
using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Core::Manager::TimeManager;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Routine;

namespace {

constexpr int kDefaultFrames = 300;
constexpr int kMaxFrames = 1000000;

int Usage() {
    std::cerr << "usage: tessily_host [frames]   (frames: 1.." << kMaxFrames << ", default " << kDefaultFrames << ")\n";
    return 2;
}

// The whole argument as a frame count in range, else none.
bool ParseFrames(std::string_view text, int& frames) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, frames);
    return ec == std::errc() && ptr == end && frames >= 1 && frames <= kMaxFrames;
}

Routine Heartbeat(int beats) {
    for (int i = 1; i <= beats; ++i) {
        co_yield Framework::Tasks::WaitForSeconds{1.0f};
        ZBDebug::Log("host", "frame routine beat {0} at frame {1}", {i, FrameClock::Current().frameCount()});
    }
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    if (argc > 2 || (argc == 2 && !ParseFrames(argv[1], frames))) return Usage();
    const float frameDelta = 1.0f / 60.0f;

    engine::FrameDriver::Reset();
    EngineHook::Install();
    ZBDebug::Log("host", "tessily host started: {0} frames, platform {1}",
                 {frames, std::string(engine::ToString(engine::Application::platform()))});

    // The environment's first services, in start-up order.
    Singleton::GetInstance<TimerUpdateEnv>();
    Singleton::GetInstance<EventUpdateEnv>();
    Singleton::GetInstance<MainThreadTaskManager>();

    int seconds = 0;
    TimeManager::Instance()->repeater(1.0f, [&] { ZBDebug::Log("host", "timer second {0}", {++seconds}); });
    EventManager::Instance()->RegisterObserver(GameEventDef::ApplicationPause, [](Core::Event::GameEvent&) {
        ZBDebug::Log("host", "application pause event");
    });
    CoScheduler::Instance()->Async(Heartbeat(frames / 60));

    // Workers hand their results to the main thread.
    std::atomic<int> delivered{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([w, &delivered] {
            auto q = Singleton::GetInstance<MainThreadTaskManager>();
            for (int i = 0; i < 3; ++i)
                q->RunOnMainThread([w, i, &delivered] {
                    ++delivered;
                    ZBDebug::Log("host", "worker {0} result {1} on the main thread", {w, i});
                });
        });
    }
    for (auto& t : workers) t.join();

    // The local databases in the persistent folder: prepared in the background,
    // then one save job and one tracking event.
    auto databases = Tracking::AwaitLocalDatabases();
    bool saved = false, databasesUsed = false;
    auto useDatabases = [&] {
        if (databasesUsed || !databases.IsCompleted()) return;
        databasesUsed = true;
        if (databases.Result()) {
            auto save = Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
            auto row = std::make_shared<ArchiveSQL::LegacyData>();
            row->archiveType = 1;
            row->archiveData = {1, 2, 3};
            save->RunInTransactionForUpdateDataAsync([&saved](bool ok) { saved = ok; }, {row}, {}, false);
            Singleton::GetInstance<Tracking::EventTrackerMgr>()->AddNewRecordToSQL("{\"event\":\"host_start\"}", 0, 0,
                                                                                   true, 1);
        }
        ZBDebug::Log("host", "local databases ready: {0}, save job committed: {1}",
                     {databases.Result() ? std::string("yes") : std::string("no"),
                      saved ? std::string("yes") : std::string("no")});
    };

    int ran = 0;
    for (int f = 0; f < frames && !engine::FrameDriver::hasQuit(); ++f) {
        if (f == frames / 2) engine::FrameDriver::SetApplicationPause(true);
        if (f == frames / 2 + 1) engine::FrameDriver::SetApplicationPause(false);
        if (engine::FrameDriver::RunFrame(frameDelta)) ++ran;
        useDatabases();
    }

    ZBDebug::Log("host", "ran {0} frames ({1} s of game time), {2} worker results, {3} timer seconds",
                 {ran, engine::Time::time(), delivered.load(), seconds});
    // The background preparation takes wall-clock time; the virtual clock does not wait for it.
    for (int i = 0; i < 5000 && !databasesUsed; ++i) {
        engine::FrameDriver::RunFrame(frameDelta);
        useDatabases();
        if (!databasesUsed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Application::Quit();
    engine::FrameDriver::RunFrame(frameDelta);
    ZBDebug::Log("host", "tessily host finished");
    EngineHook::Uninstall();
    return engine::Application::exitCode();
}
