/*
 * Delivers events through two tables: one lists observer ids per event in registration order, the
 * other holds the callback behind each id. fireEvent walks the first and looks each id up in the
 * second, both for direct dispatch and for the queue that update drains. Unregistering only marks
 * an observer and notes its id; update erases it from both tables once the queue has been
 * delivered.
 */
#include "runtime/core/event_manager.h"

#include <string>
#include <vector>

#include "runtime/core/exception.h"
#include "runtime/logging/zb_debug.h"

namespace Core::Event {
namespace {
EventManager* g_instance = nullptr;
}  // namespace

EventManager* EventManager::Instance() {
    if (!g_instance) {
        // Each bus made here lives for the whole run, also after a caller put
        // its own in place (a handle taken from it stays valid); the list keeps
        // them reachable.
        static auto* made = new std::vector<EventManager*>;
        g_instance = made->emplace_back(new EventManager);
    }
    return g_instance;
}

// After a null pointer is set, the next Instance() call makes a new bus.
void EventManager::Instance(EventManager* bus) { g_instance = bus; }

uint32_t EventManager::RegisterObserver(uint32_t eventID, OnTriggerEvent callback) {
    uint32_t id = ++m_observerCounter;
    m_observers[id] = ObserverWrapper{std::move(callback), id, eventID, true};
    m_observerBinds[eventID].push_back(id);
    return id;
}

void EventManager::UnRegisterObserver(uint32_t observerID) {
    if (observerID == 0) return;
    auto it = m_observers.find(observerID);
    if (it == m_observers.end()) return;
    // The callback may be the one running right now, so it is marked here and destroyed later.
    it->second.available = false;
    m_waitRemove.insert(observerID);
}

bool EventManager::fireEvent(GameEvent& e) {
    if (m_raisedListener) m_raisedListener(e.ID());
    auto binds = m_observerBinds.find(e.ID());
    if (binds == m_observerBinds.end() || binds->second.empty()) return false;
    // Copied because observers get the event by reference and may change its id.
    uint32_t eventId = e.ID();
    // Fixes how far this delivery goes: with two ids listed, one that a callback adds lands at
    // index 2 and is not reached until the next event.
    size_t count = binds->second.size();
    bool called = false;
    for (size_t i = 0; i < count; ++i) {
        // Looked up again each time: observers may register while we deliver.
        auto list = m_observerBinds.find(eventId);
        if (list == m_observerBinds.end() || i >= list->second.size()) break;
        uint32_t observerId = list->second[i];
        auto w = m_observers.find(observerId);
        if (w == m_observers.end() || !w->second.available) continue;
        // Set before the call, so an observer that throws still counts as called.
        called = true;
        try {
            w->second.callback(e);
        } catch (...) {
            ZBDebug::LogError("EventManager - 事件 " + std::to_string(eventId) + " 的观察者 " +
                              std::to_string(observerId) + " 执行失败!" +
                              Global::ExceptionText(std::current_exception()));
        }
    }
    return called;
}

// The stack goes behind the caller's data, whose positions stay the same.
void EventManager::AddCallStackIfTraced(GameEvent& e) {
    if ((e.ID() == GameEventDef::HideInQueueUIAndHUD || e.ID() == GameEventDef::CancelHideInQueueUIAndHUD) &&
        ZBDebug::EnableLog.load())
        e.AddData(Global::CurrentStackTrace());
}

void EventManager::AddEvent(std::shared_ptr<GameEvent> e) { m_eventsWaiting.push_back(std::move(e)); }

void EventManager::update() {
    std::vector<std::shared_ptr<GameEvent>> taken;
    // Events that observers add during the loop go to the member queue, not to this local list, so
    // an observer that queues on each call cannot keep the loop running.
    taken.swap(m_eventsWaiting);
    m_eventsWaiting.swap(m_listTemp);  // the spare list takes the queue's place
    for (auto& e : taken)
        if (e) fireEvent(*e);
    for (uint32_t id : m_waitRemove) {
        auto w = m_observers.find(id);
        if (w == m_observers.end()) continue;
        auto list = m_observerBinds.find(w->second.eventID);
        if (list != m_observerBinds.end()) {
            auto& ids = list->second;
            for (auto it = ids.begin(); it != ids.end(); ++it) {
                if (*it == id) {
                    ids.erase(it);
                    break;
                }
            }
        }
        m_observers.erase(w);
    }
    m_waitRemove.clear();
    taken.clear();
    m_listTemp.swap(taken);  // keeps the delivered list's storage as the spare
}

}  // namespace Core::Event
