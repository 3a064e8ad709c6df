/*
 * Writes surfaces, roads and floors into the terrain during an edit and draws the overlay over the
 * touched cells. The surface and road handlers run the same course: BeginEdit decodes the object
 * id into a target, CanEdit judges a cell, ProcessEdit writes it through the renderer's builders,
 * and EndEdit commits or reverts the changed blocks in the world data. The overlay handler works
 * apart from both: it collects cells, learns from events which terrain block is on screen, and
 * rebuilds its meshes in Update. The world is looked up through the scene on each call, so without
 * a scene or world the writes do nothing and CanEdit answers None.
 */
#include "home/edit/iso_terrain_edit_handlers.h"

#include <any>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_terrain_edit_scope_asset.h"
#include "home/render/instance_object.h"
#include "home/render/mesh_modifier.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"

namespace home {

namespace {

constexpr uint8_t kTerrainHandlerTypeDigit = 2;
constexpr uint32_t kTerrainHandlerSurfaceKind = 1000;

ObjectUnpackData TerrainHandlerUnpack(uint64_t objectId) {
    return Utility::UnpackObjectId(objectId,
                                   ObjectUnpackMode::Type | ObjectUnpackMode::ObjectType | ObjectUnpackMode::ObjectId);
}

SceneWorld* TerrainHandlerWorld(IsometricSceneBase* scene) { return scene != nullptr ? scene->DynamicWorld() : nullptr; }

// Commits or reverts the blocks the edit changed.
void TerrainHandlerEnd(IsometricSceneBase* scene, bool confirm) {
    SceneWorld* w = TerrainHandlerWorld(scene);
    // Only dynamic world data keeps changed blocks; with any other kind there is nothing to commit
    // or revert.
    auto* data = w != nullptr ? dynamic_cast<DynamicWorldData*>(w->WorldData()) : nullptr;
    if (data == nullptr) return;
    // Either call covers the changed blocks of the whole world data, not a list kept by the
    // handler that ends.
    if (confirm)
        data->ApplyPersistentChangeBlock();
    else
        data->ResetChangeBlock();
}

}  // namespace

// ---- surfaces ----

void IsoTerrainSurfaceEditHandler::Init(SceneWorldManager* manager, IsoCameraController*, IsometricSceneBase* scene) {
    _manager = manager;
    _scene = scene;
}

void IsoTerrainSurfaceEditHandler::BeginEdit(uint64_t objectId) {
    _objectId = objectId;
    const ObjectUnpackData d = TerrainHandlerUnpack(objectId);
    // The id is already stored at this point, so an id refused here is refused again by Paints()
    // and ProcessEdit writes nothing.
    if (d.typeId != kTerrainHandlerTypeDigit || d.objectTypeId != kTerrainHandlerSurfaceKind || d.objectAssetId == 1) return;
    // Asset 3 becomes surface 0 and asset 7 surface 4. Larger assets are converted too, but
    // Paints() stops them before a write.
    _surfaceType = d.objectAssetId == 2 ? TerrainSurfaceType::None : static_cast<TerrainSurfaceType>(d.objectAssetId - 3);
}

// Decides from the object id and not from _surfaceType, because None is a real target here (asset
// 2 takes the surface away) and cannot also mean that there is nothing to paint.
bool IsoTerrainSurfaceEditHandler::Paints() const {
    const ObjectUnpackData d = TerrainHandlerUnpack(_objectId);
    return d.typeId == kTerrainHandlerTypeDigit && d.objectTypeId == kTerrainHandlerSurfaceKind && d.objectAssetId != 1 &&
           d.objectAssetId >= 2 && d.objectAssetId <= 7;
}

// Looks only at the buildings standing on the cell. None means allowed, and it is also the answer
// when there is nothing to judge by: no world, no building or no restriction table.
EditError IsoTerrainSurfaceEditHandler::CanEdit(int2 cell) {
    SceneWorld* w = TerrainHandlerWorld(_scene);
    if (w == nullptr || w->Operator() == nullptr || _manager == nullptr) return EditError::None;
    FmBuildRestrictionAttributesManager* r = _manager->GetFmBuildRestrictionAttributesManager();
    const auto standing = w->Operator()->QueryPoint(ObjectBlockType::Build, cell);
    if (!standing || r == nullptr) return EditError::None;
    // The first building that objects decides the error; one without a row in the table has no
    // say.
    for (const InstanceObjData& o : *standing) {
        const auto* row = r->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(o.data.objectId));
        if (row == nullptr) continue;
        const SupportSurfaceType support = GetSupportSurfaceType(row->Ground());
        if (support == SupportSurfaceType::Any) continue;
        if (_surfaceType == TerrainSurfaceType::Water && support == SupportSurfaceType::OnlyGround)
            return EditError::CanntPlaceWaterOnOccupied;
        // Taking the surface away counts as not water, so it is refused under a water-only
        // building just like snow.
        if (_surfaceType != TerrainSurfaceType::Water && support == SupportSurfaceType::OnlyWater)
            return EditError::OnlyPlaceOnWater;
    }
    return EditError::None;
}

