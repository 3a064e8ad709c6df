/*
 * Draws a block's ground as a grid of pieces, each with its own mesh of blended cells. Init
 * creates the pieces, InitDataProxy and InitLogicGrid place them, Rebuild fills their meshes from
 * the colour weight function, and UpdateRenders draws them. The pieces take the template mesh, the
 * material and the mesh modifier from the TerrainSurfaceRenderer that owns them, so it has to
 * outlive them. Rebuilding and destroying are announced as events with the block's rectangle.
 */
#include "home/render/terrain_surface_renderer.h"

#include "home/render/render_kinds.h"

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"

namespace home {

namespace {

engine::Vector3 Screen(const ITerrainDataProxy& p, int2 cell) {
    const int2 logic = p.LogicGridToLogicPos(cell);
    const float3 s = p.LogicPosToScreenPos({static_cast<float>(logic.x), static_cast<float>(logic.y)});
    return {s.x, s.y, s.z};
}

}  // namespace

void TerrainSurfacePieceRenderer::InitLogicGrid(int2 logicGrid, int2 blockLogicGrid, engine::Transform* isoTransform) {
    _logicGrid = logicGrid;
    _blockLogicGrid = blockLogicGrid;
    _isoTransform = isoTransform;
    // The proxy must be set first: without it the piece is placed at zero and stays there until
    // the next InitLogicGrid.
    _pos = _dataProxy != nullptr ? Screen(*_dataProxy, logicGrid) : engine::Vector3{};
}

bool TerrainSurfacePieceRenderer::Rebuild(const SurfaceColorWeights& weights) {
    if (_dataProxy == nullptr || _render == nullptr || _logicGrid.x < 0 || _logicGrid.y < 0) return false;
    // Unit offsets relative to the piece: the screen position of a local
    // offset holds the world's origin, which the piece's own position
    // already counts once.
    const engine::Vector3 origin = Screen(*_dataProxy, {0, 0});
    std::vector<MeshVertexSplatModifier::UnitInfo> units;
    std::vector<engine::Color> colors;
    std::vector<engine::Vector2> uv7s;
    units.reserve(kCells * kCells);
    colors.reserve(kCells * kCells * 9);
    uv7s.reserve(kCells * kCells * 9);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const int2 cell{_logicGrid.x + c, _logicGrid.y + r};
            MeshVertexSplatModifier::UnitInfo u;
            const engine::Vector3 s = Screen(*_dataProxy, {c, r});
            u.position = {s.x - origin.x, s.y - origin.y, s.z - origin.z};
            u.scale = {1, 1, 1};
            units.push_back(u);
            const uint64_t block = _dataProxy->LogicGridToBlockId(cell);
            for (int32_t g : kGridOrder) {
                // Of the five weights, the last four go into the colour and the first into channel
                // 7. Without a weight function the second one takes everything: colour (1, 0, 0,
                // 0) and channel 7 at zero.
                const std::array<float, 5> w = weights ? weights(block, cell, g) : std::array<float, 5>{0, 1, 0, 0, 0};
                colors.push_back({w[1], w[2], w[3], w[4]});
                uv7s.push_back({w[0], 0});
            }
        }
    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
    const engine::Mesh* templ = _render->_meshSplat.get();
    if (templ == nullptr) return false;
    // The unit template has 9 vertices: one channel-7 coordinate each.
    std::vector<engine::Vector2> perVertex;
    const size_t vt = templ->vertices.size();
    perVertex.reserve(units.size() * vt);
    // Relies on nine entries per cell: vertex 3 of cell 2 reads entry 9 * 2 + 3 = 21. A template
    // with more than nine vertices repeats the ninth entry instead of running into the next cell.
    for (size_t k = 0; k < units.size(); ++k)
        for (size_t v = 0; v < vt; ++v) perVertex.push_back(uv7s[9 * k + (v < 9 ? v : 8)]);
    return _render->SplatModifier().GenerateAndModifyMesh(units, colors, perVertex, *_mesh, *templ, true);
}

void TerrainSurfacePieceRenderer::Render() const {
    if (!_mesh || _render == nullptr) return;
    RenderAt(_isoTransform != nullptr ? _isoTransform->position().z : _pos.z);
}

