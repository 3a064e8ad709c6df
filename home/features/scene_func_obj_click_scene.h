#pragma once
// The tap router's view of one loaded home scene (the main world or a
// room): the world manager's pure mode and controller, the room the
// controller is in, the scene's friend access and camera. A scene gone
// reads as no world, so taps after it are dropped.

#include "engine/object.h"
#include "home/features/func_obj_click_manager.h"
#include "home/scene_world/isometric_scene_base.h"

namespace home {

class SceneWorldManager;

class SceneFuncObjClickScene final : public IFuncObjClickScene {
public:
    SceneFuncObjClickScene(SceneWorldManager& manager, IsometricSceneBase* scene) : _manager(manager), _scene(scene) {}

    bool PureMode() const override;
    bool HasSceneWorldController() const override;
    int32_t CurRoomId() const override;
    bool IsMainWorld() const override;
    bool FriendAccess() const override;
    engine::Vector3 ScreenToWorld(engine::Vector3 screen) const override;
    home::SceneWorld* SceneWorld() const override;
    void ReloadBuildingOutLine(InstanceObject& object) override {
        if (_scene) _scene->ReloadBuildingOutLine(object);
    }
    void DisposeBuildingOutLine() override {
        if (_scene) _scene->BuildingOutLineDispose();
    }

private:
    SceneWorldManager& _manager;
    engine::ObjectRef<IsometricSceneBase> _scene;
};

}  // namespace home
