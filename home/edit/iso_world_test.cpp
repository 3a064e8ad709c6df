// The iso world: projection both ways, node placement and screen
// rectangles, look-ups by rectangle, depth order, click assets and the
// identity and position callback of an iso object.

#include "home/edit/iso_world.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/edit/iso_object.h"

namespace home {
namespace {
namespace iso_world_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class IsoWorldTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world_ = GameObject::Create("world")->AddComponent<IsoWorld>();
    }
    // The parent is set before the component is added, so the object finds its world at once and
    // tests can look it up without running a frame.
    IsoObject* Add(const char* name, Vector3 pos, Vector3 size = {1, 1, 1}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(world_->transform());
        auto* o = go->AddComponent<IsoObject>();
        o->SetSize(size);
        o->SetPosition(pos);
        return o;
    }
    // Sorted, because look-ups return objects in the tree's visiting order, which the tests should
    // not depend on.
    std::vector<std::string> Names(const std::vector<IsoObject*>& v) {
        std::vector<std::string> out;
        for (auto* o : v) out.push_back(o->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    IsoWorld* world_ = nullptr;
};

TEST_F(IsoWorldTest, ProjectionLandsLogicOffsetsAndRoundTrips) {
    // Default tiles (32, 0.5, 45°, height 32): (i, j) lands at 32 · (i − j, (i + j) · 0.5).
    ExpectNear(world_->IsoToScreen({1, 0, 0}), {32, 16});
    ExpectNear(world_->IsoToScreen({0, 1, 0}), {-32, 16});
    // x = 32 · (2 − 1) = 32; y = 32 · 3 · 0.5 = 48, plus 32 for one unit of height.
    ExpectNear(world_->IsoToScreen({2, 1, 1}), {32, 48 + 32});
    // All four settings change, so the round trip also shows that each setter refreshes the
    // inverse matrix.
    world_->SetTileSize(20);
    world_->SetTileRatio(0.6f);
    world_->SetTileAngle(30);
    world_->SetTileHeight(10);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3.5f, -2, 0}, Vector3{-7, 11.25f, 2.5f}}) {
        Vector2 s = world_->IsoToScreen(p);
        ExpectNear(world_->ScreenToIso(s, p.z), p);
        // The form without a height assumes the ground plane, so it can only return points whose z
        // is 0.
        if (p.z == 0) ExpectNear(world_->ScreenToIso(s), p);
    }
}

TEST_F(IsoWorldTest, NodeFollowsPositionAndRectangleCoversTheBox) {
    auto* o = Add("a", {1, 0, 0});
    ExpectNear(Vector2{o->transform()->position().x, o->transform()->position().y}, {32, 16});
    // left: x of (1, 1) = 0; right: x of (2, 0) = 64; bottom: y of (1, 0) = 16;
    // top: y of (2, 1) = 48, plus the box height 1 · 32.
    IsoRect r = o->QTBounds();
    EXPECT_NEAR(r.x.min, 0, 1e-3f);
    EXPECT_NEAR(r.x.max, 64, 1e-3f);
    EXPECT_NEAR(r.y.min, 16, 1e-3f);
    EXPECT_NEAR(r.y.max, 80, 1e-3f);
    // The offsets are added to left, right, bottom and top in that order. The height of 0.5 lifts
    // the box by 16, so the bottom is 16 + 16 + 3 = 35 and the top 48 + 48 − 4 = 92.
    o->QTBoundsOffset = {1, -2, 3, -4};
    o->SetPositionZ(0.5f);
    r = o->QTBounds();
    EXPECT_NEAR(r.x.min, 1, 1e-3f);
    EXPECT_NEAR(r.x.max, 62, 1e-3f);
    EXPECT_NEAR(r.y.min, 16 + 16 + 3, 1e-3f);
    EXPECT_NEAR(r.y.max, 48 + 48 - 4, 1e-3f);

    // Negative extents are clamped to zero, axis by axis.
    o->SetSize({-1, 2, -0.5f});
    ExpectNear(o->size(), {0, 2, 0});
}

TEST_F(IsoWorldTest, ObjectOutsideAWorldHasNoRectangleAndJoinsWhenMovedUnder) {
    auto* go = GameObject::Create("loose");
    auto* o = go->AddComponent<IsoObject>();
    o->SetPosition({3, 3, 0});
    EXPECT_EQ(o->isoWorld(), nullptr);
    EXPECT_EQ(o->QTBounds(), IsoRect());
    go->transform()->SetParent(world_->transform());
    // The world asks only objects it already holds about their parents, so a loose one joins
    // through its own work during the frame.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(o->isoWorld(), world_);
    // (3, 3) projects to (0, 96), inside the query's x −1..1 and y 90..100.
    EXPECT_EQ(Names(world_->LookUpForItem({-1, 90, 1, 100})), (std::vector<std::string>{"loose"}));
    // Deactivating takes the object out of the tree at once, with no frame in between.
    go->SetActive(false);
    EXPECT_TRUE(world_->LookUpForItem({-1, 90, 1, 100}).empty());
}

