#pragma once
// A callback-driven task wrapped as a resource-manager operation: the
// operation runs the task's action, which reports back through Complete.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace AssetBundleMgr {

class AbTaskOperation;

class IAbTask {
public:
    virtual ~IAbTask() = default;
    virtual float Progress() const = 0;
    virtual int64_t TotalBytes() const = 0;
    virtual int64_t DownloadedBytes() const = 0;
    virtual void Run(AbTaskOperation* operation) = 0;
};

// The operation of the resource manager around one task.
class AbTaskOperation {
public:
    enum class Status { None, Running, Succeeded, Failed };

    void Init(std::shared_ptr<IAbTask> task) { _task = std::move(task); }
    // Runs the task; it completes the operation, at once or later.
    void Start();
    void Complete(bool success, std::string error = {});

    Status status() const { return status_; }
    bool isDone() const { return status_ == Status::Succeeded || status_ == Status::Failed; }
    const std::string& error() const { return error_; }
    float progress() const { return isDone() ? 1.0f : _task ? _task->Progress() : 0.0f; }
    int64_t TotalBytes() const { return _task ? _task->TotalBytes() : 0; }
    int64_t DownloadedBytes() const { return _task ? _task->DownloadedBytes() : 0; }
    // Runs once when the operation completes.
    std::function<void(AbTaskOperation&)> completed;

private:
    std::shared_ptr<IAbTask> _task;
    Status status_ = Status::None;
    std::string error_;
};

class AbTask : public IAbTask {
public:
    using Action = std::function<void(AbTask&)>;

    void Init(Action action) { _action = std::move(action); }
    // Keeps the operation and runs the action; without one the operation
    // fails with "AbTask - 未初始化".
    void Run(AbTaskOperation* operation) override;
    void Complete(bool success, std::string error = {});

    float Progress() const override { return progress; }
    int64_t TotalBytes() const override { return totalBytes; }
    int64_t DownloadedBytes() const override { return downloadedBytes; }

    float progress = 0.0f;
    int64_t totalBytes = 0;
    int64_t downloadedBytes = 0;

private:
    AbTaskOperation* _operation = nullptr;
    Action _action;
};

}  // namespace AssetBundleMgr