// Does not ask CanEdit itself; the caller has to do so before writing.
void IsoTerrainSurfaceEditHandler::ProcessEdit(int2 cell) {
    SceneWorld* w = TerrainHandlerWorld(_scene);
    if (!Paints() || w == nullptr || w->Renderer() == nullptr || w->Renderer()->SurfaceBuilder() == nullptr) return;
    w->Renderer()->SurfaceBuilder()->SetSurfaceType(cell, static_cast<uint8_t>(_surfaceType));
}

void IsoTerrainSurfaceEditHandler::BatchProcessEdit(const std::vector<int2>& cells) {
    for (int2 c : cells) ProcessEdit(c);
}

void IsoTerrainSurfaceEditHandler::EndEdit(bool confirm) {
    TerrainHandlerEnd(_scene, confirm);
    _surfaceType = TerrainSurfaceType::None;
}

void IsoTerrainSurfaceEditHandler::Dispose() {
    _manager = nullptr;
    _scene = nullptr;
}

// ---- roads and floors ----

void IsoTerrainRoadEditHandler::Init(SceneWorldManager* manager, IsoCameraController*, IsometricSceneBase* scene) {
    _manager = manager;
    _scene = scene;
}

void IsoTerrainRoadEditHandler::BeginEdit(uint64_t objectId) {
    // ValidTarget() reads the stored id, so it must be set before that call.
    _objectId = objectId;
    const ObjectUnpackData d = TerrainHandlerUnpack(objectId);
    const std::optional<TerrainRoadMainType> main = ValidTarget();
    if (!main) return;
    _mainType = *main;
    _subType = TerrainRoadBuilder::ConvertToRoadSubType(static_cast<int32_t>(d.objectAssetId));
    const int32_t s = TerrainRoadBuilder::RoadSizeOf(static_cast<int32_t>(_mainType));
    // ProcessEdit divides by this size, so an unknown size becomes 1 and never 0.
    _roadSize = {s > 0 ? s : 1, s > 0 ? s : 1};
}

// Works from the id each time, so it does not depend on _mainType, which EndEdit resets.
std::optional<TerrainRoadMainType> IsoTerrainRoadEditHandler::ValidTarget() const {
    const ObjectUnpackData d = TerrainHandlerUnpack(_objectId);
    if (d.typeId != kTerrainHandlerTypeDigit) return std::nullopt;
    const TerrainTypeID t = TerrainRoadBuilder::ConvertToRoadTypeID(static_cast<int32_t>(d.objectTypeId));
    if (t != TerrainTypeID::Road && t != TerrainTypeID::Floor) return std::nullopt;
    return t == TerrainTypeID::Road ? TerrainRoadMainType::Road : TerrainRoadMainType::Floor;
}

