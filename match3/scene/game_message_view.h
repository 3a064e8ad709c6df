#pragma once
// The queue through which any thread hands work to the main thread. The
// component's fixed step runs what was queued when the drain started (work
// posted meanwhile waits for the next step); a throwing action is logged and
// the drain goes on.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "runtime/platform/mono_singleton.h"

namespace Core {

class GameMessageView : public HotUpdate::MonoSingleton<GameMessageView> {
public:
    // Any thread.
    static void PostMain(std::function<void()> action);
    // Main thread: creates the component on first use; nothing else.
    void Init() {}
    // Main thread: runs the actions queued before the call; returns how many ran.
    static size_t Drain();
    static size_t Pending();
    // Drops every queued action (tests).
    static void ClearForTests();

    void FixedUpdate() override { Drain(); }

private:
    static std::mutex& mutex();
    static std::deque<std::function<void()>>& queue();
};

}  // namespace Core
