#pragma once
// Entry points for asynchronous work.
//
// Task library (any thread, once Instance() exists): RunTask runs a function
// on the thread pool, DelayTask waits a number of milliseconds, YieldTask
// gives up the current step once; an async step that started on the main
// thread resumes there (see task.h).
//
// Frame routines (main thread): Async and CatchableAsync start numbered tasks
// that can be queried, awaited from other routines, and stopped; a guarded
// task hands an exception anywhere inside it to a callback. A task whose
// routine fails unguarded is reported in the engine's log and ends as if its
// routine had ended.
//
// The scheduler is an engine component with one instance; the engine hook
// calls Update() once per frame for its routines and OnDestroy() at the end.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/core/catchable_enumerator.h"
#include "runtime/core/coroutine_runner.h"
#include "runtime/core/enumerator.h"
#include "runtime/core/task.h"
#include "runtime/core/thread_pool.h"
#include "runtime/pools/framework_object_pool.h"

namespace Framework::Tasks {

class CoScheduler;
using CoTaskDelegate = std::function<EnumeratorPtr()>;
using ExceptionCallback = std::function<void(std::exception_ptr)>;

// Where DelayTask's waits come from (wall-clock timers unless replaced).
class IDelayScheduler {
public:
    virtual ~IDelayScheduler() = default;
    virtual void Schedule(std::chrono::milliseconds delay, std::function<void()> done) = 0;
};

// One frame-routine task; records are pooled and reused with a new id.
class CoSchedulerTask {
public:
    // Next id: 0, 1, 2, ... up to 2147483646, then 0 again.
    static inline int _gIDCounter = 0;
    static int NextId();

    int id = 0;
    CoTaskDelegate _task;
    EnumeratorPtr _taskWithEnumerator;
    std::shared_ptr<CatchableEnumerator> _catchableEnumerator;
    ExceptionCallback _exceptionCallback;
    std::shared_ptr<Coroutine> _coroutine;
    CoScheduler* _coScheduler = nullptr;
    bool isFinished = false;

    // Stops the running routine (when not finished) and drops the body.
    void Stop();
    // Stop, then drop the routine handle and the owner.
    void Dispose();

    // The routine has ended: clear the body, mark finished, unregister.
    void EndBody();
    // A guarded task caught an exception: tell the caller, then unregister.
    void OnException(std::exception_ptr e);
};

class CoSchedulerTaskPoolHandler final : public ObjectPool::IObjectPoolHandler<CoSchedulerTask> {
public:
    explicit CoSchedulerTaskPoolHandler(CoScheduler* coScheduler) : _coScheduler(coScheduler) {}
    void ProcessActive(CoSchedulerTask& ins) override { ins._coScheduler = _coScheduler; }
    void ProcessRecycle(CoSchedulerTask& ins) override { ins.Stop(); }
    void ProcessDispose(CoSchedulerTask& ins) override { ins.Dispose(); }
    void Dispose() override { _coScheduler = nullptr; }

private:
    CoScheduler* _coScheduler;
};

class CoScheduler {
public:
    static constexpr int InvalidId = -1;

    // The one instance, created on first use (on the main thread).
    static CoScheduler* Instance();

    CoScheduler();
    ~CoScheduler();
    CoScheduler(const CoScheduler&) = delete;
    CoScheduler& operator=(const CoScheduler&) = delete;

    // Task library.
    template <class F>
    static auto RunTask(F&& f) -> Task<std::invoke_result_t<F>>;
    // Waits that many whole milliseconds (the fraction is cut off).
    static Task<void> DelayTask(float milliseconds);
    static Task<void> DelayTask(std::chrono::milliseconds span);
    static YieldAwaitable YieldTask() { return {}; }
    // Replaces the wall-clock timers behind DelayTask (caller-owned; nullptr: back to them).
    static void SetDelayScheduler(IDelayScheduler* scheduler);

    // Frame routines. The enumerator forms return InvalidId when the routine
    // ended during the call; the callback forms return the id in any case.
    int Async(CoTaskDelegate task);
    int Async(EnumeratorPtr enumerator);
    int CatchableAsync(CoTaskDelegate task, ExceptionCallback onException);
    int CatchableAsync(EnumeratorPtr enumerator, ExceptionCallback onException);
    bool IsRunning(int id) const;
    void StopTask(int id);
    void StopTask(const std::vector<int>& ids);
    // To be yielded from a routine: ends once the task (each task, in order) no longer runs.
    EnumeratorPtr WaitUntilComplete(int id);
    EnumeratorPtr WaitUntilComplete(std::vector<int> ids);
    // Waits exactly one frame.
    static EnumeratorPtr Await();

    // Routines that complete a completion source.
    static Routine DelayTaskImp(float seconds, TaskCompletionSource<bool> tcs);
    static Routine YieldTaskImp(TaskCompletionSource<bool> tcs);
    static Routine RunTaskImp(std::function<void()> action, TaskCompletionSource<bool> tcs);
    template <class T>
    static Routine RunTaskImp(std::function<T()> func, std::function<void(T)> callback, TaskCompletionSource<T> tcs);

    // Engine component side.
    std::shared_ptr<Coroutine> StartCoroutine(EnumeratorPtr routine, ExceptionCallback onFailed = nullptr) {
        return runner_.StartCoroutine(std::move(routine), std::move(onFailed));
    }
    void StopCoroutine(const std::shared_ptr<Coroutine>& c) { runner_.StopCoroutine(c); }
    void Update() { runner_.Update(); }
    // Disposes the pool (stopping every task) and forgets the tasks.
    void OnDestroy();

    size_t TaskCount() const { return _tasks.size(); }

private:
    using TaskPool = ObjectPool::ObjectPool<CoSchedulerTask, CoSchedulerTaskPoolHandler>;
    int Start(const std::shared_ptr<CoSchedulerTask>& rec, bool enumeratorForm);
    void Guard(const std::shared_ptr<CoSchedulerTask>& rec, EnumeratorPtr enumerator);

    std::unique_ptr<TaskPool> _taskPool;
    std::unordered_map<int, std::shared_ptr<CoSchedulerTask>> _tasks;
    CoroutineRunner runner_;
};

template <class F>
auto CoScheduler::RunTask(F&& f) -> Task<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    TaskCompletionSource<T> tcs;
    ThreadPool::Post([tcs, fn = std::forward<F>(f)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                fn();
                tcs.SetResult();
            } else {
                tcs.SetResult(fn());
            }
        } catch (...) {
            tcs.SetException(std::current_exception());
        }
    });
    return tcs.Task();
}

template <class T>
Routine CoScheduler::RunTaskImp(std::function<T()> func, std::function<void(T)> callback, TaskCompletionSource<T> tcs) {
    T value = func ? func() : T{};
    if (callback) callback(value);
    tcs.SetResult(value);
    co_return;
}

}  // namespace Framework::Tasks
