/*
 * Awake finds the graphic once, and each query is then answered from its raycastTarget flag alone:
 * the screen point is only logged, and with no graphic the answer is false.
 */
#include "ui/effects/skeleton_graphic_raycast_filter.h"

#include <sstream>

#include "engine/ui_graphics.h"
#include "runtime/logging/debug.h"

void SkeletonGraphicRaycastFilter::Awake() {
    mGraphic = GetComponent<engine::SkeletonGraphic>();
    if (mGraphic) mBounds = mGraphic->meshBounds();
}

bool SkeletonGraphicRaycastFilter::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera*) {
    if (!mGraphic || !mGraphic->raycastTarget) return false;
    std::ostringstream line;
    line << "(" << screenPoint.x << ", " << screenPoint.y << ")";
    Debug::Log(line.str());
    return true;
}
