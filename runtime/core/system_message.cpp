/*
 * Forwards the engine's focus, pause and quit callbacks to EventManager, and hands pause changes
 * on to one process-wide listener. That listener sits in a function-local static behind a mutex,
 * shared by all instances.
 */
#include "runtime/core/system_message.h"

#include <mutex>
#include <utility>

#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/core/event_manager.h"

namespace Core::Event {
namespace {
std::mutex& ListenerMutex() {
    static std::mutex m;
    return m;
}
std::function<void(bool)>& PauseListener() {
    static std::function<void(bool)> l;
    return l;
}
}  // namespace

void SystemMessage::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void SystemMessage::OnApplicationFocus(bool hasFocus) {
    EventManager::Instance()->DispatchEvent(hasFocus ? GameEventDef::ApplicationResumeFocus
                                                     : GameEventDef::ApplicationLoseFocus);
}

void SystemMessage::OnApplicationPause(bool paused) {
    EventManager::Instance()->DispatchEvent(paused ? GameEventDef::ApplicationPause : GameEventDef::ApplicationResume);
    std::function<void(bool)> listener;
    {
        // Copied under the lock but called after it is released, so a listener may itself call
        // SetPauseStateListener without deadlocking.
        std::lock_guard<std::mutex> lock(ListenerMutex());
        listener = PauseListener();
    }
    if (listener) listener(paused);
}

void SystemMessage::OnApplicationQuit() { EventManager::Instance()->DispatchEvent(GameEventDef::ApplicationPause); }

void SystemMessage::SetPauseStateListener(std::function<void(bool)> listener) {
    std::lock_guard<std::mutex> lock(ListenerMutex());
    // Replaces the earlier listener; an empty function removes it, as OnApplicationPause tests
    // before calling.
    PauseListener() = std::move(listener);
}

}  // namespace Core::Event
