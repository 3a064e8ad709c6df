/*
 * Turns the edited object's box into tile positions and blocked flags, and builds from them the
 * three meshes that Update draws. ReLoad chooses the rules and, like Flip, forces a full pass
 * through UpdateMesh, which refreshes positions and collisions before the mesh step reads both.
 * Init has to come first, since it creates the materials and meshes the other methods dereference.
 * Release empties the state of the current object but keeps those materials and meshes.
 */
#include "home/render/editor_mode_bottom_pad.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/log_console.h"
#include "engine/transform.h"
#include "home/edit/iso_world.h"
#include "home/render/world_renderer.h"
#include "runtime/logging/zb_debug.h"
#include "home/world_data/world_data.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {

namespace {

// Half-open on both axes: a box {11, 12, 13, 14} holds (11, 12) and (12, 13) but not (13, 12), so
// boxes that touch share no cell.
bool Holds(int4 box, int2 p) { return box.x <= p.x && p.x < box.z && box.y <= p.y && p.y < box.w; }

engine::Vector3 EnginePosition(const EditObject& o) {
    return o.isoTransform != nullptr ? o.isoTransform->position() : engine::Vector3{};
}

}  // namespace

// The materials are created anew on each call, so the arrow texture has to be set again
// afterwards; the template mesh given through Mesh stays.
void EditorModeBottomPad::Init(WorldRenderer* worldRenderer, MeshModifier* meshModifier,
                               const IBottomPadQueries* queries, engine::Transform* root,
                               std::shared_ptr<engine::Texture> tileTexture, ITerrainDataProxy* dataProxy) {
    _collisions.clear();
    const auto shader = engine::Shader::Find("Custom/Blink");
    _material = std::make_shared<engine::Material>(shader);
    _material->renderQueue = kBlockedQueue;
    _material->SetColor("_Color", engine::Color(0, 0, 0, 0.4f));
    _material->SetFloat("_BlinkIntensity", -1);
    _material->mainTexture = std::move(tileTexture);
    _shadowMat = std::make_shared<engine::Material>(shader);
    _shadowMat->SetFloat("_BlinkIntensity", 0);
    // Lower than both tile queues, so the shadow is drawn before the tiles.
    _shadowMat->renderQueue = 3000;
    _arrowMat = std::make_shared<engine::Material>(shader);
    _arrowMat->SetFloat("_BlinkIntensity", 0);
    // Only a starting value: UpdateMesh gives the arrows the same queue as the tiles.
    _arrowMat->renderQueue = 3500;
    _worldRenderer = worldRenderer;
    _layer = root != nullptr ? root->gameObject()->layer() : 0;
    _meshModifier = meshModifier;
    _queries = queries;
    ForgetPlacements();
    _positions.clear();
    _largeMesh = std::make_shared<engine::Mesh>();
    // The new mesh is empty. A record left from the old one would make unchanged tiles look
    // already written.
    _largeBuilt.Clear();
    _largeMeshShadow = std::make_shared<engine::Mesh>();
    _largeMeshArrow = std::make_shared<engine::Mesh>();
    _roadDataProxy = dataProxy;
}

// Does nothing before Init, as there is no material yet to hold the texture.
void EditorModeBottomPad::Arrow(std::shared_ptr<engine::Texture> t) {
    if (_arrowMat) _arrowMat->mainTexture = std::move(t);
}

// The template mesh should be set before this call: UpdateMesh lowers the shadow and arrow flag
// even when BuildMeshes stops for want of a template. The tile positions are not cleared here, so
// an object with another footprint needs Release or Flip to have its tiles laid out anew.
void EditorModeBottomPad::ReLoad(EditObject* editObject, std::optional<BottomPadRules> rules) {
    _editObject = editObject;
    _active = true;
    _rules = rules;
    FmBuildRestrictionAttributesManager* m = !rules && _worldRenderer != nullptr && _worldRenderer->World() != nullptr
                                                 ? _worldRenderer->World()->BuildRestrictionAttributesManager()
                                                 : nullptr;
    if (m != nullptr && editObject != nullptr)
        if (const auto* row = m->GetAttributes(Utility::UnpackObjectIdToConfigObjectId(editObject->objectId)))
            _rules = BottomPadRules{row->Ground(), row->Sidewalk()};
    _needUpdateShadowAndArrow = true;
    // Kept answers are matched by box, instance and stamp but not by rules, so they cannot outlive
    // a change of rules.
    ForgetPlacements();
    UpdateMesh();
}

