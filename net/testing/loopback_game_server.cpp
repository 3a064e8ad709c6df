#include "net/testing/loopback_game_server.h"

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <functional>
#include <optional>

#include "protocol/core/proto_data.h"

namespace QuorNetwork::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace Com::Orvane::Tessily::Protocol;
using QuorNetwork::Sockets::ProtoData;

// The socket calls here block, so the context is never run and only gives the sockets their
// executor. It is declared before the acceptor because the acceptor must be destroyed first.
struct LoopbackGameServer::Impl {
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    ssl::context ctx{ssl::context::tls_server};
};

struct LoopbackGameServer::Conn {
    // Borrowed from the socket that the serving thread's stream owns; used to shut the connection
    // down from outside.
    int fd = -1;
    int id = 0;
    std::mutex writeMutex;
    // Empty until the WebSocket handshake is done and again once serving ends, so callers test it
    // first.
    std::function<void(const std::string&)> send;  // under writeMutex
    std::function<void(uint16_t)> close;          // under writeMutex
    std::atomic<bool> done{false};
    std::atomic<int64_t> loginUserId{0};  // the accepted login's user, 0 before
};

LoopbackGameServer::LoopbackGameServer(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (options_.tls) {
        impl_->ctx.use_certificate_chain(asio::buffer(options_.certPem));
        impl_->ctx.use_private_key(asio::buffer(options_.keyPem), ssl::context::pem);
    }
    // Port 0 lets the system pick a free port, read back after the bind. Listening starts before
    // the constructor returns, so a client may connect at once.
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(ep.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(ep);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackGameServer::~LoopbackGameServer() {
    // Set before the shutdowns, so that threads they wake, and a silent connection's sleep loop,
    // find it true and leave.
    stopping_ = true;
    ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : conns_) ::shutdown(c->fd, SHUT_RDWR);
    }
    // The accepting thread is joined before threads_ is taken, since it is the one that adds to
    // that list.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(threads_);
    }
    // Joined without mutex_, because Serve and Answer lock it and could otherwise never finish.
    for (auto& t : threads) t.join();
}

std::string LoopbackGameServer::Url(const std::string& host) const {
    return std::string(options_.tls ? "wss://" : "ws://") + host + ":" + std::to_string(port_) + "/";
}

// Serve copies the faults after each frame it reads, so a change also reaches open connections,
// from their next frame on.
void LoopbackGameServer::SetFaults(const ServerFaults& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = f;
}

void LoopbackGameServer::SetHeartbeatConfigs(std::vector<std::pair<std::string, std::string>> configs) {
    std::lock_guard<std::mutex> lock(mutex_);
    configs_ = std::move(configs);
}

// 0 goes back to the system clock.
void LoopbackGameServer::SetServerUnixMilli(int64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverUnixMilli_ = ms;
}

std::vector<LoopbackGameServer::Logged> LoopbackGameServer::Log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

// Counts entries over all connections, not new ones since the call; returns at once if n are
// already there and false on time-out.
bool LoopbackGameServer::WaitForLog(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return logChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return log_.size() >= n; });
}

void LoopbackGameServer::Push(const OuterResponsePacket& packet) {
    std::string bytes = packet.SerializeAsString();
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is copied so that a slow write to one client does not hold mutex_ and stall the
        // others.
        conns = conns_;
    }
    for (auto& c : conns) {
        std::lock_guard<std::mutex> w(c->writeMutex);
        // Connections still in their handshake have no send yet and miss the packet; it is not
        // queued for them.
        if (!c->done && c->send) c->send(bytes);
    }
}

void LoopbackGameServer::DropAll(uint16_t closeCode) {
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        conns = conns_;
    }
    for (auto& c : conns) {
        // A non-zero code sends a WebSocket close; 0 cuts the TCP connection with no close frame.
        if (closeCode) {
            std::lock_guard<std::mutex> w(c->writeMutex);
            if (!c->done && c->close) c->close(closeCode);
        } else {
            ::shutdown(c->fd, SHUT_RDWR);
        }
    }
}

void LoopbackGameServer::AcceptLoop() {
    while (!stopping_) {
        tcp::socket sock(impl_->io);
        beast::error_code ec;
        impl_->acceptor.accept(sock, ec);
        if (ec || stopping_) return;
        // Small writes go out at once instead of being gathered, which matters when answers are
        // sent in fragments.
        sock.set_option(tcp::no_delay(true), ec);
        auto conn = std::make_shared<Conn>();
        conn->fd = sock.native_handle();
        conn->id = ++connections_;
        std::lock_guard<std::mutex> lock(mutex_);
        conns_.push_back(conn);
        // The socket moves into the thread, whose stream then owns it; the shared conn stays valid
        // for Push and DropAll after the thread has ended.
        threads_.emplace_back([this, conn, s = std::move(sock)]() mutable {
            if (options_.tls) {
                ws::stream<ssl::stream<tcp::socket>> w(std::move(s), impl_->ctx);
                beast::error_code hec;
                w.next_layer().handshake(ssl::stream_base::server, hec);
                // A failed TLS handshake just ends the thread: it counts in connections_ but not
                // in upgrades_.
                if (!hec) Serve(conn, w);
            } else {
                ws::stream<tcp::socket> w(std::move(s));
                Serve(conn, w);
            }
            conn->done = true;
        });
    }
}

