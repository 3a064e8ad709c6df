/*
 * Turns a JSON grid of surface types into draw data for two views: nine atlas UV pieces per cell,
 * or four blend weights per cell. In both views a set recalc flag makes Update call Reload, which
 * reads the file and hands the grid to Rebuild. The nine-piece view looks its UVs up in a table,
 * so GeneratePredefinedUVs has to run before Rebuild. The views differ in what they assume past
 * the grid, Water for the nine pieces and Ground for the splat weights, so border cells come out
 * differently.
 */
#include "storyworld/home_shell/terrain_test_views.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/application.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/json_read.h"
#include "runtime/logging/debug.h"

namespace storyworld {

using G = home::TerrainSurfaceGridPos;

namespace {

constexpr uint8_t kTerrainTestWater = static_cast<uint8_t>(home::TerrainSurfaceType::Water);
constexpr uint8_t kTerrainTestGround = static_cast<uint8_t>(home::TerrainSurfaceType::Ground);
// The range check in Parse, the table loops and the unpacking in PieceOf use this count, while
// _predefinedUV has a fixed size of 5 by 5. A larger count would write past that table.
constexpr int32_t kTerrainTestTypes = home::TerrainSurfaceBuilder::SurfaceTypeCount;

// Isometric layout: a step in x goes right and up, a step in y goes left and up, and z repeats the
// height. Cell (2, 1) lands at (1, 1.5, 1.5).
engine::Vector3 TerrainTestUnitPosition(int32_t x, int32_t y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return {fx - fy, (fx + fy) / 2, (fx + fy) / 2};
}

}  // namespace

// Rows may differ in length, so x is checked against its own row and only after y is known to be
// valid. The sizes are cast to signed values, which keeps a negative coordinate from comparing as
// a huge unsigned one.
uint8_t TerrainTestGrid::At(int32_t x, int32_t y, uint8_t outside) const {
    if (y < 0 || y >= static_cast<int32_t>(rows.size())) return outside;
    const auto& row = rows[static_cast<size_t>(y)];
    if (x < 0 || x >= static_cast<int32_t>(row.size())) return outside;
    return row[static_cast<size_t>(x)];
}

// Stops at the first problem and returns no partial grid. An empty array is accepted as a grid
// without rows, and rows may be empty or uneven. *error is written only on failure, and error may
// be null.
std::optional<TerrainTestGrid> TerrainTestGrid::Parse(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<TerrainTestGrid> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    nlohmann::json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) return fail("not JSON: " + why);
    if (!doc.is_array()) return fail("not an array of rows");
    TerrainTestGrid grid;
    grid.rows.reserve(doc.size());
    for (size_t y = 0; y < doc.size(); ++y) {
        const nlohmann::json& row = doc[y];
        if (!row.is_array()) return fail("row " + std::to_string(y) + " is not an array");
        std::vector<uint8_t> cells;
        cells.reserve(row.size());
        for (size_t x = 0; x < row.size(); ++x) {
            const nlohmann::json& v = row[x];
            // The type test must come first: get<int64_t> throws on a string and would cut 1.5
            // down to 1. An unsigned number too large for int64_t turns negative in the
            // conversion, so the test against 0 refuses it too.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= kTerrainTestTypes)
                return fail("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is no surface type 0 to 4");
            cells.push_back(static_cast<uint8_t>(v.get<int64_t>()));
        }
        grid.rows.push_back(std::move(cells));
    }
    return grid;
}

// An empty file ends up as an empty string, which Parse refuses as not JSON, so it is logged like
// any other malformed grid.
std::optional<TerrainTestGrid> TerrainTestGrid::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("terrain test grid: cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto grid = Parse(text.str(), &error);
    if (!grid) Debug::LogError("terrain test grid " + path + ": " + error);
    return grid;
}

// ---- nine-piece view ----

void TerrainSurfaceRenderQuickTest::Awake() { ins = this; }

void TerrainSurfaceRenderQuickTest::OnDestroy() {
    // A view created later may have taken over ins; it is cleared only while it still points here.
    if (ins == this) ins = nullptr;
    _mesh.reset();
    units.clear();
    uvs.clear();
}

void TerrainSurfaceRenderQuickTest::Update() {
    if (!recalc) return;
    // Cleared before the work, so a file that cannot be read is tried and logged once per request
    // and not on every frame.
    recalc = false;
    // The cut fields can be edited between requests, so the table is refreshed before Reload reads
    // from it.
    GeneratePredefinedUVs();
    Reload();
}

