#pragma once
// A small Engine.IO 4 / Socket.IO 5 client for the level editor's link, over
// the network layer's Beast WebSocket: the WebSocket transport only (no
// polling), the default namespace, JSON event packets, the server's
// ping answered with pong, and reconnection with a doubling back-off after a
// lost connection. Events reach their handlers on the main thread (through
// GameMessageView); emits made before the namespace is joined are dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace Core::QA {

// One Engine.IO packet carrying, for a message, one Socket.IO packet.
struct SocketIOPacket {
    enum class EngineType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };
    enum class Type { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4 };
    EngineType engine = EngineType::Noop;
    // Message packets only.
    Type type = Type::Event;
    std::string nsp = "/";
    std::optional<int64_t> ackId;
    // Open: the handshake object; Connect: its object; Event: [name, args...].
    nlohmann::json data;

    // The longest text frame taken (larger ones are refused unread).
    static constexpr size_t kMaxText = 16u << 20;
    // None for text that is no packet this client reads (binary attachments included).
    static std::optional<SocketIOPacket> Decode(const std::string& text);
    static std::string EncodeEvent(const std::string& event, const nlohmann::json& args);
};

class SocketIOClient : public std::enable_shared_from_this<SocketIOClient> {
public:
    using Handler = std::function<void(const nlohmann::json& args)>;
    static constexpr const char* kConnect = "connect";
    static constexpr const char* kDisconnect = "disconnect";
    static constexpr const char* kError = "error";

    struct Options {
        // Extra query pairs of the connection request.
        std::vector<std::pair<std::string, std::string>> query;
        bool reconnection = true;
        std::chrono::milliseconds reconnectionDelay{1000};
        std::chrono::milliseconds reconnectionDelayMax{5000};
        std::chrono::milliseconds connectTimeout{5000};
    };

    // url: "http://host:port/socket.io/" (or ws://); made by shared_ptr.
    static std::shared_ptr<SocketIOClient> Make(std::string url, Options options);
    ~SocketIOClient();

    void Open();
    void Close();
    bool IsOpen() const;
    // Main thread. Handlers of one name run in registration order.
    void On(const std::string& event, Handler handler);
    void Off();
    void Emit(const std::string& event, const nlohmann::json& payload);
    // The address the WebSocket connects to.
    std::string SocketAddress() const;

private:
    SocketIOClient(std::string url, Options options) : url_(std::move(url)), options_(std::move(options)) {}
    void Connect();
    void OnText(const std::string& text);
    void Lost(const std::string& why);
    void Raise(const std::string& event, nlohmann::json args);
    void SendText(const std::string& text);

    std::string url_;
    Options options_;
    mutable std::mutex mutex_;
    std::shared_ptr<void> socket_;  // the network layer's socket, kept opaque here
    bool joined_ = false;
    bool closed_ = false;
    int attempts_ = 0;
    std::condition_variable wake_;
    std::thread reconnector_;
    std::map<std::string, std::vector<Handler>> handlers_;
};

}  // namespace Core::QA
