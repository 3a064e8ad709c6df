#pragma once
// Test support for the boot steps: the startup fixture with the runtime
// hooked on (registry, async steps), DelayTask on the engine's virtual clock,
// a loopback content server, and a package writer for the packaged and
// download folders.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/android_java.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/http_server.h"
#include "engine/testing/package_writer.h"
#include "engine/web_request.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/motion/testing/runtime_frames.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/testing/startup_fixture.h"

namespace boot_testing {

class BootTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        Global::Singleton::ResetForTests();
        // A bus of the test's own; the process-wide one comes back afterwards.
        previousBus_ = Core::Event::EventManager::Instance();
        bus_ = std::make_unique<Core::Event::EventManager>();
        Core::Event::EventManager::Instance(bus_.get());
        Global::EngineHook::Install();
        Global::Singleton::GetInstance<Global::TimerUpdateEnv>();  // the registry's host runs the frame routines
        Framework::Tasks::CoScheduler::SetDelayScheduler(&delays_);
        engine::android::JavaBridge::Reset();
        AssetBundleMgr::AssetBundleUtility::ResetPaths();
        engine::AssetPackage::Shutdown();
        WritePackaged(startup_testing::kPackaged);
        Config::IsLogOpen(true);  // log lines are part of what the steps report
        HotUpdateSource::PlayerAssetsVersionSetting().clear();  // the boot flow sets it process-wide
        server_.SetConcurrent(true);
    }
    void TearDown() override {
        delays_.CompleteAll();
        Frames(2);
        engine::WebRequest::WaitForCompletions(10);
        Framework::Tasks::CoScheduler::SetDelayScheduler(nullptr);
        BootContentHooks::Install({});
        engine::AssetPackage::Shutdown();
        Global::EngineHook::Uninstall();
        Global::Singleton::ResetForTests();
        engine::android::JavaBridge::Reset();
        Core::Event::EventManager::Instance(previousBus_);
        bus_.reset();
        StartupTest::TearDown();
    }

    // A fresh engine (after a quit), with the runtime hooked on again.
    void RestartEngine() {
        delays_.CompleteAll();
        Global::EngineHook::Uninstall();
        engine::FrameDriver::Reset();
        Global::Singleton::ResetForTests();
        Global::EngineHook::Install();
        Global::Singleton::GetInstance<Global::TimerUpdateEnv>();
    }
    // One frame of dt seconds; finished requests arrive, due waits complete.
    // Workers (transfers, file checks, the unzip job) get a little real time.
    void Frame(float dt = 1.0f / 60) {
        std::this_thread::sleep_for(std::chrono::microseconds(engine::WebRequest::InFlightCount() > 0 ? 1000 : 200));
        engine::FrameDriver::RunFrame(dt);
        delays_.Tick();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Frames until done() or the frame budget is spent; a frame with a
    // transfer in flight is not counted (a loaded machine holds transfers up
    // for seconds), and two minutes only stop a test that would hang.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000, float dt = 1.0f / 60) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (int i = 0; i < frames && std::chrono::steady_clock::now() < guard;) {
            if (done()) return true;
            if (engine::WebRequest::InFlightCount() == 0) ++i;
            Frame(dt);
        }
        if (done()) return true;
        // What the steps logged, to show where they stopped.
        for (const auto& line : log_.Lines()) std::cerr << "  log: " << line.text << "\n";
        return false;
    }

    std::filesystem::path packaged() const { return persistent() / "packaged"; }
    std::filesystem::path downloads() const { return persistent() / "Patches"; }
    // Starts the package over the two folders.
    bool StartPackage() { return engine::AssetPackage::Initialize(packaged().string(), downloads().string()); }

    // Counts the events of one id and keeps their first data item.
    struct Recorder {
        std::vector<std::vector<std::any>> seen;
        uint32_t id = 0;
    };
    std::shared_ptr<Recorder> Record(uint32_t eventId) {
        auto r = std::make_shared<Recorder>();
        recorders_.push_back(r);
        Recorder* raw = r.get();
        r->id = Core::Event::EventManager::Instance()->RegisterObserver(
            eventId, [raw](Core::Event::GameEvent& e) { raw->seen.push_back(e.Data()); });
        return r;
    }
    std::vector<std::shared_ptr<Recorder>> recorders_;
    // Answers an asking event with an int once it is raised.
    void AnswerWith(uint32_t askEvent, uint32_t answerEvent, int answer, int* asked = nullptr) {
        Core::Event::EventManager::Instance()->RegisterObserver(askEvent, [answerEvent, answer, asked](Core::Event::GameEvent&) {
            if (asked) ++*asked;
            Core::Event::EventManager::Instance()->DispatchEvent(answerEvent, answer);
        });
    }

    std::unique_ptr<Core::Event::EventManager> bus_;
    Core::Event::EventManager* previousBus_ = nullptr;
    Core::testing::VirtualDelays delays_;
    engine::HttpServer server_;
};

}  // namespace boot_testing
