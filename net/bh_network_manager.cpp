/*
 * Runs one web socket connection at a time and carries its traffic between the socket's thread and
 * the main thread. Connect starts a socket, or waits until the old one has ended; the socket's
 * notices check that they come from the current socket, then put packets and events into two
 * queues that Update empties once per frame. The current socket sits in an atomic slot, which each
 * method loads once and then uses through its own reference. An end by close, error or failed
 * start is recorded, frees the slot and reports a disconnect and a failed connect result.
 */
#include "net/bh_network_manager.h"

#include "runtime/platform/sdk_mgr.h"

#include <climits>
#include <cstring>
#include <sstream>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "net/event_dispatch.h"
#include "runtime/platform/platform_tool.h"
#include "net/net_clock.h"
#include "net/network_lua_bindings.h"
#include "protocol/core/acting_player.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/core/config.h"
#include "runtime/logging/debug.h"

namespace QuorNetwork {

using AOT::Network::BHWebSocket::BHWebSocket;
using AOT::Network::BHWebSocket::CloseEventArgs;
using AOT::Network::BHWebSocket::ErrorEventArgs;
using AOT::Network::BHWebSocket::MessageEventArgs;
using AOT::Network::BHWebSocket::WebSocketState;
using AOT::Network::BHWebSocket::WebSocketStateName;

namespace {
// Guards the two hooks below. They are copied out under the lock and called after it is released,
// so a hook may set hooks itself.
std::mutex g_hooksMutex;
BH_NetworkManager::SocketFactory g_bhNetworkManagerFactory;
std::function<void(const std::string&)> g_proxyChanger;

// The close's own message inside the adapter's composed reason text.
std::string CloseMessage(const CloseEventArgs& e) {
    // With code 1000 and the text "closed Code:1000 Msg:bye" the result is "bye". A text without
    // that marker is returned whole, and a missing reason gives an empty string.
    const std::string text = e.Reason.value_or("");
    const std::string marker = " Code:" + std::to_string(e.Code) + " Msg:";
    const size_t at = text.find(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
}

std::string Num(float v) {
    std::ostringstream s;
    // Stream output keeps the number short: 10 is written "10", where std::to_string would give
    // "10.000000".
    s << v;
    return s.str();
}
}  // namespace

void BH_NetworkManager::SetSocketFactory(SocketFactory factory) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    // Takes effect at the next StartConnect. An empty factory brings back the built-in
    // BHWebSocket.
    g_bhNetworkManagerFactory = std::move(factory);
}

void BH_NetworkManager::SetProxyServerChanger(std::function<void(const std::string&)> changer) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_proxyChanger = std::move(changer);
}

BH_NetworkManager::BH_NetworkManager() = default;

BH_NetworkManager::~BH_NetworkManager() {
    // Detaching waits for a notice still being raised on the socket thread;
    // the socket that ended last may still be queueing its end notices.
    if (auto s = _webSocket.exchange(nullptr)) s->ResetCallBack();
    // This slot is looked at second on purpose: OnCloseConnect fills it before it empties the
    // other, so a socket on its way from one to the other is found in at least one of them.
    if (auto s = endedSocket_.exchange(nullptr)) s->ResetCallBack();
}

void BH_NetworkManager::OnAwake() {
    EnsureNetworkBindings();
    // The active SDK's login; asked once, so a later SDK keeps this one.
    InstallLoginProcessMaker();
    _loginProcess = SDK::SDKMgr::Instance().GetCurSdk().GetLoginProcess();
    // An SDK that supplies no login process gets the default one, so the code below has one to
    // hold.
    if (!_loginProcess) _loginProcess = QuorNetwork::LoginProcess::Create();
    // What request envelopes carry; any thread may encode, so the device id
    // is read once here and the login's user id through the shared state.
    Sockets::RequestSources sources;
    // The application configuration's version, taken on the main thread
    // (the configuration is not locked) whenever a connection starts.
    RefreshVersion();
    // None of the sources captures this manager, since they are installed outside it and may be
    // asked after it has gone.
    sources.applicationVersion = [version = version_] { return version->Get(); };
    // A weak reference, so the installed source doesn't keep the login process alive; once that
    // has ended the user id is 0.
    sources.loginUserId = [login = std::weak_ptr<QuorNetwork::LoginProcess>(_loginProcess)] {
        auto l = login.lock();
        return l ? l->userId() : int64_t(0);
    };
    sources.deviceId = [id = Core::PlatformTool::Instance()->getDeviceID()] { return id; };
    Sockets::ProtoData::InstallRequestSources(std::move(sources));
    ping_ = std::make_unique<Sockets::NetworkPing>();
    time_ = std::make_unique<Sockets::NetworkTime>();
    // Plain pointers to the two objects owned above. Replacing either one means filling this list
    // again.
    _netTimers = {ping_.get(), time_.get()};
    for (auto* t : _netTimers) t->Init();
}

