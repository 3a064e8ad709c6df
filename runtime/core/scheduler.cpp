/*
 * Runs script routines as LuaEnumerator objects whose steps call back into the Scheduler that
 * started them.
 */
#include "runtime/core/scheduler.h"

#include <functional>

namespace Framework::Tasks {

Scheduler::~Scheduler() { OnDestroy(); }

std::shared_ptr<Coroutine> Scheduler::LuaStartCoroutine(int taskId, int level) {
    auto e = std::make_shared<LuaEnumerator>();
    e->Init(taskId, level, this);
    return runner_.StartCoroutine(e);
}

void Scheduler::OnDestroy() {
    if (destroyed_) return;
    // Set first, so the destructor's call after the engine's own does nothing.
    destroyed_ = true;
    runner_.StopAllCoroutines();
    if (onDestroy) onDestroy();
}

void LuaEnumerator::Init(int taskId, int level, Scheduler* scheduler) {
    _taskId = taskId;
    _level = level;
    _scheduler = scheduler;
}

bool LuaEnumerator::MoveNext() {
    if (!_scheduler) return false;
    // Cleared before the callback, so a step that sets no Current does not wait on the previous
    // step's object again.
    current_ = YieldValue();
    if (!_scheduler->moveNextCallback) throw std::bad_function_call();
    bool more = _scheduler->moveNextCallback(_taskId, _level, *this);
    // Dropping the pointer marks the end: later steps return false and GetCallBack gives an empty
    // string.
    if (!more) _scheduler = nullptr;
    return more;
}

std::string LuaEnumerator::GetCallBack() const {
    if (!_scheduler || !_scheduler->getCallBack) return {};
    return _scheduler->getCallBack(_taskId, _level);
}

}  // namespace Framework::Tasks
