#pragma once
// The level scene's user-interface layers: one object per layer number under
// the level's scene object, made when first asked for. While it lives it
// answers the scene's layer lookup (SceneUiLayers), so the goal flights, the
// flying pieces and the pooled target effects sit in the level's interface
// layers and go with the level. A lookup installed before it is left alone.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Core::QA {

class LevelSceneUiLayers {
public:
    static constexpr const char* kRootName = "UILayers";

    explicit LevelSceneUiLayers(engine::GameObject* sceneRoot);
    ~LevelSceneUiLayers();
    LevelSceneUiLayers(const LevelSceneUiLayers&) = delete;
    LevelSceneUiLayers& operator=(const LevelSceneUiLayers&) = delete;

    // The layer's object ("Layer" and its number); none once the level's scene object is gone.
    engine::Transform* layer(int32_t number);

private:
    engine::ObjectRef<engine::GameObject> root_;
    std::map<int32_t, engine::ObjectRef<engine::GameObject>> layers_;
    bool installed_ = false;
    // The layers installed before these, asked first.
    std::function<engine::Transform*(int32_t)> previous_;
};

}  // namespace Core::QA
