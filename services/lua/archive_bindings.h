#pragma once
// The player archives, the archive hooks, the integer data files and the user
// archives offered to the Lua scripts.

namespace Lua {
class Env;
}

void InstallArchiveBindings(Lua::Env& env);
