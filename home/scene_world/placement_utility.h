#pragma once
// Whether a whole building fits at a cell of a scene world (no building in
// its box, every locked zone under it unlocked, the ground it needs) and the
// nearest cell where it fits, found breadth-first from a start cell. Main
// thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/vector.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/terrain/terrain_surface_builder.h"
#include "home/world_data/math_types.h"

namespace home {

class ITerrainDataProxy;
class SceneWorld;

struct PutBuildingSearchResult {
    bool found = false;
    engine::Vector3 scenePosition;
    int2 cell;
};

class PlacementUtility {
public:
    // The box is the cell plus the size truncated to whole cells.
    static bool CheckGridPosCanPutBuilding(SceneWorld& scene, int2 cell, float2 size, SupportSurfaceType support,
                                           bool sidewalkAllowed);
    // True when a cell of the box cannot carry the building.
    static bool TerrainSurfaceCollision(const ITerrainDataProxy& proxy, const std::vector<TerrainSurfaceType>& surface,
                                        int4 box, SupportSurfaceType support, bool sidewalkAllowed);
    // The edit mode's neighbour order: up, down, left, right.
    static constexpr int2 kBuildingSteps[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    // Breadth-first from the start over the cells of the radius, the
    // neighbours of a cell in the given order.
    static PutBuildingSearchResult SearchOnePosCanPutBuilding(SceneWorld& scene,
                                                              FmBuildRestrictionAttributesManager& restrictions,
                                                              int32_t startX, int32_t startY, uint64_t objectId,
                                                              float2 size, int32_t searchRadius,
                                                              std::span<const int2, 4> steps = kBuildingSteps);
};

}  // namespace home
