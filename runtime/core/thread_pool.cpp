#include "runtime/core/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <thread>
#include <vector>

#include "engine/log_console.h"
#include "runtime/core/exception.h"

namespace Framework::Tasks {
namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> workers;

    // Delayed work, by due time; one thread waits for the earliest.
    std::mutex timerMutex;
    std::condition_variable timerWake;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers;
    std::thread timerThread;

    Pool() {
        unsigned n = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) workers.emplace_back([this] { Work(); });
        timerThread = std::thread([this] { Timers(); });
    }

    void Work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                job();
            } catch (...) {
                // Work is expected to report its own failures; a stray one must not end the worker.
                engine::LogConsole::Write(engine::LogType::Exception,
                                          Global::ExceptionText(std::current_exception()));
            }
        }
    }

    void Timers() {
        std::unique_lock<std::mutex> lock(timerMutex);
        while (true) {
            if (timers.empty()) {
                timerWake.wait(lock);
                continue;
            }
            auto due = timers.begin()->first;
            if (std::chrono::steady_clock::now() < due) {
                timerWake.wait_until(lock, due);
                continue;
            }
            auto work = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            lock.unlock();
            ThreadPool::Post(std::move(work));
            lock.lock();
        }
    }
};

Pool& P() {
    static auto* pool = new Pool;  // never torn down
    return *pool;
}

}  // namespace

void ThreadPool::Post(std::function<void()> work) {
    Pool& p = P();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.jobs.push_back(std::move(work));
    }
    p.wake.notify_one();
}

void ThreadPool::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    Pool& p = P();
    {
        std::lock_guard<std::mutex> lock(p.timerMutex);
        p.timers.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
    }
    p.timerWake.notify_one();
}

unsigned ThreadPool::ThreadCount() { return static_cast<unsigned>(P().workers.size()); }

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
