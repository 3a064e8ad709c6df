/*
 * Logs in to the game server, pulls the player's data and closes the connection, all as blocking
 * calls over the shared BH_NetworkManager. Each wait runs HostBoot::Frame in a loop on the calling
 * thread until its condition holds or its time is up. A connection's end is noticed by comparing
 * the manager's end serial with one taken earlier, which callers can do too through GameServerEnds
 * and GameServerEndedSince. LogIn comes before PullPlayerData, which needs a live connection and
 * the logged-in user's id.
 */
#include "tools/shared/game_server_session.h"

#include <chrono>
#include <functional>
#include <thread>

#include "net/bh_network_manager.h"
#include "net/transport/bh_web_socket.h"
#include "protocol/core/proto_data.h"
#include "runtime/logging/zb_debug.h"
#include "tools/shared/host_boot.h"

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
    // The condition is tested before the clock, so one that already holds returns true even with a
    // timeout of 0. The steady clock keeps changes of the system time out of the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        HostBoot::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

enum class Wait { Done, Ended, TimedOut };

// Frames until `done` holds, a connection ends (after `ends` had ended
// before the wait began) or the time is up. An answer queued ahead of the
// end still counts: one more frame delivers it.
Wait PumpUntilOrEnd(const std::function<bool()>& done, uint64_t ends, int timeoutMs) {
    auto* manager = BH_NetworkManager::Instance();
    const bool ok = PumpUntil([&] { return done() || manager->LastConnectionEnd().serial != ends; }, timeoutMs);
    if (!ok) return Wait::TimedOut;
    // Tested before the end is considered, so an answer that arrived together with the close is
    // reported as Done.
    if (done()) return Wait::Done;
    HostBoot::Frame();
    return done() ? Wait::Done : Wait::Ended;
}

// How the connection ended, for an error text.
std::string Describe(const BH_NetworkManager::ConnectionEnd& end) {
    // An error gives its reason alone; a close gives "code 1000", or "code 1000: bye" when it
    // carries a reason.
    if (end.error) return end.reason;
    std::string text = "code " + std::to_string(end.code);
    if (!end.reason.empty()) text += ": " + end.reason;
    return text;
}

}  // namespace

LoginOutcome LogIn(const GameServerOptions& options) {
    LoginOutcome out;
    AOT::Network::BHWebSocket::WebSocketSettings settings;
    settings.caFile = options.caFile;
    AOT::Network::BHWebSocket::BHWebSocket::SetDefaultSettings(settings);
    auto* manager = BH_NetworkManager::Instance();
    ZBDebug::Log("host", "game server: connecting to {0}",
                 {AOT::Network::BHWebSocket::PrintableAddress(options.url)});
    // An earlier connection ends first, so its end is not taken for this one's.
    if (manager->CurrentSocket()) {
        // This wait and the login wait each get the full timeoutMs, so the call can take about
        // twice that.
        manager->Close();
        PumpUntil([&] { return !manager->CurrentSocket(); }, options.timeoutMs);
    }
    // Taken after the old connection is closed and before Connect, so that only an end of the new
    // connection changes the serial.
    const uint64_t ends = manager->LastConnectionEnd().serial;
    manager->Connect(options.url);
    // An answer read without completing the login is a refusal.
    auto answeredOnly = [&] { return manager->LoginProcess().LoginState() == QuorNetwork::LOGIN_STATE::LOGIN_RESPONSE; };
    const Wait wait =
        PumpUntilOrEnd([&] { return answeredOnly() || manager->LoginProcess().IsLoginSuccess(); }, ends,
                       options.timeoutMs);
    // Done covers both an accepted and a refused login, so success is asked for again here; a Done
    // that falls through is the refusal below.
    if (wait == Wait::Done && manager->LoginProcess().IsLoginSuccess()) {
        out.ok = true;
        out.userId = manager->LoginProcess().userId();
        ZBDebug::Log("host", "game server: logged in as user {0}", {out.userId});
        return out;
    }
    if (wait == Wait::TimedOut) {
        out.error = "no accepted login within " + std::to_string(options.timeoutMs) + " ms";
    } else if (wait == Wait::Done) {
        out.error = "the game server refused the login";
    } else {
        const auto end = manager->LastConnectionEnd();
        // The opened flag separates a server that hung up during the login from one that was never
        // reached.
        out.error = end.opened ? "the game server closed the connection before accepting the login (" + Describe(end) + ")"
                               : "the connection to the game server failed (" + Describe(end) + ")";
    }
    ZBDebug::LogError("game server: " + out.error);
    return out;
}

PlayerDataOutcome PullPlayerData(int timeoutMs) {
    PlayerDataOutcome out;
    auto* manager = BH_NetworkManager::Instance();
    if (!manager->IsConnected()) {
        out.error = "not connected to the game server";
        return out;
    }
    const uint64_t ends = manager->LastConnectionEnd().serial;
    // The same sequence number goes into the request and the callback's filter, which ties the
    // answer to this request.
    const uint32_t sequence = manager->GetSequenceId();
    std::optional<OuterResponsePacket> answer;
    auto& callback = manager->BHDispatch().SendDataCallBack;
    const auto token = callback.Add([&](int32_t command, uint32_t seq, const OuterResponsePacket& p) {
        // Keeps the first match only, copied because it is used after the callback has returned.
        if (command == kPullAllDataResponse && seq == sequence && !answer) answer = p;
    });
    PullAllDataRequest request;
    // The device id sent is the user id from the login.
    request.set_deviceid(std::to_string(manager->LoginProcess().userId()));
    manager->SendProtoBufMessage(
        ProtoData::EncodeOuterRequestPacket(kPullAllDataRequest, request.SerializeAsString(), sequence, false, false));
    const Wait wait = PumpUntilOrEnd([&] { return answer.has_value(); }, ends, timeoutMs);
    // The callback refers to locals of this function, so it is removed before any of the returns
    // below.
    callback.Remove(token);
    if (wait == Wait::Ended) {
        out.error = "the game server closed the connection before the player data arrived (" +
                    Describe(manager->LastConnectionEnd()) + ")";
        return out;
    }
    if (wait == Wait::TimedOut) {
        out.error = "no player data within " + std::to_string(timeoutMs) + " ms";
        return out;
    }
    // What the scripts get is the whole received frame.
    auto envelope = ProtoData::DecodeOuterResponsePacket(answer->serialized());
    // Two layers are unpacked: the answer's bytes decode to an envelope, whose own bytes parse as
    // the player data.
    if (!envelope || !out.data.ParseFromString(envelope->serialized())) {
        out.error = "the player data does not parse";
        return out;
    }
    // Both layers carry a status and both must report success; the error shows the envelope's
    // first, as in "5/0". The data is already filled in by then, so callers go by ok.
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
    if (!BH_NetworkManager::HasInstance()) return;
    auto* manager = BH_NetworkManager::Instance();
    if (!manager->CurrentSocket()) return;
    manager->Close();
    PumpUntil([&] { return !manager->CurrentSocket(); }, timeoutMs);
}

// Take this serial before the work to be watched and hand it to GameServerEndedSince afterwards.
uint64_t GameServerEnds() { return BH_NetworkManager::Instance()->LastConnectionEnd().serial; }

std::optional<std::string> GameServerEndedSince(uint64_t ends) {
    const auto end = BH_NetworkManager::Instance()->LastConnectionEnd();
    // With 3 taken earlier, a serial still at 3 means no end since; 4 gives the description of the
    // latest end.
    if (end.serial == ends) return std::nullopt;
    return Describe(end);
}

}  // namespace host
