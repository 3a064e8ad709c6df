#pragma once
// The cut-scene player offered to Lua: "CS.TimelineManager" (the registry's
// player) with its pause, skip, data and frame-rate companions, and
// "CS.TimelineStopReason" / "CS.TimelineStopMode".

namespace Lua {
class Env;
}

namespace story {

void InstallTimelineBindings(Lua::Env& env);

}  // namespace story
