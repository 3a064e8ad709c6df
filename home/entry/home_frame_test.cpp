#include "home/entry/home_frame.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "home/entry/home_entry.h"
#include "home/entry/testing/entered_home_fixture.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/world_data/ref_pool_manager.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"

namespace home {
namespace {

struct CountedService : Global::SingletonInstanceBase {
    int updates = 0;
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
    void Update() override { ++updates; }
};

struct Pooled {
    int value = 0;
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
        // The engine's reset destroys the registry's object, which marks the
        // registry destroyed: the registry's reset comes after it.
        engine::FrameDriver::Reset();
        Global::Singleton::ResetForTests();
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

// The home's pools give back what they hold beyond their threshold on the
// game's timer, ten seconds of frames at a time: the timers step on the
// home's frames as on the game's.
TEST_F(HomeFrameTest, TheHomesPoolsTrimOnTheTimersOfItsFrames) {
    HomeFrame frame;
    HomeEntry entry(shell);
    RefPoolManager pools("Home", Core::Manager::TimeManager::Instance());
    std::vector<Pooled*> taken;
    for (int i = 0; i < 8; ++i) taken.push_back(pools.Get<Pooled>());
    for (Pooled* p : taken) pools.Recycle(p);
    RefPool<Pooled>* pool = RefPool<Pooled>::Instance();
    ASSERT_NE(pool, nullptr);
    constexpr float kDelta = 0.1f;
    for (int i = 0; i < 95; ++i) HomeFrame::Run(kDelta);
    EXPECT_EQ(pool->GetPoolCount(), 8);
    for (int i = 0; i < 10; ++i) HomeFrame::Run(kDelta);
    EXPECT_EQ(pool->GetPoolCount(), 3);
    pools.Clear();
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
