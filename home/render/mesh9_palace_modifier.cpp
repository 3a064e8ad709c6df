/*
 * Merges many units of a nine-quad template into one mesh. Get flattens a template once into 36
 * vertices and 54 indices and keeps the outcome, even a refusal. GenerateAndModifyMesh runs the
 * jobs from that cache and uploads the whole mesh, while ModifyMesh repeats chosen jobs and
 * rewrites those streams of a mesh already built. The jobs fill member buffers that the next call
 * overwrites, so one modifier builds one mesh at a time.
 */
#include "home/render/mesh9_palace_modifier.h"

#include <string>

#include "engine/log_console.h"
#include "engine/transform.h"

namespace home {

// The array position becomes the piece number q in Get and so selects the texture rectangle;
// another order would move textures between pieces. The pointers are borrowed from this object's
// shared meshes and must not outlive them.
std::array<PalaceMeshInfo::Piece, 9> PalaceMeshInfo::Pieces() const {
    return {{{transLeftBottom, leftBottom.get()},
             {transBottom, bottom.get()},
             {transRightBottom, rightBottom.get()},
             {transLeft, left.get()},
             {transCenter, center.get()},
             {transRight, right.get()},
             {transLeftTop, leftTop.get()},
             {transTop, top.get()},
             {transRightTop, rightTop.get()}}};
}

namespace {

void Refuse(const std::string& what) {
    engine::LogConsole::Write(engine::LogType::Error, "Mesh9PalaceModifier: " + what + "; the mesh is left as it was");
}

}  // namespace

// The returned pointer stays valid while other templates are added, since unordered_map keeps its
// elements in place when it rehashes; Dispose ends it. Changes made to a template after its first
// read are not seen before then.
const Mesh9PalaceModifier::Entry* Mesh9PalaceModifier::Get(const PalaceMeshInfo& templ) {
    auto it = _meshCaches.find(&templ);
    if (it != _meshCaches.end()) return &it->second;
    Entry e;
    // Full size from the start, so a piece with short uv or colour arrays leaves default values
    // and later pieces keep their slots.
    e.cache.vertices.assign(kVertices, {});
    e.cache.uvs.assign(kVertices, {});
    e.cache.colors.assign(kVertices, {});
    e.cache.triangles.assign(kIndices, 0);
    e.valid = true;
    const auto pieces = templ.Pieces();
    for (int q = 0; q < kPieces && e.valid; ++q) {
        const engine::Mesh* m = pieces[static_cast<size_t>(q)].mesh;
        if (m == nullptr) {
            Refuse("piece " + std::to_string(q) + " has no mesh");
            e.valid = false;
            break;
        }
        // Only a quad fits the fixed 4 vertices and 6 indices of a piece.
        if (m->vertices.size() != 4 || m->triangles.size() != 6) {
            Refuse("piece " + std::to_string(q) + " has " + std::to_string(m->vertices.size()) + " vertices and " +
                   std::to_string(m->triangles.size()) + " indices, not a quad of 4 and 6");
            e.valid = false;
            break;
        }
        const engine::Transform* t = pieces[static_cast<size_t>(q)].trans;
        const engine::Vector3 offset = t != nullptr ? t->localPosition() : engine::Vector3{};
        const size_t fv = static_cast<size_t>(q) * 4, fi = static_cast<size_t>(q) * 6;
        for (size_t i = 0; i < 4; ++i) {
            e.cache.vertices[fv + i] = offset + m->vertices[i];
            if (i < m->uv.size()) e.cache.uvs[fv + i] = m->uv[i];
            if (i < m->colors.size()) e.cache.colors[fv + i] = m->colors[i];
        }
        for (size_t j = 0; j < 6; ++j) {
            const int index = m->triangles[j];
            // Checked before the offset is added: an index of 4 in piece 0 would otherwise point
            // at piece 1's first vertex.
            if (index < 0 || index > 3) {
                Refuse("piece " + std::to_string(q) + " has index " + std::to_string(index) + " outside its 4 vertices");
                e.valid = false;
                break;
            }
            // Piece 2 starts at vertex 8, so its local index 3 becomes 11.
            e.cache.triangles[fi + j] = static_cast<uint32_t>(fv) + static_cast<uint32_t>(index);
        }
        const engine::Bounds grown{m->bounds.center, m->bounds.extents * 6.0f};
        // The first box is assigned, because joining it to a default one would pull that box into
        // the union.
        if (q == 0)
            e.pieceBounds = grown;
        else
            e.pieceBounds.Encapsulate(grown);
    }
    return &_meshCaches.emplace(&templ, std::move(e)).first->second;
}

const MeshCache* Mesh9PalaceModifier::CreateOrGetMeshTemplateCache(const PalaceMeshInfo& templ) {
    const Entry* e = Get(templ);
    return e->valid ? &e->cache : nullptr;
}

bool Mesh9PalaceModifier::CheckUvs(size_t units, const std::vector<engine::Vector2>& uvs) const {
    // Two units need 36 entries; a longer list passes and its tail goes unused.
    if (uvs.size() >= units * kUvsPerUnit) return true;
    Refuse(std::to_string(uvs.size()) + " texture rectangles for " + std::to_string(units) + " units of 18");
    return false;
}

void Mesh9PalaceModifier::PositionJob(const std::vector<UnitInfo>& units, const MeshCache& c) {
    mesh_build::RunJob(_positions, units.size() * kVertices, [&](int i) {
        // Job index 40 is unit 1, template vertex 4. The cached vertex already holds its piece's
        // offset, so the scale moves the pieces apart as it enlarges them.
        const UnitInfo& u = units[static_cast<size_t>(i / kVertices)];
        const engine::Vector3 t = c.vertices[static_cast<size_t>(i % kVertices)];
        return u.position + engine::Vector3{t.x * u.scale.x, t.y * u.scale.y, t.z * u.scale.z};
    });
}

void Mesh9PalaceModifier::UvJob(size_t units, const std::vector<engine::Vector2>& uvs, const MeshCache& c) {
    mesh_build::RunJob(_uvs, units * kVertices, [&](int i) {
        // Each run of 4 vertices shares one pair of entries: index 40 gives 10 * 2 = 20, so
        // entries 20 and 21, which belong to unit 1, piece 1.
        const size_t r = static_cast<size_t>(i / 4) * 2;
        const engine::Vector2 t = c.uvs[static_cast<size_t>(i % kVertices)];
        return engine::Vector2{mesh_build::Snap(t.x, uvs[r].x, uvs[r + 1].x), mesh_build::Snap(t.y, uvs[r].y, uvs[r + 1].y)};
    });
}

void Mesh9PalaceModifier::ColorJob(const std::vector<UnitInfo>& units) {
    mesh_build::RunJob(_colors, units.size() * kVertices,
                       [&](int i) { return units[static_cast<size_t>(i / kVertices)].color; });
}

bool Mesh9PalaceModifier::GenerateAndModifyMesh(const std::vector<UnitInfo>& units,
                                                const std::vector<engine::Vector2>& uvs, engine::Mesh& output,
                                                const PalaceMeshInfo& templ, bool supportColor) {
    const Entry* e = Get(templ);
    if (!e->valid || !CheckUvs(units.size(), uvs)) return false;
    const MeshCache& c = e->cache;
    PositionJob(units, c);
    UvJob(units.size(), uvs, c);
    mesh_build::RunJob(_indices, units.size() * kIndices, [&](int i) {
        // Job index 60 is unit 1, template index 6, raised by 36 to reach that unit's own
        // vertices.
        return c.triangles[static_cast<size_t>(i % kIndices)] + static_cast<uint32_t>(i / kIndices) * kVertices;
    });
    mesh_build::Streams s;
    s.positions = &_positions;
    s.uvs = &_uvs;
    if (supportColor) {
        ColorJob(units);
        s.colors = &_colors;
    }
    engine::Bounds b = e->pieceBounds;
    // Starting from the first unit keeps the template's own box out of the union; that box stands
    // alone only when there are no units. Unit scale does not enter the bounds.
    if (!units.empty()) {
        b = {units.front().position, e->pieceBounds.extents};
        for (const UnitInfo& u : units) b.Encapsulate({u.position, e->pieceBounds.extents});
    }
    return mesh_build::Upload(output, s, _indices, engine::IndexFormat::UInt32, b);
}

bool Mesh9PalaceModifier::ModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Vector2>& uvs,
                                     engine::Mesh& output, const PalaceMeshInfo& templ, MeshModifierMode mode) {
    const Entry* e = Get(templ);
    if (!e->valid || !CheckUvs(units.size(), uvs)) return false;
    bool ok = true;
    if (HasMode(mode, MeshModifierMode::Position)) {
        PositionJob(units, e->cache);
        // Rewrite stands before ok in the expression, so a failed stream does not stop the later
        // ones from being tried, yet the result stays false.
        ok = mesh_build::Rewrite(output, "Mesh9PalaceModifier", _positions) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Uv)) {
        UvJob(units.size(), uvs, e->cache);
        ok = mesh_build::Rewrite(output, "Mesh9PalaceModifier", _uvs) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Color)) {
        ColorJob(units);
        ok = mesh_build::Rewrite(output, "Mesh9PalaceModifier", _colors) && ok;
    }
    return ok;
}

}  // namespace home
