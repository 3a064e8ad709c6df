/*
 * Runs a WebSocket client connection over Boost.Beast, with or without TLS and through an optional
 * HTTP proxy. The adapter parses the address, picks a plain or TLS session and posts each request
 * to the context of the socket thread, where the session does its work. A connection passes
 * through resolve, connect, proxy tunnel, TLS and upgrade, then a read loop, a ping timer and a
 * write queue run side by side. Failures and closes meet in End, which acts once and raises either
 * OnClose or OnError. The session knows its adapter by a weak pointer set in ConnectAsync, so
 * events need an adapter owned by a shared_ptr.
 */
#include "net/transport/bh_web_socket.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detail/base64.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstdio>
#include <array>
#include <deque>
#include <sstream>

#include "net/http_manager.h"
#include "net/transport/socket_thread.h"
#include "protocol/core/proto_util.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"

namespace AOT::Network::BHWebSocket {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ws = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

const char* WebSocketStateName(WebSocketState s) {
    switch (s) {
        case WebSocketState::Connecting: return "Connecting";
        case WebSocketState::Open: return "Open";
        case WebSocketState::Closing: return "Closing";
        case WebSocketState::Closed: return "Closed";
    }
    return "Unknown";
}

// Codes not listed, such as 1012 or an application's 4000, come back as Unknown; the number itself
// stays readable in Code.
CloseStatusCode CloseEventArgs::StatusCode() const {
    switch (Code) {
        case 1000: case 1001: case 1002: case 1003: case 1004: case 1005: case 1006: case 1007:
        case 1008: case 1009: case 1010: case 1011: case 1015:
            return static_cast<CloseStatusCode>(Code);
        default: return CloseStatusCode::Unknown;
    }
}

// Converts on the first call and keeps the result, so later calls return the same object. One of
// raw_ and text_ must be set already, since the missing one is built from the other.
const std::vector<uint8_t>& MessageEventArgs::RawData() const {
    if (!raw_) raw_.emplace(text_->begin(), text_->end());
    return *raw_;
}

const std::string& MessageEventArgs::Data() const {
    if (!text_) text_.emplace(raw_->begin(), raw_->end());
    return *text_;
}

namespace {
std::mutex g_settingsMutex;
WebSocketSettings g_settings;

// Formats without trailing zeros: 1500 ms gives "1.5" and 10000 ms gives "10".
std::string Seconds(std::chrono::milliseconds ms) {
    std::ostringstream s;
    s << ms.count() / 1000.0;
    return s.str();
}

// Accepts decimal digits from 1 to 65535 and writes port only on success, so a caller's default
// survives a refusal. The limit of five characters keeps v at 99999 or less, so the sum cannot
// overflow before the range check.
bool ParsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    port = uint16_t(v);
    return true;
}
}  // namespace

// Splits the address by hand and throws std::invalid_argument for whatever it cannot use. With
// scheme "WSS", authority "u@h:8443" and the rest "?x=1#f", the result is secure, host "h", port
// 8443 and target "/?x=1".
WebSocketUri WebSocketUri::Parse(const std::string& address) {
    WebSocketUri u;
    u.text = address;
    auto bad = [&](const char* why) { return std::invalid_argument("not a WebSocket address (" + std::string(why) + ")"); };
    size_t sep = address.find("://");
    if (sep == std::string::npos) throw bad("no scheme");
    std::string scheme = address.substr(0, sep);
    for (auto& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "wss") u.secure = true;
    else if (scheme != "ws") throw bad("scheme");
    size_t start = sep + 3;
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos) {
        // Without a '#' the count wraps to a huge number, which substr cuts to the end of the
        // string. With the '#' right at end the count is 0, and the empty target becomes "/"
        // below.
        u.target = address.substr(end, address.find('#', end) - end);
        if (u.target.empty() || u.target[0] != '/') u.target = "/" + u.target;
    }
    // The last '@' ends the user info, so a password that itself contains '@' is dropped whole.
    // The user info is not stored in a field of its own; only text still holds it.
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    u.port = u.secure ? 443 : 80;
    // An IPv6 literal needs brackets, because its colons would otherwise read as the port
    // separator: "[::1]:8080" gives host "::1" and port 8080. After the bracket only nothing or
    // ":port" may follow.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) throw bad("host");
        u.host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || !ParsePort(rest.substr(1), u.port))) throw bad("port");
    } else {
        // The first colon splits host from port, so a bare "::1" leaves ":1" as the port text and
        // is refused. So is "h:", whose port text is empty.
        size_t colon = authority.find(':');
        u.host = authority.substr(0, colon);
        if (colon != std::string::npos && !ParsePort(authority.substr(colon + 1), u.port)) throw bad("port");
    }
    if (u.host.empty()) throw bad("host");
    for (char c : u.host)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\') throw bad("host");
    // The error_code overload reports a name by ec instead of throwing. The outcome decides in
    // AfterTcp whether the certificate is matched by IP address or by name.
    boost::system::error_code ec;
    asio::ip::make_address(u.host, ec);
    u.hostIsAddress = !ec;
    return u;
}

