#pragma once
// The touch gesture system of the world scenes: tracks up to 100 fingers
// from the engine's touch list and raises one-finger gestures (touch start,
// move, end, cancel; simple and double tap; long tap start, repeat, end;
// drag start, drag, end, cancel) and two-finger pinches as static events.
// Fingers that first touch the user interface raise nothing.
//
// Main thread only; subscribing and unsubscribing are safe from any thread.
// A subscriber that throws is logged and the others still get the event.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "runtime/input/gesture.h"

namespace Core::TouchSystem {

// A multicast callback with handles; observers run in subscription order.
template <class... Args>
class SkivanEvent {
public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler h);
    bool Remove(int handle);
    void Clear();
    size_t Count() const;
    void Invoke(Args... args) const;

private:
    struct Slot {
        int id = 0;
        std::atomic<bool> alive{true};
        Handler fn;
    };
    using List = std::vector<std::shared_ptr<Slot>>;
    mutable std::mutex mutex_;
    // Replaced whole on every change, never changed in place: a delivery
    // holds the list it started with, taken without a copy.
    std::shared_ptr<const List> handlers_;
    int next_ = 1;
};

// The touch-count source.
class SkivanInput {
public:
    int fingerCount() const { return engine::Input::touchCount(); }
};

class Skivan : public engine::Component {
public:
    static constexpr int kMaxFingers = 100;
    using GestureEvent = SkivanEvent<const Gesture&>;

    // --- settings ---
    bool enable = true;
    float stationaryTolerance = 15;
    float longTapTime = 0.1f;
    bool enable2FingersGesture = true;
    bool enablePinch = true;      // stored only
    bool enableSimulation = true;  // stored only
    bool needFrameUpdateOverUI = false;
    std::shared_ptr<const engine::Texture> secondFingerTexture;  // stored only

    // --- events ---
    static GestureEvent On_TouchStart, On_TouchMove, On_TouchEnd, On_TouchCancel, On_SimpleTap, On_DoubleTap,
        On_LongTapStart, On_LongTap, On_LongTapEnd, On_DragStart, On_Drag, On_DragEnd, On_DragCancel, On_PinchStart,
        On_Pinch, On_PinchEnd;
    static SkivanEvent<> On_SkivanIsReady;
    static GestureEvent& EventOf(EvtType t);

    // --- the live instance and its settings ---
    // The cached component if alive, else the first active one in the
    // loaded scenes, else a new object "Skivan" carrying one.
    static Skivan* Instance();
    static void SetEnabled(bool on);
    static bool GetEnabled();
    static void SetStationaryTolerance(float v);
    static float GetStationaryTolerance();
    static void SetLongTapTime(float v);
    static float GetlongTapTime();
    static void SetEnable2FingersGesture(bool v);
    static bool GetEnable2FingersGesture();
    static void SetEnablePinch(bool v);
    static bool GetEnablePinch();
    static void SetSecondFingerSimulation(bool v);
    static bool IsSecondeFingerSimulation();
    static bool isTouchDevice() { return true; }

    // Whether a screen position is over the user interface: anything the
    // current event system's raycasters hit (nothing without an event system).
    bool IsOverUi(engine::Vector2 position);
    // Replaces the UI test (tools and tests); empty restores the default.
    std::function<bool(engine::Vector2)> overUiTest;
    // The UI test in force: the replacement when set, else the raycasters.
    bool OverUi(engine::Vector2 p) { return overUiTest ? overUiTest(p) : IsOverUi(p); }

    // One recognition step over a frame's touches (the frame step calls it
    // with the engine's touches and clock).
    void Step(const std::vector<engine::Touch>& touches, float realtimeSinceStartup, float frameDeltaTime);
    // Empties the finger slots so touches down continue as fresh fingers.
    void ResetFingers();

    const std::optional<Finger>& finger(int slot) const { return fingers[static_cast<size_t>(slot)]; }
    const TwoFingerGesture& twoFingerGesture() const { return twoFinger; }

    SkivanInput input;

protected:
    // First frame: tells the subscribers of On_SkivanIsReady.
    void Start() override;
    void Update() override;

private:
    void InterruptAll(float frameDeltaTime);
    void RebuildFingers(const std::vector<engine::Touch>& touches);
    void OneFinger(int slot, float now);
    void TwoFingers(float now, float frameDeltaTime);
    bool WithinTolerance(const Finger& f) const;
    void Raise(EvtType t, const Finger& f);
    void RaiseTwo(EvtType t, float deltaPinch, float frameDeltaTime);
    static void RaiseGesture(EvtType t, Gesture& g);

    std::array<std::optional<Finger>, kMaxFingers> fingers{};
    // The last step's fingers while a step rebuilds them.
    std::array<std::optional<Finger>, kMaxFingers> lastFingers{};
    // The slots from this one on hold no finger: a step moves and searches
    // only the fingers there are, not all the slots.
    int usedFingerSlots = 0;
    int lastFingerCount = 0;
    TwoFingerGesture twoFinger;
    std::vector<engine::RaycastResult> raycastResults_;
};

// ---- SkivanEvent ----
template <class... Args>
int SkivanEvent<Args...>::Add(Handler h) {
    if (!h) return 0;
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(h);
    std::lock_guard lock(mutex_);
    slot->id = next_++;
    auto list = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
    list->push_back(std::move(slot));
    const int id = list->back()->id;
    handlers_ = std::move(list);
    return id;
}
template <class... Args>
bool SkivanEvent<Args...>::Remove(int handle) {
    std::lock_guard lock(mutex_);
    if (!handlers_) return false;
    for (auto it = handlers_->begin(); it != handlers_->end(); ++it)
        if ((*it)->id == handle) {
            (*it)->alive.store(false);
            auto list = std::make_shared<List>(handlers_->begin(), it);
            list->insert(list->end(), it + 1, handlers_->end());
            handlers_ = std::move(list);
            return true;
        }
    return false;
}
template <class... Args>
void SkivanEvent<Args...>::Clear() {
    std::lock_guard lock(mutex_);
    if (handlers_)
        for (auto& h : *handlers_) h->alive.store(false);
    handlers_.reset();
}
template <class... Args>
size_t SkivanEvent<Args...>::Count() const {
    std::lock_guard lock(mutex_);
    return handlers_ ? handlers_->size() : 0;
}
void LogSubscriberException(const char* what);
template <class... Args>
void SkivanEvent<Args...>::Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = handlers_;
    }
    if (!snapshot) return;
    for (auto& h : *snapshot) {
        if (!h->alive.load()) continue;  // removed during this delivery
        try {
            h->fn(args...);
        } catch (const std::exception& e) {
            LogSubscriberException(e.what());
        } catch (...) {
            LogSubscriberException("unknown exception");
        }
    }
}

}  // namespace Core::TouchSystem
