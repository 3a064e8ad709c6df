/*
 * Checks Utility's scene lookups, layer changes, vector maths, particle and animation helpers and
 * picking, along with the path and rectangle helpers beside it. Most tests share one six-object
 * tree, which the fixture builds afresh for each test, so a test may deactivate, move to other
 * layers or delete parts of it. Expected values lean on the tree's shape and child order, so a
 * change to SetUp alters paths, counts and visiting orders in several tests. Failed lookups are
 * judged by the null they return and, in places, by the text left in the fixture's log.
 */
#include "runtime/motion/engine_utility.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/event_system.h"
#include "engine/layer_mask.h"
#include "engine/particle_system.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/input/gesture_picking.h"
#include "runtime/motion/rect_extend.h"
#include "runtime/motion/transform_extension.h"

namespace {
namespace engine_utility_test {

using engine::GameObject;
using Engine::Utility;

class EngineUtilityTest : public engine::testing::EngineTest {
protected:
    // root / a / a1, a2 ; root / b / a1
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("root");
        a = Child(root, "a");
        a1 = Child(a, "a1");
        a2 = Child(a, "a2");
        b = Child(root, "b");
        // The second object named a1: a lookup by name has to choose between the two, by path or
        // by visiting order.
        ba1 = Child(b, "a1");
    }
    static GameObject* Child(GameObject* parent, const char* name) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent->transform(), false);
        return g;
    }
    GameObject *root, *a, *a1, *a2, *b, *ba1;
};