// The port is written even when it is the default, and an IPv6 host gets its brackets back. The
// query is cut off; user info is already absent from host.
std::string WebSocketUri::Printable() const {
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::string path = target.substr(0, target.find('?'));
    return std::string(secure ? "wss://" : "ws://") + h + ":" + std::to_string(port) + path;
}

std::string PrintableAddress(const std::string& address) {
    try {
        return WebSocketUri::Parse(address).Printable();
    } catch (const std::exception&) {
        // Not an address we could open: keep only up to the first '?' and drop user info.
        std::string a = address.substr(0, address.find('?'));
        size_t sep = a.find("://");
        size_t at = a.find('@', sep == std::string::npos ? 0 : sep);
        size_t slash = a.find('/', sep == std::string::npos ? 0 : sep + 3);
        if (at != std::string::npos && (slash == std::string::npos || at < slash))
            a = a.substr(0, sep == std::string::npos ? 0 : sep + 3) + a.substr(at + 1);
        return a;
    }
}

// Each session copies its settings when it is built, so a change here reaches only sockets
// constructed afterwards.
void BHWebSocket::SetDefaultSettings(const WebSocketSettings& settings) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_settings = settings;
}

WebSocketSettings BHWebSocket::DefaultSettings() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_settings;
}

namespace detail {

// One connection of the client. Lives on the socket thread; the adapter
// reaches it only by posting there, apart from the atomic state.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    SessionBase(const WebSocketUri& uri, const WebSocketSettings& s)
        : uri_(uri), settings_(s), maxMessageSize_(Com::Orvane::Tessily::Protocol::ProtoUtil::DefaultLimits().maxBytes),
          resolver_(QuorNetwork::SocketThread::Context()),
          pingTimer_(QuorNetwork::SocketThread::Context()), closeTimer_(QuorNetwork::SocketThread::Context()) {}
    virtual ~SessionBase() = default;

    std::atomic<WebSocketState> state{WebSocketState::Connecting};

    // The reference back is weak because the adapter owns the session by shared_ptr; a strong one
    // would form a cycle and neither would be freed.
    void Attach(std::weak_ptr<BHWebSocket> owner) {
        std::lock_guard<std::recursive_mutex> lock(ownerMutex_);
        owner_ = std::move(owner);
    }
    // Returns once no raise is in progress on another thread.
    void Detach() {
        std::lock_guard<std::recursive_mutex> lock(ownerMutex_);
        owner_.reset();
    }

    // The posted lambda holds a shared_ptr to the session, so the work still runs safely in terms
    // of lifetime if the adapter is destroyed meanwhile. The same holds for Close, Abort and Send.
    void Start() {
        asio::post(QuorNetwork::SocketThread::Context(), [self = shared_from_this()] { self->DoStart(); });
    }
    void Close() {
        asio::post(QuorNetwork::SocketThread::Context(), [self = shared_from_this()] { self->DoClose(); });
    }
    void Abort() {
        asio::post(QuorNetwork::SocketThread::Context(), [self = shared_from_this()] { self->DoAbort(); });
    }
    void Send(std::vector<uint8_t> data, bool text = false) {
        asio::post(QuorNetwork::SocketThread::Context(),
                   [self = shared_from_this(), d = std::move(data), text]() mutable { self->DoSend(std::move(d), text); });
    }

protected:
    // These hooks are the part that differs between the plain and the TLS session. A null
    // NativeSsl marks a plain connection and makes AfterTcp skip TLS.
    virtual beast::tcp_stream& Lowest() = 0;
    virtual SSL* NativeSsl() = 0;
    virtual void TlsHandshake(std::function<void(beast::error_code)> done) = 0;
    virtual void WsHandshake(const std::string& host, std::function<void(beast::error_code)> done) = 0;
    virtual void WsRead(std::function<void(beast::error_code, bool text)> done) = 0;
    // The bytes are not copied, so data must stay alive and unmoved until done is called;
    // WriteNext ensures this by leaving them in the queue.
    virtual void WsWrite(const std::vector<uint8_t>& data, bool text, std::function<void(beast::error_code)> done) = 0;
    virtual void WsClose(std::function<void(beast::error_code)> done) = 0;
    virtual void WsPing(std::function<void(beast::error_code)> done) = 0;
    virtual ws::close_reason WsReason() = 0;

