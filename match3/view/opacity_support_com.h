#pragma once
// Fades a whole view: the sprite renderers below the object and the alpha
// supports of other renderers, as they were at the first fade.

#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class SpriteRenderer;
class SkeletonAnimation;
}  // namespace engine

namespace Core {

class BaseAlphaSupport;

class OpacitySupportCom : public engine::Component {
public:
    void opacity(float value);

    bool inited = false;
    std::vector<engine::ObjectRef<engine::SpriteRenderer>> spriteRenderers;
    std::vector<engine::ObjectRef<BaseAlphaSupport>> baseAlphaSupports;
    std::vector<engine::ObjectRef<engine::SkeletonAnimation>> skeletonAnimations;
};

}  // namespace Core
