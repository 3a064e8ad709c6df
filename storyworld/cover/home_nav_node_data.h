/*
 * Plain records that tie navigation polygons to renderer ids and a region, describe a renderer's
 * shading and an NPC's table row, plus one component that carries a string.
 */
#pragma once
// Records of the story world's editing side around navigation polygons,
// renderers and characters: data holders the tools fill.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "storyworld/navigation/poly.h"

namespace storyworld {

// The values run one behind the names: region_1 is 0 and region_6 is 5, so a stored number 3 means
// region_4.
enum class NavRegionType : int32_t { region_1 = 0, region_2 = 1, region_3 = 2, region_4 = 3, region_5 = 4, region_6 = 5 };

struct HomeNavNodeData {
    std::vector<Poly> map;
    int64_t bindRenderer = 0;
    NavRegionType regionType = NavRegionType::region_1;
};

struct HomeNavObstacleData {
    std::vector<Poly> map;
    std::vector<int64_t> bindRenderers;
    NavRegionType regionType = NavRegionType::region_1;
};

struct HomeNavHumenObstacleData {
    std::vector<Poly> map;
    std::vector<int64_t> bindRenderers;
};

// Two records can be equal under equal() and still belong to different renderers, since localId
// takes no part.
struct ShadeRenderer {
    int64_t localId = 0;
    // The braces zero the four floats; without them a default-made record would hold indeterminate
    // values.
    std::array<float, 4> shadeInfo{};
    int32_t materialId = 0;
    int32_t brightMaterialId = 0;
    int32_t circleMaskMaterialId = 0;
    // Only the material counts.
    bool equal(const ShadeRenderer& other) const { return materialId == other.materialId; }
};

struct NpcDataTable {
    int32_t ID = 0;
    std::string name;
    std::string path;
};

class HomeCoverInfoCom final : public engine::Component {
public:
    std::string homeCoverInfo;
};

}  // namespace storyworld
