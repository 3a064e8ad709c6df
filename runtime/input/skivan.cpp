/*
 * Turns raw touches into gesture events, one Step per frame. Update hands the touches and clock
 * values to Step, which closes running gestures if the number of touches has changed, rebuilds the
 * finger records, and then takes either the two-finger or the per-finger path. Both paths keep
 * their progress in flags on those records or in twoFinger and raise events through RaiseGesture.
 * The events are static and shared, while settings and finger state belong to the object that
 * Instance returns; a Step on another instance does nothing.
 */
#include "runtime/input/skivan.h"

#include <array>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "runtime/input/gesture_picking.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"

namespace Core::TouchSystem {

using engine::TouchPhase;
using engine::Vector2;

std::string_view ToString(EvtType t) {
    switch (t) {
        case EvtType::None: return "None";
        case EvtType::On_TouchStart: return "On_TouchStart";
        case EvtType::On_TouchMove: return "On_TouchMove";
        case EvtType::On_TouchEnd: return "On_TouchEnd";
        case EvtType::On_TouchCancel: return "On_TouchCancel";
        case EvtType::On_SimpleTap: return "On_SimpleTap";
        case EvtType::On_DoubleTap: return "On_DoubleTap";
        case EvtType::On_LongTapStart: return "On_LongTapStart";
        case EvtType::On_LongTap: return "On_LongTap";
        case EvtType::On_LongTapEnd: return "On_LongTapEnd";
        case EvtType::On_DragStart: return "On_DragStart";
        case EvtType::On_Drag: return "On_Drag";
        case EvtType::On_DragEnd: return "On_DragEnd";
        case EvtType::On_DragCancel: return "On_DragCancel";
        case EvtType::On_PinchStart: return "On_PinchStart";
        case EvtType::On_Pinch: return "On_Pinch";
        case EvtType::On_PinchEnd: return "On_PinchEnd";
        case EvtType::On_SkivanIsReady: return "On_SkivanIsReady";
    }
    return "None";
}

namespace {
// "Skivan_RaiseEvent_" and the event's name, made once per event type.
std::string_view RaiseEventLine(EvtType t) {
    // The strings live in a static array that is not changed after it is built, so the returned
    // views stay valid between calls. The array size relies on On_SkivanIsReady being the last
    // enumerator.
    static const auto lines = [] {
        constexpr int n = static_cast<int>(EvtType::On_SkivanIsReady) + 1;
        std::array<std::string, n> out;
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = "Skivan_RaiseEvent_" + std::string(ToString(static_cast<EvtType>(i)));
        return out;
    }();
    // A negative value becomes a huge index here and so takes the fallback as well.
    const auto i = static_cast<size_t>(t);
    return i < lines.size() ? std::string_view(lines[i]) : std::string_view("Skivan_RaiseEvent_None");
}
}  // namespace

void LogSubscriberException(const char* what) {
    engine::LogConsole::Write(engine::LogType::Exception, std::string("Exception in Skivan subscriber: ") + what);
}

Skivan::GestureEvent Skivan::On_TouchStart, Skivan::On_TouchMove, Skivan::On_TouchEnd, Skivan::On_TouchCancel,
    Skivan::On_SimpleTap, Skivan::On_DoubleTap, Skivan::On_LongTapStart, Skivan::On_LongTap, Skivan::On_LongTapEnd,
    Skivan::On_DragStart, Skivan::On_Drag, Skivan::On_DragEnd, Skivan::On_DragCancel, Skivan::On_PinchStart,
    Skivan::On_Pinch, Skivan::On_PinchEnd;
SkivanEvent<> Skivan::On_SkivanIsReady;

// Pass a gesture type: None and On_SkivanIsReady have no Gesture event of their own and fall
// through to On_PinchEnd.
Skivan::GestureEvent& Skivan::EventOf(EvtType t) {
    switch (t) {
        case EvtType::On_TouchStart: return On_TouchStart;
        case EvtType::On_TouchMove: return On_TouchMove;
        case EvtType::On_TouchEnd: return On_TouchEnd;
        case EvtType::On_TouchCancel: return On_TouchCancel;
        case EvtType::On_SimpleTap: return On_SimpleTap;
        case EvtType::On_DoubleTap: return On_DoubleTap;
        case EvtType::On_LongTapStart: return On_LongTapStart;
        case EvtType::On_LongTap: return On_LongTap;
        case EvtType::On_LongTapEnd: return On_LongTapEnd;
        case EvtType::On_DragStart: return On_DragStart;
        case EvtType::On_Drag: return On_Drag;
        case EvtType::On_DragEnd: return On_DragEnd;
        case EvtType::On_DragCancel: return On_DragCancel;
        case EvtType::On_PinchStart: return On_PinchStart;
        case EvtType::On_Pinch: return On_Pinch;
        default: return On_PinchEnd;
    }
}

namespace {
engine::ObjectRef<Skivan>& Cached() {
    static engine::ObjectRef<Skivan> cached;
    return cached;
}
}  // namespace

// Looks in the cache, then in the scene, and creates an object as a last resort. A cached instance
// already marked for destruction is passed over. The static setters and getters below come through
// here, so even reading a setting can create the object.
Skivan* Skivan::Instance() {
    if (Skivan* s = Cached().get(); s && !s->destroyRequested()) return s;
    Skivan* found = engine::FindObjectOfType<Skivan>();
    if (!found) found = engine::GameObject::Create("Skivan")->AddComponent<Skivan>();
    Cached() = found;
    return found;
}

// An installed overUiTest replaces the raycast entirely. Without it and without an event system,
// no position counts as over the interface.
bool Skivan::IsOverUi(engine::Vector2 position) {
    if (overUiTest) return overUiTest(position);
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    engine::PointerEventData pointer;
    pointer.position = position;
    es->RaycastAll(pointer, raycastResults_);
    return !raycastResults_.empty();
}

void Skivan::Update() {
    Step(engine::Input::touches(), engine::Time::realtimeSinceStartup(), engine::Time::deltaTime());
}

void Skivan::SetEnabled(bool on) {
    Skivan* s = Instance();
    s->enable = on;
    // Switching on forgets the fingers recorded before, so touches are not matched with records
    // from before the break.
    if (on) s->ResetFingers();
}
bool Skivan::GetEnabled() { return Instance()->enable; }
void Skivan::SetStationaryTolerance(float v) { Instance()->stationaryTolerance = v; }
float Skivan::GetStationaryTolerance() { return Instance()->stationaryTolerance; }
void Skivan::SetLongTapTime(float v) { Instance()->longTapTime = v; }
float Skivan::GetlongTapTime() { return Instance()->longTapTime; }
void Skivan::SetEnable2FingersGesture(bool v) { Instance()->enable2FingersGesture = v; }
bool Skivan::GetEnable2FingersGesture() { return Instance()->enable2FingersGesture; }
void Skivan::SetEnablePinch(bool v) { Instance()->enablePinch = v; }
bool Skivan::GetEnablePinch() { return Instance()->enablePinch; }
void Skivan::SetSecondFingerSimulation(bool v) { Instance()->enableSimulation = v; }
bool Skivan::IsSecondeFingerSimulation() { return Instance()->enableSimulation; }

void Skivan::ResetFingers() {
    lastFingers = fingers;
    for (auto& f : fingers) f.reset();
    // With no used slots, the next RebuildFingers finds nothing to match in lastFingers and gives
    // each touch a new record.
    usedFingerSlots = 0;
}

void Skivan::Start() {
    if (On_SkivanIsReady.Count() > 0) On_SkivanIsReady.Invoke();
}

engine::Vector3 Gesture::GetTouchToWorldPoint(float z) const {
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the screen position is handed back unconverted, with z as given.
    if (!cam) return {position.x, position.y, z};
    return cam->ScreenToWorldPoint({position.x, position.y, z});
}

engine::Vector3 Gesture::GetTouchToWorldPoint(engine::Vector3 r) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {position.x, position.y, r.z};
    // ScreenToWorldPoint wants a distance from the camera, so the world point r is first taken
    // into camera space and just its z is used.
    float depth = cam->transform()->InverseTransformPoint(r).z;
    return cam->ScreenToWorldPoint({position.x, position.y, depth});
}

