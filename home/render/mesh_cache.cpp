/*
 * Turns finished vertex arrays into an engine mesh and later replaces single streams of it. Upload
 * checks the array sizes, declares a layout with one stream per attribute, fills the buffers and
 * then sets the sub-mesh and bounds. The Rewrite overloads depend on an earlier Upload for the
 * layout and vertex count, and write nothing when the count differs.
 */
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
    // The engine mesh holds signed indices and the cache unsigned ones; a negative index would
    // wrap to a huge value here, so templates must not carry any.
    for (int t : templ.triangles) c.triangles.push_back(static_cast<uint32_t>(t));
    return c;
}

bool FitsUInt16(const char* who, size_t vertexCount) {
    // The limit itself passes, since 65536 vertices are numbered 0 to 65535.
    if (vertexCount <= static_cast<size_t>(engine::Mesh::kMaxUInt16Vertices)) return true;
    engine::LogConsole::Write(engine::LogType::Error,
                              std::string(who) + ": " + std::to_string(vertexCount) +
                                  " vertices are more than 16-bit indices reach (65536); the mesh is left as it was");
    return false;
}

// Positions and uvs must be set, as both are dereferenced without a test; colors and uv7 may be
// null. The index buffer is first set to zero length, so old indices never stand against a resized
// vertex buffer. Index values are not compared with the vertex count: callers supply them in
// range.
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
    // Only the order of the descriptors depends on colorBeforeUv. The stream numbers stay the
    // same, so Rewrite finds its stream under either order.
    std::vector<engine::VertexAttributeDescriptor> layout{pos};
    if (s.colors != nullptr && s.colorBeforeUv) layout.push_back(col);
    layout.push_back(uv);
    if (s.colors != nullptr && !s.colorBeforeUv) layout.push_back(col);
    if (s.uv7 != nullptr)
        layout.push_back({VertexAttribute::TexCoord7, VertexAttributeFormat::Float32, 2, 3});
    const size_t v = s.positions->size();
    const int vi = static_cast<int>(v), n = static_cast<int>(indices.size());
    // Checked before anything is written, so a refusal leaves the mesh as it was.
    auto sized = [&](size_t count, const char* what) {
        // The engine is given v as the element count for each stream, so a shorter array would be
        // read past its end.
        if (count == v) return true;
        engine::LogConsole::Write(engine::LogType::Error, std::string("mesh upload: ") + std::to_string(count) + " " +
                                                              what + " for " + std::to_string(v) + " vertices");
        return false;
    };
    if (!sized(s.uvs->size(), "texture coordinates") || (s.colors != nullptr && !sized(s.colors->size(), "colours")) ||
        (s.uv7 != nullptr && !sized(s.uv7->size(), "channel-7 coordinates")))
        return false;
    if (format == engine::IndexFormat::UInt16 && !FitsUInt16("mesh upload", v)) return false;
    // In place: the mesh's buffers keep their capacity from build to build.
    bool ok = mesh.SetIndexBufferParams(0, format) && mesh.SetVertexBufferParams(vi, layout) &&
              mesh.SetIndexBufferParams(n, format) &&
              mesh.SetVertexBufferData(s.positions->data(), vi, VertexAttributePositionStream) &&
              mesh.SetVertexBufferData(s.uvs->data(), vi, VertexAttributeUVStream) &&
              mesh.SetIndexBufferData(indices.data(), n);
    // The optional streams are written only if they were declared in the layout above, under the
    // same null tests.
    if (ok && s.colors != nullptr) ok = mesh.SetVertexBufferData(s.colors->data(), vi, VertexAttributeColorStream);
    if (ok && s.uv7 != nullptr) ok = mesh.SetUVs(7, s.uv7->data(), vi);
    if (!ok) return false;
    // One sub-mesh spans all n indices; it is set last, once the buffers it refers to are filled.
    mesh.SetSubMesh(0, {0, n, engine::MeshTopology::Triangles});
    mesh.bounds = bounds;
    return true;
}

namespace {

// Guards the rewrites, which replace contents but never resize: a mesh built for 2 quads holds 8
// vertices, so data for 3 quads (12) is refused and needs a full build.
bool CountMatches(const engine::Mesh& mesh, const char* who, size_t count) {
    if (static_cast<size_t>(mesh.vertexCount()) == count) return true;
    engine::LogConsole::Write(engine::LogType::Error, std::string(who) + ": the mesh holds " +
                                                          std::to_string(mesh.vertexCount()) + " vertices, not " +
                                                          std::to_string(count) + "; build it first");
    return false;
}

}  // namespace

// The element type picks the overload and with it the stream: Vector3 goes to positions, Vector2
// to uvs and Color to colours.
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
