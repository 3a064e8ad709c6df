#pragma once
// Test support for the update path: a loopback content server, a scratch
// download folder, a manual frame clock and a routine runner whose frames
// also deliver finished web requests (the update manager's runner).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/http_server.h"
#include "engine/web_request.h"
#include "runtime/core/coroutine_runner.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/task.h"
#include "startup/testing/startup_fixture.h"
#include "startup/update/update_manager.h"

namespace update_testing {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class UpdateTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // As in the game, an async step resumes on the main thread with the next frame.
        previousContext_ = Framework::Tasks::SynchronizationContext::Current();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        UpdateManager::ResetForTests();
        WritePackaged(startup_testing::kPackaged);
        std::filesystem::create_directories(patches());
        server_.SetConcurrent(true);
    }
    void TearDown() override {
        UpdateManager::GetInstance().Runner().StopAllCoroutines();
        engine::WebRequest::WaitForCompletions(10);
        UpdateManager::ResetForTests();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        Framework::Tasks::SynchronizationContext::SetCurrent(previousContext_);
        StartupTest::TearDown();
    }
    std::filesystem::path patches() const { return persistent() / "Patches"; }

    // One frame of dt seconds: finished requests are delivered, the clock
    // moves and the routines take their step.
    void Frame(float dt = 0.02f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::WebRequest::DeliverCompleted();
        clock_.Advance(dt);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        UpdateManager::GetInstance().Update();
    }
    // Frames until done() or the frame budget is spent; true when done. A
    // frame with a transfer in flight is not counted (a loaded machine holds
    // transfers up for seconds), and two minutes only stop a test that would hang.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000, float dt = 0.02f) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (int i = 0; i < frames && std::chrono::steady_clock::now() < guard;) {
            if (done()) return true;
            if (engine::WebRequest::InFlightCount() == 0) ++i;
            Frame(dt);
        }
        return done();
    }

    engine::HttpServer server_;
    Framework::Tasks::SynchronizationContext* previousContext_ = nullptr;
    Global::ManualFrameClock clock_;
    Global::ScopedFrameClock useClock_{clock_};
    Framework::Tasks::CoroutineRunner& runner() { return UpdateManager::GetInstance().Runner(); }
};

}  // namespace update_testing
