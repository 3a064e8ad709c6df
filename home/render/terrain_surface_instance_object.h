#pragma once
// The instance object of one terrain block's ground: its template carries a
// TerrainSurfaceRenderer (and a whole-block placeholder "Surface_16X16"
// that is switched off once the real surface is built). The surface is
// rebuilt only when the block's surface data version changed. Main thread.

#include <cstdint>

#include "home/render/instance_object.h"
#include "home/render/terrain_road_renderer.h"
#include "home/render/terrain_surface_renderer.h"

namespace home {

class TerrainBlock;

class TerrainSurfaceInstanceObject : public InstanceObject {
public:
    static constexpr float TerrainSurfaceOffset = -0.03f;
    static constexpr float TerrainRoadOffset = -0.02f;
    static constexpr const char* PlaceholderName = "Surface_16X16";

    void SetTerrainBlock(TerrainBlock* block) { _terrainBlock = block; }
    // The surface, then the roads, each only on a version change. Throws for
    // a template without its surface or road renderer or its placeholder.
    void OnApplyExtendData() override;
    void SetPosition(engine::Vector3 p) override { InstanceObject::SetPosition({p.x, p.y, p.z + TerrainSurfaceOffset}); }
    void SetSize(int4 aabb) override;
    bool SupportUpdate() const override { return true; }
    // The base sub-updates, then the roads' and the surface pieces' draws.
    void Update() override;
    void OnRecycle() override;

    // Where the proxy and the colour weights come from; without them, the
    // world renderer's proxy and surface builder.
    void SetSurfaceSources(ITerrainDataProxy* proxy, SurfaceColorWeights weights) {
        _dataProxy = proxy;
        _weights = std::move(weights);
    }
    TerrainSurfaceRenderer* SurfaceRenderer() const { return _surfaceRenderer; }
    TerrainRoadRenderer* RoadRenderer() const { return _roadRenderer; }
    int32_t RoadVersion() const { return _roadVersion; }
    int32_t SurfaceVersion() const { return _surfaceVersion; }

protected:
    void ApplySurface(const TerrainSurfaceData& surface);

    TerrainBlock* _terrainBlock = nullptr;
    engine::Transform* _selfTransform = nullptr;
    bool _isSurfaceInited = false;
    int32_t _surfaceVersion = -1;
    TerrainSurfaceRenderer* _surfaceRenderer = nullptr;
    int32_t _roadVersion = -1;
    TerrainRoadRenderer* _roadRenderer = nullptr;
    ITerrainDataProxy* _dataProxy = nullptr;
    SurfaceColorWeights _weights;
};

}  // namespace home