EditError IsoTerrainRoadEditHandler::CanEdit(int2 cell) {
    // Floors are not checked here, and neither is anything after EndEdit, which sets the main type
    // to None.
    if (_mainType != TerrainRoadMainType::Road) return EditError::None;
    SceneWorld* w = TerrainHandlerWorld(_scene);
    if (w == nullptr || w->Operator() == nullptr) return EditError::None;
    // The area starts at the given cell and spans one tile, so the cell should be the tile's
    // corner; otherwise the neighbouring tile's buildings count as well.
    const bool occupied =
        !w->Operator()->QueryArea(ObjectBlockType::Build, {cell.x, cell.y, cell.x + _roadSize.x, cell.y + _roadSize.y}).empty();
    // Sub type 0 is the eraser. Laying a road needs only free ground; the checks below are for
    // erasing.
    if (_subType != 0) return occupied ? EditError::SpaceOccupied : EditError::None;
    ITerrainDataProxy* proxy = w->TerrainDataProxy();
    // Checked before the occupied ground, so a cell without a road reports the missing road even
    // when a building stands there.
    if (proxy == nullptr || proxy->GetRoadMainType(cell) != static_cast<int32_t>(TerrainRoadMainType::Road))
        return EditError::CanntDemolitionWithoutRoad;
    if (occupied) return EditError::SpaceOccupied;
    if (proxy->GetRoadID(cell, static_cast<int32_t>(TerrainRoadMainType::Road)) == 0)
        return EditError::CanntDemolitionWithoutRoad;
    return EditError::None;
}

// All road and floor writes end here, laying as well as erasing; sub type 0 erases.
void IsoTerrainRoadEditHandler::Set(int2 cell, int32_t subType) {
    SceneWorld* w = TerrainHandlerWorld(_scene);
    const std::optional<TerrainRoadMainType> main = ValidTarget();
    if (!main || w == nullptr || w->Renderer() == nullptr || w->Renderer()->RoadBuilder() == nullptr) return;
    const int16_t kind = static_cast<int16_t>(TerrainHandlerUnpack(_objectId).objectTypeId);
    w->Renderer()->RoadBuilder()->SetRoadType(cell, kind, *main, subType);
}

void IsoTerrainRoadEditHandler::ProcessEdit(int2 cell) {
    SceneWorld* w = TerrainHandlerWorld(_scene);
    const std::optional<TerrainRoadMainType> main = ValidTarget();
    ITerrainDataProxy* proxy = w != nullptr ? w->TerrainDataProxy() : nullptr;
    if (!main || proxy == nullptr) return;
    const int32_t current = proxy->GetRoadMainType(cell);
    // A road never replaces a floor, nor the other way round.
    if (current != static_cast<int32_t>(TerrainRoadMainType::None) && current != static_cast<int32_t>(*main)) return;
    // A floor cell that already has sub type 1 stays as it is, even for a floor target.
    if (*main == TerrainRoadMainType::Floor && proxy->GetRoadSubType(cell) == 1) return;
    const int2 origin = proxy->LogicGridToBlockLogicGrid(cell);
    const int2 local = proxy->LogicGridToBlockLocationGrid(cell);
    // Snaps to the tile inside the block, counting from the block's own corner. With origin (0,
    // 0), local (11, 13) and size 2, the integer divisions give 5 and 6, so the tile is (10, 12).
    const int2 tile{origin.x + (local.x / _roadSize.x) * _roadSize.x, origin.y + (local.y / _roadSize.y) * _roadSize.y};
    Set(tile, TerrainRoadBuilder::ConvertToRoadSubType(static_cast<int32_t>(TerrainHandlerUnpack(_objectId).objectAssetId)));
}

// Erases whatever sub type the target has. It neither snaps nor compares main types, so the cell
// must already be the tile's corner.
void IsoTerrainRoadEditHandler::ForceEraceEdit(int2 cell) { Set(cell, 0); }

// Skips the checks and the snapping of ProcessEdit: the caller passes tile corners that were
// accepted before. With the eraser as target the sub type is 0 and the whole batch is erased.
void IsoTerrainRoadEditHandler::BatchProcessEdit(const std::vector<int2>& cells) {
    const int32_t sub = TerrainRoadBuilder::ConvertToRoadSubType(static_cast<int32_t>(TerrainHandlerUnpack(_objectId).objectAssetId));
    for (int2 c : cells) Set(c, sub);
}

void IsoTerrainRoadEditHandler::EndEdit(bool confirm) {
    TerrainHandlerEnd(_scene, confirm);
    _mainType = TerrainRoadMainType::None;
}

void IsoTerrainRoadEditHandler::Dispose() {
    _manager = nullptr;
    _scene = nullptr;
}

// ---- the scope overlay ----

