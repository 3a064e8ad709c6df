#include <mutex>

#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/time_manager.h"
#include "runtime/core/timer_update_env.h"

namespace Global {
namespace {
std::mutex g_backKeyMutex;
std::function<bool()> g_backKeyReleased;
}  // namespace

void TimerUpdateEnv::Update() { Core::Manager::TimeManager::Instance()->Update(); }

void EventUpdateEnv::SetBackKeyReleasedQuery(std::function<bool()> query) {
    std::lock_guard<std::mutex> lock(g_backKeyMutex);
    g_backKeyReleased = std::move(query);
}

void EventUpdateEnv::Update() {
    using namespace Core::Event;
    std::function<bool()> query;
    {
        std::lock_guard<std::mutex> lock(g_backKeyMutex);
        query = g_backKeyReleased;
    }
    if (query && query()) EventManager::Instance()->DispatchEvent(GameEventDef::UIAndroidBackKeyPress);
    EventManager::Instance()->update();
}

}  // namespace Global
