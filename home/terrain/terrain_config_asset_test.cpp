/*
 * Tests the road configuration, the road textures and the authored zone state from their
 * templates. The road cases publish a small home bundle and go through
 * TerrainConfigAsset::Instance and TerrainRoadBuilder, as ordinary callers would. The zone cases
 * build an object tree directly from JSON and need no bundle. Loaded state outlives a single test
 * unless it is given back, so the fixture's teardown does that each time.
 */
#include "home/terrain/terrain_config_asset.h"

#include <gtest/gtest.h>

#include <tuple>

#include "content/requests/testing/requests_fixture.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "home/terrain/terrain_forbidden_zone_editor_switch_attribute.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {
namespace {
namespace terrain_config_asset_test {

// The list holds the cases that lookups must tell apart: an item with object type 0, two items for
// 201 that differ in type and material, and a negative object type.
const char* kTemplate = R"({"name": "TerrainConfigAsset", "components": ["TerrainConfigAsset"],
    "fields": {"TerrainConfigAsset": {"_roadConfigAsset": {"_defaultMaterial": "Road/Default", "_configs": [
        {"objectTypeID": 0, "terrainTypeID": 2000, "material": "never"},
        {"objectTypeID": 201, "terrainTypeID": 2000, "material": "Road/Stone", "uvOffset": 0},
        {"objectTypeID": -3, "terrainTypeID": 3000, "material": "Road/Plank", "uvOffset": 1},
        {"objectTypeID": 201, "terrainTypeID": 3000, "material": "second"}]}}}})";

// A home bundle with the road configuration, one road texture, and a
// "texture" path that holds text.
class RoadContent : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        // Registered before a test publishes or loads anything; calling it for every test is
        // harmless, since the registration runs once in the process.
        RegisterTerrainComponentKinds();
    }
    void Publish(const std::string& configTemplate) {
        package.AddBundle("home", std::vector<std::tuple<std::string, std::string, std::string>>{
                                      {TerrainConfigAsset::AssetPath, "template", configTemplate},
                                      {TerrainRoadBuilder::RoadTexturePath(201), "texture", "\x89PNG tex"},
                                      {TerrainRoadBuilder::RoadTexturePath(301), "text", "not a picture"},
                                  });
        // The bundle is added to the package before the package is opened, so each test calls
        // Publish before its first load.
        Open();
    }
    void TearDown() override {
        // The builder and the configuration give back what they loaded while the request system of
        // the base fixture is still up, so the base teardown comes last.
        builder.Dispose();
        TerrainConfigAsset::Destroy();
        RequestsTest::TearDown();
    }
    TerrainRoadBuilder builder;
};

TEST_F(RoadContent, ConfigurationItemsByObjectType) {
    Publish(kTemplate);
    TerrainConfigAsset* config = TerrainConfigAsset::Instance();
    ASSERT_NE(config, nullptr);
    // The same pointer comes back because the component is kept after the first load.
    EXPECT_EQ(TerrainConfigAsset::Instance(), config);  // kept
    EXPECT_EQ(config->roadConfig()._defaultMaterial, "Road/Default");
    // The first matching item wins; object type 0 never matches.
    ASSERT_NE(config->roadConfig().GetConfig(201), nullptr);
    EXPECT_EQ(config->roadConfig().GetConfig(201)->material, "Road/Stone");
    EXPECT_EQ(config->roadConfig().GetConfig(0), nullptr);
    // Taken as 16 bits: 65533 is -3.
    ASSERT_NE(config->roadConfig().GetConfig(65533), nullptr);
    // 65533 - 65536 = -3, so the lookup finds the Road/Plank item, the only one with texture half
    // 1.
    EXPECT_EQ(config->roadConfig().GetConfig(65533)->uvOffset, 1);
    EXPECT_EQ(TerrainRoadBuilder::ConvertToRoadTypeID(201), TerrainTypeID::Road);
    EXPECT_EQ(TerrainRoadBuilder::ConvertToRoadTypeID(-3), TerrainTypeID::Floor);
    // No item has object type 7, and the answer is None rather than a default road type.
    EXPECT_EQ(TerrainRoadBuilder::ConvertToRoadTypeID(7), TerrainTypeID::None);
}

TEST_F(RoadContent, TexturesLoadOncePerObjectTypeAndOnlyTexturesAreGiven) {
    Publish(kTemplate);
    const engine::Asset* texture = builder.GetRoadTexture(201);
    ASSERT_NE(texture, nullptr);
    // The first byte of the stored content is 0x89, so the three letters start at index 1.
    EXPECT_EQ(texture->text().substr(1, 3), "PNG");
    // The second request returns the same object, which shows that the texture was kept.
    EXPECT_EQ(builder.GetRoadTexture(201), texture);
    EXPECT_EQ(builder.GetRoadTexture(301), nullptr);  // loads, but is no texture
    EXPECT_EQ(builder.GetRoadTexture(999), nullptr);  // no such asset
    // Disposing gives the textures back but leaves the builder usable, as the next request shows.
    builder.Dispose();
    EXPECT_NE(builder.GetRoadTexture(201), nullptr);  // loaded again after giving back
}

// 70000 does not fit in 16 bits; cut down, it would become 70000 - 65536 = 4464, a different and
// valid object type. The check refuses the value instead, so the component exists but its list is
// empty.
TEST_F(RoadContent, AMalformedConfigurationGivesNoConfiguration) {
    Publish(R"({"name": "TerrainConfigAsset", "components": ["TerrainConfigAsset"],
        "fields": {"TerrainConfigAsset": {"_roadConfigAsset": {"_configs": [
            {"objectTypeID": 70000, "terrainTypeID": 2000}]}}}})");
    // An object type past 16 bits would alias another one: nothing is configured.
    ASSERT_NE(TerrainConfigAsset::Instance(), nullptr);
    EXPECT_TRUE(TerrainConfigAsset::Instance()->roadConfig()._configs.empty());
    // The mask yields 4464, the number the bad item would have been stored under, and nothing is
    // found there.
    EXPECT_EQ(TerrainRoadBuilder::ConvertToRoadTypeID(70000 & 0xFFFF), TerrainTypeID::None);
}

// The zone state an author sets loads from a template; without one the
// zone is locked.
class ZoneAttribute : public engine::testing::EngineTest {};

// The first child has an authored state of 3, which reads as Unlocking. The second has the
// component but no fields, so it shows the default.
TEST_F(ZoneAttribute, TheAuthoredStateLoadsAndDefaultsToLock) {
    RegisterTerrainComponentKinds();
    auto tree = nlohmann::json::parse(R"({"name": "Zones", "children": [
        {"name": "Opening", "components": ["TerrainForbiddenZoneEditorSwitchAttribute"],
         "fields": {"TerrainForbiddenZoneEditorSwitchAttribute": {"state": 3}}},
        {"name": "Plain", "components": ["TerrainForbiddenZoneEditorSwitchAttribute"]}]})");
    // The tree's structure and then its fields are checked before it is built, so a mistake in the
    // JSON shows up as a listed error and not as a wrong state.
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    auto stateOf = [&](const char* name) {
        return root->transform()->Find(name)->gameObject()->GetComponent<TerrainForbiddenZoneEditorSwitchAttribute>()->state;
    };
    EXPECT_EQ(stateOf("Opening"), ForbiddenZoneState::Unlocking);
    EXPECT_EQ(stateOf("Plain"), ForbiddenZoneState::Lock);
    // The test owns the tree it built, and destroying the root takes the two children with it.
    engine::Object::DestroyImmediate(root);
}

}  // namespace terrain_config_asset_test
}  // namespace
}  // namespace home
