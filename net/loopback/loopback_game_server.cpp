#include "net/loopback/loopback_game_server.h"

#include <sys/socket.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/logging/debug.h"

namespace QuorNetwork {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using namespace Com::Orvane::Tessily::Protocol;
using QuorNetwork::Sockets::ProtoData;

namespace {

// The server's TLS layer. Its teardown sends close_notify first, as the
// side that ends the connection, then reads what the client still sends
// until the client ends its side, so the socket never closes on unread bytes
// (a reset would cost the client the close frame sent before).
struct ServerTlsLayer : ssl::stream<tcp::socket> {
    using ssl::stream<tcp::socket>::stream;
};

// Reads and discards until the socket reports an error, end of stream included, then closes it and
// reports success. Each round hands the shared buffer and the handler on to the next, so both
// outlive the pending read.
template <class Handler>
void DrainSocket(tcp::socket& socket, std::shared_ptr<std::array<char, 4096>> room, Handler&& handler) {
    socket.async_read_some(asio::buffer(*room), [&socket, room, h = std::forward<Handler>(handler)](
                                                    beast::error_code ec, size_t) mutable {
        if (!ec) return DrainSocket(socket, room, std::move(h));
        beast::error_code ignored;
        socket.close(ignored);
        h(beast::error_code{});
    });
}

// Beast finds this overload by argument-dependent lookup on ServerTlsLayer when it tears the
// websocket down, so it has to stay in that type's namespace. Either path ends in a closed socket
// and a success code for the handler.
template <class TeardownHandler>
void async_teardown(beast::role_type, ServerTlsLayer& stream, TeardownHandler&& handler) {
    stream.async_shutdown([&stream, h = std::forward<TeardownHandler>(handler)](beast::error_code ec) mutable {
        if (!ec) {
            beast::error_code ignored;
            stream.next_layer().close(ignored);
            return h(beast::error_code{});
        }
        // The client was still sending: read it out until its side ends.
        DrainSocket(stream.next_layer(), std::make_shared<std::array<char, 4096>>(), std::move(h));
    });
}

}  // namespace

// This io_context serves the acceptor alone; it is declared first because the acceptor is built on
// it and has to be destroyed before it.
struct LoopbackGameServer::Impl {
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    ssl::context ctx{ssl::context::tls_server};
};

// One connection as other threads see it. The server's list and the connection's thread share it,
// so it outlives the stream; send and close are set only while Serve runs its loop.
struct LoopbackGameServer::Conn {
    int fd = -1;
    int id = 0;
    std::mutex writeMutex;
    std::function<void(const std::string&)> send;  // under writeMutex
    std::function<void(uint16_t)> close;          // under writeMutex
    // Pushes before the connection is set up (the client may see its
    // handshake answered first): sent once it is. Under writeMutex.
    std::vector<std::string> early;
    // A close code asked for before the hooks exist; 0 means none is waiting.
    uint16_t earlyClose = 0;
    std::atomic<bool> done{false};
    std::atomic<int64_t> loginUserId{0};  // the accepted login's user, 0 before
};

LoopbackGameServer::LoopbackGameServer(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    // A store that does not open throws here, before a socket is open or a thread has started.
    if (std::string error; !homeBlocks_.Open(options_.storeFolder, error)) throw std::runtime_error(error);
    if (options_.tls) {
        impl_->ctx.use_certificate_chain(asio::buffer(options_.certPem));
        impl_->ctx.use_private_key(asio::buffer(options_.keyPem), ssl::context::pem);
    }
    // Port 0 lets the system pick a free port, which is read back below for Url.
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(ep.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(ep);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    // Started last, because the loop uses the acceptor, the TLS context and the options at once.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackGameServer::~LoopbackGameServer() {
    // Set before the shutdowns, so threads they wake find it true. Shutting the listening socket
    // wakes the blocked accept, and shutting the connections fails their pending reads and writes.
    stopping_ = true;
    ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : conns_) ::shutdown(c->fd, SHUT_RDWR);
    }
    // The accept thread is joined first: it is the one that adds to threads_, so the swap below
    // then takes the full list.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(threads_);
    }
    // Joined without mutex_, since connection threads take it themselves to log and to record
    // their end.
    for (auto& t : threads) t.join();
}

