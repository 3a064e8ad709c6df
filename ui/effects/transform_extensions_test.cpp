/*
 * Checks the TransformExtensions setters by changing a transform and reading it back. The first
 * test is table driven: a row pairs a setter call with the property to read and the value
 * expected, and one loop builds the objects, runs the row and compares. The second walks a single
 * RectTransform through a chain of calls, so an expected value there depends on the steps before
 * it.
 */
#include "ui/effects/transform_extensions.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"

namespace {
namespace transform_extensions_test {

using engine::Vector3;
using T = TransformExtensions;

class TransformExtensionsTest : public engine::testing::EngineTest {};

// Each setter on a child at local (1, 2, 3) under a parent at (100, 0, 0): what the
// changed property reads afterwards.
TEST_F(TransformExtensionsTest, EachSetterChangesOnlyItsComponents) {
    // The set function receives the child first and a second transform after it, which only the
    // "other" rows use as a source of values. The name is printed when a check fails, since all
    // rows share the same three checks.
    struct Case {
        const char* name;
        std::function<void(engine::Transform*, engine::Transform*)> set;
        std::function<Vector3(const engine::Transform*)> read;
        Vector3 expected;
    };
    auto world = [](const engine::Transform* t) { return t->position(); };
    auto local = [](const engine::Transform* t) { return t->localPosition(); };
    auto scale = [](const engine::Transform* t) { return t->localScale(); };
    // SetRotationZ is read through the local angles too: the parent is never rotated, so world and
    // local rotation agree.
    auto euler = [](const engine::Transform* t) { return t->localEulerAngles(); };
    // The child starts at world (101, 2, 3), its local (1, 2, 3) plus the parent's 100 on x.
    // Relative setters add to what is there: Y by 10 gives 2 + 10 = 12, and a scale of 1 by 0.5
    // gives 1.5, a sum and not a product. The "other" rows take x and y from (-1, -2, -3) and keep
    // the child's own z of 3.
    const Case cases[] = {
        {"SetPositionX", [](auto* t, auto*) { T::SetPositionX(t, 5); }, world, {5, 2, 3}},
        {"SetPositionXY pair", [](auto* t, auto*) { T::SetPositionXY(t, 7, 8); }, world, {7, 8, 3}},
        {"SetPositionXY one", [](auto* t, auto*) { T::SetPositionXY(t, 4.0f); }, world, {4, 4, 3}},
        {"SetPositionXY other", [](auto* t, auto* o) { T::SetPositionXY(t, o); }, world, {-1, -2, 3}},
        {"SetPosition", [](auto* t, auto*) { T::SetPosition(t, 9); }, world, {9, 9, 9}},
        {"SetRelativePositionY", [](auto* t, auto*) { T::SetRelativePositionY(t, 10); }, world, {101, 12, 3}},
        {"SetRelativePositionXY vector", [](auto* t, auto*) { T::SetRelativePositionXY(t, engine::Vector2{1, 1}); }, world, {102, 3, 3}},
        {"SetRelativePosition", [](auto* t, auto*) { T::SetRelativePosition(t, 1); }, world, {102, 3, 4}},
        {"SetLocalPositionZ", [](auto* t, auto*) { T::SetLocalPositionZ(t, -3); }, local, {1, 2, -3}},
        {"SetRelativeLocalPositionXY other", [](auto* t, auto* o) { T::SetRelativeLocalPositionXY(t, o); }, local, {0, 0, 3}},
        {"SetScaleXY", [](auto* t, auto*) { T::SetScaleXY(t, 2, 3); }, scale, {2, 3, 1}},
        {"SetRelativeScale", [](auto* t, auto*) { T::SetRelativeScale(t, 0.5f); }, scale, {1.5f, 1.5f, 1.5f}},
        {"SetLocalRotationZ", [](auto* t, auto*) { T::SetLocalRotationZ(t, 30); }, euler, {0, 0, 30}},
        {"SetRelativeLocalRotationZ", [](auto* t, auto*) {
             // The first call gives the relative one a start other than zero: 30 + 15 = 45, where
             // a plain set would read 15.
             T::SetLocalRotationZ(t, 30);
             T::SetRelativeLocalRotationZ(t, 15);
         }, euler, {0, 0, 45}},
        {"SetRotationZ", [](auto* t, auto*) { T::SetRotationZ(t, 90); }, euler, {0, 0, 90}},
    };
    for (const Case& c : cases) {
        // Objects are built anew for each row, so no row sees what an earlier setter left behind.
        auto* parent = engine::GameObject::Create("Parent");
        parent->transform()->SetPosition({100, 0, 0});
        auto* child = engine::GameObject::Create("Child");
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition({1, 2, 3});
        auto* other = engine::GameObject::Create("Other");
        other->transform()->SetPosition({-1, -2, -3});
        c.set(child->transform(), other->transform());
        const Vector3 got = c.read(child->transform());
        // The tolerance allows for float rounding, as world positions and angles are computed
        // values.
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.name;
        engine::Object::DestroyImmediate(parent);
        engine::Object::DestroyImmediate(other);
    }
    // None of them minds a missing transform.
    T::SetPositionX(nullptr, 1);
    T::SetRelativeScaleXY(nullptr, engine::Vector2{1, 1});
    T::SetAnchoredPositionX(nullptr, 1);
    T::SetSetRelativeOffsetMin(nullptr, 1, 1);
}

// The rect starts 100 by 50 at anchored (10, 20), and the steps below build on each other.
TEST_F(TransformExtensionsTest, AnchoredPositionAndOffsets) {
    auto* parent = engine::GameObject::Create("Parent");
    parent->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
    auto* go = engine::GameObject::Create("Rect");
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {100, 50};
    rt->SetAnchoredPosition({10, 20});

    T::SetAnchoredPositionX(rt, 30);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vector2{30, 20}));
    // The anchored position holds only x and y, so z lands in the transform's local position and
    // the pair must stay (30, 20).
    T::SetAnchoredPositionZ(rt, 7);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 7);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vector2{30, 20}));
    // A single number goes to both axes: 30 + 5 and 20 + 5.
    T::SetRelativeAnchoredPositionXY(rt, 5.0f);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vector2{35, 25}));
    T::SetAnchoredPosition3D(rt, 1);
    EXPECT_EQ(rt->anchoredPosition, (engine::Vector2{1, 1}));
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 1);

    // Offsets move one edge: the other stays where it was.
    const engine::Vector2 min = rt->offsetMin();
    // Moving the right edge out by 10 widens the rect from 100 to 110 while the lower left corner
    // stays.
    T::SetRelativeOffsetMaxX(rt, 10);
    EXPECT_FLOAT_EQ(rt->size().x, 110);
    EXPECT_EQ(rt->offsetMin(), min);
    // Moving the lower left corner by -5 on both axes grows the rect, so the height goes from 50
    // to 55.
    T::SetSetRelativeOffsetMin(rt, -5, -5);
    EXPECT_EQ(rt->offsetMin(), (engine::Vector2{min.x - 5, min.y - 5}));
    EXPECT_FLOAT_EQ(rt->size().y, 55);
    T::SetOffsetMaxY(rt, 100);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, 100);
    engine::Object::DestroyImmediate(parent);
}

}  // namespace transform_extensions_test
}  // namespace
