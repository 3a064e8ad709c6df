/*
 * Builds and caches what the plates need, then submits two mesh draws per displayed foundation.
 * InitMesh supplies the materials and the template, Init empties the caches and sets layer and
 * tables, and drawing fills the caches on demand. A footprint leads to a plate mesh; an object id
 * leads to a configuration id, then an icon id, then a material. Init leaves the materials and
 * template of InitMesh in place.
 */
#include "ui/effects/foundation_renderer.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "home/edit/iso_object.h"

using engine::Vector2;
using engine::Vector3;

void FoundationRenderer::InitMesh(std::shared_ptr<engine::Material> plate, std::shared_ptr<engine::Material> icon,
                                  std::shared_ptr<engine::Mesh> unit) {
    _material = std::move(plate);
    _iconMaterial = std::move(icon);
    _foundationMesh = std::move(unit);
    _iconMesh = CreateRectMesh();
}

void FoundationRenderer::Init(engine::Transform* root, IFoundationTables* tables) {
    _meshes.clear();
    _iconMats.clear();
    _iconByConfig.clear();
    _layer = root != nullptr ? root->gameObject()->layer() : 0;
    _sceneWorldManager = tables;
}

std::shared_ptr<engine::Mesh> FoundationRenderer::CreateRectMesh() { return MeshModifier::CreateRectMesh(); }

// The offset runs from the object's position to the footprint's centre, plus a fixed lift. A 3x1
// footprint has a = 1 and b = 0, so the icon is shifted by (1.2, 1.3, 0).
Vector3 FoundationRenderer::GetIconPos(std::pair<int, int> size, Vector3 position) {
    const float a = static_cast<float>(size.first - 1) * 0.5f, b = static_cast<float>(size.second - 1) * 0.5f;
    return position + Vector3{a - b + 0.2f, 0.5f * (a + b) + 0.8f, 0};
}

// Corners and edges are half-scale units, the interior full-scale ones, each taking one third of
// the texture in both directions. The count is 4 corners + 4(sy-1) + 4(sx-1) edge units +
// (sx-1)(sy-1) inner ones: 4 + 8 + 4 + 2 = 18 for 2x3.
std::vector<MeshModifier::UnitInfo> FoundationRenderer::CreateUnits(int sx, int sy) {
    constexpr float t = 1.0f / 3, T = 2.0f / 3;
    const float fx = static_cast<float>(sx), fy = static_cast<float>(sy);
    std::vector<MeshModifier::UnitInfo> units;
    // The clamp matters for an empty footprint: 0x0 gives -3, which would turn into a huge size_t.
    units.reserve(static_cast<size_t>(std::max(sx * sy + 3 * sx + 3 * sy - 3, 0)));
    auto add = [&](float i, float j, float scale, Vector2 lo, Vector2 hi) {
        MeshModifier::UnitInfo u;
        u.position = GetSubMeshPos(i, j);
        u.scale = {scale, scale, scale};
        u.uvMin = lo;
        u.uvMax = hi;
        units.push_back(u);
    };
    add(0, 0, 0.5f, {0, T}, {t, 1});
    add(0, fy - 0.5f, 0.5f, {T, T}, {1, 1});
    add(fx - 0.5f, 0, 0.5f, {0, 0}, {t, t});
    add(fx - 0.5f, fy - 0.5f, 0.5f, {T, 0}, {1, t});
    if (sy >= 2)
        for (int i = 1; i <= sy - 1; ++i)
            for (int h = 1; h >= 0; --h) {
                // The steps are half a cell, to match the half-scale units. With sy = 3, u takes
                // 0.5, 1, 1.5 and 2, filling the gap between the corners at 0 and 2.5.
                const float u = static_cast<float>(i) - 0.5f * static_cast<float>(h);
                add(0, u, 0.5f, {t, T}, {T, 1});
                add(fx - 0.5f, u, 0.5f, {t, 0}, {T, t});
            }
    if (sx >= 2)
        for (int i = 1; i <= sx - 1; ++i)
            for (int h = 1; h >= 0; --h) {
                const float w = static_cast<float>(i) - 0.5f * static_cast<float>(h);
                add(w, 0, 0.5f, {0, t}, {t, T});
                add(w, fy - 0.5f, 0.5f, {T, t}, {1, T});
            }
    for (int i = 0; i <= sx - 2; ++i)
        for (int j = 0; j <= sy - 2; ++j)
            add(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f, 1, {t, t}, {T, T});
    return units;
}

