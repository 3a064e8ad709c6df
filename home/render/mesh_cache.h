#pragma once
// What the home mesh builders share: the template cache, the stream modes
// and the upload of a built mesh. Builders compute vertex data in parallel
// batches of 16 and upload it per stream; bounds are theirs to set.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/async_read.h"
#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace home {

enum class MeshModifierMode : int32_t { Position = 1, Uv = 16, Color = 256 };
constexpr MeshModifierMode operator|(MeshModifierMode a, MeshModifierMode b) {
    return static_cast<MeshModifierMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasMode(MeshModifierMode mode, MeshModifierMode flag) {
    return (static_cast<int32_t>(mode) & static_cast<int32_t>(flag)) != 0;
}

// Copies of a template's arrays, read from the engine once per template.
struct MeshCache {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uvs;
    std::vector<engine::Color> colors;
    std::vector<uint32_t> triangles;
};

namespace mesh_build {

constexpr int kBatch = 16;
constexpr int VertexAttributePositionStream = 0;
constexpr int VertexAttributeUVStream = 1;
constexpr int VertexAttributeColorStream = 2;

// Fills `out` (sized to count; every element written) with job(i) for i in [0, count).
template <typename T, typename F>
void RunJob(std::vector<T>& out, size_t count, F&& job) {
    out.resize(count);
    T* data = out.data();
    engine::JobSystem::ParallelFor(static_cast<int>(count), kBatch, [&](int i) { data[i] = job(i); });
}

// A copy of the template's own arrays (no fixed size).
MeshCache CopyTemplate(const engine::Mesh& templ);

// Refuses (logs, false) more vertices than 16-bit indices reach; `who` names the builder.
bool FitsUInt16(const char* who, size_t vertexCount);

// The template coordinate snapped to the unit's rectangle: under 0.01 counts as 0.
inline float Snap(float t, float lo, float hi) { return (t < 0 ? -t : t) < 0.01f ? lo : hi; }

inline engine::Bounds BoxAt(engine::Vector3 center, engine::Vector3 extents) { return {center, extents}; }

struct Streams {
    const std::vector<engine::Vector3>* positions = nullptr;
    const std::vector<engine::Vector2>* uvs = nullptr;
    const std::vector<engine::Color>* colors = nullptr;  // none: no colour stream
    const std::vector<engine::Vector2>* uv7 = nullptr;   // none: channel 7 cleared
    bool colorBeforeUv = false;  // the order of the layout's attributes
};

// Replaces the whole mesh: layout, streams, indices, sub-mesh 0 and bounds.
// False (logged, mesh untouched) when the engine refuses the buffers.
bool Upload(engine::Mesh& mesh, const Streams& s, const std::vector<uint32_t>& indices, engine::IndexFormat format,
            const engine::Bounds& bounds);

// Rewrites one stream of a mesh built before with as many vertices.
bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Vector3>& positions);
bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Vector2>& uvs);
bool Rewrite(engine::Mesh& mesh, const char* who, const std::vector<engine::Color>& colors);

}  // namespace mesh_build
}  // namespace home
