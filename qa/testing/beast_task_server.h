#pragma once
// Test support: an HTTP/1.1 server on 127.0.0.1 (port 0) built on Beast,
// standing in for the test-task server. Each POST is recorded (target,
// header lines in order, body); the reply of an endpoint comes from a queue
// of scripted answers, then from its standing answer. An answer may close
// the connection without replying or hold the reply back.

// Asio's coroutine header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Core::QA::testing {

class BeastTaskServer {
public:
    struct Answer {
        int status = 200;
        std::string body{};
        bool drop = false;                        // close without a reply
        std::chrono::milliseconds delay{0};        // before the reply
    };
    struct Request {
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string endpoint() const { return target.substr(target.rfind('/') + 1); }
    };

    BeastTaskServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { Loop(); });
    }
    ~BeastTaskServer() {
        stop_ = true;
        boost::system::error_code ec;
        // Wakes the blocking accept.
        boost::asio::ip::tcp::socket poke(io_);
        poke.connect({boost::asio::ip::make_address("127.0.0.1"), port_}, ec);
        thread_.join();
    }
    BeastTaskServer(const BeastTaskServer&) = delete;
    BeastTaskServer& operator=(const BeastTaskServer&) = delete;

    unsigned short port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Test/"; }
    // The answer of every request to endpoint once the scripted ones are used up.
    void Serve(const std::string& endpoint, Answer answer) {
        std::lock_guard lock(mutex_);
        standing_[endpoint] = std::move(answer);
    }
    // The answer of the next request to endpoint.
    void Then(const std::string& endpoint, Answer answer) {
        std::lock_guard lock(mutex_);
        scripted_[endpoint].push_back(std::move(answer));
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> endpoints() {
        std::vector<std::string> out;
        for (const Request& r : requests()) out.push_back(r.endpoint());
        return out;
    }
    void ClearRequests() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    void Loop() {
        while (!stop_) {
            auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
            boost::system::error_code ec;
            acceptor_.accept(*socket, ec);
            if (ec || stop_) continue;
            // One request per connection, each on its own thread: a held-back reply stops no other.
            workers_.emplace_back([this, socket] { Handle(*socket); });
        }
        for (std::thread& t : workers_) t.join();
    }
    void Handle(boost::asio::ip::tcp::socket& socket) {
        namespace http = boost::beast::http;
        boost::system::error_code ec;
        boost::beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::read(socket, buffer, req, ec);
        if (ec) return;
        Request rec{std::string(req.target()), {}, req.body()};
        for (const auto& field : req) rec.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            const std::string endpoint = rec.endpoint();
            requests_.push_back(std::move(rec));
            auto& queue = scripted_[endpoint];
            if (!queue.empty()) {
                answer = std::move(queue.front());
                queue.pop_front();
            } else if (auto it = standing_.find(endpoint); it != standing_.end()) {
                answer = it->second;
            } else {
                answer.status = 404;
            }
        }
        if (!answer.drop) {
            std::this_thread::sleep_for(answer.delay);
            http::response<http::string_body> res{static_cast<http::status>(answer.status), req.version()};
            res.set(http::field::content_type, "application/json; charset=utf-8");
            res.body() = answer.body;
            res.keep_alive(false);
            res.prepare_payload();
            http::write(socket, res, ec);
        }
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::map<std::string, Answer> standing_;
    std::map<std::string, std::deque<Answer>> scripted_;
    std::vector<Request> requests_;
};

}  // namespace Core::QA::testing
