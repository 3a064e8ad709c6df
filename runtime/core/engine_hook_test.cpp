/*
 * Drives the installed hook with simulated engine frames and checks what reaches the services.
 * Each test starts from a reset engine and registry, and RunFrame advances the time by the given
 * step, so timings are exact counts of frames. The tests follow the registry object across a scene
 * load, a timer on the engine clock, and the path from application notifications to bus events.
 */
#include "runtime/core/engine_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/scene_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/runtime_kinds.h"
#include "runtime/core/singleton.h"
#include "runtime/core/system_message.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"

namespace {
namespace engine_hook_test {

using namespace Global;

// A minimal service that counts its updates and keeps the delta it read from the runtime's clock.
// The initial -1 cannot be mistaken for a frame's delta.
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
    // Engine and registry are emptied before Install, so no object or service of an earlier test
    // is found by the new host.
    void SetUp() override {
        engine::FrameDriver::Reset();
        Singleton::ResetForTests();
        EngineHook::Install();
    }
    void TearDown() override {
        // The hook is detached first; the registry and the engine are then reset without the
        // adapters between them.
        EngineHook::Uninstall();
        Singleton::ResetForTests();
        engine::FrameDriver::Reset();
    }
    engine::ScopedLogCapture log_;
};

TEST_F(EngineHookTest, RegistryLivesOnAPersistentEngineObjectAndStepsEachEngineFrame) {
    // The first service request brings the registry object into being, which is why the Find below
    // succeeds without a frame.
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
    // The same pointer proves that the object was kept, not created again under the same name.
    EXPECT_EQ(engine::GameObject::Find("Singleton"), go);
    EXPECT_EQ(svc->updates, 3);
}

TEST_F(EngineHookTest, TimersRunOnTheEngineClock) {
    // Both services are requested up front so that they are updated in the frames below.
    Singleton::GetInstance<TimerUpdateEnv>();
    Singleton::GetInstance<EventUpdateEnv>();
    int fired = 0;
    Core::Manager::TimeManager::Instance()->timer(0.1f, [&] { ++fired; });
    // Four frames make 0.08 s, short of the 0.1 s timer; three more make 0.14 s, past it with room
    // for rounding.
    for (int i = 0; i < 4; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 3; ++i) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(fired, 1);
}

// The registry's object turns no notification into an event: a scene's
// SystemMessage does, and a pause reaches the watchdog only through it.
TEST_F(EngineHookTest, NotificationsBecomeEventsThroughTheScenesSystemMessage) {
    // Comes before the object tree is built, since the JSON there names its component only by a
    // kind string.
    RegisterRuntimeComponentKinds();
    Singleton::GetInstance<EventUpdateEnv>();
    std::vector<uint32_t> heard;
    auto* bus = Core::Event::EventManager::Instance();
    std::vector<uint32_t> observers;
    for (uint32_t id : {1u, 2u, 3u, 4u, 7u})
        observers.push_back(bus->RegisterObserver(id, [&](Core::Event::GameEvent& e) { heard.push_back(e.ID()); }));
    std::vector<bool> pauses;
    Core::Event::SystemMessage::SetPauseStateListener([&](bool p) { pauses.push_back(p); });

    engine::FrameDriver::RunFrame(0.02f);
    // No SystemMessage exists yet, so this pause and resume must leave both lists empty.
    engine::FrameDriver::SetApplicationPause(true);
    engine::FrameDriver::SetApplicationPause(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(pauses.empty());

    engine::BuildObjectTree(nlohmann::json::parse(R"({"name": "Messages", "components": ["SystemMessage"]})"),
                            nullptr);
    // An empty scene: after the load, the Messages object can be found only if it was carried
    // over.
    engine::SceneManager::RegisterScene("Other", [](engine::Scene) {});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Other"));
    engine::FrameDriver::RunFrame(0.02f);
    ASSERT_NE(engine::GameObject::Find("Messages"), nullptr);  // persistent from its wake on

    engine::FrameDriver::SetApplicationFocus(false);
    engine::FrameDriver::SetApplicationFocus(true);
    engine::FrameDriver::SetApplicationPause(true);
    engine::FrameDriver::SetApplicationPause(false);
    engine::Application::Quit();
    engine::FrameDriver::RunFrame(0.02f);
    // The listener and the observers capture local vectors by reference, so they are removed
    // before the test returns.
    Core::Event::SystemMessage::SetPauseStateListener(nullptr);
    for (uint32_t o : observers) bus->UnRegisterObserver(o);
    // Quitting raises ApplicationPause from the component, ApplicationQuit
    // from the registry.
    std::vector<uint32_t> quit(heard.begin() + 4, heard.end());
    std::sort(quit.begin(), quit.end());
    heard.resize(4);
    EXPECT_EQ(heard, (std::vector<uint32_t>{2, 1, 3, 4}));
    EXPECT_EQ(quit, (std::vector<uint32_t>{3, 7}));
    // Only the one pause and resume made after the component existed are reported.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

}  // namespace engine_hook_test
}  // namespace
