/*
 * Builds one mesh from many placed copies of a template and keeps it current at three levels of
 * cost. GenerateAndModifyMesh computes and uploads everything, ModifyMesh rewrites the streams
 * named by the mode, and RebuildMesh compares the units with those of the last build and patches
 * the mesh's arrays where they differ. All three share the template cache and the member buffers,
 * so a job's result must be used before the next call.
 */
#include "home/render/mesh_modifier.h"

#include <algorithm>
#include <cstring>

namespace home {

void MeshModifier::UvJob(const std::vector<UnitInfo>& units, const MeshCache& c) {
    const size_t ut = c.uvs.size(), vt = c.vertices.size();
    mesh_build::RunJob(_uvs, units.size() * vt, [&](int i) {
        const size_t k = static_cast<size_t>(i);
        if (ut == 0) return engine::Vector2{};
        // The unit is found by the template's uv count. With fewer uvs than vertices the quotient
        // can pass the last unit, so it is held there: 2 units, 4 vertices and 2 uvs give 7 / 2 =
        // 3, held at 1.
        const UnitInfo& u = units[k / ut < units.size() ? k / ut : units.size() - 1];
        const engine::Vector2 t = c.uvs[k % ut];
        return engine::Vector2{mesh_build::Snap(t.x, u.uvMin.x, u.uvMax.x), mesh_build::Snap(t.y, u.uvMin.y, u.uvMax.y)};
    });
}

void MeshModifier::ColorJob(const std::vector<UnitInfo>& units, const MeshCache& c) {
    const size_t vt = c.vertices.size();
    // A template without vertices makes the count 0, so the division by vt never runs.
    mesh_build::RunJob(_colors, units.size() * vt, [&](int i) { return units[static_cast<size_t>(i) / vt].color; });
}

std::shared_ptr<engine::Mesh> MeshModifier::CreateRectMesh() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    m->uv = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    // Both triangles share the diagonal from corner 0 to corner 3 and wind the same way, so the
    // quad faces one side.
    m->triangles = {0, 3, 1, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

bool MeshModifier::GenerateAndModifyMesh(const std::vector<UnitInfo>& units, engine::Mesh& output,
                                         const engine::Mesh& templ, bool supportColor) {
    const MeshCache& c = CreateOrGetMeshTemplateCache(templ);
    // Tested before the jobs run, so an oversized build costs no work.
    if (!mesh_build::FitsUInt16("MeshModifier", units.size() * c.vertices.size())) return false;
    PositionJob(_positions, units, c);
    UvJob(units, c);
    IndexJob(_indices, units.size(), c);
    mesh_build::Streams s;
    s.positions = &_positions;
    s.uvs = &_uvs;
    s.colorBeforeUv = true;
    if (supportColor) {
        ColorJob(units, c);
        s.colors = &_colors;
    }
    return mesh_build::Upload(output, s, _indices, engine::IndexFormat::UInt16, UnitBounds(units, templ.bounds));
}

namespace {

// Bit for bit: a zero of the other sign or a NaN is a change.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool MeshModifier::RebuildMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                               bool supportColor, BuiltUnits& built) {
    const MeshCache& c = CreateOrGetMeshTemplateCache(templ);
    const size_t vt = c.vertices.size(), n = units.size() * vt;
    // Patching needs the same template object, colour choice and unit count, and arrays of the
    // expected sizes. For 3 units of a 4-vertex template without colour that means 12 positions,
    // 12 uvs, 12 offsets and no colours. Indices depend only on the template and unit count, so
    // the patch path leaves them alone.
    const bool same = built.templ == &templ && built.supportColor == supportColor && built.units.size() == units.size() &&
                      built.offsets.size() == n && output.vertices.size() == n && output.uv.size() == n &&
                      output.colors.size() == (supportColor ? n : 0) &&
                      output.triangles.size() == units.size() * c.triangles.size();
    if (!same) {
        // Cleared first, so a failed build leaves no record that a later call could mistake for
        // the mesh's state.
        built.Clear();
        if (!GenerateAndModifyMesh(units, output, templ, supportColor)) return false;
        built.templ = &templ;
        built.supportColor = supportColor;
        built.units = units;
        built.offsets.resize(n);
        for (size_t k = 0; k < units.size(); ++k)
            for (size_t v = 0; v < vt; ++v) built.offsets[k * vt + v] = Offset(units[k], c.vertices[v]);
        return true;
    }
    bool uvsChanged = false;
    for (size_t k = 0; k < units.size(); ++k) {
        const UnitInfo& u = units[k];
        UnitInfo& was = built.units[k];
        // Offsets depend on scale and rotation alone; a unit that only moved reuses its stored
        // ones and just adds the new position.
        const bool turned = !SameBits(u.scale, was.scale) || !SameBits(u.rotate, was.rotate);
        if (turned)
            for (size_t v = 0; v < vt; ++v) built.offsets[k * vt + v] = Offset(u, c.vertices[v]);
        if (turned || !SameBits(u.position, was.position))
            for (size_t v = 0; v < vt; ++v) output.vertices[k * vt + v] = u.position + built.offsets[k * vt + v];
        if (supportColor && !SameBits(u.color, was.color))
            std::fill_n(output.colors.begin() + static_cast<std::ptrdiff_t>(k * vt), vt, u.color);
        uvsChanged = uvsChanged || !SameBits(u.uvMin, was.uvMin) || !SameBits(u.uvMax, was.uvMax);
        // The record follows the mesh unit by unit, so the next call compares against what was
        // last written.
        was = u;
    }
    // One changed rectangle recomputes the uvs of all units, unlike positions and colours, which
    // are patched per unit.
    if (uvsChanged) {
        UvJob(units, c);
        std::copy(_uvs.begin(), _uvs.end(), output.uv.begin());
    }
    output.bounds = UnitBounds(units, templ.bounds);
    return true;
}

// Takes no BuiltUnits, so RebuildMesh's record does not learn of what is written here; for an
// unchanged unit a later RebuildMesh would leave these values standing.
bool MeshModifier::ModifyMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                              MeshModifierMode mode) {
    const MeshCache& c = CreateOrGetMeshTemplateCache(templ);
    bool ok = true;
    if (HasMode(mode, MeshModifierMode::Position)) {
        PositionJob(_positions, units, c);
        ok = mesh_build::Rewrite(output, "MeshModifier", _positions) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Uv)) {
        UvJob(units, c);
        ok = mesh_build::Rewrite(output, "MeshModifier", _uvs) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Color)) {
        ColorJob(units, c);
        ok = mesh_build::Rewrite(output, "MeshModifier", _colors) && ok;
    }
    return ok;
}

}  // namespace home
