/*
 * Builds small meshes by hand, runs them through the palace, plain and splat modifiers, and
 * compares the output streams with numbers worked out from the unit's place in the list. One
 * fixture prepares nine quads with their transforms for the palace tests; the other is bare, and
 * its tests make their own modifier and templates. The tests look at full builds first, then at
 * partial rewrites and refusals, where the mesh from the earlier build must still be there.
 * Vertex, index and texture positions in the checks follow from copies being laid one after
 * another in unit order.
 */
#include "home/render/mesh_modifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "home/render/mesh9_palace_modifier.h"
#include "home/render/mesh_vertex_splat_modifier.h"

namespace home {
namespace {
namespace mesh_modifier_test {

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// A unit quad with corners 0 and 1 in both texture axes.
std::shared_ptr<Mesh> Quad(float size = 1, Vector2 uvHigh = {1, 1}) {
    // Corners run round the quad from the origin, so vertex 2 is the far one, with both high
    // texture coordinates; the tests look there to see which end of a rectangle was chosen. uvHigh
    // moves that end close to the 0.01 threshold.
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    m->uv = {{0, 0}, {uvHigh.x, 0}, {uvHigh.x, uvHigh.y}, {0, uvHigh.y}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

// Nine unit quads on a 3 by 3 grid, one transform for each. The meshes keep coordinates 0 to 1,
// and the grid step sits only in the transforms, so a piece in the wrong cell shows that its
// transform was not applied.
class Palace : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The order here and in the list below gives the piece number q: row by row from the left
        // bottom, q % 3 the column and q / 3 the row. top is q = 7, column 1 of row 2, which the
        // refusal test expects in its message.
        std::shared_ptr<Mesh>* meshes[9] = {&info.leftBottom, &info.bottom, &info.rightBottom, &info.left, &info.center,
                                            &info.right,      &info.leftTop, &info.top,   &info.rightTop};
        engine::Transform** trans[9] = {&info.transLeftBottom, &info.transBottom, &info.transRightBottom,
                                        &info.transLeft,       &info.transCenter, &info.transRight,
                                        &info.transLeftTop,    &info.transTop,    &info.transRightTop};
        for (int q = 0; q < 9; ++q) {
            *meshes[q] = Quad();
            *trans[q] = engine::GameObject::Create("piece")->transform();
            (*trans[q])->SetLocalPosition({static_cast<float>(q % 3), static_cast<float>(q / 3), 0});
        }
    }
    // 18 rectangles per unit: piece q of unit k gets (k, q) to (k + 0.5, q + 0.5).
    static std::vector<Vector2> Uvs(int units) {
        std::vector<Vector2> uvs;
        for (int k = 0; k < units; ++k)
            for (int q = 0; q < 9; ++q) {
                // Low corner first, then high, so the rectangle of piece q of unit k starts at
                // entry 18 * k + 2 * q. Unit 1, piece 0 starts at entry 18 with (1, 0).
                uvs.push_back({static_cast<float>(k), static_cast<float>(q)});
                uvs.push_back({k + 0.5f, q + 0.5f});
            }
        return uvs;
    }
    // Tests that need another piece change a copy of this. The copy shares the meshes, so they put
    // a new mesh in its place and do not edit the shared one.
    PalaceMeshInfo info;
    Mesh9PalaceModifier modifier;
};

// Nine quads make 9 * 4 = 36 vertices and 9 * 6 = 54 indices for each unit.
TEST_F(Palace, OneUnitIsTheTemplateAndTheSecondIsOffsetBy36) {
    Mesh out;
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({{{0, 0, 0}, {1, 1, 1}, Color::white()}}, Uvs(1), out, info, false));
    ASSERT_EQ(out.vertexCount(), 36);
    ASSERT_EQ(out.triangles.size(), 54u);
    EXPECT_EQ(out.indexFormat, engine::IndexFormat::UInt32);
    EXPECT_TRUE(out.colors.empty());
    for (int q = 0; q < 9; ++q) {
        // Each piece at its local offset, its indices into its own four vertices.
        EXPECT_EQ(out.vertices[static_cast<size_t>(q * 4 + 2)], (Vector3{q % 3 + 1.0f, q / 3 + 1.0f, 0})) << q;
        // The second index of a quad is 1, so piece 5 must hold 5 * 4 + 1 = 21 at index 31.
        EXPECT_EQ(out.triangles[static_cast<size_t>(q * 6 + 1)], q * 4 + 1) << q;
        EXPECT_EQ(out.uv[static_cast<size_t>(q * 4)], (Vector2{0, static_cast<float>(q)})) << q;
        EXPECT_EQ(out.uv[static_cast<size_t>(q * 4 + 2)], (Vector2{0.5f, q + 0.5f})) << q;
    }
    EXPECT_EQ(out.subMesh.indexCount, 54);

