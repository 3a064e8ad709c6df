/*
 * Builds one mesh for the roads of a terrain block, nine textured pieces to a road cell, and draws
 * it at the block's screen position. Awake supplies default pieces and a material, InitLogicGrid
 * fixes the position, and Rebuild picks the texture and then fills the mesh from the road and UV
 * maps. Cell offsets in the mesh are relative to the block, so position and depth are applied only
 * when drawing. The data proxy does the grid conversions, and Rebuild does nothing without it.
 */
#include "home/render/terrain_road_renderer.h"

#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "home/render/render_kinds.h"
#include "home/render/terrain_road_uv_table.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {

namespace {

engine::Vector3 ScreenOf(const ITerrainDataProxy& p, int2 cell) {
    const int2 logic = p.LogicGridToLogicPos(cell);
    const float3 s = p.LogicPosToScreenPos({static_cast<float>(logic.x), static_cast<float>(logic.y)});
    return {s.x, s.y, s.z};
}

}  // namespace

void TerrainRoadRenderer::Awake() {
    if (!_meshInfo) _meshInfo = std::make_shared<PalaceMeshInfo>();
    PalaceMeshInfo& i = *_meshInfo;
    std::shared_ptr<engine::Mesh>* pieces[9] = {&i.leftBottom, &i.bottom, &i.rightBottom, &i.left,    &i.center,
                                                &i.right,      &i.leftTop, &i.top,        &i.rightTop};
    // The slots run row by row from the bottom left, so q % 3 is the column and the integer q / 3
    // the row. For q = 5, the right piece, this gives 2/3 and 1/3 with a side of 1/3. Pieces
    // already set are kept.
    for (int q = 0; q < 9; ++q)
        if (!*pieces[q]) *pieces[q] = RenderQuadMesh((q % 3) / 3.0f, (q / 3) / 3.0f, 1.0f / 3);
    if (!i.material) i.material = std::make_shared<engine::Material>("Road/Default");
}

// The position is worked out here once and not on each draw, so a proxy set later takes effect
// only after another call.
void TerrainRoadRenderer::InitLogicGrid(int2 blockLogicGrid, float offsetZ, engine::Transform* isoTransform) {
    _logicGrid = _blockLogicGrid = blockLogicGrid;
    _offsetZ = offsetZ;
    _isoTransform = isoTransform;
    _pos = _dataProxy != nullptr ? ScreenOf(*_dataProxy, blockLogicGrid) : engine::Vector3{};
}

// Chooses material, scale and UV offset once per renderer. A false result leaves the choice open,
// so a later Rebuild tries again; after a true one the material stays fixed, even if the roads
// change.
bool TerrainRoadRenderer::SelectTexture(const TerrainRoadData::RoadMap& roads) {
    if (_selectedTexture) return true;
    if (_dataProxy == nullptr || !_meshInfo) return false;
    _roadObjectTypeID = _dataProxy->GetRoadObjectTypeID(_blockLogicGrid);
    TerrainRoadMainType mainType = TerrainRoadMainType::Road;
    // With no road object type for the block, the first entry of the road map decides the main
    // type. An empty map or a road id of 0 gives nothing to go by.
    if (_roadObjectTypeID == 0) {
        if (roads.empty() || roads.begin()->second == 0) return false;
        mainType = TerrainRoadBuilder::UnpackRoadID(roads.begin()->second, TerrainRoadUnpackType::MainType).mainType;
    }
    const TerrainConfigAsset* config = TerrainConfigAsset::Instance();
    const TerrainRoadConfigItem* found = nullptr;
    if (config != nullptr)
        for (const TerrainRoadConfigItem& item : config->roadConfig()._configs) {
            // An object type has to match exactly, while the fallback compares main types only; in
            // both cases the first matching entry wins.
            const bool match = _roadObjectTypeID != 0
                                   ? item.objectTypeID == _roadObjectTypeID
                                   : TerrainRoadBuilder::ConvertToRoadMainType(item.terrainTypeID) == mainType;
            if (match) {
                found = &item;
                break;
            }
        }
    if (found != nullptr) {
        // A new material takes the place of the old one, so other holders of the shared pointer
        // see no change. The texture already set is carried over.
        auto material = std::make_shared<engine::Material>(found->material);
        if (_meshInfo->material) material->mainTexture = _meshInfo->material->mainTexture;
        _meshInfo->material = std::move(material);
        _uvIndexOffset = found->uvOffset;
        if (_roadObjectTypeID != 0)
            mainType = TerrainRoadBuilder::ConvertToRoadMainType(TerrainRoadBuilder::ConvertToRoadTypeID(_roadObjectTypeID));
        // The scale is half the road size, so a size of 2 would give 1.
        _scale = TerrainRoadBuilder::RoadSizeOf(static_cast<int32_t>(mainType)) * 0.5f;
    } else if (const engine::Asset* texture =
                   _roadBuilder != nullptr ? _roadBuilder->GetRoadTexture(_roadObjectTypeID) : nullptr) {
        // Without a config entry, the builder's texture goes on a copy of the current material. If
        // there is no such texture either, material and scale stay as they are and the choice
        // still counts as made.
        auto material = _meshInfo->material ? std::make_shared<engine::Material>(*_meshInfo->material)
                                            : std::make_shared<engine::Material>();
        material->mainTexture = std::make_shared<engine::Texture>(texture->name());
        _meshInfo->material = std::move(material);
        _scale = TerrainRoadBuilder::ConvertToRoadTypeID(_roadObjectTypeID) == TerrainTypeID::Road ? 1.0f : 0.5f;
    }
    _selectedTexture = true;
    return true;
}

