#pragma once
// Test support: a fresh engine with the runtime hooked on (registry, timers,
// async steps) and the waits of DelayTask driven by the engine's virtual
// real-time clock, advanced one engine frame at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"

namespace Core::testing {

class VirtualDelays final : public Framework::Tasks::IDelayScheduler {
public:
    void Schedule(std::chrono::milliseconds delay, std::function<void()> done) override {
        due_.emplace_back(engine::Time::realtimeSinceStartupAsDouble() + delay.count() / 1000.0, std::move(done));
    }
    // Completes the waits whose time has come.
    void Tick() {
        double now = engine::Time::realtimeSinceStartupAsDouble() + 1e-9;
        std::vector<std::function<void()>> ready;
        for (auto it = due_.begin(); it != due_.end();) {
            if (it->first <= now) {
                ready.push_back(std::move(it->second));
                it = due_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& f : ready) f();
    }

    // Completes every wait still pending, so no task stays suspended after
    // its test (a wait that is never completed keeps its task for ever).
    void CompleteAll() {
        for (int round = 0; round < 100 && !due_.empty(); ++round) {
            auto ready = std::move(due_);
            due_.clear();
            for (auto& d : ready) d.second();
        }
    }

private:
    std::vector<std::pair<double, std::function<void()>>> due_;
};

class RuntimeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        engine::LayerMask::ResetNames();
        engine::Tweening::KillAll();
        Global::Singleton::ResetForTests();
        Global::EngineHook::Install();
        Global::Singleton::GetInstance<Global::TimerUpdateEnv>();
        Framework::Tasks::CoScheduler::SetDelayScheduler(&delays_);
    }
    void TearDown() override {
        delays_.CompleteAll();
        engine::Tweening::KillAll();
        Framework::Tasks::CoScheduler::SetDelayScheduler(nullptr);
        Global::EngineHook::Uninstall();
        Global::Singleton::ResetForTests();
        engine::FrameDriver::Reset();
    }
    void Frame(float dt) {
        engine::FrameDriver::RunFrame(dt);
        delays_.Tick();
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    engine::ScopedLogCapture log_;
    VirtualDelays delays_;
};

}  // namespace Core::testing
