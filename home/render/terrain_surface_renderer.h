#pragma once
// The ground of one terrain block: 16 pieces of 4 by 4 cells, each one
// splat-coloured mesh drawn every frame without a scene object. A rebuild
// raises RenderBlockTerrain (12602) with the block's cell rectangle (max
// inclusive) and the block's transform; the renderer's destruction raises
// DestroyRenderBlockTerrain (12603). Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "home/render/mesh_vertex_splat_modifier.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/world_data/math_types.h"

namespace engine {
class Transform;
}

namespace home {

class TerrainSurfaceRenderer;

// The five surface weights (water, ground, earth, grass, snow) of one of the
// nine grid positions of a cell, as the surface builder gives them.
using SurfaceColorWeights = std::function<std::array<float, 5>(uint64_t blockId, int2 cell, int32_t gridPos)>;

class TerrainSurfacePieceRenderer {
public:
    static constexpr int kCells = 4;
    // Center, RightTop, Right, RightBottom, Top, Bottom, LeftTop, LeftBottom, Left.
    static constexpr int32_t kGridOrder[9] = {4, 8, 5, 2, 7, 1, 6, 0, 3};

    TerrainSurfacePieceRenderer(TerrainSurfaceRenderer* owner, int layer) : _render(owner), _layer(layer) {}
    void InitDataProxy(ITerrainDataProxy* proxy) { _dataProxy = proxy; }
    void InitLogicGrid(int2 logicGrid, int2 blockLogicGrid, engine::Transform* isoTransform);
    // False (nothing built) without a data proxy or for a negative first cell.
    bool Rebuild(const SurfaceColorWeights& weights);
    void Render() const;
    // Render with the iso transform's height already read.
    void RenderAt(float z) const;
    const engine::Transform* IsoTransform() const { return _isoTransform; }
    void Destroy() {
        _render = nullptr;
        _mesh.reset();
    }
    const std::shared_ptr<engine::Mesh>& Mesh() const { return _mesh; }
    engine::Vector3 Pos() const { return _pos; }

private:
    TerrainSurfaceRenderer* _render;
    int _layer;
    ITerrainDataProxy* _dataProxy = nullptr;
    int2 _logicGrid, _blockLogicGrid;
    engine::Vector3 _pos{};
    engine::Transform* _isoTransform = nullptr;
    std::shared_ptr<engine::Mesh> _mesh;
};

class TerrainSurfaceRenderer : public engine::Component {
public:
    static constexpr int kPieces = 16;

    // The template's one-cell splat mesh (3 by 3 vertices) and material.
    std::shared_ptr<engine::Mesh> _meshSplat;
    std::shared_ptr<engine::Material> _matSplat;
    bool dirty = false;

    // A template without its own splat mesh or material takes the plain ones.
    void Awake() override;
    void Init(int layer, SurfaceColorWeights weights);
    void InitDataProxy(ITerrainDataProxy* proxy);
    void InitLogicGrid(int2 blockLogicGrid, engine::Transform* isoTransform);
    // All pieces (none listed, or an empty list), else the listed ones in
    // order (-1: all; an index past the pieces: none); one 12602 per call.
    void Rebuild(const std::vector<uint64_t>& uvData, const std::vector<uint64_t>& colorData,
                 const std::vector<int32_t>* pieces = nullptr);
    // Draws every piece while the object is active; a set dirty flag rebuilds them.
    void UpdateRenders();
    void OnDestroy() override;

    MeshVertexSplatModifier& SplatModifier() { return _meshSplatModifer; }
    const std::vector<TerrainSurfacePieceRenderer>& Pieces() const { return _palaceRenderers; }
    int4 BlockRect() const {
        return {_blockLogicGrid.x, _blockLogicGrid.y, _blockLogicGrid.x + 15, _blockLogicGrid.y + 15};
    }
    int32_t PieceRebuilds() const { return _pieceRebuilds; }

private:
    void RebuildPiece(int32_t index);
    void RaiseRendered();

    MeshVertexSplatModifier _meshSplatModifer;
    std::vector<TerrainSurfacePieceRenderer> _palaceRenderers;
    SurfaceColorWeights _weights;
    std::vector<uint64_t> _surfaceUVData, _surfaceColorData;
    int2 _blockLogicGrid;
    engine::Transform* _isoTransform = nullptr;
    bool _destroyed = false;
    int32_t _pieceRebuilds = 0;
};

}  // namespace home
