#include "runtime/input/gesture_picking.h"

#include <vector>

#include "engine/event_system.h"
#include "engine/game_object.h"

namespace Core::TouchSystem {

namespace {
struct State {
    bool enable2D = false;
    int layers = 0;
    GesturePicking::WorldPicker picker;
    engine::ObjectRef<engine::GameObject> ui;
    engine::ObjectRef<engine::GameObject> world;
    std::vector<engine::RaycastResult> results;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void GesturePicking::SetEnable2DCollider(bool on) { S().enable2D = on; }
bool GesturePicking::enable2DCollider() { return S().enable2D; }
int GesturePicking::pickableLayers2D() { return S().layers; }
void GesturePicking::SetPickableLayers2D(int mask) { S().layers = mask; }
void GesturePicking::SetWorldPicker(WorldPicker picker) { S().picker = std::move(picker); }

void GesturePicking::Pick(engine::Vector2 screenPosition) {
    State& s = S();
    s.ui = nullptr;
    s.world = nullptr;
    if (auto* es = engine::EventSystem::current()) {
        engine::PointerEventData p;
        p.position = screenPosition;
        es->RaycastAll(p, s.results);
        if (!s.results.empty()) s.ui = s.results.front().gameObject;
    }
    if (s.enable2D && s.picker) s.world = s.picker(screenPosition, s.layers);
}

engine::GameObject* GesturePicking::currentPickedUIElement() { return S().ui.get(); }
engine::GameObject* GesturePicking::currentPickedObject() { return S().world.get(); }

void GesturePicking::Reset() { S() = State{}; }

}  // namespace Core::TouchSystem
