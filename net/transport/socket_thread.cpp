#include "net/transport/socket_thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <memory>

namespace QuorNetwork {
namespace {
struct Loop {
    boost::asio::io_context context{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{context.get_executor()};
    std::thread thread;
    std::thread::id id;
    Loop() {
        thread = std::thread([this] { context.run(); });
        id = thread.get_id();
    }
    ~Loop() {
        guard.reset();
        context.stop();
        if (thread.joinable()) thread.join();
    }
};
Loop& TheLoop() {
    static Loop loop;
    return loop;
}
}  // namespace

boost::asio::io_context& SocketThread::Context() { return TheLoop().context; }
std::thread::id SocketThread::Id() { return TheLoop().id; }

}  // namespace QuorNetwork
