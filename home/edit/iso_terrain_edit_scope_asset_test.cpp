/*
 * Checks Load against a package that has the template and one that does not, and BuiltIn by
 * itself. Templates are added first, then the package is opened, then the asset is loaded.
 */
#include "home/edit/iso_terrain_edit_scope_asset.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/requests/testing/requests_fixture.h"
#include "engine/renderer.h"
#include "home/edit/iso_kinds.h"

namespace home {
namespace {

class ScopeAsset : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // The kinds are registered before a package is opened, so that the component name in the
        // template can be resolved.
        RegisterIsoComponentKinds();
    }
};

// The overlay's colours and materials come from the content's template; a
// package without it, or a template without the component, gives the
// built-in square, colours and material.
TEST_F(ScopeAsset, ReadFromContentOrBuiltIn) {
    // No place shader and no mesh are given, so those two must come from the defaults. Colours are
    // bytes: green 204 / 255 = 0.8.
    const nlohmann::json tree = {
        {"name", "IsoTerrainEditScope"},
        {"components", {"IsoTerrainEditScopeAsset"}},
        {"fields",
         {{"IsoTerrainEditScopeAsset",
           {{"placeColor", {51, 204, 77, 255}}, {"demolitionColor", {255, 0, 0, 128}}, {"demolitionMaterial", "Custom/Erase"}}}}}};
    package.AddTemplates("home_objects", {{IsoTerrainEditScopeAsset::AssetPath, tree}});
    Open();
    const auto a = IsoTerrainEditScopeAsset::Load();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->fromContent);
    EXPECT_NEAR(a->placeColor.g, 0.8f, 1e-3);
    EXPECT_NEAR(a->demolitionColor.r, 1.0f, 1e-3);
    EXPECT_NEAR(a->demolitionColor.a, 128 / 255.0f, 1e-3);
    ASSERT_TRUE(a->placeMaterial && a->demolitionMaterial);
    EXPECT_EQ(a->placeMaterial->name, "Custom/Blink");
    EXPECT_EQ(a->demolitionMaterial->name, "Custom/Erase");
    ASSERT_TRUE(a->templateMesh);
    EXPECT_EQ(a->templateMesh->vertexCount(), 4);

    // BuiltIn ignores the open package, so the template's values must not show here.
    const auto builtIn = IsoTerrainEditScopeAsset::BuiltIn();
    EXPECT_FALSE(builtIn->fromContent);
    EXPECT_EQ(builtIn->placeMaterial->name, "Custom/Blink");
    EXPECT_NEAR(builtIn->placeColor.g, 0.8f, 1e-6);
}

TEST_F(ScopeAsset, APackageWithoutItGivesTheBuiltInOne) {
    package.AddTemplates("home_objects", {{"Assets/Home/Other.prefab", nlohmann::json{{"name", "Other"}}}});
    // The package is open but lacks the path, so Load returns before making a request.
    Open();
    const auto a = IsoTerrainEditScopeAsset::Load();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->fromContent);
    EXPECT_EQ(a->templateMesh->vertexCount(), 4);
}

}  // namespace
}  // namespace home
