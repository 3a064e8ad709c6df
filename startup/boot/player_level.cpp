/*
 * Turns each successful answer to the pull of all data into the level getter on the LuaManager:
 * the listener unwraps the envelope, then the body, and passes the property map on to replace the
 * getter.
 */
#include "startup/boot/player_level.h"

#include "net/bh_network_manager.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/proto_data.h"
#include "services/lua/lua_manager.h"

void UsePlayerDataLevel(const std::map<int32_t, int32_t>& properties) {
    LuaManager& lua = *LuaManager::Instance();
    const auto it = properties.find(Com::Orvane::Tessily::Protocol::PropertyIdLevel);
    if (it == properties.end()) {
        // An empty getter means no level is known, so readers test it before calling.
        lua.getUserLevel = nullptr;
        return;
    }
    // The value is copied into the getter, which therefore outlives the map: level 12 reads as 12
    // until the next call here.
    lua.getUserLevel = [level = it->second] { return level; };
}

namespace {
// The answer to the pull of all data.
constexpr int32_t kPullAllDataResponse = 30003;
}  // namespace

void InstallPlayerDataLevel() {
    using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
    using Com::Orvane::Tessily::Protocol::PullAllDataResponse;
    QuorNetwork::BH_NetworkManager::Instance()->BHDispatch().SendDataCallBack.Add(
        [](int32_t command, uint32_t, const OuterResponsePacket& packet) {
            if (command != kPullAllDataResponse) return;
            // The scripts' route carries the whole received frame.
            const auto envelope = QuorNetwork::Sockets::ProtoData::DecodeOuterResponsePacket(packet.serialized());
            PullAllDataResponse data;
            // The order matters: the envelope must exist before its status is read, and the body
            // must parse before its own status counts. Any failure returns early and keeps the
            // previous level.
            if (!envelope || envelope->statuscode() != 0 || !data.ParseFromString(envelope->serialized()) ||
                data.statuscode() != PullAllDataResponse::Success)
                return;
            UsePlayerDataLevel({data.properties().begin(), data.properties().end()});
        });
}
