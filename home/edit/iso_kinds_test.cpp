// Iso components built from a content tree with their authored fields, and
// copied by Instantiate with their click assets and tracked nodes.

#include "home/edit/iso_kinds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "home/click/click_asset_file.h"
#include "home/click/iso_object_click_asset_extend.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"

namespace home {
namespace {
namespace iso_kinds_test {

// Registers the kinds before each test body, because building a tree by component name and
// checking its fields both depend on the registration.
class IsoKindsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterIsoComponentKinds();
        // The second call is deliberate: every test then also runs on a registry that was asked
        // twice, so a repeat that broke or doubled a kind would show up here.
        RegisterIsoComponentKinds();
    }
};

// Follows one authored house from tree to projection to copy. The fields are private members such
// as _tileSize and _flipX, so the expected values can only be right if the registration writes
// straight into them.
TEST_F(IsoKindsTest, TreeFieldsFeedTheProjectionAndCopiesKeepClickData) {
    auto tree = nlohmann::json::parse(R"({
        "name": "world", "components": ["IsoWorld"],
        "fields": {"IsoWorld": {"_tileSize": 20, "_tileRatio": 0.5, "ManualUpdate": true}},
        "children": [{
            "name": "house", "components": ["IsoObject"],
            "fields": {"IsoObject": {"_size": [2, 3, 1], "_position": [1, 0, 0], "ignoreClick": true, "_flipX": -1}},
            "children": [{"name": "roof"}]
        }]
    })");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    // Problems are added to the list instead of being returned, so an empty list is the sign that
    // every authored field was accepted.
    engine::CheckTreeFields(tree, nullptr, errors);
    EXPECT_TRUE(errors.empty());
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    auto* world = root->GetComponent<IsoWorld>();
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->ManualUpdate);
    // The house is looked at after one frame, once it has joined the world above it and been
    // placed by that world's projection.
    engine::FrameDriver::RunFrame(0.02f);
    auto* house = root->transform()->Find("house")->gameObject();
    auto* iso = house->GetComponent<IsoObject>();
    EXPECT_EQ(iso->isoWorld(), world);
    // With tile size 20 and ratio 0.5, one logic unit along x lands at screen (20, 10), so the
    // authored position (1, 0, 0) gives these two numbers. The tolerance allows for float
    // rounding.
    EXPECT_NEAR(house->transform()->position().x, 20, 1e-3f);
    EXPECT_NEAR(house->transform()->position().y, 10, 1e-3f);
    EXPECT_EQ(iso->size(), (engine::Vector3{2, 3, 1}));
    EXPECT_TRUE(iso->ignoreClick);

    // Click assets cannot be set from a value.
    auto bad = nlohmann::json::parse(R"({"name": "x", "components": ["IsoObject"],
                                         "fields": {"IsoObject": {"clickAssets": []}}})");
    // The list is reused, so it is emptied first; otherwise the count below would not belong to
    // this check alone.
    errors.clear();
    engine::CheckTreeFields(bad, nullptr, errors);
    EXPECT_EQ(errors.size(), 1u);

    auto asset = std::make_shared<CollisionClickAsset>();
    iso->clickAssets = {asset};
    // Index 0 names the single entry of clickAssets, which is to follow the roof instead of the
    // house node.
    iso->ClickTrackTransforms = {{0, house->transform()->Find("roof")}};
    // The copy goes under the same root, so it should find the same world as its source when it
    // looks up its parents.
    engine::GameObject* copy = engine::Instantiate(house, root->transform());
    auto* copyIso = copy->GetComponent<IsoObject>();
    ASSERT_NE(copyIso, nullptr);
    EXPECT_EQ(copyIso->isoWorld(), world);
    EXPECT_EQ(copyIso->FlipX(), -1);
    EXPECT_EQ(copyIso->position(), (engine::Vector3{1, 0, 0}));
    ASSERT_EQ(copyIso->clickAssets.size(), 1u);
    // The asset pointer itself is shared between source and copy.
    EXPECT_EQ(copyIso->clickAssets[0], asset);
    ASSERT_EQ(copyIso->ClickTrackTransforms.size(), 1u);
    // Unlike the shared asset, a node inside the copied tree is mapped to its counterpart: the
    // copy tracks its own roof, not the source's.
    EXPECT_EQ(copyIso->ClickTrackTransforms[0].transform, copy->transform()->Find("roof"));
}

