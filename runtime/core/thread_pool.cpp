#include "runtime/core/thread_pool.h"

#include <algorithm>
#include <thread>

#include <boost/asio/post.hpp>

namespace Framework::Tasks {

boost::asio::thread_pool& ThreadPool::Pool() {
    static auto* pool = new boost::asio::thread_pool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}

void ThreadPool::Post(std::function<void()> work) { boost::asio::post(Pool(), std::move(work)); }

ThreadPool::Strand ThreadPool::MakeStrand() { return boost::asio::make_strand(Pool().get_executor()); }

}  // namespace Framework::Tasks