    // Beast appends each message here, so ReadLoop has to empty it before the next read or two
    // messages would run together.
    beast::flat_buffer buffer_;

    // Must run before the WebSocket handshake, because the compression offer and the request
    // decorator take effect there. Both session constructors call it.
    template <class Ws>
    void ConfigureWs(Ws& w) {
        ws::stream_base::timeout t;
        t.handshake_timeout = settings_.requestTimeout;
        // Limits the silence on an open connection; the peer's frames, pongs included, restart it.
        // Beast's own keep-alive pings are off because SchedulePing sends them at its own
        // interval.
        t.idle_timeout = settings_.requestTimeout;
        t.keep_alive_pings = false;
        w.set_option(t);
        if (settings_.deflate) {
            ws::permessage_deflate pmd;
            pmd.client_enable = true;
            // 15 bits is the largest window permessage-deflate allows, 2^15 = 32768 bytes. Context
            // takeover stays allowed on both sides, so later messages can be compressed against
            // earlier ones.
            pmd.server_max_window_bits = 15;
            pmd.client_max_window_bits = 15;
            pmd.server_no_context_takeover = false;
            pmd.client_no_context_takeover = false;
            pmd.compLevel = 6;
            w.set_option(pmd);
        }
        // A larger message makes the read fail with message_too_big, which Fail reports as close
        // code 1009.
        w.read_message_max(maxMessageSize_);
        w.binary(true);
        w.auto_fragment(false);
        w.set_option(ws::stream_base::decorator([](ws::request_type& req) { req.erase(http::field::origin); }));
    }

private:
    // callback names the notice ("OnOpen", "OnReceived", "OnClosed", "OnError") for the line a
    // connection that is not the adapter's own gets.
    template <class F>
    void WithOwner(const char* callback, F&& f) {
        // Held through the raise, so a detach waits for it to end.
        std::lock_guard<std::recursive_mutex> lock(ownerMutex_);
        // The strong pointer keeps the adapter alive while its handlers run. If it turns out to be
        // the last one, the adapter's destructor runs here, while this thread still holds the
        // lock.
        std::shared_ptr<BHWebSocket> owner = owner_.lock();
        if (!owner) return;
        if (owner->session_.get() != this) {
            // Not the adapter's own connection.
            ZBDebug::LogError("BH_NetworkManager", std::string("websocket error !!! ") + callback);
            return;
        }
        f(*owner);
    }

    void DoStart() {
        // From now on DoClose may rely on a pending step to fail and report the end; before this
        // point it has to call End itself.
        started_ = true;
        if (ended_ || closeRequested_) return End(EndKind::Close, 1000, "Bye!");
        // With a proxy, it is the proxy's host that is resolved and connected to. The target's
        // name goes unresolved into the CONNECT request.
        proxy_ = ::HTTPManager::GlobalProxy();
        std::string host = proxy_ ? proxy_->host : uri_.host;
        std::string port = std::to_string(proxy_ ? proxy_->port : uri_.port);
        // One deadline covers connect, tunnel and TLS handshake together and is not renewed
        // between them; AfterTls lifts it.
        Lowest().expires_after(settings_.connectTimeout);
        auto self = shared_from_this();
        resolver_.async_resolve(host, port, [self](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return self->Fail(ec, "resolve");
            self->Lowest().async_connect(results, [self](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->Fail(ec, "connect");
                if (self->proxy_) return self->Tunnel();
                self->AfterTcp();
            });
        });
    }

    // Asks the proxy for a raw connection to the target by HTTP CONNECT; afterwards TLS or the
    // WebSocket upgrade runs through it as if directly connected. The request and the parser sit
    // in shared pointers captured by the handlers, since the asynchronous calls keep references to
    // them.
    void Tunnel() {
        auto req = std::make_shared<http::request<http::empty_body>>();
        std::string hostPort = (uri_.host.find(':') != std::string::npos ? "[" + uri_.host + "]" : uri_.host) + ":" +
                               std::to_string(uri_.port);
        req->method(http::verb::connect);
        req->target(hostPort);
        req->version(11);
        req->set(http::field::host, hostPort);
        if (!proxy_->user.empty()) {
            std::string cred = proxy_->user + ":" + proxy_->password;
            std::string enc(beast::detail::base64::encoded_size(cred.size()), '\0');
            enc.resize(beast::detail::base64::encode(enc.data(), cred.data(), cred.size()));
            req->set(http::field::proxy_authorization, "Basic " + enc);
        }
        auto self = shared_from_this();
        http::async_write(Lowest(), *req, [self, req](beast::error_code ec, size_t) {
            if (ec) return self->Fail(ec, "proxy");
            auto parser = std::make_shared<http::response_parser<http::empty_body>>();
            // Stops the parser after the header. A reply to CONNECT is followed by tunnel data, so
            // waiting for a body that a length field might announce could hang.
            parser->skip(true);
            http::async_read(self->Lowest(), self->buffer_, *parser, [self, parser](beast::error_code ec, size_t) {
                if (ec) return self->Fail(ec, "proxy");
                // Just 200 opens the tunnel; a 407, for instance, ends in OnError with "proxy
                // refused the tunnel: 407".
                if (parser->get().result_int() != 200)
                    return self->End(EndKind::Error, 0,
                                     "proxy refused the tunnel: " + std::to_string(parser->get().result_int()));
                self->AfterTcp();
            });
        });
    }

