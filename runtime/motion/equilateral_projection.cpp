/*
 * Rewrites the whole local rotation on each LateUpdate, so rotations set elsewhere do not last.
 */
#include "runtime/motion/equilateral_projection.h"

#include "engine/transform.h"

namespace Core {

void EquilateralProjection::LateUpdate() {
    transform()->SetLocalRotation(engine::Quaternion::Euler(slope, 0, 0) * engine::Quaternion::Euler(0, rotationY, 0));
}

}  // namespace Core
