#pragma once
// The dialog side offered to the Lua scripts: "CS.DialogModule" (the
// cut-scene player's dialog module: its screen, the buttons' routes, the
// finish, and listeners for the screen's opening and closing) and
// "CS.DialogController" (the screen's root component).

#include <functional>

namespace Lua {
class Env;
}

namespace story {

class DialogModule;

// `module` picks the dialog module the scripts drive; the cut-scene player's when unset.
void InstallDialogBindings(Lua::Env& env, std::function<DialogModule&()> module = nullptr);

}  // namespace story
