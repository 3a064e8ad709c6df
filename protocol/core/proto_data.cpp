/*
 * Builds and parses the socket envelopes and the small login, heartbeat, time sync and delay test
 * payloads. A request envelope wraps bytes that are already serialized and adds version, user id
 * and device id, which come from callbacks set through InstallRequestSources. The installed
 * callbacks are shared by all threads, and each thread keeps its own reference, renewed when the
 * install counter moves. Without callbacks, requests can still be encoded, with default values in
 * those fields. The optional-returning decoders yield no value when parsing fails.
 */
#include "protocol/core/proto_data.h"

#include "runtime/core/config.h"
#include "runtime/platform/app_store_manager.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/sdk_mgr.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace QuorNetwork::Sockets {

using Com::Orvane::Tessily::Protocol::OuterRequestPacket;
using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Com::Orvane::Tessily::Protocol::ProtoUtil;
using Com::Orvane::Tessily::Protocol::TryParse;

namespace {

// Guards g_sources, and is also held while the install counter is raised, so pointer and count
// change together.
std::mutex g_sourcesLock;
// Starts as an empty set rather than null, so Sources can dereference it before the first install.
std::shared_ptr<const RequestSources> g_sources = std::make_shared<RequestSources>();
// Raised after each install: a thread keeps the sources it took until it moves.
std::atomic<uint64_t> g_sourcesInstalls{0};

// The installed sources, taken under the lock only after an install: every
// request reads them, from whichever thread encodes it.
const RequestSources& Sources() {
    // Differs from the counter's initial 0, so a thread's first call fills taken before it is
    // dereferenced.
    thread_local uint64_t seen = ~uint64_t{0};
    thread_local std::shared_ptr<const RequestSources> taken;
    // The ones taken before stay alive one more install: a source that
    // installs others while a request reads it is still read to the end.
    thread_local std::shared_ptr<const RequestSources> before;
    // Pairs with the release in InstallRequestSources: a thread that sees the new count also sees
    // what was written before it. A thread that missed installs, say from 3 to 5, takes the newest
    // set in one step.
    const uint64_t installs = g_sourcesInstalls.load(std::memory_order_acquire);
    if (installs != seen) {
        std::shared_ptr<const RequestSources> fresh;
        {
            std::lock_guard lock(g_sourcesLock);
            fresh = g_sources;
        }
        // Runs after the lock is released, so if the oldest set is destroyed here, its callbacks'
        // destructors do not run under the mutex.
        before = std::exchange(taken, std::move(fresh));
        // Stores the count read before the lock. If another install slipped in between, the count
        // lags behind and the next call refreshes again rather than missing it.
        seen = installs;
    }
    return *taken;
}

}  // namespace

int64_t ProtoData::LoginUserId() {
    const RequestSources& sources = Sources();
    return sources.loginUserId ? sources.loginUserId() : 0;
}

void ProtoData::InstallRequestSources(RequestSources sources) {
    auto installed = std::make_shared<const RequestSources>(std::move(sources));
    // Declared outside the locked block so that the old set is released after unlocking. A
    // callback destructor that installed sources itself would otherwise lock the same mutex twice.
    std::shared_ptr<const RequestSources> replaced;
    {
        std::lock_guard lock(g_sourcesLock);
        replaced = std::exchange(g_sources, std::move(installed));
        g_sourcesInstalls.fetch_add(1, std::memory_order_release);
    }
}

std::string ProtoData::GetVersionForServer(std::string_view applicationVersion, bool includeResVersion) {
    // Every request asks with the same version: keep the last answer per thread.
    struct Last {
        std::string in;
        bool includeRes = false;
        std::string out;
        bool set = false;
    };
    thread_local Last last;
    // The set flag matters for an empty version without the resource part: it equals the initial
    // state and would otherwise return an empty answer that was never computed. There is one slot,
    // so alternating the flag recomputes each time.
    if (!last.set || last.includeRes != includeResVersion || last.in != applicationVersion) {
        last.in.assign(applicationVersion);
        last.includeRes = includeResVersion;
        last.out = Config::ParseVersionForServer(last.in, includeResVersion);
        last.set = true;
    }
    return last.out;
}

namespace {

// The request fields, written over an empty envelope.
void FillOuterRequestPacket(OuterRequestPacket& packet, int32_t commonId, std::string_view serialized,
                            uint32_t sequenceId, bool includeResVersion, bool isLogin) {
    // Taken once, so the callbacks used for this envelope come from the same install even if
    // another one happens meanwhile.
    const RequestSources& sources = Sources();
    packet.set_command(commonId);
    // Assigned in place: set_serialized(data, size) copies through a temporary string.
    packet.mutable_serialized()->assign(serialized.data(), serialized.size());
    packet.set_sequenceid(sequenceId);
    packet.set_version(ProtoData::GetVersionForServer(
        sources.applicationVersion ? sources.applicationVersion() : std::string(), includeResVersion));
    int64_t userId = sources.loginUserId ? sources.loginUserId() : 0;
    // The stored id stands in only when nobody is logged in. With a login id of 0 and a stored id
    // of 42, an ordinary request carries 42 and a login request carries 0.
    if (userId == 0 && !isLogin && sources.storedUserId) userId = sources.storedUserId();
    packet.set_userid(userId);
    if (sources.deviceId) packet.set_deviceid(sources.deviceId());
}

}  // namespace

