#pragma once
// Lets the story runs' scripts require their modules from one folder:
// require("DialogScreen") reads <folder>/DialogScreen.lua. Only plain names
// (letters, digits, underscores) are looked up; Lua's own file and native
// searchers are removed.

#include <string>

namespace Lua {
class Env;
}

void InstallStoryScripts(Lua::Env& lua, const std::string& folder);
