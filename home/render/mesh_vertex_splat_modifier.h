#pragma once
// Placed copies of a template of at most 9 vertices (a 3 by 3 vertex grid)
// with a splat colour per vertex and a channel-7 coordinate per output
// vertex: the colour-blended terrain surface, one unit per cell.

#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/template_mesh_modifier.h"

namespace home {

class MeshVertexSplatModifier : public TemplateMeshModifier {
public:
    struct UnitInfo {
        engine::Vector3 position{};
        engine::Vector3 scale{};
        engine::Quaternion rotate{0, 0, 0, 0};
        engine::Vector2 uvMin{}, uvMax{};  // not read here
    };
    static constexpr size_t kColorsPerUnit = 9;

    // colors: 9 per unit in unit order; uv7s: one per output vertex. False
    // (logged, mesh untouched) for a template of more than 9 vertices, short
    // lists or past the 16-bit vertex limit.
    bool GenerateAndModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Color>& colors,
                               const std::vector<engine::Vector2>& uv7s, engine::Mesh& output,
                               const engine::Mesh& templ, bool supportColor);
    bool ModifyMesh(const std::vector<UnitInfo>& units, const std::vector<engine::Color>& colors,
                    const std::vector<engine::Vector2>& uv7s, engine::Mesh& output, const engine::Mesh& templ,
                    MeshModifierMode mode);

private:
    bool Check(const MeshCache& c, size_t units, const std::vector<engine::Color>& colors,
               const std::vector<engine::Vector2>& uv7s) const;
    void UvJob(size_t units, const MeshCache& c);
    void Uv7Job(size_t units, const MeshCache& c, const std::vector<engine::Vector2>& uv7s);
    void ColorJob(size_t units, const MeshCache& c, const std::vector<engine::Color>& colors);
};

}  // namespace home
