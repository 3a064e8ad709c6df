#pragma once
// Many placed copies (units) of one template mesh in one output mesh: each
// moved, scaled and rotated by its unit, with its own texture rectangle and
// colour; 16-bit indices. The edit pad and the foundation plates build
// their meshes with it.

#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/template_mesh_modifier.h"

namespace home {

class MeshModifier : public TemplateMeshModifier {
public:
    struct UnitInfo {
        engine::Vector3 position{};
        engine::Vector3 scale{};
        engine::Quaternion rotate{0, 0, 0, 0};  // all zero reads as no rotation
        engine::Vector2 uvMin{}, uvMax{};
        engine::Color color{0, 0, 0, 0};
    };

    // The unit quad (1 × 1, centred, uv 0 to 1) the foundation plates and the
    // edit pad's tiles are built from: the content names their mesh but holds
    // no geometry.
    static std::shared_ptr<engine::Mesh> CreateRectMesh();

    // Rebuilds the whole mesh. False (logged, mesh untouched) past the
    // 16-bit vertex limit.
    bool GenerateAndModifyMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                               bool supportColor);
    // What an output mesh was last built from; its owner keeps one per mesh
    // (the scratch arrays are shared by every mesh this modifier builds).
    struct BuiltUnits {
        const engine::Mesh* templ = nullptr;
        bool supportColor = false;
        std::vector<UnitInfo> units;
        // Each vertex's template point scaled and turned by its unit: a unit
        // that only moves adds its new position to them.
        std::vector<engine::Vector3> offsets;
        void Clear() {
            templ = nullptr;
            units.clear();
            offsets.clear();
        }
    };
    // The mesh GenerateAndModifyMesh builds, but a mesh built here before
    // from the same template, colour choice and number of units keeps its
    // layout, texture coordinates and indices, and only the vertices and
    // colours of the units that changed are written again.
    bool RebuildMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                     bool supportColor, BuiltUnits& built);
    // Rewrites only the named streams of a mesh built before from as many units.
    bool ModifyMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                    MeshModifierMode mode);

private:
    void UvJob(const std::vector<UnitInfo>& units, const MeshCache& c);
    void ColorJob(const std::vector<UnitInfo>& units, const MeshCache& c);
};

}  // namespace home
