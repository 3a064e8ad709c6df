/*
 * Checks the 2D and 3D queries and the trigger reports against shapes whose edges are easy to work
 * out by hand. Objects are created through Make, which records them so that TearDown can destroy
 * them. That matters because the collider lists are static and shared by all tests in the process.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/transform.h"

namespace engine {
namespace {

// Placed beside a collider, it counts the reports that Simulate sends to that object.
struct TriggerCounter : Component, ITriggerListener2D {
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
};

struct PhysicsTest : ::testing::Test {
    void TearDown() override {
        // A collider left behind would turn up in the queries of later tests. Layer names are
        // reset for the same reason.
        for (GameObject* g : made) Object::DestroyImmediate(g);
        LayerMask::ResetNames();
    }
    GameObject* Make(Vector2 at, int layer = 0) {
        GameObject* g = GameObject::Create("collider");
        g->transform()->SetPosition({at.x, at.y, 0});
        g->SetLayer(layer);
        made.push_back(g);
        return g;
    }
    std::vector<GameObject*> made;
};

TEST_F(PhysicsTest, PointAndRayQueriesFollowTransformsAndLayers) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Furniture"));
    auto* poly = Make({10, 0}, 8)->AddComponent<PolygonCollider2D>();
    // With the object at (10, 0), this square covers x 10 to 14 and y 0 to 4 in world space, and
    // the hole covers x 11 to 12 and y 1 to 2.
    poly->SetPath(0, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    poly->SetPath(1, {{1, 1}, {1, 2}, {2, 2}, {2, 1}});  // a hole
    auto* circle = Make({0, 0})->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    auto* box = Make({0, 5})->AddComponent<BoxCollider2D>();
    box->size = {2, 2};

    EXPECT_EQ(Physics2D::OverlapPoint({13, 3}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 1.5f}), nullptr);  // in the hole
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({13, 3}, LayerMask::GetMask({"Default"})), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({13, 3}, LayerMask::GetMask({"Furniture"})), poly);

    const Bounds b = poly->bounds();
    EXPECT_FLOAT_EQ(b.center.x, 12);
    EXPECT_FLOAT_EQ(b.extents.y, 2);

    // At y = 0.5 the ray passes below the hole and the box. It meets the circle after a little
    // over 4 units, which is why the limit of 3 further down finds nothing, and the polygon's left
    // edge at 10 - (-5) = 15.
    auto hits = Physics2D::RaycastAll({-5, 0.5f}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, circle);
    EXPECT_EQ(hits[1].collider, poly);
    EXPECT_NEAR(hits[1].distance, 15.0f, 1e-4);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0.5f}, {1, 0}, 3.0f));
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {0, 1}).distance, 0.0f);  // starts inside the box
    // No direction: only what lies under the origin.
    EXPECT_EQ(Physics2D::RaycastAll({0, 5}, {0, 0}).size(), 1u);
    EXPECT_TRUE(Physics2D::RaycastAll({-5, 0.5f}, {0, 0}).empty());

    poly->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({13, 3}), nullptr);
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitOnce) {
    GameObject* walker = Make({0, 0});
    auto* body = walker->AddComponent<CircleCollider2D>();
    body->isTrigger = true;
    auto* heard = walker->AddComponent<TriggerCounter>();
    // Spans x 2.5 to 3.5, while the circle at the origin reaches only 0.5. Moved to 2.8, the
    // circle spans 2.3 to 3.3 and overlaps it.
    Make({3, 0})->AddComponent<BoxCollider2D>();
    Physics2D::Simulate();
    EXPECT_EQ(heard->enters, 0);
    walker->transform()->SetPosition({2.8f, 0, 0});
    Physics2D::Simulate();
    // The pair is already recorded as touching, so the second call must not report it again.
    Physics2D::Simulate();
    EXPECT_EQ(heard->enters, 1);
    walker->transform()->SetPosition({-3, 0, 0});
    Physics2D::Simulate();
    EXPECT_EQ(heard->exits, 1);
}

TEST_F(PhysicsTest, BoxRaysHitTheNearestBoxInTheMask) {
    auto* near = Make({0, 0})->AddComponent<BoxCollider>();
    GameObject* farObj = Make({0, 0});
    farObj->transform()->SetPosition({0, 0, 10});
    // The doubled scale makes this box span z 9 to 11, with x extents of 1. The ray from z = -10
    // reaches the near box at 9.5 and this one at 19.
    farObj->transform()->SetLocalScale({2, 2, 2});
    auto* far = farObj->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4);
    EXPECT_EQ(Physics::RaycastAll({{0, 0, -10}, {0, 0, 1}}).size(), 2u);
    // At x = 5 the ray runs parallel to the side planes of both boxes and outside them.
    EXPECT_FALSE(Physics::Raycast({{5, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_NEAR(far->bounds().extents.x, 1.0f, 1e-6);
}


TEST_F(PhysicsTest, BoxOverlapsKeepWhatTheFilterPassesInCreationOrder) {
    LayerMask::SetLayerName(9, "ClickFurniture");
    Collider2D* a = Make({0, 0}, 9)->AddComponent<PolygonCollider2D>();
    Collider2D* deep = Make({0.5f, 0}, 9)->AddComponent<PolygonCollider2D>();
    // Its outline still overlaps in x and y, so only the depth limit of 9999 can exclude it.
    deep->transform()->SetPosition({0.5f, 0, 20000});
    Collider2D* other = Make({0, 0.5f}, 0)->AddComponent<PolygonCollider2D>();
    Collider2D* corner = Make({1.75f, 0}, 9)->AddComponent<PolygonCollider2D>();  // x 1.25 to 2.25
    ContactFilter2D furniture;
    furniture.SetDepth(-10, 9999);
    furniture.SetLayerMask(LayerMask::GetMask({"ClickFurniture"}));
    struct Case {
        const char* name;
        Vector2 at, size;
        float angle;
        // Held by reference, so both filters are declared before the cases and outlive them.
        const ContactFilter2D& filter;
        std::vector<Collider2D*> hits;
    };
    const ContactFilter2D all;
    // An unturned 2 by 2 box ends at x = 1, short of the corner collider's edge at 1.25. Turned by
    // 45 degrees it reaches about 1.41 and touches it. The tiny box crosses no edge at all and is
    // found by containment alone.
    const std::vector<Case> cases = {
        {"unfiltered", {0, 0}, {1, 1}, 0, all, {a, deep, other}},
        {"layer and depth", {0, 0}, {1, 1}, 0, furniture, {a}},
        {"a square short of the side one", {0, 0}, {2, 2}, 0, furniture, {a}},
        {"turned, its corner reaches it", {0, 0}, {2, 2}, 45, furniture, {a, corner}},
        {"inside one collider", {1.75f, 0}, {0.1f, 0.1f}, 0, furniture, {corner}},
        {"nothing there", {9, 9}, {1, 1}, 0, all, {}},
    };
    std::vector<Collider2D*> results{a};  // refilled, not appended to
    for (const Case& c : cases) {
        EXPECT_EQ(Physics2D::OverlapBox(c.at, c.size, c.angle, c.filter, results), static_cast<int>(c.hits.size())) << c.name;
        EXPECT_EQ(results, c.hits) << c.name;
    }
}

}  // namespace
}  // namespace engine
