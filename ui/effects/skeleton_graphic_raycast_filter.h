#pragma once
// Lets pointer hits reach an animated UI graphic only while it is a raycast target.

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/ui_mesh_support.h"

namespace engine {
class SkeletonGraphic;
}

class SkeletonGraphicRaycastFilter : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    engine::SkeletonGraphic* mGraphic = nullptr;
    engine::Bounds mBounds{};
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) override;

protected:
    void Awake() override;
};