std::shared_ptr<engine::Mesh> FoundationRenderer::CreateMesh(std::pair<int, int> size) {
    std::vector<MeshModifier::UnitInfo> units = CreateUnits(size.first, size.second);
    auto mesh = std::make_shared<engine::Mesh>();
    if (_meshModifier != nullptr && _foundationMesh) _meshModifier->GenerateAndModifyMesh(units, *mesh, *_foundationMesh, false);
    // The mesh is stored even if it was left empty for want of a builder or template, and is then
    // reused until the cache is cleared.
    _meshes[SizeKey(size)] = mesh;
    return mesh;
}

std::shared_ptr<engine::Material> FoundationRenderer::LoadIconMat(int id) {
    std::optional<std::string> path = _sceneWorldManager != nullptr ? _sceneWorldManager->IconPath(id) : std::nullopt;
    if (path && !path->empty()) {
        if (std::optional<std::shared_ptr<engine::Texture>> tex = _sceneWorldManager->LoadTexture(*path)) {
            auto m = std::make_shared<engine::Material>(_iconMaterial ? _iconMaterial->shader : nullptr);
            m->mainTexture = *tex;
            // Icons queue 100 after the plate material: 2400 gives 2500, and without a plate
            // material the result is 2100.
            m->renderQueue = (_material ? _material->renderQueue : 2000) + 100;
            m->SetFloat("_BlinkIntensity", 0);
            _iconMats[id] = m;
            return m;
        }
    }
    // The fallback is cached as well, so an icon without a path or texture is not looked up again.
    _iconMats[id] = _iconMaterial;
    return _iconMaterial;
}

std::shared_ptr<engine::Material> FoundationRenderer::GetMaterial(int id) {
    // Mapping before the lookup lets ids 0 and 1 share one cache entry and one texture load.
    if (id == 0) id = 1;
    auto it = _iconMats.find(id);
    return it != _iconMats.end() ? it->second : LoadIconMat(id);
}

std::shared_ptr<engine::Material> FoundationRenderer::GetIconMat(uint64_t objectId) {
    const uint32_t config = home::Utility::UnpackObjectIdToConfigObjectId(objectId);
    std::optional<int32_t> icon = _sceneWorldManager != nullptr ? _sceneWorldManager->FoundationIconOf(config) : std::nullopt;
    if (!icon) return _material;
    return GetMaterial(*icon);
}

// The raw pointers kept here are owned by _iconMats, so the two maps have to be cleared together.
const engine::Material* FoundationRenderer::IconMaterialFor(uint64_t objectId) {
    const uint32_t config = home::Utility::UnpackObjectIdToConfigObjectId(objectId);
    auto it = _iconByConfig.find(config);
    if (it != _iconByConfig.end()) return it->second;
    std::optional<int32_t> icon = _sceneWorldManager != nullptr ? _sceneWorldManager->FoundationIconOf(config) : std::nullopt;
    // This answer is not cached, so the icon appears as soon as the tables can name one.
    if (!icon) return _material.get();
    const engine::Material* m = GetMaterial(*icon).get();
    _iconByConfig.emplace(config, m);
    return m;
}

void FoundationRenderer::DrawFoundation(const Objects& objects) {
    objects.ForEachActivated([&](uint64_t, home::InstanceObject* o) {
        if (o == nullptr || !o->Foundation() || !o->IsDisplay()) return;
        const home::int4 box = o->Data().data.aabb;
        const std::pair<int, int> size{box.z - box.x, box.w - box.y};
        auto it = _meshes.find(SizeKey(size));
        // The returned pointer is temporary, but _meshes holds the mesh too and keeps it alive for
        // the draw.
        const engine::Mesh* plate = it != _meshes.end() ? it->second.get() : CreateMesh(size).get();
        const Vector3 pos = o->IsoObject() != nullptr ? o->IsoObject()->transform()->position() : o->PrePos();
        engine::Graphics::DrawMesh(_iconMesh.get(), GetIconPos(size, pos), engine::Quaternion::identity(),
                                   IconMaterialFor(o->Data().data.objectId), _layer);
        engine::Graphics::DrawMesh(plate, pos + Vector3{0, 0, 0.05f}, engine::Quaternion::identity(), _material.get(), _layer);
    });
}

void FoundationRenderer::Dispose() {
    _meshes.clear();
    _iconMats.clear();
    _iconByConfig.clear();
    _material = nullptr;
    _iconMaterial = nullptr;
    _foundationMesh = nullptr;
}
