/*
 * Holds one shared record of what lies under a touch point. Pick overwrites both results, and the
 * two getters report them until the next Pick or Reset. The world half needs both the 2D switch
 * and an installed picker; the interface half needs a current event system.
 */
#include "runtime/input/gesture_picking.h"

#include <vector>

#include "engine/event_system.h"
#include "engine/game_object.h"

namespace Core::TouchSystem {

namespace {
struct GesturePickingState {
    bool enable2D = false;
    int layers = 0;
    GesturePicking::WorldPicker picker;
    engine::ObjectRef<engine::GameObject> ui;
    engine::ObjectRef<engine::GameObject> world;
    std::vector<engine::RaycastResult> results;
};
GesturePickingState& gesturePickingState() {
    static GesturePickingState s;
    return s;
}
}  // namespace

void GesturePicking::SetEnable2DCollider(bool on) { gesturePickingState().enable2D = on; }
bool GesturePicking::enable2DCollider() { return gesturePickingState().enable2D; }
int GesturePicking::pickableLayers2D() { return gesturePickingState().layers; }
void GesturePicking::SetPickableLayers2D(int mask) { gesturePickingState().layers = mask; }
void GesturePicking::SetWorldPicker(WorldPicker picker) { gesturePickingState().picker = std::move(picker); }
bool GesturePicking::HasWorldPicker() { return static_cast<bool>(gesturePickingState().picker); }

void GesturePicking::Pick(engine::Vector2 screenPosition) {
    GesturePickingState& s = gesturePickingState();
    // Both results are cleared first, so a pick that hits nothing does not leave the previous
    // touch's objects behind.
    s.ui = nullptr;
    s.world = nullptr;
    if (auto* es = engine::EventSystem::current()) {
        engine::PointerEventData p;
        p.position = screenPosition;
        es->RaycastAll(p, s.results);
        // Nothing here empties results between picks, so this relies on RaycastAll replacing the
        // old hits.
        if (!s.results.empty()) s.ui = s.results.front().gameObject;
    }
    if (s.enable2D && s.picker) s.world = s.picker(screenPosition, s.layers);
}

engine::GameObject* GesturePicking::currentPickedUIElement() { return gesturePickingState().ui.get(); }
engine::GameObject* GesturePicking::currentPickedObject() { return gesturePickingState().world.get(); }

// This also drops the installed picker, the layer mask and the 2D switch, so world picking stays
// off until they are set again.
void GesturePicking::Reset() { gesturePickingState() = GesturePickingState{}; }

}  // namespace Core::TouchSystem