// The outer type picks the atlas column and the inner type the row; the four cuts split that atlas
// cell into 3 x 3 pieces. With the default fields the cuts are 0.005, 0.0357, 0.0889 and 0.12, so
// inner 1, outer 2, piece 3 spans x 0.255 to 0.2857 and y 0.1607 to 0.2139. The offset keeps the
// outermost cuts off the border with the next atlas cell.
void TerrainSurfaceRenderQuickTest::GeneratePredefinedUVs() {
    const float cuts[4] = {offset, gridUV0, gridUV1, pieceEdgeUVSize - offset};
    for (int32_t i = 0; i < kTerrainTestTypes; ++i)
        for (int32_t o = 0; o < kTerrainTestTypes; ++o) {
            const float c = pieceEdgeUVSize * static_cast<float>(o);
            const float d = pieceEdgeUVSize * static_cast<float>(i);
            for (int32_t p = 0; p < 9; ++p) {
                const int32_t col = p % 3, row = p / 3;
                _predefinedUV[i][o][p] = {engine::Vector2{c + cuts[col], d + cuts[row]},
                                          engine::Vector2{c + cuts[col + 1], d + cuts[row + 1]}};
            }
        }
}

// The result indexes _predefinedUV directly. The centre piece is always the cell's own type; edges
// and corners ask the surface builder, which can also answer with a different grid position than
// the one asked for.
std::array<int32_t, 3> TerrainSurfaceRenderQuickTest::PieceOf(const TerrainTestGrid& grid, int32_t x, int32_t y,
                                                              G pos) {
    auto at = [&grid](int32_t cx, int32_t cy) { return grid.At(cx, cy, kTerrainTestWater); };
    const uint8_t inner = at(x, y);
    switch (pos) {
        case G::Center: return {inner, inner, static_cast<int32_t>(G::Center)};
        case G::Bottom:
        case G::Left:
        case G::Right:
        case G::Top: {
            // Indexed by the enum value, so the edge positions have to be 1, 3, 5 and 7. Each
            // filled row holds three (x, y) offsets: first the neighbour across the edge, then the
            // two neighbours along it.
            static constexpr int32_t kEdges[9][6] = {
                {}, {0, -1, -1, 0, 1, 0}, {}, {-1, 0, 0, -1, 0, 1}, {}, {1, 0, 0, -1, 0, 1},
                {}, {0, 1, -1, 0, 1, 0}, {}};
            const int32_t* n = kEdges[static_cast<int32_t>(pos)];
            // Both go into the builder call holding the plain answer and are read back afterwards
            // as the result.
            uint8_t outer = inner;
            G shown = pos;
            home::TerrainSurfaceBuilder::CalcSurfaceSingleGridUVInfo(inner, at(x + n[0], y + n[1]),
                                                                     at(x + n[2], y + n[3]), at(x + n[4], y + n[5]),
                                                                     outer, shown);
            return {inner, outer, static_cast<int32_t>(shown)};
        }
        default: break;
    }
    // Corners: the builder's rule over the cell's 3 x 3 neighbourhood.
    std::array<uint8_t, 9> around{};
    // Fills row by row from (x - 1, y - 1), so k = 4 is the cell itself, which is the index handed
    // to the builder, and k = 8 is (x + 1, y + 1).
    for (int32_t k = 0; k < 9; ++k) around[k] = at(x + k % 3 - 1, y + k / 3 - 1);
    const uint16_t id = home::TerrainSurfaceBuilder::GetSurfaceGridUVID(around, 4, pos);
    int32_t uvIndex = 0, redirect = 0;
    home::TerrainSurfaceBuilder::UnpackUVID(id, uvIndex, redirect);
    // The index packs inner * 5 + outer: 17 unpacks to inner 3 and outer 2.
    return {uvIndex / kTerrainTestTypes, uvIndex % kTerrainTestTypes, redirect};
}

// Units follow the grid row by row and each one owns 18 entries of uvs, so piece p of unit u
// starts at 18 * u + 2 * p: piece 4 of unit 1 is at 26 and 27.
void TerrainSurfaceRenderQuickTest::Rebuild(const TerrainTestGrid& grid) {
    units.clear();
    uvs.clear();
    for (int32_t y = 0; y < static_cast<int32_t>(grid.rows.size()); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(grid.rows[static_cast<size_t>(y)].size()); ++x) {
            units.push_back({TerrainTestUnitPosition(x, y), engine::Vector3{1, 1, 1}, engine::Color{1, 1, 1, 0}});
            for (int32_t p = 0; p < 9; ++p) {
                const auto piece = PieceOf(grid, x, y, static_cast<G>(p));
                const UVPair& uv = _predefinedUV[piece[0]][piece[1]][piece[2]];
                uvs.push_back(uv[0]);
                uvs.push_back(uv[1]);
            }
        }
    if (_meshInfo == nullptr) return;
    // One mesh is kept and refilled by later rebuilds.
    if (!_mesh) _mesh = std::make_shared<engine::Mesh>();
    if (auto* filter = gameObject() != nullptr ? gameObject()->GetComponent<engine::MeshFilter>() : nullptr)
        filter->mesh = _mesh;
    _meshModifer.GenerateAndModifyMesh(units, uvs, *_mesh, *_meshInfo, true);
}

