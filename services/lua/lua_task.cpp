#include "services/lua/lua_task.h"

#include "services/lua/binding/lua_binding.h"

namespace {

Framework::Tasks::Task<bool> Ran(Framework::Tasks::Task<void> step) {
    co_await step;
    co_return true;
}

}  // namespace

std::shared_ptr<LuaTask> LuaTask::Of(Framework::Tasks::Task<bool> task) {
    return std::make_shared<LuaTask>(std::move(task));
}

std::shared_ptr<LuaTask> LuaTask::Of(Framework::Tasks::Task<void> task) { return Of(Ran(std::move(task))); }

bool LuaTask::Result() const {
    if (!task_.IsCompleted() || task_.IsFaulted()) return false;
    return task_.Result();
}

void LuaTask::ContinueWith(std::function<void(bool)> callback) {
    if (!callback) return;
    auto self = std::make_shared<LuaTask>(task_);
    task_.OnCompleted([self, callback] {
        Framework::Tasks::MainThreadContext::Instance().Post([self, callback] { callback(self->Result()); });
    });
}

void InstallLuaTaskBinding(Lua::Env& env) {
    Lua::Class<LuaTask>(env, "LuaTask")
        .Property("IsCompleted", [](LuaTask* t) { return t->IsCompleted(); })
        .Property("IsFaulted", [](LuaTask* t) { return t->IsFaulted(); })
        .Property("Result", [](LuaTask* t) { return t->Result(); })
        .Method("ContinueWith", &LuaTask::ContinueWith);
}
