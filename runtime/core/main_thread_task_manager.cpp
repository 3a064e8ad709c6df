/*
 * Queues actions from callers on other threads and runs them front to back in Update, with one
 * re-entrant lock guarding the queue.
 */
#include "runtime/core/main_thread_task_manager.h"

namespace Global {

void MainThreadTaskManager::RunOnMainThread(std::function<void()> action) {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    _queue.push_back(std::move(action));
}

void MainThreadTaskManager::Update() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    while (!_queue.empty()) {
        // Taken off the queue before the call, so an action that throws is not run again.
        std::function<void()> action = std::move(_queue.front());
        _queue.pop_front();
        action();  // an empty action throws like any other failure
    }
}

size_t MainThreadTaskManager::Count() {
    std::lock_guard<std::recursive_mutex> lock(_lock);
    return _queue.size();
}

}  // namespace Global
