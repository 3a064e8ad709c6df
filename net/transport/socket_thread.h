#pragma once
// The socket thread: one Asio event loop on a background thread of its own,
// started on first use. Every connection's callbacks run on it.
#include <boost/asio/io_context.hpp>
#include <thread>

namespace QuorNetwork {

class SocketThread {
public:
    static boost::asio::io_context& Context();
    static bool IsSocketThread() { return std::this_thread::get_id() == Id(); }

private:
    static std::thread::id Id();
};

}  // namespace QuorNetwork