BH_NetworkManager::ConnectionEnd BH_NetworkManager::LastConnectionEnd() const {
    // The whole record is copied under the lock, so its fields belong to the same end.
    std::lock_guard<std::mutex> lock(endMutex_);
    return lastEnd_;
}

// Called on each way a connection can end, before the slot is freed. The serial grows by one each
// time, so two ends with the same code and text can still be told apart.
void BH_NetworkManager::RecordEnd(bool error, uint16_t code, std::string reason) {
    std::lock_guard<std::mutex> lock(endMutex_);
    ++lastEnd_.serial;
    // Tells whether this connection had ever opened, and clears the flag in the same step so the
    // next end can't inherit it.
    lastEnd_.opened = opened_.exchange(false);
    lastEnd_.error = error;
    lastEnd_.code = code;
    lastEnd_.reason = std::move(reason);
}

std::string BH_NetworkManager::GetCurIpAddress() const {
    // Socket notices read the address on their thread while StartConnect may write it, so it is
    // returned as a copy.
    std::lock_guard<std::mutex> lock(printUrlMutex_);
    return _printUrl;
}

std::string BH_NetworkManager::StateName(const std::shared_ptr<IWebSocket>& s) const {
    // No socket counts as closed.
    return WebSocketStateName(s ? s->ReadyState() : WebSocketState::Closed);
}

std::string BH_NetworkManager::Timeouts() const {
    return "connectTimeout:" + Num(_connectTimeout) + " requestTimeout:" + Num(_requestTimeout);
}

// Compares by address, so a late notice from a socket that was already replaced is told apart and
// ignored.
bool BH_NetworkManager::IsCurrent(IWebSocket* sender) const {
    auto cur = _webSocket.load();
    return cur && cur.get() == sender;
}

bool BH_NetworkManager::IsConnected() const {
    // Loaded once: the socket thread may empty the slot between the check and the use, and the
    // local reference keeps the object alive.
    auto s = _webSocket.load();
    return s && s->IsConnected();
}

// Asks the old socket to close and either starts at once or leaves a waiting entry for Update. The
// address is stored right away, so an entry that starts later uses the newest one and not the one
// it was queued with.
void BH_NetworkManager::Connect(const std::string& url) {
    _requestUrl = url;
    if (auto s = _webSocket.load()) s->CloseAsync();
    waiting_.push_back(Waiting{NetClock::MonotonicMs(), false});
    // There was no socket, or its close has already ended inside the call above. The entry just
    // added is taken back and the connection starts now.
    if (!_webSocket.load()) {
        waiting_.pop_back();
        StartConnect();
    }
}

void BH_NetworkManager::GmConnectSocket() {
    if (!DebugMembersEnabled) return;
    Connect(_requestUrl);
}

void BH_NetworkManager::GmCloseSocket() {
    if (!DebugMembersEnabled) return;
    // Not a kick, so the disconnect notice carries an empty text.
    if (_webSocket.load()) Close(false);
}

void BH_NetworkManager::GmChangeProxyServer(const std::string& proxyServer) {
    if (!DebugMembersEnabled) return;
    std::function<void(const std::string&)> changer;
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        changer = g_proxyChanger;
    }
    if (changer) changer(proxyServer);
    else Debug::LogError("BH_NetworkManager GmChangeProxyServer: no configuration to change");
}

// The level belongs to HTTPManager, so it isn't limited to this connection.
void BH_NetworkManager::EnableNetLog() {
    if (DebugMembersEnabled) HTTPManager::LogLevel = HTTPManager::Loglevels::All;
}