    void AfterTcp() {
        // A close can arrive when a step has already succeeded and its handler is merely queued,
        // so the cancel in DoClose catches nothing. This check ends the session instead.
        if (closeRequested_) return End(EndKind::Close, 1000, "Bye!");
        SSL* s = NativeSsl();
        if (!s) return AfterTls();
        // Name or address checked against the certificate; SNI for names only.
        if (uri_.hostIsAddress) {
            // Must be set before the handshake. Without it, or SSL_set1_host below, peer
            // verification would test the chain alone and accept a valid certificate issued to
            // another host.
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s), uri_.host.c_str());
        } else {
            SSL_set_tlsext_host_name(s, uri_.host.c_str());
            SSL_set1_host(s, uri_.host.c_str());
        }
        auto self = shared_from_this();
        TlsHandshake([self](beast::error_code ec) {
            if (ec) {
                // The handshake error says little about a bad certificate, so OpenSSL's verify
                // result is added to the message, for example to tell an expired one from an
                // unknown issuer.
                long v = SSL_get_verify_result(self->NativeSsl());
                std::string why = "TLS handshake failed: " + ec.message();
                if (v != X509_V_OK) why += " (certificate: " + std::string(X509_verify_cert_error_string(v)) + ")";
                return self->End(EndKind::Error, 0, why);
            }
            self->AfterTls();
        });
    }

    void AfterTls() {
        // From here the WebSocket stream's own timeouts apply. Leaving the TCP deadline armed
        // would cut the connection once connectTimeout had passed.
        Lowest().expires_never();
        std::string hostHeader = uri_.host.find(':') != std::string::npos ? "[" + uri_.host + "]" : uri_.host;
        // The Host header names the port only when it differs from the scheme's default: a secure
        // address on 443 sends "h", a plain one on 443 sends "h:443".
        bool defaultPort = uri_.port == (uri_.secure ? 443 : 80);
        if (!defaultPort) hostHeader += ":" + std::to_string(uri_.port);
        auto self = shared_from_this();
        WsHandshake(hostHeader, [self](beast::error_code ec) {
            if (ec) return self->Fail(ec, "handshake");
            // The upgrade can succeed although a close was asked for in the meantime. The close
            // handshake then follows at once, and OnOpen is not raised.
            if (self->closeRequested_) {
                self->state = WebSocketState::Closing;
                return self->StartClose();
            }
            // The state changes before the event so that a send made inside an OnOpen handler is
            // accepted. Reading starts after the event, so no message is delivered ahead of
            // OnOpen.
            self->state = WebSocketState::Open;
            self->WithOwner("OnOpen", [&](BHWebSocket& o) { o.OnOpen.Raise(&o, OpenEventArgs{}); });
            self->ReadLoop();
            self->SchedulePing();
        });
    }

    // Keeps one read pending and starts the next from its completion, after the handlers have
    // returned. Messages therefore arrive in order, and a slow handler holds back further reading.
    void ReadLoop() {
        auto self = shared_from_this();
        WsRead([self](beast::error_code ec, bool text) {
            if (ec) return self->Fail(ec, "read");
            // The session may have ended between the read's completion and this call; the message
            // is then dropped, so no event follows the closing one.
            if (self->ended_) return;
            if (!text) {
                // A flat_buffer is one contiguous block, so a single pointer and size cover the
                // whole message. The bytes are copied into args before consume gives up the block.
                auto data = self->buffer_.data();
                const auto* p = static_cast<const uint8_t*>(data.data());
                MessageEventArgs args(Opcode::Binary, std::vector<uint8_t>(p, p + data.size()));
                self->buffer_.consume(self->buffer_.size());
                self->WithOwner("OnReceived", [&](BHWebSocket& o) { o.OnMessage.Raise(&o, args); });
            } else if (self->settings_.deliverText) {
                MessageEventArgs args(Opcode::Text, beast::buffers_to_string(self->buffer_.data()));
                self->buffer_.consume(self->buffer_.size());
                self->WithOwner("OnReceived", [&](BHWebSocket& o) { o.OnMessage.Raise(&o, args); });
            } else {
                // Unwanted text is discarded, yet the buffer must still be emptied for the next
                // message.
                self->buffer_.consume(self->buffer_.size());
            }
            self->ReadLoop();
        });
    }

    // Rearms itself after each ping until the timer is cancelled or the state leaves Open. Pongs
    // count as received traffic, so an otherwise quiet connection outlasts the idle limit only if
    // pingInterval is shorter than requestTimeout.
    void SchedulePing() {
        pingTimer_.expires_after(settings_.pingInterval);
        auto self = shared_from_this();
        pingTimer_.async_wait([self](beast::error_code ec) {
            if (ec || self->ended_ || self->state != WebSocketState::Open) return;
            self->WsPing([](beast::error_code) {});
            self->SchedulePing();
        });
    }

    void DoSend(std::vector<uint8_t> data, bool text) {
        if (ended_ || state != WebSocketState::Open) return;  // dropped, as documented
        queue_.emplace_back(std::move(data), text);
        // Beast allows one write at a time on a stream. If one is running, its completion picks up
        // the new entry.
        if (!writing_) WriteNext();
    }

    void WriteNext() {
        if (queue_.empty() || ended_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto self = shared_from_this();
        // The entry stays at the front until the write completes because its bytes are used in
        // place. Appending to a deque leaves references to existing elements valid, so DoSend may
        // add entries meanwhile.
        WsWrite(queue_.front().first, queue_.front().second, [self](beast::error_code ec) {
            self->queue_.pop_front();
            if (ec) {
                self->writing_ = false;
                return self->Fail(ec, "write");
            }
            self->WriteNext();
        });
    }

    // What happens depends on progress: before the start it ends at once, while connecting it
    // cancels the pending step, and once open it begins the close handshake. A repeated call does
    // nothing.
    void DoClose() {
        if (ended_ || closeRequested_) return;
        // Set before any cancel, because Fail reads it to tell a requested stop from an error.
        closeRequested_ = true;
        if (!started_) return End(EndKind::Close, 1000, "Bye!");
        WebSocketState s = state;
        if (s == WebSocketState::Open) {
            state = WebSocketState::Closing;
            StartClose();
        } else if (s == WebSocketState::Connecting) {
            // Not open yet: stop what is pending; its failure reports the end.
            state = WebSocketState::Closing;
            resolver_.cancel();
            beast::error_code ignored;
            Lowest().socket().cancel(ignored);
        }
    }

    void StartClose() {
        // Bounds the wait for the peer's close frame. When it runs out, DoAbort closes the socket
        // and the owner gets code 1006; End cancels the timer, which then completes with an error
        // and does nothing.
        closeTimer_.expires_after(settings_.closeTimeout);
        auto self = shared_from_this();
        closeTimer_.async_wait([self](beast::error_code ec) {
            if (!ec && !self->ended_) self->DoAbort();
        });
        WsClose([self](beast::error_code ec) {
            if (self->ended_) return;
            // The error "closed" means the close handshake was completed, so it is treated as
            // success. The peer's code and reason are passed on, or 1000 and "Bye!" if it gave no
            // code.
            if (ec && ec != ws::error::closed) return self->Fail(ec, "close");
            auto r = self->WsReason();
            self->End(EndKind::Close, r.code ? uint16_t(r.code) : uint16_t(1000), r.code ? std::string(r.reason.data(), r.reason.size()) : "Bye!");
        });
    }

    // Drops the socket without sending a close frame. Operations still pending fail later, but
    // their handlers find ended_ set and report nothing more.
    void DoAbort() {
        if (ended_) return;
        bool asked = closeRequested_;
        beast::error_code ignored;
        resolver_.cancel();
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().socket().close(ignored);
        if (asked) End(EndKind::Close, 1006, "closing took too long; connection aborted");
        else End(EndKind::Error, 0, "connection aborted");
    }

    // Turns the error of a step into the one final notice. The order matters: a peer's close and
    // an oversized message come first, then a stop asked for by the owner, and only then time-outs
    // and other errors.
    void Fail(beast::error_code ec, const char* step) {
        if (ended_) return;
        if (ec == ws::error::closed) {
            auto r = WsReason();
            // 1005 is the code reserved for a close frame that carried no status, so it stands in
            // when the peer gave none.
            return End(EndKind::Close, r.code ? uint16_t(r.code) : uint16_t(1005), std::string(r.reason.data(), r.reason.size()));
        }
        if (ec == ws::error::message_too_big) {
            const std::string what = "message larger than the limit of " + std::to_string(maxMessageSize_) + " bytes";
            ZBDebug::LogError("BH_NetworkManager", "received a " + what + "; closed with 1009");
            return End(EndKind::Close, 1009, what);
        }
        // A step cancelled by DoClose, or timed out after it, arrives here and is reported as a
        // normal close rather than an error.
        if (closeRequested_ && (ec == asio::error::operation_aborted || ec == beast::error::timeout))
            return End(EndKind::Close, 1000, "Bye!");
        // Beast's idle limit ends a pending read with a timeout, or, when the
        // limit closes the TLS stream under the read, with an aborted read:
        // nothing of ours cancels a read without ending the socket first.
        if (ec == beast::error::timeout || (ec == asio::error::operation_aborted && std::string(step) == "read")) {
            std::string what = std::string(step) == "read" ? "no frame received within the silence limit"
                                                            : std::string(step) + " timed out";
            return End(EndKind::Error, 0, what);
        }
        End(EndKind::Error, 0, std::string(step) + ": " + ec.message());
    }

    enum class EndKind { Close, Error };
    // The first caller wins; later calls return at once, so an owner never gets both OnClose and
    // OnError from one session. The state is Closed before the handlers run, and the previous one
    // is kept for the OnClose text.
    void End(EndKind kind, uint16_t code, const std::string& msg) {
        if (ended_) return;
        ended_ = true;
        WebSocketState before = state;
        state = WebSocketState::Closed;
        pingTimer_.cancel();
        closeTimer_.cancel();
        beast::error_code ignored;
        Lowest().socket().close(ignored);
        WithOwner(kind == EndKind::Close ? "OnClosed" : "OnError", [&](BHWebSocket& o) {
            if (kind == EndKind::Close) {
                // The address without user info or query, which may carry secrets.
                std::string text = "OnClosed:" + uri_.Printable() + " State:" + WebSocketStateName(before) +
                                   "  connectTimeout:" + Seconds(settings_.connectTimeout) +
                                   " requestTimeout:" + Seconds(settings_.requestTimeout) +
                                   " Code:" + std::to_string(code) + " Msg:" + msg;
                o.OnClose.Raise(&o, CloseEventArgs(code, text));
            } else {
                o.OnError.Raise(&o, ErrorEventArgs(msg));
            }
        });
    }

protected:
    WebSocketUri uri_;
    WebSocketSettings settings_;
    size_t maxMessageSize_;

private:
    tcp::resolver resolver_;
    asio::steady_timer pingTimer_;
    asio::steady_timer closeTimer_;
    std::optional<::HTTPManager::Proxy> proxy_;
    std::deque<std::pair<std::vector<uint8_t>, bool>> queue_;  // bytes, sent as a text frame
    // True from the first write until the queue runs empty or a write fails. Like the flags below,
    // it has no lock because the posted work and completion handlers alone touch it.
    bool writing_ = false;
    bool ended_ = false;
    bool closeRequested_ = false;
    bool started_ = false;
    // Recursive because a handler may call ResetCallBack, or release the last reference to the
    // adapter, on the thread that already holds it for the raise.
    std::recursive_mutex ownerMutex_;
    std::weak_ptr<BHWebSocket> owner_;
};

