#pragma once
// The queue through which other threads hand parameterless actions to the
// main thread. A registry service: its Update (once per frame, main thread)
// runs every queued action under the queue's lock. Workers reach it with
// Singleton::GetInstance<MainThreadTaskManager>()->RunOnMainThread(...).
//
// The lock is re-entrant and held for the whole drain: an action queued by a
// main-thread action runs in the same drain, last; a worker enqueuing during
// a drain waits until the drain ends and its action runs next frame. So an
// action must never wait for a worker that is itself enqueuing.
// An action that throws ends the drain: the exception passes out of Update
// and the actions behind it stay queued for the next frame.

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "runtime/core/singleton_instance_base.h"

namespace Global {

class MainThreadTaskManager : public SingletonInstanceBase {
public:
    void Init() override { _isInitialized.store(true); }
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized.load(); }
    void Update() override;

    // Any thread. Appends the action and returns at once.
    void RunOnMainThread(std::function<void()> action);

    // Number of queued actions (diagnostics).
    size_t Count();

private:
    std::atomic<bool> _isInitialized{false};
    std::recursive_mutex _lock;
    std::deque<std::function<void()>> _queue;
};

}  // namespace Global
