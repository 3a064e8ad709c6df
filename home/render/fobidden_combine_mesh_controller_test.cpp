/*
 * These tests check how template controllers hand out their renderers and how an object id becomes
 * an asset path. The first test checks a JSON tree and its fields, builds objects from it, and
 * compares what each controller answers through IsoController with the renderers found by path.
 * The second packs an id and compares the whole path string. The fixture registers the render
 * component kinds before the tree test runs, because the JSON names its components by string.
 */
#include "home/render/fobidden_combine_mesh_controller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "home/render/instance_object.h"
#include "home/render/render_kinds.h"
#include "home/render/wallpaper_style_controller.h"
#include "home/world_data/utility.h"

namespace home {
namespace {
namespace fobidden_combine_mesh_controller_test {

class Controllers : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterRenderComponentKinds();
    }
};

// Each controller kind answers its own renderers through the common base:
// the locked-zone one the list set on the template, the wallpaper one its
// wallpaper renderers, the base none.
TEST_F(Controllers, TheTemplatesControllersAnswerTheirRenderersThroughTheBase) {
    // Renderer fields hold paths that start below the root, so they read "Combined/A" and not
    // "Zone/Combined/A"; the lambdas further down use the same form.
    auto tree = nlohmann::json::parse(R"({
        "name": "Zone", "children": [
            {"name": "Combined", "components": ["FobiddenCombineMeshController"],
             "fields": {"FobiddenCombineMeshController": {"renderers": ["Combined/A", "Combined/B"]}},
             "children": [{"name": "A", "components": ["MeshRenderer"]}, {"name": "B", "components": ["MeshRenderer"]}]},
            {"name": "Wall", "components": ["WallpaperStyleController"],
             "fields": {"WallpaperStyleController": {"wallpaperRenderers": ["Wall/Paper"]}},
             "children": [{"name": "Paper", "components": ["MeshRenderer"]}]},
            {"name": "Plain", "components": ["IsoController"]}
        ]
    })");
    engine::CheckObjectTree(tree);
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    // The message operand is evaluated only when the assertion fails, so errors[0] is never read
    // from an empty list.
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::GameObject* root = engine::BuildObjectTree(tree, nullptr);
    auto controllerOf = [&](const char* path) { return root->transform()->Find(path)->gameObject()->GetComponent<IsoController>(); };
    auto rendererOf = [&](const char* path) {
        return static_cast<engine::Renderer*>(root->transform()->Find(path)->gameObject()->GetComponent<engine::MeshRenderer>());
    };
    ASSERT_NE(controllerOf("Combined"), nullptr);
    // Vector equality compares the pointers in order, so A must come before B as in the JSON
    // field.
    EXPECT_EQ(controllerOf("Combined")->GetControllerRenderer(),
              (std::vector<engine::Renderer*>{rendererOf("Combined/A"), rendererOf("Combined/B")}));
    ASSERT_NE(controllerOf("Wall"), nullptr);
    EXPECT_EQ(controllerOf("Wall")->GetControllerRenderer(), (std::vector<engine::Renderer*>{rendererOf("Wall/Paper")}));
    ASSERT_NE(controllerOf("Plain"), nullptr);
    EXPECT_TRUE(controllerOf("Plain")->GetControllerRenderer().empty());
    engine::Object::DestroyImmediate(root);
}

// A template's path: the base, type, object type and config object id.
TEST(ObjectPath, TypeObjectTypeAndAssetNameTheTemplate) {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = 1001;
    d.objectAssetId = 5;
    // 1 * 1000000000 + 1001 * 100000 + 5 = 1100100005, which is the file name below the folders 1
    // and 1001.
    EXPECT_EQ(InstanceObject::GetObjectPath(Utility::PackObjectId(d)),
              "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1001/1100100005.prefab");
}

}  // namespace fobidden_combine_mesh_controller_test
}  // namespace
}  // namespace home
