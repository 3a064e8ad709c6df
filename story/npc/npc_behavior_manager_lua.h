#pragma once
// The two character managers offered to the Lua scripts: the running world's
// NpcControllerManager, and the behaviour manager with its queries and the
// five callback fields the behaviour scripts fill.

namespace Lua {
class Env;
}

namespace story {

void InstallNPCBehaviorBindings(Lua::Env& env);

}  // namespace story
