/*
 * Hands actions to worker threads, either as a task to await or with failures sent to the log.
 */
#include "runtime/core/multithread_async_op.h"

#include "engine/log_console.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/exception.h"
#include "runtime/core/thread_pool.h"

namespace Framework::Tasks {

Task<void> MultithreadAsyncOp::ExecuteTask(std::function<void()> action) {
    return CoScheduler::RunTask([action = std::move(action)] { action(); });
}

void MultithreadAsyncOp::Execute(std::function<void()> action) {
    // Read before posting, while still on the caller's thread; the lambda runs on a pool thread.
    SynchronizationContext* origin = SynchronizationContext::Current();
    ThreadPool::Post([action = std::move(action), origin] {
        try {
            action();
        } catch (...) {
            std::string text = Global::ExceptionText(std::current_exception());
            auto report = [text] { engine::LogConsole::Write(engine::LogType::Exception, text); };
            // Without a context the report is written directly from the pool thread.
            if (origin) origin->Post(report);
            else report();
        }
    });
}

}  // namespace Framework::Tasks