TEST_F(IsoWorldTest, LookUpByRectangleReusesItsListAndSeesMovesAndOffsets) {
    auto* a = Add("a", {0, 0, 0});   // screen x −32..32, y 0..64
    auto* b = Add("b", {5, -5, 0});  // x 288..352, y 0..64
    Add("c", {-5, 5, 0});            // x −352..−288
    // The query reaches x = 300 and so cuts into b, which starts at 288; c ends at −288, left of
    // the query's −40.
    const auto& first = world_->LookUpForItem({-40, 0, 300, 20});
    EXPECT_EQ(Names(first), (std::vector<std::string>{"a", "b"}));
    const auto& second = world_->LookUpForItem({-400, 0, -300, 200});
    // Both names refer to the world's one list, which is why the first result had to be checked
    // before the second look-up.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(Names(second), (std::vector<std::string>{"c"}));
    // Touching the right edge of a is no overlap; moving b away is seen at once.
    EXPECT_TRUE(world_->LookUpForItem({32, 0, 40, 20}).empty());
    b->SetPosition({10, -10, 0});
    // The new place of b starts at x = 608, and its old left edge at 288 must no longer be found.
    EXPECT_TRUE(world_->LookUpForItem({287, 0, 289, 20}).empty());
    // An offset widens the rectangle to the right.
    a->QTBoundsOffset = {0, 10, 0, 0};
    // Setting the same position again has the rectangle filed anew with its offset, so a now
    // reaches 32 + 10 = 42.
    a->SetPosition(a->position());
    EXPECT_EQ(Names(world_->LookUpForItem({32, 0, 40, 20})), (std::vector<std::string>{"a"}));
}

TEST_F(IsoWorldTest, OverlappingObjectsAreOrderedByDepth) {
    // front: nearer on x; back: further along x; top: on top of front.
    auto* back = Add("back", {1, 0, 0});
    auto* front = Add("front", {0, 0, 0});
    auto* top = Add("top", {0, 0, 1});
    // At x = 1920 on screen it overlaps none of the others, so nothing but the range of its depth
    // can be expected.
    auto* apart = Add("apart", {30, -30, 0});
    // The join order already fits the depth order here, giving back 0.3, front 0.2, top 0.1 and
    // apart 0.
    engine::FrameDriver::RunFrame(0.02f);
    float zb = back->transform()->position().z, zf = front->transform()->position().z,
          zt = top->transform()->position().z;
    EXPECT_GT(zb, zf);  // further from the camera
    EXPECT_GT(zf, zt);
    EXPECT_GE(apart->transform()->position().z, world_->startDepth);
    // Moving back in front of front swaps them at the next step.
    back->SetPosition({-1, 0, 0});
    // The moved box now ends at x = 0, where front begins, so front has become the one further
    // along x.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_LT(back->transform()->position().z, front->transform()->position().z);
    // x and y of the nodes stay where the projection put them.
    ExpectNear(Vector2{back->transform()->position().x, back->transform()->position().y}, {-32, -16});
}

TEST_F(IsoWorldTest, ManualUpdateSortsOnlyWhenTheSceneAsks) {
    world_->ManualUpdate = true;
    auto* back = Add("back", {1, 0, 0});
    auto* front = Add("front", {0, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);  // Start sorts once
    back->SetPosition({-1, 0, 0});
    // LateUpdate does nothing in manual mode, so the depths from Start stay although the objects
    // have swapped places.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_GT(back->transform()->position().z, front->transform()->position().z);
    world_->ManualLateUpdate();
    EXPECT_LT(back->transform()->position().z, front->transform()->position().z);
}

TEST_F(IsoWorldTest, ClickAssetsFollowTheirNodesAndMirror) {
    auto square = [](float x0) {
        auto a = std::make_shared<CollisionClickAsset>();
        PolygonClickData d;
        d.points = {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}};
        // The smallest x of the square as drawn, then when mirrored: for x0 = 2 the square spans
        // 2..3, mirrored −3..−2, which gives {2, −3}.
        d.minXValue = {x0, -(x0 + 1)};
        a->clickData.push_back(d);
        return a;
    };
    auto* o = Add("house", {0, 0, 0});  // node at (0, 0)
    auto* part = GameObject::Create("part");
    part->transform()->SetParent(o->transform());
    part->transform()->SetPosition({100, 0, 0});
    auto* extGo = GameObject::Create("ext");
    extGo->transform()->SetParent(o->transform());
    extGo->transform()->SetPosition({200, 0, 0});
    auto* ext = extGo->AddComponent<IsoObjectClickAssetExtend>();
    ext->AddClickAsset(square(0));
    // Null entries, here and in the lists below, must be skipped without leaving gaps in the
    // result.
    ext->AddClickAsset(nullptr);

    o->clickAssets = {square(0), nullptr, square(2)};
    // Each pair ties the asset at that index to a node. Index 2 follows the part, index 5 has no
    // asset and is ignored, and the null node leaves asset 0 on the object's own node.
    o->ClickTrackTransforms = {{2, part->transform()}, {5, part->transform()}, {0, nullptr}};
    o->ClickAssetExtends = {ext, nullptr};
    std::vector<CollisionClickAsset*> got;
    o->CollectClickAssets(got);
    // The object's own two assets come first, then the one from the extension.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]->_transform, o->transform());
    EXPECT_EQ(got[1]->_transform, part->transform());
    EXPECT_EQ(got[2]->_transform, extGo->transform());

    // Tests the point against every collected asset at its node's position, mirrored when the flip
    // is not 1.
    auto hit = [&](Vector2 point) {
        for (auto* a : got) {
            Vector3 p = a->GetPosition();
            if (PolygonCollisionToolkit::InOrOutPolygon(a, {p.x, p.y}, point, o->FlipX() != 1)) return true;
        }
        return false;
    };
    EXPECT_TRUE(hit({0.5f, 0.5f}));
    // The square 2..3 sits on the node at x = 100, so it covers 102..103 and no longer 2..3 at the
    // object itself.
    EXPECT_TRUE(hit({102.5f, 0.5f}));  // the tracked asset sits on its part
    EXPECT_FALSE(hit({2.5f, 0.5f}));
    EXPECT_TRUE(hit({200.5f, 0.5f}));
    o->SetFlipX(-1);
    EXPECT_FALSE(hit({0.5f, 0.5f}));
    EXPECT_TRUE(hit({-0.5f, 0.5f}));
    // Each asset is mirrored about its own node, which stays in place: the tracked square now
    // covers 97..98.
    EXPECT_TRUE(hit({97.5f, 0.5f}));
}

