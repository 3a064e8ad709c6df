#include "runtime/input/skivan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/engine_fixture.h"
#include "engine/time.h"
#include "engine/touch_script.h"
#include "runtime/input/home_touch_interactive.h"

namespace {
namespace skivan_test {

using namespace Core::TouchSystem;
using engine::TouchScript;
using engine::Vector2;

// Scripted touch frames of 1/16 s run through the engine's frames with a
// fresh recogniser; every raised event is recorded by name.
class SkivanTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        skivan = Skivan::Instance();
        for (int e = 1; e <= 16; ++e) {
            auto t = static_cast<EvtType>(e);
            handles.push_back({t, Skivan::EventOf(t).Add([this](const Gesture& g) {
                                   events.push_back(std::string(ToString(g.type)).substr(3));
                                   gestures.push_back(g);
                               })});
        }
    }
    void TearDown() override {
        for (auto& [t, h] : handles) Skivan::EventOf(t).Remove(h);
        EngineTest::TearDown();
    }
    // Runs one frame and returns the events it raised.
    std::vector<std::string> Frame() {
        events.clear();
        engine::FrameDriver::SetTouches(script.Frame(kDt));
        engine::FrameDriver::RunFrame(kDt);
        return events;
    }
    std::vector<std::string> Frames(int n) {
        std::vector<std::string> all;
        for (int i = 0; i < n; ++i) {
            auto e = Frame();
            all.insert(all.end(), e.begin(), e.end());
        }
        return all;
    }
    using V = std::vector<std::string>;
    static constexpr float kDt = 0.0625f;

    Skivan* skivan = nullptr;
    TouchScript script;
    std::vector<std::string> events;
    std::vector<Gesture> gestures;
    std::vector<std::pair<EvtType, int>> handles;
};

TEST_F(SkivanTest, QuickTapsCountAsSimpleThenDoubleTaps) {
    script.Down(0, {100, 100});
    EXPECT_EQ(Frame(), V{"TouchStart"});
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "SimpleTap"}));
    EXPECT_TRUE(log_.Contains("CustomClick::> Skivan_RaiseEvent_On_SimpleTap"));
    EXPECT_TRUE(log_.Contains("CustomClick::> Skivan_CreateGesture"));
    script.Down(0, {102, 101});
    EXPECT_EQ(Frame(), V{"TouchStart"});
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "DoubleTap"}));
    EXPECT_EQ(gestures.back().fingerIndex, 0);
    script.Down(0, {101, 100});
    Frame();
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "DoubleTap"}));  // tap count 3
}

TEST_F(SkivanTest, CancelledTouchWithinToleranceStillTaps) {
    script.Down(3, {10, 10});
    Frame();
    script.Cancel(3);
    EXPECT_EQ(Frame(), (V{"TouchCancel", "SimpleTap"}));
}

TEST_F(SkivanTest, LongTapThenMovingAwayStartsADrag) {
    script.Down(0, {100, 100});
    EXPECT_EQ(Frame(), V{"TouchStart"});
    EXPECT_EQ(Frame(), V{});  // 0.0625 s held
    EXPECT_EQ(Frame(), V{"LongTapStart"});
    EXPECT_EQ(Frame(), V{"LongTap"});
    EXPECT_EQ(Frame(), V{"LongTap"});
    script.MoveTo(0, {130, 100});
    EXPECT_EQ(Frame(), (V{"TouchMove", "LongTapEnd", "DragStart", "Drag"}));
    script.MoveTo(0, {140, 100});
    EXPECT_EQ(Frame(), (V{"TouchMove", "Drag"}));
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "DragEnd"}));  // no tap after a long tap
}

TEST_F(SkivanTest, LongTapReleaseRaisesNoTap) {
    script.Down(0, {100, 100});
    Frames(3);
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "LongTapEnd"}));
}

TEST_F(SkivanTest, DragComingBackWithinTolerance) {
    // Released within the long-tap time: drag end, then a simple tap.
    skivan->longTapTime = 10;
    script.Down(0, {100, 100});
    Frame();
    script.MoveTo(0, {140, 100});
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    script.MoveTo(0, {105, 100});
    EXPECT_EQ(Frame(), (V{"TouchMove", "Drag"}));
    script.Up(0);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "DragEnd", "SimpleTap"}));

    // After the long-tap time a long tap starts there, the drag goes on and
    // the release raises no tap.
    skivan->longTapTime = 0.1f;
    script.Down(1, {300, 300});
    Frame();
    script.MoveTo(1, {340, 300});
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    script.MoveTo(1, {302, 300});
    EXPECT_EQ(Frame(), (V{"TouchMove", "LongTapStart", "Drag"}));
    script.Up(1);
    EXPECT_EQ(Frame(), (V{"TouchEnd", "LongTapEnd", "DragEnd"}));
}

