#pragma once
// Surface types of terrain cells and what the renderer draws for them: each
// cell is nine parts, each part shows one sub-tile of the transition atlas
// (its packed UV id) and carries splat colour weights. Both are worked out
// from the 3 x 3 cells around a part and written into the block data through
// the terrain data proxy.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "home/world_data/math_types.h"

namespace home {

class ITerrainDataProxy;

enum class TerrainSurfaceType : uint8_t {
    None = 255,
    Water = 0,
    Min = 0,
    Ground = 1,
    Earth = 2,
    Grass = 3,
    Snow = 4,
    Max = 5,
};

enum class TerrainSurfaceGridPos : int32_t {
    LeftBottom = 0,
    Bottom = 1,
    RightBottom = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    LeftTop = 6,
    Top = 7,
    RightTop = 8,
};

// Lower-left and upper-right corner of one atlas sub-tile.
struct SurfaceUVRect {
    float2 min;
    float2 max;
};

class TerrainSurfaceBuilder {
public:
    using PieceSet = std::set<int32_t>;
    using RoundPieceMap = std::unordered_map<uint64_t, std::set<int32_t>>;
    using Weights = std::array<float, 5>;

    static constexpr int32_t SurfaceTypeCount = 5;
    static constexpr uint8_t DefaultSurfaceType = static_cast<uint8_t>(TerrainSurfaceType::Water);
    static constexpr int32_t UVBitCount = 12, UVIndexBitCount = 8, UVBitMask = 4095;
    static constexpr int32_t UVRedirectGridPosBitMask = 3840, UVEraceIndexValue = 255;
    static constexpr uint16_t NoSurfaceUVID = 1279;
    static constexpr int32_t UVStoredCount = 5;
    static constexpr int32_t UVArrayLength = 1383;
    static constexpr uint64_t UVArrayDefaultItem = 293368548913390610ull;
    static constexpr int32_t SurfaceDataCount = 768;
    static constexpr int32_t ColorArrayLength = 768;
    static constexpr int32_t ColorFourCornersTypeBitCount = 3, ColorFourCornersTypeBitMask = 7;
    static constexpr int32_t ColorFourCornersPosBitCount = 24, ColorFourCornersPosBitMask = 16777215;
    static constexpr int32_t ColorTwoCornersTypeBitCount = 2, ColorTwoCornersTypeBitMask = 3;
    static constexpr int32_t ColorTwoCornersPosBitCount = 16, ColorTwoCornersPosBitMask = 65535;
    static constexpr int32_t ColorCenterBitCount = 3, ColorCenterBitMask = 7;
    static constexpr int32_t ColorWaterExtendOffset = 35;
    static constexpr int32_t ColorEffectCount = 9, ColorEffectCountForGen = 9;
    // Every corner Grass 4, every edge Grass 2, centre Grass, no water flags.
    static constexpr std::array<uint64_t, 3> ColorArrayDefaultItem = {
        (4ull << 9) | (4ull << 9 << 24) | (2ull << 6 << 48),
        (4ull << 9) | (4ull << 9 << 24) | (2ull << 6 << 48),
        (2ull << 6) | (2ull << 6 << 16) | (3ull << 32),
    };

    void Init(ITerrainDataProxy* dataProxy) { _dataProxy = dataProxy; }