std::string LoopbackGameServer::Url(const std::string& host) const {
    return std::string(options_.tls ? "wss://" : "ws://") + host + ":" + std::to_string(port_) + "/";
}

void LoopbackGameServer::SetFaults(const ServerFaults& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = f;
}

void LoopbackGameServer::SetHeartbeatConfigs(std::vector<std::pair<std::string, std::string>> configs) {
    std::lock_guard<std::mutex> lock(mutex_);
    configs_ = std::move(configs);
}

void LoopbackGameServer::SetServerUnixMilli(int64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverUnixMilli_ = ms;
}

std::vector<LoopbackGameServer::Logged> LoopbackGameServer::Log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<LoopbackGameServer::Ended> LoopbackGameServer::Ends() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ends_;
}

// Waits for n ends in total since the server started, not n new ones; false when the time runs out
// first. The same holds for WaitForLog and requests.
bool LoopbackGameServer::WaitForEnds(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return logChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ends_.size() >= n; });
}

bool LoopbackGameServer::WaitForLog(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return logChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return log_.size() >= n; });
}

void LoopbackGameServer::Push(const OuterResponsePacket& packet) {
    std::string bytes = packet.SerializeAsString();
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copying the list lets mutex_ go before any writeMutex is taken, so the two are not held
        // together here.
        conns = conns_;
    }
    for (auto& c : conns) {
        std::lock_guard<std::mutex> w(c->writeMutex);
        if (c->done) continue;
        if (c->send)
            c->send(bytes);
        else
            c->early.push_back(bytes);
    }
}

// With a code, each client gets a proper websocket close, kept in earlyClose if the connection is
// not set up yet. With 0 the socket is cut and no close frame is sent.
void LoopbackGameServer::DropAll(uint16_t closeCode) {
    std::vector<std::shared_ptr<Conn>> conns;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        conns = conns_;
    }
    for (auto& c : conns) {
        if (closeCode) {
            std::lock_guard<std::mutex> w(c->writeMutex);
            if (c->done) continue;
            if (c->close)
                c->close(closeCode);
            else
                c->earlyClose = closeCode;
        } else {
            ::shutdown(c->fd, SHUT_RDWR);
        }
    }
}

void LoopbackGameServer::AcceptLoop() {
    while (!stopping_) {
        // Each connection runs on its own thread with its own io_context.
        auto io = std::make_shared<asio::io_context>(1);
        tcp::socket sock(*io);
        beast::error_code ec;
        impl_->acceptor.accept(sock, ec);
        // The destructor's shutdown ends accept with an error; a socket accepted while stopping is
        // closed as it goes out of scope.
        if (ec || stopping_) return;
        sock.set_option(tcp::no_delay(true), ec);
        auto conn = std::make_shared<Conn>();
        conn->fd = sock.native_handle();
        conn->id = ++connections_;
        // Held over both additions, so the connection and its thread appear in the lists together.
        std::lock_guard<std::mutex> lock(mutex_);
        conns_.push_back(conn);
        // The thread holds io and conn by shared pointer, so both last as long as the stream that
        // runs on them.
        threads_.emplace_back([this, conn, io, s = std::move(sock)]() mutable {
            if (options_.tls) {
                ws::stream<ServerTlsLayer> w(std::move(s), impl_->ctx);
                beast::error_code hec;
                w.next_layer().handshake(ssl::stream_base::server, hec);
                if (!hec) Serve(conn, w, *io);
            } else {
                ws::stream<tcp::socket> w(std::move(s));
                Serve(conn, w, *io);
            }
            // Also reached when the TLS or websocket handshake fails, so Push stops collecting
            // early messages for this connection.
            conn->done = true;
        });
    }
}

