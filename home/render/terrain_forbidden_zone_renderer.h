#pragma once
// The markers of one terrain block's locked zones, drawn every frame as
// immediate mesh draws: a lock marker on Lock and EnableUnLock zones (only
// while the world shows its extended range), a centre marker on EnableUnLock
// and on UnlockConfirm zones. Version-limited zones get none. Without the
// lock marker's mesh or material nothing is drawn. Main thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/tables/home_asset_bytes.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/world_data/utility.h"

namespace home {

class IsoWorld;
class WorldData;
class WorldSetting;

class TerrainForbiddenZoneRenderer : public engine::Component, public IHomeContentAssets {
public:
    std::shared_ptr<engine::Mesh> templateMesh;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Mesh> enableUnlockTemplate;
    std::shared_ptr<engine::Material> enableUnlockMaterial;
    std::shared_ptr<engine::Material> unlockConfirmMaterial;
    // The asset names the object template gives for the five, read when the
    // zone object is placed.
    std::string templateName;
    std::string materialName;
    std::string enableUnlockTemplateName;
    std::string enableUnlockMaterialName;
    std::string unlockConfirmMaterialName;

    void Awake() override;
    void LoadContentAssets(HomeContentReader& reader) override;
    void SetLayerId(int32_t layer, WorldData* worldData) {
        _layerId = layer;
        _worldData = worldData;
    }
    // Rebuilds the markers of the zones whose min corner lies in the
    // object's box (bounds included); an empty list keeps the markers shown.
    void SetData(const InstanceObjData& data, const IsoWorld* isoWorld, const WorldSetting& setting,
                 std::span<const ForbiddenZoneInstance> zones);
    void UpdateRender();
    void DrawForbiddenZone();

    const std::vector<engine::Matrix4x4>& LockMarkers() const { return _positons; }
    const std::vector<engine::Matrix4x4>& EnableUnlockMarkers() const { return _enableUnlockPositons; }
    const std::vector<engine::Matrix4x4>& UnlockConfirmMarkers() const { return _unlockConfirmPositons; }

private:
    std::vector<engine::Matrix4x4> _positons, _enableUnlockPositons, _unlockConfirmPositons;
    WorldData* _worldData = nullptr;
    int32_t _layerId = 0;
};

}  // namespace home