// The layers under the WebSocket end a connection alike: once the close
// frames are out, they read and drop what the peer still sends until it ends
// its side or the close time-out passes, and only then close. A socket closed
// on unread bytes resets the connection, and the peer would lose the close
// code (1009 for a message too large) that went out before. The teardown
// keeps its own errors to itself, so the reason the connection ended is what
// reaches the owner.
struct PlainLayer : beast::tcp_stream {
    using beast::tcp_stream::tcp_stream;
    // The default of 10 seconds is replaced by closeTimeout in the session's constructor.
    std::chrono::milliseconds drainLimit{10000};
};

// Being a type of this namespace, as PlainLayer is, lets argument-dependent lookup find the
// async_teardown overloads below when Beast shuts the stream down.
struct TlsLayer : beast::ssl_stream<beast::tcp_stream> {
    using beast::ssl_stream<beast::tcp_stream>::ssl_stream;
    std::chrono::milliseconds drainLimit{10000};
};

// Sends the end of the stream, closes the socket and hands on success whatever happened.
template <class Handler>
void FinishTeardown(PlainLayer& stream, Handler&& handler) {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.socket().close(ignored);
    handler(beast::error_code{});
}

template <class Handler>
void FinishTeardown(TlsLayer& stream, Handler&& handler) {
    // The peer's close_notify has arrived (or its side is gone), so the
    // shutdown only sends ours.
    stream.async_shutdown([&stream, h = std::forward<Handler>(handler)](beast::error_code) mutable {
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().close(ignored);
        h(beast::error_code{});
    });
}

