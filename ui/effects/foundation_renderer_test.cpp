/*
 * Checks plate geometry, draw positions and icon materials against in-memory tables and a recorded
 * list of mesh draws. The fixture initialises the renderer as a caller would: meshes and materials
 * first, then root and tables, then the mesh builder. Expected numbers follow from the plate's
 * queue of 2400, the root's layer 9 and the footprints added in each test.
 */
#include "ui/effects/foundation_renderer.h"

#include <gtest/gtest.h>

#include "engine/graphics.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "ui/effects/testing/home_world_fixture.h"

namespace {
namespace foundation_renderer_test {

using engine::Graphics;
using engine::Vector3;

class FoundationTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        plate = std::make_shared<engine::Material>("plate");
        plate->renderQueue = 2400;
        icon = std::make_shared<engine::Material>(engine::Shader::Find("Icon"));
        // A plain rectangle serves as the template unit, which makes vertex and index counts easy
        // to predict.
        f.InitMesh(plate, icon, FoundationRenderer::CreateRectMesh());
        engine::GameObject* root = engine::GameObject::Create("world");
        root->SetLayer(9);
        f.Init(root->transform(), &tables);
        f.SetMeshModifier(&modifier);
    }
    std::shared_ptr<engine::Material> plate, icon;
    MeshModifier modifier;
    effects_testing::FoundationTables tables;
    effects_testing::Group group;
    FoundationRenderer f;
};

TEST_F(FoundationTest, UnitCountsFollowTheFootprintAndEachSizeIsBuiltOnce) {
    for (int sx = 1; sx <= 10; ++sx)
        for (int sy = 1; sy <= 10; ++sy)
            EXPECT_EQ(FoundationRenderer::CreateUnits(sx, sy).size(), static_cast<size_t>(sx * sy + 3 * sx + 3 * sy - 3))
                << sx << "x" << sy;
    // The smallest footprint consists of its four corners alone: 1 + 3 + 3 - 3 = 4.
    EXPECT_EQ(FoundationRenderer::CreateUnits(1, 1).size(), 4u);
    EXPECT_EQ(FoundationRenderer::CreateUnits(2, 3).size(), 18u);
    auto units = FoundationRenderer::CreateUnits(2, 3);
    EXPECT_EQ(units[1].position, (Vector3{-2.5f, 1.25f, 0}));  // corner at (0, sy - 0.5)
    EXPECT_FLOAT_EQ(units[1].uvMin.x, 0.6666667f);
    EXPECT_FLOAT_EQ(units.back().scale.x, 1);
    group.Add(1, 2, 3, {0, 0, 0});
    group.Add(2, 2, 3, {5, 0, 0});
    f.DrawFoundation(group.objects);
    f.DrawFoundation(group.objects);
    // Two objects of the same size drawn twice still share a single cached mesh.
    EXPECT_EQ(f._meshes.size(), 1u);
    // Each of the 18 units copies the rectangle's 4 vertices and 6 indices.
    EXPECT_EQ(f._meshes.begin()->second->vertices.size(), 18u * 4);
    EXPECT_EQ(f._meshes.begin()->second->triangles.size(), 18u * 6);
}

TEST_F(FoundationTest, IconsSitNearTheUpperCornerAndPlatesJustBehind) {
    group.Add(1, 3, 3, {1, 2, 0});
    group.Add(2, 1, 1, {0, 0, 0});
    group.Add(3, 2, 2, {0, 0, 0}).Display(false);
    engine::GameObject* home = engine::GameObject::Create("home");
    group.Add(4, 1, 1, {0, 0, 0}).On(home);
    // The move comes after the object was added, so the expected 10.2 and 10.8 show that the
    // position is read from the transform at draw time.
    home->transform()->SetPosition({10, 10, 0});
    f.DrawFoundation(group.objects);
    const auto& d = Graphics::meshDraws();
    // Three displayed objects give two draws each, icon first, so even indices are icons and odd
    // ones plates. The hidden 2x2 adds none.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0].mesh, f._iconMesh.get());
    // For 3x3 at (1, 2), a = b = 1: x is 1 + 0 + 0.2 and y is 2 + 1 + 0.8.
    EXPECT_EQ(d[0].position, (Vector3{1.2f, 3.8f, 0}));
    EXPECT_EQ(d[0].layer, 9);
    EXPECT_EQ(d[1].position, (Vector3{1, 2, 0.05f}));
    EXPECT_EQ(d[1].material, plate.get());
    EXPECT_EQ(d[2].position, (Vector3{0.2f, 0.8f, 0}));
    EXPECT_EQ(d[4].position, (Vector3{10.2f, 10.8f, 0}));
}

TEST_F(FoundationTest, IconMaterialsByIdWithTheirFallbacks) {
    tables.paths = {{1, "Icons/house"}, {2, ""}};
    tables.icons = {{7, 0}, {8, 2}, {9, 1}};
    auto zero = f.GetIconMat(7ull * 100000000);
    EXPECT_EQ(zero, f.GetIconMat(9ull * 100000000));  // icon 0 is icon 1
    EXPECT_EQ(zero->mainTexture->name(), "Icons/house");
    EXPECT_EQ(zero->shader, icon->shader);
    EXPECT_EQ(zero->renderQueue, 2500);
    EXPECT_TRUE(zero->HasProperty("_BlinkIntensity"));
    // Configurations 7 and 9 both end at icon 1, so the second request is answered from the cache.
    EXPECT_EQ(tables.loads.size(), 1u);
    EXPECT_EQ(f.GetIconMat(8ull * 100000000), icon);  // empty path: the default icon material
    EXPECT_EQ(f._iconMats.at(2), icon);
    // Without the build table there is no icon id at all, so the plate material is returned even
    // though icon 2 is still cached.
    tables.buildLoaded = false;
    EXPECT_EQ(f.GetIconMat(8ull * 100000000), plate);
    f.Dispose();
    EXPECT_TRUE(f._iconMats.empty());
    EXPECT_EQ(f._material, nullptr);
}

}  // namespace foundation_renderer_test
}  // namespace
