#pragma once
// What a frame driver calls for the runtime until the engine's component
// lifecycle drives it: Start() once on the main thread, Frame() once per
// frame after the frame clock has moved.

namespace Global {

class RuntimeLoop {
public:
    // Makes the calling thread the main thread for async steps.
    static void Start();
    // The registry's step, then the posted continuations of async steps,
    // then the frame routines of CoScheduler. An exception from the
    // registry's step is reported in the engine's log, as the engine does for
    // its components, and the rest of the frame goes on.
    static void Frame();
};

}  // namespace Global
