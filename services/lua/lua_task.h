#pragma once
// An asynchronous operation handed to the scripts: LuaTask (IsCompleted,
// IsFaulted, Result, ContinueWith(callback)). A task without a value reads
// true once it ran; a failed one reads false. A task with a number, a text or
// bytes reads that (bytes as a Lua string), or nil when it gave nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"

class LuaTask {
public:
    explicit LuaTask(Framework::Tasks::Task<Lua::LuaValue> task) : task_(std::move(task)) {}
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<bool> task);
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<void> task);
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<int32_t> task);
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<std::optional<std::string>> task);
    static std::shared_ptr<LuaTask> Of(Framework::Tasks::Task<std::optional<std::vector<uint8_t>>> task);

    bool IsCompleted() const { return task_.IsCompleted(); }
    bool IsFaulted() const { return task_.IsFaulted(); }
    // False for a task that failed or has not completed.
    Lua::LuaValue Result() const;
    // Calls back on the main thread with the result once the task has
    // completed (the next frame at the earliest).
    void ContinueWith(std::function<void(Lua::LuaValue)> callback);

private:
    Framework::Tasks::Task<Lua::LuaValue> task_;
};

void InstallLuaTaskBinding(Lua::Env& env);
