/*
 * Drives the fades frame by frame on a manual clock and checks opacity, callbacks and delays,
 * first from C++ and then from a Lua script. Time moves in the fixture's Frame, while
 * FrameDriver::RunFrame is used where a component's Start has to run. Expected opacities follow
 * from linear fades, so each is simply the elapsed share of the duration.
 */
#include "storyworld/navigation/canvas_group_fade.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/navigation/canvas_group_fade_lua.h"

namespace storyworld {
namespace {

class FadeTest : public engine::testing::EngineTest {
protected:
    // The scope is built on the clock, so clock must stay declared before it; members are built in
    // that order and destroyed in reverse.
    FadeTest() : scope(clock) {}
    void TearDown() override {
        // Tweens are killed while the engine objects they write to are still set up.
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    // One frame: the timers, then the tweens.
    void Frame(float dt) {
        // The clock moves first so that timers see the new time, and a timer that comes due
        // creates its tween before the tweens are updated.
        clock.Advance(dt);
        Core::Manager::TimeManager::Instance()->Update();
        engine::Tweening::Update(dt);
    }
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope;
};

TEST_F(FadeTest, ACanvasGroupFadesWithDefaultsAndItsCallbackFollowsTheRules) {
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<CanvasGroupFade>();
    int calls = 0;
    bare->exec([&] { ++calls; });
    Frame(1);
    EXPECT_EQ(calls, 0);  // no canvas group: nothing, never called

    auto* go = engine::GameObject::Create("Panel");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* fade = go->AddComponent<CanvasGroupFade>();
    fade->exec([&] { ++calls; });
    // Half of the default 0.5 s, so a fade from 0 to 1 stands at 0.5. The next frame passes the
    // end and must land on exactly 1.
    Frame(0.25f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    Frame(0.3f);
    EXPECT_EQ(group->alpha, 1);
    Frame(0.3f);
    EXPECT_EQ(calls, 1);

    // The callbacks add 1, 10 and 100, so the total shows which of them ran and how often: 11
    // after Cancel, 111 after the object is disabled.
    fade->exec([&] { calls += 10; });
    Frame(0.1f);
    fade->Cancel();  // called, kept
    EXPECT_EQ(calls, 11);
    fade->exec([&] { calls += 100; });
    go->SetActive(false);  // called, then cleared
    EXPECT_EQ(calls, 111);
    // One more frame shows that nothing is left that could call back again.
    Frame(1);
    EXPECT_EQ(calls, 111);
}

TEST_F(FadeTest, TheTextReachesFullOpacityAndItsOutlineFollowsAfterTheDelay) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    auto* outline = go->AddComponent<Core::MyOutline>();
    auto* fade = go->AddComponent<TextFade>();
    bool done = false;
    // Gives text and outline a known opacity, so that an outline still waiting can be told from
    // one that has begun at 0.
    fade->set(0.2f);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 0.2f);
    fade->exec([&] { done = true; });
    // 0.4 s of the one-second text fade, still short of the outline's 0.5 s delay.
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_NEAR(text->color.a, 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 0.2f);  // the outline waits for its delay
    // Now 1.1 s in all: the text is done, and the outline is checked only loosely until the six
    // frames below give it ample time to reach its end.
    for (int i = 0; i < 7; ++i) Frame(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(text->color.a, 1);
    EXPECT_GT(outline->effectColor.a, 0.0f);
    for (int i = 0; i < 6; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 128.0f / 255.0f);
}

TEST_F(FadeTest, AnImageStoppedBeforeItsDelayKeepsItsOpacity) {
    auto* go = engine::GameObject::Create("Icon");
    auto* image = go->AddComponent<engine::Image>();
    image->color.a = 0.7f;
    auto* fade = go->AddComponent<ImageFade>();
    // Must be set before the frame below, because Start copies the delay into its timer.
    fade->delay = 0.5f;
    engine::FrameDriver::RunFrame(0.016f);  // Start
    fade->Stop();
    // A full second, twice the delay: had the timer survived, the fade would have restarted the
    // opacity from 0.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(image->color.a, 0.7f);
}

// The flow scripts take each fade from its object, set its fields and run
// it: a reset canvas group fades over the duration the script gave and calls
// the script back; a text's outline ends at the script's alpha; a stopped
// image waits for the script's delay; a fade called without a callback still runs.
TEST_F(FadeTest, ScriptsSetTheFadesFieldsAndRunThem) {
    auto* panel = engine::GameObject::Create("Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    panel->AddComponent<CanvasGroupFade>();
    auto* label = engine::GameObject::Create("Label");
    auto* text = label->AddComponent<engine::Text>();
    auto* outline = label->AddComponent<Core::MyOutline>();
    label->AddComponent<TextFade>();
    auto* icon = engine::GameObject::Create("Icon");
    auto* image = icon->AddComponent<engine::Image>();
    image->color.a = 0.3f;
    icon->AddComponent<ImageFade>();
    Lua::Env lua;
    Lua::Class<engine::GameObject>(lua, "GameObject");  // the game's machine has it from its scene bindings
    InstallFadeBindings(lua);
    lua.Global().Set(std::string("panel"), panel);
    lua.Global().Set(std::string("label"), label);
    lua.Global().Set(std::string("icon"), icon);
    // The outline's delay of 0 leaves it the whole one-second duration. The image's delay is set
    // before its Start has run, so the timer picks up 5 seconds.
    lua.DoString(R"(
        done = 0
        local g = CS.CanvasGroupFade.Get(panel)
        g:Reset(1, 0, 2, 0.25)
        read = {g.start, g["end"], g.duration, g.delay}
        g:exec(function() done = done + 1 end)
        local t = CS.TextFade.Get(label)
        t.endAlpha = 0.75
        t.delay = 0
        t:set(0)
        t:exec()
        CS.ImageFade.Get(icon).delay = 5
        missing = CS.TextFade.Get(panel) == nil
    )");
    EXPECT_TRUE(lua.DoString("return read[1] == 1 and read[2] == 0 and read[3] == 2 and read[4] == 0.25")[0].AsBool());
    EXPECT_TRUE(lua.Global().Get<bool>(std::string("missing")));
    engine::FrameDriver::RunFrame(0.016f);  // the image's Start
    Frame(1);
    // The tolerance leaves room for the 0.016 s frame above, worth 0.008 of a two-second fade.
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f) << "from 1 to 0 over the script's two seconds";
    EXPECT_EQ(lua.Global().Get<int>(std::string("done")), 0);
    // 2.1 s in all, past the end of the panel's fade; the callback is checked one frame later.
    Frame(1.1f);
    EXPECT_EQ(group->alpha, 0);
    Frame(0.1f);
    EXPECT_EQ(lua.Global().Get<int>(std::string("done")), 1);
    EXPECT_EQ(text->color.a, 1);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 0.75f);
    EXPECT_FLOAT_EQ(image->color.a, 0.3f) << "five seconds before the image fades";
}

}  // namespace
}  // namespace storyworld