engine::Vector2 Gesture::NormalizedPosition() const {
    return {position.x / static_cast<float>(engine::Screen::width()),
            position.y / static_cast<float>(engine::Screen::height())};
}

void Skivan::Step(const std::vector<engine::Touch>& touches, float now, float frameDeltaTime) {
    if (!enable || Instance() != this) return;
    const int n = std::min(static_cast<int>(touches.size()), kMaxFingers);
    // This must come before the rebuild, so that the closing events describe the fingers as they
    // last were. For a lone tap it raises nothing: from 0 to 1 there is no record yet, and from 1
    // to 0 the slot was already cleared when the touch ended.
    if (n != lastFingerCount) InterruptAll(frameDeltaTime);
    RebuildFingers(touches);
    // With two or more touches the pair in the first two slots is handled and the one-finger
    // events stay silent. With two-finger gestures off, each finger runs on its own.
    if (n > 1 && enable2FingersGesture) {
        TwoFingers(now, frameDeltaTime);
    } else {
        for (int i = 0; i < n; ++i) OneFinger(i, now);
    }
    lastFingerCount = n;
}

void Skivan::InterruptAll(float frameDeltaTime) {
    if (twoFinger.isValid) {
        if (twoFinger.isPinching) {
            twoFinger.isPinching = false;
            // The fingers may be gone by now, so the event reuses the last stored midpoint and
            // distance, with a pinch change of 0.
            RaiseTwo(EvtType::On_PinchEnd, 0, frameDeltaTime);
        }
        twoFinger.isValid = false;
    }
    for (auto& slot : fingers) {
        if (!slot) continue;
        Finger& f = *slot;
        if (f.isDraging) {
            f.isDraging = false;
            Raise(EvtType::On_DragCancel, f);
        }
        if (f.isLongTaping) {
            f.isLongTaping = false;
            Raise(EvtType::On_LongTapEnd, f);
        }
        // A finger that stays down after another joins or leaves keeps its record, and its release
        // must not count as a tap. canLongTap and canDrag are left alone.
        f.canSimpleTap = false;
        f.canDoubleTap = false;
    }
}

