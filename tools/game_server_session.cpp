/*
 * Logs in to the game server, pulls the player's data and closes the connection, each as a
 * blocking call for a host without its own main loop. Callbacks set local state while PumpUntil
 * runs frames until that state changes or the time is up. LogIn comes first, since the data
 * request carries the user id of the login.
 */
#include "tools/game_server_session.h"

#include <chrono>
#include <functional>
#include <thread>

#include "net/bh_network_manager.h"
#include "net/transport/bh_web_socket.h"
#include "protocol/core/proto_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "tools/host_boot.h"

namespace host {

namespace {

using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Com::Orvane::Tessily::Protocol::PullAllDataRequest;
using Com::Orvane::Tessily::Protocol::PullAllDataResponse;
using QuorNetwork::BH_NetworkManager;
using QuorNetwork::Sockets::ProtoData;

constexpr int32_t kPullAllDataRequest = 30002;
constexpr int32_t kPullAllDataResponse = 30003;

// Frames until `done` holds or the time is up; true when done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that already holds succeeds without running
    // a frame, even with a timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        HostBoot::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps an observer of an application event for its scope.
class Observer {
public:
    Observer(uint32_t id, Core::Event::OnTriggerEvent fn)
        : id_(Core::Event::EventManager::Instance()->RegisterObserver(id, std::move(fn))) {}
    ~Observer() { Core::Event::EventManager::Instance()->UnRegisterObserver(id_); }
    // A copy would unregister the same id a second time.
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

private:
    uint32_t id_;
};

}  // namespace

LoginOutcome LogIn(const GameServerOptions& options) {
    LoginOutcome out;
    AOT::Network::BHWebSocket::WebSocketSettings settings;
    settings.caFile = options.caFile;
    // The defaults are set before Connect, so that the CA file is in place when the connection is
    // made.
    AOT::Network::BHWebSocket::BHWebSocket::SetDefaultSettings(settings);
    bool refused = false, closed = false;
    // Both observers are registered before Connect so that no early event is missed. They hold
    // references to the local flags and are unregistered when the function returns.
    Observer connect(BH_NetworkManager::kConnectResult, [&](Core::Event::GameEvent& e) {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // event with no data or without a bool is ignored.
        const auto* ok = e.Data().empty() ? nullptr : std::any_cast<bool>(&e.Data().front());
        if (ok && !*ok) refused = true;
    });
    Observer disconnect(BH_NetworkManager::kDisconnected, [&](Core::Event::GameEvent&) { closed = true; });
    auto* manager = BH_NetworkManager::Instance();
    ZBDebug::Log("host", "game server: connecting to {0}",
                 {AOT::Network::BHWebSocket::PrintableAddress(options.url)});
    manager->Connect(options.url);
    // An answer read without completing the login is a refusal.
    auto answeredOnly = [&] { return manager->LoginProcess().LoginState() == QuorNetwork::LOGIN_STATE::LOGIN_RESPONSE; };
    const bool done = PumpUntil(
        [&] { return refused || closed || answeredOnly() || manager->LoginProcess().IsLoginSuccess(); },
        options.timeoutMs);
    // The wait also ends on failures, so success is asked again here. It wins even if the
    // connection closed in the same frame.
    if (done && manager->LoginProcess().IsLoginSuccess()) {
        out.ok = true;
        out.userId = manager->LoginProcess().userId();
        ZBDebug::Log("host", "game server: logged in as user {0}", {out.userId});
        return out;
    }
    // The first matching reason is reported: if the connection both failed and closed, the text
    // names the failure.
    out.error = !done            ? "no accepted login within " + std::to_string(options.timeoutMs) + " ms"
                : answeredOnly() ? "the game server refused the login"
                : refused        ? "the connection to the game server failed"
                                 : "the game server closed the connection before accepting the login";
    ZBDebug::LogError("game server: " + out.error);
    return out;
}

PlayerDataOutcome PullPlayerData(int timeoutMs) {
    PlayerDataOutcome out;
    auto* manager = BH_NetworkManager::Instance();
    // The same number goes into the request and into the callback's test, which ties the answer to
    // this request.
    const uint32_t sequence = manager->GetSequenceId();
    std::optional<OuterResponsePacket> answer;
    auto& callback = manager->BHDispatch().SendDataCallBack;
    // Added before the request is sent, so the answer cannot slip past. Only the first match is
    // kept, as a copy, because the packet is passed by reference.
    const auto token = callback.Add([&](int32_t command, uint32_t seq, const OuterResponsePacket& p) {
        if (command == kPullAllDataResponse && seq == sequence && !answer) answer = p;
    });
    PullAllDataRequest request;
    request.set_deviceid(std::to_string(manager->LoginProcess().userId()));
    manager->SendProtoBufMessage(
        ProtoData::EncodeOuterRequestPacket(kPullAllDataRequest, request.SerializeAsString(), sequence, false, false));
    const bool done = PumpUntil([&] { return answer.has_value(); }, timeoutMs);
    // Removed before either outcome is handled, also after a timeout, because the callback refers
    // to locals of this function.
    callback.Remove(token);
    if (!done) {
        out.error = "no player data within " + std::to_string(timeoutMs) + " ms";
        return out;
    }
    // What the scripts get is the whole received frame.
    auto envelope = ProtoData::DecodeOuterResponsePacket(answer->serialized());
    // Two layers are opened: the frame gives the envelope, and the envelope's payload gives the
    // player data. The null test must come first.
    if (!envelope || !out.data.ParseFromString(envelope->serialized())) {
        out.error = "the player data does not parse";
        return out;
    }
    // Both layers carry a status and both must report success. The error text gives the envelope's
    // status first, then the data's.
    if (envelope->statuscode() != 0 || out.data.statuscode() != PullAllDataResponse::Success) {
        out.error = "the player data was refused: status " + std::to_string(envelope->statuscode()) + "/" +
                    std::to_string(out.data.statuscode());
        return out;
    }
    out.ok = true;
    ZBDebug::Log("host", "game server: player data of user {0} received", {out.data.userdata().userid()});
    return out;
}

void CloseGameServer(int timeoutMs) {
    // Asked first, so a run that never used the network returns without calling Instance.
    if (!BH_NetworkManager::HasInstance()) return;
    auto* manager = BH_NetworkManager::Instance();
    if (!manager->CurrentSocket()) return;
    manager->Close();
    // The wait's result is not used: the call returns when the socket is gone or the time is up.
    PumpUntil([&] { return !manager->CurrentSocket(); }, timeoutMs);
}

}  // namespace host
