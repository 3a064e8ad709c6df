#pragma once
// The application event bus. Observers register a callback per event id and
// get an observer id (1, 2, ...; never reused). Events are delivered at once
// (fireEvent, DispatchEvent, InquireEvent) or queued for the bus's next
// per-frame update (AddEvent), run by EventUpdateEnv.
//
// Delivery goes over the observers registered when it starts, in
// registration order, skipping those unregistered meanwhile. An observer
// that throws is logged and the remaining observers and queued events are
// still delivered. Main thread only; other threads go through
// MainThreadTaskManager first.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/game_event_def.h"

namespace Core::Event {

class GameEvent {
public:
    uint32_t ID() const { return m_id; }
    void ID(uint32_t id) { m_id = id; }
    const std::vector<std::any>& Data() const { return m_datas; }
    std::vector<std::any>& Data() { return m_datas; }
    template <class... A>
    void AddData(A&&... data) {
        (m_datas.emplace_back(std::forward<A>(data)), ...);
    }

private:
    uint32_t m_id = 0;
    std::vector<std::any> m_datas;
};

using OnTriggerEvent = std::function<void(GameEvent&)>;

// Base for observer objects; the bus itself works with callbacks.
class EventObserver {
public:
    virtual ~EventObserver() = default;
    uint32_t ID() const { return m_id; }
    void ID(uint32_t id) { m_id = id; }
    virtual void OnTrigger(GameEvent&) {}

private:
    uint32_t m_id = 0;
};

class EventManager {
public:
    // The process-wide bus (replaceable, as the scripts may).
    static EventManager* Instance();
    static void Instance(EventManager* bus);
    static EventManager* instance() { return Instance(); }
    void initialize() {}

    uint32_t RegisterObserver(uint32_t eventID, OnTriggerEvent callback);
    // Id 0 and unknown ids are ignored. The observer is skipped from now on
    // and dropped from the lists at the next update.
    void UnRegisterObserver(uint32_t observerID);

    // Delivers at once; true when at least one observer was called.
    bool fireEvent(GameEvent& e);
    bool fireEvent(const std::shared_ptr<GameEvent>& e) { return fireEvent(*e); }

    template <class... A>
    bool DispatchEvent(uint32_t id, A&&... data) {
        GameEvent e;
        e.ID(id);
        e.AddData(std::forward<A>(data)...);
        AddCallStackIfTraced(e);
        return fireEvent(e);
    }

    // Delivers at once and returns the event with what the observers added.
    template <class... A>
    std::shared_ptr<GameEvent> InquireEvent(uint32_t id, A&&... data) {
        auto e = std::make_shared<GameEvent>();
        e->ID(id);
        e->AddData(std::forward<A>(data)...);
        fireEvent(*e);
        return e;
    }

    // Queues for the next update.
    void AddEvent(std::shared_ptr<GameEvent> e);
    std::shared_ptr<GameEvent> getGameEvent() { return std::make_shared<GameEvent>(); }

    // Delivers the queued events, then drops the unregistered observers.
    void update();

    size_t ObserverCount() const { return m_observers.size(); }
    // Told the id of every event delivered from now on, heard or not, before
    // its observers; an empty function stops it. For tools that show what a
    // run raised.
    void SetRaisedListener(std::function<void(uint32_t eventID)> listener) { m_raisedListener = std::move(listener); }

private:
    struct ObserverWrapper {
        OnTriggerEvent callback;
        uint32_t observerID = 0;
        uint32_t eventID = 0;
        bool available = true;
    };

    // Hiding or restoring the queued screens records who asked, while logging is on.
    static void AddCallStackIfTraced(GameEvent& e);

    std::unordered_map<uint32_t, std::vector<uint32_t>> m_observerBinds;
    std::unordered_map<uint32_t, ObserverWrapper> m_observers;
    std::set<uint32_t> m_waitRemove;
    uint32_t m_observerCounter = 0;
    std::vector<std::shared_ptr<GameEvent>> m_eventsWaiting;
    std::vector<std::shared_ptr<GameEvent>> m_listTemp;
    std::function<void(uint32_t)> m_raisedListener;
};

}  // namespace Core::Event
