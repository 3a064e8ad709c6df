#pragma once
// The task manager's operations and queries offered to the Lua scripts.

#include <functional>
#include <optional>
#include <string>

namespace Lua {
class Env;
}

namespace story {

// An archive path from the scripts: the main-line path as it stands, or a path
// relative to the user data folder without "..", NUL or a root. None, with
// an error naming it, for anything else.
std::optional<std::string> ResolveScriptArchivePath(const std::string& path, const std::string& mainPath,
                                                    const std::string& userDataFolder);

void InstallTaskManagerBindings(Lua::Env& env);

}  // namespace story
