/*
 * Writes the local rotation only when the yaw differs from the last applied one, so an unchanged
 * yaw leaves a rotation set elsewhere in place.
 */
#include "storyworld/camera/home_object_transform_helper.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/vector.h"

namespace storyworld {

void HomeObjectTransformHelper::UpdateRotate() {
    if (rotateY == mRotateY) return;
    mRotateY = rotateY;
    gameObject()->transform()->SetLocalRotation(engine::Quaternion::AngleAxis(-30, {1, 0, 0}) *
                                                engine::Quaternion::AngleAxis(rotateY, {0, 1, 0}));
}

}  // namespace storyworld
