/*
 * Post queues continuations and RunPosted drains them on the main thread. A per-thread context
 * pointer, null until set, sends a yielding coroutine through that context, or to the thread pool.
 */
#include "runtime/core/task.h"

#include "engine/log_console.h"
#include "runtime/core/exception.h"
#include "runtime/core/thread_pool.h"

namespace Framework::Tasks {
namespace {
thread_local SynchronizationContext* t_current = nullptr;
}

SynchronizationContext* SynchronizationContext::Current() { return t_current; }
void SynchronizationContext::SetCurrent(SynchronizationContext* context) { t_current = context; }

MainThreadContext& MainThreadContext::Instance() {
    // Never deleted, so resumers holding its raw pointer stay valid during exit.
    static auto* ctx = new MainThreadContext;
    return *ctx;
}

void MainThreadContext::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadContext::RunPosted() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Work runs outside the lock so it may call Post: with three queued, one posting another,
        // this call runs three and Pending() is then 1.
        running_.swap(queue_);
    }
    while (!running_.empty()) {
        auto work = std::move(running_.front());
        running_.pop_front();
        try {
            if (work) work();
        } catch (...) {
            engine::LogConsole::Write(engine::LogType::Exception, Global::ExceptionText(std::current_exception()));
        }
    }
}

size_t MainThreadContext::Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void YieldAwaitable::await_suspend(std::coroutine_handle<> h) const {
    // The lambdas capture only the handle, since the frame may be gone once posted.
    if (SynchronizationContext* ctx = SynchronizationContext::Current())
        ctx->Post([h] { h.resume(); });
    else
        ThreadPool::Post([h] { h.resume(); });
}

}  // namespace Framework::Tasks
