/*
 * Drives the text fly on frames of a fixed length and checks when images fade in, how often the
 * flight callback runs and what the curve returns. The fixture swaps in a manual clock, so delays
 * depend only on the frames a test runs. Tool builds a small scene, and Run then advances timers
 * and tweens in step. A test therefore sets up its tools first, starts an animation and calls Run
 * before it looks at the images.
 */
#include "match3/guide/level/level_complete_text_fly.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"

namespace Core {
namespace {
namespace level_complete_text_fly_test {

class TextFlyTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::FrameClock::Set(&clock);
    }
    // The global clock points at a member of this fixture, so it is reset here, before the fixture
    // and its clock are gone.
    void TearDown() override {
        Global::FrameClock::Set(nullptr);
        EngineTest::TearDown();
    }
    // The images sit under a holder below the tool's object, which makes the tool's own transform
    // the parent's parent that Start moves them to. Alpha starts at 0, so any later value above 0
    // comes from the fade.
    LevelCompleteTextFlyTool* Tool(int images) {
        engine::GameObject* root = engine::GameObject::Create("root");
        engine::GameObject* holder = engine::GameObject::Create("holder");
        holder->transform()->SetParent(root->transform(), false);
        auto* tool = root->AddComponent<LevelCompleteTextFlyTool>();
        tool->interval = 0.1f;
        tool->transitionDelay = 0.5f;
        for (int i = 0; i < images; ++i) {
            engine::GameObject* go = engine::GameObject::Create("coin" + std::to_string(i));
            go->transform()->SetParent(holder->transform(), false);
            auto* image = go->AddComponent<engine::Image>();
            image->color.a = 0;
            tool->coinEffects.push_back(image);
        }
        return tool;
    }
    // Frames of 0.05 s for both the timers and the tweens.
    void Run(float seconds) {
        // The small tolerance keeps rounding in t from adding a frame: Run(0.1f) gives two frames,
        // at t = 0 and t = 0.05.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            // The clock moves before the timers are updated, and the tweens run last, so a tween
            // started by a timer can already advance in the same frame.
            clock.Advance(0.05f);
            Manager::TimeManager::Instance()->Update();
            engine::FrameDriver::RunFrame(0.05f);
        }
    }
    Global::ManualFrameClock clock;
};

TEST_F(TextFlyTest, ImagesAppearOneAfterAnother) {
    LevelCompleteTextFlyTool* tool = Tool(5);
    engine::FrameDriver::RunFrame(0.01f);  // Start lifts the images out of their holder
    EXPECT_EQ(tool->coinEffects[0]->transform()->parent(), tool->transform());
    tool->PlayTransitionEffect();
    // A delay of 0.5 s and an interval of 0.1 s put the starts near 0.5, 0.6 and 0.7 s. At 0.55 s
    // only the first image may show, and at 0.65 s the second but not the third.
    Run(0.55f);
    EXPECT_GT(tool->coinEffects[0]->color.a, 0.0f);
    EXPECT_EQ(tool->coinEffects[1]->color.a, 0.0f);
    Run(0.1f);
    EXPECT_GT(tool->coinEffects[1]->color.a, 0.0f);
    EXPECT_EQ(tool->coinEffects[2]->color.a, 0.0f);
    Run(1.0f);
    for (engine::Image* image : tool->coinEffects) EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(TextFlyTest, EveryImageOfEveryToolFliesOnce) {
    engine::GameObject* go = engine::GameObject::Create("controller");
    auto* controller = go->AddComponent<LevelCompleteTextFlyController>();
    EXPECT_EQ(controller->GetCoinEffectsLength(), 0);
    controller->levelCompleteTextFlyList = {Tool(5), Tool(5)};
    EXPECT_EQ(controller->GetCoinEffectsLength(), 5);
    int done = 0;
    const engine::Vector3 target(10, 20, 0);
    // The tool's list still holds the pointer to the destroyed image, so the flight has to cope
    // with a dead entry: 5 + 5 images less 1 leaves 9 callbacks.
    engine::Object::Destroy(controller->levelCompleteTextFlyList[1]->coinEffects[4]->gameObject());
    controller->PlayFlyAnimation(target, [&done] { ++done; });
    Run(2.0f);
    EXPECT_EQ(done, 9);  // the destroyed image is skipped
    engine::Image* first = controller->levelCompleteTextFlyList[0]->coinEffects[0];
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_GT(first->transform()->position().y, 15.0f);
    // Destroyed before its timers fire: nothing moves.
    LevelCompleteTextFlyTool* late = Tool(2);
    late->PlayFlyAnimation(target, [&done] { ++done; });
    engine::Object::Destroy(late->gameObject());
    Run(1.0f);
    EXPECT_EQ(done, 9);
}

TEST_F(TextFlyTest, CurvePoints) {
    const engine::Vector3 a(0, 0, 0), c(10, 5, 0), b(10, 10, 0);
    const auto path = LevelCompleteTextFlyTool::GetSecondBezierPath(a, c, b, 40);
    ASSERT_EQ(path.size(), 40u);
    EXPECT_EQ(path[0].x, 0.0f);
    const engine::Vector3 mid = LevelCompleteTextFlyTool::getSecondBezierPos(0.5f, a, c, b);
    // With c as the control point and b as the end, x at t = 0.5 is 0.25 * 0 + 0.5 * 10 + 0.25 *
    // 10 = 7.5, and y is 0.5 * 5 + 0.25 * 10 = 5.
    EXPECT_FLOAT_EQ(mid.x, 7.5f);
    EXPECT_FLOAT_EQ(mid.y, 5.0f);
    EXPECT_TRUE(LevelCompleteTextFlyTool::GetSecondBezierPath(a, c, b, 0).empty());
}

}  // namespace level_complete_text_fly_test
}  // namespace
}  // namespace Core
