/*
 * Turns a road cell's UV words into atlas rectangles. The table of pieces and the transparent row
 * are built once on first use and then shared, so pointers and references to them stay valid.
 * Lookup decodes the words, lets Row choose the piece for the atlas half, and falls back to a
 * transparent rectangle when either step gives no usable index.
 */
#include "home/render/terrain_road_uv_table.h"

namespace home {

namespace {

std::array<RoadNinePartUV, TerrainRoadUVTable::kRows> BuildTable() {
    using B = TerrainRoadBuilder;
    std::array<RoadNinePartUV, TerrainRoadUVTable::kRows> t{};
    // One third serves both axes, which relies on the pieces being square.
    const float third = B::PieceUVSizeX / 3;
    for (int32_t r = 0; r < TerrainRoadUVTable::kRows; ++r) {
        const float x0 = static_cast<float>(r % B::PieceUVCountX) * B::PieceUVSizeX;
        const float y0 = static_cast<float>(r / B::PieceUVCountX) * B::PieceUVSizeY;
        for (int32_t k = 0; k < 9; ++k) {
            // Inset by half a texel so neighbouring parts never bleed in.
            const engine::Vector2 lo{x0 + static_cast<float>(k % 3) * third + B::FixOffset,
                                     y0 + static_cast<float>(k / 3) * third + B::FixOffset};
            // lo is already moved in by one FixOffset, so hi takes off two to end one FixOffset
            // short of the far edge.
            t[static_cast<size_t>(r)][static_cast<size_t>(k)] = {lo, {lo.x + third - 2 * B::FixOffset, lo.y + third - 2 * B::FixOffset}};
        }
    }
    return t;
}

}  // namespace

const std::array<RoadNinePartUV, TerrainRoadUVTable::kRows>& TerrainRoadUVTable::predefined9PalaceUV() {
    static const auto table = BuildTable();
    return table;
}

const RoadNinePartUV& TerrainRoadUVTable::predefinedTransparent9PalaceUV() {
    static const RoadNinePartUV clear = [] {
        RoadNinePartUV c{};
        for (RoadPieceUV& p : c) p = {{0, 0}, {0, 0}};
        return c;
    }();
    return clear;
}

const RoadNinePartUV* TerrainRoadUVTable::Row(int32_t u, int32_t uvOffset) {
    if (u < 0 || u >= kRowsPerHalf) return nullptr;
    // The 64-bit sum keeps a large uvOffset from overflowing. u = 5 with offset 1 gives row 37; u
    // = 3 with offset 2 gives 67, past the table, and goes back to row 3.
    const int64_t shifted = static_cast<int64_t>(u) + static_cast<int64_t>(kRowsPerHalf) * uvOffset;
    const int64_t row = shifted >= 0 && shifted < kRows ? shifted : u;
    return &predefined9PalaceUV()[static_cast<size_t>(row)];
}

RoadPieceUV TerrainRoadUVTable::Lookup(bool hasRoad, uint16_t roadID, const std::vector<uint64_t>& words,
                                       TerrainRoadPalacePos palacePos, int32_t uvOffset) {
    const int32_t k = static_cast<int32_t>(palacePos);
    const RoadNinePartUV& clear = predefinedTransparent9PalaceUV();
    if (!hasRoad || k < 0 || k > 8) return clear[0];
    int32_t u = 0;
    TerrainRoadPalacePos fix = TerrainRoadPalacePos::None;
    TerrainRoadBuilder::GetUVIndexAndPalacePos(roadID, words, palacePos, u, fix);
    // The part comes from the words, so a ninth of the cell may show a different ninth of the
    // piece.
    const int32_t part = static_cast<int32_t>(fix);
    const RoadNinePartUV* row = Row(u, uvOffset);
    if (row == nullptr || part < 0 || part > 8) return clear[static_cast<size_t>(k)];
    return (*row)[static_cast<size_t>(part)];
}

}  // namespace home
