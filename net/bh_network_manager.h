#pragma once
// The one connection between the game and its gateway: opens and closes it
// for Lua, numbers and sends request frames, moves what the socket thread
// receives to the main thread and routes it, runs the heartbeat, time-sync
// and reachability timers and reports the life of the connection.
//
// A persistent engine component ("BH_NetworkManager" under the singleton
// root). Main thread unless noted; the socket notices reach it only through
// the atomic counter, the two message centers, event 33011 and the atomic
// socket reference, and it acts only on notices of its current socket.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "net/bh_dispatch_message.h"
#include "net/dc_dispatch_message.h"
#include "net/login/help_class.h"
#include "net/http_manager.h"
#include "net/login/login_process.h"
#include "net/multithreading_msg_center.h"
#include "net/net_timers.h"
#include "net/transport/bh_web_socket.h"
#include "net/transport/shared_slot.h"
#include "runtime/platform/mono_singleton.h"

namespace QuorNetwork {

enum class CloseType { None = 0, Kick = 1 };

namespace Sockets {
struct ConnectActionType {
    static constexpr const char* Disconnect = "disconnect";
    static constexpr const char* ConnectStart = "connectStart";
    static constexpr const char* ConnectSuccess = "connectSuccess";
    static constexpr const char* ConnectFailed = "connectFailed";
    static constexpr const char* LoginSuccess = "loginSuccess";
    static constexpr const char* LoginFailed = "loginFailed";
};
}  // namespace Sockets

using AOT::Network::BHWebSocket::IWebSocket;

class BH_NetworkManager final : public HotUpdate::MonoSingleton<BH_NetworkManager> {
public:
    static constexpr const char* ObjectName = "BH_NetworkManager";
    static constexpr uint32_t kDisconnected = 14;
    static constexpr uint32_t kConnectResult = 13;

    // Makes the socket for an address; the adapter of the transport unless replaced (tests).
    using SocketFactory = std::function<std::shared_ptr<IWebSocket>(const std::string& url)>;
    static void SetSocketFactory(SocketFactory factory);
    // Applies a proxy address for good (the application configuration's); installed by start-up.
    static void SetProxyServerChanger(std::function<void(const std::string&)> changer);
    // The debug members (EnableNetLog, DisableNetLog, Gm*) act only when set; on in debug builds.
    static inline std::atomic<bool> DebugMembersEnabled{
#ifdef NDEBUG
        false
#else
        true
#endif
    };
    // How long a connect waits for the old socket's end before aborting it (ms).
    static inline std::atomic<int64_t> OldSocketWaitMs{12000};

    BH_NetworkManager();
    ~BH_NetworkManager() override;

    void Init(std::function<int32_t()> getValidTime) { luaGetValidTime = std::move(getValidTime); }
    int32_t GetValidTime() const { return luaGetValidTime ? luaGetValidTime() : 0; }
    std::function<int32_t()> luaGetValidTime;

    void Connect(const std::string& url);
    void Close(bool reasonKick = false);
    bool IsConnected() const;
    // Any thread.
    uint32_t GetSequenceId() { return static_cast<uint32_t>(_msgIndex.fetch_add(1) + 1); }
    void SendProtoBufMessage(const google::protobuf::Message& message);
    void SendByteMessage(const std::string& buffer);
    // Any thread.
    void SendProtoBufMessageNetDelayTest(const google::protobuf::Message& message);
    // The delay test's send of a message already encoded (the scripts' form).
    void SendBytesNetDelayTest(const std::string& bytes);
    std::string CheckNet() const { return _netStateChecker.CacheNetReachability(); }
    std::string CacheNetReachability() const { return _netStateChecker.CacheNetReachability(); }
    void EnableUpdateNetTimes() { _enableUpdateNetTimer = true; }
    void DisableUpdateNetTimes() { _enableUpdateNetTimer = false; }
    void SetConnectTimeout(float timeout) { _connectTimeout = timeout; }
    void SetRequestTimeout(float timeout) { _requestTimeout = timeout; }
    std::string GetCurIpAddress() const;
    std::string GetNetworkData(const std::string& param) const { return "param = " + param; }
    static void EnableNetLog();
    static void DisableNetLog();
    void GmCloseSocket();
    void GmConnectSocket();
    void GmChangeProxyServer(const std::string& proxyServer);

