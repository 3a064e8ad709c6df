/*
 * Holds what the mesh modifiers share: a cache of template copies, the job that repeats a
 * template's indices, and a builder for the outline of a grid rectangle. Jobs compute each output
 * element from its number alone, so whatever an element needs to know about its copy is a division
 * or a table prepared beforehand. Results go into member scratch arrays, which the next build
 * overwrites, and from there to the output mesh.
 */
#include "home/render/template_mesh_modifier.h"

namespace home {

// Keyed by the template's address. The copy is made on the first request, and later edits to that
// mesh do not reach it while the entry stays.
const MeshCache& TemplateMeshModifier::CreateOrGetMeshTemplateCache(const engine::Mesh& templ) {
    auto it = _meshCaches.find(&templ);
    if (it == _meshCaches.end()) it = _meshCaches.emplace(&templ, mesh_build::CopyTemplate(templ)).first;
    return it->second;
}

void TemplateMeshModifier::IndexJob(std::vector<uint32_t>& out, size_t units, const MeshCache& c) {
    const size_t it = c.triangles.size();
    const uint32_t vt = static_cast<uint32_t>(c.vertices.size());
    mesh_build::RunJob(out, units * it, [&](int i) {
        const size_t k = static_cast<size_t>(i);
        // With 4 vertices and 6 indices, k = 13 is index 1 of copy 2 and gets 8 added. A template
        // without indices leaves no elements, so the division by it is never reached.
        return c.triangles[k % it] + static_cast<uint32_t>(k / it) * vt;
    });
}

bool TemplateMeshModifier::GenerateRectangularBoxMesh(engine::Vector3 startPos, float s, int2 size,
                                                      engine::Mesh& output, const engine::Mesh& templateX,
                                                      const engine::Mesh& templateY) {
    const MeshCache& cx = CreateOrGetMeshTemplateCache(templateX);
    const MeshCache& cy = CreateOrGetMeshTemplateCache(templateY);
    // Negative sizes count as zero, as the cast would otherwise turn them into huge counts.
    const size_t w = static_cast<size_t>(size.x < 0 ? 0 : size.x), h = static_cast<size_t>(size.y < 0 ? 0 : size.y);
    const size_t vx = cx.vertices.size(), vy = cy.vertices.size(), ix = cx.triangles.size(), iy = cy.triangles.size();
    // Each template appears in two sections, hence the factor 2. The test comes before the scratch
    // arrays are touched.
    if (!mesh_build::FitsUInt16("GenerateRectangularBoxMesh", 2 * (vx * w + vy * h))) return false;
    // Copy c of the four sections: its template, its cell and its first vertex.
    struct Copy {
        const MeshCache* cache;
        int x, y;
        uint32_t firstVertex;
    };
    std::vector<Copy> copies;
    copies.reserve(2 * (w + h));
    uint32_t first = 0;
    // first is the running vertex total, so the order of the calls below fixes where each copy
    // lies in the output.
    auto add = [&](const MeshCache& c, size_t x, size_t y) {
        copies.push_back({&c, static_cast<int>(x), static_cast<int>(y), first});
        first += static_cast<uint32_t>(c.vertices.size());
    };
    // Sections in order: templateX along y = 0 and along y = h, then templateY along x = 0 and
    // along x = w.
    for (size_t i = 0; i < w; ++i) add(cx, i, 0);
    for (size_t i = 0; i < w; ++i) add(cx, i, h);
    for (size_t j = 0; j < h; ++j) add(cy, 0, j);
    for (size_t j = 0; j < h; ++j) add(cy, w, j);
    // Per-element lookups of the copy each vertex and index belongs to.
    std::vector<uint32_t> vertexCopy, indexCopy;
    vertexCopy.reserve(first);
    indexCopy.reserve(2 * (ix * w + iy * h));
    for (uint32_t c = 0; c < copies.size(); ++c) {
        // Copy number c is repeated once for each of its vertices, so a job finds its copy with
        // one lookup even though the two templates differ in size.
        vertexCopy.insert(vertexCopy.end(), copies[c].cache->vertices.size(), c);
        indexCopy.insert(indexCopy.end(), copies[c].cache->triangles.size(), c);
    }
    std::vector<uint32_t> indexStart(copies.size(), 0);
    // Running sum of index counts, the counterpart of firstVertex: two 6-index copies followed by
    // a 3-index one start at 0, 6 and 12.
    for (size_t c = 1; c < copies.size(); ++c)
        indexStart[c] = indexStart[c - 1] + static_cast<uint32_t>(copies[c - 1].cache->triangles.size());
    mesh_build::RunJob(_positions, vertexCopy.size(), [&](int i) {
        const Copy& c = copies[vertexCopy[static_cast<size_t>(i)]];
        const engine::Vector3 t = c.cache->vertices[static_cast<size_t>(i) - c.firstVertex];
        const engine::Vector2 g = GridToPos(c.x, c.y, s);
        return engine::Vector3{g.x + startPos.x + t.x, g.y + startPos.y + t.y, startPos.z + t.z};
    });
    mesh_build::RunJob(_uvs, vertexCopy.size(), [&](int i) {
        const Copy& c = copies[vertexCopy[static_cast<size_t>(i)]];
        const size_t t = static_cast<size_t>(i) - c.firstVertex;
        // A template with fewer coordinates than vertices gets (0, 0) for the rest.
        return t < c.cache->uvs.size() ? c.cache->uvs[t] : engine::Vector2{};
    });
    mesh_build::RunJob(_indices, indexCopy.size(), [&](int i) {
        const uint32_t ci = indexCopy[static_cast<size_t>(i)];
        const Copy& c = copies[ci];
        return c.cache->triangles[static_cast<size_t>(i) - indexStart[ci]] + c.firstVertex;
    });
    const engine::Vector3 ex = templateX.bounds.extents, ey = templateY.bounds.extents;
    // Starts as the box of the first copy, at startPos, which is why the first loop below begins
    // at 1. An empty rectangle keeps this box.
    engine::Bounds b{startPos, ex};
    auto at = [&](int x, int y, engine::Vector3 e) {
        const engine::Vector2 g = GridToPos(x, y, s);
        // The box is centred on the cell; only the template's half-size is used, not its own
        // centre.
        b.Encapsulate({{startPos.x + g.x, startPos.y + g.y, startPos.z}, e});
    };
    for (size_t i = 1; i < w; ++i) at(static_cast<int>(i), 0, ex);
    for (size_t i = 0; i < w; ++i) at(static_cast<int>(i), static_cast<int>(h), ex);
    for (size_t j = 0; j < h; ++j) {
        at(0, static_cast<int>(j), ey);
        at(static_cast<int>(w), static_cast<int>(j), ey);
    }
    mesh_build::Streams st;
    st.positions = &_positions;
    st.uvs = &_uvs;
    return mesh_build::Upload(output, st, _indices, engine::IndexFormat::UInt16, b);
}

}  // namespace home
