#pragma once
// The selection of a home building: a tap bounces it once (its children move
// under a temporary "AniRoot" that plays the clip) and draws a blinking
// outline clone over its first qualifying renderer; a second tap on the same
// building removes it. Raises ShowBuildingProsperity / HideBuildingProsperity.

#include <memory>
#include <string>

#include "engine/object.h"
#include "home/render/instance_object.h"

namespace engine {
class Animation;
class GameObject;
class Material;
}  // namespace engine

// A legacy animation clip, by name and length.
struct AnimationClip {
    std::string name;
    float length = 0;
    bool legacy = false;
};

class BuildingOutLine {
public:
    static constexpr uint32_t kNoProsperityConfigId = 1400001010;

    std::shared_ptr<engine::Material> _mat;
    std::shared_ptr<engine::Material> _spriteMat;
    engine::ObjectRef<engine::GameObject> _lastObject;
    bool _isMesh = false, _isSprite = false, _active = false;
    engine::ObjectRef<engine::Animation> _animation;
    engine::ObjectRef<engine::GameObject> _cloneSprite;
    engine::ObjectRef<engine::GameObject> _aniRoot;
    AnimationClip _furnitureScale;

    void Init(AnimationClip clip);
    void Reload(home::InstanceObject& instance);
    void Dispose(bool doubleClick);
    bool Active() const { return _active; }

private:
    void RestoreChildren();
};
