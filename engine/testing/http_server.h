/*
 * Two loopback servers for tests of HTTP clients: one answers, the other leaves connections
 * hanging. HttpServer opens its socket in the constructor and then runs a thread that polls,
 * accepts, reads one request, records it, looks up its route and sends the reply or acts out the
 * fault. The test's thread and the server's thread share routes, hit counts and recorded requests
 * under one mutex, so routes may change between requests. NeverAcceptingServer needs no thread: it
 * fills its own queue and keeps it full until destroyed.
 */
#pragma once
// Test support: a small HTTP/1.1 server on 127.0.0.1 (port 0) that serves
// routes from memory, one connection at a time on its own thread, and can
// misbehave on purpose: a body cut short (the length promises more than is
// sent), a connection closed before any answer, or an answer held back.
// Every request is recorded with its header lines in order and its body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::testing {

class HttpServer {
public:
    // Stall keeps the only thread busy until the server is destroyed, so no later request gets an
    // answer.
    enum class Fault { None, CutBody, CloseBeforeAnswer, Stall };
    struct Route {
        int status = 200;
        std::string body;
        Fault fault = Fault::None;
    };

    struct Request {
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
        std::string body;
        // Compares names exactly, case included, and gives the first match; an absent header and
        // an empty one both give an empty string.
        std::string Header(const std::string& name) const {
            for (const auto& [n, v] : headers)
                if (n == name) return v;
            return {};
        }
    };

    HttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel picks a free port, so servers running side by side do not clash; getsockname
        // below reads back which one.
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because Loop uses the listening socket at once.
        thread_ = std::thread([this] { Loop(); });
    }
    ~HttpServer() {
        // Set before the join, which would otherwise never return. The socket is closed after it,
        // since Loop polls that socket until it ends.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Ends in a slash: base() + "a" requests "/a", and "/a" is the key to give Serve.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Serve(const std::string& path, Route route) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // An unknown path gets an entry of 0 here, which is why this is not const.
        return hits_[path];
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets an idle loop look at stop_ again.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            Answer(c);
            ::close(c);
        }
    }
    void Answer(int c) {
        std::string request;
        char buf[4096];
        // The head may arrive in several pieces, and the last one may already hold part of the
        // body.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            // A client silent for 2 seconds is dropped with nothing recorded.
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        // For "GET /a HTTP/1.1" start is 4, so the path is "/a" and the method the 3 characters
        // before the blank.
        std::string path = request.substr(start, request.find(' ', start) - start);
        Request rec;
        rec.method = request.substr(0, start - 1);
        rec.path = path;
        const size_t headEnd = request.find("\r\n\r\n");
        size_t length = 0;
        for (size_t at = request.find("\r\n") + 2; at < headEnd;) {
            // The last header line ends where headEnd begins, so this search finds an end for it
            // too.
            const size_t end = request.find("\r\n", at);
            const std::string line = request.substr(at, end - at);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                rec.headers.emplace_back(line.substr(0, colon), value);
                if (rec.headers.back().first == "Content-Length") length = std::stoul(value);
            }
            at = end + 2;
        }
        rec.body = request.substr(headEnd + 4);
        while (rec.body.size() < length) {
            pollfd p{c, POLLIN, 0};
            // A body that stops early is still recorded, with the bytes that came.
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            rec.body.append(buf, static_cast<size_t>(n));
        }
        // The route is copied out, so the lock is not held while sending or stalling.
        Route route{404, "not found", Fault::None};
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            requests_.push_back(rec);
            if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        }
        // Comes after the recording: a request that meets a fault still counts as a hit.
        if (route.fault == Fault::CloseBeforeAnswer) return;
        if (route.fault == Fault::Stall) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        std::string body = route.body;
        // A body of 10 bytes cut short promises 1010 and sends 5.
        const size_t promised = body.size() + (route.fault == Fault::CutBody ? 1000 : 0);
        if (route.fault == Fault::CutBody) body.resize(body.size() / 2);
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                           std::to_string(promised) + "\r\nConnection: close\r\n\r\n";
        Send(c, head + body);
    }
    static void Send(int c, const std::string& bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            // One send may take only part of the bytes; MSG_NOSIGNAL turns a client that has gone
            // into an error instead of a SIGPIPE that ends the test process.
            ssize_t n = ::send(c, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::vector<Request> requests_;
};

// A listening socket whose queue is full and which never accepts: a connect
// to it hangs until the client's connect time-out.
class NeverAcceptingServer {
public:
    NeverAcceptingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 0) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Fill the accept queue so that later handshakes go unanswered.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, or the constructor itself would hang once the queue is full.
            int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(c);
        }
        // Gives the first handshakes time to take their places in the queue before a client
        // connects.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~NeverAcceptingServer() {
        for (int c : fillers_) ::close(c);
        ::close(fd_);
    }
    NeverAcceptingServer(const NeverAcceptingServer&) = delete;
    NeverAcceptingServer& operator=(const NeverAcceptingServer&) = delete;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace engine::testing
