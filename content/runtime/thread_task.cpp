/*
 * Runs file writes and deletes one at a time on a pool thread and lets coroutines wait for the
 * outcome by path id. EnqueueQueue counts a task into its handle and then queues it, but starts
 * nothing: Update posts Work, which drains the queue and passes each outcome to Finished. Wait
 * polls the status that Finished leaves in the handle. The queue and the handles have a mutex
 * each, and the two are not held together.
 */
#include "content/runtime/thread_task.h"

#include <filesystem>
#include <thread>

#include "content/runtime/io_tool.h"
#include "runtime/core/thread_pool.h"

namespace AssetBundleMgr {

namespace {
std::mutex& KeyMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, int32_t>& Keys() {
    static std::unordered_map<std::string, int32_t> keys;
    return keys;
}
int32_t g_generateKey = 0;
}  // namespace

int32_t ThreadTask::GenerateKey(const std::string& path) {
    if (path.empty()) return 0;
    std::lock_guard<std::mutex> lock(KeyMutex());
    // The first path gets 1, the next new one 2, and a repeat of the first gets 1 again. Paths are
    // compared as text, so two spellings of one file have separate ids.
    auto [it, added] = Keys().try_emplace(path, 0);
    if (added) it->second = ++g_generateKey;
    return it->second;
}

// key_ is declared last, so path is already filled when the id is made from it. Changing the
// public path later does not change the id.
WriteFileTask::WriteFileTask(std::string p, std::string t, std::string c, bool a)
    : append(a), content(std::move(c)), path(std::move(p)), tempPath(std::move(t)), key_(ThreadTask::GenerateKey(path)) {}
bool WriteFileTask::Run() { return IOTool::TryWriteData(content, path, tempPath, append); }

WriteBytesTask::WriteBytesTask(std::string p, std::string t, std::vector<uint8_t> b, bool a)
    : append(a), bytes(std::move(b)), path(std::move(p)), tempPath(std::move(t)), key_(ThreadTask::GenerateKey(path)) {}
bool WriteBytesTask::Run() { return IOTool::TryWriteData(bytes, path, tempPath, append); }

DeleteFileTask::DeleteFileTask(std::string p) : path(std::move(p)), key_(ThreadTask::GenerateKey(path)) {}
bool DeleteFileTask::Run() {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::filesystem::remove_all(path, ec);
        return !ec;
    }
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and is removed.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) std::filesystem::remove(path, ec);
    return !ec;
}

// Work uses this object through a raw pointer, so it must outlive the worker. Tasks still queued
// are run, not dropped.
ThreadTask::~ThreadTask() { WaitIdle(); }

bool ThreadTask::EnqueueQueue(std::shared_ptr<IThreadTask> task) {
    if (!task) return false;
    // The id is held before the worker can see the task, so its finish
    // always finds the handle.
    {
        std::lock_guard<std::mutex> lock(handleMutex_);
        // Two writes queued to one path give count 2 and queued 2. Resetting the status makes a
        // waiter already holding the id wait for the new task as well.
        TaskHandle& h = _handles[task->Hash()];
        h.id = task->Hash();
        ++h.count;
        ++h.queued;
        h.status = 0;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    _doubleQueue[_currentIndex].push_back(std::move(task));
    // Raised after the push, so a nonzero count means that one of the two lists holds a task for
    // Work to find.
    _queueCount.fetch_add(1);
    return true;
}

void ThreadTask::Update() {
    if (_queueCount.load() == 0) return;
    int64_t idle = 0;
    // The exchange from 0 to 1 succeeds for one caller, so two workers cannot run and break the
    // queue order.
    if (_isRunning.compare_exchange_strong(idle, 1)) Framework::Tasks::ThreadPool::Post([this] { Work(); });
}

void ThreadTask::Work() {
    while (_queueCount.load() != 0) {
        std::shared_ptr<IThreadTask> task;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // New tasks go to the list at _currentIndex while the other is drained, and the two
            // swap when the drained one is empty. With A and B queued, the first pass swaps and
            // takes A; a C queued now lands in the other list and runs after B.
            auto& draining = _doubleQueue[1 - _currentIndex];
            if (draining.empty()) {
                _currentIndex = 1 - _currentIndex;
                continue;
            }
            task = std::move(draining.front());
            draining.pop_front();
        }
        // Lowered before the task runs, so a zero count does not mean idle; WaitIdle checks
        // _isRunning too.
        _queueCount.fetch_sub(1);
        bool ok = false;
        try {
            // An exception counts as a failed task. Escaping, it would skip the reset of
            // _isRunning, and Update could start no further worker.
            ok = task->Run();
        } catch (...) {
            ok = false;
        }
        Finished(task->Hash(), ok);
    }
    _isRunning.store(0);
    // A task queued while the loop was ending starts on the next Update.
}

