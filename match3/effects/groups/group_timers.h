#pragma once
// Delayed steps of the groups, on the fall-and-match state's timers. A delay
// read from configuration may be negative; it runs as a delay of 0 (at once).

#include <functional>

namespace Core {

class GameAction;

namespace GroupTimers {
// The step after the delay (clamped at 0); the pending action, or null when it ran at once.
GameAction* Later(float seconds, std::function<void()> step);
// The same, repeating every period (clamped at 0: every step of the state).
GameAction* Every(float seconds, std::function<void()> step);
// Ends a pending action without running its step; clears the handle.
void Cancel(GameAction*& action);
}  // namespace GroupTimers

}  // namespace Core
