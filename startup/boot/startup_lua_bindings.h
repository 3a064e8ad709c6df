#pragma once
// The start-up classes offered to Lua under "CS": BootingUpCommon,
// AssetsUpdateEnv, Config, AppConfig, Version, URLObject and the task handle
// the asynchronous steps return (BootTask: IsCompleted, Result,
// ContinueWith(callback)).

#include <functional>
#include <memory>

#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"

class BootTask {
public:
    explicit BootTask(Framework::Tasks::Task<bool> task) : task_(std::move(task)) {}
    bool IsCompleted() const { return task_.IsCompleted(); }
    // False for a task that failed or has not completed.
    bool Result() const;
    // Calls back on the main thread once the task has completed (the next
    // frame at the earliest).
    void ContinueWith(std::function<void(bool)> callback);

private:
    Framework::Tasks::Task<bool> task_;
};

void InstallStartupBindings(Lua::Env& env);
// The task handle's class alone, for the layers whose operations hand one out.
void InstallBootTaskClass(Lua::Env& env);
