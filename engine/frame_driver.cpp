/*
 * Turns host calls into engine frames. RunFrame advances the static clock in Time, drains whole
 * fixed steps out of an accumulator and has the World run its passes, while key and touch calls
 * only queue input for the next frame to pick up. World::inFrame is set from the clock update to
 * the end-of-frame cleanup, and a nested RunFrame or RunPendingStarts returns at once while it is
 * set. Reset clears the World and then the static state kept outside it.
 */
#include "engine/frame_driver.h"

#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/graphics.h"
#include "engine/player_loop.h"
#include "engine/render_texture.h"
#include "engine/runtime_initialize.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/web_request.h"
#include "engine/world.h"

namespace engine {

using detail::World;

namespace {
// Tolerance of the fixed-step comparison, so that deltas which add up to a
// whole number of steps in decimal do not lose a step to rounding.
constexpr double kFixedStepSlack = 1e-6;
}  // namespace

void FrameDriver::Reset() {
    World& w = World::Get();
    if (w.inFrame) {
        w.Reset();  // logs and refuses
        return;
    }
    // A board started after the reset must not see the last one's tweens.
    Tweening::DropAll();
    w.Reset();
    Time::ResetClock();
    Input::Reset();
    SceneManager::DropAsyncLoads();
    // Observers are dropped with the old world, so code that wants these events after a reset has
    // to add itself again.
    SceneManager::sceneLoaded().Clear();
    SceneManager::sceneUnloaded().Clear();
    SceneManager::activeSceneChanged().Clear();
    Application::focusChanged().Clear();
    Application::pauseChanged().Clear();
    Application::quitting().Clear();
    RenderTexture::ResetPool();
    Graphics::ClearRecords();
    Shader::ResetGlobals();
    AudioRecorder::Clear();
}

void FrameDriver::RunPendingStarts() {
    detail::World& w = detail::World::Get();
    if (w.inFrame) return;
    w.RunStarts();
}

bool FrameDriver::RunFrame(float realDelta) {
    World& w = World::Get();
    if (w.quitDone || w.inFrame) return false;
    // A NaN added to the running clocks would stay in every later sum, so a bad delta becomes 0
    // before it is used.
    if (!std::isfinite(realDelta) || realDelta < 0.0f) realDelta = 0.0f;
    if (w.paused) {
        Time::realtime_ += realDelta;
        return false;
    }
    // A host that ran neither start-up point runs them before its first frame.
    RuntimeInitialize::Run(RuntimeInitializeLoadType::BeforeSceneLoad);
    // Both points run before inFrame is set, so start-up code still counts as outside a frame.
    RuntimeInitialize::Run(RuntimeInitializeLoadType::AfterSceneLoad);
    w.inFrame = true;
    w.stats = {};
    // Draws, blits and lines last one frame: a long run must not keep them all.
    Graphics::ClearRecords();

    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = realDelta;
    Time::unscaledTime_ += realDelta;
    Time::realtime_ += realDelta;
    // The clamp comes before the scale: 1.0 s with a maximum of 0.25 and a scale of 2 gives 0.5,
    // where the other order would give 0.25.
    Time::deltaTime_ = std::min(realDelta, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    Input::BeginFrame();
    PlayerLoop::Run(PlayerLoop::Point::EarlyUpdate);

    Time::fixedAccumulator_ += Time::deltaTime_;
    // What is left carries over: with steps of 0.02, a 0.05 frame runs two and leaves 0.01, and
    // the next 0.05 runs three. The loop needs a positive step to end.
    while (Time::fixedAccumulator_ + kFixedStepSlack >= Time::fixedDeltaTime_) {
        Time::fixedAccumulator_ -= Time::fixedDeltaTime_;
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::inFixedTimeStep_ = true;
        w.RunStarts();
        w.RunPass(detail::Pass::Fixed);
        Time::inFixedTimeStep_ = false;
        ++w.stats.fixedSteps;
    }

    w.RunStarts();
    w.RunPass(detail::Pass::Update);
    w.RunStarts();
    w.RunPass(detail::Pass::Late);
    PlayerLoop::Run(PlayerLoop::Point::PostLateUpdate);
    AssetBundle::CompletePendingRequests();
    AssetPackage::CompletePendingRequests();
    WebRequest::DeliverCompleted();
    w.EndOfFrame();

    // Cleared only after EndOfFrame, so the OnDisable and OnDestroy callbacks it runs still see
    // this frame's key edges.
    Input::EndFrame();
    w.stats.frame = Time::frameCount_;
    w.inFrame = false;
    SceneManager::AdvanceAsyncLoads();
    return true;
}

int FrameDriver::RunFrames(int count, float realDelta) {
    int ran = 0;
    for (int i = 0; i < count; ++i)
        if (RunFrame(realDelta)) ++ran;
    return ran;
}

void FrameDriver::AdvanceRealtime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) Time::realtime_ += seconds;
}

bool FrameDriver::inFrame() { return World::Get().inFrame; }

// The reference is to the live counters, which the next frame zeroes; copy them to compare two
// frames.
const FrameStats& FrameDriver::lastFrame() { return World::Get().stats; }

void FrameDriver::SetApplicationFocus(bool hasFocus) { World::Get().DeliverFocus(hasFocus); }

void FrameDriver::SetApplicationPause(bool paused) { World::Get().DeliverPause(paused); }

bool FrameDriver::hasQuit() { return World::Get().quitDone; }

void FrameDriver::PressKey(KeyCode key) { Input::queued_.push_back({key, true}); }

void FrameDriver::ReleaseKey(KeyCode key) { Input::queued_.push_back({key, false}); }

void FrameDriver::TapKey(KeyCode key) {
    PressKey(key);
    ReleaseKey(key);
}

// A second call before the frame replaces the first list.
void FrameDriver::SetTouches(std::vector<Touch> touches) {
    Input::queuedTouches_ = std::move(touches);
    Input::touchesQueued_ = true;
}

void FrameDriver::SetMousePosition(Vector2 p) { Input::mousePosition_ = p; }

}  // namespace engine
