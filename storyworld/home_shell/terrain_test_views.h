#pragma once
// Developer views of a patch of home terrain surface drawn from a JSON grid
// of surface types, to look at the surface atlas and the automatic tile
// borders without a home world: the nine-piece mesh with atlas UVs and the
// per-corner blend weights of the vertex-splat variant. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/mesh9_palace_modifier.h"
#include "home/render/mesh_vertex_splat_modifier.h"
#include "home/terrain/terrain_surface_builder.h"

namespace storyworld {

// Surface types by row (y) and position in the row (x).
struct TerrainTestGrid {
    std::vector<std::vector<uint8_t>> rows;
    int32_t width() const { return rows.empty() ? 0 : static_cast<int32_t>(rows.front().size()); }
    // `outside` for a cell past the grid.
    uint8_t At(int32_t x, int32_t y, uint8_t outside) const;

    // The grid file's path below the data folder.
    static constexpr const char* RelativePath = "/Tests/TerrainSurface/surfaceInfoData.json";
    // A JSON array of rows of surface types 0 to 4; nullopt and *error for anything else.
    static std::optional<TerrainTestGrid> Parse(std::string_view json, std::string* error);
    // Reads and parses the file; logs why it could not.
    static std::optional<TerrainTestGrid> Read(const std::string& path);
};

class TerrainSurfaceRenderQuickTest : public engine::Component {
public:
    using UVPair = std::array<engine::Vector2, 2>;  // minimum and maximum corner
    static inline TerrainSurfaceRenderQuickTest* ins = nullptr;

    float pieceEdgeUVSize = 0.125f;
    float gridUV0 = 0.0357f;
    float gridUV1 = 0.0889f;
    float offset = 0.005f;
    bool recalc = false;
    std::shared_ptr<engine::Mesh> _mesh;
    // Inner type, outer type, grid position.
    std::array<std::array<std::array<UVPair, 9>, 5>, 5> _predefinedUV{};
    home::Mesh9PalaceModifier _meshModifer;
    // The nine-piece template; without it the units are built but no mesh.
    const home::PalaceMeshInfo* _meshInfo = nullptr;
    std::optional<TerrainTestGrid> _cachePosSurfaceType;
    // The last rebuild's units and UV corners (nine pairs per unit).
    std::vector<home::Mesh9PalaceModifier::UnitInfo> units;
    std::vector<engine::Vector2> uvs;

    static int32_t GetPreUVIndex(int32_t inner, int32_t outer, int32_t gridPos) {
        return outer << 4 | inner << 9 | gridPos;
    }
    void GeneratePredefinedUVs();
    // The piece shown at one grid position of cell (x, y): inner type, outer type, grid position.
    static std::array<int32_t, 3> PieceOf(const TerrainTestGrid& grid, int32_t x, int32_t y,
                                          home::TerrainSurfaceGridPos pos);
    // Units and UVs of the grid, and the mesh when a template is set.
    void Rebuild(const TerrainTestGrid& grid);
    // Reads the grid file below the data folder and rebuilds; false when it could not be read.
    bool Reload();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

class TerrainSurfaceVexSplatRenderQuickTest : public engine::Component {
public:
    static inline TerrainSurfaceVexSplatRenderQuickTest* ins = nullptr;
    std::shared_ptr<engine::Mesh> _mesh;
    bool recalc = false;
    home::MeshVertexSplatModifier _meshModifer;
    std::optional<TerrainTestGrid> _cachePosSurfaceType;
    // The last rebuild's units and their four corner weights (Ground, Earth, Grass, Snow).
    std::vector<home::MeshVertexSplatModifier::UnitInfo> units;
    std::vector<std::array<engine::Vector4, 4>> weights;

    // One corner's weights from its four cells; all Water weighs nothing.
    static engine::Vector4 CornerWeight(std::array<uint8_t, 4> cells);
    void Rebuild(const TerrainTestGrid& grid);
    bool Reload();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// Both test views as scene kinds (a test scene object carries them) with the
// fields set in the editor.
void RegisterTerrainTestViewKinds();

}  // namespace storyworld