void BH_NetworkManager::DisableNetLog() {
    if (DebugMembersEnabled) HTTPManager::LogLevel = HTTPManager::Loglevels::None;
}

void BH_NetworkManager::StartNetTimes() {
    // A new base for the deltas: the first one is counted from the start of this connection.
    _netTime = NetClock::MonotonicMs();
    for (auto* t : _netTimers) t->Reset();
}

void BH_NetworkManager::RefreshVersion() {
    version_->Set(Config::Version());
}

// Starts a connection to the stored address. The callers make sure the slot is empty first; what
// the last connection left behind is cleared before the new socket can raise anything.
void BH_NetworkManager::StartConnect() {
    RefreshVersion();
    // Messages and notices still queued from the previous connection are dropped, so they can't be
    // taken for those of the new one.
    _responsePacketCenter.Clear();
    _dataCollectCenter.Clear();
    StartNetTimes();
    // Logs and reports use this printable form; the connection itself uses the stored address.
    std::string printUrl = AOT::Network::BHWebSocket::PrintableAddress(_requestUrl);
    {
        std::lock_guard<std::mutex> lock(printUrlMutex_);
        _printUrl = printUrl;
    }
    // A kick or a pending close concerned the old socket. Left set, the first would mark the next
    // end as a kick and the second would make Close return without closing.
    _closeReason = CloseType::None;
    _requestClosing = false;
    opened_ = false;
    std::shared_ptr<IWebSocket> socket;
    try {
        SocketFactory factory;
        {
            std::lock_guard<std::mutex> lock(g_hooksMutex);
            factory = g_bhNetworkManagerFactory;
        }
        socket = factory ? factory(_requestUrl) : std::make_shared<BHWebSocket>(_requestUrl);
        // Stored before the handlers are added and the connect begins: each handler ignores a
        // socket that isn't in the slot, so a quick result would be lost.
        _webSocket.store(socket);
        socket->OnOpen.Add([this](IWebSocket* s, const auto&) { OnOpen(s); });
        socket->OnMessage.Add([this](IWebSocket* s, const MessageEventArgs& e) { OnReceived(s, e); });
        socket->OnClose.Add([this](IWebSocket* s, const CloseEventArgs& e) { OnClosed(s, e); });
        socket->OnError.Add([this](IWebSocket* s, const ErrorEventArgs& e) { OnError(s, e); });
        // Handed over directly and ahead of ConnectAsync, so the start is reported before any
        // outcome.
        _dcDispatchMessage.DispatchDataCollectMessage(Sockets::ConnectActionType::ConnectStart, "", printUrl);
        socket->ConnectAsync();
    } catch (const std::exception& ex) {
        Debug::LogError(std::string("BH_NetworkManager StartConnectAsync Exception:") + ex.what());
        std::string text = "[BH_NetworkManager] StartConnectAsync Exception:" + printUrl + " State:" +
                           StateName(socket) + "  " + Timeouts() + " " + "Exception:" + ex.what();
        _dcDispatchMessage.DispatchDataCollectMessage(Sockets::ConnectActionType::ConnectFailed, text, printUrl);
        Debug::Log(text);
        // Null when the factory or the constructor threw; otherwise the half-started socket is
        // told to close.
        if (socket) socket->CloseAsync();
        // No close code exists for a failed start, so it is recorded as an error with code 0 and
        // the exception's text.
        RecordEnd(true, 0, ex.what());
        OnCloseConnect(socket ? socket : _webSocket.load());
        _webSocket.store(nullptr);
        // The same pair in the same order as after a close or an error, so listeners handle a
        // failed start like any other end.
        EnqueueGameEventMessageInSubThread(kDisconnected, std::string());
        EnqueueGameEventMessageInSubThread(kConnectResult, false);
    }
}

void BH_NetworkManager::Close(bool reasonKick) {
    auto s = _webSocket.load();
    if (s) {
        // While a close is under way further calls do nothing, so a kick that comes second doesn't
        // change the reason. The flag is cleared when the connection ends or a new one starts.
        if (_requestClosing.exchange(true)) return;
    }
    // Set before the close begins, because OnClosed reads it to decide on the "kick" text.
    if (reasonKick) _closeReason = CloseType::Kick;
    if (s) s->CloseAsync();
}

