#pragma once
// The network layer's only view of a WebSocket connection, with its event
// records. Every frame the system exchanges is binary.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/transport/atomic_event.h"

namespace AOT::Network::BHWebSocket {

enum class WebSocketState : uint16_t { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };
enum class Opcode : uint8_t { Text = 1, Binary = 2, Close = 8 };
enum class CloseStatusCode : uint16_t {
    Normal = 1000,
    Away = 1001,
    ProtocolError = 1002,
    UnsupportedData = 1003,
    Undefined = 1004,
    NoStatus = 1005,
    Abnormal = 1006,
    InvalidData = 1007,
    PolicyViolation = 1008,
    TooBig = 1009,
    MandatoryExtension = 1010,
    ServerError = 1011,
    TlsHandshakeFailure = 1015,
    Unknown = 65534,
};

const char* WebSocketStateName(WebSocketState s);

struct OpenEventArgs {};

struct CloseEventArgs {
    CloseEventArgs() = default;
    explicit CloseEventArgs(uint16_t code) : Code(code) {}
    explicit CloseEventArgs(CloseStatusCode code) : Code(static_cast<uint16_t>(code)) {}
    CloseEventArgs(CloseStatusCode code, std::string reason) : Code(static_cast<uint16_t>(code)), Reason(std::move(reason)) {}
    CloseEventArgs(uint16_t code, std::string reason) : Code(code), Reason(std::move(reason)) {}

    // Code as a member of the enumeration, Unknown for any other value.
    CloseStatusCode StatusCode() const;

    uint16_t Code = 0;
    std::optional<std::string> Reason;  // none for the forms without a reason
    bool WasClean = false;
};

struct ErrorEventArgs {
    explicit ErrorEventArgs(std::string message) : Message(std::move(message)) {}
    ErrorEventArgs(std::string message, std::exception_ptr exception)
        : Message(std::move(message)), Exception(std::move(exception)) {}
    std::string Message;
    std::exception_ptr Exception;
};

class MessageEventArgs {
public:
    MessageEventArgs(Opcode opcode, std::vector<uint8_t> bytes) : Opcode_(opcode), raw_(std::move(bytes)) {}
    MessageEventArgs(Opcode opcode, std::string text) : Opcode_(opcode), text_(std::move(text)) {}

    // The bytes; made from the text (UTF-8) on first use when only text was given.
    const std::vector<uint8_t>& RawData() const;
    // The text; made from the bytes on first use when only bytes were given.
    const std::string& Data() const;
    bool IsBinary() const { return Opcode_ == Opcode::Binary; }
    bool IsText() const { return Opcode_ == Opcode::Text; }

    Opcode Opcode_;

private:
    mutable std::optional<std::vector<uint8_t>> raw_;
    mutable std::optional<std::string> text_;
};

class IWebSocket {
public:
    using OpenEvent = QuorNetwork::AtomicEvent<IWebSocket*, const OpenEventArgs&>;
    using CloseEvent = QuorNetwork::AtomicEvent<IWebSocket*, const CloseEventArgs&>;
    using ErrorEvent = QuorNetwork::AtomicEvent<IWebSocket*, const ErrorEventArgs&>;
    using MessageEvent = QuorNetwork::AtomicEvent<IWebSocket*, const MessageEventArgs&>;

    virtual ~IWebSocket() = default;
    virtual std::string TAG() const = 0;
    virtual bool IsConnected() const = 0;
    virtual std::string IPAddress() const = 0;
    virtual void ConnectAsync() = 0;
    virtual void CloseAsync() = 0;
    virtual void SendAsync(std::vector<uint8_t> data) = 0;
    virtual void SendAsync(const std::string& text) = 0;
    virtual void ResetCallBack() = 0;
    virtual std::string Address() const = 0;
    virtual WebSocketState ReadyState() const = 0;
    // Ends the connection at once without a closing handshake; its end is
    // still reported once. Owners use it when a close takes too long.
    virtual void Abort() = 0;

    OpenEvent OnOpen;
    CloseEvent OnClose;
    ErrorEvent OnError;
    MessageEvent OnMessage;
};

}  // namespace AOT::Network::BHWebSocket
