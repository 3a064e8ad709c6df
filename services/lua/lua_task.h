#pragma once
// An asynchronous operation handed to the scripts: LuaTask (IsCompleted,
// IsFaulted, Result, ContinueWith(callback)). A task without a value reads
// true once it ran; a failed one reads false.

#include <functional>
#include <memory>

#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"

class LuaTask {
public:
    explicit LuaTask(Framework::Tasks::Task<bool> task) : task_(std::move(task)) {}
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<bool> task);
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<void> task);

    bool IsCompleted() const { return task_.IsCompleted(); }
    bool IsFaulted() const { return task_.IsFaulted(); }
    // False for a task that failed or has not completed.
    bool Result() const;
    // Calls back on the main thread once the task has completed (the next
    // frame at the earliest).
    void ContinueWith(std::function<void(bool)> callback);

private:
    Framework::Tasks::Task<bool> task_;
};

void InstallLuaTaskBinding(Lua::Env& env);
