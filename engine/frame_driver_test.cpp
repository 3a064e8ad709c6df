// The frame driver: virtual clock, fixed-step catch-up, input, and the
// application's focus, pause and quit notifications.

#include <cmath>
#include <limits>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/runtime_initialize.h"
#include "engine/testing/engine_fixture.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine::testing {
namespace {
namespace frame_driver_test {

using ::testing::ElementsAre;

// Samples the clock from inside the callbacks.
class ClockProbe : public Component {
public:
    // FixedUpdate adds to the fixed lists once per step and Update to the others once per frame,
    // so entry i of an Update list belongs to the probe's frame i. firstFingers is the exception:
    // frames without touches add nothing to it.
    std::vector<float> fixedDeltas, fixedTimes, updateDeltas;
    std::vector<bool> backDown, backUp, backHeld;
    std::vector<int> touchCounts;
    std::vector<int> firstFingers;

protected:
    // Within a fixed step deltaTime() and time() report the fixed clock, which is why the expected
    // samples are step sizes and not frame deltas.
    void FixedUpdate() override {
        fixedDeltas.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
        EXPECT_TRUE(Time::inFixedTimeStep());
    }
    void Update() override {
        updateDeltas.push_back(Time::deltaTime());
        EXPECT_FALSE(Time::inFixedTimeStep());
        backDown.push_back(Input::GetKeyDown(KeyCode::Escape));
        backUp.push_back(Input::GetKeyUp(KeyCode::Escape));
        backHeld.push_back(Input::GetKey(KeyCode::Escape));
        touchCounts.push_back(Input::touchCount());
        // GetTouch throws when the index is out of range, so the count is checked first.
        if (Input::touchCount() > 0) firstFingers.push_back(Input::GetTouch(0).fingerId);
    }
};

class Frames : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        probe_ = GameObject::Create("probe")->AddComponent<ClockProbe>();
    }
    // FrameDriver::Reset drops every object, this one too: a test that calls it must not use
    // probe_ afterwards.
    ClockProbe* probe_ = nullptr;
};

// A reset forgets the tweens of the world before it, without running them.
TEST_F(Frames, AResetForgetsTheTweensOfTheWorldBefore) {
    float value = 0;
    bool killed = false;
    auto t = Tweening::To<float>([&value](float v) { value = v; }, 0.0f, 1.0f, 1.0f);
    t->OnKill([&killed] { killed = true; });
    // A quarter second stays below the default maximum delta of a third, so it reaches the tween
    // unclamped and leaves it partway.
    FrameDriver::RunFrame(0.25f);
    ASSERT_GT(value, 0.0f);
    const float before = value;
    FrameDriver::Reset();
    EXPECT_EQ(Tweening::ActiveCount(), 0u);
    // Eight frames of 0.25 add up to two seconds, enough for a surviving tween to move value
    // again.
    for (int i = 0; i < 8; ++i) FrameDriver::RunFrame(0.25f);
    EXPECT_EQ(value, before);
    // Dropping a tween is not killing it: the OnKill callback stays silent.
    EXPECT_FALSE(killed);
}

