#include "runtime/core/engine_hook.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log_console.h"
#include "engine/scene_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"

namespace {
namespace engine_hook_test {

using namespace Global;

struct Counting : SingletonInstanceBase {
    int updates = 0;
    float lastDelta = -1;
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
    void Update() override {
        ++updates;
        lastDelta = FrameClock::Current().deltaTime();
    }
};

class EngineHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        Singleton::ResetForTests();
        EngineHook::Install();
    }
    void TearDown() override {
        EngineHook::Uninstall();
        Singleton::ResetForTests();
        engine::FrameDriver::Reset();
    }
    engine::ScopedLogCapture log_;
};

TEST_F(EngineHookTest, RegistryLivesOnAPersistentEngineObjectAndStepsEachEngineFrame) {
    auto svc = Singleton::GetInstance<Counting>();
    engine::GameObject* go = engine::GameObject::Find("Singleton");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->isPersistent());

    engine::FrameDriver::RunFrame(0.02f);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(svc->updates, 2);
    EXPECT_FLOAT_EQ(svc->lastDelta, 0.02f);

    // A scene load keeps the registry object and its services running.
    engine::SceneManager::RegisterScene("Other", [](engine::Scene) { engine::GameObject::Create("Level"); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("Other"));
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(engine::GameObject::Find("Singleton"), go);
    EXPECT_EQ(svc->updates, 3);
}

TEST_F(EngineHookTest, TimersRunOnTheEngineClockAndPauseBecomesAnEvent) {
    Singleton::GetInstance<TimerUpdateEnv>();
    Singleton::GetInstance<EventUpdateEnv>();
    int fired = 0, paused = 0;
    Core::Manager::TimeManager::Instance()->timer(0.1f, [&] { ++fired; });
    Core::Event::EventManager::Instance()->RegisterObserver(Core::Event::GameEventDef::ApplicationPause,
                                                            [&](Core::Event::GameEvent&) { ++paused; });
    for (int i = 0; i < 4; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 3; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(fired, 1);

    engine::FrameDriver::SetApplicationPause(true);
    engine::FrameDriver::SetApplicationPause(false);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(paused, 1);
}

}  // namespace engine_hook_test
}  // namespace
