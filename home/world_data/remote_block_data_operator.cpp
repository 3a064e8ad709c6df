/*
 * Pours a player's saved record for one sub-block into the live ObjectBlock. An operator is taken
 * from a pool by the factory, bound to a block id and a RemoteBlockDataHandle, and picks its
 * record in that handle by BlockType(). SetupBlockData clears the block and then passes the
 * operator itself to SetupBlock as the source of version and objects; the wall and terrain kinds
 * also pass on the record's extend data. The operator holds no record of its own, so the bound
 * handle has to outlive its use.
 */
#include "home/world_data/remote_block_data_operator.h"

#include <vector>

#include "home/remote/remote_block_data_handle.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/wall_block.h"

namespace home {

// Stores plain pointers without taking ownership; they stay in use until OnRecycle clears them or
// another Bind replaces them.
void RemoteBlockDataOperator::Bind(uint64_t blockId, RemoteBlockDataHandle* handle, home::WorldData* worldData) {
    _blockId = blockId;
    _remoteBlockDataHandle = handle;
    _worldData = worldData;
}

// An unbound operator reports version 0. LatestVersion also counts a save that is still being
// converted: with version 3 stored and a newer save converting, the newer version is returned.
uint32_t RemoteBlockDataOperator::Version() {
    return _remoteBlockDataHandle ? _remoteBlockDataHandle->LatestVersion(BlockType()) : 0;
}

int32_t RemoteBlockDataOperator::ObjectLength() {
    const PersistentData* data = _remoteBlockDataHandle ? _remoteBlockDataHandle->LatestData(BlockType()) : nullptr;
    return data ? data->ObjectLength() : 0;
}

// Empty without a handle, without a record of this type, or when the record has nothing at the
// index.
std::optional<ObjectData> RemoteBlockDataOperator::GetObjectData(int32_t index) {
    const PersistentData* data = _remoteBlockDataHandle ? _remoteBlockDataHandle->LatestData(BlockType()) : nullptr;
    if (data == nullptr) return std::nullopt;
    auto record = data->GetObjectData(index);
    if (!record) return std::nullopt;
    return record->data;
}

void RemoteBlockDataOperator::SetupBlockData(ObjectBlock& block) {
    // Clearing first makes a repeated fill replace the content: a block showing one object,
    // refilled from a record of two, ends with two and not three.
    block.Clear();
    block.SetupBlock(*this);
}

void RemoteBlockDataOperator::OnRecycle() {
    _remoteBlockDataHandle = nullptr;
    _worldData = nullptr;
    _blockId = 0;
}

void WallRemoteBlockDataOperator::SetupBlockData(ObjectBlock& block) {
    // The base fill has to run first because it starts by clearing the block; the wallpaper is
    // then set on the refilled block.
    RemoteBlockDataOperator::SetupBlockData(block);
    const PersistentData* data = _remoteBlockDataHandle ? _remoteBlockDataHandle->LatestData(BlockType()) : nullptr;
    auto* wall = dynamic_cast<WallBlock*>(&block);
    auto* extend = data ? dynamic_cast<const PersistentWallExtendData*>(data->ExtendDatas()) : nullptr;
    // The objects are already in place here, so a record without wall extend data only skips the
    // wallpaper.
    if (wall == nullptr || extend == nullptr) return;
    std::vector<WallpaperInfo> wallpapers;
    wallpapers.reserve(static_cast<size_t>(extend->WallpaperData().GetDataLength()));
    extend->WallpaperData().CloneData(wallpapers);
    wall->SetupWallpaperData(extend->WallpaperData().Version(), wallpapers);
}

void TerrainRemoteBlockDataOperator::SetupBlockData(ObjectBlock& block) {
    block.Clear();
    const PersistentData* data = _remoteBlockDataHandle ? _remoteBlockDataHandle->LatestData(BlockType()) : nullptr;
    auto* terrain = dynamic_cast<TerrainBlock*>(&block);
    auto* extend = data ? dynamic_cast<const PersistentTerrainExtendData*>(data->ExtendDatas()) : nullptr;
    // A record without extend data still shows its objects, as the wall
    // and build records do.
    if (terrain != nullptr && extend != nullptr) {
        // Drops the surface, road and zone data of an earlier fill before the record's own are
        // set.
        if (terrain->TerrainExtendData() != nullptr) terrain->TerrainExtendData()->Clear();
        const TerrainSurfaceData& surface = extend->SurfaceData();
        terrain->SetupSurfaceData(surface.SurfaceObjectId(), surface.SurfaceDataVersion(), surface.CloneData(),
                                  surface.CloneUVData(), surface.CloneColorData());
        const TerrainRoadData& road = extend->RoadData();
        terrain->SetupRoadData(road.RoadDataVersion(), extend->RoadObjectTypeID(), road.CloneData(), road.CloneUVData());
        std::vector<ForbiddenZone> zones;
        extend->ForbiddenZoneData().CloneData(zones);
        terrain->SetupForbiddenZoneData(extend->ForbiddenZoneData().Version(), zones);
    }
    // Runs whether or not extend data was found, and after it, so the objects go in last.
    block.SetupBlock(*this);
}

RemoteBlockDataOperator* RemoteBlockDataOperatorFactory::CreateRemoteBlockDataOperator(uint64_t blockId,
                                                                                       ObjectBlockType type,
                                                                                       RemoteBlockDataHandle* handle,
                                                                                       WorldData* worldData) {
    RemoteBlockDataOperator* op = nullptr;
    switch (type) {
        case ObjectBlockType::Terrain: op = TakeFromIsoPool<TerrainRemoteBlockDataOperator>(); break;
        case ObjectBlockType::Wall: op = TakeFromIsoPool<WallRemoteBlockDataOperator>(); break;
        case ObjectBlockType::Build: op = TakeFromIsoPool<BuildRemoteBlockDataOperator>(); break;
        default: return nullptr;
    }
    // Sets all three fields on each take, since OnRecycle leaves a returned operator with none of
    // them.
    op->Bind(blockId, handle, worldData);
    return op;
}

void RemoteBlockDataOperatorFactory::RecycleRemoteBlockDataOperator(IBlockDataOperator* op) {
    if (op == nullptr) return;
    // The chain stops at the first pool that accepts the operator, so it is given back once.
    GiveBackToIsoPool<TerrainRemoteBlockDataOperator>(op) || GiveBackToIsoPool<WallRemoteBlockDataOperator>(op) ||
        GiveBackToIsoPool<BuildRemoteBlockDataOperator>(op);
}

}  // namespace home
