#pragma once
// A wind source for every shader: its centre and its field published as the
// globals "_WindCenterPos" and "_WindFieldParam", each only when it moved by
// more than IgnoreError (squared) since it was last published. With several
// sources the last one to publish wins. Main thread.

#include <cstdint>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Transform;
}

namespace storyworld {

enum class WindFieldType : int32_t { SphereField = 0, DirectionField = 1 };

class WindController final : public engine::Component {
public:
    static constexpr const char* WindCenterPosProperty = "_WindCenterPos";
    static constexpr const char* WindFieldParamProperty = "_WindFieldParam";

    float IgnoreError = 0.0001f;
    float Range = 0.0f;
    WindFieldType FieldType = WindFieldType::SphereField;
    bool DirectionFieldRight = false;
    float FieldStrength = 0.0f;

    void ForceSync();
    void UpdateAttribute() {
        CheckPosAttribute();
        CheckFieldAttribute();
    }
    void SyncPosParam();
    void SyncPosCache();
    void SyncFieldParam();
    void SyncFieldCache();
    void CheckPosAttribute();
    void CheckFieldAttribute();

protected:
    void Awake() override;
    void Update() override { UpdateAttribute(); }

private:
    engine::Vector4 _posCache, _posParam, _fieldCache, _fieldParam;
    engine::Transform* _transform = nullptr;
};

}  // namespace storyworld