// An authored picking offset moves the object's rectangle: with a top
// offset of 1 the object is found one unit above its own rectangle, and a
// copy keeps the offset; a value that is not four numbers is refused.
TEST_F(IsoKindsTest, TheAuthoredPickingOffsetReachesTheLookUp) {
    // Both objects have the same size and the same default position, so their rectangles can
    // differ only by the authored offset.
    auto tree = nlohmann::json::parse(R"({
        "name": "world", "components": ["IsoWorld"],
        "children": [
            {"name": "plain", "components": ["IsoObject"], "fields": {"IsoObject": {"_size": [1, 1, 0]}}},
            {"name": "raised", "components": ["IsoObject"],
             "fields": {"IsoObject": {"_size": [1, 1, 0], "QTBoundsOffset": [0, 0, 0, 1]}}}
        ]
    })");
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    EXPECT_TRUE(errors.empty());
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    engine::FrameDriver::RunFrame(0.02f);
    auto* world = root->GetComponent<IsoWorld>();
    auto* plain = root->transform()->Find("plain")->gameObject()->GetComponent<IsoObject>();
    auto* raised = root->transform()->Find("raised")->gameObject()->GetComponent<IsoObject>();
    EXPECT_EQ(raised->QTBoundsOffset, (engine::Vector4{0, 0, 0, 1}));
    const IsoRect own = plain->QTBounds();
    // The fourth number of the offset is added to the top edge, so the two tops differ by exactly
    // 1.
    EXPECT_EQ(raised->QTBounds().y.max, own.y.max + 1);
    // A band 0.2 wide around the middle of the plain object, from 0.25 to 0.75 above its top. It
    // misses the plain rectangle and lies wholly in the strip that the offset adds, so a look-up
    // must return the raised object alone.
    const IsoRect above(IsoMinMax{own.x.center() - 0.1f, own.x.center() + 0.1f}, IsoMinMax{own.y.max + 0.25f, own.y.max + 0.75f});
    const auto& found = world->LookUpForItem(above);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], raised);

    engine::GameObject* copy = engine::Instantiate(raised->gameObject(), root->transform());
    EXPECT_EQ(copy->GetComponent<IsoObject>()->QTBoundsOffset, (engine::Vector4{0, 0, 0, 1}));

    // Three ways to miss the four-number form: too few entries, an entry that is text, and a bare
    // number. Each must give exactly one error.
    for (const char* bad : {R"([0, 0, 1])", R"([0, 0, "a", 1])", R"(1)"}) {
        auto wrong = nlohmann::json::parse(R"({"name": "x", "components": ["IsoObject"]})");
        wrong["fields"]["IsoObject"]["QTBoundsOffset"] = nlohmann::json::parse(bad);
        errors.clear();
        engine::CheckTreeFields(wrong, nullptr, errors);
        EXPECT_EQ(errors.size(), 1u) << bad;
    }
}

// A template gives a child's extension its click files; once read, the
// object's pick holds a point inside that outline, on the child's node,
// and a copy reads its own.
TEST_F(IsoKindsTest, AnExtensionsClickFilesFromTheTemplateReachThePick) {
    CollisionClickAsset square;
    // The outline is a unit square with a corner at the origin, so after placing, offsets from the
    // node between 0 and 1 on both axes are inside.
    square.clickData.push_back({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, -1}});
    const std::string file = ClickAssetFile::Write(square);
    // Serves one file name from memory and answers nothing for any other, which is how the second
    // authored file comes to be missing. The lambda refers to the local bytes, so they must
    // outlive the reader.
    HomeContentReader reader([&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        if (name == "Roof_cca.asset") return std::vector<uint8_t>(file.begin(), file.end());
        return std::nullopt;
    });
    // The house names its extension by the child's name, and the roof sits at x = 10 so that
    // binding the outline to the wrong node would change the result.
    auto tree = nlohmann::json::parse(R"({
        "name": "house", "components": ["IsoObject"],
        "fields": {"IsoObject": {"_size": [1, 1, 1], "ClickAssetExtends": ["roof"]}},
        "children": [{"name": "roof", "position": [10, 0, 0], "components": ["IsoObjectClickAssetExtend"],
                      "fields": {"IsoObjectClickAssetExtend": {"_clickAssets": ["Roof_cca.asset", "Missing_cca.asset"]}}}]
    })");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::GameObject* house = engine::BuildObjectTree(tree, nullptr);
    // Copied before any file is read, so the copy starts with the file names only and has to load
    // its own assets in the loop.
    engine::GameObject* copy = engine::Instantiate(house, nullptr);
    for (engine::GameObject* o : {house, copy}) {
        auto* ext = o->transform()->Find("roof")->gameObject()->GetComponent<IsoObjectClickAssetExtend>();
        ASSERT_NE(ext, nullptr);
        ext->LoadContentAssets(reader);
        EXPECT_EQ(ext->GetClickAssetCount(), 1);  // the missing file is left out
        std::vector<CollisionClickAsset*> assets;
        // The house has no click assets of its own, so the one entry collected must come from the
        // extension.
        o->GetComponent<IsoObject>()->CollectClickAssets(assets);
        ASSERT_EQ(assets.size(), 1u);
        const engine::Vector3 at = assets[0]->GetPosition();
        // Collecting binds the asset to the extension's node, so its position is that of the roof
        // in the tree being checked.
        EXPECT_EQ(at.x, o->transform()->Find("roof")->position().x);
        // An offset of (0.5, 0.5) falls in the middle of the square, while (1.5, 0.5) is past its
        // right edge.
        EXPECT_TRUE(PolygonCollisionToolkit::InOrOutPolygon(assets[0], {at.x, at.y}, {at.x + 0.5f, at.y + 0.5f}, false));
        EXPECT_FALSE(PolygonCollisionToolkit::InOrOutPolygon(assets[0], {at.x, at.y}, {at.x + 1.5f, at.y + 0.5f}, false));
    }
    // The missing file does not stop the load, but the reader keeps its name among the faults.
    EXPECT_NE(reader.Faults().find("Missing_cca.asset"), std::string::npos);
    engine::Object::DestroyImmediate(copy);
    engine::Object::DestroyImmediate(house);
}

}  // namespace iso_kinds_test
}  // namespace
}  // namespace home
