#pragma once
// The instance object of one terrain block's locked zones: feeds the
// template's TerrainForbiddenZoneRenderer the block's zones whenever their
// version changed, and draws it each frame. Main thread.

#include <cstdint>

#include "home/render/instance_object.h"
#include "home/render/terrain_forbidden_zone_renderer.h"

namespace home {

class TerrainBlock;

class TerrainForbiddenZoneInstanceObject : public InstanceObject {
public:
    static constexpr float TerrainForbiddenZoneOffset = -0.01f;

    void SetTerrainBlock(TerrainBlock* block) { _terrainBlock = block; }
    // A version applied once is not applied again, even after a failed SetData.
    void OnApplyExtendData() override;
    void SetPosition(engine::Vector3 p) override {
        InstanceObject::SetPosition({p.x, p.y, p.z + TerrainForbiddenZoneOffset});
    }
    void SetSize(int4 aabb) override;
    bool SupportUpdate() const override { return true; }
    // The base sub-updates, then the markers' draw.
    void Update() override;
    void OnRecycle() override;
    int32_t AppliedVersion() const { return _version; }
    TerrainForbiddenZoneRenderer* ZoneRenderer() const { return _terrainForbiddenZoneRenderer; }

protected:
    TerrainBlock* _terrainBlock = nullptr;
    int32_t _version = -1;
    TerrainForbiddenZoneRenderer* _terrainForbiddenZoneRenderer = nullptr;
};

}  // namespace home
