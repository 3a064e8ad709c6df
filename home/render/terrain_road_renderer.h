#pragma once
// The roads or floors of one terrain block as one nine-piece mesh: a unit
// per road cell, each ninth textured from the road atlas table by the
// cell's UV words, drawn every frame as an immediate draw. Main thread.

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/renderer.h"
#include "home/render/mesh9_palace_modifier.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/math_types.h"

namespace engine {
class Transform;
}

namespace home {

class TerrainRoadBuilder;

class TerrainRoadRenderer : public engine::Component {
public:
    // The road template's nine pieces; its material is what is drawn.
    std::shared_ptr<PalaceMeshInfo> _meshInfo = std::make_shared<PalaceMeshInfo>();
    int32_t _uvIndexOffset = 0;  // 1: the upper half of the atlas
    float _scale = 1;

    // A template without its nine pieces takes plain thirds of a cell.
    void Awake() override;
    void Init(int layer) { _layer = layer; }
    void Init(TerrainRoadBuilder* roadBuilder, int layer) {
        _roadBuilder = roadBuilder;
        _layer = layer;
    }
    void InitDataProxy(ITerrainDataProxy* proxy) { _dataProxy = proxy; }
    void InitLogicGrid(int2 blockLogicGrid, float offsetZ, engine::Transform* isoTransform);
    // One unit per road cell in map order; cells without UV words still get
    // one (the road id alone decides). False, keeping the previous mesh,
    // without a proxy or a template.
    bool Rebuild(const TerrainRoadData::RoadMap& roads, const TerrainRoadData::RoadUVMap& uvs);
    // The material, texture half and unit scale from the road configuration,
    // once per life: by the block's road object type, else by the main type
    // of the first road; false (tried again next time) while neither names one.
    bool SelectTexture(const TerrainRoadData::RoadMap& roads);
    bool SelectedTexture() const { return _selectedTexture; }
    void UpdateRender();
    void Render() const;
    void OnDestroy() override;

    const std::shared_ptr<engine::Mesh>& Mesh() const { return _mesh; }
    engine::Vector3 Pos() const { return _pos; }

private:
    ITerrainDataProxy* _dataProxy = nullptr;
    TerrainRoadBuilder* _roadBuilder = nullptr;
    int16_t _roadObjectTypeID = 0;
    bool _selectedTexture = false;
    int2 _logicGrid, _blockLogicGrid;
    engine::Vector3 _pos{};
    float _offsetZ = 0;
    engine::Transform* _isoTransform = nullptr;
    int _layer = 0;
    std::shared_ptr<engine::Mesh> _mesh;
    Mesh9PalaceModifier _meshModifer;
};

}  // namespace home
