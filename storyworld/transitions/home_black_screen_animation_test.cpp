// The screen covers over a real event bus, real tweens and the main thread's
// context, with the overlay answered the way the Lua interface answers it:
// at once while handling ShowFullScreen, or later.

#include "storyworld/transitions/home_black_screen_animation.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {
namespace {
namespace black_screen_test {

using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;
using Framework::Tasks::MainThreadContext;

constexpr float kWidth = 1080;

// Plays the part of the interface: an observer records each requested overlay and, unless
// answerAtOnce is off, gives it a material inside the event. Hides and skip button calls are
// recorded too, so tests can check their order and number.
class BlackScreenTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MainThreadContext::Instance().InstallOnThisThread();
        HomeBlackScreenAnimation::ResetState();
        // Tweens left over from another test would otherwise go on writing and closing their
        // overlays during this one.
        engine::Tweening::KillAll();
        engine::Screen::SetResolution(static_cast<int>(kWidth), 1920);
        TransitionCutsceneHooks::EnableSkipButton = [this](bool on) { skip.push_back(on); };
        auto* bus = EventManager::Instance();
        observers.push_back(bus->RegisterObserver(GameEventDef::ShowFullScreen, [this](GameEvent& e) {
            auto info = std::any_cast<FullScreenRendererInfoPtr>(e.Data().at(0));
            shown.push_back(info);
            if (answerAtOnce) Answer(info);
        }));
        observers.push_back(bus->RegisterObserver(GameEventDef::HideFullScreen, [this](GameEvent& e) {
            hidden.push_back(std::any_cast<FullScreenRendererInfoPtr>(e.Data().at(0)));
        }));
    }
    void TearDown() override {
        // The observers capture this fixture, so they must go before it does; the hook below is
        // cleared for the same reason.
        for (uint32_t id : observers) EventManager::Instance()->UnRegisterObserver(id);
        HomeBlackScreenAnimation::ResetState();
        engine::Tweening::KillAll();
        // The reset abandons waiting requests, and their steps need a few frames to notice and
        // finish while the main thread context is still installed.
        Settle();
        TransitionCutsceneHooks::EnableSkipButton = nullptr;
        Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
        EngineTest::TearDown();
    }
    // The overlay screens' materials declare the properties their shaders have.
    static void Answer(const FullScreenRendererInfoPtr& info) {
        auto m = std::make_shared<engine::Material>("Overlay" + std::to_string(info->screenType));
        m->SetVector("_MaskArgs", {});
        m->SetVector("_StartPosition", {});
        m->SetColor("_Color", engine::Color::clear());
        // The alpha starts at -1, a value no fade produces, so reading 0 or 1 later proves that
        // the transition wrote it.
        m->SetFloat("_AlphaValue", -1);
        info->Init(m);
    }
    // Runs one engine frame and then what was posted to the main thread, where waiting steps
    // continue.
    static void Frame(float dt) {
        engine::FrameDriver::RunFrame(dt);
        MainThreadContext::Instance().RunPosted();
    }
    // Resumed steps hand over through the main thread's context, one hop a frame.
    static void Settle() {
        // Frames of zero length let steps resume without moving any tween forward in time.
        for (int i = 0; i < 8; ++i) Frame(0);
    }
    static void Advance(float seconds) {
        // Moves in steps of 0.05 seconds. The small tolerance keeps rounding in the sum from
        // adding a frame: 0.4 gives exactly 8.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }
    static float Radius(const FullScreenRendererInfoPtr& i) { return i->material->GetVector("_MaskArgs").x; }
    static float Alpha(const FullScreenRendererInfoPtr& i) { return i->material->GetFloat("_AlphaValue"); }

    static BlackScreenAnimationData Data(BlackScreenType type) {
        BlackScreenAnimationData d;
        d.type = type;
        return d;
    }
    static Task<void> Cover(BlackScreenType type, float duration = 0, float border = 0.05f) {
        return HomeBlackScreenAnimation::Run(Data(type), {}, duration, engine::Color(0.1f, 0.2f, 0.3f, 1), border);
    }
    static Task<void> Uncover(BlackScreenType type, float duration = 0, float border = 0.05f) {
        // The 3.5 is the timeline time, which End ignores.
        return HomeBlackScreenAnimation::End(Data(type), {}, duration, engine::Color(0.1f, 0.2f, 0.3f, 1), border, 3.5);
    }

    bool answerAtOnce = true;
    std::vector<bool> skip;
    std::vector<FullScreenRendererInfoPtr> shown, hidden;
    std::vector<uint32_t> observers;
};

TEST_F(BlackScreenTest, IrisClosesToMinusBorderAndOpensOnTheSameOverlay) {
    auto run = Cover(BlackScreenType::Circle);
    ASSERT_TRUE(run.IsCompleted());
    ASSERT_EQ(shown.size(), 1u);
    auto info = shown[0];
    EXPECT_EQ(info->screenType, FullScreenRendererInfo::CircleBlackScreen);
    EXPECT_EQ(HomeBlackScreenAnimation::RendererInfo(), info);
    // Before the first frame the material already holds the start value, the full width.
    EXPECT_EQ(info->material->GetVector("_MaskArgs").x, kWidth);
    EXPECT_EQ(info->material->GetVector("_MaskArgs").y, 5.0f);  // border 0.05 is 5 pixels
    EXPECT_EQ(info->material->GetColor("_Color"), engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(skip, std::vector<bool>{false});
    Frame(0);  // the tween starts on the next update
    Advance(0.4f);
    // The radius travels 1085, from 1080 to -5. Half of the 0.8 seconds leaves it at 1080 - 542.5
    // = 537.5.
    EXPECT_NEAR(Radius(info), kWidth - (kWidth + 5) * 0.5f, 1.0f);
    // 0.85 seconds in all, just past the end, so the tween must stand exactly on its target.
    Advance(0.45f);
    EXPECT_EQ(Radius(info), -5.0f);
    EXPECT_TRUE(hidden.empty());

    auto end = Uncover(BlackScreenType::Circle);
    ASSERT_TRUE(end.IsCompleted());
    EXPECT_EQ(shown.size(), 1u);  // the held overlay opens again
    EXPECT_EQ(Radius(info), 0.0f);
    // The slot is emptied as soon as the opening has started; the running tween alone still leads
    // to the overlay's close.
    EXPECT_EQ(HomeBlackScreenAnimation::RendererInfo(), nullptr);
    EXPECT_EQ(skip, (std::vector<bool>{false, true}));
    Frame(0);
    Advance(0.4f);
    EXPECT_NEAR(Radius(info), kWidth * 0.5f, 1.0f);
    EXPECT_TRUE(hidden.empty());
    // The hide comes only when the radius has reached the full width, not when End is called.
    Advance(0.45f);
    EXPECT_EQ(Radius(info), kWidth);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0], info);
}

