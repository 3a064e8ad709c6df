#pragma once
// The offline step from the exported navigation JSON to the binary tables
// the game reads. A table row holds one ring: of an exported record with
// several rings the largest (by area) is kept and the others are reported.

#include <cstdint>
#include <string>
#include <vector>

#include "storyworld/navigation/editor/home_region_navigation_data.h"

namespace storyworld {

struct BakeResult {
    std::vector<uint8_t> bytes;
    std::vector<std::string> notes;  // rings left out, one line each
};

class NavigationBake {
public:
    static BakeResult Area(const Core::home::HomeRegionNavigationData& data);
    static BakeResult LinkPoints(const Core::home::HomeWorldLinkPointData& data);
    static BakeResult NavTypeToRegion(const Core::home::HomeNavTypeData& data);
    static BakeResult NpcToNavType(const Core::home::HomeNavTypeData& data);
    // The ring a table row keeps.
    static const Core::home::Poly* KeptRing(const std::vector<Core::home::Poly>& rings);
};

}  // namespace storyworld
