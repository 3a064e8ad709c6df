#pragma once
// The instance object of one terrain block's roads, for a block whose roads
// come as an object of their own: the template's TerrainRoadRenderer is
// rebuilt only on a road version change and drawn each frame. Main thread.

#include <cstdint>

#include "home/render/instance_object.h"
#include "home/render/terrain_road_renderer.h"

namespace home {

class TerrainBlock;
class TerrainRoadBuilder;

// What a road renderer is set up with on first use.
struct TerrainRoadSources {
    ITerrainDataProxy* proxy = nullptr;
    TerrainRoadBuilder* builder = nullptr;
    int layer = 0;
};

class TerrainRoadInstanceObject : public InstanceObject {
public:
    static constexpr float TerrainRoadOffset = -0.02f;

    void SetTerrainBlock(TerrainBlock* block) { _terrainBlock = block; }
    // Throws for a template without its road renderer.
    void OnApplyExtendData() override;
    void SetPosition(engine::Vector3 p) override { InstanceObject::SetPosition({p.x, p.y, p.z + TerrainRoadOffset}); }
    void SetSize(int4 aabb) override;
    // A built road mesh is drawn every frame, as the surface's own roads are.
    bool SupportUpdate() const override { return true; }
    void Update() override;
    void OnRecycle() override;

    TerrainRoadRenderer* RoadRenderer() const { return _renderer; }
    int32_t RoadVersion() const { return _roadVersion; }

    // The block's roads on a template's road renderer (found and set up on
    // first use) at the block's first cell, rebuilt when the version differs
    // from the one applied. Shared by the surface object, whose template
    // carries the block's roads too.
    static void ApplyRoads(engine::GameObject* instance, TerrainRoadRenderer*& renderer, int32_t& appliedVersion,
                           TerrainRoadData& roads, const TerrainRoadSources& sources, int2 blockLogicGrid,
                           engine::Transform* selfTransform);

protected:
    TerrainBlock* _terrainBlock = nullptr;
    int32_t _roadVersion = -1;
    engine::Transform* _selfTransform = nullptr;
    TerrainRoadRenderer* _renderer = nullptr;
};

}  // namespace home
