#include "story/entry/story_frame.h"

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/runtime_loop.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"

namespace story {

namespace {

// With the engine hook on, the registry's object carries the component whose
// Update is the runtime's step: the engine frame runs it.
bool RegistryInEngineFrame() {
    return Global::EngineHook::IsInstalled() && Global::Singleton::GetContainer() != nullptr &&
           engine::GameObject::Find(Global::Singleton::SingletonName) != nullptr;
}

}  // namespace

void StoryFrame::EnsureServices() {
    if (Global::Singleton::IsDestroyed()) return;
    Global::Singleton::GetInstance<Global::TimerUpdateEnv>();
    Global::Singleton::GetInstance<Global::EventUpdateEnv>();
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
}

void StoryFrame::Step(float seconds, const ClockAdvance& advance) {
    if (advance) advance(seconds);
    if (!RegistryInEngineFrame()) Global::RuntimeLoop::Frame();
    engine::FrameDriver::RunFrame(seconds);
}

}  // namespace story
