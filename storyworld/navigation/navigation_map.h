#pragma once
// The navigation map of one main map (walkable polygons minus its active
// obstacles, where a point inside an outline and one of its holes is not
// walkable) or of one character's region (link points as nodes, linked when
// they share a main map).

#include <cstdint>
#include <vector>

#include "storyworld/navigation/home_main_map_data.h"
#include "storyworld/navigation/navigation.h"

namespace storyworld {

class NavigationMap : public Navigation {
public:
    void InitLinkPointMap(const std::vector<Core::home::HomeLinkPointData>& linkPoints,
                          const std::vector<Core::home::HomeMainMapData>& activeRegionData);
    void FindRegionPath(engine::Vector2 start, engine::Vector2 end, const NavPathCallback& callback);
    bool TowPointInOneRegion(engine::Vector2 start, engine::Vector2 end, int32_t& regionId) const;
    // Even-odd over all polygons: a point in an outline and its hole is not walkable.
    bool PointIsValid(engine::Vector2 point) const override;
    bool RegionPointIsValid(engine::Vector2 point) const;
    const std::vector<Core::home::HomeMainMapData>& RegionData() const { return _regionData; }

protected:
    void TryNextFindRegionPath() override;
    void LinkRegionStart(PathNode* node, std::vector<PathNode*>& list);
    void LinkRegionEnd(PathNode* node, std::vector<PathNode*>& list);

private:
    std::vector<Core::home::HomeMainMapData> _regionData;
};

}  // namespace storyworld
