// The board's entrance and exit around a level, the dimming mask and the
// capture switch.

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/level_guide_manager.h"
#include "runtime/core/event_manager.h"

namespace Core {
namespace {
namespace board_entrance_test {

// Drives a bare GameScene frame by frame, with a plain object as its board layer. The hooks and
// the observer only record what the scene reports, so a test compares whole lists and catches a
// missing, repeated or misordered call.
class BoardEntranceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        go = engine::GameObject::Create("GameScene");
        scene = go->AddComponent<GameScene>();
        layer = engine::GameObject::Create("gameLayer");
        scene->gameLayer = layer;
        scene->onSetCanCapture = [this](bool on) { captures.push_back(on); };
        // The guide manager is a shared instance, so it is put outside the game scene before each
        // test as well as after it.
        LevelGuideManager::Instance().ExitGameScene();
        GameScene::processStreamWatch = [this](int32_t stream, int32_t moment, const std::vector<std::string>& texts) {
            watched.emplace_back(stream, moment);
            EXPECT_TRUE(texts.empty());
            return true;
        };
        // Without an event bus, observer stays 0 and entered is never counted; the replay test
        // checks the count only when there is a bus.
        if (auto* bus = Event::EventManager::Instance())
            observer = bus->RegisterObserver(3015, [this](Event::GameEvent&) { ++entered; });
    }
    void TearDown() override {
        // The hook is static and captures this fixture, so it must be cleared before the fixture
        // goes away; the observer below captures it too.
        GameScene::processStreamWatch = nullptr;
        LevelGuideManager::Instance().ExitGameScene();
        if (auto* bus = Event::EventManager::Instance()) bus->UnRegisterObserver(observer);
        engine::Tweening::KillAll();
        // The speed test ends at time scale 2, which would otherwise carry over into later tests.
        engine::Time::SetTimeScale(1.0f);
        engine::FrameDriver::Reset();
    }
    // Frames of 1/60 s of real time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    }
    float y() const { return layer->transform()->position().y; }

    engine::GameObject* go = nullptr;
    engine::GameObject* layer = nullptr;
    GameScene* scene = nullptr;
    std::vector<bool> captures;
    std::vector<std::pair<int32_t, int32_t>> watched;
    int entered = 0;
    uint32_t observer = 0;
};

TEST_F(BoardEntranceTest, AReplayEntersAtOnce) {
    scene->isInRecovery = true;
    // No frame is run here: every check below holds as soon as the call returns.
    scene->fadeFrontBackGround();
    EXPECT_FLOAT_EQ(y(), 0.0f);
    EXPECT_FALSE(scene->IsForbiddenTouch());
    EXPECT_EQ(captures, std::vector<bool>{true});
    if (Event::EventManager::Instance() != nullptr) {
        EXPECT_EQ(entered, 1);
    }
    // The loading stopwatch's board moment, and the level's guides armed.
    EXPECT_EQ(watched, (std::vector<std::pair<int32_t, int32_t>>{{3, 10899}}));
    EXPECT_TRUE(LevelGuideManager::Instance().isInGameScene());
    EXPECT_TRUE(LevelGuideManager::Instance().triggersArmed());
}

TEST_F(BoardEntranceTest, TheEntranceTakesItsRealTimeAtAnyGameSpeed) {
    // The second pass starts from the board the first left at rest with touch open, so the
    // entrance has to lift and block it again.
    for (float speed : {1.0f, 2.0f}) {
        engine::Time::SetTimeScale(speed);
        scene->setTouchEnabled(true);
        scene->fadeFrontBackGround();
        EXPECT_TRUE(scene->IsForbiddenTouch());
        EXPECT_GT(y(), 3.9f);  // above the screen
        // At speed 2 these 18 frames are 0.6 s of game time, so an entrance timed by the game
        // clock would already be over here.
        frames(18);            // 0.3 s
        EXPECT_TRUE(scene->IsForbiddenTouch()) << speed;
        frames(6);  // 0.4 s
        EXPECT_FALSE(scene->IsForbiddenTouch()) << speed;
        EXPECT_NEAR(y(), 0.0f, 1e-5f);
    }
}

TEST_F(BoardEntranceTest, RemovingTheBoardStopsTheEntrance) {
    scene->fadeFrontBackGround();
    // About 0.08 s, well inside the entrance; the 40 frames after the removal, about 0.67 s, reach
    // past its normal end.
    frames(5);
    scene->removeBoard();
    frames(40);
    EXPECT_TRUE(scene->IsForbiddenTouch());  // the entrance's end never ran
    // Only the removal's false is recorded; an entrance that ran to its end would have added a
    // true.
    EXPECT_EQ(captures, std::vector<bool>{false});
    EXPECT_TRUE(watched.empty());
    EXPECT_FALSE(LevelGuideManager::Instance().isInGameScene());
    EXPECT_NEAR(y(), 10.0f, 1e-4f);
}

TEST_F(BoardEntranceTest, TheMaskFadesWhenThereIsOne) {
    scene->maskFadeIn();  // no mask: nothing
    auto* mask = engine::GameObject::Create("mask")->AddComponent<engine::Image>();
    // Starting inactive shows that the fade-in itself activates the mask, before any frame runs.
    mask->gameObject()->SetActive(false);
    scene->blackMask = mask;
    scene->maskFadeIn();
    EXPECT_TRUE(mask->gameObject()->activeSelf());
    frames(40);
    EXPECT_NEAR(mask->color.a, 80.0f / 255.0f, 1e-4f);
    scene->maskFadeOut();
    frames(40);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
}

TEST_F(BoardEntranceTest, TheBackGroundGoesAtTheEndOfTheFrame) {
    auto* bg = engine::GameObject::Create("bg")->AddComponent<engine::Image>();
    scene->backGround = bg;
    scene->HideBackGround();
    // Nothing changes during the call: the image is still shown and capture is not yet reported
    // until a frame has run.
    EXPECT_TRUE(bg->enabled());
    EXPECT_TRUE(captures.empty());
    frames(1);
    EXPECT_FALSE(bg->enabled());
    EXPECT_EQ(captures, std::vector<bool>{true});
}

}  // namespace board_entrance_test
}  // namespace
}  // namespace Core