// A failed read empties _cachePosSurfaceType but returns before Rebuild, so units, uvs and mesh
// stay as last built. It does not fill the UV table; a caller other than Update must do that
// first.
bool TerrainSurfaceRenderQuickTest::Reload() {
    _cachePosSurfaceType = TerrainTestGrid::Read(engine::Application::dataPath() + TerrainTestGrid::RelativePath);
    if (!_cachePosSurfaceType) return false;
    Rebuild(*_cachePosSurfaceType);
    return true;
}

// ---- vertex-splat view ----

void TerrainSurfaceVexSplatRenderQuickTest::Awake() { ins = this; }

void TerrainSurfaceVexSplatRenderQuickTest::OnDestroy() {
    if (ins == this) ins = nullptr;
    _mesh.reset();
    units.clear();
    weights.clear();
}

void TerrainSurfaceVexSplatRenderQuickTest::Update() {
    if (!recalc) return;
    recalc = false;
    Reload();
}

engine::Vector4 TerrainSurfaceVexSplatRenderQuickTest::CornerWeight(std::array<uint8_t, 4> cells) {
    float ch[4] = {0, 0, 0, 0};
    for (uint8_t t : cells)
        if (t >= 1 && t <= 4) ch[t - 1] = 1;
    const float sum = ch[0] + ch[1] + ch[2] + ch[3];
    // Four Water cells would otherwise divide 0 by 0 and give NaN weights.
    if (sum == 0) return {};
    return {ch[0] / sum, ch[1] / sum, ch[2] / sum, ch[3] / sum};
}

void TerrainSurfaceVexSplatRenderQuickTest::Rebuild(const TerrainTestGrid& grid) {
    units.clear();
    weights.clear();
    auto at = [&grid](int32_t x, int32_t y) { return grid.At(x, y, kTerrainTestGround); };
    // Each corner's three neighbours besides the cell itself.
    static constexpr int32_t kCorners[4][6] = {
        {-1, 0, -1, 1, 0, 1}, {1, 0, 1, 1, 0, 1}, {1, 0, 1, -1, 0, -1}, {-1, 0, -1, -1, 0, -1}};
    for (int32_t y = 0; y < static_cast<int32_t>(grid.rows.size()); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(grid.rows[static_cast<size_t>(y)].size()); ++x) {
            home::MeshVertexSplatModifier::UnitInfo unit;
            unit.position = TerrainTestUnitPosition(x, y);
            unit.scale = {1, 1, 1};
            units.push_back(unit);
            std::array<engine::Vector4, 4> w;
            // The corners run around the cell: (-x, +y), (+x, +y), (+x, -y), (-x, -y). Each blends
            // the cell with the two side neighbours and the diagonal one that meet there; corner 2
            // reads (1, 0), (1, -1) and (0, -1).
            for (int32_t c = 0; c < 4; ++c) {
                const int32_t* n = kCorners[c];
                w[c] = CornerWeight({at(x, y), at(x + n[0], y + n[1]), at(x + n[2], y + n[3]), at(x + n[4], y + n[5])});
            }
            weights.push_back(w);
        }
}

bool TerrainSurfaceVexSplatRenderQuickTest::Reload() {
    _cachePosSurfaceType = TerrainTestGrid::Read(engine::Application::dataPath() + TerrainTestGrid::RelativePath);
    if (!_cachePosSurfaceType) return false;
    Rebuild(*_cachePosSurfaceType);
    return true;
}

// The registered names are strings kept apart from the member pointers, so renaming a member does
// not rename its field. _meshInfo is not among the fields and has to be set from code.
void RegisterTerrainTestViewKinds() {
    using engine::ComponentFields;
    using T = TerrainSurfaceRenderQuickTest;
    engine::ComponentRegistry::Register<T>("TerrainSurfaceRenderQuickTest");
    ComponentFields::Add("TerrainSurfaceRenderQuickTest", "pieceEdgeUVSize", &T::pieceEdgeUVSize);
    ComponentFields::Add("TerrainSurfaceRenderQuickTest", "gridUV0", &T::gridUV0);
    ComponentFields::Add("TerrainSurfaceRenderQuickTest", "gridUV1", &T::gridUV1);
    ComponentFields::Add("TerrainSurfaceRenderQuickTest", "offset", &T::offset);
    ComponentFields::Add("TerrainSurfaceRenderQuickTest", "recalc", &T::recalc);
    engine::ComponentRegistry::Register<TerrainSurfaceVexSplatRenderQuickTest>("TerrainSurfaceVexSplatRenderQuickTest");
    ComponentFields::Add("TerrainSurfaceVexSplatRenderQuickTest", "recalc", &TerrainSurfaceVexSplatRenderQuickTest::recalc);
}

}  // namespace storyworld
