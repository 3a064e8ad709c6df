#include "home/render/mesh_cache.h"

#include <string>

#include "engine/log_console.h"

namespace home::mesh_build {

MeshCache CopyTemplate(const engine::Mesh& templ) {
    MeshCache c;
    c.vertices = templ.vertices;
    c.uvs = templ.uv;
    c.colors = templ.colors;
    c.triangles.reserve(templ.triangles.size());
    for (int t : templ.triangles) c.triangles.push_back(static_cast<uint32_t>(t));
    return c;
}

bool FitsUInt16(const char* who, size_t vertexCount) {
    if (vertexCount <= static_cast<size_t>(engine::Mesh::kMaxUInt16Vertices)) return true;
    engine::LogConsole::Write(engine::LogType::Error,
                              std::string(who) + ": " + std::to_string(vertexCount) +
                                  " vertices are more than 16-bit indices reach (65536); the mesh is left as it was");
    return false;
}

bool Upload(engine::Mesh& mesh, const Streams& s, const std::vector<uint32_t>& indices, engine::IndexFormat format,
            const engine::Bounds& bounds) {
    using engine::VertexAttribute;
    using engine::VertexAttributeFormat;
    const engine::VertexAttributeDescriptor pos{VertexAttribute::Position, VertexAttributeFormat::Float32, 3,
                                                VertexAttributePositionStream};
    const engine::VertexAttributeDescriptor uv{VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2,
                                               VertexAttributeUVStream};
    const engine::VertexAttributeDescriptor col{VertexAttribute::Color, VertexAttributeFormat::Float32, 4,
                                                VertexAttributeColorStream};
    std::vector<engine::VertexAttributeDescriptor> layout{pos};
    if (s.colors != nullptr && s.colorBeforeUv) layout.push_back(col);
    layout.push_back(uv);
    if (s.colors != nullptr && !s.colorBeforeUv) layout.push_back(col);
    if (s.uv7 != nullptr)
        layout.push_back({VertexAttribute::TexCoord7, VertexAttributeFormat::Float32, 2, 3});
    // Built aside, so a refusal leaves the mesh as it was.
    engine::Mesh next;
    next.dynamic = mesh.dynamic;
    next.dontSave = mesh.dontSave;
    const int v = static_cast<int>(s.positions->size());
    const int n = static_cast<int>(indices.size());
    bool ok = next.SetIndexBufferParams(0, format) && next.SetVertexBufferParams(v, layout) &&
              next.SetIndexBufferParams(n, format) &&
              next.SetVertexBufferData(s.positions->data(), v, VertexAttributePositionStream) &&
              next.SetVertexBufferData(s.uvs->data(), static_cast<int>(s.uvs->size()), VertexAttributeUVStream) &&
              next.SetIndexBufferData(indices.data(), n);
    if (ok && s.colors != nullptr)
        ok = next.SetVertexBufferData(s.colors->data(), static_cast<int>(s.colors->size()), VertexAttributeColorStream);
    if (ok && s.uv7 != nullptr) ok = next.SetUVs(7, s.uv7->data(), static_cast<int>(s.uv7->size()));
    if (!ok) return false;
    next.SetSubMesh(0, {0, n, engine::MeshTopology::Triangles});
    next.bounds = bounds;
    mesh = std::move(next);
    return true;
}

namespace {

bool CountMatches(const engine::Mesh& mesh, const char* who, size_t count) {
    if (static_cast<size_t>(mesh.vertexCount()) == count) return true;
    engine::LogConsole::Write(engine::LogType::Error, std::string(who) + ": the mesh holds " +
                                                          std::to_string(mesh.vertexCount()) + " vertices, not " +
                                                          std::to_string(count) + "; build it first");
    return false;
}

}  // namespace

bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Vector3>& positions) {
    return CountMatches(mesh, who, positions.size()) &&
           mesh.SetVertexBufferData(positions.data(), static_cast<int>(positions.size()), VertexAttributePositionStream);
}

bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Vector2>& uvs) {
    return CountMatches(mesh, who, uvs.size()) &&
           mesh.SetVertexBufferData(uvs.data(), static_cast<int>(uvs.size()), VertexAttributeUVStream);
}

bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Color>& colors) {
    return CountMatches(mesh, who, colors.size()) &&
           mesh.SetVertexBufferData(colors.data(), static_cast<int>(colors.size()), VertexAttributeColorStream);
}

}  // namespace home::mesh_build