void LoopbackGameServer::SetLoginAnswer(int32_t command, LoginAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an earlier answer, so a command has at most one.
    for (auto& [c, a] : loginAnswers_)
        if (c == command) {
            a = std::move(answer);
            return;
        }
    loginAnswers_.emplace_back(command, std::move(answer));
}

void LoopbackGameServer::SetPlayerData(PullAllDataResponse data) {
    std::lock_guard<std::mutex> lock(mutex_);
    playerData_ = std::move(data);
}

std::string LoopbackGameServer::LoginBody(Conn& conn, int32_t command, int32_t& envelopeStatus) {
    std::optional<LoginAnswer> scripted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [c, a] : loginAnswers_)
            if (c == command) scripted = a;
    }
    std::string body;
    if (scripted) {
        envelopeStatus = scripted->envelopeStatus;
        body = scripted->body;
    } else {
        envelopeStatus = 0;
        // Without a scripted answer, either login command succeeds as kDefaultUserId.
        LoginDevV2Response r;
        r.set_userid(kDefaultUserId);
        body = r.SerializeAsString();
    }
    // Both login answers carry the status in field 1 and the user id in field 2.
    LoginDevV2Response seen;
    // Both the envelope and the body must report 0 or 4 for the login to count. With envelope 0
    // but body status 1, loginUserId keeps its old value, so on a new connection 30002 is still
    // refused.
    if ((envelopeStatus == 0 || envelopeStatus == 4) && seen.ParseFromString(body) &&
        (seen.statuscode() == 0 || seen.statuscode() == 4))
        conn.loginUserId = seen.userid();
    return body;
}

std::string LoopbackGameServer::Answer(Conn& conn, const OuterRequestPacket& req, const ServerFaults& f) {
    std::string payload;
    // An answer's command is the request's plus one: 10000 is answered by 10001.
    int32_t command = req.command() + 1;
    int32_t status = 0;
    switch (req.command()) {
        case 10000: {
            HeartbeatResponse r;
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [k, v] : configs_) {
                auto* kv = r.add_configs();
                kv->set_key(k);
                kv->set_value(v);
            }
            payload = r.SerializeAsString();
            break;
        }
        case 10002: {
            TimeSynRequest q;
            q.ParseFromString(req.serialized());
            TimeSynResponse r;
            r.set_clientunixmilli(q.clientunixmilli());
            std::lock_guard<std::mutex> lock(mutex_);
            r.set_serverunixmilli(serverUnixMilli_ ? serverUnixMilli_
                                                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::system_clock::now().time_since_epoch())
                                                         .count());
            payload = r.SerializeAsString();
            break;
        }
        // Answered with an empty payload and status 0.
        case 33010: break;
        case 11010:
        case 12001: payload = LoginBody(conn, req.command(), status); break;
        case 30002: {
            // The data belongs to the connection's login; nothing before one.
            PullAllDataResponse r;
            const int64_t own = conn.loginUserId.load();
            if (own == 0) {
                r.set_statuscode(PullAllDataResponse::TokenExpired);
                status = 1;
            } else {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (playerData_) r = *playerData_;
                }
                // Set after the scripted data is copied in, so its own user id is replaced by that
                // of the login.
                r.mutable_userdata()->set_userid(own);
            }
            payload = r.SerializeAsString();
            break;
        }
        case 30109: {
            // Identity comes from the connection's login, never from the envelope.
            RemoveUserAccountRequest q;
            RemoveUserAccountResponse r;
            const int64_t own = conn.loginUserId.load();
            // With user 7 logged in, a request to delete 8 is refused, as is one that does not
            // parse or comes before a login. Acceptance changes nothing here, so a repeat is
            // accepted too.
            if (!q.ParseFromString(req.serialized()) || own == 0 || q.deleteuserid() != own) {
                r.set_statuscode(RemoveUserAccountResponse::ParameterInvalid);
                status = 1;
            }
            payload = r.SerializeAsString();
            break;
        }
        default:
            payload = req.serialized();
            // Other commands echo their payload, which is only ever lengthened: 10 bytes with
            // bigAnswerBytes 100 gain 90 fillers, with 4 they stay 10.
            if (f.bigAnswerBytes > payload.size()) payload.resize(f.bigAnswerBytes, 'x');
            break;
    }
    auto resp = ProtoData::EncodeOuterResponsePacket(command, payload, req.sequenceid());
    resp.set_statuscode(status);
    return resp.SerializeAsString();
}