    BHDispatchMessage& BHDispatch() { return _bhDispatchMessage; }
    DCDispatchMessage& DCDispatch() { return _dcDispatchMessage; }
    QuorNetwork::LoginProcess& LoginProcess() { return *_loginProcess; }
    Sockets::NetworkPing& Ping() { return *ping_; }
    Sockets::NetworkTime& Time() { return *time_; }

    // Responses received and not yet dispatched (Update dispatches them).
    size_t PendingResponses() { return _responsePacketCenter.PendingCount(); }

    // Any thread.
    void EnqueueDCMessageInSubThread(const std::string& action, const std::string& param, const std::string& url);
    void EnqueueEventMessageInSubThread(uint32_t eventId);
    void EnqueueGameEventMessageInSubThread(uint32_t eventId, std::any value);

    // Engine steps.
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // A received frame as the envelope its consumers see (the whole frame as
    // payload unless the command is native only), or none, logged.
    static std::optional<OuterResponsePacket> PrepareReceived(std::string_view frame);

    // How the last connection ended; recorded on the socket thread as the
    // end is reported, so a caller waiting for an answer sees it at once.
    struct ConnectionEnd {
        uint64_t serial = 0;  // connections ended so far
        bool opened = false;  // it had opened
        bool error = false;   // an error ended it, not a close
        uint16_t code = 0;    // the close code
        std::string reason;   // the close's own reason, or the error text
    };
    ConnectionEnd LastConnectionEnd() const;

    size_t WaitingConnects() const { return waiting_.size(); }
    std::shared_ptr<IWebSocket> CurrentSocket() const { return _webSocket.load(); }

protected:
    void OnAwake() override;

private:
    // The version text request envelopes carry; encoders read it on any thread.
    class SharedText {
    public:
        std::string Get() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return text_;
        }
        void Set(std::string text) {
            std::lock_guard<std::mutex> lock(mutex_);
            text_ = std::move(text);
        }

    private:
        mutable std::mutex mutex_;
        std::string text_;
    };
    struct Waiting {
        int64_t since = 0;
        bool aborted = false;
    };
    void StartConnect();
    void RefreshVersion();
    void UpdateNetTimes();
    void StartNetTimes();
    void OnCloseConnect(const std::shared_ptr<IWebSocket>& socket);
    void RecordEnd(bool error, uint16_t code, std::string reason);
    bool IsCurrent(IWebSocket* sender) const;
    std::string StateName(const std::shared_ptr<IWebSocket>& s) const;
    std::string Timeouts() const;

    void OnOpen(IWebSocket* sender);
    void OnReceived(IWebSocket* sender, const AOT::Network::BHWebSocket::MessageEventArgs& e);
    void OnClosed(IWebSocket* sender, const AOT::Network::BHWebSocket::CloseEventArgs& e);
    void OnError(IWebSocket* sender, const AOT::Network::BHWebSocket::ErrorEventArgs& e);

    std::string _requestUrl;
    std::string _printUrl;
    std::atomic<float> _requestTimeout{30};
    std::atomic<float> _connectTimeout{60};
    std::atomic<int32_t> _msgIndex{0};
    SharedSlot<IWebSocket> _webSocket;
    SharedSlot<IWebSocket> endedSocket_;  // detached at destruction
    std::atomic<CloseType> _closeReason{CloseType::None};
    std::atomic<bool> _requestClosing{false};
    MultithreadingMsgCenter<OuterResponsePacket> _responsePacketCenter{"OuterResponsePacket"};
    MultithreadingMsgCenter<NetDataCollectMessage> _dataCollectCenter{"NetDataCollectMessage"};
    BHDispatchMessage _bhDispatchMessage;
    DCDispatchMessage _dcDispatchMessage;
    int64_t _netTime = 0;
    std::atomic<bool> _enableUpdateNetTimer{false};
    std::vector<INetTimer*> _netTimers;
    std::unique_ptr<Sockets::NetworkPing> ping_;
    std::unique_ptr<Sockets::NetworkTime> time_;
    NetStateChecker _netStateChecker;
    std::shared_ptr<QuorNetwork::LoginProcess> _loginProcess;
    std::vector<Waiting> waiting_;
    mutable std::mutex printUrlMutex_;
    std::shared_ptr<SharedText> version_ = std::make_shared<SharedText>();
    std::atomic<bool> opened_{false};
    mutable std::mutex endMutex_;
    ConnectionEnd lastEnd_;
};

}  // namespace QuorNetwork

using QuorNetwork::BH_NetworkManager;