// Must not be called from a task's Run: _isRunning would stay 1 and the wait would not end.
void ThreadTask::WaitIdle() {
    while (_queueCount.load() != 0 || _isRunning.load() != 0) {
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool ThreadTask::Lock(int32_t id, int) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    TaskHandle& h = _handles[id];
    h.id = id;
    ++h.count;
    h.status = 0;
    return true;
}

void ThreadTask::Finished(int32_t id, bool ok) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    if (it == _handles.end()) return;
    TaskHandle& h = it->second;
    // Waiters see a result once the last queued task of the path has run.
    if (--h.queued <= 0) {
        h.queued = 0;
        h.status = ok ? 1 : -1;
    }
    // With no waiter holding the id, the handle and its result go here, and a later Wait gives
    // true at once.
    if (--h.count <= 0) _handles.erase(it);
}

bool ThreadTask::Hold(int32_t id) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    if (it == _handles.end()) return false;
    ++it->second.count;
    return true;
}

bool ThreadTask::Unlock(int32_t id, int, bool autoRelease) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    if (it == _handles.end() || it->second.count <= 0) return false;
    // Without autoRelease the handle stays at count 0: its status can still be read while IsRef is
    // false.
    if (--it->second.count == 0 && autoRelease) _handles.erase(it);
    return true;
}

bool ThreadTask::Release(int32_t id, int) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    return _handles.erase(id) > 0;
}

bool ThreadTask::SetStatus(int32_t id, int32_t value, int) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    if (it == _handles.end()) return false;
    it->second.status = value;
    return true;
}

int32_t ThreadTask::GetStatus(int32_t id) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    // 0 stands for both pending and unknown, so Wait takes a hold before it polls.
    return it == _handles.end() ? 0 : it->second.status;
}

bool ThreadTask::IsRef(int32_t id) {
    std::lock_guard<std::mutex> lock(handleMutex_);
    auto it = _handles.find(id);
    return it != _handles.end() && it->second.count > 0;
}

Framework::Tasks::Task<bool> ThreadTask::Wait(int32_t id) {
    // Held without touching the status: a waiter that comes after the task
    // has finished must not turn its result back to pending.
    if (!Hold(id)) co_return true;
    while (GetStatus(id) == 0) co_await Framework::Tasks::YieldAwaitable{};
    // Read before Unlock, which may erase the handle and its status.
    const int32_t status = GetStatus(id);
    Unlock(id, 15, true);
    co_return status > 0;
}

Framework::Tasks::Task<bool> ThreadTask::Wait(std::vector<int32_t> ids) {
    // Every hold is taken before the first yield, so an id that finishes while an earlier one is
    // awaited keeps its result. A repeated id is held and unlocked once per occurrence.
    std::vector<int32_t> held;
    for (int32_t id : ids)
        if (Hold(id)) held.push_back(id);
    bool ok = true;
    for (int32_t id : held) {
        while (GetStatus(id) == 0) co_await Framework::Tasks::YieldAwaitable{};
        if (GetStatus(id) < 0) ok = false;
        Unlock(id, 15, true);
    }
    co_return ok;
}

}  // namespace AssetBundleMgr
