#include "runtime/core/co_scheduler.h"

#include <atomic>
#include <climits>
#include <stdexcept>

namespace Framework::Tasks {
namespace {

class PoolDelayScheduler final : public IDelayScheduler {
public:
    void Schedule(std::chrono::milliseconds delay, std::function<void()> done) override {
        ThreadPool::PostAfter(delay, std::move(done));
    }
};

std::atomic<IDelayScheduler*> g_delay{nullptr};

IDelayScheduler& Delays() {
    static auto* pool = new PoolDelayScheduler;
    IDelayScheduler* d = g_delay.load();
    return d ? *d : *pool;
}

// The body routine of a task: runs the task's routine as a nested routine,
// then ends the task.
class BodyEnumerator final : public IEnumerator {
public:
    BodyEnumerator(std::weak_ptr<CoSchedulerTask> rec, int id) : rec_(std::move(rec)), id_(id) {}

    bool MoveNext() override {
        auto r = rec_.lock();
        if (!r || r->id != id_) return false;
        current_ = YieldValue();
        if (state_ == 0) {
            state_ = 1;
            r->isFinished = false;
            if (r->_task) {
                EnumeratorPtr e = r->_task();
                current_ = e ? YieldValue(e) : YieldValue();
                return true;
            }
            if (r->_taskWithEnumerator) {
                current_ = YieldValue(r->_taskWithEnumerator);
                return true;
            }
        }
        End(*r);
        return false;
    }
    YieldValue Current() override { return current_; }