TEST_F(SkivanTest, SecondFingerCancelsTheDragAndOnlyPinchesFollow) {
    script.Down(0, {100, 100});
    Frame();
    script.MoveTo(0, {140, 100});
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    script.Down(1, {300, 100});
    EXPECT_EQ(Frame(), V{"DragCancel"});
    EXPECT_EQ(Frame(), V{});  // two still fingers
    script.MoveTo(1, {320, 100});
    EXPECT_EQ(Frame(), V{"PinchStart"});
    EXPECT_EQ(gestures.back().fingerIndex, -1);
    EXPECT_EQ(gestures.back().fingerCount, 2);
    EXPECT_FLOAT_EQ(gestures.back().deltaPinch, 20);
    EXPECT_FLOAT_EQ(gestures.back().twoFingerDistance, 180);
    script.MoveTo(1, {330, 100});
    EXPECT_EQ(Frame(), V{"Pinch"});
    EXPECT_FLOAT_EQ(gestures.back().deltaPinch, 10);
    EXPECT_EQ(gestures.back().position, Vector2(235, 100));
    script.Up(1);
    EXPECT_EQ(Frame(), V{"PinchEnd"});  // raised by the two-finger step
    script.Up(0);
    EXPECT_EQ(Frame(), V{"TouchEnd"});  // no tap: the count change took it
}

TEST_F(SkivanTest, PinchEndsByInterruptionWhenTheCountChangesFirst) {
    script.Down(0, {0, 0});
    script.Down(1, {100, 0});
    Frame();
    script.MoveTo(1, {150, 0});
    EXPECT_EQ(Frame(), V{"PinchStart"});
    // Both fingers vanish between frames (no ended frame reported).
    script = TouchScript();
    EXPECT_EQ(Frame(), V{"PinchEnd"});
    EXPECT_FLOAT_EQ(gestures.back().deltaPinch, 0);
}

TEST_F(SkivanTest, CoincidingFingersNeverPinch) {
    script.Down(0, {50, 50});
    script.Down(1, {50, 50});
    Frame();
    script.MoveTo(0, {90, 50});
    script.MoveTo(1, {90, 50});
    EXPECT_EQ(Frame(), V{});
}

TEST_F(SkivanTest, ThirdFingerTakesNoPartInThePinch) {
    script.Down(0, {0, 0});
    script.Down(1, {100, 0});
    script.Down(2, {500, 500});
    Frame();
    script.MoveTo(2, {900, 900});
    EXPECT_EQ(Frame(), V{});
    script.MoveTo(1, {200, 0});
    EXPECT_EQ(Frame(), V{"PinchStart"});
    EXPECT_FLOAT_EQ(gestures.back().twoFingerDistance, 200);
}

TEST_F(SkivanTest, WithoutTwoFingerGesturesEachFingerIsOnItsOwn) {
    skivan->enable2FingersGesture = false;
    script.Down(0, {0, 0});
    script.Down(1, {500, 0});
    EXPECT_EQ(Frame(), (V{"TouchStart", "TouchStart"}));
    script.MoveTo(1, {600, 0});
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    EXPECT_EQ(gestures.back().fingerIndex, 1);
}

TEST_F(SkivanTest, FingerStartingOnTheUiRaisesNothing) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject::Create("Button")->AddComponent<engine::RectRaycaster>()->rects = {engine::Rect(0, 0, 100, 100)};
    script.Down(0, {50, 50});
    EXPECT_EQ(Frame(), V{});
    script.MoveTo(0, {300, 50});
    EXPECT_EQ(Frames(3), V{});
    script.Up(0);
    EXPECT_EQ(Frame(), V{});

    // Re-tested every frame: events start once the finger leaves the UI,
    // with no touch start and a zero start position, so a drag starts at once.
    skivan->needFrameUpdateOverUI = true;
    script.Down(1, {50, 50});
    EXPECT_EQ(Frame(), V{});
    script.MoveTo(1, {300, 50});
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    EXPECT_EQ(gestures.back().startPosition, Vector2(0, 0));
}

// A finger stays the same finger while others lift: the last of three
// moves to the first slot with its start kept, and the slots it and the
// others left hold nothing.
TEST_F(SkivanTest, AFingerKeepsItsStartWhenTheFingersBeforeItLift) {
    skivan->enable2FingersGesture = false;
    script.Down(0, {0, 0});
    script.Down(1, {500, 0});
    script.Down(2, {700, 300});
    Frame();
    script.Up(0);
    script.Up(1);
    Frames(2);
    ASSERT_TRUE(skivan->finger(0));
    EXPECT_EQ(skivan->finger(0)->fingerIndex, 2);
    EXPECT_EQ(skivan->finger(0)->startPosition, Vector2(700, 300));
    EXPECT_FALSE(skivan->finger(1));
    EXPECT_FALSE(skivan->finger(2));
    script.Down(3, {100, 100});
    Frame();
    ASSERT_TRUE(skivan->finger(1));
    EXPECT_EQ(skivan->finger(1)->startPosition, Vector2(100, 100)) << "a new finger starts where it came down";
}

