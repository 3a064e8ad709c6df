#pragma once
// Runs engine frames on the virtual clock. The host (or a test) calls
// RunFrame with the real time that passed; one frame is, in order:
//
//   1. the last frame's draw, blit and line records dropped; clock:
//      frameCount, deltas, time (see Time); queued input applied; the
//      player loop's early systems
//   2. fixed steps: while the fixed clock lags game time by a whole
//      fixedDeltaTime, pending Starts then FixedUpdate of every component
//   3. pending Starts, then Update
//   4. pending Starts, then LateUpdate; the player loop's post-late
//      systems; asset bundle requests completed,
//      finished web requests delivered
//   5. end of frame: destroyed objects removed (OnDisable, OnDestroy),
//      scene loads asked for during the frame, then a requested quit
//   6. this frame's key edges and touches cleared; asynchronous scene loads advanced
//
// While the application is paused no frame runs; real time still passes.
// Focus, pause and quit notifications go to every enabled component of an
// active object and then to the Application events. Main thread only.

#include <vector>

#include "engine/input.h"

namespace engine {

struct FrameStats {
    int frame = 0;  // Time::frameCount of the frame
    int fixedSteps = 0;
    int starts = 0;
    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;
    int removed = 0;  // objects and components removed at the end of the frame
};

class FrameDriver {
public:
    // A fresh engine: every object dropped without callbacks, one empty
    // active scene "Main", the clock at zero with default settings, no input,
    // focused and not paused, no scene builders, event observers or tweens. Folders,
    // preferences and device facts are left alone. Not from inside a frame.
    static void Reset();

    // Runs one frame; false when none ran (paused, or after quit). A negative
    // or non-finite delta counts as 0.
    static bool RunFrame(float realDeltaSeconds);
    // Returns how many ran.
    static int RunFrames(int count, float realDeltaSeconds);
    // Real time passing without a frame (e.g. while paused).
    static void AdvanceRealtime(float seconds);
    // Starts the components still waiting for their first pass, as every
    // pass of a frame does first: for hosts that step their own loop and run
    // no frames. Not from inside a frame.
    static void RunPendingStarts();

    static bool inFrame();
    static const FrameStats& lastFrame();

    // Platform notifications; each is delivered only on a change.
    static void SetApplicationFocus(bool hasFocus);
    // Pausing also saves the stored preferences.
    static void SetApplicationPause(bool paused);
    static bool hasQuit();

    // Input for the next frame.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Press and release: both edges show in the next frame.
    static void TapKey(KeyCode key);
    // The touch list of the next frame only.
    static void SetTouches(std::vector<Touch> touches);
    static void SetMousePosition(Vector2 p);
};

}  // namespace engine
