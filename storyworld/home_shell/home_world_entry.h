#pragma once
// The home world's entry, which every program of the home starts: the home's
// own start (home::HomeEntry) with the home-side shell of the story world's
// features filled in: the full edit mode 2 and edit object in the edit
// slots (reading the scene world manager's tables), the scripts' classes of
// the dice, the activity furniture and edit mode 2, and the switcher that
// moves the home camera between the home's worlds. Main thread only; one
// at a time. The scenes go before the entry: their camera controllers still
// call the switcher's camera as they are switched off.

#include <memory>

#include "engine/object.h"

#include "home/entry/home_entry.h"
#include "home/scene_world/iso_scene_slots.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace storyworld {

class BaseCameraController;

// The home camera, with the base camera the scenes move. It belongs to no
// scene: a scene load keeps it, and once something removed it anyway (a
// world cleared for a level) the next ask makes it again, so no scene
// entered after holds a removed camera.
class HomeWorldSwitcher final : public home::IIsoWorldSwitcher {
public:
    HomeWorldSwitcher();
    ~HomeWorldSwitcher() override;
    HomeWorldSwitcher(const HomeWorldSwitcher&) = delete;
    HomeWorldSwitcher& operator=(const HomeWorldSwitcher&) = delete;

    home::IIsoBaseCamera* BaseCamera() const override;
    engine::Camera* HomeCamera() const override;
    void NeedCheckCamera(bool v) override { _needCheckCamera = v; }
    void ResetRoomId() override {}
    bool NeedsCameraCheck() const { return _needCheckCamera; }

private:
    // Makes the camera object when there is none or it was removed.
    void Make() const;

    mutable engine::ObjectRef<engine::GameObject> _object;
    mutable engine::ObjectRef<engine::Camera> _camera;
    mutable engine::ObjectRef<BaseCameraController> _base;
    bool _needCheckCamera = true;
};

class HomeWorldEntry final : private home::IHomeShell {
public:
    HomeWorldEntry();
    ~HomeWorldEntry() override;
    HomeWorldEntry(const HomeWorldEntry&) = delete;
    HomeWorldEntry& operator=(const HomeWorldEntry&) = delete;

    home::HomeEntry& Home() { return *_home; }
    HomeWorldSwitcher& Switcher() { return _switcher; }
    home::HomeWiring Wiring() const { return _home->Wiring(); }

private:
    void InstallEditSlots() override;
    void RemoveEditSlots() override;
    void InstallShellBindings(Lua::Env& env) override;
    home::IIsoWorldSwitcher* WorldSwitcher() override { return &_switcher; }
    void Wiring(home::HomeWiring& out) const override;

    HomeWorldSwitcher _switcher;
    std::unique_ptr<home::HomeEntry> _home;
};

}  // namespace storyworld
