/*
 * Runs the home features' script classes in a real Lua environment and checks the outcome from
 * both sides, through values the scripts return and through the C++ fields behind them. The
 * fixture installs the bindings into an Env of its own for each test. A test then either hands a
 * C++ component over as a global or lets the script make its object, and reads it back with Eval.
 */
#include "storyworld/home_shell/home_features_bindings.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/frame_driver.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/home_shell/iso_edit_mode2.h"
#include "storyworld/home_shell/throw_dice_logic.h"

namespace storyworld {
namespace {

class HomeFeaturesBindings : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallHomeFeaturesBindings(env);
    }
    void TearDown() override {
        // Collected before the engine's teardown, so script objects nothing refers to any more are
        // finalised while the engine fixture still stands.
        env.DoString("collectgarbage()");
        EngineTest::TearDown();
    }
    // Takes only the first result, so the expression has to yield at least one value.
    Lua::LuaValue Eval(const std::string& e) { return env.DoString("return " + e).at(0); }
    Lua::Env env;
};

TEST_F(HomeFeaturesBindings, ScriptsThrowTheDiceAndHearOnceWhenBothLanded) {
    auto* go = engine::GameObject::Create("Throw");
    auto* logic = go->AddComponent<ThrowDiceLogic>();
    for (auto** slot : {&logic->comp1, &logic->comp2}) {
        auto* die = engine::GameObject::Create("Die");
        auto* anim = die->AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        // Clips of 0.05 s end well within the 20 frames of 1/30 s, about 0.67 s, run below.
        for (const auto& c : DiceRollComponent::animationPurples) anim->AddClip(c, 0.05f);
        *slot = die->AddComponent<DiceRollComponent>();
    }
    env.Global().Set(std::string("dice"), logic);
    env.DoString(
        "landed = 0\n"
        "dice:SetBeginPos({x = 1, y = 2, z = 0})\n"
        "dice:ThrowByPosition({x = 3, y = 4, z = 0}, {x = 5, y = 6, z = 0}, 3, 3, function() landed = landed + 1 end)");
    // Lua counts from 1, so index 2 is y.
    EXPECT_EQ(Eval("dice.posbegin[2]").AsNumber(), 2.0);
    engine::FrameDriver::RunFrames(20, 1.0f / 30);
    EXPECT_EQ(Eval("landed").AsInteger(), 1);
    EXPECT_EQ(logic->comp2->transform()->localPosition().x, 5.0f);
}

// Both forms of the dice's Init build the same four landing quadrants.
TEST_F(HomeFeaturesBindings, BothFormsOfTheDiceInitBuildTheQuadrants) {
    auto* logic = engine::GameObject::Create("Throw")->AddComponent<ThrowDiceLogic>();
    env.Global().Set(std::string("dice"), logic);
    for (const char* call : {"dice:Init(0, 0, 10, 20)", "dice:Init({0, 0}, {x = 10, y = 20})"}) {
        // Emptied so the second form cannot pass on the quadrants the first one built.
        logic->rectdic.clear();
        env.DoString(call);
        ASSERT_EQ(logic->rectdic.size(), 4u) << call;
        // The 10 by 20 area is halved both ways: each quadrant is 5 by 10, and the last starts at
        // (5, 10).
        EXPECT_EQ(logic->rectdic[0].x, 0) << call;
        EXPECT_EQ(logic->rectdic[0].width, 5) << call;
        EXPECT_EQ(logic->rectdic[3].x, 5) << call;
        EXPECT_EQ(logic->rectdic[3].y, 10) << call;
        EXPECT_EQ(logic->rectdic[3].height, 10) << call;
    }
}

TEST_F(HomeFeaturesBindings, ScriptsKeepTheWarehouse) {
    env.DoString(
        "m = CS.IsoEditMode2.New()\n"
        "changes = 0\n"
        "m.onStorageChange = function() changes = changes + 1 end\n"
        "m:Init(true, {{buildId = 1100100001, functionId = 5, count = 2}})\n"
        "sid = 1100100001 * 100000000\n"
        "m:SetBuildingStorage(sid, 5, -1, false)\n");
    // The one call comes from loading. With false as its last argument the removal stays quiet,
    // though it still lowers the count from 2 to 1 and marks the mode changed.
    EXPECT_EQ(Eval("changes").AsInteger(), 1);
    EXPECT_EQ(Eval("m:GetBuildingStorage(sid)").AsInteger(), 1);
    EXPECT_EQ(Eval("m:GetBuildingFuncId(sid)").AsInteger(), 5);
    EXPECT_TRUE(Eval("m:IsChanged()").AsBool());
    EXPECT_EQ(Eval("m:GetTypeByIndex(1)").AsInteger(), 17);
    env.DoString("m:ReloadWareHouse()");
    EXPECT_EQ(Eval("changes").AsInteger(), 2);
}

}  // namespace
}  // namespace storyworld