    static uint16_t PackUVID(uint8_t inner, uint8_t outer, int32_t redirectGridPos);
    static void UnpackUVID(uint16_t uvID, uint8_t& inner, uint8_t& outer, int32_t& redirectGridPos);
    static void UnpackUVID(uint16_t uvID, int32_t& uvIndex, int32_t& redirectGridPos);
    // Index-checked: a cell or part past the words writes nothing.
    static void SetBlockUVID(std::vector<uint64_t>* blockUVData, int2 blockLocGrid, TerrainSurfaceGridPos gridPos,
                             uint16_t uvID);
    // 1036 (Earth over Earth) for absent words or a cell past them.
    static void GetBlockUVID(const std::vector<uint64_t>* blockUVData, int32_t localX, int32_t localY,
                             TerrainSurfaceGridPos gridPos, uint16_t& uvID);
    // One part of the cell at checkGridIndex of a 3 x 3 neighbourhood.
    static uint16_t GetSurfaceGridUVID(const std::array<uint8_t, 9>& gridSurfaceTypes, int32_t checkGridIndex,
                                       TerrainSurfaceGridPos gridPos);
    // The corner rule against the corner's first side, diagonal and second
    // side neighbours: gridPos goes in as the corner and comes back as the
    // sub-tile shown, innerType as the tile's inner type; a part that is no
    // corner is left as it is.
    static void CalcSurfaceGridUVInfo(uint8_t& innerType, uint8_t outer1Type, uint8_t outer2Type, uint8_t outer3Type,
                                      uint8_t& finalOuterType, TerrainSurfaceGridPos& gridPos);
    // The edge rule against the one neighbour outer1Type: gridPos goes in as
    // the edge and comes back as the sub-tile shown.
    static void CalcSurfaceSingleGridUVInfo(uint8_t innerType, uint8_t outer1Type, uint8_t outer2Type,
                                            uint8_t outer3Type, uint8_t& finalOuterType,
                                            TerrainSurfaceGridPos& gridPos);

    void SetSurfaceType(int2 logicGrid, uint8_t surfaceType, PieceSet* changedPieceIndex = nullptr,
                        RoundPieceMap* roundChangedPieceIndex = nullptr);
    void SetSurfaceUVData(int2 logicGrid, uint8_t surfaceType, PieceSet* changedPieceIndex,
                          RoundPieceMap* roundChangedPieceIndex);
    int32_t GetBlockSurfacePieceIndex(int2 logicGrid) const;
    void AddSurfacePieceIndex(uint64_t blockID, PieceSet* changedPieceIndex, uint64_t roundBlockID,
                              RoundPieceMap* roundChangedPieceIndex, int2 logicGrid) const;

    void SetSurfaceColorData(int2 logicGrid);
    Weights GetSurfaceColorWeight(uint64_t blockID, int2 logicGrid, TerrainSurfaceGridPos gridPos,
                                  bool normalized) const;

    static void InitSurfaceData(std::optional<std::vector<uint8_t>>& data);
    static void InitSurfaceUV(std::optional<std::vector<uint64_t>>& data);
    static void InitSurfaceColor(std::optional<std::vector<uint64_t>>& data);

    static int32_t ConvertSurfaceGridPosToColorIndex(TerrainSurfaceGridPos gridPos);
    static TerrainSurfaceGridPos ConvertColorIndexToSurfaceGridPos(int32_t colorIndex);
    // A part's colour field from five weights (the Center field: the first
    // type with a weight, 0 when none).
    static uint64_t PackSurfaceColorWeight(TerrainSurfaceGridPos gridPos, const std::array<int32_t, 5>& weights);
    static std::array<int32_t, 5> UnpackSurfaceColorWeight(TerrainSurfaceGridPos gridPos, uint64_t field);
    // Index-checked: a cell past the words writes nothing.
    static void SetSurfaceColorWeight(std::vector<uint64_t>& colorData, int32_t cellIndex,
                                      TerrainSurfaceGridPos gridPos, const std::array<int32_t, 5>& weights,
                                      bool waterExtend);
    // Five zeros for a cell past the words.
    static Weights GetSurfaceColorWeight(const std::vector<uint64_t>& colorData, int32_t cellIndex,
                                         TerrainSurfaceGridPos gridPos, bool addWaterExtend);

    // The atlas: [inner][outer] and [inner * 5 + outer], each by part.
    static const std::array<std::array<std::array<SurfaceUVRect, 9>, 5>, 5>& predefinedUV();
    static const std::array<std::array<SurfaceUVRect, 9>, 25>& packedPredefinedUV();

private:
    ITerrainDataProxy* _dataProxy = nullptr;
};

}  // namespace home
