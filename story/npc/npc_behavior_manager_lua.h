#pragma once
// The behaviour manager offered to the Lua scripts: its operations, its
// queries and the five callback fields the behaviour scripts fill.

namespace Lua {
class Env;
}

namespace story {

void InstallNPCBehaviorBindings(Lua::Env& env);

}  // namespace story
