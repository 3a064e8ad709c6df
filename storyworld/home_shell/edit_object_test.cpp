/*
 * Tests the edit preview against a small building template served by the requests fixture. Each
 * test starts a Reload and then runs frames, because the model arrives through the asset load and
 * not within the call. The cases cover a normal load with a turn, a Dispose while the load is
 * pending, and an id that has no template.
 */
#include "storyworld/home_shell/edit_object.h"

#include <gtest/gtest.h>

#include "content/requests/testing/requests_fixture.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/edit/iso_kinds.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_object_flipper.h"
#include "home/render/instance_object.h"
#include "home/world_data/utility.h"

namespace storyworld {
namespace {

// Ids differ only in the asset number: 1 has a template in the package, 9 has none.
uint64_t EditObjectTestId(uint32_t asset) {
    home::ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = 1001;
    d.objectAssetId = asset;
    return home::Utility::PackObjectId(d);
}

class EditObjectTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        home::RegisterIsoComponentKinds();
        // The registry may already hold this kind from an earlier test in the same process, so it
        // is registered only when absent.
        if (!engine::ComponentRegistry::Has("MeshRenderer"))
            engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        // A 3 x 2 building with a body mesh and an effect mesh.
        const nlohmann::json tree = {
            {"name", "Building"},
            {"components", {"IsoObject"}},
            {"fields", {{"IsoObject", {{"_size", {3, 2, 1}}}}}},
            {"children",
             {{{"name", "Body"}, {"components", {"MeshRenderer"}}},
              {{"name", "EffGlow"}, {"children", {{{"name", "Glow"}, {"components", {"MeshRenderer"}}}}}}}}};
        package.AddTemplates("objects", {{home::InstanceObject::GetObjectPath(EditObjectTestId(1)), tree}});
        Open();
        root = engine::GameObject::Create("EditRoot");
        // A layer other than 0, so the test can tell that the model took it from the root.
        root->SetLayer(5);
        // No world data and no pad: the preview then places itself at the corner of its box and
        // skips the pad calls.
        edit.Init(nullptr, root->transform(), nullptr);
    }
    void TearDown() override {
        // The preview lets go of its model and asset handle while the fixture is still up.
        edit.Dispose();
        RequestsTest::TearDown();
    }
    engine::GameObject* root = nullptr;
    EditObject edit;
};

TEST_F(EditObjectTest, ModelLoadsBlinkingAndFlipsTurnItsBox) {
    edit.Reload(EditObjectTestId(1), 0, 42, {4, 6}, home::ObjectFlipDirection::Right, false);
    ASSERT_TRUE(FramesUntil([&] { return edit.Loaded(); }));
    // Corner (4, 6) plus size 3 x 2 gives the upper corner (7, 8).
    EXPECT_EQ(edit.PadRecord().aabb, (home::int4{4, 6, 7, 8}));
    EXPECT_EQ(edit.FuncInstanceId(), 42u);
    EXPECT_NEAR(edit.IsoPosition().z, edit.Height(), 1e-5f);
    engine::Transform* body = root->transform()->Find("Building(Clone)/Body");
    // The direct path depends on the name given to the clone; if it does not match, the root's
    // first child is used, since the model is the only one there.
    if (body == nullptr) body = root->transform()->GetChild(0)->Find("Body");
    ASSERT_NE(body, nullptr);
    const auto* bodyRenderer = body->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(body->gameObject()->layer(), 5);
    for (const auto& m : bodyRenderer->materials) {
        EXPECT_EQ(m->renderQueue, EditObject::BlinkQueue);
    }
    const auto* glow = root->transform()->GetChild(0)->Find("EffGlow/Glow")->gameObject()->GetComponent<engine::MeshRenderer>();
    // The parent's name starts with "Eff", so this mesh is queued at 4960 and not at 4950.
    for (const auto& m : glow->materials) EXPECT_EQ(m->renderQueue, EditObject::BlinkQueue + 10);
    EXPECT_EQ(edit.BlinkMaterial()->renderQueue, EditObject::BlinkQueue);

    edit.SetFlip(home::ObjectFlipDirection::Right);  // its facing already: nothing
    EXPECT_EQ(edit.PadRecord().aabb, (home::int4{4, 6, 7, 8}));
    edit.SetFlip(home::ObjectFlipDirection::Down);
    const home::int4 box = edit.PadRecord().aabb;
    // Only the lengths are compared: the turn swaps 3 x 2 into 2 x 3, and where the corner lands
    // is left open.
    EXPECT_EQ(box.z - box.x, 2);
    EXPECT_EQ(box.w - box.y, 3);
    EXPECT_EQ(edit.Flipper()->currentDirection(), home::ObjectFlipDirection::Down);
    EXPECT_EQ(home::Utility::UnpackObjectId(edit.PadRecord().objectId, home::ObjectUnpackMode::All).flip,
              static_cast<uint8_t>(home::ObjectFlipDirection::Down));
    edit.Release();
    EXPECT_FALSE(edit.Loaded());
    EXPECT_EQ(edit.Flip(), home::ObjectFlipDirection::Right);
}

TEST_F(EditObjectTest, ADisposedEditObjectRefusesAModelThatArrivesLater) {
    edit.Reload(EditObjectTestId(1), 0, 1, {0, 0}, home::ObjectFlipDirection::Down, false);
    // No frame has run since Reload, so the load is still pending here.
    edit.Dispose();
    // Gives a late model ten frames in which to appear; the root must still have no child after
    // them.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(edit.Loaded());
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(EditObjectTest, AMissingTemplateShowsNothing) {
    edit.Reload(EditObjectTestId(9), 0, 1, {0, 0}, home::ObjectFlipDirection::Right, false);
    // There is no event to wait for when a load fails, so a fixed number of frames is run before
    // checking.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(edit.Loaded());
    EXPECT_EQ(edit.ObjState(), home::StreamObjState::Nil);
}

}  // namespace
}  // namespace storyworld
