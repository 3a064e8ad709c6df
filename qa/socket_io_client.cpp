/*
 * Speaks Socket.IO over a web socket: incoming text is decoded into packets, which are answered or
 * raised as events, and outgoing events are encoded and sent. Open starts a connection, the
 * server's open packet is answered with a join request, and IsOpen turns true once the join is
 * confirmed. A drop goes through Lost, which connects again from a separate thread after a growing
 * delay. The mutex guards the socket, the flags and the handlers. Handlers run later, as tasks
 * given to GameMessageView::PostMain, and a client destroyed by then is skipped.
 */
#include "qa/socket_io_client.h"

#include <charconv>

#include "engine/log_console.h"
#include "match3/scene/game_message_view.h"
#include "net/transport/bh_web_socket.h"
#include "qa/test_game_robot.h"

namespace Core::QA {

namespace {

using AOT::Network::BHWebSocket::BHWebSocket;
using AOT::Network::BHWebSocket::WebSocketSettings;

// Percent-encodes byte by byte: '/' is 0x2F and becomes %2F. The loop variable is unsigned because
// a byte above 127 could otherwise be negative and index outside the table.
std::string queryEncode(const std::string& t) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : t) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Text that is nested too deeply and text that is malformed both come back as a discarded value,
// not as an exception, so callers must test the result.
nlohmann::json parseJson(std::string_view text) {
    if (!JsonDepthWithin(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

BHWebSocket* asSocket(const std::shared_ptr<void>& p) { return static_cast<BHWebSocket*>(p.get()); }

}  // namespace

// Reads an engine digit and, for messages, a type digit, an optional namespace ended by a comma,
// an optional ack id and JSON. For example 42/chat,7["hi",1] is an event in /chat with ack id 7
// and the data ["hi",1].
std::optional<SocketIOPacket> SocketIOPacket::Decode(const std::string& text) {
    if (text.empty() || text.size() > kMaxText) return std::nullopt;
    SocketIOPacket p;
    const char e = text[0];
    if (e < '0' || e > '6') return std::nullopt;
    p.engine = static_cast<EngineType>(e - '0');
    if (p.engine == EngineType::Open) {
        p.data = parseJson(std::string_view(text).substr(1));
        // A discarded parse result is not an object, so bad JSON is refused here too.
        if (!p.data.is_object()) return std::nullopt;
        return p;
    }
    if (p.engine != EngineType::Message) return p;
    size_t at = 1;
    if (at >= text.size() || text[at] < '0' || text[at] > '6') return std::nullopt;
    const int t = text[at++] - '0';
    // Binary events and acks (5, 6) carry attachments this client does not take.
    if (t > 4) return std::nullopt;
    p.type = static_cast<Type>(t);
    if (at < text.size() && text[at] == '/') {
        const size_t comma = text.find(',', at);
        // Without a comma the rest of the text is the namespace, as in 40/chat, and no data
        // follows.
        p.nsp = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    size_t digits = at;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits > at) {
        int64_t id = 0;
        auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + digits, id);
        // Only digits get this far, so the error left to catch is an id too large for 64 bits.
        if (ec != std::errc()) return std::nullopt;
        p.ackId = id;
        at = digits;
    }
    if (at < text.size()) {
        p.data = parseJson(std::string_view(text).substr(at));
        if (p.data.is_discarded()) return std::nullopt;
    }
    // Later code reads element 0 as the event name without checking again.
    if (p.type == Type::Event && (!p.data.is_array() || p.data.empty() || !p.data[0].is_string())) return std::nullopt;
    if (p.type == Type::Ack && !p.data.is_array()) return std::nullopt;
    return p;
}

// An array is spread into separate arguments, so "move" with [1,2] gives 42["move",1,2]; any other
// value becomes a single argument.
std::string SocketIOPacket::EncodeEvent(const std::string& event, const nlohmann::json& args) {
    nlohmann::json packet = nlohmann::json::array({event});
    if (args.is_array())
        for (const auto& a : args) packet.push_back(a);
    else
        packet.push_back(args);
    // Invalid UTF-8 is replaced, because dump would throw on it by default.
    return "42" + packet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<SocketIOClient> SocketIOClient::Make(std::string url, Options options) {
    return std::shared_ptr<SocketIOClient>(new SocketIOClient(std::move(url), std::move(options)));
}

SocketIOClient::~SocketIOClient() {
    Close();
    // The last owner may be the reconnecting thread itself.
    if (reconnector_.joinable()) {
        if (reconnector_.get_id() == std::this_thread::get_id()) reconnector_.detach();
        else reconnector_.join();
    }
}

std::string SocketIOClient::SocketAddress() const {
    std::string address = url_;
    if (address.rfind("http://", 0) == 0) address = "ws://" + address.substr(7);
    else if (address.rfind("https://", 0) == 0) address = "wss://" + address.substr(8);
    address += address.find('?') == std::string::npos ? "?" : "&";
    address += "EIO=4&transport=websocket";
    for (const auto& [k, v] : options_.query) address += "&" + queryEncode(k) + "=" + queryEncode(v);
    return address;
}

void SocketIOClient::Open() {
    {
        std::lock_guard lock(mutex_);
        closed_ = false;
    }
    Connect();
}

void SocketIOClient::Connect() {
    WebSocketSettings settings = BHWebSocket::DefaultSettings();
    // The editor's development server speaks plain ws on the local network.
    settings.allowInsecure = true;
    settings.deflate = false;
    settings.deliverText = true;
    settings.connectTimeout = options_.connectTimeout;
    std::shared_ptr<BHWebSocket> ws;
    try {
        ws = std::make_shared<BHWebSocket>(SocketAddress(), settings);
    } catch (const std::exception& e) {
        // A socket that cannot be constructed raises an error event, and no new attempt is
        // scheduled from here.
        Raise(kError, nlohmann::json::array({e.what()}));
        return;
    }
    // The client owns the socket and the socket owns these callbacks, so a strong reference in
    // them would form a cycle that keeps both alive.
    std::weak_ptr<SocketIOClient> weak = weak_from_this();
    ws->OnMessage.Add([weak](AOT::Network::BHWebSocket::IWebSocket*, const AOT::Network::BHWebSocket::MessageEventArgs& e) {
        if (auto self = weak.lock(); self && e.IsText()) self->OnText(e.Data());
    });
    ws->OnClose.Add([weak](AOT::Network::BHWebSocket::IWebSocket*, const AOT::Network::BHWebSocket::CloseEventArgs&) {
        if (auto self = weak.lock()) self->Lost("closed");
    });
    ws->OnError.Add([weak](AOT::Network::BHWebSocket::IWebSocket*, const AOT::Network::BHWebSocket::ErrorEventArgs& e) {
        if (auto self = weak.lock()) self->Lost(e.Message);
    });
    {
        std::lock_guard lock(mutex_);
        // Close may have been called while the socket was being built; the new one is then dropped
        // without connecting.
        if (closed_) return;
        // Silences the replaced socket, so that its late close is not taken for the loss of the
        // new one.
        if (socket_) asSocket(socket_)->ResetCallBack();
        socket_ = ws;
        joined_ = false;
    }
    // Connecting comes after the socket is stored, so a callback that replies through SendText
    // finds it.
    ws->ConnectAsync();
}

void SocketIOClient::Close() {
    std::shared_ptr<void> socket;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        joined_ = false;
        socket = std::move(socket_);
    }
    // Ends the back-off wait of a reconnecting thread at once.
    wake_.notify_all();
    if (socket) {
        // With the callbacks removed first, a deliberate close does not reach Lost and raises no
        // disconnect event.
        asSocket(socket)->ResetCallBack();
        asSocket(socket)->CloseAsync();
    }
}

bool SocketIOClient::IsOpen() const {
    std::lock_guard lock(mutex_);
    return joined_;
}

void SocketIOClient::On(const std::string& event, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[event].push_back(std::move(handler));
}

void SocketIOClient::Off() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
}

void SocketIOClient::SendText(const std::string& text) {
    // The copy keeps the socket alive during the send, even if Close or Lost lets go of it
    // meanwhile.
    std::shared_ptr<void> socket;
    {
        std::lock_guard lock(mutex_);
        socket = socket_;
    }
    if (socket) asSocket(socket)->SendTextAsync(text);
}

void SocketIOClient::Emit(const std::string& event, const nlohmann::json& payload) {
    // Before the join an event is dropped, not queued.
    if (!IsOpen()) return;
    // The extra array keeps an array payload as one argument: [1,2] is sent as ["name",[1,2]].
    SendText(SocketIOPacket::EncodeEvent(event, nlohmann::json::array({payload})));
}

void SocketIOClient::OnText(const std::string& text) {
    const auto packet = SocketIOPacket::Decode(text);
    if (!packet) {
        engine::LogConsole::Write(engine::LogType::Warning, "socket.io: a packet that does not read was dropped");
        return;
    }
    using E = SocketIOPacket::EngineType;
    using T = SocketIOPacket::Type;
    switch (packet->engine) {
        case E::Open: SendText("40"); return;  // join the default namespace
        // Answers with a pong; a server that gets none treats the connection as dead.
        case E::Ping: SendText("3"); return;
        case E::Close: Lost("closed by the server"); return;
        case E::Message: break;
        default: return;
    }
    // The client joins only the default namespace, so packets for others are ignored.
    if (packet->nsp != "/") return;
    switch (packet->type) {
        case T::Connect: {
            {
                std::lock_guard lock(mutex_);
                joined_ = true;
                // The count restarts only after a confirmed join, so connections that drop earlier
                // keep lengthening the delay.
                attempts_ = 0;
            }
            Raise(kConnect, nlohmann::json::array());
            return;
        }
        case T::Disconnect: Lost("left by the server"); return;
        case T::ConnectError: Raise(kError, nlohmann::json::array({packet->data})); return;
        case T::Event: {
            nlohmann::json args = nlohmann::json::array();
            for (size_t i = 1; i < packet->data.size(); ++i) args.push_back(packet->data[i]);
            Raise(packet->data[0].get<std::string>(), std::move(args));
            return;
        }
        default: return;
    }
}

// One drop can be reported more than once, for instance by an error and then a close. The first
// call clears the socket and the joined flag, and a later one finds both cleared and returns.
void SocketIOClient::Lost(const std::string& why) {
    std::chrono::milliseconds delay{};
    {
        std::lock_guard lock(mutex_);
        const bool wasJoined = joined_;
        joined_ = false;
        if (socket_) {
            asSocket(socket_)->ResetCallBack();
            asSocket(socket_)->CloseAsync();
            socket_.reset();
        } else if (!wasJoined) {
            return;  // already handled
        }
        if (closed_ || !options_.reconnection) {
            // Without reconnection the client counts as closed from here, which also ends this
            // call at the second check below.
            closed_ = true;
        } else {
            // The delay doubles with each attempt up to 256 times the base, then the maximum
            // applies: with a base of 1000 ms and a maximum of 5000 ms it runs 1000, 2000, 4000,
            // 5000.
            delay = options_.reconnectionDelay * (1 << std::min(attempts_, 8));
            delay = std::min(delay, options_.reconnectionDelayMax);
            ++attempts_;
        }
    }
    Raise(kDisconnect, nlohmann::json::array({why}));
    {
        std::unique_lock lock(mutex_);
        if (closed_) return;
    }
    // The next attempt after the back-off, unless closed meanwhile.
    std::weak_ptr<SocketIOClient> weak = weak_from_this();
    // Assigning over a joinable thread would terminate the program, so the old one moves into the
    // new one and is joined there, without blocking this caller.
    std::thread previous = std::move(reconnector_);
    reconnector_ = std::thread([weak, delay, previous = std::move(previous)]() mutable {
        if (previous.joinable()) previous.join();
        // From here the thread shares ownership for the whole wait, so the client may end up being
        // destroyed on this thread.
        auto self = weak.lock();
        if (!self) return;
        {
            std::unique_lock lock(self->mutex_);
            // True means closed; a spurious wake-up goes on waiting, and false means the delay has
            // passed.
            if (self->wake_.wait_for(lock, delay, [&] { return self->closed_; })) return;
        }
        self->Connect();
    });
}

// Handlers are looked up when the task runs, not when the event is raised, so an Off in between
// still silences it.
void SocketIOClient::Raise(const std::string& event, nlohmann::json args) {
    std::weak_ptr<SocketIOClient> weak = weak_from_this();
    GameMessageView::PostMain([weak, event, args = std::move(args)] {
        auto self = weak.lock();
        if (!self) return;
        std::vector<Handler> list;
        {
            std::lock_guard lock(self->mutex_);
            auto it = self->handlers_.find(event);
            if (it == self->handlers_.end()) return;
            // Handlers are called from a copy and without the lock, so they may call On, Off or
            // Emit themselves.
            list = it->second;
        }
        for (const Handler& h : list) {
            // An exception from one handler is logged, and the remaining handlers still run.
            try {
                h(args);
            } catch (const std::exception& e) {
                engine::LogConsole::Write(engine::LogType::Error, "socket.io handler of " + event + ": " + e.what());
            }
        }
    });
}

}  // namespace Core::QA
