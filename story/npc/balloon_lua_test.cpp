// Scripts drive a balloon component: take it from its object, talk, quit.

#include "story/npc/balloon_lua.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "engine/object_tree.h"
#include "ui/framework/ui_kinds.h"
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

// Both tests run the real Lua bindings on a UI fixture and share nothing but the clean-up of
// tweens.
class BalloonLuaTest : public engine::testing::UITest {
protected:
    void TearDown() override {
        // Tweens are held globally, not by the fixture, so they are stopped first; otherwise one
        // started by a talk or quit could still be running when the fixture is taken down.
        engine::Tweening::KillAll();
        UITest::TearDown();
    }
};

// Wires by hand only the body and the text, so stem and images stay unset for an ordinary,
// unshocked line.
TEST_F(BalloonLuaTest, ScriptTalksThroughATemplateKindAndQuitsWithACallback) {
    RegisterBalloonComponentKinds();
    engine::GameObject* go = AddUI(canvas, "Balloon", {}, {1920, 1080}, false);
    // The registry creates by name, so the cast relies on "BalloonText" having been registered
    // with that very type.
    auto* balloon = static_cast<BalloonText*>(engine::ComponentRegistry::Add(go, "BalloonText"));
    ASSERT_NE(balloon, nullptr);
    balloon->main = AddUI(go, "Body", {}, {10, 10})->GetComponent<engine::RectTransform>();
    balloon->text = AddUI(balloon->main->gameObject(), "Text", {}, {10, 10}, false)->AddComponent<engine::Text>();
    engine::GameObject* npc = engine::GameObject::Create("Npc");

    Lua::Env lua;
    ui::InstallUIBindings(lua);
    InstallBalloonBindings(lua);
    // The script sees only these two globals; everything else it uses comes from the installed
    // bindings.
    lua.Global().Set(std::string("balloonObject"), go);
    lua.Global().Set(std::string("npcRoot"), npc->transform());
    // `b` is local to this chunk, but `stop` captures it, so the balloon can still be reached from
    // the later DoString call. `finished` and `said` are globals because the C++ side reads them
    // back.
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
    // `quit` reports back through its callback, so frames are run before `finished` is read; the
    // script has cut the duration to 0.1 beforehand.
    Frames(4);
    EXPECT_TRUE(lua.Global().Get<bool>(std::string("finished")));
}

// The sample text balloon loads strictly from its template, wired body, stem,
// text and images through its fields; a script talks and quits with no wiring
// of its own.
TEST_F(BalloonLuaTest, TheSampleBalloonLoadsStrictlyAndTalksFromItsTemplate) {
    ui::RegisterUIKinds();
    RegisterBalloonComponentKinds();
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "TESSILY_SOURCE_DIR names the source tree";
    std::string text;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(root) + "/assets/story/balloons/BalloonText.prefab", text));
    nlohmann::json tree = nlohmann::json::parse(text);
    // Strictness is a global setting, so the previous value is kept and put back once the tree is
    // built, ahead of the next ASSERT that could leave the test early.
    const bool strict = engine::TemplateNames::Strict();
    engine::TemplateNames::SetStrict(true);
    EXPECT_NO_THROW(engine::CheckObjectTree(tree, "BalloonText"));
    // The object check reports by throwing, while the field check collects messages; the first of
    // them is printed on failure.
    std::vector<std::string> errors;
    engine::CheckTreeFields(tree, nullptr, errors, "BalloonText");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    engine::GameObject* go = engine::BuildObjectTree(tree, canvas->transform(), "BalloonText");
    engine::TemplateNames::SetStrict(strict);
    ASSERT_NE(go, nullptr);
    auto* balloon = go->GetComponent<BalloonText>();
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(balloon->main, nullptr);
    EXPECT_EQ(balloon->main->gameObject()->name(), "Body");
    ASSERT_NE(balloon->stem, nullptr);
    ASSERT_NE(balloon->text, nullptr);
    EXPECT_NE(balloon->commonImage, nullptr);
    EXPECT_NE(balloon->shockImage, nullptr);
    // The value comes from the template, as nothing in this test sets a duration before this
    // point.
    EXPECT_FLOAT_EQ(balloon->duration, 0.3f);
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
        b:talk("From the template", npcRoot, 0, 0, 2, false, false)
        said = b.text.text
        b:quit(function() finished = true end)
    )");
    EXPECT_EQ(lua.Global().Get<std::string>(std::string("said")), "From the template");
    // The template's 0.3 is three times the duration used in the test above, hence more frames
    // before the callback is expected.
    Frames(20);
    EXPECT_TRUE(lua.Global().Get<bool>(std::string("finished")));
}

}  // namespace balloon_lua_test
}  // namespace
}  // namespace story