TEST_F(IsoWorldTest, IdentityAndPositionCallback) {
    auto* o = Add("obj", {0, 0, 0});
    std::vector<Vector3> seen;
    o->onChangePosition = [&](Vector3 p) {
        // Raised after the node moved.
        seen.push_back(p);
        ExpectNear(Vector2{o->transform()->position().x, o->transform()->position().y}, o->isoWorld()->IsoToScreen(p));
    };
    o->SetPosition({2, 3, 0.5f});
    o->SetPositionZ(1);  // the height alone raises nothing
    ASSERT_EQ(seen.size(), 1u);
    ExpectNear(seen[0], {2, 3, 0.5f});

    o->SetInstanceId(42, ObjectBlockType::Wall, 7);
    EXPECT_EQ(o->InstanceId(), 42u);
    // Only the instance id is reset; the object id and block type stay.
    o->ClearInstanceId();
    EXPECT_EQ(o->InstanceId(), 0u);
    EXPECT_EQ(o->ObjectId(), 7u);
    EXPECT_EQ(o->ObjectBlockType(), ObjectBlockType::Wall);
    // After the clear a move no longer raises the callback, so the count stays at one.
    o->SetPosition({0, 0, 0});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(IsoWorldTest, ScaledNodeIsReportedOnceUnlessSuppressed) {
    auto* quiet = Add("quiet", {5, 5, 0});
    quiet->forbidCheckScaledTransform = true;
    auto* loud = Add("loud", {0, 0, 0});
    // Both objects are still queued from being added, so the first frame already checks the new
    // scales.
    quiet->transform()->SetLocalScale({2, 2, 1});
    loud->transform()->SetLocalScale({2, 2, 1});
    engine::FrameDriver::RunFrame(0.02f);
    // The move queues the object for a second check while it is still scaled, which must not warn
    // again.
    loud->SetPosition({1, 0, 0});
    engine::FrameDriver::RunFrame(0.02f);
    int warnings = 0;
    for (const auto& l : log_.Lines()) {
        const std::string& line = l.text;
        EXPECT_EQ(line.find("quiet"), std::string::npos) << line;
        // The message puts the object's name in quotes, so the search includes them.
        if (line.find("\"loud\"") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(IsoWorldTest, DisabledWorldLetsGoAndTakesBackItsObjects) {
    auto* o = Add("a", {0, 0, 0});
    world_->SetEnabled(false);
    EXPECT_EQ(o->isoWorld(), nullptr);
    EXPECT_TRUE(world_->isoObjects().empty());
    // Enabling gathers the world's children again, and the look-up below files their rectangles
    // without waiting for a frame.
    world_->SetEnabled(true);
    EXPECT_EQ(o->isoWorld(), world_);
    EXPECT_EQ(Names(world_->LookUpForItem({-1, 1, 1, 2})), (std::vector<std::string>{"a"}));
    engine::Object::Destroy(o->gameObject());
    // The frame lets the destruction take effect before the lists are checked.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(world_->isoObjects().empty());
    EXPECT_TRUE(world_->LookUpForItem({-1, 1, 1, 2}).empty());
}

}  // namespace iso_world_test
}  // namespace
}  // namespace home