// Lays the tiles out cell by cell only when the list is empty; after that it shifts them by the
// preview's own movement. The number of tiles therefore stays fixed until something clears the
// list.
void EditorModeBottomPad::UpdatePositions() {
    const int4 b = _editObject->aabb;
    const engine::Vector3 now = EnginePosition(*_editObject);
    if (_positions.empty()) {
        // x outer, y inner. _collisions is filled in the same order, which lets BuildMeshes pair
        // the two by index.
        for (int32_t x = b.x; x < b.z; ++x)
            for (int32_t y = b.y; y < b.w; ++y)
                _positions.push_back(_worldRenderer != nullptr
                                         ? _worldRenderer->LogicPosToScreenPos({static_cast<float>(x), static_cast<float>(y)})
                                         : engine::Vector3{static_cast<float>(x), static_cast<float>(y), 0});
    } else {
        const engine::Vector3 d = now - _position;
        for (engine::Vector3& p : _positions) p = p + d;
    }
    _position = now;
    std::ostringstream line;
    line << "BottomPadPos: " << _position;
    ZBDebug::Log(line.str());
}

void EditorModeBottomPad::UpdateCollisions() {
    _collisions.clear();
    const int4 b = _editObject->aabb;
    // The flags are already cleared, so without queries or with an empty width the pad counts as
    // free.
    if (_queries == nullptr || b.x >= b.z) return;
    const std::optional<PadAnswerStamp> stamp = _queries->AnswerStamp();
    // Without a stamp nothing tells whether an earlier answer still holds, so nothing is kept
    // either.
    if (!stamp) {
        CheckPlacement(b);
        return;
    }
    const uint64_t instanceId = _editObject->instanceId;
    for (size_t i = 0; i < _keptCount; ++i) {
        const KeptPlacement& k = _kept[i];
        if (k.box == b && k.instanceId == instanceId && k.stamp == *stamp) {
            _collisions = k.collisions;
            return;
        }
    }
    CheckPlacement(b);
    // The slots are used in turn, so with two of them the third new box overwrites the first.
    // _keptCount stops at the capacity and bounds the search above.
    KeptPlacement& k = _kept[_keptNext];
    _keptNext = (_keptNext + 1) % kKeptPlacements;
    _keptCount = std::min(_keptCount + 1, kKeptPlacements);
    k.box = b;
    k.instanceId = instanceId;
    k.stamp = *stamp;
    k.collisions = _collisions;
}