bool TerrainRoadRenderer::Rebuild(const TerrainRoadData::RoadMap& roads, const TerrainRoadData::RoadUVMap& uvs) {
    if (_dataProxy == nullptr || !_meshInfo) return false;
    // Has to run before the loop, which reads the scale and the UV offset it sets. Its result is
    // not needed: when nothing could be chosen, the mesh is built with the current values.
    SelectTexture(roads);
    // Offsets relative to the block: the origin is in _pos once.
    const engine::Vector3 origin = ScreenOf(*_dataProxy, {0, 0});
    std::vector<Mesh9PalaceModifier::UnitInfo> units;
    std::vector<engine::Vector2> rects;
    units.reserve(roads.size());
    rects.reserve(roads.size() * Mesh9PalaceModifier::kUvsPerUnit);
    // A static empty list gives the reference below something lasting to bind to when a cell has
    // no UV words.
    static const std::vector<uint64_t> kNoWords;
    for (const auto& [cellIndex, roadId] : roads) {
        int2 local;
        _dataProxy->UnpackBlockLocationGrid(cellIndex, local);
        const engine::Vector3 s = ScreenOf(*_dataProxy, local);
        // If cell (0, 0) lies at screen (5, 5) and this cell at (7, 6), the unit is placed at (2,
        // 1).
        units.push_back({{s.x - origin.x, s.y - origin.y, s.z - origin.z}, {_scale, _scale, _scale}, {1, 1, 1, 1}});
        auto it = uvs.find(cellIndex);
        const std::vector<uint64_t>& words = it != uvs.end() && it->second ? *it->second : kNoWords;
        // Each cell adds 9 × 2 = 18 corners, low before high, in the order of its unit, so the
        // corners of unit n start at index 18n.
        for (int32_t k = 0; k < 9; ++k) {
            const RoadPieceUV uv =
                TerrainRoadUVTable::Lookup(true, roadId, words, static_cast<TerrainRoadPalacePos>(k), _uvIndexOffset);
            rects.push_back(uv.lo);
            rects.push_back(uv.hi);
        }
    }
    // The mesh is created on the first rebuild and refilled afterwards. Until then the pointer is
    // null and Render draws nothing.
    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
    return _meshModifer.GenerateAndModifyMesh(units, rects, *_mesh, *_meshInfo, false);
}

void TerrainRoadRenderer::UpdateRender() {
    if (gameObject()->activeInHierarchy()) Render();
}

void TerrainRoadRenderer::Render() const {
    if (!_mesh) return;
    engine::Vector3 at = _pos;
    // Depth follows the iso object's current z at each draw, while x and y stay as InitLogicGrid
    // set them. Without a transform the z from the grid conversion is used.
    if (_isoTransform != nullptr) at.z = _isoTransform->position().z + _offsetZ;
    engine::Graphics::DrawMesh(_mesh.get(), at, engine::Quaternion::identity(),
                               _meshInfo ? _meshInfo->material.get() : nullptr, _layer);
}

// With the mesh and the mesh info gone, a later Render or Rebuild returns early. The transform
// belongs to the iso object, so only the pointer is dropped.
void TerrainRoadRenderer::OnDestroy() {
    _mesh.reset();
    _meshInfo.reset();
    _meshModifer.Dispose();
    _isoTransform = nullptr;
}

}  // namespace home
