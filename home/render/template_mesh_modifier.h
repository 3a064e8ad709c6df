#pragma once
// The part the template mesh builders share: template caches keyed by the
// template's identity, the placed-copy position and index jobs, the bounds
// of a unit list and the rectangular box outline of two edge templates.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/mesh_cache.h"
#include "home/world_data/math_types.h"

namespace home {

class TemplateMeshModifier {
public:
    static constexpr int VertexAttributePositionStream = mesh_build::VertexAttributePositionStream;
    static constexpr int VertexAttributeUVStream = mesh_build::VertexAttributeUVStream;
    static constexpr int VertexAttributeColorStream = mesh_build::VertexAttributeColorStream;

    // Built on first use of a template and kept until Dispose: a changed
    // template must be a new mesh object.
    const MeshCache& CreateOrGetMeshTemplateCache(const engine::Mesh& templ);
    void Dispose() { _meshCaches.clear(); }
    size_t CacheCount() const { return _meshCaches.size(); }

    // The 2:1 isometric corner of cell (x, y) for cells of size s.
    static engine::Vector2 GridToPos(int x, int y, float s) {
        const float fx = static_cast<float>(x) * s, fy = static_cast<float>(y) * s;
        return {fx - fy, (fx + fy / 2) - fx / 2};
    }

    // Two rows of templateX along x (cells (i, 0) and (i, h)) and two columns
    // of templateY along y (cells (0, j) and (w, j)), 16-bit indices. False
    // (logged, mesh untouched) past the 16-bit vertex limit.
    bool GenerateRectangularBoxMesh(engine::Vector3 startPos, float unitSize, int2 size,
                                    engine::Mesh& output, const engine::Mesh& templateX, const engine::Mesh& templateY);

protected:
    // position + rotate (template vertex × scale).
    template <typename Unit>
    static engine::Vector3 Offset(const Unit& u, engine::Vector3 t) {
        return u.rotate * engine::Vector3{t.x * u.scale.x, t.y * u.scale.y, t.z * u.scale.z};
    }
    template <typename Unit>
    static engine::Vector3 Place(const Unit& u, engine::Vector3 t) {
        return u.position + Offset(u, t);
    }
    template <typename Unit>
    static void PositionJob(std::vector<engine::Vector3>& out, const std::vector<Unit>& units, const MeshCache& c) {
        const size_t vt = c.vertices.size();
        mesh_build::RunJob(out, units.size() * vt, [&](int i) {
            return Place(units[static_cast<size_t>(i) / vt], c.vertices[static_cast<size_t>(i) % vt]);
        });
    }
    static void IndexJob(std::vector<uint32_t>& out, size_t units, const MeshCache& c);
    // The template's bounds for no units, else the union of boxes of the
    // template's half-size centred on the units' positions.
    template <typename Unit>
    static engine::Bounds UnitBounds(const std::vector<Unit>& units, const engine::Bounds& templ) {
        if (units.empty()) return templ;
        engine::Bounds b{units.front().position, templ.extents};
        for (const Unit& u : units) b.Encapsulate({u.position, templ.extents});
        return b;
    }

    std::unordered_map<const engine::Mesh*, MeshCache> _meshCaches;
    // Scratch arrays reused from call to call.
    std::vector<engine::Vector3> _positions;
    std::vector<engine::Vector2> _uvs;
    std::vector<engine::Vector2> _uv7s;
    std::vector<engine::Color> _colors;
    std::vector<uint32_t> _indices;
};

}  // namespace home
