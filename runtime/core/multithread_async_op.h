#pragma once
// Runs an action on the thread pool, awaited or fire and forget.

#include <functional>

#include "runtime/core/task.h"

namespace Framework::Tasks {

class MultithreadAsyncOp {
public:
    // Completes when the action has run; its exception faults the task.
    static Task<void> ExecuteTask(std::function<void()> action);
    // Fire and forget. An exception of the action is reported in the engine's
    // log through the context that started it (on the main thread: with the
    // next frame's continuations).
    static void Execute(std::function<void()> action);
};

}  // namespace Framework::Tasks
