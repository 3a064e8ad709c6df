#include "storyworld/navigation/canvas_group_fade.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"

namespace storyworld {
namespace {

class FadeTest : public engine::testing::EngineTest {
protected:
    FadeTest() : scope(clock) {}
    void TearDown() override {
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    // One frame: the timers, then the tweens.
    void Frame(float dt) {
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
    Frame(0.25f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    Frame(0.3f);
    EXPECT_EQ(group->alpha, 1);
    Frame(0.3f);
    EXPECT_EQ(calls, 1);

    fade->exec([&] { calls += 10; });
    Frame(0.1f);
    fade->Cancel();  // called, kept
    EXPECT_EQ(calls, 11);
    fade->exec([&] { calls += 100; });
    go->SetActive(false);  // called, then cleared
    EXPECT_EQ(calls, 111);
    Frame(1);
    EXPECT_EQ(calls, 111);
}

TEST_F(FadeTest, TheTextReachesFullOpacityAndItsOutlineFollowsAfterTheDelay) {
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::Text>();
    auto* outline = go->AddComponent<Core::MyOutline>();
    auto* fade = go->AddComponent<TextFade>();
    bool done = false;
    fade->set(0.2f);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 0.2f);
    fade->exec([&] { done = true; });
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_NEAR(text->color.a, 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(outline->effectColor.a, 0.2f);  // the outline waits for its delay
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
    fade->delay = 0.5f;
    engine::FrameDriver::RunFrame(0.016f);  // Start
    fade->Stop();
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(image->color.a, 0.7f);
}

}  // namespace
}  // namespace storyworld
