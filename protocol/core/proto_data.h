#pragma once
// The envelope coders of the native side. Every request frame is one
// OuterRequestPacket, every received frame one OuterResponsePacket.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"

namespace QuorNetwork::Sockets {

// Where a request envelope takes what the caller does not give. The network
// layer installs them; each may be called from any thread that encodes. An
// absent source gives an empty text or 0.
struct RequestSources {
    // The four-part application version ("1.2.3.4").
    std::function<std::string()> applicationVersion;
    // The user id of the login data; 0 before a login succeeded.
    std::function<int64_t()> loginUserId;
    // The player's stored user id.
    std::function<int64_t()> storedUserId;
    // The platform's device id.
    std::function<std::string()> deviceId;
};

class ProtoData {
public:
    static void InstallRequestSources(RequestSources sources);
    // The logged-in user id of the installed sources; 0 before a login.
    static int64_t LoginUserId();

    // A new envelope for each call, so encoders on several threads share
    // nothing. `userId` is the login's, else (unless `isLogin`) the stored one.
    static Com::Orvane::Tessily::Protocol::OuterRequestPacket EncodeOuterRequestPacket(
        int32_t commonId, std::string_view serialized, uint32_t sequenceId, bool includeResVersion, bool isLogin);
    // The same envelope written over one the caller keeps: its strings keep
    // their blocks, so a steady sender allocates nothing for it.
    static void EncodeOuterRequestPacket(Com::Orvane::Tessily::Protocol::OuterRequestPacket& into, int32_t commonId,
                                         std::string_view serialized, uint32_t sequenceId, bool includeResVersion,
                                         bool isLogin);
    // The same envelope written over the calling thread's own, for senders
    // that send again and again; it holds until that thread's next call.
    static const Com::Orvane::Tessily::Protocol::OuterRequestPacket& EncodeKeptOuterRequestPacket(
        int32_t commonId, std::string_view serialized, uint32_t sequenceId, bool includeResVersion, bool isLogin);

    // A response envelope as a server would send it: status -100 until set.
    static Com::Orvane::Tessily::Protocol::OuterResponsePacket EncodeOuterResponsePacket(int32_t commonId,
                                                                                         std::string_view serialized,
                                                                                         uint32_t sequenceId);

    // A received frame as its envelope, or none when it does not parse.
    static std::optional<Com::Orvane::Tessily::Protocol::OuterResponsePacket> DecodeOuterResponsePacket(
        std::string_view frame, std::string* error = nullptr);
    static std::optional<Com::Orvane::Tessily::Protocol::OuterRequestPacket> DecodeOuterRequestPacket(
        std::string_view frame, std::string* error = nullptr);
    // Into an envelope the caller keeps; false (and `into` unspecified) when the frame does not parse.
    static bool DecodeOuterRequestPacket(std::string_view frame, Com::Orvane::Tessily::Protocol::OuterRequestPacket& into,
                                         std::string* error = nullptr);

    // The version text of request envelopes: the second and third parts of
    // the application version, then the fourth or the fixed "13000000". A
    // version of fewer than four parts leaves both leading parts empty.
    static std::string GetVersionForServer(std::string_view applicationVersion, bool includeResVersion);

    // The heartbeat, time-sync and latency-test coders. The heartbeat and
    // time-sync requests are main-thread objects; the test request never
    // changes, so its bytes may be taken from any thread.
    static const std::string& EncodeHeartbeatRequest();
    static std::optional<Com::Orvane::Tessily::Protocol::HeartbeatResponse> DecodeHeartbeatResponse(
        std::string_view serialized);
    static std::string EncodeTimeSyncRequest(int64_t time);
    static std::optional<Com::Orvane::Tessily::Protocol::TimeSynResponse> DecodeTimeSyncResponse(
        std::string_view serialized);
    static const std::string& EncodeDelayTestRequest();

    // The device login (11010): channel and OS of the platform, the SDK's
    // special account id and the attribution device id; the password stays
    // empty. Main thread: one shared request is refilled.
    static std::string EncodeLoginRequest();
    static std::optional<Com::Orvane::Tessily::Protocol::LoginDevV2Response> DecodeLoginResponse(
        std::string_view serialized);
    static std::optional<Com::Orvane::Tessily::Protocol::TestResponse> DecodeDelayTestResponse(std::string_view raw);

    static constexpr int32_t kUnsetResponseStatus = -100;
    static constexpr std::string_view kFixedResVersion = "13000000";
};

}  // namespace QuorNetwork::Sockets
