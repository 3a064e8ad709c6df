/*
 * Decides whether a building fits at a cell and searches outward for a cell where it does.
 * SearchOnePosCanPutBuilding reads the ground rule for the object, prepares the scene's
 * PlacementFlagGrid and asks it about one cell after another. The grid calls back into
 * CheckGridPosCanPutBuilding for cells it has no answer for, and that check ends in
 * TerrainSurfaceCollision. The queue and visited flags live in the grid, so two searches on one
 * scene must not overlap.
 */
#include "home/scene_world/placement_utility.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "home/edit/iso_world.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/world_data/utility.h"

namespace home {

bool PlacementUtility::CheckGridPosCanPutBuilding(SceneWorld& scene, int2 cell, float2 size, SupportSurfaceType support,
                                                  bool sidewalkAllowed) {
    SceneWorldOperator* op = scene.Operator();
    ITerrainDataProxy* proxy = scene.TerrainDataProxy();
    // Without an operator or a terrain proxy nothing fits, and the same goes for a box with no
    // zones below.
    if (op == nullptr || proxy == nullptr) return false;
    // The upper edges are exclusive: cell (5, 5) with size 2.9 by 1 gives x 5 to 7 and y 5 to 6,
    // covering two cells.
    const int4 box{cell.x, cell.y, cell.x + static_cast<int32_t>(size.x), cell.y + static_cast<int32_t>(size.y)};
    if (!op->QueryArea(ObjectBlockType::Build, box).empty()) return false;
    const auto zones = op->QueryForbiddenZone(box);
    if (zones.empty()) return false;
    for (const ForbiddenZoneInstance& z : zones)
        if (z.zone.state != static_cast<int32_t>(ForbiddenZoneState::Unlock)) return false;
    return !TerrainSurfaceCollision(*proxy, op->QueryTerrainSurfaceType(box), box, support, sidewalkAllowed);
}

bool PlacementUtility::TerrainSurfaceCollision(const ITerrainDataProxy& proxy, const std::vector<TerrainSurfaceType>& surface,
                                               int4 box, SupportSurfaceType support, bool sidewalkAllowed) {
    const int32_t width = box.z - box.x;
    for (int32_t x = box.x; x < box.z; ++x)
        for (int32_t y = box.y; y < box.w; ++y) {
            // The surface list is read row by row although the loop runs down columns. For box (5,
            // 5, 7, 7), cell (6, 6) is entry 1 * 2 + 1 = 3. An entry beyond the list's end counts
            // as None and blocks the building.
            const size_t at = static_cast<size_t>((y - box.y) * width + (x - box.x));
            const TerrainSurfaceType t = at < surface.size() ? surface[at] : TerrainSurfaceType::None;
            if (t == TerrainSurfaceType::None) return true;
            if (!sidewalkAllowed && proxy.GetRoadID({x, y}, static_cast<int32_t>(TerrainRoadMainType::Road)) != 0) return true;
            if (support == SupportSurfaceType::OnlyGround && t == TerrainSurfaceType::Water) return true;
            if (support == SupportSurfaceType::OnlyWater && t != TerrainSurfaceType::Water) return true;
        }
    return false;
}

PutBuildingSearchResult PlacementUtility::SearchOnePosCanPutBuilding(SceneWorld& scene,
                                                                     FmBuildRestrictionAttributesManager& restrictions,
                                                                     int32_t startX, int32_t startY, uint64_t objectId,
                                                                     float2 size, int32_t searchRadius,
                                                                     std::span<const int2, 4> steps) {
    const uint32_t config = Utility::UnpackObjectIdToConfigObjectId(objectId);
    // These defaults apply when the object has no restriction row: land and water both pass, and
    // the road test is skipped.
    SupportSurfaceType support = SupportSurfaceType::Any;
    bool sidewalk = true;
    if (const auto* row = restrictions.GetAttributes(config)) {
        support = GetSupportSurfaceType(row->Ground());
        sidewalk = row->Sidewalk();
    }
    // The search box as flat arrays: each cell is queued at most once. The
    // start is checked whatever the radius; the scene world keeps the
    // answers for the next search while nothing under the box changes.
    const int32_t r = std::max(searchRadius, 1);
    const int32_t side = 2 * r;
    PlacementFlagGrid& grid = scene.PlacementGrid();
    grid.Begin(scene, {startX - r, startY - r}, side, size, support, sidewalk);
    const auto slot = [&](int2 c) {
        return static_cast<size_t>(c.y - startY + r) * static_cast<size_t>(side) + static_cast<size_t>(c.x - startX + r);
    };
    std::vector<int2>& queue = grid.Queue();
    std::vector<uint8_t>& visited = grid.Visited();
    queue.push_back({startX, startY});
    // Cells are marked when queued, not when taken out, so two neighbours cannot both add the same
    // cell.
    visited[slot({startX, startY})] = 1;
    for (size_t head = 0; head < queue.size();) {
        const int2 c = queue[head++];
        if (grid.CanPut(scene, c)) {
            PutBuildingSearchResult r{true, {}, c};
            const WorldData* d = scene.WorldData();
            const IsoWorld* iso = scene.GetIsoWorld();
            // A missing world or iso view leaves scenePosition at its default, but the result
            // still reports the cell as found.
            if (d != nullptr && iso != nullptr) {
                const float2 w = d->Setting().LogicGridToWorldPos(float2{static_cast<float>(c.x), static_cast<float>(c.y)});
                const engine::Vector2 s = iso->IsoToScreen({w.x + 0.5f, w.y + 0.5f, 0});
                r.scenePosition = {s.x, s.y, 0};
            }
            return r;
        }
        // A cell that does not fit still passes the search on, so blocked ground does not enclose
        // it. The order of steps settles which of several equally distant cells wins.
        for (const int2 step : steps) {
            const int2 n{c.x + step.x, c.y + step.y};
            // The range is half-open: radius 4 around 10 allows 6 to 13. This test must precede
            // slot(n), which does no bounds check.
            if (n.x < startX - searchRadius || n.x >= startX + searchRadius || n.y < startY - searchRadius ||
                n.y >= startY + searchRadius)
                continue;
            if (visited[slot(n)]) continue;
            visited[slot(n)] = 1;
            queue.push_back(n);
        }
    }
    return {};
}

}  // namespace home