void TerrainSurfacePieceRenderer::RenderAt(float z) const {
    if (!_mesh || _render == nullptr) return;
    // x and y stay as InitLogicGrid computed them; only the height follows the iso transform.
    engine::Graphics::DrawMesh(_mesh.get(), {_pos.x, _pos.y, z}, engine::Quaternion::identity(), _render->_matSplat.get(),
                               _layer);
}

void TerrainSurfaceRenderer::Awake() {
    if (!_meshSplat) _meshSplat = RenderCellSplatMesh();
    if (!_matSplat) _matSplat = std::make_shared<engine::Material>("TerrainSplat");
}

// Replaces the pieces, so a second Init must be followed by InitDataProxy and InitLogicGrid again.
// The weights stay here and are passed to a piece at each rebuild.
void TerrainSurfaceRenderer::Init(int layer, SurfaceColorWeights weights) {
    _weights = std::move(weights);
    _palaceRenderers.clear();
    _palaceRenderers.reserve(kPieces);
    for (int i = 0; i < kPieces; ++i) _palaceRenderers.emplace_back(this, layer);
}

void TerrainSurfaceRenderer::InitDataProxy(ITerrainDataProxy* proxy) {
    for (auto& p : _palaceRenderers) p.InitDataProxy(proxy);
}

void TerrainSurfaceRenderer::InitLogicGrid(int2 blockLogicGrid, engine::Transform* isoTransform) {
    _blockLogicGrid = blockLogicGrid;
    _isoTransform = isoTransform;
    // Needs the kPieces entries that Init creates. Piece 6 is column 2, row 1: in block (16, 32)
    // it starts at cell (24, 36).
    for (int i = 0; i < kPieces; ++i)
        _palaceRenderers[static_cast<size_t>(i)].InitLogicGrid(
            {blockLogicGrid.x + 4 * (i % 4), blockLogicGrid.y + 4 * (i / 4)}, blockLogicGrid, isoTransform);
}

void TerrainSurfaceRenderer::RebuildPiece(int32_t index) {
    // -1 means the whole block; any other index outside the pieces is ignored. The counter goes up
    // only for rebuilds that succeeded.
    if (index == -1) {
        for (auto& p : _palaceRenderers)
            if (p.Rebuild(_weights)) ++_pieceRebuilds;
        return;
    }
    if (index < 0 || index >= static_cast<int32_t>(_palaceRenderers.size())) return;
    if (_palaceRenderers[static_cast<size_t>(index)].Rebuild(_weights)) ++_pieceRebuilds;
}

void TerrainSurfaceRenderer::RaiseRendered() {
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::RenderBlockTerrain, BlockRect(),
                                                         _isoTransform);
}

void TerrainSurfaceRenderer::Rebuild(const std::vector<uint64_t>& uvData, const std::vector<uint64_t>& colorData,
                                     const std::vector<int32_t>* pieces) {
    // Kept so that a dirty pass can repeat the rebuild; the pieces get their colours from the
    // weight function, not from these words. UpdateRenders passes these same members back in, so
    // both lines must tolerate self-assignment, as vector does.
    _surfaceUVData = uvData;
    _surfaceColorData = colorData;
    if (pieces != nullptr && !pieces->empty()) {
        for (int32_t i : *pieces) RebuildPiece(i);
    } else {
        RebuildPiece(-1);
    }
    RaiseRendered();
}

void TerrainSurfaceRenderer::UpdateRenders() {
    // An inactive object neither draws nor rebuilds; dirty stays set until it is active again.
    if (!gameObject()->activeInHierarchy()) return;
    // The pieces share the block's iso transform: its height is read once a frame.
    const float z = _isoTransform != nullptr ? _isoTransform->position().z : 0.0f;
    for (const auto& p : _palaceRenderers) {
        if (p.IsoTransform() == _isoTransform && _isoTransform != nullptr)
            p.RenderAt(z);
        else
            p.Render();
    }
    if (dirty) {
        // Cleared before Rebuild, so a mark set during the rebuild survives to the next call.
        dirty = false;
        Rebuild(_surfaceUVData, _surfaceColorData);
    }
}

void TerrainSurfaceRenderer::OnDestroy() {
    // Without this guard a second call would announce the destruction twice.
    if (_destroyed) return;
    _destroyed = true;
    for (auto& p : _palaceRenderers) p.Destroy();
    _palaceRenderers.clear();
    _meshSplatModifer.Dispose();
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::DestroyRenderBlockTerrain, BlockRect());
}

}  // namespace home
