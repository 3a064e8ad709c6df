/*
 * Fills scratch streams for repeated copies of a small template and hands them to mesh_build, with
 * colours and channel-7 coordinates taken from the caller's lists. Both entry points fetch the
 * cached template and run the same check before any job, because the jobs index those lists
 * without testing their length. A full build uploads every stream with new bounds, while a partial
 * one rewrites the named streams of an existing mesh.
 */
#include "home/render/mesh_vertex_splat_modifier.h"

#include <string>

#include "engine/log_console.h"

namespace home {

// The lists are counted differently: colours always come nine to a unit, channel 7 one to an
// output vertex. Two units of a 4-vertex template need 18 colours but only 8 coordinates. Longer
// lists pass, and the rest is ignored.
bool MeshVertexSplatModifier::Check(const MeshCache& c, size_t units, const std::vector<engine::Color>& colors,
                                    const std::vector<engine::Vector2>& uv7s) const {
    const size_t vt = c.vertices.size();
    std::string error;
    // With a tenth vertex the colour index would run into the next unit's nine.
    if (vt > kColorsPerUnit)
        error = "a template of " + std::to_string(vt) + " vertices has more than the 9 splat colours of a unit";
    else if (colors.size() < kColorsPerUnit * units)
        error = std::to_string(colors.size()) + " splat colours for " + std::to_string(units) + " units";
    else if (uv7s.size() < units * vt)
        error = std::to_string(uv7s.size()) + " channel-7 coordinates for " + std::to_string(units * vt) + " vertices";
    // Nine-vertex templates fit up to 7281 units (65529 vertices); 7282 would make 65538.
    if (error.empty()) return mesh_build::FitsUInt16("MeshVertexSplatModifier", units * vt);
    engine::LogConsole::Write(engine::LogType::Error, "MeshVertexSplatModifier: " + error + "; the mesh is left as it was");
    return false;
}

void MeshVertexSplatModifier::UvJob(size_t units, const MeshCache& c) {
    const size_t ut = c.uvs.size();
    // The template's coordinates repeat for each unit. A template without any gives (0, 0), which
    // also keeps the remainder from dividing by zero.
    mesh_build::RunJob(_uvs, units * c.vertices.size(),
                       [&](int i) { return ut == 0 ? engine::Vector2{} : c.uvs[static_cast<size_t>(i) % ut]; });
}

void MeshVertexSplatModifier::Uv7Job(size_t units, const MeshCache& c, const std::vector<engine::Vector2>& uv7s) {
    mesh_build::RunJob(_uv7s, units * c.vertices.size(), [&](int i) { return uv7s[static_cast<size_t>(i)]; });
}

void MeshVertexSplatModifier::ColorJob(size_t units, const MeshCache& c, const std::vector<engine::Color>& colors) {
    const size_t vt = c.vertices.size();
    mesh_build::RunJob(_colors, units * vt, [&](int i) {
        const size_t k = static_cast<size_t>(i);
        // k / vt is the unit and k % vt the vertex in it. With 4 vertices, k = 6 is vertex 2 of
        // unit 1 and takes colour 9 + 2 = 11; colours 4 to 8 of a unit go unused.
        return colors[kColorsPerUnit * (k / vt) + k % vt];
    });
}

bool MeshVertexSplatModifier::GenerateAndModifyMesh(const std::vector<UnitInfo>& units,
                                                    const std::vector<engine::Color>& colors,
                                                    const std::vector<engine::Vector2>& uv7s, engine::Mesh& output,
                                                    const engine::Mesh& templ, bool supportColor) {
    const MeshCache& c = CreateOrGetMeshTemplateCache(templ);
    if (!Check(c, units.size(), colors, uv7s)) return false;
    PositionJob(_positions, units, c);
    UvJob(units.size(), c);
    Uv7Job(units.size(), c, uv7s);
    IndexJob(_indices, units.size(), c);
    mesh_build::Streams s;
    s.positions = &_positions;
    s.uvs = &_uvs;
    s.uv7 = &_uv7s;
    s.colorBeforeUv = true;
    // Without colours the stream stays unset, though the list has still had to pass the check.
    if (supportColor) {
        ColorJob(units.size(), c, colors);
        s.colors = &_colors;
    }
    return mesh_build::Upload(output, s, _indices, engine::IndexFormat::UInt16, UnitBounds(units, templ.bounds));
}

bool MeshVertexSplatModifier::ModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Color>& colors,
                                         const std::vector<engine::Vector2>& uv7s, engine::Mesh& output,
                                         const engine::Mesh& templ, MeshModifierMode mode) {
    const MeshCache& c = CreateOrGetMeshTemplateCache(templ);
    if (!Check(c, units.size(), colors, uv7s)) return false;
    // Each rewrite stands to the left of && ok, so a failed stream does not stop the later ones
    // from being tried, and the failure is still returned.
    bool ok = true;
    if (HasMode(mode, MeshModifierMode::Position)) {
        PositionJob(_positions, units, c);
        ok = mesh_build::Rewrite(output, "MeshVertexSplatModifier", _positions) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Uv)) {
        UvJob(units.size(), c);
        ok = mesh_build::Rewrite(output, "MeshVertexSplatModifier", _uvs) && ok;
    }
    if (HasMode(mode, MeshModifierMode::Color)) {
        Uv7Job(units.size(), c, uv7s);
        ColorJob(units.size(), c, colors);
        ok = mesh_build::Rewrite(output, "MeshVertexSplatModifier", _colors) && ok;
        // Here ok comes first, so channel 7 is written only if all the rewrites before it
        // succeeded.
        ok = ok && output.SetUVs(7, _uv7s.data(), static_cast<int>(_uv7s.size()));
    }
    return ok;
}

}  // namespace home
