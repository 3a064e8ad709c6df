#pragma once
// Demo scenes: lays the terrain surface's iso object just below the ground
// (height -0.03) so objects at height 0 draw over it.

#include "engine/component.h"

namespace home {

class IsoObject;

class TerrainDemoSurfaceDepthAdjust : public engine::Component {
public:
    // Taken from the own object at start when not set.
    IsoObject* _isoObject = nullptr;

    static constexpr float kSurfaceHeight = -0.03f;

protected:
    void Start() override;
};

}  // namespace home
