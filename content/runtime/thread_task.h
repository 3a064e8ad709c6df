#pragma once
// The resource manager's background file queue: writes and deletes run on
// one worker, one after another in the order they were queued. Each path has
// an id; a handle per id counts the tasks and waiters holding it and keeps
// the last task's status, so a caller can wait for the writes of a path.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/task.h"

namespace AssetBundleMgr {

class IThreadTask {
public:
    virtual ~IThreadTask() = default;
    virtual bool Run() = 0;
    virtual int32_t Hash() = 0;
};

class WriteFileTask final : public IThreadTask {
public:
    WriteFileTask(std::string path, std::string tempPath, std::string content, bool append);
    bool Run() override;
    int32_t Hash() override { return key_; }
    bool append;
    std::string content, path, tempPath;

private:
    int32_t key_;
};

class WriteBytesTask final : public IThreadTask {
public:
    WriteBytesTask(std::string path, std::string tempPath, std::vector<uint8_t> bytes, bool append);
    bool Run() override;
    int32_t Hash() override { return key_; }
    bool append;
    std::vector<uint8_t> bytes;
    std::string path, tempPath;

private:
    int32_t key_;
};

class DeleteFileTask final : public IThreadTask {
public:
    explicit DeleteFileTask(std::string path);
    bool Run() override;
    int32_t Hash() override { return key_; }
    std::string path;

private:
    int32_t key_;
};

struct TaskHandle {
    int32_t count = 0;
    int32_t status = 0;  // 0 pending, 1 the last task succeeded, -1 it failed
    int32_t id = 0;
    int32_t queued = 0;  // tasks of the id not yet run: the status stays pending
};

class ThreadTask {
public:
    ThreadTask() = default;
    ~ThreadTask();  // waits for a running worker

    // The id of a path; a new path takes the next number, 0 for an empty one.
    // Ids are never forgotten.
    static int32_t GenerateKey(const std::string& path);

    bool EnqueueQueue(std::shared_ptr<IThreadTask> task);
    // Starts the worker when tasks wait and none runs (once a frame).
    void Update();

    // Every handle operation is false when its update failed; `attempts` is
    // kept for the callers' form (the table takes a lock, which never fails).
    bool Lock(int32_t id, int attempts = 15);
    bool Unlock(int32_t id, int attempts = 15, bool autoRelease = true);
    bool Release(int32_t id, int attempts = 15);
    bool SetStatus(int32_t id, int32_t value, int attempts = 15);
    int32_t GetStatus(int32_t id);
    bool IsRef(int32_t id);

    // True at once for an id nothing holds; otherwise yields a frame at a time
    // until the id's last task has a final status, and gives whether it succeeded.
    Framework::Tasks::Task<bool> Wait(int32_t id);
    Framework::Tasks::Task<bool> Wait(std::vector<int32_t> ids);

    // Blocks until the queue is empty and no worker runs (shutdown, tests).
    void WaitIdle();

private:
    bool Hold(int32_t id);  // a waiter's hold: the status stays as it is
    void Finished(int32_t id, bool ok);
    void Work();

    std::mutex queueMutex_;
    std::deque<std::shared_ptr<IThreadTask>> _doubleQueue[2];
    int64_t _currentIndex = 0;
    std::mutex handleMutex_;
    std::unordered_map<int32_t, TaskHandle> _handles;
    std::atomic<int64_t> _queueCount{0};
    std::atomic<int64_t> _isRunning{0};
};

}  // namespace AssetBundleMgr
