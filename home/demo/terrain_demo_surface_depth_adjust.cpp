/*
 * Moves the given iso object, or else the one on its own node, to kSurfaceHeight once at Start,
 * keeping x and y.
 */
#include "home/demo/terrain_demo_surface_depth_adjust.h"

#include "home/edit/iso_object.h"

namespace home {

void TerrainDemoSurfaceDepthAdjust::Start() {
    if (!_isoObject) _isoObject = GetComponent<IsoObject>();
    if (!_isoObject) return;
    engine::Vector3 p = _isoObject->position();
    _isoObject->SetPosition({p.x, p.y, kSurfaceHeight});
}

}  // namespace home
