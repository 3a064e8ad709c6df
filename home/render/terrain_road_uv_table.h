#pragma once
// The road atlas's texture rectangles: 64 road pieces of 128 pixels on a
// 1024-pixel texture (8 by 8), each cut into nine parts in palace order.
// Rows 0..31 are the lower half of the texture, 32..63 the upper half a
// road configuration's uvOffset 1 selects. A row that names no piece draws
// the transparent nine-part rectangles.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/vector.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {

struct RoadPieceUV {
    engine::Vector2 lo{}, hi{};  // where the template's coordinate is 0, and 1
};
using RoadNinePartUV = std::array<RoadPieceUV, 9>;

class TerrainRoadUVTable {
public:
    static constexpr int32_t kRowsPerHalf = TerrainRoadBuilder::cMaxTypeCount;
    static constexpr int32_t kRows = TerrainRoadBuilder::PieceUVCountX * TerrainRoadBuilder::PieceUVCountY;

    static const std::array<RoadNinePartUV, kRows>& predefined9PalaceUV();
    // A zero-sized rectangle on the atlas's first texel, which the content keeps clear.
    static const RoadNinePartUV& predefinedTransparent9PalaceUV();
    // Row u of the half uvOffset picks: u + 32 × uvOffset while that is on
    // the atlas, else u; none for a u that names no row of a half.
    static const RoadNinePartUV* Row(int32_t u, int32_t uvOffset);
    // The rectangle of one ninth of a road cell: the transparent one for a
    // cell without road or with words that name no row.
    static RoadPieceUV Lookup(bool hasRoad, uint16_t roadID, const std::vector<uint64_t>& words,
                              TerrainRoadPalacePos palacePos, int32_t uvOffset);
};

}  // namespace home