// Fills _collisions with one flag per cell. The tests run surface and road first, then zone, then
// other buildings, and a cell that is already blocked skips the later ones. Without rules a cell
// needs only some surface, an unlocked zone and no other building.
void EditorModeBottomPad::CheckPlacement(int4 b) {
    _queries->QueryArea(ObjectBlockType::Build, b, _queryBuilds);
    _queries->QueryForbiddenZone(b, _queryZones);
    _queries->QueryTerrainSurfaceType(b, _querySurface);
    const std::vector<InstanceObjData>& builds = _queryBuilds;
    const std::vector<ForbiddenZoneInstance>& zones = _queryZones;
    const std::vector<uint8_t>& surface = _querySurface;
    SupportSurfaceType support = SupportSurfaceType::Any;
    bool sidewalk = true;
    if (_rules) {
        support = GetSupportSurfaceType(_rules->ground);
        sidewalk = _rules->sidewalk;
    }
    const int32_t width = b.z - b.x;
    bool roadsRead = false;
    for (int32_t x = b.x; x < b.z; ++x)
        for (int32_t y = b.y; y < b.w; ++y) {
            const int2 cell{x, y};
            // The surface and road answers are row-major, unlike the loop. In box {10, 10, 12,
            // 13}, cell (10, 11) has index 1 * 2 + 0 = 2 here, yet its flag is the second one
            // pushed. An answer too short for the index reads as no surface.
            const size_t index = static_cast<size_t>((y - b.y) * width + (x - b.x));
            const uint8_t type = index < surface.size() ? surface[index] : 255;
            bool blocks = true;
            if (type != 255) {
                // A road decides by the sidewalk rule, other ground by the support rule; the
                // road is looked up only where the two differ.
                const bool offRoad = support == SupportSurfaceType::OnlyGround  ? type == 0
                                     : support == SupportSurfaceType::OnlyWater ? type != 0
                                                                                : false;
                blocks = offRoad;
                // On a road the result is !sidewalk, which differs from offRoad exactly when
                // offRoad == sidewalk. With sidewalk allowed and a ground-only object over water,
                // both are true, so a road there clears the cell.
                if (offRoad == sidewalk && _roadDataProxy != nullptr) {
                    // The roads of the whole box are read at most once per check, and not at all
                    // if no cell needs them.
                    if (!roadsRead) {
                        _queryRoads.resize(static_cast<size_t>(width) * static_cast<size_t>(b.w - b.y));
                        _roadDataProxy->GetRoadIDs(b, static_cast<int32_t>(TerrainRoadMainType::Road), _queryRoads.data());
                        roadsRead = true;
                    }
                    if (_queryRoads[index] != 0) blocks = !sidewalk;
                }
            }
            if (!blocks) {
                const ForbiddenZoneInstance* zone = nullptr;
                // The first zone that holds the cell decides, even if a later one overlaps it. A
                // cell in no zone is blocked.
                for (const ForbiddenZoneInstance& z : zones)
                    if (Holds(z.aabb, cell)) {
                        zone = &z;
                        break;
                    }
                blocks = zone == nullptr || zone->zone.state != static_cast<int32_t>(ForbiddenZoneState::Unlock);
            }
            if (!blocks)
                for (const InstanceObjData& o : builds)
                    if (o.instanceId != _editObject->instanceId && Holds(o.data.aabb, cell)) {
                        blocks = true;
                        break;
                    }
            _collisions.push_back(blocks);
        }
}

void EditorModeBottomPad::BuildMeshes() {
    if (_meshModifier == nullptr || !_mesh) return;
    std::vector<MeshModifier::UnitInfo>& units = _units;
    units.clear();
    for (size_t i = 0; i < _positions.size(); ++i) {
        MeshModifier::UnitInfo u;
        const engine::Vector3 c = _positions[i];
        // Relative to _position, because Update places the mesh there through its matrix. A single
        // blocked cell shifts every tile to -0.5, not just its own.
        u.position = {c.x - _position.x, c.y - _position.y, _onCollision ? -0.5f : 0.0f};
        u.scale = {1, 1, 1};
        u.uvMin = {0, 0};
        u.uvMax = {1, 1};
        const bool blocked = i < _collisions.size() && _collisions[i];
        u.color = blocked ? engine::Color(1, 0, 0, 0.4f) : engine::Color(0, 1, 0, 0.4f);
        units.push_back(u);
    }
    // Compares the units with _largeBuilt to rewrite only what changed, so that record has to be
    // cleared whenever the mesh or the template is replaced.
    _meshModifier->RebuildMesh(units, *_largeMesh, *_mesh, true, _largeBuilt);
    // Offsets within the footprint stay the same during a move, so the shadow and arrows are
    // rebuilt only after ReLoad or Flip.
    if (!_needUpdateShadowAndArrow) return;
    // Reuses the tile units in place; the tile mesh is already built from them and the next call
    // refills the list.
    for (size_t i = units.size(); i-- > 0;) {
        const engine::Vector3 c = _positions[i];
        units[i].position = {c.x - _position.x, c.y - _position.y, c.z};
        units[i].color = engine::Color(0, 0, 0, 0.4f);
    }
    _meshModifier->GenerateAndModifyMesh(units, *_largeMeshShadow, *_mesh, true);
    const int4 b = _editObject->aabb;
    const float w = static_cast<float>(b.z - b.x), h = static_cast<float>(b.w - b.y);
    constexpr float pi = 3.14159265f;
    struct ArrowDef {
        float i, j;
        engine::Vector3 euler;
        engine::Vector2 lo, hi;
    };
    // One arrow beside each edge, in cell units from the box corner. For a 2 x 3 footprint the
    // first has i = -0.8 and j = 3 / 2 - 0.3 = 1.2, which GetSubMeshPos turns into x = -2.0 and y
    // = 0.2. Swapped lo and hi values mirror the texture on that axis.
    const ArrowDef arrows[4] = {{-0.8f, h / 2 - 0.3f, {pi, 0, 0}, {1, 0}, {0, 1}},
                                {w - 0.4f, h / 2 - 1, {0, pi, 0}, {1, 1}, {0, 0}},
                                {w / 2 - 1.1f, -1.5f, {0, 0, 0}, {0, 0}, {1, 1}},
                                {w / 2 - 0.8f, h - 0.4f, {0, 0, 0}, {1, 1}, {0, 0}}};
    std::vector<MeshModifier::UnitInfo> arrowUnits;
    for (const ArrowDef& a : arrows) {
        MeshModifier::UnitInfo u;
        u.position = GetSubMeshPos(a.i, a.j, -0.5f);
        u.scale = {0.6f, 0.6f, 0.6f};
        const float deg = 180.0f / pi;
        u.rotate = engine::Quaternion::Euler(a.euler.x * deg, a.euler.y * deg, a.euler.z * deg);
        u.uvMin = a.lo;
        u.uvMax = a.hi;
        u.color = engine::Color(0, 1, 0, 1);
        arrowUnits.push_back(u);
    }
    _meshModifier->GenerateAndModifyMesh(arrowUnits, *_largeMeshArrow, *_mesh, true);
}

