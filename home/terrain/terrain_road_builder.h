#pragma once
// Roads and floors laid on terrain cells: the packed road ids and UV words,
// the two analyzers that choose each part's piece, and the laying of one
// cell with the touching parts of its eight neighbours.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "home/world_data/math_types.h"

namespace home {

class ITerrainDataProxy;

enum class TerrainTypeID : int32_t { None = 0, Surface = 1000, Road = 2000, Floor = 3000 };
enum class TerrainRoadMainType : int32_t { None = -1, Road = 0, Min = 0, Floor = 1, Max = 2, Other = 3 };
enum class TerrainRoadPalacePos : int32_t {
    None = -1,
    LeftBottom = 0,
    Bottom = 1,
    RightBottom = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    LeftTop = 6,
    Top = 7,
    RightTop = 8,
    Full = 9,
};

struct TerrainRoadID {
    int32_t blockLocIndex = 0;
    TerrainRoadMainType mainType = TerrainRoadMainType::None;
    int32_t subType = 0;
    friend bool operator==(const TerrainRoadID&, const TerrainRoadID&) = default;
};

struct TerrainRoadUVID {
    int32_t subTypeRedirect = 0;
    int32_t uvPieceRedirect = 0;
    int32_t palacePosRedirect = 0;
    friend bool operator==(const TerrainRoadUVID&, const TerrainRoadUVID&) = default;
};

enum class TerrainRoadUnpackType : int32_t { None = 0, BlockLocIndex = 1, MainType = 2, SubType = 4, UVIndex = 8, All = 15 };

// One cell's working entry while a cell is laid.
struct RoadCellEntry {
    uint16_t roadID = 0;
    std::vector<uint64_t> roadUV;
    int32_t mainType = -1;
    int32_t subType = 0;
};

class ITerrainRoadUVAnalyzer {
public:
    virtual ~ITerrainRoadUVAnalyzer() = default;
    virtual int32_t GetRoadSize() const = 0;
    // Writes the UV id of one part of cell `index` of the nine entries.
    virtual void AnalyzeUV(uint16_t roadID, std::vector<uint64_t>& roadUV, const RoadCellEntry (&cells)[9],
                           int32_t index, TerrainRoadPalacePos palacePos) const = 0;
    virtual void GetUVIndexAndPalacePos(uint16_t roadID, const std::vector<uint64_t>& roadUV,
                                        TerrainRoadPalacePos palacePos, int32_t& uvIndex,
                                        TerrainRoadPalacePos& fixPalacePos) const = 0;
};

class TerrainRoadBuilder {
public:
    static constexpr int32_t BlockLocIndexBitOffset = 8, BlockLocIndexBitCount = 8, BlockLocIndexBitMask = 255;
    static constexpr int32_t MainTypeBitOffset = 5, MainTypeBitCount = 3, MainTypeBitMask = 7;
    static constexpr int32_t SubTypeBitOffset = 0, SubTypeBitCount = 5, SubTypeBitMask = 31;
    static constexpr int32_t SubTypeRedirectBitOffset = 6, UVPieceRedirectBitOffset = 4, PalacePosRedirectBitOffset = 0;
    static constexpr int32_t UVBitCount = 11, UVBitMask = 2047;
    static constexpr int32_t TexWidth = 1024, TexHeight = 1024, PieceSize = 128;
    static constexpr int32_t PieceUVCountX = 8, PieceUVCountY = 8;
    static constexpr float PieceUVSizeX = 0.125f, PieceUVSizeY = 0.125f;
    static constexpr float PieceUVX0 = 1.0f / 24, PieceUVY0 = 1.0f / 24, PieceUVX1 = 1.0f / 12, PieceUVY1 = 1.0f / 12;
    static constexpr float FixOffset = 0.00048828125f;
    static constexpr int32_t cMaxTypeCount = 32;
    // Rows of the atlas; what readers get for words that name none.
    static constexpr int32_t InvalidUVIndex = -1;

    // Each field masked to its bits, so no field spills into another.
    static uint16_t PackRoadID(int32_t blockLocIndex, int32_t mainType, int32_t subType);
    static TerrainRoadID UnpackRoadID(uint16_t roadID, TerrainRoadUnpackType unpackType = TerrainRoadUnpackType::All);
    static uint16_t PackRoadUVID(int32_t subTypeRedirect, int32_t uvPieceRedirect, int32_t palacePosRedirect);
    static TerrainRoadUVID UnpackRoadUVID(uint16_t roadUVID);
    static void SetRoadUV(std::vector<uint64_t>& roadUV, TerrainRoadPalacePos palacePos, int32_t subTypeRedirect,
                          int32_t uvPieceRedirect, int32_t palacePosRedirect);
    static TerrainRoadUVID GetRoadUV(const std::vector<uint64_t>& roadUV, TerrainRoadPalacePos palacePos);
    static TerrainRoadMainType ConvertToRoadMainType(TerrainTypeID terrainTypeID);
    static int32_t ConvertToRoadSubType(int32_t objectAssetID) { return objectAssetID - 1; }
    // The road configuration's terrain type of an object type; None without
    // a configuration item (or without the configuration).
    static TerrainTypeID ConvertToRoadTypeID(int32_t objectTypeID);
    static std::string RoadTexturePath(int32_t objectTypeID);
    static int32_t RoadSizeOf(int32_t mainType);
    static const ITerrainRoadUVAnalyzer* Analyzer(int32_t mainType);

    ~TerrainRoadBuilder() { Dispose(); }
    void Init(ITerrainDataProxy* dataProxy) { _dataProxy = dataProxy; }
    // Gives every texture request back.
    void Dispose();
    // The road texture of an object type, loaded synchronously once and kept
    // per object type; null when it does not load or is not a texture.
    const engine::Asset* GetRoadTexture(int16_t objectTypeID);
    int32_t GetRoadSize(TerrainRoadMainType mainType) const { return RoadSizeOf(static_cast<int32_t>(mainType)); }
    float GetRoadRenderScale(TerrainRoadMainType mainType) const { return GetRoadSize(mainType) * 0.5f; }
    // uvIndex InvalidUVIndex for absent words or a style past the atlas.
    static void GetUVIndexAndPalacePos(uint16_t roadID, const std::vector<uint64_t>& roadUV,
                                       TerrainRoadPalacePos palacePos, int32_t& uvIndex,
                                       TerrainRoadPalacePos& fixUVPalacePos);
    // False, changing nothing, for a main type other than Road or Floor.
    bool SetRoadType(int2 logicGrid, int16_t objectTypeID, TerrainRoadMainType mainType, int32_t subType,
                     std::unordered_map<uint64_t, std::set<int32_t>>* changedPieceIndex = nullptr);

private:
    ITerrainDataProxy* _dataProxy = nullptr;
    std::map<int16_t, engine::AssetRequestPtr> _roadTexMap;
};

}  // namespace home
