#pragma once
// One frame of a story world as the game runs it. The game's frame is the
// engine's: the service registry's component comes first in its update pass
// (every service's Update in promotion order: the timers, the events, the
// main-thread work, the timeline players, the blink, the previews; then the
// posted continuations and the coroutines), then the world behaviour and the
// scene's other components. A host whose registry is not on an engine object
// gets the registry's step just ahead of the engine frame. The virtual
// clock is the caller's: it moves first, by the frame's seconds. Main thread
// only; not from inside a frame.

#include <functional>

namespace story {

class StoryFrame {
public:
    // Moves the caller's clock by one frame's seconds.
    using ClockAdvance = std::function<void(float)>;

    // The per-frame services the game's boot makes (the timers', the
    // events' and the main-thread work's), made when missing.
    static void EnsureServices();
    // The clock moved by `seconds` (when given), then one frame.
    static void Step(float seconds, const ClockAdvance& advance = nullptr);
};

}  // namespace story