TEST_F(EngineUtilityTest, FindingByNameAndPath) {
    EXPECT_EQ(Utility::GetNodeFullPath(root->transform()), "/root");
    EXPECT_EQ(Utility::GetNodeFullPath(a2->transform()), "/root/a/a2");
    EXPECT_EQ(Utility::GetNodeFullPath(nullptr), "");
    EXPECT_EQ(Utility::FindChild(root, "a")->gameObject(), a);
    EXPECT_EQ(Utility::FindChild(root, "a/a2")->gameObject(), a2);  // the lookup takes a relative path
    EXPECT_EQ(Utility::FindChild(static_cast<GameObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(Utility::FindChildByPath(root->transform(), "b/a1")->gameObject(), ba1);
    EXPECT_EQ(Utility::FindChildByPath(root->transform(), "b/zz"), nullptr);
    // FindByPath starts with the root's own name and no leading slash, while FindChildByPath
    // starts below the transform it is given and GetNodeFullPath puts a slash in front.
    EXPECT_EQ(Utility::FindByPath("root/a/a1"), a1);
    EXPECT_EQ(Utility::FindByPath("nothing/a"), nullptr);
    EXPECT_EQ(Utility::FindChildRecursive(root->transform(), "a2")->gameObject(), a2);
    EXPECT_EQ(Utility::FindChildRecursive(root->transform(), ""), nullptr);
    // Pre-order, children in order: the a1 under a comes before the one under b.
    EXPECT_EQ(Utility::DFSFindObject(root->transform(), "a1"), a1);
    EXPECT_EQ(Utility::DFSFindObject(root->transform(), "root"), nullptr);  // parent excluded
    EXPECT_EQ(Utility::GetSceneObject("zz", root->transform()), nullptr);
    // The text is matched exactly as logged, spelling included, so rewording the message breaks
    // this line.
    EXPECT_TRUE(log_.Contains("Find GemeObject Error: zz in root"));
}

TEST_F(EngineUtilityTest, ComponentsByPathAndInScene) {
    auto* ps = a2->AddComponent<engine::ParticleSystem>();
    EXPECT_EQ(Utility::GetComponentByPath<engine::ParticleSystem>(root, "a/a2"), ps);
    // The search may also start from a component; a2 has no child "x", so the result is null.
    EXPECT_EQ(Utility::GetComponentByPath<engine::ParticleSystem>(a2->GetComponent<engine::ParticleSystem>(), "x"),
              nullptr);
    // The cast gives the null a definite type, since the function accepts a component as well as
    // an object.
    EXPECT_EQ(Utility::GetComponentByPath<engine::ParticleSystem>(static_cast<GameObject*>(nullptr), "a"), nullptr);
    EXPECT_TRUE(log_.Contains("EngineUtility : SceneObject is invalid : "));
    EXPECT_EQ(Utility::GetComponentByPath<engine::ParticleSystem>(root, ""), nullptr);
    EXPECT_TRUE(log_.Contains("EngineUtility : Child path is invalid : "));
    // Deactivating b also hides ba1, although ba1 itself is never switched off. Of the two
    // particle systems, on a2 and ba1, the plain queries therefore see one and the inactive-aware
    // ones two.
    b->SetActive(false);
    ba1->AddComponent<engine::ParticleSystem>();
    EXPECT_EQ(Utility::GetComponents<engine::ParticleSystem>(root).size(), 1u);
    EXPECT_EQ(Utility::GetComponentsWithInactive<engine::ParticleSystem>(root).size(), 2u);
    EXPECT_EQ(Utility::GetComponentsInScene<engine::ParticleSystem>(false).size(), 1u);
    EXPECT_EQ(Utility::GetComponentsInScene<engine::ParticleSystem>(true).size(), 2u);
    auto all = Utility::GetAllSceneObjectsInScene(false);
    // The starting object counts too, and order matters in this comparison: parents come before
    // children, and b with its child is left out.
    EXPECT_EQ(all, (std::vector<GameObject*>{root, a, a1, a2}));
    EXPECT_EQ(Utility::GetAllSceneObjectsInScene(true).size(), 6u);
}

TEST_F(EngineUtilityTest, ChangeLayerStopsWhereTheLayerIsAlready) {
    engine::LayerMask::SetLayerName(8, "Role");
    // SetLayer touches one object only, so a1 stays on 3 while root goes to 8. That difference
    // shows whether ChangeLayer went down the tree.
    a1->SetLayer(3);
    root->SetLayer(8);
    EXPECT_FALSE(Utility::ChangeLayer(root->transform(), 8));
    EXPECT_EQ(a1->layer(), 3);  // not visited
    Utility::ChangeLayer(root->transform(), "Role");  // same: still nothing
    EXPECT_EQ(a1->layer(), 3);
    // Here the layer differs from the one a has, so the change reaches both children and a1 goes
    // from 3 to 5.
    EXPECT_TRUE(Utility::ChangeLayer(a->transform(), 5));
    EXPECT_EQ(a1->layer(), 5);
    EXPECT_EQ(a2->layer(), 5);
    // With false as the last argument the change stays on root: b keeps layer 0.
    EXPECT_TRUE(Utility::ChangeLayer(root->transform(), 6, false));
    EXPECT_EQ(b->layer(), 0);
    // A name that no layer bears leaves the object on its layer instead of moving it to a default.
    Utility::ChangeLayer(root->transform(), "NoSuchLayer");
    EXPECT_EQ(root->layer(), 6);
    engine::LayerMask::SetLayerName(12, "NoCapUI");
    EXPECT_TRUE(Utility::IsNoCapUILayer(12));
    EXPECT_FALSE(Utility::IsNoCapUILayer(0));
}

TEST_F(EngineUtilityTest, VectorAngles) {
    // A type local to the test can only be accepted by templates, so this also shows that any
    // struct with x and y will do.
    struct P {
        float x, y;
    };
    // Counter-clockwise is positive: from the x axis to the y axis is +90, to the negative y axis
    // -90.
    EXPECT_NEAR(Utility::SignedAngle(P{1, 0}, P{0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Utility::SignedAngle(P{1, 0}, P{0, -1}), -90, 1e-4f);
    // A vector of zero length has no direction; the result is exactly 0, not NaN.
    EXPECT_EQ(Utility::Angle(0, 0, 1, 0), 0);
    EXPECT_NEAR(Utility::Angle(1, 0, -1, 0), 180, 1e-4f);
    EXPECT_EQ(Utility::NormalizeDot(P{0, 0.000005f}, P{1, 0}), 0);
    // The dot product is 3*6 + 4*8 = 50 and the lengths are 5 and 10, so 50 / 50 = 1.
    EXPECT_NEAR(Utility::NormalizeDot(P{3, 4}, P{6, 8}), 1, 1e-6f);
    // The distance stays squared: 3*3 + 4*4 = 25, with no root taken.
    EXPECT_EQ(Utility::pDistanceSQ(1, 1, 4, 5), 25);
    // Ticks of 100 ns since year 1: 2020-01-01 is 637134336000000000.
    EXPECT_GT(Utility::TimeStamp(), 637134336000000000.0);
}

TEST_F(EngineUtilityTest, TreesParticlesAndAnimations) {
    std::vector<std::string> names;
    Utility::TravelNodeTree(root->transform(), [&](engine::Transform* t) { names.push_back(t->gameObject()->name()); });
    // Unlike DFSFindObject, the walk includes the node it starts from.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "a2", "b", "a1"}));

    auto* own = a->AddComponent<engine::ParticleSystem>();
    auto* below = a1->AddComponent<engine::ParticleSystem>();
    a->SetActive(false);
    Utility::PlayParticleSystem(a);  // collected before activation: only the object's own system
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(own->isPlaying());
    EXPECT_FALSE(below->isPlaying());
    Utility::StopParticleSystem(a);
    EXPECT_FALSE(own->isPlaying());

    auto* anim = root->AddComponent<engine::Animation>();
    anim->AddClip("idle", 1);
    anim->AddClip("walk", 1);
    // With clips added but none playing there is no current state, so callers must allow for null.
    EXPECT_EQ(Utility::GetAnimationCurrentState(anim), nullptr);
    anim->Play("walk");
    EXPECT_EQ(Utility::GetAnimationCurrentState(anim)->name, "walk");
    EXPECT_EQ(Utility::GetAnimationState(anim, "idle")->name, "idle");
    EXPECT_EQ(Utility::GetAnimationState(anim, ""), nullptr);

    Utility::RemoveAllChild(root);
    // The count is read after a frame has run, so the check holds whether children go at once or
    // at the end of the frame.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(EngineUtilityTest, PickingThroughTheGesturePackage) {
    Core::TouchSystem::GesturePicking::Reset();
    engine::LayerMask::SetLayerName(9, "ClickFurniture");
    engine::LayerMask::SetLayerName(10, "Role");
    Utility::SetPickableLayer();
    // Layers 9 and 10 become bits 512 and 1024, a mask of 1536.
    EXPECT_EQ(Core::TouchSystem::GesturePicking::pickableLayers2D(), (1 << 9) | (1 << 10));
    Utility::SetEnable2DCollider(true);
    int askedMask = 0;
    Core::TouchSystem::GesturePicking::SetWorldPicker([&](engine::Vector2, int mask) {
        askedMask = mask;
        return b;
    });
    GameObject::Create("ES")->AddComponent<engine::EventSystem>();
    // The point (5, 5) picked below lies inside this rectangle, so one Pick yields both a
    // user-interface hit on a and a world hit on b.
    a->AddComponent<engine::RectRaycaster>()->rects = {engine::Rect(0, 0, 10, 10)};
    Core::TouchSystem::GesturePicking::Pick({5, 5});
    EXPECT_EQ(Utility::GetCurrentFirstPickedUIElement(), a);
    EXPECT_EQ(Utility::GetCurrentPickedObject(), b);
    EXPECT_EQ(askedMask, (1 << 9) | (1 << 10));
    // The picker refers to the local askedMask and to the fixture, so it must not be called after
    // this test. EXPECT checks, unlike ASSERT, let control reach this line after a failure.
    Core::TouchSystem::GesturePicking::Reset();
}

TEST_F(EngineUtilityTest, HierarchyPaths) {
    EXPECT_EQ(TransformExtension::getRootNode(a2->transform()), root->transform());
    // Both end nodes appear in the path; when the first is not an ancestor of the second, the
    // result is empty.
    EXPECT_EQ(TransformExtension::getHierarchyPath(a->transform(), a2->transform()), "a/a2");
    EXPECT_EQ(TransformExtension::getHierarchyPath(a->transform(), a->transform()), "a");
    EXPECT_EQ(TransformExtension::getHierarchyPath(a->transform(), b->transform()), "");
    root->SetActive(false);  // inactive nodes are found too
    EXPECT_EQ(TransformExtension::getNodeByPath("root/b/a1"), ba1->transform());
    // A single name need not be a root: a2 is found two levels down.
    EXPECT_EQ(TransformExtension::getNodeByPath("a2"), a2->transform());
    EXPECT_EQ(TransformExtension::getNodeByPath("zz"), nullptr);
}

TEST(RectExtend, EmptyRectangleTests) {
    engine::Rect r(0, 0, 10, 10);
    EXPECT_TRUE(RectExtend::Contains(r, r));
    // Edges count as inside: 2 + 8 = 10 just fits, while 2 + 9 = 11 in the next check does not.
    EXPECT_TRUE(RectExtend::Contains(r, engine::Rect(2, 2, 8, 8)));
    EXPECT_FALSE(RectExtend::Contains(r, engine::Rect(2, 2, 9, 8)));
    EXPECT_TRUE(RectExtend::IntersectsWith(r, engine::Rect(10, 10, 5, 5)));  // touching
    EXPECT_FALSE(RectExtend::IntersectsWith(r, engine::Rect(10.5f, 0, 5, 5)));
    engine::Rect e = RectExtend::Empty();
    EXPECT_TRUE(RectExtend::IsEmpty(e));
    // An ordinary rectangle contains itself, but the empty one contains nothing and lies in
    // nothing.
    EXPECT_FALSE(RectExtend::Contains(e, e));
    EXPECT_FALSE(RectExtend::Contains(r, e));
    EXPECT_FALSE(RectExtend::IntersectsWith(e, r));
}

}  // namespace engine_utility_test
}  // namespace