IsoTerrainSurafceEditScopeHandler::IsoTerrainSurafceEditScopeHandler() {
    // Gives the overlay a template and a material from the start; Rebuild() dereferences the
    // template without a check.
    const auto builtIn = IsoTerrainEditScopeAsset::BuiltIn();
    _template = builtIn->templateMesh;
    _material = builtIn->placeMaterial;
}

void IsoTerrainSurafceEditScopeHandler::SetAsset(std::shared_ptr<const IsoTerrainEditScopeAsset> asset) {
    // Null keeps the current look.
    if (!asset) return;
    _asset = std::move(asset);
    placeColor = _asset->placeColor;
    demolitionColor = _asset->demolitionColor;
    _template = _asset->templateMesh;
    _material = Demolition() ? _asset->demolitionMaterial : _asset->placeMaterial;
    // The colour is stored in the mesh units, so a new asset shows only after a rebuild.
    _dirty = true;
}

SceneWorld* IsoTerrainSurafceEditScopeHandler::World() const { return TerrainHandlerWorld(_scene); }

void IsoTerrainSurafceEditScopeHandler::Init(SceneWorldManager*, IsoCameraController*, IsometricSceneBase* scene) {
    _scene = scene;
    // A second Init changes the scene but does not register again, or each event would be handled
    // twice. Dispose empties the list, which lets a later Init register anew.
    if (!_observers.empty()) return;
    auto* bus = Core::Event::EventManager::Instance();
    if (bus == nullptr) return;
    _observers.push_back(bus->RegisterObserver(Core::Event::GameEventDef::RenderBlockTerrain, [this](Core::Event::GameEvent& e) {
        const auto& d = e.Data();
        // The pointer form of any_cast gives null on a wrong type instead of throwing. An event
        // without a box is ignored, and one without a transform counts as a null transform.
        const int4* box = d.size() > 0 ? std::any_cast<int4>(&d[0]) : nullptr;
        engine::Transform* const* t = d.size() > 1 ? std::any_cast<engine::Transform*>(&d[1]) : nullptr;
        if (box != nullptr) OnRenderBlockTerrain(*box, t != nullptr ? *t : nullptr);
    }));
    _observers.push_back(
        bus->RegisterObserver(Core::Event::GameEventDef::DestroyRenderBlockTerrain, [this](Core::Event::GameEvent& e) {
            const auto& d = e.Data();
            if (const int4* box = d.size() > 0 ? std::any_cast<int4>(&d[0]) : nullptr) OnDestroyRenderBlockTerrain(*box);
        }));
}

TerrainEditScopeResult IsoTerrainSurafceEditScopeHandler::ProcessEdit(int2 cell) {
    if (!_editing) return TerrainEditScopeResult::None;
    _dirty = true;
    auto& column = _cells[cell.x];
    // Must be asked before the operator[] below, which creates the entry and would make every cell
    // look already marked.
    const bool fresh = column.find(cell.y) == column.end();
    engine::Transform*& slot = column[cell.y];
    if (fresh) FirstMarked(cell);
    SceneWorld* w = World();
    ITerrainDataProxy* proxy = w != nullptr ? w->TerrainDataProxy() : nullptr;
    // The block's mesh is tried first, then the terrain object itself. If neither has a transform
    // the slot stays null, and a later visit or a render event fills it.
    if (slot == nullptr && proxy != nullptr) {
        auto it = _meshes.find(proxy->LogicGridToBlockId(cell));
        if (it != _meshes.end() && it->second.isoObjectTransform != nullptr) {
            slot = it->second.isoObjectTransform;
        } else if (InstanceObject* o = w->Operator() != nullptr ? w->Operator()->GetTerrainSurfaceInstanceObject(cell) : nullptr) {
            if (o->IsoObject() != nullptr) slot = o->IsoObject()->transform();
            // Looked up until found, then kept for the rest of the edit; -1 means not known yet.
            if (_layer == -1 && o->Root() != nullptr) _layer = o->Root()->gameObject()->layer();
        }
    }
    return Marked();
}

bool IsoTerrainSurafceEditScopeHandler::IsLogicGridEditing(int2 cell) const {
    auto it = _cells.find(cell.x);
    return it != _cells.end() && it->second.count(cell.y) != 0;
}

