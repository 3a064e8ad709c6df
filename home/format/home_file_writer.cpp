/*
 * Turns in-memory home content into finished FlatBuffers bytes, with a builder of its own for each
 * call and no state shared between calls. An area takes two steps: the block methods make nested
 * buffers, the caller puts those bytes into entries, and AreaFile wraps the entries. FlatBuffers
 * cannot start a vector or table while another table is open, so children are created first, their
 * offsets kept, and the root finished last. Most empty lists are left out and read back as null;
 * rooms, building summary items and the two package lists are written even when empty.
 */
#include "home/format/home_file_writer.h"

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"

namespace home {

namespace IE = IsometricEngine;

namespace {

// Call only after Finish. The bytes are copied out because the builder frees its memory when the
// caller returns.
std::vector<uint8_t> Finished(flatbuffers::FlatBufferBuilder& b) {
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// x and y are the minimum corner, z and w the maximum: {4, 4, 6, 5} becomes Min (4, 4) and Max (6,
// 5). IEAABBToInt4 is the reverse.
IE::IE_AABB Box(const int4& a) { return IE::IE_AABB(IE::IE_Point(a.x, a.y), IE::IE_Point(a.z, a.w)); }

flatbuffers::Offset<flatbuffers::Vector<const IE::ObjectData*>> Objects(flatbuffers::FlatBufferBuilder& b,
                                                                        const std::vector<ObjectData>& objects) {
    // Offset 0 makes the generated Create call leave the field out, so a reader gets a null
    // vector.
    if (objects.empty()) return 0;
    std::vector<IE::ObjectData> structs;
    structs.reserve(objects.size());
    for (const ObjectData& o : objects) structs.emplace_back(o.funcInstanceId, o.objectId, Box(o.aabb));
    return b.CreateVectorOfStructs(structs);
}

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<IE::BlockBytes>>> Entries(
    flatbuffers::FlatBufferBuilder& b, const std::vector<BlockBytesEntry>& entries) {
    if (entries.empty()) return 0;
    std::vector<flatbuffers::Offset<IE::BlockBytes>> out;
    // Entries keep their order, since a block is found by its position in the list; a block
    // without data still needs an entry if later ones follow. Empty Bytes leave that field absent,
    // but Count is still stored. The byte vector is an argument, so it is complete before the
    // entry's table starts.
    for (const BlockBytesEntry& e : entries)
        out.push_back(IE::CreateBlockBytes(b, e.IslandId, e.Count, VectorOrNone(b, e.Bytes)));
    return b.CreateVector(out);
}

}  // namespace

std::vector<uint8_t> HomeFileWriter::AreaFile(const AreaContent& area) {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto build = Entries(b, area.BuildDatas);
    const auto terrain = Entries(b, area.TerrainDatas);
    const auto wall = Entries(b, area.WallDatas);
    b.Finish(IE::CreateAreaData(b, build, terrain, wall));
    return Finished(b);
}

// An empty list still gives a valid, non-empty buffer that merely lacks Objects. That differs from
// an entry with empty Bytes, which counts as no block at all.
std::vector<uint8_t> HomeFileWriter::ObjectBlock(const std::vector<ObjectData>& objects) {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto o = Objects(b, objects);
    b.Finish(IE::CreateObjectBlockData(b, o));
    return Finished(b);
}

std::vector<uint8_t> HomeFileWriter::TerrainBlock(const TerrainBlockContent& t) {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto objects = Objects(b, t.Objects);
    // Stays 0 unless HasSurface is set, and then Data, UvData and ColorData are ignored. With
    // HasSurface and three empty vectors the table is present but has no vectors. SurfaceObjectId
    // is passed on either way.
    flatbuffers::Offset<IE::SurfaceCellData> surface;
    if (t.HasSurface) {
        // The vectors go into the buffer in a fixed order (the last first),
        // so every compiler writes the same bytes.
        const auto color = VectorOrNone(b, t.ColorData);
        const auto uv = VectorOrNone(b, t.UvData);
        const auto data = VectorOrNone(b, t.Data);
        surface = IE::CreateSurfaceCellData(b, data, uv, color);
    }
    std::vector<flatbuffers::Offset<IE::RoadCellData>> roads;
    // Only one argument writes to the builder here, so the unspecified order of argument
    // evaluation cannot change the bytes.
    for (const TerrainRoadCell& r : t.Roads) roads.push_back(IE::CreateRoadCellData(b, r.RoadID, VectorOrNone(b, r.UvData)));
    std::vector<flatbuffers::Offset<IE::ForbiddenZone>> zones;
    for (const TerrainZone& z : t.ForbiddenZones) zones.push_back(IE::CreateForbiddenZone(b, z.X, z.Y, z.State));
    // A vector of offsets can be written only once all its tables exist, hence the two loops
    // before it.
    const auto roadVector = VectorOrNone(b, roads);
    const auto zoneVector = VectorOrNone(b, zones);
    b.Finish(IE::CreateTerrainBlockData(b, objects, t.SurfaceObjectId, surface, roadVector, zoneVector,
                                        t.RoadObjectTypeID));
    return Finished(b);
}

std::vector<uint8_t> HomeFileWriter::WallBlock(const std::vector<ObjectData>& objects,
                                               const std::vector<WallpaperEntry>& wallpapers) {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto o = Objects(b, objects);
    std::vector<flatbuffers::Offset<IE::WallpaperInfo>> infos;
    for (const WallpaperEntry& w : wallpapers) {
        // The Create call takes the struct by address and copies it into the table, so a local
        // that lasts for this one iteration is enough.
        const IE::IE_AABB box = Box(w.Aabb);
        infos.push_back(IE::CreateWallpaperInfo(b, &box, w.WallpaperId));
    }
    const auto list = VectorOrNone(b, infos);
    b.Finish(IE::CreateWallBlockData(b, o, list));
    return Finished(b);
}

std::vector<uint8_t> HomeFileWriter::WorldSetting(const WorldSettingData& d, bool withVisitAabb) {
    flatbuffers::FlatBufferBuilder b(1024);
    const IE::IE_Point areas(d.areaCountSize.x, d.areaCountSize.y);
    const IE::FloatPoint initial(d.initialPosition.x, d.initialPosition.y);
    const IE::FloatPoint begin(d.defaultBeginPoint.x, d.defaultBeginPoint.y);
    const IE::Float4 zoom(d.minmaxZoom.x, d.minmaxZoom.y, d.minmaxZoom.z, d.minmaxZoom.w);
    // Built in either case, but passed only on request; a null pointer leaves the field absent,
    // which a reader can tell from a box of zeros.
    const IE::FloatAABB visit(d.visitAabb.x, d.visitAabb.y, d.visitAabb.z, d.visitAabb.w);
    b.Finish(IE::CreateWorldSettingData(b, d.gridSize, d.gridCountSize, d.blockCountSize, &areas, &initial,
                                        d.streamLoadHalfSize, d.streamUnloadHalfSize, &begin, d.defaultZoom, &zoom,
                                        d.ForbiddenZoneSize, d.ForbiddenZoneObjectAssetId, d.ExtendBuildObjectAssetId,
                                        d.ExtendBuildFuncMainType, d.ExtendBuildSubFuncType, d.ExtendBuildFunctionId,
                                        d.DefaultBackgroundMusic, d.DefaultAmbientSound,
                                        withVisitAabb ? &visit : nullptr));
    return Finished(b);
}

std::vector<uint8_t> HomeFileWriter::RoomFile(int32_t worldId, const std::vector<RoomRow>& rows) {
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<IE::RoomCameraRestrictionData>> out;
    for (const RoomRow& r : rows) {
        // These hold the converted structs so that their addresses stay valid through the Create
        // call. An unset optional becomes a null pointer and thus an absent field, while a set one
        // is stored even if it is all zeros.
        std::optional<IE::Float3> begin;
        std::optional<IE::Float4> aabb, zoom;
        if (r.BeginPoint) begin.emplace(r.BeginPoint->x, r.BeginPoint->y, r.BeginPoint->z);
        if (r.Aabb) aabb.emplace(r.Aabb->x, r.Aabb->y, r.Aabb->z, r.Aabb->w);
        if (r.MinmaxZoom) zoom.emplace(r.MinmaxZoom->x, r.MinmaxZoom->y, r.MinmaxZoom->z, r.MinmaxZoom->w);
        out.push_back(IE::CreateRoomCameraRestrictionData(
            b, r.RoomId, begin ? &*begin : nullptr, aabb ? &*aabb : nullptr, r.DefaultZoom, zoom ? &*zoom : nullptr,
            r.StreamLoadHalfSize, r.StreamUnloadHalfSize, r.BackgroundMusic, r.AmbientSound, r.SupportSea,
            r.SupportIsoEdit));
    }
    // Written even without rows, so the file then has an empty list, not a missing one.
    const auto data = b.CreateVector(out);
    b.Finish(IE::CreateWorldRoomCamRestrictionSet(b, worldId, data));
    return Finished(b);
}

std::vector<uint8_t> HomeFileWriter::BuildingSummary(const std::vector<BuildingSummaryRow>& rows, bool withData) {
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<IE::BuildingSummaryItemData>> out;
    for (const BuildingSummaryRow& r : rows)
        out.push_back(IE::CreateBuildingSummaryItemData(b, r.Id, r.ObjectConfigId, r.RoomId, r.MinX, r.MinY, r.MaxX,
                                                        r.MaxY, r.Warehouse, r.FunctionId, r.FlipType));
    // Offset 0 leaves the list out of the file; withData and no rows gives an empty list instead.
    // The two let a caller produce both cases.
    const auto data = withData ? b.CreateVector(out) : 0;
    b.Finish(IE::CreateBuildingSummaryData(b, data));
    return Finished(b);
}

// The parameter type needs its namespace, because inside the class the bare name ObjectPackage
// means this method.
std::vector<uint8_t> HomeFileWriter::ObjectPackage(const home::ObjectPackage& p, bool withAabb) {
    flatbuffers::FlatBufferBuilder b(1024);
    const auto ids = b.CreateVector(p.ObjectId);
    std::vector<IE::IE_Point> points;
    for (const int2& q : p.ObjectPoint) points.emplace_back(q.x, q.y);
    const auto pts = b.CreateVectorOfStructs(points);
    const IE::IE_AABB box = Box(p.Aabb);
    // Without withAabb the box is left out, and HomeFileCheck::Check then answers "Aabb: required,
    // absent".
    b.Finish(IE::CreateObjectPackageData(b, ids, pts, withAabb ? &box : nullptr));
    return Finished(b);
}

}  // namespace home
