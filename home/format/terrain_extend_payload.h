#pragma once
// The terrain payload of a terrain sub-block: surface cells, roads and locked
// zones. The writer always puts in the three sub-tables with their versions
// and leaves out every vector whose source is empty; the reader takes only a
// verified buffer and refuses a road cell index given twice.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace home {

struct TerrainRoadCell {
    uint16_t RoadID = 0;  // high byte: the cell's index in its block
    std::vector<uint64_t> UvData;
    friend bool operator==(const TerrainRoadCell&, const TerrainRoadCell&) = default;
};

struct TerrainZone {
    int32_t X = 0, Y = 0, State = 0;
    friend bool operator==(const TerrainZone&, const TerrainZone&) = default;
};

struct TerrainExtendPayload {
    uint64_t SurfaceObjectId = 0;
    int32_t SurfaceVersion = 0;
    std::vector<uint8_t> Data;
    std::vector<uint64_t> UvData;
    std::vector<uint64_t> ColorData;
    int32_t RoadVersion = 0;
    std::vector<TerrainRoadCell> Roads;
    int32_t ForbiddenZoneVersion = 0;
    std::vector<TerrainZone> ForbiddenZones;
    int16_t RoadObjectTypeID = 0;
    friend bool operator==(const TerrainExtendPayload&, const TerrainExtendPayload&) = default;

    // A finished buffer (root PersistentTerrainExtendData, no identifier).
    std::vector<uint8_t> ToBytes() const;
    // Nothing (with the reason) for bytes that are not a terrain payload.
    static std::optional<TerrainExtendPayload> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace home
