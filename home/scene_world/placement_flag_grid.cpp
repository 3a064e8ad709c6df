/*
 * Keeps results of PlacementUtility::CheckGridPosCanPutBuilding in a flat square of cells, so
 * overlapping work is shared between searches. Begin stamps the nearby blocks and decides whether
 * the stored answers still hold; CanPut then fills unknown cells on demand. Begin has to come
 * first, because CanPut takes the size and ground rule from it. Stamps are compared only in Begin,
 * so an answer already stored stays as it is until the next Begin.
 */
#include "home/scene_world/placement_flag_grid.h"

#include <algorithm>

#include "home/scene_world/placement_utility.h"
#include "home/scene_world/scene_world.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/block_data.h"
#include "home/world_data/object_block.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"

namespace home {

// With _side at zero every cell counts as outside the grid, so CanPut checks directly and stores
// nothing until Begin runs again.
void PlacementFlagGrid::Clear() {
    std::fill(_answers.begin(), _answers.end(), uint8_t{0});
    _stamps.clear();
    _world = _operator = _proxy = nullptr;
    _side = 0;
}

// Stamps are listed in the order the blocks are visited, and the lists are compared element by
// element, so a changed order merely causes a refill.
void PlacementFlagGrid::TakeStamps(SceneWorld& scene, int4 area, std::vector<BlockStamp>& out) const {
    out.clear();
    const WorldData* d = scene.WorldData();
    if (d == nullptr) return;
    d->StreamingDataOperator().ForEachActivated([&](uint64_t id, BlockData* b) {
        if (b == nullptr || !Utility::IntersectAABB(b->BlockAabb(), area)) return;
        BlockStamp s;
        s.blockId = id;
        s.block = b;
        if (ObjectBlock* build = b->GetBlock(ObjectBlockType::Build)) {
            s.build = build;
            // The version fills the upper half and the persistent version the lower: 3 and 5 give
            // 0x300000005.
            s.buildVersion = (uint64_t{build->Version()} << 32) | build->PersistentVersion();
            s.buildRecords = build->MemoryBlockObject().GetObjectDatas().size();
            s.flags |= build->BlockReady() ? 1u : 0u;
        }
        if (auto* terrain = dynamic_cast<TerrainBlock*>(b->GetBlock(ObjectBlockType::Terrain))) {
            s.terrain = terrain;
            s.terrainVersion = (uint64_t{terrain->Version()} << 32) | terrain->PersistentVersion();
            s.flags |= terrain->BlockReady() ? 2u : 0u;
            if (PersistentTerrainExtendData* e = terrain->TerrainExtendData()) {
                s.extend = e;
                s.zoneVersion = e->ForbiddenZoneData().Version();
                s.surfaceVersion = e->SurfaceData().SurfaceDataVersion();
                // Roads can be set up again under the version they had.
                s.roadVersion = e->RoadData().ChangeStamp();
                // Readiness and validity have their own bits, so a change in either shows even
                // when the versions match. With everything ready and valid, flags is 31.
                s.flags |= (e->ForbiddenZoneData().Valid() ? 4u : 0u) | (e->SurfaceData().Valid() ? 8u : 0u) |
                           (e->RoadData().Valid() ? 16u : 0u);
                // Zones set up again under the same version still show in their states.
                for (const ForbiddenZoneInstance& z : e->ForbiddenZoneData().GetForbiddenZoneInstances())
                    s.zoneStates = (s.zoneStates ^ (z.instanceId + static_cast<uint64_t>(z.zone.state))) * 1099511628211ull;
            }
        }
        out.push_back(s);
    });
}

void PlacementFlagGrid::Begin(SceneWorld& scene, int2 origin, int32_t side, float2 size, SupportSurfaceType support,
                              bool sidewalk) {
    const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(side);
    // Every block a checked box can read, with a cell to spare on each side.
    const int4 area{origin.x - 1, origin.y - 1, origin.x + side + static_cast<int32_t>(size.x) + 2,
                    origin.y + side + static_cast<int32_t>(size.y) + 2};
    // The new stamps go to _scratch because _stamps must still hold the old ones for the
    // comparison below.
    TakeStamps(scene, area, _scratch);
    const bool same = _world == scene.WorldData() && _operator == scene.Operator() && _proxy == scene.TerrainDataProxy() &&
                      _origin == origin && _side == side && _size.x == size.x && _size.y == size.y &&
                      _support == support && _sidewalk == sidewalk && _scratch == _stamps;
    if (!same) {
        _answers.assign(cells, uint8_t{0});
        // Swapping keeps both buffers alive for reuse.
        std::swap(_stamps, _scratch);
        _world = scene.WorldData();
        _operator = scene.Operator();
        _proxy = scene.TerrainDataProxy();
        _origin = origin;
        _side = side;
        _size = size;
        _support = support;
        _sidewalk = sidewalk;
    }
    // Visited flags and queue belong to one search, so they are reset even when the answers are
    // kept.
    _visited.assign(cells, uint8_t{0});
    _queue.clear();
    if (_queue.capacity() < cells) _queue.reserve(cells);
}

bool PlacementFlagGrid::CanPut(SceneWorld& scene, int2 cell) {
    const int32_t x = cell.x - _origin.x, y = cell.y - _origin.y;
    if (x < 0 || y < 0 || x >= _side || y >= _side)
        return PlacementUtility::CheckGridPosCanPutBuilding(scene, cell, _size, _support, _sidewalk);
    // Rows follow y: with origin (6, 6) and side 8, cell (10, 7) uses index 1 * 8 + 4 = 12.
    uint8_t& a = _answers[static_cast<size_t>(y) * static_cast<size_t>(_side) + static_cast<size_t>(x)];
    if (a == 0) a = PlacementUtility::CheckGridPosCanPutBuilding(scene, cell, _size, _support, _sidewalk) ? 1 : 2;
    return a == 1;
}

}  // namespace home