    // The second unit differs in place, scale and colour, so that a value taken from the first
    // unit cannot pass.
    const std::vector<Mesh9PalaceModifier::UnitInfo> two{{{0, 0, 0}, {1, 1, 1}, Color::white()},
                                                         {{10, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1)}};
    ASSERT_TRUE(modifier.GenerateAndModifyMesh(two, Uvs(2), out, info, true));
    ASSERT_EQ(out.vertexCount(), 72);
    for (size_t j = 0; j < 54; ++j) EXPECT_EQ(out.triangles[54 + j], out.triangles[j] + 36) << j;
    // Vertex 38 is the far corner (1, 1, 0) of the second unit's first piece: doubled to (2, 2,
    // 0), then moved by 10 to (12, 2, 0). Scaling after the move would give 22.
    EXPECT_EQ(out.vertices[36 + 2], (Vector3{12, 2, 0}));
    EXPECT_EQ(out.uv[36], (Vector2{1, 0}));
    EXPECT_EQ(out.colors[40], Color(1, 0, 0, 1));
    EXPECT_EQ(modifier.CacheCount(), 1u);  // read once
    // Bounds: boxes of the grown template's half-size at the units' positions.
    EXPECT_FLOAT_EQ(out.bounds.min().x, 0 - 3);  // each piece 0..1 grown to half-size 3
    // The second unit's scale of 2 does not widen its box: it is the same half-size 3 about x =
    // 10.
    EXPECT_FLOAT_EQ(out.bounds.max().x, 10 + 3);
}

// A rectangle has only a low and a high end, so each template coordinate must pick one. The three
// values lie below, on and above the threshold, and the one on it counts as high.
TEST_F(Palace, TemplateCoordinatesUnderOneHundredthCountAsZero) {
    for (auto [t, high] : {std::pair{0.005f, false}, {0.01f, true}, {0.02f, true}}) {
        PalaceMeshInfo near = info;
        near.leftBottom = Quad(1, {t, t});
        Mesh out;
        ASSERT_TRUE(modifier.GenerateAndModifyMesh({{{0, 0, 0}, {1, 1, 1}, {}}}, Uvs(1), out, near, false));
        // The rectangle of piece 0 runs from (0, 0) to (0.5, 0.5), so its far corner reads 0.5
        // when the coordinate counts as high and 0 when it does not.
        EXPECT_EQ(out.uv[2].x, high ? 0.5f : 0.0f) << t;
        modifier.Dispose();
    }
}

TEST_F(Palace, NoUnitsGiveAnEmptyMeshWithTheGrownTemplateBounds) {
    Mesh out;
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({}, {}, out, info, true));
    EXPECT_EQ(out.vertexCount(), 0);
    EXPECT_TRUE(out.triangles.empty());
    // The pieces' own bounds are 0..1 (the offsets are not in them), grown six times.
    EXPECT_FLOAT_EQ(out.bounds.center.x, 0.5f);
    // Half-size 0.5 times six.
    EXPECT_FLOAT_EQ(out.bounds.extents.x, 3);
}

TEST_F(Palace, ModifyRewritesOnlyTheNamedStreams) {
    Mesh out;
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({{{0, 0, 0}, {1, 1, 1}, Color(0, 1, 0, 1)}}, Uvs(1), out, info, true));
    // Copies, taken before the rewrite, since out itself is changed in place.
    const std::vector<int> indices = out.triangles;
    const engine::Bounds bounds = out.bounds;
    std::vector<Vector2> uvs = Uvs(1);
    // Entry 1 is the high corner of piece 0, which is what vertex 2 takes.
    uvs[1] = {0.25f, 0.25f};
    ASSERT_TRUE(modifier.ModifyMesh({{{5, 0, 0}, {1, 1, 1}, Color(1, 0, 0, 1)}}, uvs, out, info,
                                    MeshModifierMode::Position | MeshModifierMode::Uv));
    EXPECT_EQ(out.vertices[0].x, 5);
    EXPECT_EQ(out.uv[2], (Vector2{0.25f, 0.25f}));
    EXPECT_EQ(out.colors[0], Color(0, 1, 0, 1));  // colour untouched
    EXPECT_EQ(out.triangles, indices);
    // The unit has moved by 5, yet the centre is still the one from the build: a position rewrite
    // leaves the bounds alone.
    EXPECT_EQ(out.bounds.center, bounds.center);
    // A different unit count is refused, not written past the mesh.
    engine::ScopedLogCapture cap;
    // Two units need 72 vertices and the mesh has room for 36.
    EXPECT_FALSE(modifier.ModifyMesh({{}, {}}, Uvs(2), out, info, MeshModifierMode::Position));
    EXPECT_EQ(out.vertexCount(), 36);
}

