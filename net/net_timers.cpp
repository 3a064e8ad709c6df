/*
 * Counts frame time and, when an interval is full, refreshes the cached network type or sends a
 * heartbeat or time-sync request. The answers come back later as events, which Init subscribes to
 * and the destructor gives up again. Heartbeat answers merge into one static configuration map.
 * Time-sync answers set a pair of values, server time and monotonic time, from which the current
 * server time is extrapolated.
 */
#include "net/net_timers.h"

#include "engine/platform_facts.h"
#include "net/bh_network_manager.h"
#include "net/net_clock.h"
#include "protocol/core/proto_data.h"

namespace QuorNetwork {

using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Sockets::ProtoData;

void NetStateChecker::Update(int64_t deltaTimeMs) {
    _time -= deltaTimeMs;
    // Counts down, unlike the other two timers: _time starts at 0, so the first Update refreshes
    // at once, while Reset makes it wait the full 3000 ms.
    if (_time <= 0) {
        RefreshNetReachability();
        _time = REFRESH_TIME;
    }
}

void NetStateChecker::RefreshNetReachability() {
    switch (engine::PlatformFacts::internetReachability()) {
        case engine::NetworkReachability::NotReachable: _cacheNetReachability = "none"; break;
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork: _cacheNetReachability = "Cellular Data"; break;
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork: _cacheNetReachability = "wifi"; break;
    }
}

namespace Sockets {

namespace {
void SendRequest(int32_t command, const std::string& payload) {
    auto* manager = BH_NetworkManager::Instance();
    uint32_t seq = manager->GetSequenceId();
    manager->SendProtoBufMessage(ProtoData::EncodeKeptOuterRequestPacket(command, payload, seq, false, false));
}
}  // namespace

tsl::ordered_map<std::string, std::string>& NetworkPing::Configs() {
    static tsl::ordered_map<std::string, std::string> configs;
    return configs;
}

NetworkPing::~NetworkPing() {
    // Removal builds a fresh handler with an empty body, so the object and the name must stay the
    // same as in Init.
    if (registered_)
        EventDispatch::Instance().RemoveEvent(
            EventConst::EVENT_HEARTBEAT_RESPONSE,
            EventHandler::Make<NetObject>(this, "OnReceivePing", [](NetObject) {}));
}

void NetworkPing::Init() {
    // A full interval makes the first Update send at once.
    _time = PING_INTERVAL * 1000;
    EventDispatch::Instance().AddEvent(
        EventConst::EVENT_HEARTBEAT_RESPONSE,
        EventHandler::Make<NetObject>(this, "OnReceivePing", [this](NetObject o) { OnReceivePing(o); }));
    registered_ = true;
}

void NetworkPing::Update(int64_t deltaTimeMs) {
    _time += deltaTimeMs;
    if (_time >= PING_INTERVAL * 1000) {
        // Any overshoot is dropped: a 40-second step sends one heartbeat, not two, and counting
        // restarts from 0.
        _time = 0;
        SendPing();
    }
}

void NetworkPing::SendPing() { SendRequest(10000, ProtoData::EncodeHeartbeatRequest()); }

void NetworkPing::OnReceivePing(NetObject obj) {
    const auto* p = obj.As<OuterResponsePacket>();
    if (!p || p->statuscode() != 0) return;
    auto response = ProtoData::DecodeHeartbeatResponse(p->serialized());
    if (!response) return;
    // A later duplicate key wins, and keys missing from this answer keep their old value. The copy
    // comes before the dispatch, which moves the response away.
    for (const auto& kv : response->configs()) Configs()[kv.key()] = kv.value();
    BH_NetworkManager::Instance()->DCDispatch().DispatchGameEventCollectMessage(12, std::move(*response));
}

NetworkTime::~NetworkTime() { RemoveEvent(); }

void NetworkTime::Init() {
    _time = SYNC_TIME_TICK * 1000;
    RegisterEvent();
}

void NetworkTime::RegisterEvent() {
    EventDispatch::Instance().AddEvent(
        EventConst::EVENT_TIMESYNC_RESPONSE,
        EventHandler::Make<NetObject>(this, "OnTimeSyncResponse", [this](NetObject o) { OnTimeSyncResponse(o); }));
    registered_ = true;
}

void NetworkTime::RemoveEvent() {
    if (!registered_) return;
    registered_ = false;
    EventDispatch::Instance().RemoveEvent(EventConst::EVENT_TIMESYNC_RESPONSE,
                                          EventHandler::Make<NetObject>(this, "OnTimeSyncResponse", [](NetObject) {}));
}

void NetworkTime::Update(int64_t deltaTimeMs) {
    _time += deltaTimeMs;
    if (_time >= SYNC_TIME_TICK * 1000) {
        _time = 0;
        SendTimeSyncRequest();
    }
}

int64_t NetworkTime::GetCurrentServerTimeMilli() const {
    // Adding monotonic time keeps the estimate independent of changes to the device clock after
    // the record. With no record, the device's Unix time stands in.
    if (ServerRecordTimeMilli > 0) return ServerRecordTimeMilli + (NetClock::MonotonicMs() - EngineRecordTime);
    return NetClock::UnixMs();
}

void NetworkTime::SetRecordServerTime(int64_t serverTimeMilli) {
    ServerRecordTimeMilli = serverTimeMilli;
    EngineRecordTime = NetClock::MonotonicMs();
}

void NetworkTime::SendTimeSyncRequest() {
    SendRequest(10002, ProtoData::EncodeTimeSyncRequest(GetCurrentServerTimeMilli()));
}

void NetworkTime::OnTimeSyncResponse(NetObject obj) {
    const auto* p = obj.As<OuterResponsePacket>();
    if (!p || p->statuscode() != 0) return;
    auto r = ProtoData::DecodeTimeSyncResponse(p->serialized());
    if (!r || r->serverunixmilli() <= 0) return;
    // Read before the record is overwritten, because the estimate depends on it. The client time
    // came from the same estimate, so the difference is the round trip, and half of it
    // approximates the way back: sent at 1000, handled at 1300, server time 5000 gives 5150.
    int64_t now = GetCurrentServerTimeMilli();
    ServerRecordTimeMilli = r->serverunixmilli() + (now - r->clientunixmilli()) / 2;
    EngineRecordTime = NetClock::MonotonicMs();
}

}  // namespace Sockets
}  // namespace QuorNetwork
