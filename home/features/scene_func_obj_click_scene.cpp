/*
 * Answers the router by asking the manager or the scene reference anew at each call, so nothing
 * read for one tap is kept for the next.
 */
#include "home/features/scene_func_obj_click_scene.h"

#include "engine/camera.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"

namespace home {

bool SceneFuncObjClickScene::PureMode() const { return _manager.PureMode; }

bool SceneFuncObjClickScene::HasSceneWorldController() const { return _manager.GetSceneWorldController() != nullptr; }

// -1 also stands for no controller, the value the controller itself gives in the main world;
// HasSceneWorldController tells the two apart.
int32_t SceneFuncObjClickScene::CurRoomId() const {
    const SceneWorldController* c = _manager.GetSceneWorldController();
    return c != nullptr ? c->CurRoomId() : -1;
}

bool SceneFuncObjClickScene::IsMainWorld() const { return dynamic_cast<SceneWorldBehavior*>(_scene.get()) != nullptr; }

bool SceneFuncObjClickScene::FriendAccess() const { return _scene && _scene->FriendAccess(); }

// Without a scene or camera the screen point comes back unconverted.
engine::Vector3 SceneFuncObjClickScene::ScreenToWorld(engine::Vector3 screen) const {
    const engine::Camera* cam = _scene ? _scene->camera() : nullptr;
    return cam != nullptr ? cam->ScreenToWorldPoint(screen) : screen;
}

home::SceneWorld* SceneFuncObjClickScene::SceneWorld() const { return _scene ? _scene->DynamicWorld() : nullptr; }

}  // namespace home
