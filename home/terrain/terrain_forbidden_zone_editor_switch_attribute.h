#pragma once
// The zone state an author sets on a zone object while laying out the
// terrain.

#include "engine/component.h"
#include "home/terrain/terrain_forbidden_zone_data.h"

namespace home {

class TerrainForbiddenZoneEditorSwitchAttribute : public engine::Component {
public:
    ForbiddenZoneState state = ForbiddenZoneState::Lock;
};

}  // namespace home