// Common end of a connection for a close, an error and a failed start: the timers stop, the login
// data is reset and the slot is freed, which lets a waiting connect go ahead.
void BH_NetworkManager::OnCloseConnect(const std::shared_ptr<IWebSocket>& socket) {
    _requestClosing = false;
    _enableUpdateNetTimer = false;
    if (_loginProcess) _loginProcess->ResetLoginData();
    // The ended slot takes the socket before the current one lets it go: a
    // manager going in between still finds it there and waits for its notice.
    if (socket && _webSocket.load() == socket) {
        endedSocket_.store(socket);
        // A failed exchange overwrites its expected value, so it gets a copy. The slot is emptied
        // just when it still holds this socket; a newer one stays.
        auto expected = socket;
        _webSocket.compare_exchange_strong(expected, nullptr);
    }
}

void BH_NetworkManager::OnOpen(IWebSocket* sender) {
    if (!IsCurrent(sender)) return;
    std::string url = GetCurIpAddress();
    std::string text = "[BH_NetworkManager] OnOpen:" + url + " State:" + WebSocketStateName(sender->ReadyState()) +
                       "  " + Timeouts();
    Debug::Log(text);
    opened_ = true;
    // Message numbering starts again with each opened connection.
    _msgIndex.store(0);
    // This runs as a socket notice, so the three reports are queued and reach their listeners from
    // Update.
    EnqueueEventMessageInSubThread(static_cast<uint32_t>(DCDispatchMessage::NetEventType::ConnectSuccess));
    EnqueueDCMessageInSubThread(Sockets::ConnectActionType::ConnectSuccess, text, url);
    EnqueueGameEventMessageInSubThread(kConnectResult, true);
}

namespace {

// The payload fields of an envelope frame (field 2, length-delimited) and the
// frame without them, found with the library's wire reader, so the rest
// parses without copying a payload the frame is about to replace. False when
// the frame does not read as wire format (the full parse then says why).
class PayloadSplit {
public:
    // Walks the top-level fields once. In a frame of 3010 bytes with the payload tag at 3, a
    // two-byte length and 3000 payload bytes, the payload starts at 6, bytes 0 to 2 are kept, and
    // kept moves to 3006. The last four bytes follow at the end, so the rest is 7 bytes long.
    bool Split(std::string_view frame, int maxDepth) {
        using google::protobuf::internal::WireFormatLite;
        google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(frame.data()),
                                                  static_cast<int>(frame.size()));
        // Skipping a field can descend into nested groups, so the walk gets the same depth limit
        // as the parse.
        in.SetRecursionLimit(maxDepth);
        size_t kept = 0;  // frame bytes before `kept` are copied to the rest already
        for (;;) {
            const size_t at = static_cast<size_t>(in.CurrentPosition());
            const uint32_t tag = in.ReadTag();
            if (tag == 0) {
                // ReadTag gives 0 at the end of the input but also for a bad tag, so the end
                // counts just when it falls exactly on the frame's size.
                if (!in.ConsumedEntireMessage() || at != frame.size()) return false;
                break;
            }
            if (tag == kPayloadTag) {
                uint32_t length = 0;
                if (!in.ReadVarint32(&length)) return false;
                const size_t begin = static_cast<size_t>(in.CurrentPosition());
                // Fails when the length runs past the frame. A length above INT_MAX turns negative
                // in the cast, which Skip refuses too.
                if (!in.Skip(static_cast<int>(length))) return false;
                payload_ = frame.substr(begin, length);  // the last one wins, as in a parse
                Keep(frame.substr(kept, at - kept));
                kept = begin + length;
                continue;
            }
            if (!WireFormatLite::SkipField(&in, tag)) return false;
        }
        Keep(frame.substr(kept));
        return true;
    }
    // The frame without its payload fields.
    std::string_view Rest() const { return heap_.empty() ? std::string_view(inline_, size_) : heap_; }
    // The last payload field's bytes (empty when there is none).
    std::string_view Payload() const { return payload_; }

private:
    static constexpr uint32_t kPayloadTag =
        (OuterResponsePacket::kSerializedFieldNumber << 3) |
        google::protobuf::internal::WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
    // The rest of an envelope is a few dozen bytes: kept inline unless it is not.
    void Keep(std::string_view bytes) {
        // Once the bytes have moved to the heap they stay there, even if a later piece would fit
        // inline; otherwise the order would break.
        if (heap_.empty() && size_ + bytes.size() <= sizeof inline_) {
            std::memcpy(inline_ + size_, bytes.data(), bytes.size());
            size_ += bytes.size();
            return;
        }
        // The inline bytes come first, so the rest stays in frame order.
        if (heap_.empty()) heap_.assign(inline_, size_);
        heap_.append(bytes);
    }
    char inline_[256];
    size_t size_ = 0;
    std::string heap_;
    // A view into the frame, valid as long as the caller's bytes are.
    std::string_view payload_;
};

