/*
 * Counts an active effect's time down each frame and, at zero, hands it to its pool once.
 */
#include "home/features/ui/effect_obj_pool.h"

#include "engine/time.h"

namespace home {

void PooledEffect::Update() {
    if (waitLeft_ < 0) return;
    waitLeft_ -= engine::Time::deltaTime();
    if (waitLeft_ > 0) return;
    waitLeft_ = -1;
    if (bindPool != nullptr) bindPool->Recycle(this);
}

}  // namespace home