// Needed after each change of the object's box or position. Does nothing without an object, so the
// materials and meshes then keep their last state.
void EditorModeBottomPad::UpdateMesh() {
    if (_editObject == nullptr) return;
    UpdatePositions();
    UpdateCollisions();
    _onCollision = HasCollision();
    // Follows the whole pad: one blocked cell lifts all tiles, and the arrows with them, to the
    // later queue.
    _material->renderQueue = _onCollision ? kBlockedQueue : kFreeQueue;
    _arrowMat->renderQueue = _material->renderQueue;
    BuildMeshes();
    _needUpdateShadowAndArrow = false;
}

// Clearing the positions makes UpdatePositions lay out the box as it is now. Any change of
// footprint has to come this way, since a plain UpdateMesh would shift the old tiles.
void EditorModeBottomPad::Flip() {
    _positions.clear();
    ForgetPlacements();
    _needUpdateShadowAndArrow = true;
    UpdateMesh();
}

bool EditorModeBottomPad::HasCollision() const {
    for (bool c : _collisions)
        if (c) return true;
    return false;
}

void EditorModeBottomPad::Update() {
    if (!_active || _editObject == nullptr) return;
    // Only the depth follows the preview each frame; x and y stay as the last UpdateMesh left
    // them.
    const float z = _editObject->isoTransform != nullptr ? _editObject->isoTransform->position().z : _position.z;
    _position.z = z;
    // The tiles are raised by the object's height while the shadow stays at the base. With a
    // height of 0.4 the tiles sit 0.4 above _position and the arrows 0.6.
    engine::Graphics::DrawMesh(_largeMesh.get(),
                               engine::Matrix4x4::TRS({_position.x, _position.y + _editObject->height, z}, _rotation, {1, 1, 1}),
                               _material.get(), _layer);
    engine::Graphics::DrawMesh(_largeMeshShadow.get(), engine::Matrix4x4::TRS(_position, _rotation, {1, 1, 1}),
                               _shadowMat.get(), _layer);
    const float depth = _worldRenderer != nullptr && _worldRenderer->GetIsoWorld() != nullptr ? _worldRenderer->GetIsoWorld()->startDepth : 0.0f;
    engine::Graphics::DrawMesh(
        _largeMeshArrow.get(),
        engine::Matrix4x4::TRS({_position.x, _position.y + _editObject->height + 0.2f, depth}, _rotation, {1, 1, 1}),
        _arrowMat.get(), _layer);
}

// With the flags cleared HasCollision answers false, and Update draws nothing until the next
// ReLoad. The edit object is only forgotten, not destroyed.
void EditorModeBottomPad::Release() {
    _collisions.clear();
    ForgetPlacements();
    _positions.clear();
    _editObject = nullptr;
    _active = false;
    _rules.reset();
}

}  // namespace home