void LoopbackGameServer::SetLoginAnswer(int32_t command, LoginAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // One answer is kept per command: a second call for the same command replaces the first.
    for (auto& [c, a] : loginAnswers_)
        if (c == command) {
            a = std::move(answer);
            return;
        }
    loginAnswers_.emplace_back(command, std::move(answer));
}

void LoopbackGameServer::SetPushesAfterLogin(std::vector<OuterResponsePacket> pushes) {
    std::lock_guard<std::mutex> lock(mutex_);
    pushesAfterLogin_.clear();
    // Serialised once here, so a login only queues ready bytes.
    for (const auto& p : pushes) pushesAfterLogin_.push_back(p.SerializeAsString());
}

void LoopbackGameServer::SetPlayerData(PullAllDataResponse data) {
    std::lock_guard<std::mutex> lock(mutex_);
    playerData_ = std::move(data);
}

// Gives the scripted answer for the command, or by default an accepted login of kDefaultUserId,
// and notes the user for later requests on this connection.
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
        LoginDevV2Response r;
        r.set_userid(kDefaultUserId);
        body = r.SerializeAsString();
    }
    // Both login answers carry the status in field 1 and the user id in field 2.
    LoginDevV2Response seen;
    // The login counts when both the envelope's and the body's status are 0 or 4: envelope 0 with
    // body status 4 and user 77 stores 77. A refused or unreadable answer leaves the earlier value
    // in place.
    if ((envelopeStatus == 0 || envelopeStatus == 4) && seen.ParseFromString(body) &&
        (seen.statuscode() == 0 || seen.statuscode() == 4))
        conn.loginUserId = seen.userid();
    return body;
}

bool LoopbackGameServer::SetHomeBlock(int64_t userId, int32_t tp, int64_t id, std::string data) {
    std::string error;
    if (SetHomeBlocks(userId, {{tp, id, std::move(data)}}, error)) return true;
    Debug::LogError("the game server's home blocks: " + error);
    return false;
}

bool LoopbackGameServer::SetHomeBlocks(int64_t userId, const std::vector<HomeBlockStore::Block>& blocks,
                                       std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    return homeBlocks_.Set(userId, blocks, error);
}

std::optional<std::string> LoopbackGameServer::HomeBlock(int64_t userId, int32_t tp, int64_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string* data = homeBlocks_.Find(userId, tp, id);
    // Copied under the lock, because Find's pointer goes into a map that the next Set replaces.
    return data ? std::optional<std::string>(*data) : std::nullopt;
}

void LoopbackGameServer::SetHomeFaults(HomeFaults f) {
    std::lock_guard<std::mutex> lock(mutex_);
    homeFaults_ = std::move(f);
}

