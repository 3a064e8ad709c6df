/*
 * Checks the mirror signs against a written table, then drives one flipper through several facings
 * on a small object tree. The second test is one continuous sequence: each step starts from the
 * state the last one left, so its order matters.
 */
#include "home/edit/iso_object_flipper.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "home/edit/iso_object.h"

namespace home {
namespace {
namespace iso_object_flipper_test {

using D = ObjectFlipDirection;
using engine::GameObject;

TEST(IsoObjectFlipper, MirrorTable) {
    struct Row {
        bool downBack, rightFront, isDownBack;
        int32_t signs[4];  // Right, Down, Left, Up
    };
    // With rightFront set and downBack off, the isDownBack flag changes nothing (first two rows).
    // With downBack on, clearing it flips the signs of Down and Left: +1, +1, -1, -1 becomes +1,
    // -1, +1, -1.
    const Row rows[] = {
        {false, true, true, {+1, +1, -1, -1}},  {false, true, false, {+1, +1, -1, -1}},
        {false, false, true, {-1, -1, +1, +1}}, {true, true, true, {+1, +1, -1, -1}},
        {true, true, false, {+1, -1, +1, -1}},  {true, false, true, {-1, +1, -1, +1}},
        {true, false, false, {-1, -1, +1, +1}},
    };
    // The cast relies on the facings being numbered 0 to 3 in the order of the signs columns.
    for (const Row& r : rows)
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(IsoObjectFlipper::MirrorSign(r.downBack, r.rightFront, r.isDownBack, static_cast<D>(d)), r.signs[d])
                << r.downBack << r.rightFront << r.isDownBack << " direction " << d;
}

class FlipperTest : public engine::testing::EngineTest {};

TEST_F(FlipperTest, AFacingSwapsMeshMirrorClickAreasAndChildren) {
    auto* go = GameObject::Create("sofa");
    auto* iso = go->AddComponent<IsoObject>();
    auto* node = GameObject::Create("flipper");
    node->transform()->SetParent(go->transform());
    auto* filter = node->AddComponent<engine::MeshFilter>();
    auto* lamp = GameObject::Create("lamp");
    lamp->transform()->SetParent(go->transform());
    lamp->transform()->SetLocalPosition({2, 1, 0});
    auto* kept = GameObject::Create("shadow");
    kept->transform()->SetParent(go->transform());
    kept->transform()->SetLocalPosition({3, 0, 0});

    auto right = std::make_shared<engine::Mesh>(), left = std::make_shared<engine::Mesh>();
    auto front = std::make_shared<CollisionClickAsset>(), back = std::make_shared<CollisionClickAsset>();
    // Set before Start, because the flipper is given no front areas of its own and has to pick
    // these up.
    iso->clickAssets = {front};
    auto* f = go->AddComponent<IsoObjectFlipper>();
    // Only Right and Left get a mesh, which leaves Up and Down for the fallback steps below.
    f->_items = {{D::Right, right, nullptr, {}, {}}, {D::Left, left, nullptr, {}, {}}};
    f->_backClickAreas = {back};
    f->_ignoreFlipperNamesArray = {"shadow"};
    f->Start();
    EXPECT_EQ(filter->mesh, right);
    EXPECT_EQ(f->GetFrontClickAreas().front(), front);  // taken from the iso object

    f->currentDirection(D::Left);
    EXPECT_EQ(filter->mesh, left);
    EXPECT_EQ(node->transform()->localScale().x, -1.0f);
    EXPECT_EQ(iso->clickAssets.front(), back);
    EXPECT_EQ(iso->FlipX(), -1);
    EXPECT_EQ(lamp->transform()->localPosition().x, -2.0f);
    EXPECT_EQ(lamp->transform()->localScale().x, -1.0f);
    // Its name is in the ignore list, so its x stays 3 while the lamp goes from 2 to -2.
    EXPECT_EQ(kept->transform()->localPosition().x, 3.0f);

    f->currentDirection(D::Up);  // no mesh for Up: the first item, facing Right
    EXPECT_EQ(f->currentDirection(), D::Right);
    EXPECT_EQ(filter->mesh, right);
    EXPECT_EQ(lamp->transform()->localPosition().x, 2.0f);

    f->_items.clear();
    f->currentDirection(D::Down);  // no items at all: back to Right, nothing else
    EXPECT_EQ(f->currentDirection(), D::Right);
    EXPECT_EQ(filter->mesh, right);
    engine::Object::Destroy(go);
}

}  // namespace iso_object_flipper_test
}  // namespace
}  // namespace home