// Carries finger records over by touch id, not by slot, because a touch's place in the list can
// shift. If ids 0 and 1 are down and 0 goes away, id 1 moves to slot 0 and brings its start
// position and flags along.
void Skivan::RebuildFingers(const std::vector<engine::Touch>& touches) {
    const auto used = static_cast<size_t>(usedFingerSlots);
    for (size_t i = 0; i < used; ++i) {
        lastFingers[i] = fingers[i];
        fingers[i].reset();
    }
    const int n = std::min(static_cast<int>(touches.size()), kMaxFingers);
    for (int i = 0; i < n; ++i) {
        const engine::Touch& t = touches[static_cast<size_t>(i)];
        std::optional<Finger> found;
        for (size_t k = 0; k < used; ++k) {
            const std::optional<Finger>& last = lastFingers[k];
            if (last && last->fingerIndex == t.fingerId) found = last;  // the last match wins
        }
        if (!found) {
            found.emplace();
            // Tested when the finger is first seen and then kept for the whole touch, unless
            // needFrameUpdateOverUI asks for a test per frame.
            found->isOverGui = OverUi(t.position);
        }
        Finger& f = *found;
        if (needFrameUpdateOverUI) f.isOverGui = OverUi(t.position);
        f.fingerIndex = t.fingerId;
        f.phase = t.phase;
        f.tapCount = t.tapCount;
        f.deltaTime = t.deltaTime;
        f.fingerCount = n;
        // Must run before position is overwritten: from (100, 50) to (103, 54) gives (3, 4). A
        // touch that has just begun has no earlier position, so its change is zero.
        f.deltaPosition = t.phase == TouchPhase::Began ? Vector2::zero() : t.position - f.position;
        f.position = t.position;
        fingers[static_cast<size_t>(i)] = std::move(found);
    }
    usedFingerSlots = n;
}

// Compares squared lengths, with the limit included: at a tolerance of 5, a move of (3, 4) gives
// 25 <= 25 and still counts as stationary. It measures from the start position, so a finger that
// wanders off and returns is within tolerance again.
bool Skivan::WithinTolerance(const Finger& f) const {
    return (f.position - f.startPosition).sqrMagnitude() <= stationaryTolerance * stationaryTolerance;
}

