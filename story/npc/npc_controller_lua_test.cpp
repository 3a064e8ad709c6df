/*
 * Drives the controller from Lua source and checks what reaches the engine objects. The fixture
 * builds a character with an animator and publishes it as the global npc; the tests then run
 * scripts and read back Lua globals, animator triggers, the log and material values.
 */
#include "story/npc/npc_controller_lua.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_test_support.h"
#include "ui/effects/material_property_modifier.h"

namespace story {
namespace {

class NpcControllerLuaTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = engine::GameObject::Create("Npc3");
        anim = testing::AddNpcAnimator(go);
        NpcWorldServices world;
        // Each walk is the straight line from start to end, so the tests need no map and a path is
        // found for any target.
        world.findPath = [](engine::Vector2 a, engine::Vector2 b, int32_t) {
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{a, b});
        };
        npc = std::make_shared<NpcController>(NpcController::NowNpcState::Show, world);
        npc->init(3, go->transform());
        InstallNpcControllerBindings(lua);
        lua.Global().Set(std::string("npc"), npc);
    }
    void TearDown() override {
        // Done by hand while the engine fixture is still up, because the fixture's members are
        // destroyed only after TearDown.
        npc->Dispose();
        EngineTest::TearDown();
    }
    Lua::Env lua;
    engine::GameObject* go = nullptr;
    engine::Animator* anim = nullptr;
    std::shared_ptr<NpcController> npc;
};

TEST_F(NpcControllerLuaTest, ScriptsWalkTurnAndActThroughTheController) {
    // The 200 steps of 1/30 cover about 6.7 seconds, so the 2 units are finished at any speed
    // above 0.3 units a second. No Update follows the turn and the action, so the triggers are
    // checked as those calls left them.
    lua.DoString(R"(
        arrived = 0
        npc:SetPosition(0, 0)
        npc:moveTo(2, 0, 1, function() arrived = arrived + 1 end)
        for i = 1, 200 do npc:Update(1 / 30) end
        local p = npc.position
        x, z = p[1], p[3]
        npc:setRotation(0)
        npc:SpotTurn(90, nil)
        npc:triggerAction(9)
        id = npc.NPCID
        npc:SetupHandObject4Cache(3, 1, 2, false)
    )");
    // Exactly 1: the end callback must not fire again in the updates after arrival.
    EXPECT_EQ((lua.Global().Get<int>(std::string("arrived"))), 1);
    EXPECT_NEAR((lua.Global().Get<double>(std::string("x"))), 2, 1e-4);
    // SetPosition hands over z as 0, and set_position replaces it with -1.
    EXPECT_EQ((lua.Global().Get<double>(std::string("z"))), -1);
    EXPECT_EQ((lua.Global().Get<int>(std::string("id"))), 3);
    EXPECT_TRUE(anim->IsTriggerSet("BaseToTurn"));
    EXPECT_TRUE(anim->IsTriggerSet("Righthand_once"));
    // An action outside the enumeration is logged, not thrown into the script.
    EXPECT_TRUE(log_.Contains("action 2 of prop 1"));
}

TEST_F(NpcControllerLuaTest, ScriptsSetTheWaterLook) {
    auto* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(go->transform(), false);
    auto* tag = body->AddComponent<MaterialPropertyTag>();
    tag->renderObject = body->AddComponent<engine::MeshRenderer>();
    tag->materialAbility = 4;
    auto* modifier = go->AddComponent<MaterialPropertyModifier>();
    // The modifier gets to the body's renderer through this tag.
    modifier->Tags.emplace_back(tag);
    npc->materialModifier = modifier;
    lua.DoString("npc:SetWaterShaderEffect(1, 0.75, 15)");
    // An assertion, as the lines below dereference the block.
    ASSERT_TRUE(tag->MatBlock);
    EXPECT_EQ(tag->MatBlock->GetInt("_UseSwiming"), 1);
    EXPECT_FLOAT_EQ(tag->MatBlock->GetFloat("_WaterHeight"), 0.75f);
    EXPECT_FLOAT_EQ(tag->MatBlock->GetFloat("_RotAngle"), 15);
    // None leaves the look as it is; Dry takes the water off.
    lua.DoString("npc:SetWaterShaderEffect(0, 0, 0)");
    EXPECT_EQ(tag->MatBlock->GetInt("_UseSwiming"), 1);
    lua.DoString("npc:SetWaterShaderEffect(2, 0, 0)");
    EXPECT_EQ(tag->MatBlock->GetInt("_UseSwiming"), 0);
}

}  // namespace
}  // namespace story
