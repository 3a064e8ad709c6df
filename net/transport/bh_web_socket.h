#pragma once
// The WebSocket adapter over Beast: TLS through OpenSSL with the chain and
// the host name verified, per-message deflate, keep-alive pings, a silence
// limit and connect/handshake time-outs, and an HTTP CONNECT tunnel when a
// global proxy is set. Its events are raised on the socket thread.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "net/transport/i_web_socket.h"

namespace AOT::Network::BHWebSocket {

// The largest message a connection takes is the protocol's frame limit
// (ProtoUtil::DefaultLimits().maxBytes, read when the adapter is made);
// larger ones close the connection with 1009.
struct WebSocketSettings {
    std::chrono::milliseconds connectTimeout{20000};  // TCP, proxy tunnel and TLS
    std::chrono::milliseconds requestTimeout{60000};  // opening handshake and silence limit
    std::chrono::milliseconds pingInterval{10000};
    std::chrono::milliseconds closeTimeout{10000};    // closing handshake
    std::string caFile;                               // extra trusted roots (PEM), beside the system's
    bool useSystemRoots = true;
    bool allowInsecure =                               // plain ws:// (tests, debug builds)
#ifdef NDEBUG
        false;
#else
        true;
#endif
    bool deflate = true;
    // Text frames reach OnMessage (text protocols); the game's binary protocol drops them.
    bool deliverText = false;
};

// The parts of a ws:// or wss:// address; throws std::invalid_argument otherwise.
struct WebSocketUri {
    static WebSocketUri Parse(const std::string& address);
    bool secure = false;
    std::string host;  // without brackets
    uint16_t port = 0;
    std::string target = "/";  // path and query
    std::string text;          // the whole address
    bool hostIsAddress = false;
    // The address without user info or query, for logs and records.
    std::string Printable() const;
};
std::string PrintableAddress(const std::string& address);

namespace detail {
class SessionBase;
}

class BHWebSocket final : public IWebSocket, public std::enable_shared_from_this<BHWebSocket> {
public:
    static void SetDefaultSettings(const WebSocketSettings& settings);
    static WebSocketSettings DefaultSettings();

    // Throws std::invalid_argument for an address that does not parse or a
    // plain address that the settings do not allow. Own it by shared_ptr.
    explicit BHWebSocket(const std::string& address);
    BHWebSocket(const std::string& address, const WebSocketSettings& settings);
    ~BHWebSocket() override;

    std::string TAG() const override { return "BH_NetworkManager"; }
    bool IsConnected() const override { return ReadyState() == WebSocketState::Open; }
    std::string IPAddress() const override { return uri_.text; }
    void ConnectAsync() override;
    void CloseAsync() override;
    void SendAsync(std::vector<uint8_t> data) override;
    // The game's protocol is binary: text given here is dropped.
    void SendAsync(const std::string&) override {}
    // One text frame, for text protocols over this adapter (the UTF-8 is the caller's).
    void SendTextAsync(const std::string& text);
    void ResetCallBack() override;
    std::string Address() const override { return address_; }
    WebSocketState ReadyState() const override;
    void Abort() override;

    float RequestTimeout() const { return settings_.requestTimeout.count() / 1000.0f; }
    float ConnectTimeout() const { return settings_.connectTimeout.count() / 1000.0f; }

private:
    friend class detail::SessionBase;
    std::string address_;
    WebSocketUri uri_;
    WebSocketSettings settings_;
    std::shared_ptr<detail::SessionBase> session_;
};

}  // namespace AOT::Network::BHWebSocket