TEST_F(Palace, PiecesThatAreNotQuadsAndShortUvListsAreRefusedAndThePreviousMeshStays) {
    Mesh out;
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({{{0, 0, 0}, {1, 1, 1}, {}}}, Uvs(1), out, info, false));
    engine::ScopedLogCapture cap;
    PalaceMeshInfo six = info;
    // A fresh mesh goes into the copied info, so the fixture's own top piece keeps its four
    // vertices for the build further down.
    six.top = std::make_shared<Mesh>(*Quad());
    six.top->vertices.push_back({0, 0, 0});
    six.top->vertices.push_back({0, 0, 0});
    EXPECT_FALSE(modifier.GenerateAndModifyMesh({{}}, Uvs(1), out, six, false));
    EXPECT_TRUE(cap.Contains("piece 7 has 6 vertices"));
    // Two units need 36 entries, two for each of 18 rectangles, and the list for one unit holds
    // 18.
    EXPECT_FALSE(modifier.GenerateAndModifyMesh({{}, {}}, Uvs(1), out, info, false));
    EXPECT_TRUE(cap.Contains("18 texture rectangles for 2 units"));
    EXPECT_EQ(out.vertexCount(), 36);
}

// Adds nothing to the base fixture. The modifier is a local of each test, so no cached template
// passes from one test to the next.
class Modifiers : public engine::testing::EngineTest {};

TEST_F(Modifiers, OneUnitReproducesTheTemplateSnappedToItsRectangle) {
    MeshModifier modifier;
    // The high u is exactly 0.01, the smallest value that still picks the high end of a unit's
    // rectangle.
    auto templ = Quad(2, {0.01f, 1});
    Mesh out;
    MeshModifier::UnitInfo u;
    u.scale = {1, 1, 1};
    u.rotate = engine::Quaternion::identity();
    u.uvMin = {0.25f, 0.5f};
    u.uvMax = {0.75f, 1};
    u.color = Color(0, 0, 1, 1);
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({u}, out, *templ, true));
    // With no move, scale 1 and the identity rotation the vertices must come out exactly equal,
    // not merely near.
    EXPECT_EQ(out.vertices, templ->vertices);
    EXPECT_EQ(out.triangles, templ->triangles);
    EXPECT_EQ(out.uv[0], (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(out.uv[1], (Vector2{0.75f, 0.5f}));  // exactly 0.01 is not 0
    EXPECT_EQ(out.colors[3], Color(0, 0, 1, 1));
    EXPECT_EQ(out.layout[1].attribute, engine::VertexAttribute::Color);  // position, colour, uv
    EXPECT_EQ(out.indexFormat, engine::IndexFormat::UInt16);

    // A second unit rotated a quarter turn and moved: indices offset by the template's 4 vertices.
    MeshModifier::UnitInfo v = u;
    v.position = {10, 0, 0};
    // Vertex 5 is corner 1 of the second copy: (2, 0, 0) turned a quarter becomes (0, 2, 0), then
    // moves to (10, 2, 0). The turn goes through rounded floats, hence the tolerance below.
    v.rotate = engine::Quaternion::Euler(0, 0, 90);
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({u, v}, out, *templ, false));
    EXPECT_EQ(out.triangles[6], 4);
    EXPECT_NEAR(out.vertices[5].x, 10, 1e-5);
    EXPECT_NEAR(out.vertices[5].y, 2, 1e-5);
    EXPECT_TRUE(out.colors.empty());
    // The quad of side 2 has half-size 1, and the box is centred on the unit's position: 10 + 1.
    EXPECT_FLOAT_EQ(out.bounds.max().x, 11);  // the template's half-size about each unit

    ASSERT_TRUE(modifier.GenerateAndModifyMesh({}, out, *templ, false));
    EXPECT_EQ(out.vertexCount(), 0);
    // With no unit to enclose, the bounds are the template's own, without the growth the palace
    // modifier applies.
    EXPECT_EQ(out.bounds.center, templ->bounds.center);
    EXPECT_EQ(out.bounds.extents, templ->bounds.extents);
}

