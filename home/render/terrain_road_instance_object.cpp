/*
 * Puts a terrain block's roads on the road renderer found in the instance and draws them each
 * frame. ApplyRoads holds the shared steps and keeps no state of its own: the caller passes its
 * renderer pointer and applied version by reference, and both are updated in place.
 * OnApplyExtendData gathers the sources from the world renderer and calls it, and recycling clears
 * what it stored.
 */
#include "home/render/terrain_road_instance_object.h"

#include <stdexcept>

#include "engine/game_object.h"
#include "home/edit/iso_object.h"
#include "home/render/world_renderer.h"
#include "home/terrain/terrain_block.h"

namespace home {

void TerrainRoadInstanceObject::ApplyRoads(engine::GameObject* instance, TerrainRoadRenderer*& renderer,
                                           int32_t& appliedVersion, TerrainRoadData& roads,
                                           const TerrainRoadSources& sources, int2 blockLogicGrid,
                                           engine::Transform* selfTransform) {
    // Checked first, so an unchanged version costs no lookup and cannot reach the throw below.
    // When that throw happens the applied version is left as it was, and the next call tries
    // again.
    if (appliedVersion == roads.RoadDataVersion()) return;
    if (renderer == nullptr) {
        renderer = instance != nullptr ? instance->GetComponentInChildren<TerrainRoadRenderer>(true) : nullptr;
        if (renderer == nullptr) throw std::runtime_error("the road template has no TerrainRoadRenderer");
        renderer->Init(sources.builder, sources.layer);
        // The proxy must be set before InitLogicGrid, which uses it to work out the block's screen
        // position and falls back to zero without one.
        renderer->InitDataProxy(sources.proxy);
    }
    renderer->InitLogicGrid(blockLogicGrid, TerrainRoadOffset, selfTransform);
    if (roads.HasData()) renderer->Rebuild(roads.data(), roads.HasUVData() ? roads.uvData() : TerrainRoadData::RoadUVMap{});
    appliedVersion = roads.RoadDataVersion();
}

void TerrainRoadInstanceObject::OnApplyExtendData() {
    if (_isoObject == nullptr || _terrainBlock == nullptr || _terrainBlock->TerrainExtendData() == nullptr) return;
    if (_selfTransform == nullptr) _selfTransform = _isoObject->transform();
    TerrainRoadSources sources{nullptr, nullptr, _renderLayer};
    if (_worldRenderer != nullptr) {
        sources.proxy = _worldRenderer->TerrainDataProxy();
        sources.builder = _worldRenderer->RoadBuilder();
    }
    // The min corner of the object's box serves as the block's first cell.
    ApplyRoads(_instance, _renderer, _roadVersion, _terrainBlock->TerrainExtendData()->RoadData(), sources,
               {_data.data.aabb.x, _data.data.aabb.y}, _selfTransform);
}

void TerrainRoadInstanceObject::SetSize(int4 aabb) {
    if (_isoObject == nullptr) return;
    _isoObject->SetSize({static_cast<float>(aabb.z - aabb.x), static_cast<float>(aabb.w - aabb.y), _isoObject->size().z});
}

void TerrainRoadInstanceObject::Update() {
    InstanceObject::Update();
    if (_renderer != nullptr) _renderer->UpdateRender();
}

void TerrainRoadInstanceObject::OnRecycle() {
    InstanceObject::OnRecycle();
    // Clearing the version makes the next block's roads count as new even if their version number
    // matches the last one applied.
    _roadVersion = -1;
    _terrainBlock = nullptr;
    _selfTransform = nullptr;
    _renderer = nullptr;
}

}  // namespace home
