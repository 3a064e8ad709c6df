#include "home/entry/home_frame.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "home/entry/home_entry.h"
#include "home/entry/testing/entered_home_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"

namespace home {
namespace {

struct CountedService : Global::SingletonInstanceBase {
    int updates = 0;
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
    void Update() override { ++updates; }
};

bool HookReported(const HomeEntry& entry) {
    for (const auto& item : entry.Wiring().items)
        if (item.name == "EngineHook") return item.set;
    return false;
}

class HomeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        Global::Singleton::ResetForTests();
    }
    void TearDown() override {
        IsoWorldRecorder::SetEnabled(false);
        Global::Singleton::ResetForTests();
        engine::FrameDriver::Reset();
    }
    engine::ScopedLogCapture log;
    entry_testing::PlainHomeShell shell;
};

// The home's frame is the game's: every engine frame updates each service
// once, runs the main-thread queue's work and the posted continuations, and
// nothing runs twice. The hook goes again when the frame ends.
TEST_F(HomeFrameTest, EachEngineFrameOfTheHomeUpdatesItsServicesOnce) {
    {
        HomeFrame frame;
        EXPECT_TRUE(frame.InstalledHook());
        HomeEntry entry(shell);
        EXPECT_TRUE(HookReported(entry));
        auto service = Global::Singleton::GetInstance<CountedService>();
        int queued = 0, posted = 0;
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread([&] { ++queued; });
        Framework::Tasks::MainThreadContext::Instance().Post([&] { ++posted; });
        for (int i = 0; i < 3; ++i) HomeFrame::Run(1.0f / 30.0f);
        EXPECT_EQ(service->updates, 3);
        EXPECT_EQ(queued, 1);
        EXPECT_EQ(posted, 1);
    }
    EXPECT_FALSE(Global::EngineHook::IsInstalled());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

// Under a boot that installed the hook (the client's), the home's frame
// takes it as it is and leaves it installed at its end.
TEST_F(HomeFrameTest, UnderABootsHookTheFrameLeavesTheHookToTheBoot) {
    Global::EngineHook::Install();
    {
        HomeFrame frame;
        EXPECT_FALSE(frame.InstalledHook());
        HomeEntry entry(shell);
        EXPECT_TRUE(HookReported(entry));
        auto service = Global::Singleton::GetInstance<CountedService>();
        HomeFrame::Run(1.0f / 30.0f);
        EXPECT_EQ(service->updates, 1);
    }
    EXPECT_TRUE(Global::EngineHook::IsInstalled());
    Global::EngineHook::Uninstall();
}

// Services made before the hook live on no engine object, so no frame would
// update them: the frame says so instead of running a home whose services
// stand still.
TEST_F(HomeFrameTest, ServicesMadeBeforeTheFrameAreNamed) {
    Global::Singleton::GetInstance<CountedService>();
    {
        HomeFrame frame;
        EXPECT_TRUE(log.Contains("services were made before the engine hook")) << log.Count(engine::LogType::Error);
    }
    // Without a frame the entry reports the hook unset.
    HomeEntry entry(shell);
    EXPECT_FALSE(HookReported(entry));
}

}  // namespace
}  // namespace home
