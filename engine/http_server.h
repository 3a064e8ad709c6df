#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port 0) that serves routes from
// memory (the developer servers publish the sample content through it), one
// connection at a time on its own thread, and can misbehave on purpose: a
// body cut short (the length promises more than is sent), a connection closed
// before any answer, or an answer held back.
// A route can also stop after a number of body bytes (closing, or stalling
// until the server stops or Release is called) and can answer a "Range:
// bytes=N-" request with 206 and Content-Range (routes ignore Range unless
// told). By default connections are answered one at a time; SetConcurrent
// answers each on its own thread.
// Every request is recorded with its header lines in order and its body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class HttpServer {
public:
    enum class Fault { None, CutBody, CloseBeforeAnswer, Stall, CloseAfter, StallAfter };
    struct Route {
        int status = 200;
        std::string body{};
        Fault fault = Fault::None;
        size_t after = 0;     // body bytes sent before CloseAfter / StallAfter
        bool ranges = false;  // answer "Range: bytes=N-" with 206
        std::string headers{};  // extra header lines, each ending "\r\n"
        // Above 0: the body is this many filler bytes made as they are sent
        // (never held), for answers far larger than memory.
        uint64_t generated = 0;
        bool withoutLength = false;  // no Content-Length: the close ends the body
    };

    struct Request {
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
        std::string body{};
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
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~HttpServer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
        for (auto& t : workers_) t.join();
        ::close(fd_);
    }
    // Before the first request.
    void SetConcurrent(bool concurrent) { concurrent_ = concurrent; }
    // Lets stalled answers end (their connection closes).
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Serve(const std::string& path, Route route) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(route);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    // Waits until the path has been asked for more than `seen` times.
    void WaitForHitsAbove(const std::string& path, int seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return hits_[path] > seen; });
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            if (concurrent_) {
                workers_.emplace_back([this, c] {
                    Answer(c);
                    ::close(c);
                });
                continue;
            }
            Answer(c);
            ::close(c);
        }
    }
    void Answer(int c) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);
        Request rec;
        rec.method = request.substr(0, start - 1);
        rec.path = path;
        const size_t headEnd = request.find("\r\n\r\n");
        size_t length = 0;
        for (size_t at = request.find("\r\n") + 2; at < headEnd;) {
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
            if (::poll(&p, 1, 2000) <= 0) break;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            rec.body.append(buf, static_cast<size_t>(n));
        }
        Route route{404, "not found", Fault::None};
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            requests_.push_back(rec);
            if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        }
        changed_.notify_all();
        if (route.fault == Fault::CloseBeforeAnswer) return;
        if (route.fault == Fault::Stall) {
            Hold();
            return;
        }
        std::string body = route.body;
        int status = route.status;
        std::string extra = route.headers;
        const std::string range = rec.Header("Range");
        if (route.ranges && range.rfind("bytes=", 0) == 0 && status == 200) {
            const size_t from = std::stoul(range.substr(6));
            if (from < body.size()) {
                extra = "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                        std::to_string(body.size()) + "\r\n";
                body = body.substr(from);
                status = 206;
            } else {
                status = 416;
                body.clear();
            }
        }
        const size_t promised = body.size() + (route.fault == Fault::CutBody ? 1000 : 0);
        if (route.fault == Fault::CutBody) body.resize(body.size() / 2);
        const bool stopsEarly = route.fault == Fault::CloseAfter || route.fault == Fault::StallAfter;
        if (stopsEarly && route.after < body.size()) body.resize(route.after);
        if (route.generated > 0) {
            std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\n" +
                               (route.withoutLength ? "" : "Content-Length: " + std::to_string(route.generated) + "\r\n") +
                               extra + "Connection: close\r\n\r\n";
            if (!Send(c, head) || rec.method == "HEAD") return;
            const std::string chunk(64 * 1024, 'g');
            for (uint64_t left = route.generated; left > 0 && !stop_;) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
                if (!Send(c, chunk.substr(0, n))) return;  // the client hung up
                left -= n;
            }
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\n" +
                           (route.withoutLength ? "" : "Content-Length: " + std::to_string(promised) + "\r\n") + extra +
                           "Connection: close\r\n\r\n";
        Send(c, head);
        if (rec.method != "HEAD") Send(c, body);
        if (route.fault == Fault::StallAfter) Hold();
    }
    void Hold() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || released_; });
    }
    static bool Send(int c, const std::string& bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(c, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<bool> concurrent_{false};  // set by the test while the loop may already poll
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a hit, a release, the stop
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::vector<Request> requests_;
};

}  // namespace engine
