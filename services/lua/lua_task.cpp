/*
 * Turns a native task of any supported result type into one task of a Lua value, the single form
 * that LuaTask holds. Each Of overload passes its task to a small coroutine that awaits it and
 * converts the result. Scripts then poll the completion flags and Result, or hand ContinueWith a
 * callback that is posted to the main thread.
 */
#include "services/lua/lua_task.h"

#include "services/lua/binding/lua_binding.h"

namespace {

using Framework::Tasks::Task;

Task<Lua::LuaValue> Ran(Task<void> step) {
    co_await step;
    co_return Lua::LuaValue::Of(true);
}

Task<Lua::LuaValue> Answered(Task<bool> step) {
    const bool ok = co_await step;
    co_return Lua::LuaValue::Of(ok);
}

Task<Lua::LuaValue> Number(Task<int32_t> step) {
    const int32_t n = co_await step;
    co_return Lua::LuaValue::Of(static_cast<int64_t>(n));
}

Task<Lua::LuaValue> Text(Task<std::optional<std::string>> step) {
    std::optional<std::string> text = co_await step;
    co_return text ? Lua::LuaValue::Of(std::move(*text)) : Lua::LuaValue();
}

Task<Lua::LuaValue> ByteString(Task<std::optional<std::vector<uint8_t>>> step) {
    std::optional<std::vector<uint8_t>> bytes = co_await step;
    if (!bytes) co_return Lua::LuaValue();
    // Built from the whole range, so zero bytes inside survive; an empty vector gives an empty
    // string, not nil.
    co_return Lua::LuaValue::Of(std::string(bytes->begin(), bytes->end()));
}

}  // namespace

std::shared_ptr<LuaTask> LuaTask::Of(Task<bool> task) { return std::make_shared<LuaTask>(Answered(std::move(task))); }

std::shared_ptr<LuaTask> LuaTask::Of(Task<void> task) { return std::make_shared<LuaTask>(Ran(std::move(task))); }

std::shared_ptr<LuaTask> LuaTask::Of(Task<int32_t> task) { return std::make_shared<LuaTask>(Number(std::move(task))); }

std::shared_ptr<LuaTask> LuaTask::Of(Task<std::optional<std::string>> task) {
    return std::make_shared<LuaTask>(Text(std::move(task)));
}

std::shared_ptr<LuaTask> LuaTask::Of(Task<std::optional<std::vector<uint8_t>>> task) {
    return std::make_shared<LuaTask>(ByteString(std::move(task)));
}

Lua::LuaValue LuaTask::Result() const {
    // Reading task_.Result() below is reached only by a completed task that did not fault.
    if (!task_.IsCompleted() || task_.IsFaulted()) return Lua::LuaValue::Of(false);
    return task_.Result();
}

void LuaTask::ContinueWith(std::function<void(Lua::LuaValue)> callback) {
    if (!callback) return;
    // The callbacks hold their own LuaTask over task_, so they still work if the script drops this
    // one before completion.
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
