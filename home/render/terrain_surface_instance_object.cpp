/*
 * Puts a block's surface and roads on screen through renderers that belong to the instance's
 * template. OnApplyExtendData does the set-up on its first call, then rebuilds what has a data
 * version other than the one last built; Update issues the draws. The renderers, versions and data
 * sources belong to one use of the object, and OnRecycle drops them so that the next block starts
 * afresh.
 */
#include "home/render/terrain_surface_instance_object.h"

#include <stdexcept>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "home/render/terrain_road_instance_object.h"
#include "home/render/world_renderer.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_surface_builder.h"

namespace home {

void TerrainSurfaceInstanceObject::OnApplyExtendData() {
    if (_isoObject == nullptr || _instance == nullptr) throw std::runtime_error("TerrainSurfaceInstanceObject: no IsoObject");
    if (_selfTransform == nullptr) _selfTransform = _isoObject->transform();
    if (!_isSurfaceInited) {
        engine::Transform* placeholder = _instance->transform()->Find(PlaceholderName);
        if (placeholder == nullptr)
            throw std::runtime_error(std::string("TerrainSurfaceInstanceObject: the template has no ") + PlaceholderName);
        _isSurfaceInited = true;
        _isoObject->gameObject()->SetName(_isoObject->gameObject()->name() + "inited");
        placeholder->gameObject()->SetActive(false);
    }
    // Without data the placeholder is already off but no version is recorded, so a later call
    // still builds everything.
    if (_terrainBlock == nullptr || _terrainBlock->TerrainExtendData() == nullptr) return;
    // A proxy given through SetSurfaceSources keeps the world renderer's sources out. Both sources
    // must be settled before ApplySurface, which passes them on only when it first finds the
    // surface renderer.
    if (_dataProxy == nullptr && _worldRenderer != nullptr) {
        _dataProxy = _worldRenderer->TerrainDataProxy();
        if (TerrainSurfaceBuilder* builder = _worldRenderer->SurfaceBuilder())
            _weights = [builder](uint64_t blockId, int2 cell, int32_t gridPos) {
                return builder->GetSurfaceColorWeight(blockId, cell, static_cast<TerrainSurfaceGridPos>(gridPos), true);
            };
    }
    PersistentTerrainExtendData& extend = *_terrainBlock->TerrainExtendData();
    ApplySurface(extend.SurfaceData());
    TerrainRoadInstanceObject::ApplyRoads(_instance, _roadRenderer, _roadVersion, extend.RoadData(),
                                          {_dataProxy, _worldRenderer != nullptr ? _worldRenderer->RoadBuilder() : nullptr,
                                           _renderLayer},
                                          {_data.data.aabb.x, _data.data.aabb.y}, _selfTransform);
}

void TerrainSurfaceInstanceObject::ApplySurface(const TerrainSurfaceData& surface) {
    if (_surfaceVersion == surface.SurfaceDataVersion()) return;
    if (_surfaceRenderer == nullptr) {
        _surfaceRenderer = _instance->GetComponentInChildren<TerrainSurfaceRenderer>(true);
        if (_surfaceRenderer == nullptr)
            throw std::runtime_error("TerrainSurfaceInstanceObject: the template has no TerrainSurfaceRenderer");
        // Init creates the pieces, InitDataProxy reaches only existing pieces, and InitLogicGrid
        // reads the proxy to place them, so this order matters.
        _surfaceRenderer->Init(_renderLayer, _weights);
        _surfaceRenderer->InitDataProxy(_dataProxy);
    }
    _surfaceRenderer->InitLogicGrid({_data.data.aabb.x, _data.data.aabb.y}, _selfTransform);
    _surfaceRenderer->Rebuild(surface.GetUVData().value_or(std::vector<uint64_t>{}),
                              surface.GetColorData().value_or(std::vector<uint64_t>{}));
    // Recorded last: if the rebuild throws, the old version stays and the next call tries again.
    _surfaceVersion = surface.SurfaceDataVersion();
}

void TerrainSurfaceInstanceObject::SetSize(int4 aabb) {
    if (_isoObject == nullptr) return;
    // x, y are the lower corner and z, w the upper one: (16, 32, 32, 48) gives 16 by 16. The
    // height is kept.
    _isoObject->SetSize({static_cast<float>(aabb.z - aabb.x), static_cast<float>(aabb.w - aabb.y), _isoObject->size().z});
}

void TerrainSurfaceInstanceObject::Update() {
    InstanceObject::Update();
    if (_roadRenderer != nullptr) _roadRenderer->UpdateRender();
    if (_surfaceRenderer != nullptr) _surfaceRenderer->UpdateRenders();
}

void TerrainSurfaceInstanceObject::OnRecycle() {
    InstanceObject::OnRecycle();
    // -1 forces a build after reuse; a version left over could equal the next block's, and that
    // block's surface would be skipped.
    _surfaceVersion = -1;
    _terrainBlock = nullptr;
    _selfTransform = nullptr;
    _surfaceRenderer = nullptr;
    _roadVersion = -1;
    _roadRenderer = nullptr;
    _isSurfaceInited = false;
    _dataProxy = nullptr;
    _weights = nullptr;
}

}  // namespace home
