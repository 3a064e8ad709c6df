#pragma once
// The merge board offered to the event's scripts: CS.MergeMain.Instance with
// its operations, the board (GetMergeManager) and its items. Positions
// travel as x, y pairs.

namespace Lua {
class Env;
}

namespace merge {
void InstallMergeBindings(Lua::Env& env);
}
