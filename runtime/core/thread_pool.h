#pragma once
// The process's thread pool for background work (tasks started by
// CoScheduler.RunTask and MultithreadAsyncOp, the log writers, file tasks).
// Work on it must not touch engine objects, Lua or main-thread services; it
// goes back through MainThreadTaskManager or an awaiting async step.
// The pool is never destroyed; at exit its idle workers are ended and joined
// (work posted after that runs on the poster's thread, delayed work not yet
// due is dropped). Every hand-over goes through a lock and condition
// variable, so the thread sanitizer sees it (a worker spinning for more work
// only reads a count before it takes the lock).

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Framework::Tasks {

class ThreadPool {
public:
    // Runs the work on a pool thread.
    static void Post(std::function<void()> work);
    // Runs the work on a pool thread once the delay has passed.
    static void PostAfter(std::chrono::milliseconds delay, std::function<void()> work);
    // The most workers the pool runs at once (they start as work needs them).
    static unsigned ThreadCount();
    // No work queued, running or waiting for its time (for tests that wait
    // for background work to settle).
    static bool Idle();
    // No work queued or running; delayed work may still wait for its time
    // (for a host on a virtual clock that lets background work catch up
    // before its next frame).
    static bool Quiet();
};

// Work posted here runs on the pool one piece at a time, in order.
class SerialQueue {
public:
    void Post(std::function<void()> work);

private:
    struct State {
        std::mutex mutex;
        std::deque<std::function<void()>> queue;
        bool running = false;
    };
    static void Drain(std::shared_ptr<State> s);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Framework::Tasks
