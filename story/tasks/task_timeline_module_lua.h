#pragma once
// The task cut-scene module, its record and sources offered to the Lua scripts.

namespace Lua {
class Env;
}

namespace story {

void InstallTaskTimelineBindings(Lua::Env& env);

}  // namespace story
