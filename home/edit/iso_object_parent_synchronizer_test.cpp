/*
 * Runs the synchronizer on real iso objects in a small world, with the part made once in code and
 * once from a JSON tree. The fixture puts a parent under the world, and Part hangs a part below it
 * whose companion then appears beside that parent. Most checks move one of the three objects and
 * look at where the others end up.
 */
#include "home/edit/iso_object_parent_synchronizer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "home/edit/iso_kinds.h"
#include "engine/testing/engine_fixture.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"

namespace home {
namespace {
namespace iso_object_parent_synchronizer_test {

using engine::GameObject;
using engine::Vector3;

// Compares each axis on its own with a tolerance of 0.001, as the positions pass through float
// conversions.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// A placed object (its iso object under the world) with a part that sorts on its own.
class Synchronizer : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = GameObject::Create("world")->AddComponent<IsoWorld>();
        GameObject* object = GameObject::Create("House");
        object->transform()->SetParent(world->transform());
        parent = object->AddComponent<IsoObject>();
        parent->SetPosition({4, 6, 0});
    }
    // The part is always a child of the fixture's parent in the tree; the argument only sets the
    // Parent field, so null gives a part that hangs there but follows nothing.
    IsoObjectParentSynchronizer* Part(IsoObject* of) {
        GameObject* g = GameObject::Create("Roof");
        g->SetActive(false);  // fields in place before it wakes
        g->transform()->SetParent(parent->transform());
        auto* s = g->AddComponent<IsoObjectParentSynchronizer>();
        s->Parent = of;
        s->IsoDepthOffset = 0.5f;
        s->LocalPosition = {0, 2, 0};
        s->Size = {2, 1, 1};
        // Waking runs Awake, which reads Parent and Size, so the companion exists once this
        // returns.
        g->SetActive(true);
        return s;
    }
    IsoWorld* world = nullptr;
    IsoObject* parent = nullptr;
};

TEST_F(Synchronizer, CompanionFollowsTheParentWithItsOffsetsAndGoesWithThePart) {
    IsoObjectParentSynchronizer* s = Part(parent);
    IsoObject* companion = s->Companion();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->name(), "House");
    // A sibling of the parent, not its child, so the two are sorted as separate objects.
    EXPECT_EQ(companion->transform()->parent(), parent->transform()->parent());
    EXPECT_TRUE(companion->ignoreClick);
    EXPECT_TRUE(companion->ignoreValidBuildingCheck);
    EXPECT_EQ(companion->size().x, 2.0f);

    parent->SetPosition({10, 3, 1});
    // The parent's iso z of 1 plus the depth offset of 0.5 gives 1.5; x and y are taken over
    // unchanged.
    ExpectNear(companion->position(), {10, 3, 1.5f});
    const Vector3 node = companion->transform()->position();
    ExpectNear(s->transform()->position(), {node.x, node.y + 2, node.z});

    // A companion moved by the sorting alone is followed past the threshold only.
    const Vector3 before = s->transform()->position();
    companion->transform()->SetPosition({node.x + 0.02f, node.y, node.z});  // squared 0.0004
    s->InsObjectLateUpdate();
    ExpectNear(s->transform()->position(), before);
    // Measured from node again, because the 0.02 move was not followed and the stored position is
    // still node.
    companion->transform()->SetPosition({node.x + 0.04f, node.y, node.z});  // squared 0.0016
    s->InsObjectLateUpdate();
    ExpectNear(s->transform()->position(), {node.x + 0.04f, node.y + 2, node.z});

    // The same size leaves the companion alone; another size reaches it.
    companion->SetSize({7, 7, 7});
    // The companion was set to 7 behind the part's back, so a needless resize to the stored 2
    // would show here.
    s->UpdateSize({2, 1, 1});
    EXPECT_EQ(companion->size().x, 7.0f);
    s->UpdateSize({3, 1, 1});
    EXPECT_EQ(companion->size().x, 3.0f);

    GameObject* companionObject = companion->gameObject();
    // The reference can be tested after the companion is gone, which the raw pointer cannot.
    engine::ObjectRef<GameObject> ref(companionObject);
    engine::Object::DestroyImmediate(s->gameObject());
    // The part goes at once, but it releases its companion through Destroy, so a frame is run
    // before the check.
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_FALSE(ref);
    parent->SetPosition({1, 1, 0});  // the parent's callback outlives the part harmlessly
}

TEST_F(Synchronizer, WithoutAParentNothingIsMade) {
    IsoObjectParentSynchronizer* s = Part(nullptr);
    EXPECT_EQ(s->Companion(), nullptr);
    // The local position is compared, since the part still hangs under the parent and its world
    // position may move with it.
    const Vector3 at = s->transform()->localPosition();
    s->InsObjectLateUpdate();
    parent->SetPosition({9, 9, 0});
    EXPECT_EQ(s->Companion(), nullptr);
    ExpectNear(s->transform()->localPosition(), at);
    // A companion would have shown up here as a second iso object.
    EXPECT_EQ(world->isoObjects().size(), 1u);  // the parent alone
}

TEST_F(Synchronizer, AnAuthoredPartFindsItsParentInTheTemplate) {
    // Registered before the tree is checked and built, as the JSON names the components and their
    // fields.
    RegisterIsoComponentKinds();
    auto tree = nlohmann::json::parse(R"({
        "name": "Tower", "components": ["IsoObject"],
        "children": [{"name": "Flag", "components": ["IsoObjectParentSynchronizer"],
                      "fields": {"IsoObjectParentSynchronizer": {"Parent": "", "IsoDepthOffset": 2, "Size": [1, 1, 3]}}}]
    })");
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors);
    EXPECT_TRUE(errors.empty());
    GameObject* tower = engine::BuildObjectTree(tree, nullptr);
    auto* s = tower->transform()->Find("Flag")->gameObject()->GetComponent<IsoObjectParentSynchronizer>();
    ASSERT_NE(s, nullptr);
    // The Parent field resolves to the iso object on the tower, the node above the flag that
    // carries the part.
    EXPECT_EQ(s->Parent, tower->GetComponent<IsoObject>());
    ASSERT_NE(s->Companion(), nullptr);
    EXPECT_EQ(s->Companion()->size().z, 3.0f);
    s->Parent->SetPosition({1, 2, 0});
    // The parent's iso z of 0 plus the authored offset of 2.
    EXPECT_EQ(s->Companion()->position().z, 2.0f);
}

}  // namespace iso_object_parent_synchronizer_test
}  // namespace
}  // namespace home
