#pragma once
// Touch filters of the guide screens: the dark layer takes every touch except
// those inside its hole, so the player can touch only what the guide shows.

#include "engine/component.h"
#include "engine/ui_graphics.h"
#include "engine/ui_mesh_support.h"

namespace Core {

// Its hole is its child "CircleMask".
class GrayBg : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    engine::RectTransform* _targetArea = nullptr;
    void Start() override;
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
};

// Its holes are the direct children of targetArea.
class ShieldingRays : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    engine::RectTransform* targetArea = nullptr;
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;
};

}  // namespace Core
