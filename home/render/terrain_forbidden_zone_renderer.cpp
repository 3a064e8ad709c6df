/*
 * Turns a block's forbidden zones into three lists of marker matrices and draws them one mesh at a
 * time. SetData does the costly part, filtering by box, version limit and state and converting
 * cells to positions, so that the frame update only walks the finished lists. Meshes and materials
 * are loaded separately and checked only when drawing, so markers can be built before the assets
 * are there. The layer and the world data come from SetLayerId, which should run before SetData
 * because the version limit is read through the world.
 */
#include "home/render/terrain_forbidden_zone_renderer.h"

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "home/edit/iso_world.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {

engine::Matrix4x4 At(engine::Vector3 p) { return engine::Matrix4x4::TRS(p, engine::Quaternion::identity(), {1, 1, 1}); }

}  // namespace

void TerrainForbiddenZoneRenderer::Awake() {
    _layerId = gameObject()->layer();
}

// Only a slot that is still empty and has a name is loaded, so a mesh or material set beforehand
// is kept and a second call does not load it again.
void TerrainForbiddenZoneRenderer::LoadContentAssets(HomeContentReader& reader) {
    auto mesh = [&](std::shared_ptr<engine::Mesh>& to, const std::string& name) {
        if (to == nullptr && !name.empty()) to = reader.Mesh(name);
    };
    auto mat = [&](std::shared_ptr<engine::Material>& to, const std::string& name) {
        if (to == nullptr && !name.empty()) to = reader.Material(name);
    };
    mesh(templateMesh, templateName);
    mat(material, materialName);
    mesh(enableUnlockTemplate, enableUnlockTemplateName);
    mat(enableUnlockMaterial, enableUnlockMaterialName);
    mat(unlockConfirmMaterial, unlockConfirmMaterialName);
}

void TerrainForbiddenZoneRenderer::SetData(const InstanceObjData& data, const IsoWorld* isoWorld,
                                           const WorldSetting& setting, std::span<const ForbiddenZoneInstance> zones) {
    if (zones.empty()) return;
    // A zone adds at most one matrix to each list, so reserving the zone count rules out regrowth
    // in the loop below.
    for (auto* list : {&_positons, &_enableUnlockPositons, &_unlockConfirmPositons}) {
        list->clear();
        list->reserve(zones.size());
    }
    const float z = transform()->position().z;
    const int4 box = data.data.aabb;
    TerrainForbiddenZoneLinkManager* links = _worldData != nullptr ? _worldData->ForbiddenZoneLinkManager() : nullptr;
    // Without an iso world the world position is used as it is, with no projection.
    auto screen = [&](int32_t x, int32_t y) {
        const float2 w = setting.LogicGridToWorldPos(float2{static_cast<float>(x), static_cast<float>(y)});
        return isoWorld != nullptr ? isoWorld->IsoToScreen({w.x, w.y, 0}) : engine::Vector2{w.x, w.y};
    };
    for (const ForbiddenZoneInstance& zi : zones) {
        const int4 a = zi.aabb;
        if (a.x < box.x || a.x > box.z || a.y < box.y || a.y > box.w) continue;
        if (links != nullptr && links->IsVersionLimit({a.x, a.y})) continue;
        const auto state = static_cast<ForbiddenZoneState>(zi.zone.state);
        if (state == ForbiddenZoneState::EnableUnLock || state == ForbiddenZoneState::UnlockConfirm) {
            // The centre uses integer division: a zone from (10, 20) to (13, 23) gets its marker
            // at 10 + 3 / 2 = 11 and 20 + 3 / 2 = 21. The z of 0 is a placeholder that drawing
            // replaces.
            const engine::Vector2 s = screen(a.x + (a.z - a.x) / 2, a.y + (a.w - a.y) / 2);
            (state == ForbiddenZoneState::UnlockConfirm ? _unlockConfirmPositons : _enableUnlockPositons)
                .push_back(At({s.x, s.y, 0}));
        }
        // EnableUnLock passes this test as well as the one above, so such a zone gets two markers,
        // this one at its min corner.
        if (state == ForbiddenZoneState::EnableUnLock || state == ForbiddenZoneState::Lock) {
            const engine::Vector2 s = screen(a.x, a.y);
            _positons.push_back(At({s.x, s.y, z}));
        }
    }
}

void TerrainForbiddenZoneRenderer::UpdateRender() {
    if (gameObject()->activeInHierarchy()) DrawForbiddenZone();
}

void TerrainForbiddenZoneRenderer::DrawForbiddenZone() {
    if (!templateMesh || !material) return;
    if (_positons.empty() && _enableUnlockPositons.empty() && _unlockConfirmPositons.empty()) return;
    // Depth is read at each draw and written into the matrix's translation, so markers follow a
    // change of the object's z without a new SetData. The lambda takes the matrix by value, which
    // leaves the stored lists unchanged.
    const float z = transform()->position().z;
    auto draw = [&](const engine::Mesh* mesh, const engine::Material* mat, engine::Matrix4x4 m) {
        if (mesh == nullptr || mat == nullptr) return;  // a centre marker the template lacks
        m.m[2][3] = z;
        engine::Graphics::DrawMesh(mesh, m, mat, _layerId);
    };
    if (_worldData != nullptr && _worldData->DisplayExtendedRange())
        for (const auto& m : _positons) draw(templateMesh.get(), material.get(), m);
    for (const auto& m : _enableUnlockPositons) draw(enableUnlockTemplate.get(), enableUnlockMaterial.get(), m);
    for (const auto& m : _unlockConfirmPositons) draw(enableUnlockTemplate.get(), unlockConfirmMaterial.get(), m);
}

}  // namespace home
