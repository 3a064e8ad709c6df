/*
 * Turns the terrain structs into one FlatBuffers buffer and back. ToBytes builds from the leaves
 * up, because a FlatBuffers table or vector cannot be started while another is open: vectors
 * first, then the three sub-tables, then the root. Read lets NestedBuffer verify the bytes before
 * any field is touched, then copies everything into vectors the result owns. A sub-table or vector
 * that is absent leaves its fields at their defaults.
 */
#include "home/format/terrain_extend_payload.h"

#include <bitset>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"

namespace home {

namespace IE = IsometricEngine;

std::vector<uint8_t> TerrainExtendPayload::ToBytes() const {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto data = VectorOrNone(b, Data);
    const auto uv = VectorOrNone(b, UvData);
    const auto color = VectorOrNone(b, ColorData);
    const auto cells = IE::CreateSurfaceCellData(b, data, uv, color);
    const auto surface = IE::CreatePersistentTerrainSurfaceData(b, SurfaceObjectId, SurfaceVersion, cells);
    std::vector<flatbuffers::Offset<IE::RoadCellData>> roads;
    // The UV vector is an argument, so it is complete in the buffer before its cell table starts.
    for (const TerrainRoadCell& r : Roads) roads.push_back(IE::CreateRoadCellData(b, r.RoadID, VectorOrNone(b, r.UvData)));
    // A zero offset makes FlatBuffers omit the field, so the reader gets a null pointer, not an
    // empty vector.
    const auto roadVector = roads.empty() ? 0 : b.CreateVector(roads);
    const auto road = IE::CreatePersistentTerrainRoadData(b, RoadVersion, roadVector);
    std::vector<flatbuffers::Offset<IE::ForbiddenZone>> zones;
    for (const TerrainZone& z : ForbiddenZones) zones.push_back(IE::CreateForbiddenZone(b, z.X, z.Y, z.State));
    const auto zoneVector = zones.empty() ? 0 : b.CreateVector(zones);
    const auto zone = IE::CreatePersistentForbiddenZoneData(b, ForbiddenZoneVersion, zoneVector);
    b.Finish(IE::CreatePersistentTerrainExtendData(b, surface, road, zone, RoadObjectTypeID));
    // Copied out, since the builder frees its memory on return.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

std::optional<TerrainExtendPayload> TerrainExtendPayload::Read(std::span<const uint8_t> bytes, std::string* error) {
    NestedBuffer<IE::PersistentTerrainExtendData> buf;
    // The comma runs FailWith for the reason, then returns the nullopt on its right.
    if (!buf.Assign(bytes)) return FailWith(error, "not a verified PersistentTerrainExtendData buffer"), std::nullopt;
    TerrainExtendPayload out;
    out.RoadObjectTypeID = buf->RoadObjectTypeID();
    if (const auto* s = buf->SurfaceData()) {
        out.SurfaceObjectId = s->ObjectId();
        out.SurfaceVersion = s->Version();
        if (const auto* cells = s->SurfaceData()) {
            out.Data = CopyVector(cells->Data());
            out.UvData = CopyVector(cells->UvData());
            out.ColorData = CopyVector(cells->ColorData());
        }
    }
    if (const auto* r = buf->RoadData()) {
        out.RoadVersion = r->Version();
        // RoadID has 16 bits, so its high byte is 0 to 255 and fits this set.
        std::bitset<256> seen;
        if (const auto* roads = r->RoadData())
            for (uint32_t i = 0; i < roads->size(); ++i) {
                const auto* cell = roads->Get(i);
                // RoadID 0x1203 gives index 0x12, that is 18; a later 0x1207 gives 18 too and
                // fails the whole read, though the ids differ.
                const size_t index = cell->RoadID() >> 8;
                if (seen.test(index))
                    return FailWith(error, "RoadData.RoadData[" + std::to_string(i) + "]: cell " + std::to_string(index) +
                                           " has a road already"),
                           std::nullopt;
                seen.set(index);
                out.Roads.push_back({cell->RoadID(), CopyVector(cell->UvData())});
            }
    }
    if (const auto* z = buf->ForbiddenZoneData()) {
        out.ForbiddenZoneVersion = z->Version();
        if (const auto* zones = z->ForbiddenZoneData())
            for (const auto* zone : *zones) out.ForbiddenZones.push_back({zone->X(), zone->Y(), zone->State()});
    }
    return out;
}

}  // namespace home