// A kept mesh rebuilt from changed units equals a fresh full build of them,
// whatever changed: place, rotation, scale, sign of a zero, rectangle, colour,
// number of units, colour choice or template.
TEST_F(Modifiers, ARebuildOfAKeptMeshEqualsAFullBuild) {
    // The second template has as many vertices and indices as the first, so a switch between them
    // cannot be noticed from the counts alone.
    auto quad = Quad(2, {0.01f, 1}), other = Quad(3);
    MeshModifier::UnitInfo u;
    // rotate keeps its all-zero default here, so the untouched units also go through the
    // no-rotation case.
    u.scale = {1, 1, 1};
    u.uvMax = {1, 1};
    u.color = Color(0, 1, 0, 0.4f);
    MeshModifier::UnitInfo moved = u, turned = u, negZero = u, rect = u, red = u;
    moved.position = {1.25f, -3, 0.5f};
    turned.rotate = engine::Quaternion::Euler(0, 0, 30);
    // scaled is copied before turnedMoved gets its position, so it is turned and scaled but stands
    // at the origin. The step that uses it therefore changes scale and position at once.
    MeshModifier::UnitInfo turnedMoved = turned, scaled = turnedMoved;
    turnedMoved.position = {0.1f, 0.7f, -0.3f};
    scaled.scale = {0.6f, 1.5f, 1};
    // Minus zero equals zero under == but has another sign bit, and the comparison below is by
    // bytes.
    negZero.position = {-0.0f, 0, -0.0f};
    rect.uvMin = {0.25f, 0.5f};
    red.color = Color(1, 0, 0, 0.4f);
    using Units = std::vector<MeshModifier::UnitInfo>;
    // templ points at a mesh held by the two local pointers above, which outlive the steps.
    struct Step {
        const char* name;
        Units units;
        bool color;
        const Mesh* templ;
    };
    // The order matters, because each step starts from the mesh the one before it left. "one
    // turned, one back" also has to undo the move of the middle unit, and "colour again" has to
    // bring back a stream the step before it dropped. A new case belongs where its predecessor
    // sets up the change it is about.
    const Step steps[] = {
        {"first", {u, u, u}, true, quad.get()},
        {"one moved", {u, moved, u}, true, quad.get()},
        {"one turned, one back", {turned, u, u}, true, quad.get()},
        {"the turned one moved", {turnedMoved, u, u}, true, quad.get()},
        {"the turned one scaled", {scaled, u, u}, true, quad.get()},
        {"zero of the other sign", {negZero, u, u}, true, quad.get()},
        {"rectangle", {u, rect, u}, true, quad.get()},
        {"colour", {red, u, red}, true, quad.get()},
        {"unchanged", {red, u, red}, true, quad.get()},
        {"fewer units", {red, moved}, true, quad.get()},
        {"no colour", {red, moved}, false, quad.get()},
        {"colour again", {red, moved}, true, quad.get()},
        {"another template", {red, moved}, true, other.get()},
        {"none", {}, true, other.get()},
    };
    // One modifier, one record and one mesh go through all the steps, so anything stale in them
    // shows up as a difference.
    MeshModifier modifier;
    MeshModifier::BuiltUnits built;
    Mesh kept;
    // Compares bytes, so even the sign of a zero counts. Sizes are compared first, and empty lists
    // skip memcmp, whose pointers must be valid even for a length of zero.
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(modifier.RebuildMesh(s.units, kept, *s.templ, s.color, built)) << s.name;
        // A new modifier for each step has no cached template or scratch data, which makes its
        // full build an independent reference.
        MeshModifier freshModifier;
        Mesh fresh;
        ASSERT_TRUE(freshModifier.GenerateAndModifyMesh(s.units, fresh, *s.templ, s.color)) << s.name;
        EXPECT_TRUE(same(kept.vertices, fresh.vertices)) << s.name;
        EXPECT_TRUE(same(kept.uv, fresh.uv)) << s.name;
        EXPECT_TRUE(same(kept.colors, fresh.colors)) << s.name;
        EXPECT_EQ(kept.triangles, fresh.triangles) << s.name;
        EXPECT_EQ(kept.layout.size(), fresh.layout.size()) << s.name;
        EXPECT_EQ(kept.subMesh.indexCount, fresh.subMesh.indexCount) << s.name;
        EXPECT_EQ(kept.bounds.center, fresh.bounds.center) << s.name;
        EXPECT_EQ(kept.bounds.extents, fresh.bounds.extents) << s.name;
    }
}