TEST_F(SkivanTest, DisabledFreezesAndFingersResumeAsNew) {
    script.Down(0, {100, 100});
    Frame();
    Skivan::SetEnabled(false);
    script.MoveTo(0, {400, 100});
    EXPECT_EQ(Frames(2), V{});
    Skivan::SetEnabled(true);
    script.MoveTo(0, {410, 100});
    // A fresh finger: no touch start, start position and start time zero.
    EXPECT_EQ(Frame(), (V{"TouchMove", "DragStart", "Drag"}));
    EXPECT_EQ(gestures.back().startPosition, Vector2(0, 0));
    EXPECT_FLOAT_EQ(gestures.back().actionTime, engine::Time::realtimeSinceStartup());
}

TEST_F(SkivanTest, OnlyTheInstanceRecognisesAndReadyIsRaisedOnce) {
    int ready = 0;
    int h = Skivan::On_SkivanIsReady.Add([&] { ++ready; });
    auto* other = engine::GameObject::Create("Other")->AddComponent<Skivan>();
    EXPECT_EQ(Skivan::Instance(), skivan);
    script.Down(0, {1, 1});
    EXPECT_EQ(Frame(), V{"TouchStart"});  // once, from the instance only
    Frame();
    EXPECT_EQ(ready, 2);  // each component's first frame
    Skivan::On_SkivanIsReady.Remove(h);
    engine::Object::DestroyImmediate(skivan->gameObject());
    EXPECT_EQ(Skivan::Instance(), other);
}

TEST_F(SkivanTest, HomeTouchInteractiveCountsPausesAndResumes) {
    auto* home = engine::GameObject::Create("Home")->AddComponent<HomeTouchInteractive>();
    EXPECT_EQ(HomeTouchInteractive::Root(), home);
    home->pauseTouchInteractive();
    home->pauseTouchInteractive();
    home->resumeTouchInteractive();
    EXPECT_EQ(home->touchInteractive(), 0);
    EXPECT_FALSE(home->canTouchInteractive);
    home->resumeTouchInteractive();
    home->resumeTouchInteractive();
    EXPECT_EQ(home->touchInteractive(), 2);
    EXPECT_TRUE(home->canTouchInteractive);
    EXPECT_TRUE(log_.Contains("关闭场景点击事件"));
    // Gestures are raised as usual while paused.
    home->pauseTouchInteractive();
    home->pauseTouchInteractive();
    script.Down(0, {5, 5});
    EXPECT_EQ(Frame(), V{"TouchStart"});
    home->setLockedMultipleRendererId("-9007199254740993");
    EXPECT_EQ(home->lockedMultipleRendererId, -9007199254740993LL);
    EXPECT_THROW(home->setLockedMultipleRendererId("12abc"), std::invalid_argument);
    home->gameObject()->SetActive(false);
    EXPECT_EQ(HomeTouchInteractive::Root(), nullptr);
}

// An engine reset drops the object without its callbacks; the gesture
// handlers holding the component go with it, so a later gesture reaches none.
TEST_F(SkivanTest, AnEngineResetTakesTheHomeTouchHandlersWithTheComponent) {
    const size_t before = Skivan::On_LongTapEnd.Count();
    engine::GameObject::Create("Home")->AddComponent<HomeTouchInteractive>();
    ASSERT_EQ(Skivan::On_LongTapEnd.Count(), before + 1);
    engine::FrameDriver::Reset();
    EXPECT_EQ(Skivan::On_LongTapEnd.Count(), before);
    EXPECT_EQ(HomeTouchInteractive::Root(), nullptr);
}

TEST_F(SkivanTest, ThrowingSubscriberIsLoggedAndOthersRun) {
    engine::ScopedLogCapture capture;
    int h = Skivan::On_TouchStart.Add([](const Gesture&) { throw std::runtime_error("bad subscriber"); });
    int seen = 0;
    int h2 = Skivan::On_TouchStart.Add([&](const Gesture&) { ++seen; });
    script.Down(0, {1, 1});
    Frame();
    Skivan::On_TouchStart.Remove(h);
    Skivan::On_TouchStart.Remove(h2);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(capture.Contains("bad subscriber"));
}

// A delivery goes to the observers there were when it began, in
// subscription order: one removed meanwhile is skipped, one added meanwhile
// hears only the next delivery, and each change leaves the others in place.
TEST(SkivanEventTest, ADeliveryKeepsItsObserversWhileTheyChange) {
    SkivanEvent<int> event;
    std::vector<std::string> heard;
    int third = 0, added = 0;
    const int first = event.Add([&](int v) {
        heard.push_back("a" + std::to_string(v));
        if (v == 1) {
            event.Remove(third);
            added = event.Add([&](int w) { heard.push_back("d" + std::to_string(w)); });
        }
    });
    const int second = event.Add([&](int v) { heard.push_back("b" + std::to_string(v)); });
    third = event.Add([&](int v) { heard.push_back("c" + std::to_string(v)); });
    EXPECT_EQ(event.Add(nullptr), 0);
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2", "d2"}));
    EXPECT_EQ(event.Count(), 3u);
    EXPECT_FALSE(event.Remove(third));
    EXPECT_TRUE(event.Remove(second));
    heard.clear();
    event.Invoke(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a3", "d3"}));
    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_FALSE(event.Remove(first));
    event.Invoke(4);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_GT(added, 0);
}

}  // namespace skivan_test
}  // namespace