TEST_F(Frames, FixedStepCatchUpTable) {
    // steps[i] is the number of fixed steps expected in the frame that gets deltas[i]; the
    // remainder carries from one frame of a case to the next.
    struct Case {
        const char* what;
        float fixed, timeScale, maxDelta;
        std::vector<float> deltas;
        std::vector<int> steps;
    };
    // Short frames of 0.016 add up to 0.016, then 0.032, so the first runs no step and the second
    // runs one and keeps 0.012. A clamped 0.5 becomes a third: 16 steps use 0.32, and the 0.0133
    // left over lets the next clamped frame run 17. In the last case 1.0 is cut to 0.25 and
    // doubled to 0.5, five steps of 0.1; scaling first would leave 0.25 and only two.
    const Case cases[] = {
        {"carry the remainder", 0.02f, 1, 1.0f / 3, {0.05f, 0.05f, 0.05f, 0.05f}, {2, 3, 2, 3}},
        {"frames shorter than a step", 0.02f, 1, 1.0f / 3, {0.016f, 0.016f, 0.016f, 0.016f, 0.016f, 0.016f},
         {0, 1, 1, 1, 1, 0}},
        {"exact steps", 0.02f, 1, 1.0f / 3, {0.02f, 0.04f, 0.1f}, {1, 2, 5}},
        {"long frame clamped", 0.02f, 1, 1.0f / 3, {0.5f, 2.0f}, {16, 17}},
        {"paused game time", 0.02f, 0, 1.0f / 3, {0.05f, 0.05f}, {0, 0}},
        {"double speed", 0.02f, 2, 1.0f / 3, {0.02f, 0.05f}, {2, 5}},
        {"clamp before scale", 0.1f, 2, 0.25f, {1.0f}, {5}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty accumulator, and the reset also restores the default settings,
        // so the setters must follow it.
        FrameDriver::Reset();
        Time::SetFixedDeltaTime(c.fixed);
        Time::SetTimeScale(c.timeScale);
        Time::SetMaximumDeltaTime(c.maxDelta);
        std::vector<int> steps;
        for (float d : c.deltas) {
            ASSERT_TRUE(FrameDriver::RunFrame(d));
            steps.push_back(FrameDriver::lastFrame().fixedSteps);
        }
        EXPECT_EQ(steps, c.steps) << c.what;
    }
}

TEST_F(Frames, ClockValuesAcrossScalesAndClamp) {
    // 0.05 holds two steps of 0.02, so the fixed clock stops at 0.04 and 0.01 waits for a later
    // frame.
    FrameDriver::RunFrame(0.05f);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(Time::fixedTime(), 0.04f);
    EXPECT_THAT(probe_->fixedDeltas, ElementsAre(0.02f, 0.02f));
    EXPECT_THAT(probe_->fixedTimes, ElementsAre(0.02f, 0.04f));

    Time::SetTimeScale(0);
    // At scale 0 game time stands still at 0.05 while unscaled time goes on to 0.1.
    FrameDriver::RunFrame(0.05f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.1f);
    EXPECT_EQ(probe_->updateDeltas.size(), 2u);  // Update still runs

    Time::SetTimeScale(2);
    FrameDriver::RunFrame(1.0f);  // clamped to a third, then doubled
    EXPECT_FLOAT_EQ(Time::deltaTime(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    // Real time takes the deltas unclamped and unscaled: 0.05 + 0.05 + 1.0.
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.1f);
    EXPECT_EQ(Time::frameCount(), 3);

    // Both values are refused, each with one error line, and the settings made before them stay.
    Time::SetTimeScale(-1);
    Time::SetFixedDeltaTime(0);
    EXPECT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(log_.Count(LogType::Error), 2u);

    // These two frames do run, but with a delta of 0, so real time stays at 1.1.
    FrameDriver::RunFrame(-1.0f);
    FrameDriver::RunFrame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.1f);
}

TEST_F(Frames, BackKeyAndTouchesHoldForOneFrame) {
    FrameDriver::TapKey(KeyCode::Escape);  // down and up in the same frame
    FrameDriver::RunFrame(0.02f);
    FrameDriver::RunFrame(0.02f);
    FrameDriver::PressKey(KeyCode::Escape);
    FrameDriver::RunFrame(0.02f);
    FrameDriver::RunFrame(0.02f);
    FrameDriver::ReleaseKey(KeyCode::Escape);
    FrameDriver::SetTouches({Touch{}, Touch{}});
    FrameDriver::RunFrame(0.02f);
    FrameDriver::RunFrame(0.02f);
    // One entry per frame: the tap lands in the first, the press in the third, the release and the
    // touches in the fifth. The tap shows both edges but is never held, because its release is
    // applied before Update looks.
    EXPECT_THAT(probe_->backDown, ElementsAre(true, false, true, false, false, false));
    EXPECT_THAT(probe_->backUp, ElementsAre(true, false, false, false, true, false));
    EXPECT_THAT(probe_->backHeld, ElementsAre(false, false, true, true, false, false));
    EXPECT_THAT(probe_->touchCounts, ElementsAre(0, 0, 0, 0, 2, 0));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));  // outside a frame nothing is fresh
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// With multi-touch off a frame reports the first finger only.
TEST_F(Frames, MultiTouchOffKeepsTheFirstTouch) {
    EXPECT_TRUE(Input::multiTouchEnabled());
    Touch first, second;
    first.fingerId = 4;
    second.fingerId = 9;
    // The same two touches are queued twice, so only the setting can account for the counts of 1
    // and 2.
    Input::SetMultiTouchEnabled(false);
    FrameDriver::SetTouches({first, second});
    FrameDriver::RunFrame(0.02f);
    Input::SetMultiTouchEnabled(true);
    FrameDriver::SetTouches({first, second});
    FrameDriver::RunFrame(0.02f);
    EXPECT_THAT(probe_->touchCounts, ElementsAre(1, 2));
    // Finger 4 heads the list, and it is the one kept when the rest are left out.
    EXPECT_EQ(probe_->firstFingers, (std::vector<int>{4, 4}));
}