template <class Ws>
void LoopbackGameServer::Serve(std::shared_ptr<Conn> conn, Ws& w) {
    if (options_.deflate) {
        ws::permessage_deflate pmd;
        pmd.server_enable = true;
        w.set_option(pmd);
    }
    // 64 MiB, so large requests are not refused by the library's smaller default.
    w.read_message_max(64u << 20);
    beast::error_code ec;
    w.accept(ec);
    if (ec) return;
    ++upgrades_;
    w.binary(true);
    // Keeps a plain write in one frame; fragments then come only from the write_some loop below.
    w.auto_fragment(false);
    {
        std::lock_guard<std::mutex> lk(conn->writeMutex);
        // Holds the stream by reference, so it must be cleared before Serve returns.
        conn->send = [&w](const std::string& bytes) {
            beast::error_code e;
            w.write(asio::buffer(bytes), e);
        };
        conn->close = [&w](uint16_t code) {
            beast::error_code e;
            w.close(ws::close_reason(code), e);
        };
    }
    int frames = 0;
    bool answered = false;
    for (;;) {
        beast::flat_buffer buf;
        w.read(buf, ec);
        if (ec) break;
        std::string frame = beast::buffers_to_string(buf.data());
        ServerFaults f;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            f = faults_;
        }
        auto req = ProtoData::DecodeOuterRequestPacket(frame);
        // An undecodable frame is neither logged, counted nor answered.
        if (!req) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Logged before any fault applies, so WaitForLog also sees requests that are then
            // dropped or left unanswered.
            log_.push_back({conn->id, req->command(), req->sequenceid(), req->serialized()});
        }
        logChanged_.notify_all();
        ++frames;
        // Negative turns this off. With 3, the third decoded frame is logged and the connection
        // cut without answering it; 0 acts like 1.
        if (f.dropAfterFrames >= 0 && frames >= f.dropAfterFrames) {
            ::shutdown(conn->fd, SHUT_RDWR);
            break;
        }
        // Keeps the connection open but reads no more, so later frames are not logged. Clearing
        // the fault does not free it; only the server's shutdown does.
        if (f.silent) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            break;
        }
        // Slept before writeMutex is taken, so pushes can overtake a delayed answer.
        if (f.answerDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(f.answerDelayMs));
        std::string answer = Answer(*conn, *req, f);
        // Held over all fragments and their delays: a push in between would land inside an
        // unfinished message.
        std::lock_guard<std::mutex> lk(conn->writeMutex);
        if (f.garbageFirst) {
            static const char garbage[] = "\xff\xff\xff\xff\x0f not an envelope";
            w.write(asio::buffer(garbage, sizeof garbage - 1), ec);
        }
        // byteAtATime wins over fragmentSize; a step of 0 sends the answer whole.
        size_t step = f.byteAtATime ? 1 : f.fragmentSize;
        if (step == 0) {
            w.write(asio::buffer(answer), ec);
        } else {
            for (size_t at = 0; at < answer.size() && !ec; at += step) {
                size_t n = std::min(step, answer.size() - at);
                // The first argument marks the final fragment. Ten bytes in steps of 4 go out as
                // 4, 4 and 2, and only the last, where 8 + 2 equals the size, ends the message.
                w.write_some(at + n == answer.size(), asio::buffer(answer.data() + at, n), ec);
                if (f.fragmentDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(f.fragmentDelayMs));
            }
            // The loop sends nothing for an empty answer, so the empty message is written here.
            if (answer.empty()) w.write(asio::buffer(answer), ec);
        }
        if (ec) break;
        if (!answered && f.oversizedAfterFirst) {
            const unsigned char header[] = {0x82, 0x7f, 0, 0, 0x01, 0, 0, 0, 0, 0};
            // Written to the layer below the WebSocket, so the bytes reach the client as they are,
            // without framing; at most once per connection.
            asio::write(w.next_layer(), asio::buffer(header, sizeof header), ec);
        }
        if (!answered && f.closeCode) w.close(ws::close_reason(f.closeCode), ec);
        answered = true;
    }
    // Cleared under the lock before the caller destroys the stream, so Push and DropAll cannot
    // call into a dead one.
    std::lock_guard<std::mutex> lk(conn->writeMutex);
    conn->done = true;
    conn->send = nullptr;
    conn->close = nullptr;
}

}  // namespace QuorNetwork::testing