// Frames from this size on are parsed without their payload.
constexpr size_t kSplitFrameBytes = 2048;

}  // namespace

// Returns the packet ready for dispatch, or nothing when the frame isn't an envelope. A purely
// native command keeps its own payload; any other gets the whole frame instead. A command for both
// sides, such as 37003, counts as not native here, so its native handler also sees the whole
// frame.
std::optional<OuterResponsePacket> BH_NetworkManager::PrepareReceived(std::string_view frame) {
    using Com::Orvane::Tessily::Protocol::ProtoUtil;
    const auto limits = ProtoUtil::DefaultLimits();
    std::optional<OuterResponsePacket> packet(std::in_place);
    // The script side gets the whole frame as the payload. A large frame's
    // other fields are parsed without the payload, which is then copied once;
    // a small frame is parsed whole into a block big enough for the frame
    // (two short copies cost less than finding the payload first).
    if (frame.size() >= kSplitFrameBytes && frame.size() <= limits.maxBytes &&
        frame.size() <= static_cast<size_t>(INT_MAX)) {
        PayloadSplit split;
        // If either step fails, control drops to the full parse below, which also supplies the
        // error text for the log.
        if (split.Split(frame, limits.maxDepth) && ProtoUtil::ParseInto(*packet, split.Rest(), limits, nullptr)) {
            // Assigned in place: set_serialized(data, size) copies through a temporary string.
            const std::string_view payload =
                BHDispatchMessage::IsNativeCommand(packet->command()) ? split.Payload() : frame;
            // The source is the received frame and not the packet, so the assignment can't
            // overwrite what it reads.
            packet->mutable_serialized()->assign(payload.data(), payload.size());
            return packet;
        }
    }
    std::string error;
    // Room for the whole frame from the start, so the later assignment of the frame fits in the
    // same block.
    packet->mutable_serialized()->reserve(frame.size());
    if (!ProtoUtil::ParseInto(*packet, frame, limits, &error)) {
        packet.reset();
        // Length only: the bytes may carry anything.
        Debug::LogError("[BH_NetworkManager] dropped a frame of " + std::to_string(frame.size()) +
                        " bytes that is not an envelope: " + error);
    } else if (!BHDispatchMessage::IsNativeCommand(packet->command())) {
        packet->mutable_serialized()->assign(frame.data(), frame.size());
    }
    return packet;
}

