#pragma once
// The cut-scene player offered to Lua: "CS.TimelineManager" (the registry's
// player) with its pause, skip, data and frame-rate companions, its director
// ("CS.PlayableDirector"), its cut-scenes ("CS.TimelineAsset") and its track
// modules (their faces of dialog_module_lua.h and track_modules_lua.h, which
// this installs too), and "CS.TimelineStopReason" / "CS.TimelineStopMode".

namespace Lua {
class Env;
}

namespace story {

void InstallTimelineBindings(Lua::Env& env);

}  // namespace story