// Builds the whole serialised envelope for one request. The cases fill the payload and, on
// refusal, the status; the command is the request's plus one, so 37002 is answered with 37003.
std::string LoopbackGameServer::Answer(Conn& conn, const OuterRequestPacket& req, const ServerFaults& f) {
    std::string payload;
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
            // A server time of 0 means none was set, and the system clock is used.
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
                // Overwrites whatever user id the configured data holds, so one data set serves
                // any login; without configured data the answer carries just this id.
                r.mutable_userdata()->set_userid(own);
            }
            payload = r.SerializeAsString();
            break;
        }
        case 37002:
        case 37014: {
            // Own blocks for 37002; the target's for 37014. Nothing before a login.
            HomeLoadDataRequest q;
            HomeLoadDataResponse r;
            // Held to the end of the case, since the loop reads through pointers into the store
            // and the fault settings have to stay the same throughout.
            std::lock_guard<std::mutex> lock(mutex_);
            const int64_t own = conn.loginUserId.load();
            if (!q.ParseFromString(req.serialized()) || own == 0) {
                r.set_statuscode(1);
                status = 1;
            } else {
                const int64_t user = req.command() == 37014 ? q.targetid() : own;
                for (const auto& [tp, ids] : q.tpids())
                    for (int64_t id : ids.ids()) {
                        const std::string* held = homeBlocks_.Find(user, tp, id);
                        // A block the store does not hold is left out of the answer without an
                        // error: asking for 1, 2 and 3 with 3 missing returns two entries.
                        if (held == nullptr || id == homeFaults_.omitId) continue;
                        auto* d = r.add_datas();
                        d->set_tp(tp);
                        d->set_id(id);
                        d->set_data(*held);
                    }
                // Adds a block the client did not ask for; an extraId of 0 turns this off.
                if (homeFaults_.extraId != 0) {
                    auto* d = r.add_datas();
                    d->set_tp(homeFaults_.extraTp);
                    d->set_id(homeFaults_.extraId);
                    d->set_data(homeFaults_.extraData);
                }
                r.set_statuscode(homeFaults_.answerStatus);
                status = homeFaults_.envelopeStatus;
            }
            // Garbage replaces the payload only; the envelope around it stays readable and keeps
            // the status chosen above.
            payload = homeFaults_.garbage ? std::string("\xff\xff\xff\xff not a home answer") : r.SerializeAsString();
            break;
        }
        case 30109: {
            // Identity comes from the connection's login, never from the envelope.
            RemoveUserAccountRequest q;
            RemoveUserAccountResponse r;
            const int64_t own = conn.loginUserId.load();
            // The account to delete has to be the logged-in one; an unreadable request or a
            // missing login is refused the same way.
            if (!q.ParseFromString(req.serialized()) || own == 0 || q.deleteuserid() != own) {
                r.set_statuscode(RemoveUserAccountResponse::ParameterInvalid);
                status = 1;
            }
            payload = r.SerializeAsString();
            break;
        }
        default:
            payload = req.serialized();
            // Other commands echo their payload, and padding can only lengthen it: 5 bytes with
            // bigAnswerBytes 100 gain 95 'x'.
            if (f.bigAnswerBytes > payload.size()) payload.resize(f.bigAnswerBytes, 'x');
            break;
    }
    // The request's sequence id goes back unchanged, which ties the answer to its request.
    auto resp = ProtoData::EncodeOuterResponsePacket(command, payload, req.sequenceid());
    resp.set_statuscode(status);
    return resp.SerializeAsString();
}