    static void End(CoSchedulerTask& r);

private:
    std::weak_ptr<CoSchedulerTask> rec_;
    int id_;
    int state_ = 0;
    YieldValue current_;
};

}  // namespace

// Task records

int CoSchedulerTask::NextId() {
    int id = _gIDCounter;
    _gIDCounter = (_gIDCounter >= INT_MAX - 1) ? 0 : _gIDCounter + 1;
    return id;
}

void CoSchedulerTask::EndBody() {
    _task = nullptr;
    _taskWithEnumerator.reset();
    _coroutine.reset();
    if (_catchableEnumerator) _catchableEnumerator->Reset();
    isFinished = true;
    if (_coScheduler) _coScheduler->StopTask(id);
}

void BodyEnumerator::End(CoSchedulerTask& r) { r.EndBody(); }

void CoSchedulerTask::OnException(std::exception_ptr e) {
    ExceptionCallback callback = std::move(_exceptionCallback);
    _exceptionCallback = nullptr;
    if (callback) callback(e);
    if (_catchableEnumerator) _catchableEnumerator->Reset();
    if (_coScheduler) _coScheduler->StopTask(id);
}

void CoSchedulerTask::Stop() {
    if (isFinished) return;
    if (_coScheduler && _coroutine) _coScheduler->StopCoroutine(_coroutine);
    _coroutine.reset();
    _task = nullptr;
    _taskWithEnumerator.reset();
    if (_catchableEnumerator) _catchableEnumerator->Reset();
}

void CoSchedulerTask::Dispose() {
    Stop();
    _task = nullptr;
    _taskWithEnumerator.reset();
    _coroutine.reset();
    _coScheduler = nullptr;
}

// Scheduler

CoScheduler* CoScheduler::Instance() {
    static auto* instance = new CoScheduler;
    return instance;
}

CoScheduler::CoScheduler() : _taskPool(std::make_unique<TaskPool>(std::make_shared<CoSchedulerTaskPoolHandler>(this))) {}

CoScheduler::~CoScheduler() { OnDestroy(); }

void CoScheduler::OnDestroy() {
    if (_taskPool) {
        _taskPool->Dispose();
        _taskPool.reset();
    }
    _tasks.clear();
    runner_.StopAllCoroutines();
}

Task<void> CoScheduler::DelayTask(float milliseconds) {
    return DelayTask(std::chrono::milliseconds(static_cast<int64_t>(milliseconds)));
}

Task<void> CoScheduler::DelayTask(std::chrono::milliseconds span) {
    TaskCompletionSource<void> tcs;
    if (span.count() < -1) throw std::out_of_range("DelayTask: the delay must be -1 (forever) or more");
    if (span.count() == 0) {
        tcs.SetResult();
    } else if (span.count() > 0) {
        Delays().Schedule(span, [tcs] { tcs.TrySetResult(); });
    }
    return tcs.Task();
}

void CoScheduler::SetDelayScheduler(IDelayScheduler* scheduler) { g_delay.store(scheduler); }

int CoScheduler::Start(const std::shared_ptr<CoSchedulerTask>& rec, bool enumeratorForm) {
    int id = rec->id;
    std::weak_ptr<CoSchedulerTask> weak = rec;
    auto body = std::make_shared<BodyEnumerator>(weak, id);
    auto co = runner_.StartCoroutine(body, [weak, id](std::exception_ptr) {
        // The routine failed unguarded: end the task as if its routine had ended.
        if (auto r = weak.lock(); r && r->id == id && !r->isFinished) r->EndBody();
    });
    if (!rec->isFinished && rec->id == id && !co->IsDone()) {
        rec->_coroutine = co;
        _tasks[id] = rec;
        return id;
    }
    // Ended during the start: not registered, so its record goes back here.
    if (_taskPool) _taskPool->Recycle(rec);
    return enumeratorForm ? InvalidId : id;
}

int CoScheduler::Async(CoTaskDelegate task) {
    auto rec = _taskPool->Get();
    rec->id = CoSchedulerTask::NextId();
    rec->_task = std::move(task);
    return Start(rec, false);
}

int CoScheduler::Async(EnumeratorPtr enumerator) {
    auto rec = _taskPool->Get();
    rec->id = CoSchedulerTask::NextId();
    rec->_taskWithEnumerator = std::move(enumerator);
    return Start(rec, true);
}

void CoScheduler::Guard(const std::shared_ptr<CoSchedulerTask>& rec, EnumeratorPtr enumerator) {
    if (!rec->_catchableEnumerator) rec->_catchableEnumerator = std::make_shared<CatchableEnumerator>();
    rec->_catchableEnumerator->Reset();
    std::weak_ptr<CoSchedulerTask> weak = rec;
    int id = rec->id;
    rec->_catchableEnumerator->Init(std::move(enumerator), nullptr, [weak, id](std::exception_ptr e) {
        if (auto r = weak.lock(); r && r->id == id) r->OnException(e);
    });
    rec->_taskWithEnumerator = rec->_catchableEnumerator;
}

int CoScheduler::CatchableAsync(CoTaskDelegate task, ExceptionCallback onException) {
    auto rec = _taskPool->Get();
    rec->id = CoSchedulerTask::NextId();
    rec->_exceptionCallback = std::move(onException);
    int id = rec->id;
    EnumeratorPtr enumerator;
    try {
        if (task) enumerator = task();
    } catch (...) {
        rec->OnException(std::current_exception());
        rec->isFinished = true;
        if (_taskPool) _taskPool->Recycle(rec);
        return id;
    }
    Guard(rec, std::move(enumerator));
    return Start(rec, false);
}

int CoScheduler::CatchableAsync(EnumeratorPtr enumerator, ExceptionCallback onException) {
    auto rec = _taskPool->Get();
    rec->id = CoSchedulerTask::NextId();
    rec->_exceptionCallback = std::move(onException);
    Guard(rec, std::move(enumerator));
    return Start(rec, true);
}

bool CoScheduler::IsRunning(int id) const {
    auto it = _tasks.find(id);
    return it != _tasks.end() && !it->second->isFinished;
}

void CoScheduler::StopTask(int id) {
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return;
    auto rec = std::move(it->second);
    _tasks.erase(it);
    if (_taskPool) _taskPool->Recycle(rec);
}

void CoScheduler::StopTask(const std::vector<int>& ids) {
    for (int id : ids) StopTask(id);
}

EnumeratorPtr CoScheduler::WaitUntilComplete(int id) {
    return std::make_shared<FuncEnumerator>([this, id](YieldValue&) { return IsRunning(id); });
}

EnumeratorPtr CoScheduler::WaitUntilComplete(std::vector<int> ids) {
    auto index = std::make_shared<size_t>(0);
    return std::make_shared<FuncEnumerator>([this, ids = std::move(ids), index](YieldValue&) {
        while (*index < ids.size() && !IsRunning(ids[*index])) ++*index;
        return *index < ids.size();
    });
}

EnumeratorPtr CoScheduler::Await() {
    auto steps = std::make_shared<int>(0);
    return std::make_shared<FuncEnumerator>([steps](YieldValue&) { return (*steps)++ == 0; });
}

Routine CoScheduler::DelayTaskImp(float seconds, TaskCompletionSource<bool> tcs) {
    co_yield WaitForSeconds{seconds};
    tcs.SetResult(true);
}

Routine CoScheduler::YieldTaskImp(TaskCompletionSource<bool> tcs) {
    co_yield nullptr;
    tcs.SetResult(true);
}

Routine CoScheduler::RunTaskImp(std::function<void()> action, TaskCompletionSource<bool> tcs) {
    if (action) action();
    tcs.SetResult(true);
    co_return;
}

}  // namespace Framework::Tasks