void Skivan::OneFinger(int slot, float now) {
    auto& opt = fingers[static_cast<size_t>(slot)];
    if (!opt) return;
    Finger& f = *opt;
    // A finger over the interface raises no events here and triggers no pick.
    if (f.isOverGui) return;
    if (f.phase == TouchPhase::Began) {
        f.startTime = now;
        f.startPosition = f.position;
        // Picked before the event goes out, so On_TouchStart subscribers can already read what
        // lies under the finger.
        if (slot == 0) GesturePicking::Pick(f.position);
        Raise(EvtType::On_TouchStart, f);
    }
    f.actionTime = now - f.startTime;
    if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) {
        Raise(static_cast<EvtType>(static_cast<int>(f.phase)), f);
        if (f.isLongTaping) {
            f.canLongTap = false;
            f.isLongTaping = false;
            Raise(EvtType::On_LongTapEnd, f);
        }
        if (f.isDraging) {
            f.isDraging = false;
            Raise(EvtType::On_DragEnd, f);
        }
        // The tap comes after the touch, long-tap and drag ends. Two quick taps give On_SimpleTap
        // for the first (tapCount 1) and On_DoubleTap for the second (tapCount 2). After a long
        // tap both flags are off and no tap follows.
        if (WithinTolerance(f)) {
            if (f.tapCount > 1 && f.canDoubleTap) {
                Raise(EvtType::On_DoubleTap, f);
            } else if (f.tapCount <= 1 && f.canSimpleTap) {
                ZBDebug::Log("CustomClick", "Skivan_CreateGesture");
                Raise(EvtType::On_SimpleTap, f);
            }
        }
        // Clearing the slot keeps the next InterruptAll from seeing this finger. f refers into
        // opt, so nothing may use f after this.
        opt.reset();
        return;
    }
    const bool moved = f.phase == TouchPhase::Moved;
    if (moved) Raise(EvtType::On_TouchMove, f);
    // The first frame at or past longTapTime raises On_LongTapStart, and later frames raise
    // On_LongTap until the finger leaves the tolerance or lifts. Clearing canLongTap allows one
    // long tap per touch.
    if (f.actionTime >= longTapTime) {
        if (WithinTolerance(f)) {
            if (f.isLongTaping) {
                Raise(EvtType::On_LongTap, f);
            } else if (f.canLongTap) {
                f.canSimpleTap = false;
                f.canDoubleTap = false;
                f.canLongTap = false;
                f.isLongTaping = true;
                Raise(EvtType::On_LongTapStart, f);
            }
        } else if (f.isLongTaping) {
            f.canLongTap = false;
            f.isLongTaping = false;
            Raise(EvtType::On_LongTapEnd, f);
        }
    }
    // Runs after the long-tap step, so a finger that leaves the tolerance gets On_LongTapEnd
    // before On_DragStart. The frame that starts a drag raises On_DragStart and On_Drag together;
    // once started, the drag goes on even if the finger returns to its start.
    if (moved) {
        if (!WithinTolerance(f) && f.canDrag && !f.isDraging) {
            f.isDraging = true;
            Raise(EvtType::On_DragStart, f);
        }
        if (f.isDraging) Raise(EvtType::On_Drag, f);
    }
}