TEST_F(Modifiers, ModifyTouchesOnlyTheNamedStreams) {
    MeshModifier modifier;
    auto templ = Quad();
    Mesh out;
    MeshModifier::UnitInfo u;
    u.scale = {1, 1, 1};
    u.uvMax = {1, 1};
    u.color = Color(1, 0, 0, 1);
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({u}, out, *templ, true));
    // Differs from u in position, rectangle and colour at once, so a stream written without being
    // named would be seen.
    MeshModifier::UnitInfo w = u;
    w.position = {3, 3, 3};
    w.uvMax = {0.5f, 0.5f};
    w.color = Color(0, 1, 0, 1);
    ASSERT_TRUE(modifier.ModifyMesh({w}, out, *templ, MeshModifierMode::Color));
    EXPECT_EQ(out.colors[0], Color(0, 1, 0, 1));
    EXPECT_EQ(out.vertices[0], (Vector3{0, 0, 0}));
    // Still the high end of the first rectangle; w's is 0.5.
    EXPECT_EQ(out.uv[2], (Vector2{1, 1}));
    ASSERT_TRUE(modifier.ModifyMesh({w}, out, *templ, MeshModifierMode::Position | MeshModifierMode::Uv));
    EXPECT_EQ(out.vertices[0], (Vector3{3, 3, 3}));
    EXPECT_EQ(out.uv[2], (Vector2{0.5f, 0.5f}));
}

TEST_F(Modifiers, MoreVerticesThan16BitIndicesReachAreRefusedAndThePreviousMeshStays) {
    engine::ScopedLogCapture cap;
    MeshModifier modifier;
    auto templ = Quad();
    Mesh out;
    MeshModifier::UnitInfo u;
    u.scale = {1, 1, 1};
    ASSERT_TRUE(modifier.GenerateAndModifyMesh({u}, out, *templ, false));
    // 16384 quads have 65536 vertices, numbered 0 to 65535, exactly what 16 bits can hold. One
    // more quad makes 65540.
    EXPECT_TRUE(modifier.GenerateAndModifyMesh(std::vector<MeshModifier::UnitInfo>(16384, u), out, *templ, false));
    EXPECT_EQ(out.vertexCount(), 65536);
    EXPECT_FALSE(modifier.GenerateAndModifyMesh(std::vector<MeshModifier::UnitInfo>(16385, u), out, *templ, false));
    EXPECT_TRUE(cap.Contains("65540 vertices"));
    EXPECT_EQ(out.vertexCount(), 65536);
    EXPECT_EQ(out.triangles.back(), 65535);  // nothing wrapped
}

