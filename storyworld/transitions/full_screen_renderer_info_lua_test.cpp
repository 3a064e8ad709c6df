// A Lua overlay screen answers the iris's request with a material of its
// own, reads what the tween wrote, and lets the overlay go itself.

#include "storyworld/transitions/full_screen_renderer_info_lua.h"

#include <gtest/gtest.h>

#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/transitions/home_black_screen_animation.h"

namespace storyworld {
namespace {
namespace full_screen_lua_test {

using Framework::Tasks::MainThreadContext;

// The script's own OnShow handler supplies the material while Run is still inside its dispatch, so
// no frame has to pass before the state can be checked.
TEST(FullScreenRendererInfoLua, AnOverlayScreenAnswersReadsAndCloses) {
    engine::FrameDriver::Reset();
    MainThreadContext::Instance().InstallOnThisThread();
    HomeBlackScreenAnimation::ResetState();
    Lua::Env env;
    InstallStoryTransitionBindings(env);
    env.DoString(R"(
        overlay = { shown = 0, hidden = 0 }
        overlay.show = CS.FullScreenEvents.OnShow(function(info)
            overlay.shown = overlay.shown + 1
            overlay.info = info
            local m = CS.Material.Create("Iris")
            m:SetVector("_MaskArgs", 0, 0, 0, 0)
            m:SetColor("_Color", 0, 0, 0, 0)
            info:Init(m)
        end)
        overlay.hide = CS.FullScreenEvents.OnHide(function(info)
            overlay.hidden = overlay.hidden + 1
            overlay.hiddenType = info.screenType
        end)
        overlay.text = CS.FullScreenEvents.OnText(function(type, textId, color)
            overlay.textType, overlay.textId, overlay.textAlpha = type, textId, color and color[4]
        end)
    )");
    // Duration 0 selects the iris's default of 0.8 seconds, and the border 0.05 becomes 5 in the
    // material.
    BlackScreenAnimationData data;
    data.type = BlackScreenType::Circle;
    auto run = HomeBlackScreenAnimation::Run(data, {}, 0, engine::Color(0, 0, 0, 1), 0.05f);
    // Init ran during ShowFullScreen, so the wait for a material finds one on its first look and
    // the step never suspends.
    EXPECT_TRUE(run.IsCompleted());
    auto r = env.DoString(R"(
        local i = overlay.info
        local args = i.material:GetVector("_MaskArgs")
        return overlay.shown, i.screenType, i.screenType == CS.FullScreenRendererInfo.CircleBlackScreen,
               args[1], args[2], i.material:HasProperty("_StartPosition")
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), FullScreenRendererInfo::CircleBlackScreen);
    EXPECT_TRUE(r[2].AsBool());
    // No frame has run yet, so the radius is still the value Iris writes before its tween moves:
    // the full screen width, not the 0 the script set.
    EXPECT_EQ(r[3].AsNumber(), engine::Screen::width());
    EXPECT_NEAR(r[4].AsNumber(), 5.0, 1e-5);
    // The script never set this property; CalMaxDis writes it without asking first whether the
    // material has it.
    EXPECT_TRUE(r[5].AsBool());

    HomeBlackScreenTextAnimation::Run(BlackScreenTextType::Text, 77, engine::Color(1, 1, 1, 0.5f));
    // The overlay is closed from Lua here, not by a tween, so the one hide counted below comes
    // from the first Close. The observers are removed by the ids that registration returned.
    r = env.DoString(R"(
        overlay.info:Close()
        overlay.info:Close()
        local made = CS.FullScreenRendererInfo.New(CS.FullScreenRendererInfo.FullScreenMultiply)
        made.screenType = 2
        for _, id in ipairs({ overlay.show, overlay.hide, overlay.text }) do CS.FullScreenEvents.Remove(id) end
        return overlay.hidden, overlay.hiddenType, made.screenType, made.material == nil,
               overlay.textType, overlay.textId, overlay.textAlpha
    )");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].AsInteger(), 1);  // a second close raises nothing
    EXPECT_EQ(r[1].AsInteger(), FullScreenRendererInfo::CircleBlackScreen);
    EXPECT_EQ(r[2].AsInteger(), 2);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsInteger(), static_cast<int>(BlackScreenTextType::Text));
    EXPECT_EQ(r[5].AsInteger(), 77);
    // The script reads color[4], so the colour reaches Lua as a table whose fourth entry is the
    // alpha, 0.5 here.
    EXPECT_NEAR(r[6].AsNumber(), 0.5, 1e-6);
    // The held overlay and the last step are static and would carry over into the next test; the
    // closing tween is still unfinished and also holds the overlay.
    HomeBlackScreenAnimation::ResetState();
    engine::Tweening::KillAll();
    Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
    engine::FrameDriver::Reset();
}

}  // namespace full_screen_lua_test
}  // namespace
}  // namespace storyworld
