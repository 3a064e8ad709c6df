#pragma once
// Keeps a second camera's size equal to a tracked camera's and hands the
// tracked camera's position and an offset ratio to a set of renderers'
// property blocks, only when the camera moved by 0.01 or more (squared
// distance 1e-4) or the ratio changed by 1e-4 or more.

#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace home {

class CameraUVOffset final : public engine::Component {
public:
    static constexpr float kThreshold = 0.0001f;

    engine::Camera* camera = nullptr;
    engine::Camera* trackCamera = nullptr;
    float offsetRatio = -0.25f;
    std::vector<engine::Renderer*> renderers;

    void Init();
    void LateStep();

protected:
    void Start() override { Init(); }
    void LateUpdate() override { LateStep(); }

private:
    void HandOver();

    std::vector<engine::MaterialPropertyBlock> _materialPropertyBlocks;
    engine::Vector3 _position{};
    bool _isDirty = false;
    engine::Transform* _trackCameraTrf = nullptr;
    float _offsetRatio = 0;
};

}  // namespace home