// Reads and discards until a read fails, which covers the peer's end of stream as well as the
// deadline set by Drain. The operation passes itself along as the handler of each read.
template <class Layer, class Handler>
class DrainOp {
public:
    DrainOp(Layer& stream, Handler handler)
        : stream_(stream), handler_(std::move(handler)), buffer_(std::make_unique<std::array<char, 4096>>()) {}

    void operator()(beast::error_code ec = {}, size_t = 0) {
        if (ec) return FinishTeardown(stream_, std::move(handler_));
        // The stream and buffer are taken out before *this is moved into the next read, since its
        // members may be empty afterwards.
        Layer& stream = stream_;
        const auto room = asio::buffer(*buffer_);
        stream.async_read_some(room, std::move(*this));
    }

private:
    Layer& stream_;
    Handler handler_;
    // On the heap so that its address stays the same while the operation is moved from read to
    // read.
    std::unique_ptr<std::array<char, 4096>> buffer_;
};

template <class Layer, class Handler>
void Drain(Layer& stream, Handler&& handler) {
    // Set once for the whole drain, not per read, so a peer that keeps sending is still cut off
    // after drainLimit. It is needed because AfterTls switched the TCP deadline off.
    beast::get_lowest_layer(stream).expires_after(stream.drainLimit);
    DrainOp<Layer, std::decay_t<Handler>>(stream, std::forward<Handler>(handler))();
}

