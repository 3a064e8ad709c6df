#pragma once
// The level scene's user-interface layers by number, installed by whoever
// composes the scene (the level's entry). Without a lookup there are no
// layers and objects stay at the scene root.

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
}

namespace Core {

struct SceneUiLayers {
    static inline std::function<engine::Transform*(int32_t layer)> getLayer;
    static engine::Transform* GetLayer(int32_t layer) { return getLayer ? getLayer(layer) : nullptr; }
};

}  // namespace Core
