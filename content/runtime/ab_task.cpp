/*
 * Starts a task at most once and carries its outcome back: the operation runs the task, whose
 * action ends the operation through Complete.
 */
#include "content/runtime/ab_task.h"

namespace AssetBundleMgr {

void AbTaskOperation::Start() {
    if (isDone() || status_ == Status::Running) return;
    // Set before the task runs, since an action may complete inside Run and a later assignment
    // would overwrite its result.
    status_ = Status::Running;
    if (!_task) {
        Complete(false, "AbTaskOperation - no task");
        return;
    }
    _task->Run(this);
}

void AbTaskOperation::Complete(bool success, std::string error) {
    if (isDone()) return;  // one outcome only
    status_ = success ? Status::Succeeded : Status::Failed;
    error_ = std::move(error);
    if (completed) completed(*this);
}

void AbTask::Run(AbTaskOperation* operation) {
    _operation = operation;
    if (!_action) {
        Complete(false, "AbTask - 未初始化");
        return;
    }
    _action(*this);
}

void AbTask::Complete(bool success, std::string error) {
    if (_operation) _operation->Complete(success, std::move(error));
}

}  // namespace AssetBundleMgr
