#include "story/entry/story_frame.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/frame_driver.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"

namespace {
namespace story_frame_test {

struct Counting : Global::SingletonInstanceBase {
    int updates = 0;
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
    void Update() override { ++updates; }
};

class StoryFrameTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        Global::Singleton::ResetForTests();
        if (GetParam()) Global::EngineHook::Install();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    }
    void TearDown() override {
        if (GetParam()) Global::EngineHook::Uninstall();
        Global::Singleton::ResetForTests();
        engine::FrameDriver::Reset();
    }
};

// Each story frame runs the registry's step once, whether the registry is an
// engine object whose component runs it (the booted game) or not (the story
// programs): its services, the timers on the caller's clock and the posted work.
TEST_P(StoryFrameTest, EachFrameRunsTheRegistrysStepOnce) {
    Global::ManualFrameClock clock;
    // With the engine hook on, the engine's clock is the services' clock.
    std::optional<Global::ScopedFrameClock> useClock;
    if (!GetParam()) useClock.emplace(clock);
    story::StoryFrame::EnsureServices();
    EXPECT_TRUE(Global::Singleton::IsCreateInstance<Global::TimerUpdateEnv>());
    auto counting = Global::Singleton::GetInstance<Counting>();
    int fired = 0, posted = 0;
    Core::Manager::TimeManager::Instance()->timer(0.1f, [&fired] { ++fired; });
    Framework::Tasks::MainThreadContext::Instance().Post([&posted] { ++posted; });
    const story::StoryFrame::ClockAdvance advance = [&clock](float s) { clock.Advance(s); };
    for (int i = 0; i < 4; ++i) story::StoryFrame::Step(0.02f, advance);
    EXPECT_EQ(counting->updates, 4);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(fired, 0) << "0.08 s of frames";
    for (int i = 0; i < 2; ++i) story::StoryFrame::Step(0.02f, advance);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(counting->updates, 6);
}

INSTANTIATE_TEST_SUITE_P(RegistryHosts, StoryFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "EngineHooked" : "Headless"; });

}  // namespace story_frame_test
}  // namespace