void Skivan::TwoFingers(float now, float frameDeltaTime) {
    auto& o0 = fingers[0];
    auto& o1 = fingers[1];
    if (!o0 || !o1) return;
    Finger& f0 = *o0;
    Finger& f1 = *o1;
    if (f0.isOverGui || f1.isOverGui) return;
    auto mid = [&] { return (f0.position + f1.position) * 0.5f; };
    if (!twoFinger.isValid) {
        twoFinger.isValid = true;
        twoFinger.finger0 = 0;
        twoFinger.finger1 = 1;
        twoFinger.startTimeAction = now;
        // The start positions are reset so that the tolerance is measured from where the pair
        // began, not from where each finger first went down. Equal last positions make the first
        // distance change 0.
        f0.startPosition = f0.lastPosition = f0.position;
        f1.startPosition = f1.lastPosition = f1.position;
        twoFinger.startDistance = Vector2::Distance(f0.position, f1.position);
        twoFinger.oldFingerDistance = twoFinger.startDistance;
        twoFinger.startPosition = twoFinger.position = twoFinger.oldStartPosition = mid();
        twoFinger.deltaPosition = Vector2::zero();
    }
    twoFinger.timeSinceStartAction = now - twoFinger.startTimeAction;
    twoFinger.position = mid();
    // oldStartPosition holds the previous frame's midpoint, so this is the pair's movement since
    // then.
    twoFinger.deltaPosition = twoFinger.position - twoFinger.oldStartPosition;
    twoFinger.fingerDistance = Vector2::Distance(f0.position, f1.position);
    auto ended = [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; };
    const float lastDistance = Vector2::Distance(f0.lastPosition, f1.lastPosition);
    if (ended(f0) || ended(f1)) {
        // Clearing this makes the next pair start afresh, even when the number of touches stays
        // the same.
        twoFinger.isValid = false;
        if (twoFinger.isPinching) {
            twoFinger.isPinching = false;
            RaiseTwo(EvtType::On_PinchEnd, twoFinger.fingerDistance - lastDistance, frameDeltaTime);
        }
        return;
    }
    if (f0.phase == TouchPhase::Moved || f1.phase == TouchPhase::Moved) {
        // The change since the previous frame, positive when the fingers spread: from 100 apart to
        // 110 gives 10.
        float deltaPinch = twoFinger.fingerDistance - lastDistance;
        if (twoFinger.isPinching) {
            // One finger leaving the tolerance is enough, so moving both fingers in parallel also
            // starts a pinch, with a change near 0. On_Pinch follows from the next frame with
            // movement.
            RaiseTwo(EvtType::On_Pinch, deltaPinch, frameDeltaTime);
        } else if (twoFinger.canPinch && (!WithinTolerance(f0) || !WithinTolerance(f1)) &&
                   twoFinger.fingerDistance != 0) {
            twoFinger.isPinching = true;
            RaiseTwo(EvtType::On_PinchStart, deltaPinch, frameDeltaTime);
        }
    }
    // Stored last, since the distance change above needs the previous frame's positions.
    f0.lastPosition = f0.position;
    f1.lastPosition = f1.position;
    twoFinger.oldStartPosition = twoFinger.position;
    twoFinger.oldFingerDistance = twoFinger.fingerDistance;
}

// Copies just the fields shared with BaseFinger, so the pinch fields stay 0 and the event does not
// depend on the finger's record.
void Skivan::Raise(EvtType t, const Finger& f) {
    Gesture g;
    static_cast<BaseFinger&>(g) = static_cast<const BaseFinger&>(f);
    RaiseGesture(t, g);
}

void Skivan::RaiseTwo(EvtType t, float deltaPinch, float frameDeltaTime) {
    Gesture g;
    g.fingerIndex = -1;
    g.fingerCount = 2;
    g.startPosition = twoFinger.startPosition;
    g.position = twoFinger.position;
    g.deltaPosition = twoFinger.deltaPosition;
    g.actionTime = twoFinger.timeSinceStartAction;
    // A pair has no touch time of its own, so the frame time stands in; one-finger events carry
    // the touch's own deltaTime.
    g.deltaTime = frameDeltaTime;
    g.deltaPinch = deltaPinch;
    g.twoFingerDistance = twoFinger.fingerDistance;
    RaiseGesture(t, g);
}

void Skivan::RaiseGesture(EvtType t, Gesture& g) {
    // Set before the event is raised, so a handler subscribed to several events can tell them
    // apart.
    g.type = t;
    // Every frame of a drag raises two: the line is put together only when it goes somewhere.
    if (ZBDebug::LineOpen()) {
        ZBDebug::Log("CustomClick", RaiseEventLine(t));
        if (t == EvtType::On_SimpleTap) ZBDebug::Log("CustomClick", "Skivan_On_SimpleTap");
        if (t == EvtType::On_DoubleTap) ZBDebug::Log("CustomClick", "Skivan_On_DoubleTap");
    }
    EventOf(t).Invoke(g);
}

}  // namespace Core::TouchSystem
