/*
 * Checks that a method lookup by type and name returns the earliest registration and gives null
 * for an unknown name or another type, then that shade records compare by material.
 */
#include "storyworld/cover/home_editor_utility.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "storyworld/cover/home_nav_node_data.h"

namespace storyworld {
namespace {

struct Lamp : engine::Component {
    int lit = 0;
};

TEST(HomeEditorUtilityTest, FindsTheFirstRegisteredMethodByName) {
    // Two bodies share one name and add different amounts, so the count tells which ran: 1 for the
    // first, 10 for the second.
    engine::ComponentRegistry::RegisterMethod(typeid(Lamp), "TurnOn", [](engine::Component& c) { static_cast<Lamp&>(c).lit += 1; });
    engine::ComponentRegistry::RegisterMethod(typeid(Lamp), "TurnOn", [](engine::Component& c) { static_cast<Lamp&>(c).lit += 10; });
    engine::GameObject* g = engine::GameObject::Create("lamp");
    Lamp* lamp = g->AddComponent<Lamp>();
    const auto* on = HomeEditorUtility::GetNoParametersReturnsVoidMethod(typeid(Lamp), "TurnOn");
    ASSERT_NE(on, nullptr);
    (*on)(*lamp);
    EXPECT_EQ(lamp->lit, 1);
    EXPECT_EQ(HomeEditorUtility::GetNoParametersReturnsVoidMethod(typeid(Lamp), "TurnOff"), nullptr);
    // The name exists, but under Lamp; a lookup is bound to its type.
    EXPECT_EQ(HomeEditorUtility::GetNoParametersReturnsVoidMethod(typeid(HomeCoverInfoCom), "TurnOn"), nullptr);
    engine::Object::DestroyImmediate(g);

    ShadeRenderer a, b;
    a.materialId = b.materialId = 4;
    // Differing ids must not matter while the materials agree.
    b.localId = 9;
    EXPECT_TRUE(a.equal(b));
    b.materialId = 5;
    EXPECT_FALSE(a.equal(b));
}

}  // namespace
}  // namespace storyworld