OuterRequestPacket ProtoData::EncodeOuterRequestPacket(int32_t commonId, std::string_view serialized,
                                                       uint32_t sequenceId, bool includeResVersion, bool isLogin) {
    OuterRequestPacket packet;
    FillOuterRequestPacket(packet, commonId, serialized, sequenceId, includeResVersion, isLogin);
    return packet;
}

void ProtoData::EncodeOuterRequestPacket(OuterRequestPacket& packet, int32_t commonId, std::string_view serialized,
                                         uint32_t sequenceId, bool includeResVersion, bool isLogin) {
    // Fill leaves the device id alone when there is no callback for it, so without this the
    // previous request's value would remain. The payload view must not point into this packet,
    // because clearing comes before the copy.
    packet.Clear();
    FillOuterRequestPacket(packet, commonId, serialized, sequenceId, includeResVersion, isLogin);
}

const OuterRequestPacket& ProtoData::EncodeKeptOuterRequestPacket(int32_t commonId, std::string_view serialized,
                                                                   uint32_t sequenceId, bool includeResVersion,
                                                                   bool isLogin) {
    // One packet per thread, so the returned reference holds its content only until the next call
    // on the same thread. Callers that need it longer must copy it.
    thread_local OuterRequestPacket packet;
    EncodeOuterRequestPacket(packet, commonId, serialized, sequenceId, includeResVersion, isLogin);
    return packet;
}

OuterResponsePacket ProtoData::EncodeOuterResponsePacket(int32_t commonId, std::string_view serialized,
                                                         uint32_t sequenceId) {
    OuterResponsePacket packet;
    packet.set_command(commonId);
    packet.mutable_serialized()->assign(serialized.data(), serialized.size());
    packet.set_sequenceid(sequenceId);
    // Set explicitly, so a response built here carries this marker until a caller sets a real
    // status.
    packet.set_statuscode(kUnsetResponseStatus);
    return packet;
}

std::optional<OuterResponsePacket> ProtoData::DecodeOuterResponsePacket(std::string_view frame, std::string* error) {
    return TryParse<OuterResponsePacket>(frame, error);
}

std::optional<OuterRequestPacket> ProtoData::DecodeOuterRequestPacket(std::string_view frame, std::string* error) {
    return TryParse<OuterRequestPacket>(frame, error);
}

bool ProtoData::DecodeOuterRequestPacket(std::string_view frame, OuterRequestPacket& into, std::string* error) {
    // Parses into the caller's packet, which lets a receive loop reuse one object, and reports
    // failure through the return value instead of an empty optional.
    return ProtoUtil::ParseInto(into, frame, ProtoUtil::DefaultLimits(), error);
}

const std::string& ProtoData::EncodeHeartbeatRequest() {
    static const Com::Orvane::Tessily::Protocol::HeartbeatRequest heartbeatRequest;
    // Serialized once on first use; the returned reference stays valid until static objects are
    // destroyed at exit.
    static const std::string hertRequestBytes = heartbeatRequest.SerializeAsString();
    return hertRequestBytes;
}

std::optional<Com::Orvane::Tessily::Protocol::HeartbeatResponse> ProtoData::DecodeHeartbeatResponse(
    std::string_view serialized) {
    return TryParse<Com::Orvane::Tessily::Protocol::HeartbeatResponse>(serialized);
}

std::string ProtoData::EncodeLoginRequest() {
    static Com::Orvane::Tessily::Protocol::LoginDevV2Request loginRequest;
    auto* platform = Core::PlatformTool::Instance();
    loginRequest.set_channel(platform->getChannelName());
    loginRequest.set_os(platform->getOSName());
    loginRequest.set_accountid(SDK::SDKMgr::Instance().GetCurSdk().GetSpecialSdkAllId());
    loginRequest.set_traceid(SDK::AppAttributionManager::Instance().GetDeviceID());
    // The message is kept between calls. The other fields are overwritten each time, and the
    // password is cleared so that none is sent.
    loginRequest.clear_pwd();
    return loginRequest.SerializeAsString();
}

std::optional<Com::Orvane::Tessily::Protocol::LoginDevV2Response> ProtoData::DecodeLoginResponse(
    std::string_view serialized) {
    return TryParse<Com::Orvane::Tessily::Protocol::LoginDevV2Response>(serialized);
}

std::string ProtoData::EncodeTimeSyncRequest(int64_t time) {
    static Com::Orvane::Tessily::Protocol::TimeSynRequest timeSyncRequest;
    timeSyncRequest.set_clientunixmilli(time);
    return timeSyncRequest.SerializeAsString();
}

std::optional<Com::Orvane::Tessily::Protocol::TimeSynResponse> ProtoData::DecodeTimeSyncResponse(
    std::string_view serialized) {
    return TryParse<Com::Orvane::Tessily::Protocol::TimeSynResponse>(serialized);
}

const std::string& ProtoData::EncodeDelayTestRequest() {
    // The request has no fields set, so its bytes never vary and one serialization serves all
    // calls.
    static const std::string bytes = Com::Orvane::Tessily::Protocol::TestRequest().SerializeAsString();
    return bytes;
}

std::optional<Com::Orvane::Tessily::Protocol::TestResponse> ProtoData::DecodeDelayTestResponse(std::string_view raw) {
    return TryParse<Com::Orvane::Tessily::Protocol::TestResponse>(raw);
}

}  // namespace QuorNetwork::Sockets
