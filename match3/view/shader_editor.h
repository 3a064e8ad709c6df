#pragma once
// Shader parameters set by components of the level's scene objects: the
// "_lift" of an image's material, and a time offset that keeps copies of one
// looping shader out of step.

#include <memory>

#include "engine/component.h"
#include "engine/vector.h"
#include "match3/view/view_com_util.h"

namespace engine {
class Material;
}

namespace Core {

class ShaderEditor : public engine::Component {
public:
    // Takes the material of the image on the same object and sets its "_lift".
    void setLift(float value);

    SpritePtr _sprite;
    std::shared_ptr<engine::Material> _material;
};

class ShaderTimeOffsetEditor : public engine::Component {
public:
    std::shared_ptr<engine::Material> _material;
    // Minimum and maximum seconds of the random part of the offset.
    engine::Vector2 range{};

protected:
    void OnEnable() override;
};

}  // namespace Core
