#pragma once
// The process's thread pool for background work (tasks started by
// CoScheduler.RunTask and MultithreadAsyncOp, the log writers, file tasks).
// Work on it must not touch engine objects, Lua or main-thread services; it
// goes back through MainThreadTaskManager or an awaiting async step.
// The pool is never torn down: like background threads, its workers do not
// keep the process alive.

#include <functional>

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

namespace Framework::Tasks {

class ThreadPool {
public:
    static boost::asio::thread_pool& Pool();
    // Runs the work on a pool thread.
    static void Post(std::function<void()> work);
    // A strand over the pool: work posted to it runs one piece at a time, in order.
    using Strand = boost::asio::strand<boost::asio::thread_pool::executor_type>;
    static Strand MakeStrand();
};

}  // namespace Framework::Tasks