// Beast calls this when a WebSocket connection ends, whichever side began the close. Client and
// server role are treated alike, so the role argument is unused.
template <class TeardownHandler>
void async_teardown(beast::role_type, PlainLayer& stream, TeardownHandler&& handler) {
    Drain(stream, std::forward<TeardownHandler>(handler));
}

template <class TeardownHandler>
void async_teardown(beast::role_type, TlsLayer& stream, TeardownHandler&& handler) {
    Drain(stream, std::forward<TeardownHandler>(handler));
}

class PlainSession final : public SessionBase {
public:
    PlainSession(const WebSocketUri& uri, const WebSocketSettings& s)
        : SessionBase(uri, s), ws_(QuorNetwork::SocketThread::Context()) {
        ConfigureWs(ws_);
        ws_.next_layer().drainLimit = s.closeTimeout;
    }

private:
    beast::tcp_stream& Lowest() override { return ws_.next_layer(); }
    SSL* NativeSsl() override { return nullptr; }
    void TlsHandshake(std::function<void(beast::error_code)> done) override { done({}); }
    void WsHandshake(const std::string& host, std::function<void(beast::error_code)> done) override {
        ws_.async_handshake(host, uri_.target, [done](beast::error_code ec) { done(ec); });
    }
    void WsRead(std::function<void(beast::error_code, bool)> done) override {
        // Whether the message was text is asked only after a successful read. Capturing this is
        // enough, since done holds a shared pointer to the session.
        ws_.async_read(buffer_, [this, done](beast::error_code ec, size_t) { done(ec, !ec && ws_.got_text()); });
    }
    void WsWrite(const std::vector<uint8_t>& d, bool text, std::function<void(beast::error_code)> done) override {
        // Sets the type of the next message on the stream itself, which works because WriteNext
        // never overlaps two writes.
        ws_.text(text);
        ws_.async_write(asio::buffer(d), [done](beast::error_code ec, size_t) { done(ec); });
    }
    void WsClose(std::function<void(beast::error_code)> done) override {
        ws_.async_close(ws::close_reason(ws::close_code::normal, "Bye!"), [done](beast::error_code ec) { done(ec); });
    }
    void WsPing(std::function<void(beast::error_code)> done) override {
        ws_.async_ping({}, [done](beast::error_code ec) { done(ec); });
    }
    ws::close_reason WsReason() override { return ws_.reason(); }

    ws::stream<PlainLayer> ws_;
};

