#include "net/transport/socket_thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <memory>

namespace QuorNetwork {
namespace {
// The loop's context outlives the loop: a socket released during exit (a
// singleton's last socket) still posts its close to it, and those posts must
// find a context, not freed memory. They are never run.
boost::asio::io_context* g_context = nullptr;
std::thread::id g_id;

struct Loop {
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
    std::thread thread;
    Loop() : guard((g_context = new boost::asio::io_context(1))->get_executor()) {
        thread = std::thread([] { g_context->run(); });
        g_id = thread.get_id();
    }
    ~Loop() {
        guard.reset();
        g_context->stop();
        if (thread.joinable()) thread.join();
    }
};
Loop& TheLoop() {
    static Loop loop;
    return loop;
}
}  // namespace

boost::asio::io_context& SocketThread::Context() {
    TheLoop();
    return *g_context;
}
std::thread::id SocketThread::Id() {
    TheLoop();
    return g_id;
}

}  // namespace QuorNetwork
