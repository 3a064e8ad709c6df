#include "runtime/core/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>
#include <vector>

#include "engine/exit_stopped_workers.h"
#include "engine/log_console.h"
#include "runtime/core/exception.h"

namespace Framework::Tasks {
namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    engine::ExitStoppedWorkers workers{mutex, wake};

    // Delayed work, by due time; one thread waits for the earliest.
    std::mutex timerMutex;
    std::condition_variable timerWake;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers;
    engine::ExitStoppedWorkers timerThread{timerMutex, timerWake};

    // Workers start as work finds none idle, up to this many: a process that
    // posts a little work (a level's table reads) starts a few threads, not
    // one per core, and the timer thread starts with the first delayed work.
    const unsigned most = std::max(4u, std::thread::hardware_concurrency());

    Pool() {
        // The timer thread first: at exit the groups stop in this order, and
        // delayed work that falls due meanwhile still finds the workers.
        timerThread.Enlist();
        workers.Enlist();
    }

    // A job that finds every worker busy waits this long for one to come
    // free before another starts. Work handed to and fro with the main thread
    // (a result, then at once the next request, while the worker is still
    // leaving the last job) keeps to the one warm worker instead of waking a
    // second, cold one by turns; work that holds its worker still gets another.
    static constexpr std::chrono::milliseconds kGrowDelay{1};
    bool growPending = false;  // under mutex
    bool growCheck = false;    // under timerMutex
    std::chrono::steady_clock::time_point growAt;

    // Under mutex, before one more job is queued.
    void GrowForOneMore() {
        const size_t idle = workers.size() - workers.busy();
        if (jobs.size() + 1 <= idle || workers.size() >= most) return;
        if (workers.size() == 0) {
            workers.Grow([this] { Work(); });
            return;
        }
        if (growPending) return;
        std::lock_guard<std::mutex> timerLock(timerMutex);
        if (timerThread.stopping()) {
            workers.Grow([this] { Work(); });
            return;
        }
        if (timerThread.size() == 0) timerThread.Grow([this] { Timers(); });
        growPending = growCheck = true;
        growAt = std::chrono::steady_clock::now() + kGrowDelay;
        timerWake.notify_one();
    }

    // On the timer thread, once the delay has passed: as many workers as the
    // jobs still waiting need.
    void GrowForWaitingJobs() {
        std::lock_guard<std::mutex> lock(mutex);
        growPending = false;
        if (workers.stopping()) return;
        while (jobs.size() > workers.size() - workers.busy() && workers.size() < most) workers.Grow([this] { Work(); });
    }

    // A worker left without work looks for more this long before it sleeps
    // (as the managed pool's workers spin before they block): the next job of
    // a to-and-fro with the main thread comes within microseconds, and a
    // sleeping worker costs the poster a wake-up and the job the wait for it.
    static constexpr std::chrono::microseconds kSpin{30};
    std::atomic<size_t> queued{0};  // jobs.size(), for the spinning workers
    size_t spinning = 0;            // under mutex

    // Under mutex, with a job just queued: false when a spinning worker will take it.
    bool NeedsWake() const { return jobs.size() > spinning; }

    // Called and returns under mutex (released while it spins).
    void SpinForWork(std::unique_lock<std::mutex>& lock) {
        ++spinning;
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (unsigned i = 1; queued.load(std::memory_order_relaxed) == 0; ++i) {
            CpuRelax();
            if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
        lock.lock();
        --spinning;
    }

    static void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        asm volatile("yield");
#endif
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex);
        bool worked = false;
        while (true) {
            if (worked && jobs.empty() && !workers.stopping()) SpinForWork(lock);
            wake.wait(lock, [this] { return workers.stopping() || !jobs.empty(); });
            if (jobs.empty()) return;  // stopping, nothing left to run
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            queued.store(jobs.size(), std::memory_order_relaxed);
            workers.Begin();
            worked = true;
            lock.unlock();
            try {
                job();
            } catch (...) {
                // Work is expected to report its own failures; a stray one must not end the worker.
                engine::LogConsole::Write(engine::LogType::Exception,
                                          Global::ExceptionText(std::current_exception()));
            }
            job = nullptr;
            lock.lock();
            workers.End();
        }
    }

    void Timers() {
        std::unique_lock<std::mutex> lock(timerMutex);
        // Delayed work not yet due at exit is dropped.
        while (!timerThread.stopping()) {
            if (timers.empty() && !growCheck) {
                timerWake.wait(lock);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (growCheck && growAt <= now) {
                growCheck = false;
                lock.unlock();
                GrowForWaitingJobs();
                lock.lock();
                continue;
            }
            auto due = timers.empty() ? growAt : timers.begin()->first;
            if (growCheck) due = std::min(due, growAt);
            if (now < due) {
                timerWake.wait_until(lock, due);
                continue;
            }
            auto work = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            timerThread.Begin();
            lock.unlock();
            ThreadPool::Post(std::move(work));
            lock.lock();
            timerThread.End();
        }
    }
};

Pool& P() {
    // Never destroyed: work posted during the exit still finds it (and runs
    // on the poster's thread once the pool is stopping).
    static auto* pool = new Pool;
    return *pool;
}

}  // namespace

void ThreadPool::Post(std::function<void()> work) {
    Pool& p = P();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!p.workers.stopping()) {
            p.GrowForOneMore();
            p.jobs.push_back(std::move(work));
            p.queued.store(p.jobs.size(), std::memory_order_relaxed);
            work = nullptr;
            wake = p.NeedsWake();
        }
    }
    if (!work) {
        if (wake) p.wake.notify_one();
        return;
    }
    // The pool is ending (the process is exiting): the work runs here.
    try {
        work();
    } catch (...) {
        engine::LogConsole::Write(engine::LogType::Exception, Global::ExceptionText(std::current_exception()));
    }
}

void ThreadPool::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    Pool& p = P();
    {
        std::lock_guard<std::mutex> lock(p.timerMutex);
        if (p.timerThread.stopping()) return;
        if (p.timerThread.size() == 0) p.timerThread.Grow([&p] { p.Timers(); });
        p.timers.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
    }
    p.timerWake.notify_one();
}

bool ThreadPool::Idle() {
    Pool& p = P();
    {
        std::lock_guard<std::mutex> lock(p.timerMutex);
        if (!p.timers.empty() || p.timerThread.busy() > 0) return false;
    }
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.jobs.empty() && p.workers.busy() == 0;
}

bool ThreadPool::Quiet() {
    Pool& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.jobs.empty() && p.workers.busy() == 0;
}

unsigned ThreadPool::ThreadCount() { return P().most; }

void SerialQueue::Post(std::function<void()> work) {
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->queue.push_back(std::move(work));
        if (!state_->running) start = state_->running = true;
    }
    if (start) ThreadPool::Post([s = state_] { Drain(s); });
}

void SerialQueue::Drain(std::shared_ptr<State> s) {
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (s->queue.empty()) {
                s->running = false;
                return;
            }
            work = std::move(s->queue.front());
            s->queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            engine::LogConsole::Write(engine::LogType::Exception, Global::ExceptionText(std::current_exception()));
        }
    }
}

}  // namespace Framework::Tasks