TEST_F(Frames, FocusPauseAndQuitNotifications) {
    GameObject* go = GameObject::Create("app");
    auto* r = go->AddComponent<Recorder>(&journal_, "r");
    auto* off = go->AddComponent<Recorder>(&journal_, "off");
    // A disabled component gets no focus, pause or quit call, so "off" appears in the journals
    // below only when it is destroyed.
    off->SetEnabled(false);
    std::vector<std::string> events;
    Application::focusChanged().Add([&](bool f) { events.push_back(f ? "focus" : "blur"); });
    Application::pauseChanged().Add([&](bool p) { events.push_back(p ? "pause" : "resume"); });
    Application::quitting().Add([&] { events.push_back("quitting"); });
    // One ordinary frame gets the first-time callbacks out of the way before the journal is
    // emptied.
    FrameDriver::RunFrame(0.02f);
    journal_.clear();

    FrameDriver::SetApplicationFocus(false);
    FrameDriver::SetApplicationFocus(false);  // no change, no call
    FrameDriver::SetApplicationPause(true);
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
    EXPECT_FALSE(FrameDriver::RunFrame(0.5f));  // no frames while paused
    EXPECT_EQ(Time::frameCount(), 1);
    // The refused frame still adds its 0.5 to the 0.02 of the first one, while the frame count
    // stays at 1.
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.52f);
    FrameDriver::SetApplicationPause(false);
    FrameDriver::SetApplicationFocus(true);
    EXPECT_THAT(journal_, ElementsAre("r.Focus(0)", "r.Pause(1)", "r.Pause(0)", "r.Focus(1)"));
    journal_.clear();

    // Quit asked for inside a frame waits for its end.
    r->onUpdate = [] { Application::Quit(3); };
    r->onQuit = [&] { events.push_back("component quit"); };
    EXPECT_TRUE(FrameDriver::RunFrame(0.02f));
    // The frame that asks for the quit is finished first, LateUpdate included. "off" has no
    // OnDisable entry because it was already disabled.
    EXPECT_THAT(journal_, ElementsAre("r.FixedUpdate", "r.Update", "r.LateUpdate", "r.Quit", "r.OnDisable",
                                      "r.OnDestroy", "off.OnDestroy"));
    // Components hear of the quit before the Application event does.
    EXPECT_THAT(events, ElementsAre("blur", "pause", "resume", "focus", "component quit", "quitting"));
    EXPECT_TRUE(FrameDriver::hasQuit());
    EXPECT_EQ(Application::exitCode(), 3);
    EXPECT_FALSE(FrameDriver::RunFrame(0.02f));
    EXPECT_EQ(GameObject::Find("app"), nullptr);
}

TEST_F(Frames, QuitBetweenFramesIsImmediateAndRemovesPersistentObjects) {
    GameObject* keep = GameObject::Create("keep");
    keep->AddComponent<Recorder>(&journal_, "k");
    Object::DontDestroyOnLoad(keep);
    // Adding a component to an active object runs its first callbacks at once, so they are cleared
    // away here.
    journal_.clear();
    Application::Quit();
    // DontDestroyOnLoad protects an object from scene loads, not from a quit.
    EXPECT_THAT(journal_, ElementsAre("k.Quit", "k.OnDisable", "k.OnDestroy"));
    EXPECT_TRUE(FrameDriver::hasQuit());
}

TEST_F(Frames, ThrowingObserverDoesNotStopTheOthers) {
    std::vector<int> calls;
    int last = 0;
    Application::focusChanged().Add([&](bool) {
        calls.push_back(1);
        throw std::runtime_error("observer failed");
    });
    Application::focusChanged().Add([&](bool) { calls.push_back(2); });
    Application::focusChanged().Add([&](bool) {
        calls.push_back(3);
        // The lambda captures last by reference because the id is known only once the fourth
        // observer is added; by delivery time it is set.
        Application::focusChanged().Remove(last);  // skipped in this delivery already
        Application::focusChanged().Add([&](bool) { calls.push_back(5); });  // waits for the next
    });
    last = Application::focusChanged().Add([&](bool) { calls.push_back(4); });
    FrameDriver::SetApplicationFocus(false);
    // 4 was removed before its turn and 5 was added during the delivery, so neither is called; the
    // exception from 1 is logged and the others go on.
    EXPECT_THAT(calls, ElementsAre(1, 2, 3));
    EXPECT_TRUE(log_.Contains("Exception in Application.focusChanged: observer failed"));
}

TEST_F(Frames, StartUpPointsRunOnceInOrderAndTheFirstFrameRunsThoseLeft) {
    RuntimeInitialize::ResetForTests();
    std::vector<std::string> ran;
    RuntimeInitialize::Add(RuntimeInitializeLoadType::AfterSceneLoad, [&] { ran.push_back("after"); });
    RuntimeInitialize::Add(RuntimeInitializeLoadType::BeforeSceneLoad, [&] {
        ran.push_back("before 1");
        // A callback added during its own point still runs in that pass, after those already
        // registered.
        RuntimeInitialize::Add(RuntimeInitializeLoadType::BeforeSceneLoad, [&] { ran.push_back("added while running"); });
    });
    RuntimeInitialize::Add(RuntimeInitializeLoadType::BeforeSceneLoad, [&] { ran.push_back("before 2"); });
    RuntimeInitialize::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
    // The second run of a point does nothing.
    RuntimeInitialize::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
    EXPECT_EQ(ran, (std::vector<std::string>{"before 1", "before 2", "added while running"}));
    // Its point has already run, so neither frame below calls it; they only run the AfterSceneLoad
    // callback, once.
    RuntimeInitialize::Add(RuntimeInitializeLoadType::BeforeSceneLoad, [&] { ran.push_back("too late"); });
    FrameDriver::RunFrame(0.02f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"before 1", "before 2", "added while running", "after"}));
    // The registered lambdas refer to the local ran, so the registry is reset before it goes out
    // of scope.
    RuntimeInitialize::ResetForTests();
}

}  // namespace frame_driver_test
}  // namespace
}  // namespace engine::testing