size_t IsoTerrainSurafceEditScopeHandler::MarkedCount() const {
    size_t n = 0;
    for (const auto& [x, column] : _cells) n += column.size();
    return n;
}

void IsoTerrainSurafceEditScopeHandler::Rebuild() {
    SceneWorld* w = World();
    ITerrainDataProxy* proxy = w != nullptr ? w->TerrainDataProxy() : nullptr;
    MeshModifier* modifier = _scene != nullptr ? _scene->GetMeshModifier() : nullptr;
    if (proxy == nullptr) return;
    ++_rebuilds;
    std::unordered_map<uint64_t, std::pair<std::vector<MeshModifier::UnitInfo>, engine::Transform*>> units;
    for (const auto& [x, column] : _cells)
        for (const auto& [y, transform] : column) {
            // Cells whose terrain is not built stay marked but get no unit; they appear once their
            // block is announced.
            if (transform == nullptr) continue;
            const int2 cell{x, y};
            const int2 logic = proxy->LogicGridToLogicPos(cell);
            const float3 p = proxy->LogicPosToScreenPos({static_cast<float>(logic.x), static_cast<float>(logic.y)});
            MeshModifier::UnitInfo u;
            u.position = {p.x, p.y, p.z - 0.1f};
            u.scale = {static_cast<float>(_size.x), static_cast<float>(_size.y), 1};
            u.uvMin = {1, 1};
            u.uvMax = {0, 0};
            u.color = Colour();
            auto& entry = units[proxy->LogicGridToBlockId(cell)];
            entry.first.push_back(u);
            // One transform serves the whole block, so the last cell's value stands for all of
            // them.
            entry.second = transform;
        }
    for (auto& [block, entry] : units) {
        MeshData& m = _meshes[block];
        if (!m.mesh) m.mesh = std::make_shared<engine::Mesh>();
        m.isoObjectTransform = entry.second;
        if (modifier != nullptr) modifier->GenerateAndModifyMesh(entry.first, *m.mesh, *_template, true);
    }
    // A block left without drawable cells keeps its old mesh, and clearing the transform is what
    // stops Update from drawing it. This happens when the block's terrain object is destroyed.
    for (auto& [block, m] : _meshes)
        if (units.count(block) == 0) m.isoObjectTransform = nullptr;
}

void IsoTerrainSurafceEditScopeHandler::Update() {
    if (!_editing) return;
    // Marking only sets the flag, so many cells in one frame cost a single rebuild.
    if (_dirty) {
        _dirty = false;
        Rebuild();
    }
    for (const auto& [block, m] : _meshes) {
        if (m.isoObjectTransform == nullptr || !m.mesh) continue;
        // The vertices already hold screen positions, so the mesh is drawn at x and y 0 and takes
        // only its depth from the terrain.
        engine::Graphics::DrawMesh(m.mesh.get(), {0, 0, m.isoObjectTransform->position().z}, engine::Quaternion::identity(),
                                   _material.get(), _layer < 0 ? 0 : _layer);
    }
}

void IsoTerrainSurafceEditScopeHandler::OnRenderBlockTerrain(int4 box, engine::Transform* transform) {
    if (!_editing) return;
    for (auto& [x, column] : _cells)
        for (auto& [y, t] : column)
            if (x >= box.x && x <= box.z && y >= box.y && y <= box.w) t = transform;
    _dirty = true;
}

// The marks stay and only their transforms go, so no pointer to a destroyed object is left and the
// overlay returns when the block is rendered again.
void IsoTerrainSurafceEditScopeHandler::OnDestroyRenderBlockTerrain(int4 box) { OnRenderBlockTerrain(box, nullptr); }

void IsoTerrainSurafceEditScopeHandler::EndEdit() {
    _editing = false;
    // The next edit looks its layer up afresh.
    _layer = -1;
    _cells.clear();
    _meshes.clear();
    _dirty = false;
}

void IsoTerrainSurafceEditScopeHandler::Dispose() {
    // The callbacks capture this, so they must be unregistered before the handler goes away.
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t o : _observers) bus->UnRegisterObserver(o);
    _observers.clear();
    _cells.clear();
    _meshes.clear();
    _scene = nullptr;
}

}  // namespace home