// Carries the WebSocket over TLS; the hooks mirror those of PlainSession, with a real handshake
// and an SSL handle that AfterTcp prepares first.
class TlsSession final : public SessionBase {
public:
    TlsSession(const WebSocketUri& uri, const WebSocketSettings& s)
        : SessionBase(uri, s), ctx_(MakeContext(s)), ws_(QuorNetwork::SocketThread::Context(), ctx_) {
        ConfigureWs(ws_);
        ws_.next_layer().drainLimit = s.closeTimeout;
    }

private:
    // Leaves TLS 1.2 and later. The system roots and caFile add up when both are given; a file
    // that cannot be loaded throws, and the exception leaves the BHWebSocket constructor.
    static ssl::context MakeContext(const WebSocketSettings& s) {
        ssl::context ctx(ssl::context::tls_client);
        ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        if (s.useSystemRoots) ctx.set_default_verify_paths();
        if (!s.caFile.empty()) ctx.load_verify_file(s.caFile);
        ctx.set_verify_mode(ssl::verify_peer);
        return ctx;
    }
    beast::tcp_stream& Lowest() override { return beast::get_lowest_layer(ws_); }
    SSL* NativeSsl() override { return ws_.next_layer().native_handle(); }
    void TlsHandshake(std::function<void(beast::error_code)> done) override {
        ws_.next_layer().async_handshake(ssl::stream_base::client, [done](beast::error_code ec) { done(ec); });
    }
    void WsHandshake(const std::string& host, std::function<void(beast::error_code)> done) override {
        ws_.async_handshake(host, uri_.target, [done](beast::error_code ec) { done(ec); });
    }
    void WsRead(std::function<void(beast::error_code, bool)> done) override {
        ws_.async_read(buffer_, [this, done](beast::error_code ec, size_t) { done(ec, !ec && ws_.got_text()); });
    }
    void WsWrite(const std::vector<uint8_t>& d, bool text, std::function<void(beast::error_code)> done) override {
        ws_.text(text);
        ws_.async_write(asio::buffer(d), [done](beast::error_code ec, size_t) { done(ec); });
    }
    void WsClose(std::function<void(beast::error_code)> done) override {
        ws_.async_close(ws::close_reason(ws::close_code::normal, "Bye!"), [done](beast::error_code ec) { done(ec); });
    }
    void WsPing(std::function<void(beast::error_code)> done) override {
        ws_.async_ping({}, [done](beast::error_code ec) { done(ec); });
    }
    ws::close_reason WsReason() override { return ws_.reason(); }

    // Declared ahead of ws_ because members are built in that order and the stream is created from
    // this context.
    ssl::context ctx_;
    ws::stream<TlsLayer> ws_;
};

}  // namespace detail

BHWebSocket::BHWebSocket(const std::string& address) : BHWebSocket(address, DefaultSettings()) {}

// Throws std::invalid_argument for an unusable address or a plain one that the settings forbid.
// The session is created here, but no network work begins before ConnectAsync.
BHWebSocket::BHWebSocket(const std::string& address, const WebSocketSettings& settings)
    : address_(address), uri_(WebSocketUri::Parse(address)), settings_(settings) {
    if (!uri_.secure && !settings_.allowInsecure)
        throw std::invalid_argument("plain ws:// connections are not allowed: " + uri_.Printable());
    if (uri_.secure) session_ = std::make_shared<detail::TlsSession>(uri_, settings_);
    else session_ = std::make_shared<detail::PlainSession>(uri_, settings_);
}

// Detaching first keeps the abort from raising events on an adapter that is going away. The posted
// abort holds the session, which outlives this object until its pending work is done.
BHWebSocket::~BHWebSocket() {
    session_->Detach();
    session_->Abort();
}

// Attaching happens here because weak_from_this is still empty in the constructor. It must precede
// Start, so that an early failure finds its owner.
void BHWebSocket::ConnectAsync() {
    session_->Attach(weak_from_this());
    session_->Start();
}

// The check merely saves a post; the state can change right after it, and DoClose tests again on
// the socket thread.
void BHWebSocket::CloseAsync() {
    WebSocketState s = session_->state;
    if (s == WebSocketState::Closing || s == WebSocketState::Closed) return;
    session_->Close();
}

void BHWebSocket::SendAsync(std::vector<uint8_t> data) { session_->Send(std::move(data)); }

void BHWebSocket::SendTextAsync(const std::string& text) {
    session_->Send(std::vector<uint8_t>(text.begin(), text.end()), true);
}

// Stops further events while the connection itself goes on. The handlers stay registered, but the
// session no longer reaches them.
void BHWebSocket::ResetCallBack() { session_->Detach(); }

// Reads the atomic state without a lock. As requests are posted, it can still say Open right after
// CloseAsync.
WebSocketState BHWebSocket::ReadyState() const { return session_->state; }

// Ends without a close handshake: the owner gets OnError, or OnClose with 1006 if a close was
// already under way.
void BHWebSocket::Abort() { session_->Abort(); }

}  // namespace AOT::Network::BHWebSocket
