#pragma once
// One mesh of many units of a nine-piece template (3 by 3 quads, each
// placed by its own local offset): every unit places the template at its
// position and scale, gives each ninth its own texture rectangle and may
// colour its vertices. The road renderer builds one mesh per road piece
// with it; 32-bit indices.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/mesh_cache.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace home {

// The nine pieces of a renderer's template; caches are keyed by this
// object's identity.
class PalaceMeshInfo {
public:
    std::shared_ptr<engine::Material> material;
    engine::Transform* transLeftBottom = nullptr;
    std::shared_ptr<engine::Mesh> leftBottom;
    engine::Transform* transBottom = nullptr;
    std::shared_ptr<engine::Mesh> bottom;
    engine::Transform* transRightBottom = nullptr;
    std::shared_ptr<engine::Mesh> rightBottom;
    engine::Transform* transLeft = nullptr;
    std::shared_ptr<engine::Mesh> left;
    engine::Transform* transCenter = nullptr;
    std::shared_ptr<engine::Mesh> center;
    engine::Transform* transRight = nullptr;
    std::shared_ptr<engine::Mesh> right;
    engine::Transform* transLeftTop = nullptr;
    std::shared_ptr<engine::Mesh> leftTop;
    engine::Transform* transTop = nullptr;
    std::shared_ptr<engine::Mesh> top;
    engine::Transform* transRightTop = nullptr;
    std::shared_ptr<engine::Mesh> rightTop;

    struct Piece {
        const engine::Transform* trans;
        const engine::Mesh* mesh;
    };
    // The pieces in cache order: left-bottom, bottom, right-bottom, left,
    // center, right, left-top, top, right-top.
    std::array<Piece, 9> Pieces() const;
};

class Mesh9PalaceModifier {
public:
    struct UnitInfo {
        engine::Vector3 position{};
        engine::Vector3 scale{};
        engine::Color color{};
    };
    static constexpr int kPieces = 9;
    static constexpr int kVertices = 36;
    static constexpr int kIndices = 54;
    static constexpr int kUvsPerUnit = 18;
    static constexpr int VertexAttributePositionStream = mesh_build::VertexAttributePositionStream;
    static constexpr int VertexAttributeUVStream = mesh_build::VertexAttributeUVStream;
    static constexpr int VertexAttributeColorStream = mesh_build::VertexAttributeColorStream;

    // uvs: 18 per unit; for piece q of unit k, entry 18k + 2q is used where
    // the template coordinate is 0 and 18k + 2q + 1 where it is 1. False
    // (logged, mesh untouched) for a template whose pieces are not 4-vertex
    // quads or a short uv list.
    bool GenerateAndModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Vector2>& uvs,
                               engine::Mesh& output, const PalaceMeshInfo& templ, bool supportColor);
    bool ModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Vector2>& uvs, engine::Mesh& output,
                    const PalaceMeshInfo& templ, MeshModifierMode mode);
    // None when a piece is missing or not a quad (logged once per template).
    const MeshCache* CreateOrGetMeshTemplateCache(const PalaceMeshInfo& templ);
    void Dispose() { _meshCaches.clear(); }
    size_t CacheCount() const { return _meshCaches.size(); }

private:
    struct Entry {
        bool valid = false;
        MeshCache cache;
        engine::Bounds pieceBounds;  // the union of the pieces, each grown six times about its centre
    };
    const Entry* Get(const PalaceMeshInfo& templ);
    bool CheckUvs(size_t units, const std::vector<engine::Vector2>& uvs) const;
    void PositionJob(const std::vector<UnitInfo>& units, const MeshCache& c);
    void UvJob(size_t units, const std::vector<engine::Vector2>& uvs, const MeshCache& c);
    void ColorJob(const std::vector<UnitInfo>& units);

    std::unordered_map<const PalaceMeshInfo*, Entry> _meshCaches;
    std::vector<engine::Vector3> _positions;
    std::vector<engine::Vector2> _uvs;
    std::vector<engine::Color> _colors;
    std::vector<uint32_t> _indices;
};

}  // namespace home
