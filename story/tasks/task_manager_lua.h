#pragma once
// The task manager's operations and queries offered to the Lua scripts, and
// the slot the task cut-scenes fill when a task's timeline completes.

#include <functional>
#include <optional>
#include <string>

namespace Lua {
class Env;
}

namespace story {

struct TaskTimelineModule {
    // Filled by the cut-scene side; the scripts call it when a timeline ends.
    static inline std::function<void(int32_t taskId)> OnTimelineComplete;
    // The task whose cut-scene plays now; 0: none.
    static inline int32_t TaskId = 0;
};

// An archive path from the scripts: the main-line path as it stands, or a path
// relative to the user data folder without "..", NUL or a root. None, with
// an error naming it, for anything else.
std::optional<std::string> ResolveScriptArchivePath(const std::string& path, const std::string& mainPath,
                                                    const std::string& userDataFolder);

void InstallTaskManagerBindings(Lua::Env& env);

}  // namespace story