void BH_NetworkManager::OnReceived(IWebSocket* sender, const MessageEventArgs& e) {
    if (!IsCurrent(sender)) return;
    const auto& raw = e.RawData();
    // A view without a copy. The packet gets its own bytes, so it can outlive the event.
    auto packet = PrepareReceived(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    if (!packet) return;
    // The delay test's answer is raised right here instead of being queued, so the wait for the
    // next frames doesn't count into the measured time.
    if (packet->command() == static_cast<int32_t>(EventConst::EVENT_DelayTest_RESPONSE)) {
        EventDispatch::Instance().TriggerEvent(EventConst::EVENT_DelayTest_RESPONSE, *packet, false);
        return;
    }
    _responsePacketCenter.EnqueueMessageInSubThread(std::move(*packet));
}

void BH_NetworkManager::OnClosed(IWebSocket* sender, const CloseEventArgs& e) {
    // This reference keeps the socket alive to the end of the handler, although OnCloseConnect
    // takes it out of the slot.
    auto socket = _webSocket.load();
    if (!socket || socket.get() != sender) return;
    std::string url = GetCurIpAddress();
    std::string text = "[BH_NetworkManager] OnClosed:" + url + " State:" + StateName(socket) + "  " + Timeouts() +
                       " Code:" + std::to_string(e.Code) + " Msg:" + e.Reason.value_or("");
    Debug::Log(text);
    // The reason is read and the end recorded before the slot is freed. After that the main thread
    // may start the next connection, which resets the close reason and the opened flag.
    bool kick = _closeReason.load() == CloseType::Kick;
    RecordEnd(false, e.Code, CloseMessage(e));
    OnCloseConnect(socket);
    EnqueueDCMessageInSubThread(Sockets::ConnectActionType::ConnectFailed, text, url);
    // Wrapped as std::string on purpose: a bare literal would be stored in the std::any as a const
    // char pointer.
    EnqueueGameEventMessageInSubThread(kDisconnected, std::string(kick ? "kick" : ""));
    EnqueueGameEventMessageInSubThread(kConnectResult, false);
}

// Same course as OnClosed, but without a close code, and the disconnect text is empty even if a
// kick was asked for.
void BH_NetworkManager::OnError(IWebSocket* sender, const ErrorEventArgs& e) {
    auto socket = _webSocket.load();
    if (!socket || socket.get() != sender) return;
    std::string url = GetCurIpAddress();
    std::string text = "[BH_NetworkManager] OnError " + url + " State:" + StateName(socket) + " " + Timeouts() +
                       " Error:" + e.Message + " ";
    Debug::LogError(text);
    RecordEnd(true, 0, e.Message);
    OnCloseConnect(socket);
    EnqueueDCMessageInSubThread(Sockets::ConnectActionType::ConnectFailed, text, url);
    EnqueueGameEventMessageInSubThread(kDisconnected, std::string());
    EnqueueGameEventMessageInSubThread(kConnectResult, false);
}

void BH_NetworkManager::SendProtoBufMessage(const google::protobuf::Message& message) {
    SendByteMessage(Com::Orvane::Tessily::Protocol::ProtoUtil::WireBytes(message));
}

// Sends on the current socket or reports a disconnect. A message that can't go out is dropped, not
// kept for the next connection, so the caller has to send it again.
void BH_NetworkManager::SendByteMessage(const std::string& buffer) {
    auto s = _webSocket.load();
    if (s && s->IsConnected()) {
        // The scripts build the requests; the acting player is the logged-in one.
        const auto stamped = Com::Orvane::Tessily::Protocol::ActingPlayer::StampFrame(
            buffer, Sockets::ProtoData::LoginUserId());
        // Nothing is sent when the acting player can't be put into the request; the connection
        // itself is left as it is.
        if (!stamped) {
            Debug::Log("BH_NetworkManager: a request whose payload does not parse is not sent");
            return;
        }
        s->SendAsync(std::vector<uint8_t>(stamped->begin(), stamped->end()));
        return;
    }
    std::string text = std::string("BH_NetworkManager 发消息检测失败，触发重连, IsConnected:False");
    Debug::Log(text);
    // Handed to the dispatcher directly rather than through the queue, unlike the notices raised
    // by the socket.
    _dcDispatchMessage.DispatchGameEventCollectMessage(kDisconnected, std::string());
    _dcDispatchMessage.DispatchDataCollectMessage(Sockets::ConnectActionType::ConnectFailed, text,
                                                  s ? GetCurIpAddress() : std::string("webSocket nil"));
}

void BH_NetworkManager::SendProtoBufMessageNetDelayTest(const google::protobuf::Message& message) {
    SendBytesNetDelayTest(Com::Orvane::Tessily::Protocol::ProtoUtil::WireBytes(message));
}

// Unlike SendByteMessage it sends the bytes unstamped, and without a connection it just logs: a
// failed delay test raises no disconnect.
void BH_NetworkManager::SendBytesNetDelayTest(const std::string& bytes) {
    auto s = _webSocket.load();
    if (!s || !s->IsConnected()) {
        Debug::Log("BH_NetworkManager 发消息检测失败， 未连接");
        return;
    }
    s->SendAsync(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void BH_NetworkManager::EnqueueDCMessageInSubThread(const std::string& action, const std::string& param,
                                                    const std::string& url) {
    // The three helpers fill the same message type, and type tells the dispatcher which of the
    // fields count. Queueing lets the socket's notices hand their reports to the main thread.
    NetDataCollectMessage m;
    m.type = NetDataCollectMessage::DataType::DataCollect;
    m.action = action;
    m.param = param;
    m.url = url;
    _dataCollectCenter.EnqueueMessageInSubThread(std::move(m));
}

void BH_NetworkManager::EnqueueEventMessageInSubThread(uint32_t eventId) {
    NetDataCollectMessage m;
    m.type = NetDataCollectMessage::DataType::Event;
    m.eventId = eventId;
    _dataCollectCenter.EnqueueMessageInSubThread(std::move(m));
}

void BH_NetworkManager::EnqueueGameEventMessageInSubThread(uint32_t eventId, std::any value) {
    NetDataCollectMessage m;
    m.type = NetDataCollectMessage::DataType::GameEvent;
    m.eventId = eventId;
    // The receiver must ask for the exact type stored: a bool for kConnectResult, a std::string
    // for kDisconnected.
    m.value = std::move(value);
    _dataCollectCenter.EnqueueMessageInSubThread(std::move(m));
}

void BH_NetworkManager::Update() {
    // Waiting connects look again once per frame; the first to find no
    // socket makes the next one. An old socket that does not end in time is
    // aborted, which reports its end.
    for (size_t i = 0; i < waiting_.size();) {
        // Loaded again in each round, because a StartConnect in the round before may have filled
        // the slot; the remaining entries then wait for that socket.
        auto s = _webSocket.load();
        if (!s) {
            // Removed before the start, and i stays where it is since the next entry has moved
            // into its place.
            waiting_.erase(waiting_.begin() + long(i));
            StartConnect();
            continue;
        }
        Waiting& w = waiting_[i];
        if (!w.aborted && NetClock::MonotonicMs() - w.since >= OldSocketWaitMs.load()) {
            Debug::LogError("[BH_NetworkManager] the old connection did not end in time; aborting it");
            // One abort per entry: without the mark each later frame would abort and log again
            // until the end is reported.
            w.aborted = true;
            s->Abort();
        }
        ++i;
    }
    // Packets go before notices, so when both are due in one frame the answers are handled before
    // the disconnect that followed them.
    _responsePacketCenter.DequeueMessageInMainThread(
        [this](OuterResponsePacket& p) { _bhDispatchMessage.DispatchNetworkMessage(p); });
    _dataCollectCenter.DequeueMessageInMainThread(
        [this](NetDataCollectMessage& m) { _dcDispatchMessage.DispatchNetworkMessage(m); });
    UpdateNetTimes();
}

void BH_NetworkManager::UpdateNetTimes() {
    int64_t now = NetClock::MonotonicMs();
    int64_t delta = now - _netTime;
    // Moved on in each frame, connected or not, so the timers don't get the time spent offline as
    // one large step later.
    _netTime = now;
    // The checker runs without a connection too; the ping and time timers need both the flag and a
    // connected socket.
    _netStateChecker.Update(delta);
    if (_enableUpdateNetTimer && IsConnected())
        for (auto* t : _netTimers) t->Update(delta);
}

void BH_NetworkManager::OnApplicationPause(bool paused) {
    Debug::Log(paused ? "BH_NetworkManager 进入后台！" : "BH_NetworkManager 退出后台！");
    EventDispatch::Instance().TriggerEvent(EventConst::SWITCH_TOBACKGROUND_RESPONSE, paused);
}

void BH_NetworkManager::OnDestroy() {
    // The slot is emptied before the close, so a notice raised during CloseAsync no longer finds
    // its socket current and is ignored. Detaching the callbacks then cuts off the later ones.
    if (auto s = _webSocket.exchange(nullptr)) {
        s->CloseAsync();
        s->ResetCallBack();
    }
    if (auto s = endedSocket_.exchange(nullptr)) s->ResetCallBack();
}

}  // namespace QuorNetwork