// At 60 frames a second the default iris closes on its 48th frame and opens
// on its 48th, and the fade takes its 60 frames each way: no frame is added at the end.
TEST_F(BlackScreenTest, CoverAndUncoverEndOnTheLastFrameOfTheirDuration) {
    struct Case {
        BlackScreenType type;
        int frames;
    };
    // 0.8 seconds at 60 frames a second are 48 frames, and 1 second is 60.
    for (const Case& c : {Case{BlackScreenType::Circle, 48}, Case{BlackScreenType::FullScreen, 60}}) {
        SCOPED_TRACE(c.frames);
        // Drops what the previous case left behind, so each case asks for exactly one new overlay.
        HomeBlackScreenAnimation::ResetState();
        shown.clear();
        hidden.clear();
        auto run = Cover(c.type);
        ASSERT_EQ(shown.size(), 1u);
        const auto info = shown[0];
        // Compared exactly, because the count must stop on the frame that lands on the target and
        // not on one close to it.
        auto covered = [&] { return c.type == BlackScreenType::Circle ? Radius(info) == -5.0f : Alpha(info) == 1.0f; };
        int frames = 0;
        // The limit ends the loop when the target is never reached; the frame count below then
        // fails.
        while (!covered() && frames < 200) {
            Frame(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "covered";
        auto end = Uncover(c.type);
        frames = 0;
        // An uncover is measured up to its hide, which the tween raises on completion.
        while (hidden.empty() && frames < 200) {
            Frame(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "uncovered";
    }
}

TEST_F(BlackScreenTest, FadeRunsToOpaqueAndBackAndTheTypeIsShared) {
    auto run = Cover(BlackScreenType::FullScreen);
    ASSERT_EQ(shown.size(), 1u);
    auto info = shown[0];
    EXPECT_EQ(info->screenType, FullScreenRendererInfo::FullScreenBlackScreen);
    EXPECT_EQ(Alpha(info), 0.0f);
    EXPECT_EQ(HomeBlackScreenAnimation::CurrentBlackScreenType(), BlackScreenType::FullScreen);
    Frame(0);
    Advance(0.5f);
    EXPECT_NEAR(Alpha(info), 0.5f, 0.01f);
    Advance(0.55f);
    EXPECT_EQ(Alpha(info), 1.0f);
    auto end = Uncover(BlackScreenType::FullScreen);
    // The end writes alpha 1 before its tween moves, so the picture doesn't jump between cover and
    // uncover.
    EXPECT_EQ(Alpha(info), 1.0f);
    Frame(0);
    Advance(1.05f);
    EXPECT_EQ(Alpha(info), 0.0f);
    EXPECT_EQ(hidden, std::vector<FullScreenRendererInfoPtr>{info});
    // An end records its type as well, and the type outlives the overlay.
    EXPECT_EQ(HomeBlackScreenAnimation::CurrentBlackScreenType(), BlackScreenType::FullScreen);
}

// How long each cover takes for a clip length: 0 gives the variant's own.
TEST_F(BlackScreenTest, DurationsFallBackToTheVariantDefaults) {
    struct Case {
        BlackScreenType type;
        float clip;
        float seconds;
    };
    for (const Case& c : {Case{BlackScreenType::Circle, 0, 0.8f}, Case{BlackScreenType::FullScreen, 0, 1.0f},
                          Case{BlackScreenType::Circle, 2.0f, 2.0f}, Case{BlackScreenType::FullScreen, 0.3f, 0.3f}}) {
        SCOPED_TRACE(c.seconds);
        shown.clear();
        hidden.clear();
        // An end with nothing held asks for its own overlay, so every case can be timed by its
        // hide without a start.
        auto end = Uncover(c.type, c.clip);
        ASSERT_EQ(shown.size(), 1u);
        Frame(0);
        // Stops 0.1 seconds short of the duration, where no hide may have come yet; the next 0.15
        // go 0.05 past it.
        Advance(c.seconds - 0.1f);
        EXPECT_TRUE(hidden.empty());
        Advance(0.15f);
        EXPECT_EQ(hidden.size(), 1u);
    }
}

TEST_F(BlackScreenTest, EndAloneUncoversFromFullyCovered) {
    auto iris = Uncover(BlackScreenType::Circle);
    ASSERT_EQ(shown.size(), 1u);
    // Radius 0 is where an opening begins, although no start ever closed this iris.
    EXPECT_EQ(Radius(shown[0]), 0.0f);
    Frame(0);
    // Longer than the iris's 0.8 seconds, so it has been hidden before the fade begins and the two
    // lists match in order.
    Advance(0.85f);
    auto fade = Uncover(BlackScreenType::FullScreen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Alpha(shown[1]), 1.0f);
    Frame(0);
    Advance(1.05f);
    EXPECT_EQ(hidden, shown);
    EXPECT_EQ(skip, (std::vector<bool>{true, true}));
}

TEST_F(BlackScreenTest, ASecondStartReusesItsTypeAndClosesTheOther) {
    auto first = Cover(BlackScreenType::Circle);
    auto iris = shown.at(0);
    Frame(0);
    // Halfway through the closing, so the first tween is still running when the second start
    // comes.
    Advance(0.4f);
    // Same type: the held overlay starts over; only the new tween writes it.
    auto again = Cover(BlackScreenType::Circle);
    EXPECT_EQ(shown.size(), 1u);
    // The second start puts the radius back to the full width instead of going on from the middle.
    EXPECT_EQ(Radius(iris), kWidth);
    Frame(0);
    Advance(0.85f);
    EXPECT_EQ(Radius(iris), -5.0f);

    // The other type: the iris goes first, and nothing writes its material afterwards.
    iris->material->SetVector("_MaskArgs", {123, 0, 0, 0});
    auto fade = Cover(BlackScreenType::FullScreen);
    // The hide comes from the change of type, before the fade's own request, and no opening is
    // played for the iris.
    ASSERT_EQ(hidden, std::vector<FullScreenRendererInfoPtr>{iris});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(HomeBlackScreenAnimation::RendererInfo(), shown[1]);
    Frame(0);
    Advance(1.05f);
    EXPECT_EQ(Radius(iris), 123.0f);
    EXPECT_EQ(Alpha(shown[1]), 1.0f);
}

TEST_F(BlackScreenTest, EndWaitsForTheOverlayTheStartStillWaitsFor) {
    answerAtOnce = false;
    auto run = Cover(BlackScreenType::Circle);
    // Queued behind the start, which is still waiting for its material.
    auto end = Uncover(BlackScreenType::Circle);
    Advance(0.2f);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_FALSE(end.IsCompleted());
    ASSERT_EQ(shown.size(), 1u);  // the end asks for no second overlay
    // Neither step has got as far as the skip button.
    EXPECT_TRUE(skip.empty());
    Answer(shown[0]);
    // The start sees the material on a later frame, and only then can the end continue and reuse
    // the overlay.
    Settle();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(end.IsCompleted());
    EXPECT_EQ(shown.size(), 1u);
    // Off and then on shows that the start finished before the end did.
    EXPECT_EQ(skip, (std::vector<bool>{false, true}));
    // The end's opening has replaced the closing tween, so 0.85 seconds are enough for the radius
    // to reach the full width and the overlay to be hidden.
    Advance(0.85f);
    EXPECT_EQ(Radius(shown[0]), kWidth);
    EXPECT_EQ(hidden, shown);
}

TEST_F(BlackScreenTest, GivenUpRequestsCompleteAndALateMaterialIsClosedAtOnce) {
    answerAtOnce = false;
    auto run = Cover(BlackScreenType::FullScreen);
    Advance(0.2f);
    // Only marks the request; the waiting step sees that on its next frame, which is why Settle
    // follows.
    HomeBlackScreenAnimation::EndPendingRequests();
    Settle();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(log_.Contains("never arrived"));
    EXPECT_EQ(HomeBlackScreenAnimation::RendererInfo(), nullptr);
    // Giving up raises no hide by itself. That comes when the late material below reaches the
    // abandoned overlay.
    EXPECT_TRUE(hidden.empty());
    Answer(shown.at(0));
    EXPECT_EQ(hidden, shown);
    // A later end asks for its own overlay and is not held up.
    answerAtOnce = true;
    auto end = Uncover(BlackScreenType::FullScreen);
    // The given-up start counts as a completed step, so this end runs through within the call.
    EXPECT_TRUE(end.IsCompleted());
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(BlackScreenTest, UnknownTypesChangeOnlyWhatTheyMay) {
    // A start with an unknown type still passes through its step: no overlay, but the skip button
    // goes off and 7 is recorded.
    auto run = Cover(static_cast<BlackScreenType>(7));
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(skip, std::vector<bool>{false});
    EXPECT_EQ(static_cast<int>(HomeBlackScreenAnimation::CurrentBlackScreenType()), 7);
    auto end = Uncover(static_cast<BlackScreenType>(9));
    EXPECT_TRUE(end.IsCompleted());
    EXPECT_TRUE(log_.Contains("out of range"));
    // The rejected end neither turned the button on again nor replaced the 7 with its 9.
    EXPECT_EQ(skip, std::vector<bool>{false});
    EXPECT_EQ(static_cast<int>(HomeBlackScreenAnimation::CurrentBlackScreenType()), 7);
}

TEST_F(BlackScreenTest, CentreIsTheMainCameraProjectionOrKept) {
    // A plain local object is enough here, since SetConterPos doesn't need shared ownership as the
    // tweening methods do.
    HomeCircleBlackScreenAnimation iris;
    iris.CenterPos = {0.25f, 0.75f, 0};
    iris.SetConterPos({5, 5, 0});  // no main camera
    EXPECT_EQ(iris.CenterPos.x, 0.25f);
    EXPECT_EQ(iris.CenterPos.y, 0.75f);
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    // The expected point comes from the camera itself, so the test checks only the division by the
    // screen size.
    const engine::Vector3 p = cam->WorldToScreenPoint({1, 2, 0});
    iris.SetConterPos({1, 2, 0});
    EXPECT_FLOAT_EQ(iris.CenterPos.x, p.x / kWidth);
    EXPECT_FLOAT_EQ(iris.CenterPos.y, p.y / 1920);
    EXPECT_EQ(iris.CenterPos.z, 0);
}

TEST_F(BlackScreenTest, NightTintRisesToHalfAndFadesOnce) {
    auto run = HomeFullScreenDayNightAnimation::Run();
    // Does nothing while the first tint exists, so one overlay is requested and not two.
    auto ignored = HomeFullScreenDayNightAnimation::Run();
    ASSERT_EQ(shown.size(), 1u);
    auto info = shown[0];
    EXPECT_EQ(info->screenType, FullScreenRendererInfo::FullScreenMultiply);
    EXPECT_EQ(info->material->GetColor("_Color"), HomeFullScreenDayNightAnimation::MaskColor);
    EXPECT_EQ(HomeFullScreenDayNightAnimation::MaskColor, engine::Color(119 / 255.f, 106 / 255.f, 190 / 255.f, 1));
    EXPECT_EQ(Alpha(info), 0.0f);
    Frame(0);
    Advance(0.75f);
    // Half of the 1.5 seconds gives half of the highest alpha, 0.25.
    EXPECT_NEAR(Alpha(info), 0.25f, 0.01f);
    Advance(0.8f);
    EXPECT_EQ(Alpha(info), 0.5f);
    auto end = HomeFullScreenDayNightAnimation::End();
    // The instance goes once the fade out has started. The tween keeps the object alive until the
    // end, and a new Run is possible at once.
    EXPECT_EQ(HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
    Frame(0);
    // 0.05 seconds short of the 1.5, so the overlay must still be shown; the next 0.1 pass the
    // end.
    Advance(1.45f);
    EXPECT_TRUE(hidden.empty());
    Advance(0.1f);
    EXPECT_EQ(Alpha(info), 0.0f);
    EXPECT_EQ(hidden, shown);
    // With no instance there is nothing to end, and no second hide follows.
    auto none = HomeFullScreenDayNightAnimation::End();
    EXPECT_EQ(hidden.size(), 1u);
    EXPECT_EQ(skip, std::vector<bool>{});  // the tint leaves the skip button alone

    // An overlay whose material went ends without a hide.
    auto again = HomeFullScreenDayNightAnimation::Run();
    ASSERT_EQ(shown.size(), 2u);
    // The end then leaves before it makes a tween, and with no tween nothing closes the overlay.
    shown[1]->material.reset();
    auto gone = HomeFullScreenDayNightAnimation::End();
    EXPECT_EQ(HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
    Advance(1.6f);
    EXPECT_EQ(hidden.size(), 1u);
}

TEST_F(BlackScreenTest, NightEndDuringAPendingOverlayFadesItOnceItArrives) {
    answerAtOnce = false;
    auto run = HomeFullScreenDayNightAnimation::Run();
    auto end = HomeFullScreenDayNightAnimation::End();
    // The first end is still waiting, so this one returns at once and starts no second fade.
    auto twice = HomeFullScreenDayNightAnimation::End();
    Advance(0.2f);
    // The instance stays until the overlay has arrived and its fade has been started.
    EXPECT_NE(HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
    Answer(shown.at(0));
    Settle();
    EXPECT_EQ(HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
    // The zero-length frames of Settle gave the rise no time, so this fade goes from 0 to 0. It
    // still lasts its 1.5 seconds before the hide.
    Advance(1.6f);
    EXPECT_EQ(Alpha(shown[0]), 0.0f);
    EXPECT_EQ(hidden, shown);
}

TEST_F(BlackScreenTest, TextRaisesItsTypeOrTheWholeText) {
    std::vector<std::vector<std::any>> got;
    uint32_t id = EventManager::Instance()->RegisterObserver(GameEventDef::ShowFullScreenText,
                                                             [&](GameEvent& e) { got.push_back(e.Data()); });
    const engine::Color red(1, 0, 0, 1);
    // The 5 and the colour are passed on purpose: the payload sizes checked below show that the
    // fixed lines drop them.
    HomeBlackScreenTextAnimation::Run(BlackScreenTextType::AMomentLater, 5, red);
    HomeBlackScreenTextAnimation::Run(BlackScreenTextType::NewDay, 5, red);
    HomeBlackScreenTextAnimation::Run(BlackScreenTextType::Text, 42, red);
    try {
        // 3 lies outside the known types, so the call must throw before any event is raised, which
        // the count of three below confirms.
        HomeBlackScreenTextAnimation::Run(static_cast<BlackScreenTextType>(3), 1, red);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "type");
    }
    // The observer refers to the local list, so it is removed before the test ends.
    EventManager::Instance()->UnRegisterObserver(id);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].size(), 1u);
    EXPECT_EQ(std::any_cast<BlackScreenTextType>(got[0][0]), BlackScreenTextType::AMomentLater);
    EXPECT_EQ(std::any_cast<BlackScreenTextType>(got[1][0]), BlackScreenTextType::NewDay);
    ASSERT_EQ(got[2].size(), 3u);
    EXPECT_EQ(std::any_cast<BlackScreenTextType>(got[2][0]), BlackScreenTextType::Text);
    // The cast needs the exact stored type, so this also checks that the id travels as int32_t.
    EXPECT_EQ(std::any_cast<int32_t>(got[2][1]), 42);
    EXPECT_EQ(std::any_cast<engine::Color>(got[2][2]), red);
}

}  // namespace black_screen_test
}  // namespace
}  // namespace storyworld
