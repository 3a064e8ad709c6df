#pragma once
// A small task library for async steps: Task<T> (awaitable with co_await,
// or waited on with Wait/Result), TaskCompletionSource<T>, and the
// synchronization context that brings an awaiting step back to the thread
// it started on. The main thread's context runs posted continuations once
// per frame (MainThreadContext::RunPosted), so an async step that started on
// the main thread resumes there after each wait.
//
//     Framework::Tasks::Task<int> LoadCount() {
//         auto read = CoScheduler::RunTask([] { return ReadFile(); });
//         int n = co_await read;
//         auto pause = CoScheduler::DelayTask(100.0f);
//         co_await pause;
//         co_return n;  // back on the main thread
//     }
//
// A Task coroutine starts running at once, up to its first wait. A task is
// awaited by name, never as a temporary (see Task::operator co_await).
//
// A task that nothing can complete any more ends: when the last completion
// source of a task goes without a result (or a routine's frame is destroyed
// before it returned), the task ends faulted with TaskAbandoned, every
// routine waiting for it is ended where it waits (its frame destroyed, its
// locals' destructors run, nothing after the wait), and so on up the chain.
// So a queue that goes with completions still in it frees the routines that
// waited for them. That happens on the thread that let the last source go.

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Framework::Tasks {

class SynchronizationContext {
public:
    virtual ~SynchronizationContext() = default;
    virtual void Post(std::function<void()> work) = 0;
    // The context of the calling thread, or null.
    static SynchronizationContext* Current();
    static void SetCurrent(SynchronizationContext* context);
};

// The main thread's context.
class MainThreadContext final : public SynchronizationContext {
public:
    static MainThreadContext& Instance();
    // Any thread.
    void Post(std::function<void()> work) override;
    // Main thread, once per frame: runs what was posted before the call;
    // work posted meanwhile waits for the next frame. A throwing
    // continuation is logged and the rest still run.
    void RunPosted();
    // Makes this the calling thread's context (the main thread at start-up).
    void InstallOnThisThread() { SetCurrent(this); }
    size_t Pending();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::function<void()>> running_;
};

template <class T>
class Task;
template <class T>
class TaskCompletionSource;

// The failure of a task that can no longer complete (see above).
class TaskAbandoned : public std::runtime_error {
public:
    TaskAbandoned() : std::runtime_error("the task can no longer complete: what was to complete it went without a result") {}
};

namespace detail {

template <class T>
struct ValueSlot {
    std::optional<T> value;
};
template <>
struct ValueSlot<void> {};

template <class T>
struct TaskState : ValueSlot<T> {
    // What runs at the completion; `frame` is the waiting routine's, when a
    // routine waits (ended instead of resumed when the task is abandoned).
    struct Continuation {
        std::function<void()> run;
        std::coroutine_handle<> frame;
    };
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr exception;
    std::vector<Continuation> continuations;
    // The completion sources and the routine that can still complete it.
    std::atomic<int> producers{0};

    // Returns false when already completed.
    template <class Fill>
    bool Complete(Fill fill) {
        std::vector<Continuation> run;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done) return false;
            fill(*this);
            done = true;
            run.swap(continuations);
        }
        cv.notify_all();
        for (auto& c : run) c.run();
        return true;
    }
    // Keeps `c` for the completion; false (and `c` untouched) when already completed.
    bool TryAddContinuation(std::function<void()>& c, std::coroutine_handle<> frame = {}) {
        std::lock_guard<std::mutex> lock(mutex);
        if (done) return false;
        continuations.push_back({std::move(c), frame});
        return true;
    }
    void AddProducer() { producers.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseProducer() {
        if (producers.fetch_sub(1, std::memory_order_acq_rel) == 1) Abandon();
    }
    // Nothing can complete it any more: ends faulted, its waiting routines
    // ended where they wait, its other continuations run (they see the fault).
    void Abandon() {
        std::vector<Continuation> waiting;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done) return;
            exception = std::make_exception_ptr(TaskAbandoned());
            done = true;
            waiting.swap(continuations);
        }
        cv.notify_all();
        for (auto& c : waiting) {
            if (c.frame)
                c.frame.destroy();
            else
                c.run();
        }
    }
    // Runs `c` when completed (now, on this thread, if already completed).
    void OnCompleted(std::function<void()> c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!done) {
                continuations.push_back({std::move(c), {}});
                return;
            }
        }
        c();
    }
};

