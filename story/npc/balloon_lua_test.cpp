// Scripts drive a balloon component: take it from its object, talk, quit.

#include "story/npc/balloon_lua.h"

#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/balloon.h"
#include "ui/framework/ui_lua_bindings.h"

namespace story {
namespace {
namespace balloon_lua_test {

class BalloonLuaTest : public engine::testing::UITest {
protected:
    void TearDown() override {
        engine::Tweening::KillAll();
        UITest::TearDown();
    }
};

TEST_F(BalloonLuaTest, ScriptTalksThroughATemplateKindAndQuitsWithACallback) {
    RegisterBalloonComponentKinds();
    engine::GameObject* go = AddUI(canvas, "Balloon", {}, {1920, 1080}, false);
    auto* balloon = static_cast<BalloonText*>(engine::ComponentRegistry::Add(go, "BalloonText"));
    ASSERT_NE(balloon, nullptr);
    balloon->main = AddUI(go, "Body", {}, {10, 10})->GetComponent<engine::RectTransform>();
    balloon->text = AddUI(balloon->main->gameObject(), "Text", {}, {10, 10}, false)->AddComponent<engine::Text>();
    engine::GameObject* npc = engine::GameObject::Create("Npc");

    Lua::Env lua;
    ui::InstallUIBindings(lua);
    InstallBalloonBindings(lua);
    lua.Global().Set(std::string("balloonObject"), go);
    lua.Global().Set(std::string("npcRoot"), npc->transform());
    lua.DoString(R"(
        finished = false
        local b = CS.BalloonText.Get(balloonObject)
        b:init(7)
        b.duration = 0.1
        b:talk("Hello <b>", npcRoot, 10, 20, 2, false, false)
        said = b.text.text
        function stop() b:quit(function() finished = true end) end
    )");
    EXPECT_EQ(lua.Global().Get<std::string>(std::string("said")), "Hello <b>");
    EXPECT_FLOAT_EQ(balloon->duration, 0.1f);
    lua.DoString("stop()");
    Frames(4);
    EXPECT_TRUE(lua.Global().Get<bool>(std::string("finished")));
}

}  // namespace balloon_lua_test
}  // namespace
}  // namespace story
