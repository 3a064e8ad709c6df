/*
 * On each enable, replays the starting animation of the graphic found in Awake, then that of the
 * coordinator.
 */
#include "ui/framework/skeleton_graphic_coordinator.h"

#include "engine/ui_graphics.h"

void SkeletonGraphicCoordinator::Awake() { _myGraphic = GetComponent<engine::SkeletonGraphic>(); }

void SkeletonGraphicCoordinator::OnEnable() {
    Restart(_myGraphic);
    // Both restart at time 0 within one call, which aligns them; Restart skips a null coordinator.
    Restart(coordinator);
}

void SkeletonGraphicCoordinator::Restart(engine::SkeletonGraphic* graphic) {
    if (!graphic || graphic->startingAnimation.empty()) return;
    const std::string name = graphic->startingAnimation;
    if (!graphic->HasAnimation(name)) return;
    graphic->PoseWith(name, 0);
    graphic->SetAnimation(0, name, graphic->startingLoop);
    // The new pose shows at once, not a frame later.
    graphic->UpdateBy(0);
    graphic->LateUpdateMesh();
}
