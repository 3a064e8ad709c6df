/*
 * Carries a terrain block's forbidden zones to the renderer component found under the instance.
 * Applying finds that renderer once, compares the zone data's version with the one last applied,
 * and hands the list over only when they differ. The per-frame update then draws whatever markers
 * the renderer holds, whether or not new data came. Recycling drops the block, the version and the
 * renderer, so the object can serve another block.
 */
#include "home/render/terrain_forbidden_zone_instance_object.h"

#include <exception>
#include <string>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "home/render/world_renderer.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/world_data.h"

namespace home {

void TerrainForbiddenZoneInstanceObject::OnApplyExtendData() {
    if (_isoObject == nullptr || _terrainBlock == nullptr) return;
    // The layer call also gives the renderer its world data, which SetData reads for the version
    // limit check, so it has to come before the zones are handed over.
    if (_terrainForbiddenZoneRenderer == nullptr && _instance != nullptr) {
        _terrainForbiddenZoneRenderer = _instance->GetComponentInChildren<TerrainForbiddenZoneRenderer>(true);
        if (_terrainForbiddenZoneRenderer != nullptr)
            _terrainForbiddenZoneRenderer->SetLayerId(_root != nullptr ? _root->gameObject()->layer() : 0, _worldData);
    }
    if (_terrainForbiddenZoneRenderer == nullptr) return;
    const PersistentTerrainExtendData* extend = _terrainBlock->TerrainExtendData();
    if (extend == nullptr) return;
    const TerrainForbiddenZoneData& zones = extend->ForbiddenZoneData();
    if (_version == zones.Version()) return;
    try {
        if (_worldData != nullptr)
            _terrainForbiddenZoneRenderer->SetData(_data, _worldRenderer != nullptr ? _worldRenderer->GetIsoWorld() : nullptr,
                                                   _worldData->Setting(), zones.GetForbiddenZoneInstances());
    } catch (const std::exception& e) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  std::string("TerrainForbiddenZoneInstanceObject OnApplyExtendData SetData Exception :") +
                                      e.what());
    }
    _version = zones.Version();
}

// The box holds its min corner in x, y and its max corner in z, w, so {48, 0, 96, 48} gives a size
// of 48 by 48. The height already set is kept.
void TerrainForbiddenZoneInstanceObject::SetSize(int4 aabb) {
    if (_isoObject == nullptr) return;
    _isoObject->SetSize({static_cast<float>(aabb.z - aabb.x), static_cast<float>(aabb.w - aabb.y), _isoObject->size().z});
}

void TerrainForbiddenZoneInstanceObject::Update() {
    InstanceObject::Update();
    if (_terrainForbiddenZoneRenderer != nullptr) _terrainForbiddenZoneRenderer->UpdateRender();
}

void TerrainForbiddenZoneInstanceObject::OnRecycle() {
    InstanceObject::OnRecycle();
    _terrainBlock = nullptr;
    // Without this reset, a next block whose zone version happened to equal the last one applied
    // would be taken as already shown.
    _version = -1;
    _terrainForbiddenZoneRenderer = nullptr;
}

}  // namespace home