// Resumes an awaiting coroutine on the context it awaited on.
inline std::function<void()> Resumer(std::coroutine_handle<> h) {
    SynchronizationContext* ctx = SynchronizationContext::Current();
    if (!ctx) return [h] { h.resume(); };
    return [h, ctx] { ctx->Post([h] { h.resume(); }); };
}

template <class T>
struct PromiseBase {
    // The routine can complete its task until its frame goes.
    PromiseBase() { state->AddProducer(); }
    ~PromiseBase() { state->ReleaseProducer(); }
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        auto e = std::current_exception();
        state->Complete([&](TaskState<T>& s) { s.exception = e; });
    }
};

}  // namespace detail

template <class T = void>
class Task {
public:
    Task() = default;

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->done;
    }
    bool IsFaulted() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->done && state_->exception;
    }
    std::exception_ptr Exception() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->exception;
    }
    // Blocks until completed (never on the main thread for work that needs it).
    void Wait() const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->cv.wait(lock, [&] { return state_->done; });
    }
    // Waits, then returns the value or rethrows the failure.
    T Result() const {
        Wait();
        if (state_->exception) std::rethrow_exception(state_->exception);
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }
    // Runs `c` on the completing thread once done (at once when done already).
    void OnCompleted(std::function<void()> c) const { state_->OnCompleted(std::move(c)); }

    // Awaiting a task. Only a named task can be awaited: GCC 12 destroys a
    // task awaited as a temporary a second time when the coroutine resumes.
    // The awaiter holds a plain pointer into the task, which the named task
    // keeps alive across the wait.
    class Awaiter {
    public:
        explicit Awaiter(const Task* task) : task_(task) {}
        bool await_ready() const { return task_->IsCompleted(); }
        // Does not suspend when the task completed meanwhile.
        bool await_suspend(std::coroutine_handle<> h) const {
            std::function<void()> resume = detail::Resumer(h);
            return task_->state_->TryAddContinuation(resume, h);
        }
        T await_resume() const { return task_->Result(); }

    private:
        const Task* task_;
    };
    Awaiter operator co_await() const& { return Awaiter(this); }
    Awaiter operator co_await() const&& = delete;

    struct promise_type : detail::PromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class V>
        void return_value(V&& v) {
            this->state->Complete([&](detail::TaskState<T>& s) { s.value.emplace(std::forward<V>(v)); });
        }
    };

    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value) {
        TaskCompletionSource<T> tcs;
        tcs.SetResult(std::move(value));
        return tcs.Task();
    }

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() {
        this->state->Complete([](detail::TaskState<void>&) {});
    }
};

template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) { state_->AddProducer(); }
    TaskCompletionSource(const TaskCompletionSource& other) : state_(other.state_) {
        if (state_) state_->AddProducer();
    }
    TaskCompletionSource(TaskCompletionSource&& other) noexcept : state_(std::move(other.state_)) {}
    TaskCompletionSource& operator=(TaskCompletionSource other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    // The last source going without a result abandons the task.
    ~TaskCompletionSource() {
        if (state_) state_->ReleaseProducer();
    }
    Framework::Tasks::Task<T> Task() const { return Framework::Tasks::Task<T>(state_); }

    template <class... V>
    bool TrySetResult(V&&... v) const {
        return state_->Complete([&](detail::TaskState<T>& s) {
            if constexpr (!std::is_void_v<T>) s.value.emplace(std::forward<V>(v)...);
        });
    }
    template <class... V>
    void SetResult(V&&... v) const {
        if (!TrySetResult(std::forward<V>(v)...)) throw std::logic_error("task already completed");
    }
    bool TrySetException(std::exception_ptr e) const {
        return state_->Complete([&](detail::TaskState<T>& s) { s.exception = e; });
    }
    void SetException(std::exception_ptr e) const {
        if (!TrySetException(e)) throw std::logic_error("task already completed");
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Gives up the current step once: resumes through the current context (the
// next frame's continuations on the main thread), else on the thread pool.
// Empty and trivially destroyed, so it is awaited as a temporary.
struct YieldAwaitable {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<YieldAwaitable>);

}  // namespace Framework::Tasks
