#pragma once
// The worker threads of a service that is never destroyed, ended in order
// when the process exits: an exit handler (it runs before a sanitizer's
// exit-time leak check, which stops every thread and under load has hung on
// a crowd of idle ones) wakes the idle workers, which end and are joined; a
// worker still inside its work is left to finish it.
//
// The owner's lock guards the group: a worker waits on the owner's wake-up
// with stopping() in its condition, returns from its loop when stopping()
// and nothing is left for it, and brackets each piece of work with
// Begin() / End(), all under that lock. Once stopping(), the owner runs new
// work on the caller's thread. A worker still inside its work when the exit
// stops its group is left to finish it and ends through LeaveThread().

#include <openssl/crypto.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ExitStoppedWorkers {
public:
    ExitStoppedWorkers(std::mutex& mutex, std::condition_variable& wake) : mutex_(mutex), wake_(wake) {}
    ExitStoppedWorkers(const ExitStoppedWorkers&) = delete;
    ExitStoppedWorkers& operator=(const ExitStoppedWorkers&) = delete;

    // Starts n workers running loop(); the owner must outlive the process's exit.
    void Start(unsigned n, const std::function<void()>& loop) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (unsigned i = 0; i < n; ++i) Launch(loop);
        Enlist();
    }

    // A group whose workers start one by one as work needs them (Grow):
    // enlisted for the exit now, so groups stop in the order they were made.
    void Enlist() {
        if (enlisted_) return;
        enlisted_ = true;
        Register(this);
    }
    // Under the owner's lock, before stopping(): one more worker running loop().
    void Grow(const std::function<void()>& loop) {
        Enlist();
        Launch(loop);
    }

    // Under the owner's lock.
    bool stopping() const { return stopping_; }
    void Begin() { ++busy_; }
    void End() {
        --busy_;
        if (stopping_) settled_.notify_all();
    }
    size_t size() const { return threads_.size(); }
    size_t busy() const { return busy_; }

    void Stop() {
        if (::getpid() != owner_) return;  // a forked child: the workers are not in it
        std::unique_lock<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        wake_.notify_all();
        // No worker idle: each has ended or is inside its work.
        settled_.wait(lock, [this] {
            size_t ended = 0;
            for (bool l : left_) ended += l ? 1 : 0;
            return ended + busy_ == left_.size();
        });
        std::vector<std::thread> ended, working;
        for (size_t i = 0; i < threads_.size(); ++i) (left_[i] ? ended : working).push_back(std::move(threads_[i]));
        threads_.clear();
        lock.unlock();
        for (std::thread& t : ended) t.join();
        for (std::thread& t : working) t.detach();
    }

    // Called before starting a thread that ends through LeaveThread()
    // without belonging to a group.
    static void EnsureExitHandler() {
        std::lock_guard<std::mutex> lock(GroupsMutex());
        EnsureExitHandlerLocked();
    }

    // The last step of a thread that may outlive the exit's joins (a worker
    // still inside its work at the exit, a detached transfer thread): its
    // OpenSSL state (its error queue) is dropped under the exit's lock while
    // the exit's clean-up has not begun. Once it has, the thread stays here
    // until the process ends: OpenSSL's exit clean-up frees the locks a
    // thread's end would take, and nothing would order the two.
    static void LeaveThread() {
        std::unique_lock<std::mutex> lock(ExitMutex());
        if (!Exited()) {
            OPENSSL_thread_stop();
            return;
        }
        lock.unlock();
        for (;;) ::pause();
    }

private:
    static std::mutex& ExitMutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    // Under ExitMutex(): the groups have stopped and the exit's clean-up may run.
    static bool& Exited() {
        static bool exited = false;
        return exited;
    }

    void Launch(const std::function<void()>& loop) {
        const size_t i = left_.size();
        left_.push_back(false);
        try {
            threads_.emplace_back([this, i, loop] {
                loop();
                {
                    std::lock_guard<std::mutex> done(mutex_);
                    left_[i] = true;
                    settled_.notify_all();
                }
                LeaveThread();
            });
        } catch (...) {
            left_.pop_back();
            throw;
        }
    }

    static std::vector<ExitStoppedWorkers*>& Groups() {
        static auto* groups = new std::vector<ExitStoppedWorkers*>;
        return *groups;
    }
    static std::mutex& GroupsMutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    static void Register(ExitStoppedWorkers* group) {
        std::lock_guard<std::mutex> lock(GroupsMutex());
        EnsureExitHandlerLocked();
        Groups().push_back(group);
    }
    // Under GroupsMutex().
    static void EnsureExitHandlerLocked() {
        static bool installed = false;
        if (installed) return;
        installed = true;
        // OpenSSL starts here, on the starting thread, with its exit
        // clean-up queued first: it then runs after the workers have
        // ended and dropped their OpenSSL state, and no worker's first
        // call starts it (the state it makes there is never freed).
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
        std::atexit(&StopAll);
    }
    static void StopAll() {
        std::vector<ExitStoppedWorkers*> groups;
        {
            std::lock_guard<std::mutex> lock(GroupsMutex());
            groups.swap(Groups());
        }
        for (ExitStoppedWorkers* g : groups) g->Stop();
        // Every joined worker dropped its OpenSSL state under this lock; one
        // that ends from now on leaves OpenSSL to the clean-up that follows.
        std::lock_guard<std::mutex> lock(ExitMutex());
        Exited() = true;
    }

    std::mutex& mutex_;
    std::condition_variable& wake_;
    std::condition_variable settled_;  // a worker ended or finished its work
    std::vector<std::thread> threads_;
    std::vector<bool> left_;
    size_t busy_ = 0;
    bool stopping_ = false;
    bool enlisted_ = false;
    const pid_t owner_ = ::getpid();
};

}  // namespace engine