// Runs one connection from the websocket handshake to its end, blocking the connection's thread in
// io.run. The lambdas below hold this function's locals by reference, so none of them may run
// after it returns.
template <class Ws>
void LoopbackGameServer::Serve(std::shared_ptr<Conn> conn, Ws& w, asio::io_context& io) {
    if (options_.deflate) {
        ws::permessage_deflate pmd;
        pmd.server_enable = true;
        w.set_option(pmd);
    }
    w.read_message_max(ProtoUtil::DefaultLimits().maxBytes);
    beast::error_code ec;
    w.accept(ec);
    if (ec) return;
    ++upgrades_;
    w.binary(true);
    // With automatic fragmentation off, splitting an answer is left to the Fragment entries.
    w.auto_fragment(false);

    // The stream is driven from this thread only: one read stays pending and
    // every write (answers, pushes, closes) goes through one queue, so pushes
    // from the test's thread never touch the stream while a read runs.
    struct Out {
        enum Kind { Message, Fragment, Raw, Close } kind = Message;
        std::string bytes;
        bool fin = true;
        int delayAfterMs = 0;
        uint16_t code = 0;  // a close's code; its reason is in `bytes`
    };
    std::deque<Out> queue;
    bool writing = false;
    // Set when an answer has been queued; pump starts the next read once the queue is empty.
    bool readAfterWrites = false;
    bool stopped = false;
    beast::flat_buffer buf;
    int frames = 0;
    bool answered = false;
    std::function<void()> pump, readNext;
    uint16_t sentClose = 0;
    bool endRecorded = false;
    // Records the connection's end once; read, write and close callbacks may all report it, and
    // the first one wins. An ordinary close leaves the error text empty.
    auto ended = [&](const beast::error_code& e) {
        if (endRecorded) return;
        endRecorded = true;
        Ended end{conn->id, static_cast<uint16_t>(w.reason().code), sentClose, {}};
        // Beast sends the 1009 close itself when a message exceeds the read limit, so sentClose
        // does not know of it.
        if (e == ws::error::message_too_big) end.sentCode = 1009;
        if (e && e != ws::error::closed && e != ws::error::message_too_big) end.error = e.message();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ends_.push_back(std::move(end));
        }
        logChanged_.notify_all();
    };
    // Cuts the connection without a close frame. The shutdown makes pending operations fail, which
    // lets io.run come to its end.
    auto stop = [&] {
        stopped = true;
        // A write in flight still reads its bytes from the front entry.
        queue.erase(writing ? queue.begin() + 1 : queue.begin(), queue.end());
        ::shutdown(conn->fd, SHUT_RDWR);
    };
    auto enqueue = [&](Out out) {
        if (stopped) return;
        queue.push_back(std::move(out));
        pump();
    };
    // Starts the front entry if no write is running, as a websocket stream allows one write at a
    // time. Each completion calls it again until the queue is empty.
    pump = [&] {
        if (writing) return;
        if (queue.empty()) {
            if (readAfterWrites && !stopped) {
                readAfterWrites = false;
                readNext();
            }
            return;
        }
        writing = true;
        Out& o = queue.front();
        auto done = [&](beast::error_code e, size_t) {
            writing = false;
            // The entry stays at the front until its write is over because the buffer points into
            // its bytes; its delay is read before it is popped.
            const int delay = queue.empty() ? 0 : queue.front().delayAfterMs;
            if (!queue.empty()) queue.pop_front();
            if (e) {
                if (!stopped) ended(e);
                return stop();
            }
            if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            pump();
        };
        switch (o.kind) {
            case Out::Message: w.async_write(asio::buffer(o.bytes), done); break;
            case Out::Fragment: w.async_write_some(o.fin, asio::buffer(o.bytes), done); break;
            case Out::Raw: asio::async_write(w.next_layer(), asio::buffer(o.bytes), done); break;
            case Out::Close:
                // Set before the close starts, because the pending read may finish first and
                // record the end with this code.
                sentClose = o.code;
                w.async_close(ws::close_reason(static_cast<ws::close_code>(o.code), o.bytes), [&, done](beast::error_code e) {
                    ended(e);
                    stopped = true;
                    done(e, 0);
                });
                break;
        }
    };
    auto onFrame = [&](const std::string& frame) {
        ServerFaults f;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            f = faults_;
        }
        auto req = ProtoData::DecodeOuterRequestPacket(frame);
        // A frame that does not decode is skipped: not logged, not counted and not answered.
        if (!req) return readNext();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back({conn->id, req->command(), req->sequenceid(), req->serialized(), frame});
        }
        logChanged_.notify_all();
        ++frames;
        // The frame that reaches the count is logged but not answered: with 3, two requests are
        // answered and the third cuts the connection. A negative value turns this off.
        if (f.dropAfterFrames >= 0 && frames >= f.dropAfterFrames) return stop();
        // Holds the thread until the server stops, so the client sees an open connection on which
        // nothing more is read or sent.
        if (f.silent) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return stop();
        }
        if (req->command() == 37002 || req->command() == 37014) {
            HomeFaults home;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                home = homeFaults_;
            }
            if (home.drop) return stop();
            // Unlike the silent fault above, this skips one home request and goes on serving
            // others.
            if (home.silent) return readNext();
        }
        // Sleeping blocks the connection's whole thread, so pushes posted meanwhile wait too.
        if (f.answerDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(f.answerDelayMs));
        // The close goes out in place of the answer, and no further read is asked for.
        if (f.closeOn && f.closeOn == req->command() && f.closeCode) {
            queue.push_back({Out::Close, f.closeReason, true, 0, f.closeCode});
            return pump();
        }
        std::string answer = Answer(*conn, *req, f);
        if (f.garbageFirst) {
            static const char garbage[] = "\xff\xff\xff\xff\x0f not an envelope";
            queue.push_back({Out::Message, std::string(garbage, sizeof garbage - 1)});
        }
        // byteAtATime overrides fragmentSize; a step of 0 sends the answer as one message, and so
        // does an empty answer, for which the loop would queue nothing.
        size_t step = f.byteAtATime ? 1 : f.fragmentSize;
        if (step == 0 || answer.empty()) {
            queue.push_back({Out::Message, std::move(answer)});
        } else {
            // Ten bytes with a step of 4 go out as 4, 4 and 2, with fin on the last. All pieces
            // are queued in one go, so a posted push lands behind them and cannot split the
            // message.
            for (size_t at = 0; at < answer.size(); at += step) {
                size_t n = std::min(step, answer.size() - at);
                queue.push_back({Out::Fragment, answer.substr(at, n), at + n == answer.size(), f.fragmentDelayMs});
            }
        }
        // Queued behind the login answer, so the client gets that first; without a noted user
        // nothing is pushed.
        if ((req->command() == 11010 || req->command() == 12001) && conn->loginUserId.load() != 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& push : pushesAfterLogin_) queue.push_back({Out::Message, push});
        }
        if (!answered && f.oversizedAfterFirst) {
            static const char header[] = {'\x82', '\x7f', 0, 0, '\x01', 0, 0, 0, 0, 0};
            // Raw bytes are written below the websocket layer, so they reach the client as they
            // stand, without a frame around them.
            queue.push_back({Out::Raw, std::string(header, sizeof header)});
        }
        // With no closeOn command set, the close follows the first answer instead of replacing
        // one.
        if (!answered && f.closeCode && !f.closeOn)
            queue.push_back({Out::Close, f.closeReason, true, 0, f.closeCode});
        answered = true;
        // The next request is read once this answer is out, as a plain
        // one-at-a-time server would.
        readAfterWrites = true;
        pump();
    };
    readNext = [&] {
        // The buffer appends, so without clearing it a frame would arrive with the earlier ones in
        // front.
        buf.clear();
        w.async_read(buf, [&](beast::error_code e, size_t) {
            if (e && !stopped) {
                // Set before anything else runs, so pushes posted after the end are dropped by
                // enqueue.
                stopped = true;
                ended(e);
            }
            if (e || stopped) return;
            onFrame(beast::buffers_to_string(buf.data()));
        });
    };
    {
        // Under this lock a push lands either in early or in send. The early ones are posted first
        // and in order, then the early close, so the client still gets them before it.
        std::lock_guard<std::mutex> lk(conn->writeMutex);
        conn->send = [&io, &enqueue](const std::string& bytes) {
            // Called on the pushing thread; posting moves the work, with its own copy of the
            // bytes, to the thread that runs io.
            asio::post(io, [&enqueue, bytes] { enqueue({Out::Message, bytes}); });
        };
        conn->close = [&io, &enqueue](uint16_t code) {
            asio::post(io, [&enqueue, code] { enqueue({Out::Close, {}, true, 0, code}); });
        };
        for (const std::string& bytes : conn->early) conn->send(bytes);
        conn->early.clear();
        if (conn->earlyClose) conn->close(conn->earlyClose);
    }
    readNext();
    // Returns when no read, write or posted call is left, which happens after a stop, a close or a
    // failed read.
    io.run();
    // The hooks refer to locals of this function, so they are cleared under the lock before those
    // go; a later Push sees done and skips the connection.
    std::lock_guard<std::mutex> lk(conn->writeMutex);
    conn->done = true;
    conn->send = nullptr;
    conn->close = nullptr;
}

}  // namespace QuorNetwork