// The two templates have different vertex and index counts, so an offset worked out from the wrong
// one gives a wrong number.
TEST_F(Modifiers, RectangularBoxLaysFourSectionsOnTheGrid) {
    MeshModifier modifier;
    auto x = Quad(1);
    auto y = std::make_shared<Mesh>(*Quad(1));
    y->vertices.pop_back();  // a triangle: 3 vertices
    y->uv.pop_back();
    y->triangles = {0, 1, 2};
    Mesh out;
    // Width 2 and height 1 give six copies: quads on (0, 0), (1, 0), (0, 1) and (1, 1), then
    // triangles on (0, 0) and (2, 0). Their first vertices are 0, 4, 8, 12, 16 and 19, their first
    // indices 0, 6, 12, 18, 24 and 27.
    ASSERT_TRUE(modifier.GenerateRectangularBoxMesh({100, 0, 5}, 2, {2, 1}, out, *x, *y));
    EXPECT_EQ(out.vertexCount(), 4 * 4 + 2 * 3);
    EXPECT_EQ(out.triangles.size(), 4u * 6 + 2 * 3);
    // Section 4 (the last copy) sits on cell (2, 0); section 2 on cells (i, 1).
    const Vector2 g20 = TemplateMeshModifier::GridToPos(2, 0, 2);
    EXPECT_EQ(out.vertices[19], (Vector3{100 + g20.x, g20.y, 5}));
    const Vector2 g11 = TemplateMeshModifier::GridToPos(1, 1, 2);
    EXPECT_EQ(out.vertices[12], (Vector3{100 + g11.x, g11.y, 5}));
    EXPECT_EQ(out.triangles[27], 19);  // first index of the last copy
    EXPECT_EQ(out.bounds.center.z, 5);
    // A step along the first grid axis goes right and up, a step along the second goes left and up
    // by the same amount.
    EXPECT_EQ(TemplateMeshModifier::GridToPos(1, 0, 1), (Vector2{1, 0.5f}));
    EXPECT_EQ(TemplateMeshModifier::GridToPos(0, 1, 1), (Vector2{-1, 0.5f}));
}

TEST_F(Modifiers, SplatColoursNinePerUnitAndChannelSeven) {
    MeshVertexSplatModifier modifier;
    Mesh templ;  // a 3 by 3 vertex grid of 4 cells
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Vertex number is y * 3 + x, so the middle one is 4, with texture coordinate (0.5,
            // 0.5).
            templ.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
            templ.uv.push_back({x / 2.0f, y / 2.0f});
        }
    templ.triangles = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7};
    templ.RecalculateBounds();
    std::vector<MeshVertexSplatModifier::UnitInfo> units(2);
    units[0].scale = units[1].scale = {1, 1, 1};
    units[1].position = {4, 0, 0};
    std::vector<Color> colors;
    std::vector<Vector2> uv7s;
    for (int i = 0; i < 18; ++i) {
        // Red and the channel-7 x carry the entry's own number, so a swapped or repeated entry can
        // be told from the value.
        colors.push_back(Color(static_cast<float>(i), 0, 0, 1));
        uv7s.push_back({static_cast<float>(i), 1});
    }
    Mesh out;
    ASSERT_TRUE(modifier.GenerateAndModifyMesh(units, colors, uv7s, out, templ, true));
    ASSERT_EQ(out.vertexCount(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(out.colors[static_cast<size_t>(i)].r, static_cast<float>(i));
    // 13 % 9 = 4, the middle vertex of the second copy.
    EXPECT_EQ(out.uv[13], templ.uv[4]);  // the template's own coordinate for every unit
    EXPECT_EQ(out.uv7[17].x, 17);
    // The template has 24 indices, so this is the first one of the second copy: 0 + 9.
    EXPECT_EQ(out.triangles[24], 9);

    // Changes channel 7 as well as a colour, because the Color mode is expected to rewrite both.
    for (Vector2& v : uv7s) v.y = 2;
    colors[0].g = 1;
    ASSERT_TRUE(modifier.ModifyMesh(units, colors, uv7s, out, templ, MeshModifierMode::Color));
    for (const Vector2& v : out.uv7) EXPECT_EQ(v.y, 2);
    EXPECT_EQ(out.colors[0].g, 1);

    engine::ScopedLogCapture cap;
    // Leaves 17 colours where two units need 18.
    colors.pop_back();
    EXPECT_FALSE(modifier.GenerateAndModifyMesh(units, colors, uv7s, out, templ, true));
    EXPECT_TRUE(cap.Contains("17 splat colours for 2 units"));
    EXPECT_EQ(out.vertexCount(), 18);
}

}  // namespace mesh_modifier_test
}  // namespace
}  // namespace home
