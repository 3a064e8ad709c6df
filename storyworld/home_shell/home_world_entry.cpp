/*
 * Keeps the home camera available across scenes and plugs the story world's features into the
 * home. HomeWorldSwitcher checks the camera at every ask and rebuilds it when needed.
 * HomeWorldEntry passes itself to home::HomeEntry as its shell, which calls back to install or
 * remove the edit slots and script bindings, and Wiring reports which of these hooks are set right
 * now.
 */
#include "storyworld/home_shell/home_world_entry.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "home/edit/iso_edit_slots.h"
#include "home/scene_world/scene_world_manager.h"
#include "match3/scene/game_scene.h"
#include "runtime/core/singleton.h"
#include "runtime/input/gesture_picking.h"
#include "storyworld/camera/touch_mask_control.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/world_object_picker.h"
#include "storyworld/home_shell/edit_object.h"
#include "storyworld/home_shell/home_features_bindings.h"
#include "storyworld/home_shell/iso_edit_mode2.h"

namespace storyworld {

HomeWorldSwitcher::HomeWorldSwitcher() { Make(); }

// The reference reads null if the object was already removed, so nothing is destroyed twice.
HomeWorldSwitcher::~HomeWorldSwitcher() {
    if (engine::GameObject* o = _object.get()) engine::Object::DestroyImmediate(o);
}

void HomeWorldSwitcher::Make() const {
    // Both components must be alive. If just one was removed, the leftover object is destroyed
    // first, so that two objects named HomeCamera never stand side by side.
    if (_camera && _base) return;
    if (engine::GameObject* o = _object.get()) engine::Object::DestroyImmediate(o);
    engine::GameObject* o = engine::GameObject::Create("HomeCamera");
    engine::Object::DontDestroyOnLoad(o);
    _object = o;
    _camera = o->AddComponent<engine::Camera>();
    _base = o->AddComponent<BaseCameraController>();
}

home::IIsoBaseCamera* HomeWorldSwitcher::BaseCamera() const {
    Make();
    return _base.get();
}

engine::Camera* HomeWorldSwitcher::HomeCamera() const {
    Make();
    return _camera.get();
}

// The home receives this object while it is still being constructed. _switcher is declared before
// _home, so it already exists if the home asks for it at once.
HomeWorldEntry::HomeWorldEntry() : _home(std::make_unique<home::HomeEntry>(static_cast<home::IHomeShell&>(*this))) {
    // A finger on the match-3 board keeps the touch mask off.
    TouchMaskControl::FingerOnBoard = [] {
        // With no level scene loaded there is no board, and the answer is false.
        return Core::GameScene::Instance != nullptr && Core::GameScene::Instance->isFingerTouchBoard();
    };
    // The scripts' picked object (2D collider picking) is the home's.
    WorldObjectPicker::Install();
}

// The home's start goes first: it takes its slots and switcher back.
HomeWorldEntry::~HomeWorldEntry() {
    _home.reset();
    TouchMaskControl::FingerOnBoard = nullptr;
    WorldObjectPicker::Uninstall();
}

void HomeWorldEntry::InstallEditSlots() {
    // Edit mode 2 keeps the warehouse by the farm tables the home reads.
    InstallIsoEditMode2Slot([](IsoEditMode2& m) {
        // The manager is looked up when the callback runs, not when the slot is installed, and has
        // to exist by then.
        auto& manager = *Global::Singleton::GetInstance<home::SceneWorldManager>();
        m.FmBuildManager(manager.GetFmBuildManager());
        m.FmBuildRestrictionAttributesManager(manager.GetFmBuildRestrictionAttributesManager());
    });
    // The selected object is edited through the real model, sized by its template.
    InstallEditObjectSlot();
}

void HomeWorldEntry::RemoveEditSlots() {
    home::SetIsoEditMode2Factory(nullptr);
    home::SetEditObjectFactory(nullptr);
}

void HomeWorldEntry::InstallShellBindings(Lua::Env& env) { InstallHomeFeaturesBindings(env); }

void HomeWorldEntry::Wiring(home::HomeWiring& out) const {
    out.Add("InstallIsoEditMode2Slot", home::IsoEditMode2FactorySet());
    out.Add("InstallEditObjectSlot", home::EditObjectFactorySet());
    // _home already reads null while the destructor resets it, so the entry is then false instead
    // of asking a home that is going away.
    out.Add("InstallHomeFeaturesBindings",
            _home && _home->HasScriptClass("ThrowDiceLogic") && _home->HasScriptClass("ActivityFurnitureController"));
    out.Add("TouchMaskControl.FingerOnBoard", static_cast<bool>(TouchMaskControl::FingerOnBoard));
    out.Add("GesturePicking.worldPicker", Core::TouchSystem::GesturePicking::HasWorldPicker());
}

}  // namespace storyworld
